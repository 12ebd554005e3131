// The weapon type list as other libraries read it: records from the weapon data file, their
// prices, lookups, per-mission preparation, and files that are refused.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "interfaces/wire_format.h"
#include "tests/missile/missile_fixture.h"
#include "tools/weapons/weapon_writer.h"

namespace {

// The change is applied to a new demo set before the file is written, so the expected price is the
// one the library gives after reading the changed record.
struct PriceCase {
    const char* name;
    std::function<void(DemoWeaponSet&)> change;
    const char* weapon;
    float price;
};

}  // namespace

// The demo set is written to a file, the libraries load it, and the tests read the result through
// the type list. A test that wants the loading traces must start the capture before
// StartWithWeapons, since that call does the loading.
class WeaponDataTest : public MissileTest {
protected:
    // The library's diagnostic texts, captured while the libraries load.
    std::string StartCapturingTraces() {
        host = std::make_unique<Host>(TestHostSettingsWithout({"CTL"}));
        // A temporary file of this kind is deleted by the C library when it is closed, so nothing
        // is left on disk.
        m_traces = std::tmpfile();
        host->Debug().SetEnabled(true);
        host->Debug().SetOutput(m_traces);
        return "";
    }
    std::string Traces() {
        std::string text;
        if (!m_traces) return text;
        // The host writes to this same stream, and C requires a flush or a reposition between
        // writing and reading. The rewind then starts the reading at the first trace.
        std::fflush(m_traces);
        std::rewind(m_traces);
        char buffer[512];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, m_traces)) > 0) text.append(buffer, n);
        return text;
    }
    void TearDown() override {
        MissileTest::TearDown();
        if (m_traces) std::fclose(m_traces);
        // Tests with a loop tear down more than once, and the null keeps a later call from closing
        // the same file again.
        m_traces = nullptr;
    }
    // Gives the library's own record and no copy, or null for an unknown name. Comparing two of
    // these pointers therefore tells whether they are the same list entry.
    WeaponRecord* Entry(const char* name) {
        void* entry = nullptr;
        return Weapons()->FindTypeEntry(name, &entry) ? static_cast<WeaponRecord*>(entry) : nullptr;
    }

    std::FILE* m_traces = nullptr;
};

TEST_F(WeaponDataTest, PricesFollowTheRulesOfEachKind) {
    // Each row sets only the fields it names and leaves the others as the demo set has them, so a
    // change to the demo values can move these prices.
    const PriceCase cases[] = {
        {"semi-active missile", [](DemoWeaponSet& s) {
             MissileWeaponRecord& m = s.radarMissile;
             m.guidance.GuidanceCode = 12;
             m.MaxRange = 8000.0f;
             m.MinRange = 500.0f;
             m.guidance.LaunchLoadLimit = 5.0f;
             m.guidance.MaxLoadFactor = 25.0f;
             m.warhead.WarheadWeight = 20.0f;
             m.guidance.LaunchReliability = 90.0f;
         }, "Skylance", 415.0f},
        {"small bomb never below one unit", [](DemoWeaponSet& s) { s.bomb.warhead.WarheadWeight = 5.0f; }, "Clodhopper", 5.0f},
        {"bomb discount rounds up", [](DemoWeaponSet& s) {
             s.bomb.warhead.WarheadWeight = 35.0f;
             s.bomb.StoreFlags |= 0x10000;
         }, "Clodhopper", 14.0f},
        {"cluster bomb", [](DemoWeaponSet& s) {
             s.bomb.warhead.WarheadType = 8;
             s.bomb.warhead.WarheadWeight = 70.0f;
         }, "Clodhopper", 50.0f},
        {"unguided rocket", [](DemoWeaponSet& s) {
             s.rocket.MaxFlightTime = 11.0f;
             s.rocket.warhead.WarheadWeight = 8.0f;
         }, "Hailpip", 6.2f},
        {"pod of nineteen rockets", [](DemoWeaponSet& s) {
             // Only the rocket is changed, and the pod's price follows from it. Nineteen rockets
             // at 6.2 make 117.8, and with the 10 that the pod costs when its rocket is unknown
             // that is 127.8, which agrees with 128 after rounding up.
             s.rocket.MaxFlightTime = 11.0f;
             s.rocket.warhead.WarheadWeight = 8.0f;
         }, "Hailstone", 128.0f},
        {"pod whose rocket is unknown", [](DemoWeaponSet& s) { std::strcpy(s.rocketPod.SubWeaponName, "Nothing"); }, "Hailstone", 10.0f},
        {"drop tank", [](DemoWeaponSet&) {}, "DropTank1400", 0.0f},
    };
    for (const PriceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Without a new fixture, the changes of one row would still be in the demo set for the
        // next.
        TearDown();
        SetUp();
        c.change(demo);
        WriteWeapons({});
        ASSERT_TRUE(StartWithWeapons());
        WeaponRecord* record = Entry(c.weapon);
        ASSERT_NE(record, nullptr);
        EXPECT_FLOAT_EQ(record->Price, c.price);
    }
}

