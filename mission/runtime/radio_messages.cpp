// The radio of a flight: message codes turned into spoken messages of the speech component (who
// is called, who calls, and what is said with which variants), the pauses that keep chatter
// apart, and the radio's reactions to what happens in the mission.
#include <cmath>
#include <cstring>

#include "core/chance.h"
#include "core/shell.h"
#include "interfaces/env.h"
#include "interfaces/game_object.h"
#include "interfaces/obj.h"
#include "interfaces/rnd.h"
#include "interfaces/spc.h"
#include "interfaces/weapon_types.h"
#include "mission/runtime/mission_control.h"
#include "mission/world/airfield.h"
#include "mission/world/mission_globals.h"

namespace {

constexpr double kRadioPi = 3.141592653589793;

// Id -1 gives null, so ids taken straight from an event or a status entry can be passed without a
// test.
GameObjectInterface* _RadioObject(int id) {
    ObjectManagerInterface* obj = g_Mission.obj;
    return obj && id != -1 ? obj->objGetObject(id) : nullptr;
}

// T must be the interface that iid names: the result comes back as a void pointer and the cast
// checks nothing. Null when there is no object manager, no id, or the query leaves found unset.
template <class T> T* _RadioInterface(int id, ObjectInterfaceId iid) {
    ObjectManagerInterface* obj = g_Mission.obj;
    if (!obj || id == -1) return nullptr;
    void* found = nullptr;
    obj->objQueryObjectInterface(id, iid, &found);
    return static_cast<T*>(found);
}

// On false out is left as it was, so callers must test the result before they use the point.
bool _RadioPosition(int id, double out[3]) {
    auto* motion = _RadioInterface<ObjectMotionInterface>(id, OBJIF_MOTION);
    if (!motion) return false;
    motion->GetPosition(out);
    return true;
}

bool _RadioHeading(int id, float* out) {
    auto* motion = _RadioInterface<ObjectMotionInterface>(id, OBJIF_MOTION);
    if (!motion) return false;
    float angles[3] = {0.0f, 0.0f, 0.0f};
    motion->GetAngles(angles);
    *out = angles[1];
    return true;
}

bool _IsAir(GameObjectInterface* object) { return object && (static_cast<uint32_t>(object->GetFlags()) & g_Mission.flags.air) != 0; }

// Costs a draw of the shared generator only when there are voices to choose from; otherwise the
// answer is voice 0.
int _RandomVoice(int maxVoices) {
    RandomNumberInterface* random = ShellRandom();
    return random && maxVoices > 0 ? static_cast<int>(random->rndGetFloat(static_cast<float>(maxVoices))) : 0;
}

// The places of one message, in the order the speech component hears them.
class RadioMessageBuilder {
public:
    // The concept is held by reference, so the concept table must not be freed or loaded anew
    // while a builder is in use.
    RadioMessageBuilder(SpeechInterface* speech, const SpeechConcept& spoken) : spc(speech), entry(spoken) {}
    // The count passed is the body phrases plus two, for target and caller: a concept with 3 body
    // phrases announces 5.
    void Begin(int voice) {
        if (spc) spc->spcBeginMessage(entry.priority, entry.bodyCount + 2, voice, 0);
    }
    void Target(int variant) {
        if (spc) spc->spcAddConcept(entry.targetFragment, variant);
    }
    void Caller(int variant) {
        if (spc) spc->spcAddConcept(entry.callerFragment, variant);
    }
    // filled remembers the place after the highest one used, even when nothing was spoken for lack
    // of a speech component. After places 0, 1 and 2 it is 3, and RestAfterFilled goes on from
    // there; a lower place that was passed over is not made up for.
    void Body(int place, int variant) {
        if (spc && place >= 0 && place < SPEECH_CONCEPT_BODY_PLACES) spc->spcAddConcept(entry.body[place], variant);
        if (place + 1 > filled) filled = place + 1;
    }
    // Speaks a fragment from outside this concept's body, so filled does not move and the numbered
    // places keep their count.
    void Phrase(int conceptId, int variant) {
        if (spc) spc->spcAddConcept(conceptId, variant);
    }
    // The body phrases from place on, without variants.
    void Rest(int place) {
        for (int i = place; i < entry.bodyCount; ++i) Body(i, -1);
    }
    void RestAfterFilled() { Rest(filled); }
    void End() {
        if (spc) spc->spcEndMessage();
    }

private:
    SpeechInterface* spc;
    const SpeechConcept& entry;
    int filled = 0;
};

}  // namespace

// ---- what a message speaks of ----

