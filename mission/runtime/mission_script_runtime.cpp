// The mission script at run time: bound to the mission's groups when it begins, its triggers
// evaluated strictly left to right once a frame, each firing at most once per mission.
#include <cmath>
#include <cstring>

#include "core/paths.h"
#include "core/shell.h"
#include "core/strings.h"
#include "interfaces/ctl.h"
#include "interfaces/game_object.h"
#include "interfaces/mmg.h"
#include "interfaces/msg.h"
#include "interfaces/obj.h"
#include "interfaces/rnd.h"
#include "interfaces/snd.h"
#include "interfaces/vmg.h"
#include "mission/runtime/mission_control.h"
#include "mission/runtime/mission_script.h"
#include "mission/world/mission_globals.h"

namespace {

// Runs a parsed script against a live mission. Reset fetches the mission and its result, turns
// each stored position into a pointer in bound, and rearms the triggers; it has to run after
// loading and before Update can do anything. Update then advances the speech queue, evaluates the
// triggers in order and finally clears the input events that the control handler set. The bound
// pointers lead into the script's lists and the mission's status entries, so they must be renewed
// by Reset when either is replaced.
constexpr float SMALLEST_NORMAL = 1.1754943508222875e-38f;

// Gives null without an object manager, for object -1, or when the query leaves the pointer unset,
// so callers need a single null test. The interface is asked for at each use and not kept between
// frames.
template <class T> T* _InterfaceOf(int objectId, ObjectInterfaceId iid) {
    void* out = nullptr;
    if (g_Mission.obj && objectId != -1) g_Mission.obj->objQueryObjectInterface(objectId, iid, &out);
    return static_cast<T*>(out);
}

bool _IsActiveObject(int objectId) {
    GameObjectInterface* object = g_Mission.obj && objectId != -1 ? g_Mission.obj->objGetObject(objectId) : nullptr;
    return object && object->IsActive();
}

// The value stays at 1.0 until the end of the next active Update, so several operations of one
// control between two updates count as one.
int _ScriptControlHandler(int, int, void* userValue) {
    if (userValue) static_cast<ScriptInputEvent*>(userValue)->value = 1.0f;
    return 0;
}

bool _Compare(uint32_t op, float value, float against) {
    float d = value - against;
    switch (op) {
    case SCRIPT_LT: return d <= -SMALLEST_NORMAL;
    case SCRIPT_GT: return d >= SMALLEST_NORMAL;
    case SCRIPT_LE: return d < SMALLEST_NORMAL;
    case SCRIPT_GE: return d > -SMALLEST_NORMAL;
    default: return std::fabs(d) < SMALLEST_NORMAL;
    }
}

// The range is checked before GoTo, so -1 and positions past the end give null. The call moves the
// list's cursor, which is also where FindVariable begins its search.
template <class T> T* _Item(ListClass<T>& list, int index) {
    if (index < 0 || index >= list.count) return nullptr;
    list.GoTo(index);
    return list.cursor ? static_cast<T*>(list.cursor->item) : nullptr;
}

}  // namespace

// Null until Reset has fetched the mission and its result. The index is checked against both the
// mission's groups and the number of status entries, as the two counts are kept separately.
MissionStatusEntry* MissionScriptClass::_AirGroup(int index) {
    if (!m_mission || !m_result || !m_result->statusEntries) return nullptr;
    if (index < 0 || index >= m_mission->aircraftMissions.count || index >= m_result->statusCount) return nullptr;
    return &m_result->statusEntries[index];
}

// Ground groups follow the aircraft groups in the status entries: with 4 aircraft groups, ground
// position 2 is entry 6. The index itself must be tested for being negative, because -1 would
// otherwise land on entry 3, an aircraft group.
MissionStatusEntry* MissionScriptClass::_GroundGroup(int index) {
    if (!m_mission || !m_result || !m_result->statusEntries) return nullptr;
    int entry = m_mission->aircraftMissions.count + index;
    if (index < 0 || index >= m_mission->groundMissions.count || entry >= m_result->statusCount) return nullptr;
    return &m_result->statusEntries[entry];
}

