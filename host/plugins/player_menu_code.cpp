// The host's player menus, one menu-code library per kind of menu (its entry names the menu):
//   0 OptionsMenuCode: menus whose items show and change the player's options. The menu's own
//     file binds items to option keys in its [OptionBindings] section, one key an item:
//       Item004=GraphicsOptions,ObjectDetail,0,1,2   a list of the values given
//       Item005=Quickfray,AircraftType,@AIRCRAFT      a list of the aircraft types
//       Item006=Quickfray,MissionMap,@TERRAIN         a list of the theaters
//       Item007=Quickfray,StartTime                   an edit field or a slider: its text or value
//     A list shows each value by the text OPTION_<Key>_<value> of PlayerMenus.str when there is
//     one. Leaving the menu by a button other than item 1 stores every bound item in the options
//     (saved at once); item 1 and Escape leave them as they were.
//   1 PilotMenuCode: the pilots of the pilot list (item 4), the current one chosen; a new pilot
//     from a first and a last name (items 5 and 6) with the create item (2): a fresh pilot file in
//     the pilot folder and its section in the list, made the current pilot. Leaving by a button
//     makes the pilot chosen in the list the current one (item 1 and Escape do not).
//   2 SortieMenuCode: the single-mission set-up, bound to options as the options menus are (its
//     choices are kept for the next visit); its go-on item has the single-mission mode generate
//     the mission from them (msnNewMission with a SolosortieSetup) and enters the mission's menu.
//   3 NetworkMenuCode: a network game hosted under a session name, or joined at a loopback
//     address (the names and the address bound to options as above); on into the lobby. The
//     game the player chose (a bound GameMode: Netsortie or Netmelee) is loaded first when the
//     session ("SES") runs on another mode.
//   4 LobbyMenuCode: the session's players; the host's Start waits for the number of players its
//     list names, seats them (co-operative: the order they joined), builds the mission, starts
//     the game and ends the menus to fly; a joining player's menus end to fly once the host has
//     started. Leave leaves the session.
//   5 MissionMenuCode: the mission's own menu (briefing, roster, planning map, loadout, fly), which
//     the single mission's debriefing comes back to; it names on its notice item a flight that
//     could not be written into the pilot's file.
// Navigation as in the campaign menus: "@BACK" goes back, "@EXIT n" ends the menus with n (a quit,
// reported to the "MCL" log), "@FLY" ends them to fly, any other name is entered; Escape is a
// click on item 1. Mistakes are named in the notice item (3). Nothing typed becomes a path.
#include <strings.h>

#include <arpa/inet.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "core/folders.h"
#include "core/ini_file.h"
#include "core/shell.h"
#include "host/plugins/host_menu_code_base.h"
#include "host/plugins/menu_session.h"
#include "interfaces/aircraft_types.h"
#include "interfaces/fmg.h"
#include "interfaces/input_event.h"
#include "host/plugins/menu_code_families.h"
#include "interfaces/library_exports.h"
#include "interfaces/menu_code.h"
#include "interfaces/menu_items.h"
#include "interfaces/mmg.h"
#include "interfaces/mission_records.h"
#include "interfaces/mnu.h"
#include "interfaces/msn.h"
#include "interfaces/net.h"
#include "interfaces/netmode_records.h"
#include "interfaces/obj.h"
#include "interfaces/object_type.h"
#include "interfaces/opt.h"
#include "interfaces/registry.h"
#include "interfaces/ter.h"
#include "interfaces/txt.h"

namespace {

using namespace host_menus;

constexpr const char* kTextFile = "PlayerMenus.str";
constexpr int kNameSize = 260;
constexpr int kMaxItems = 255;

std::vector<std::string> _SplitCommas(const char* text) {
    std::vector<std::string> parts;
    std::string part;
    for (const char* at = text;; ++at) {
        if (*at == ',' || *at == '\0') {
            size_t first = part.find_first_not_of(" \t"), last = part.find_last_not_of(" \t");
            parts.push_back(first == std::string::npos ? "" : part.substr(first, last - first + 1));
            part.clear();
            if (*at == '\0') break;
        } else {
            part += *at;
        }
    }
    return parts;
}

// Whether the mission control's mode is the one of the configuration file of that name.
bool _ModeFileIs(MissionControlInterface* mission, const char* fileName) {
    IniFileClass* modeIni = mission ? mission->msnGetModeIni() : nullptr;
    const char* name = modeIni ? modeIni->GetName() : nullptr;
    if (!name) return false;
    const char* file = name;
    for (const char* at = name; *at; ++at)
        if (*at == '\\' || *at == '/') file = at + 1;
    return strcasecmp(file, fileName) == 0;
}

class PlayerMenuCode : public HostMenuCodeBase {
public:
    PlayerMenuCode() : HostMenuCodeBase(kTextFile, MNU_MSG_GOTO_ITEM_MENU) {}

protected:
    std::vector<Component> _Components() override {
        return {_Slot("MCL", &m_log),   _Slot("MNU", &m_menus),   _Slot("OPT", &m_options), _Slot("MMG", &m_folders),
                _Slot("FMG", &m_files), _Slot("OBJ", &m_objects), _Slot("TER", &m_terrain), _Slot("TXT", &m_texts)};
    }
    // A kind of menu's own components, acquired before the player menus' (and released after).
    std::vector<Component> _Before(std::vector<Component> own) {
        std::vector<Component> shared = PlayerMenuCode::_Components();
        own.insert(own.end(), shared.begin(), shared.end());
        return own;
    }

