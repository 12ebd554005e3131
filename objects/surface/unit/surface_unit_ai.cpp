/*
 * Decides at each think tick what a surface unit does. Think takes the state from the leader or
 * the formation, or falls back to state 5, and runs that state's handler, which may issue a
 * command for FlyState to step. Once StartAttack sets engaged, Think skips the handlers and
 * reissues the current command on the target until that fails. InitAI has to run first, since it
 * supplies the record that leads to the detect and weapon systems.
 */
#include "objects/surface/unit/surface_unit_ai.h"

#include "interfaces/obj.h"
#include "objects/framework/object_library.h"
#include "objects/framework/unit_state.h"
#include "objects/surface/systems/detect_system.h"
#include "objects/surface/systems/weapon_system.h"

namespace {

bool _HasObject(const int* objectId) { return objectId && *objectId != -1; }

ObjectCommandInterface* _CommandInterface(GameObjectInterface* object) {
    void* found = nullptr;
    if (!object || !object->QueryObjectInterface(OBJIF_COMMAND, &found)) return nullptr;
    return static_cast<ObjectCommandInterface*>(found);
}

}  // namespace

void SurfaceUnitAIClass::InitAI(UnitState* unitState, GameObjectInterface* commander) {
    ObjectAIClass::InitAI(unitState, commander);
    command = 0;
    engaged = 0;
    started = 0;
    systems = unitState ? static_cast<UnitSystemRecord*>(unitState->subclassRecord) : nullptr;
}

GameObjectInterface* SurfaceUnitAIClass::_Self() const { return unitRecord ? unitRecord->self : nullptr; }

float SurfaceUnitAIClass::_CurrentHeading() const { return unitRecord ? unitRecord->heading : 0.0f; }

int SurfaceUnitAIClass::HandleOrder(int order, int argument) {
    int objectId = argument;
    return SetState(order, argument != -1 ? &objectId : nullptr);
}

int SurfaceUnitAIClass::GetTask(int*) { return state; }

int SurfaceUnitAIClass::SetState(int newState, const int* objectId) {
    if (newState == state || newState < 0 || newState >= SURFACE_AI_STATES) return 0;
    int result = EnterState(newState, objectId);
    // Written after the enter step has agreed, so EnterState still sees the old state and a
    // refusal leaves it in place.
    if (result) state = newState;
    return result;
}

int SurfaceUnitAIClass::EnterState(int newState, const int* objectId) {
    DetectSystemClass* detect = systems ? systems->detect : nullptr;
    WeaponSystemClass* weapon = systems ? systems->weapon : nullptr;
    auto detectMode = [detect](int mode) {
        if (detect) detect->SetMode(mode);
    };
    auto weaponsOn = [weapon]() {
        if (weapon) weapon->Enable(1);
    };
    switch (newState) {
    case 0:
        detectMode(DETECT_VISUAL);
        ClearAuxObject();
        return 1;
    case 1: detectMode(DETECT_VISUAL); return 1;
    case 2:
        detectMode(DETECT_TRACK);
        weaponsOn();
        if (!_HasObject(objectId)) return 0;
        SetAuxObject(*objectId);
        return 1;
    case 3:
    case 5:
        detectMode(DETECT_TRACK);
        weaponsOn();
        return 1;
    case 4:
        if (_HasObject(objectId)) SetAuxObject(*objectId);
        detectMode(DETECT_TRACK);
        weaponsOn();
        return 1;
    case 6:
        if (_HasObject(objectId)) {
            SetAuxObject(*objectId);
            return 1;
        }
        detectMode(DETECT_VISUAL);
        weaponsOn();
        return 0;
    default: return 0;
    }
}

