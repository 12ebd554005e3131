// Air traffic control of the player's flight: the tower, departure, the TACC, a forward air
// controller for close air support, approach and the tower again, one call per step, paced by
// the configured delays. Every call goes out as a radio message.
#include "core/chance.h"
#include "interfaces/game_object.h"
#include "interfaces/obj.h"
#include "interfaces/spc.h"
#include "mission/runtime/mission_control.h"
#include "mission/world/mission_globals.h"

namespace {

// The result is cast from void* straight to T, so iid must be the id that belongs to T; the
// compiler cannot check the pair. Id -1 means no object and gives null, as does a query that
// leaves found untouched.
template <class T> T* _AtcInterface(int id, ObjectInterfaceId iid) {
    ObjectManagerInterface* obj = g_Mission.obj;
    if (!obj || id == -1) return nullptr;
    void* found = nullptr;
    obj->objQueryObjectInterface(id, iid, &found);
    return static_cast<T*>(found);
}

// An id of -1, an unknown object and an inactive one all count as gone, and so does everything
// while there is no object manager.
bool _AtcObjectGone(int id) {
    ObjectManagerInterface* obj = g_Mission.obj;
    GameObjectInterface* object = obj && id != -1 ? obj->objGetObject(id) : nullptr;
    return !object || !object->IsActive();
}

// Goes from the flight's index to its statusEntry and from there into the mission result's array.
// A missing flight, a missing array or an index out of range gives null, so callers need just one
// test.
MissionStatusEntry* _AtcEntry(MissionControlClass& control, int flightIndex) {
    AircraftMission* flight = control.GetAircraftMission(flightIndex);
    MissionResult& result = control.mission.result;
    if (!flight || !result.statusEntries || flight->statusEntry < 0 || flight->statusEntry >= result.statusCount) return nullptr;
    return &result.statusEntries[flight->statusEntry];
}

bool _AtcFlightLive(MissionControlClass& control, int flightIndex) {
    MissionStatusEntry* entry = _AtcEntry(control, flightIndex);
    return entry && entry->liveMembers > 0;
}

// The current waypoint of a flight, asked of its formation object; -1 when it cannot answer.
int _AtcCurrentWaypoint(int formationId) {
    auto* formation = _AtcInterface<FormationObjectInterface>(formationId, OBJIF_FORMATION);
    void* found = nullptr;
    if (!formation || !formation->QueryObjectInterface(OBJIF_COMMAND, &found) || !found) return -1;
    return static_cast<ObjectCommandInterface*>(found)->GetWaypointIndex();
}

// Horizontal quick distance from a position to an area; very far when the area is unknown.
float _DistanceToArea(MissionControlClass& control, const double position[3], int area) {
    double point[3];
    // The huge value makes "farther than" tests hold and "closer than" tests fail. With an unknown
    // takeoff area the departure steps therefore count as done, while an unknown landing area
    // keeps the approach call from being made.
    if (area < 0 || !control.msnGetTargetAreaPosition(area, point)) return 3.0e38f;
    return QuickHorizontalDistance(point[0] - position[0], point[1] - position[1]);
}

}  // namespace

// Measures in three dimensions, height included, from the FAC flight's formation object. Without
// such a flight, or without its motion interface, the answer is false.
bool MissionControlClass::IsSideFacNear(const double point[3], float distance) {
    MissionStatusEntry* entry = _AtcEntry(*this, mission.sideFacFlight);
    auto* motion = entry ? _AtcInterface<ObjectMotionInterface>(entry->formationId, OBJIF_MOTION) : nullptr;
    if (!motion) return false;
    double position[3];
    motion->GetPosition(position);
    return QuickDistance(position[0] - point[0], position[1] - point[1], position[2] - point[2]) < distance;
}

// The steps up to the mission contact are marked as done before the checks below, so they stay
// silent after a skip even when the flight or its formation can't be found.
void MissionControlClass::ResetATCAfterSkip() {
    radio.taxiCalled = radio.takeoffCalled = radio.departureContacted = radio.departureHandedOff = radio.missionContacted = 1;
    AircraftMission* flight = GetAircraftMission(mission.playerMission);
    MissionStatusEntry* entry = _AtcEntry(*this, mission.playerMission);
    auto* command = entry ? _AtcInterface<ObjectCommandInterface>(entry->formationId, OBJIF_COMMAND) : nullptr;
    if (!flight || !command) return;
    int w = command->GetWaypointIndex();
    // w indexes the flight's waypoints, so it must lie below both the flight's own count and 16.
    if (w < 0 || w >= flight->waypointCount || w >= 16) return;
    WaypointType type = static_cast<WaypointType>(flight->waypoints[w].command);
    if (type == WaypointType::LAND_LINEUP || type == WaypointType::LAND_TOUCHDOWN) radio.approachHandedOff = 1;
}

