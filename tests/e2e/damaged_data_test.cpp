// Damaged copies of the demo data against the built simhost: one damaged file per row, the demo
// flight run for a few frames of the fixed clock with the discarding Direct3D backend under a time
// limit (the recording one for the rows whose damage reaches the terrain's meshes, which a
// discarding device leaves out). Every row must end with exit code 0, 1 or 2 in time, with no
// sanitizer report, name the damaged file when it does not end normally, and change no byte of
// the data except in the files the README lists as rewritten. A new reader of outside bytes adds
// its rows here.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/host/temporary_folder.h"
#include "tests/support/run_simhost.h"

namespace {

namespace fs = std::filesystem;

// The limit catches a run that never ends, not a slow one: the heaviest drawn rows take 10 to 15 s
// of the sanitized build alone and up to 100 s while the whole suite shares the processors.
constexpr int kTimeLimitSeconds = 180;
constexpr const char* kFlightArguments =
    "--verbose --fixed-clock --flight Flight Flight.ini --frames 8 --terrain Kestrel --controls Flight/Demo.ctl";
// Instant action, for the mode's own mission file.
constexpr const char* kInstantActionArguments =
    "--verbose --fixed-clock --mode Quickfray --flight Flight Flight.ini --frames 8";
// The mission screens of a single mission, for the menu files.
constexpr const char* kMenusArguments =
    "--verbose --fixed-clock --mode Solosortie --mission Demo --menus 'Menus\\Screens' --input "
    "'Menus\\SortieInput.txt' --flight Flight Flight.ini --frames 8";
// A new career in the demo campaign, for the campaign's own files.
constexpr const char* kCampaignArguments =
    "--verbose --fixed-clock --mode Campaign --campaign 'Kestrel Bay War' --service Northland --unit 'Northwind Wing' "
    "--flight Flight Flight.ini --frames 8";
// The same for the service whose name holds printf conversions, and a unit it does not have.
constexpr const char* kOddServiceArguments =
    "--verbose --fixed-clock --mode Campaign --campaign 'Kestrel Bay War' --service 'Ev%s%s%s%s%n%dil' --unit Nobody "
    "--flight Flight Flight.ini --frames 8";
// The start-up menus with pictures on (a screenshot folder beside the data copy), so labels and
// surfaces are drawn into bitmaps.
constexpr const char* kStartupMenusPicturesArguments =
    "--verbose --fixed-clock --menus 'Menus\\Startup' --input 'Menus\\DemoInput.txt' --screenshots '{shots}'";
// The start-up menus as a player starts them.
constexpr const char* kStartupMenusArguments =
    "--verbose --fixed-clock --menus 'Menus\\Startup' --input 'Menus\\DemoInput.txt'";
// The mission screens of a single mission, with pictures on.
constexpr const char* kMenusPicturesArguments =
    "--verbose --fixed-clock --mode Solosortie --mission Demo --menus 'Menus\\Screens' --input "
    "'Menus\\SortieInput.txt' --flight Flight Flight.ini --frames 8 --screenshots '{shots}'";
// The campaign's menus from the start-up menus, as a player reaches them, with pictures on (its
// list fields draw their separators).
constexpr const char* kCampaignMenusPicturesArguments =
    "--verbose --fixed-clock --mode Campaign --menus 'Menus\\Startup' --input 'Menus\\CampaignInput.txt' --flight Flight "
    "Flight.ini --frames 60 --screenshots '{shots}'";
// The next turn of the demo campaign from the save a clean turn wrote.
constexpr const char* kLoadCampaignArguments =
    "--verbose --fixed-clock --mode Campaign --load-campaign Simhost --flight Flight Flight.ini --frames 8";
// The demo mission, for the files only a mission reads.
constexpr const char* kMissionArguments =
    "--verbose --fixed-clock --mode Solosortie --mission Demo --flight Flight Flight.ini --frames 8 "
    "--controls Flight/Mission.ctl";

// The files the README lists as rewritten under the data root, with their .BAK copies: the
// options, an aircraft type's main file and its skins' TextureSet.ini.
bool _IsRewritable(const std::string& path) {
    fs::path file(path);
    std::string extension = file.extension().string(), stem = file.stem().string();
    // The pilot's career, which a campaign's turn keeps: the list, its backup, the file, the save
    // and the lock a turn holds beside it.
    if (file.parent_path() == "pilots")
        return extension == ".ini" || extension == ".BAK" || extension == ".plt" || extension == ".SAV" ||
               file.filename().string().ends_with(".SAV.lock");
    if (extension != ".ini" && extension != ".BAK") return false;
    std::vector<std::string> parts;
    for (const fs::path& part : file.parent_path()) parts.push_back(part.string());
    if (parts.empty()) return stem == "Options";
    if (parts[0] != "Aircraft") return false;
    if (parts.size() == 2) return stem == parts[1];
    return parts.size() == 3 && stem == "TextureSet";
}

std::string _Read(const fs::path& path) { return TemporaryFolder::Read(path.string()); }

void _Write(const fs::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

// The splitmix64 finaliser: every bit of the result depends on every bit of the value.
uint64_t _Mixed(uint64_t value) {
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
    return value ^ (value >> 31);
}

// A regular file's bytes as their count and a 64-bit digest, read in whole pieces of the buffer
// given, so a file of hundreds of megabytes costs a read and no copy of it in memory. Each piece
// is hashed by the standard library's own (optimised) string hash, not a loop of this unoptimised
// code, and chained in order; the pieces are always the buffer's size but for the last, whatever
// lengths the reads return, so the same bytes always give the same digest.
std::string _SizeAndDigest(const fs::path& path, std::vector<char>& buffer) {
    int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0) return "unreadable file";
    uint64_t digest = 0, size = 0;
    bool failed = false, ended = false;
    while (!ended && !failed) {
        size_t filled = 0;
        while (filled < buffer.size()) {
            ssize_t count = read(descriptor, buffer.data() + filled, buffer.size() - filled);
            if (count < 0 && errno == EINTR) continue;
            if (count <= 0) {
                failed = count < 0;
                ended = true;
                break;
            }
            filled += static_cast<size_t>(count);
        }
        size += filled;
        digest = _Mixed(digest ^ std::hash<std::string_view>()(std::string_view(buffer.data(), filled)));
    }
    close(descriptor);
    if (failed) return "unreadable file";
    char text[64];
    std::snprintf(text, sizeof text, "file of %llu bytes, digest %016llx", static_cast<unsigned long long>(size),
                  static_cast<unsigned long long>(digest));
    return text;
}

// Every entry of the data copy by its relative path: a file's size and digest, a folder or a link
// as such. Links are never followed, and nothing but a regular file is read, so a device or a pipe
// put in a file's place is not read here either.
std::map<std::string, std::string> _Snapshot(const fs::path& root) {
    std::map<std::string, std::string> entries;
    std::vector<char> buffer(1 << 20);
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        // Lexically: resolving the path would name a link by what it points to.
        std::string relative = it->path().lexically_relative(root).generic_string();
        fs::file_status status = it->symlink_status();
        if (fs::is_symlink(status)) {
            entries[relative] = "link to " + fs::read_symlink(it->path()).string();
            it.disable_recursion_pending();
        } else if (fs::is_directory(status)) {
            entries[relative] = "folder";
        } else if (fs::is_regular_file(status)) {
            entries[relative] = _SizeAndDigest(it->path(), buffer);
        } else {
            entries[relative] = "special file of type " + std::to_string(static_cast<int>(status.type()));
        }
    }
    return entries;
}

