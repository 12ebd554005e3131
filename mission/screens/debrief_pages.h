// The statistics page and the event-log page of a debriefing: built once from the mission's
// event log after the flight, drawn into the debriefing's text area whenever their page is chosen.
#pragma once
#include <cstdint>

#include "core/containers.h"
#include "core/shell.h"

class IniFileClass;
class TextAreaInterface;
struct MissionEvent;
struct MissionResult;

// Shots, hits and kills of one weapon of one pilot. Guns and other weapons have keys of their own
// (a gun's type index is offset by GUN_KEY_OFFSET), so equal indexes of the two lists never meet.
class WeaponStatsRecord {
public:
    SHELL_ALLOCATED
    static constexpr int GUN_KEY_OFFSET = 0xFFFF;
    // Looks the type up in the bullet list (gun) or the weapon list; an unknown type keeps key -1
    // and no name.
    WeaponStatsRecord(int index, int gun);

    const char* name;  // the type's full name, owned by the type list; null when unknown
    int32_t gun;
    int32_t key;
    int32_t fired;
    int32_t hits;
    int32_t kills;
};

class PilotStatsRecord {
public:
    SHELL_ALLOCATED
    PilotStatsRecord() : label(nullptr), objectId(-1) {}
    ~PilotStatsRecord();
    PilotStatsRecord(const PilotStatsRecord&) = delete;
    PilotStatsRecord& operator=(const PilotStatsRecord&) = delete;

    // Counts one logged event of this pilot into the record of its weapon.
    void AddEvent(const MissionEvent* event);

    char* label;  // owned
    int32_t objectId;
    ListClass<WeaponStatsRecord> weapons;  // owned records
};

class DebriefStatsPage {
public:
    SHELL_ALLOCATED
    DebriefStatsPage(IniFileClass* ini, const char* section);
    ~DebriefStatsPage() { Clear(); }
    DebriefStatsPage(const DebriefStatsPage&) = delete;
    DebriefStatsPage& operator=(const DebriefStatsPage&) = delete;

    // One record per member of the flight, then the flight's events of types 0 to 7.
    void Build(const MissionResult* result, int flight);
    // Title row, then one block per pilot: guns first, then the other weapons.
    void Draw(TextAreaInterface* area, int x, int y);
    void Clear();

    int32_t StatWeaponOffset, StatFiredOffset, StatHitOffset, StatPercentOffset, StatKillsOffset;
    int32_t StatFiredTitleOffset, StatHitTitleOffset, StatPercentTitleOffset, StatKillsTitleOffset;
    ListClass<PilotStatsRecord> pilots;  // owned records
};

class EventLine {
public:
    SHELL_ALLOCATED
    // relation 1: a member of the flight acted; 2: a member was acted on.
    EventLine(const MissionEvent* event, int relation);
    ~EventLine();
    EventLine(const EventLine&) = delete;
    EventLine& operator=(const EventLine&) = delete;

    const MissionEvent* event;  // the log's
    char* text;                 // owned, or null when nothing was made
};

class DebriefEventPage {
public:
    SHELL_ALLOCATED
    DebriefEventPage() : LogEventOffset(0) {}
    ~DebriefEventPage() { Clear(); }
    DebriefEventPage(const DebriefEventPage&) = delete;
    DebriefEventPage& operator=(const DebriefEventPage&) = delete;

    // Each line's clock time (the mission's start plus the event's time), then its text.
    void Draw(TextAreaInterface* area, int x, int y);
    void Clear();

    ListClass<EventLine> lines;  // owned
    int32_t LogEventOffset;
};

// 1 when a member of the flight acted in the event, 2 when one was acted on (types 0 to 4 only),
// else 0 (also for a flight without a status entry).
int GetEventRelation(const MissionEvent* event, const MissionResult* result, int flight);
