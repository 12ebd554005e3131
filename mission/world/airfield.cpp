/*
 * Reads airfields from their data files, picks the runway in use and draws the field's model and
 * lights. ReadAirfield turns the points and headings by the field's heading, so later code works
 * in world axes relative to the area centre. CreateModels then builds the model and light meshes,
 * and Draw places them relative to the camera, rewriting the light quads on each call. Teardown
 * has an order: ReleaseModels while the light sets still exist, then FreeLightSets for the sets,
 * then Clear for the array that held them.
 */
#include "mission/world/airfield.h"
#include "mission/world/mission_angles.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "core/ini_file.h"
#include "core/ini_values.h"
#include "core/materials.h"
#include "core/numbers.h"
#include "core/shell.h"
#include "core/strings.h"
#include "interfaces/gfx.h"
#include "interfaces/graphics_objects.h"
#include "mission/world/mission_globals.h"
#include "mission/world/target_world.h"
#include "core/angles.h"

namespace {

constexpr float AIRFIELD_PI = 3.14159265358979f;

// Turns a point by a heading counted from +y towards +x: (0, 1) turned by 90 degrees becomes (1,
// 0).
void _TurnPoint(float out[2], float x, float y, float h) {
    float c = std::cos(h), s = std::sin(h);
    out[0] = x * c + y * s;
    out[1] = -x * s + y * c;
}

void _ReadTurnedPoint(float out[2], IniFileClass* ini, const char* section, const char* key, float h) {
    float point[2];
    IniReadFloat2(point, ini, section, key);
    _TurnPoint(out, point[0], point[1], h);
}

// Parking[01] ... up to the first missing Heading key, at most 16; the count read.
int16_t _ReadSpots(RunwaySpot* spots, IniFileClass* ini, const char* section, const char* family, float h) {
    for (int i = 0; i < RUNWAY_SPOTS; ++i) {
        char headingKey[64], offsetKey[64];
        std::snprintf(headingKey, sizeof headingKey, "%s[%02d].Heading", family, i + 1);
        std::snprintf(offsetKey, sizeof offsetKey, "%s[%02d].Offset", family, i + 1);
        // The numbering must have no gaps: with 01, 02 and 04 in the file the count is 2 and spot
        // 04 is not read.
        if (!ini->KeyExists(section, headingKey)) return static_cast<int16_t>(i);
        // The file gives degrees relative to the field; the stored value is radians in world axes.
        spots[i].heading = ini->GetFloat(section, headingKey, 0.0f) * DEGREES_TO_RADIANS + h;
        float point[2];
        _ReadTurnedPoint(point, ini, section, offsetKey, h);
        spots[i].x = point[0];
        spots[i].y = point[1];
    }
    return RUNWAY_SPOTS;
}

// Brings a difference of angles into -pi .. pi (exclusive), as the runway choice compares them.
float _WrapDifference(float a) {
    const float twoPi = 2.0f * AIRFIELD_PI;
    return WrapByTurns(
        a, twoPi, [](float x) { return x >= AIRFIELD_PI; }, [](float x) { return x <= -AIRFIELD_PI; }, TurnOrder::AddFirst);
}

}  // namespace

