// FMG: the host's file manager. Names are Windows-style and relative to the current folder or to
// an open archive; handles are ints, -1 for failure.
#pragma once

class FileManagerInterface {
public:
    virtual void unusedSlot0() {}
    virtual void unusedSlot1() {}
    // The archive's files become visible to the operations below; non-zero when mounted.
    virtual int fmgOpenArchive(const char* path) = 0;
    // The archive's files stop being visible.
    virtual int fmgCloseArchive(const char* path) = 0;
    // Mode 0 reads; -1 when the file cannot be opened.
    virtual int fmgOpenFile(const char* name, int mode) = 0;
    virtual void fmgCloseFile(int handle) = 0;
    // Bytes read (<= count); 0 at the end, -1 for a bad handle.
    virtual int fmgReadFile(int handle, void* buffer, int count) = 0;
    // Origin 0 from the start, 1 from the current position, 2 from the end.
    virtual void fmgSeekFile(int handle, int offset, int origin) = 0;
    // A handle open for writing (created or replaced); -1 on failure.
    virtual int fmgCreateFile(const char* name) = 0;
    // Bytes written, compared with count by callers.
    virtual int fmgWriteFile(int handle, const void* data, int count) = 0;
    // Non-zero when the file (or an archive "NAME.CAT") exists; flag 1 where the caller has just
    // joined a folder and a name.
    virtual int fmgFileExists(const char* name, int flag) = 0;
    // Size in bytes, -1 when missing.
    virtual int fmgGetFileSize(const char* name) = 0;
    virtual void unusedSlot12() {}
    virtual void unusedSlot13() {}
    // Remembers the current folder; nested pairs.
    virtual void fmgPushFolder() = 0;
    // Goes back to the folder remembered last.
    virtual void fmgPopFolder() = 0;
    virtual void unusedSlot16() {}
    // Folder of files received from a network host, terminated within size.
    virtual void fmgGetReceivedFileFolder(char* buffer, int size) = 0;
    // Deletes the received files (argument 0 when a network game's objects are torn down).
    virtual void fmgClearReceivedFiles(int flag) = 0;
    // Stores a received file under its file part in the received folder; the caller keeps data.
    virtual void fmgStoreReceivedFile(const char* name, const void* data, int size) = 0;
    virtual void unusedSlot20() {}
    virtual void unusedSlot21() {}
    // 32-bit identity of the file's content; equal size and stamp count as the same file; 0 when missing.
    virtual int fmgGetFileStamp(const char* name) = 0;
};
