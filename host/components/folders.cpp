#include "host/components/folders.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "core/ini_file.h"
#include "core/strings.h"
#include "platform/win32/paths.h"

// The root as the system's path logic expects folders from the operating system: absolute, with
// '\' separators, ending in one.
std::string WindowsStyleFolder(const std::string& dataRoot) {
    std::string resolved = win32::ResolvePath(dataRoot.empty() ? "." : dataRoot.c_str());
    char real[PATH_MAX];
    std::string root = realpath(resolved.c_str(), real) ? std::string(real) : resolved;
    for (char& c : root)
        if (c == '/') c = '\\';
    if (root.empty() || root.back() != '\\') root += '\\';
    return root;
}

namespace {

void _Copy(const std::string& folder, char* buffer, int size) {
    if (buffer) StrCopy(buffer, folder.c_str(), size);
}

// The pilot list only gains a name or two per pilot.
constexpr int kPilotListExtraSpace = 61440;

}  // namespace

HostFolders::HostFolders(const std::string& dataRoot) {
    std::string root = WindowsStyleFolder(dataRoot);
    m_dataFolder = root + kDataFolder + "\\";
    m_missionFolder = root + kMissionFolder + "\\";
    m_campaignFolder = root + kCampaignFolder + "\\";
    m_pilotFolder = root + kPilotFolder + "\\";
}

HostFolders::~HostFolders() { Close(); }

void HostFolders::Close() {
    delete m_pilotList;
    m_pilotList = nullptr;
    m_locked = false;
}

void HostFolders::mmgGetDataFolder(char* buffer, int size) { _Copy(m_dataFolder, buffer, size); }
void HostFolders::mmgGetMissionFolder(char* buffer, int size) { _Copy(m_missionFolder, buffer, size); }
void HostFolders::mmgGetCampaignFolder(char* buffer, int size) { _Copy(m_campaignFolder, buffer, size); }
void HostFolders::mmgGetPilotFolder(char* buffer, int size) { _Copy(m_pilotFolder, buffer, size); }

// One borrower at a time: a second lock while the list is out gets null.
void HostFolders::mmgLockPilotList(IniFileClass** out) {
    if (!out) return;
    if (m_locked) {
        *out = nullptr;
        return;
    }
    if (!m_pilotList) m_pilotList = new IniFileClass(PilotListFile().c_str(), 0, 0, kPilotListExtraSpace);
    *out = m_pilotList;
    m_locked = m_pilotList != nullptr;
}

void HostFolders::mmgUnlockPilotList(IniFileClass* list) {
    if (list && list == m_pilotList) m_locked = false;
}
