/*
 * Puts the player's flight's orders on the screen as one pass of text when the menu opens, and
 * turns chosen menu items into menu messages. InitMenuCode collects the mission, the text area and
 * the menu INI, and ShowBriefing then writes everything through the text area's cursor, so the
 * order of its writes is the layout of the page. ShowBriefing loads the text table that
 * _BriefingText reads, and ExitMenuCode unloads it again.
 */
#include "mission/screens/briefing_screen.h"

#include <cmath>
#include <cstdio>

#include "core/ini_file.h"
#include "core/ini_values.h"
#include "core/numbers.h"
#include "core/paths.h"
#include "core/strings.h"
#include "interfaces/aircraft_types.h"
#include "interfaces/menu_items.h"
#include "interfaces/mission_records.h"
#include "interfaces/mnu.h"
#include "interfaces/ter.h"
#include "interfaces/txt.h"
#include "mission/runtime/mission_control.h"
#include "mission/screens/screen_text.h"
#include "mission/world/mission_globals.h"
#include "mission/world/squadron_list.h"

namespace {

constexpr const char* BRIEFING_TEXT_FILE = "BriefingScreen.str";
constexpr int BRIEFING_NAME_SIZE = 260;
constexpr int BRIEFING_SITUATION_SIZE = 8192;
constexpr int BRIEFING_DATA_EXTRA_SPACE = 61440;
constexpr double BRIEFING_PI = 3.14159265358979323846;

// A missing table or entry becomes an empty string, so callers can hand the result to AddText or
// to a %s without a null check.
const char* _BriefingText(int index) {
    const char* text = g_Mission.txt ? g_Mission.txt->txtGetTextByIndex(BRIEFING_TEXT_FILE, index) : nullptr;
    return text ? text : "";
}

// A text value of the menu INI as a number; an empty or unreadable value gives fallback.
double _BriefingIniNumber(IniFileClass* ini, const char* section, const char* key, double fallback) {
    char text[64] = "";
    // Without an INI the text stays empty and the next test returns fallback.
    if (ini) ini->GetString(section, key, "", text, sizeof text, 0);
    if (StrIsEmpty(text)) return fallback;
    return ParseDecimalDouble(text);
}

}  // namespace

int BriefingScreenClass::InitMenuCode() {
    const int result = MenuCodeClass::InitMenuCode();
    if (!mnu) return result;  // without the menus there is nothing to show
    // Cleared first, so that without a mission control the pointer is null and not left over from
    // an earlier visit.
    mission = nullptr;
    if (g_Mission.control) g_Mission.control->msnGetMission(&mission);
    textArea = nullptr;
    mnu->mnuQueryItemInterface(4, MENUIF_TEXTAREA, reinterpret_cast<void**>(&textArea));
    menuIni = mnu->mnuGetMenuIni(0);
    // Has to come last: it works with the three pointers fetched above and writes nothing when the
    // mission or the text area is null.
    ShowBriefing();
    return result;
}

void BriefingScreenClass::ExitMenuCode() {
    if (g_Mission.txt) g_Mission.txt->txtUnloadTextFile(BRIEFING_TEXT_FILE);
    MenuCodeClass::ExitMenuCode();
}

int BriefingScreenClass::InputEvent(const InputEventRecord* event) {
    const int item = _GetInputItem(event);
    // Results below 1 are not handled here and go back to the caller unchanged.
    if (item < 1) return item;
    switch (item) {
    case 1: return mnu->mnuPostMessage(MNU_MSG_GOTO_ITEM_MENU, 1);
    case 2: return mnu->mnuPostMessage(MNU_MSG_GOTO_REMEMBERED, 0);
    case 3: return mnu->mnuPostMessage(MNU_MSG_EXIT, 1);
    // Any further item with a destination (the way on to the roster, the map, the loadout) leads
    // there as on every mission screen.
    default: return mnu->mnuPostMessage(MNU_MSG_JUMP_ITEM_MENU, item);
    }
}