TEST_F(WeaponDataTest, LookupsIgnoreCaseAndRefuseWhatIsNotThere) {
    ASSERT_TRUE(StartWithWeapons());
    WeaponTypeListInterface* list = Weapons();
    const int written = static_cast<int>(demo.Records().size());
    ASSERT_EQ(list->GetTypeCount(), written);
    // Indices follow the order of the records in the file: 0 is Skylance, 1 Emberfang, 2
    // Clodhopper and 3 Hailpip.
    EXPECT_EQ(list->FindType("emberFANG"), 1);
    EXPECT_EQ(list->FindType(""), -1);
    EXPECT_EQ(list->FindType(nullptr), -1);
    EXPECT_STREQ(list->GetTypeName(2), "Clodhopper");
    EXPECT_STREQ(list->GetTypeFullName(0), "Skylance active radar missile");
    // Valid indices end at one less than the count, so the count itself is the first one out of
    // range.
    EXPECT_EQ(list->GetTypeName(written), nullptr);
    // The variable is given its own address so that it is not null beforehand. The null seen after
    // the refused call must then come from the call.
    void* entry = &entry;
    EXPECT_FALSE(list->GetTypeEntry(-1, &entry));
    EXPECT_EQ(entry, nullptr);
    EXPECT_EQ(list->MarkTypeUsed(-1), nullptr);
    EXPECT_NE(std::string(list->GetSharedSettings()).find("WeaponData.dat"), std::string::npos);

    // The pod found its rocket; the hidden rocket is marked for every mission.
    auto* pod = static_cast<PodWeaponRecord*>(Entry("Hailstone"));
    // The file names the rocket only by text. The loaded pod holds both its index and a pointer to
    // the very entry in the list.
    EXPECT_EQ(pod->SubWeaponIndex, 3);
    EXPECT_EQ(pod->SubWeapon, Entry("Hailpip"));
    // No call here marks any type as used, so the rocket's mark comes from its being hidden.
    // Skylance shows that an ordinary type stays unmarked.
    EXPECT_NE(Entry("Hailpip")->StoreFlags & TYPE_USED, 0u);
    EXPECT_EQ(Entry("Skylance")->StoreFlags & TYPE_USED, 0u);
}

TEST_F(WeaponDataTest, UsedTypesArePreparedOnceAndEveryRecordLearnsItsClassAndGroup) {
    // The two types need model names so that preparing them has a model to load.
    std::strcpy(demo.heatSeeker.ModelName, "EMBERFANG");
    std::strcpy(demo.dropTank.ModelName, "TANK");
    WriteWeapons({});
    ASSERT_TRUE(StartWithWeapons());
    WeaponTypeListInterface* list = Weapons();
    // Index 1 is the heat seeker and 5 the drop tank. Marking only notes the need, and
    // LoadUsedTypes does the work for the marked types.
    list->MarkTypeUsed(1);
    list->MarkTypeUsed(5);
    list->LoadUsedTypes();
    auto* heat = static_cast<MissileWeaponRecord*>(Entry("Emberfang"));
    auto* tank = static_cast<FuelTankWeaponRecord*>(Entry("DropTank1400"));
    EXPECT_NE(heat->ModelType, -1);
    EXPECT_FLOAT_EQ(heat->Mass, 88.0f);
    // Preparation stores the cosine of the search angle, so 12.5 degrees becomes about 0.9763.
    EXPECT_NEAR(heat->guidance.SearchConeCos, std::cos(12.5f * 3.14159265f / 180.0f), 1e-6f);
    // This bit belongs to the store flags and has nothing to do with the seeker flag of the same
    // value.
    EXPECT_EQ(heat->StoreFlags & 0x100, 0u) << "carried on a rail";
    EXPECT_FLOAT_EQ(tank->Mass, 170.0f);
    EXPECT_EQ(Entry("Skylance")->ModelType, -1) << "not used in this mission";
    // The number of model loads is taken before the second call. If it stays the same, types
    // already prepared were not loaded again.
    int loads = gfx.log.Count("gfxLoadModelType");
    list->LoadUsedTypes();
    EXPECT_EQ(gfx.log.Count("gfxLoadModelType"), loads);
    // The class and group must be filled in for every entry, including those that no mission has
    // marked.
    for (int i = 0; i < list->GetTypeCount(); ++i) {
        void* entry = nullptr;
        list->GetTypeEntry(i, &entry);
        EXPECT_EQ(static_cast<WeaponRecord*>(entry)->ClassId, weaponClass);
        EXPECT_EQ(static_cast<WeaponRecord*>(entry)->GroupId, objects->objGetGroupId("MissileGroup"));
    }
}