// Clocks, timers and the chatter flags are kept up first, even when the player's flight has no
// status entry. The mission result and the wingmen's check-in come next and do not wait for
// atcTimer; the controllers' steps after them do.
void MissionControlClass::UpdatePlayerFlightATC(float dt) {
    if (!active || !radio.speechEnabled) return;
    SpeechInterface* spc = g_Mission.spc;
    // Counts the time since speech was last heard. Without a speech component it simply keeps
    // counting.
    radio.silenceClock = spc && spc->spcIsSpeaking() ? 0.0f : radio.silenceClock + dt;
    if (_AtcObjectGone(radio.radioCaller)) radio.radioCaller = -1;
    if (_AtcObjectGone(radio.radioTarget)) radio.radioTarget = -1;

    AircraftMission* flight = GetAircraftMission(mission.playerMission);
    MissionStatusEntry* entry = _AtcEntry(*this, mission.playerMission);
    // This runs on request only: the flag is cleared at the end, so whoever changes who is alive
    // must set it again. More than one live member in the player's flight is enough; otherwise any
    // other live flight that is not hostile allows chatter.
    if (radio.reevaluateChatter) {
        radio.chatterAllowed = 0;
        radio.flightHasWingmen = 0;
        if (entry && entry->liveMembers > 1) {
            radio.flightHasWingmen = 1;
            radio.chatterAllowed = 1;
        } else {
            int index = 0;
            // index must advance with the node on every pass, skipped flights included, because
            // _AtcFlightLive looks the flight up by its index.
            for (ListNode* node = mission.aircraftMissions.head; node && !radio.chatterAllowed; node = node->next, ++index) {
                auto* other = static_cast<AircraftMission*>(node->item);
                if (index == mission.playerMission) continue;
                if (_AtcFlightLive(*this, index) && msnCompareAlignment(other->alignment, playerAlignment) != ALIGNMENT_HOSTILE)
                    radio.chatterAllowed = 1;
            }
        }
        radio.reevaluateChatter = 0;
    }
    if (radio.atcTimer > 0.0f) radio.atcTimer -= dt;
    if (radio.chatterTimer > 0.0f) radio.chatterTimer -= dt;
    if (radio.missileWarningTimer > 0.0f) {
        radio.missileWarningTimer -= dt;
        // The latch is released once, in the update where the timer runs out. With 0.1 left and a
        // dt of 0.25 the timer reaches -0.15, is set to 0, and the outer test fails from then on.
        if (radio.missileWarningTimer <= 0.0f) {
            radio.missileWarningTimer = 0.0f;
            radio.missileWarningLatch = 0;
        }
    }
    if (!flight || !entry) return;
    const bool carrier = (flight->flags & GROUP_CARRIER_BASED) != 0;
    const MissionSubType subType = static_cast<MissionSubType>(flight->missionSubType);

    // A status of 1 sends message 7, any other nonzero status message 8. After that
    // statusAnnounced keeps this block from following later changes, so missionState stays at the
    // announced result. Restarting atcTimer keeps a controller from speaking in the same update.
    if (!radio.statusAnnounced && entry->status != missionState) {
        missionState = entry->status;
        if (entry->status != 0) {
            msnRadioMessage(-1, -1, entry->status == 1 ? 7 : 8, nullptr);
            radio.statusAnnounced = 1;
            radio.atcTimer = speech.normalDelay;
        }
    }

    if (!radio.wingmenCheckedIn && (flight->flags & GROUP_START_ON_GROUND)) {
        if (!carrier) {
            int size = formations.GetLevelSize(flight->formationType, 1);
            int member = mission.playerMember < 0 ? 0 : mission.playerMember;
            // Integer division finds the first member of the player's group: with size 2 and
            // member 3, 3 / 2 is 1 and first is 2. When size is not positive, first is the
            // player's own place and the loop below does not run.
            int first = size > 0 ? (member / size) * size : member;
            for (int k = first + 1; k <= first + size && k < flight->size && k < 32; ++k)
                if (entry->memberIds[k] != -1) msnRadioMessage(entry->memberIds[k], -1, 65, nullptr);
        }
        // Set for carrier flights too, although they send no check-in, so the block is passed just
        // once.
        radio.wingmenCheckedIn = 1;
    }

    if (radio.atcTimer > 0.0f) return;
    // The timer is restarted before the step is chosen, so a pass whose condition does not hold
    // also waits a full delay before the next try. Steps that want a different pause overwrite it
    // with handOffDelay.
    radio.atcTimer = speech.normalDelay;
    radio.friendlyKillReported = 0;
    if (missionState != 0) radio.objectiveCallouts = 0;
    radio.pictureGiven = 0;

    int w = _AtcCurrentWaypoint(entry->formationId);
    auto* motion = _AtcInterface<ObjectMotionInterface>(playerObjectId, OBJIF_MOTION);
    // No flag has been set yet, so the step is not lost and is tried again after the delay.
    if (w < 0 || !motion) return;
    double position[3];
    motion->GetPosition(position);
    // Carrier flights go through the same steps and set the same flags, but silently. Messages
    // sent directly with msnRadioMessage, such as the scramble and FAC calls, still go out for
    // them.
    auto call = [&](int code) {
        if (!carrier) msnRadioMessage(-1, -1, code, nullptr);
    };

    // The first flag that is not set picks the step, and one pass handles at most one. The order
    // of the branches is therefore the order of the calls.
    if (!radio.taxiCalled) {
        call(21);
        radio.taxiCalled = 1;
    } else if (!radio.takeoffCalled) {
        call(22);
        radio.takeoffCalled = 1;
    } else if (!radio.departureContacted) {
        // A player already beyond the hand-off distance has left departure behind, so both
        // departure steps are closed without a call.
        if (_DistanceToArea(*this, position, flight->takeoffArea) > speech.departHandOffDistance) {
            radio.departureContacted = radio.departureHandedOff = 1;
        } else {
            auto* info = _AtcInterface<ObjectInfoInterface>(playerObjectId, OBJIF_INFO);
            // Without an info interface the altitude counts as 0, so a positive contact altitude
            // is not passed and the step waits for the distance test instead.
            if ((info ? info->GetFloatValue(1) : 0.0f) > speech.departContactAltitude) {
                call(25);
                radio.departureContacted = 1;
            }
        }
    } else if (!radio.departureHandedOff) {
        if (_DistanceToArea(*this, position, flight->takeoffArea) > speech.departHandOffDistance) {
            call(27);
            radio.departureHandedOff = 1;
            radio.atcTimer = speech.handOffDelay;
        }
    } else if (!radio.missionContacted) {
        if (subType == MissionSubType::SCRAMBLE) {
            int32_t objective[1] = {flight->objective};
            msnRadioMessage(-1, -1, 4, objective);
        } else {
            call(0);
        }
        radio.missionContacted = 1;
    } else if (!radio.approachContacted) {
        // The approach is tested before the mission type, so a CAS flight that reaches its
        // approach waypoint gets no more FAC calls, whichever of them are left.
        if (w >= radio.approachWaypoint) {
            if (_DistanceToArea(*this, position, flight->landingArea) < speech.approachContactDistance) {
                call(28);
                radio.approachContacted = 1;
                // A new contact starts the approach again from its hand-off. This matters when the
                // flight left the approach earlier and this flag is still set from the first time.
                radio.approachHandedOff = 0;
            }
        } else if (static_cast<MissionType>(flight->missionType) == MissionType::CAS) {
            // After the check-in, which waits for the objective waypoint, each FAC call has one
            // step: it is said when its condition holds and is done either way. A side's FAC still
            // far from the player at its step is not waited for (its "near" call is passed over
            // and the follow-ups come on), and the defensive call's even chance is drawn once.
            bool facLive = _AtcFlightLive(*this, mission.playerFacFlight);
            if (!radio.facCheckedIn) {
                if (w >= radio.objectiveWaypoint) {
                    if (facLive) {
                        msnRadioMessage(-1, -1, 5, nullptr);
                        radio.atcTimer = speech.handOffDelay;
                    }
                    radio.facCheckedIn = 1;
                }
            } else if (!radio.facBriefed) {
                if (facLive) msnRadioMessage(-1, -1, subType == MissionSubType::CAS_DEFENSIVE ? 32 : 31, nullptr);
                radio.facBriefed = 1;
            } else if (!radio.facNearCall) {
                if (facLive && IsSideFacNear(position, 8000.0f)) msnRadioMessage(-1, -1, 33, nullptr);
                radio.facNearCall = 1;
            } else if (!radio.facFollowUp1) {
                if (facLive) msnRadioMessage(-1, -1, 34, nullptr);
                radio.facFollowUp1 = 1;
            } else if (!radio.facFollowUp2) {
                if (facLive) msnRadioMessage(-1, -1, 35, nullptr);
                radio.facFollowUp2 = 1;
            } else if (!radio.facDefensiveCall) {
                // The order of the tests matters: the chance is drawn for a defensive mission even
                // when the FAC is dead, and not at all for other missions.
                if (subType == MissionSubType::CAS_DEFENSIVE && PercentChance(50) && facLive) msnRadioMessage(-1, -1, 37, nullptr);
                radio.facDefensiveCall = 1;
            }
        }
    } else {
        float d = _DistanceToArea(*this, position, flight->landingArea);
        // Both conditions must hold. A flight that strays beyond the contact distance while still
        // on its approach waypoints stays in contact, and so does one sent back to an earlier
        // waypoint but still close.
        if (w < radio.approachWaypoint && d > speech.approachContactDistance) {
            radio.approachContacted = 0;  // the flight left the approach: contact again later
        } else if (!radio.approachHandedOff) {
            if (d < speech.approachHandOffDistance) {
                call(30);
                radio.approachHandedOff = 1;
                // Each approach step clears the flag of the one after it, so a second approach
                // gets its lineup and landing calls again.
                radio.lineupCalled = 0;
                radio.atcTimer = speech.handOffDelay;
            }
        } else if (!radio.lineupCalled) {
            if (w >= radio.lineupWaypoint) {
                call(23);
                radio.lineupCalled = 1;
                radio.clearedToLand = 0;
            }
        } else if (!radio.clearedToLand) {
            if (w >= radio.lineupWaypoint && d < speech.clearToLandDistance) {
                call(24);
                radio.clearedToLand = 1;
            }
        }
    }
}
