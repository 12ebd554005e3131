// Reading the theater's target type, target area, airfield data and movement files into the
// database, clearing it, and writing the target area file back after targets were edited.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/folders.h"
#include "core/ini_file.h"
#include "core/ini_values.h"
#include "core/paths.h"
#include "core/shell.h"
#include "core/strings.h"
#include "interfaces/obj.h"
#include "interfaces/ter.h"
#include "mission/world/mission_globals.h"
#include "mission/world/target_database.h"

namespace {

// Turns a theater's ini files into the linked arrays of the database, and edited areas back into
// ini text. Load clears, selects the terrain, builds the paths, then reads types, areas with their
// targets and airfields, and last the movement file, because later steps look up what earlier ones
// stored. Areas point into the shared type, target and airfield arrays, so these are sized once
// and must not move until Clear frees them. In an airfield area the file gives later targets in a
// runway's frame; reading turns them into area axes and writing turns a copy back.
constexpr float FILE_DEGREES_TO_RADIANS = 0.017453292f;
constexpr int READ_SPARE_SPACE = 61440;
constexpr double MOST_AREA_COORDINATE = 1e7;  // metres: ten thousand kilometres
constexpr int WRITE_SPARE_SPACE = 0x100000;

void _TargetKey(char* out, int size, int number, const char* field) {
    std::snprintf(out, static_cast<size_t>(size), "Target[%03d].%s", number, field);
}

// Whole degrees, halves away from zero. The turn into airfield axes and back leaves a few
// millionths of a degree on the heading as read, so it is first snapped to a thousandth.
int _WholeDegrees(float radians) {
    // Example: 89.5 in the file may come back as 89.499998. Snapped to a thousandth it is 89.5
    // again and rounds to 90; rounded directly it would become 89.
    double degrees = std::round(static_cast<double>(radians) / FILE_DEGREES_TO_RADIANS * 1000.0) / 1000.0;
    return static_cast<int>(std::round(degrees));
}

// These are the keys _WriteTarget may write for one target. A key added there must be added here
// too, or it stays behind in the file under numbers no longer in use.
const char* const TARGET_FIELDS[] = {"Type", "Offset", "Heading", "ActiveYear", "InActiveYear"};

void _RemoveTargetKey(IniFileClass* ini, const char* section, int number, const char* field) {
    IniSectionClass* found = ini->FindSection(section);
    char key[48];
    _TargetKey(key, sizeof key, number, field);
    // RemoveCurrent acts on the key FindKey has just found, so nothing may move the key list
    // between the two calls. A missing section or key is simply left alone.
    if (found && found->FindKey(key)) found->keys.RemoveCurrent();
}

void _RemoveTargetKeys(IniFileClass* ini, const char* section, int number) {
    for (const char* field : TARGET_FIELDS) _RemoveTargetKey(ini, section, number, field);
}

// One target in file axes; a year of 0 is written as no key.
void _WriteTarget(IniFileClass* ini, const char* section, int number, const TargetClass* target, float x, float y,
                  float heading) {
    // Position and heading come in as arguments because the caller may have turned them into a
    // runway's frame; type and years do not depend on the frame and are taken from the target. The
    // caller must have checked that the type is not null.
    char key[48], text[64];
    _TargetKey(key, sizeof key, number, "Type");
    ini->SetString(section, key, target->type->name);
    _TargetKey(key, sizeof key, number, "Offset");
    std::snprintf(text, sizeof text, "%.2f,%.2f", x, y);
    ini->SetString(section, key, text);
    _TargetKey(key, sizeof key, number, "Heading");
    ini->SetInt(section, key, _WholeDegrees(heading));
    const int16_t years[2] = {target->activeYear, target->inactiveYear};
    const char* fields[2] = {"ActiveYear", "InActiveYear"};
    for (int k = 0; k < 2; ++k) {
        if (years[k] > 0) {
            _TargetKey(key, sizeof key, number, fields[k]);
            ini->SetInt(section, key, years[k]);
        } else {
            _RemoveTargetKey(ini, section, number, fields[k]);
        }
    }
}

}  // namespace

bool TargetDatabaseClass::_BuildPaths(char* areaFile, char* typeFile, char* movementFile, int size) {
    TerrainDesc* terrain = nullptr;
    if (g_Mission.ter) g_Mission.ter->terGetSelectedTerrain(&terrain);
    // Without a terrain module or a selected terrain no buffer is filled. On success the area path
    // is always built, the other two only when a buffer is given; all buffers share the one size.
    if (!terrain) return false;
    CombinePath(terrain->folder, terrain->targetFile, areaFile, size);
    if (typeFile) CombinePath(terrain->folder, terrain->targetTypeFile, typeFile, size);
    if (movementFile) CombinePath(terrain->folder, terrain->movementFile, movementFile, size);
    return true;
}

