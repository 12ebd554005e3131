#include "mission/runtime/summary_text.h"

#include <cstdio>
#include <cstring>

#include "core/folders.h"
#include "core/ini_file.h"
#include "core/paths.h"
#include "core/shell.h"
#include "core/strings.h"
#include "interfaces/rnd.h"
#include "interfaces/txt.h"
#include "mission/runtime/mission_control.h"
#include "mission/world/mission_globals.h"

namespace {

const char* const SUMMARY_SECTIONS[SUMMARY_TEMPLATE_ENTRIES] = {
    "SWEEP",   "CAP",         "INTERCEPT", "ESCORT",    "STRIKE",      "CAS",       "SEAD",
    "ARMED_RECON", "ANTI_SHIP", "ANTI_SUB", "FAC",      "RECON",       "TRANSPORT", "AIR_ASSAULT",
    "TRANSFER", "TRAINING",   "SCRIPTED",  "NORMAL",    "SCRAMBLE",    "AMBUSH",    "SEAD_ESCORT",
    "CAS_DEFENSIVE", "ESCORT_SHIP", "RECON_BDA"};

constexpr const char* SUMMARY_TEXT_FILE = "MissionSummary.str";
constexpr int SUMMARY_TEXT_SIZE = 4096;
// Every line after the first adds at least its two blanks, so the text is full long before this
// many lines; a mistyped count of millions would otherwise read keys and texts for minutes.
constexpr int SUMMARY_MOST_LINES = SUMMARY_TEXT_SIZE / 2;

int32_t* _NewCounts(int count) {
    if (count <= 0 || count > 0x7FFFFFFF / static_cast<int>(sizeof(int32_t))) return nullptr;
    auto* block = static_cast<int32_t*>(AllocBlockMemory(count * static_cast<int>(sizeof(int32_t))));
    if (!block) DebugTrace("Unable to allocate block memory of size %d!", count * static_cast<int>(sizeof(int32_t)));
    else std::memset(block, 0, sizeof(int32_t) * static_cast<size_t>(count));
    return block;
}

}  // namespace

void SubstituteSummaryText(const char* text, const char* argument, char* out, int size) {
    if (!out || size < 1) return;
    out[0] = 0;
    if (!text) return;
    const char* mark = std::strstr(text, "%s");
    if (!mark) {
        StrCopy(out, text, size);
        return;
    }
    int before = static_cast<int>(mark - text);
    int room = size - 1;
    int copied = before < room ? before : room;
    std::memcpy(out, text, static_cast<size_t>(copied));
    out[copied] = 0;
    StrAppend(out, argument ? argument : "", size);
    StrAppend(out, mark + 2, size);
}

void SummaryTemplateClass::Free() {
    if (entries) {
        for (int i = 0; i < SUMMARY_TEMPLATE_ENTRIES; ++i) {
            FreeBlockMemory(entries[i].variations);
            FreeBlockMemory(entries[i].choices);
        }
        FreeBlockMemory(entries);
    }
    entries = nullptr;
    loaded = 0;
}