namespace {

// The aircraft-mission index whose status entry holds the object as formation or member; -1.
int _AircraftMissionHolding(MissionControlClass& control, int objectId, const MissionStatusEntry** entryOut) {
    // Matches the object against the formation id and all 32 member ids of each flight's status
    // entry. The entry handed out points into the mission result's own array, and *entryOut is
    // left untouched when the answer is -1.
    MissionResult& result = control.mission.result;
    if (objectId == -1 || !result.statusEntries) return -1;
    int index = 0;
    for (ListNode* node = control.mission.aircraftMissions.head; node; node = node->next, ++index) {
        auto* flight = static_cast<AircraftMission*>(node->item);
        // A flight without a valid status entry is passed over but still counted, since index must
        // stay the flight's position in the list for GetAircraftMission.
        if (flight->statusEntry < 0 || flight->statusEntry >= result.statusCount) continue;
        const MissionStatusEntry& entry = result.statusEntries[flight->statusEntry];
        bool holds = entry.formationId == objectId;
        for (int k = 0; !holds && k < 32; ++k) holds = entry.memberIds[k] == objectId;
        if (holds) {
            if (entryOut) *entryOut = &entry;
            return index;
        }
    }
    return -1;
}

bool _GroundMissionHolds(MissionControlClass& control, int objectId) {
    MissionResult& result = control.mission.result;
    if (objectId == -1 || !result.statusEntries) return false;
    for (ListNode* node = control.mission.groundMissions.head; node; node = node->next) {
        auto* group = static_cast<GroundMission*>(node->item);
        if (group->statusEntry < 0 || group->statusEntry >= result.statusCount) continue;
        const MissionStatusEntry& entry = result.statusEntries[group->statusEntry];
        if (entry.formationId == objectId) return true;
        for (int k = 0; k < 32; ++k)
            if (entry.memberIds[k] == objectId) return true;
    }
    return false;
}

// Null for an unknown flight, or one whose statusEntry lies outside the result's array. Callers
// take null as nobody there and leave the variant at -1 or skip the call.
MissionStatusEntry* _EntryOfFlight(MissionControlClass& control, int flightIndex) {
    AircraftMission* flight = control.GetAircraftMission(flightIndex);
    MissionResult& result = control.mission.result;
    if (!flight || !result.statusEntries || flight->statusEntry < 0 || flight->statusEntry >= result.statusCount) return nullptr;
    return &result.statusEntries[flight->statusEntry];
}

// Aircraft flights are searched first and have a callsign each; ground groups share the mission's
// one ground callsign. An object in neither gives -1.
int _CallsignOfFlightHolding(MissionControlClass& control, int objectId) {
    int index = _AircraftMissionHolding(control, objectId, nullptr);
    if (index >= 0) return control.GetAircraftMission(index)->callsign;
    return _GroundMissionHolds(control, objectId) ? control.mission.groundCallsign : -1;
}

int _VoiceOfFlightHolding(MissionControlClass& control, int objectId) {
    const MissionStatusEntry* entry = nullptr;
    return _AircraftMissionHolding(control, objectId, &entry) >= 0 ? entry->radioVoice : -1;
}

int _PlayerCallsign(MissionControlClass& control) {
    AircraftMission* player = control.GetAircraftMission(control.mission.playerMission);
    return player ? player->callsign : -1;
}

// The object's place (0 to 3) in the player's element; -1 outside it.
int _ElementPosition(MissionControlClass& control, int objectId) {
    // The element is found by rounding the player's member number down to a multiple of the
    // element size. With size 2 and the player as member 5, first is 4, so member 4 has place 0
    // and member 5 place 1. Places above 3 count as outside, because elementVoices holds four
    // voices.
    AircraftMission* flight = control.GetAircraftMission(control.mission.playerMission);
    MissionStatusEntry* entry = _EntryOfFlight(control, control.mission.playerMission);
    if (!flight || !entry || objectId == -1) return -1;
    int size = control.formations.GetLevelSize(flight->formationType, 1);
    if (size <= 0) return -1;
    int member = control.mission.playerMember < 0 ? 0 : control.mission.playerMember;
    int first = (member / size) * size;
    for (int k = first; k < first + size && k < flight->size && k < 32; ++k)
        if (entry->memberIds[k] == objectId) return k - first <= 3 ? k - first : -1;
    return -1;
}

// Clock position as seen from the player's aircraft and its heading, not from the speaker's; -1
// when the player's object has no motion interface.
int _ClockOf(MissionControlClass& control, const double point[3]) {
    double own[3];
    float heading = 0.0f;
    if (!_RadioPosition(control.playerObjectId, own) || !_RadioHeading(control.playerObjectId, &heading)) return -1;
    return SpokenClockPosition(own[0], own[1], heading, point[0], point[1]);
}

int _ClockOfObject(MissionControlClass& control, int objectId) {
    double point[3];
    return _RadioPosition(objectId, point) ? _ClockOf(control, point) : -1;
}

// Clock, range, altitude and heading of an object from place s.
void _ContactReport(MissionControlClass& control, RadioMessageBuilder& message, int s, int objectId) {
    // Four places are used in every case: what cannot be found is passed as variant -1 instead of
    // being left out, so the phrases after the report keep their places. The heading is looked up
    // apart from the positions and can be missing on its own.
    double own[3], point[3];
    float heading = 0.0f;
    bool reached = _RadioPosition(control.playerObjectId, own) && _RadioPosition(objectId, point);
    bool headed = reached && _RadioHeading(objectId, &heading);
    message.Body(s, reached ? _ClockOf(control, point) : -1);
    message.Body(s + 1, reached ? SpokenRangeBand(std::hypot(point[0] - own[0], point[1] - own[1])) : -1);
    message.Body(s + 2, reached ? SpokenAltitudeBand(point[2]) : -1);
    message.Body(s + 3, headed ? SpokenHeadingSector(heading) : -1);
}

// Clock and range of a target position from place s.
void _TargetVector(MissionControlClass& control, RadioMessageBuilder& message, int s, TargetID target) {
    if (target >= 0 && !(target & 0x40000000)) target = MakeTargetID(target, 0);
    double own[3], point[3];
    bool reached = target != NO_TARGET && _RadioPosition(control.playerObjectId, own) && control.msnGetTargetPlacement(target, point);
    message.Body(s, reached ? _ClockOf(control, point) : -1);
    message.Body(s + 1, reached ? SpokenRangeBand(QuickHorizontalDistance(point[0] - own[0], point[1] - own[1])) : -1);
}

void _WingmanTargetReport(MissionControlClass& control, RadioMessageBuilder& message, int s, int speakerId) {
    // Reports on the target the speaker's own command interface holds, measured from the player.
    // The third place is 1 when the target is level with the player or higher, 0 when lower.
    auto* command = _RadioInterface<ObjectCommandInterface>(speakerId, OBJIF_COMMAND);
    int targetId = command ? command->GetTargetId() : -1;
    double own[3], point[3];
    bool reached = targetId != -1 && _RadioPosition(control.playerObjectId, own) && _RadioPosition(targetId, point);
    message.Body(s, reached ? _ClockOf(control, point) : -1);
    message.Body(s + 1, reached ? SpokenRangeBand(std::hypot(point[0] - own[0], point[1] - own[1])) : -1);
    message.Body(s + 2, reached ? (point[2] >= own[2] ? 1 : 0) : -1);
}

void _WingmanStatusReport(RadioMessageBuilder& message, int speakerId) {
    auto* info = _RadioInterface<ObjectInfoInterface>(speakerId, OBJIF_INFO);
    auto* damage = _RadioInterface<ObjectDamageInterface>(speakerId, OBJIF_DAMAGE);
    // Fuel and stores of 0 are left unsaid altogether, while places 2 and 3 are spoken in every
    // case, with variant -1 when the interface behind them is missing.
    int fuel = info ? info->GetIntValue(25) : 0;
    int stores = info ? info->GetIntValue(24) : 0;
    if (fuel > 0) message.Body(0, fuel);
    if (stores > 0) message.Body(1, stores);
    message.Body(2, info ? info->GetIntValue(26) : -1);
    message.Body(3, damage ? static_cast<int>(damage->GetDamageState()) : -1);
}

// Without an environment component the wind the mission starts with stands in, here and in
// _WindSpeed.
float _WindDirection(MissionControlClass& control) {
    EnvironmentInterface* env = g_Mission.env;
    return env ? env->envGetWindDirection() : control.mission.weather.startWindDirection;
}

float _WindSpeed(MissionControlClass& control) {
    EnvironmentInterface* env = g_Mission.env;
    if (!env) return control.mission.weather.startWindSpeed;
    float wind[3] = {0.0f, 0.0f, 0.0f};
    double here[3] = {0.0, 0.0, 0.0};
    env->envGetWindVector(wind, here);
    // The vertical part counts too: a wind of (3, 4, 0) gives 5, and (3, 4, 12) gives 13.
    return std::sqrt(wind[0] * wind[0] + wind[1] * wind[1] + wind[2] * wind[2]);
}

int _RunwayDirection(MissionControlClass& control, int area) {
    // A negative area is not looked up. An area without an airfield, or an airfield without an
    // active runway, gives -1, so the direction stays unspoken as a variant.
    AirfieldClass* airfield = area >= 0 ? control.targetDatabase.GetTargetAreaAirfield(area) : nullptr;
    return airfield && airfield->GetActiveRunway() ? SpokenDirectionIndex(airfield->GetActiveRunwayHeading()) : -1;
}

void _WindPhrases(MissionControlClass& control, RadioMessageBuilder& message, int s) {
    // Half a turn is added, so the direction spoken is the opposite of the one the environment
    // gives: an angle of 0 is spoken as pi. The speed is scaled by speech.speedUnit before it is
    // put into a band.
    message.Body(s, SpokenDirectionIndex(static_cast<float>(_WindDirection(control) + kRadioPi)));
    message.Body(s + 1, SpokenWindBand(control.speech.speedUnit * _WindSpeed(control)));
}


}  // namespace

