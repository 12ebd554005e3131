/*
 * Ties a mission to a multiplayer session: local losses, hits and new objects go out through the
 * NET component, and messages from other players are turned back into local mission events.
 * AcquireNetwork has to come first, since without net the sending methods do nothing and the
 * queries return a neutral value; ReleaseNetwork brings that state back. Objects are named in
 * messages by a reference taken from the network layer, which the receiver turns into its own
 * local id. The player's session data is changed by reading the blob into one shared buffer,
 * replacing some fields and sending it back. The remaining methods add the flight's tally to the
 * pilot record and borrow the host's options.
 */
#include "mission/runtime/network_mission_control.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include "core/shell.h"
#include "core/strings.h"
#include "interfaces/aircraft_types.h"
#include "interfaces/fmg.h"
#include "interfaces/member_records.h"
#include "interfaces/msg.h"
#include "interfaces/ter.h"
#include "interfaces/registry.h"
#include "interfaces/weapon_types.h"
#include "mission/runtime/pilot_file.h"
#include "mission/world/mission_globals.h"

namespace {

// The lobby sizes the blob; it travels in one message, so it never holds more than this.
uint8_t g_PlayerDataBlob[NET_MAX_PAYLOAD];

// The pause between two looks for the host's session data: about one frame of the lobby screens.
constexpr std::chrono::milliseconds kSessionDataLookPause(10);

// Callback for netReadChatLines. The colour is unpacked with red in the top of the three bytes:
// 0xFF8000 gives about 1.0, 0.5 and 0.0, with alpha fixed at 1.
int _ShowChatLine(const ChatLine* line) {
    MessageSystemInterface* msg = g_Mission.msg;
    if (!msg || !line) return 1;
    const float colour[4] = {static_cast<float>((line->color >> 16) & 0xFF) / 255.0f,
                             static_cast<float>((line->color >> 8) & 0xFF) / 255.0f,
                             static_cast<float>(line->color & 0xFF) / 255.0f, 1.0f};
    char text[sizeof line->text + 1];
    StrCopy(text, line->text, sizeof text);
    // The text goes in as an argument and not as the format, so a percent sign typed in chat is
    // shown as it is.
    msg->msgShowColorMessage(msg, colour, "%s", text);
    return 1;
}

// Adds in a wider type and clamps to 0..32767, so a counter sticks at its limit instead of
// wrapping: 32760 plus 10 gives 32767, and 3 plus -5 gives 0.
void _AddTally(int16_t* counter, int amount) {
    long value = static_cast<long>(*counter) + amount;
    *counter = static_cast<int16_t>(value > INT16_MAX ? INT16_MAX : (value < 0 ? 0 : value));
}

}  // namespace

NetworkMissionControlClass::NetworkMissionControlClass()
    : net(nullptr), killerId(-1), ejected(0), respawnCountdown(0.0f), lastShownSecond(0), syncCountdown(0),
      playerLossDelay(0) {}

// A second call keeps the component already held and only replaces the handler. The slot number,
// 14, has to match the one ReleaseNetwork clears.
void NetworkMissionControlClass::AcquireNetwork(NetModeMessageHandler handler) {
    if (!net && ShellRegistry()) AcquireComponentAs(ShellRegistry(), "NET", &net);
    if (net) net->netSetModeMessageHandler(14, handler);
}

void NetworkMissionControlClass::ReleaseNetwork() {
    if (!net) return;
    // The handler is removed while net is still held, so no mode message can reach it once this
    // object has let go.
    net->netSetModeMessageHandler(14, nullptr);
    if (ShellRegistry()) ReleaseComponentAs(ShellRegistry(), "NET", &net);
    net = nullptr;
}

// Only the return value matters; the description is a scratch buffer the call needs.
bool NetworkMissionControlClass::InSession() {
    SessionDesc desc;
    std::memset(&desc, 0, sizeof desc);
    return net && net->netGetSessionDesc(&desc);
}

// A sender of 0 is turned down first, so it cannot match a host id that also reads 0.
bool NetworkMissionControlClass::FromSessionHost(uint32_t senderPlayerId) {
    return net && senderPlayerId != 0 && senderPlayerId == net->netGetHostPlayerId();
}

