/*
 * Runs the stores' object library through a mission: looks up class and group ids, prepares weapon
 * types and creates the store objects. BeginMission fills the shared g_MissileLibrary, which
 * flight code such as the booster drop reads later, so it must run before stores fly. EndMission
 * lets go in the opposite order, with the shared object components last. The type list lives
 * outside missions, loaded by ReadTypeList and emptied by FreeTypeList.
 */
#include "objects/missile/missile_factory.h"

#include "core/ini_file.h"
#include "core/shell.h"
#include "interfaces/obj.h"
#include "interfaces/opt.h"
#include "interfaces/registry.h"
#include "objects/framework/object_library.h"
#include "objects/missile/missile_library.h"
#include "objects/missile/missile_object.h"

MissileFactoryClass g_MissileFactory;

namespace {

// Borrows the options file from OPT just long enough to read one number, so the lend and the
// acquire are both undone before returning. A missing registry, OPT or options file gives level 0,
// the same as an absent key.
int _ReadWeaponEffectiveness() {
    ComponentRegistryInterface* registry = ShellRegistry();
    OptionsInterface* opt = nullptr;
    if (registry) AcquireComponentAs(registry, "OPT", &opt);
    if (!opt) return 0;
    IniFileClass* options = nullptr;
    opt->optLendOptions(&options);
    int level = options ? options->GetInt("GameplayOptions", "WeaponEffectiveness", 0) : 0;
    opt->optReturnOptions(&options);
    ReleaseComponentAs(registry, "OPT", &opt);
    return level;
}

}  // namespace

void MissileFactoryClass::BeginMission() {
    // Must come first: the id lookups below go through g_ObjectLibrary.obj, and without it each id
    // becomes -1.
    AcquireObjectComponents();
    // Effects started through the shared placement show at their own size.
    g_ObjectLibrary.placement.scale = 1.0f;
    MissileLibraryState& library = g_MissileLibrary;
    ObjectManagerInterface* obj = g_ObjectLibrary.obj;
    library.dartbodyClassId = obj ? obj->objGetClassId("Dartbody") : -1;
    library.missileGroupId = obj ? obj->objGetGroupId("MissileGroup") : -1;
    library.aircraftGroupId = obj ? obj->objGetGroupId("AircraftGroup") : -1;
    library.landfixGroupId = obj ? obj->objGetGroupId("LandfixGroup") : -1;
    library.wreckClassId = obj ? obj->objGetClassId("WreckObject") : -1;
    library.wreckGroupId = obj ? obj->objGetGroupId("WreckGroup") : -1;
    weaponTypes.BeginMission();
    BindBoosterDebris();
    library.weaponEffectiveness = _ReadWeaponEffectiveness();
    library.avn = nullptr;
    library.avnMayBind = 1;
}

void MissileFactoryClass::EndMission() {
    weaponTypes.EndMission();
    ReleaseAvionics();
    ReleaseObjectComponents();
}

GameObjectInterface* MissileFactoryClass::CreateObject(ObjectCreateRecord* record) {
    auto* create = reinterpret_cast<WeaponCreateRecord*>(record);
    // The type is prepared before the constructor receives the same record. The cast relies on the
    // caller passing a WeaponCreateRecord for this library's class.
    weaponTypes.PrepareType(create);
    return new MissileClass(create);
}

int MissileFactoryClass::ReadTypeList() {
    DebugTrace("Initializing Dartbody DLL...");
    // A second start reads the list afresh rather than appending to it.
    weaponTypes.Free();
    return weaponTypes.Load();
}

void MissileFactoryClass::FreeTypeList() {
    weaponTypes.Free();
    ReadBoosterDebris(nullptr);
}