// ---- MSN slots ----

namespace {

// The voices of the element and of every flight, drawn from the shared generator.
void _DrawRadioVoices(MissionControlClass& control) {
    // One draw sets the whole element: with 5 voices and a first draw of 3 the four places get 3,
    // 4, 0 and 1, so they differ as long as there are at least four voices. Each flight with a
    // status entry then costs one more draw, so machines sharing the generator must do this at the
    // same point and with the same flights.
    RadioState& radio = control.radio;
    int voices = control.speech.maxWingmanVoice;
    radio.elementVoices[0] = static_cast<int16_t>(_RandomVoice(voices));
    for (int i = 1; i < 4; ++i) radio.elementVoices[i] = static_cast<int16_t>(voices > 0 ? (radio.elementVoices[0] + i) % voices : 0);
    int index = 0;
    for (ListNode* node = control.mission.aircraftMissions.head; node; node = node->next, ++index)
        if (MissionStatusEntry* entry = _EntryOfFlight(control, index)) entry->radioVoice = _RandomVoice(voices);
    // Clearing the flag keeps a later load of the concept table from drawing the voices a second
    // time.
    radio.voicesPending = 0;
}

}  // namespace

int MissionControlClass::msnLoadSpeechConcepts(const char* file) {
    int count = speechConcepts.Load(file, g_Mission.spc);
    // Makes up the draw that ResetSpeechState put off for want of a table. A load that brings no
    // concepts leaves it pending for the next one.
    if (radio.voicesPending && speechConcepts.GetCount() > 0) _DrawRadioVoices(*this);
    return count;
}

void MissionControlClass::msnFreeSpeechConcepts() { speechConcepts.Free(); }

int MissionControlClass::msnGetRadioCaller() { return radio.radioCaller; }
int MissionControlClass::msnGetRadioTarget() { return radio.radioTarget; }

