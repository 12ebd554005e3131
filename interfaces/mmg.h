// MMG: the folders of mission data, mission files, campaigns and pilots, and the pilot list.
#pragma once

class IniFileClass;

class FolderManagerInterface {
public:
    virtual void unusedSlot0() {}
    virtual void unusedSlot1() {}
    virtual void unusedSlot2() {}
    // Folder of the shared mission data (Windows-style, ends in a backslash), within size (260).
    virtual void mmgGetDataFolder(char* buffer, int size) = 0;
    virtual void unusedSlot4() {}
    virtual void unusedSlot5() {}
    virtual void unusedSlot6() {}
    virtual void unusedSlot7() {}
    // Folder of the mission files.
    virtual void mmgGetMissionFolder(char* buffer, int size) = 0;
    virtual void unusedSlot9() {}
    // Folder of the campaigns (one subfolder each).
    virtual void mmgGetCampaignFolder(char* buffer, int size) = 0;
    virtual void unusedSlot11() {}
    virtual void unusedSlot12() {}
    virtual void unusedSlot13() {}
    virtual void unusedSlot14() {}
    virtual void unusedSlot15() {}
    // Folder of the pilot files.
    virtual void mmgGetPilotFolder(char* buffer, int size) = 0;
    virtual void unusedSlot17() {}
    // Lends the pilot list; *out is null while it is already lent.
    virtual void mmgLockPilotList(IniFileClass** out) = 0;
    // Takes the pilot list back; a borrower that changed it saves it itself (IniFileClass::Save).
    virtual void mmgUnlockPilotList(IniFileClass* list) = 0;
};
