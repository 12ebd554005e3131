// MMG: the folders of the shared mission data, the mission files, the campaigns and the pilot
// files under the data root, and the pilot list lent out as an INI document built under "HOST".
#pragma once
#include <string>

#include "interfaces/mmg.h"

class IniFileClass;

// A folder of the disk as the system's path logic expects folders from the operating system:
// absolute, with '\' separators, ending in one ("" or "." is the current folder).
std::string WindowsStyleFolder(const std::string& folder);

class HostFolders final : public FolderManagerInterface {
public:
    // dataRoot: a POSIX or Windows-style folder; the folders are handed out Windows-style and
    // absolute, ending in a backslash ("\data\missions\").
    explicit HostFolders(const std::string& dataRoot);
    ~HostFolders();
    HostFolders(const HostFolders&) = delete;
    HostFolders& operator=(const HostFolders&) = delete;

    void mmgGetDataFolder(char* buffer, int size) override;
    void mmgGetMissionFolder(char* buffer, int size) override;
    void mmgGetCampaignFolder(char* buffer, int size) override;
    void mmgGetPilotFolder(char* buffer, int size) override;
    void mmgLockPilotList(IniFileClass** out) override;
    void mmgUnlockPilotList(IniFileClass* list) override;

    // Frees the pilot list; must run while the host's shell is bound (the host's exit does it).
    void Close();
    bool IsPilotListLocked() const { return m_locked; }
    // The pilot list's file (Windows-style): "Pilots.ini" in the pilot folder.
    std::string PilotListFile() const { return m_pilotFolder + "Pilots.ini"; }

    static constexpr const char* kDataFolder = "missiondata";
    static constexpr const char* kMissionFolder = "missions";
    static constexpr const char* kCampaignFolder = "campaigns";
    static constexpr const char* kPilotFolder = "pilots";

private:
    std::string m_dataFolder;
    std::string m_missionFolder;
    std::string m_campaignFolder;
    std::string m_pilotFolder;
    IniFileClass* m_pilotList = nullptr;
    bool m_locked = false;
};
