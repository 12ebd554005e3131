// Weighted choices of areas and of targets inside an area, their weights read through Find, and the
// campaign's state record in a save file.
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/shell.h"
#include "interfaces/fmg.h"
#include "tests/mission/target_world_fixture.h"

// Two areas on a line: a friendly base at 0 and an enemy target d km east; the front line runs
// north-south fl km east of the target.
class AreaWeightTest : public TargetWorldTest {
protected:
    void Build(int distanceKm, int frontKm) {
        areaFileText =
            "[TargetArea001]\nName=Base\nPosition=0,0\nAlignment=FRIENDLY\nTarget[001].Type=RUNWAY\n"
            "[TargetArea002]\nName=Depot\nAlignment=ENEMY\nTarget[001].Type=HANGAR\nTarget[002].Type=GUN\n"
            "Target[003].Type=MILL\nPosition=" + std::to_string(distanceKm * 1000) + ",0\n";
        LoadTheater();
        World().frontLine[0] = World().displayedFrontLine[0] = (distanceKm + frontKm) * 1000.0;
        World().displayedFrontLine[1] = 0.0;
        World().displayedCount = 1;
    }
};

TEST_F(AreaWeightTest, AnAreaNearItsBaseFarFromTheFrontWeighsAQuarterDoubled) {
    Build(40, 300);
    uint32_t friendly = g_Mission.alignment.friendly, enemy = g_Mission.alignment.enemy;
    EXPECT_EQ(World().ChooseTargetArea(0xFFFFFFFF, enemy, friendly, 200, 400, ROUTE_TRUCK, 0), -1);
    World().routes[0].startArea = 1;  // give the depot a truck route
    EXPECT_EQ(World().ChooseTargetArea(0xFFFFFFFF, enemy, friendly, 200, 400, ROUTE_TRUCK, 0), 1);
    EXPECT_EQ(g_ChoiceList.Find(1), 50);
}

TEST_F(AreaWeightTest, AnAreaExactlyAtRangeIsLimitedAndOneAtMaximumRangeOnlyReturnedAsClosest) {
    Build(200, 150);
    uint32_t friendly = g_Mission.alignment.friendly, enemy = g_Mission.alignment.enemy;
    World().routes[0].startArea = 1;
    EXPECT_EQ(World().ChooseTargetArea(0xFFFFFFFF, enemy, friendly, 200, 400, ROUTE_TRUCK, 0), 1);
    EXPECT_EQ(g_ChoiceList.Find(1), 50);
    EXPECT_EQ(World().ChooseTargetArea(0xFFFFFFFF, enemy, friendly, 100, 200, ROUTE_TRUCK, 0), 1);
    EXPECT_EQ(g_ChoiceList.Find(1), -1);
    // Without a route type only a priority weighs, and nothing sets one: no area at all.
    EXPECT_EQ(World().ChooseTargetArea(0xFFFFFFFF, enemy, friendly, 200, 400, 0, 0), -1);
}

TEST_F(AreaWeightTest, ChoicesFromAnAreaFallWithDistanceAndTheFrontLine) {
    Build(50, 0);
    uint32_t enemy = g_Mission.alignment.enemy;
    // frontMode 0: an area on the front weighs nothing.
    EXPECT_EQ(World().ChooseTargetAreaFrom(0xFFFFFFFF, enemy, 0, 0, 1000, 100, 0, 1, 0, 0, 0), 1);
    EXPECT_EQ(g_ChoiceList.Find(1), -1);
    // frontMode 1: 100 + 100 - 0 = 200, x (1 - 50 / 100)^2 = 50, halved beyond the inner radius.
    EXPECT_EQ(World().ChooseTargetAreaFrom(0xFFFFFFFF, enemy, 0, 0, 40, 100, 0, 0, 1, 0, 0), 1);
    EXPECT_EQ(g_ChoiceList.Find(1), 25);
}

TEST_F(TargetWorldTest, TargetsOfAnAreaArePickedByValueAirDefencesOnlyByTheirOwnMask) {
    LoadTheater();
    struct Case {
        uint32_t mask;
        std::vector<std::pair<int, int>> weights;  // target index, weight (-1 not a candidate)
    } cases[] = {
        {AIR_DEFENSE_KIND_MASK, {{0, 30}, {1, 30}, {2, 40}, {3, 30}, {4, 5}}},
        {AIR_DEFENSE_KIND_MASK | 0x2, {{0, -1}, {1, -1}, {2, -1}, {3, -1}, {4, -1}}},
    };
    for (const Case& c : cases) {
        World().ChooseTargetInArea(REDOUBT, c.mask, 0);
        for (auto [index, weight] : c.weights) EXPECT_EQ(g_ChoiceList.Find(index), weight) << c.mask << " " << index;
    }
    TargetID building = World().ChooseTargetInArea(MILLBROOK, 0x2, 0);
    EXPECT_EQ(building, MakeTargetID(MILLBROOK, 0));
    EXPECT_EQ(World().ChooseTargetInArea(MILLBROOK, 0x2, 11), NO_TARGET);  // below the least value
    EXPECT_EQ(World().ChooseTargetInArea(17, 0x2, 0), NO_TARGET);
}

