// Shared files: a joining machine makes sure it has the host's copy of a data file; the host
// answers from the files under its application folder.
#include <chrono>
#include <cstring>
#include <thread>

#include "core/folders.h"
#include "core/shell.h"
#include "core/strings.h"
#include "interfaces/app.h"
#include "interfaces/fmg.h"
#include "lib/DirectPlay/network_layer.h"

namespace {
constexpr uint32_t kFlagsFileTransfer = 0x88;
// _CheckLocalFile makes up to eight tries with a pause of fileRetryWait between them, and each try
// may itself wait as long as GetEnumerationWait.
constexpr int kCheckTries = 8;
constexpr int kDownloadTries = 4;
// The longest wait between two pumps, so that other messages keep moving while an answer is
// outstanding.
constexpr int kWaitStepMs = 100;

// The result points into path, just behind the last slash of either kind, and lives only as long
// as path does. "Data\a.dat" gives "a.dat"; a path that ends in a slash gives an empty text.
const char* _FilePart(const char* path) {
    const char* part = path;
    for (const char* at = path; *at; ++at)
        if (*at == '\\' || *at == '/') part = at + 1;
    return part;
}
}  // namespace

// Hands out the current id and steps on in unsigned arithmetic, since a signed step past
// 2147483647 would overflow. That sum reads as negative, so the count goes on at 0; a stepped id
// therefore never equals the -1 that marks no pending request.
int32_t NetworkLayerClass::_NewRequestId() {
    int32_t id = nextRequestId;
    nextRequestId = static_cast<int>(static_cast<uint32_t>(nextRequestId) + 1u);
    if (nextRequestId < 1) nextRequestId = 0;
    return id;
}

// Cuts the application folder off the front of path, because the host looks names up on its own
// machine. With the folder "C:\Game\", "C:\Game\Data\a.dat" becomes "Data\a.dat". The comparison
// is exact to the letter case, and a path outside the folder, or any path when no folder is known,
// goes out whole.
void NetworkLayerClass::_RelativeName(const char* path, char* out, int size) {
    ApplicationInterface* application = ShellApplication();
    const char* folder = application ? application->appGetApplicationFolder() : nullptr;
    size_t length = folder ? std::strlen(folder) : 0;
    const char* rest = length > 0 && std::strncmp(path, folder, length) == 0 ? path + length : path;
    StrCopy(out, rest, size);
}

// Pumps and tests done until it holds or the enumeration wait has run out; false means time ran
// out or there is no transport. done runs with files.mutex held, so it may change the transfer
// state but must not lock that mutex itself. Even with a wait of 0 there is one pump and one test.
template <typename Pred>
bool NetworkLayerClass::_WaitForTransfer(Pred done) {
    if (!transport) return false;
    FileTransferState& files = transport->GetFileTransfer();
    int wait = transport->GetEnumerationWait();
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait);
    for (;;) {
        // The pump comes first because _Send only queued the request. files.mutex is free during
        // it, so the state may differ afterwards and has to be tested anew.
        _Pump();
        std::unique_lock<std::mutex> hold(files.mutex);
        if (done(files)) return true;
        auto now = std::chrono::steady_clock::now();
        if (now >= until) return false;
        // an answer wakes the wait at once; otherwise a step lasts 100 ms
        auto step = std::min(until - now, std::chrono::steady_clock::duration(std::chrono::milliseconds(kWaitStepMs)));
        files.answered.wait_for(hold, step);
        if (done(files)) return true;
    }
}

// One try at asking the host whether its copy matches. The caller passes the same requestId on
// each try, so an answer that came too late for one try still settles the next. The caller must
// have made sure that transport exists.
int NetworkLayerClass::_CheckFile(int32_t requestId, uint32_t size, uint32_t stamp, const char* name) {
    FileTransferState& files = transport->GetFileTransfer();
    // Takes over the last stored answer only if it carries this request's id, so an answer to an
    // earlier file cannot decide this one.
    auto compare = [requestId](FileTransferState& state) {
        if (state.lastCheckId == requestId) state.checkState = state.lastCheckResult ? FileTransferState::CHECK_SAME : FileTransferState::CHECK_DIFFERENT;
        return state.checkState != FileTransferState::CHECK_WAITING;
    };
    bool known;
    {
        std::lock_guard<std::mutex> hold(files.mutex);
        files.pendingCheckId = requestId;
        files.checkState = FileTransferState::CHECK_WAITING;
        // An answer that arrived between two tries is found here, and no second request goes out.
        known = compare(files);
    }
    if (!known && hostPlayerId != 0) {
        uint8_t request[NET_FILE_CHECK_SIZE] = {};
        WirePutU32(request, static_cast<uint32_t>(requestId));
        WirePutU32(request + 4, size);
        WirePutU32(request + 8, stamp);
        WirePutText(request + 12, NET_FILE_NAME_SIZE, name);
        _Send(hostPlayerId, NET_MSG_FILE_CHECK, NET_FILE_CHECK_SIZE, request, kFlagsFileTransfer);
        _WaitForTransfer(compare);
    }
    std::lock_guard<std::mutex> hold(files.mutex);
    // Still waiting at this point means that time ran out or there is no host; the caller treats
    // that as a reason to try again, unlike a clear "different".
    int result = files.checkState == FileTransferState::CHECK_WAITING ? FileTransferState::CHECK_NO_ANSWER : files.checkState;
    files.checkState = FileTransferState::CHECK_IDLE;
    files.pendingCheckId = -1;
    return result;
}

