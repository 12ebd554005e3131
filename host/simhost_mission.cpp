#include "host/simhost_mission.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <utility>
#include <vector>

#include "core/containers.h"
#include "host/components/key_value_file.h"
#include "host/components/regular_file.h"
#include "host/components/world.h"
#include "host/host.h"
#include "host/simhost_startup.h"
#include "interfaces/campaign_records.h"
#include "interfaces/cpe.h"
#include "interfaces/game_object.h"
#include "interfaces/msn.h"
#include "interfaces/object_type.h"
#include "interfaces/pts.h"
#include "interfaces/store_objects.h"
#include "interfaces/vmg.h"
#include "interfaces/surface_objects.h"
#include "interfaces/ter.h"
#include "interfaces/weapon_types.h"
#include "platform/win32/paths.h"

const std::array<const char*, 17> kMissionTypeNames = {
    "SWEEP", "CAP",  "INTERCEPT", "ESCORT",    "STRIKE",      "CAS",      "SEAD",     "ARMED_RECON", "ANTI_SHIP",
    "ANTI_SUB", "FAC", "RECON",   "TRANSPORT", "AIR_ASSAULT", "TRANSFER", "TRAINING", "SCRIPTED",
};

const char* const kInstantActionMode = "Quickfray";

namespace {

// The mission library's mission control, with its mission and result (nulls without it).
MissionControlInterface* _MissionAndResult(Host& host, MissionRecord** mission, MissionResult** result) {
    auto* msn = static_cast<MissionControlInterface*>(host.Registry().Find("MSN"));
    *mission = nullptr;
    *result = nullptr;
    if (msn) {
        msn->msnGetMission(mission);
        msn->msnGetMissionResult(result);
    }
    return msn;
}

// The mission header's kind of a dogfight.
constexpr uint32_t kDogfightMissionKind = 3;
// The one mode whose msnNewMission takes a SolosortieSetup.
constexpr const char* kSetupMode = "Solosortie";
// The one mode that runs campaigns.
constexpr const char* kCampaignMode = "Campaign";
// The campaign save simhost's campaign writes after its turn (in the pilot folder).
constexpr const char* kCampaignSaveName = "Simhost";
// The most turns one run flies: a war of the demo's length, twice over.
constexpr long kMostCampaignTurns = 64;
// The mission status a scripted turn gives the player's flight: the values a mission script's
// SetMissionStatus gives (1 success, 2 failure).
constexpr int kTurnWon = 1;
constexpr int kTurnLost = 2;
// Room in the set-up record's name fields, the terminator included.
constexpr size_t kSetupNameSize = sizeof(MissionHeader::aircraftType);
static_assert(sizeof(MissionHeader::aircraftType) == sizeof(MissionHeader::missionMap));

// The mission types the single-mission mode's generator builds; any other falls back to a RECON.
bool _Generated(int type) {
    switch (static_cast<MissionType>(type)) {
    case MissionType::SWEEP:
    case MissionType::CAP:
    case MissionType::INTERCEPT:
    case MissionType::ESCORT:
    case MissionType::STRIKE:
    case MissionType::CAS:
    case MissionType::SEAD:
    case MissionType::ARMED_RECON:
    case MissionType::ANTI_SHIP:
    case MissionType::RECON: return true;
    default: return false;
    }
}

// A name that stays a name wherever the system puts it: no folder part, no drive, no way up, no
// control characters.
bool _IsPlainName(const std::string& text) {
    if (text.empty() || text.find("..") != std::string::npos) return false;
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7F || c == '\\' || c == '/' || c == ':') return false;
    return true;
}

// A whole decimal number from low to high, nothing else on the value.
bool _WholeNumber(const std::string& text, long low, long high, long* out) {
    if (text.empty()) return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] >= '0' && text[i] <= '9') && !(i == 0 && text[i] == '-' && text.size() > 1)) return false;
    errno = 0;
    long value = std::strtol(text.c_str(), nullptr, 10);
    if (errno || value < low || value > high) return false;
    *out = value;
    return true;
}

// Splits "a<separator>b..." into its parts, each a whole number in its range.
bool _NumberFields(const std::string& text, char separator, const std::vector<std::pair<long, long>>& ranges,
                   std::vector<long>* out) {
    out->clear();
    size_t start = 0;
    for (size_t i = 0; i < ranges.size(); ++i) {
        size_t end = i + 1 < ranges.size() ? text.find(separator, start) : text.size();
        if (end == std::string::npos) return false;
        long value = 0;
        if (!_WholeNumber(text.substr(start, end - start), ranges[i].first, ranges[i].second, &value)) return false;
        out->push_back(value);
        start = end + 1;
    }
    return true;
}

struct SetupReader {
    const std::string& shownName;
    SolosortieSetup* setup;
    std::string& error;
    int line = 0;

    bool Fail(const std::string& why) {
        error = shownName + " line " + std::to_string(line) + ": " + why;
        return false;
    }
    bool Name(const char* key, const std::string& value, char* field) {
        if (!_IsPlainName(value)) return Fail(std::string(key) + " must be a plain name (no folder, drive or \"..\"), not \"" + value + "\"");
        if (value.size() >= kSetupNameSize)
            return Fail(std::string(key) + " is longer than " + std::to_string(kSetupNameSize - 1) + " characters");
        std::memcpy(field, value.c_str(), value.size() + 1);
        return true;
    }
    bool Choice(const char* key, const std::string& value, long low, long high, int32_t* field) {
        long number = 0;
        if (!_WholeNumber(value, low, high, &number))
            return Fail(std::string(key) + " must be a whole number from " + std::to_string(low) + " to " +
                        std::to_string(high) + ", not \"" + value + "\"");
        *field = static_cast<int32_t>(number);
        return true;
    }
    bool Type(const std::string& value) {
        for (size_t i = 0; i < kMissionTypeNames.size(); ++i)
            if (strcasecmp(kMissionTypeNames[i], value.c_str()) == 0) {
                if (!_Generated(static_cast<int>(i))) {
                    // The mode would fly a reconnaissance under this type's name instead.
                    std::string generated;
                    for (size_t k = 0; k < kMissionTypeNames.size(); ++k)
                        if (_Generated(static_cast<int>(k)))
                            generated += (generated.empty() ? "" : ", ") + std::string(kMissionTypeNames[k]);
                    return Fail("the single-mission mode generates no " + std::string(kMissionTypeNames[i]) +
                                " mission (it generates " + generated + ")");
                }
                setup->header.missionType = static_cast<int32_t>(i);
                return true;
            }
        return Fail("MissionType must be a mission type name (CAP, STRIKE, ...), not \"" + value + "\"");
    }
    // "H:MM" or "H:MM:SS".
    bool Time(const std::string& value) {
        std::vector<long> parts;
        bool seconds = std::count(value.begin(), value.end(), ':') == 2;
        std::vector<std::pair<long, long>> ranges = {{0, 23}, {0, 59}};
        if (seconds) ranges.push_back({0, 59});
        if (!_NumberFields(value, ':', ranges, &parts)) return Fail("StartTime must be HH:MM or HH:MM:SS, not \"" + value + "\"");
        setup->header.startTime.hour = static_cast<int>(parts[0]);
        setup->header.startTime.minute = static_cast<int>(parts[1]);
        setup->header.startTime.second = seconds ? static_cast<int>(parts[2]) : 0;
        setup->header.startTime.dayCarry = 0;
        return true;
    }
    // "MM/DD/YYYY" as in mission files, or the year alone; year 0 leaves the year to the mode.
    bool Date(const std::string& value) {
        std::vector<long> parts;
        if (value.find('/') == std::string::npos) {
            long year = 0;
            if (!_WholeNumber(value, 0, 9999, &year)) return Fail("StartDate must be MM/DD/YYYY or a year, not \"" + value + "\"");
            setup->header.startDate = CalendarDate(static_cast<int>(year), 1, 1);
            return true;
        }
        if (!_NumberFields(value, '/', {{1, 12}, {1, 31}, {0, 9999}}, &parts))
            return Fail("StartDate must be MM/DD/YYYY or a year, not \"" + value + "\"");
        setup->header.startDate = CalendarDate(static_cast<int>(parts[2]), static_cast<int>(parts[0]), static_cast<int>(parts[1]));
        return true;
    }
};

}  // namespace

bool ParseSolosortieSetup(const std::string& text, const std::string& shownName, SolosortieSetup* setup,
                          std::string& error, std::map<std::string, int>* keyLines) {
    *setup = SolosortieSetup{};
    std::memset(setup->header.aircraftType, 0, sizeof setup->header.aircraftType);
    std::memset(setup->header.missionMap, 0, sizeof setup->header.missionMap);
    setup->header.startDate = CalendarDate(0, 1, 1);
    setup->header.summary = nullptr;
    SetupReader reader{shownName, setup, error};

    using Rule = bool (*)(SetupReader&, const std::string&);
    static const std::map<std::string, Rule> kRules = {
        {"AIRCRAFTTYPE", [](SetupReader& r, const std::string& v) { return r.Name("AircraftType", v, r.setup->header.aircraftType); }},
        {"MISSIONMAP", [](SetupReader& r, const std::string& v) { return r.Name("MissionMap", v, r.setup->header.missionMap); }},
        {"MISSIONTYPE", [](SetupReader& r, const std::string& v) { return r.Type(v); }},
        {"STARTTIME", [](SetupReader& r, const std::string& v) { return r.Time(v); }},
        {"STARTDATE", [](SetupReader& r, const std::string& v) { return r.Date(v); }},
        {"STARTTIMECHOICE", [](SetupReader& r, const std::string& v) { return r.Choice("StartTimeChoice", v, 0, 8, &r.setup->startTimeChoice); }},
        {"WEATHERCHOICE", [](SetupReader& r, const std::string& v) { return r.Choice("WeatherChoice", v, 0, 5, &r.setup->weatherChoice); }},
        {"ENEMYAIRACTIVITY", [](SetupReader& r, const std::string& v) { return r.Choice("EnemyAirActivity", v, 0, 3, &r.setup->enemyAirActivity); }},
        {"ENEMYAIRDEFENSEACTIVITY", [](SetupReader& r, const std::string& v) { return r.Choice("EnemyAirDefenseActivity", v, 0, 3, &r.setup->enemyAirDefenseActivity); }},
    };
    std::map<std::string, int> seen;
    std::vector<std::string> lines = KeyValueFile::SplitLines(text);
    for (size_t i = 0; i < lines.size(); ++i) {
        reader.line = static_cast<int>(i + 1);
        const std::string& line = lines[i];
        if (line.empty()) continue;
        size_t equals = line.find('=');
        if (equals == std::string::npos) return reader.Fail("not a Key=Value line: \"" + line + "\"");
        std::string key = KeyValueFile::Trim(line.substr(0, equals));
        std::string value = KeyValueFile::Trim(line.substr(equals + 1));
        std::string upper = key;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        auto rule = kRules.find(upper);
        if (rule == kRules.end()) return reader.Fail("unknown key \"" + key + "\"");
        if (seen.count(upper))
            return reader.Fail(key + " given again (first on line " + std::to_string(seen[upper]) + ")");
        seen[upper] = reader.line;
        if (!rule->second(reader, value)) return false;
    }
    for (const char* required : {"AircraftType", "MissionMap", "MissionType"}) {
        std::string upper = required;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (!seen.count(upper)) {
            error = shownName + ": no " + required + " line";
            return false;
        }
    }
    if (keyLines) *keyLines = seen;
    return true;
}

