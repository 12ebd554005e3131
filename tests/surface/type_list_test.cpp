// The ground type list and the type data reader, through the fixed ground library loaded in the
// host: what Landfix.ini and the files it names give each type record.
#include <cmath>

#include "objects/surface/unit/ground_type_data.h"
#include "tests/surface/surface_fixture.h"

class GroundTypeListTest : public SurfaceLibraryTest {};

// A missing data file and a missing section have different effects: BETA's missing file drops just
// that entry and reading goes on, while the missing Object004 ends the list, although Object005
// names a valid file.
TEST_F(GroundTypeListTest, CountsSectionsToTheFirstGapAndSkipsTypesWhoseFileIsMissing) {
    WriteTypeFile("Alpha.ini", SurfaceTypeFile());
    WriteTypeFile("Gamma.ini", SurfaceTypeFile());
    WriteTypeFile("NoParts.ini", "[LandfixData]\nEmptyMass=5\n");
    // Object004 is missing, so Object005 is never read.
    folder->Write("Ground/Types.ini",
                  "[Object001]\nObjectName=ALPHA\nObjectFullName=Alpha Carrier\nObjectDataFile=Alpha.ini\n"
                  "[Object002]\nObjectName=BETA\nObjectDataFile=Missing.ini\n"
                  "[Object003]\nObjectName=GAMMA\nObjectFullName=Gamma Site\nObjectDataFile=Gamma.ini\n"
                  "[Object005]\nObjectName=EPSILON\nObjectDataFile=Alpha.ini\n");
    LoadLibraries();
    // ALPHA takes index 0 and GAMMA index 1: indexes count the types that were kept, not the
    // section numbers, so Object003 does not become index 2.
    ASSERT_EQ(list->GetTypeCount(), 2);
    EXPECT_STREQ(list->GetTypeName(0), "ALPHA");
    EXPECT_STREQ(list->GetTypeFullName(1), "Gamma Site");
    EXPECT_EQ(list->GetTypeName(2), nullptr);
    EXPECT_EQ(list->GetTypeFullName(-1), nullptr);
    // The lookup ignores case; the file spells the name GAMMA.
    EXPECT_EQ(list->FindType("gamma"), 1);
    EXPECT_EQ(list->FindType("BETA"), -1);
    EXPECT_EQ(list->FindType("EPSILON"), -1);
    GroundTypeRecord* gamma = Type("Gamma");
    ASSERT_NE(gamma, nullptr);
    EXPECT_EQ(gamma->index, 1);
    // Starting from a non-null value proves that a failed lookup clears the output and does not
    // just leave it alone.
    void* entry = reinterpret_cast<void*>(1);
    EXPECT_FALSE(list->GetTypeEntry(2, &entry));
    EXPECT_EQ(entry, nullptr);
    EXPECT_NE(std::string(list->GetTypeListPath()).find("Types.ini"), std::string::npos);

    // Reading again gives the same list (from the folder current at the first reading).
    WriteTypeFile("Missing.ini", SurfaceTypeFile());
    // With its file now present BETA takes index 1 and pushes GAMMA to 2. Indexes therefore hold
    // for one reading only, and the record is looked up again by name instead of through the
    // earlier gamma pointer.
    list->LoadTypeData();
    ASSERT_EQ(list->GetTypeCount(), 3);
    EXPECT_EQ(list->FindType("BETA"), 1);
    EXPECT_EQ(Type("GAMMA")->index, 2);
}