// One try at fetching the file: ask the host for its id and size, request the missing chunks one
// by one, then hand the whole to the file manager. Chunks that arrived stay in the buffers when
// the try fails, so the next try with the same requestId carries on from them.
bool NetworkLayerClass::_DownloadFile(const char* path, int32_t requestId, const char* name) {
    FileTransferState& files = transport->GetFileTransfer();
    auto compare = [requestId](FileTransferState& state) {
        // An empty file counts as not available, just like the id -1 with which the host answers
        // for a file it does not share.
        if (state.lastInfoId == requestId) {
            if (state.lastInfoSize >= 1 && state.lastInfoFileId != -1) {
                state.downloadState = FileTransferState::DOWNLOAD_AVAILABLE;
                state.hostFileId = state.lastInfoFileId;
                state.hostFileSize = state.lastInfoSize;
            } else {
                state.downloadState = FileTransferState::DOWNLOAD_NOT_AVAILABLE;
            }
        }
        return state.downloadState != FileTransferState::DOWNLOAD_WAITING;
    };
    bool sent = false;
    {
        std::lock_guard<std::mutex> hold(files.mutex);
        files.pendingRequestId = requestId;
        files.downloadState = FileTransferState::DOWNLOAD_WAITING;
        if (!compare(files)) {
            files.hostFileId = -1;
            files.hostFileSize = 0;
            sent = true;
        }
    }
    bool complete = false;
    if (sent && hostPlayerId != 0) {
        uint8_t request[NET_FILE_INFO_REQUEST_SIZE] = {};
        WirePutU32(request, static_cast<uint32_t>(requestId));
        WirePutText(request + 4, NET_FILE_NAME_SIZE, name);
        _Send(hostPlayerId, NET_MSG_FILE_INFO_REQUEST, NET_FILE_INFO_REQUEST_SIZE, request, kFlagsFileTransfer);
        _WaitForTransfer(compare);
    }
    bool available;
    int32_t fileId;
    {
        std::lock_guard<std::mutex> hold(files.mutex);
        available = files.downloadState == FileTransferState::DOWNLOAD_AVAILABLE && files.hostFileSize >= 1;
        // Buffers are set up for a fresh request or when there are none. When the answer was
        // already known from an earlier try they are kept, because new ones would lose the chunks
        // received so far.
        if (available && (sent || !files.chunks)) available = files.AllocateBuffers(files.hostFileSize);
        fileId = files.hostFileId;
    }
    // The second pass asks again only for what the first left open. If chunk 1 of three stays
    // unanswered, pass 0 requests 0, 1 and 2, and pass 1 requests just 1.
    for (int pass = 0; available && pass < 2 && !complete; ++pass) {
        bool aborted = false;
        for (int index = 0; !aborted; ++index) {
            {
                std::lock_guard<std::mutex> hold(files.mutex);
                // Tested anew for each chunk, since the transfer may have been called off or its
                // buffers released while the last wait pumped.
                if (files.downloadState == FileTransferState::DOWNLOAD_IDLE || !files.received) {
                    aborted = true;
                    break;
                }
                if (index >= files.chunkCount) break;
                if (files.received[index]) continue;
            }
            uint8_t request[8];
            WirePutU32(request, static_cast<uint32_t>(fileId));
            WirePutU32(request + 4, static_cast<uint32_t>(index));
            _Send(hostPlayerId, NET_MSG_CHUNK_REQUEST, 8, request, kFlagsFileTransfer);
            // The result is not needed: a chunk that timed out is still unmarked in received, and
            // the next pass or try requests it. A transfer called off ends the wait early as well.
            _WaitForTransfer([index](FileTransferState& state) {
                return state.downloadState == FileTransferState::DOWNLOAD_IDLE || !state.received || state.received[index];
            });
        }
        if (aborted) break;
        std::lock_guard<std::mutex> hold(files.mutex);
        complete = files.AllChunksReceived();
    }
    if (complete) {
        // the caller's own path names the file; the file manager keeps only its file part
        FileManagerInterface* manager = ShellFileManager();
        std::unique_lock<std::mutex> hold(files.mutex);
        if (manager) manager->fmgStoreReceivedFile(path, files.chunks, static_cast<int>(files.hostFileSize));
        complete = manager != nullptr;
    }
    std::lock_guard<std::mutex> hold(files.mutex);
    files.downloadState = FileTransferState::DOWNLOAD_IDLE;
    files.pendingRequestId = -1;
    return complete;
}