// An entry that differs between two snapshots, said changed, added or removed.
struct Difference {
    std::string path, said;
    bool removed;
};

std::vector<Difference> _Differences(const std::map<std::string, std::string>& before,
                                     const std::map<std::string, std::string>& after) {
    std::vector<Difference> differences;
    for (const auto& [path, content] : after) {
        auto old = before.find(path);
        if (old == before.end())
            differences.push_back({path, path + " was added (" + content + ")", false});
        else if (old->second != content)
            differences.push_back({path, path + " was changed (" + old->second + ", now " + content + ")", false});
    }
    for (const auto& [path, content] : before)
        if (!after.count(path)) differences.push_back({path, path + " was removed", true});
    return differences;
}

// ---- kinds of damage ----------------------------------------------------------------------

using Damage = std::function<void(const fs::path& file)>;

Damage TruncatedTo(double fraction) {
    return [fraction](const fs::path& file) {
        std::string content = _Read(file);
        _Write(file, content.substr(0, static_cast<size_t>(static_cast<double>(content.size()) * fraction)));
    };
}

Damage ReplacedByAFolder() {
    return [](const fs::path& file) {
        fs::remove(file);
        fs::create_directory(file);
    };
}

Damage ReplacedByADevice() {
    return [](const fs::path& file) {
        fs::remove(file);
        fs::create_symlink("/dev/zero", file);
    };
}

Damage RandomBytes() {
    return [](const fs::path& file) {
        std::mt19937 generator(16);
        std::string bytes(4096, '\0');
        for (char& c : bytes) c = static_cast<char>(generator() & 0xFF);
        _Write(file, bytes);
    };
}

bool _IsNumber(const std::string& text) {
    if (text.empty()) return false;
    char* end = nullptr;
    std::strtod(text.c_str(), &end);
    return *end == '\0';
}

// Every "key = number" line of an INI file gets the value text, but for the keys left out.
Damage EveryNumberSetTo(const std::string& value, std::vector<std::string> leftOut = {}) {
    return [value, leftOut](const fs::path& file) {
        std::string content = _Read(file), result, line;
        std::istringstream lines(content);
        while (std::getline(lines, line)) {
            size_t equals = line.find('=');
            if (equals != std::string::npos) {
                std::string old = line.substr(equals + 1);
                old.erase(0, old.find_first_not_of(" \t"));
                old.erase(old.find_last_not_of(" \t\r") + 1);
                std::string key = line.substr(0, equals);
                key.erase(key.find_last_not_of(" \t") + 1);
                bool kept = std::find(leftOut.begin(), leftOut.end(), key) != leftOut.end();
                if (_IsNumber(old) && !kept) line = line.substr(0, equals + 1) + value;
            }
            result += line + "\n";
        }
        _Write(file, result);
    };
}

// One key of an INI file (the first line naming it) gets the value text.
Damage KeySetTo(const std::string& key, const std::string& value) {
    return [key, value](const fs::path& file) {
        std::string content = _Read(file);
        size_t at = content.find("\n" + key + "=");
        ASSERT_NE(at, std::string::npos) << key << " in " << file;
        size_t end = content.find('\n', at + 1);
        content.replace(at + 1, end - at - 1, key + "=" + value);
        _Write(file, content);
    };
}

// Every line of an INI file naming the key gets the value text.
Damage EveryKeySetTo(const std::string& key, const std::string& value) {
    return [key, value](const fs::path& file) {
        std::string content = _Read(file), result, line;
        std::istringstream lines(content);
        while (std::getline(lines, line)) result += (line.rfind(key + "=", 0) == 0 ? key + "=" + value : line) + "\n";
        _Write(file, result);
    };
}

Damage LineAppended(const std::string& line) {
    return [line](const fs::path& file) { _Write(file, _Read(file) + "\n" + line + "\n"); };
}

// A sparse file of the given size: refused by its size before a byte of it is read.
Damage GrownTo(uintmax_t bytes) {
    return [bytes](const fs::path& file) { fs::resize_file(file, bytes); };
}

Damage ALongLine() { return LineAppended("LongLine=" + std::string(100000, 'x')); }

Damage IncludesItself() {
    return [](const fs::path& file) { LineAppended("#include " + file.filename().string())(file); };
}

// The file includes link001.ini, which includes link002.ini ... down to the given depth.
Damage IncludeChainOf(int depth) {
    return [depth](const fs::path& file) {
        char name[32];
        for (int i = 1; i <= depth; ++i) {
            std::snprintf(name, sizeof name, "link%03d.ini", i + 1);
            std::string next = i < depth ? std::string("#include ") + name + "\n" : std::string();
            std::snprintf(name, sizeof name, "link%03d.ini", i);
            _Write(file.parent_path() / name, "[Link" + std::to_string(i) + "]\nValue=1\n" + next);
        }
        LineAppended("#include link001.ini")(file);
    };
}

// Each damage in turn, on the same file.
Damage AllOf(std::vector<Damage> damages) {
    return [damages](const fs::path& file) {
        for (const Damage& damage : damages) damage(file);
    };
}

// A line put right after the first line that is exactly the section header given.
Damage LineAfterSection(const std::string& section, const std::string& line) {
    return [section, line](const fs::path& file) {
        std::string content = _Read(file);
        size_t at = content.find("[" + section + "]\n");
        ASSERT_NE(at, std::string::npos) << section << " in " << file;
        content.insert(at + section.size() + 3, line + "\n");
        _Write(file, content);
    };
}

// A third nation whose name holds printf conversions, a service of the demo campaign with one
// career unit (the nation list is the damaged file; the campaign's main file changes with it).
Damage ANationNamedWithConversions(const std::string& name) {
    return [name](const fs::path& file) {
        LineAppended("[Nation003]\nName=" + name + "\nAlignment=ENEMY")(file);
        fs::path campaign = file.parent_path().parent_path() / "campaigns/BayWar/BayWar.ini";
        LineAfterSection("CampaignData", "Service003=" + name)(campaign);
        LineAppended("[" + name + "Unit001]\nUnitName=Odd Wing\nForceID=2\nUnitID=1")(campaign);
    };
}

