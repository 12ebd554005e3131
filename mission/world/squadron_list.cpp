/*
 * Loads the squadron names from the pilot folder and translates between names and squadron
 * numbers. The number is the list position plus one, so records must stay in section order with no
 * gaps. Load replaces the earlier contents, and Free releases the strings and records that the
 * list nodes point to.
 */
#include "mission/world/squadron_list.h"

#include <cstdio>

#include "core/folders.h"
#include "core/ini_file.h"
#include "core/ini_values.h"
#include "core/strings.h"
#include "interfaces/mmg.h"
#include "mission/world/mission_globals.h"

void SquadronList::Load() {
    Free();
    char folder[260] = "";
    if (g_Mission.mmg) g_Mission.mmg->mmgGetPilotFolder(folder, sizeof folder);
    // The ini file is opened by a bare name, so the folder is changed for the read and restored by
    // PopFolder at the end.
    PushFolder();
    ChangeFolder(folder);
    IniFileClass* ini = new IniFileClass("SquadronList.ini", 0, 0, 61440);
    if (ini) {
        int count = ini->CountSections("Squadron%03d");
        for (int k = 1; k <= count; ++k) {
            char section[32];
            std::snprintf(section, sizeof section, "Squadron%03d", k);
            SquadronRecord* record = new SquadronRecord;
            if (!record) break;
            record->name = IniReadStringCopy(ini, section, "Name", 0);
            record->displayName = IniReadStringCopy(ini, section, "DisplayName", 0);
            // Stops at the first record that cannot be appended. Skipping it would shift the
            // following squadrons down by one and break the match between section and number.
            if (!squadrons.Append(record)) {
                StrFree(&record->name);
                StrFree(&record->displayName);
                delete record;
                break;
            }
        }
    }
    PopFolder();
    delete ini;
}

void SquadronList::Free() {
    // The nodes stay in place until Clear, so the next pointer is still good after the record is
    // deleted.
    for (ListNode* node = squadrons.head; node; node = node->next) {
        auto* record = static_cast<SquadronRecord*>(node->item);
        StrFree(&record->name);
        StrFree(&record->displayName);
        delete record;
    }
    squadrons.Clear();
}

int SquadronList::FindSquadron(const char* name) {
    if (!squadrons.FindByName(name)) return -1;
    // FindByName leaves the list's cursor on the match, and GetIndex reads that zero-based
    // position.
    return squadrons.GetIndex() + 1;
}

const char* SquadronList::GetDisplayName(int number) {
    if (number < 1 || number > squadrons.count) return nullptr;
    SquadronRecord* record = squadrons.Get(number - 1);
    return record ? record->displayName : nullptr;
}