bool ReadSolosortieSetup(const std::string& file, SolosortieSetup* setup, std::string& error,
                         std::map<std::string, int>* keyLines, std::string* shownName) {
    std::string text, reason;
    if (shownName) *shownName = RegularFile::ShownPath(file);
    if (!RegularFile::Read(file, &text, &reason)) {
        error = RegularFile::ShownPath(file) + ": " + reason;
        return false;
    }
    return ParseSolosortieSetup(text, RegularFile::ShownPath(file), setup, error, keyLines);
}

const char* MissionUsage() {
    return "       [--mission NAME | --setup FILE] [--event-log]   (with --mode and --flight)\n"
           "       [--campaign NAME --service NATION --unit NAME | --load-campaign SAVE]   (with --mode Campaign and --flight)\n"
           "       [--turns N] [--turn-result won|lost[,won|lost...]]   (with --campaign or --load-campaign)\n";
}

int ParseMissionArgument(int argc, const char* const* argv, int* index, SimhostMissionOptions& options,
                         std::string& error) {
    const char* option = argv[*index];
    std::string* campaignValue = std::strcmp(option, "--campaign") == 0  ? &options.campaign
                                 : std::strcmp(option, "--service") == 0 ? &options.service
                                 : std::strcmp(option, "--unit") == 0    ? &options.unit
                                                                         : nullptr;
    if (campaignValue) {
        if (*index + 1 >= argc || !*argv[*index + 1]) {
            error = std::string(option) + " needs a name";
            return -1;
        }
        *campaignValue = argv[++*index];
        return 1;
    }
    if (std::strcmp(option, "--load-campaign") == 0) {
        if (*index + 1 >= argc || !*argv[*index + 1]) {
            error = "--load-campaign needs the name of a save in the pilot folder";
            return -1;
        }
        const char* value = argv[++*index];
        // A save of the pilot folder, as the menus list them: a name, never a path.
        if (!_IsPlainName(value)) {
            error = std::string("--load-campaign takes the plain name of a save in pilots/, not ") + value;
            return -1;
        }
        options.campaignSave = value;
        return 1;
    }
    if (std::strcmp(option, "--turns") == 0) {
        long turns = 0;
        if (*index + 1 >= argc || !_WholeNumber(argv[*index + 1], 1, kMostCampaignTurns, &turns)) {
            error = "--turns needs a number of campaign turns from 1 to " + std::to_string(kMostCampaignTurns) +
                    (*index + 1 < argc ? std::string(", not ") + argv[*index + 1] : std::string());
            return -1;
        }
        ++*index;
        options.turns = static_cast<int>(turns);
        return 1;
    }
    if (std::strcmp(option, "--turn-result") == 0) {
        if (*index + 1 >= argc || !*argv[*index + 1]) {
            error = "--turn-result needs won or lost for each turn, e.g. won,lost";
            return -1;
        }
        const std::string list = argv[++*index];
        options.turnResults.clear();
        size_t start = 0;
        for (;;) {
            size_t end = list.find(',', start);
            std::string word = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (strcasecmp(word.c_str(), "won") == 0) options.turnResults.push_back(kTurnWon);
            else if (strcasecmp(word.c_str(), "lost") == 0) options.turnResults.push_back(kTurnLost);
            else {
                error = "--turn-result takes won or lost for each turn, separated by commas, not \"" + word + "\"";
                return -1;
            }
            if (options.turnResults.size() > static_cast<size_t>(kMostCampaignTurns)) {
                error = "--turn-result names more than " + std::to_string(kMostCampaignTurns) + " turns";
                return -1;
            }
            if (end == std::string::npos) break;
            start = end + 1;
        }
        return 1;
    }
    if (std::strcmp(option, "--event-log") == 0) {
        options.eventLog = true;
        return 1;
    }
    bool mission = std::strcmp(option, "--mission") == 0;
    if (!mission && std::strcmp(option, "--setup") != 0) return 0;
    if (*index + 1 >= argc || !*argv[*index + 1]) {
        error = std::string(option) + (mission ? " needs a mission name" : " needs a set-up file");
        return -1;
    }
    const char* value = argv[++*index];
    if (mission) {
        // A mission of the missions folder, as the menus offer them: a name, never a path.
        if (!_IsPlainName(value)) {
            error = std::string("--mission takes the plain name of a mission in missions/, not ") + value;
            return -1;
        }
        options.missionFile = value;
    } else {
        options.setupFile = value;
    }
    return 1;
}

std::string WithDefaultExtension(std::string file, const char* extension) {
    size_t name = file.find_last_of("\\/");
    if (file.find('.', name == std::string::npos ? 0 : name) == std::string::npos) file += extension;
    return file;
}

namespace {
// A campaign option needs the campaign's mode, and a flight to fly its mission or menus to show it.
bool _CampaignCanRun(const char* option, const std::string& mode, bool flight, std::string& error) {
    if (mode != kCampaignMode) {
        error = std::string(option) + " needs --mode " + kCampaignMode;
        return false;
    }
    if (!flight) {
        error = std::string(option) + " needs --flight FOLDER STARTUP to fly the campaign's mission, or --menus to show it";
        return false;
    }
    return true;
}
}  // namespace

bool CheckMissionOptions(const SimhostMissionOptions& options, const std::string& mode, bool flight,
                         std::string& error) {
    if ((options.turns > 0 || !options.turnResults.empty()) && !options.Campaign()) {
        error = std::string(options.turns > 0 ? "--turns" : "--turn-result") +
                " flies a campaign's turns: give --campaign NAME --service NATION --unit NAME or --load-campaign SAVE";
        return false;
    }
    if (options.turnResults.size() > static_cast<size_t>(options.Turns())) {
        error = "--turn-result names " + std::to_string(options.turnResults.size()) + " turns' results for " +
                std::to_string(options.Turns()) + " turn" + (options.Turns() == 1 ? "" : "s") + "; give --turns " +
                std::to_string(options.turnResults.size());
        return false;
    }
    if (!options.campaignSave.empty()) {
        if (!options.campaign.empty() || !options.service.empty() || !options.unit.empty() ||
            !options.missionFile.empty() || !options.setupFile.empty()) {
            error = "--load-campaign goes on with a saved campaign: give no --campaign, --service, --unit, --mission "
                    "or --setup with it";
            return false;
        }
        return _CampaignCanRun("--load-campaign", mode, flight, error);
    }
    if (!options.campaign.empty() || !options.service.empty() || !options.unit.empty()) {
        if (options.campaign.empty() || options.service.empty() || options.unit.empty()) {
            error = "--campaign, --service and --unit go together: the campaign, its service and its career unit";
            return false;
        }
        if (!options.missionFile.empty() || !options.setupFile.empty()) {
            error = "--campaign builds its own mission: give no --mission or --setup with it";
            return false;
        }
        return _CampaignCanRun("--campaign", mode, flight, error);
    }
    if (!options.Asked() || options.instantAction) return true;
    const char* option = options.missionFile.empty() ? "--setup" : "--mission";
    if (!options.missionFile.empty() && !options.setupFile.empty()) {
        error = "--mission and --setup are two ways to one mission: give one";
        return false;
    }
    if (mode.empty()) {
        error = std::string(option) + " needs --mode (the mode library whose mission control flies it)";
        return false;
    }
    if (!options.setupFile.empty() && mode != kSetupMode) {
        error = std::string("--setup is read by the ") + kSetupMode + " mode, not by --mode " + mode;
        return false;
    }
    if (!flight) {
        error = std::string(option) + " needs --flight FOLDER STARTUP to fly the mission, or --menus to show it";
        return false;
    }
    return true;
}

namespace {

const char* _MissionTypeName(int type) {
    return type >= 0 && type < static_cast<int>(kMissionTypeNames.size()) ? kMissionTypeNames[type] : "?";
}

void _PrintMission(const char* how, const MissionRecord& mission) {
    const MissionHeader& header = mission.header;
    std::printf("mission %s: %s for %s over %s, %04d-%02d-%02d %02d:%02d, %d flights, %d ground groups\n", how,
                _MissionTypeName(header.missionType), header.aircraftType, header.missionMap, header.startDate.year,
                header.startDate.month, header.startDate.day, header.startTime.hour, header.startTime.minute,
                mission.aircraftMissions.count, mission.groundMissions.count);
    std::fflush(stdout);
}

// When the generator found no place for the set-up's type it flies a RECON, or else a CAP (the
// mission then carries that type): say so rather than let the player find out in the air.
void _SayFallback(int askedType, const MissionRecord& mission) {
    int index = 0;
    for (const ListNode* node = mission.aircraftMissions.head; node; node = node->next, ++index) {
        if (index != mission.playerMission) continue;
        const auto* flight = static_cast<const AircraftMission*>(node->item);
        if (flight->missionType != askedType)
            std::fprintf(stderr, "simhost: --setup: no %s mission could be placed over %s; the mode generated a %s\n",
                         _MissionTypeName(askedType), mission.header.missionMap, _MissionTypeName(flight->missionType));
        return;
    }
}

}  // namespace

namespace {

// The set-up's names checked against the data: a type or theater the data does not hold would
// only show later as a mission without flights. "" when both are known (or there is no list to
// ask, when the library is not built).
std::string _UnknownSetupName(Host& host, const SolosortieSetup& setup, const std::map<std::string, int>& keyLines,
                              const std::string& shownName) {
    auto at = [&](const char* key) {
        auto line = keyLines.find(key);
        return shownName + (line == keyLines.end() ? std::string() : " line " + std::to_string(line->second)) + ": ";
    };
    ObjectTypeListInterface* types = nullptr;
    HostObjectManager& objects = host.Objects();
    objects.objGetObjectTypeList(objects.objGetClassId("Wingframe"), &types);
    if (types && types->FindType(setup.header.aircraftType) < 0) {
        std::string known;
        for (int i = 0; i < types->GetTypeCount(); ++i)
            if (const char* name = types->GetTypeName(i)) known += (known.empty() ? "" : ", ") + std::string(name);
        return at("AIRCRAFTTYPE") + "no aircraft type called \"" + setup.header.aircraftType + "\" (the data has " +
               (known.empty() ? std::string("none") : known) + ")";
    }
    auto* terrain = static_cast<TerrainInterface*>(host.Registry().Find("TER"));
    if (terrain && terrain->terGetTerrainCount() > 0 && terrain->terFindTerrain(setup.header.missionMap) < 0) {
        std::string known;
        for (int i = 0; i < terrain->terGetTerrainCount(); ++i)
            if (const char* name = terrain->terGetTerrainName(i)) known += (known.empty() ? "" : ", ") + std::string(name);
        return at("MISSIONMAP") + "no theater called \"" + setup.header.missionMap + "\" (the terrains are " + known + ")";
    }
    return "";
}

// NAME in a folder of the data root (with the extension when NAME names none) is a file; else
// said for the option, with the path looked at.
bool _DataFileThere(const char* option, const char* kind, const char* folder, const char* folderWord,
                    const std::string& name, const char* extension) {
    std::string path = win32::ResolvePath(WithDefaultExtension(std::string(folder) + "\\" + name, extension).c_str());
    std::error_code failure;
    if (std::filesystem::is_regular_file(path, failure)) return true;
    std::fprintf(stderr, "simhost: %s: no %s called %s in the %s folder (%s)\n", option, kind, name.c_str(), folderWord,
                 path.c_str());
    return false;
}

// Which file stands at path now (its device, inode and change time); empty when none does.
std::string _FileVersion(const std::string& path) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0) return "";
    return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino) + ":" + std::to_string(info.st_ctim.tv_sec) +
           "." + std::to_string(info.st_ctim.tv_nsec);
}

