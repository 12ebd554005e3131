/*
 * Condenses a mission's event log into weapon counts per pilot and into readable event lines, and
 * draws both as columns of text. Names are looked up while the records are built, so the drawing
 * methods mainly place finished data by moving the text area's cursor. GetEventRelation decides
 * whether an event concerns the flight, and its answer tells EventLine which side of the event is
 * the flight's own. The text tables have to be loaded for both building and drawing, and event
 * lines point into the log, which must outlive them.
 */
#include "mission/screens/debrief_pages.h"

#include <cstdio>

#include "core/calendar.h"
#include "core/ini_file.h"
#include "core/strings.h"
#include "interfaces/host_objects.h"
#include "interfaces/menu_items.h"
#include "interfaces/mission_records.h"
#include "interfaces/txt.h"
#include "interfaces/weapon_types.h"
#include "mission/runtime/mission_control.h"
#include "mission/screens/screen_text.h"
#include "mission/world/mission_globals.h"

namespace {

constexpr int DEBRIEF_NAME_SIZE = 260;
constexpr const char* STATS_TEXT_FILE = "Stats.str";
constexpr const char* EVENT_TEXT_FILE = "Event.str";

// Gives an empty string for a missing table or entry, so the result can go straight into AddText
// or a format.
const char* _StatsText(const char* file, int index) {
    const char* text = g_Mission.txt ? g_Mission.txt->txtGetTextByIndex(file, index) : nullptr;
    return text ? text : "";
}

// For these events the weapon number is an index into the bullet list; for the others it is taken
// as one of the weapon list.
bool _DebriefIsGunEvent(uint32_t type) {
    return type == EVENT_ROUNDS_FIRED || type == EVENT_GUN_HIT_OBJECT || type == EVENT_GUN_HIT_TARGET;
}

// The full name of a weapon type (from the bullet list for guns), null when the list lacks it.
const char* _DebriefWeaponFullName(int index, bool gun) {
    void* entry = nullptr;
    if (gun) {
        if (!g_Mission.bulletTypes || !g_Mission.bulletTypes->GetBulletType(index, &entry) || !entry) return nullptr;
        return static_cast<BulletTypeEntry*>(entry)->fullName;
    }
    if (!g_Mission.weaponTypes || !g_Mission.weaponTypes->GetTypeEntry(index, &entry) || !entry) return nullptr;
    return static_cast<WeaponRecord*>(entry)->FullName;
}

// The one place where a flight index is checked against the status entries; Build and
// GetEventRelation both rely on null for a bad index.
const MissionStatusEntry* _DebriefFlightEntry(const MissionResult* result, int flight) {
    if (!result || !result->statusEntries || flight < 0 || flight >= result->statusCount) return nullptr;
    return &result->statusEntries[flight];
}

bool _DebriefIsMember(const MissionStatusEntry* entry, int objectId) {
    // An id of -1 means no object, so it must not match a member slot that holds -1 as well.
    if (objectId == -1) return false;
    // Goes by the initial members, so aircraft lost on the way still count as part of the flight.
    // The bound of 32 keeps the index within the slots used throughout.
    for (int i = 0; i < entry->initialMembers && i < 32; ++i)
        if (entry->memberIds[i] == objectId) return true;
    return false;
}

}  // namespace

// -- statistics page -------------------------------------------------------------------------

WeaponStatsRecord::WeaponStatsRecord(int index, int isGun)
    : name(nullptr), gun(isGun), key(-1), fired(0), hits(0), kills(0) {
    name = _DebriefWeaponFullName(index, isGun != 0);
    if (name) key = isGun ? index + GUN_KEY_OFFSET : index;
}

PilotStatsRecord::~PilotStatsRecord() {
    // The list holds pointers, so the records are deleted while it can still be walked, and only
    // then is it cleared.
    for (weapons.Rewind(); weapons.GetCurrent(); weapons.Next()) delete weapons.GetCurrent();
    weapons.Clear();
    StrFree(&label);
}

