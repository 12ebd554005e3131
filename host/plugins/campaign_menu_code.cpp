// The host's campaign menus, one menu-code library per menu (its entry names the menu), all driving
// the campaign engine through CPE as the campaign expects its host's menus to:
//   0 NewCampaignMenuCode: the campaigns found, the services of the chosen one, the career units of
//     the chosen service with their start date and description, difficulty, pace and the save
//     name; Start fills a CampaignSetup, starts the campaign and builds its first mission.
//   1 LoadCampaignMenuCode: the saves of the pilot folder with the campaign, career and date of
//     each, read from the save's head; Load resumes the chosen one and builds its next mission.
//   2 CampaignBaseMenuCode: the campaign's base between missions: its text, the mission screens
//     and the way into the flight.
//   3 CampaignEndMenuCode: the award and end menus: the campaign's text, and on to the menu the
//     campaign named last (msnGetNextMenuName); a single mission's award menu uses it too.
// A click on an item with a destination menu is navigation, as in the demo menus: "@BACK" goes
// back, "@EXIT n" ends the menus with n (reported to the "MCL" log; 2 is a quit), "@FLY" ends them
// with 0 for the flight, any other name is jumped to; Escape is a click on item 1. Mistakes are named in the menu's notice
// item; nothing the user or a file gives is trusted as a path.
#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/containers.h"
#include "core/ini_file.h"
#include "core/shell.h"
#include "host/plugins/host_menu_code_base.h"
#include "host/plugins/menu_code_families.h"
#include "interfaces/campaign_records.h"
#include "interfaces/cpe.h"
#include "interfaces/fmg.h"
#include "interfaces/input_event.h"
#include "interfaces/library_exports.h"
#include "interfaces/menu_code.h"
#include "interfaces/menu_items.h"
#include "interfaces/mission_records.h"
#include "interfaces/mmg.h"
#include "interfaces/mnu.h"
#include "interfaces/msn.h"
#include "interfaces/registry.h"
#include "interfaces/txt.h"
#include "platform/win32/paths.h"

namespace {

using namespace host_menus;

constexpr const char* kTextFile = "CampaignMenus.str";
constexpr const char* kMissionTypeFile = "MissionType.str";
constexpr int kNameSize = 260;
// Room for the names CPE appends: far more campaigns, services and units than any data set has.
constexpr int kNameBufferSize = 256 * kNameSize;
// The smallest file a save can be: its setup record, the turn state, the empty counts and the
// career unit's ten texts, with no force at all.
constexpr int kSmallestSave = 1332 + 16 + 4 + 4 + 4 + 8 + 4 + 8 + 4 + 10 * 260;
constexpr int kSaveNameLength = 64;
// The modes a new campaign hands the player's unit, as simhost's own campaign does: the unit's
// full strength at the start, and its weapons resupplied after each mission.
constexpr int kStartStrengthMode = 2;
constexpr int kWeaponSupplyMode = 1;

// The new-campaign menu.
constexpr int kItemCampaigns = 4;
constexpr int kItemServices = 5;
constexpr int kItemUnits = 6;
constexpr int kItemDifficulty = 7;
constexpr int kItemPace = 8;
constexpr int kItemSaveName = 9;
constexpr int kItemUnitText = 10;

// The load menu.
constexpr int kItemSaves = 4;
enum SaveColumn { SAVE_COLUMN_NAME, SAVE_COLUMN_CAMPAIGN, SAVE_COLUMN_CAREER, SAVE_COLUMN_DATE };

// The base and end menus: the campaign's text.
constexpr int kItemCampaignText = 4;

void _Copy(char* out, size_t size, const char* text) { std::snprintf(out, size, "%s", text ? text : ""); }

bool _EndsWithNoCase(const std::string& text, const char* end) {
    size_t length = std::strlen(end);
    if (text.size() < length) return false;
    for (size_t i = 0; i < length; ++i)
        if (std::toupper(static_cast<unsigned char>(text[text.size() - length + i])) !=
            std::toupper(static_cast<unsigned char>(end[i])))
            return false;
    return true;
}

// A save name stays a plain file name in the pilot folder: letters, digits, spaces, '_' and '-'.
bool _IsPlainSaveName(const char* name) {
    size_t length = std::strlen(name);
    if (length < 1 || length > static_cast<size_t>(kSaveNameLength) || name[0] == ' ' || name[length - 1] == ' ')
        return false;
    for (size_t i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        if (!std::isalnum(c) && c != ' ' && c != '_' && c != '-') return false;
    }
    return true;
}

// YYYYMMDD as the career units give their start dates.
std::string _FormatDayNumber(int number) {
    int year = number / 10000, month = number / 100 % 100, day = number % 100;
    char text[32];
    if (number > 0 && month >= 1 && month <= 12 && day >= 1 && day <= 31)
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    else
        std::snprintf(text, sizeof text, "%d", number);
    return text;
}

std::vector<std::string> _Strings(StringBufferClass& buffer) {
    std::vector<std::string> out;
    for (buffer.Rewind(); buffer.HasMore(); buffer.Next()) out.emplace_back(buffer.GetCurrent());
    return out;
}

class CampaignMenuCode : public HostMenuCodeBase {
public:
    CampaignMenuCode() : HostMenuCodeBase(kTextFile, MNU_MSG_JUMP_ITEM_MENU) {}

protected:
    std::vector<Component> _Components() override {
        return {_Slot("MCL", &m_log),     _Slot("MNU", &m_menus),   _Slot("CPE", &m_campaign), _Slot("MSN", &m_mission),
                _Slot("TXT", &m_texts),   _Slot("MMG", &m_folders), _Slot("FMG", &m_files)};
    }
    void _FirstUpdate() override {
        if (m_campaign) _Start();
        else if (_NeedsCampaign()) _Notice(_Text("CAMPAIGN_NO_ENGINE"));
    }
    // Whether the menu is a mistake without a campaign engine.
    virtual bool _NeedsCampaign() { return true; }