void _CopyText(char* out, size_t size, const std::string& text) {
    std::snprintf(out, size, "%s", text.c_str());
}

// Two turns of one campaign played at once would each write the save, the later over the earlier
// without a word: the turn holds a lock beside the save (pilots/NAME.SAV.lock) until simhost ends,
// and a second one is refused while it is held. False (said) when another simhost holds it.
bool _HoldCampaignSave(const char* option, const std::string& save) {
    const std::string path = win32::ResolvePath(WithDefaultExtension("pilots\\" + save, ".SAV").c_str()) + ".lock";
    // The next turn of this run's campaign holds it already (a second descriptor would not).
    static std::vector<std::string> held;
    if (std::find(held.begin(), held.end(), path) != held.end()) return true;
    int descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // No lock file can be made (no pilot folder yet, a read-only data folder): nothing to guard.
    if (descriptor < 0) return true;
    if (flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
        held.push_back(path);  // held until the process ends
        return true;
    }
    close(descriptor);
    std::fprintf(stderr,
                 "simhost: %s: the campaign save %s is being played by another simhost (its lock %s is held); "
                 "play one turn at a time\n",
                 option, save.c_str(), path.c_str());
    return false;
}

// A saved campaign through CPE as the campaign menus load one, and its next mission.
int _LoadCampaign(CampaignEngineInterface* cpe, const SimhostMissionOptions& options) {
    // The engine saves and loads in the pilot folder, NAME.SAV unless the name has an extension.
    if (!_DataFileThere("--load-campaign", "save", "pilots", "pilot", options.campaignSave, ".SAV"))
        return SIMHOST_EXIT_BAD_ARGUMENTS;
    if (!_HoldCampaignSave("--load-campaign", options.campaignSave)) return SIMHOST_EXIT_BAD_ARGUMENTS;
    cpe->cmpLoadCampaignList();
    cpe->cmpLoadCampaign(options.campaignSave.c_str());
    // A save the engine could not take whole runs no campaign: its status names no folder.
    CampaignStatus* status = nullptr;
    cpe->cmpGetCampaignStatus(&status);
    if (!status || !status->campaignFolder) {
        std::string path = win32::ResolvePath(WithDefaultExtension("pilots\\" + options.campaignSave, ".SAV").c_str());
        std::fprintf(stderr,
                     "simhost: --load-campaign: the save %s cannot be read: it is cut short or damaged, or was "
                     "written against other campaign data (%s)\n",
                     options.campaignSave.c_str(), path.c_str());
        return SIMHOST_EXIT_BAD_ARGUMENTS;
    }
    cpe->cmpCreateNextMission();
    return SIMHOST_EXIT_NORMAL;
}

// A new campaign through CPE as the campaign menus start one, and its first mission.
int _StartCampaign(Host& host, const SimhostMissionOptions& options) {
    auto* cpe = static_cast<CampaignEngineInterface*>(host.Registry().Find("CPE"));
    const char* option = options.campaignSave.empty() ? "--campaign" : "--load-campaign";
    if (!cpe) {
        std::fprintf(stderr, "simhost: %s needs the campaign engine, and CPE is not registered\n", option);
        return SIMHOST_EXIT_BAD_ARGUMENTS;
    }
    if (!options.campaignSave.empty()) return _LoadCampaign(cpe, options);
    // A new campaign is saved as simhost's own save, which another turn may be playing.
    if (!_HoldCampaignSave("--campaign", kCampaignSaveName)) return SIMHOST_EXIT_BAD_ARGUMENTS;
    cpe->cmpLoadCampaignList();
    StringBufferClass names;
    names.Allocate(64 * 260);
    cpe->cmpGetCampaignNames(&names);
    bool found = false;
    for (names.Rewind(); names.HasMore(); names.Next())
        if (strcasecmp(names.GetCurrent(), options.campaign.c_str()) == 0) found = true;
    if (!found) {
        std::fprintf(stderr, "simhost: --campaign: no campaign called %s in the campaigns folder\n",
                     options.campaign.c_str());
        return SIMHOST_EXIT_BAD_ARGUMENTS;
    }
    // A service or unit the campaign does not have would start a career in no unit at all, as the
    // menus never could: both are refused, naming those it has.
    auto listed = [](StringBufferClass& list, const std::string& name, std::string* all) {
        bool match = false;
        for (list.Rewind(); list.HasMore(); list.Next()) {
            if (strcasecmp(list.GetCurrent(), name.c_str()) == 0) match = true;
            *all += (all->empty() ? "" : ", ") + std::string(list.GetCurrent());
        }
        return match;
    };
    cpe->cmpSelectCampaign(options.campaign.c_str());
    StringBufferClass services;
    services.Allocate(64 * 260);
    cpe->cmpGetServiceNames(&services);
    std::string all;
    if (!listed(services, options.service, &all)) {
        std::fprintf(stderr, "simhost: --service: the campaign %s has no service %s (it has %s)\n",
                     options.campaign.c_str(), options.service.c_str(), all.empty() ? "none" : all.c_str());
        return SIMHOST_EXIT_BAD_ARGUMENTS;
    }
    auto* msn = static_cast<MissionControlInterface*>(host.Registry().Find("MSN"));
    StringBufferClass units;
    units.Allocate(64 * 260);
    if (msn) cpe->cmpGetUnitNames(msn->msnGetNationId(options.service.c_str()), &units);
    all.clear();
    if (msn && !listed(units, options.unit, &all)) {
        std::fprintf(stderr, "simhost: --unit: the service %s of the campaign %s has no unit %s (it has %s)\n",
                     options.service.c_str(), options.campaign.c_str(), options.unit.c_str(),
                     all.empty() ? "none" : all.c_str());
        return SIMHOST_EXIT_BAD_ARGUMENTS;
    }
    CampaignSetup setup;
    std::memset(&setup, 0, sizeof setup);
    _CopyText(setup.menuText, sizeof setup.menuText, options.campaign);
    _CopyText(setup.campaignName, sizeof setup.campaignName, options.campaign);
    _CopyText(setup.serviceName, sizeof setup.serviceName, options.service);
    _CopyText(setup.careerUnitName, sizeof setup.careerUnitName, options.unit);
    setup.difficulty = 1;
    setup.pace = 1;
    setup.startStrengthMode = 2;
    setup.weaponSupplyMode = 1;
    cpe->cmpSetSaveName(kCampaignSaveName);
    cpe->cmpStartNewCamapign(&setup);
    // A campaign whose data cannot run up to the career's start runs no campaign: its status
    // names no folder.
    CampaignStatus* status = nullptr;
    cpe->cmpGetCampaignStatus(&status);
    if (!status || !status->campaignFolder) {
        std::fprintf(stderr,
                     "simhost: --campaign: the campaign %s cannot start: its data file's mission rates never "
                     "move its date on to the start of the unit %s\n",
                     options.campaign.c_str(), options.unit.c_str());
        return SIMHOST_EXIT_FAILED;
    }
    cpe->cmpCreateNextMission();
    return SIMHOST_EXIT_NORMAL;
}

// What the campaign could not save (its save, the pilot's file) is said whatever the verbosity:
// the player would otherwise believe the career kept.
void _SayCampaignSaveFailures(CampaignEngineInterface* cpe) {
    CampaignStatus* status = nullptr;
    if (cpe) cpe->cmpGetCampaignStatus(&status);
    if (status && status->saveFailure[0]) std::fprintf(stderr, "simhost: not saved: %s\n", status->saveFailure);
}

}  // namespace

namespace {

std::string _AreaName(MissionControlInterface* msn, int area) {
    char name[260] = "";
    if (msn && area >= 0) msn->msnGetTargetAreaName(area, name, sizeof name, 1);
    return name[0] ? std::string(name) : "area " + std::to_string(area);
}

std::string _NationName(MissionControlInterface* msn, int nationId) {
    char name[64] = "";
    if (msn) msn->msnGetNationName(nationId, name, sizeof name);
    return name[0] ? std::string(name) : "nation " + std::to_string(nationId);
}

// The campaign's front line as it holds it (the line its captures bend, and its saves keep), what
// the turn's ground attack did to it, and how many areas each side holds by it.
void _PrintFrontLine(CampaignEngineInterface* cpe, MissionControlInterface* msn, const CampaignResult* result) {
    std::string text = "campaign front line: ";
    if (result && result->capturedArea != -1)
        text += std::string(result->attackerFriendly ? "the player's side" : "the enemy") + " took " +
                _AreaName(msn, result->capturedArea) + "; ";
    else if (result && result->failedAttackArea != -1)
        text += std::string(result->attackerFriendly ? "the player's side's" : "the enemy's") + " attack on " +
                _AreaName(msn, result->failedAttackArea) + " failed; ";
    else if (result)
        text += "no ground attack; ";
    const int count = cpe->cmpGetFrontLine(nullptr, 0);
    std::vector<double> points(2 * static_cast<size_t>(count > 0 ? count : 0));
    if (count > 0) cpe->cmpGetFrontLine(points.data(), count);
    text += std::to_string(count) + " points";
    char point[64];
    for (int i = 0; i < count; ++i) {
        std::snprintf(point, sizeof point, "%s(%.0f, %.0f)", i == 0 ? ": " : " ", points[2 * i], points[2 * i + 1]);
        text += point;
    }
    if (msn) {
        int own = 0, enemy = 0;
        const uint32_t player = msn->msnGetPlayerAlignment();
        for (int area = 0; area < msn->msnGetTargetAreaCount(); ++area) {
            AlignmentRelation relation = msn->msnCompareAlignment(msn->msnGetTargetAreaAlignment(area), player);
            if (relation == ALIGNMENT_SAME_SIDE) ++own;
            else if (relation == ALIGNMENT_HOSTILE) ++enemy;
        }
        text += "; the player's side holds " + std::to_string(own) + " areas, the enemy " + std::to_string(enemy);
    }
    std::printf("%s\n", text.c_str());
}

// What the evaluation of the flight took from each force's units in service: each side's sum,
// then every unit with its losses of the strength it had.
void _PrintLosses(MissionControlInterface* msn, const std::vector<CampaignUnitReport>& units) {
    std::string text = "campaign losses:";
    for (size_t first = 0; first < units.size();) {
        size_t last = first;
        int sum = 0;
        std::string listed;
        while (last < units.size() && units[last].force == units[first].force) {
            const CampaignUnitReport& unit = units[last++];
            if (!unit.active && unit.losses == 0) continue;
            sum += unit.losses;
            listed += std::string(listed.empty() ? "" : ", ") + unit.name + " " + std::to_string(unit.losses) + " of " +
                      std::to_string(unit.strength);
        }
        text += std::string(first == 0 ? " " : "; ") + _NationName(msn, units[first].nationId) + " " +
                std::to_string(sum) + " (" + listed + ")";
        first = last;
    }
    std::printf("%s\n", text.c_str());
}

std::vector<CampaignUnitReport> _UnitReports(CampaignEngineInterface* cpe) {
    int count = cpe->cmpGetUnitReports(nullptr, 0);
    std::vector<CampaignUnitReport> units(static_cast<size_t>(count > 0 ? count : 0));
    if (count > 0) units.resize(static_cast<size_t>(cpe->cmpGetUnitReports(units.data(), count)));
    return units;
}

// The flights of the campaign's mission of the turn, as its tasking made them.
void _PrintCampaignMissions(MissionControlInterface* msn, const MissionRecord& mission) {
    int index = 0;
    for (const ListNode* node = mission.aircraftMissions.head; node; node = node->next, ++index) {
        const auto* flight = static_cast<const AircraftMission*>(node->item);
        std::printf("campaign mission: %s %s, %d aircraft of %s, over %s%s\n", flight->name,
                    _MissionTypeName(flight->missionType), flight->size, _NationName(msn, flight->nationId).c_str(),
                    flight->targetArea >= 0 ? _AreaName(msn, flight->targetArea).c_str() : "no area",
                    index == mission.playerMission ? " (the player's)" : "");
    }
}

}  // namespace

