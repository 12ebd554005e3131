// The mission script's file and parser: tokens separated by blanks and commas, keywords and
// names in any letter case, every error traced and skipped.
#include "mission/runtime/mission_script.h"

#include <cstdlib>
#include <cstring>

#include "core/numbers.h"
#include "core/paths.h"
#include "core/shell.h"
#include "core/strings.h"
#include "interfaces/fmg.h"

namespace {

// Turns a mission's script text into triggers, variables and names that can be bound to a mission
// and run. Load reads the file into one block; Parse cuts it up in place and lets _ParseCondition
// and _ParseAction take their own arguments from the same token stream. Records refer to variables
// and texts by position in their lists, so a variable must be declared with VAR before the text
// that uses it. A trigger stays open for more actions and joins the list only when the next IF or
// the end of the text closes it.
const char SCRIPT_SEPARATORS[] = " ,\t\n\r\f\v";

// The order matters: _ParseCondition adds the position to 5 for air groups and to 18 for ground
// groups to get the condition type. PositionX, at position 8, gives 13 or 26, so a name inserted
// in the middle would shift the types EvaluateCondition switches on.
const char* const AIR_ATTRIBUTES[] = {"Waypoint",   "Damage",    "MissionStatus", "DistanceToPosition",
                                      "DistanceToAirMission", "DistanceToGroundMission", "DistanceToWaypoint",
                                      "Detected",   "PositionX", "PositionY",     "PositionZ", "AGL", "NumWeapons"};
constexpr int AIR_ATTRIBUTE_COUNT = 13;
constexpr int GROUND_ATTRIBUTE_COUNT = 10;  // a ground group knows only the first ten

// The position plus 10 gives the action type for air groups, plus 18 for ground groups:
// SetWaypoint, at position 2, becomes 12 or 20. The first two commands take no value.
const char* const SUB_COMMANDS[] = {"Activate",      "Deactivate",      "SetWaypoint",    "SetMissionStatus",
                                    "SetAirTarget",  "SetGroundTarget", "SendAIMessage",  "SetInvulnerable"};
constexpr int SUB_COMMAND_COUNT = 8;

// Must keep the order of ScriptOperator, since the position found here is stored as the operator.
const char* const OPERATORS[] = {"EQ", "LT", "GT", "LE", "GE"};

// A null token matches nothing, so the end of the text can be tested like any other token.
bool _Is(const char* token, const char* keyword) { return token && StrEqual(token, keyword, 0); }

bool _IsKeyword(const char* token) {
    return _Is(token, "VAR") || _Is(token, "IF") || _Is(token, "THEN") || _Is(token, "AND") || _Is(token, "OR");
}

int _Find(const char* const* names, int count, const char* token) {
    for (int i = 0; i < count; ++i)
        if (_Is(token, names[i])) return i;
    return -1;
}

// Digits only, so after PlaySpeech "12" is a record number while "-5" counts as a name.
bool _IsWholeNumber(const char* token) {
    if (!token || !*token) return false;
    for (const char* c = token; *c; ++c)
        if (*c < '0' || *c > '9') return false;
    return true;
}

// Record numbers of the script's groups and speeches, as a mission's own (1-based; 0 names none).
constexpr int kMostScriptRecords = 65535;
// Statuses, ratings, scores, counts and distances in whole units a script hands to the mission.
constexpr int kLargestScriptNumber = 1000000;

// The zeroed block is a record of type 0, which the run time treats as invalid. No constructor
// runs, so T must be a plain struct, and the block goes back through ShellDelete.
template <class T> T* _NewRecord() {
    void* block = ShellNew(sizeof(T));
    if (block) std::memset(block, 0, sizeof(T));
    return static_cast<T*>(block);
}

}  // namespace

bool IsPlainFileName(const char* name) {
    if (StrIsEmpty(name)) return false;
    if (std::strpbrk(name, "\\/:")) return false;
    // Two dots are refused anywhere in the name, so "a..b" fails too.
    return std::strstr(name, "..") == nullptr;
}

// The text cut into tokens in place; one token can be handed back to be read again.
struct MissionScriptClass::Tokens {
    char* position;
    char* pushedBack = nullptr;
    char endedBy = 0;  // the separator after the last token read from the text