void TargetDatabaseClass::Load(const char* theater) {
    changed = 0;
    // The theater already in memory is kept as it is. Clear empties fileName, so after a Clear the
    // same theater is read again.
    if (!StrIsEmpty(theater) && StrEqual(theater, fileName, 0)) return;
    Clear();
    if (g_Mission.ter) g_Mission.ter->terSelectTerrain(theater);
    char areaPath[260], typePath[260], movementPath[260];
    if (!_BuildPaths(areaPath, typePath, movementPath, sizeof areaPath)) return;
    char areaFolder[260];
    GetFolderPart(areaPath, areaFolder, sizeof areaFolder);
    // The airfield data file is passed on by the name the ini gives, with no folder put in front,
    // so the current folder is the target area file's while reading. A return added below this
    // point must also call PopFolder.
    PushFolder();
    ChangeFolder(areaFolder);

    IniFileClass* areaIni = new IniFileClass(areaPath, 0, 0, READ_SPARE_SPACE);
    IniFileClass* typeIni = new IniFileClass(typePath, 0, 0, READ_SPARE_SPACE);
    if (typeIni) {
        // Sections are numbered from 001 while the array starts at 0, so TargetType001 fills
        // types[0]. Types come before areas because each target stores a pointer to its type.
        int typeCount = typeIni->CountSections("TargetType%03d");
        if (typeCount > 0 && types.Allocate(typeCount)) {
            for (int i = 0; i < typeCount; ++i) {
                char section[32];
                std::snprintf(section, sizeof section, "TargetType%03d", i + 1);
                ReadTargetType(&types[i], typeIni, section);
            }
        }
        delete typeIni;
    }

    int areaCount = areaIni ? areaIni->CountSections("TargetArea%03d") : 0;
    if (areaCount > 0) {
        // A first pass only counts, so that the target and airfield arrays can be allocated once
        // at full size. Areas keep pointers into both, and growing them during the second pass
        // could leave those pointers dangling.
        int targetCount = 0, airfieldCount = 0;
        for (int i = 0; i < areaCount; ++i) {
            char section[32];
            std::snprintf(section, sizeof section, "TargetArea%03d", i + 1);
            targetCount += areaIni->CountKeys(section, "Target[%03d].Type");
            if (areaIni->KeyExists(section, "AirfieldDataFile")) ++airfieldCount;
        }
        areas.Allocate(areaCount);
        if (targetCount > 0) targets.Allocate(targetCount);
        if (airfieldCount > 0) airfields.Allocate(airfieldCount);
        // Both cursors run on across all areas: each area takes the next free records from the
        // shared arrays and moves the cursor past them.
        int nextTarget = 0, nextAirfield = 0;
        for (int i = 0; i < areas.count; ++i) {
            char section[32];
            std::snprintf(section, sizeof section, "TargetArea%03d", i + 1);
            _ReadTargetArea(&areas[i], areaIni, section, &nextTarget, &nextAirfield);
        }
        // An airfield is named after the nearest place that is not itself a runway.
        for (int i = 0; i < areas.count; ++i) {
            AirfieldClass* airfield = areas[i].airfield;
            if (!airfield) continue;
            airfield->ownerArea = i;
            int best = -1, bestKm = 0;
            for (int k = 0; k < areas.count; ++k) {
                if (k == i || areas[k].HasRunwayTarget()) continue;
                int km = areas[i].DistanceKm(&areas[k]);
                // The strict comparison keeps the lower index on a tie: with areas 2 and 5 both 12
                // km away, 2 stays. If every other area has a runway target, linkedArea becomes
                // -1.
                if (best == -1 || km < bestKm) {
                    best = k;
                    bestKm = km;
                }
            }
            airfield->linkedArea = best;
        }
    }
    StrCopy(fileName, theater, sizeof fileName);
    StrCopy(folder, areaFolder, sizeof folder);
    // Read after the areas, since the front line's bases are looked up among them by name.
    _ReadMovementFile(movementPath);
    PopFolder();
    delete areaIni;
}