// Polls on the calling thread and blocks it for up to waitMs. True means a blob of exactly size
// bytes arrived and complete accepted it; only then should wire be used. It gives up early if the
// session ends.
bool NetworkMissionControlClass::WaitForHostSessionData(uint8_t* wire, int size, bool (*complete)(const uint8_t*),
                                                        int waitMs) {
    if (!net || !wire || size <= 0 || !complete || !InSession()) return false;
    using Clock = std::chrono::steady_clock;
    // A zero or negative wait makes the deadline now, but the loop still looks once before testing
    // it.
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(waitMs > 0 ? waitMs : 0);
    for (;;) {
        // The pump takes in what the host sent; a blob read without one could be stale forever.
        net->netUpdate();
        if (net->netGetSessionData(wire, size) == size && complete(wire)) return true;
        const Clock::time_point now = Clock::now();
        if (now >= until || !InSession()) return false;
        // Sleeps for the shorter of the pause and the time left: with 4 ms to go it waits 4 and
        // not 10, then looks one last time.
        std::this_thread::sleep_for(std::min<Clock::duration>(kSessionDataLookPause, until - now));
    }
}

void NetworkMissionControlClass::ShowNetworkFailure(const char* text) {
    if (!text) return;
    DebugTrace("%s", text);
    // In the lobby the flight's MSG is not held: take it for the message.
    MessageSystemInterface* msg = g_Mission.msg;
    bool borrowed = false;
    if (!msg && ShellRegistry()) {
        AcquireComponentAs(ShellRegistry(), "MSG", &msg);
        borrowed = msg != nullptr;
    }
    if (msg) msg->msgShowMessage(msg, "%s", text);
    // Releases only what was acquired here; the flight's own MSG stays with its holder.
    if (borrowed) ReleaseComponentAs(ShellRegistry(), "MSG", &msg);
}

// Writes a trace line and nothing more, so the caller still has to drop the message itself.
void NetworkMissionControlClass::RefuseModeMessage(const char* mode, uint32_t code, uint32_t senderPlayerId) {
    DebugTrace("%s: mode message %u from player %u refused: not one its sender may send", mode, code, senderPlayerId);
}

void NetworkMissionControlClass::msnDestroyObject(int objectId) {
    if (net) net->netRemoveObject(objectId);
}

void NetworkMissionControlClass::msnUpdateEvent(int index, const MissionEvent* event) {
    // Comes before the index test so that a burst kept out of the event log is still announced to
    // the other players. Only events with a reporterFlag are sent.
    if (event && event->type == EVENT_ROUNDS_FIRED && event->reporterFlag != 0)
        SendObjectMessageForEvent(*event, OBJECT_MSG_WEAPON_UPDATE);
    if (index == UNLOGGED_BURST) return;
    MissionControlClass::msnUpdateEvent(index, event);
}

NetmodePlayerData NetworkMissionControlClass::ReadPlayerData() {
    // Zeroed first because the buffer is shared and may hold an earlier blob; without net the
    // fields are then decoded from zeros.
    std::memset(g_PlayerDataBlob, 0, sizeof g_PlayerDataBlob);
    if (net) net->netGetPlayerData(g_PlayerDataBlob, sizeof g_PlayerDataBlob);
    return ReadNetmodePlayerData(g_PlayerDataBlob);
}

void NetworkMissionControlClass::SendPlayerData(const NetmodePlayerData& data) {
    if (!net) return;
    // The lobby's bytes beyond the modes' fields go out as they were.
    net->netGetPlayerData(g_PlayerDataBlob, sizeof g_PlayerDataBlob);
    WriteNetmodePlayerData(data, g_PlayerDataBlob);
    net->netSendPlayerData(g_PlayerDataBlob);
}

// Takes the interface as a parameter, so it also works without a mission object. Only the four
// bytes at offset 4 are replaced; the rest of the blob goes back as it was read.
void SetNetworkPlayerState(NetworkInterface* net, uint32_t state) {
    if (!net) return;
    std::memset(g_PlayerDataBlob, 0, sizeof g_PlayerDataBlob);
    net->netGetPlayerData(g_PlayerDataBlob, sizeof g_PlayerDataBlob);
    WirePutU32(g_PlayerDataBlob + 4, state);
    net->netSendPlayerData(g_PlayerDataBlob);
}