namespace {

struct PodOrderCase {
    const char* name;
    bool podFirst;
    bool rocketHidden;
};

}  // namespace

class PodMassTest : public WeaponDataTest, public ::testing::WithParamInterface<PodOrderCase> {};

TEST_P(PodMassTest, APodFliesWithoutItsRocketsWhateverOrderTheyAreListedAndPrepared) {
    const PodOrderCase& c = GetParam();
    // Bit 0x40 is what hides the rocket. With it cleared the rocket is not marked by itself, so
    // the pod has to get the rocket's mass although only the pod is marked.
    if (!c.rocketHidden) demo.rocket.StoreFlags &= ~0x40u;
    // The file holds just these two records, so the pod's rocket is either already read or still
    // to come when the pod is reached.
    WriteWeapons(c.podFirst ? std::vector<const WeaponRecord*>{&demo.rocketPod, &demo.rocket}
                            : std::vector<const WeaponRecord*>{&demo.rocket, &demo.rocketPod});
    ASSERT_TRUE(StartWithWeapons());
    WeaponTypeListInterface* list = Weapons();
    // The index is looked up by name because it changes with the order of the file.
    list->MarkTypeUsed(list->FindType("Hailstone"));
    list->LoadUsedTypes();
    // The expected mass is 230 less 117.8, or 112.2 kg. It can only come out if the rocket's mass
    // is known by the time the pod's is settled, even when the rocket stands later in the list.
    auto* pod = static_cast<PodWeaponRecord*>(Entry("Hailstone"));
    ASSERT_NE(pod, nullptr);
    ASSERT_EQ(pod->SubWeapon, Entry("Hailpip"));
    // 230 kg loaded, 19 rockets of 6.2 kg each.
    EXPECT_FLOAT_EQ(pod->Mass, 230.0f - 19.0f * 6.2f);
}

// The last argument turns each row's name into part of the test's name. gtest accepts only
// letters, digits and underscores there and wants each name once, so a new row needs a name of
// that form.
INSTANTIATE_TEST_SUITE_P(Orders, PodMassTest,
                         ::testing::Values(PodOrderCase{"RocketFirstAndHidden", false, true},
                                           PodOrderCase{"PodFirstRocketPreparedAfterIt", true, true},
                                           PodOrderCase{"RocketThatNoMissionMarks", false, false}),
                         [](const ::testing::TestParamInfo<PodOrderCase>& info) { return std::string(info.param.name); });