    // The text of key formatted with one value.
    std::string _Format(const char* key, const std::string& value) {
        char text[1024];
        std::snprintf(text, sizeof text, "%s", _Text(key));
        std::string out;
        const char* at = std::strstr(text, "%s");
        if (!at) return text;
        out.assign(text, static_cast<size_t>(at - text));
        out += value;
        out += at + 2;
        return out;
    }
    void _ShowCampaignText() {
        auto* area = _Item<TextAreaInterface>(kItemCampaignText, MENUIF_TEXTAREA);
        CampaignStatus* status = nullptr;
        if (m_campaign) m_campaign->cmpGetCampaignStatus(&status);
        if (!area || !status) return;
        area->ClearText();
        if (status->text[0]) area->AddText(status->text, 2);
    }
    // The next mission of the running campaign, and on to the menu the campaign named for it,
    // with the main menu remembered underneath; false (and a notice) when it has no flight.
    bool _OnToNextMission() {
        m_campaign->cmpCreateNextMission();
        MissionRecord* mission = nullptr;
        if (m_mission) m_mission->msnGetMission(&mission);
        if (!mission || mission->aircraftMissions.count < 1) {
            _Notice(_Text("CAMPAIGN_NO_MISSION"));
            return false;
        }
        // Leaving the campaign's screens leads to the main menu, as from its debriefing.
        char mainMenu[kNameSize] = "";
        if (IniFileClass* ini = m_menus->mnuGetMenuIni(0))
            ini->GetString("Navigation", "MainMenu", "", mainMenu, sizeof mainMenu, 0);
        m_menus->mnuSetRememberMenu(0);
        m_menus->mnuClearMenuNames();
        if (mainMenu[0]) m_menus->mnuPushMenuName(mainMenu);
        // cmpCreateNextMission named the campaign's base screen as the default menu.
        m_menus->mnuPostMessage(MNU_MSG_JUMP_ITEM_MENU, -1);
        return true;
    }