void TargetDatabaseClass::_ReadTargetArea(TargetAreaClass* area, IniFileClass* ini, const char* section,
                                          int* nextTarget, int* nextAirfield) {
    // The side named in the file goes into fileAlignment, while alignment starts at 0. The writer
    // uses fileAlignment, so a side changed in alignment alone does not reach the file.
    area->active = area->alignment = 0;
    area->value = 0;
    ini->GetString(section, "Name", "", area->name, sizeof area->name, 0);
    IniReadDouble2(area->centre, ini, section, "Position");
    // A theater is some hundred kilometres across; a place beyond any map (1e30) would turn every
    // distance to it into a number no int holds.
    for (double& coordinate : area->centre)
        if (!(coordinate >= -MOST_AREA_COORDINATE && coordinate <= MOST_AREA_COORDINATE)) {
            // The negated range test above also catches NaN, for which both comparisons are false.
            // NaN becomes 0; any other value goes to the limit on its own side, so 1e30 becomes
            // 1e7 and -1e30 becomes -1e7.
            const double used = std::isnan(coordinate) ? 0.0 : std::copysign(MOST_AREA_COORDINATE, coordinate);
            DebugTrace("Key Position in section %s of %s holds %g, outside %g..%g: %g used!", section, ini->GetName(),
                       coordinate, -MOST_AREA_COORDINATE, MOST_AREA_COORDINATE, used);
            coordinate = used;
        }
    area->radius = ini->GetFloat(section, "Radius", 0.0f);
    area->activeYear = ini->GetInt(section, "ActiveYear", 0);
    // The file counts locations from 1 and memory from 0. A missing key reads as 0 and is held as
    // -1; the writer adds the one back.
    area->location = ini->GetInt(section, "Location", 0) - 1;
    area->carrierStation = ini->GetBool(section, "CarrierStation", 0) ? 1 : 0;
    char side[32] = "";
    ini->GetString(section, "Alignment", "", side, sizeof side, 0);
    area->fileAlignment = (g_Mission.obj && !StrIsEmpty(side)) ? static_cast<uint32_t>(g_Mission.obj->objGetObjectFlag(side)) : 0;
    area->kinds = 0;
    area->detectedSamSites = area->detectedAaaSites = 0;
    area->airfield = nullptr;
    area->targets = nullptr;
    area->targetCount = 0;
    // Only a starting value: the loop over the finished target list below raises it where a target
    // can be seen from farther out.
    area->drawRadiusSquared = area->radius * area->radius;

    bool airfieldArea = ini->KeyExists(section, "AirfieldDataFile");
    bool haveHeading = false;
    float airfieldHeading = 0.0f;
    TargetClass* runwayTarget = nullptr;
    int count = ini->CountKeys(section, "Target[%03d].Type");
    if (count > 0) {
        void* block = AllocBlockMemory(static_cast<int>(sizeof(TargetClass*)) * count);
        if (block) {
            // The pointer list is zeroed, and targetCount grows only as entries are filled, so
            // stopping early leaves no wild pointer within the count. If the allocation fails, the
            // area simply has no targets.
            std::memset(block, 0, sizeof(TargetClass*) * static_cast<size_t>(count));
            area->targets = static_cast<TargetClass**>(block);
        }
    }
    for (int i = 0; i < count && area->targets; ++i) {
        TargetClass* target = targets.Get(*nextTarget);
        if (!target) break;
        ++*nextTarget;
        char key[48], typeName[64] = "";
        _TargetKey(key, sizeof key, i + 1, "Type");
        ini->GetString(section, key, "", typeName, sizeof typeName, 0);
        // The first type with a matching name wins. An empty or unknown name leaves the type null,
        // and the writer passes over such a target.
        target->type = nullptr;
        for (int t = 0; t < types.count; ++t)
            if (!StrIsEmpty(typeName) && StrEqual(types[t].name, typeName, 0)) {
                target->type = &types[t];
                break;
            }
        float offset[2];
        _TargetKey(key, sizeof key, i + 1, "Offset");
        IniReadFloat2(offset, ini, section, key);
        target->offsetX = offset[0];
        target->offsetY = offset[1];
        _TargetKey(key, sizeof key, i + 1, "Heading");
        target->heading = ini->GetFloat(section, key, 0.0f) * FILE_DEGREES_TO_RADIANS;
        _TargetKey(key, sizeof key, i + 1, "ActiveYear");
        target->activeYear = static_cast<int16_t>(ini->GetInt(section, key, 0));
        _TargetKey(key, sizeof key, i + 1, "InActiveYear");
        target->inactiveYear = static_cast<int16_t>(ini->GetInt(section, key, 0));
        target->model = nullptr;
        target->object = nullptr;
        target->objectId = -1;
        target->effectHandle = -1;
        // Targets after an airfield's first runway are given in the runway's frame.
        if (haveHeading) target->Rotate(airfieldHeading);
        target->index = area->targetCount;
        area->targets[area->targetCount++] = target;
        if (airfieldArea && IsRunwayKind(target->GetKind())) {
            // Taken after the turn above, so this heading is already in area axes. The first
            // runway is not turned at all; a second one is turned by the first and then sets the
            // frame for the targets behind it. WriteTargetAreas must walk the list by the same
            // rule.
            airfieldHeading = target->heading;
            runwayTarget = target;
            haveHeading = true;
        }
    }
    for (int i = 0; i < area->targetCount; ++i) {
        TargetClass* target = area->targets[i];
        // Example: a target at offset 300,400 is 500 from the centre. With a visible distance of
        // 2000 the reach is 2500, so the squared draw radius becomes at least 6250000, and an area
        // radius of 200 grows to 500.
        float distance = std::sqrt(target->offsetX * target->offsetX + target->offsetY * target->offsetY);
        float reach = distance + target->GetVisibleDistance();
        if (reach * reach > area->drawRadiusSquared) area->drawRadiusSquared = reach * reach;
        if (distance > area->radius) area->radius = distance;
    }
    if (airfieldArea) {
        AirfieldClass* airfield = airfields.Get(*nextAirfield);
        if (airfield) {
            // The record is used up even when the area has no runway target. The area's airfield
            // pointer then stays null, so code that goes through the areas does not meet a
            // half-filled airfield.
            ++*nextAirfield;
            if (haveHeading) {
                char file[260] = "";
                ini->GetString(section, "AirfieldDataFile", "", file, sizeof file, 0);
                ReadAirfield(airfield, ini, section, file, airfieldHeading);
                airfield->runwayTarget = runwayTarget;
                area->airfield = airfield;
            }
        }
    }
}

