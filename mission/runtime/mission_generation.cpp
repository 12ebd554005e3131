// The building blocks the generators of the modes and the campaign assemble missions from:
// callsigns, formations and sizes, ratings, cruise altitudes, weather, start times, mission
// numbers, the player's pilots, ground groups against an area, and the choice of aircraft types.
#include <cmath>
#include <cstring>

#include "core/chance.h"
#include "core/folders.h"
#include "core/shell.h"
#include "core/strings.h"
#include "interfaces/aircraft_types.h"
#include "interfaces/ground_types.h"
#include "interfaces/rnd.h"
#include "mission/runtime/mission_control.h"
#include "mission/world/mission_globals.h"

namespace {


// Truncation turns the float draw into a whole number from 0 up to count - 1. Without a random
// source it returns 0, so callers then get their lowest choice instead of failing.
int _RandomBelow(int count) {
    RandomNumberInterface* random = ShellRandom();
    return random ? static_cast<int>(random->rndGetFloat(static_cast<float>(count))) : 0;
}

float _RandomFloat(float range) {
    RandomNumberInterface* random = ShellRandom();
    return random ? random->rndGetFloat(range) : 0.0f;
}

// Null means either that the aircraft table is not loaded or that it refuses the index, so each
// caller has to test the result before reading from it.
AircraftTypeEntry* _AircraftEntry(int type) {
    void* entry = nullptr;
    if (!g_Mission.aircraftTypes || !g_Mission.aircraftTypes->GetTypeEntry(type, &entry)) return nullptr;
    return static_cast<AircraftTypeEntry*>(entry);
}

GroundTypeRecord* _GroundEntry(int type) {
    void* entry = nullptr;
    if (!g_Mission.groundTypes || !g_Mission.groundTypes->GetTypeEntry(type, &entry)) return nullptr;
    return static_cast<GroundTypeRecord*>(entry);
}

bool _IsType(uint16_t value, MissionType type) { return value == static_cast<uint16_t>(type); }

}  // namespace

// The unit is the size of one full flight. With a unit of 4, up to 4 aircraft give class 1, 5 to
// 11 give class 2, and 12 or more give class 3.
int FlightSizeClass(int count, int unit) {
    if (count <= unit) return 1;
    return count < 3 * unit ? 2 : 3;
}

// Later rolls happen only when the earlier one fails, so the percentages compound. For class 3 and
// a flight of 4 the result is 8 aircraft in 50% of cases, 12 in 30% (60% of the other half) and 16
// in 20%.
int ChooseFlightSize(int sizeClass, int flight, int pair) {
    if (sizeClass <= 1) return PercentChance(60) ? pair : 2 * pair;
    if (sizeClass == 2) return PercentChance(60) ? flight : 2 * flight;
    if (PercentChance(50)) return 2 * flight;
    return PercentChance(60) ? 3 * flight : 4 * flight;
}

void SetDefaultRatingForSuccess(AircraftMission* mission) {
    if (!mission) return;
    int rating = 50;
    switch (static_cast<MissionType>(mission->missionType)) {
    case MissionType::STRIKE:
    case MissionType::FAC: rating = 100; break;
    case MissionType::CAS:
        rating = mission->missionSubType == static_cast<uint16_t>(MissionSubType::CAS_DEFENSIVE) ? 25 : 40;
        break;
    // This rating depends on the flight size, so the size must be set before this function runs: 4
    // aircraft give 8.
    case MissionType::SEAD: rating = 2 * mission->size; break;
    case MissionType::ANTI_SHIP: rating = 1; break;
    case MissionType::TRAINING: rating = 0; break;
    default: break;
    }
    mission->ratingForSuccess = static_cast<uint16_t>(rating);
}

// Each day gets a block of 20 numbers, with months counted as 30 days and the year ignored. 5
// March gives (5 + 90) * 20 = 1900, plus 0 to 19. Blocks can coincide, as 31 January and 1
// February both count as day 61, so the number is no unique key.
int MakeMissionNumber(const CalendarDate* date) {
    if (!date) return 0;
    return (date->day + date->month * 30) * 20 + _RandomBelow(20);
}

