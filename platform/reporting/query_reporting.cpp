/*
 * Answers text queries over a UDP socket on behalf of one game. qr_init picks the address and
 * port, binds the socket and stores the game's callbacks in the shared default record. No thread
 * runs here, so queries wait until the game calls qr_process_queries, which drains the socket,
 * maps each datagram to a set of callbacks and sends their joined text back. qr_shutdown closes
 * the socket, after which qr_init can open it again. One mutex guards the record and another the
 * settings, which come from the environment on first use unless set before.
 */
#include "platform/reporting/query_reporting.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace qr {

struct QueryReportingRecord {
    std::mutex mutex;  // a leaf: held only inside the kit, never around a call out of it
    // -1 means closed; the functions below test this to tell whether the record is open.
    int socket = -1;
    uint16_t port = 0;
    std::string gameName;
    std::string secretKey;
    // Indexed by bit number of the query mask: 0 basic, 1 info, 2 rules, 3 players. A null entry
    // adds nothing to an answer.
    QueryCallback callbacks[4] = {nullptr, nullptr, nullptr, nullptr};
    void* userData = nullptr;
    int stateChanges = 0;
    int exits = 0;
};

namespace {

constexpr int kAnswerSize = 1400;  // one datagram on any path
constexpr int kQuerySize = 64;

QueryReportingRecord s_default;
std::mutex s_settingsMutex;
bool s_settingsSet = false;
QueryReportingSettings s_settings;

QueryReportingRecord& _Record(QueryReportingRecord* record) { return record ? *record : s_default; }

// Returns a copy, so the caller can use it after the lock is gone. qr_init calls this with the
// record's mutex held, so code holding the settings mutex must not take a record's mutex.
QueryReportingSettings _Settings() {
    std::lock_guard<std::mutex> hold(s_settingsMutex);
    if (!s_settingsSet) {
        s_settings = QueryReportingSettings::FromEnvironment();
        s_settingsSet = true;
    }
    return s_settings;
}

// The callbacks a query asks for, in answer order; 0 for a datagram that is no query.
int _QueryMask(const char* query, int length) {
    struct Kind {
        const char* text;
        int mask;
    };
    // Bit i selects callbacks[i], so 15 = 1 + 2 + 4 + 8 asks for all four.
    static const Kind kinds[] = {{"\\basic\\", 1}, {"\\info\\", 2}, {"\\rules\\", 4}, {"\\players\\", 8}, {"\\status\\", 15}};
    for (const Kind& kind : kinds)
        if (static_cast<size_t>(length) == std::strlen(kind.text) && std::memcmp(query, kind.text, static_cast<size_t>(length)) == 0) return kind.mask;
    return 0;
}

}  // namespace

QueryReportingSettings QueryReportingSettings::FromEnvironment() {
    QueryReportingSettings settings;
    // the game's own address unless the reporting is given one of its own; numeric only, so
    // nothing but loopback opens on a text that names no address
    const char* address = std::getenv("REPORTING_BIND_ADDRESS");
    // An empty variable counts as unset. A malformed REPORTING_BIND_ADDRESS does not fall through
    // to the second variable; it leaves the loopback default.
    if (!address || !address[0]) address = std::getenv("DPLAY8_BIND_ADDRESS");
    in_addr parsed{};
    if (address && inet_pton(AF_INET, address, &parsed) == 1) settings.bindAddress = address;
    if (const char* port = std::getenv("REPORTING_PORT"); port && port[0]) {
        // strtol stops at the first non-digit, so "27900x" gives 27900, while "0", "70000" and
        // "abc" leave the override at 0.
        long value = std::strtol(port, nullptr, 10);
        if (value > 0 && value < 65536) settings.portOverride = static_cast<uint16_t>(value);
    }
    return settings;
}

void SetQueryReportingSettings(const QueryReportingSettings& settings) {
    std::lock_guard<std::mutex> hold(s_settingsMutex);
    s_settings = settings;
    s_settingsSet = true;
}

