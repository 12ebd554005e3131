// The records of the network layer (NET) that other libraries exchange with it, and the wire forms
// of those that travel between machines. Player ids are the transport's ids of the players of a
// session (0: none); object ids in messages are the owner's local OBJ ids.
#pragma once
#include <cstdint>
#include <cstring>

#include "interfaces/wire_format.h"

// Every message between two machines: this 20-byte header, little-endian, then the payload.
struct NetMessageHeader {
    uint32_t sender;    // player id of the sending machine's local player
    uint32_t kind;      // always NET_MESSAGE_KIND
    uint32_t type;      // a NetMessageType
    uint32_t sendFlags; // the transport's send flags the message went with
    uint32_t length;    // payload bytes that follow, as packed
};

inline constexpr int NET_MESSAGE_HEADER_SIZE = 20;
inline constexpr uint32_t NET_MESSAGE_KIND = 0xFFFF0011u;
// A message, header included, fits one ring slot of 8192 bytes.
inline constexpr int NET_MESSAGE_SLOT_SIZE = 8192;
inline constexpr int NET_MAX_PAYLOAD = NET_MESSAGE_SLOT_SIZE - NET_MESSAGE_HEADER_SIZE;

enum NetMessageType : uint32_t {
    NET_MSG_PLAYER_DATA = 1,
    NET_MSG_SESSION_STATE = 2,
    NET_MSG_SESSION_DATA = 3,
    NET_MSG_SESSION_FLAG = 4,
    NET_MSG_NOTICE = 5,
    NET_MSG_CHAT = 6,
    NET_MSG_READY = 7,
    NET_MSG_SESSION_VALUE = 8,
    NET_MSG_FILE_CHECK = 9,
    NET_MSG_FILE_CHECK_REPLY = 10,
    NET_MSG_FILE_INFO_REQUEST = 11,
    NET_MSG_FILE_INFO_REPLY = 12,
    NET_MSG_CHUNK_REQUEST = 13,
    NET_MSG_CHUNK = 14,
    NET_MSG_CHUNK_MISSING = 15,
    NET_MSG_CLOCK_REQUEST = 16,
    NET_MSG_CLOCK_REPLY = 17,
    NET_MSG_OBJECT_REGISTER = 18,
    NET_MSG_OBJECT_REMOVE = 19,
    NET_MSG_OBJECT_SYNC = 20,
    NET_MSG_PLAYER_STATUS = 21,
    NET_MSG_OBJECT_STATE = 22,
    NET_MSG_OBJECT_STATE_2 = 23,
    NET_MSG_OBJECT_STATE_GUARANTEED = 24,
    NET_MSG_OBJECT_MESSAGE = 25,
    NET_MSG_MODE_MESSAGE = 26,
    NET_MSG_OBJECT_VALUE = 27,
};

inline void WriteNetMessageHeader(const NetMessageHeader& header, uint8_t out[NET_MESSAGE_HEADER_SIZE]) {
    WirePutU32(out + 0, header.sender);
    WirePutU32(out + 4, header.kind);
    WirePutU32(out + 8, header.type);
    WirePutU32(out + 12, header.sendFlags);
    WirePutU32(out + 16, header.length);
}

// False (out untouched) when fewer than NET_MESSAGE_HEADER_SIZE bytes arrived.
inline bool ReadNetMessageHeader(const uint8_t* data, int size, NetMessageHeader* out) {
    if (!data || !out || size < NET_MESSAGE_HEADER_SIZE) return false;
    out->sender = WireGetU32(data + 0);
    out->kind = WireGetU32(data + 4);
    out->type = WireGetU32(data + 8);
    out->sendFlags = WireGetU32(data + 12);
    out->length = WireGetU32(data + 16);
    return true;
}

// Names a replicated object on every machine: its owner and the owner's local object id.
// {0, -1} stands for none.
struct NetObjectRef {
    uint32_t ownerPlayerId;
    int32_t objectId;
};

inline constexpr int NET_OBJECT_REF_WIRE_SIZE = 8;

inline void WriteNetObjectRef(const NetObjectRef& ref, uint8_t out[NET_OBJECT_REF_WIRE_SIZE]) {
    WirePutU32(out + 0, ref.ownerPlayerId);
    WirePutU32(out + 4, static_cast<uint32_t>(ref.objectId));
}

inline NetObjectRef ReadNetObjectRef(const uint8_t in[NET_OBJECT_REF_WIRE_SIZE]) {
    return NetObjectRef{WireGetU32(in + 0), static_cast<int32_t>(WireGetU32(in + 4))};
}

enum NetSessionState : int {
    NET_SESSION_NONE = 0,
    NET_SESSION_LOBBY = 2,
    NET_SESSION_GAME = 3,
};

// The outcome of the last netJoinGame.
enum NetJoinResult : int {
    NET_JOIN_OK = 0,               // joined, or not decided yet
    NET_JOIN_VERSION_MISMATCH = 2, // the session's version text differs from this machine's
    NET_JOIN_NOT_FOUND = 4,
    NET_JOIN_STARTED = 5,          // the game has already started
    NET_JOIN_FULL = 6,
    NET_JOIN_CONNECT_FAILED = 8,
};