    // Returns a pointer into the text itself, ended by a zero written over the separator. It holds
    // only as long as the text block, so whatever must outlive Parse is duplicated by AddName or
    // AddVariable.
    char* Next() {
        if (pushedBack) {
            char* token = pushedBack;
            pushedBack = nullptr;
            return token;
        }
        position += std::strspn(position, SCRIPT_SEPARATORS);
        if (!*position) return nullptr;
        char* token = position;
        position += std::strcspn(position, SCRIPT_SEPARATORS);
        endedBy = *position;
        // At the closing zero the position stays put, so the next call finds the end again instead
        // of running past it.
        if (*position) *position++ = 0;
        return token;
    }
    // Skips the rest of the line of the comment token just read.
    void SkipLine() {
        // When the token ended at the line feed, the position is already on the next line and
        // skipping would lose that line. With "\r\n" the token ends at the carriage return and the
        // search below finds the line feed at once.
        if (endedBy == '\n' || endedBy == 0) return;
        char* end = std::strchr(position, '\n');
        position = end ? end + 1 : position + std::strlen(position);
    }
};

MissionScriptClass::MissionScriptClass(MissionControlClass* owner)
    : Active(0), Loaded(0), AudioQueue(nullptr), m_owner(owner), m_mission(nullptr), m_result(nullptr) {}

MissionScriptClass::~MissionScriptClass() {
    _EmptyAudioQueue();
    Loaded = 1;
    Clear();
    // Clear leaves the input events in place, so they are freed here.
    _FreeInputEvents();
}

void MissionScriptClass::Load(const char* name) {
    Clear();
    // Set after Clear, which puts it to 0, and before the early returns, so a missing or refused
    // file counts as a loaded script without triggers.
    Loaded = 1;
    m_fileName[0] = '\0';
    if (StrIsEmpty(name)) return;
    if (!IsPlainFileName(name)) {
        DebugTrace("Mission script %s refused: not a plain file name!", name);
        return;
    }
    char file[260];
    MakeFileName(nullptr, name, "MSR", file, sizeof file);
    // Kept before parsing so that _ReadWholeNumber can name the file in its traces.
    StrCopy(m_fileName, file, sizeof m_fileName);
    FileManagerInterface* files = ShellFileManager();
    if (!files) return;
    int size = files->fmgGetFileSize(file);
    // The largest int is refused because size + 1 would overflow; the extra byte holds the closing
    // zero the tokenizer stops at.
    if (size <= 0 || size == 0x7FFFFFFF) return;
    auto* text = static_cast<char*>(AllocBlockMemory(size + 1));
    if (!text) return;
    std::memset(text, 0, static_cast<size_t>(size) + 1);
    int handle = files->fmgOpenFile(file, 0);
    if (handle != -1) {
        int got = files->fmgReadFile(handle, text, size);
        if (got > 0) {
            // A count above the requested size is cut back to it, which keeps the closing zero
            // inside the block.
            text[got > size ? size : got] = 0;
            Parse(text);
        }
        files->fmgCloseFile(handle);
    }
    FreeBlockMemory(text);
}

// Conditions and actions are blocks of their own and must go before the trigger whose lists lead
// to them. Null is accepted, so Parse can call this with no trigger open.
void MissionScriptClass::_FreeTrigger(ScriptTrigger* trigger) {
    if (!trigger) return;
    for (ListNode* node = trigger->conditions.head; node; node = node->next) ShellDelete(node->item);
    for (ListNode* node = trigger->actions.head; node; node = node->next) ShellDelete(node->item);
    delete trigger;
}

void MissionScriptClass::_FreeInputEvents() {
    for (ListNode* node = InputEvents.head; node; node = node->next) ShellDelete(node->item);
    InputEvents.Clear();
}

// Items are freed before their list is cleared, since the nodes are the way to reach them. Input
// events stay, because their addresses were given to control handlers; BindCondition finds them
// again by control id. With Active at 0, Update does nothing until Reset has bound the new
// triggers.
void MissionScriptClass::Clear() {
    {
        for (ListNode* node = Triggers.head; node; node = node->next) _FreeTrigger(static_cast<ScriptTrigger*>(node->item));
        Triggers.Clear();
        for (ListNode* node = Variables.head; node; node = node->next) {
            auto* variable = static_cast<ScriptVariable*>(node->item);
            StrFree(&variable->name);
            ShellDelete(variable);
        }
        Variables.Clear();
        for (ListNode* node = Names.head; node; node = node->next) {
            char* name = static_cast<char*>(node->item);
            StrFree(&name);
        }
        Names.Clear();
    }
    Loaded = 0;
    Active = 0;
}