// The grid header both terrain fields share: width and length (u32), spacing (f64), little-endian.
Damage GridHeader(uint32_t width, uint32_t length, double spacing) {
    return [=](const fs::path& file) {
        std::string content = _Read(file);
        ASSERT_GE(content.size(), 16u);
        unsigned char header[16];
        uint64_t bits;
        std::memcpy(&bits, &spacing, sizeof bits);
        for (int i = 0; i < 4; ++i) {
            header[i] = static_cast<unsigned char>(width >> (8 * i));
            header[4 + i] = static_cast<unsigned char>(length >> (8 * i));
        }
        for (int i = 0; i < 8; ++i) header[8 + i] = static_cast<unsigned char>(bits >> (8 * i));
        content.replace(0, 16, reinterpret_cast<const char*>(header), 16);
        _Write(file, content);
    };
}

// A little-endian field of a binary file's header set to a value (its low bytes).
Damage HeaderField(size_t offset, size_t width, uint32_t value) {
    return [=](const fs::path& file) {
        std::string content = _Read(file);
        ASSERT_GE(content.size(), offset + width) << file;
        for (size_t i = 0; i < width; ++i) content[offset + i] = static_cast<char>(value >> (8 * i));
        _Write(file, content);
    };
}

// The file's first bytes alone.
Damage CutTo(size_t bytes) {
    return [bytes](const fs::path& file) { _Write(file, _Read(file).substr(0, bytes)); };
}

// The copy's root: the nearest folder above the file named "data".
fs::path _DataRootOf(fs::path file) {
    while (file.has_parent_path() && file.filename() != "data") file = file.parent_path();
    return file;
}

// The row's file damaged, and other files of the same copy (relative to its root) with it.
Damage Together(Damage first, std::vector<std::pair<std::string, Damage>> others) {
    return [first, others](const fs::path& file) {
        first(file);
        for (const auto& [relative, damage] : others) damage(_DataRootOf(file) / relative);
    };
}

// A static enemy gun group on the demo flight's path, for rows that damage what ground units read.
Damage AGunGroupOnThePath() {
    return LineAppended(
        "[GroundMission001]\nLandfixType=FlakGun\nName=Column1\nAlignment=ENEMY\nSize=2\nMobileObject=FALSE\n"
        "Position=12000,1500,0\nHeading=90\nSpeed=0");
}

// The first occurrence of a text of the file replaced.
Damage TextReplaced(const std::string& from, const std::string& to) {
    return [from, to](const fs::path& file) {
        std::string content = _Read(file);
        size_t at = content.find(from);
        ASSERT_NE(at, std::string::npos) << from << " in " << file;
        content.replace(at, from.size(), to);
        _Write(file, content);
    };
}

// The save a clean turn of the demo campaign writes (the row's file), with one 32-bit field set.
Damage ACleanTurnsSaveWith(size_t offset, uint32_t value) {
    return [offset, value](const fs::path& file) {
        fs::path root = _DataRootOf(file);
        SimhostRun turn = RunSimhostWithin(kTimeLimitSeconds, "D3D8_BACKEND=discard",
                                           "--data '" + root.string() + "' " + kCampaignArguments);
        ASSERT_EQ(turn.exitCode, 0) << turn.output;
        std::string save = _Read(file);
        ASSERT_GE(save.size(), offset + 4) << file;
        for (int i = 0; i < 4; ++i) save[offset + i] = static_cast<char>(value >> (8 * i));
        _Write(file, save);
    };
}

// ---- the rows -----------------------------------------------------------------------------

struct DamagedDataCase {
    const char* name;
    const char* file;  // relative to the data root
    Damage damage;
    // What the output says when the run does not end normally; null: it names the damaged file.
    const char* reason = nullptr;
    // Must stay byte for byte even where the README allows a rewrite ("" for none).
    const char* keptFile = "";
    // The run: the demo flight unless a row needs the mission.
    const char* arguments = kFlightArguments;
    // What the output must say whatever the exit (null: nothing in particular).
    const char* said = nullptr;
};

void PrintTo(const DamagedDataCase& c, std::ostream* out) { *out << c.name; }

const double kNaN = std::numeric_limits<double>::quiet_NaN();