// A game session as the game modes describe it to the network layer and read it back. Texts and
// mode data given to netHostGame and netJoinGame stay the caller's (the layer copies them); those
// of netGetSessionDesc and of a listing stay the layer's.
struct SessionDesc {
    const char* version;     // version text; hosting puts the layer's own
    const char* name;        // session name; empty when joining means any game session
    const char* hostAddress; // the host's address text; used to search when joining
    const char* password;
    int32_t passwordFlag;    // 1: the session requires the password
    int32_t modeValue;       // the mode's value, carried unchanged
    int32_t maxPlayers;
    int32_t currentPlayers;
    int32_t sessionState;    // 1 open, 2 started
    void* modeData;          // the mode's block, carried unchanged
    int32_t modeDataSize;    // bytes of modeData
};

// A player as every machine describes its local player to the others.
struct NetPlayerInfo {
    char name[64];       // zero-terminated
    uint32_t color;      // 0x00RRGGBB
    int32_t team;        // the value of netSetPlayerSide
    int32_t ready;       // the ready flag of netSetReady
    uint32_t playerId;   // the transport's id
    void* data;          // the mode's player data blob
    int32_t dataSize;    // bytes of data
};

// The wire form of a NetPlayerInfo: the fields little-endian at their fixed offsets, the data
// pointer written as 0; the blob, when sent, follows it.
inline constexpr int NET_PLAYER_INFO_WIRE_SIZE = 88;

inline void WriteNetPlayerInfo(const NetPlayerInfo& info, uint8_t out[NET_PLAYER_INFO_WIRE_SIZE]) {
    std::memset(out, 0, NET_PLAYER_INFO_WIRE_SIZE);
    WirePutText(out + 0, 64, info.name);
    WirePutU32(out + 64, info.color);
    WirePutU32(out + 68, static_cast<uint32_t>(info.team));
    WirePutU32(out + 72, static_cast<uint32_t>(info.ready));
    WirePutU32(out + 76, info.playerId);
    WirePutU32(out + 84, static_cast<uint32_t>(info.dataSize));
}

// False (out untouched) when fewer than NET_PLAYER_INFO_WIRE_SIZE bytes arrived. The data pointer
// is left null: the blob that follows belongs to whoever keeps a copy of it.
inline bool ReadNetPlayerInfo(const uint8_t* data, int size, NetPlayerInfo* out) {
    if (!data || !out || size < NET_PLAYER_INFO_WIRE_SIZE) return false;
    NetPlayerInfo info{};
    WireGetText(data + 0, 64, info.name, sizeof info.name);
    info.color = WireGetU32(data + 64);
    info.team = static_cast<int32_t>(WireGetU32(data + 68));
    info.ready = static_cast<int32_t>(WireGetU32(data + 72));
    info.playerId = WireGetU32(data + 76);
    info.dataSize = static_cast<int32_t>(WireGetU32(data + 84));
    *out = info;
    return true;
}

// One player of the current session's player list; info.data points at the entry's own copy of
// the player's blob.
struct NetPlayerEntry {
    NetPlayerInfo info;
    uint32_t playerId;           // the list's key
    int32_t ownObjectNetworkId;  // the player's own object on its machine, -1 none
    int32_t ownObjectLocalId;    // the same object here, -1 while it does not exist here
    int32_t objectSync;          // the player's object synchronisation is on
};

// One line of the chat log.
struct ChatLine {
    char text[256];  // zero-terminated
    uint32_t color;  // the sender's colour 0x00RRGGBB; 0xFFFFFFFF for a line without sender
};

// Answers one game-server query: writes into buffer (size bytes, terminated); reporter is the
// layer's reporter. Runs on the layer's reporting thread.
typedef void (*NetQueryCallback)(char* buffer, int size, void* reporter);

// What a game mode hands to netSetReporting; kept by pointer while reporting is on.
struct ReportingParams {
    const char* gameName;
    const char* secretKey;       // handed to the game-server list unchanged
    NetQueryCallback basicQuery; // each optional: null gives the layer's own answer or none
    NetQueryCallback infoQuery;
    NetQueryCallback rulesQuery;
    NetQueryCallback playersQuery;
};

// Called once per game session a listing finds; the description is valid only during the call.
// Runs on a transport thread while the caller of netListSessions waits: it must not call NET.
typedef void (*NetSessionListCallback)(const SessionDesc* session);
// Called from netUpdate once after each session data copy received from the host.
typedef void (*NetSessionDataCallback)();
// Called once per player entry in list order; 0 stops the enumeration.
typedef int (*NetPlayerEnumCallback)(const NetPlayerEntry* player);
// Called once per chat line, oldest first; 0 stops the reading.
typedef int (*NetChatReadCallback)(const ChatLine* line);
// A mode message of another machine: its code, the data after the code, the data's length in
// bytes and the player id of the machine that sent it, as the layer checked them against its
// transport. The handler ignores data shorter than its code needs and codes the sender may not
// send. Runs on the host's thread inside netUpdate with the layer's lock held; may call NET.
typedef void (*NetModeMessageHandler)(uint32_t code, const void* data, int size, uint32_t senderPlayerId);