// Fills a set in two passes over the section's keys: the first counts those starting with the
// prefix, the second parses their points. Every early return leaves count 0 and points null, which
// CreateMesh and Draw treat as nothing to show.
void ReadLightSet(LightSet* set, IniFileClass* ini, const char* section, float airfieldHeading) {
    set->count = 0;
    set->points = nullptr;
    set->mesh = nullptr;
    set->record = nullptr;
    set->lightOn = ini->GetFloat(section, "LightOn", 0.0f);
    IniReadColor3(set->color, ini, section, "Color");
    char materialName[64] = "";
    ini->GetString(section, "Material", "", materialName, sizeof materialName, 0);
    set->height = ini->GetFloat(section, "Height", 0.0f);
    set->size = ini->GetFloat(section, "Size", 0.0f);
    set->directional = ini->GetBool(section, "Directional", 0) ? 1 : 0;
    if (set->directional) {
        float d = ini->GetFloat(section, "Direction", 0.0f) * DEGREES_TO_RADIANS + airfieldHeading;
        // A horizontal unit vector with the same heading sense as _TurnPoint: 90 degrees gives (1,
        // 0, 0).
        set->direction[0] = std::sin(d);
        set->direction[1] = std::cos(d);
        set->direction[2] = 0.0f;
    }
    char prefix[64] = "";
    ini->GetString(section, "Prefix", "", prefix, sizeof prefix, 0);
    int prefixLength = static_cast<int>(std::strlen(prefix));
    IniSectionClass* found = ini->FindSection(section);
    if (!found) return;
    int count = 0;
    for (ListNode* node = found->keys.head; node; node = node->next) {
        auto* key = static_cast<IniKey*>(node->item);
        if (StrEqualN(key->name, prefix, prefixLength, 0)) ++count;
    }
    if (count == 0) return;
    // Room for an x and a y per light. The set owns this block, and FreeLightSets releases it.
    void* block = AllocBlockMemory(static_cast<int>(sizeof(float)) * 2 * count);
    if (!block) return;
    set->points = static_cast<float*>(block);
    int n = 0;
    for (ListNode* node = found->keys.head; node && n < count; node = node->next) {
        auto* key = static_cast<IniKey*>(node->item);
        if (!StrEqualN(key->name, prefix, prefixLength, 0)) continue;
        float point[2] = {0.0f, 0.0f};
        // Read from the key's own text: several lights may share nothing but the prefix.
        char text[260] = "";
        // Works on a copy because the comma is overwritten to split the text: "12.5,-40" is parsed
        // as 12.5 and -40. A value without a comma still counts as a light and sits at the area's
        // centre.
        StrCopy(text, key->value ? key->value : "", sizeof text);
        char* comma = std::strchr(text, ',');
        if (comma) {
            *comma = 0;
            point[0] = ParseDecimalFloat(text);
            point[1] = ParseDecimalFloat(comma + 1);
        }
        _TurnPoint(set->points + 2 * n, point[0], point[1], airfieldHeading);
        ++n;
    }
    set->count = n;
    ReadMaterialRecord(&set->material, ini, materialName);
}

// Weights the sorted components instead of taking a root. For (3, 4, 0) it gives 0.96 * 4 + 0.4 *
// 3 = 5.04, where the exact length is 5.
float EstimateLightDistance(const float q[3]) {
    float a = std::fabs(q[0]), b = std::fabs(q[1]), e = std::fabs(q[2]);
    // Three swaps leave a >= b >= e, which the weights below rely on.
    if (a < b) std::swap(a, b);
    if (b < e) std::swap(b, e);
    if (a < b) std::swap(a, b);
    // A component below this threshold counts as zero, and the weights for fewer dimensions are
    // used.
    if (e >= 1.1920929e-7f) return 0.94f * a + 0.39f * b + 0.298f * e;
    if (b >= 1.1920929e-7f) return 0.96f * a + 0.4f * b;
    return a;
}

float LightDistanceScale(float estimatedDistance) {
    // Grows with distance, so far lights shrink less on the screen than perspective alone would
    // make them. The lower limit holds up to 450, a distance of 1000 gives 21, and the upper limit
    // is reached at 5950.
    float s = estimatedDistance * 0.02f + 1.0f;
    if (s < 10.0f) s = 10.0f;
    if (s > 120.0f) s = 120.0f;
    return s;
}

// Builds one mesh for the whole set, four vertices and six indices per light. Colours, texture
// corners and indices are written once here; positions are left to Draw, since they follow the
// camera. On failure the mesh or record stays null and Draw skips the set.
void LightSet::CreateMesh(float ground) {
    groundHeight = ground;
    if (count < 1 || !g_Mission.gfx) return;
    mesh = g_Mission.gfx->gfxCreateDynamicMesh(4 * count, 6 * count, VERTEX_COLOURED);
    if (!mesh) return;
    record = mesh->GetRecord();
    // The material belongs to the set and outlasts ReleaseModels, so the ids of an earlier
    // registration are reset before registering again.
    for (MaterialTextureStage& stage : material.stages) stage.textureId = -1;
    material.deviceId = -1;
    g_Mission.gfx->gfxRegisterMaterial(&material);
    if (!record) return;
    record->mesh.primitiveKind = 3;
    // The mesh record points at the set's own material, so the set must stay at its address until
    // the mesh is destroyed.
    record->mesh.material = &material;
    auto* vertices = static_cast<ColorVertex*>(record->mesh.vertices);
    uint16_t* indices = record->mesh.indices;
    if (!vertices || !indices) return;
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < count; ++i) {
        for (int k = 0; k < 4; ++k) {
            ColorVertex& v = vertices[4 * i + k];
            v.red = color[0];
            v.green = color[1];
            v.blue = color[2];
            v.alpha = 1.0f;
            v.u = uv[k][0];
            v.v = uv[k][1];
        }
        const int quad[6] = {0, 1, 2, 0, 2, 3};
        // Two triangles share the diagonal from corner 0 to corner 2; light 1 uses vertices 4 to
        // 7. The 16-bit indices have room for 16384 lights in a set.
        for (int k = 0; k < 6; ++k) indices[6 * i + k] = static_cast<uint16_t>(4 * i + quad[k]);
    }
}