void PilotStatsRecord::AddEvent(const MissionEvent* event) {
    const bool gun = _DebriefIsGunEvent(event->type);
    // Gun type 3 gets key 65538 and weapon type 3 keeps key 3, so each has its own line in the
    // table.
    const int key = gun ? event->weapon + WeaponStatsRecord::GUN_KEY_OFFSET : event->weapon;
    WeaponStatsRecord* record = nullptr;
    for (weapons.Rewind(); weapons.GetCurrent(); weapons.Next()) {
        if (weapons.GetCurrent()->key == key) {
            record = weapons.GetCurrent();
            break;
        }
    }
    // The first event with a weapon creates its record, so weapons appear in the order of their
    // first use within guns and within the others.
    if (!record) {
        record = new WeaponStatsRecord(event->weapon, gun ? 1 : 0);
        if (!record) return;
        // A record that did not get into the list has no owner and is freed here; the event then
        // goes uncounted.
        if (!weapons.Append(record)) {
            delete record;
            return;
        }
    }
    // Rounds and releases add the event's count, while hits and kills add one per event: a burst
    // logged with count 50 and one hit event gives 50 fired and 1 hit.
    switch (event->type) {
    case EVENT_ROUNDS_FIRED:
    case EVENT_WEAPON_RELEASED: record->fired += event->count; break;
    case EVENT_GUN_HIT_OBJECT:
    case EVENT_WEAPON_IMPACT:
    case EVENT_GUN_HIT_TARGET:
    case EVENT_TARGET_DAMAGED: record->hits += 1; break;
    // Whatever is not listed above counts as a kill, so callers must pass only the event types up
    // to EVENT_TARGET_DESTROYED, as Build does.
    default: record->kills += 1; break;
    }
}

DebriefStatsPage::DebriefStatsPage(IniFileClass* ini, const char* section) {
    auto read = [&](const char* key, int fallback) { return ini ? ini->GetInt(section, key, fallback) : fallback; };
    StatWeaponOffset = read("StatWeaponOffset", 0);
    StatFiredOffset = read("StatFiredOffset", 0);
    StatHitOffset = read("StatHitOffset", 0);
    StatPercentOffset = read("StatPercentOffset", 0);
    StatKillsOffset = read("StatKillsOffset", 0);
    // A title without an offset of its own stands over its column, which is why the column offsets
    // are read first.
    StatFiredTitleOffset = read("StatFiredTitleOffset", StatFiredOffset);
    StatHitTitleOffset = read("StatHitTitleOffset", StatHitOffset);
    StatPercentTitleOffset = read("StatPercentTitleOffset", StatPercentOffset);
    StatKillsTitleOffset = read("StatKillsTitleOffset", StatKillsOffset);
}

void DebriefStatsPage::Clear() {
    // Deleting a pilot also frees its label and weapon records. The page can be built again
    // afterwards, since the list is left empty.
    for (pilots.Rewind(); pilots.GetCurrent(); pilots.Next()) delete pilots.GetCurrent();
    pilots.Clear();
}

// Adds to the list without clearing it, so a second call on the same page would list the pilots
// twice; CreateStatsPage makes a new page each time.
void DebriefStatsPage::Build(const MissionResult* result, int flight) {
    const MissionStatusEntry* entry = _DebriefFlightEntry(result, flight);
    MissionControlClass* control = g_Mission.control;
    if (!entry || !control) return;
    // Each member gets a record before the events are read, so a pilot who fired nothing still
    // appears, and pilots stay in member order.
    for (int i = 0; i < entry->initialMembers && i < 32; ++i) {
        auto* pilot = new PilotStatsRecord;
        if (!pilot) continue;
        pilot->objectId = entry->memberIds[i];
        char name[DEBRIEF_NAME_SIZE] = "";
        control->msnGetPilotShortName(flight, i, name, sizeof name);
        pilot->label = StrDuplicate(name);
        // Until Append succeeds the pilot belongs to this loop, so a failure has to delete it.
        if (!pilots.Append(pilot)) delete pilot;
    }
    for (int e = 0; e < result->eventCount && result->events; ++e) {
        const MissionEvent& event = result->events[e];
        // Later types would fall into the kill count of AddEvent.
        if (event.type > EVENT_TARGET_DESTROYED) continue;
        // Only events in which the flight acted are counted; what was done to it is left to the
        // event log.
        if (!control->msnIsObjectInMission(event.actor, flight)) continue;
        for (pilots.Rewind(); pilots.GetCurrent(); pilots.Next()) {
            if (pilots.GetCurrent()->objectId == event.actor) {
                pilots.GetCurrent()->AddEvent(&event);
                break;
            }
        }
    }
}