void MissionScriptClass::BindCondition(ScriptCondition* condition) {
    // Cleared first, so that a failed lookup leaves null instead of a pointer from an earlier
    // mission.
    condition->bound = nullptr;
    uint32_t type = condition->type;
    if (type == 1) {
        condition->bound = _Item(Variables, condition->index);
    } else if (type == 4) {
        const char* name = _Item(Names, condition->index);
        ControlMapInterface* controls = g_Mission.ctl;
        int id = controls && name ? controls->ctlGetControlId(name) : -1;
        if (id == -1) return;
        // Conditions on the same control share one record. It also survives from an earlier Reset,
        // so binding again finds it here and does not install the handler a second time.
        for (ListNode* node = InputEvents.head; node; node = node->next) {
            auto* event = static_cast<ScriptInputEvent*>(node->item);
            if (event->controlId == id) {
                condition->bound = event;
                return;
            }
        }
        auto* event = static_cast<ScriptInputEvent*>(ShellNew(sizeof(ScriptInputEvent)));
        if (!event) return;
        event->controlId = id;
        event->value = 0.0f;
        // The record must be in the list before its address goes to the control handler; otherwise
        // a failed append would free a record the handler still points to.
        if (!InputEvents.Append(event)) {
            ShellDelete(event);
            return;
        }
        controls->ctlSetControlHandler(id, _ScriptControlHandler, event);
        condition->bound = event;
    } else if (type >= 5 && type <= 17) {
        condition->bound = _AirGroup(condition->index);
    } else if (type >= 18 && type <= 27) {
        condition->bound = _GroundGroup(condition->index);
    }
}

// Types 7, 8, 31 and 32 act on the mission or its result and need no binding. For the target
// commands only the acting group is bound here; the target's number may come from a variable and
// is looked up when the action runs.
void MissionScriptClass::BindAction(ScriptAction* action) {
    action->bound = nullptr;
    uint32_t type = action->type;
    if (type >= 1 && type <= 6) {
        action->bound = _Item(Variables, action->index);
    } else if (type >= 9 && type <= 17) {
        action->bound = _AirGroup(action->index);
    } else if (type >= 18 && type <= 25) {
        action->bound = _GroundGroup(action->index);
    } else if ((type == 26 && action->intValue == 1) || type == 27 || type == 28 || type == 30) {
        action->bound = _Item(Names, action->index);
    } else if (type == 29) {
        const char* name = _Item(Names, action->index);
        ControlMapInterface* controls = g_Mission.ctl;
        int id = controls && name ? controls->ctlGetControlId(name) : -1;
        if (id != -1) action->bound = const_cast<ControlEventRecord*>(controls->ctlGetControlEvent(id));
    }
}

// Each record is unlinked before it is freed, and a playing channel is stopped before its sound is
// released. Without a sound interface the records are still freed.
void MissionScriptClass::_EmptyAudioQueue() {
    SoundInterface* sound = g_Mission.snd;
    while (AudioQueue) {
        ScriptAudio* audio = AudioQueue;
        AudioQueue = audio->next;
        if (sound) {
            if (audio->channel != -1 && sound->sndIsPlaying(audio->channel)) sound->sndStopSound(&audio->channel);
            if (audio->sound != -1) sound->sndFreeSound(&audio->sound);
        }
        ShellDelete(audio);
    }
}

void MissionScriptClass::Reset() {
    if (!Loaded) return;
    // Cleared first so that, without an owner, the group lookups give null and not entries of an
    // earlier mission.
    m_mission = nullptr;
    m_result = nullptr;
    if (m_owner) {
        m_owner->msnGetMission(&m_mission);
        m_owner->msnGetMissionResult(&m_result);
    }
    for (ListNode* node = Triggers.head; node; node = node->next) {
        auto* trigger = static_cast<ScriptTrigger*>(node->item);
        trigger->fired = 0;
        for (ListNode* c = trigger->conditions.head; c; c = c->next) BindCondition(static_cast<ScriptCondition*>(c->item));
        for (ListNode* a = trigger->actions.head; a; a = a->next) BindAction(static_cast<ScriptAction*>(a->item));
        // A trigger without conditions would fire on the first update, since EvaluateTrigger
        // starts from true. Marking it as fired keeps it silent, as it does for a trigger with
        // nothing to run.
        if (!trigger->conditions.count || !trigger->actions.count) trigger->fired = 1;
    }
    // Speech still waiting from an earlier run is dropped before the mission begins.
    _EmptyAudioQueue();
    Active = Triggers.count > 0 ? 1 : 0;
}

// Speech files play one after the other: the head of the queue plays until it is done.
void MissionScriptClass::_UpdateAudio() {
    ScriptAudio* audio = AudioQueue;
    SoundInterface* sound = g_Mission.snd;
    if (!audio) return;
    bool playing = false;
    // A channel of -1 with a loaded sound means the speech has not started yet. If playing gives
    // no channel, the entry is removed below, so a failed speech does not block the queue.
    if (sound && audio->channel == -1 && audio->sound != -1) {
        sound->sndPlaySound(&audio->channel, audio->sound, 0);
        playing = audio->channel != -1;
    } else if (sound && audio->channel != -1) {
        playing = sound->sndIsPlaying(audio->channel) != 0;
    }
    // Only the head is removed in one call; the speech behind it starts at the next update.
    if (playing) return;
    AudioQueue = audio->next;
    if (sound) {
        if (audio->channel != -1 && sound->sndIsPlaying(audio->channel)) sound->sndStopSound(&audio->channel);
        if (audio->sound != -1) sound->sndFreeSound(&audio->sound);
    }
    ShellDelete(audio);
}

