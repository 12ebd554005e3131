/*
 * Holds a bounded array of named scores and moves it to and from a text file. Load has to come
 * first, because it sets the path, the capacity and the array that the other methods work on.
 * Lines are taken in file order without sorting, and both Qualifies and Insert rely on that order
 * being descending. Insert marks the table dirty, and the mark stays when a Save fails.
 */
#include "modes/quickfray/high_score_table.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/folders.h"
#include "core/paths.h"
#include "core/shell.h"
#include "core/strings.h"
#include "platform/win32/paths.h"

namespace {

constexpr int HIGH_SCORE_LINE_SIZE = 260;

// Scores are decimal; a number beyond 32 bits is held at the nearest end rather than wrapped.
int32_t _ParseScore(const char* text) {
    errno = 0;
    // Parsing stops at the first character that is not a digit, so the newline left by fgets does
    // no harm. Where long has 64 bits, 3000000000 arrives whole and the next test cuts it to
    // 2147483647.
    long value = std::strtol(text, nullptr, 10);
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

void _CopyName(char* out, const char* name) {
    StrCopy(out, name ? name : "", sizeof(HighScoreEntry::name));
    // A '|' would split the line on the next reading and lose the score with it.
    for (char* c = out; *c; ++c)
        if (*c == '|') *c = ' ';
}

// The previous file stays beside the new one as "name.BAK" ("Scores.txt" keeps "Scores.BAK").
std::string _BackupPath(const std::string& target) {
    size_t slash = target.find_last_of('/');
    size_t dot = target.find_last_of('.');
    // A dot counts only after the last slash: "a.b/scores" gives "a.b/scores.BAK", not "a.BAK".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) return target.substr(0, dot) + ".BAK";
    return target + ".BAK";
}

}  // namespace

HighScoreTableClass::HighScoreTableClass() : path{}, dirty(0), count(0), capacity(0), entries(nullptr) {}

HighScoreTableClass::~HighScoreTableClass() { Clear(); }

// The path is kept, so a Save after this would replace the file with an empty one; save first.
void HighScoreTableClass::Clear() {
    FreeBlockMemory(entries);
    entries = nullptr;
    capacity = 0;
    count = 0;
    dirty = 0;
}

int HighScoreTableClass::Load(const char* file, int wanted) {
    Clear();
    if (wanted >= 1) {
        // An entry takes 68 bytes, so more than 31580641 of them would overflow the int size
        // computed below.
        if (wanted > INT_MAX / static_cast<int>(sizeof(HighScoreEntry))) {
            DebugTrace("Unable to allocate block memory of size %d!", wanted);
        } else {
            int size = wanted * static_cast<int>(sizeof(HighScoreEntry));
            entries = static_cast<HighScoreEntry*>(AllocBlockMemory(size));
            if (entries) {
                std::memset(entries, 0, size);
                // Set only once the memory is there, so a capacity above 0 also means that entries
                // is not null.
                capacity = wanted;
            } else {
                DebugTrace("Unable to allocate block memory of size %d!", size);
            }
        }
    } else {
        DebugTrace("Block memory of size %d not allocated...", wanted);
    }
    char folder[260] = "";
    GetWorkingDirectory(folder, sizeof folder);
    CombinePath(folder, file ? file : "", path, sizeof path);
    return _Read();
}

int HighScoreTableClass::_Read() {
    if (StrIsEmpty(path)) return 0;
    std::FILE* in = std::fopen(win32::ResolvePath(path).c_str(), "r");
    if (!in) return 0;
    char line[HIGH_SCORE_LINE_SIZE];
    while (count < capacity && std::fgets(line, sizeof line, in)) {
        size_t length = std::strlen(line);
        // The rest of an over-long line is not a line of its own.
        if (length > 0 && line[length - 1] != '\n' && !std::feof(in)) {
            int c;
            while ((c = std::fgetc(in)) != EOF && c != '\n') {
            }
        }
        char* state = nullptr;
        char* name = strtok_r(line, "|", &state);
        char* score = name ? strtok_r(nullptr, "|", &state) : nullptr;
        // A line without both parts ends the reading; the entries before it stay.
        if (!score) break;
        HighScoreEntry& entry = entries[count++];
        _CopyName(entry.name, name);
        entry.score = _ParseScore(score);
    }
    std::fclose(in);
    return count;
}

bool HighScoreTableClass::Save() {
    if (StrIsEmpty(path)) return false;
    std::string target = win32::ResolvePath(path);
    std::string temporary = target + ".tmp";
    std::FILE* out = std::fopen(temporary.c_str(), "w");
    if (!out) return false;
    bool written = true;
    for (int i = 0; i < count && written; ++i) written = std::fprintf(out, "%s|%d\n", entries[i].name, entries[i].score) > 0;
    // Buffered text may reach the disk only on closing, so a failure here counts as a failed
    // write.
    if (std::fclose(out) != 0) written = false;
    if (!written) {
        std::remove(temporary.c_str());
        return false;
    }
    std::string backup = _BackupPath(target);
    // On Windows rename fails when the new name exists, so the old backup goes first and the
    // current file then moves out of the way. If the last rename fails, the backup is moved back.
    std::remove(backup.c_str());
    bool hadFile = std::rename(target.c_str(), backup.c_str()) == 0;
    if (std::rename(temporary.c_str(), target.c_str()) != 0) {
        if (hadFile) std::rename(backup.c_str(), target.c_str());
        std::remove(temporary.c_str());
        return false;
    }
    dirty = 0;
    return true;
}

int HighScoreTableClass::GetScore(int index) const { return index >= 0 && index < count ? entries[index].score : 0; }

const HighScoreEntry* HighScoreTableClass::GetEntry(int index) const {
    return index >= 0 && index < count ? &entries[index] : nullptr;
}

bool HighScoreTableClass::Qualifies(int score) const {
    if (score < 1 || capacity < 1) return false;
    if (count < capacity) return true;
    // The table is full here, so count is at least 1. A score equal to the last is refused: after
    // 300, only 301 or more gets in.
    return score > entries[count - 1].score;
}

int HighScoreTableClass::Insert(int score, const char* name) {
    if (capacity < 1) return -1;
    if (count < capacity) ++count;
    int place = count - 1;
    // Lower scores move down one place until the gap is right. With 500, 300, 100 in a full table
    // of three, 400 overwrites the 100 with the 300 and lands at place 1. A full table loses its
    // last entry whatever the new score is, so callers ask Qualifies first.
    while (place > 0 && entries[place - 1].score < score) {
        entries[place] = entries[place - 1];
        --place;
    }
    _CopyName(entries[place].name, name);
    entries[place].score = score;
    dirty = 1;
    return place;
}
