#include "mission/runtime/pilot_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/ini_file.h"
#include "core/paths.h"
#include "core/shell.h"
#include "core/strings.h"
#include "interfaces/fmg.h"
#include "interfaces/mmg.h"
#include "interfaces/registry.h"
#include "interfaces/txt.h"
#include "mission/world/pilot_skill.h"
#include "platform/win32/paths.h"

static_assert(std::endian::native == std::endian::little, "the pilot file is little-endian, as the record in memory");

namespace {

// One borrowing of the pilot list: MMG acquired, the list locked, both given back at the end.
class PilotListLoan {
public:
    PilotListLoan() {
        if (ShellRegistry()) AcquireComponentAs(ShellRegistry(), "MMG", &folders);
        if (folders) folders->mmgLockPilotList(&list);
    }
    ~PilotListLoan() {
        if (folders) {
            folders->mmgUnlockPilotList(list);
            ReleaseComponentAs(ShellRegistry(), "MMG", &folders);
        }
    }
    PilotListLoan(const PilotListLoan&) = delete;
    PilotListLoan& operator=(const PilotListLoan&) = delete;

    // The current pilot's file; false when there is no list or no current pilot section.
    bool PilotFilePath(char* path, int size) {
        path[0] = 0;
        int number = list ? CurrentPilotNumber(list) : 0;
        if (number < 1) return false;
        char section[24];  // "Pilot" and any int
        std::snprintf(section, sizeof section, "Pilot%03d", number);
        char folder[260] = "";
        char name[260] = "";
        folders->mmgGetPilotFolder(folder, sizeof folder);
        list->GetString(section, "Filename", "", name, sizeof name, 0);
        MakeFileName(folder, name, "plt", path, size);
        return true;
    }