    // A flight the mission control could not write into the pilot's file (a full disk) is said
    // on the notice item of the menu the player comes back to; true when there was one.
    bool _SayFlightNotSaved(MissionControlInterface* mission) {
        const char* failure = mission ? mission->msnGetSaveFailure() : nullptr;
        if (!failure || !failure[0]) return false;
        std::string text = _Text("FLIGHT_NOT_SAVED");
        size_t at = text.find("%s");
        if (at == std::string::npos) text += std::string(" ") + failure;
        else text.replace(at, 2, failure);
        _Notice(text);
        return true;
    }

    OptionsInterface* m_options = nullptr;
    FolderManagerInterface* m_folders = nullptr;
    FileManagerInterface* m_files = nullptr;
    ObjectManagerInterface* m_objects = nullptr;
    TerrainInterface* m_terrain = nullptr;
};

// One bound item: its option and, for a list, the value of each entry.
struct OptionBinding {
    int item = 0;
    std::string section;
    std::string key;
    std::vector<std::string> values;
};

class OptionsMenuCode : public PlayerMenuCode {
protected:
    void _Start() override {
        IniFileClass* own = m_menus ? m_menus->mnuGetMenuIni(1) : nullptr;
        if (!own) return;
        IniFileClass* options = nullptr;
        if (m_options) m_options->optLendOptions(&options);
        for (int item = 1; item <= kMaxItems; ++item) {
            char key[16], text[1024] = "";
            std::snprintf(key, sizeof key, "Item%03d", item);
            own->GetString("OptionBindings", key, "", text, sizeof text, 0);
            std::vector<std::string> parts = _SplitCommas(text);
            if (parts.size() < 2 || parts[0].empty() || parts[1].empty()) continue;
            OptionBinding binding;
            binding.item = item;
            binding.section = parts[0];
            binding.key = parts[1];
            for (size_t i = 2; i < parts.size(); ++i) {
                if (parts[i] == "@AIRCRAFT") _AddAircraftTypes(binding.values);
                else if (parts[i] == "@TERRAIN") _AddTheaters(binding.values);
                else if (!parts[i].empty()) binding.values.push_back(parts[i]);
            }
            char current[kNameSize] = "";
            if (options) options->GetString(binding.section.c_str(), binding.key.c_str(), "", current, sizeof current, 0);
            // A list entry of the value the options hold keeps its spelling there (theaters are
            // listed in capitals), so a file that was not changed is stored as it was.
            for (std::string& value : binding.values)
                if (strcasecmp(value.c_str(), current) == 0) value = current;
            _Show(binding, current);
            m_bindings.push_back(binding);
        }
        if (options) m_options->optReturnOptions(&options);
        _Record("Bound", static_cast<int>(m_bindings.size()));
    }
    void _Leaving() override {
        if (!m_options || m_bindings.empty()) return;
        IniFileClass* options = nullptr;
        m_options->optLendOptions(&options);
        if (!options) return;
        int stored = 0;
        for (const OptionBinding& binding : m_bindings) {
            std::string value;
            if (!_Read(binding, &value)) continue;
            options->SetString(binding.section.c_str(), binding.key.c_str(), value.c_str());
            ++stored;
        }
        m_options->optSaveOptions(&options);
        _Record("Stored", stored);
    }

    // The value the item bound to the key shows now, as the options would store it; empty when
    // no item is bound to it.
    std::string _Value(const char* key) {
        std::string value;
        for (const OptionBinding& binding : m_bindings)
            if (strcasecmp(binding.key.c_str(), key) == 0 && _Read(binding, &value)) return value;
        return "";
    }

private:
    void _AddAircraftTypes(std::vector<std::string>& values) {
        if (!m_objects) return;
        ObjectTypeListInterface* list = nullptr;
        m_objects->objGetObjectTypeList(m_objects->objGetClassId("Wingframe"), &list);
        // The player flies only the types that have a cockpit of their own.
        auto* types = static_cast<AircraftTypeListInterface*>(list);
        for (int i = 0; types && i < types->GetTypeCount(); ++i)
            if (const char* name = types->GetTypeName(i); name && name[0] && types->HasCockpit(i))
                values.emplace_back(name);
    }
    void _AddTheaters(std::vector<std::string>& values) {
        for (int i = 0; m_terrain && i < m_terrain->terGetTerrainCount(); ++i)
            if (const char* name = m_terrain->terGetTerrainName(i); name && name[0]) values.emplace_back(name);
    }
    std::string _Shown(const OptionBinding& binding, const std::string& value) {
        std::string key = "OPTION_" + binding.key + "_" + value;
        const char* text = _FindText(key.c_str());
        return text ? text : value;
    }
    void _Show(const OptionBinding& binding, const char* current) {
        if (auto* list = _Item<ListFieldInterface>(binding.item, MENUIF_LIST)) {
            list->Clear();
            int chosen = 0;
            for (size_t i = 0; i < binding.values.size(); ++i) {
                list->AddString(_Shown(binding, binding.values[i]).c_str());
                if (strcasecmp(binding.values[i].c_str(), current) == 0) chosen = static_cast<int>(i);
            }
            if (!binding.values.empty()) list->SetSelection(chosen);
        } else if (auto* edit = _Item<EditFieldInterface>(binding.item, MENUIF_EDIT)) {
            edit->SetText(current);
        } else if (auto* slider = _Item<SliderInterface>(binding.item, MENUIF_SLIDER)) {
            slider->SetValue(std::atoi(current));
        }
    }
    // The item's value as the option stores it; false when the item has none.
    bool _Read(const OptionBinding& binding, std::string* value) {
        if (auto* list = _Item<ListFieldInterface>(binding.item, MENUIF_LIST)) {
            int chosen = list->GetSelection();
            if (chosen < 0 || chosen >= static_cast<int>(binding.values.size())) return false;
            *value = binding.values[static_cast<size_t>(chosen)];
            return true;
        }
        if (auto* edit = _Item<EditFieldInterface>(binding.item, MENUIF_EDIT)) {
            char text[kNameSize] = "";
            edit->GetText(text, sizeof text);
            // One line of plain text: the options file holds one value a line.
            for (char* at = text; *at; ++at)
                if (static_cast<unsigned char>(*at) < 0x20) *at = ' ';
            *value = text;
            return true;
        }
        if (auto* slider = _Item<SliderInterface>(binding.item, MENUIF_SLIDER)) {
            *value = std::to_string(slider->GetValue());
            return true;
        }
        return false;
    }