// The nearest target of a kind is the nearest one still standing: Kestrel Field's three hangars
// set 300 m west of its centre, 50 m north of it and 100 m east; from the west one, destroyed,
// the search goes on to the north one.
TEST_F(TargetWorldTest, TheNearestTargetOfAKindIsTheNearestOneStillStanding) {
    LoadTheater();
    TargetAreaClass* field = World().GetTargetArea(KESTREL_FIELD);
    ASSERT_NE(field, nullptr);
    const int hangarKind = HANGAR;
    std::vector<int> hangars;
    for (int i = 0; i < field->targetCount; ++i)
        if (field->targets[i]->GetKind() == hangarKind) hangars.push_back(i);
    ASSERT_EQ(hangars.size(), 3u);
    const float offsets[3][2] = {{-300.0f, 0.0f}, {0.0f, 50.0f}, {100.0f, 0.0f}};
    for (int k = 0; k < 3; ++k) {
        field->targets[hangars[k]]->offsetX = offsets[k][0];
        field->targets[hangars[k]]->offsetY = offsets[k][1];
        ASSERT_TRUE(field->targets[hangars[k]]->IsLive());
    }
    const double centreX = field->centre[0], centreY = field->centre[1];
    const double point[3] = {centreX - 300.0, centreY, 500.0};
    struct Case {
        const char* what;
        float westDamage;
        int found;  // which hangar
    } cases[] = {
        {"every hangar standing: the west one", 0.0f, 0},
        {"the west one damaged but standing", 99.0f, 0},
        {"the west one destroyed: the north one", 100.0f, 1},
    };
    for (const Case& c : cases) {
        field->targets[hangars[0]]->damage = static_cast<int16_t>(c.westDamage);
        double out[3] = {-1.0, -1.0, -1.0};
        EXPECT_EQ(World().FindNearestTarget(1u << hangarKind, point, out), MakeTargetID(KESTREL_FIELD, hangars[c.found])) << c.what;
        EXPECT_DOUBLE_EQ(out[0], centreX + offsets[c.found][0]) << c.what;
        EXPECT_DOUBLE_EQ(out[1], centreY + offsets[c.found][1]) << c.what;
    }
    // No standing hangar: none, and the position is left as it was.
    for (int index : hangars) field->targets[index]->damage = 100;
    double out[3] = {1.0, 2.0, 3.0};
    EXPECT_EQ(World().FindNearestTarget(1u << hangarKind, point, out), NO_TARGET);
    EXPECT_EQ(out[0], 1.0);
    EXPECT_EQ(out[1], 2.0);
    EXPECT_EQ(out[2], 3.0);
}

TEST_F(TargetWorldTest, TheStateRecordRoundTripsAndRefusesShortAndNegativeCounts) {
    LoadTheater();
    World().GetTargetArea(MILLBROOK)->targets[0]->damage = 60;
    AreaStateArrays* state = nullptr;
    ASSERT_EQ(World().MakeState(&state), 1);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->areas.count, 4);
    EXPECT_EQ(state->targets.count, 12);

    FileManagerInterface* fmg = ShellFileManager();
    int file = fmg->fmgCreateFile("state.bin");
    ASSERT_NE(file, -1);
    EXPECT_EQ(state->Save(file), 1);
    fmg->fmgCloseFile(file);
    const std::string path = folder->Path() + "/state.bin";
    std::FILE* whole = std::fopen(path.c_str(), "rb");
    ASSERT_NE(whole, nullptr);
    std::vector<unsigned char> bytes(4 + 4 * 12 + 4 + 12 * 8);
    ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size() + 1, whole), bytes.size());
    std::fclose(whole);

    World().GetTargetArea(MILLBROOK)->targets[0]->damage = 0;
    AreaStateArrays loaded;
    file = fmg->fmgOpenFile("state.bin", 0);
    EXPECT_EQ(loaded.Load(file), 1);
    fmg->fmgCloseFile(file);
    World().RestoreState(&loaded);
    EXPECT_EQ(World().GetTargetArea(MILLBROOK)->targets[0]->damage, 60);

    struct Case {
        const char* name;
        size_t keep;        // bytes of the good file kept
        int32_t areaCount;  // written over the first count
        int result;
        int areas;
        int targets;
    } cases[] = {
        {"cut in the targets", bytes.size() - 12, 4, 0, 4, 10},
        {"cut in the areas", 4 + 12 + 6, 4, 0, 1, 0},
        {"negative count", bytes.size(), -4, 0, 0, 0},
        {"a count beyond the file", bytes.size(), 0x7FFFFFFF, 0, 12, 0},  // the entries there are
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> damaged(bytes.begin(), bytes.begin() + static_cast<long>(c.keep));
        for (int i = 0; i < 4; ++i) damaged[i] = static_cast<unsigned char>(static_cast<uint32_t>(c.areaCount) >> (8 * i));
        folder->Write("damaged.bin", std::string(damaged.begin(), damaged.end()));
        AreaStateArrays record;
        file = fmg->fmgOpenFile("damaged.bin", 0);
        EXPECT_EQ(record.Load(file), c.result) << c.name;
        fmg->fmgCloseFile(file);
        EXPECT_EQ(record.areas.count, c.areas) << c.name;
        EXPECT_EQ(record.targets.count, c.targets) << c.name;
    }
    delete state;
}