    FolderManagerInterface* folders = nullptr;
    IniFileClass* list = nullptr;
};

// The whole record goes to a temporary file beside the pilot file, which then replaces it in one
// rename: a failed or short write leaves the old file as it was. The temporary file is a new one
// of a name of its own, so two flights ending at once in one data folder never write into one
// file, and a name left in the folder (a file, a folder, a link) is never written through.
bool _WritePilotFile(const char* path, const PilotRecord* record) {
    std::string target = win32::ResolvePath(path);
    std::string temporary = target + ".XXXXXX";
    int descriptor = mkstemp(temporary.data());
    if (descriptor == -1) return false;
    fchmod(descriptor, 0644);
    const auto* bytes = reinterpret_cast<const uint8_t*>(record);
    size_t left = PILOT_RECORD_SIZE;
    while (left > 0) {
        ssize_t written = write(descriptor, bytes, left);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) break;
        bytes += written;
        left -= static_cast<size_t>(written);
    }
    bool whole = left == 0;
    if (close(descriptor) != 0) whole = false;
    if (!whole || std::rename(temporary.c_str(), target.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

// A name field of the file need not end in a zero byte.
void _CopyNameField(char* out, const char (&field)[64], int size) {
    char text[65];
    size_t length = strnlen(field, sizeof field);
    std::memcpy(text, field, length);
    text[length] = 0;
    StrCopy(out, text, size);
}

}  // namespace

int CurrentPilotNumber(IniFileClass* list) {
    if (!list) return 0;
    int count = list->CountSections("Pilot%03d");
    int number = list->GetInt("CurrentPilot", "PilotID", 1);
    if (number <= 1) return count >= 1 ? 1 : 0;
    return number >= count ? count : number;
}

bool LoadCurrentPilotRecord(PilotRecord* out) {
    PilotListLoan loan;
    char path[260];
    FileManagerInterface* files = ShellFileManager();
    if (!out || !files || !loan.PilotFilePath(path, sizeof path)) return false;
    int handle = files->fmgOpenFile(path, 0);
    if (handle == -1) return false;
    // Read aside, so a short file fills only its own length of the caller's record.
    uint8_t bytes[PILOT_RECORD_SIZE];
    int got = files->fmgReadFile(handle, bytes, PILOT_RECORD_SIZE);
    // A pilot file is exactly one record. Bytes after it mean the file is not one this system
    // wrote: its fields are still read, but it does not count as whole, so no caller rewrites it
    // as a record and drops what follows.
    uint8_t beyond = 0;
    bool longer = got == PILOT_RECORD_SIZE && files->fmgReadFile(handle, &beyond, 1) > 0;
    files->fmgCloseFile(handle);
    if (got > 0) std::memcpy(out, bytes, static_cast<size_t>(got > PILOT_RECORD_SIZE ? PILOT_RECORD_SIZE : got));
    if (got != PILOT_RECORD_SIZE || longer)
        DebugTrace("Pilot file %s is %s than a pilot record (%d bytes); it is not rewritten.", path,
                   longer ? "longer" : "shorter", PILOT_RECORD_SIZE);
    return got == PILOT_RECORD_SIZE && !longer;
}

bool SaveCurrentPilotRecord(const PilotRecord* record, std::string* failure) {
    PilotListLoan loan;
    char path[260];
    if (!record || !loan.PilotFilePath(path, sizeof path)) return false;
    auto fail = [failure](const std::string& text) {
        DebugTrace("%s!", text.c_str());
        if (!failure) return;
        if (!failure->empty()) *failure += "; ";
        *failure += text;
    };
    bool written = _WritePilotFile(path, record);
    if (!written) fail(std::string("Pilot file ") + path + " could not be written; the pilot file stored before is kept");

    TextTableInterface* texts = nullptr;
    if (ShellRegistry()) AcquireComponentAs(ShellRegistry(), "TXT", &texts);
    char lastName[65], firstName[65];
    _CopyNameField(lastName, record->lastName, sizeof lastName);
    _CopyNameField(firstName, record->firstName, sizeof firstName);
    char fullName[260] = "";
    if (texts) texts->txtFormatFullName(lastName, firstName, fullName, sizeof fullName);
    char displayName[260];
    int stored = loan.list->GetInt("CurrentPilot", "PilotID", 1);
    MakeUniquePilotDisplayName(loan.list, fullName, displayName, sizeof displayName, stored);
    char section[24];  // "Pilot" and any int
    std::snprintf(section, sizeof section, "Pilot%03d", CurrentPilotNumber(loan.list));
    loan.list->SetString(section, "DisplayName", displayName);
    if (!loan.list->Save())
        fail(std::string("Pilot list ") + loan.list->GetName() + " could not be written; the list stored before is kept");
    if (texts) ReleaseComponentAs(ShellRegistry(), "TXT", &texts);
    return written;
}

int MakeUniquePilotDisplayName(IniFileClass* list, const char* baseName, char* out, int size, int pilotNumber) {
    if (!list || !out || size < 1) return 0;
    int count = list->CountSections("Pilot%03d");
    int limit = count;
    if (pilotNumber > 0) limit = pilotNumber - 1 < count ? pilotNumber - 1 : count;
    StrCopy(out, baseName, size);
    int clashes = 0;
    for (int number = 1; number <= limit; ++number) {
        char section[24];  // "Pilot" and any int
        char shown[260];
        std::snprintf(section, sizeof section, "Pilot%03d", number);
        list->GetString(section, "DisplayName", "", shown, sizeof shown, 0);
        if (StrIsEmpty(shown) || !StrEqual(out, shown, 0)) continue;
        ++clashes;
        std::snprintf(out, static_cast<size_t>(size), "%s(%d)", baseName ? baseName : "", clashes + 1);
        number = 0;  // every earlier pilot is compared again with the new name
    }
    return count + 1;
}

void GetCurrentPilotName(char* firstName, char* lastName, int* rank, int size) {
    PilotRecord record;
    std::memset(&record, 0, sizeof record);
    LoadCurrentPilotRecord(&record);
    if (firstName) _CopyNameField(firstName, record.firstName, size);
    if (lastName) _CopyNameField(lastName, record.lastName, size);
    if (rank) *rank = record.rank;
}

void GetCurrentPilotSummary(PilotRosterRecord* out) {
    if (!out) return;
    PilotRecord record;
    std::memset(&record, 0, sizeof record);
    LoadCurrentPilotRecord(&record);
    std::memset(out, 0, sizeof *out);
    out->rank = record.rank;
    out->missions = record.singlePlayer.missions;
    out->flightHours = record.singlePlayer.flightHours;
    out->airKills = record.singlePlayer.airKills;
    out->groundKills = record.singlePlayer.groundKills;
    out->status = 0;
    _CopyNameField(out->nationName, record.nationName, sizeof out->nationName);
    _CopyNameField(out->lastName, record.lastName, sizeof out->lastName);
    _CopyNameField(out->firstName, record.firstName, sizeof out->firstName);
}

void AddFlightTime(PilotStatistics& stats, float flown) {
    long seconds = stats.flightSeconds + static_cast<long>(flown > 0.0f ? std::trunc(flown) : 0.0f);
    long minutes = stats.flightMinutes + seconds / 60;
    long hours = stats.flightHours + minutes / 60;
    stats.flightSeconds = static_cast<int16_t>(seconds % 60);
    stats.flightMinutes = static_cast<int16_t>(minutes % 60);
    stats.flightHours = static_cast<int16_t>(hours > INT16_MAX ? INT16_MAX : hours);
}
