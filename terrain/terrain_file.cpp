/*
 * Reads and writes binary terrain files through the shell's file manager, building values from
 * little-endian bytes. The reader learns the file size when it opens and keeps its own position;
 * its typed reads go through ReadBytes, which checks the remaining length and advances that
 * position. The writer sends its typed writes through WriteBytes, where one short write blocks
 * further ones until Create is called again. Both classes use a handle of -1 to mean that no file
 * is open.
 */
#include "terrain/terrain_file.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "core/shell.h"
#include "interfaces/fmg.h"

namespace {

// FMG moves at most an int per call; large blocks go in pieces of this size.
constexpr int64_t kChunk = 1 << 24;

// The casts come before the shifts because a byte of 128 or more shifted left by 24 would not fit
// a signed int. The bytes 78 56 34 12 (hex) give 0x12345678 whatever the host's byte order.
uint32_t _DecodeU32(const unsigned char* b) {
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

void _EncodeU32(uint32_t v, unsigned char* b) {
    for (int i = 0; i < 4; ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
}

}  // namespace

bool TerrainFileReader::Open(const char* name) {
    // Closing first lets one reader be reused, and it zeroes the size, so after a failed open
    // Remaining() is 0.
    Close();
    FileManagerInterface* files = ShellFileManager();
    if (!files || !name) return false;
    m_handle = files->fmgOpenFile(name, 0);
    if (m_handle == -1) return false;
    int size = files->fmgGetFileSize(name);
    if (size < 0) {
        Close();
        return false;
    }
    m_size = size;
    m_position = 0;
    return true;
}

void TerrainFileReader::Close() {
    if (m_handle != -1 && ShellFileManager()) ShellFileManager()->fmgCloseFile(m_handle);
    m_handle = -1;
    m_size = 0;
    m_position = 0;
}

TerrainFileReader::GridHeader TerrainFileReader::ReadGridHeader(int maximumSide, uint32_t* width, uint32_t* length,
                                                                double* step) {
    if (!ReadU32(width) || !ReadU32(length) || !ReadF64(step)) return GridHeader::Short;
    // maximumSide must not be negative: converted to unsigned, -1 would become a limit of
    // 4294967295. The three outputs are already filled in when Invalid is returned.
    uint32_t limit = static_cast<uint32_t>(maximumSide);
    // The readers work in steps of the inverse spacing: a spacing so small that its inverse is
    // infinite turns every position into NaN or infinity.
    if (*width < 1 || *width > limit || *length < 1 || *length > limit || !std::isfinite(*step) || !(*step > 0.0) ||
        !std::isfinite(1.0 / *step))
        return GridHeader::Invalid;
    return GridHeader::Valid;
}

bool TerrainFileReader::Holds(int64_t count, int64_t recordSize) const {
    if (count < 0 || recordSize < 0) return false;
    if (recordSize == 0 || count == 0) return true;
    // Dividing avoids the overflow that count * recordSize could cause. With 10 bytes left and
    // 4-byte records, 10 / 4 is 2, so two records fit and three do not.
    return count <= Remaining() / recordSize;
}

// A request beyond the end is refused before anything is read, so the position stays where it was.
// A request of 40 MiB goes as two pieces of 16 MiB and one of 8 MiB.
bool TerrainFileReader::ReadBytes(void* buffer, int64_t count) {
    if (m_handle == -1 || count < 0 || count > Remaining()) return false;
    auto* out = static_cast<unsigned char*>(buffer);
    while (count > 0) {
        int piece = static_cast<int>(count < kChunk ? count : kChunk);
        int got = ShellFileManager()->fmgReadFile(m_handle, out, piece);
        if (got != piece) {
            // The file is shorter than its size said: nothing after this point is trusted.
            m_position = m_size;
            return false;
        }
        out += piece;
        count -= piece;
        m_position += piece;
    }
    return true;
}

bool TerrainFileReader::ReadU32(uint32_t* value) {
    unsigned char bytes[4];
    if (!ReadBytes(bytes, 4)) return false;
    *value = _DecodeU32(bytes);
    return true;
}

bool TerrainFileReader::ReadF32(float* value) {
    uint32_t bits;
    if (!ReadU32(&bits)) return false;
    *value = std::bit_cast<float>(bits);
    return true;
}

bool TerrainFileReader::ReadF64(double* value) {
    unsigned char bytes[8];
    if (!ReadBytes(bytes, 8)) return false;
    // The low word comes first in the file; WriteF64 keeps the same order.
    uint64_t bits = uint64_t(_DecodeU32(bytes)) | uint64_t(_DecodeU32(bytes + 4)) << 32;
    *value = std::bit_cast<double>(bits);
    return true;
}

bool TerrainFileReader::ReadU16Array(uint16_t* values, int64_t count) {
    // Holds must run first: it bounds count by the file's size, so count * 2 cannot overflow.
    if (!Holds(count, 2) || !ReadBytes(values, count * 2)) return false;
    if constexpr (std::endian::native == std::endian::big) {
        for (int64_t i = 0; i < count; ++i) values[i] = static_cast<uint16_t>(values[i] << 8 | values[i] >> 8);
    }
    return true;
}

bool TerrainFileReader::ReadF32Array(float* values, int64_t count) {
    if (!Holds(count, 4) || !ReadBytes(values, count * 4)) return false;
    if constexpr (std::endian::native == std::endian::big) {
        for (int64_t i = 0; i < count; ++i) {
            uint32_t bits = std::bit_cast<uint32_t>(values[i]);
            values[i] = std::bit_cast<float>(__builtin_bswap32(bits));
        }
    }
    return true;
}

bool TerrainFileWriter::Create(const char* name) {
    Close();
    // The failure mark is cleared here and not in Close, so Failed() still gives the outcome after
    // the file is closed.
    m_failed = false;
    FileManagerInterface* files = ShellFileManager();
    if (!files || !name) return false;
    m_handle = files->fmgCreateFile(name);
    return m_handle != -1;
}

void TerrainFileWriter::Close() {
    if (m_handle != -1 && ShellFileManager()) ShellFileManager()->fmgCloseFile(m_handle);
    m_handle = -1;
}

bool TerrainFileWriter::WriteBytes(const void* data, int64_t count) {
    // Writing without an open file returns false but does not set m_failed, so the result of
    // Create has to be checked on its own.
    if (m_handle == -1 || m_failed) return false;
    auto* in = static_cast<const unsigned char*>(data);
    while (count > 0) {
        int piece = static_cast<int>(count < kChunk ? count : kChunk);
        if (ShellFileManager()->fmgWriteFile(m_handle, in, piece) != piece) {
            m_failed = true;
            return false;
        }
        in += piece;
        count -= piece;
    }
    return true;
}

bool TerrainFileWriter::WriteU32(uint32_t value) {
    unsigned char bytes[4];
    _EncodeU32(value, bytes);
    return WriteBytes(bytes, 4);
}

bool TerrainFileWriter::WriteF64(double value) {
    uint64_t bits = std::bit_cast<uint64_t>(value);
    unsigned char bytes[8];
    _EncodeU32(static_cast<uint32_t>(bits), bytes);
    _EncodeU32(static_cast<uint32_t>(bits >> 32), bytes + 4);
    return WriteBytes(bytes, 8);
}

bool TerrainFileWriter::WriteU16Array(const uint16_t* values, int64_t count) {
    if constexpr (std::endian::native == std::endian::big) {
        for (int64_t i = 0; i < count; ++i) {
            // The caller's array is const and cannot be swapped in place, so each value is split
            // here: 0x1234 goes out as 34 12 (hex).
            unsigned char bytes[2] = {static_cast<unsigned char>(values[i]), static_cast<unsigned char>(values[i] >> 8)};
            if (!WriteBytes(bytes, 2)) return false;
        }
        return true;
    }
    return WriteBytes(values, count * 2);
}