void TargetDatabaseClass::_ReadMovementFile(const char* path) {
    IniFileClass* ini = new IniFileClass(path, 0, 0, READ_SPARE_SPACE);
    if (!ini) return;
    char name[64] = "";
    ini->GetString("FrontLine", "FriendlyBase", "", name, sizeof name, 0);
    friendlyBase = areas.Get(FindTargetArea(name));
    ini->GetString("FrontLine", "EnemyBase", "", name, sizeof name, 0);
    enemyBase = areas.Get(FindTargetArea(name));
    int points = ini->CountKeys("FrontLine", "Position[%03d]");
    if (points > 0) {
        // Points lie in one flat array of x,y pairs: Position[003] goes to elements 4 and 5. The
        // count is set only after the points are read, so a failed allocation leaves an empty
        // front line.
        void* block = AllocBlockMemory(static_cast<int>(sizeof(double)) * 2 * points);
        if (block) {
            frontLine = static_cast<double*>(block);
            for (int i = 0; i < points; ++i) {
                char key[32];
                std::snprintf(key, sizeof key, "Position[%03d]", i + 1);
                IniReadDouble2(frontLine + 2 * i, ini, "FrontLine", key);
            }
            frontLineCount = points;
        }
    }
    startShow = ini->GetInt("FrontLine", "StartShow", 0);
    endShow = ini->GetInt("FrontLine", "EndShow", 0);
    int routeCount = ini->CountSections("Route%03d");
    if (routeCount > 0 && routes.Allocate(routeCount)) {
        for (int i = 0; i < routeCount; ++i) {
            char section[32];
            std::snprintf(section, sizeof section, "Route%03d", i + 1);
            ReadRoute(&routes[i], ini, section, this);
        }
    }
    delete ini;
}

void TargetDatabaseClass::_FreeFrontLine() {
    FreeBlockMemory(frontLine);
    FreeBlockMemory(displayedFrontLine);
    // Pointers and counts are reset together, so nothing can walk freed points by an old count.
    frontLine = displayedFrontLine = nullptr;
    frontLineCount = displayedCount = 0;
}