void SummaryTemplateClass::Load(const char* file) {
    Free();
    if (StrIsEmpty(file) || !FileExists(file, 0)) return;
    int bytes = SUMMARY_TEMPLATE_ENTRIES * static_cast<int>(sizeof(SummaryTemplateEntry));
    entries = static_cast<SummaryTemplateEntry*>(AllocBlockMemory(bytes));
    if (!entries) {
        DebugTrace("Unable to allocate block memory of size %d!", bytes);
        return;
    }
    std::memset(entries, 0, static_cast<size_t>(bytes));
    IniFileClass* ini = new IniFileClass(file, 0, 0, 0);
    for (int i = 0; ini && i < SUMMARY_TEMPLATE_ENTRIES; ++i) {
        SummaryTemplateEntry& entry = entries[i];
        const char* section = SUMMARY_SECTIONS[i];
        entry.lineCount = ini->GetInt(section, "NumLines", 0);
        entry.hasSubType = ini->GetBool(section, "HasSubType", 0);
        entry.objectiveFlightLine = ini->GetInt(section, "ObjectiveFlight", 0) - 1;
        entry.targetObjectLine = ini->GetInt(section, "TargetObject", 0) - 1;
        if (entry.lineCount <= 0) continue;
        if (entry.lineCount > SUMMARY_MOST_LINES) {
            DebugTrace("Section %s of %s has NumLines %d; the summary shows at most %d!", section, ini->GetName(),
                       entry.lineCount, SUMMARY_MOST_LINES);
            entry.lineCount = SUMMARY_MOST_LINES;
        }
        entry.variations = _NewCounts(entry.lineCount);
        entry.choices = _NewCounts(entry.lineCount);
        if (!entry.variations || !entry.choices) {
            FreeBlockMemory(entry.variations);
            FreeBlockMemory(entry.choices);
            entry.variations = entry.choices = nullptr;
            entry.lineCount = 0;
            continue;
        }
        for (int line = 1; line <= entry.lineCount; ++line) {
            char key[32];
            std::snprintf(key, sizeof key, "NumVariation[%d]", line);
            entry.variations[line - 1] = ini->GetInt(section, key, 0);
        }
    }
    delete ini;
    loaded = 1;
}

SummaryTemplateEntry* SummaryTemplateClass::Entry(int index) {
    if (!entries || index < 0 || index >= SUMMARY_TEMPLATE_ENTRIES) return nullptr;
    return &entries[index];
}

const char* MissionControlClass::msnMakeMissionSummary() {
    SummaryTemplateClass& summary = summaryTemplate;
    if (summary.built) return nullptr;
    summary.built = 1;
    int type = mission.header.missionType;
    if (type < 0 || type >= static_cast<int>(MissionType::SCRIPTED)) return nullptr;
    TextTableInterface* texts = g_Mission.txt;
    if (texts) texts->txtLoadTextFile(SUMMARY_TEXT_FILE);
    mission.summary[0] = 0;
    AircraftMission* flight = GetAircraftMission(mission.playerMission);
    int subtype = flight ? flight->missionSubType : 0;
    int index = subtype == 0 ? type : SUMMARY_FIRST_SUBTYPE_ENTRY + subtype;
    SummaryTemplateEntry* entry = summary.Entry(index);
    const char* name = SUMMARY_SECTIONS[index < SUMMARY_TEMPLATE_ENTRIES ? index : 0];
    static char text[SUMMARY_TEXT_SIZE];
    static char line[SUMMARY_TEXT_SIZE];
    for (int i = 0; entry && flight && entry->variations && i < entry->lineCount; ++i) {
        int variations = entry->variations[i];
        int choice = 0;
        RandomNumberInterface* random = ShellRandom();
        if (variations >= 2) choice = random ? static_cast<int>(random->rndGetFloat(static_cast<float>(variations))) : 0;
        entry->choices[i] = choice;
        char key[96];
        std::snprintf(key, sizeof key, "MSN_OBJ_%s_%d_%d", name, i + 1, choice + 1);
        text[0] = 0;
        if (texts) texts->txtCopyText(SUMMARY_TEXT_FILE, key, text, sizeof text);
        char argument[260] = "";
        if (i == 0) {
            msnGetTargetAreaName(flight->targetArea, argument, sizeof argument, 1);
            SubstituteSummaryText(text, argument, mission.summary, sizeof mission.summary);
            continue;
        }
        StrAppend(mission.summary, "  ", sizeof mission.summary);
        const char* used = text;
        if (i == entry->objectiveFlightLine) {
            AircraftMission* objective = GetAircraftMission(flight->objective);
            if (objective) {
                SubstituteSummaryText(text, objective->name, line, sizeof line);
                used = line;
            }
        } else if (i == entry->targetObjectLine) {
            msnGetTargetName(flight->objective, argument, sizeof argument);
            SubstituteSummaryText(text, argument, line, sizeof line);
            used = line;
        }
        StrAppend(mission.summary, used, sizeof mission.summary);
    }
    if (texts) texts->txtUnloadTextFile(SUMMARY_TEXT_FILE);
    return nullptr;
}
