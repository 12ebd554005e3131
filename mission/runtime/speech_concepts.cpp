#include "mission/runtime/speech_concepts.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/ini_file.h"
#include "core/shell.h"
#include "interfaces/spc.h"
#include "core/angles.h"

namespace {
constexpr double kTwoPi = 6.283185307179586;
constexpr double kPi = 3.141592653589793;
constexpr float kSingleEpsilon = 1.1920929e-7f;  // 2 to the power -23

int _ConceptIdOf(IniFileClass& ini, const char* section, const char* key, SpeechInterface* speech) {
    char name[128] = "";
    ini.GetString(section, key, "", name, sizeof name, 0);
    if (!name[0]) return -1;
    return speech ? speech->spcGetConceptId(name) : -1;
}
}  // namespace

int SpeechConceptTable::Load(const char* file, SpeechInterface* speech) {
    if (!file || !file[0]) return 0;
    IniFileClass* ini = new IniFileClass(file, 0, 0, 61440);
    if (!ini) return 0;
    int sections = ini->CountSections("Concept%03d");
    if (sections > 0) {
        Free();
        int bytes = static_cast<int>(sizeof(SpeechConcept)) * sections;
        concepts = static_cast<SpeechConcept*>(AllocBlockMemory(bytes));
        if (!concepts) {
            DebugTrace("Unable to allocate block memory of size %d!", bytes);
        } else {
            std::memset(concepts, 0, static_cast<size_t>(bytes));
            count = sections;
            for (int i = 0; i < sections; ++i) {
                char section[32];
                std::snprintf(section, sizeof section, "Concept%03d", i + 1);
                SpeechConcept& entry = concepts[i];
                entry.priority = ini->GetBool(section, "Priority", 0) ? 1 : 0;
                entry.targetFragment = _ConceptIdOf(*ini, section, "TargetFragmentID", speech);
                entry.callerFragment = _ConceptIdOf(*ini, section, "CallerFragmentID", speech);
                for (int32_t& place : entry.body) place = -1;
                int bodies = ini->CountKeys(section, "BodyFragment%03d");
                entry.bodyCount = bodies < SPEECH_CONCEPT_BODY_PLACES ? bodies : SPEECH_CONCEPT_BODY_PLACES;
                for (int place = 0; place < entry.bodyCount; ++place) {
                    char key[32];
                    std::snprintf(key, sizeof key, "BodyFragment%03d", place + 1);
                    char name[128] = "";
                    ini->GetString(section, key, "", name, sizeof name, 0);
                    entry.body[place] = speech ? speech->spcGetConceptId(name) : -1;
                }
            }
        }
    }
    delete ini;
    return sections;
}

void SpeechConceptTable::Free() {
    if (concepts) FreeBlockMemory(concepts);
    concepts = nullptr;
    count = 0;
    cursor = -1;
}

int SpokenClockPosition(double fromX, double fromY, float heading, double toX, double toY) {
    double bearing = std::atan2(toX - fromX, toY - fromY) - static_cast<double>(heading);
    bearing = WrapByTurns(
        bearing, kTwoPi, [](double b) { return b >= kTwoPi; }, [](double b) { return b < 0.0; }, TurnOrder::AddFirst);
    int clock = static_cast<int>(bearing * 12.0 / kTwoPi + 0.5);
    if (clock >= 12) clock -= 12;
    return clock;
}

int SpokenDirectionIndex(float heading) {
    int index = static_cast<int>(static_cast<double>(heading) * 12.0 / kTwoPi + 0.5);
    if (index < 0) index += 12;
    else if (index >= 12) index -= 12;
    return index;
}

int SpokenCompassSector(double dx, double dy) {
    int sector = static_cast<int>((kPi / 2.0 - std::atan2(dy, dx)) * 4.0 / kPi + 0.5);
    if (sector < 0) sector += 8;
    else if (sector >= 8) sector -= 8;
    return sector;
}

int SpokenHeadingSector(float heading) {
    int sector = static_cast<int>(static_cast<double>(heading) * 4.0 / kPi + 0.5);
    if (sector < 0) sector += 8;
    else if (sector >= 8) sector -= 8;
    return sector;
}

int SpokenRangeBand(double metres) {
    double miles = metres * 0.0005399;
    if (miles < 12.5) {
        int band = static_cast<int>(miles + 0.5) - 1;
        return band < 0 ? 0 : (band > 9 ? 9 : band);
    }
    if (miles < 17.5) return 10;
    if (miles < 22.5) return 11;
    if (miles < 35.0) return 12;
    return 13;
}

int SpokenAltitudeBand(double z) {
    int band = static_cast<int>(z * 3.2808399 * 0.0002 + 0.5);
    return band < 0 ? 0 : (band > 12 ? 12 : band);
}

int SpokenWindBand(float speedInUnit) {
    int band = static_cast<int>((speedInUnit - 2.5f) * 0.2f);
    return band < 0 ? 0 : (band > 4 ? 4 : band);
}

int SpokenGroupSizeBand(int code, int liveMembers) {
    if (code == 2) return liveMembers > 5 ? 2 : (liveMembers > 1 ? 1 : 0);
    if (liveMembers >= 16) return 4;
    if (liveMembers >= 8) return 3;
    if (liveMembers >= 4) return 2;
    return liveMembers > 1 ? 1 : 0;
}

float QuickHorizontalDistance(double dx, double dy) {
    float a = static_cast<float>(std::fabs(dx)), b = static_cast<float>(std::fabs(dy));
    if (b > a) {
        float swap = a;
        a = b;
        b = swap;
    }
    return b < kSingleEpsilon ? a : a * 0.96f + b * 0.4f;
}

float QuickDistance(double dx, double dy, double dz) {
    float v[3] = {static_cast<float>(std::fabs(dx)), static_cast<float>(std::fabs(dy)), static_cast<float>(std::fabs(dz))};
    // largest, middle, smallest
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2 - i; ++j)
            if (v[j] < v[j + 1]) {
                float swap = v[j];
                v[j] = v[j + 1];
                v[j + 1] = swap;
            }
    if (v[2] >= kSingleEpsilon) return v[0] * 0.94f + v[1] * 0.39f + v[2] * 0.298f;
    if (v[1] >= kSingleEpsilon) return v[0] * 0.96f + v[1] * 0.4f;
    return v[0];
}
