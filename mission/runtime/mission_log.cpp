// The mission event log, and the begin and end of a mission's clock.
#include <cstring>

#include "core/shell.h"
#include "interfaces/snd.h"
#include "mission/runtime/mission_control.h"
#include "mission/world/mission_globals.h"

namespace {

// Zeroes the whole event first, so merging is off and the position is blank, then sets the three
// ids to -1, because 0 could pass for a real one.
MissionEvent _MissionEventOfType(MissionEventType type) {
    MissionEvent event;
    std::memset(&event, 0, sizeof event);
    event.type = type;
    event.count = 1;
    event.actor = -1;
    event.second = -1;
    event.weapon = -1;
    return event;
}

}  // namespace

// Returns the index of the log entry holding the event, or -1 if it was not stored. Types from
// EVENT_MISSION_BEGIN upward are not stored, but still reach the reaction and the speech.
int MissionControlClass::msnAddEvent(const MissionEvent* event) {
    if (!event) return -1;
    int result = -1;
    MissionResult& log = mission.result;
    if (event->type < EVENT_MISSION_BEGIN) {
        int logged = log.eventCount;
        // Merging looks at the newest entry alone: two equal reports of count 1 at the same
        // missionTime become one entry of count 2. The early return skips reaction and speech for
        // the repeat.
        if (event->merge && logged > 0 && log.events) {
            MissionEvent& last = log.events[logged - 1];
            if (last.time == missionTime && last.type == event->type && last.actor == event->actor &&
                last.second == event->second && last.weapon == event->weapon) {
                last.count += event->count;
                return logged - 1;
            }
        }
        // The INT16_MAX bound keeps logged + 1 within the int16_t eventCount.
        if (log.events && logged < log.eventCapacity && logged < INT16_MAX) {
            log.events[logged] = *event;
            log.events[logged].time = missionTime;
            log.eventCount = static_cast<int16_t>(logged + 1);
            result = logged;
        } else {
            DebugTrace("Mission Event Log is FULL!");
        }
        // Stands outside the storing branch, so the player's id is dropped even when the log is
        // full.
        if (event->type == EVENT_OBJECT_REMOVED && event->actor == playerObjectId) playerObjectId = -1;
    }
    _ReactToEvent(event);
    SpeakEvent(event);
    return result;
}

// Overwrites an entry but keeps its original time and adds the counts: a stored 2 updated with 3
// gives 5.
void MissionControlClass::msnUpdateEvent(int index, const MissionEvent* event) {
    MissionResult& log = mission.result;
    if (!event || !log.events || index < 0 || index >= log.eventCapacity) return;
    MissionEvent& entry = log.events[index];
    float time = entry.time;
    int count = entry.count;
    entry = *event;
    entry.time = time;
    entry.count = count + event->count;
}

// The radio speech reacts to every report, stored or not; it has nothing to say yet.
void MissionControlClass::_ReactToEvent(const MissionEvent*) {}

void MissionControlClass::msnBeginMission() {
    active = 1;
    missionState = 0;
    MissionEvent begin = _MissionEventOfType(EVENT_MISSION_BEGIN);
    msnAddEvent(&begin);
    missionTime = startOffset;
    elapsedTime = 0.0f;
    playerAliveTime = 0.0f;
    script.Reset();
}

// FinishStatusEntries must precede EvaluateResult, which grades from the live members, damage,
// status and percent settled there.
void MissionControlClass::msnEndMission() {
    if (ambientSoundChannel != -1) {
        if (g_Mission.snd) g_Mission.snd->sndStopSound(&ambientSoundChannel);
        ambientSoundChannel = -1;
    }
    MissionEvent end = _MissionEventOfType(EVENT_MISSION_END);
    msnAddEvent(&end);
    mission.result.missionTime = missionTime;
    mission.result.elapsedTime = elapsedTime;
    FinishStatusEntries();
    EvaluateResult();
    StrCopy(nextMenuName, debriefingMenuName, sizeof nextMenuName);
    active = 0;
}
