/*
 * Reads binary model data in order through the host's file manager, keeping its own byte position
 * beside the handle. Read and Skip check a request against the bytes left before touching the
 * file, and the typed readers all go through Read, so they share that check and leave their output
 * unset on failure.
 */
#include "graphics/models/model_file.h"

#include <cstring>

#include "core/shell.h"
#include "graphics/device/vertex_formats.h"
#include "interfaces/fmg.h"

bool ModelFile::Open(const char* name) {
    Close();
    FileManagerInterface* files = ShellFileManager();
    if (!files || !name || !*name) return false;
    handle = files->fmgOpenFile(name, 0);
    if (handle < 0) return false;
    int bytes = files->fmgGetFileSize(name);
    // A negative size counts as zero, so the file still opens but any read of one byte or more is
    // refused.
    size = bytes < 0 ? 0 : bytes;
    position = 0;
    return true;
}

void ModelFile::Close() {
    if (handle >= 0 && ShellFileManager()) ShellFileManager()->fmgCloseFile(handle);
    handle = -1;
    size = position = 0;
}

bool ModelFile::Read(void* out, long long count) {
    if (handle < 0 || count < 0 || count > Remaining()) return false;
    unsigned char* to = static_cast<unsigned char*>(out);
    // The file manager reads at most an int at a time.
    while (count > 0) {
        // The size comes from an int, so two chunks are enough: 2147483647 bytes go as 1073741824
        // and then 1073741823.
        int chunk = count > (1 << 30) ? (1 << 30) : static_cast<int>(count);
        int got = ShellFileManager()->fmgReadFile(handle, to, chunk);
        if (got != chunk) {
            // Bytes that did arrive still moved the file, so the position follows them and
            // Remaining stays in step.
            if (got > 0) position += got;
            return false;
        }
        position += got;
        to += got;
        count -= got;
    }
    return true;
}

bool ModelFile::Skip(long long count) {
    if (handle < 0 || count < 0 || count > Remaining()) return false;
    long long left = count;
    while (left > 0) {
        int chunk = left > (1 << 30) ? (1 << 30) : static_cast<int>(left);
        ShellFileManager()->fmgSeekFile(handle, chunk, 1);
        left -= chunk;
    }
    position += count;
    return true;
}

// The lowest byte comes first whatever the host's byte order: 78 56 34 12 gives 0x12345678. Each
// byte is widened to unsigned before shifting, since a high bit moved by 24 would not fit a signed
// int.
bool ModelFile::ReadUint32(uint32_t* out) {
    unsigned char b[4];
    if (!Read(b, 4)) return false;
    *out = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
           (static_cast<uint32_t>(b[3]) << 24);
    return true;
}

bool ModelFile::ReadInt32(int32_t* out) {
    uint32_t v;
    if (!ReadUint32(&v)) return false;
    *out = static_cast<int32_t>(v);
    return true;
}

bool ModelFile::ReadUint16(uint16_t* out) {
    unsigned char b[2];
    if (!Read(b, 2)) return false;
    *out = static_cast<uint16_t>(b[0] | (b[1] << 8));
    return true;
}

bool ModelFile::ReadInt16(int16_t* out) {
    uint16_t v;
    if (!ReadUint16(&v)) return false;
    *out = static_cast<int16_t>(v);
    return true;
}

bool ModelFile::ReadFloat(float* out) {
    uint32_t v;
    if (!ReadUint32(&v)) return false;
    // Copies the bit pattern without converting the number: 0x3F800000 becomes 1.0.
    std::memcpy(out, &v, sizeof v);
    return true;
}

int FileVertexSize(int vertexType) { return VertexTypeSize(vertexType); }