void LightSet::Draw(float centreX, float centreY) {
    // The set shows only while the light level is below lightOn; at the same value it is already
    // off.
    if (!mesh || !record || g_TargetWorld.lightLevel >= lightOn) return;
    const float* right = g_TargetWorld.cameraOrientation;
    const float* forward = g_TargetWorld.cameraOrientation + 3;
    const float* up = g_TargetWorld.cameraOrientation + 6;
    // A directional set is seen only by a camera looking against its direction: lights pointing
    // along +x vanish for a camera facing +x. The test uses the view direction alone, so the whole
    // set appears or disappears together.
    if (directional && forward[0] * direction[0] + forward[1] * direction[1] + forward[2] * direction[2] >= 0.0f)
        return;
    auto* vertices = static_cast<ColorVertex*>(record->mesh.vertices);
    if (!vertices) return;
    float z = static_cast<float>(groundHeight + height - g_TargetWorld.cameraPosition[2]);
    for (int i = 0; i < count; ++i) {
        // The light's position relative to the camera, which the distance estimate requires;
        // centreX and centreY must therefore be camera-relative already.
        const float q[3] = {centreX + points[2 * i], centreY + points[2 * i + 1], z};
        float scale = g_TargetWorld.lightScale * size * LightDistanceScale(EstimateLightDistance(q));
        float r[3], u[3];
        for (int k = 0; k < 3; ++k) {
            // Building the corners from the camera's right and up axes keeps the quad facing the
            // viewer. The scale is half the quad's side, as the corners lie at plus and minus one.
            r[k] = right[k] * scale;
            u[k] = up[k] * scale;
        }
        const float signs[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
        for (int k = 0; k < 4; ++k) {
            ColorVertex& v = vertices[4 * i + k];
            v.x = q[0] + signs[k][0] * r[0] + signs[k][1] * u[0];
            v.y = q[1] + signs[k][0] * r[1] + signs[k][1] * u[1];
            v.z = q[2] + signs[k][0] * r[2] + signs[k][1] * u[2];
        }
    }
    mesh->UpdateSphere();
    mesh->Submit();
}

// Chooses the runway direction closest to the opposite of windDirection, trying each runway both
// ways. With wind direction 0 the target is 180 degrees: a runway at 30 is 150 off, or 30 off when
// reversed, and beats one at 100, which is 80 off at best.
void AirfieldClass::SetActiveRunway(float windDirection) {
    activeRunway = -1;
    reversed = 0;
    if (runwayCount < 1) return;
    float t = windDirection + AIRFIELD_PI;
    float best = 0.0f;
    for (int i = 0; i < runwayCount; ++i) {
        float r = runways[i].heading;
        float a1 = std::fabs(_WrapDifference(r - t));
        float a2 = std::fabs(_WrapDifference(r + AIRFIELD_PI - t));
        float angle = a1 < a2 ? a1 : a2;
        // The first runway is taken unconditionally, as best holds no real angle yet. On a tie the
        // earlier runway stays.
        if (activeRunway == -1 || angle < best) {
            activeRunway = static_cast<int16_t>(i);
            reversed = a1 < a2 ? 0 : 1;
            best = angle;
        }
    }
}

// Without an active runway this returns 0, which is also a valid heading; GetActiveRunway tells
// the two apart by returning null.
float AirfieldClass::GetActiveRunwayHeading() const {
    if (activeRunway < 0 || activeRunway >= runwayCount) return 0.0f;
    float h = runways[activeRunway].heading;
    // The stored heading is returned as it is and may exceed a full turn, as it is the sum of two
    // headings. Only the reversed one is brought into 0 to 2 pi.
    if (!reversed) return h;
    h += AIRFIELD_PI;
    const float twoPi = 2.0f * AIRFIELD_PI;
    return WrapByTurns(h, twoPi, [twoPi](float x) { return x >= twoPi; }, [](float x) { return x < 0.0f; });
}

const Runway* AirfieldClass::GetActiveRunway() const {
    return (activeRunway >= 0 && activeRunway < runwayCount) ? &runways[activeRunway] : nullptr;
}

// Overwrites the model and mesh pointers without destroying what they held, so ReleaseModels must
// come first if models already exist.
void AirfieldClass::CreateModels(float ground) {
    model = nullptr;
    RenderSystemInterface* gfx = g_Mission.gfx;
    if (gfx && !StrIsEmpty(modelName)) {
        int modelType = gfx->gfxLoadModelType(modelName, nullptr, 1);
        // A negative type means the model could not be loaded; the field then has no model, but
        // its lights are still created.
        if (modelType >= 0) model = gfx->gfxCreateModel(modelType);
        if (model) {
            model->EnableShadow(0);
            float orientation[9];
            HeadingOrientation(heading, orientation);
            // Set once, as the field does not turn; Draw passes only a position.
            model->SetOrientation(orientation);
            groundHeight = ground;
        }
    }
    for (int i = 0; i < lightSetCount; ++i)
        if (lightSets[i]) lightSets[i]->CreateMesh(ground);
}

// Gives up only the graphics objects. Points, materials and the model name remain, so CreateModels
// can build everything again.
void AirfieldClass::ReleaseModels() {
    RenderSystemInterface* gfx = g_Mission.gfx;
    if (gfx && model) gfx->gfxDestroyModel(&model);
    model = nullptr;
    for (int i = 0; i < lightSetCount; ++i) {
        LightSet* set = lightSets[i];
        if (!set) continue;
        if (gfx && set->mesh) gfx->gfxDestroyDynamicMesh(&set->mesh);
        // Cleared even when the render system is gone, so that Draw finds no stale mesh; the
        // record belongs to the mesh and goes with it.
        set->mesh = nullptr;
        set->record = nullptr;
    }
}

void AirfieldClass::Draw(float centreX, float centreY) {
    if (model) {
        const float position[3] = {centreX, centreY,
                                   static_cast<float>(groundHeight - g_TargetWorld.cameraPosition[2])};
        model->SubmitAtPosition(position);
    }
    for (int i = 0; i < lightSetCount; ++i)
        if (lightSets[i]) lightSets[i]->Draw(centreX, centreY);
}

// Measured from the runway's own centre: a runway off the field's centre (Kestrel Field's cross
// runway lies 300 m north of it) was taken to lie through the centre, so a point on it was on no
// runway and one 300 m beside it was on it; an aircraft landed there took "none" (-1 radian) for
// the runway's heading and rolled out across the field.
const Runway* AirfieldClass::FindRunwayAt(float dx, float dy) const {
    // Where runways cross, the one with the lower index is returned.
    for (int i = 0; i < runwayCount; ++i) {
        const Runway& runway = runways[i];
        const float rx = dx - runway.offset[0], ry = dy - runway.offset[1];
        float c = std::cos(runway.heading), s = std::sin(runway.heading);
        // Turns the point into the runway's own frame, x across and y along it. For a heading of
        // 90 degrees, a point 100 east of the runway's centre gives x 0 and y 100.
        float x = rx * c - ry * s, y = rx * s + ry * c;
        // Width and length are measured from the centre to either side here, and a point exactly
        // on the edge is outside.
        if (std::fabs(x) < runway.width && std::fabs(y) < runway.length) return &runway;
    }
    return nullptr;
}

bool AirfieldClass::IsOnRunway(float dx, float dy) const { return FindRunwayAt(dx, dy) != nullptr; }

// Frees the sets and also the model name, but neither the array nor the meshes. The mesh pointers
// go with the sets, so ReleaseModels has to run before this.
void AirfieldClass::FreeLightSets() {
    for (int i = 0; i < lightSetCount; ++i) {
        if (!lightSets || !lightSets[i]) continue;
        // The points go first, because their pointer is stored in the set freed next.
        FreeBlockMemory(lightSets[i]->points);
        FreeBlockMemory(lightSets[i]);
        lightSets[i] = nullptr;
    }
    StrFree(&modelName);
}

void AirfieldClass::Clear() {
    // Frees only the array of pointers; sets still in it would be lost, hence FreeLightSets first.
    // With runwayCount at 0 GetActiveRunway returns null whatever activeRunway holds.
    FreeBlockMemory(lightSets);
    lightSets = nullptr;
    lightSetCount = 0;
    runwayCount = 0;
    std::memset(runways, 0, sizeof runways);
}

void ReadAirfield(AirfieldClass* airfield, IniFileClass* areaIni, const char* areaSection, const char* fileName,
                  float heading) {
    // The owned pointers are reset without being freed, so the airfield must not hold sets or a
    // name from an earlier read.
    airfield->linkedArea = -1;
    airfield->lightSets = nullptr;
    airfield->lightSetCount = 0;
    airfield->modelName = nullptr;
    airfield->model = nullptr;
    airfield->activeRunway = -1;
    airfield->numSquadrons = static_cast<int16_t>(areaIni->GetInt(areaSection, "NumSquadrons", 1));
    IniFileClass* ini = new IniFileClass(fileName, 0, 0, 61440);
    if (!ini) return;
    airfield->heading = heading;

    int runways = ini->CountSections("Runway%03d");
    // The runway array is fixed, so sections beyond the fourth are not read.
    if (runways > AIRFIELD_MAXIMUM_RUNWAYS) runways = AIRFIELD_MAXIMUM_RUNWAYS;
    airfield->runwayCount = static_cast<int16_t>(runways);
    for (int i = 0; i < runways; ++i) {
        char section[32];
        std::snprintf(section, sizeof section, "Runway%03d", i + 1);
        Runway& runway = airfield->runways[i];
        runway.heading = ini->GetFloat(section, "Heading", 0.0f) * DEGREES_TO_RADIANS + heading;
        runway.length = ini->GetFloat(section, "Length", 0.0f);
        runway.width = ini->GetFloat(section, "Width", 0.0f);
        _ReadTurnedPoint(runway.offset, ini, section, "Offset", heading);
        _ReadTurnedPoint(runway.touchDownHead, ini, section, "TouchDownHead", heading);
        _ReadTurnedPoint(runway.touchDownTail, ini, section, "TouchDownTail", heading);
        _ReadTurnedPoint(runway.takeOffHead, ini, section, "TakeOffHead", heading);
        _ReadTurnedPoint(runway.takeOffTail, ini, section, "TakeOffTail", heading);
        runway.parkingCount = _ReadSpots(runway.parking, ini, section, "Parking", heading);
        runway.taxiHeadCount = _ReadSpots(runway.taxiHead, ini, section, "TaxiHead", heading);
        runway.taxiTailCount = _ReadSpots(runway.taxiTail, ini, section, "TaxiTail", heading);
    }

    // The field's model is chosen by its heading in tens of degrees.
    // Whole turns are dropped, so any heading a target file gives names one of the 36 models.
    int n = TruncateToInt(heading * 5.729578f + 0.5f) % 36;
    // The remainder keeps the sign of a negative heading, so -2 becomes 34. For a positive one, 90
    // degrees gives Heading09, and 357 rounds up to 36 and wraps to Heading00.
    if (n < 0) n += 36;
    char key[32];
    std::snprintf(key, sizeof key, "Heading%02d", n);
    // The airfield owns this copy; FreeLightSets releases it.
    airfield->modelName = IniReadStringCopy(ini, "DRMModel", key, 0);

    int sets = ini->CountSections("LightSet%03d");
    if (sets > 0) {
        void* block = AllocBlockMemory(static_cast<int>(sizeof(LightSet*)) * sets);
        if (block) {
            // Entries not reached by the loop stay null, which the users of the array check for.
            std::memset(block, 0, sizeof(LightSet*) * static_cast<size_t>(sets));
            airfield->lightSets = static_cast<LightSet**>(block);
            for (int i = 0; i < sets; ++i) {
                void* setBlock = AllocBlockMemory(static_cast<int>(sizeof(LightSet)));
                if (!setBlock) break;
                // The block comes without a constructor, and ReadLightSet does not write every
                // field: the direction of a set that is not directional, for one, keeps this zero.
                std::memset(setBlock, 0, sizeof(LightSet));
                auto* set = static_cast<LightSet*>(setBlock);
                char section[32];
                std::snprintf(section, sizeof section, "LightSet%03d", i + 1);
                ReadLightSet(set, ini, section, heading);
                // The count rises only once a set is complete, so a failed allocation leaves a
                // shorter but consistent list.
                airfield->lightSets[airfield->lightSetCount++] = set;
            }
        }
    }
    delete ini;
}