void NetworkMissionControlClass::SetPlayerState(uint32_t state) { SetNetworkPlayerState(net, state); }

// Expects killerId and ejected to be set before the call, since they choose the loss count, the
// delay and the notice, and it resets both at the end so that the next loss starts afresh.
void NetworkMissionControlClass::AnnouncePlayerLoss() {
    NetmodePlayerData data = ReadPlayerData();
    data.state = PLAYER_STATE_DOWN;
    // An ejection does not count as a loss, and the counter stops at its maximum instead of
    // wrapping to 0.
    if (!ejected && data.losses < UINT16_MAX) ++data.losses;
    SendPlayerData(data);
    if (net) net->netSetPlayerObject(-1);
    playerObjectId = -1;
    float delay = static_cast<float>(playerLossDelay);
    // Ejecting caps the wait at 10 seconds: a delay of 30 becomes 10, one of 5 stays 5. Without
    // ejecting the full delay applies.
    respawnCountdown = ejected && delay > 10.0f ? 10.0f : delay;
    lastShownSecond = -1;
    if (net) {
        char name[64] = "", killer[64] = "", notice[200];
        net->netGetPlayerName(name, sizeof name);
        // The killer is named only if the id belongs to a player in the session; otherwise the
        // loss is reported as a crash. An ejection takes precedence over both.
        const NetPlayerEntry* entry = killerId != -1 && net->netIsPlayer(killerId) ? net->netGetPlayer(killerId) : nullptr;
        if (entry) StrCopy(killer, entry->info.name, sizeof killer);
        if (ejected) std::snprintf(notice, sizeof notice, "%s has ejected!", name);
        else if (entry) std::snprintf(notice, sizeof notice, "%s was shot down by %s!", name, killer);
        else std::snprintf(notice, sizeof notice, "%s has crashed!", name);
        net->netAddNoticeText(notice);
    }
    killerId = -1;
    ejected = 0;
}

void NetworkMissionControlClass::RelayChatToScreen() {
    if (net && net->netHasChatLines()) net->netReadChatLines(0, _ShowChatLine, 1);
}

// The received files are cleared before the reloads; the other way round, the tables would be read
// while those files were still there.
void ReloadNetworkObjectTypes() {
    if (FileManagerInterface* files = ShellFileManager()) files->fmgClearReceivedFiles(0);
    if (g_Mission.aircraftTypes) g_Mission.aircraftTypes->LoadTypeData(-1, nullptr);
    if (g_Mission.weaponTypes) g_Mission.weaponTypes->LoadTypeData();
    if (g_Mission.bulletTypes) g_Mission.bulletTypes->ReloadBulletTypes();
}

void NetworkMissionControlClass::ReloadObjectTypes() { ReloadNetworkObjectTypes(); }

// Sends an edited copy and leaves the caller's record alone. Returns false without net or when the
// record does not fit the wire buffer.
bool NetworkMissionControlClass::RegisterAircraft(int classId, int groupId, int objectId,
                                                  const AircraftMemberRecord& record, uint32_t clearFlags,
                                                  uint32_t setFlags) {
    if (!net) return false;
    AircraftMemberRecord copy = record;
    // Clears before it sets, so a bit in both masks ends up set: flags 0x0B with clear 0x03 and
    // set 0x04 become 0x0C.
    copy.flags = static_cast<int>((static_cast<uint32_t>(copy.flags) & ~clearFlags) | setFlags);
    // Pointers mean nothing on another machine, and a type index holds only for the local table,
    // so both are blanked and the type travels by name.
    copy.ownerValue = nullptr;
    copy.leader = nullptr;
    copy.typeIndex = -1;
    copy.resolveTypeByName = 1;
    // Looks up record.typeIndex, since the copy's index is already -1.
    const char* name = g_Mission.aircraftTypes ? g_Mission.aircraftTypes->GetTypeName(record.typeIndex) : nullptr;
    StrCopy(copy.typeName, name ? name : "", sizeof copy.typeName);
    uint8_t wire[AIRCRAFT_MEMBER_WIRE_SIZE + MEMBER_TYPE_NAME_SIZE];
    size_t size = PutAircraftMemberWire(copy, wire, sizeof wire);
    if (size == 0) return false;
    return net->netRegisterObject(classId, groupId, objectId, static_cast<int>(size), wire);
}

