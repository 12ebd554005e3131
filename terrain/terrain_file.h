// Reading and writing the terrain's binary files through FMG. Every field is little-endian and is
// taken byte by byte; a reader knows the file's size, so a block that would run past the end is
// refused before anything is allocated for it.
#pragma once
#include <cstdint>

class TerrainFileReader {
public:
    TerrainFileReader() = default;
    ~TerrainFileReader() { Close(); }
    TerrainFileReader(const TerrainFileReader&) = delete;
    TerrainFileReader& operator=(const TerrainFileReader&) = delete;

    // False when FMG is not bound, the file cannot be opened or its size is unknown.
    bool Open(const char* name);
    void Close();
    bool IsOpen() const { return m_handle != -1; }

    // Bytes not yet read.
    int64_t Remaining() const { return m_size - m_position; }
    // True when count records of recordSize bytes still lie in the file.
    bool Holds(int64_t count, int64_t recordSize) const;

    // Each is false, with the value untouched, when the file ends first.
    bool ReadU32(uint32_t* value);
    bool ReadF32(float* value);
    bool ReadF64(double* value);
    bool ReadBytes(void* buffer, int64_t count);
    // Reads count 16-bit values into values (converted from little-endian).
    bool ReadU16Array(uint16_t* values, int64_t count);
    bool ReadF32Array(float* values, int64_t count);

    // The header both grid files begin with: width and length (u32) and the step between samples
    // or tiles (f64). Sides are kept as signed 16-bit values and the step divides every
    // coordinate, so a header outside those bounds would make lookups unreachable or undefined.
    enum class GridHeader { Valid, Short, Invalid };
    GridHeader ReadGridHeader(int maximumSide, uint32_t* width, uint32_t* length, double* step);

private:
    int m_handle = -1;
    int64_t m_size = 0;
    int64_t m_position = 0;
};

class TerrainFileWriter {
public:
    TerrainFileWriter() = default;
    ~TerrainFileWriter() { Close(); }
    TerrainFileWriter(const TerrainFileWriter&) = delete;
    TerrainFileWriter& operator=(const TerrainFileWriter&) = delete;

    // Creates (or replaces) the file; false when FMG is not bound or the file cannot be created.
    bool Create(const char* name);
    void Close();

    // False once any write came back short; later writes are skipped.
    bool WriteU32(uint32_t value);
    bool WriteF64(double value);
    bool WriteBytes(const void* data, int64_t count);
    bool WriteU16Array(const uint16_t* values, int64_t count);
    bool Failed() const { return m_failed; }

private:
    int m_handle = -1;
    bool m_failed = false;
};