void SurfaceUnitAIClass::Think() {
    // SetState refuses the state the unit already has, so the starting state is entered here.
    if (!started) {
        started = 1;
        if (state == 0) EnterState(0, nullptr);
    }
    // Reissuing the attack repeats the sight check in StartAttack. When the target is lost or
    // unseen, IssueCommand stops the attack and clears engaged, and the next tick returns to the
    // state handlers.
    if (engaged) {
        int current = targetId;
        IssueCommand(command, &current);
    } else {
        ObjectCommandInterface* source = leaderObject && leaderCommand ? leaderCommand
                                         : formationObject && formationCommand ? formationCommand
                                                                              : nullptr;
        if (source) {
            // Starts at -1 because a GetTask may leave it unwritten, as this class's own does;
            // SetState then gets no object.
            int argument = -1;
            int value = source->GetTask(&argument);
            if (value != state) SetState(value, argument != -1 ? &argument : nullptr);
        } else {
            // State 5 shares ThinkIdle with state 0 in the switch below. On later ticks SetState
            // refuses the repeat, so the enter step is not run again.
            SetState(5, nullptr);
        }
        if (systems && systems->detect) systems->detect->VisualSearch();
        switch (state) {
        case 1: ThinkState1(); break;
        case 2: ThinkState2(); break;
        case 3: ThinkState3(); break;
        case 4: ThinkState4(); break;
        case 6: ThinkState6(); break;
        default: ThinkIdle(); break;
        }
    }
    // Cleared after the handlers have read them, so a ready bit lasts one tick and has to be
    // raised again before the next.
    ClearAIFlags(SURFACE_AI_GUN_READY | SURFACE_AI_MISSILE_READY);
}

int SurfaceUnitAIClass::FlyState() {
    switch (command) {
    case SURFACE_COMMAND_HOLD: StepCommand1(); break;
    case SURFACE_COMMAND_ROUTE: StepCommand2(); break;
    case SURFACE_COMMAND_STATION: StepCommand3(); break;
    case SURFACE_COMMAND_ATTACK: StepAttack(); break;
    default: break;
    }
    return 0;
}

// The first step to return non-zero ends the chain, so a threat outranks a contact and
// FollowOrHold is the fallback. The 1 limits contacts to radar level 2 or 3; ThinkState3 passes 0
// and drops that condition.
int SurfaceUnitAIClass::ThinkState1() { return RespondToThreat() || EngageDetected(1) || FollowOrHold(); }

int SurfaceUnitAIClass::ThinkState3() { return RespondToThreat() || EngageDetected(0) || FollowOrHold(); }

int SurfaceUnitAIClass::ThinkState2() {
    if (RespondToThreat()) return 1;
    DetectSystemClass* detect = systems ? systems->detect : nullptr;
    GameObjectInterface* contact = detect ? detect->ConfirmedTarget() : nullptr;
    // The ordered object is attacked without the weapon ready test or a chance roll;
    // EngageDetected below covers other contacts.
    if (contact && auxId != -1 && contact->GetId() == auxId) {
        int objective = auxId;
        return IssueCommand(SURFACE_COMMAND_ATTACK, &objective);
    }
    if (EngageDetected(0)) return 1;
    int objective = auxId;
    // IssueCommand has no case for this command, so it takes the failure path: an attack stops,
    // command becomes NONE and 0 is returned.
    return IssueCommand(SURFACE_COMMAND_REFUSED, &objective);
}

int SurfaceUnitAIClass::ThinkState4() {
    if (RespondToThreat()) return 1;
    ObjectCommandInterface* objective = _CommandInterface(auxObject);
    if (!objective) return 0;
    // Takes over the threat to the auxiliary object, rolling on that object's own score for it.
    // The id is looked up first because its object may be gone. The early returns leave the
    // present command running.
    int threat = objective->GetThreatId();
    if (threat == -1 || !g_ObjectLibrary.obj || !g_ObjectLibrary.obj->objGetObject(threat)) return 0;
    if (!RollChance(objective->ThreatScoreOfId(threat))) return 0;
    return IssueCommand(SURFACE_COMMAND_ATTACK, &threat);
}

int SurfaceUnitAIClass::ThinkIdle() {
    if (threatObject) {
        int threat = threatId;
        // The comma returns 1 even if the attack is refused. The target score is rolled before the
        // threat score here, the reverse of RespondToThreat.
        if (RollChance(TargetScore(threatObject))) return IssueCommand(SURFACE_COMMAND_ATTACK, &threat), 1;
        if (RollChance(ThreatScore(threatObject))) return IssueCommand(SURFACE_COMMAND_STOP_6, &threat), 1;
    }
    if (EngageDetected(0)) return 1;
    return IssueCommand(leaderObject ? SURFACE_COMMAND_STATION : SURFACE_COMMAND_HOLD, nullptr);
}

