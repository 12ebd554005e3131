// Shared files: the host's list of files that machines asked about, and a joining machine's
// state of one check and one download, whose answers the peer's thread stores as they arrive.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "core/containers.h"
#include "core/shell.h"

inline constexpr int NET_FILE_NAME_SIZE = 260;
inline constexpr int NET_FILE_CHUNK_SIZE = 512;
inline constexpr int NET_FILE_CHECK_SIZE = 272;
inline constexpr int NET_FILE_INFO_REQUEST_SIZE = 264;
inline constexpr int NET_FILE_CHUNK_MESSAGE_SIZE = 520;
// A host names the size of what it shares; nothing larger is ever allocated for it.
inline constexpr uint32_t NET_FILE_MAX_SIZE = 64u * 1024u * 1024u;

struct SharedFileRecord {
    SHELL_ALLOCATED
    uint32_t fileId;
    char path[NET_FILE_NAME_SIZE];
    uint32_t size;
    uint32_t stamp;
};

// Host side. Touched only on the host's thread under the network layer's lock.
class SharedFileList {
public:
    SharedFileList() = default;
    SharedFileList(const SharedFileList&) = delete;
    SharedFileList& operator=(const SharedFileList&) = delete;
    ~SharedFileList() { Clear(); }

    // The record of a name relative to the application folder, added when the file exists; null
    // for a name that leaves the folder, is no game data (IsGameData) or names no file.
    SharedFileRecord* FindOrAdd(const char* name);
    SharedFileRecord* FindById(uint32_t fileId);
    void Clear();

    // The full path of a name under folder (backslash-joined); false for a name that would
    // leave the folder (a ".." element, a drive or stream colon) or not fit.
    static bool JoinUnderFolder(const char* folder, const char* name, char* out, int size);
    // Whether a name relative to the application folder is one a game's players may fetch from
    // their host: a file of the aircraft types, the terrains or the missions. Everything else
    // there (the host's options, its pilots, its menus, its received files) is the host's own.
    static bool IsGameData(const char* name);

private:
    ListClass<SharedFileRecord> records;
    uint32_t nextFileId = 1;
};

// Client side of one check and one download.
struct FileTransferState {
    enum CheckState : int { CHECK_IDLE = 0, CHECK_WAITING = 1, CHECK_SAME = 2, CHECK_DIFFERENT = 3, CHECK_NO_ANSWER = 4 };
    enum DownloadState : int { DOWNLOAD_IDLE = 0, DOWNLOAD_WAITING = 1, DOWNLOAD_AVAILABLE = 2, DOWNLOAD_NOT_AVAILABLE = 3 };

    FileTransferState() = default;
    FileTransferState(const FileTransferState&) = delete;
    FileTransferState& operator=(const FileTransferState&) = delete;
    ~FileTransferState() { FreeBuffers(); }

    // An answer of type 10, 12, 14 or 15 as it came (payload unpacked, at least its fixed part
    // long); on the peer's thread.
    void OnAnswer(uint32_t type, const uint8_t* payload, int length);
    // The host went away or the session ended: a running download fails at once.
    void Abort();
    // Forgets the download and its answers.
    void Reset();
    // Chunk buffer and flags for size bytes, zeroed; false without memory.
    bool AllocateBuffers(uint32_t size);
    void FreeBuffers();
    bool AllChunksReceived() const;

    std::mutex mutex;
    std::condition_variable answered;
    int checkState = CHECK_IDLE;
    int32_t pendingCheckId = -1;
    int32_t lastCheckId = -1;
    uint32_t lastCheckResult = 0;
    int downloadState = DOWNLOAD_IDLE;
    int32_t pendingRequestId = -1;
    int32_t lastInfoId = -1;
    int32_t lastInfoFileId = -1;
    uint32_t lastInfoSize = 0;
    int32_t hostFileId = -1;
    uint32_t hostFileSize = 0;
    uint8_t* chunks = nullptr;
    int* received = nullptr;
    int chunkCount = 0;
};
