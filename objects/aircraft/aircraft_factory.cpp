/*
 * Sets up and tears down what the aircraft share during a mission, and builds aircraft from
 * creation records. BeginMission acquires components, prepares the light-sprite mesh and turns
 * configured names into ids held in g_AircraftLibrary; EndMission frees the mission's resources
 * before letting go of the components they came from. Between the two, BeginFrame empties the
 * sprite batch and EndFrame submits what has been added to it since. The type list is filled and
 * freed by separate calls, outside the mission pair.
 */
#include "objects/aircraft/aircraft_factory.h"

#include <cstring>

#include "core/ini_file.h"
#include "interfaces/ffb.h"
#include "interfaces/flt.h"
#include "interfaces/gfx.h"
#include "interfaces/obj.h"
#include "interfaces/opt.h"
#include "interfaces/pts.h"
#include "interfaces/snd.h"
#include "interfaces/txt.h"
#include "objects/aircraft/aircraft_configuration.h"
#include "objects/aircraft/aircraft_library.h"
#include "objects/aircraft/aircraft_object.h"
#include "objects/aircraft/control_bindings.h"
#include "objects/aircraft/flight_state.h"
#include "objects/aircraft/aircraft_sounds.h"
#include "objects/aircraft/force_feedback.h"
#include "objects/aircraft/gunsight.h"
#include "objects/framework/object_library.h"

AircraftFactoryClass g_AircraftFactory;

namespace {

// The configuration's effects: the first four are effects, the last two emitters.
int _EffectId(int which) {
    ParticleEngineInterface* pts = g_ObjectLibrary.pts;
    const char* name = g_AircraftConfiguration.effectNames[which];
    // Without a particle engine or a name the id is -1, so the table never keeps an id from an
    // earlier mission.
    if (!pts || !name) return -1;
    // Ids 0 to 3 are looked up as effect types, 4 and 5 as emitter types, so the enum order
    // decides which lookup a name gets.
    return which < EMITTER_FUEL_LEAK ? pts->ptsFindEffectType(name) : pts->ptsFindEmitterType(name);
}

}  // namespace

int AircraftFactoryClass::ReadTypeList() {
    // Freeing first lets the list be read again without keeping the types of the previous read.
    FreeTypeList();
    return typeList.ReadAircraftConfiguration();
}

void AircraftFactoryClass::FreeTypeList() { typeList.FreeAircraftTypes(); }