    CampaignEngineInterface* m_campaign = nullptr;
    MissionControlInterface* m_mission = nullptr;
    FolderManagerInterface* m_folders = nullptr;
    FileManagerInterface* m_files = nullptr;
};

class NewCampaignMenuCode final : public CampaignMenuCode {
protected:
    void _Start() override {
        auto* difficulty = _Item<ListFieldInterface>(kItemDifficulty, MENUIF_LIST);
        auto* pace = _Item<ListFieldInterface>(kItemPace, MENUIF_LIST);
        for (auto* list : {difficulty, pace}) {
            if (!list) continue;
            list->Clear();
            const char* stem = list == difficulty ? "CAMPAIGN_DIFFICULTY_%d" : "CAMPAIGN_PACE_%d";
            for (int level = 0; level < 3; ++level) {
                char key[64];
                std::snprintf(key, sizeof key, stem, level);
                list->AddString(_Text(key));
            }
            list->SetSelection(1);
        }
        if (auto* saveName = _Item<EditFieldInterface>(kItemSaveName, MENUIF_EDIT)) {
            char current[kNameSize] = "";
            saveName->GetText(current, sizeof current);
            if (!current[0]) saveName->SetText(_Text("CAMPAIGN_DEFAULT_SAVE"));
        }
        auto* campaigns = _Item<ListFieldInterface>(kItemCampaigns, MENUIF_LIST);
        if (!campaigns || !m_campaign) return;
        campaigns->Clear();
        StringBufferClass names;
        names.Allocate(kNameBufferSize);
        if (m_campaign->cmpLoadCampaignList() > 0) m_campaign->cmpGetCampaignNames(&names);
        for (const std::string& name : _Strings(names)) campaigns->AddString(name.c_str());
        if (campaigns->GetCount() < 1) {
            _Notice(_Text("CAMPAIGN_NONE_FOUND"));
            return;
        }
        campaigns->SetSelection(0);
        _CampaignChosen();
    }
    void _ItemChanged(int item) override {
        if (item == kItemCampaigns) _CampaignChosen();
        if (item == kItemServices) _ServiceChosen();
        if (item == kItemUnits) _UnitChosen();
    }
    bool _GoOn() override {
        _StartCampaign();
        return true;
    }

private:
    static std::string _Selected(ListFieldInterface* list) {
        char text[kNameSize] = "";
        if (!list || !list->GetSelectedText(text, sizeof text)) return "";
        return text;
    }
    void _CampaignChosen() {
        auto* services = _Item<ListFieldInterface>(kItemServices, MENUIF_LIST);
        std::string campaign = _Selected(_Item<ListFieldInterface>(kItemCampaigns, MENUIF_LIST));
        if (!services || campaign.empty()) return;
        services->Clear();
        m_campaign->cmpSelectCampaign(campaign.c_str());
        StringBufferClass names;
        names.Allocate(kNameBufferSize);
        if (m_campaign->cmpGetServiceCount() > 0) m_campaign->cmpGetServiceNames(&names);
        for (const std::string& name : _Strings(names)) services->AddString(name.c_str());
        if (services->GetCount() < 1) {
            _Notice(_Format("CAMPAIGN_NO_SERVICES", campaign));
            _ServiceChosen();
            return;
        }
        _Notice("");
        services->SetSelection(0);
        _ServiceChosen();
    }
    void _ServiceChosen() {
        auto* units = _Item<ListFieldInterface>(kItemUnits, MENUIF_LIST);
        if (!units) return;
        units->Clear();
        m_unitNumbers.clear();
        std::string service = _Selected(_Item<ListFieldInterface>(kItemServices, MENUIF_LIST));
        m_nation = service.empty() || !m_mission ? -1 : m_mission->msnGetNationId(service.c_str());
        if (!service.empty()) {
            StringBufferClass names;
            names.Allocate(kNameBufferSize);
            int sections = m_campaign->cmpGetUnitCount(m_nation);
            if (sections > 0) m_campaign->cmpGetUnitNames(m_nation, &names);
            std::vector<std::string> listed = _Strings(names);
            for (size_t i = 0; i < listed.size(); ++i) {
                units->AddString(listed[i].c_str());
                // A unit's number is its section's; names are listed in number order, so they
                // match one to one unless a section has no name.
                m_unitNumbers.push_back(static_cast<int>(listed.size()) == sections ? static_cast<int>(i) + 1 : -1);
            }
            if (listed.empty()) _Notice(_Format("CAMPAIGN_NO_UNITS", service));
            else _Notice("");
        }
        if (units->GetCount() > 0) units->SetSelection(0);
        _UnitChosen();
    }
    void _UnitChosen() {
        auto* area = _Item<TextAreaInterface>(kItemUnitText, MENUIF_TEXTAREA);
        if (!area) return;
        area->ClearText();
        auto* units = _Item<ListFieldInterface>(kItemUnits, MENUIF_LIST);
        int chosen = units ? units->GetSelection() : -1;
        if (chosen < 0 || chosen >= static_cast<int>(m_unitNumbers.size()) || m_unitNumbers[chosen] < 1) return;
        int unit = m_unitNumbers[chosen];
        char description[kNameSize] = "";
        m_campaign->cmpGetUnitDescFile(m_nation, unit, description, sizeof description);
        char campaignFolder[kNameSize] = "";
        if (m_folders) m_folders->mmgGetCampaignFolder(campaignFolder, sizeof campaignFolder);
        // The description lies in the campaign's folder; a name that would climb out of it is
        // not followed.
        if (description[0] && campaignFolder[0] && !std::strstr(description, "..") && !std::strchr(description, ':'))
            area->LoadHtmlFile((std::string(campaignFolder) + description).c_str());
        // A description is laid out from the top of the area whatever was added before it, so
        // the start date follows it: on the line after its last, at its left edge.
        int cursorX = 0, cursorY = 0;
        area->GetCursor(&cursorX, &cursorY);
        area->SetCursor(0, cursorY);
        area->AddText(_Format("CAMPAIGN_UNIT_START", _FormatDayNumber(m_campaign->cmpGetUnitStartDate(m_nation, unit))).c_str(), 2);
    }
    void _StartCampaign() {
        auto* units = _Item<ListFieldInterface>(kItemUnits, MENUIF_LIST);
        std::string campaign = _Selected(_Item<ListFieldInterface>(kItemCampaigns, MENUIF_LIST));
        std::string service = _Selected(_Item<ListFieldInterface>(kItemServices, MENUIF_LIST));
        std::string unit = _Selected(units);
        if (campaign.empty()) return _Notice(_Text("CAMPAIGN_NONE_FOUND"));
        if (service.empty()) return _Notice(_Format("CAMPAIGN_NO_SERVICES", campaign));
        if (unit.empty()) return _Notice(_Format("CAMPAIGN_NO_UNITS", service));
        char saveName[kNameSize] = "";
        if (auto* edit = _Item<EditFieldInterface>(kItemSaveName, MENUIF_EDIT)) edit->GetText(saveName, sizeof saveName);
        if (!_IsPlainSaveName(saveName)) return _Notice(_Format("CAMPAIGN_BAD_SAVE_NAME", saveName));

        CampaignSetup setup;
        std::memset(&setup, 0, sizeof setup);
        _Copy(setup.menuText, sizeof setup.menuText, (campaign + ", " + unit).c_str());
        _Copy(setup.campaignName, sizeof setup.campaignName, campaign.c_str());
        _Copy(setup.serviceName, sizeof setup.serviceName, service.c_str());
        _Copy(setup.careerUnitName, sizeof setup.careerUnitName, unit.c_str());
        auto* difficulty = _Item<ListFieldInterface>(kItemDifficulty, MENUIF_LIST);
        auto* pace = _Item<ListFieldInterface>(kItemPace, MENUIF_LIST);
        setup.difficulty = difficulty && difficulty->GetSelection() >= 0 ? difficulty->GetSelection() : 1;
        setup.pace = pace && pace->GetSelection() >= 0 ? pace->GetSelection() : 1;
        setup.startStrengthMode = kStartStrengthMode;
        setup.weaponSupplyMode = kWeaponSupplyMode;
        m_campaign->cmpSetSaveName(saveName);
        m_campaign->cmpStartNewCamapign(&setup);
        // Data that cannot run the campaign up to the career's start starts none.
        CampaignStatus* status = nullptr;
        m_campaign->cmpGetCampaignStatus(&status);
        if (!status || !status->campaignFolder) return _Notice(_Format("CAMPAIGN_CANNOT_START", campaign));
        _Record("Started", setup.difficulty * 10 + setup.pace);
        _OnToNextMission();
    }

