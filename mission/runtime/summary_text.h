// The short text that describes the player's mission on the briefing: numbered variations of
// each line, from the text table "MissionSummary.str", chosen by a template that says how many
// lines and variations each mission type and subtype has.
#pragma once
#include <cstdint>

struct SummaryTemplateEntry {
    int32_t lineCount;
    int32_t hasSubType;
    int32_t objectiveFlightLine;   // 0-based; -1 none
    int32_t targetObjectLine;      // 0-based; -1 none
    int32_t* variations;           // lineCount entries, owned
    int32_t* choices;              // lineCount entries, owned
};

// The 17 mission types, then the 7 subtypes.
constexpr int SUMMARY_TEMPLATE_ENTRIES = 24;
constexpr int SUMMARY_FIRST_SUBTYPE_ENTRY = 17;

class SummaryTemplateClass {
public:
    SummaryTemplateClass() : loaded(0), built(0), entries(nullptr) {}
    ~SummaryTemplateClass() { Free(); }
    SummaryTemplateClass(const SummaryTemplateClass&) = delete;
    SummaryTemplateClass& operator=(const SummaryTemplateClass&) = delete;

    // Reads the template file (from the current folder); nothing when it does not exist.
    void Load(const char* file);
    void Free();
    SummaryTemplateEntry* Entry(int index);

    int32_t loaded;
    int32_t built;      // the current mission's summary was made; cleared by a new mission
    SummaryTemplateEntry* entries;
};

// The summary texts are the table's own, not formats: the first "%s" becomes argument (nothing
// when it is null), everything else is copied as it stands. out is terminated within size.
void SubstituteSummaryText(const char* text, const char* argument, char* out, int size);