// The range the code falls in decides voice, target and caller; the code itself decides the body.
// A branch sets ended when it has said all it wants, otherwise the remaining body phrases follow
// without variants. The answer is 0 only for a refused message: speech switched off or a code
// without a concept also answers 1.
int MissionControlClass::msnRadioMessage(int callerId, int targetId, int code, const void* data) {
    if (!radio.speechEnabled) return 1;
    const SpeechConcept* found = speechConcepts.Get(code);
    if (!found) return 1;
    const SpeechConcept& spoken = *found;
    // Codes 20 and 40 are sent as answers right after another message, so the caller and target of
    // the message they answer are kept.
    if (code != 20 && code != 40) {
        radio.radioCaller = callerId;
        radio.radioTarget = targetId;
    }
    // Must be called before message.Begin, as each use below is: a refusal after it would leave a
    // begun message without its end.
    auto refuse = [&] {
        radio.radioCaller = radio.radioTarget = -1;
        return 0;
    };
    // The meaning of the words depends on the code. SpeakEvent passes a whole MissionEvent for 2,
    // 3, 89 and 104, whose words 2 and 3 are read here, so a change to that record's layout must
    // be matched by these indices. Codes 1, 4 and 13 read word 0.
    const int32_t* words = static_cast<const int32_t*>(data);
    const int player = _PlayerCallsign(*this);
    const int tacc = mission.taccCallsign, fac = mission.facCallsign, ground = mission.groundCallsign;
    AircraftMission* playerFlight = GetAircraftMission(mission.playerMission);
    RadioMessageBuilder message(g_Mission.spc, spoken);
    bool ended = false;

    // Codes up to 19 go from mission.taccCallsign to the player's flight.
    if (code <= 19) {
        message.Begin(0);
        message.Target(player);
        message.Caller(tacc);
        switch (code) {
        case 1:
        case 13:
            // Without data there is no contact to report, and the message falls back to its plain
            // body phrases.
            if (words) {
                message.Body(0, -1);
                _ContactReport(*this, message, 1, words[0]);
                radio.radioTarget = words[0];
                ended = true;
            }
            break;
        case 2:
        case 3: {
            int contact = words ? words[3] : -1;
            const MissionStatusEntry* entry = nullptr;
            int live = 0;
            // Only aircraft flights are counted: a contact held by no flight is banded with 0 live
            // members.
            if (_AircraftMissionHolding(*this, contact, &entry) >= 0) live = entry->liveMembers;
            message.Body(0, SpokenGroupSizeBand(code, live));
            _ContactReport(*this, message, 1, contact);
            radio.radioTarget = contact;
            // The report fills places 1 to 4, and the phrases from 5 on are optional. Code 2 adds
            // them half of the time; code 3 draws nothing and adds them only when objective
            // callouts are on and the contact is an objective of the player's flight.
            bool more = code == 2 ? PercentChance(50)
                                  : radio.objectiveCallouts && msnIsMissionObjective(contact, mission.playerMission);
            if (more) message.Rest(5);
            ended = true;
            break;
        }
        case 4: {
            // Word 0 is an index into the status entries here, not an object id. Out of range it
            // becomes formation -1, and the clock is passed as -1.
            int index = words ? words[0] : -1;
            MissionResult& result = mission.result;
            int formation = result.statusEntries && index >= 0 && index < result.statusCount ? result.statusEntries[index].formationId : -1;
            message.Body(0, _ClockOfObject(*this, formation));
            break;
        }
        case 14:
            message.Body(0, 0);
            _TargetVector(*this, message, 1, playerFlight ? playerFlight->objective : NO_TARGET);
            break;
        case 15: {
            // The player's objective is taken as the index of another aircraft flight here, where
            // code 14 takes the same field as a target.
            int escorted = playerFlight ? playerFlight->objective : -1;
            AircraftMission* flight = GetAircraftMission(escorted);
            MissionStatusEntry* entry = _EntryOfFlight(*this, escorted);
            message.Body(0, flight ? flight->callsign : -1);
            // A phrase borrowed from concept 14 is spoken between the callsign and the report. The
            // speech component hears phrases in the order they are added, so this line has to stay
            // between the two.
            if (const SpeechConcept* picture = speechConcepts.Get(14)) message.Phrase(picture->body[0], 1);
            if (flight && entry) {
                _ContactReport(*this, message, 1, entry->formationId);
            } else {
                // Fills the same four places the contact report would have used.
                for (int place = 1; place <= 4; ++place) message.Body(place, -1);
            }
            ended = true;
            break;
        }
        case 16:
            message.Body(0, -1);
            _TargetVector(*this, message, 1, playerFlight ? playerFlight->takeoffArea : NO_TARGET);
            break;
        default: break;
        }
    } else if (code == 20) {
        // tacc answers a flight: SpeakEvent passes the object that called as targetId, and its
        // flight's callsign is the one addressed.
        message.Begin(0);
        message.Target(_CallsignOfFlightHolding(*this, targetId));
        message.Caller(tacc);
    } else if (code <= 24) {
        message.Begin(0);
        message.Target(player);
        message.Caller(0);
        // Code 21 gives the takeoff runway, then the wind, and goes on with its remaining phrases
        // from place 3. Code 23 gives the wind first, then the landing runway, and ends there.
        // Codes 22 and 24 have the wind alone before their remaining phrases.
        if (code == 21) {
            message.Body(0, _RunwayDirection(*this, playerFlight ? playerFlight->takeoffArea : -1));
            _WindPhrases(*this, message, 1);
        } else if (code == 23) {
            _WindPhrases(*this, message, 0);
            message.Body(2, _RunwayDirection(*this, playerFlight ? playerFlight->landingArea : -1));
            ended = true;
        } else {
            _WindPhrases(*this, message, 0);
        }
    } else if (code <= 30) {
        message.Begin(0);
        message.Target(player);
        message.Caller(0);
    } else if (code <= 40) {
        message.Begin(0);
        // Codes 37 and 40 are spoken to the ground forces, the others of this range to the player.
        message.Target(code == 37 || code == 40 ? ground : player);
        message.Caller(fac);
        if (code == 31 || code == 32) {
            for (int place = 0; place < 3; ++place) message.Body(place, -1);
            ended = true;
        } else if (code == 33) {
            // The clock leads the player to the FAC flight assigned to him, -1 when he has none.
            MissionStatusEntry* facEntry = _EntryOfFlight(*this, mission.playerFacFlight);
            message.Body(0, -1);
            message.Body(1, facEntry ? _ClockOfObject(*this, facEntry->formationId) : -1);
            message.Body(2, -1);
            ended = true;
        }
    } else if (code <= 64) {
        // Codes 41 to 64 name neither target nor caller; they are body phrases alone, in a wingman
        // voice drawn anew each time.
        if (!radio.chatterAllowed) return refuse();
        message.Begin(_RandomVoice(speech.maxWingmanVoice));
    } else if (code <= 86) {
        if (!radio.flightHasWingmen) return refuse();
        int p = _ElementPosition(*this, callerId);
        bool valid = p >= 0 && p <= 3;
        // These codes speak of the caller's place in the element, so a caller outside it is
        // refused. The other codes of the range are still spoken, in a random voice and without a
        // caller.
        bool needsPosition = code == 65 || code == 66 || code == 71 || code == 72 || code == 84 || code == 85 || code == 79 || code == 80 ||
                             code == 81 || code == 82;
        if (needsPosition && !valid) return refuse();
        // A wingman keeps the voice of his place, so he sounds the same from one message to the
        // next.
        message.Begin(valid ? radio.elementVoices[p] : _RandomVoice(speech.maxWingmanVoice));
        if (code == 65 || code == 66 || code == 71 || code == 72 || code == 84 || code == 85) {
            message.Target(0);
            // The body variant is counted from the second aircraft: place 1 gives 0 and place 3
            // gives 2. Caller below takes the place itself, so the two must not be exchanged.
            message.Body(0, p - 1);
            ended = true;
        } else if (code == 79) {
            message.Body(0, p - 1);
            ended = true;
        } else if (code == 80 || code == 81) {
            message.Body(0, p - 1);
            _WingmanTargetReport(*this, message, 2, callerId);
            ended = true;
        } else if (code == 82) {
            message.Caller(p);
            _WingmanStatusReport(message, callerId);
            ended = true;
        } else if (valid) {
            message.Caller(p);
        }
    } else if (code <= 102) {
        if (!radio.chatterAllowed) return refuse();
        // A flight speaks in the voice drawn for it at the start; a caller in no aircraft flight
        // gets a random one.
        int voice = _VoiceOfFlightHolding(*this, callerId);
        message.Begin(voice >= 0 ? voice : _RandomVoice(speech.maxWingmanVoice));
        int flightCallsign = _CallsignOfFlightHolding(*this, callerId);
        if (code == 87 || code == 88) {
            message.Target(0);
            message.Caller(flightCallsign);
        } else if (code == 89) {
            message.Target(tacc);
            message.Caller(flightCallsign);
            // Word 3 of the event is the index of the waypoint reached, spoken as a number from 1:
            // index 2 gives variant 3.
            message.Body(0, words ? words[3] + 1 : -1);
            ended = true;
        } else if (code == 92 || code == 99) {
            message.Target(player);
            message.Caller(flightCallsign);
        } else {
            message.Target(tacc);
            message.Caller(flightCallsign);
        }
    } else {
        message.Begin(0);
        message.Target(fac);
        message.Caller(ground);
        if (code == 104) {
            int from = words ? words[2] : -1, to = words ? words[3] : -1;
            double a[3], b[3];
            message.Body(0, -1);
            // The compass direction runs from the reporting object to the one it reports and does
            // not depend on where the player is. At least one position missing gives -1.
            message.Body(1, _RadioPosition(from, a) && _RadioPosition(to, b) ? SpokenCompassSector(b[0] - a[0], b[1] - a[1]) : -1);
            // SpeakEvent sends this code with both ids -1; the real pair is taken from the event,
            // and the answer with code 40 then leaves it in place.
            radio.radioCaller = from;
            radio.radioTarget = to;
            ended = true;
        }
        // On a CAS mission the timer is raised to the normal delay after a ground call; a longer
        // wait already running is not shortened.
        if (playerFlight && static_cast<MissionType>(playerFlight->missionType) == MissionType::CAS && radio.atcTimer < speech.normalDelay)
            radio.atcTimer = speech.normalDelay;
    }
    if (!ended) message.RestAfterFilled();
    message.End();
    // PlayChatter measures the quiet since the last message by this clock, so each message that
    // gets through restarts it, whichever way it was sent.
    radio.silenceClock = 0.0f;
    return 1;
}