// Returns the variable's position, which stays valid until Clear because variables are only
// appended. When the list cannot take the record, the name and the record are freed and -1 comes
// back.
int MissionScriptClass::AddVariable(const char* name, float value) {
    auto* variable = _NewRecord<ScriptVariable>();
    if (!variable) return -1;
    variable->name = StrDuplicate(name);
    variable->value = value;
    if (!Variables.Append(variable)) {
        StrFree(&variable->name);
        ShellDelete(variable);
        return -1;
    }
    return Variables.count - 1;
}

// Searches from the list's cursor to the end, then from the head up to the starting node, so
// repeated lookups of one variable hit at once. With five variables and the cursor at 3 the order
// is 3, 4, 0, 1, 2.
int MissionScriptClass::FindVariable(const char* name) {
    if (StrIsEmpty(name) || !Variables.head) return -1;
    if (!Variables.cursor) Variables.Rewind();
    ListNode* start = Variables.cursor;
    int startIndex = Variables.index;
    for (ListNode* node = start; node; node = node->next, ++startIndex) {
        if (StrEqual(static_cast<ScriptVariable*>(node->item)->name, name, 0)) {
            // Cursor and index move together, because the next search counts its positions from
            // this pair.
            Variables.cursor = node;
            Variables.index = startIndex;
            return startIndex;
        }
    }
    int index = 0;
    for (ListNode* node = Variables.head; node && node != start; node = node->next, ++index) {
        if (StrEqual(static_cast<ScriptVariable*>(node->item)->name, name, 0)) {
            Variables.cursor = node;
            Variables.index = index;
            return index;
        }
    }
    return -1;
}

int MissionScriptClass::AddName(const char* text) {
    char* name = StrDuplicate(text ? text : "");
    if (!name) return -1;
    if (!Names.Append(name)) {
        StrFree(&name);
        return -1;
    }
    return Names.count - 1;
}

// A token that names a variable is stored as its position; anything else is read as a number. At
// the end of the text nothing is written and the record keeps its defaults. Callers that pass
// integer as 0 may pass a null intValue, as it is then not touched.
void MissionScriptClass::_ReadValue(Tokens& tokens, float* value, int32_t* valueVar, int integer, int32_t* intValue) {
    char* token = tokens.Next();
    if (!token) return;
    int variable = FindVariable(token);
    if (variable != -1) {
        *valueVar = variable;
    } else if (integer) {
        *intValue = _ReadWholeNumber(token, -kLargestScriptNumber, kLargestScriptNumber);
    } else {
        *value = ParseDecimalFloat(token);
    }
}

// A group number of 70000 comes back as 65535, which the caller turns into position 65534.
int MissionScriptClass::_ReadWholeNumber(const char* token, int minimum, int maximum) {
    int value = ParseDecimalInt(token);
    if (value >= minimum && value <= maximum) return value;
    int bound = value < minimum ? minimum : maximum;
    DebugTrace("Mission script %s holds the number %s, outside %d..%d: %d used!",
               m_fileName[0] ? m_fileName : "(text)", token, minimum, maximum, bound);
    return bound;
}