bool FinishMission(Host& host, const SimhostMissionOptions& options) {
    if (!options.Campaign()) return false;
    auto* cpe = static_cast<CampaignEngineInterface*>(host.Registry().Find("CPE"));
    if (!cpe) return false;
    auto* msn = static_cast<MissionControlInterface*>(host.Registry().Find("MSN"));
    CampaignResult* result = nullptr;
    cpe->cmpGetCampaignResult(&result);
    if (!result) return false;
    int code = result->resultCode;
    // The losses come off the units' strength when the turn moves on: they are read between.
    const std::vector<CampaignUnitReport> units = _UnitReports(cpe);
    const char* save = options.campaignSave.empty() ? kCampaignSaveName : options.campaignSave.c_str();
    // The engine writes its save as a new file renamed over the old one, so a save that was written
    // is a file other than the one before the turn; one that could not be (a full disk) leaves the
    // old file, or none, in place.
    const std::string savePath = win32::ResolvePath(WithDefaultExtension(std::string("pilots\\") + save, ".SAV").c_str());
    const std::string before = _FileVersion(savePath);
    cpe->cmpUpdateCampaign();
    bool saved = false;
    // A result other than 0 ends the career: no save goes on, so none is named.
    if (code != 0) {
        std::printf("campaign turn: result %d, next screen %s; the campaign is over\n", code,
                    result->status.nextScreen);
    } else if (std::string after = _FileVersion(savePath); !after.empty() && after != before) {
        saved = true;
        std::printf("campaign turn: result %d, next screen %s; the campaign saved as %s\n", code,
                    result->status.nextScreen, save);
    } else {
        std::printf("campaign turn: result %d, next screen %s; the campaign could not be saved as %s (%s)\n", code,
                    result->status.nextScreen, save,
                    before.empty() ? "no save of it is on disk" : "the save of the turn before is kept");
    }
    _PrintFrontLine(cpe, msn, result);
    _PrintLosses(msn, units);
    std::fflush(stdout);
    _SayCampaignSaveFailures(cpe);
    std::string optionsFailure = host.Options().TakeSaveFailure();
    if (!optionsFailure.empty())
        std::fprintf(stderr, "simhost: the options were not saved: %s\n", optionsFailure.c_str());
    return saved;
}

SimhostMissionOptions NextCampaignTurn(const SimhostMissionOptions& options) {
    SimhostMissionOptions next = options;
    next.campaignSave = options.campaignSave.empty() ? kCampaignSaveName : options.campaignSave;
    next.campaign.clear();
    next.service.clear();
    next.unit.clear();
    return next;
}

bool ScriptTurnResult(Host& host, const SimhostMissionOptions& options, int turn) {
    if (!options.Campaign() || turn < 1 || static_cast<size_t>(turn) > options.turnResults.size()) return true;
    MissionRecord* mission = nullptr;
    MissionResult* outcome = nullptr;
    MissionControlInterface* msn = _MissionAndResult(host, &mission, &outcome);
    if (!mission || !outcome || !outcome->statusEntries) return false;
    int index = 0;
    const AircraftMission* player = nullptr;
    for (const ListNode* node = mission->aircraftMissions.head; node; node = node->next, ++index)
        if (index == mission->playerMission) player = static_cast<const AircraftMission*>(node->item);
    // The player's flight has its status once its aircraft are in the air.
    if (!player || player->statusEntry < 0 || player->statusEntry >= outcome->statusCount) return false;
    const MissionStatusEntry& entry = outcome->statusEntries[player->statusEntry];
    if (entry.formationId == -1 || entry.initialMembers < 1) return false;
    const int status = options.turnResults[static_cast<size_t>(turn - 1)];
    msn->msnSetMissionStatus(player->statusEntry, static_cast<int16_t>(status),
                             static_cast<int16_t>(status == kTurnWon ? 100 : 0));
    // Not numbered: a turn flown from a save is the first of its run.
    std::printf("campaign turn scripted: the player's flight's mission %s at %.2f s\n",
                status == kTurnWon ? "won" : "lost", msn->msnGetMissionTime());
    std::fflush(stdout);
    return true;
}

int PrepareMission(Host& host, const SimhostMissionOptions& options) {
    if (options.preparedByMenus) {
        auto* msn = static_cast<MissionControlInterface*>(host.Registry().Find("MSN"));
        MissionRecord* mission = nullptr;
        if (msn) msn->msnGetMission(&mission);
        if (!mission || mission->aircraftMissions.count == 0) {
            std::fprintf(stderr, "simhost: the menus went on to a flight with no mission to fly\n");
            return SIMHOST_EXIT_FAILED;
        }
        _PrintMission("from the menus", *mission);
        return SIMHOST_EXIT_NORMAL;
    }
    if (!options.Asked()) return SIMHOST_EXIT_NORMAL;
    if (options.Campaign()) {
        int started = _StartCampaign(host, options);
        _SayCampaignSaveFailures(static_cast<CampaignEngineInterface*>(host.Registry().Find("CPE")));
        if (started != SIMHOST_EXIT_NORMAL) return started;
        auto* msn = static_cast<MissionControlInterface*>(host.Registry().Find("MSN"));
        MissionRecord* mission = nullptr;
        if (msn) msn->msnGetMission(&mission);
        if (!mission || mission->aircraftMissions.count == 0) {
            std::fprintf(stderr, "simhost: %s: the campaign's mission has no flights to fly\n",
                         options.campaignSave.empty() ? "--campaign" : "--load-campaign");
            return SIMHOST_EXIT_FAILED;
        }
        _PrintMission("of the campaign", *mission);
        auto* cpe = static_cast<CampaignEngineInterface*>(host.Registry().Find("CPE"));
        if (cpe) _PrintFrontLine(cpe, msn, nullptr);
        _PrintCampaignMissions(msn, *mission);
        std::fflush(stdout);
        return SIMHOST_EXIT_NORMAL;
    }
    const char* option = options.instantAction         ? "--mode Quickfray"
                         : options.missionFile.empty() ? "--setup"
                                                       : "--mission";
    auto* msn = static_cast<MissionControlInterface*>(host.Registry().Find("MSN"));
    if (!msn) {
        std::fprintf(stderr, "simhost: %s needs a mode with a mission control, and MSN is not registered\n", option);
        return SIMHOST_EXIT_BAD_ARGUMENTS;
    }
    int askedType = -1;
    if (options.instantAction) {
        // The mode reads the player's options itself; its argument is not used.
        msn->msnNewMission(nullptr);
    } else if (!options.missionFile.empty()) {
        // A mission file that is not there reads as a mission without flights: say what is missing.
        if (!_DataFileThere("--mission", "mission", "missions", "missions", options.missionFile, ".MSN"))
            return SIMHOST_EXIT_BAD_ARGUMENTS;
        if (!msn->msnLoadMission(options.missionFile.c_str())) {
            std::fprintf(stderr, "simhost: --mission: the mission %s cannot be read from the missions folder\n",
                         options.missionFile.c_str());
            return SIMHOST_EXIT_BAD_ARGUMENTS;
        }
    } else {
        SolosortieSetup setup;
        std::string error, shownName;
        std::map<std::string, int> keyLines;
        if (!UnderDataRoot(options.setupFile)) {
            std::fprintf(stderr, "simhost: --setup: %s is not under the data root %s; give a file of the data, e.g. "
                                 "missions/Strike.setup\n",
                         options.setupFile.c_str(), std::filesystem::current_path().string().c_str());
            return SIMHOST_EXIT_BAD_ARGUMENTS;
        }
        if (!ReadSolosortieSetup(options.setupFile, &setup, error, &keyLines, &shownName))
            error = error.empty() ? "cannot be read" : error;
        else
            error = _UnknownSetupName(host, setup, keyLines, shownName);
        if (!error.empty()) {
            std::fprintf(stderr, "simhost: --setup: %s\n", error.c_str());
            return SIMHOST_EXIT_BAD_ARGUMENTS;
        }
        askedType = setup.header.missionType;
        msn->msnNewMission(&setup);
    }
    MissionRecord* mission = nullptr;
    msn->msnGetMission(&mission);
    if (!mission || mission->aircraftMissions.count == 0) {
        std::fprintf(stderr, "simhost: %s: the mission has no flights to fly\n", option);
        return SIMHOST_EXIT_FAILED;
    }
    _PrintMission(options.missionFile.empty() ? "generated" : "loaded", *mission);
    if (askedType >= 0) _SayFallback(askedType, *mission);
    return SIMHOST_EXIT_NORMAL;
}

namespace {

// Each flight of the mission that has a status entry, with its place in the mission's list.
template <typename Visit>
void _ForEachFlight(const MissionRecord& mission, const MissionResult& result, Visit visit) {
    if (!result.statusEntries) return;
    const int flights = std::min<int>(result.aircraftMissionCount, result.statusCount);
    int index = 0;
    for (ListNode* node = mission.aircraftMissions.head; node && index < flights; node = node->next, ++index) {
        const auto* flight = static_cast<const AircraftMission*>(node->item);
        if (flight->statusEntry < 0 || flight->statusEntry >= result.statusCount) continue;
        visit(index, *flight, result.statusEntries[flight->statusEntry]);
    }
}

// The stores an aircraft carries (44) less its infrared- and radar-guided ones (24, 25).
int _StoresBesideAirMissiles(ObjectInfoInterface* info) {
    return info->GetIntValue(44) - info->GetIntValue(24) - info->GetIntValue(25);
}

}  // namespace

SimhostMissionWatch::SimhostMissionWatch(Host& host) : m_host(host) {
    // Made in the data folder, before the flight changes into its own.
    std::error_code failure;
    m_dataFolder = std::filesystem::current_path(failure).string();
    host.Objects().SetEndFrameObserver([this] { OnEndFrame(); });
    host.World().onSetOff = [this](const WorldBlastRecord& blast) { _NoteAirBurst(blast); };
}