const DamagedDataCase kCases[] = {
    // The start-up file, its time values among them: a tiny step or a huge time scale used to
    // stall a frame for ever, a large change of time overflowed when turned into seconds.
    {"StartupFileEmpty", "Flight/Flight.ini", TruncatedTo(0.0), "Error Setting Graphics Display"},
    {"StartupFileHalf", "Flight/Flight.ini", TruncatedTo(0.5), "Error Setting Graphics Display"},
    {"StartupFileFolder", "Flight/Flight.ini", ReplacedByAFolder()},
    {"StartupFileRandom", "Flight/Flight.ini", RandomBytes(), "Error Setting Graphics Display"},
    {"StartupTinyStep", "Flight/Flight.ini", KeySetTo("DeltaT", "0.000000001")},
    {"StartupHugeTimeScale", "Flight/Flight.ini", KeySetTo("StartTimeCompression", "200000000")},
    {"StartupHugeChangeOfTime", "Flight/Flight.ini", KeySetTo("ChangeTimeAmount", "35791395")},
    {"StartupNumbersHuge", "Flight/Flight.ini", EveryNumberSetTo("1e30"), "Error Setting Graphics Display"},
    {"StartupNumbersNegative", "Flight/Flight.ini", EveryNumberSetTo("-1000000"), "Error Setting Graphics Display"},
    {"StartupNumbersNaN", "Flight/Flight.ini", EveryNumberSetTo("nan"), "Error Setting Graphics Display"},
    {"StartupNumbersInfinite", "Flight/Flight.ini", EveryNumberSetTo("inf"), "Error Setting Graphics Display"},
    {"StartupLongLine", "Flight/Flight.ini", ALongLine()},
    {"StartupIncludesItself", "Flight/Flight.ini", IncludesItself()},
    {"StartupIncludeChain300", "Flight/Flight.ini", IncludeChainOf(300)},
    // A terrain detail level typed far too large once built detail grids of a gigabyte each.
    {"StartupDetailLevelHuge", "Flight/Flight.ini", EveryKeySetTo("DetailLevel", "14")},
    // The host's line-based lists, control script and text tables.
    {"SoundListFolder", "Flight/Sounds.ini", ReplacedByAFolder()},
    {"MessageListDevice", "Flight/Messages.ini", ReplacedByADevice()},
    {"MessageListNumbersHuge", "Flight/Messages.ini", EveryNumberSetTo("99999999999999")},
    {"SpeechListRandom", "Flight/Speech.ini", RandomBytes()},
    {"ControlScriptFolder", "Flight/Demo.ctl", ReplacedByAFolder()},
    {"ControlScriptDevice", "Flight/Demo.ctl", ReplacedByADevice()},
    {"ControlScriptLongLine", "Flight/Demo.ctl", LineAppended("40 " + std::string(100000, 'x'))},
    // Refused (exit 2) with the script's file named.
    {"ControlScriptRandom", "Flight/Demo.ctl", RandomBytes()},
    {"TextTableDevice", "text/FlightText.str", ReplacedByADevice()},
    {"TextTableRandom", "text/FlightText.str", RandomBytes()},
    {"OptionsHalf", "Options.ini", TruncatedTo(0.5)},
    {"OptionsFolder", "Options.ini", ReplacedByAFolder()},
    {"OptionsDevice", "Options.ini", ReplacedByADevice()},
    // The terrain and its binary fields.
    {"HeightFieldWidth0", "Terrain/Kestrel/Kestrel.hfd", GridHeader(0, 256, 32.0)},
    {"HeightFieldSize1", "Terrain/Kestrel/Kestrel.hfd", GridHeader(1, 1, 32.0)},
    {"HeightFieldSize65535", "Terrain/Kestrel/Kestrel.hfd", GridHeader(65535, 65535, 32.0)},
    {"HeightFieldSpacing0", "Terrain/Kestrel/Kestrel.hfd", GridHeader(256, 256, 0.0)},
    {"HeightFieldSpacingNaN", "Terrain/Kestrel/Kestrel.hfd", GridHeader(256, 256, kNaN)},
    {"HeightFieldHalf", "Terrain/Kestrel/Kestrel.hfd", TruncatedTo(0.5)},
    {"TileFieldSpacingNaN", "Terrain/Kestrel/Kestrel.tfd", GridHeader(64, 64, kNaN)},
    {"TileFieldSize65535", "Terrain/Kestrel/Kestrel.tfd", GridHeader(65535, 65535, 128.0)},
    {"TileObjectsRandom", "Terrain/Kestrel/grass.tod", RandomBytes()},
    {"TerrainDataNumbersNaN", "Terrain/Kestrel/KestrelData.ini", EveryNumberSetTo("nan")},
    {"TerrainFileIncludesItself", "Terrain/Kestrel/Kestrel.ini", IncludesItself()},
    // The aircraft library's files; a damaged skin file never reaches the type's main file.
    {"AircraftConfigurationHalf", "Wingframe.ini", TruncatedTo(0.5)},
    {"AircraftDataNumbersHuge", "Aircraft/Stormwing/StormwingData.ini", EveryNumberSetTo("1e30")},
    {"AircraftDataNumbersNegative", "Aircraft/Larkspur/LarkspurData.ini", EveryNumberSetTo("-1000000")},
    {"TextureSetHalf", "Aircraft/Stormwing/Grey/TextureSet.ini", TruncatedTo(0.5), nullptr, "Aircraft/Stormwing/Stormwing.ini"},
    {"TextureSetNumbersNaN", "Aircraft/Stormwing/Grey/TextureSet.ini", EveryNumberSetTo("nan"), nullptr,
     "Aircraft/Stormwing/Stormwing.ini"},
    // Floats, but a glossiness whose hundredfold (the specular power) is past a float.
    {"TextureSetNumbersNearTheFloatLimit", "Aircraft/Stormwing/Grey/TextureSet.ini", EveryNumberSetTo("3.4e38"),
     nullptr, "Aircraft/Stormwing/Stormwing.ini"},
    {"RoundsRandom", "HostObjects/Rounds.ini", RandomBytes()},
    // Counts typed far too large: particle slots, a table length and a summary's line count once
    // took minutes and gigabytes.
    {"ParticleNumbersTooLarge", "Particles/Sparkfield.ini", EveryNumberSetTo("99999999")},
    {"AircraftDataNumbersTooLarge", "Aircraft/Larkspur/LarkspurData.ini", EveryNumberSetTo("99999999")},
    {"SummaryNumbersTooLarge", "missiondata/Summary.ini", EveryNumberSetTo("99999999"), nullptr, "", kMissionArguments},
    // Numbers beyond what their fields hold: counts and sizes times a record size, record numbers
    // plus one, years turned into days, speeds into positions once overflowed. Headings and wind
    // directions of 1e30 are angles, wrapped by the one bounded angle operation, and left out here.
    {"StartupMostLights", "Flight/Flight.ini", KeySetTo("MaxLightPerScene", "2147483647")},
    {"StartupDetailLevelBeyondInt", "Flight/Flight.ini", EveryKeySetTo("DetailLevel", "2147483648")},
    {"StartupNumbersBeyondInt", "Flight/Flight.ini", EveryNumberSetTo("2147483648")},
    {"OptionsDisplayHuge", "Options.ini", EveryKeySetTo("DisplayWidth", "1e30")},
    {"OptionsTooLarge", "Options.ini", GrownTo(300u << 20)},
    {"MissionPlayerPositionLast", "missions/Demo.MSN", KeySetTo("PlayerPositionID", "2147483647"), nullptr, "",
     kMissionArguments},
    {"MissionSpeedHuge", "missions/Demo.MSN", EveryKeySetTo("Speed", "1e30"), nullptr, "", kMissionArguments},
    {"MissionSpeedHugeBackwards", "missions/Demo.MSN", EveryKeySetTo("Speed", "-1e30"), nullptr, "", kMissionArguments},
    {"MissionYearOfEightDigits", "missions/Demo.MSN", KeySetTo("StartDate", "06/15/99999999"), nullptr, "",
     kMissionArguments},
    {"MissionNumbersHuge", "missions/Demo.MSN", EveryNumberSetTo("1e30", {"Heading", "StartWindDirection"}), nullptr, "",
     kMissionArguments},
    {"MissionScriptNumbersBeyondInt", "missions/Demo.MSR", EveryNumberSetTo("2147483648"), nullptr, "",
     kMissionArguments},
    {"FormationsNumbersBeyondInt", "missiondata/Formations.ini", EveryNumberSetTo("2147483648"), nullptr, "",
     kMissionArguments},
    {"InstantActionNumbersHuge", "missiondata/Quickfray.ini", EveryNumberSetTo("1e30", {"Heading"}), nullptr, "",
     kInstantActionArguments},
    {"InstantActionNumbersBeyondInt", "missiondata/Quickfray.ini", EveryNumberSetTo("2147483648"), nullptr, "",
     kInstantActionArguments},
    {"EnvironmentNumbersBeyondInt", "Environment/Environment.ini", EveryNumberSetTo("2147483648")},
    {"EnvironmentNumbersHuge", "Environment/Environment.ini", EveryNumberSetTo("1e30", {"BaseWindDirection"})},
    // The screens' menus, read through their start-up file, are named by it.
    {"ScreensNumbersBeyondInt", "Menus/ScreenMenus.ini", EveryNumberSetTo("2147483648"), "Screens.ini", "",
     kMenusArguments},
    {"TerrainNoiseTextureHuge", "Terrain/Kestrel/KestrelData.ini", KeySetTo("Size", "2147483647")},
    {"TerrainDataNumbersBeyondInt", "Terrain/Kestrel/KestrelData.ini", EveryNumberSetTo("2147483648")},
    {"HeightFieldSpacingHuge", "Terrain/Kestrel/Kestrel.hfd", GridHeader(256, 256, 1e9)},
    {"HeightFieldSpacingVast", "Terrain/Kestrel/Kestrel.hfd", GridHeader(256, 256, 1e300)},
    {"TileFieldHalf", "Terrain/Kestrel/Kestrel.tfd", TruncatedTo(0.5)},
    // Angles far beyond a turn, in every file that gives one to a step that wraps it: each used to
    // hang its first frame at one core.
    {"MissionWindDirectionHuge", "missions/Demo.MSN", KeySetTo("StartWindDirection", "1e12"), nullptr, "", kMissionArguments},
    {"MissionHeadingsHuge", "missions/Demo.MSN", EveryKeySetTo("Heading", "1e30"), nullptr, "", kMissionArguments},
    {"ViewAnglesHuge", "Flight/Views.ini", LineAfterSection("View001", "AngleOffsets=1e12, 0"), nullptr, "", kMissionArguments},
    {"ViewAnglesEveryOneHuge", "Flight/Views.ini", EveryKeySetTo("AngleOffsets", "1e30, -1e30"), nullptr, "",
     kMissionArguments},
    {"AvionicsBarElevationHuge", "Flight/SimpleAvionics.ini",
     Together(KeySetTo("ScanPattern[1].BarElevation[1]", "1e12"), {{"Options.ini", KeySetTo("ForceAIPilot", "0")}}),
     nullptr, "", kMissionArguments},
    {"AvionicsNumbersHuge", "Flight/SimpleAvionics.ini",
     Together(EveryNumberSetTo("1e30"), {{"Options.ini", KeySetTo("ForceAIPilot", "0")}}), nullptr, "", kMissionArguments},
    {"GroundTypeNumbersHuge", "Ground/FlakGun.ini",
     Together(EveryNumberSetTo("1e30"), {{"missions/Demo.MSN", AGunGroupOnThePath()}}), nullptr, "", kMissionArguments},
    // The air-burst values of the flak gun's rounds, beyond their ranges.
    {"RoundsNumbersHuge", "HostObjects/Rounds.ini",
     Together(EveryNumberSetTo("1e30"), {{"missions/Demo.MSN", AGunGroupOnThePath()}}), nullptr, "", kMissionArguments},
    {"GroundTypeNumbersNaN", "Ground/FlakGun.ini",
     Together(EveryNumberSetTo("nan"), {{"missions/Demo.MSN", AGunGroupOnThePath()}}), nullptr, "", kMissionArguments},
    // The campaign: mission rates of 0 never moved the opening run's date on to a career that
    // starts later, and a nation's name was used as a printf format.
    {"CampaignRatesZero", "campaigns/BayWar/BayWarData.ini",
     AllOf({KeySetTo("NormalMissionRate", "0"), KeySetTo("NormalMissionRateDeviation", "0"),
            KeySetTo("OffensiveMissionRate", "0"), LineAfterSection("AirUnit001", "StartDate=07/01/1962")}),
     "its data file's mission rates never move its date on", "", kCampaignArguments},
    // Rates that step the date back (one day on, two back on average) or by a second a turn once
    // turned the opening run for ever: a negative rate is refused at once, and a run of seconds
    // after its turns run out (the career starts a day after the campaign, so that there are few).
    {"CampaignRatesBackwards", "campaigns/BayWar/BayWarData.ini",
     AllOf({KeySetTo("NormalMissionRate", "-5"), KeySetTo("NormalMissionRateDeviation", "6"),
            KeySetTo("OffensiveMissionRate", "-5"), KeySetTo("OffensiveMissionRateDeviation", "6"),
            LineAfterSection("AirUnit001", "StartDate=07/01/1962")}),
     "its data file's mission rates never move its date on", "", kCampaignArguments},
    {"CampaignRatesOfASecond", "campaigns/BayWar/BayWarData.ini",
     AllOf({KeySetTo("NormalMissionRate", "0.000012"), KeySetTo("NormalMissionRateDeviation", "0"),
            KeySetTo("OffensiveMissionRate", "0.000012"), LineAfterSection("AirUnit001", "StartDate=06/16/1962")}),
     "its data file's mission rates never move its date on", "", kCampaignArguments},
    {"CampaignNationNameWithConversions", "missiondata/Nations.ini", ANationNamedWithConversions("Ev%s%s%s%s%n%dil"),
     "(it has Odd Wing)", "", kOddServiceArguments},
    // A squadron of 2^31 pilots was hired one by one for ever; a supply rate of 2^31 overflowed
    // the turn's product of rate and rating.
    {"CampaignPilotsBeyondInt", "campaigns/BayWar/BayWarData.ini", EveryKeySetTo("MaxPilots", "2147483648"), nullptr,
     "", kCampaignArguments},
    {"CampaignSupplyRateBeyondInt", "campaigns/BayWar/BayWarData.ini", EveryKeySetTo("NormalSupplyRate", "2147483648"),
     nullptr, "", kCampaignArguments},
    // A drag coefficient of 2^31 reversed the aircraft's motion each frame until it was NaN, which
    // the AI's target scores and the camera's sectors then turned into ints.
    {"AircraftDragBeyondInt", "Aircraft/Larkspur/LarkspurData.ini", EveryKeySetTo("CD0", "2147483648"), nullptr, "",
     kMissionArguments},
    // An engine's idle speed of 2^31 percent overflowed its sound level; a target area a 1e30 m
    // away overflowed its distance in kilometres.
    {"AircraftIdleSpeedBeyondInt", "Aircraft/Stormwing/StormwingData.ini", EveryKeySetTo("IdleRPM", "2147483648"),
     nullptr, "", kMissionArguments},
    {"TargetAreaFarAway", "Terrain/Kestrel/KestrelTargets.ini", EveryKeySetTo("Position", "-1e30,-1e30"), nullptr, "",
     kMissionArguments},
    // An airfield's heading of 1e30 overflowed the number of the model its heading picks.
    {"TargetAreaNumbersHuge", "Terrain/Kestrel/KestrelTargets.ini", EveryNumberSetTo("1e30"), nullptr, "",
     kMissionArguments},
    // A cockpit's readings and scales beyond the int range overflowed its counter drums' steps.
    {"CockpitNumbersBeyondInt", "Aircraft/Stormwing/StormwingCockpit.ini", EveryNumberSetTo("2147483648"), nullptr, "",
     kMissionArguments},
    // A station's load limit of -1e30 kg overflowed the number of stores the loadout fits on it,
    // and the stations' sum of them.
    {"AircraftLoadLimitHuge", "Aircraft/Stormwing/StormwingData.ini", EveryKeySetTo("LoadLimit", "-1e30"), nullptr, "",
     kMissionArguments},
    // A loading screen's progress bar beyond the int range overflowed its pixels.
    {"LoadingScreenBarBeyondInt", "Flight/Flight.ini",
     KeySetTo("ProgressBarRect", "2147483647,2147483647,2147483647,2147483647")},
    // Sizes made of several values, each within its own bound: a label of a million-pixel shadow
    // offset once asked for a bitmap of terabytes, as did the menus' surfaces and labels with
    // every number at the int range's end.
    {"LabelShadowOffsetOfAMillion", "Menus/Startup.ini", EveryKeySetTo("ShadowOffset", "1000000"), nullptr, "",
     kStartupMenusPicturesArguments},
    {"LabelShadowOffsetAtTheIntLimit", "Menus/Startup.ini", EveryKeySetTo("ShadowOffset", "2147483647"), nullptr, "",
     kStartupMenusPicturesArguments},
    {"CampaignMenusNumbersAtTheIntLimit", "Menus/Campaign.ini", EveryNumberSetTo("2147483647"), nullptr, "",
     kStartupMenusPicturesArguments},
    {"ScreensNumbersAtTheIntLimit", "Menus/Screens.ini", EveryNumberSetTo("2147483647"), nullptr, "",
     kMenusPicturesArguments},
    // A list field's separator, a line as long as the field is high drawn with a pen as wide as
    // its style says (each within a million pixels), once filled the pen's square at every step:
    // minutes a draw. (The damaged positions move the buttons from under the script's clicks.)
    {"CampaignMenusNumbersBeyondInt", "Menus/Campaign.ini", EveryNumberSetTo("2147483648"),
     "the menus' input ran out", "", kCampaignMenusPicturesArguments},
    // A height image refused for its size was used all the same, its size overflowing the
    // detail's samples.
    {"HeightImageWidthBelowInt", "Terrain/Kestrel/shore_heights.bmp", HeaderField(18, 4, 0x80000000u), nullptr, "",
     kFlightArguments, "shore_heights.bmp has an invalid size"},
    // A menu's picture whose header cannot be shown is refused with its name (the menus go on
    // without it), whether its size is read alone or its pixels too.
    {"MenuPictureWidth0", "Menus/MainMenu.bmp", HeaderField(18, 4, 0), nullptr, "", kStartupMenusArguments,
     "MainMenu.bmp could not be opened: it has the size 0 x"},
    {"MenuPictureWidthMinus1", "Menus/MainMenu.bmp", HeaderField(18, 4, 0xFFFFFFFFu), nullptr, "",
     kStartupMenusPicturesArguments, "MainMenu.bmp could not be opened: it has the size -1 x"},
    {"MenuPictureHeight0", "Menus/MainMenu.bmp", HeaderField(22, 4, 0), nullptr, "", kStartupMenusArguments,
     "MainMenu.bmp could not be opened: it has the size"},
    {"MenuPictureWidthAtTheIntLimit", "Menus/MainMenu.bmp", HeaderField(18, 4, 0x7FFFFFFFu), nullptr, "",
     kStartupMenusArguments, "MainMenu.bmp could not be opened: it has the size 2147483647 x"},
    {"MenuPictureDepth0", "Menus/MainMenu.bmp", HeaderField(28, 2, 0), nullptr, "", kStartupMenusArguments,
     "MainMenu.bmp could not be opened: it is 0-bit"},
    {"MenuPictureDepth7", "Menus/MainMenu.bmp", HeaderField(28, 2, 7), nullptr, "", kStartupMenusPicturesArguments,
     "MainMenu.bmp could not be opened: it is 7-bit"},
    {"MenuPictureDepth33", "Menus/MainMenu.bmp", HeaderField(28, 2, 33), nullptr, "", kStartupMenusArguments,
     "MainMenu.bmp could not be opened: it is 33-bit"},
    {"MenuPictureCompressed1", "Menus/MainMenu.bmp", HeaderField(30, 4, 1), nullptr, "", kStartupMenusArguments,
     "MainMenu.bmp could not be opened: it is compressed (compression 1)"},
    {"MenuPictureCompressed2", "Menus/MainMenu.bmp", HeaderField(30, 4, 2), nullptr, "",
     kStartupMenusPicturesArguments, "MainMenu.bmp could not be opened: it is compressed (compression 2)"},
    {"MenuPictureCompressed3", "Menus/MainMenu.bmp", HeaderField(30, 4, 3), nullptr, "", kStartupMenusArguments,
     "MainMenu.bmp could not be opened: it is compressed (compression 3)"},
    {"MenuPicturePixelsPastTheEnd", "Menus/MainMenu.bmp", HeaderField(10, 4, 0x7FFFFFFFu), nullptr, "",
     kStartupMenusPicturesArguments, "MainMenu.bmp could not be opened: it holds"},
    {"MenuPictureCutAfterItsFileHeader", "Menus/MainMenu.bmp", CutTo(14), nullptr, "", kStartupMenusArguments,
     "MainMenu.bmp could not be opened: it is cut short: 14 bytes"},
    {"MenuPictureCutAfterItsHeaders", "Menus/MainMenu.bmp", CutTo(54), nullptr, "", kStartupMenusPicturesArguments,
     "MainMenu.bmp could not be opened: it holds 54 bytes"},
    // A script's group number past int overflowed its index.
    {"MissionScriptGroupBeyondInt", "missions/Demo.MSR", TextReplaced("AirMission 2 ", "AirMission 2147483648 "),
     nullptr, "", kMissionArguments, "holds the number 2147483648, outside 0..65535"},
    {"CallsignsPerSetAtTheIntLimit", "missiondata/MissionControl.ini", KeySetTo("CallsignPerSet", "2147483647"),
     nullptr, "", kMissionArguments},
    // A save's mission count (byte 1328, after the five texts and seven words of its head) at the
    // int range's end passed the load and overflowed the next turn's count.
    {"CampaignSaveMissionCountAtTheIntLimit", "pilots/Simhost.SAV", ACleanTurnsSaveWith(1328, 0x7FFFFFFF), nullptr,
     "", kLoadCampaignArguments},
    // An area's campaign interest (0 to 4; byte 25304 holds one the next turn's target choice
    // reads) at the int range's ends passed the load and overflowed the choice's weight.
    {"CampaignSaveAreaInterestAtTheIntLimit", "pilots/Simhost.SAV", ACleanTurnsSaveWith(25304, 0x7FFFFFFF), nullptr,
     "", kLoadCampaignArguments},
    {"CampaignSaveAreaInterestBelowInt", "pilots/Simhost.SAV", ACleanTurnsSaveWith(25304, 0x80000000), nullptr, "",
     kLoadCampaignArguments},
    // A point of the front line a turn drew (bytes 26252 on, doubles) made no number: the next
    // turn's distances from it turned into ints.
    {"CampaignSaveFrontLineNotANumber", "pilots/Simhost.SAV", ACleanTurnsSaveWith(26252, 0xFFFFFFFF), nullptr, "",
     kLoadCampaignArguments},
    {"CockpitAnimationBelowInt", "Aircraft/Stormwing/StormwingCockpit.ini", EveryKeySetTo("AnimationID", "-2147483649"),
     nullptr, "", kMissionArguments},
    // A skin's value beyond its range is refused with its key, never copied into the main file.
    {"TextureSetSpecularHuge", "Aircraft/Stormwing/Desert/TextureSet.ini", KeySetTo("Specular", "1e30"), nullptr,
     "Aircraft/Stormwing/Stormwing.ini", kFlightArguments, "Key Specular in section TextureSet"},
    // The name lists of a campaign turn: each refused or said, naming the list.
    {"NameListDevice", "missiondata/NorthNames.lst", ReplacedByADevice(), nullptr, "", kCampaignArguments,
     "NorthNames.lst"},
    {"NameListFolder", "missiondata/NorthNames.lst", ReplacedByAFolder(), nullptr, "", kCampaignArguments,
     "NorthNames.lst"},
    {"NameListEmpty", "missiondata/NorthNames.lst", TruncatedTo(0.0), nullptr, "", kCampaignArguments,
     "Name list ./NorthNames.lst is empty"},
    {"NameListTooLarge", "missiondata/NorthNames.lst", GrownTo(300u << 20), nullptr, "", kCampaignArguments,
     "NorthNames.lst"},
    {"NameListRandom", "missiondata/NorthNames.lst", RandomBytes(), nullptr, "", kCampaignArguments,
     "Name list ./NorthNames.lst holds no names"},
    {"CallsignListDevice", "missiondata/NorthCallsigns.lst", ReplacedByADevice(), nullptr, "", kCampaignArguments,
     "NorthCallsigns.lst"},
    {"CallsignListEmpty", "missiondata/NorthCallsigns.lst", TruncatedTo(0.0), nullptr, "", kCampaignArguments,
     "Name list ./NorthCallsigns.lst is empty"},
    // The files that name what a run starts from: each refused naming the file and why, whether
    // it is no file at all (said where it is looked for) or a file that names nothing.
    {"TerrainFileDevice", "Terrain/Kestrel/Kestrel.ini", ReplacedByADevice(), nullptr, "", kFlightArguments,
     "Kestrel.ini could not be opened: it is a device, not a file"},
    {"TerrainFileFolder", "Terrain/Kestrel/Kestrel.ini", ReplacedByAFolder(), nullptr, "", kFlightArguments,
     "Kestrel.ini could not be opened: it is a folder, not a file"},
    {"TerrainFileEmpty", "Terrain/Kestrel/Kestrel.ini", TruncatedTo(0.0), nullptr, "", kFlightArguments,
     "is not listed: it is empty"},
    {"TerrainFileRandom", "Terrain/Kestrel/Kestrel.ini", RandomBytes(), nullptr, "", kMissionArguments,
     "is not listed: it holds no sections"},
    {"CampaignFileDevice", "campaigns/BayWar/BayWar.ini", ReplacedByADevice(), nullptr, "", kCampaignArguments,
     "BayWar.ini could not be opened: it is a device, not a file"},
    {"CampaignFileEmpty", "campaigns/BayWar/BayWar.ini", TruncatedTo(0.0), nullptr, "", kCampaignArguments,
     "is not listed: it is empty"},
    {"CampaignFileRandom", "campaigns/BayWar/BayWar.ini", RandomBytes(), nullptr, "", kCampaignArguments,
     "is not listed: it holds no sections"},
    {"StartupMenusFileEmpty", "Menus/Startup.ini", TruncatedTo(0.0), nullptr, "", kStartupMenusArguments,
     "names no start menu: it is empty"},
    {"ScreensFileRandom", "Menus/Screens.ini", RandomBytes(), nullptr, "", kMenusArguments,
     "names no start menu: it holds no sections"},
    {"InstantActionFileEmpty", "missiondata/Quickfray.ini", TruncatedTo(0.0), nullptr, "", kInstantActionArguments,
     "holds no flight for the player: it is empty"},
    {"InstantActionFileRandom", "missiondata/Quickfray.ini", RandomBytes(), nullptr, "", kInstantActionArguments,
     "holds no flight for the player: it holds no sections"},
    {"MissionFileEmpty", "missions/Demo.MSN", TruncatedTo(0.0), nullptr, "", kMissionArguments,
     "Demo.MSN holds no flights: it is empty"},
    {"MissionFileRandom", "missions/Demo.MSN", RandomBytes(), nullptr, "", kMissionArguments,
     "Demo.MSN holds no flights: it holds no sections"},
};

