// The game-server query-and-reporting kit: a hosted game answers status queries that arrive as
// UDP datagrams. One process-wide record (the default, named by a null handle) serves one game.
//
// A query is one datagram holding one of the texts "\basic\", "\info\", "\rules\", "\players\"
// or "\status\" (all four in that order); the answer is one datagram: the texts the game's
// callbacks write, then "\final\". Anything else that arrives is ignored. No master server list
// is told of the game: state changes and the exiting state are counted only.
#pragma once
#include <cstdint>
#include <string>

namespace qr {

// Writes a game's answer into buffer (size bytes, terminated); userData is what qr_init got.
typedef void (*QueryCallback)(char* buffer, int size, void* userData);

struct QueryReportingSettings {
    std::string bindAddress = "127.0.0.1";  // loopback unless configured
    uint16_t portOverride = 0;              // 0: the base port the game asks for

    // The defaults with REPORTING_BIND_ADDRESS (else the game's own DPLAY8_BIND_ADDRESS; a numeric
    // IPv4 address, anything else leaves loopback) and REPORTING_PORT applied.
    static QueryReportingSettings FromEnvironment();
};

// The settings the next qr_init binds with (FromEnvironment until set).
void SetQueryReportingSettings(const QueryReportingSettings& settings);

struct QueryReportingRecord;

// Opens the query socket on basePort (or the configured port) of ip (null: the configured
// address). 0 on success; 1 when the socket cannot be bound; 2 when the record is in use. The
// secret key is kept for the game list and never written anywhere.
int qr_init(QueryReportingRecord** out, const char* ip, int basePort, const char* gameName, const char* secretKey,
            QueryCallback basic, QueryCallback info, QueryCallback rules, QueryCallback players, void* userData);
// Answers every query waiting on the socket; nothing when the record is not open.
void qr_process_queries(QueryReportingRecord* record);
void qr_send_statechanged(QueryReportingRecord* record);
void qr_send_exiting(QueryReportingRecord* record);
// Closes the socket; the record may be opened again.
void qr_shutdown(QueryReportingRecord* record);

// The port the open record answers on, 0 when closed; and the counts of state changes and
// exiting states sent since it opened.
uint16_t qr_get_port(QueryReportingRecord* record);
int qr_get_state_changes(QueryReportingRecord* record);
int qr_get_exits(QueryReportingRecord* record);

}  // namespace qr