CalendarDate ChooseMissionDate(int year) {
    CalendarDate date;
    date.year = year;
    date.month = _RandomBelow(12) + 1;
    // The day is drawn up to 31 whatever the month, so Normalize must run afterwards to settle
    // dates such as 31 April.
    date.day = _RandomBelow(31) + 1;
    date.Normalize();
    return date;
}

void MissionControlClass::ChooseCallsignSet() { callsignSet = _RandomBelow(callsigns.setCount); }

void MissionControlClass::AssignCallsign(AircraftMission* flight) {
    if (!flight) return;
    // The folder change is undone by PopFolder at the end, so no return may be added between the
    // two.
    PushFolder();
    ChangeToDataFolder();
    NationClass* nation = nations.GetNation(flight->nationId);
    // FAC flights are left out because AssignSupportCallsigns gives them one shared callsign; they
    // also use up no set here.
    if (nation && !_IsType(flight->missionType, MissionType::FAC)) {
        int index = nation->GetCallsign(callsignSet, flight->name, sizeof flight->name);
        // The callsign number combines set and index. With 10 names per set, set 2 and index 3
        // give 3 + 3 * 10 = 33. A set of -1 cancels the second term and leaves the bare index.
        StrUpper(flight->name);
        flight->callsign =
            static_cast<uint16_t>(index + (static_cast<long long>(callsignSet) + 1) * callsigns.perSet);
        // The set moves on after each named flight, so successive flights draw from different sets
        // until the count wraps to 0. A set of -1 means none was chosen yet, and a random one is
        // picked for the next flight.
        if (callsignSet == -1) callsignSet = _RandomBelow(callsigns.setCount);
        else if (++callsignSet >= callsigns.setCount) callsignSet = 0;
    }
    PopFolder();
}

// Ground groups, FAC flights and the TACC all take their names from the player's nation, whatever
// nation the group or flight has. The groups and flights must already be in the mission lists, and
// ships must already carry GROUP_SEAHULL, or they would be renamed too.
void MissionControlClass::AssignSupportCallsigns() {
    if (!playerNation) return;
    char text[64] = "";
    mission.groundCallsign = playerNation->GetGroundCallsign(text, sizeof text);
    StrUpper(text);
    for (ListNode* node = mission.groundMissions.head; node; node = node->next) {
        auto* group = static_cast<GroundMission*>(node->item);
        // a list without ground callsigns leaves each group the name it has
        if (!(group->flags & GROUP_SEAHULL) && mission.groundCallsign != -1) StrCopy(group->name, text, sizeof group->name);
    }
    // The buffer is shared by the three lookups, so it is emptied before the next one; a lookup
    // that writes nothing then leaves no earlier callsign behind.
    text[0] = 0;
    mission.facCallsign = playerNation->GetFACCallsign(text, sizeof text);
    StrUpper(text);
    for (ListNode* node = mission.aircraftMissions.head; node; node = node->next) {
        auto* flight = static_cast<AircraftMission*>(node->item);
        if (!_IsType(flight->missionType, MissionType::FAC)) continue;
        if (mission.facCallsign != -1) StrCopy(flight->name, text, sizeof flight->name);
        flight->callsign = static_cast<uint16_t>(mission.facCallsign);
    }
    text[0] = 0;
    mission.taccCallsign = playerNation->GetTACCCallsign(text, sizeof text);
    StrUpper(text);
    StrCopy(mission.taccCallsignText, text, sizeof mission.taccCallsignText);
}

void MissionControlClass::SetNationFormation(AircraftMission* flight) {
    AircraftTypeEntry* entry = flight ? _AircraftEntry(flight->typeIndex) : nullptr;
    NationClass* nation = flight ? nations.GetNation(flight->nationId) : nullptr;
    if (!entry || !nation) return;
    int role = entry->missionData.role;
    // The role is used directly as an index into the nation's formations, so this range check
    // protects the array read. Flights with other roles keep the formation they have.
    if (role < NATION_FORMATION_FIGHTER || role > NATION_FORMATION_TRANSPORT) return;
    flight->formationType = static_cast<uint16_t>(nation->formations[role]);
}