class DamagedData : public testing::TestWithParam<DamagedDataCase> {
protected:
    TemporaryFolder folder;
    fs::path root = fs::path(folder.Path()) / "data";

    DamagedData() { fs::copy(fs::path(ENGINE_SOURCE_DIR) / "data", root, fs::copy_options::recursive); }

    SimhostRun Run(const char* arguments = kFlightArguments, bool drawn = false) {
        // Screenshots, if any, go beside the data copy, not into it.
        std::string text = arguments;
        if (size_t at = text.find("{shots}"); at != std::string::npos)
            text.replace(at, 7, (fs::path(folder.Path()) / "shots").string());
        return RunSimhostWithin(kTimeLimitSeconds, drawn ? "D3D8_BACKEND=record" : "D3D8_BACKEND=discard",
                                "--data '" + root.string() + "' " + text);
    }
    // The terrain's files and the flight's settings (its horizon, detail window and detail level)
    // are what the terrain's meshes are built from: those rows draw, so the meshes are built.
    static bool DamagesTheTerrainsMeshes(const DamagedDataCase& c) {
        std::string_view file = c.file;
        return file.starts_with("Terrain/") || file == "Flight/Flight.ini";
    }
};

TEST_P(DamagedData, EndsInTimeSaysWhyAndKeepsTheData) {
    const DamagedDataCase& c = GetParam();
    c.damage(root / c.file);
    std::map<std::string, std::string> before = _Snapshot(root);
    SimhostRun run = Run(c.arguments, DamagesTheTerrainsMeshes(c));

    EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 1 || run.exitCode == 2)
        << "exit code " << run.exitCode << " (124: the time limit ran out)\n" << run.output;
    for (const char* report : {"AddressSanitizer", "LeakSanitizer", "runtime error:"})
        EXPECT_EQ(run.output.find(report), std::string::npos) << run.output;
    if (run.exitCode != 0) {
        // The reason: the row's, or the damaged file's name (in any letter case, as the system may
        // ask for it).
        std::string name = c.reason ? c.reason : fs::path(c.file).filename().string(), output = run.output;
        for (std::string* text : {&name, &output})
            for (char& ch : *text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_NE(output.find(name), std::string::npos) << "no reason (" << name << ")\n" << run.output;
    }
    if (c.said) {
        // In any letter case too: the system may name a file as it asked for it.
        std::string said = c.said, output = run.output;
        for (std::string* text : {&said, &output})
            for (char& ch : *text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_NE(output.find(said), std::string::npos) << "not said: " << c.said << "\n" << run.output;
    }

    for (const Difference& difference : _Differences(before, _Snapshot(root)))
        EXPECT_TRUE(!difference.removed && _IsRewritable(difference.path) && difference.path != c.keptFile)
            << difference.said;
}

INSTANTIATE_TEST_SUITE_P(Rows, DamagedData, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<DamagedDataCase>& info) { return std::string(info.param.name); });

