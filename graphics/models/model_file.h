// A model file (.LOD, .SHD) read in order through the host's file manager. Every read is checked
// against the bytes the file still holds, so a count taken from the file can be refused before
// anything is allocated for it.
#pragma once
#include <cstdint>

class ModelFile {
public:
    ModelFile() = default;
    ~ModelFile() { Close(); }
    ModelFile(const ModelFile&) = delete;
    ModelFile& operator=(const ModelFile&) = delete;

    // False when the file cannot be opened.
    bool Open(const char* name);
    void Close();
    bool IsOpen() const { return handle >= 0; }

    // All or nothing: false (and nothing read) when fewer bytes are left.
    bool Read(void* out, long long count);
    bool Skip(long long count);
    bool ReadInt32(int32_t* out);
    bool ReadUint32(uint32_t* out);
    bool ReadInt16(int16_t* out);
    bool ReadUint16(uint16_t* out);
    bool ReadFloat(float* out);
    long long Remaining() const { return size - position; }

private:
    int handle = -1;
    long long size = 0;
    long long position = 0;
};

// Bytes of one vertex of a file's vertex type: 32, 40, 88, 36, 44, 92, 28 for types 1 to 7,
// 12 (a bare position) for any other value.
int FileVertexSize(int vertexType);
