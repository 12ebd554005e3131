// The target searches and the player's target designation: the automatic pick of the nearest
// hostile aircraft, the next or nearest air or ground target, the target in view; and the pilot's
// picks from what the radar and the look-out see.
#include <cmath>

#include "interfaces/msn.h"
#include "interfaces/obj.h"
#include "interfaces/vmg.h"
#include "interfaces/wld.h"
#include "objects/aircraft/ai/ai_pilot.h"
#include "objects/aircraft/ai/ai_queries.h"
#include "objects/aircraft/aircraft_library.h"
#include "objects/aircraft/aircraft_object.h"

namespace {

constexpr float VIEW_CONE_COSINE = 0.9961947f;  // 5 degrees
constexpr float INVERSE_SCORING_RANGE_SQUARED = 6.25e-8f;  // 1 / (4000 m)^2

// The search contexts: filled before each objFindObject and read by its callback. Searches run
// inside one aircraft's update, so they never overlap.
struct NearestAirContext {
    int bestId;
    int ownId;
    // Starts at 0 and a candidate must beat it, so one scoring 0 or less is never picked.
    int bestScore;
    double position[3];
    float forward[3];
};
NearestAirContext s_nearestAir;

struct SelectionContext {
    double position[3];
    int ownId;
    int alignmentMask;
    int matchRequired;
};
SelectionContext s_selection;

struct ViewContext {
    int bestId;
    float bestCosine;
    double position[3];
    float forward[3];
    int ownId;
};
ViewContext s_view;

// Every path returns 0: the result goes out through bestId and bestScore, and
// SearchNearestAirTarget ignores what objFindObject returns. Distance, damage and score are tested
// before the line of sight, so only a candidate that would win has its line of sight checked.
int _ScoreNearestAir(GameObjectInterface* candidate, int candidateId) {
    NearestAirContext& context = s_nearestAir;
    if (candidateId == context.ownId) return 0;
    ObjectSignatureInterface* signature = AIQuery::InterfaceOf<ObjectSignatureInterface>(candidate, OBJIF_SIGNATURE);
    if (!signature) return 0;
    double p[3];
    signature->GetTargetPosition(p);
    float offset[3];
    for (int i = 0; i < 3; ++i) offset[i] = static_cast<float>(p[i] - context.position[i]);
    float d2 = AIQuery::Dot(offset, offset);
    float visualRange = signature->GetVisualRange();
    // Nothing is seen at no place: an object whose motion ran away to NaN scores nothing.
    if (!(d2 <= visualRange * visualRange)) return 0;
    if (AIQuery::IsAtLeast(AIQuery::DamageOf(candidate), DamageState::DISABLED)) return 0;
    float length = std::sqrt(d2);
    // An offset of practically zero length is left undivided; its facing part is then near 0
    // instead of the result of a division by zero.
    if (length > 1.1920929e-7f)
        for (float& component : offset) component /= length;
    float ahead[3] = {100.0f * context.forward[0], 100.0f * context.forward[1], 100.0f * context.forward[2]};
    // 100 x the cosine off the nose, plus 100 minus (distance / 4000 m)^2, each part truncated.
    const float facing = AIQuery::Dot(offset, ahead);
    if (!std::isfinite(facing)) return 0;
    // A target 4000 m dead ahead gets about 100 + 99 = 199, one 4000 m abeam 0 + 99, and one
    // straight behind about -100 + 99 = -1, which never wins. The fmin keeps a huge distance
    // within what an int can hold.
    int score = static_cast<int>(facing) - static_cast<int>(std::fmin(d2 * INVERSE_SCORING_RANGE_SQUARED - 100.0f, 1e9f));
    if (score <= context.bestScore) return 0;
    WorldInterface* wld = g_ObjectLibrary.wld;
    if (wld && !wld->wldHasLineOfSight(p, context.position, 1)) return 0;
    context.bestScore = score;
    context.bestId = candidateId;
    return 0;
}

// Returns 1 for a candidate the search may hand back; AcquireAirTarget and AcquireGroundTarget use
// the id from objFindObject, not the context. The targeting option decides how strict this is: 0
// asks only for the side, 1 adds distance, damage and line of sight, and higher values add the
// visual range rule below.
int _SelectCandidate(GameObjectInterface* candidate, int candidateId) {
    SelectionContext& context = s_selection;
    if (candidateId == context.ownId) return 0;
    int match = candidate->GetFlags() & context.alignmentMask;
    int targeting = g_AircraftLibrary.options.targeting;
    if (targeting == 0) return match != 0;
    if (context.matchRequired && !match) return 0;
    ObjectSignatureInterface* signature = AIQuery::InterfaceOf<ObjectSignatureInterface>(candidate, OBJIF_SIGNATURE);
    if (!signature) return 0;
    double p[3];
    signature->GetTargetPosition(p);
    double d2 = 0.0;
    for (int i = 0; i < 3; ++i) d2 += (p[i] - context.position[i]) * (p[i] - context.position[i]);
    double size = signature->GetVisualSize();
    if (!(d2 <= size * size)) return 0;
    if (AIQuery::IsAtLeast(AIQuery::DamageOf(candidate), DamageState::DISABLED)) return 0;
    // With a visual size of 12000, a visual range of 5000 and no match required, an unmatched
    // aircraft can be offered at 8000 m but is refused at 4000 m. With a match required, even a
    // matching one is refused beyond 5000 m.
    if (targeting > 1) {
        double range = signature->GetVisualRange();
        // Near enough to be told apart only the wanted side counts; farther off, an unknown
        // aircraft may be offered unless a match is required.
        if (d2 <= range * range) {
            if (!match) return 0;
        } else if (context.matchRequired) {
            return 0;
        }
    }
    WorldInterface* wld = g_ObjectLibrary.wld;
    return !wld || wld->wldHasLineOfSight(p, context.position, 1) ? 1 : 0;
}

int _SelectInView(GameObjectInterface* candidate, int candidateId) {
    ViewContext& context = s_view;
    if (candidateId == context.ownId) return 0;
    ObjectSignatureInterface* signature = AIQuery::InterfaceOf<ObjectSignatureInterface>(candidate, OBJIF_SIGNATURE);
    if (!signature) return 0;
    double p[3];
    signature->GetTargetPosition(p);
    float v[3];
    for (int i = 0; i < 3; ++i) v[i] = static_cast<float>(p[i] - context.position[i]);
    float d2 = AIQuery::Dot(v, v);
    float size = signature->GetVisualSize();
    if (!(d2 <= size * size)) return 0;
    float length = std::sqrt(d2);
    if (length > 0.0f)
        for (float& component : v) component /= length;
    float cosine = AIQuery::Dot(v, context.forward);
    // Only the 5 degree cone round the view axis counts, also for the ground walk when no aircraft
    // was found (its cone, narrowed to the best cosine so far, would then open to a half sphere).
    if (!(cosine >= VIEW_CONE_COSINE) || !(cosine > context.bestCosine)) return 0;
    WorldInterface* wld = g_ObjectLibrary.wld;
    if (wld && !wld->wldHasLineOfSight(p, context.position, 1)) return 0;
    // An aircraft 3 degrees off the axis sets 0.9986; after that a ground object at 4 degrees
    // (0.9976) is refused and one at 2 degrees (0.9994) takes its place.
    context.bestCosine = cosine;
    context.bestId = candidateId;
    return 1;
}

int _OwnIdOf(UnitState* unit) { return unit && unit->self ? unit->self->GetId() : -1; }

void _OwnPositionOf(UnitState* unit, double out[3]) {
    out[0] = out[1] = out[2] = 0.0;
    if (!unit) return;
    if (!AIQuery::PositionOf(unit->self, out) && unit->body)
        for (int i = 0; i < 3; ++i) out[i] = unit->body->position[i];
}

// The protected unit's rating of a candidate (0 for none), and whether the candidate lies in
// front of it.
int _RatingBy(ObjectCommandInterface* command, int candidateId) {
    return command && candidateId != -1 && g_ObjectLibrary.obj && g_ObjectLibrary.obj->objGetObject(candidateId)
               ? command->ThreatScoreOfId(candidateId)
               : 0;
}

bool _InFrontOf(GameObjectInterface* unit, int candidateId) {
    ObjectManagerInterface* obj = g_ObjectLibrary.obj;
    GameObjectInterface* candidate = obj && candidateId != -1 ? obj->objGetObject(candidateId) : nullptr;
    double from[3], to[3];
    // False also when a position is missing, so ChooseDefensiveTarget keeps a candidate it cannot
    // place.
    if (!candidate || !AIQuery::PositionOf(unit, from) || !AIQuery::PositionOf(candidate, to)) return false;
    float offset[3] = {static_cast<float>(to[0] - from[0]), static_cast<float>(to[1] - from[1]),
                       static_cast<float>(to[2] - from[2])};
    float forward[3];
    AIQuery::ForwardOf(unit, forward);
    return AIQuery::Dot(offset, forward) > 0.0f;
}

}  // namespace