TEST_F(WeaponDataTest, AStoreMadeByTypeNameFindsAndPreparesItsType) {
    std::strcpy(demo.bomb.ModelName, "CLODHOPPER");
    WriteWeapons({});
    ASSERT_TRUE(StartWithWeapons());
    WeaponCreateRecord record;
    std::memset(&record, 0, sizeof record);
    // An index of -1 together with the resolve flag leaves the type to be found from the name in
    // the record.
    record.typeIndex = -1;
    record.resolveFlag = 1;
    record.modelType = -1;
    record.position[2] = 1000.0;
    std::strcpy(record.typeName, "CLODHOPPER");
    int id = objects->objCreateObject(weaponClass, objects->objGetGroupId("MissileGroup"), &record);
    ASSERT_NE(id, -1);
    // Creation writes the index it found back into the caller's record.
    EXPECT_EQ(record.typeIndex, 2);
    // Nothing here marks the type or calls LoadUsedTypes, so creating the store must have prepared
    // it.
    EXPECT_NE(Entry("Clodhopper")->ModelType, -1);
    EXPECT_EQ(IntValue(id, 1), 0) << "an unguided bomb";
    EXPECT_EQ(IntValue(id, 2), -1);
    ModelClass* model = nullptr;
    EXPECT_NE(Interface<MissileLaunchInterface>(id, OBJIF_MISSILE_LAUNCH)->GetModel(&model), nullptr);
}

namespace {

std::vector<uint8_t> FileOf(const std::vector<const WeaponRecord*>& records) { return BuildWeaponFile(records); }

// The kept field is the number of records left in the list. A null trace means that no message
// about a numbered missile may appear.
struct BadFileCase {
    const char* name;
    std::function<std::vector<uint8_t>(const DemoWeaponSet&)> bytes;
    int kept;
    const char* trace;
};

}  // namespace

TEST_F(WeaponDataTest, BadWeaponDataIsRefusedWithATraceAndKeepsTheRecordsBefore) {
    const BadFileCase cases[] = {
        {"record cut short", [](const DemoWeaponSet& s) {
             std::vector<uint8_t> bytes = FileOf({&s.bomb, &s.radarMissile});
             // The cut falls in the last record, so the bomb before it is whole and is kept.
             // Traces count from one, which makes the broken record number 2.
             bytes.resize(bytes.size() - 100);
             return bytes;
         }, 1, "Error while reading missile #2"},
        {"unknown kind", [](const DemoWeaponSet& s) {
             std::vector<uint8_t> bytes = FileOf({&s.bomb, &s.bomb});
             // The file starts with a four-byte count, and a four-byte kind word stands before
             // each record. Skipping the count, the first kind word and the 572 bytes of a bomb
             // leads to offset 580, the second record's kind word.
             WirePutU32(bytes.data() + 4 + 4 + 572, 9);
             return bytes;
         }, 1, "Unknown store kind 9 of missile #2"},
        {"count beyond the records", [](const DemoWeaponSet& s) {
             std::vector<uint8_t> bytes = FileOf({&s.bomb, &s.dropTank});
             // The count is the first word of the file. It now promises three records where two
             // follow, so both are kept and reading fails at the third.
             WirePutU32(bytes.data(), 3);
             return bytes;
         }, 2, "Error while reading missile #3"},
        {"no count", [](const DemoWeaponSet&) { return std::vector<uint8_t>{1, 0}; }, 0, "Error while reading missile #1"},
        {"empty list", [](const DemoWeaponSet&) { return std::vector<uint8_t>{0, 0, 0, 0}; }, 0, nullptr},
    };
    for (const BadFileCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        WriteWeaponBytes(c.bytes(demo));
        // The capture replaces the host, so it has to come before the start that loads the bad
        // file.
        StartCapturingTraces();
        // Bad data shortens the list but does not stop the libraries from starting.
        ASSERT_TRUE(StartWithWeapons());
        EXPECT_EQ(Weapons()->GetTypeCount(), c.kept);
        std::string traces = Traces();
        if (c.trace) EXPECT_NE(traces.find(c.trace), std::string::npos) << traces;
        else EXPECT_EQ(traces.find("missile #"), std::string::npos) << traces;
    }
}

TEST_F(WeaponDataTest, AMissingDataFileLeavesAnEmptyListWithATrace) {
    // The settings now point to a list file that this test does not write, so opening it fails.
    folder->Write("Dartbody.ini", "[WeaponData]\nDataDirectory=Weapons\nWeaponTypeList=Elsewhere.dat\n");
    StartCapturingTraces();
    ASSERT_TRUE(StartWithWeapons());
    EXPECT_EQ(Weapons()->GetTypeCount(), 0);
    EXPECT_EQ(Weapons()->FindType("Skylance"), -1);
    EXPECT_NE(Traces().find("Unable to open gun type list file"), std::string::npos);
}