// Repeats _DownloadFile under one request id until it succeeds, the tries are used up, this
// machine becomes the host or no host is left.
bool NetworkLayerClass::_DownloadFromHost(const char* path, const char* name) {
    if (!transport) return false;
    uint32_t host = hostPlayerId;
    int32_t requestId = _NewRequestId();
    int allowed = kDownloadTries;
    bool done = false;
    for (int tries = 1;; ++tries) {
        done = _DownloadFile(path, requestId, name);
        if (done || _IsHost() || hostPlayerId == 0) break;
        // File ids and chunks belong to the host that sent them, so a new host means starting
        // over, with one more try allowed. One change of host raises the limit from 4 to 5.
        if (hostPlayerId != host) {
            host = hostPlayerId;
            ++allowed;
            transport->GetFileTransfer().Reset();
        }
        if (tries >= allowed) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(fileRetryWait));
    }
    transport->GetFileTransfer().Reset();
    return done;
}

// Compares by size and time stamp, not by content. Only silence is worth another try; "same" and
// "different" both end the loop. A size that cannot be read is sent as 0.
int NetworkLayerClass::_CheckLocalFile(const char* path) {
    char name[NET_FILE_NAME_SIZE];
    _RelativeName(path, name, sizeof name);
    int size = GetFileSize(path);
    FileManagerInterface* manager = ShellFileManager();
    uint32_t stamp = manager ? static_cast<uint32_t>(manager->fmgGetFileStamp(path)) : 0;
    int32_t requestId = _NewRequestId();
    int answer = FileTransferState::CHECK_NO_ANSWER;
    for (int tries = 0; tries < kCheckTries; ++tries) {
        if (tries > 0) std::this_thread::sleep_for(std::chrono::milliseconds(fileRetryWait));
        answer = _CheckFile(requestId, size < 0 ? 0u : static_cast<uint32_t>(size), stamp, name);
        if (answer != FileTransferState::CHECK_NO_ANSWER) break;
    }
    return answer;
}

// False also covers no session, no such file here and a host that did not answer, so it does not
// prove that the copies differ.
bool NetworkLayerClass::netCheckFile(const char* path) {
    Hold hold(lock);
    if (!path || !_InSession() || !transport || !FileExists(path, 0)) return false;
    return _CheckLocalFile(path) == FileTransferState::CHECK_SAME;
}

// Skips the download when the host confirms the local copy. The result is then true, while found
// tells whether a file of that name lies in the folder for received files, so true with found 0 is
// possible. A host that stays silent on the check leads to a download attempt.
bool NetworkLayerClass::netDownloadFile(const char* path, int* found) {
    Hold hold(lock);
    if (found) *found = 0;
    if (!path || !_InSession() || !transport) return false;
    if (FileExists(path, 0) && _CheckLocalFile(path) == FileTransferState::CHECK_SAME) {
        char received[NET_FILE_NAME_SIZE * 2] = {};
        if (FileManagerInterface* manager = ShellFileManager()) manager->fmgGetReceivedFileFolder(received, NET_FILE_NAME_SIZE);
        size_t length = std::strlen(received);
        // The separator is added only to a folder that lacks one; without a folder the bare file
        // name is tested.
        if (length > 0 && received[length - 1] != '\\') StrAppend(received, "\\", sizeof received);
        StrAppend(received, _FilePart(path), sizeof received);
        if (found) *found = FileExists(received, 1) ? 1 : 0;
        return true;
    }
    char name[NET_FILE_NAME_SIZE];
    _RelativeName(path, name, sizeof name);
    bool done = _DownloadFromHost(path, name);
    if (found) *found = done ? 1 : 0;
    return done;
}