// Both groups are walked into the same context without a reset between them, so a single winner
// comes out of the two walks. With nothing found, SetTarget is still called, with -1.
int AircraftAIBaseClass::SearchNearestAirTarget() {
    ObjectManagerInterface* obj = g_ObjectLibrary.obj;
    MissionControlInterface* msn = g_ObjectLibrary.msn;
    GameObjectInterface* self = unitRecord ? unitRecord->self : nullptr;
    NearestAirContext& context = s_nearestAir;
    context.bestId = -1;
    context.bestScore = 0;
    context.ownId = _OwnIdOf(unitRecord);
    _OwnPositionOf(unitRecord, context.position);
    AIQuery::ForwardOf(self, context.forward);
    if (obj) {
        ObjectSearchFilter filter{};
        filter.groupId = g_ObjectLibrary.aircraftGroup;
        filter.flagMask = msn ? static_cast<int>(msn->msnGetOpposingAlignmentOfObject(self)) : 0;
        filter.callback = _ScoreNearestAir;
        obj->objFindObject(targetId, 1, &filter);
        filter.groupId = g_ObjectLibrary.landfixGroup;
        obj->objFindObject(targetId, 1, &filter);
    }
    return SetTarget(context.bestId) ? 1 : 0;
}

// Returns SetTarget's result as 1 or 0 when a candidate was found. Otherwise it returns the id
// from the search, -1 for none or the own id, and sets no new target.
int AircraftAIClass::AcquireAirTarget(int friendly, int nearest, int direction) {
    MissionControlInterface* msn = g_ObjectLibrary.msn;
    ObjectManagerInterface* obj = g_ObjectLibrary.obj;
    GameObjectInterface* self = unitRecord ? unitRecord->self : nullptr;
    // A target that is not an air object, or is on another side than the one asked for, is cleared
    // before the search, so an empty search does not leave it selected.
    if (targetObject) {
        int wanted = friendly ? ALIGNMENT_SAME_SIDE : ALIGNMENT_HOSTILE;
        if (!AIQuery::HasFlags(targetObject, g_ObjectLibrary.flags.air) ||
            (msn && msn->msnGetRelationToPlayer(targetObject) != wanted))
            ClearTarget();
    }
    // An air pick ends a choice of the objective made by AcquireGroundTarget, even if no aircraft
    // is found.
    assignedTargetId = -1;
    if (!obj) return -1;
    SelectionContext& context = s_selection;
    _OwnPositionOf(unitRecord, context.position);
    context.ownId = _OwnIdOf(unitRecord);
    context.alignmentMask = !msn ? 0
                            : friendly ? static_cast<int>(msn->msnGetNonHostileMask(self))
                                       : static_cast<int>(msn->msnGetOpposingAlignmentOfObject(self));
    context.matchRequired = !friendly && g_AircraftLibrary.options.targeting >= 2 ? 0 : 1;
    ObjectSearchFilter filter{};
    if (nearest) {
        filter.shape = 1;
        for (int i = 0; i < 3; ++i) filter.position[i] = context.position[i];
    }
    filter.groupId = g_ObjectLibrary.aircraftGroup;
    filter.callback = _SelectCandidate;
    int id = obj->objFindObject(targetId, direction, &filter);
    if (id != -1 && id != context.ownId) return SetTarget(id) ? 1 : 0;
    return id;
}