    int m_nation = -1;
    std::vector<int> m_unitNumbers;  // per listed unit: its section number, -1 when unknown
};

class LoadCampaignMenuCode final : public CampaignMenuCode {
protected:
    void _Start() override {
        auto* table = _Item<TextListInterface>(kItemSaves, MENUIF_TEXTLIST);
        if (!table || !m_campaign) return;
        table->ClearRows();
        m_saves.clear();
        StringBufferClass names;
        names.Allocate(kNameBufferSize);
        if (m_campaign->cmpLoadCampaignList() > 0) m_campaign->cmpGetCampaignNames(&names);
        std::vector<std::string> campaigns = _Strings(names);
        char folder[kNameSize] = "";
        if (m_folders) m_folders->mmgGetPilotFolder(folder, sizeof folder);
        for (const std::string& file : win32::ListFolder(folder, win32::ListKind::Files)) {
            // A backslash in a file's name would be a folder to the system's paths: such a file
            // is no save of this folder.
            if (!_EndsWithNoCase(file, ".SAV") || file.size() >= static_cast<size_t>(kNameSize) ||
                file.find_first_of("\\:") != std::string::npos)
                continue;
            Save save;
            save.file = file;
            save.readable = _ReadHeader(std::string(folder) + file, file, campaigns, &save);
            int row = static_cast<int>(m_saves.size());
            m_saves.push_back(save);
            std::string shown = file.substr(0, file.size() - 4);
            table->AddCell(-1, SAVE_COLUMN_NAME, shown.c_str(), 2, row);
            if (save.readable) {
                table->AddCell(row, SAVE_COLUMN_CAMPAIGN, save.header.campaignName, 2, row);
                table->AddCell(row, SAVE_COLUMN_CAREER, save.header.careerUnitName, 2, row);
                char date[32];
                std::snprintf(date, sizeof date, "%04d-%02d-%02d", save.header.year, save.header.month, save.header.day);
                table->AddCell(row, SAVE_COLUMN_DATE, date, 2, row);
            } else {
                table->AddCell(row, SAVE_COLUMN_CAMPAIGN, _Text("CAMPAIGN_SAVE_UNREADABLE"), 2, row);
            }
        }
        if (m_saves.empty()) {
            _Notice(_Text("CAMPAIGN_NO_SAVES"));
            return;
        }
        table->SetSelectedRow(0);
    }
    bool _GoOn() override {
        auto* table = _Item<TextListInterface>(kItemSaves, MENUIF_TEXTLIST);
        int row = table ? table->GetSelectedRow() : -1;
        if (row < 0 || row >= static_cast<int>(m_saves.size())) {
            _Notice(_Text(m_saves.empty() ? "CAMPAIGN_NO_SAVES" : "CAMPAIGN_CHOOSE_SAVE"));
            return true;
        }
        const Save& save = m_saves[static_cast<size_t>(row)];
        if (!save.readable) {
            _Notice(_Format(save.unknownCampaign ? "CAMPAIGN_SAVE_OF_UNKNOWN_CAMPAIGN" : "CAMPAIGN_SAVE_DAMAGED", save.file));
            return true;
        }
        m_campaign->cmpLoadCampaign(save.file.c_str());
        // A head that reads well says nothing of the rest: a save the engine could not take whole
        // runs no campaign, and its status names no folder.
        CampaignStatus* status = nullptr;
        m_campaign->cmpGetCampaignStatus(&status);
        if (!status || !status->campaignFolder) {
            _Notice(_Format("CAMPAIGN_SAVE_DAMAGED", save.file));
            return true;
        }
        _Record("Loaded", row);
        _OnToNextMission();
        return true;
    }

private:
    struct Save {
        std::string file;
        CampaignSetup header;
        bool readable = false;
        bool unknownCampaign = false;
    };