TEST_F(WeaponDataTest, ARecordIsTheKindItsKindWordSaysWhateverItsOwnFieldClaims) {
    // A bomb's record that claims to be a missile must not be read as the longer missile record.
    std::vector<uint8_t> bytes = FileOf({&demo.bomb});
    // Offset 348 is the record's own kind field: four bytes of count, four of kind word, then 340
    // into the record. The kind word in front still says bomb.
    WirePutU32(bytes.data() + 4 + 4 + 340, STORE_MISSILE);
    WriteWeaponBytes(bytes);
    ASSERT_TRUE(StartWithWeapons());
    ASSERT_EQ(Weapons()->GetTypeCount(), 1);
    WeaponRecord* record = Entry("Clodhopper");
    // The loaded record carries the kind from the kind word, so code that later checks this field
    // will not take the bomb for a missile.
    EXPECT_EQ(record->StoreKind, STORE_BOMB);
    EXPECT_EQ(WeaponRecordAsMissile(record), nullptr);
}

TEST_F(WeaponDataTest, ReloadingAfterAMissionRebuildsTheListFromTheFile) {
    ASSERT_TRUE(StartWithWeapons());
    Weapons()->MarkTypeUsed(0);
    // The object system is closed before the list is rebuilt, as it would be between two missions.
    objects->objExitObjectSystem();
    std::strcpy(demo.bomb.Name, "Thudlump");
    WriteWeapons({});
    Weapons()->LoadTypeData();
    // An unchanged count shows that the old entries were replaced and not added to. The renamed
    // bomb keeps its place at index 2, and its former name is gone.
    EXPECT_EQ(Weapons()->GetTypeCount(), static_cast<int>(demo.Records().size()));
    EXPECT_EQ(Weapons()->FindType("Clodhopper"), -1);
    EXPECT_EQ(Weapons()->FindType("Thudlump"), 2);
    // The object system is started again, so the test leaves it running as it found it.
    objects->objInitObjectSystem();
}

// The demo stores carry their selection categories: the missiles are air-to-air stores (the
// network dogfight keeps exactly those on its aircraft), the bombs, the rockets and their pods
// ground stores, the tank neither. Each nation's pod fires its own nation's rocket.
TEST(DemoWeaponFile, TheStoresCarryTheirSelectionCategories) {
    DemoWeaponSet set = MakeDemoWeapons();
    const struct {
        const WeaponRecord* record;
        uint32_t categories;
    } rows[] = {{&set.radarMissile, 0x1},     {&set.heatSeeker, 0x1},      {&set.bomb, 0x2},
                {&set.rocket, 0x2},           {&set.rocketPod, 0x2},       {&set.dropTank, 0x0},
                {&set.southRadarMissile, 0x1}, {&set.southHeatSeeker, 0x1}, {&set.southBomb, 0x2},
                {&set.southRocket, 0x2},      {&set.southRocketPod, 0x2}};
    // The mask keeps the two category bits, 0x1 for air-to-air and 0x2 for ground stores, so other
    // flags such as the one for hidden stores do not disturb the comparison.
    for (const auto& row : rows) EXPECT_EQ(row.record->StoreFlags & 0x3, row.categories) << row.record->Name;
    EXPECT_STREQ(set.rocketPod.SubWeaponName, set.rocket.Name);
    EXPECT_STREQ(set.southRocketPod.SubWeaponName, set.southRocket.Name);
    EXPECT_STREQ(set.southRocketPod.NationName, "Southland");
}

// The committed demo weapon file is what the weapon tool writes from the demo set.
TEST(DemoWeaponFile, TheCommittedFileIsWhatTheToolWrites) {
    const std::vector<uint8_t> written = BuildWeaponFile(MakeDemoWeapons().Records());
    // The file is read from the source tree, so a change to the demo set or to the writer fails
    // here until the file is written again with the tool.
    const std::string committed = TemporaryFolder::Read(std::string(ENGINE_SOURCE_DIR) + "/data/Weapons/WeaponData.dat");
    // A file that is missing or empty stops the test here, before a comparison that would only
    // report a long difference.
    ASSERT_FALSE(committed.empty());
    // Building the string from the two iterators keeps zero bytes, so the whole files are
    // compared.
    EXPECT_EQ(committed, std::string(written.begin(), written.end()));
}
