// A weighted random choice: candidates are added with whole-number weights and one is picked with
// a probability proportional to its weight. Every stored weight is at least 1 and total is their
// sum.
#pragma once
#include <cstdint>

#include "core/containers.h"

struct WeightedChoice {
    int32_t value;
    int32_t weight;
};

class WeightedChoiceListClass {
public:
    int32_t total;
    ListClass<WeightedChoice> pairs;

    WeightedChoiceListClass() : total(0) {}
    ~WeightedChoiceListClass() { Clear(); }
    WeightedChoiceListClass(const WeightedChoiceListClass&) = delete;
    WeightedChoiceListClass& operator=(const WeightedChoiceListClass&) = delete;

    // A weight of 0 or below is ignored; values need not be distinct.
    void Add(int value, int weight);
    // A value drawn by weight (the pair stays in the list; the cursor is left on it); -1 when
    // the list is empty.
    int Pick();
    // The weight of the first pair holding value; -1 when none does.
    int Find(int value);
    void Clear();
};