void MissionScriptClass::Update() {
    if (!Loaded || !Active) return;
    _UpdateAudio();
    // Triggers run in file order, so a variable changed by one trigger is already seen by the
    // later ones in the same frame.
    for (ListNode* node = Triggers.head; node; node = node->next) EvaluateTrigger(static_cast<ScriptTrigger*>(node->item));
    // Cleared only after the last trigger, so every trigger of this frame sees the same input.
    for (ListNode* node = InputEvents.head; node; node = node->next) static_cast<ScriptInputEvent*>(node->item)->value = 0.0f;
}

// Conditions joined by OR form a group, and each group between ANDs must hold: "A AND B OR C"
// works as A and (B or C). With A true, B false and C true, B sets the result to false, its OR
// lets C raise it again, and the trigger fires. A trigger that does not hold stays armed for the
// next frame.
void MissionScriptClass::EvaluateTrigger(ScriptTrigger* trigger) {
    if (!trigger || trigger->fired) return;
    bool result = true;
    bool joinedByAnd = true;
    for (ListNode* node = trigger->conditions.head; node; node = node->next) {
        auto* condition = static_cast<ScriptCondition*>(node->item);
        bool value = EvaluateCondition(condition) != 0;
        // After an AND the new value replaces the result, because a false result before that AND
        // has already ended the evaluation.
        result = joinedByAnd ? value : (result || value);
        if (!result && condition->andNext == 1) return;
        joinedByAnd = condition->andNext == 1;
    }
    if (!result) return;
    for (ListNode* node = trigger->actions.head; node; node = node->next) ExecuteAction(static_cast<ScriptAction*>(node->item));
    trigger->fired = 1;
}

// Missing data returns 0 before the comparison, so a condition on an absent group or control does
// not hold even with LT or EQ, where a value of 0 might have matched.
int MissionScriptClass::EvaluateCondition(ScriptCondition* condition) {
    if (!condition) return 0;
    float value = 0.0f;
    auto* group = static_cast<MissionStatusEntry*>(condition->bound);
    int formation = group ? group->formationId : -1;
    auto position = [&](double out[3]) {
        auto* motion = _InterfaceOf<ObjectMotionInterface>(formation, OBJIF_MOTION);
        if (!motion) return false;
        motion->GetPosition(out);
        return true;
    };
    double at[3] = {0.0, 0.0, 0.0};
    switch (condition->type) {
    case 1:
        if (!condition->bound) return 0;
        value = static_cast<ScriptVariable*>(condition->bound)->value;
        break;
    case 4:
        if (!condition->bound) return 0;
        value = static_cast<ScriptInputEvent*>(condition->bound)->value;
        break;
    case 2:
        if (!m_owner) return 0;
        value = m_owner->msnGetMissionTime();
        break;
    case 3: {
        RandomNumberInterface* random = ShellRandom();
        // A new number is drawn at each evaluation, so an armed trigger with "Random LT 5" gets
        // another chance every frame it reaches this condition.
        value = random ? random->rndGetFloat(100.0f) : 0.0f;
        break;
    }
    case 5:
    case 18: {
        auto* command = _InterfaceOf<ObjectCommandInterface>(formation, OBJIF_COMMAND);
        if (!command) return 0;
        value = static_cast<float>(command->GetWaypointIndex());
        break;
    }
    case 6:
    case 19:
        // Also keeps the division below from dividing by zero.
        if (!group || group->initialMembers < 1) return 0;
        // The share lost as a real percent: whole-number division would call two of three lost
        // 66, so "Damage GT 66" would never hold for that flight and "Damage EQ 66" would.
        value = static_cast<float>(group->initialMembers - group->liveMembers) * 100.0f /
                static_cast<float>(group->initialMembers);
        break;
    case 7:
    case 20:
        if (!group) return 0;
        value = group->status;
        break;
    case 8:
    case 21:
        // Distance over the ground plan only; the height is left out. Offsets of 3000 and 4000
        // give 5000.
        if (!position(at)) return 0;
        value = static_cast<float>(std::hypot(at[0] - condition->x, at[1] - condition->y));
        break;
    case 11:
    case 24: {
        auto* command = _InterfaceOf<ObjectCommandInterface>(formation, OBJIF_COMMAND);
        double waypoint[3] = {0.0, 0.0, 0.0};
        // Waypoints are numbered from 1 in the script and from 0 in the interface.
        if (!command || !position(at) || !command->GetWaypointPosition(condition->intArg - 1, waypoint)) return 0;
        value = static_cast<float>(std::hypot(at[0] - waypoint[0], at[1] - waypoint[1]));
        break;
    }
    case 13:
    case 26:
    case 14:
    case 27:
    case 15:
        if (!position(at)) return 0;
        value = static_cast<float>(condition->type == 13 || condition->type == 26 ? at[0]
                                   : condition->type == 15                      ? at[2]
                                                                                : at[1]);
        break;
    case 16:
    case 17: {
        if (!group) return 0;
        int member = -1;
        // The first active member stands for the whole group, so the value comes from the next one
        // when the leader is gone. No more than 32 member ids are read.
        for (int i = 0; i < group->initialMembers && i < 32 && member == -1; ++i)
            if (_IsActiveObject(group->memberIds[i])) member = group->memberIds[i];
        auto* info = _InterfaceOf<ObjectInfoInterface>(member, OBJIF_INFO);
        if (!info) return 0;
        value = condition->type == 16 ? info->GetFloatValue(1) : static_cast<float>(info->GetIntValue(44));
        break;
    }
    default:
        return 0;
    }
    float against = condition->value;
    if (condition->valueVar != -1) {
        // The variable is read at every evaluation, so the limit follows its changes. If the
        // position leads nowhere, the condition keeps the value it already has.
        ScriptVariable* variable = _Item(Variables, condition->valueVar);
        if (variable) against = condition->value = variable->value;
    }
    return _Compare(condition->op, value, against) ? 1 : 0;
}