// Rule 1 makes a ship convoy, rule 2 a truck convoy and rule 4 a tank formation; any other rule
// gives a single vehicle and leaves the formation alone. The size is finally fitted between the
// formation's limits.
void MissionControlClass::SetGeneratedFormation(GroundMission* group, int rule, int percent) {
    if (!group) return;
    int upper = 0, lower = 1;
    if (rule == 1 || rule == 2) {
        group->formationType = static_cast<uint16_t>(rule == 1 ? convoys.shipFormation : convoys.truckFormation);
        if (rule == 1) group->flags |= GROUP_SEAHULL;
        upper = formations.GetLevelSize(group->formationType, 0);
    } else if (rule == 4) {
        NationClass* nation = nations.GetNation(group->nationId);
        if (nation) {
            group->formationType = static_cast<uint16_t>(nation->formations[NATION_FORMATION_TANK]);
            std::memset(group->formationLevels, 0, sizeof group->formationLevels);
        }
        upper = formations.GetLevelSize(group->formationType, 0);
        lower = formations.GetBaseSize(group->formationType);
        // The percentage runs from the base size to the full size: with limits 4 and 16, 50
        // percent gives 4 + 12 * 50 / 100 = 10. A percent of -1 keeps the size the group came
        // with, subject to the limits below.
        if (percent != -1) group->size = static_cast<int16_t>(lower + (upper - lower) * percent / 100);
    } else {
        group->size = 1;
        return;
    }
    // No group exceeds 32, even if the formation holds more. The lower limit is applied last, so
    // it wins if the two conflict.
    int most = upper < 32 ? upper : 32;
    if (group->size > most) group->size = static_cast<int16_t>(most);
    if (group->size < lower) group->size = static_cast<int16_t>(lower);
}

int MissionControlClass::GetFlightSizeClass(AircraftMission* flight) {
    if (!flight) return 1;
    return FlightSizeClass(flight->size, formations.GetLevelSize(flight->formationType, 1));
}

void MissionControlClass::ChooseAltitudeLevel(AircraftMission* flight) {
    if (!flight) return;
    // These values are stored in the flight as plain numbers, so they must not be renumbered.
    // Level 2 is not produced here.
    enum { NORMAL = 0, LOW = 1, HIGH = 3, VERY_HIGH = 4 };
    AircraftTypeEntry* entry = _AircraftEntry(flight->typeIndex);
    int level = NORMAL;
    int ceiling = entry ? static_cast<int>(entry->ceiling) : 0;
    // The chance is one percent for each 250 the ceiling lies above the high level: a ceiling of
    // 12000 and a level of 7000 give 20. The very high level needs 500 per percent.
    int chanceHigh = (ceiling - static_cast<int>(altitudes.high)) / 250;
    int chanceVeryHigh = (ceiling - static_cast<int>(altitudes.veryHigh)) / 500;
    bool bomber = entry && entry->missionData.role == AIRCRAFT_BOMBER;
    // Very high is rolled first and high only if that fails, so chances of 4 and 20 percent give
    // about 4 and 19.2 percent overall.
    auto bomberLevel = [&](int cappedHigh) {
        if (PercentChance(chanceVeryHigh)) return static_cast<int>(VERY_HIGH);
        return PercentChance(cappedHigh) ? static_cast<int>(HIGH) : static_cast<int>(NORMAL);
    };
    switch (static_cast<MissionType>(flight->missionType)) {
    case MissionType::SWEEP:
    case MissionType::CAP: level = PercentChance(chanceHigh < 40 ? chanceHigh : 40) ? HIGH : NORMAL; break;
    case MissionType::STRIKE:
        // A lone non-bomber that fails the 50 percent roll still goes through the capability test
        // below, so it can end up low either way.
        if (bomber) level = bomberLevel(chanceHigh);
        else if (flight->size <= 1 && PercentChance(50)) level = LOW;
        else if (!g_Mission.aircraftTypes ||
                 !g_Mission.aircraftTypes->HasTypeCapability(flight->typeIndex, static_cast<int>(MissionType::STRIKE), 1))
            level = LOW;
        break;
    case MissionType::CAS:
    case MissionType::ARMED_RECON:
    case MissionType::ANTI_SHIP:
    case MissionType::FAC:
    case MissionType::RECON: level = bomber ? bomberLevel(chanceHigh) : LOW; break;
    default: break;
    }
    flight->altitudeLevel = static_cast<uint16_t>(level);
}