int qr_init(QueryReportingRecord** out, const char* ip, int basePort, const char* gameName, const char* secretKey,
            QueryCallback basic, QueryCallback info, QueryCallback rules, QueryCallback players, void* userData) {
    QueryReportingRecord& record = s_default;
    // Set before any check, so the caller holds the handle even when the result is 1 or 2.
    if (out) *out = &record;
    std::lock_guard<std::mutex> hold(record.mutex);
    if (record.socket != -1) return 2;
    QueryReportingSettings settings = _Settings();
    sockaddr_in address{};
    address.sin_family = AF_INET;
    uint16_t port = settings.portOverride ? settings.portOverride : static_cast<uint16_t>(basePort);
    address.sin_port = htons(port);
    const char* bind = ip && ip[0] ? ip : settings.bindAddress.c_str();
    if (inet_pton(AF_INET, bind, &address.sin_addr) != 1) return 1;
    // Non-blocking, because qr_process_queries receives with the mutex held and relies on an empty
    // queue returning at once.
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return 1;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return 1;
    }
    record.socket = fd;
    record.port = port;
    record.gameName = gameName ? gameName : "";
    record.secretKey = secretKey ? secretKey : "";
    record.callbacks[0] = basic;
    record.callbacks[1] = info;
    record.callbacks[2] = rules;
    record.callbacks[3] = players;
    record.userData = userData;
    record.stateChanges = record.exits = 0;
    return 0;
}

void qr_process_queries(QueryReportingRecord* handle) {
    QueryReportingRecord& record = _Record(handle);
    for (;;) {
        char query[kQuerySize];
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        QueryCallback callbacks[4];
        void* userData;
        ssize_t got;
        int fd;
        {
            std::lock_guard<std::mutex> hold(record.mutex);
            if (record.socket == -1) return;
            fd = record.socket;
            // A datagram longer than 64 bytes is cut to 64, which still matches none of the query
            // texts, the longest being 9 characters.
            got = ::recvfrom(fd, query, sizeof query, 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
            // Copied under the lock so that the callbacks run without it; one that calls
            // qr_send_statechanged would otherwise deadlock on the mutex.
            std::memcpy(callbacks, record.callbacks, sizeof callbacks);
            userData = record.userData;
        }
        // An empty queue ends the loop here, as does any other receive error. An empty datagram
        // gives 0 and is skipped by the mask test instead.
        if (got < 0) return;
        int mask = _QueryMask(query, static_cast<int>(got));
        if (!mask) continue;
        char answer[kAnswerSize + 1] = {};
        int used = 0;
        for (int i = 0; i < 4; ++i) {
            if (!(mask & (1 << i)) || !callbacks[i]) continue;
            // The texts share 1400 - 8 = 1392 characters: after 300 are used the next callback is
            // offered 1092, and 0 once the answer is full.
            callbacks[i](answer + used, kAnswerSize - used - 8, userData);
            // Caps strlen at 1392 whatever the callback wrote, so the 7 characters of the closing
            // text end at 1399 at most.
            answer[kAnswerSize - 8] = '\0';
            used = static_cast<int>(std::strlen(answer));
        }
        std::memcpy(answer + used, "\\final\\", 7);
        used += 7;
        std::lock_guard<std::mutex> hold(record.mutex);
        // The lock was released during the callbacks, so the record may have been shut down
        // meanwhile; the answer is then dropped.
        if (record.socket == fd) ::sendto(fd, answer, static_cast<size_t>(used), 0, reinterpret_cast<sockaddr*>(&from), fromLength);
    }
}

void qr_send_statechanged(QueryReportingRecord* handle) {
    QueryReportingRecord& record = _Record(handle);
    std::lock_guard<std::mutex> hold(record.mutex);
    if (record.socket != -1) ++record.stateChanges;
}

void qr_send_exiting(QueryReportingRecord* handle) {
    QueryReportingRecord& record = _Record(handle);
    std::lock_guard<std::mutex> hold(record.mutex);
    if (record.socket != -1) ++record.exits;
}

void qr_shutdown(QueryReportingRecord* handle) {
    QueryReportingRecord& record = _Record(handle);
    std::lock_guard<std::mutex> hold(record.mutex);
    if (record.socket != -1) ::close(record.socket);
    // The game name and both counts outlive the shutdown and can be replaced only by the next
    // successful qr_init.
    record.socket = -1;
    record.port = 0;
    record.secretKey.clear();
    for (QueryCallback& callback : record.callbacks) callback = nullptr;
    record.userData = nullptr;
}

uint16_t qr_get_port(QueryReportingRecord* handle) {
    QueryReportingRecord& record = _Record(handle);
    std::lock_guard<std::mutex> hold(record.mutex);
    return record.port;
}

int qr_get_state_changes(QueryReportingRecord* handle) {
    QueryReportingRecord& record = _Record(handle);
    std::lock_guard<std::mutex> hold(record.mutex);
    return record.stateChanges;
}

int qr_get_exits(QueryReportingRecord* handle) {
    QueryReportingRecord& record = _Record(handle);
    std::lock_guard<std::mutex> hold(record.mutex);
    return record.exits;
}

}  // namespace qr