// Each active member of the flight gets the next active member of the targets as its target.
void MissionScriptClass::_TargetGroup(MissionStatusEntry* flight, MissionStatusEntry* targets) {
    if (!flight || !targets || targets->liveMembers < 1) return;
    // Carries on across the members of the flight, so a target is handed out once. Four attackers
    // against two active targets leave the last two without a new order.
    int next = 0;
    for (int i = 0; i < flight->initialMembers && i < 32; ++i) {
        if (!_IsActiveObject(flight->memberIds[i])) continue;
        int partner = -1;
        while (next < targets->initialMembers && next < 32 && partner == -1) {
            if (_IsActiveObject(targets->memberIds[next])) partner = targets->memberIds[next];
            ++next;
        }
        if (partner == -1) return;
        auto* command = _InterfaceOf<ObjectCommandInterface>(flight->memberIds[i], OBJIF_COMMAND);
        if (command) command->SendCommand(37, -1, &partner);
    }
}

void MissionScriptClass::ExecuteAction(ScriptAction* action) {
    if (!action) return;
    // Both forms of the value are refreshed, and the action's type decides which one is used. The
    // whole number drops the fraction toward zero: 2.9 gives 2 and -2.9 gives -2.
    if (action->valueVar != -1) {
        ScriptVariable* variable = _Item(Variables, action->valueVar);
        if (variable) {
            action->value = variable->value;
            action->intValue = static_cast<int32_t>(std::trunc(variable->value));
        }
    }
    auto* variable = static_cast<ScriptVariable*>(action->bound);
    auto* group = static_cast<MissionStatusEntry*>(action->bound);
    auto* name = static_cast<const char*>(action->bound);
    int formation = group ? group->formationId : -1;
    switch (action->type) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
        if (!variable) return;
        if (action->type == 1) variable->value = action->value;
        else if (action->type == 2) variable->value += action->value;
        else if (action->type == 3) variable->value -= action->value;
        else if (action->type == 4) variable->value += 1.0f;
        else if (action->type == 5) variable->value -= 1.0f;
        else if (m_owner) variable->value = m_owner->msnGetMissionTime();
        return;
    case 7:
        if (m_owner) m_owner->msnSetMissionState(action->intValue);
        return;
    case 8:
        if (m_owner) m_owner->SkipToTime(action->value);
        return;
    case 9:
        if (!group || !g_Mission.obj) return;
        // The first active member becomes the player's object, and members that are no longer
        // active are passed over.
        for (int i = 0; i < group->initialMembers && i < 32; ++i) {
            if (!_IsActiveObject(group->memberIds[i])) continue;
            g_Mission.obj->objSetPlayerObject(group->memberIds[i]);
            return;
        }
        return;
    case 10:
    case 11:
    case 18:
    case 19: {
        auto* members = _InterfaceOf<FormationObjectInterface>(formation, OBJIF_FORMATION);
        if (members) members->SetGroupActive(action->type == 10 || action->type == 18 ? 1 : 0);
        return;
    }
    case 12:
    case 20: {
        auto* command = _InterfaceOf<ObjectCommandInterface>(formation, OBJIF_COMMAND);
        // SetWaypoint 1 selects index 0.
        if (command) command->SetWaypointIndex(action->intValue - 1);
        return;
    }
    case 13:
    case 21:
        if (group) group->status = static_cast<int16_t>(action->intValue);
        return;
    case 14:
    case 15:
        if (!group) return;
        // Tested before the number is used as a group, since -1 would become position -2 and find
        // no targets. The command goes to the formation as a whole, without a target.
        if (action->intValue == -1) {
            auto* command = _InterfaceOf<ObjectCommandInterface>(formation, OBJIF_COMMAND);
            if (command) command->SendCommand(40, -1, nullptr);
            return;
        }
        // A number that names no group gives null, which _TargetGroup accepts by doing nothing.
        _TargetGroup(group, action->type == 14 ? _AirGroup(action->intValue - 1) : _GroundGroup(action->intValue - 1));
        return;
    case 16:
    case 24: {
        auto* command = _InterfaceOf<ObjectCommandInterface>(formation, OBJIF_COMMAND);
        if (command) command->SendCommand(action->intValue, -1, nullptr);
        return;
    }
    case 17:
    case 25:
        if (!group) return;
        // Set on each active member separately, as each one has its own damage interface.
        for (int i = 0; i < group->initialMembers && i < 32; ++i) {
            if (!_IsActiveObject(group->memberIds[i])) continue;
            auto* damage = _InterfaceOf<ObjectDamageInterface>(group->memberIds[i], OBJIF_DAMAGE);
            if (damage) damage->SetInvulnerable(action->intValue);
        }
        return;
    case 26: {
        if (action->intValue != 1 || !name || !g_Mission.snd) return;
        // Scripts may come from a network peer: a speech file is looked up in the mission
        // folder only.
        if (!IsPlainFileName(name)) {
            DebugTrace("Speech file %s refused: not a plain file name!", name);
            return;
        }
        char folder[260] = "";
        char file[260];
        if (g_Mission.mmg) g_Mission.mmg->mmgGetMissionFolder(folder, sizeof folder);
        MakeFileName(folder, name, "wav", file, sizeof file);
        auto* audio = static_cast<ScriptAudio*>(ShellNew(sizeof(ScriptAudio)));
        if (!audio) return;
        // With a channel of -1 the queue knows the speech has not started. If loading leaves the
        // sound at -1, the entry is still queued, and _UpdateAudio removes it when it reaches the
        // head.
        audio->channel = -1;
        audio->sound = -1;
        audio->next = nullptr;
        g_Mission.snd->sndLoadSound(&audio->sound, file);
        // Walking the links by address lets an empty queue and a filled one be handled alike.
        // Speeches ordered by one trigger therefore play in the order of its actions.
        ScriptAudio** tail = &AudioQueue;
        while (*tail) tail = &(*tail)->next;
        *tail = audio;
        return;
    }
    case 27: {
        if (!name || !g_Mission.snd) return;
        int sound = g_Mission.snd->sndGetSoundId(name);
        if (sound == -1) return;
        // Plays at once and beside the speech queue. The channel is not kept, so emptying the
        // queue does not stop this sound.
        int channel = -1;
        g_Mission.snd->sndPlaySound(&channel, sound, 0);
        return;
    }
    case 28:
        // The script's text is passed as an argument and not as the format, so a percent sign in
        // it is shown as written.
        if (name && g_Mission.msg) g_Mission.msg->msgShowMessage(g_Mission.msg, "%s", name);
        return;
    case 29:
        // The event record was looked up by BindAction; it is null when the control's name was not
        // found.
        if (action->bound && g_Mission.ctl) g_Mission.ctl->ctlPostControlEvent(static_cast<ControlEventRecord*>(action->bound));
        return;
    case 30: {
        if (!name || !g_Mission.vmg) return;
        int view = g_Mission.vmg->vmgFindView(name);
        if (view != -1) g_Mission.vmg->vmgSelectView(view, 0);
        return;
    }
    case 31:
        if (m_result) m_result->resultCode = static_cast<int16_t>(static_cast<uint16_t>(action->intValue));
        return;
    case 32:
        // Adds to the score where the rating above is replaced; a negative number lowers it.
        if (m_result) m_result->score = static_cast<int16_t>(m_result->score + action->intValue);
        return;
    default:
        return;
    }
}