TEST_F(GroundTypeListTest, ReadsComponentsParentsRootAndTheOrderByHeight) {
    // Mast names a parent that has no section and becomes a second parentless component; the
    // order of hits runs from the highest box centre down.
    WriteTypeFile("Site.ini",
                  "[LandfixData]\nEmptyMass=1500\nComponent[001]=Base\nComponent[002]=Gone\n"
                  "Component[003]=Turret\nComponent[004]=Mast\n"
                  "[Base]\nMaxExtentPosition=4,4,2\nMinExtentPosition=-4,-4,0\nSystemName[001]=Motor\n"
                  "[Turret]\nParentComponentName=base\nMaxExtentPosition=1,1,4\nMinExtentPosition=-1,-1,2\n"
                  "SystemName[001]=Cannon\nSystemName[002]=NoSuchSection\nSystemName[003]=Tank\n"
                  "[Mast]\nParentComponentName=Gone\nMaxExtentPosition=1,1,9\nMinExtentPosition=-1,-1,5\n"
                  "[Motor]\nSystemType=engine\nExhaustEmitterName=Smoke\nExhaustPosition=0,-3,1\n"
                  "[Cannon]\nSystemType=GUN\nGunTypeName=Shell40\nMuzzlePosition=0,3,3\nTracerLoading=0\nBurstAmount=-2\n"
                  "[Tank]\nSystemType=FUEL_TANK\n");
    WriteTypeList({{"SITE", "Site.ini"}});
    LoadLibraries();
    GroundTypeRecord* site = Type("SITE");
    ASSERT_NE(site, nullptr);
    // All four named components are counted, including Gone, which has no section. It keeps its
    // slot so that the array position still matches the Component number less one.
    ASSERT_EQ(site->componentCount, 4);
    auto* parts = static_cast<GroundComponentData*>(site->components);
    EXPECT_EQ(parts[0].index, 0);
    // An index of -1 marks the empty slot of a component without a section; code that walks the
    // array has to skip it.
    EXPECT_EQ(parts[1].index, -1);
    // The parent is written "base" and the component "Base", so parent names are matched without
    // regard to case.
    EXPECT_EQ(parts[2].parentIndex, 0);
    EXPECT_EQ(parts[3].parentIndex, -1);
    // The first component is the root: it receives the whole EmptyMass and a damage rating of
    // DESTROYED. Mast also has no parent but gets no mass, so being parentless is not enough to
    // make a component the root.
    EXPECT_EQ(parts[0].mass, 1500.0f);
    EXPECT_EQ(parts[0].damageRating, static_cast<short>(DamageState::DESTROYED));
    EXPECT_EQ(parts[3].mass, 0.0f);
    EXPECT_EQ(parts[3].centre.z, 0.0f);  // parentless: its centre is the body origin
    EXPECT_EQ(parts[0].systemEntries.count, 1);
    ASSERT_EQ(parts[2].systemEntries.count, 1);  // the missing section and the fuel tank give none
    auto* gun = static_cast<GunSystemData*>(parts[2].systemEntries.Get(0));
    EXPECT_EQ(gun->systemType, GROUND_SYSTEM_GUN);
    // An explicit TracerLoading of 0 is kept, while the BurstAmount of -2 is raised to 1, so a
    // burst has at least one round.
    EXPECT_EQ(gun->tracerLoading, 0);
    EXPECT_EQ(gun->burstAmount, 1);
    // The gun's centre follows its MuzzlePosition 0,3,3, not the turret's box, whose middle lies
    // at y = 0.
    EXPECT_EQ(gun->centre.y, 3.0f);
    // The comparison is exact: the engine and the fuel tank of this type add no flag of their own.
    EXPECT_EQ(site->typeFlags, static_cast<uint32_t>(GROUND_TYPE_GUN));
    EXPECT_TRUE(site->weaponSystem.flags & WEAPON_SYSTEM_GUN);

    // Bound at the first unit: turret (centre 3) before base and mast (centre 0, array order).
    ASSERT_NE(Create("Landfix", Member("SITE", 0, 0)), -1);
    // The turret's centre is (4 + 2) / 2 = 3. Mast's box alone would give (9 + 5) / 2 = 7 and put
    // it first, but a parentless component counts as 0. Equal heights keep their array order, so
    // Base stays ahead of Mast.
    EXPECT_EQ(site->componentOrder[0], 2);
    EXPECT_EQ(site->componentOrder[1], 0);
    EXPECT_EQ(site->componentOrder[2], 3);
    // Gone is left out of the order, and -1 fills the place behind the last real component.
    EXPECT_EQ(site->componentOrder[3], -1);
}