    // The save's head through CPE. Its integers start as a pattern no save writes, so a file cut
    // short inside the head shows; the texts must be whole and the campaign one that is there.
    bool _ReadHeader(const std::string& path, const std::string& file, const std::vector<std::string>& campaigns, Save* save) {
        std::memset(&save->header, 0xFF, sizeof save->header);
        for (char* text : {save->header.menuText, save->header.campaignName, save->header.serviceName,
                           save->header.careerUnitName, save->header.aircraftTypeName})
            text[0] = '\0';
        int size = m_files ? m_files->fmgGetFileSize(path.c_str()) : -1;
        if (size < kSmallestSave) return false;
        m_campaign->cmpReadSaveHeader(file.c_str(), &save->header);
        const CampaignSetup& h = save->header;
        bool whole = h.year >= 1 && h.year <= 9999 && h.month >= 1 && h.month <= 12 && h.day >= 1 && h.day <= 31 &&
                     h.missionCount >= 0 && h.difficulty >= 0 && h.difficulty <= 2 && h.pace >= 0 && h.pace <= 2;
        for (const char* text : {h.campaignName, h.serviceName, h.careerUnitName})
            if (!text[0] || std::memchr(text, '\0', kNameSize) == nullptr) whole = false;
        if (!whole) return false;
        for (const std::string& campaign : campaigns)
            if (strcasecmp(campaign.c_str(), h.campaignName) == 0) return true;
        save->unknownCampaign = true;
        return false;
    }