SimhostMissionWatch::~SimhostMissionWatch() {
    m_host.World().onSetOff = nullptr;
    m_host.Objects().SetEndFrameObserver(nullptr);
}

// A flak gun's log entry names no target, so an air burst counts against the aircraft it went off
// nearest to, when that one is within kFlakNearMetres: the burst was aimed at it (its scatter and
// lead are a few hundred metres at the guns' ranges).
void SimhostMissionWatch::_NoteAirBurst(const WorldBlastRecord& blast) {
    if (blast.weaponId < kAirBurstWeaponBase) return;
    MissionRecord* mission = nullptr;
    MissionResult* result = nullptr;
    _MissionAndResult(m_host, &mission, &result);
    if (!mission || !result || !result->statusEntries) return;
    HostObjectManager& objects = m_host.Objects();
    double nearest = -1.0, nearestOfPlayers = -1.0;
    bool playersNearest = false;
    _ForEachFlight(*mission, *result, [&](int index, const AircraftMission&, const MissionStatusEntry& entry) {
        for (int member = 0; member < entry.initialMembers && member < 32; ++member) {
            void* motion = nullptr;
            if (entry.memberIds[member] != -1) objects.objQueryObjectInterface(entry.memberIds[member], OBJIF_MOTION, &motion);
            if (!motion) continue;
            double at[3];
            static_cast<ObjectMotionInterface*>(motion)->GetPosition(at);
            double distance = std::sqrt((at[0] - blast.position[0]) * (at[0] - blast.position[0]) +
                                        (at[1] - blast.position[1]) * (at[1] - blast.position[1]) +
                                        (at[2] - blast.position[2]) * (at[2] - blast.position[2]));
            const bool players = index == mission->playerMission;
            if (players && (nearestOfPlayers < 0.0 || distance < nearestOfPlayers)) nearestOfPlayers = distance;
            if (nearest < 0.0 || distance < nearest) {
                nearest = distance;
                playersNearest = players;
            }
        }
    });
    if (nearestOfPlayers >= 0.0 && (m_flakClosest < 0.0 || nearestOfPlayers < m_flakClosest)) m_flakClosest = nearestOfPlayers;
    if (playersNearest && nearest <= kFlakNearMetres) ++m_flakAtPlayersFlight;
}

bool SimhostMissionWatch::_PlayerPosition(double out[3]) {
    HostObjectManager& objects = m_host.Objects();
    int player = objects.objGetPlayerObject();
    if (player == -1) return false;
    m_playerId = player;
    void* motion = nullptr;
    objects.objQueryObjectInterface(player, OBJIF_MOTION, &motion);
    if (!motion) return false;
    static_cast<ObjectMotionInterface*>(motion)->GetPosition(out);
    return true;
}

void SimhostMissionWatch::OnEndFrame() {
    ++m_frames;
    if (m_frames == 1) _PrintFlights();
    double position[3];
    bool placed = _PlayerPosition(position);
    if (afterFrame) afterFrame();
    if (printEventLog) {
        _NoteUnits();
        _NoteAirCombat();
        _NoteDetections();
        _NoteDeck();
        _NoteTargetFires();
        _NoteFlightReach();
    }
    if (!placed) {
        // The player's aircraft is gone: the view the flight turned to is noted.
        auto* vmg = static_cast<ViewManagerInterface*>(m_host.Registry().Find("VMG"));
        if (m_havePosition && m_lostFrame == -1) {
            m_lostFrame = m_frames;
            m_viewAfterLoss = vmg ? vmg->vmgGetCurrentView() : -1;
            // The view the data names for the player's loss, as the aircraft library reads it.
            std::ifstream file(m_dataFolder + "/Wingframe.ini");
            std::string line;
            bool inSection = false;
            while (std::getline(file, line)) {
                line = KeyValueFile::Trim(line);
                if (!line.empty() && line[0] == '[') {
                    inSection = KeyValueFile::EqualNoCase(line, "[InputObjectData]");
                    continue;
                }
                size_t equals = line.find('=');
                if (inSection && equals != std::string::npos &&
                    KeyValueFile::EqualNoCase(KeyValueFile::Trim(line.substr(0, equals)), "DeathView"))
                    m_deathView = KeyValueFile::Trim(line.substr(equals + 1));
            }
            m_deathViewIndex = vmg && !m_deathView.empty() ? vmg->vmgFindView(m_deathView.c_str()) : -1;
        }
        if (m_lostFrame != -1) m_viewAtEnd = vmg ? vmg->vmgGetCurrentView() : -1;
        return;
    }
    if (!m_havePosition) {
        std::printf("player at frame %d: x=%.1f y=%.1f altitude=%.1f m\n", m_frames, position[0], position[1], position[2]);
        std::fflush(stdout);
    }
    m_lowest = m_havePosition ? std::min(m_lowest, position[2]) : position[2];
    m_highest = m_havePosition ? std::max(m_highest, position[2]) : position[2];
    m_havePosition = true;
    m_lastFrame = m_frames;
    std::memcpy(m_lastPosition, position, sizeof position);
}

void SimhostMissionWatch::PrintLastFrame() {
    if (!m_havePosition) {
        std::printf("player: no aircraft in %d frames\n", m_frames);
    } else {
        std::printf("player at frame %d: x=%.1f y=%.1f altitude=%.1f m\n", m_lastFrame, m_lastPosition[0],
                    m_lastPosition[1], m_lastPosition[2]);
        std::printf("player's altitude from the first frame to frame %d: lowest %.1f m, highest %.1f m\n", m_lastFrame,
                    m_lowest, m_highest);
    }
    _PrintResult();
    if (printEventLog) _PrintEventLog();
    std::fflush(stdout);
}

// Where the ground units and ships are at each frame's end, as the objects are gone once the
// flight has ended. Only their state is kept here, in place (a string keeps its room from one
// frame to the next): the lines are written once, when printed.
void SimhostMissionWatch::_NoteUnits() {
    size_t count = 0;
    for (const char* className : {"Landmover", "Seahull", "Landfix"}) {
        m_host.Objects().LiveObjectsOfClass(className, m_unitIds);
        for (int id : m_unitIds) {
            void* motion = nullptr;
            m_host.Objects().objQueryObjectInterface(id, OBJIF_MOTION, &motion);
            if (!motion) continue;
            auto* moving = static_cast<ObjectMotionInterface*>(motion);
            if (m_units.size() <= count) m_units.resize(count + 1);
            UnitAtEnd& unit = m_units[count++];
            unit.className = className;
            unit.id = id;
            moving->GetPosition(unit.position);
            unit.forward[0] = 0.0f, unit.forward[1] = 1.0f, unit.forward[2] = 0.0f;
            unit.velocity[0] = unit.velocity[1] = unit.velocity[2] = 0.0f;
            moving->GetForwardVector(unit.forward);
            moving->GetVelocity(unit.velocity);
            // the unit's own name, its group's: the type's name is shared by both sides' units
            void* info = nullptr;
            m_host.Objects().objQueryObjectInterface(id, OBJIF_INFO, &info);
            const char* own = info ? static_cast<ObjectInfoInterface*>(info)->GetName() : nullptr;
            unit.name.assign(own && own[0] ? own : "?");
        }
    }
    m_unitCount = count;
}

// Each unit noted at the last frame's end, with the way it points and moves and how far it is
// from the nearest unit of its own group: a column or a line that keeps station keeps that
// distance near its formation's spacing. Distances are to 10 m, headings to the degree (north 0,
// east 90), so that the record reads as positions do on a map.
void SimhostMissionWatch::_PrintUnits() {
    for (size_t i = 0; i < m_unitCount; ++i) {
        const UnitAtEnd& unit = m_units[i];
        double heading = std::atan2(unit.forward[0], unit.forward[1]) * 180.0 / 3.14159265358979;
        int degrees = static_cast<int>(std::lround(heading + 360.0)) % 360;
        std::printf("unit at end: %s#%d %s, x=%.0f y=%.0f, heading %d, speed %.0f m/s", unit.className, unit.id,
                    unit.name.c_str(), unit.position[0], unit.position[1], degrees,
                    std::hypot(unit.velocity[0], unit.velocity[1], unit.velocity[2]));
        double nearest = -1.0;
        for (size_t j = 0; j < m_unitCount; ++j) {
            const UnitAtEnd& other = m_units[j];
            if (j == i || other.name != unit.name) continue;
            double distance = std::hypot(other.position[0] - unit.position[0], other.position[1] - unit.position[1]);
            if (nearest < 0.0 || distance < nearest) nearest = distance;
        }
        if (nearest < 0.0)
            std::printf(", alone in its group\n");
        else
            std::printf(", its group's nearest %ld m away\n", std::lround(nearest / 10.0) * 10);
    }
}

std::string SimhostMissionWatch::_ObjectName(int id) {
    auto* msn = static_cast<MissionControlInterface*>(m_host.Registry().Find("MSN"));
    char name[64] = "";
    if (id == -1 || !msn || !msn->msnGetObjectName(id, name, sizeof name) || !name[0]) std::snprintf(name, sizeof name, "?");
    return std::string(name) + "#" + std::to_string(id);
}

// What the aircraft themselves show of the fight: a radar that holds a lock (its track state 3,
// what a warning receiver and a radar missile act on), and a warned aircraft: its dispenser
// drops a decoy only while a missile reports itself inbound, so a new decoy names the aircraft
// it left (the nearest, within 100 m of where the decoy is at the frame's end).
void SimhostMissionWatch::_NoteAirCombat() {
    HostObjectManager& objects = m_host.Objects();
    auto* msn = static_cast<MissionControlInterface*>(m_host.Registry().Find("MSN"));
    const float seconds = msn ? msn->msnGetMissionTime() : 0.0f;
    std::vector<int>& aircraft = m_aircraftIds;
    objects.LiveObjectsOfClass("Wingframe", aircraft);
    for (int id : aircraft) {
        void* found = nullptr;
        objects.objQueryObjectInterface(id, OBJIF_SIGNATURE, &found);
        if (!found) continue;
        auto* signature = static_cast<ObjectSignatureInterface*>(found);
        if (signature->GetRadarMode() != 3) continue;
        int contact = signature->GetRadarTargetId();
        if (contact == -1 || !m_locks.insert({id, contact}).second) continue;
        char line[200];
        std::snprintf(line, sizeof line, "radar lock: %s on %s at %.2f s", _ObjectName(id).c_str(), _ObjectName(contact).c_str(),
                      seconds);
        m_airCombatLines.push_back(line);
    }
    auto positionOf = [&](int id, double out[3]) {
        void* motion = nullptr;
        objects.objQueryObjectInterface(id, OBJIF_MOTION, &motion);
        if (!motion) return false;
        static_cast<ObjectMotionInterface*>(motion)->GetPosition(out);
        return true;
    };
    objects.LiveObjectsOfClass("CounterMeasureObject", m_unitIds);
    for (int decoy : m_unitIds) {
        if (!m_decoysSeen.insert(decoy).second) continue;
        double at[3];
        if (!positionOf(decoy, at)) continue;
        int nearest = -1;
        double best = 100.0;
        for (int id : aircraft) {
            double position[3];
            if (!positionOf(id, position)) continue;
            double distance = std::hypot(position[0] - at[0], position[1] - at[1], position[2] - at[2]);
            if (distance < best) best = distance, nearest = id;
        }
        if (nearest == -1 || !m_warned.insert(nearest).second) continue;
        char line[200];
        std::snprintf(line, sizeof line, "missile warning: %s drops its first decoy at %.2f s", _ObjectName(nearest).c_str(),
                      seconds);
        m_airCombatLines.push_back(line);
    }
    // A guided missile closing on the target it was launched at, as far as that target lives:
    // what its guidance made of the shot, whether it struck or not.
    objects.LiveObjectsOfClass("Dartbody", m_unitIds);
    for (int missile : m_unitIds) {
        void* guidance = nullptr;
        objects.objQueryObjectInterface(missile, OBJIF_MISSILE_GUIDANCE, &guidance);
        double at[3], target[3];
        if (!guidance || !positionOf(missile, at)) continue;
        auto known = std::find_if(m_missiles.begin(), m_missiles.end(), [&](const auto& entry) { return entry.first == missile; });
        if (known == m_missiles.end()) {
            const int targetId = static_cast<MissileGuidanceInterface*>(guidance)->GetTargetId();
            void* launch = nullptr;
            objects.objQueryObjectInterface(missile, OBJIF_MISSILE_LAUNCH, &launch);
            const int launcher = launch ? static_cast<MissileLaunchInterface*>(launch)->GetLauncherId() : -1;
            // Flown only once launched (a store still on its rail has no target), at an object (a
            // mission target has bit 30 set).
            if (targetId == -1 || (targetId & (1 << 30)) || launcher == -1 || !positionOf(targetId, target)) continue;
            const double distance = std::hypot(target[0] - at[0], target[1] - at[1], target[2] - at[2]);
            m_missiles.push_back({missile, {_ObjectName(launcher), _ObjectName(targetId), targetId, distance, distance}});
            continue;
        }
        MissileTrack& track = known->second;
        if (!positionOf(track.targetId, target)) continue;
        track.closest = std::min(track.closest, std::hypot(target[0] - at[0], target[1] - at[1], target[2] - at[2]));
    }
}

