/*
 * Keeps value and weight pairs on the heap and draws one by running through cumulative weights.
 * The list owns its pairs, and total must change together with them, since Pick scales its draw by
 * it.
 */
#include "mission/world/weighted_choice_list.h"

#include "core/shell.h"
#include "interfaces/rnd.h"

void WeightedChoiceListClass::Add(int value, int weight) {
    if (weight <= 0) return;
    auto* pair = static_cast<WeightedChoice*>(ShellNew(sizeof(WeightedChoice)));
    if (!pair) return;
    pair->value = value;
    pair->weight = weight;
    // A pair that can't be linked is released and total stays unchanged.
    if (!pairs.Append(pair)) {
        ShellDelete(pair);
        return;
    }
    total += weight;
}

// With weights 2, 3 and 5, a draw of 4 passes the first sum, 2, and stops at the second, 5.
int WeightedChoiceListClass::Pick() {
    if (!pairs.head || total < 1) return -1;
    RandomNumberInterface* random = ShellRandom();
    int draw = random ? static_cast<int>(random->rndGetFloat(static_cast<float>(total))) : 0;
    int sum = 0;
    pairs.Rewind();
    for (WeightedChoice* pair = pairs.GetCurrent(); pair; pairs.Next(), pair = pairs.GetCurrent()) {
        sum += pair->weight;
        if (draw < sum) return pair->value;
    }
    return -1;
}

int WeightedChoiceListClass::Find(int value) {
    for (ListNode* node = pairs.head; node; node = node->next) {
        auto* pair = static_cast<WeightedChoice*>(node->item);
        if (pair->value == value) return pair->weight;
    }
    return -1;
}

void WeightedChoiceListClass::Clear() {
    for (ListNode* node = pairs.head; node; node = node->next) ShellDelete(node->item);
    pairs.Clear();
    total = 0;
}