    std::vector<OptionBinding> m_bindings;
};

// The single-mission set-up: the bound items name the set-up's keys in the options section they
// are stored in; the go-on item stores them and has the single-mission mode generate the mission
// from them, then enters its destination (the mission's menu).
class SortieMenuCode final : public OptionsMenuCode {
protected:
    std::vector<Component> _Components() override { return _Before({_Slot("MSN", &m_mission)}); }
    bool _GoOn() override {
        if (!_SingleMissionMode()) {
            _Notice(_Text("SORTIE_NO_MODE"));
            return true;
        }
        _Leaving();
        SolosortieSetup setup{};
        std::snprintf(setup.header.aircraftType, sizeof setup.header.aircraftType, "%s", _Value("AircraftType").c_str());
        std::snprintf(setup.header.missionMap, sizeof setup.header.missionMap, "%s", _Value("MissionMap").c_str());
        setup.header.missionType = _Number("MissionType", 0, static_cast<int>(MissionType::SCRIPTED));
        setup.header.startDate = CalendarDate(0, 1, 1);
        setup.header.summary = nullptr;
        setup.startTimeChoice = _Number("StartTimeChoice", 0, 8);
        setup.weatherChoice = _Number("WeatherChoice", 0, 5);
        setup.enemyAirActivity = _Number("EnemyAirActivity", 0, 3);
        setup.enemyAirDefenseActivity = _Number("EnemyAirDefenseActivity", 0, 3);
        m_mission->msnNewMission(&setup);
        MissionRecord* mission = nullptr;
        m_mission->msnGetMission(&mission);
        if (!mission || mission->aircraftMissions.count < 1) {
            _Notice(_Text("SORTIE_NO_MISSION"));
            return true;
        }
        _Record("Generated", mission->header.missionType);
        // The briefing's mission paragraph: the mission control builds it on request, once a mission.
        m_mission->msnMakeMissionSummary();
        // Entered as a click on the go-on item enters its menu.
        m_menus->mnuPostMessage(MNU_MSG_GOTO_ITEM_MENU, kItemGoOn);
        return true;
    }

private:
    // Only the single-mission mode takes a set-up; the others build missions of their own from
    // whatever msnNewMission is given. It is known by its configuration file.
    bool _SingleMissionMode() { return _ModeFileIs(m_mission, "Solosortie.ini"); }
    int _Number(const char* key, int low, int high) {
        int value = std::atoi(_Value(key).c_str());
        return value < low ? low : value > high ? high : value;
    }

    MissionControlInterface* m_mission = nullptr;
};

// The mission's own menu, which the single mission's debriefing comes back to: its items lead to
// the mission's screens, the flight and the main menu; a flight that could not be written into
// the pilot's file is said on its notice item.
class MissionMenuCode final : public PlayerMenuCode {
protected:
    std::vector<Component> _Components() override { return _Before({_Slot("MSN", &m_mission)}); }
    void _Start() override { _SayFlightNotSaved(m_mission); }

private:
    MissionControlInterface* m_mission = nullptr;
};

std::string _Trimmed(const char* text) {
    std::string out = text;
    size_t first = out.find_first_not_of(' '), last = out.find_last_not_of(' ');
    return first == std::string::npos ? "" : out.substr(first, last - first + 1);
}

// -- network games ----------------------------------------------------------------------------

// The network menu's items: the player's and the session's name, the address to join (4 to 6,
// read by their fields), and Join.
constexpr int kItemJoin = 7;
// The lobby's: the players of the session and its name.
constexpr int kItemPlayers = 4;
constexpr int kItemSessionTitle = 5;
constexpr int kItemWaitFor = 6;
constexpr int kItemWaitForLabel = 9;
constexpr int kMostPlayers = 16;
// The modes' fields of the player data blob end at byte 20.
constexpr int kPlayerDataSize = 24;
constexpr int kJoinNoSession = 4;
constexpr int kJoinWaitSeconds = 10;
constexpr int kReadyWaitSeconds = 30;
constexpr int kSessionStarted = 2;
constexpr int kPreparedStep = 1;
// The lobby's choices and its chat: the side (co-operative) or the aircraft (dogfight), each with
// its label; the chat's lines, the line being written and Send.
constexpr int kItemSide = 10;
constexpr int kItemSideLabel = 11;
constexpr int kItemAircraft = 12;
constexpr int kItemAircraftLabel = 13;
constexpr int kItemChat = 14;
constexpr int kItemChatLine = 15;
constexpr int kItemSend = 16;
constexpr int kChatLineSize = 200;
constexpr size_t kChatLinesShown = 8;
// The co-operative slot table as the lobby fills it, side by side in the order the players joined:
// the friendly side's flights 1 and 2 and the enemy side's flights 3 and 4, each player leading a
// flight of his own before the next takes a wing position. A player whose side is full takes the
// other.
constexpr int kSideSeats[2][kMostPlayers / 2] = {{0, 4, 1, 5, 2, 6, 3, 7}, {8, 12, 9, 13, 10, 14, 11, 15}};
// The side a player chose, in the lobby's own word of the player data blob (offset 0): 0 friendly,
// 1 enemy.
constexpr int kSideWordAt = 0;

// A name that travels to the other machines and is shown there: letters, digits, blanks, '-', '_'
// and '.', 1 to 63 of them, no blank at either end.
bool _IsNetworkName(const std::string& text) {
    if (text.empty() || text.size() >= sizeof(NetPlayerInfo::name) || text.front() == ' ' || text.back() == ' ')
        return false;
    for (unsigned char c : text)
        if (!(std::isalnum(c) || c == ' ' || c == '-' || c == '_' || c == '.')) return false;
    return true;
}

// A name that came from another machine, as it is shown: control characters and bytes above ASCII
// become '?'.
std::string _ShownName(const char* name) {
    std::string shown = name ? name : "";
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) c = '?';
    return shown;
}