void AircraftFactoryClass::_PrepareLightSprites() {
    RenderSystemInterface* gfx = g_ObjectLibrary.gfx;
    LightSpriteSettings& light = g_AircraftConfiguration.light;
    // The ids are reset even when there is no renderer, so the material never carries ids over
    // from an earlier mission.
    for (MaterialTextureStage& stage : light.material.stages) stage.textureId = -1;
    light.material.deviceId = -1;
    if (!gfx) return;
    gfx->gfxRegisterMaterial(&light.material);
    spriteMesh = gfx->gfxCreateDynamicMesh(light.maxVertexCount, light.maxIndexCount, VERTEX_COLOURED);
    DynamicMeshRecord* record = spriteMesh ? spriteMesh->GetRecord() : nullptr;
    // The record is stored even when null, because BeginFrame and EndFrame test this pointer to
    // decide whether there is a batch.
    g_AircraftLibrary.spriteBatch = record;
    if (!record) return;
    record->mesh.flags = 3;
    record->mesh.material = &light.material;
    auto* vertices = static_cast<ColorVertex*>(record->mesh.vertices);
    uint16_t* indices = record->mesh.indices;
    static const float CORNERS[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    // Corner coordinates and indices are the same for every sprite, so they are written once here.
    // BeginFrame resets only the counts and leaves this data in place for each frame.
    for (int k = 0; vertices && indices && 4 * k + 4 < light.maxVertexCount && 6 * k + 6 < light.maxIndexCount; ++k) {
        for (int corner = 0; corner < 4; ++corner) {
            vertices[4 * k + corner].u = CORNERS[corner][0];
            vertices[4 * k + corner].v = CORNERS[corner][1];
        }
        const int order[6] = {0, 1, 2, 0, 2, 3};
        // Each quad is two triangles sharing the diagonal from corner 0 to corner 2. Quad 1 starts
        // at vertex 4, so its indices are 4, 5, 6, 4, 6, 7.
        for (int i = 0; i < 6; ++i) indices[6 * k + i] = static_cast<uint16_t>(4 * k + order[i]);
    }
}

void AircraftFactoryClass::_ReadOptions() {
    AircraftOptions& o = g_AircraftLibrary.options;
    // Clearing first leaves every option at 0 when the options component or its ini file is
    // unavailable.
    std::memset(&o, 0, sizeof o);
    OptionsInterface* opt = nullptr;
    AcquireLibraryComponent("OPT", &opt);
    if (!opt) return;
    IniFileClass* ini = nullptr;
    // The ini file is only borrowed: it must go back through optReturnOptions before the component
    // is released, so the values are copied out here.
    opt->optLendOptions(&ini);
    if (ini) {
        const char* gameplay = "GameplayOptions";
        const char* graphics = "GraphicsOptions";
        o.flightModel = ini->GetInt(gameplay, "FlightModel", 0);
        o.weaponEffectiveness = ini->GetInt(gameplay, "WeaponEffectiveness", 0);
        o.avionics = ini->GetInt(gameplay, "Avionics", 0);
        o.blackout = ini->GetInt(gameplay, "Blackout", 0);
        o.ammoUsage = ini->GetInt(gameplay, "AmmoUsage", 0);
        o.fuelUsage = ini->GetInt(gameplay, "FuelUsage", 0);
        o.collision = ini->GetInt(gameplay, "Collision", 0);
        o.landing = ini->GetInt(gameplay, "Landing", 0);
        o.targeting = ini->GetInt(gameplay, "Targeting", 0);
        o.hudDisplay = ini->GetInt(gameplay, "HUDDisplay", 0);
        o.enemySkill = ini->GetInt(gameplay, "EnemySkill", 0);
        o.cockpitReflection = ini->GetInt(graphics, "CockpitReflection", 0);
        o.cockpitMirrors = ini->GetInt(graphics, "CockpitMirrors", 0);
        o.effectsDetail = ini->GetInt(graphics, "EffectsDetail", 0);
        o.effectsDetailParticles = ini->GetInt(graphics, "EffectsDetail", 0);
        o.shadow = ini->GetInt(graphics, "Shadow", 0);
        o.displayDepth = ini->GetInt(graphics, "DisplayDepth", 0);
        // This must follow both reads. A depth of 16 turns reflections off whatever the player
        // chose, and so does a missing DisplayDepth, which reads as 0.
        if (o.displayDepth < 24) o.cockpitReflection = 0;
        o.forceAIPilot = ini->GetBool("MiscOptions", "ForceAIPilot", 0) != 0;
    }
    opt->optReturnOptions(&ini);
    ReleaseLibraryComponent("OPT", &opt);
}

// Components come first, since the text file is loaded through one of them. The sprite mesh,
// sounds, effects and masks use the object library's components, which must already be in place.
void AircraftFactoryClass::BeginMission() {
    AcquireInputComponents();
    AcquireLibraryComponent("FLT", &g_AircraftLibrary.flt);
    AcquireLibraryComponent("TXT", &g_AircraftLibrary.txt);
    AcquireLibraryComponent("FFB", &g_AircraftLibrary.ffb);
    typeList.BeginTypeListMission();
    _PrepareLightSprites();
    RenderSystemInterface* gfx = g_ObjectLibrary.gfx;
    g_AircraftLibrary.spriteLight = gfx ? gfx->gfxCreateLight(2) : nullptr;
    if (g_AircraftLibrary.spriteLight)
        if (LightRecord* record = g_AircraftLibrary.spriteLight->GetRecord()) record->innerConeAngle = record->outerConeAngle = 0;
    if (g_AircraftLibrary.txt && *g_AircraftConfiguration.textFile)
        g_AircraftLibrary.txt->txtLoadTextFile(g_AircraftConfiguration.textFile);
    g_IRGrowl.Load();
    g_ForceFeedback.CreateEffects();
    g_Gunsight.SetMaterial(g_AircraftConfiguration.gunsightMaterial);

    AircraftSoundNames& base = g_AircraftConfiguration.baseSounds;
    SoundInterface* snd = g_ObjectLibrary.snd;
    // An empty name or a missing sound component gives -1.
    for (int i = 0; i < AIRCRAFT_SOUNDS; ++i) base.ids[i] = snd && *base.names[i] ? snd->sndGetSoundId(base.names[i]) : -1;
    for (int i = 0; i < AIRCRAFT_EFFECTS; ++i) g_AircraftLibrary.effects[i] = _EffectId(i);
    g_AircraftLibrary.counters[0] = g_AircraftLibrary.counters[1] = 0;
    // The frame record holds the last updated aircraft's air data, which the AI reads when it
    // sets its first speeds as the aircraft are created, before any of them is updated. Left from
    // the flight before, it would give this one's aircraft that flight's last air, and a second
    // flight in the same session would fly apart from the same flight after a restart.
    g_AircraftFrame = AircraftFrameData{};

    _ReadOptions();

    ObjectManagerInterface* obj = g_ObjectLibrary.obj;
    // With no object manager the masks are 0 and match nothing, while the class and group ids
    // below become -1.
    g_AircraftLibrary.friendlyMask = obj ? obj->objGetObjectFlag("FRIENDLY") : 0;
    g_AircraftLibrary.enemyMask = obj ? obj->objGetObjectFlag("ENEMY") : 0;
    g_AircraftLibrary.neutralMask = obj ? obj->objGetObjectFlag("NEUTRAL") : 0;
    // Combines the three sides so one test covers them all: flags of 1, 2 and 4, for example,
    // would give 7.
    g_AircraftLibrary.alignmentMask = g_AircraftLibrary.friendlyMask | g_AircraftLibrary.enemyMask | g_AircraftLibrary.neutralMask;
    g_AircraftLibrary.counterMeasureClass = obj ? obj->objGetClassId("CounterMeasureObject") : -1;
    g_AircraftLibrary.counterMeasureGroup = obj ? obj->objGetGroupId("CounterMeasureGroup") : -1;
}

// Each resource is given back while its component is still held: the text file before TXT is
// released, the force effects before FFB.
void AircraftFactoryClass::EndMission() {
    RenderSystemInterface* gfx = g_ObjectLibrary.gfx;
    if (g_AircraftLibrary.txt && *g_AircraftConfiguration.textFile)
        g_AircraftLibrary.txt->txtUnloadTextFile(g_AircraftConfiguration.textFile);
    if (spriteMesh && gfx) gfx->gfxDestroyDynamicMesh(&spriteMesh);
    // The pointers are cleared even when no renderer was there to destroy their objects. The batch
    // record belongs to the mesh, so it must not outlive it.
    spriteMesh = nullptr;
    g_AircraftLibrary.spriteBatch = nullptr;
    if (g_AircraftLibrary.spriteLight && gfx) gfx->gfxDestroyLight(&g_AircraftLibrary.spriteLight);
    g_AircraftLibrary.spriteLight = nullptr;
    typeList.EndTypeListMission();
    g_ForceFeedback.ForgetEffects();
    if (g_AircraftLibrary.ffb) ReleaseLibraryComponent("FFB", &g_AircraftLibrary.ffb);
    ReleaseLibraryComponent("TXT", &g_AircraftLibrary.txt);
    ReleaseLibraryComponent("FLT", &g_AircraftLibrary.flt);
    ReleaseInputComponents();
}

GameObjectInterface* AircraftFactoryClass::CreateObject(ObjectCreateRecord* record) {
    // The type must be prepared before Init, which works from the same record.
    typeList.PrepareType(record);
    AircraftClass* aircraft = new AircraftClass;
    if (aircraft) aircraft->Init(record);
    return aircraft;
}

void AircraftFactoryClass::BeginFrame() {
    ObjectFactoryClass::BeginFrame();
    if (DynamicMeshRecord* record = g_AircraftLibrary.spriteBatch) {
        // Zeroing the counts is enough to empty the batch; the vertex and index buffers stay
        // allocated.
        record->mesh.vertexCount = 0;
        record->mesh.indexCount = 0;
        record->mesh.primitiveCount = 0;
    }
}

void AircraftFactoryClass::EndFrame() {
    DynamicMeshRecord* record = g_AircraftLibrary.spriteBatch;
    // A frame that added no sprites submits nothing. Otherwise the bounding sphere is updated
    // before submission, as the vertices may have changed since the last frame.
    if (!spriteMesh || !record || record->mesh.primitiveCount == 0) return;
    spriteMesh->UpdateSphere();
    spriteMesh->Submit();
}