// Chatter is what may be dropped. A concept with a priority is held back only when it repeats the
// last chatter code before the silence clock has moved. One without waits for chatterTimer too,
// and a repeat needs chatterTime of silence: with chatterTime 5, the timer run out and 3 of
// silence, a second 46 is refused while a 50 passes.
bool MissionControlClass::PlayChatter(int code, int speakerId, int otherId) {
    const SpeechConcept* spoken = speechConcepts.Get(code);
    if (!radio.chatterAllowed || !spoken) return false;
    bool allowed;
    if (spoken->priority) {
        allowed = radio.silenceClock > 0.0f || code != radio.lastChatterCode;
    } else if (radio.chatterTimer > 0.0f) {
        allowed = false;
    } else {
        allowed = code == radio.lastChatterCode ? radio.silenceClock >= speech.chatterTime : radio.silenceClock > 0.0f;
    }
    if (!allowed) return false;
    msnRadioMessage(speakerId, -1, code, nullptr);
    // Set after the call, because msnRadioMessage was given target -1 and has just stored that.
    radio.radioCaller = speakerId;
    radio.radioTarget = otherId;
    // Remembered here and not in msnRadioMessage, so a message sent directly does not make the
    // next chatter of the same code a repeat.
    radio.lastChatterCode = static_cast<int16_t>(code);
    radio.chatterTimer = speech.chatterTime;
    return true;
}

int MissionControlClass::msnPlaySpeechConcept(int speakerId, int otherId, int code) {
    // Without a speaker the side of the other object is tested. An object that is missing or
    // inactive is not tested at all and may still be spoken for.
    int speaker = speakerId != -1 ? speakerId : otherId;
    GameObjectInterface* object = _RadioObject(speaker);
    if (object && object->IsActive() &&
        msnCompareAlignment(static_cast<uint32_t>(object->GetFlags()) & g_Mission.alignment.all, playerAlignment) != ALIGNMENT_SAME_SIDE)
        return 0;
    return PlayChatter(code, speakerId, otherId) ? 1 : 0;
}

// ---- reactions to events ----

