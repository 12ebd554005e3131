/*
 * Serves both ends of file sharing between machines. The list turns a requested name into a path
 * under the application folder, admits game data folders only, and gives each file found an id for
 * later requests. The transfer state collects the host's answers: OnAnswer stores them under a
 * mutex and wakes whoever waits, and file chunks land in buffers that AllocateBuffers must have
 * prepared.
 */
#include "lib/DirectPlay/shared_files.h"

#include <cstring>

#include "core/folders.h"
#include "core/strings.h"
#include "interfaces/app.h"
#include "interfaces/fmg.h"
#include "interfaces/wire_format.h"

namespace {
// No element of the name leaves its folder: no ".." element, no drive or stream colon.
bool _StaysBelow(const char* name) {
    const char* element = name;
    for (const char* at = name;; ++at) {
        if (*at == ':') return false;
        if (*at == '\\' || *at == '/' || *at == '\0') {
            // Only an element of exactly two dots is refused, so "a..b" passes while
            // "Aircraft\..\x" does not. The test runs at the terminator too, which catches a
            // trailing "..".
            if (at - element == 2 && element[0] == '.' && element[1] == '.') return false;
            if (*at == '\0') return true;
            element = at + 1;
        }
    }
}
}  // namespace

// Writes to out only once every check has passed, so a false result leaves the buffer untouched.
bool SharedFileList::JoinUnderFolder(const char* folder, const char* name, char* out, int size) {
    if (!folder || !name || !name[0]) return false;
    if (!_StaysBelow(name)) return false;
    size_t folderLength = std::strlen(folder);
    // A separator is added when neither side brings one: "data" and "x" give "data\x", while
    // "data\" and "x" are joined as they are.
    bool separator = !(folderLength > 0 && (folder[folderLength - 1] == '\\' || folder[folderLength - 1] == '/')) && name[0] != '\\' &&
                     name[0] != '/';
    size_t total = folderLength + (separator ? 1 : 0) + std::strlen(name);
    if (total + 1 > static_cast<size_t>(size)) return false;  // a cut path could name another file
    std::memcpy(out, folder, folderLength);
    size_t used = folderLength;
    if (separator) out[used++] = '\\';
    std::memcpy(out + used, name, std::strlen(name) + 1);
    return true;
}

namespace {
// The folders of the data root a game reads from its host: a joining machine makes sure it has the
// host's data and loadout files of the aircraft types flown, and a game's terrain and missions
// come from the same few folders.
constexpr const char* kGameDataFolders[] = {"Aircraft", "Terrain", "missions", "missiondata"};
}  // namespace

bool SharedFileList::IsGameData(const char* name) {
    if (!name) return false;
    if (!_StaysBelow(name)) return false;
    // the first element that names something ("\\Aircraft", ".\Aircraft" and "Aircraft" alike)
    const char* element = name;
    // Skips leading separators and "." elements in any mixture, so the comparison below sees the
    // first real folder name.
    for (;;) {
        while (*element == '\\' || *element == '/') ++element;
        if (element[0] == '.' && (element[1] == '\\' || element[1] == '/')) {
            ++element;
            continue;
        }
        break;
    }
    size_t length = std::strcspn(element, "\\/");
    if (element[length] == '\0') return false;  // a file of the root itself, or no file at all
    // Equal lengths are required before the comparison without case, so "Air" or "Aircraft2" does
    // not pass for "Aircraft".
    for (const char* folder : kGameDataFolders)
        if (std::strlen(folder) == length && StrEqualN(element, folder, static_cast<int>(length), 0)) return true;
    return false;
}

// Returns the known record for a name or registers the file. Null covers a refused name, a path
// too long for the buffer, a file that does not exist and a failed append. Size and stamp are read
// once, at registration.
SharedFileRecord* SharedFileList::FindOrAdd(const char* name) {
    if (!IsGameData(name)) return nullptr;
    ApplicationInterface* application = ShellApplication();
    char path[NET_FILE_NAME_SIZE];
    if (!JoinUnderFolder(application ? application->appGetApplicationFolder() : "", name, path, sizeof path)) return nullptr;
    // from the cursor to the end, then from the start: files are asked about in runs
    int count = records.GetCount();
    int start = records.GetIndex() < 0 ? 0 : records.GetIndex();
    for (int step = 0; step < count; ++step) {
        // With 5 records and a start of 3 the order is 3, 4, 0, 1, 2, so each position is tried
        // once.
        int position = (start + step) % count;
        SharedFileRecord* record = records.Get(position);
        if (record && StrCompareNoCase(record->path, path) == 0) return record;
    }
    if (!FileExists(path, 0)) return nullptr;
    auto* record = new SharedFileRecord;
    if (!record) return nullptr;
    record->fileId = nextFileId++;
    // Ids stay positive when read as signed numbers, which keeps them apart from the -1 that
    // stands for no file: after 2147483647 the next one is 1.
    if (static_cast<int32_t>(nextFileId) < 1) nextFileId = 1;
    StrCopy(record->path, path, sizeof record->path);
    int size = GetFileSize(path);
    FileManagerInterface* files = ShellFileManager();
    record->size = size < 0 ? 0 : static_cast<uint32_t>(size);
    record->stamp = files ? static_cast<uint32_t>(files->fmgGetFileStamp(path)) : 0;
    if (!records.Append(record)) {
        delete record;
        return nullptr;
    }
    return record;
}

