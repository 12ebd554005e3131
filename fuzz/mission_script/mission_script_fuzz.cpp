// The mission script parser and the aircraft number walk over arbitrary bytes: parsing never
// reads past the text, every record it keeps refers only to variables and names that exist, and
// binding and one run of the triggers against an empty mission stay inside the lists.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/host.h"
#include "mission/runtime/list_fillers.h"
#include "mission/runtime/mission_control.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Host* host = new Host(HostSettings{});
    static MissionControlClass* control = new MissionControlClass;
    (void)host;
    if (size > (1u << 20)) return 0;
    std::vector<char> text(data, data + size);
    text.push_back(0);

    int lines = 0;
    WalkAircraftNumbers(text.data(), [&](const char* line, int length) {
        if (line < text.data() || line + length > text.data() + size) std::abort();
        ++lines;
        return true;
    });

    MissionScriptClass& script = control->script;
    script.Clear();
    script.Loaded = 1;
    script.Parse(text.data());
    for (ListNode* node = script.Triggers.head; node; node = node->next) {
        auto* trigger = static_cast<ScriptTrigger*>(node->item);
        for (ListNode* c = trigger->conditions.head; c; c = c->next) {
            auto* condition = static_cast<ScriptCondition*>(c->item);
            if (condition->type == 1 && (condition->index < 0 || condition->index >= script.Variables.count)) std::abort();
            if (condition->valueVar >= script.Variables.count || condition->op > 4) std::abort();
        }
        for (ListNode* a = trigger->actions.head; a; a = a->next) {
            auto* action = static_cast<ScriptAction*>(a->item);
            if (action->type >= 1 && action->type <= 6 && (action->index < 0 || action->index >= script.Variables.count))
                std::abort();
        }
    }
    control->msnBeginMission();
    script.Update();
    script.Clear();
    return 0;
}