// Cycles through ground objects and, for hostile picks, the objective from formationCommand. The
// objective is kept by id in assignedTargetId while SetTarget gets -1, and 0 is returned for it,
// so 0 does not mean that nothing was chosen.
int AircraftAIClass::AcquireGroundTarget(int friendly, int nearest, int direction) {
    MissionControlInterface* msn = g_ObjectLibrary.msn;
    ObjectManagerInterface* obj = g_ObjectLibrary.obj;
    GameObjectInterface* self = unitRecord ? unitRecord->self : nullptr;
    if (targetObject && !AIQuery::HasFlags(targetObject, g_ObjectLibrary.flags.ground)) ClearTarget();
    if (!obj) return -1;
    int ownId = _OwnIdOf(unitRecord);

    // Refills the shared context on every call and turns the own id into -1, so the code below has
    // one value for nothing found.
    auto findGroundObject = [&](int startId) {
        SelectionContext& context = s_selection;
        _OwnPositionOf(unitRecord, context.position);
        context.ownId = ownId;
        context.alignmentMask = !msn ? 0
                                : friendly ? static_cast<int>(msn->msnGetObjectAlignment(self))
                                           : static_cast<int>(msn->msnGetOpposingAlignmentOfObject(self));
        context.matchRequired = 1;
        ObjectSearchFilter filter{};
        filter.flagMask = g_ObjectLibrary.flags.targetable;
        if (nearest) {
            filter.shape = 1;
            for (int i = 0; i < 3; ++i) filter.position[i] = context.position[i];
        }
        filter.groupId = g_ObjectLibrary.landfixGroup;
        filter.callback = _SelectCandidate;
        int id = obj->objFindObject(startId, direction, &filter);
        return id == ownId ? -1 : id;
    };

    int objective = formationCommand ? formationCommand->GetObjectiveTarget() : -1;
    bool objectiveStands = objective != -1 && (!msn || msn->msnGetTargetDamageState(objective) < 4);
    if (objectiveStands && !friendly) {
        // The objective takes its place in the cycle after the last ground object.
        int next;
        bool objectiveNext;
        // With ground objects 4, 7 and 9 and the target at 9, a search that gives -1 or comes
        // round to 4, which equals first, makes the objective next. The call after that finds
        // assignedTargetId set and starts again at 4. With a single ground object, next equals
        // first at once and the two alternate.
        if (targetObject) {
            next = findGroundObject(targetId);
            int first = findGroundObject(-1);
            objectiveNext = next == -1 || next == first;
        } else if (assignedTargetId == objective) {
            next = findGroundObject(-1);
            objectiveNext = false;
        } else {
            next = -1;
            objectiveNext = true;
        }
        if (objectiveNext) {
            assignedTargetId = objective;
            SetTarget(-1);
            return 0;
        }
        // Reached with -1 only when the objective is already chosen and no ground object passes;
        // assignedTargetId is left alone, so the objective remains chosen.
        if (next == -1) return 0;
        assignedTargetId = -1;
        return SetTarget(next) ? 1 : 0;
    }

    assignedTargetId = -1;
    int id = findGroundObject(targetId);
    if (id != -1) return SetTarget(id) ? 1 : 0;
    return id;
}