void DebriefStatsPage::Draw(TextAreaInterface* area, int x, int y) {
    if (!area) return;
    area->SetCursor(x, y);
    area->AddText(_StatsText(STATS_TEXT_FILE, 1), 2);
    area->SetCursor(x + StatWeaponOffset, y);
    area->AddText(_StatsText(STATS_TEXT_FILE, 2), 2);
    // In the order of texts 3 to 6, which the loop picks by the same index.
    const int titles[4] = {StatFiredTitleOffset, StatHitTitleOffset, StatPercentTitleOffset, StatKillsTitleOffset};
    for (int t = 0; t < 4; ++t) {
        area->SetCursor(x + titles[t], y);
        area->AddText(_StatsText(STATS_TEXT_FILE, 3 + t), 4);
    }
    for (pilots.Rewind(); pilots.GetCurrent(); pilots.Next()) {
        PilotStatsRecord* pilot = pilots.GetCurrent();
        int column = 0, row = 0;
        // The last column of the previous pilot ends below that pilot's final weapon, so the
        // cursor's row is the first free one.
        area->GetCursor(&column, &row);
        area->SetCursor(x, row);
        area->AddText(pilot->label, 2);
        ListClass<WeaponStatsRecord>& weapons = pilot->weapons;
        if (weapons.GetCount() == 0) {
            area->SetCursor(x + StatWeaponOffset, row);
            area->AddText(_StatsText(STATS_TEXT_FILE, 8), 2);
            continue;
        }
        const int offsets[5] = {StatWeaponOffset, StatFiredOffset, StatHitOffset, StatPercentOffset, StatKillsOffset};
        // The block is filled column by column, each starting again at the pilot's row. Every
        // column must therefore add exactly one line per weapon and walk the weapons in the same
        // order, or numbers and names drift apart.
        for (int c = 0; c < 5; ++c) {
            area->SetCursor(x + offsets[c], row);
            // Two walks over the list put the guns first without sorting it: pass 1 takes the
            // guns, pass 0 the rest.
            for (int pass = 1; pass >= 0; --pass) {
                for (weapons.Rewind(); weapons.GetCurrent(); weapons.Next()) {
                    const WeaponStatsRecord* weapon = weapons.GetCurrent();
                    if ((weapon->gun != 0) != (pass == 1)) continue;
                    char cell[64] = "";
                    switch (c) {
                    case 0:
                        // A nameless weapon still takes its line, so the numbers stay beside the names.
                        if (StrIsEmpty(weapon->name)) area->NewLine();
                        else area->AddText(weapon->name, 2);
                        // Goes on to the next weapon, past the AddText below, because the name has
                        // already taken its line.
                        continue;
                    case 1: std::snprintf(cell, sizeof cell, "%d", weapon->fired); break;
                    case 2: std::snprintf(cell, sizeof cell, "%d", weapon->hits); break;
                    case 3:
                        // With nothing fired there is no rate to work out, and the division below
                        // would be by zero; text 7 stands in the cell.
                        if (weapon->fired < 1) {
                            StrCopy(cell, _StatsText(STATS_TEXT_FILE, 7), sizeof cell);
                        } else {
                            const double percent = static_cast<double>(weapon->hits) * 100.0 / weapon->fired;
                            // One decimal below ten percent, none from there on: 3 hits of 40 give
                            // 7.5%, 12 of 40 give 30%.
                            std::snprintf(cell, sizeof cell, percent >= 10.0 ? "%.0f%%" : "%.1f%%", percent);
                        }
                        break;
                    default: std::snprintf(cell, sizeof cell, "%d", weapon->kills); break;
                    }
                    area->AddText(cell, 4);
                }
            }
        }
    }
}

// -- event-log page --------------------------------------------------------------------------

int GetEventRelation(const MissionEvent* event, const MissionResult* result, int flight) {
    const MissionStatusEntry* entry = _DebriefFlightEntry(result, flight);
    if (!entry || !event) return 0;
    if (event->type <= EVENT_OBJECT_DESTROYED) {
        // The actor is tested first, so an event between two members of the flight counts as the
        // flight's own action.
        if (_DebriefIsMember(entry, event->actor)) return 1;
        if (_DebriefIsMember(entry, event->second)) return 2;
        return 0;
    }
    // In these events the second id names a target and not an object, so comparing it with the
    // member ids would mean nothing.
    if (event->type <= EVENT_TARGET_DESTROYED) return _DebriefIsMember(entry, event->actor) ? 1 : 0;
    return 0;
}