// Returns null only when memory runs out. A condition cut short is returned as far as it was read,
// so it stays in its trigger; while its type is still 0, EvaluateCondition reports it as not
// holding.
ScriptCondition* MissionScriptClass::_ParseCondition(Tokens& tokens) {
    auto* condition = _NewRecord<ScriptCondition>();
    if (!condition) return nullptr;
    condition->index = -1;
    condition->valueVar = -1;
    condition->andNext = 1;
    char* token = tokens.Next();
    // Accepts an IF repeated after AND or OR, as in "AND IF Random LT 5".
    if (token && _Is(token, "IF")) token = tokens.Next();
    if (!token) return condition;
    if (_Is(token, "MissionTime")) {
        condition->type = 2;
    } else if (_Is(token, "Random")) {
        condition->type = 3;
    } else if (_Is(token, "InputEvent")) {
        condition->type = 4;
        char* name = tokens.Next();
        if (!name) return condition;
        condition->index = AddName(name);
    } else if (_Is(token, "AirMission") || _Is(token, "GroundMission")) {
        bool air = _Is(token, "AirMission");
        char* number = tokens.Next();
        if (!number) return condition;
        // Script numbers start at 1 and positions at 0. The number 0 becomes -1, which binds to no
        // group.
        condition->index = _ReadWholeNumber(number, 0, kMostScriptRecords) - 1;
        char* attributeName = tokens.Next();
        if (!attributeName) return condition;
        int attribute = _Find(AIR_ATTRIBUTES, air ? AIR_ATTRIBUTE_COUNT : GROUND_ATTRIBUTE_COUNT, attributeName);
        // An unknown attribute leaves the type at 0, but the operator and value are still read
        // below, so they do not reach Parse as stray commands.
        if (attribute != -1) {
            condition->type = static_cast<uint32_t>((air ? 5 : 18) + attribute);
            if (attribute == 3) {
                char* x = tokens.Next();
                if (!x) return condition;
                condition->x = ParseDecimalFloat(x);
                char* y = tokens.Next();
                if (!y) return condition;
                condition->y = ParseDecimalFloat(y);
            } else if (attribute >= 4 && attribute <= 6) {
                char* argument = tokens.Next();
                if (!argument) return condition;
                condition->intArg = _ReadWholeNumber(argument, -kLargestScriptNumber, kLargestScriptNumber);
            }
        }
    } else {
        int variable = FindVariable(token);
        if (variable == -1) return condition;
        condition->type = 1;
        condition->index = variable;
    }
    char* op = tokens.Next();
    if (!op) return condition;
    int found = _Find(OPERATORS, 5, op);
    // An unknown operator is used up and counts as EQ.
    condition->op = found == -1 ? SCRIPT_EQ : static_cast<uint32_t>(found);
    _ReadValue(tokens, &condition->value, &condition->valueVar, 0, nullptr);
    return condition;
}

ScriptAction* MissionScriptClass::_ParseAction(Tokens& tokens) {
    auto* action = _NewRecord<ScriptAction>();
    if (!action) return nullptr;
    action->index = -1;
    action->valueVar = -1;
    char* token = tokens.Next();
    if (!token) return action;
    static const char* const VARIABLE_ACTIONS[] = {"Set", "Add", "Sub", "Inc", "Dec", "PutTime"};
    static const char* const NAME_ACTIONS[] = {"PlayAudio", "DisplayMessage", "InputEvent", "SetView"};
    int variableAction = _Find(VARIABLE_ACTIONS, 6, token);
    int nameAction = _Find(NAME_ACTIONS, 4, token);
    if (variableAction != -1) {
        char* name = tokens.Next();
        int variable = name ? FindVariable(name) : -1;
        if (variable == -1) return action;
        action->type = static_cast<uint32_t>(1 + variableAction);
        action->index = variable;
        // Only Set, Add and Sub, at positions 0 to 2, are followed by a value; Inc, Dec and
        // PutTime are complete with the variable's name.
        if (variableAction < 3) _ReadValue(tokens, &action->value, &action->valueVar, 0, nullptr);
    } else if (_Is(token, "SetMissionStatus") || _Is(token, "SetPlayerRating") || _Is(token, "AddPlayerScore")) {
        action->type = _Is(token, "SetMissionStatus") ? 7 : (_Is(token, "SetPlayerRating") ? 31 : 32);
        _ReadValue(tokens, &action->value, &action->valueVar, 1, &action->intValue);
    } else if (_Is(token, "SkipToTime")) {
        action->type = 8;
        _ReadValue(tokens, &action->value, &action->valueVar, 0, nullptr);
    } else if (_Is(token, "AirMission") || _Is(token, "GroundMission")) {
        bool air = _Is(token, "AirMission");
        char* number = tokens.Next();
        if (!number) return action;
        action->index = _ReadWholeNumber(number, 0, kMostScriptRecords) - 1;
        char* command = tokens.Next();
        if (!command) return action;
        if (air && _Is(command, "SetFocus")) {
            action->type = 9;
            return action;
        }
        int sub = _Find(SUB_COMMANDS, SUB_COMMAND_COUNT, command);
        if (sub == -1) return action;
        action->type = static_cast<uint32_t>((air ? 10 : 18) + sub);
        if (sub >= 2) _ReadValue(tokens, &action->value, &action->valueVar, 1, &action->intValue);
    } else if (_Is(token, "PlaySpeech")) {
        action->type = 26;
        char* speech = tokens.Next();
        if (!speech) return action;
        if (_IsWholeNumber(speech)) {
            action->index = _ReadWholeNumber(speech, 0, kMostScriptRecords) - 1;
        } else {
            // Marks index as a position in Names, which BindAction checks before it looks up the
            // text. For a numbered speech intValue stays 0.
            action->intValue = 1;
            action->index = AddName(speech);
        }
    } else if (nameAction != -1) {
        action->type = static_cast<uint32_t>(27 + nameAction);
        char* name = tokens.Next();
        if (name) action->index = AddName(name);
    }
    return action;
}