// Does for ground units what RegisterAircraft does for aircraft, with the type name taken from the
// ground table and the flags sent unchanged.
bool NetworkMissionControlClass::RegisterGroundUnit(int classId, int groupId, int objectId,
                                                    const GroundMemberRecord& record) {
    if (!net) return false;
    GroundMemberRecord copy = record;
    copy.ownerValue = nullptr;
    copy.leader = nullptr;
    copy.typeIndex = -1;
    copy.resolveTypeByName = 1;
    const char* name = g_Mission.groundTypes ? g_Mission.groundTypes->GetTypeName(record.typeIndex) : nullptr;
    StrCopy(copy.typeName, name ? name : "", sizeof copy.typeName);
    uint8_t wire[GROUND_MEMBER_WIRE_SIZE + MEMBER_TYPE_NAME_SIZE];
    size_t size = PutGroundMemberWire(copy, wire, sizeof wire);
    if (size == 0) return false;
    return net->netRegisterObject(classId, groupId, objectId, static_cast<int>(size), wire);
}

// The record must be a WeaponCreateRecord, and the object id comes from it. The result is -1 on
// every path, so it says nothing about whether the store was registered.
int NetworkMissionControlClass::RegisterStore(int classId, int groupId, const void* record) {
    if (!net || !record) return -1;
    const auto& store = *static_cast<const WeaponCreateRecord*>(record);
    uint8_t wire[WEAPON_CREATE_RECORD_WIRE_MAX];
    int size = WriteWeaponCreateRecord(store, wire, sizeof wire);
    if (size > 0) net->netRegisterObject(classId, groupId, store.storeObjectId, size, wire);
    return -1;
}

// Without net the reference stays at owner 0 and object -1.
NetObjectRef NetworkMissionControlClass::ReferenceOf(int objectId) {
    NetObjectRef ref{0, -1};
    if (net) net->netGetObjectOwner(objectId, &ref);
    return ref;
}

int NetworkMissionControlClass::LocalObjectOf(const uint8_t* wire) {
    NetObjectRef ref = ReadNetObjectRef(wire);
    return net ? net->netFindLocalObject(&ref) : -1;
}

void NetworkMissionControlClass::SendObjectMessageForEvent(const MissionEvent& event, int code) {
    if (!net) return;
    if (code == OBJECT_MSG_WEAPON_HIT) {
        uint8_t value[4];
        // The flag is narrowed to 16 bits and then sign-extended, so a flag of 0xFFFF travels as
        // -1 in all four bytes.
        WirePutU32(value, static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(event.reporterFlag))));
        net->netSendObjectMessage(event.actor, code, sizeof value, value);
    } else {
        net->netSendObjectMessage(event.actor, code, 0, nullptr);
    }
}

// Sixteen bytes: target at 0, weapon at 4, actor reference at 8. HandleSharedModeMessage reads the
// same offsets, so both must change together. Target and weapon go out as plain values, while the
// actor needs a reference because object ids are local.
void NetworkMissionControlClass::SendTargetDestroyed(const MissionEvent& event) {
    if (!net) return;
    uint8_t payload[16];
    WirePutU32(payload + 0, static_cast<uint32_t>(event.second));
    WirePutU32(payload + 4, static_cast<uint32_t>(event.weapon));
    WriteNetObjectRef(ReferenceOf(event.actor), payload + 8);
    net->netSendModeMessage(MODE_MSG_TARGET_DESTROYED, sizeof payload, payload);
}

