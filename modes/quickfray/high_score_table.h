// The instant-action high-score table: a few named scores in descending order, kept in a small
// text file ("name|score" per line, best first) in the pilot folder.
#pragma once
#include <cstdint>

struct HighScoreEntry {
    char name[64];  // terminated; never holds '|'
    int32_t score;
};

class HighScoreTableClass {
public:
    HighScoreTableClass();
    ~HighScoreTableClass();
    HighScoreTableClass(const HighScoreTableClass&) = delete;
    HighScoreTableClass& operator=(const HighScoreTableClass&) = delete;

    // Empties the table, makes room for capacity entries (none for capacity 0 or less) and reads
    // the file, named relative to the current folder; the number of entries read. A missing file
    // or an empty name leaves the table empty.
    int Load(const char* file, int capacity);
    // Writes every entry to the file (through a temporary file that then replaces it, the old one
    // kept as ".BAK"); false, and the file as it was, when it cannot be written.
    bool Save();
    // Frees the entries; count and dirty flag 0.
    void Clear();

    // 0 out of range.
    int GetScore(int index) const;
    // Null out of range.
    const HighScoreEntry* GetEntry(int index) const;
    // Never a score below 1; any other score while there is room; else only one above the last.
    bool Qualifies(int score) const;
    // Enters the score below every entry of the same or a higher score (the last entry of a full
    // table drops out); the name is cut to 63 characters and any '|' becomes a blank. The 0-based
    // place; -1 when the table has no room at all.
    int Insert(int score, const char* name);

    int GetCount() const { return count; }
    int GetCapacity() const { return capacity; }
    bool IsDirty() const { return dirty != 0; }
    const char* GetPath() const { return path; }

private:
    int _Read();

    char path[260];
    int32_t dirty;
    int32_t count;
    int32_t capacity;
    HighScoreEntry* entries;
};