// "HOST[:PORT]": a numeric IPv4 address or a host name (letters, digits, '-' and '.', as DNS
// allows), the port 1024 to 65535; false when the text is anything else. Where a game may be
// joined from is the network layer's bind setting, not the menu's.
bool _IsJoinableAddress(const std::string& text) {
    std::string host = text;
    size_t colon = text.find(':');
    if (colon != std::string::npos) {
        std::string port = text.substr(colon + 1);
        if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) return false;
        long value = std::strtol(port.c_str(), nullptr, 10);
        if (value < 1024 || value > 65535) return false;
        host = text.substr(0, colon);
    }
    in_addr parsed{};
    if (inet_pton(AF_INET, host.c_str(), &parsed) == 1) return true;
    if (host.empty() || host.size() > 253 || host.front() == '-' || host.front() == '.') return false;
    return host.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-.") ==
           std::string::npos;
}

std::vector<NetPlayerEntry> g_listedPlayers;
std::vector<int> g_listedSides;
int _KeepListedPlayer(const NetPlayerEntry* entry) {
    if (!entry) return 1;
    g_listedPlayers.push_back(*entry);
    // The blob came from the player's machine: only its first word is read, and only a 1 is the
    // enemy side.
    int side = 0;
    const auto* blob = static_cast<const uint8_t*>(entry->info.data);
    if (blob && entry->info.dataSize >= kSideWordAt + 4) side = WireGetU32(blob + kSideWordAt) == 1 ? 1 : 0;
    g_listedSides.push_back(side);
    return 1;
}
// The players of the session in the network layer's order (the host first); names and ids only,
// and, when asked, the side each chose.
std::vector<NetPlayerEntry> _SessionPlayers(NetworkInterface* net, std::vector<int>* sides = nullptr) {
    g_listedPlayers.clear();
    g_listedSides.clear();
    if (net) net->netEnumPlayers(_KeepListedPlayer);
    std::vector<NetPlayerEntry> players;
    players.swap(g_listedPlayers);
    for (NetPlayerEntry& entry : players) {
        entry.info.data = nullptr;
        entry.info.dataSize = 0;
    }
    if (sides) sides->swap(g_listedSides);
    return players;
}

std::vector<std::string> g_chatLines;
int _KeepChatLine(const ChatLine* line) {
    if (line) g_chatLines.emplace_back(line->text, strnlen(line->text, sizeof line->text));
    return 1;
}

// What the network menus share: the network layer, and which network mode the mission control is.
class NetworkMenuBase : public OptionsMenuCode {
protected:
    std::vector<Component> _Components() override {
        return _Before({_Slot("NET", &m_net), _Slot("MSN", &m_game), _Slot("SES", &m_session)});
    }
    bool _NetworkMode() { return m_net && m_game && m_game->msnIsNetworkMission(); }
    // The co-operative mode is known by its configuration file; the dogfight mode opens none of
    // that name.
    bool _Cooperative() { return _ModeFileIs(m_game, "Netsortie.ini"); }
    // The mode's lobby step: the host shares its set-up through the session data (the dogfight's
    // host builds its whole mission), a co-operative player receives it.
    void _PrepareMission() {
        if (!_NetworkMode()) return;
        if (_Cooperative()) {
            const int step = kPreparedStep;
            m_game->msnNewMission(&step);
        } else if (m_net->netIsHost()) {
            m_game->msnNewMission(nullptr);
        }
    }

    NetworkInterface* m_net = nullptr;
    MissionControlInterface* m_game = nullptr;
    MenuSessionInterface* m_session = nullptr;
};