// The target is cleared first, so a look at empty sky leaves none. The return value is 0 on every
// path; a caller has to read the target itself to learn the result.
int AircraftAIClass::AcquireTargetInView() {
    ClearTarget();
    assignedTargetId = -1;
    ObjectManagerInterface* obj = g_ObjectLibrary.obj;
    ViewManagerInterface* vmg = g_ObjectLibrary.vmg;
    if (!obj || !vmg) return 0;
    ViewContext& context = s_view;
    context.bestId = -1;
    context.bestCosine = 0.0f;
    context.ownId = _OwnIdOf(unitRecord);
    vmg->vmgGetPosition(context.position);
    float orientation[9];
    vmg->vmgGetOrientation(orientation);
    for (int i = 0; i < 3; ++i) context.forward[i] = orientation[3 + i];

    ObjectSearchFilter filter{};
    filter.shape = 2;
    filter.cosineHalfAngle = VIEW_CONE_COSINE;
    for (int i = 0; i < 3; ++i) {
        filter.position[i] = context.position[i];
        filter.direction[i] = context.forward[i];
    }
    filter.callback = _SelectInView;
    filter.groupId = g_ObjectLibrary.aircraftGroup;
    obj->objFindObject(-1, 0, &filter);
    // A ground object must lie nearer the view axis than the aircraft found.
    filter.groupId = g_ObjectLibrary.landfixGroup;
    filter.cosineHalfAngle = std::fmax(context.bestCosine, VIEW_CONE_COSINE);
    obj->objFindObject(-1, 0, &filter);
    if (context.bestId != -1 && context.bestId != context.ownId) SetTarget(context.bestId);
    return 0;
}