// A weather of 0 asks for a random draw weighted by season, which reads the mission's start date,
// so the date must be set first. Other values from 1 to 5 are used as given, and the stored type
// is one less.
void MissionControlClass::GenerateMissionWeather(int aircraftType, int weather) {
    AircraftTypeEntry* entry = _AircraftEntry(aircraftType);
    bool dayOnly = !entry || entry->missionData.capability == 0;
    int w = weather;
    if (w == 0) {
        // Aircraft without night or all-weather capability draw 0 to 2, so even the winter step
        // takes them no further than 3. An unknown type is treated the same way.
        w = _RandomBelow(dayOnly ? 3 : 5);
        int month = mission.header.startDate.month;
        if (month >= 12 || month <= 2) {
            if (PercentChance(75)) ++w;
        } else if ((month >= 3 && month <= 5) || (month >= 9 && month <= 11)) {
            if (PercentChance(25)) ++w;
        } else if (PercentChance(75)) {
            --w;
        }
        // Everything from 4 up is redrawn as an even choice between 4 and 5 for the more capable
        // types. The next line lifts a 0 or -1 left by the draw or the summer step to 1.
        if (w >= 4) w = dayOnly ? 4 : (PercentChance(50) ? 5 : 4);
        if (w < 1) w = 1;
    }
    if (w > 5) w = 5;
    WeatherSettings& out = mission.weather;
    out.weatherType = w - 1;
    float base = _RandomFloat(8000.0f) + 2000.0f;
    if (out.weatherType == static_cast<int>(WeatherType::SCATTERED)) base += 3000.0f;
    else if (out.weatherType == static_cast<int>(WeatherType::BROKEN)) base -= 2000.0f;
    else if (out.weatherType == static_cast<int>(WeatherType::INCLEMENT)) base -= 3000.0f;
    float thickness = _RandomFloat(1000.0f);
    float fog = _RandomFloat(1.0f);
    // A deck below 2000 m sits at 2000 m and thickens the cloud and the haze instead.
    if (base < 2000.0f) {
        // A deck at 1000 m gives k = 0.5. Inclement weather can bring the deck down to -1000 m and
        // k to 1.5, which is why the fog is clamped when stored.
        float k = (2000.0f - base) * 0.0005f;
        base = 2000.0f;
        thickness += k * 0.5f;
        fog += k;
    }
    out.weatherAltitude = base;
    out.weatherThickness = thickness;
    out.fogAmount = fog < 0.0f ? 0.0f : (fog > 1.0f ? 1.0f : fog);
    out.hasHighLayer = _RandomFloat(1.0f) < fog ? 1 : 0;
    // Adding the lower deck's base and thickness keeps the high layer above its top.
    out.highLayerAltitude = _RandomFloat(2000.0f) + thickness + base;
    out.contrailAltitude = 10000.0f - out.fogAmount * 3000.0f;
    out.startWindDirection = _RandomFloat(6.2831855f);
    float speed = 0.0f, gust = 0.0f;
    // The switch runs on w, not on the stored type, which is one lower. Wind and gusts start from
    // nothing in case 1 and reach about 10.3 at most in the default case.
    switch (w) {
    case 1:
        speed = _RandomFloat(2.5722198f);
        gust = _RandomFloat(2.5722198f);
        break;
    case 2:
        speed = _RandomFloat(2.5722198f) + 0.514444f;
        gust = _RandomFloat(5.1444397f);
        break;
    case 3:
        speed = _RandomFloat(2.5722198f) + 1.028888f;
        gust = _RandomFloat(5.1444397f);
        break;
    case 4:
        speed = _RandomFloat(5.1444397f) + 2.5722198f;
        gust = _RandomFloat(5.1444397f) + 2.5722198f;
        break;
    default:
        speed = _RandomFloat(7.71666f) + 2.5722198f;
        gust = _RandomFloat(7.71666f) + 2.5722198f;
        break;
    }
    out.startWindSpeed = speed;
    out.windGustingAmount = gust;
}

