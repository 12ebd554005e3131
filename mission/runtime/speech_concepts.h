// The radio's speech concepts: one table entry per message code, naming the phrases of the
// host's speech component that the message is made of; and the quantities a message speaks as
// phrase variants (clock positions, range and altitude bands, directions).
#pragma once
#include <cstdint>

class SpeechInterface;

inline constexpr int SPEECH_CONCEPT_BODY_PLACES = 8;

struct SpeechConcept {
    int32_t priority;        // 0 or 1
    int32_t callerFragment;  // concept id, -1 none
    int32_t targetFragment;  // concept id, -1 none
    int32_t bodyCount;       // 0 to 8
    int32_t body[SPEECH_CONCEPT_BODY_PLACES];  // concept ids; -1 past bodyCount
};

class SpeechConceptTable {
public:
    SpeechConceptTable() = default;
    SpeechConceptTable(const SpeechConceptTable&) = delete;
    SpeechConceptTable& operator=(const SpeechConceptTable&) = delete;
    ~SpeechConceptTable() { Free(); }

    // Reads the "Concept%03d" sections of file; a file without section 1 leaves the table as it
    // was. Concept names become ids through speech (all -1 without it). The count read.
    int Load(const char* file, SpeechInterface* speech);
    void Free();

    int GetCount() const { return count; }
    // The concept of a message code; null outside the table.
    const SpeechConcept* Get(int code) {
        if (code < 0 || code >= count || !concepts) return nullptr;
        cursor = code;
        return &concepts[code];
    }

private:
    SpeechConcept* concepts = nullptr;
    int count = 0;
    int cursor = -1;
};

// Radians; positions in metres.
// The clock position (0 = twelve o'clock, 3 = three o'clock) of a point seen from an observer
// heading the given way.
int SpokenClockPosition(double fromX, double fromY, float heading, double toX, double toY);
// 0 to 11 for a heading (runway, wind).
int SpokenDirectionIndex(float heading);
// 0 to 7 from A toward B: 0 = +y, 2 = +x.
int SpokenCompassSector(double dx, double dy);
// 0 to 7 for a heading.
int SpokenHeadingSector(float heading);
// 0 to 13 by nautical miles.
int SpokenRangeBand(double metres);
// 0 to 12 in bands of 5000 feet.
int SpokenAltitudeBand(double z);
// 0 to 4 for a wind speed already in the spoken unit.
int SpokenWindBand(float speedInUnit);
// The size of a group of contacts: code 2 counts 0 to 2, code 3 counts 0 to 4.
int SpokenGroupSizeBand(int code, int liveMembers);
// Quick distance estimates without a square root.
float QuickHorizontalDistance(double dx, double dy);
float QuickDistance(double dx, double dy, double dz);