// Asks before changing: a contact that scores above the present target is taken only when
// formationCommand's SendCommand returns non-zero. Equal scores keep the target, and without a
// present target nothing is changed.
int AircraftAIClass::RequestDetectedTarget() {
    if (!aircraft) return 0;
    // VisualScan may replace the contact, so it has to run before the contact is read.
    aircraft->radar.VisualScan();
    GameObjectInterface* contact = aircraft->radar.ConfirmedContact();
    if (!contact || targetId == -1) return 0;
    int contactId = contact->GetId();
    if (contactId == targetId || TargetScoreOfId(contactId) <= TargetScoreOfId(targetId)) return 0;
    if (!formationCommand) return 0;
    int answer = 0;
    if (!formationCommand->SendCommand(53, _OwnIdOf(unitRecord), &answer)) return 0;
    return SetTarget(contactId) ? 1 : 0;
}

// Works like RequestDetectedTarget, but compares threat scores instead of target scores and
// switches without asking the formation.
int AircraftAIClass::SwitchToDetectedTarget() {
    if (!aircraft) return 0;
    aircraft->radar.VisualScan();
    GameObjectInterface* contact = aircraft->radar.ConfirmedContact();
    if (!contact || targetId == -1) return 0;
    int contactId = contact->GetId();
    if (contactId == targetId || ThreatScoreOfId(contactId) <= ThreatScoreOfId(targetId)) return 0;
    return SetTarget(contactId) ? 1 : 0;
}

// Only names an id for the caller; it sets no target. All ratings come from the protected unit's
// command interface; without one all four are 0 and the present target wins the tie.
int AircraftAIClass::ChooseDefensiveTarget(GameObjectInterface* protectedUnit) {
    ObjectCommandInterface* command = AIQuery::InterfaceOf<ObjectCommandInterface>(protectedUnit, OBJIF_COMMAND);
    int threat = command ? command->GetThreatId() : -1;
    int itsTarget = command ? command->GetTargetId() : -1;
    // A target the protected unit has in front of it is dropped, and so is a contact there; its
    // threat is kept wherever it is.
    if (_InFrontOf(protectedUnit, itsTarget)) itsTarget = -1;
    int contactId = -1;
    if (aircraft) {
        aircraft->radar.VisualScan();
        if (GameObjectInterface* held = aircraft->radar.ConfirmedContact()) contactId = held->GetId();
    }
    if (_InFrontOf(protectedUnit, contactId)) contactId = -1;
    int threatRating = _RatingBy(command, threat);
    int targetRating = _RatingBy(command, itsTarget);
    int contactRating = _RatingBy(command, contactId);
    int ownRating = _RatingBy(command, targetId);

    int winner;
    // Ties go to the own target, then the threat, then the contact, then the unit's target. With
    // own 40, threat 60, target 70 and contact 70, the contact wins.
    if (ownRating >= threatRating && ownRating >= targetRating && ownRating >= contactRating)
        winner = targetId;
    else if (threatRating >= targetRating && threatRating >= contactRating)
        winner = threat;
    else
        winner = contactRating < targetRating ? itsTarget : contactId;

    ObjectManagerInterface* obj = g_ObjectLibrary.obj;
    GameObjectInterface* object = obj && winner != -1 ? obj->objGetObject(winner) : nullptr;
    // No second choice is tried: if the winner is gone, inactive or not an air object, the answer
    // is -1.
    if (!object || !object->IsActive() || !AIQuery::HasFlags(object, g_ObjectLibrary.flags.air)) return -1;
    return winner;
}