// Downloads without first comparing or even looking for a local copy.
bool NetworkLayerClass::netFetchFile(const char* path) {
    Hold hold(lock);
    if (!path || !_InSession() || !transport) return false;
    char name[NET_FILE_NAME_SIZE];
    _RelativeName(path, name, sizeof name);
    return _DownloadFromHost(path, name);
}

// ---- host side ----

namespace {
SharedFileRecord* _FindSharedFile(SharedFileList& sharedFiles, uint32_t sender, const char* name) {
    // A peer is given the game's data, never the host's own files (its options, its pilots): what
    // is not the game's is answered as a file the host does not have.
    if (!SharedFileList::IsGameData(name)) {
        DebugTrace("NetworkLayer: player %u asked for the file %s, which is no game data; answered as unknown", sender,
                   name);
        return nullptr;
    }
    return sharedFiles.FindOrAdd(name);
}
}  // namespace

// Answers one request of a joining machine. Replies repeat the request's id, or the file id and
// chunk index, so that the asker can match them to what it waits for.
void NetworkLayerClass::_OnFileRequest(const NetMessageHeader& header, const uint8_t* payload) {
    const uint32_t sender = header.sender;
    // only the host shares files, and only with the other players of its session
    if (!_IsHost() || sender == 0 || sender == localPlayerId) return;
    switch (header.type) {
    case NET_MSG_FILE_CHECK: {
        char name[NET_FILE_NAME_SIZE];
        WireGetText(payload + 12, NET_FILE_NAME_SIZE, name, sizeof name);
        SharedFileRecord* record = _FindSharedFile(sharedFiles, sender, name);
        uint8_t reply[8];
        WirePutU32(reply, WireGetU32(payload));
        // 1 needs a shared record with equal size and stamp; an unknown file gets the same 0 as a
        // different one.
        WirePutU32(reply + 4, record && record->size == WireGetU32(payload + 4) && record->stamp == WireGetU32(payload + 8) ? 1 : 0);
        _Send(sender, NET_MSG_FILE_CHECK_REPLY, 8, reply, kFlagsFileTransfer);
        break;
    }
    case NET_MSG_FILE_INFO_REQUEST: {
        char name[NET_FILE_NAME_SIZE];
        WireGetText(payload + 4, NET_FILE_NAME_SIZE, name, sizeof name);
        SharedFileRecord* record = _FindSharedFile(sharedFiles, sender, name);
        uint8_t reply[12];
        WirePutU32(reply, WireGetU32(payload));
        WirePutU32(reply + 4, record ? record->fileId : 0xFFFFFFFFu);
        WirePutU32(reply + 8, record ? record->size : 0);
        _Send(sender, NET_MSG_FILE_INFO_REPLY, 12, reply, kFlagsFileTransfer);
        break;
    }
    case NET_MSG_CHUNK_REQUEST: {
        uint32_t fileId = WireGetU32(payload);
        uint32_t index = WireGetU32(payload + 4);
        // A chunk is requested by file id alone, so only a file that already has a record can be
        // read, and no path is taken from this message.
        SharedFileRecord* record = sharedFiles.FindById(fileId);
        FileManagerInterface* manager = ShellFileManager();
        // Multiplied in 64 bits: in 32 bits a large index could wrap round to an offset inside the
        // file and pass the test below.
        uint64_t offset = static_cast<uint64_t>(index) * NET_FILE_CHUNK_SIZE;
        // a chunk past the end is as missing as a file that does not open
        int handle = record && manager && offset < record->size ? manager->fmgOpenFile(record->path, 0) : -1;
        if (handle == -1) {
            _Send(sender, NET_MSG_CHUNK_MISSING, 0, nullptr, kFlagsFileTransfer);
            break;
        }
        uint8_t reply[NET_FILE_CHUNK_MESSAGE_SIZE] = {};
        WirePutU32(reply, fileId);
        WirePutU32(reply + 4, index);
        // The last chunk stops at the file's end. For a file of two and a half chunks, chunk 2
        // reads half a chunk and the rest of the message stays zero; the asker stores only as many
        // bytes as the size it was told.
        uint64_t end = offset + NET_FILE_CHUNK_SIZE < record->size ? offset + NET_FILE_CHUNK_SIZE : record->size;
        manager->fmgSeekFile(handle, static_cast<int>(offset), 0);
        manager->fmgReadFile(handle, reply + 8, static_cast<int>(end - offset));
        manager->fmgCloseFile(handle);
        _Send(sender, NET_MSG_CHUNK, NET_FILE_CHUNK_MESSAGE_SIZE, reply, kFlagsFileTransfer);
        break;
    }
    default: break;
    }
}