// True means the code belongs here, even if the payload was too short and was dropped; false
// leaves the message to the caller.
bool NetworkMissionControlClass::HandleSharedModeMessage(uint32_t code, const void* data, int size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (code == MODE_MSG_TARGET_DESTROYED) {
        if (!bytes || size < 16) return true;
        MissionEvent event;
        std::memset(&event, 0, sizeof event);
        event.type = EVENT_TARGET_DESTROYED;
        event.count = 1;
        event.second = static_cast<TargetID>(WireGetU32(bytes + 0));
        event.weapon = static_cast<int32_t>(WireGetU32(bytes + 4));
        event.actor = LocalObjectOf(bytes + 8);
        // The target is destroyed before the event is added, so whatever handles the event finds
        // it already gone.
        DestroyTarget(event.second);
        msnAddEvent(&event);
        return true;
    }
    if (code == MODE_MSG_MISSION_STATUS) {
        if (!bytes || size < 12) return true;
        int entry = static_cast<int32_t>(WireGetU32(bytes + 0));
        // Status and value arrive as 32 bits but are kept as 16.
        auto status = static_cast<int16_t>(static_cast<int32_t>(WireGetU32(bytes + 4)));
        auto value = static_cast<int16_t>(static_cast<int32_t>(WireGetU32(bytes + 8)));
        msnSetMissionStatus(entry, status, value);
        return true;
    }
    return false;
}

void NetworkMissionControlClass::AddFlightToPilotRecord(const FlightTally& tally) {
    saveFailure[0] = 0;
    PilotRecord pilot;
    std::memset(&pilot, 0, sizeof pilot);
    // Only a record read whole is written back, so a missing file never becomes a blank career.
    if (!LoadCurrentPilotRecord(&pilot)) return;
    PilotStatistics& stats = pilot.network;
    _AddTally(&stats.missions, tally.missions);
    _AddTally(&stats.successfulMissions, tally.successfulMissions);
    _AddTally(&stats.airKills, tally.airKills);
    _AddTally(&stats.groundKills, tally.groundKills);
    _AddTally(&stats.targetKills, tally.targetKills);
    _AddTally(&stats.friendlyKills, tally.friendlyKills);
    _AddTally(&stats.notReturned, tally.losses);
    // The scores are added directly, without the 0 to 32767 clamp the counters get from _AddTally.
    stats.score += tally.score;
    pilot.totalScore += tally.score;
    AddFlightTime(stats, playerAliveTime);
    const char* type = g_Mission.aircraftTypes ? g_Mission.aircraftTypes->GetTypeName(playerAircraftType) : nullptr;
    // Cleared over its full length first, or a shorter name would leave the tail of a longer one
    // behind its terminator in the saved record.
    std::memset(stats.aircraftType, 0, sizeof stats.aircraftType);
    StrCopy(stats.aircraftType, type ? type : "", sizeof stats.aircraftType);
    SavePilotRecord(&pilot);
}

// Pair each call with ReturnHostOptions, passing the same two pointers. *options is null if
// nothing was lent, so test it before reading.
OptionsInterface* NetworkMissionControlClass::LendHostOptions(IniFileClass** options) {
    OptionsInterface* opt = nullptr;
    if (ShellRegistry()) AcquireComponentAs(ShellRegistry(), "OPT", &opt);
    *options = nullptr;
    if (opt) opt->optLendOptions(options);
    return opt;
}

void NetworkMissionControlClass::ReturnHostOptions(OptionsInterface** opt, IniFileClass** options) {
    if (!*opt) return;
    // The options go back before OPT is released, since returning them needs the component.
    if (*options) (*opt)->optReturnOptions(options);
    ReleaseComponentAs(ShellRegistry(), "OPT", opt);
}

// A map name the terrain component does not know is replaced by its first terrain; without that
// component the name is passed on as read.
void NetworkMissionControlClass::ReadMissionMap(IniFileClass* options, const char* section, char* out, int size) {
    char map[260] = "";
    if (options) options->GetString(section, "MissionMap", "", map, sizeof map, 0);
    TerrainInterface* ter = g_Mission.ter;
    if (ter && ter->terFindTerrain(map) == -1) {
        const char* first = ter->terGetTerrainName(0);
        StrCopy(map, first ? first : "", sizeof map);
    }
    StrCopy(out, map, size);
}