// Two variables hold the parser's state: trigger is the one being built, and inConditions is true
// between its IF and its THEN. In "IF a GT 1 THEN Inc b AND Dec c" the AND comes after THEN and so
// adds a second action, while an AND before THEN would add a condition.
void MissionScriptClass::Parse(char* text) {
    if (!text) return;
    Tokens tokens{text};
    ScriptTrigger* trigger = nullptr;
    bool inConditions = false;
    auto appendCondition = [&]() {
        ScriptCondition* condition = _ParseCondition(tokens);
        if (condition && !trigger->conditions.Append(condition)) ShellDelete(condition);
    };
    auto appendAction = [&]() {
        ScriptAction* action = _ParseAction(tokens);
        if (action && !trigger->actions.Append(action)) ShellDelete(action);
    };
    auto beginTrigger = [&]() -> bool {
        trigger = new ScriptTrigger;
        if (!trigger) return false;
        trigger->fired = 0;
        return true;
    };
    auto keepTrigger = [&]() {
        if (trigger && !Triggers.Append(trigger)) _FreeTrigger(trigger);
        trigger = nullptr;
    };

    while (char* token = tokens.Next()) {
        if (std::strncmp(token, "//", 2) == 0) {
            tokens.SkipLine();
        } else if (_Is(token, "VAR")) {
            char* name = tokens.Next();
            if (!name) break;
            char* value = tokens.Next();
            // A VAR may leave out its value and start at 0. In "VAR a VAR b 2" the second VAR is
            // handed back and read as the next command.
            if (value && (_IsKeyword(value) || std::strncmp(value, "//", 2) == 0)) {
                tokens.pushedBack = value;
                value = nullptr;
            }
            AddVariable(name, value ? ParseDecimalFloat(value) : 0.0f);
        } else if (inConditions) {
            if (_Is(token, "AND") || _Is(token, "OR")) {
                // The joining word is stored on the condition before it, so it must be set before
                // the new condition becomes the tail.
                if (trigger->conditions.tail)
                    static_cast<ScriptCondition*>(trigger->conditions.tail->item)->andNext = _Is(token, "AND") ? 1 : 0;
                appendCondition();
            } else if (_Is(token, "THEN")) {
                inConditions = false;
                appendAction();
            } else if (_Is(token, "IF")) {
                // A second IF before THEN drops the half-built trigger and starts another;
                // inConditions stays true for the new one.
                DebugTrace("Unmatched IF condition!");
                _FreeTrigger(trigger);
                trigger = nullptr;
                if (!beginTrigger()) break;
                appendCondition();
            } else {
                DebugTrace("Unknown trigger command (%s)!", token);
            }
        } else if (_Is(token, "IF")) {
            // The previous trigger is kept only now, because until this IF another AND could still
            // have given it an action.
            keepTrigger();
            if (!beginTrigger()) break;
            appendCondition();
            inConditions = true;
        } else if (!trigger) {
            DebugTrace("Unknown command (%s)!", token);
        } else if (_Is(token, "AND")) {
            appendAction();
        } else {
            DebugTrace("Unknown event command (%s)!", token);
        }
    }
    // A trigger that never reached THEN has no actions and is dropped, which leaves nothing for
    // keepTrigger to append.
    if (inConditions) {
        DebugTrace("Unmatched IF condition at the end of file!");
        _FreeTrigger(trigger);
        trigger = nullptr;
    }
    keepTrigger();
}