EventLine::EventLine(const MissionEvent* logged, int relation) : event(logged), text(nullptr) {
    MissionControlClass* control = g_Mission.control;
    if (!logged || !control) return;
    const char* unknown = _StatsText(EVENT_TEXT_FILE, 14);
    char a[DEBRIEF_NAME_SIZE], b[DEBRIEF_NAME_SIZE], c[DEBRIEF_NAME_SIZE];
    // All three names start as text 14, which remains wherever no lookup fills the buffer.
    StrCopy(a, unknown, sizeof a);
    StrCopy(b, unknown, sizeof b);
    StrCopy(c, unknown, sizeof c);
    char line[DEBRIEF_NAME_SIZE] = "";
    const uint32_t type = logged->type;
    const char* weapon = nullptr;
    // The two destroyed events are left out because their sentences name no weapon.
    const bool hasWeapon = type == EVENT_ROUNDS_FIRED || type == EVENT_WEAPON_RELEASED || type == EVENT_GUN_HIT_OBJECT ||
                           type == EVENT_WEAPON_IMPACT || type == EVENT_GUN_HIT_TARGET || type == EVENT_TARGET_DAMAGED;
    if (hasWeapon) {
        weapon = _DebriefWeaponFullName(logged->weapon, _DebriefIsGunEvent(type));
        // Without a weapon name no sentence is made; text stays null and Draw gives the line an
        // empty row beside its time.
        if (!weapon) return;
    }
    auto pilot = [&](int id, char* out) { control->msnGetPilotShortNameOfObject(id, out, DEBRIEF_NAME_SIZE); };
    auto object = [&](int id, char* out) { control->msnGetObjectName(id, out, DEBRIEF_NAME_SIZE); };
    auto target = [&](int id, char* out) { control->msnGetTargetName(id, out, DEBRIEF_NAME_SIZE); };
    auto format = [&](int index, std::initializer_list<ScreenTextArg> args) {
        FormatScreenText(line, sizeof line, _StatsText(EVENT_TEXT_FILE, index), args);
    };
    const bool acted = relation == 1;
    switch (type) {
    case EVENT_ROUNDS_FIRED:
        if (acted) {
            pilot(logged->actor, a);
            if (logged->second != -1) {
                object(logged->second, b);
                format(4, {a, logged->count, weapon, b});
            } else {
                format(5, {a, logged->count, weapon});
            }
        } else {
            // Here the flight was shot at, so the roles change: the second id is the pilot and the
            // actor is the other object.
            pilot(logged->second, b);
            object(logged->actor, a);
            format(6, {a, weapon, b});
        }
        break;
    case EVENT_WEAPON_RELEASED:
        if (acted) {
            pilot(logged->actor, a);
            if (logged->second != -1) object(logged->second, b);
        } else {
            object(logged->actor, a);
            pilot(logged->second, b);
        }
        // Relation 2 implies a valid second id, since _DebriefIsMember rejects -1, so text 8 is
        // reached only for a member's own release.
        if (logged->second != -1) format(7, {a, weapon, b});
        else format(8, {a, weapon});
        break;
    case EVENT_GUN_HIT_OBJECT:
    case EVENT_WEAPON_IMPACT:
        if (acted) {
            pilot(logged->actor, a);
            object(logged->second, b);
            format(15, {a, b, weapon});
        } else {
            pilot(logged->second, b);
            format(16, {b, weapon});
        }
        break;
    case EVENT_OBJECT_DESTROYED:
        if (acted) {
            pilot(logged->actor, a);
            object(logged->second, b);
            format(9, {a, b});
        } else {
            pilot(logged->second, a);
            // The place of a loss is told by the nearest airfield, searched from the logged map
            // position at height zero.
            const double point[3] = {logged->position[0], logged->position[1], 0.0};
            control->msnGetNearestAirfieldName(point, c, sizeof c, 0);
            // An actor of -1 means nobody caused the loss, which has its own sentence.
            format(logged->actor != -1 ? 10 : 11, {a, c});
        }
        break;
    case EVENT_GUN_HIT_TARGET:
    case EVENT_TARGET_DAMAGED:
        // GetEventRelation gives only 1 for target events, so the actor is a member here and no
        // second wording is needed.
        pilot(logged->actor, a);
        target(logged->second, b);
        format(15, {a, b, weapon});
        break;
    case EVENT_TARGET_DESTROYED:
        pilot(logged->actor, a);
        target(logged->second, b);
        format(9, {a, b});
        break;
    default: break;
    }
    if (!StrIsEmpty(line)) text = StrDuplicate(line);
}

EventLine::~EventLine() { StrFree(&text); }

void DebriefEventPage::Clear() {
    for (lines.Rewind(); lines.GetCurrent(); lines.Next()) delete lines.GetCurrent();
    lines.Clear();
}

void DebriefEventPage::Draw(TextAreaInterface* area, int x, int y) {
    if (!area) return;
    area->SetCursor(x, y);
    TimeOfDay start;
    if (g_Mission.control) g_Mission.control->msnGetStartTime(&start);
    for (lines.Rewind(); lines.GetCurrent(); lines.Next()) {
        EventLine* line = lines.GetCurrent();
        int column = 0, row = 0;
        area->GetCursor(&column, &row);
        // AddSeconds changes its object, so each line works on a copy of the start: 06:00:00 and
        // an event at 125 seconds give 06:02:05.
        TimeOfDay time = start;
        time.AddSeconds(static_cast<int>(line->event->time));
        char clock[DEBRIEF_NAME_SIZE] = "";
        if (g_Mission.txt) g_Mission.txt->txtFormatTime(&time, clock, sizeof clock, 2);
        // The clock text moves the cursor on, so the row read before it is set again for the event
        // text.
        area->SetCursor(x, row);
        area->AddText(clock, 2);
        area->SetCursor(x + LogEventOffset, row);
        // A line without text still takes its row, so the next line's time is not drawn over it.
        if (StrIsEmpty(line->text)) area->NewLine();
        else area->AddText(line->text, 2);
    }
}