TimeOfDay* MissionControlClass::GenerateStartTime(TimeOfDay* out, int aircraftType) {
    int minutes = _RandomBelow(60);
    int seconds = _RandomBelow(60);
    int hours = 0;
    AircraftTypeEntry* entry = _AircraftEntry(aircraftType);
    if (entry) {
        int capability = entry->missionData.capability;
        bool night = capability == 1 || (capability == 2 && PercentChance(10));
        if (night) {
            // The hour runs from 16 to 25, so a start after midnight depends on Normalize below:
            // 25 has to become 1 o'clock. An unknown aircraft type skips both branches and starts
            // in hour 0.
            hours = 16 + _RandomBelow(10);
        } else {
            hours = 5 + _RandomBelow(8);
            if (hours == 6 && minutes < 45) hours = 7;
        }
    }
    TimeOfDay time;
    time.hour = hours;
    time.minute = minutes;
    time.second = seconds;
    time.dayCarry = 0;
    time.Normalize();
    if (out) *out = time;
    return out;
}

void MissionControlClass::AssignPlayerPilots() {
    AircraftMission* flight = GetAircraftMission(mission.playerMission);
    // One pilot fewer than the flight has aircraft, since the player takes one of the places.
    if (flight) roster.CreatePilots(playerNation, flight->size - 1);
}

void MissionControlClass::SetupPlayerFlight() {
    AircraftMission* flight = GetAircraftMission(mission.playerMission);
    if (!flight) return;
    // The level sizes come from the flight's formation, so the formation must be chosen before
    // this call.
    roster.AssignToPlayerFlight(flight, mission.playerMember, formations.GetLevelSize(flight->formationType, 1),
                                formations.GetLevelSize(flight->formationType, 2));
}

// The group is moved 2000 back from its start, directly away from the target area, and sent to
// attack its former position. Since the start position is both input and output, a second call
// would push the group back again. With an unknown type or area nothing changes.
void MissionControlClass::SetupGroundAttack(GroundMission* group, int area) {
    GroundTypeRecord* entry = group ? _GroundEntry(group->typeIndex) : nullptr;
    double target[3];
    if (!entry || !msnGetTargetAreaPosition(area, target)) return;
    double start[3] = {group->startPosition[0], group->startPosition[1], 0.0};
    // Subtracting from a quarter turn makes a heading that is 0 along +y and grows towards +x. A
    // target straight along +x gives pi/2, whose sine of 1 and cosine of 0 move the start 2000
    // towards -x.
    double heading = M_PI / 2.0 - std::atan2(target[1] - start[1], target[0] - start[0]);
    group->startPosition[0] = start[0] - std::sin(heading) * 2000.0;
    group->startPosition[1] = start[1] - std::cos(heading) * 2000.0;
    group->startPosition[2] = 0.0;
    group->heading = static_cast<float>(heading);
    group->speed = entry->movementSystem.maxOffRoadSpeed;
    group->flags |= GROUP_MOBILE_OBJECT;
    Waypoint& attack = group->waypoints[0];
    attack.objective = 1;
    attack.command = static_cast<uint16_t>(GroundCommand::ATTACK_POSITION);
    attack.position[0] = start[0];
    attack.position[1] = start[1];
    attack.position[2] = 0.0;
    attack.size = waypointSettings.landfixWaypointSize;
    group->waypoints[1] = attack;
    group->waypointCount = 2;
    group->objective = 1;
}