SharedFileRecord* SharedFileList::FindById(uint32_t fileId) {
    for (int i = 0; i < records.GetCount(); ++i)
        if (SharedFileRecord* record = records.Get(i); record && record->fileId == fileId) return record;
    return nullptr;
}

void SharedFileList::Clear() {
    for (int i = 0; i < records.GetCount(); ++i) delete records.Get(i);
    records.Clear();
    // Numbering restarts, so ids handed out before this call must not be used afterwards.
    nextFileId = 1;
}

// Each answer is checked for its minimum length before a field is read, and a short one is dropped
// without waking anybody.
void FileTransferState::OnAnswer(uint32_t type, const uint8_t* payload, int length) {
    std::lock_guard<std::mutex> hold(mutex);
    switch (type) {
    case 10:  // check answer
        if (length < 8) return;
        lastCheckId = static_cast<int32_t>(WireGetU32(payload));
        lastCheckResult = WireGetU32(payload + 4);
        break;
    case 12:  // information answer
        if (length < 12) return;
        lastInfoId = static_cast<int32_t>(WireGetU32(payload));
        lastInfoFileId = static_cast<int32_t>(WireGetU32(payload + 4));
        lastInfoSize = WireGetU32(payload + 8);
        break;
    case 14: {  // chunk
        if (length < NET_FILE_CHUNK_MESSAGE_SIZE || hostFileId == -1 || !chunks || !received) return;
        int32_t fileId = static_cast<int32_t>(WireGetU32(payload));
        uint32_t index = WireGetU32(payload + 4);
        // Chunks may come in any order. One for another file, beyond the last index or already
        // received is ignored, so a duplicate cannot overwrite stored data.
        if (fileId != hostFileId || index >= static_cast<uint32_t>(chunkCount) || received[index]) return;
        // A full chunk is copied even for the last index, which fits because the buffer is rounded
        // up to whole chunks.
        std::memcpy(chunks + static_cast<size_t>(index) * NET_FILE_CHUNK_SIZE, payload + 8, NET_FILE_CHUNK_SIZE);
        received[index] = 1;
        break;
    }
    default: return;  // a missing chunk stays missing
    }
    answered.notify_all();
}

// Ends a download from outside. Waiters are woken to see the idle state, and with hostFileId at -1
// later chunks are dropped; the buffers stay allocated.
void FileTransferState::Abort() {
    std::lock_guard<std::mutex> hold(mutex);
    downloadState = DOWNLOAD_IDLE;
    pendingRequestId = -1;
    hostFileId = -1;
    answered.notify_all();
}

void FileTransferState::Reset() {
    std::lock_guard<std::mutex> hold(mutex);
    downloadState = DOWNLOAD_IDLE;
    pendingRequestId = -1;
    hostFileId = -1;
    lastInfoId = -1;
    // Freed under the mutex, because OnAnswer writes chunks into these buffers under the same one.
    // FreeBuffers itself must not lock it, or this call would block.
    FreeBuffers();
}

bool FileTransferState::AllocateBuffers(uint32_t size) {
    FreeBuffers();
    if (size == 0 || size > NET_FILE_MAX_SIZE) return false;
    // Rounds up: a file one byte longer than a chunk needs two. The size limit was tested first,
    // so the sum is formed from a bounded value.
    int count = static_cast<int>((size + NET_FILE_CHUNK_SIZE - 1) / NET_FILE_CHUNK_SIZE);
    size_t bytes = static_cast<size_t>(count) * NET_FILE_CHUNK_SIZE;
    chunks = static_cast<uint8_t*>(ShellNew(bytes));
    received = static_cast<int*>(ShellNew(sizeof(int) * static_cast<size_t>(count)));
    // Either allocation may have failed alone; FreeBuffers releases the one that succeeded.
    if (!chunks || !received) {
        FreeBuffers();
        return false;
    }
    std::memset(chunks, 0, bytes);
    std::memset(received, 0, sizeof(int) * static_cast<size_t>(count));
    chunkCount = count;
    return true;
}

void FileTransferState::FreeBuffers() {
    if (chunks) ShellDelete(chunks);
    if (received) ShellDelete(received);
    chunks = nullptr;
    received = nullptr;
    chunkCount = 0;
}

// No buffers counts as not complete, so a transfer that was never prepared cannot pass for a
// finished one.
bool FileTransferState::AllChunksReceived() const {
    if (!received || chunkCount == 0) return false;
    for (int i = 0; i < chunkCount; ++i)
        if (!received[i]) return false;
    return true;
}