// The network menu: a game hosted under the session name, or one joined at an address; either way
// on into the lobby (the item's destination).
class NetworkMenuCode final : public NetworkMenuBase {
protected:
    bool _Handle(int item) override {
        if (item != kItemGoOn && item != kItemJoin) return false;
        // The game the player chose: in a session its mode library is loaded first when another
        // is, and the menus come back here to host or join it.
        std::string game = _Value("GameMode");
        if (!game.empty() && m_session && m_session->ChooseMode(game.c_str(), _MenuName().c_str(), item)) {
            _Leaving();
            _Record("ModeChosen", item);
            m_menus->mnuPostMessage(MNU_MSG_EXIT, 1);
            return true;
        }
        if (!_NetworkMode()) {
            _Notice(_Text("NET_NO_MODE"));
            return true;
        }
        std::string player = _Value("PlayerName");
        if (!_IsNetworkName(player)) {
            _Notice(_Text("NET_BAD_PLAYER_NAME"));
            return true;
        }
        _Leaving();
        m_net->netSetPlayerName(player.c_str());
        const uint8_t blob[kPlayerDataSize] = {};
        m_net->netSetPlayerData(kPlayerDataSize, blob);
        bool entered = item == kItemGoOn ? _Host() : _Join();
        // On into the lobby as a click on the item enters its menu.
        if (entered) m_menus->mnuPostMessage(MNU_MSG_GOTO_ITEM_MENU, item);
        return true;
    }

private:
    bool _Host() {
        std::string session = _Value("SessionName");
        if (!_IsNetworkName(session)) {
            _Notice(_Text("NET_BAD_SESSION_NAME"));
            return false;
        }
        SessionDesc desc{};
        desc.version = "";
        desc.name = session.c_str();
        desc.hostAddress = "";
        desc.password = "";
        desc.maxPlayers = kMostPlayers;
        if (!m_net->netHostGame(&desc)) {
            m_net->netLeaveAll();
            _Notice(_Text("NET_NOT_HOSTED"));
            return false;
        }
        _Record("Hosted", 0);
        return true;
    }
    bool _Join() {
        std::string address = _Value("JoinAddress");
        if (!_IsJoinableAddress(address)) {
            _Notice(_Text("NET_BAD_ADDRESS"));
            return false;
        }
        SessionDesc desc{};
        desc.version = "";
        desc.name = "";
        desc.hostAddress = address.c_str();
        desc.password = "";
        // A host still starting answers nobody yet: ask again for a while.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(kJoinWaitSeconds);
        while (!m_net->netJoinGame(&desc)) {
            int result = static_cast<int>(m_net->netGetJoinResult());
            if (result != kJoinNoSession || std::chrono::steady_clock::now() >= until) {
                char key[32];
                std::snprintf(key, sizeof key, "NET_NOT_JOINED_%d", result);
                const char* text = _FindText(key);
                _Notice(text ? text : _Text("NET_NOT_JOINED"));
                m_net->netLeaveAll();
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        _Record("Joined", 0);
        return true;
    }
};

// The lobby: the session's players, kept up to date; the host's Start (item 2) waits until as many
// players as the wait list names are in, then seats them, builds the mission, starts the game and
// ends the menus to fly once every player is ready; a joining player's menus end to fly when the
// host has started. Leave (item 1) leaves the session.
class LobbyMenuCode final : public NetworkMenuBase {
public:
    void Update() override {
        OptionsMenuCode::Update();
        if (!_NetworkMode() || m_leaving) return;
        m_net->netUpdate();
        if (m_frames++ % 10 == 0 || m_net->netPlayerListChanged()) {
            _PublishSide();
            _ShowPlayers();
        }
        _ShowChat();
        if (m_net->netIsHost()) {
            if (m_starting && m_net->netGetPlayerCount() >= m_wanted) _StartGame();
        } else if (_SessionStarted()) {
            _Fly(_BuildMission());
        }
    }

protected:
    void _Start() override {
        OptionsMenuCode::_Start();
        if (!_NetworkMode()) {
            _Notice(_Text("NET_NO_MODE"));
            return;
        }
        char name[260] = "";
        m_net->netGetSessionName(name, sizeof name);
        if (auto* title = _Item<StaticTextInterface>(kItemSessionTitle, MENUIF_TEXT)) {
            // A label made for a text item that had none stays hidden until it is shown.
            title->SetText(_ShownName(name).c_str());
            title->SetActive(true);
        }
        // Only the host starts the game.
        if (!m_net->netIsHost()) {
            if (auto* start = _Item<TextButtonInterface>(kItemGoOn, MENUIF_TEXTBUTTON)) start->SetActive(false);
            if (auto* waitFor = _Item<ListFieldInterface>(kItemWaitFor, MENUIF_LIST)) waitFor->SetActive(false);
            if (auto* label = _Item<StaticTextInterface>(kItemWaitForLabel, MENUIF_TEXT)) label->SetActive(false);
            _Notice(_Text("NET_WAITING_FOR_HOST"));
        }
        // The co-operative game seats each player on the side he chooses; in the dogfight each
        // flies the aircraft he chooses.
        const bool cooperative = _Cooperative();
        for (int item : {kItemSide, kItemSideLabel}) _SetShown(item, cooperative);
        for (int item : {kItemAircraft, kItemAircraftLabel}) _SetShown(item, !cooperative);
        _PrepareMission();
        _PublishSide();
        _ShowPlayers();
        // Back from a flight whose record could not be written, the player reads it here first.
        _SayFlightNotSaved(m_game);
        _Record("Lobby", m_net->netIsHost() ? 1 : 0);
    }
    bool _Handle(int item) override {
        if (item == kItemBack) {
            m_leaving = true;
            if (m_net) m_net->netLeaveAll();
            _Record("Left", 0);
            return false;
        }
        if (item == kItemSend) {
            _SendChatLine();
            return true;
        }
        if (item != kItemGoOn || !_NetworkMode() || !m_net->netIsHost()) return item == kItemGoOn;
        _Leaving();
        m_wanted = std::atoi(_Value("Players").c_str());
        if (m_wanted < 1) m_wanted = 1;
        if (m_wanted > kMostPlayers) m_wanted = kMostPlayers;
        m_starting = true;
        _Notice(_Text("NET_WAITING_FOR_PLAYERS"));
        return true;
    }

private:
    bool _SessionStarted() {
        SessionDesc desc{};
        return m_net->netGetSessionDesc(&desc) && desc.sessionState == kSessionStarted;
    }
    void _ShowPlayers() {
        auto* area = _Item<TextAreaInterface>(kItemPlayers, MENUIF_TEXTAREA);
        if (!area || !m_net) return;
        area->ClearText();
        std::vector<int> sides;
        std::vector<NetPlayerEntry> players = _SessionPlayers(m_net, &sides);
        const bool cooperative = _Cooperative();
        // Each text goes on a line of its own; in the co-operative game with the side chosen.
        for (size_t k = 0; k < players.size(); ++k) {
            std::string line = _ShownName(players[k].info.name);
            if (cooperative) {
                line += "  ";
                line += _Text(sides[k] == 1 ? "NET_SIDE_ENEMY" : "NET_SIDE_FRIENDLY");
            }
            area->AddText(line.c_str(), 2);
        }
    }
    void _SetShown(int item, bool shown) {
        if (auto* list = _Item<ListFieldInterface>(item, MENUIF_LIST)) list->SetActive(shown);
        if (auto* label = _Item<StaticTextInterface>(item, MENUIF_TEXT)) label->SetActive(shown);
    }
    // The side the player chose goes to every machine in his player data whenever it changes.
    void _PublishSide() {
        if (!_Cooperative() || !m_net) return;
        int side = _Value("Side") == "1" ? 1 : 0;
        if (side == m_publishedSide) return;
        uint8_t blob[kPlayerDataSize] = {};
        m_net->netGetPlayerData(blob, kPlayerDataSize);
        WirePutU32(blob + kSideWordAt, static_cast<uint32_t>(side));
        m_net->netSendPlayerData(blob);
        m_publishedSide = side;
        _Record("Side", side);
    }
    // The chat's new lines, as they came from the other machines: control characters and bytes
    // above ASCII shown as '?'.
    void _ShowChat() {
        if (!m_net->netHasChatLines()) return;
        g_chatLines.clear();
        m_net->netReadChatLines(0, _KeepChatLine, 1);
        _Record("ChatLines", static_cast<int>(g_chatLines.size()));
        for (const std::string& line : g_chatLines) m_chat.push_back(_ShownName(line.c_str()));
        g_chatLines.clear();
        // The newest lines the area holds, written again whole, as the players' list is.
        while (m_chat.size() > kChatLinesShown) m_chat.erase(m_chat.begin());
        auto* area = _Item<TextAreaInterface>(kItemChat, MENUIF_TEXTAREA);
        if (!area) return;
        area->ClearText();
        for (const std::string& line : m_chat) area->AddText(line.c_str(), 2);
    }
    void _SendChatLine() {
        auto* field = _Item<EditFieldInterface>(kItemChatLine, MENUIF_EDIT);
        if (!field || !_NetworkMode()) return;
        char text[kNameSize] = "";
        field->GetText(text, sizeof text);
        // One line of plain text, at most kChatLineSize characters.
        std::string line = _Trimmed(text).substr(0, kChatLineSize);
        for (char& c : line)
            if (static_cast<unsigned char>(c) < 0x20) c = ' ';
        if (line.empty()) return;
        m_net->netAddChatText(line.c_str(), -1, -1);
        field->SetText("");
        _Record("ChatSent", static_cast<int>(line.size()));
    }
    // The mission built from the host's session data; false when it has no flights.
    bool _BuildMission() {
        if (_Cooperative()) {
            m_game->msnNewMission(nullptr);
        } else {
            m_game->msnNewMission(nullptr);
            // The dogfight's player flies the aircraft he chose (the first of the list when the
            // choice names no type).
            MissionRecord* mission = nullptr;
            m_game->msnGetMission(&mission);
            if (mission) mission->aircraftTypeIndex = _ChosenAircraftType();
        }
        MissionRecord* mission = nullptr;
        m_game->msnGetMission(&mission);
        return mission && mission->aircraftMissions.count > 0;
    }
    void _StartGame() {
        m_starting = false;
        MissionRecord* mission = nullptr;
        m_game->msnGetMission(&mission);
        if (_Cooperative() && mission && mission->modeSettings) {
            _PublishSide();
            auto* session = static_cast<CoopSessionData*>(mission->modeSettings);
            std::memset(session->players, 0, sizeof session->players);
            std::vector<int> sides;
            std::vector<NetPlayerEntry> players = _SessionPlayers(m_net, &sides);
            int seated[2] = {0, 0};
            for (size_t k = 0; k < players.size(); ++k) {
                int side = sides[k];
                if (seated[side] >= kMostPlayers / 2) side = 1 - side;
                if (seated[side] >= kMostPlayers / 2) break;
                session->players[kSideSeats[side][seated[side]++]] = players[k].playerId;
            }
        }
        bool built = _BuildMission();
        m_net->netStartGame();
        _Fly(built);
    }
    // Ready, and once every player is (the host waits a while), the menus end to fly.
    void _Fly(bool built) {
        if (!built) {
            _Notice(_Text("NET_NO_MISSION"));
            return;
        }
        m_net->netSetReady(1);
        if (m_net->netIsHost()) {
            auto until = std::chrono::steady_clock::now() + std::chrono::seconds(kReadyWaitSeconds);
            while (!m_net->netAreAllReady() && m_net->netGetPlayerCount() > 1 && std::chrono::steady_clock::now() < until) {
                m_net->netUpdate();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        m_leaving = true;
        _Record("Fly", 0);
        m_menus->mnuPostMessage(MNU_MSG_EXIT, 1);
    }

    int _ChosenAircraftType() {
        std::string chosen = _Value("DogfightAircraft");
        ObjectTypeListInterface* list = nullptr;
        if (m_objects) m_objects->objGetObjectTypeList(m_objects->objGetClassId("Wingframe"), &list);
        auto* types = static_cast<AircraftTypeListInterface*>(list);
        for (int i = 0; types && !chosen.empty() && i < types->GetTypeCount(); ++i)
            if (const char* name = types->GetTypeName(i); name && strcasecmp(name, chosen.c_str()) == 0) return i;
        return 0;
    }

    bool m_starting = false;
    bool m_leaving = false;
    int m_wanted = 1;
    int m_frames = 0;
    int m_publishedSide = -1;
    std::vector<std::string> m_chat;
};

// The pilot menu's own items.
constexpr int kItemPilots = 4;
constexpr int kItemFirstName = 5;
constexpr int kItemLastName = 6;
constexpr int kPilotFileSize = 23812;
constexpr int kLastNameAt = 204;
constexpr int kFirstNameAt = 268;
constexpr int kPilotNameSize = 64;
constexpr int kMaxPilots = 999;

// A pilot's name: letters, digits, blanks, '-', '.' and '\'', at most 63 characters.
bool _IsPilotName(const char* name) {
    size_t length = std::strlen(name);
    if (length >= static_cast<size_t>(kPilotNameSize)) return false;
    for (size_t i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        if (!std::isalnum(c) && c != ' ' && c != '-' && c != '.' && c != '\'') return false;
    }
    return true;
}


class PilotMenuCode final : public PlayerMenuCode {
protected:
    void _Start() override { _FillPilots(); }
    bool _GoOn() override {
        _CreatePilot();
        return true;
    }
    void _Leaving() override {
        auto* pilots = _Item<ListFieldInterface>(kItemPilots, MENUIF_LIST);
        if (!pilots || pilots->GetSelection() < 0 || !m_folders) return;
        IniFileClass* list = nullptr;
        m_folders->mmgLockPilotList(&list);
        if (!list) return;
        int chosen = pilots->GetSelection() + 1;
        if (chosen <= list->CountSections("Pilot%03d") && list->GetInt("CurrentPilot", "PilotID", 1) != chosen) {
            list->SetInt("CurrentPilot", "PilotID", chosen);
            list->Save();
            _Record("PilotChosen", chosen);
            char section[16], name[kNameSize] = "";
            std::snprintf(section, sizeof section, "Pilot%03d", chosen);
            list->GetString(section, "DisplayName", "", name, sizeof name, 0);
            m_folders->mmgUnlockPilotList(list);
            _NameInNetworkGames(name);
            return;
        }
        m_folders->mmgUnlockPilotList(list);
    }

private:
    // The pilot who becomes current is the one the network games name: the network menu's name
    // follows him (without the "(2)" that tells two pilots of one name apart in the list).
    void _NameInNetworkGames(std::string name) {
        size_t mark = name.find('(');
        if (mark != std::string::npos && !name.empty() && name.back() == ')') name = _Trimmed(name.substr(0, mark).c_str());
        if (!m_options || !_IsNetworkName(name)) return;
        IniFileClass* options = nullptr;
        m_options->optLendOptions(&options);
        if (!options) return;
        options->SetString("MultiplayerOptions", "PlayerName", name.c_str());
        m_options->optSaveOptions(&options);
    }
    void _FillPilots() {
        auto* pilots = _Item<ListFieldInterface>(kItemPilots, MENUIF_LIST);
        if (!pilots || !m_folders) return;
        pilots->Clear();
        IniFileClass* list = nullptr;
        m_folders->mmgLockPilotList(&list);
        if (!list) return;
        int count = list->CountSections("Pilot%03d");
        for (int n = 1; n <= count; ++n) {
            char section[16], name[kNameSize] = "";
            std::snprintf(section, sizeof section, "Pilot%03d", n);
            list->GetString(section, "DisplayName", "", name, sizeof name, 0);
            pilots->AddString(name[0] ? name : section);
        }
        // The current pilot as the mission framework finds it: the number held within the list.
        int current = list->GetInt("CurrentPilot", "PilotID", 1);
        if (current > count) current = count;
        if (current < 1) current = 1;
        if (count > 0) pilots->SetSelection(current - 1);
        m_folders->mmgUnlockPilotList(list);
    }
    std::string _FieldText(int item) {
        char text[kNameSize] = "";
        if (auto* edit = _Item<EditFieldInterface>(item, MENUIF_EDIT)) edit->GetText(text, sizeof text);
        return _Trimmed(text);
    }
    // A file name of the pilot folder that no file holds yet, from the letters and digits of the name.
    std::string _FreeFileName(const std::string& folder, const std::string& fullName) {
        std::string stem;
        for (unsigned char c : fullName)
            if (std::isalnum(c) && stem.size() < 32) stem += static_cast<char>(c);
        if (stem.empty()) stem = "Pilot";
        for (int n = 1; n <= kMaxPilots; ++n) {
            std::string name = n == 1 ? stem : stem + std::to_string(n);
            if (!m_files->fmgFileExists((folder + name + ".plt").c_str(), 0)) return name;
        }
        return "";
    }
    // The display name no pilot of the list shows yet: the name, or the name followed by (2), (3) ...
    std::string _FreeDisplayName(IniFileClass* list, const std::string& fullName) {
        int count = list->CountSections("Pilot%03d");
        for (int clash = 1; clash <= kMaxPilots; ++clash) {
            std::string candidate = clash == 1 ? fullName : fullName + "(" + std::to_string(clash) + ")";
            bool taken = false;
            for (int n = 1; n <= count && !taken; ++n) {
                char section[16], name[kNameSize] = "";
                std::snprintf(section, sizeof section, "Pilot%03d", n);
                list->GetString(section, "DisplayName", "", name, sizeof name, 0);
                taken = strcasecmp(name, candidate.c_str()) == 0;
            }
            if (!taken) return candidate;
        }
        return fullName;
    }
    void _CreatePilot() {
        std::string first = _FieldText(kItemFirstName), last = _FieldText(kItemLastName);
        if (last.empty() || !_IsPilotName(first.c_str()) || !_IsPilotName(last.c_str())) {
            _Notice(_Text("PILOT_NAME_REFUSED"));
            return;
        }
        if (!m_folders || !m_files) return;
        char folder[kNameSize] = "";
        m_folders->mmgGetPilotFolder(folder, sizeof folder);
        std::string prefix = folder;
        if (!prefix.empty() && prefix.back() != '\\') prefix += '\\';
        std::string fullName = first.empty() ? last : first + " " + last;
        IniFileClass* list = nullptr;
        m_folders->mmgLockPilotList(&list);
        if (!list) {
            _Notice(_Text("PILOT_NO_LIST"));
            return;
        }
        int count = list->CountSections("Pilot%03d");
        std::string fileName = count < kMaxPilots ? _FreeFileName(prefix, fullName) : "";
        // The new pilot's file as the pilot manager makes one: names filled, everything else zero.
        std::vector<char> record(kPilotFileSize, 0);
        std::snprintf(&record[kLastNameAt], kPilotNameSize, "%s", last.c_str());
        std::snprintf(&record[kFirstNameAt], kPilotNameSize, "%s", first.c_str());
        int handle = fileName.empty() ? -1 : m_files->fmgCreateFile((prefix + fileName + ".plt").c_str());
        bool written = handle != -1 && m_files->fmgWriteFile(handle, record.data(), kPilotFileSize) == kPilotFileSize;
        if (handle != -1) m_files->fmgCloseFile(handle);
        if (!written) {
            m_folders->mmgUnlockPilotList(list);
            _Notice(_Text("PILOT_NOT_WRITTEN"));
            return;
        }
        char section[24];
        std::snprintf(section, sizeof section, "Pilot%03d", count + 1);
        int current = list->GetInt("CurrentPilot", "PilotID", 1);
        list->SetString(section, "Filename", fileName.c_str());
        list->SetString(section, "DisplayName", _FreeDisplayName(list, fullName).c_str());
        list->SetInt("CurrentPilot", "PilotID", count + 1);
        // A pilot the stored list does not name is no pilot: taken back whole, file and all, so
        // the menu never shows a pilot that is gone at the next start.
        if (!list->Save()) {
            list->RemoveSection(section);
            list->SetInt("CurrentPilot", "PilotID", current);
            RemoveFile((prefix + fileName + ".plt").c_str());
            m_folders->mmgUnlockPilotList(list);
            _Notice(_Text("PILOT_NOT_WRITTEN"));
            return;
        }
        m_folders->mmgUnlockPilotList(list);
        _Record("PilotCreated", count + 1);
        _NameInNetworkGames(fullName);
        _FillPilots();
        std::string notice = _Text("PILOT_CREATED");
        notice += " ";
        notice += fullName;
        _Notice(notice);
    }
};

// Each library binds its shell under an owner code of its own.
HostMenuCodeLibrary<OptionsMenuCode> g_options("PMO");
HostMenuCodeLibrary<PilotMenuCode> g_pilots("PMP");
HostMenuCodeLibrary<SortieMenuCode> g_sortie("PMS");
HostMenuCodeLibrary<NetworkMenuCode> g_network("PMN");
HostMenuCodeLibrary<LobbyMenuCode> g_lobby("PML");
HostMenuCodeLibrary<MissionMenuCode> g_missionMenu("PMM");

}  // namespace

void InitPlayerMenuCode(int menu, ComponentRegistryInterface* registry, MenuCodeInterface** out) {
    switch (menu) {
    case 0: g_options.Init(registry, out); break;
    case 1: g_pilots.Init(registry, out); break;
    case 2: g_sortie.Init(registry, out); break;
    case 3: g_network.Init(registry, out); break;
    case 4: g_lobby.Init(registry, out); break;
    default: g_missionMenu.Init(registry, out); break;
    }
}

void ExitPlayerMenuCode(int menu) {
    switch (menu) {
    case 0: g_options.Exit(); break;
    case 1: g_pilots.Exit(); break;
    case 2: g_sortie.Exit(); break;
    case 3: g_network.Exit(); break;
    case 4: g_lobby.Exit(); break;
    default: g_missionMenu.Exit(); break;
    }
}