// The undamaged demo data: a normal end, and not one byte rewritten.
TEST_F(DamagedData, TheDemoDataRunsAndNothingIsRewritten) {
    std::map<std::string, std::string> before = _Snapshot(root);
    SimhostRun run = Run();
    EXPECT_EQ(run.exitCode, 0) << run.output;
    std::map<std::string, std::string> after = _Snapshot(root);
    std::string said;
    for (const Difference& difference : _Differences(before, after)) said += difference.said + "\n";
    EXPECT_TRUE(after == before) << said;
}

// The terrain library's own reason for refusing a height field reaches the person running it.
TEST_F(DamagedData, ADamagedHeightFieldHeaderIsExplainedBeforeTheFailure) {
    GridHeader(0, 256, 32.0)(root / "Terrain/Kestrel/Kestrel.hfd");
    SimhostRun run = Run();
    EXPECT_EQ(run.exitCode, 1) << run.output;
    // The terrain library names its files in capitals.
    size_t reason = run.output.find("TER: Height field KESTREL.HFD has an invalid size (0 x 256");
    size_t end = run.output.find("fltRunFlight returned 1");
    ASSERT_NE(reason, std::string::npos) << run.output;
    EXPECT_LT(reason, end) << run.output;
    EXPECT_EQ(run.output.find('\\'), std::string::npos) << "paths are shown as the system's own\n" << run.output;
}