bool MissionControlClass::MarkGroupReported(int objectId, uint16_t bit) {
    // Answers true once per group and bit, and sets the bit as it does so. Callers put it late in
    // their conditions, since a test that fails after it would already have used up the report.
    // Entries of aircraft and ground groups are searched alike, and the first one holding the
    // object decides.
    MissionResult& result = mission.result;
    if (objectId == -1 || !result.statusEntries) return false;
    for (int i = 0; i < result.statusCount; ++i) {
        MissionStatusEntry& entry = result.statusEntries[i];
        bool holds = entry.formationId == objectId;
        for (int k = 0; !holds && k < 32; ++k) holds = entry.memberIds[k] == objectId;
        if (!holds) continue;
        // A group with no live members left is not reported, so the loss of its last aircraft or
        // vehicle gives false once the count has reached 0.
        if (entry.liveMembers <= 0 || (entry.reportedBits & bit)) return false;
        entry.reportedBits = static_cast<uint16_t>(entry.reportedBits | bit);
        return true;
    }
    return false;
}

void MissionControlClass::ReportPlayerKill(int victimId) {
    if (!radio.chatterAllowed) return;
    GameObjectInterface* victim = _RadioObject(victimId);
    AlignmentRelation relation = msnGetRelationToPlayer(victim);
    // Each enemy aircraft brings code 63, while a hostile ground target brings no call. For a
    // victim that is not hostile, neutral ones included, code 9 is sent once and the flag then
    // holds it back until the speech state is reset.
    if (relation == ALIGNMENT_HOSTILE && _IsAir(victim)) {
        msnRadioMessage(-1, -1, 63, nullptr);
    } else if (relation != ALIGNMENT_HOSTILE && !radio.friendlyKillReported) {
        msnRadioMessage(-1, -1, 9, nullptr);
        radio.atcTimer = speech.normalDelay;
        radio.friendlyKillReported = 1;
    }
}

namespace {

// Without a live FAC flight nobody is there to give the answer with code 40.
bool _FacFlightLive(MissionControlClass& control, int index) {
    MissionStatusEntry* entry = _EntryOfFlight(control, index);
    return entry && entry->liveMembers > 0;
}

// The mission type is tested first, because only for an escort does the objective name the flight
// being escorted.
bool _IsEscortedFlightMember(MissionControlClass& control, int objectId) {
    AircraftMission* player = control.GetAircraftMission(control.mission.playerMission);
    return player && static_cast<MissionType>(player->missionType) == MissionType::ESCORT &&
           control.msnIsObjectInMission(objectId, player->objective);
}

}  // namespace