// The frame at which the other side's sensors (a search radar, a lookout) first found each
// aircraft: the mission's log keeps no sightings, the aircraft keeps the mark it was given.
void SimhostMissionWatch::_NoteDetections() {
    ObjectManagerInterface& objects = m_host.Objects();
    const int detected = objects.objGetObjectFlag("DETECTED");
    m_host.Objects().LiveObjectsOfClass("Wingframe", m_aircraftIds);
    for (int id : m_aircraftIds) {
        GameObjectInterface* aircraft = objects.objGetObject(id);
        if (aircraft && (aircraft->GetFlags() & detected) && !m_detectedAt.count(id)) m_detectedAt[id] = m_frames;
    }
}

// Launches and arrested landings on the carriers' decks, as they happen: an aircraft whose pilot
// stands on a catapult that the ship has set launching, and an aircraft whose hook holds one of
// the ship's wires (the ship under it). Each is noted once, when it begins.
void SimhostMissionWatch::_NoteDeck() {
    HostObjectManager& objects = m_host.Objects();
    std::vector<int> ships;
    objects.LiveObjectsOfClass("Seahull", m_unitIds);
    for (int id : m_unitIds) {
        void* deck = nullptr;
        objects.objQueryObjectInterface(id, OBJIF_FLIGHT_DECK, &deck);
        if (deck) ships.push_back(id);
    }
    if (ships.empty()) return;
    objects.LiveObjectsOfClass("Wingframe", m_aircraftIds);
    for (int id : m_aircraftIds) {
        void* info = nullptr;
        objects.objQueryObjectInterface(id, OBJIF_INFO, &info);
        if (!info) continue;
        const int catapult = static_cast<ObjectInfoInterface*>(info)->GetIntValue(45);
        const int wire = static_cast<ObjectInfoInterface*>(info)->GetIntValue(46);
        auto held = m_deckHolds.try_emplace(id, -1, -1).first;
        if (catapult >= 0 && catapult != held->second.first) {
            for (int ship : ships) {
                void* command = nullptr;
                objects.objQueryObjectInterface(ship, OBJIF_COMMAND, &command);
                DeckRequest request = {};
                request.value = catapult;
                if (command && static_cast<ObjectCommandInterface*>(command)->SendCommand(DECK_GET_CATAPULT_PHASE, -1, &request) == 2) {
                    m_deckEvents.push_back({m_frames, id, ship, catapult, true});
                    held->second.first = catapult;
                    break;
                }
            }
        } else if (catapult < 0) {
            held->second.first = -1;
        }
        if (wire >= 0 && wire != held->second.second) {
            double position[3] = {0.0, 0.0, 0.0};
            void* motion = nullptr;
            objects.objQueryObjectInterface(id, OBJIF_MOTION, &motion);
            if (motion) static_cast<ObjectMotionInterface*>(motion)->GetPosition(position);
            GameObjectInterface* under = nullptr;
            if (m_host.World().wldIsOverSurfaceObject(position[0], position[1])) m_host.World().wldGetSurfaceObject(&under);
            m_deckEvents.push_back({m_frames, id, under ? under->GetId() : -1, wire, false});
        }
        held->second.second = wire;
    }
}

// A destroyed target's fire as the particle engine runs it: each effect new since the last frame
// that stands where a target the log says was destroyed stood. A target starts its destroyed (and
// secondary) effect at its own placement, the area's centre and its offset at its height; a
// bomb's own explosion goes off where the bomb struck. Looked at each frame's end, so the time is
// the mission time of the frame the fire started in. Only targets that stood when the flight
// began are known by place: the targets are looked at once, at its first frame.
void SimhostMissionWatch::_NoteTargetFires() {
    constexpr double kSamePlaceMetres = 0.01;
    constexpr int kMostTargetsOfAnArea = 0x4000;  // a target id's index field
    auto* msn = static_cast<MissionControlInterface*>(m_host.Registry().Find("MSN"));
    if (!msn) return;
    if (!m_targetsPlaced) {
        m_targetsPlaced = true;
        const int areas = msn->msnGetTargetAreaCount();
        for (int area = 0; area < areas; ++area)
            for (int index = 0; index < kMostTargetsOfAnArea; ++index) {
                const TargetID target = MakeTargetID(area, index);
                char name[64] = "";
                if (!msn->msnGetTargetName(target, name, sizeof name)) break;
                std::array<double, 3> at = {0.0, 0.0, 0.0};
                if (msn->msnGetTargetPlacement(target, at.data())) m_targetPlacements[target] = at;
            }
    }
    MissionResult* result = nullptr;
    msn->msnGetMissionResult(&result);
    if (!result || !result->events) return;
    const int events = std::min<int>(result->eventCount, result->eventCapacity);
    for (; m_eventsRead < events; ++m_eventsRead) {
        const MissionEvent& event = result->events[m_eventsRead];
        if (event.type == EVENT_TARGET_DESTROYED && m_targetPlacements.count(event.second) &&
            std::find(m_destroyedTargets.begin(), m_destroyedTargets.end(), event.second) == m_destroyedTargets.end())
            m_destroyedTargets.push_back(event.second);
    }
    auto* pts = static_cast<ParticleEngineInterface*>(m_host.Registry().Find("PTS"));
    if (m_destroyedTargets.empty() || !pts) return;
    std::vector<ParticleEffectReport> effects(static_cast<size_t>(std::max(pts->ptsGetEffectReports(nullptr, 0), 0)));
    const int count = std::min<int>(pts->ptsGetEffectReports(effects.data(), static_cast<int>(effects.size())),
                                    static_cast<int>(effects.size()));
    for (int i = 0; i < count; ++i) {
        const ParticleEffectReport& effect = effects[i];
        if (!m_effectsSeen.insert(effect.handle).second) continue;
        for (int target : m_destroyedTargets) {
            const std::array<double, 3>& at = m_targetPlacements[target];
            if (std::fabs(effect.position[0] - at[0]) > kSamePlaceMetres ||
                std::fabs(effect.position[1] - at[1]) > kSamePlaceMetres ||
                std::fabs(effect.position[2] - at[2]) > kSamePlaceMetres)
                continue;
            char name[64] = "";
            if (!msn->msnGetTargetName(target, name, sizeof name) || !name[0]) std::snprintf(name, sizeof name, "?");
            char line[256];
            std::snprintf(line, sizeof line, "target fire: %s %s at %.2f s", name,
                          effect.typeName && effect.typeName[0] ? effect.typeName : "?",
                          static_cast<double>(msn->msnGetMissionTime()));
            m_fireLines.push_back(line);
        }
    }
}

// The flight's objective waypoint while its route leads there: from the initial point in, and
// while the flight is held on it for its attack. A flight is sent against its objective only
// then: a strike's route may pass its target on the way out to an initial point beyond it, and a
// flight placed past its objective at the start (its planned time there fell before the mission
// began) never has it ahead. Null at any other time, or without a formation to ask.
const Waypoint* SimhostMissionWatch::_RunInToObjective(const AircraftMission& flight, const MissionResult& result) {
    int objective = -1;
    for (int point = 0; point < flight.waypointCount && point < 16 && objective == -1; ++point)
        if (flight.waypoints[point].objective ||
            flight.waypoints[point].command == static_cast<uint16_t>(WaypointType::OBJECTIVE_POINT))
            objective = point;
    if (objective == -1 || flight.statusEntry < 0 || flight.statusEntry >= result.statusCount) return nullptr;
    const int formation = result.statusEntries[flight.statusEntry].formationId;
    void* command = nullptr;
    if (formation != -1) m_host.Objects().objQueryObjectInterface(formation, OBJIF_COMMAND, &command);
    if (!command || static_cast<ObjectCommandInterface*>(command)->GetWaypointIndex() != objective) return nullptr;
    return &flight.waypoints[objective];
}