// Offensive rates of 0 serve only while a force holds the initiative, and no force of the demo
// campaign starts with it: the career starts, its opening run played to the unit's start date.
TEST_F(DamagedData, ACampaignWhoseOffensiveRatesAre0Starts) {
    fs::path campaign = root / "campaigns/BayWar/BayWarData.ini";
    AllOf({KeySetTo("OffensiveMissionRate", "0"), KeySetTo("OffensiveMissionRateDeviation", "0"),
           LineAfterSection("AirUnit001", "StartDate=07/01/1962")})(campaign);
    SimhostRun run = Run(kCampaignArguments);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("cannot start"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("mission of the campaign"), std::string::npos) << run.output;
}

// Start-up files outside the data root are refused before anything is read, as a set-up file is:
// the menus' and the flight's, whether or not a file stands there.
TEST_F(DamagedData, StartUpFilesOutsideTheDataRootAreRefused) {
    fs::copy_file(root / "Menus/Startup.ini", fs::path(folder.Path()) / "Escape.ini");
    fs::copy_file(root / "Flight/Flight.ini", fs::path(folder.Path()) / "Esc.ini");
    struct Row {
        const char* arguments;
        const char* said;
    };
    const Row rows[] = {
        {"--verbose --menus '..\\Escape' --input 'Menus\\DemoInput.txt'",
         "simhost: --menus: ..\\Escape.ini is not under the data root"},
        {"--verbose --menus '..\\..\\..\\Escape' --input 'Menus\\DemoInput.txt'",
         "simhost: --menus: ..\\..\\..\\Escape.ini is not under the data root"},
        {"--verbose --flight Flight '..\\..\\Esc.ini' --frames 2",
         "simhost: --flight: Flight ..\\..\\Esc.ini is not under the data root"},
        {"--verbose --flight Flight '..\\..\\..\\..\\Esc.ini' --frames 2",
         "simhost: --flight: Flight ..\\..\\..\\..\\Esc.ini is not under the data root"},
        {"--verbose --flight '..\\..' Esc.ini --frames 2", "simhost: --flight: ..\\.. Esc.ini is not under the data root"},
    };
    for (const Row& row : rows) {
        SimhostRun run = Run(row.arguments);
        EXPECT_EQ(run.exitCode, 2) << row.arguments << "\n" << run.output;
        EXPECT_NE(run.output.find(row.said), std::string::npos) << row.arguments << "\n" << run.output;
        EXPECT_EQ(run.output.find("Initialized"), std::string::npos) << "nothing is loaded\n" << run.output;
    }
}

// A main file read with an include is never written back, even when its texture sets disagree.
TEST_F(DamagedData, AMainFileWithAnIncludeKeepsItsBytesWhenItsTextureSetsDisagree) {
    fs::path main = root / "Aircraft/Stormwing/Stormwing.ini";
    std::string text = _Read(main);
    size_t split = text.find("[TextureSet002]");
    ASSERT_NE(split, std::string::npos);
    _Write(root / "Aircraft/Stormwing/Skins.ini", text.substr(split));
    _Write(main, text.substr(0, split) + "#include Skins.ini\n");
    KeySetTo("Squadron", "Another Squadron")(root / "Aircraft/Stormwing/Grey/TextureSet.ini");
    KeySetTo("Name", "Another Desert")(root / "Aircraft/Stormwing/Desert/TextureSet.ini");
    std::string mainBytes = _Read(main);

    SimhostRun run = Run();
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(_Read(main), mainBytes);
    EXPECT_FALSE(fs::exists(root / "Aircraft/Stormwing/Stormwing.BAK"));
    EXPECT_NE(run.output.find("it was read with the files it includes"), std::string::npos) << run.output;
}

}  // namespace