    std::vector<Save> m_saves;
};

class CampaignBaseMenuCode final : public CampaignMenuCode {
protected:
    void _Start() override {
        _ShowCampaignText();
        MissionRecord* mission = nullptr;
        // The briefing's mission paragraph: the mission control builds it on request, once a mission.
        if (m_mission) m_mission->msnMakeMissionSummary();
        if (m_mission) m_mission->msnGetMission(&mission);
        _Record("Flights", mission ? mission->aircraftMissions.count : 0);
        _ShowNextMission(mission);
        // A save of the turn that failed (a full disk) is said where the player looks next.
        CampaignStatus* status = nullptr;
        if (m_campaign) m_campaign->cmpGetCampaignStatus(&status);
        if (status && status->saveFailure[0]) _Notice(_Format("CAMPAIGN_NOT_SAVED", status->saveFailure));
    }

private:
    // The mission waiting at the base, below the campaign's text: after the first turn the
    // campaign has no text of its own and the base would show nothing else.
    void _ShowNextMission(const MissionRecord* mission) {
        auto* area = _Item<TextAreaInterface>(kItemCampaignText, MENUIF_TEXTAREA);
        if (!area || !mission || mission->aircraftMissions.count < 1 || !m_texts) return;
        std::string what;
        m_texts->txtLoadTextFile(kMissionTypeFile);
        if (const char* type = m_texts->txtGetTextByIndex(kMissionTypeFile, mission->header.missionType)) what = type;
        m_texts->txtUnloadTextFile(kMissionTypeFile);
        char date[kNameSize] = "";
        m_texts->txtFormatDate(&mission->header.startDate, date, sizeof date, 6);
        if (!what.empty() && date[0]) what += ", ";
        what += date;
        CampaignStatus* status = nullptr;
        if (m_campaign) m_campaign->cmpGetCampaignStatus(&status);
        if (status && status->text[0]) area->NewLine();
        area->AddText(_Format("CAMPAIGN_NEXT_MISSION", what).c_str(), 2);
    }
};

class CampaignEndMenuCode final : public CampaignMenuCode {
protected:
    void _Start() override { _ShowCampaignText(); }
    // A single mission's award menu leads on in the same way, with no campaign behind it.
    bool _NeedsCampaign() override { return false; }
    // On to the menu the campaign named last: its base screen for the next mission, or the end
    // of the campaign.
    bool _GoOn() override {
        char next[kNameSize] = "";
        if (m_mission) m_mission->msnGetNextMenuName(next, sizeof next);
        if (!next[0]) return false;
        m_menus->mnuSetDefaultMenu(next);
        m_menus->mnuPostMessage(MNU_MSG_JUMP_ITEM_MENU, -1);
        return true;
    }
};

// Each library binds its shell under an owner code of its own: the names CPE lists go into blocks
// of MEM, and one library's exit frees only its own.
HostMenuCodeLibrary<NewCampaignMenuCode> g_newCampaign("CMN");
HostMenuCodeLibrary<LoadCampaignMenuCode> g_loadCampaign("CML");
HostMenuCodeLibrary<CampaignBaseMenuCode> g_campaignBase("CMB");
HostMenuCodeLibrary<CampaignEndMenuCode> g_campaignEnd("CME");

}  // namespace

void InitCampaignMenuCode(int menu, ComponentRegistryInterface* registry, MenuCodeInterface** out) {
    switch (menu) {
    case 0: g_newCampaign.Init(registry, out); break;
    case 1: g_loadCampaign.Init(registry, out); break;
    case 2: g_campaignBase.Init(registry, out); break;
    default: g_campaignEnd.Init(registry, out); break;
    }
}

void ExitCampaignMenuCode(int menu) {
    switch (menu) {
    case 0: g_newCampaign.Exit(); break;
    case 1: g_loadCampaign.Exit(); break;
    case 2: g_campaignBase.Exit(); break;
    default: g_campaignEnd.Exit(); break;
    }
}