void MissionControlClass::SpeakEvent(const MissionEvent* event) {
    // Without a concept table nothing could be said; the reactions' chances would only cost
    // draws of the generator every machine of a network flight shares.
    if (!radio.speechEnabled || !event || speechConcepts.GetCount() == 0) return;
    // What second means depends on the event: an object id for most, but the waypoint index for
    // EVENT_WAYPOINT_REACHED. The victim values worked out below say nothing in that case, which
    // must not use them.
    const int callerId = event->actor, victimId = event->second, player = playerObjectId;
    GameObjectInterface* caller = _RadioObject(callerId);
    GameObjectInterface* victim = _RadioObject(victimId);
    const bool callerFriendly = msnGetRelationToPlayer(caller) == ALIGNMENT_SAME_SIDE;
    const bool victimFriendly = msnGetRelationToPlayer(victim) == ALIGNMENT_SAME_SIDE;
    const bool callerAir = _IsAir(caller), victimAir = _IsAir(victim);
    // The tests against -1 keep an event without an actor from matching a player who has no
    // object.
    const bool callerIsPlayer = callerId != -1 && callerId == player, victimIsPlayer = victimId != -1 && victimId == player;
    AircraftMission* playerFlight = GetAircraftMission(mission.playerMission);

    switch (event->type) {
    case EVENT_ROUNDS_FIRED:
        if (callerFriendly) {
            if (callerAir && !callerIsPlayer) PlayChatter(46, callerId, -1);
        } else if (victimAir && callerAir) {
            // While the warning latch is set the group is not marked, so PlayChatter's own pauses
            // alone limit the calls. With the latch off, a group can raise the warning once. A
            // launch from the ground, in the branch below, is called only while the latch is off
            // and marks no group.
            if ((radio.missileWarningLatch || MarkGroupReported(callerId, REPORTED_AIR_LAUNCH)) && PlayChatter(56, -1, callerId)) {
                radio.missileWarningLatch = 1;
                radio.missileWarningTimer = 10.0f;
            }
        } else if (victimAir && !radio.missileWarningLatch && PlayChatter(56, -1, callerId)) {
            radio.missileWarningLatch = 1;
            radio.missileWarningTimer = 10.0f;
        }
        break;
    case EVENT_WEAPON_RELEASED: {
        WeaponRecord* record = nullptr;
        if (WeaponTypeListInterface* types = g_Mission.weaponTypes; types && event->weapon >= 0) {
            void* entry = nullptr;
            if (types->GetTypeEntry(event->weapon, &entry)) record = static_cast<WeaponRecord*>(entry);
        }
        // Guidance exists only in the warhead record, so the store kind has to be checked before
        // the cast; other stores count as guidance 0. An unknown weapon leaves record null and
        // nothing is said.
        int guidance = record && record->StoreKind <= STORE_MISSILE ? static_cast<WarheadWeaponRecord*>(record)->guidance.GuidanceCode : 0;
        if (callerFriendly && callerAir && !callerIsPlayer && record) {
            if (record->StoreKind == 0) {
                // The first gunfire from the escorted flight is sent directly, past the chatter
                // pauses; later bursts are ordinary chatter that may be dropped.
                if (!radio.escortGunsReported && _IsEscortedFlightMember(*this, callerId)) {
                    msnRadioMessage(callerId, -1, 47, nullptr);
                    radio.escortGunsReported = 1;
                } else {
                    PlayChatter(47, callerId, -1);
                }
            } else if (record->StoreKind == 1 && guidance != 0) {
                // The guidance code picks the launch call: 12 gives 42, 9 gives 44, and one not
                // listed, such as 7, gives 45. Code 0 has been ruled out above.
                int code = guidance == 10 ? 41 : (guidance == 11 || guidance == 12) ? 42 : guidance == 13 ? 43 : guidance == 9 ? 44 : 45;
                PlayChatter(code, callerId, -1);
            }
        } else if (!callerFriendly && victimAir && record && record->StoreKind == 1 && guidance != 0) {
            PlayChatter(callerAir ? 58 : 57, -1, callerId);
        }
        break;
    }
    case EVENT_GUN_HIT_OBJECT:
    case EVENT_WEAPON_IMPACT:
        // The victim speaks, with a call of its own when the player fired the hit: 62 instead of
        // 50.
        if (victimFriendly && victimAir && !victimIsPlayer) PlayChatter(callerIsPlayer ? 62 : 50, victimId, -1);
        break;
    case EVENT_OBJECT_DESTROYED:
        // Tested before the loss branches, so a friend shot down by the player is reported as his
        // kill and not as a loss to the enemy.
        if (callerIsPlayer && !victimIsPlayer) {
            ReportPlayerKill(victimId);
        } else if (victimFriendly && !callerFriendly && !victimIsPlayer && victimAir) {
            radio.reevaluateChatter = 1;
            const MissionStatusEntry* entry = nullptr;
            // A loss in the player's own flight is called directly, so the chatter pauses cannot
            // swallow it. In other flights the first loss of an escorted group, or one in four of
            // the rest, is reported to tacc and answered; what remains is ordinary chatter. The
            // chance is drawn only when the escort test fails.
            if (_AircraftMissionHolding(*this, victimId, &entry) == mission.playerMission && entry) {
                msnRadioMessage(victimId, -1, 50, nullptr);
            } else if (radio.missionContacted &&
                       ((MarkGroupReported(victimId, REPORTED_LOSS) && _IsEscortedFlightMember(*this, victimId)) || PercentChance(25))) {
                msnRadioMessage(victimId, -1, 100, nullptr);
                // The victim is passed as the target so that code 20 can address its flight by
                // callsign.
                msnRadioMessage(-1, victimId, 20, nullptr);
            } else {
                PlayChatter(50, victimId, -1);
            }
        } else if (victimFriendly && !callerFriendly && !victimIsPlayer && victim && !victimAir) {
            bool sent = false;
            // The first loss in a ground group brings 105. Later ones may bring 106, at half
            // chance, on a defensive CAS mission and once per group, for which a second bit is
            // kept.
            if (MarkGroupReported(victimId, REPORTED_LOSS)) {
                msnRadioMessage(-1, -1, 105, nullptr);
                sent = true;
            } else if (PercentChance(50) && playerFlight && static_cast<MissionType>(playerFlight->missionType) == MissionType::CAS &&
                       static_cast<MissionSubType>(playerFlight->missionSubType) == MissionSubType::CAS_DEFENSIVE &&
                       MarkGroupReported(victimId, REPORTED_REPEATED_LOSS)) {
                msnRadioMessage(-1, -1, 106, nullptr);
                sent = true;
            }
            if (sent && _FacFlightLive(*this, mission.sideFacFlight)) msnRadioMessage(-1, -1, 40, nullptr);
        } else if (callerFriendly && callerAir && !victimFriendly) {
            PlayChatter(victimAir ? 52 : 53, callerId, -1);
        }
        break;
    case EVENT_EJECTED:
        // The player's own ejection is not called out; another friendly one is, if its command
        // interface answers 0 to command 64.
        if (callerFriendly && !callerIsPlayer) {
            auto* command = _RadioInterface<ObjectCommandInterface>(callerId, OBJIF_COMMAND);
            if (command && command->SendCommand(64, -1, nullptr) == 0) msnRadioMessage(callerId, -1, 51, nullptr);
        }
        break;
    case EVENT_GROUND_CONTACT:
        if (callerFriendly && caller && !callerAir && playerFlight && static_cast<MissionType>(playerFlight->missionType) == MissionType::CAS &&
            static_cast<MissionSubType>(playerFlight->missionSubType) != MissionSubType::CAS_DEFENSIVE &&
            MarkGroupReported(callerId, REPORTED_GROUND_CONTACT)) {
            msnRadioMessage(callerId, -1, 103, nullptr);
            if (_FacFlightLive(*this, mission.sideFacFlight)) {
                msnRadioMessage(-1, -1, 40, nullptr);
                radio.radioCaller = callerId;
                radio.radioTarget = -1;
            }
        }
        break;
    case EVENT_WAYPOINT_REACHED: {
        // A negative index names no waypoint. The mission is searched below for the flight whose
        // formation object is the actor.
        if (!callerFriendly || !callerAir || !radio.chatterAllowed || victimId < 0) break;
        int index = 0;
        for (ListNode* node = mission.aircraftMissions.head; node; node = node->next, ++index) {
            auto* flight = static_cast<AircraftMission*>(node->item);
            MissionStatusEntry* entry = _EntryOfFlight(*this, index);
            if (!entry || entry->formationId != callerId) continue;
            // Neither FAC flight makes waypoint calls, nor does the player's flight when he leads
            // it as member 0.
            if (index == mission.playerFacFlight || index == mission.sideFacFlight) continue;
            if (index == mission.playerMission && mission.playerMember == 0) continue;
            // Bounds the index before waypoints is read: both by the flight's own count and by the
            // 16 places of the array.
            if (victimId >= flight->waypointCount || victimId >= 16) continue;
            MissionType type = static_cast<MissionType>(flight->missionType);
            int code = -1;
            bool followUp = true;
            // The waypoint's command and the mission type choose the call: an initial point gives
            // 97 for CAS, 95 for the attack and reconnaissance types and 89 for others. Commands
            // not listed leave -1 and stay unreported.
            switch (static_cast<WaypointType>(flight->waypoints[victimId].command)) {
            case WaypointType::INITIAL_POINT:
                if (type == MissionType::CAS) code = 97;
                else if (type == MissionType::STRIKE || type == MissionType::SEAD || type == MissionType::ARMED_RECON ||
                         type == MissionType::ANTI_SHIP || type == MissionType::ANTI_SUB || type == MissionType::RECON)
                    code = 95;
                else code = 89;
                break;
            case WaypointType::MARSHAL_POINT: code = type == MissionType::STRIKE ? 90 : 89; break;
            case WaypointType::WAYPOINT: code = 89; break;
            // Taxi and departure calls are not addressed to tacc, so the answer with code 20 is
            // left out after them.
            case WaypointType::TAXI: code = 87, followUp = false; break;
            case WaypointType::DEPART: code = 88, followUp = false; break;
            default: break;
            }
            if (code == -1) continue;
            // Code 89 speaks the number of the waypoint and needs the event for it; the other
            // codes read no data.
            msnRadioMessage(callerId, -1, code, code == 89 ? event : nullptr);
            if (followUp) msnRadioMessage(-1, callerId, 20, nullptr);
        }
        break;
    }
    case EVENT_DETECTED:
        if (callerFriendly && victim && !victimFriendly && radio.missionContacted && !radio.pictureGiven && !radio.facCheckedIn &&
            victimAir && MarkGroupReported(victimId, REPORTED_DETECTED) && radio.silenceClock > 0.0f) {
            msnRadioMessage(-1, -1, 2, event);
            // Codes 2 and 3 share this flag: once either has described the enemy, neither is sent
            // while it is set.
            radio.pictureGiven = 1;
        }
        break;
    case EVENT_IDENTIFIED:
        if (!callerFriendly || !victim || victimFriendly) break;
        // Ground against ground is reported to the FAC, with the event supplying both ends for the
        // compass direction. An aircraft identifying a ground unit matches neither branch and
        // stays silent.
        if (!callerAir && !victimAir) {
            if (MarkGroupReported(victimId, REPORTED_IDENTIFIED)) {
                msnRadioMessage(-1, -1, 104, event);
                if (_FacFlightLive(*this, mission.sideFacFlight)) msnRadioMessage(-1, -1, 40, nullptr);
            }
        } else if (victimAir) {
            if (callerAir) {
                PlayChatter(49, callerId, -1);
                // Stored even when PlayChatter dropped the call, so the latest identified pair is
                // known either way.
                radio.radioCaller = callerId;
                radio.radioTarget = victimId;
            }
            // While the FAC has checked in and the timer is below chatterTime, the picture is held
            // back so the two do not run together.
            bool facBusy = radio.facCheckedIn && radio.atcTimer < speech.chatterTime;
            if (radio.missionContacted && !radio.pictureGiven && MarkGroupReported(victimId, REPORTED_IDENTIFIED) && radio.silenceClock > 0.0f &&
                !facBusy) {
                msnRadioMessage(-1, -1, 3, event);
                radio.pictureGiven = 1;
            }
        }
        break;
    default: break;
    }
}