void BriefingScreenClass::ShowBriefing() {
    TextTableInterface* txt = g_Mission.txt;
    MissionControlClass* control = g_Mission.control;
    // Loaded ahead of the checks below, so the unload in ExitMenuCode has its load even when they
    // end the method early.
    if (txt) txt->txtLoadTextFile(BRIEFING_TEXT_FILE);
    if (control) control->msnGetMission(&mission);
    if (!mission || !control || !textArea) return;
    AircraftMission* flight = control->GetAircraftMission(mission->playerMission);
    TerrainDesc* terrain = nullptr;
    if (g_Mission.ter) g_Mission.ter->terGetSelectedTerrain(&terrain);
    if (!terrain || !flight) return;
    char path[BRIEFING_NAME_SIZE];
    CombinePath(terrain->folder, terrain->dataFile, path, sizeof path);
    // Owned here and freed by the delete at the very end, so a return added in between has to free
    // it too.
    IniFileClass* data = new IniFileClass(path, 0, 0, BRIEFING_DATA_EXTRA_SPACE);
    auto dataString = [&](const char* section, const char* key, char* out, int size) {
        // The buffers are reused, so the old text is cleared first; a value that cannot be read
        // then comes out empty and not as the previous paragraph.
        StrClear(out);
        if (data) data->GetString(section, key, "", out, size, 0);
    };
    // Scratch space shared by all paragraphs: format takes a template from the data file, line the
    // finished text, which is written before the next one is built.
    char line[BRIEFING_NAME_SIZE * 4];
    char format[BRIEFING_NAME_SIZE * 4];
    auto write = [&](const char* text) { textArea->AddText(text, 2); };

    // Date-time group: the start in Zulu time, four hours earlier, the date following the clock.
    TimeOfDay zulu;
    TimeOfDay offset;
    offset.Set(4, 0, 0);
    mission->header.startTime.Subtract(&zulu, offset);
    CalendarDate date;
    // A start at 02:00 becomes 22:00 Zulu of the day before, so the day carry has to move the date
    // as well.
    mission->header.startDate.PlusDays(&date, zulu.dayCarry);
    char month[BRIEFING_NAME_SIZE] = "";
    if (txt) txt->txtFormatDate(&date, month, sizeof month, 7);
    StrUpper(month);
    // Day 5 at 18:40 Zulu in 1991 gives 051800Z, the month and 91; the minutes are printed as zero
    // whatever the start time.
    std::snprintf(line, sizeof line, "%02d%02d%02dZ %s %02d", date.day, zulu.hour, 0, month, date.year % 100);
    write(line);

    dataString("HEADER", "From", line, sizeof line);
    write(line);
    char base[BRIEFING_NAME_SIZE] = "", targetArea[BRIEFING_NAME_SIZE] = "", squadron[BRIEFING_NAME_SIZE] = "";
    control->msnGetTargetAreaName(flight->takeoffArea, base, sizeof base, 1);
    control->msnGetTargetAreaName(flight->targetArea, targetArea, sizeof targetArea, 0);
    StrCopy(squadron, control->squadronList.GetDisplayName(flight->squadron), sizeof squadron);
    // Upper-case copies for the addressee line only; squadron and base keep their spelling, and
    // squadron is used again in the situation and the unit list.
    char upperSquadron[BRIEFING_NAME_SIZE], upperBase[BRIEFING_NAME_SIZE];
    StrUpper(StrCopy(upperSquadron, squadron, sizeof upperSquadron));
    StrUpper(StrCopy(upperBase, base, sizeof upperBase));
    dataString("HEADER", "To", format, sizeof format);
    FormatScreenText(line, sizeof line, format, {upperSquadron, upperBase});
    write(line);

    textArea->NewLine();
    // The subject number is the two-digit year and the mission number plus the flight's index:
    // 1991, mission 12 and flight 3 give 91-15.
    std::snprintf(line, sizeof line, "%s %d-%d", _BriefingText(6), mission->header.startDate.year % 100,
                  mission->missionNumber + mission->playerMission);
    write(line);
    textArea->NewLine();

    // Situation.
    write(_BriefingText(1));
    const bool cas = flight->missionType == static_cast<uint16_t>(MissionType::CAS);
    char* situation = static_cast<char*>(AllocBlockMemory(BRIEFING_SITUATION_SIZE));
    // Declared outside the block because the unit list prints the ground unit again for a CAS
    // mission.
    char groundUnit[BRIEFING_NAME_SIZE] = "";
    if (situation) {
        dataString("SITUATION", "Base", situation, BRIEFING_SITUATION_SIZE);
        // Fills one template of the SITUATION section and adds it after a blank, so the Base text
        // has to be in the buffer before the first call.
        auto sentence = [&](const char* key, std::initializer_list<ScreenTextArg> args) {
            dataString("SITUATION", key, format, sizeof format);
            FormatScreenText(line, sizeof line, format, args);
            StrAppend(situation, " ", BRIEFING_SITUATION_SIZE);
            StrAppend(situation, line, BRIEFING_SITUATION_SIZE);
        };
        // A CAS flight gets two sentences, first the ground situation according to the subtype,
        // then its own task; other missions get a single one.
        if (cas) {
            dataString("DefaultUnitNames", "FriendlyGround", groundUnit, sizeof groundUnit);
            if (flight->missionSubType == static_cast<uint16_t>(MissionSubType::CAS_DEFENSIVE))
                sentence("EnemyOffensive2", {groundUnit});
            else
                sentence("FriendlyOffensive1", {groundUnit, targetArea});
            sentence("CAS", {squadron});
        } else {
            sentence("Default", {squadron});
        }
        write(situation);
        FreeBlockMemory(situation);
    }
    textArea->NewLine();

    write(_BriefingText(2));
    write(mission->summary);

    // Weather: visibility in steps of five display units, the wind as a clock position and a
    // band of five.
    textArea->NewLine();
    write(_BriefingText(4));
    char key[32];
    // Weather types count from 0 but the INI keys from 1, so type 0 reads Visibility[1].
    std::snprintf(key, sizeof key, "Visibility[%d]", mission->weather.weatherType + 1);
    const float range = menuIni ? menuIni->GetFloat("WeatherData", key, 0.0f) : 0.0f;
    double unit = _BriefingIniNumber(menuIni, "WeatherData", "VisibilityDisplayUnit", 1.0);
    if (unit == 0.0) unit = 1.0;  // a zero unit would make the visibility infinite
    // A range of 12000 with a unit of 1000 is 12 units; a fifth of that is cut from 2.4 to 2 and
    // shown as 10.
    const double visibility = std::trunc(range * (1.0 / unit) * 0.2);
    // Converting a double that does not fit an int is undefined, so huge values and NaN show as 0.
    const int shownVisibility = std::fabs(visibility) < 1e8 ? static_cast<int>(visibility) * 5 : 0;
    FormatScreenText(line, sizeof line, _BriefingText(7), {shownVisibility});
    write(line);
    // The direction in radians is turned by half a circle and rounded to twelfths: 0 gives 6,
    // shown as 180 degrees, and half pi gives 9, shown as 270.
    int clock = static_cast<int>((mission->weather.startWindDirection + BRIEFING_PI) * 6.0 / BRIEFING_PI + 0.5);
    // One step of twelve is enough for directions from minus pi to two pi; a full twelve becomes
    // 0.
    if (clock < 0) clock += 12;
    if (clock >= 12) clock -= 12;
    const double weighted = _BriefingIniNumber(menuIni, "WeatherData", "WindSpeedUnit", 1.0) * mission->weather.startWindSpeed;
    // Rounds to the nearest five: 13 gives 2.1, cut to band 2 and shown as 15. The limits 0 and 4
    // keep the result between 5 and 25.
    double band = std::trunc((weighted - 2.5) * 0.2);
    band = band < 0.0 ? 0.0 : (band > 4.0 ? 4.0 : band);
    FormatScreenText(line, sizeof line, _BriefingText(8), {clock * 30, static_cast<int>(band) * 5 + 5});
    write(line);
    textArea->NewLine();

    // Units, with the flights and controllers in the right-hand column beside them.
    write(_BriefingText(5));
    int column = 0, row = 0;
    // The row is remembered so that the right-hand column can start at the same height. Its names
    // belong beside the entries written here, so both columns have to keep the same order.
    textArea->GetCursor(&column, &row);
    write(squadron);
    const bool escort = flight->missionType == static_cast<uint16_t>(MissionType::ESCORT);
    // For an escort the objective is the index of another aircraft mission; if that is not found,
    // both columns leave the escorted flight out.
    AircraftMission* escorted = escort ? control->GetAircraftMission(flight->objective) : nullptr;
    if (escorted) {
        const char* typeName = g_Mission.aircraftTypes ? g_Mission.aircraftTypes->GetTypeFullName(escorted->typeIndex) : nullptr;
        FormatScreenText(line, sizeof line, _BriefingText(11), {static_cast<int>(escorted->size), typeName ? typeName : ""});
        write(line);
    }
    write(_BriefingText(9));
    if (cas) {
        write(_BriefingText(10));
        write(groundUnit);
    }
    textArea->SetCursor(menuIni ? menuIni->GetInt("DisplayData", "RightCol", 0) : 0, row);
    write(flight->name);
    if (escorted) write(escorted->name);
    write(mission->taccCallsignText);
    if (cas) {
        ListClass<AircraftMission>& flights = mission->aircraftMissions;
        // Only the first FAC flight on the player's side is named.
        for (flights.Rewind(); flights.GetCurrent(); flights.Next()) {
            AircraftMission* other = flights.GetCurrent();
            if (other->missionType == static_cast<uint16_t>(MissionType::FAC) && other->alignment == flight->alignment) {
                write(other->name);
                break;
            }
        }
        ListClass<GroundMission>& groups = mission->groundMissions;
        for (groups.Rewind(); groups.GetCurrent(); groups.Next()) {
            if (groups.GetCurrent()->alignment == flight->alignment) {
                write(groups.GetCurrent()->name);
                break;
            }
        }
    }
    delete data;
}