int SurfaceUnitAIClass::ThinkState6() {
    if (RespondToThreat()) return 1;
    DetectSystemClass* detect = systems ? systems->detect : nullptr;
    GameObjectInterface* contact = detect ? detect->ConfirmedTarget() : nullptr;
    if (!contact) return 0;
    int score = TargetScore(contact);
    // Both rolls must pass: if they are independent, a score that passes half the time passes both
    // a quarter of the time.
    if (!RollChance(score) || !RollChance(score)) return 0;
    int id = contact->GetId();
    return IssueCommand(SURFACE_COMMAND_ATTACK, &id);
}

int SurfaceUnitAIClass::RespondToThreat() {
    // The threat score decides whether the unit reacts, the target score then whether it attacks
    // or stops. A reaction returns 1 even if the attack is refused, so the calling handler goes no
    // further.
    if (!threatObject || !RollChance(ThreatScore(threatObject))) return 0;
    int threat = threatId;
    if (RollChance(TargetScore(threatObject)))
        IssueCommand(SURFACE_COMMAND_ATTACK, &threat);
    else
        IssueCommand(SURFACE_COMMAND_STOP_6, &threat);
    return 1;
}

int SurfaceUnitAIClass::EngageDetected(int radarOnly) {
    DetectSystemClass* detect = systems ? systems->detect : nullptr;
    GameObjectInterface* contact = detect ? detect->ConfirmedTarget() : nullptr;
    if (!contact) return 0;
    // Needs a gun or launcher that reported ready since Think last cleared these bits.
    if (!(aiFlags & (SURFACE_AI_GUN_READY | SURFACE_AI_MISSILE_READY))) return 0;
    if (radarOnly) {
        int level = detect->GetRadarLevel();
        if (level != 2 && level != 3) return 0;
    }
    int id = contact->GetId();
    IssueCommand(SURFACE_COMMAND_ATTACK, &id);
    return 1;
}

int SurfaceUnitAIClass::FollowOrHold() {
    return IssueCommand(leaderObject ? SURFACE_COMMAND_STATION : SURFACE_COMMAND_ROUTE, nullptr);
}

int SurfaceUnitAIClass::IssueCommand(int newCommand, const int* objectId) {
    int result = 0;
    switch (newCommand) {
    case SURFACE_COMMAND_HOLD: result = StartCommand1(objectId); break;
    case SURFACE_COMMAND_ROUTE: result = StartCommand2(objectId); break;
    case SURFACE_COMMAND_STATION: result = StartCommand3(objectId); break;
    case SURFACE_COMMAND_ATTACK: result = StartAttack(objectId); break;
    case SURFACE_COMMAND_STOP_6:
    case SURFACE_COMMAND_STOP_7:
    case SURFACE_COMMAND_STOP_8: result = StopCommand(objectId); break;
    default: break;
    }
    if (result) {
        command = newCommand;
        return result;
    }
    // Also undoes a half-made attack, since StartAttack may change the target before it refuses.
    StopCommand(objectId);
    command = SURFACE_COMMAND_NONE;
    return 0;
}

// Returns 1 so that the default StartCommand1 to StartCommand3, which just call this, count as
// started. The command field is left to IssueCommand.
int SurfaceUnitAIClass::StopCommand(const int*) {
    if (systems && systems->weapon) systems->weapon->SetTarget(nullptr);
    ClearTarget();
    engaged = 0;
    return 1;
}

int SurfaceUnitAIClass::StartAttack(const int* objectId) {
    if (!_HasObject(objectId)) return 0;
    int id = *objectId;
    ChangeTarget(id);
    if (!targetObject || targetId != id) return 0;
    DetectSystemClass* detect = systems ? systems->detect : nullptr;
    if (!detect || !detect->CanSee(targetObject)) return 0;
    // A unit without a weapon system still becomes engaged; systems is non-null here because
    // detect came from it.
    if (systems->weapon) systems->weapon->SetTarget(targetObject);
    engaged = 1;
    return 1;
}

int SurfaceUnitAIClass::StepAttack() {
    // Ends the attack without waiting for a think tick once the target object is gone: NONE has no
    // start step, so IssueCommand clears the weapon target and engaged.
    if (targetObject) return 0;
    IssueCommand(SURFACE_COMMAND_NONE, nullptr);
    return 0;
}