// ---- a new mission ----

void MissionControlClass::ResetSpeechState() {
    // The switch for speech outlasts the mission, so it is carried over the clearing. The ids and
    // waypoint marks are then set to -1, because 0 is a valid waypoint index.
    int32_t enabled = radio.speechEnabled;
    std::memset(&radio, 0, sizeof radio);
    radio.speechEnabled = enabled;
    radio.radioCaller = radio.radioTarget = -1;
    radio.objectiveWaypoint = radio.approachWaypoint = radio.lineupWaypoint = -1;
    if (!enabled) return;
    radio.atcTimer = speech.normalDelay;
    AircraftMission* player = GetAircraftMission(mission.playerMission);
    if (player) {
        // The first waypoint of each kind is kept and later ones are ignored: objectives at 3 and
        // 5 give 3.
        for (int i = 0; i < player->waypointCount && i < 16; ++i) {
            const Waypoint& point = player->waypoints[i];
            if (radio.objectiveWaypoint == -1 && point.objective) radio.objectiveWaypoint = static_cast<int16_t>(i);
            if (radio.approachWaypoint == -1 && point.command == static_cast<uint16_t>(WaypointType::APPROACH))
                radio.approachWaypoint = static_cast<int16_t>(i);
            if (radio.lineupWaypoint == -1 && point.command == static_cast<uint16_t>(WaypointType::LAND_LINEUP))
                radio.lineupWaypoint = static_cast<int16_t>(i);
        }
        // only a parked start is called out to the taxiway
        if (!(player->flags & GROUP_START_PARKED)) radio.taxiCalled = 1;
        // A flight that starts in the air has its takeoff and departure calls marked as done. One
        // that starts at the approach or lineup has also contacted the mission control, and with
        // the lineup as waypoint 0 the approach has handed it off too. A scramble starting
        // elsewhere still has that first contact to make.
        if (!(player->flags & (GROUP_START_PARKED | GROUP_START_ON_GROUND))) {
            radio.takeoffCalled = radio.departureContacted = radio.departureHandedOff = 1;
            if (radio.approachWaypoint == 0 || radio.lineupWaypoint == 0) {
                radio.missionContacted = 1;
                if (radio.lineupWaypoint == 0) radio.approachHandedOff = 1;
            } else if (static_cast<MissionSubType>(player->missionSubType) != MissionSubType::SCRAMBLE) {
                radio.missionContacted = 1;
            }
        }
        MissionType type = static_cast<MissionType>(player->missionType);
        // Code 3 reads this to decide whether the objective phrases are added; the other mission
        // types leave them out.
        radio.objectiveCallouts = type == MissionType::SWEEP || type == MissionType::CAP || type == MissionType::INTERCEPT;
    }
    // The voices cost draws of the shared generator, which every machine of a network flight
    // shares: they are drawn once there is something to say, that is when the concept table is
    // there (the flight loads it right after the start).
    if (speechConcepts.GetCount() > 0) _DrawRadioVoices(*this);
    else radio.voicesPending = 1;
    radio.reevaluateChatter = 1;
}