// How near each flight's live aircraft came to its objective waypoint on the run in to it, and to
// the other side's aircraft: a flight that never came near either had nothing to release its
// stores on.
void SimhostMissionWatch::_NoteFlightReach() {
    MissionRecord* mission = nullptr;
    MissionResult* result = nullptr;
    MissionControlInterface* msn = _MissionAndResult(m_host, &mission, &result);
    if (!mission || !result || !result->statusEntries) return;
    HostObjectManager& objects = m_host.Objects();
    const uint32_t friendly = static_cast<uint32_t>(objects.objGetObjectFlag("FRIENDLY"));
    const uint32_t enemy = static_cast<uint32_t>(objects.objGetObjectFlag("ENEMY"));
    const double seconds = msn->msnGetMissionTime();
    struct Placed {
        int flight;
        int side;  // 1 friendly, 2 enemy, 0 neither
        bool stores;  // still carries a store beside its guided air-to-air missiles (a pilot that takes
                      // up an air target jettisons the others)
        double at[3];
    };
    std::vector<Placed> placed;
    _ForEachFlight(*mission, *result, [&](int index, const AircraftMission& flight, const MissionStatusEntry& entry) {
        const int side = (flight.alignment & friendly) ? 1 : (flight.alignment & enemy) ? 2 : 0;
        for (int member = 0; member < entry.initialMembers && member < 32; ++member) {
            const int id = entry.memberIds[member];
            GameObjectInterface* object = id != -1 ? objects.objGetObject(id) : nullptr;
            void* motion = nullptr;
            void* damage = nullptr;
            void* info = nullptr;
            if (object) objects.objQueryObjectInterface(id, OBJIF_MOTION, &motion);
            if (object) objects.objQueryObjectInterface(id, OBJIF_DAMAGE, &damage);
            if (object) objects.objQueryObjectInterface(id, OBJIF_INFO, &info);
            if (!motion) continue;
            if (damage && static_cast<int>(static_cast<ObjectDamageInterface*>(damage)->GetDamageState()) >=
                              static_cast<int>(DamageState::DESTROYED))
                continue;
            Placed aircraft{index, side, info && _StoresBesideAirMissiles(static_cast<ObjectInfoInterface*>(info)) > 0, {0.0, 0.0, 0.0}};
            static_cast<ObjectMotionInterface*>(motion)->GetPosition(aircraft.at);
            placed.push_back(aircraft);
        }
    });
    const int flights = std::min<int>(result->aircraftMissionCount, result->statusCount);
    if (m_reach.size() < static_cast<size_t>(flights)) m_reach.resize(static_cast<size_t>(flights));
    int index = 0;
    for (ListNode* node = mission->aircraftMissions.head; node && index < flights; node = node->next, ++index) {
        const auto* flight = static_cast<const AircraftMission*>(node->item);
        const Waypoint* objective = _RunInToObjective(*flight, *result);
        FlightReach& reach = m_reach[static_cast<size_t>(index)];
        for (const Placed& own : placed) {
            if (own.flight != index) continue;
            // The objective's reach counts while the aircraft still has a store to release there.
            if (objective && own.stores) {
                const double distance =
                    std::hypot(own.at[0] - objective->position[0], own.at[1] - objective->position[1]);
                if (reach.objective < 0.0 || distance < reach.objective) reach.objective = distance, reach.objectiveAt = seconds;
            }
            for (const Placed& other : placed) {
                if (own.side == 0 || other.side == 0 || other.side == own.side) continue;
                const double distance = std::hypot(own.at[0] - other.at[0], own.at[1] - other.at[1], own.at[2] - other.at[2]);
                if (reach.opponent < 0.0 || distance < reach.opponent) reach.opponent = distance, reach.opponentAt = seconds;
            }
        }
    }
}

// One line for each flight: its aircraft, the stores each carried from the start, what they
// released (by the stores' own air-to-air and air-to-ground marks), what it lost and whether a
// loss had a cause, and how near it came to its objective and to the other side's aircraft.
void SimhostMissionWatch::_PrintFlightSummaries(const MissionRecord& mission, const MissionResult& result) {
    HostObjectManager& objects = m_host.Objects();
    ObjectTypeListInterface* weapons = nullptr;
    objects.objGetObjectTypeList(objects.objGetClassId("Dartbody"), &weapons);
    auto weaponOf = [&](int index) -> const WeaponRecord* {
        void* entry = nullptr;
        if (!weapons || index < 0 || !weapons->GetTypeEntry(index, &entry)) return nullptr;
        return static_cast<const WeaponRecord*>(entry);
    };
    constexpr uint32_t kAirToAir = 0x1, kAirToGround = 0x2;
    const uint32_t friendly = static_cast<uint32_t>(objects.objGetObjectFlag("FRIENDLY"));
    const uint32_t enemy = static_cast<uint32_t>(objects.objGetObjectFlag("ENEMY"));
    const int events = result.events ? std::min<int>(result.eventCount, result.eventCapacity) : 0;
    _ForEachFlight(mission, result, [&](int index, const AircraftMission& flightRecord, const MissionStatusEntry& entry) {
        const AircraftMission* flight = &flightRecord;
        std::vector<int> members;
        for (int member = 0; member < entry.initialMembers && member < 32; ++member)
            if (entry.memberIds[member] != -1) members.push_back(entry.memberIds[member]);
        const char* side = (flight->alignment & friendly) ? "friendly" : (flight->alignment & enemy) ? "enemy" : "neutral";
        std::string carried;
        for (const Loadout& store : flight->loadout) {
            const WeaponRecord* record = weaponOf(store.weaponType);
            if (!record || store.quantity == 0) continue;
            const char* role = (record->StoreFlags & kAirToAir) ? "air" : (record->StoreFlags & kAirToGround) ? "ground" : "other";
            carried += (carried.empty() ? "" : " ") + std::string(record->Name) + ":" + role + "x" + std::to_string(store.quantity);
        }
        int air = 0, ground = 0, other = 0, lost = 0, uncaused = 0;
        for (int i = 0; i < events; ++i) {
            const MissionEvent& event = result.events[i];
            if (event.type == EVENT_WEAPON_RELEASED &&
                std::find(members.begin(), members.end(), event.actor) != members.end()) {
                const WeaponRecord* record = weaponOf(event.weapon);
                const uint32_t flags = record ? record->StoreFlags : 0;
                ((flags & kAirToAir) ? air : (flags & kAirToGround) ? ground : other) += event.count;
            }
            if (event.type == EVENT_OBJECT_DESTROYED &&
                std::find(members.begin(), members.end(), event.second) != members.end()) {
                ++lost;
                if (event.actor == -1) ++uncaused;
            }
        }
        const FlightReach reach = static_cast<size_t>(index) < m_reach.size() ? m_reach[static_cast<size_t>(index)] : FlightReach{};
        std::string ids;
        for (int id : members) ids += (ids.empty() ? "" : ",") + std::to_string(id);
        std::printf("flight summary: %s, %s, %s%s, members %s; carries each %s; released %d air, %d ground, %d other; "
                    "lost %d (%d without a cause); objective closest %.0f m at %.1f s; opposing aircraft closest %.0f m at "
                    "%.1f s\n",
                    flight->name, _MissionTypeName(flight->missionType), side,
                    index == mission.playerMission ? " (the player's)" : "", ids.empty() ? "-" : ids.c_str(),
                    carried.empty() ? "nothing" : carried.c_str(), air, ground, other, lost, uncaused, reach.objective,
                    reach.objectiveAt, reach.opponent, reach.opponentAt);
    });
}

// The mission's event log as the debriefing's event page lists it, and each group's end state.
void SimhostMissionWatch::_PrintEventLog() {
    static const char* const kEventNames[] = {"ROUNDS_FIRED",     "WEAPON_RELEASED", "GUN_HIT_OBJECT",
                                              "WEAPON_IMPACT",    "OBJECT_DESTROYED", "GUN_HIT_TARGET",
                                              "TARGET_DAMAGED",   "TARGET_DESTROYED", "EJECTED",
                                              "OBJECT_REMOVED"};
    MissionRecord* mission = nullptr;
    MissionResult* result = nullptr;
    MissionControlInterface* msn = _MissionAndResult(m_host, &mission, &result);
    if (!mission || !result) return;
    auto objectName = [&](int id) { return _ObjectName(id); };
    const int events = result->events ? std::min<int>(result->eventCount, result->eventCapacity) : 0;
    std::printf("event log: %d entries\n", events);
    for (int i = 0; i < events; ++i) {
        const MissionEvent& event = result->events[i];
        std::string second = "-";
        bool onTarget = event.type == EVENT_GUN_HIT_TARGET || event.type == EVENT_TARGET_DAMAGED ||
                        event.type == EVENT_TARGET_DESTROYED;
        if (onTarget) {
            char name[64] = "";
            if (!msn->msnGetTargetName(event.second, name, sizeof name) || !name[0]) std::snprintf(name, sizeof name, "?");
            second = std::string("target ") + name;
        } else if (event.second != -1) {
            second = objectName(event.second);
        }
        std::printf("event %.2f s: %s by %s on %s, weapon %d, count %d, at x=%.0f y=%.0f\n", event.time,
                    event.type < 10 ? kEventNames[event.type] : "OTHER", objectName(event.actor).c_str(),
                    second.c_str(), event.weapon, event.count, event.position[0], event.position[1]);
    }
    for (int entry = 0; result->statusEntries && entry < result->statusCount; ++entry) {
        const MissionStatusEntry& status = result->statusEntries[entry];
        std::printf("group %d: %s, %d of %d members left, status %d, rating %d\n", entry,
                    entry < result->aircraftMissionCount ? "air" : "ground", status.liveMembers,
                    status.initialMembers, status.status, status.rating);
    }
    _PrintFlightSummaries(*mission, *result);
    _PrintUnits();
    for (const std::string& line : m_airCombatLines) std::printf("%s\n", line.c_str());
    for (const auto& [id, track] : m_missiles)
        std::printf("missile guidance: %s's missile at %s: %.0f m from it when first flown, closest %.0f m\n",
                    track.launcher.c_str(), track.target.c_str(), std::round(track.first / 10.0) * 10.0,
                    std::round(track.closest / 10.0) * 10.0);
    for (const auto& [id, frame] : m_detectedAt) std::printf("detected: %s at frame %d\n", objectName(id).c_str(), frame);
    for (const DeckEvent& deck : m_deckEvents) {
        if (deck.launch)
            std::printf("deck: %s launched by %s's catapult %d at frame %d\n", objectName(deck.aircraft).c_str(),
                        objectName(deck.ship).c_str(), deck.number, deck.frame);
        else
            std::printf("deck: %s's hook caught wire %d of %s at frame %d\n", objectName(deck.aircraft).c_str(),
                        deck.number, objectName(deck.ship).c_str(), deck.frame);
    }
    for (const std::string& line : m_fireLines) std::printf("%s\n", line.c_str());
    // What the flight made besides: rounds, missiles, decoys, wreckage and wrecks.
    for (const auto& [name, count] : m_host.Objects().ObjectsMadeByClass())
        std::printf("objects made: %d %s\n", count, name.c_str());
}

// What the single missions' debriefing would count: the flight has ended and graded the mission.
void SimhostMissionWatch::_PrintResult() {
    MissionRecord* mission = nullptr;
    MissionResult* result = nullptr;
    MissionControlInterface* msn = _MissionAndResult(m_host, &mission, &result);
    // A network game adds the flight to the pilot's file as it ends; what could not be written is
    // said whatever the verbosity, as the campaign's saves are. (The single mission's debriefing
    // says its own on the mission's menu.)
    const char* failure = msn && msn->msnIsNetworkMission() ? msn->msnGetSaveFailure() : nullptr;
    if (failure && failure[0]) std::fprintf(stderr, "simhost: not saved: %s\n", failure);
    if (!mission || !result || m_playerId == -1) return;
    // As the debriefing shows it.
    const int flown = TimeFlownSeconds(*result);
    std::printf("time flown %d:%02d:%02d\n", flown / 3600, flown / 60 % 60, flown % 60);
    // The dogfight logs only the player's own events, as those of object 0 (his aircraft changes
    // with every respawn), and its kills are of other machines' aircraft, which no flight of the
    // mission holds: they are counted from the log.
    const bool dogfight = mission->header.missionKind == kDogfightMissionKind;
    const int actor = dogfight ? 0 : m_playerId;
    int rounds = 0, released = 0, hits = 0, dogfightKills = 0;
    for (int i = 0; result->events && i < result->eventCount; ++i) {
        const MissionEvent& event = result->events[i];
        if (event.actor != actor) continue;
        if (event.type == EVENT_OBJECT_DESTROYED) ++dogfightKills;
        if (event.type == EVENT_ROUNDS_FIRED) rounds += event.count;
        if (event.type == EVENT_WEAPON_RELEASED) released += event.count;
        bool struck = event.type == EVENT_GUN_HIT_OBJECT || event.type == EVENT_GUN_HIT_TARGET ||
                      (event.type == EVENT_WEAPON_IMPACT && event.second != -1);
        if (struck) hits += event.count;
    }
    int member = mission->playerMember >= 0 && mission->playerMember < 32 ? mission->playerMember : 0;
    const MemberResult& player = result->members[member];
    // The code alone means nothing to a player: its word goes beside it.
    static const char* const kResultWords[] = {"failed", "partly succeeded", "succeeded", "outstanding"};
    const char* word = result->resultCode >= 0 && result->resultCode <= 3 ? kResultWords[result->resultCode] : "unknown";
    std::printf("mission result %d (%s), score %d; the player: %d rounds fired, %d weapons released, %d hits, "
                "%d air kills, %d ground kills, %d targets destroyed\n",
                result->resultCode, word, result->score, rounds, released, hits, dogfight ? dogfightKills : player.airKills,
                player.groundKills, player.targetKills);
    if (!dogfight) _PrintPlayersFate(*mission, *result);
    if (!dogfight) {
        _PrintCredit(*mission, *result);
        _PrintGroundFire(*mission, *result);
    }
}