void MissionControlClass::FaceTargetArea(GroundMission* group, int area) {
    GroundTypeRecord* entry = group ? _GroundEntry(group->typeIndex) : nullptr;
    double target[3];
    if (!entry || !msnGetTargetAreaPosition(area, target)) return;
    group->startPosition[2] = 0.0;
    group->speed = 0.0f;
    group->heading = static_cast<float>(M_PI / 2.0 - std::atan2(target[1] - group->startPosition[1],
                                                                target[0] - group->startPosition[0]));
    // The flag depends on whether the type can move at all, not on the group's speed, which was
    // just set to 0. The flag is only added here, so one set earlier stays.
    if (entry->movementSystem.maxRoadSpeed > 0.0f) group->flags |= GROUP_MOBILE_OBJECT;
    group->waypointCount = 0;
    group->objective = -1;
}

// Types that match role, rating, years and nation go into the shared choice list with a weight,
// and one is picked from it. The list is global, so it must be cleared first, and its earlier
// contents are lost.
int MissionControlClass::ChooseAircraftType(int role, int minRating, int minYear, int year, int homeOnly,
                                            int nationId) {
    g_ChoiceList.Clear();
    AircraftTypeListInterface* types = g_Mission.aircraftTypes;
    NationClass* own = nations.GetNation(nationId);
    for (int index = 0; types && index < types->GetTypeCount(); ++index) {
        AircraftTypeEntry* entry = _AircraftEntry(index);
        if (!entry) continue;
        const AircraftMissionData& data = entry->missionData;
        if (data.role != role || data.rating < minRating) continue;
        char nationName[65];
        StrCopy(nationName, data.nationName, sizeof nationName);
        NationClass* maker = nations.FindNation(nationName);
        int w = 0;
        if (nations.IsGenericNationName(nationName) || (maker && own && maker == own)) {
            // Service must have begun between minYear and year and not yet have ended. Together
            // with the availability test this keeps both age and availability - 1 from going
            // negative in the weight.
            if (data.availability < 1 || minYear > data.serviceStartYear || data.serviceStartYear > year ||
                year > data.serviceEndYear)
                continue;
            int age = year - data.serviceStartYear;
            // The weight grows with years in service until availability caps it. Availability 3
            // and service since 1965 give, in 1970, min(5, 2) * 20 + 10 = 50; a rating of 80 then
            // makes the final weight 40.
            w = (age < data.availability - 1 ? age : data.availability - 1) * 20 + 10;
        } else if (maker && own) {
            // Foreign types are judged by their export dates and must come from a nation on the
            // same side. Their weight rises half as fast: the same 5 years and availability 3 give
            // (2 * 5 + 5) * 2 = 30.
            if (homeOnly || data.exportAvailability < 1 || minYear > data.exportStartYear ||
                data.exportStartYear > year || year > data.exportEndYear ||
                msnCompareAlignment(maker->alignment, own->alignment) != ALIGNMENT_SAME_SIDE)
                continue;
            int age = year - data.exportStartYear;
            w = ((age < data.exportAvailability - 1 ? age : data.exportAvailability - 1) * 5 + 5) * 2;
        } else {
            continue;
        }
        g_ChoiceList.Add(index, data.rating * w / 100);
    }
    return g_ChoiceList.Pick();
}

void MissionControlClass::SetDefaultLoadout(AircraftMission* flight) {
    if (!flight) return;
    // Every station is emptied first, so one that the default loadout does not fill holds no
    // weapon left from an earlier choice. The read comes last so that these starting values cannot
    // overwrite what it sets.
    for (Loadout& entry : flight->loadout) entry.weaponType = -1;
    flight->ammoPercent = 100;
    flight->fuelPercent = 100;
    flight->tracerMixRatio = 6;
    ReadDefaultLoadout(flight);
}