void TargetDatabaseClass::Clear() {
    // Writing has to come before any freeing, because it walks the areas, their target lists and
    // the types.
    if (changed) WriteTargetAreas();
    changed = 0;
    for (int i = 0; i < routes.count; ++i) routes[i].Free();
    routes.Free();
    for (int i = 0; i < areas.count; ++i) {
        // Targets read from the file live inside the targets array and go with it; those added by
        // AddTargetAtPoint are blocks of their own and are freed here one by one. _IsOwnTarget
        // compares addresses with that array, so this loop must run before targets.Free.
        for (int t = 0; t < areas[i].targetCount; ++t)
            if (!_IsOwnTarget(areas[i].targets[t])) FreeBlockMemory(areas[i].targets[t]);
        FreeBlockMemory(areas[i].targets);
        areas[i].targets = nullptr;
        areas[i].targetCount = 0;
        if (areas[i].airfield) areas[i].airfield->FreeLightSets();
    }
    // Goes over the whole array as well, because a record used up by an area without a runway
    // target is not reachable through any area.
    for (int i = 0; i < airfields.count; ++i) {
        airfields[i].FreeLightSets();
        airfields[i].Clear();
    }
    // The collision meshes are released through the types, so this must happen while the type
    // array still exists.
    for (int i = 0; i < types.count; ++i) FreeTargetTypeCollisionMesh(&types[i]);
    targets.Free();
    airfields.Free();
    types.Free();
    areas.Free();
    friendlyBase = enemyBase = nullptr;
    _FreeFrontLine();
    fileName[0] = 0;
}

// The file is rewritten from the document as read, so keys this writer does not own (the
// airfield's data file, squadrons, carrier stations) survive; the previous file stays as the .BAK
// copy and the text goes through a temporary file. Targets are numbered without gaps (a target
// without type writes nothing, and a gap would end the list for the reader), every key of a target
// is written from memory, and keys of numbers no target holds any more are removed.
bool TargetDatabaseClass::WriteTargetAreas() {
    char path[260];
    if (!_BuildPaths(path, nullptr, nullptr, sizeof path)) return false;
    IniFileClass* ini = new IniFileClass(path, 0, 0, WRITE_SPARE_SPACE);
    if (!ini) return false;
    for (int i = 0; i < areas.count; ++i) {
        TargetAreaClass& area = areas[i];
        char section[32], text[128];
        std::snprintf(section, sizeof section, "TargetArea%03d", i + 1);
        // Counted before anything is written, since the writes below change the number of keys. It
        // marks where the old numbering ended.
        int previousCount = ini->CountKeys(section, "Target[%03d].Type");
        ini->SetString(section, "Name", area.name);
        std::snprintf(text, sizeof text, "%.2f,%.2f", area.centre[0], area.centre[1]);
        ini->SetString(section, "Position", text);
        std::snprintf(text, sizeof text, "%.0f", area.radius);
        ini->SetString(section, "Radius", text);
        ini->SetInt(section, "ActiveYear", area.activeYear);
        ini->SetInt(section, "Location", area.location + 1);
        const MissionAlignmentMasks& sides = g_Mission.alignment;
        // An alignment that equals none of the three masks leaves side null, and the Alignment key
        // in the file stays as it was.
        const char* side = nullptr;
        if (area.fileAlignment == sides.friendly) side = "FRIENDLY";
        else if (area.fileAlignment == sides.enemy) side = "ENEMY";
        else if (area.fileAlignment == sides.neutral) side = "NEUTRAL";
        // A mask of 0 would match an area that has no side; the test for zero keeps a side from
        // being written for it.
        if (side && area.fileAlignment != 0) ini->SetString(section, "Alignment", side);

        // The reader turns a target by the heading of the last runway target before it in an
        // airfield area; the same walk finds the turn to take back, whatever editing changed.
        bool airfieldArea = ini->KeyExists(section, "AirfieldDataFile");
        bool haveHeading = false;
        float airfieldHeading = 0.0f;
        int number = 0;
        for (int t = 0; t < area.targetCount; ++t) {
            TargetClass* target = area.targets[t];
            if (!target || !target->type) continue;
            ++number;
            // The turn back is made on a copy, because the target in memory must stay in area axes
            // for the running mission.
            TargetClass file = *target;
            if (haveHeading) file.Rotate(-airfieldHeading);
            _WriteTarget(ini, section, number, target, file.offsetX, file.offsetY, file.heading);
            if (airfieldArea && IsRunwayKind(target->GetKind())) {
                // The heading in memory is used, not the one turned for the file, since the reader
                // also takes it after its own turn.
                airfieldHeading = target->heading;
                haveHeading = true;
            }
        }
        // Example: of five targets in the file one has lost its type, so four are written as 1 to
        // 4 and the keys of number 5 are removed.
        for (int stale = number + 1; stale <= previousCount; ++stale) _RemoveTargetKeys(ini, section, stale);
    }
    bool saved = ini->Save();
    delete ini;
    // The mark is cleared only after a successful save, so after a failure a later call can try
    // again.
    if (saved) changed = 0;
    return saved;
}