// The player's fate beside the result: a flight's success is the flight's, and its pilot may
// not have come back from it. The member's outcome is the result's (the debriefing's words); the
// log tells whether he ejected and whether someone shot him down. When his aircraft was lost
// during the flight, the view the flight turned to is named against the data's death view.
void SimhostMissionWatch::_PrintPlayersFate(const MissionRecord& mission, const MissionResult& result) {
    int member = mission.playerMember >= 0 && mission.playerMember < 32 ? mission.playerMember : 0;
    const int outcome = result.members[member].outcome;
    bool ejected = false;
    int killer = -1;
    for (int i = 0; result.events && i < result.eventCount; ++i) {
        const MissionEvent& event = result.events[i];
        if (event.type == EVENT_EJECTED && event.actor == m_playerId) ejected = true;
        if (event.type == EVENT_OBJECT_DESTROYED && event.second == m_playerId && event.actor != -1 &&
            event.actor != m_playerId)
            killer = event.actor;
    }
    std::string fate;
    if (killer != -1) fate = "shot down by " + _ObjectName(killer) + ", ";
    if (ejected) {
        static const char* const kAfterEjecting[] = {"ejected and came home", "ejected over friendly ground",
                                                     "ejected and was taken prisoner", "ejected and is missing",
                                                     "ejected and was killed"};
        fate += outcome >= 0 && outcome <= 4 ? kAfterEjecting[outcome] : "ejected";
    } else if (outcome == 4 || m_lostFrame != -1) {
        fate += killer != -1 ? "killed, lost with the aircraft" : "crashed, lost with the aircraft";
    } else if (outcome == 1) {
        fate += "came back wounded";
    } else {
        fate += outcome == 0 ? "came back" : "outcome " + std::to_string(outcome);
    }
    std::printf("the player's fate: %s (outcome %d)\n", fate.c_str(), outcome);
    if (m_lostFrame == -1) return;
    const std::string& deathView = m_deathView;
    const int deathIndex = m_deathViewIndex;
    auto named = [&](int view) {
        if (view == -1) return std::string("none");
        if (view == deathIndex) return "the death view " + deathView;
        return "view " + std::to_string(view) + ", not the death view" + (deathView.empty() ? "" : " " + deathView);
    };
    std::printf("the player's aircraft lost at frame %d; the view shown after it: %s; at the end: %s\n", m_lostFrame,
                named(m_viewAfterLoss).c_str(), named(m_viewAtEnd).c_str());
}

// What the debriefing credits each member of the player's flight with: the result keeps every
// member's kills, but the score, with the bonus the kills earn, is the player's alone.
void SimhostMissionWatch::_PrintCredit(const MissionRecord& mission, const MissionResult& result) {
    const AircraftMission* flight = nullptr;
    int index = 0;
    for (ListNode* node = mission.aircraftMissions.head; node; node = node->next, ++index)
        if (index == mission.playerMission) flight = static_cast<const AircraftMission*>(node->item);
    if (!flight || !result.statusEntries || flight->statusEntry < 0 || flight->statusEntry >= result.statusCount) return;
    const MissionStatusEntry& entry = result.statusEntries[flight->statusEntry];
    for (int member = 0; member < entry.initialMembers && member < 32; ++member) {
        const MemberResult& credit = result.members[member];
        if (credit.airKills + credit.groundKills + credit.targetKills + credit.friendlyKills == 0) continue;
        std::printf("credited: %s (%s %d): %d target%s destroyed, %d ground kill%s, %d air kill%s, %d friendly kill%s",
                    _ObjectName(entry.memberIds[member]).c_str(), flight->name, member + 1, credit.targetKills,
                    credit.targetKills == 1 ? "" : "s", credit.groundKills, credit.groundKills == 1 ? "" : "s",
                    credit.airKills, credit.airKills == 1 ? "" : "s", credit.friendlyKills,
                    credit.friendlyKills == 1 ? "" : "s");
        if (member == mission.playerMember) std::printf("; the player, score %d\n", result.score);
        else std::printf("; no score of his own (the result scores the player alone)\n");
    }
}

// The fire of everything that is not a flight's aircraft (ground units and ships): its bursts of
// rounds and launches from the log, and the air bursts its flak set going in the world.
void SimhostMissionWatch::_PrintGroundFire(const MissionRecord& mission, const MissionResult& result) {
    // The player's flight: its status entry's members.
    std::vector<int> playerFlight;
    int index = 0;
    for (ListNode* node = mission.aircraftMissions.head; node; node = node->next, ++index) {
        const auto* flight = static_cast<const AircraftMission*>(node->item);
        if (index != mission.playerMission || flight->statusEntry < 0 || flight->statusEntry >= result.statusCount ||
            !result.statusEntries)
            continue;
        const MissionStatusEntry& entry = result.statusEntries[flight->statusEntry];
        for (int member = 0; member < entry.initialMembers && member < 32; ++member) playerFlight.push_back(entry.memberIds[member]);
    }
    std::vector<int> aircraft;
    const int flights = std::min<int>(result.aircraftMissionCount, result.statusCount);
    for (int entry = 0; result.statusEntries && entry < flights; ++entry)
        for (int member = 0; member < result.statusEntries[entry].initialMembers && member < 32; ++member)
            aircraft.push_back(result.statusEntries[entry].memberIds[member]);
    int bursts = 0, rounds = 0, launches = 0, atPlayerFlight = 0;
    for (int i = 0; result.events && i < result.eventCount; ++i) {
        const MissionEvent& event = result.events[i];
        if (event.actor < 0 || std::find(aircraft.begin(), aircraft.end(), event.actor) != aircraft.end()) continue;
        if (event.type == EVENT_ROUNDS_FIRED) {
            ++bursts;
            rounds += event.count;
        }
        if (event.type == EVENT_WEAPON_RELEASED) {
            launches += event.count;
            if (std::find(playerFlight.begin(), playerFlight.end(), event.second) != playerFlight.end())
                atPlayerFlight += event.count;
        }
    }
    // Air bursts name their round type past every weapon type index.
    int airBursts = 0;
    for (const WorldBlastRecord& blast : m_host.World().Blasts())
        if (blast.weaponId >= kAirBurstWeaponBase) ++airBursts;
    std::printf("fire from the ground: %d bursts of gunfire (%d rounds), %d air bursts of flak, %d missiles launched "
                "(%d at the player's flight)\n",
                bursts, rounds, airBursts, launches, atPlayerFlight);
    std::printf("flak at the player's flight: %d air bursts went off nearest its aircraft, within %.0f m",
                m_flakAtPlayersFlight, kFlakNearMetres);
    if (m_flakClosest >= 0.0) std::printf(" (the closest %.0f m)", m_flakClosest);
    std::printf("\n");
}

void SimhostMissionWatch::_PrintFlights() {
    auto* msn = static_cast<MissionControlInterface*>(m_host.Registry().Find("MSN"));
    MissionRecord* mission = nullptr;
    if (msn) msn->msnGetMission(&mission);
    if (!mission) return;
    HostObjectManager& objects = m_host.Objects();
    const uint32_t friendly = static_cast<uint32_t>(objects.objGetObjectFlag("FRIENDLY"));
    const uint32_t enemy = static_cast<uint32_t>(objects.objGetObjectFlag("ENEMY"));
    MissionResult* record = nullptr;
    msn->msnGetMissionResult(&record);
    if (!record) return;
    const MissionResult& result = *record;
    int index = 0;
    for (ListNode* node = mission->aircraftMissions.head; node; node = node->next, ++index) {
        const auto* flight = static_cast<const AircraftMission*>(node->item);
        int entry = flight->statusEntry;
        bool created = entry >= 0 && entry < result.statusCount && result.statusEntries &&
                       result.statusEntries[entry].formationId != -1;
        const char* side = (flight->alignment & friendly) ? "friendly" : (flight->alignment & enemy) ? "enemy" : "neutral";
        std::printf("flight %s: %s, %d aircraft, %s, %s%s\n", created ? "created" : "not created", flight->name,
                    created ? result.statusEntries[entry].initialMembers : flight->size, side,
                    _MissionTypeName(flight->missionType), index == mission->playerMission ? " (the player's)" : "");
        if (!created) continue;
        // Where each member stands at the first frame: flights placed on one another show here.
        std::string places;
        const MissionStatusEntry& status = result.statusEntries[entry];
        for (int member = 0; member < status.initialMembers && member < 32; ++member) {
            void* motion = nullptr;
            if (status.memberIds[member] != -1) objects.objQueryObjectInterface(status.memberIds[member], OBJIF_MOTION, &motion);
            if (!motion) continue;
            double at[3] = {0.0, 0.0, 0.0};
            static_cast<ObjectMotionInterface*>(motion)->GetPosition(at);
            char place[96];
            std::snprintf(place, sizeof place, "%s#%d %.1f,%.1f,%.1f", places.empty() ? "" : " ", status.memberIds[member],
                          at[0], at[1], at[2]);
            places += place;
        }
        std::printf("flight start: %s, %s, %s%s\n", flight->name, side,
                    (flight->flags & GROUP_START_ON_GROUND) ? "on the ground" : "in the air",
                    places.empty() ? " -" : (" " + places).c_str());
    }
    std::fflush(stdout);
}

// The run is in the data root: a set-up file is one of the data, so an absolute path or one that
// climbs out with .. (or through a link) to another part of the machine is never opened or quoted.
bool UnderDataRoot(const std::string& file) {
    std::error_code failure;
    std::filesystem::path root = std::filesystem::canonical(std::filesystem::current_path(), failure);
    if (failure) return false;
    std::filesystem::path target = std::filesystem::weakly_canonical(root / file, failure);
    if (failure) return false;
    std::filesystem::path inside = target.lexically_relative(root);
    return !inside.empty() && *inside.begin() != ".." && inside != ".";
}
