// A mission's script: triggers of conditions joined by AND and OR, each running its actions once
// when its conditions hold. Parsed from the mission's ".MSR" text, bound to the mission when it
// begins and evaluated once a frame. One script per mission control.
#pragma once
#include <cstdint>

#include "core/containers.h"

class MissionControlClass;
struct MissionRecord;
struct MissionResult;
struct MissionStatusEntry;

struct ScriptVariable {
    char* name;   // owned
    float value;
};

enum ScriptOperator : uint32_t { SCRIPT_EQ = 0, SCRIPT_LT, SCRIPT_GT, SCRIPT_LE, SCRIPT_GE };

struct ScriptCondition {
    uint32_t type;      // 0 invalid; 1 variable, 2 MissionTime, 3 Random, 4 InputEvent, 5-17 air, 18-27 ground
    int32_t index;      // group number - 1, variable or name position; -1 none
    int32_t intArg;
    float x, y;         // DistanceToPosition
    void* bound;        // resolved when the mission begins; null when out of range
    uint32_t op;        // ScriptOperator
    float value;
    int32_t valueVar;   // variable standing for value; -1 none
    uint32_t andNext;   // 1: the next condition is joined by AND, 0: by OR
};

struct ScriptAction {
    uint32_t type;      // 0 invalid; 1-32 (see MissionScriptClass::ExecuteAction)
    int32_t index;
    int32_t intValue;
    float value;
    void* bound;
    int32_t valueVar;
};

struct ScriptTrigger {
    SHELL_ALLOCATED
    int32_t fired;
    ListClass<ScriptCondition> conditions;
    ListClass<ScriptAction> actions;
};

// One per control a condition watches, shared by every condition on it.
struct ScriptInputEvent {
    int32_t controlId;
    float value;        // 1.0 when the control was operated since the last update
};

// A speech file waiting its turn or playing.
struct ScriptAudio {
    int32_t channel;    // -1 until played
    int32_t sound;      // -1 when loading failed
    ScriptAudio* next;
};

// Names a script or mission file hands to the file system must stay in the folder they are
// looked up in: no folder separators, drive colons or parent steps.
bool IsPlainFileName(const char* name);

class MissionScriptClass {
public:
    explicit MissionScriptClass(MissionControlClass* owner);
    ~MissionScriptClass();
    MissionScriptClass(const MissionScriptClass&) = delete;
    MissionScriptClass& operator=(const MissionScriptClass&) = delete;

    // Reads and parses "name.MSR" from the current folder; Loaded is 1 afterwards in any case.
    void Load(const char* name);
    // Tokenises text in place.
    void Parse(char* text);
    // Frees triggers, variables and names (when Loaded); Loaded and Active 0.
    void Clear();
    int AddVariable(const char* name, float value);
    int FindVariable(const char* name);
    int AddName(const char* text);

    // At mission begin: binds the triggers to the mission and arms them.
    void Reset();
    // Once a frame: the speech queue, then every trigger in file order.
    void Update();
    void EvaluateTrigger(ScriptTrigger* trigger);
    int EvaluateCondition(ScriptCondition* condition);
    void ExecuteAction(ScriptAction* action);
    void BindCondition(ScriptCondition* condition);
    void BindAction(ScriptAction* action);

    int32_t Active;
    int32_t Loaded;
    ListClass<ScriptTrigger> Triggers;
    ListClass<ScriptVariable> Variables;
    ListClass<char> Names;
    ScriptAudio* AudioQueue;
    ListClass<ScriptInputEvent> InputEvents;

private:
    struct Tokens;
    ScriptCondition* _ParseCondition(Tokens& tokens);
    ScriptAction* _ParseAction(Tokens& tokens);
    void _ReadValue(Tokens& tokens, float* value, int32_t* valueVar, int integer, int32_t* intValue);
    // A whole number of the script within minimum..maximum: beyond it, the nearest bound, traced
    // with the script's file (a record number of 2^31 once overflowed its index).
    int _ReadWholeNumber(const char* token, int minimum, int maximum);
    MissionStatusEntry* _AirGroup(int index);
    MissionStatusEntry* _GroundGroup(int index);
    void _UpdateAudio();
    void _EmptyAudioQueue();
    void _FreeTrigger(ScriptTrigger* trigger);
    void _FreeInputEvents();
    void _TargetGroup(MissionStatusEntry* flight, MissionStatusEntry* targets);

    MissionControlClass* m_owner;
    MissionRecord* m_mission;
    MissionResult* m_result;
    char m_fileName[260] = "";  // the script's file, for traces; empty for parsed text
};