// Each case is one type file with a check of the record it produces. All files are loaded together
// as types T0, T1 and so on, so a case must stand on its own file and cannot depend on its
// neighbours.
TEST_F(GroundTypeListTest, SectionKeysGiveTheirRecordsAndDefaults) {
    struct Case {
        const char* name;
        std::string file;
        // This is a plain function pointer, so the lambdas below cannot capture anything; what a
        // check needs must come from the record.
        void (*check)(const GroundTypeRecord& type);
    };
    const Case cases[] = {
        {"empty or unknown role is a tank of weight 100, export fields stay 0 unless exported",
         SurfaceTypeFile("", "[MissionData]\nLandfixRole=HOVERCRAFT\nServiceStartYear=1970\nExported=FALSE\n"
                             "ExportStartYear=1980\nExportAvailability=COMMON\nAvailability=rare\n"),
         [](const GroundTypeRecord& t) {
             EXPECT_EQ(t.missionData.role, LANDFIX_ROLE_TANK);
             EXPECT_EQ(t.missionData.roleWeight, 100);
             // ExportStartYear=1980 and ExportAvailability=COMMON are in the file, but with
             // Exported=FALSE they are not taken over.
             EXPECT_EQ(t.missionData.exportStartYear, 0);
             EXPECT_EQ(t.missionData.exportAvailability, 0);
             // The value is written in lower case as "rare" and still recognised.
             EXPECT_EQ(t.missionData.availability, 2);
             // No formation size is given, so this is the default.
             EXPECT_EQ(t.missionData.formationSizeBase, 1);
         }},
        {"exported types default their export years to the service years",
         SurfaceTypeFile("", "[MissionData]\nLandfixRole=command\nServiceStartYear=1970\nServiceEndYear=1995\n"
                             "Exported=TRUE\nExportAvailability=VERY_COMMON\n"),
         [](const GroundTypeRecord& t) {
             EXPECT_EQ(t.missionData.roleWeight, 250);
             // The file has no export years, so both ends come from the service years 1970 and
             // 1995.
             EXPECT_EQ(t.missionData.exportStartYear, 1970);
             EXPECT_EQ(t.missionData.exportEndYear, 1995);
             EXPECT_EQ(t.missionData.exportAvailability, 4);
         }},
        {"a search radar of range 100 and strength 0 has power 0.125 x 100^4",
         SurfaceTypeFile("", "[DetectSystem]\nTargetType=AIR_AND_GROUND\nRadarSearchRange=100\nRadarSearchStrength=0\n"
                             "RadarTrackRange=50\nRadarTrackStrength=100\nBackupOptics=TRUE\nVisualRange=0\n"
                             "NightSight=TRUE\nMaxVisibleDistance=900\n"),
         [](const GroundTypeRecord& t) {
             // 100^4 is 100,000,000, and a strength of 0 gives the factor 0.125, hence 12,500,000.
             // The number is exactly representable as a float, so an exact comparison is sound.
             EXPECT_EQ(t.detectSystem.radarSearchPower, 12500000.0f);
             // A strength of 100 gives the factor 0.25, twice that of strength 0: 50^4 = 6,250,000
             // becomes 1,562,500.
             EXPECT_EQ(t.detectSystem.radarTrackPower, 50.0f * 50 * 50 * 50 * 0.25f);
             // The 3 stands for the AIR_AND_GROUND target type. VisualRange=0 means there is no
             // sight, and the exact comparison also shows that no sight flag slipped in.
             EXPECT_EQ(t.detectSystem.flags, 3u | DETECT_RADAR | DETECT_SEARCH_RADAR | DETECT_TRACK_RADAR |
                                                 DETECT_BACKUP_OPTICS);  // no sight: NightSight unread
             EXPECT_EQ(t.detectSystem.maxVisibleDistance, 900.0f);
             EXPECT_EQ(t.detectSystem.heatSignature, 1.0f);
         }},
        {"without a target type no sensor key is read",
         SurfaceTypeFile("", "[DetectSystem]\nRadarSearchRange=100\nRadarSearchStrength=50\nVisualRange=4000\n"
                             "RadarCrossSection=7\n"),
         [](const GroundTypeRecord& t) {
             // Leaving out TargetType switches off the sensors as a whole: the search radar and
             // visual range in the file stay 0 in the record.
             EXPECT_EQ(t.detectSystem.flags, 0u);
             EXPECT_EQ(t.detectSystem.radarSearchRange, 0.0f);
             EXPECT_EQ(t.detectSystem.visualRange, 0.0f);
             // The radar cross section is still read, because it does not depend on the type
             // having sensors.
             EXPECT_EQ(t.detectSystem.radarCrossSection, 7.0f);
         }},
        {"a type without guns reads no gun key; a patrol boat always stabilises",
         SurfaceTypeFile("", "[MissionData]\nLandfixRole=PATROL_BOAT\n[WeaponSystem]\nGunRange=2000\nGunRecoil=3\n"
                             "MaxPitch=45\nYawLimited=FALSE\nMaxYaw=30\n"),
         [](const GroundTypeRecord& t) {
             EXPECT_EQ(t.weaponSystem.gunRange, 0.0f);
             EXPECT_EQ(t.weaponSystem.gunRecoil, 0.0f);
             EXPECT_EQ(t.weaponSystem.maxYaw, 0.0f);
             // MaxPitch is read even without a gun and converted from degrees: 45 x pi / 180 =
             // 0.785398.
             EXPECT_NEAR(t.weaponSystem.maxPitch, 0.785398f, 1e-6f);
             // No key in the file asks for stabilisation; the PATROL_BOAT role alone sets the
             // flag, and it is the only one set.
             EXPECT_EQ(t.weaponSystem.flags, static_cast<uint32_t>(WEAPON_SYSTEM_GUN_STABILIZATION));
         }},
        {"the misspelt deck length is read only when the right key is missing",
         "[LandfixData]\nComponent[001]=Hull\n[Hull]\nSystemName[001]=DeckA\nSystemName[002]=DeckB\n"
         "[DeckA]\nSystemType=FLIGHT_DECK\nFlightDeckLenght=200\nFlightDeckWidth=30\n"
         "[DeckB]\nSystemType=FLIGHT_DECK\nFlightDeckLenght=200\nFlightDeckLength=180\n",
         [](const GroundTypeRecord& t) {
             auto& hull = static_cast<GroundComponentData*>(t.components)[0];
             // The check returns void, as ASSERT requires. A failure leaves this lambda only, and
             // the loop goes on with the next case.
             ASSERT_EQ(hull.systemEntries.count, 2);
             // The file gives full sizes and the record keeps halves: a length of 200 becomes 100
             // and a width of 30 becomes 15.
             EXPECT_EQ(static_cast<FlightDeckSystemData*>(hull.systemEntries.Get(0))->halfLength, 100.0f);
             EXPECT_EQ(static_cast<FlightDeckSystemData*>(hull.systemEntries.Get(0))->halfWidth, 15.0f);
             // DeckB has both spellings; the correct key wins, so 180 / 2 = 90 and the misspelt
             // 200 is ignored.
             EXPECT_EQ(static_cast<FlightDeckSystemData*>(hull.systemEntries.Get(1))->halfLength, 90.0f);
             EXPECT_EQ(t.typeFlags, static_cast<uint32_t>(GROUND_TYPE_FLIGHT_DECK));
         }},
        {"a road speed marks a moving type; turn rates are read in degrees",
         SurfaceTypeFile("", "[MovementSystem]\nMaxRoadSpeed=18\nMaxOffRoadSpeed=12\nMaxTurnRate=90\n"
                             "MovementUseEffect=TRUE\nMovementEmitterName=Dust\n[Sound]\nEngineSoundName=Rumble\n"),
         [](const GroundTypeRecord& t) {
             // The type becomes a moving one through MaxRoadSpeed alone; its movement effect and
             // engine sound add no type flag.
             EXPECT_EQ(t.typeFlags, static_cast<uint32_t>(GROUND_TYPE_MOVING));
             // 90 degrees are a quarter turn, pi / 2 = 1.5707963 radians.
             EXPECT_NEAR(t.movementSystem.maxTurnRate, 1.5707963f, 1e-6f);
             EXPECT_EQ(t.movementSystem.flags, static_cast<uint32_t>(MOVEMENT_USE_EFFECT));
             // The file names an emitter but no size, so the size defaults to 1. The emitter type
             // is still -1 because no unit of the type has been created yet.
             EXPECT_EQ(t.movementSystem.emitterSize, 1.0f);
             EXPECT_EQ(t.movementSystem.emitterType, -1);
             EXPECT_STREQ(t.engineSoundName, "Rumble");
             EXPECT_EQ(t.sinkTime, 15.0f);
         }},
    };
    std::vector<std::pair<std::string, std::string>> entries;
    for (size_t i = 0; i < std::size(cases); ++i) {
        std::string name = "T" + std::to_string(i);
        WriteTypeFile(name + ".ini", cases[i].file);
        entries.emplace_back(name, name + ".ini");
    }
    WriteTypeList(entries);
    LoadLibraries();
    // This must be an ASSERT: the loop below dereferences the result of Type for each case, which
    // is null for a type that was not loaded.
    ASSERT_EQ(list->GetTypeCount(), static_cast<int>(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Adds the case's description to any failure reported from its check.
        SCOPED_TRACE(cases[i].name);
        cases[i].check(*Type(("T" + std::to_string(i)).c_str()));
    }
}

// Follows one type through its states: unbound after loading, bound by the first unit, left alone
// by the second, and unbound again at the next mission start.
TEST_F(GroundTypeListTest, TypesAreBoundOncePerMissionAndATypeWithoutModelIsTriedAgain) {
    // Both types share one data file, yet each loads a model under its own name, so BOX and CRATE
    // can be counted apart.
    WriteTypeFile("Box.ini", SurfaceTypeFile("DestroyedModel=BoxWreck\n"));
    WriteTypeList({{"BOX", "Box.ini"}, {"CRATE", "Box.ini"}});
    LoadLibraries();
    // Counts the load calls for one model name. The log is not cleared during the test, so the
    // counts add up across both missions.
    auto loads = [this](const char* name) {
        int count = 0;
        for (const RecordedCall& call : gfx.log.Of("gfxLoadModelType"))
            if (std::string(call.Text(0)) == name) ++count;
        return count;
    };
    // LoadUsedTypes with nothing marked binds nothing.
    list->LoadUsedTypes();
    EXPECT_EQ(loads("BOX"), 0);
    ASSERT_NE(Create("Landfix", Member("box", 0, 0)), -1);
    ASSERT_NE(Create("Landfix", Member("BOX", 10, 0)), -1);
    EXPECT_EQ(loads("BOX"), 1);
    // Checked before any CRATE is created, since the shared data file names the same wreck model
    // for that type too.
    EXPECT_EQ(loads("BoxWreck"), 1);
    EXPECT_NE(Type("BOX")->modelId, -1);
    EXPECT_EQ(Type("BOX")->used, 1);

    // A model that fails to load leaves the type unbound: each preparation tries again.
    gfx.answers.Queue<int>("gfxLoadModelType", {-1});
    int failed = Create("Landfix", Member("CRATE", 20, 0));
    // A unit whose model fails to load is still created. Only the type stays unbound, which is
    // what makes the next unit try again.
    ASSERT_NE(failed, -1);
    EXPECT_EQ(Type("CRATE")->modelId, -1);
    ASSERT_NE(Create("Landfix", Member("CRATE", 30, 0)), -1);
    // One load failed and one succeeded; had the failure been remembered, this would stay at 1.
    EXPECT_EQ(loads("CRATE"), 2);
    EXPECT_NE(Type("CRATE")->modelId, -1);

    // A second mission unbinds every type; its first unit binds again.
    objects->objInitObjectSystem();
    EXPECT_EQ(Type("BOX")->modelId, -1);
    EXPECT_EQ(Type("BOX")->used, 0);
    ASSERT_NE(Create("Landfix", Member("BOX", 0, 0)), -1);
    // One load for each mission: the model type of the first mission is not carried over.
    EXPECT_EQ(loads("BOX"), 2);
}
