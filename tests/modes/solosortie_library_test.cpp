// The single-mission mode library as the host loads it: its start and stop, the slots it answers
// as every mode does, and the set-up of a generated mission driven through MSN with a scripted RND.
#include <cstdio>
#include <string>
#include <vector>

#include "modes/solosortie/solosortie_mission_control.h"
#include "tests/mission/mission_fixture.h"
#include "tests/support/fake_aircraft_types.h"
#include "tests/support/fake_obj.h"
#include "tests/support/fake_ter.h"

namespace {

HostRegistry* g_WatchedRegistry = nullptr;
std::vector<std::string> g_MissingWhileMsnVisible;
std::vector<std::string> g_MissingWhileMsnHidden;

void _NoteMissing(const char* code) {
    bool visible = g_WatchedRegistry && g_WatchedRegistry->IsRegistered("MSN");
    (visible ? g_MissingWhileMsnVisible : g_MissingWhileMsnHidden).push_back(code);
}

std::string _ReadAll(std::FILE* file) {
    std::string text;
    std::rewind(file);
    char buffer[256];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
    return text;
}

class SolosortieLibraryTest : public MissionTest {
protected:
    void StartHostAndFakes() {
        StartHost(TestHostSettingsWithout({"OBJ", "TER", "SND"}));
        ASSERT_TRUE(obj.Register(*host));
        ASSERT_TRUE(ter.Register(*host));
    }
    void LoadMode() {
        ASSERT_NE(host->Modules().dllLoadModule("Solosortie"), 0);
        loaded = true;
        msn = static_cast<MissionControlInterface*>(host->Registry().Find("MSN"));
        ASSERT_NE(msn, nullptr);
        // The library's own object: the framework's layout, read for what MSN does not hand out.
        mode = static_cast<MissionControlClass*>(msn);
    }
    void UnloadMode() {
        if (loaded) host->Modules().dllUnloadModule("Solosortie");
        loaded = false;
    }
    void TearDown() override {
        if (host) UnloadMode();
        MissionTest::TearDown();
    }

    FakeObjectManager obj;
    FakeTerrain ter;
    bool loaded = false;
    MissionControlInterface* msn = nullptr;
    MissionControlClass* mode = nullptr;
};

}  // namespace

TEST_F(SolosortieLibraryTest, StartReadsTheConfigurationBeforeRegisteringAndStopTracesThenUnregisters) {
    WriteData("Solosortie.ini",
              "[TargetValues]\nMinStrikeTargetValue=20\nNormalStrikeValue=40\nHeavyStrikeValue=80\n");
    StartHostAndFakes();
    std::FILE* traces = std::tmpfile();
    ASSERT_NE(traces, nullptr);
    host->Debug().SetEnabled(true);
    host->Debug().SetOutput(traces);
    g_WatchedRegistry = &host->Registry();
    g_MissingWhileMsnVisible.clear();
    g_MissingWhileMsnHidden.clear();
    host->Registry().onMissing = _NoteMissing;

    LoadMode();
    // Init asked for SND (which nobody has) while MSN was not yet there for anyone to take.
    EXPECT_EQ(g_MissingWhileMsnHidden, std::vector<std::string>{"SND"});
    EXPECT_TRUE(g_MissingWhileMsnVisible.empty());
    host->Registry().onMissing = nullptr;
    g_WatchedRegistry = nullptr;
    std::string started = _ReadAll(traces);
    EXPECT_NE(started.find("Solosortie MissionControl DLL Initialized..."), std::string::npos) << started;
    EXPECT_EQ(started.find("Deinitialized"), std::string::npos);

    EXPECT_EQ(mode->minStrikeTargetValue, 20);
    EXPECT_EQ(mode->normalStrikeValue, 40);
    EXPECT_EQ(mode->heavyStrikeValue, 80);
    EXPECT_NE(msn->msnGetModeIni(), nullptr);
    EXPECT_FALSE(msn->msnIsNetworkMission());
    EXPECT_TRUE(msn->msnCanPause());
    EXPECT_TRUE(msn->msnCanCompressTime());
    EXPECT_TRUE(msn->msnCanChangeTime());
    // The mode hands the framework's five screens to the menus (which open them with MNU up).
    for (MenuCodeInterface* screen : mode->screens) EXPECT_NE(screen, nullptr);

    host->Registry().trail.clear();
    UnloadMode();
    EXPECT_FALSE(host->Registry().IsRegistered("MSN"));
    std::string stopped = _ReadAll(traces).substr(started.size());
    EXPECT_NE(stopped.find("Solosortie MissionControl DLL Deinitialized..."), std::string::npos) << stopped;
    // Exit gave back what Init took.
    std::vector<std::string> releases;
    for (const std::string& step : host->Registry().trail)
        if (step[0] == '-') releases.push_back(step);
    ASSERT_GE(releases.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(releases.begin(), releases.begin() + 4),
              (std::vector<std::string>{"-TXT", "-MMG", "-TER", "-OBJ"}));
    host->Debug().SetEnabled(false);
    host->Debug().SetOutput(nullptr);
    std::fclose(traces);
}

TEST_F(SolosortieLibraryTest, WithoutItsConfigurationTheModeStartsWithStrikeValuesOfZero) {
    StartHostAndFakes();
    LoadMode();
    EXPECT_EQ(mode->minStrikeTargetValue, 0);
    EXPECT_EQ(mode->normalStrikeValue, 0);
    EXPECT_EQ(mode->heavyStrikeValue, 0);
}

namespace {

class SolosortieSetupTest : public SolosortieLibraryTest {
protected:
    void SetUp() override {
        SolosortieLibraryTest::SetUp();
        WriteData("Solosortie.ini", "[Years]\nPeriodStart=1950\nPeriodEnd=1950\nMaxServiceLife=10\n");
        folder->Write("text/MissionType.str",
                      TemporaryFolder::Read(std::string(ENGINE_SOURCE_DIR) + "/data/text/MissionType.str"));
        StartHostAndFakes();
        int gull = types.AddType("Gull", "Gull Mk 2");
        AircraftMissionData& data = types.types[gull]->entry.missionData;
        data.serviceStartYear = 1940;
        data.serviceEndYear = 1960;
        obj.typeLists[obj.objGetClassId("Wingframe")] = &types;
        LoadMode();
    }

    FakeAircraftTypeList types;
};

// One set-up and the draws that decide it, in the order the mode takes them.
struct SetupRow {
    const char* name;
    int startTimeChoice;
    int year;              // of the set-up's date; 0 lets the mode choose
    int enemyAir, enemyAirDefense;
    std::vector<double> yearDraws, hourDraws, dateDraws, activityDraws;
    int hour, minute, wantYear, month, day, wantEnemyAir, wantEnemyAirDefense;
};

}  // namespace

TEST_F(SolosortieSetupTest, StartTimeYearDateAndActivityLevelsComeFromTheSetupAndTheDraws) {
    const SetupRow rows[] = {
        {"hour 24 wraps to midnight", 7, 1990, 2, 3, {}, {30, 15, 7}, {3, 9}, {}, 0, 30, 1990, 4, 10, 2, 3},
        {"hour 25 wraps to one", 7, 1990, 2, 3, {}, {5, 0, 8.99}, {0, 0}, {}, 1, 5, 1990, 1, 1, 2, 3},
        {"evening is always 16", 6, 1990, 2, 3, {}, {59, 59, 0.99}, {11, 30}, {}, 16, 59, 1990, 12, 31, 2, 3},
        {"dawn", 1, 1990, 2, 3, {}, {1, 2}, {1, 29}, {}, 6, 1, 1990, 3, 2, 2, 3},
        {"a type in service across a one-year period flies the year before",
         2, 0, 2, 3, {5}, {0, 0, 2}, {5, 14}, {}, 9, 0, 1949, 6, 15, 2, 3},
        {"the first draw of 25 at zero takes the next year", 2, 0, 2, 3, {0, 7}, {0, 0, 0}, {5, 14}, {}, 7, 0, 1950, 6, 15, 2, 3},
        {"no enemy air activity given draws 1", 3, 1990, 0, 3, {}, {0, 0, 1}, {0, 0}, {0.99}, 11, 0, 1990, 1, 1, 1, 3},
        {"or 2, never 3", 3, 1990, 0, 0, {}, {0, 0, 1}, {0, 0}, {1.99, 1.5}, 11, 0, 1990, 1, 1, 2, 2},
    };
    for (const SetupRow& row : rows) {
        SolosortieSetup setup{};
        setup.header.missionType = static_cast<int32_t>(MissionType::STRIKE);
        std::snprintf(setup.header.aircraftType, sizeof setup.header.aircraftType, "gull");
        setup.header.startDate = CalendarDate(row.year, 1, 1);
        setup.startTimeChoice = row.startTimeChoice;
        setup.weatherChoice = 1;
        setup.enemyAirActivity = row.enemyAir;
        setup.enemyAirDefenseActivity = row.enemyAirDefense;

        std::vector<double> draws = {0};  // the framework's random value of the mission
        draws.insert(draws.end(), row.yearDraws.begin(), row.yearDraws.end());
        draws.insert(draws.end(), row.hourDraws.begin(), row.hourDraws.end());
        draws.insert(draws.end(), row.dateDraws.begin(), row.dateDraws.end());
        draws.insert(draws.end(), 8, 0.0);  // the weather of a chosen type
        draws.insert(draws.end(), row.activityDraws.begin(), row.activityDraws.end());
        for (double draw : draws) host->Random().Script({draw});
        msn->msnNewMission(&setup);
        EXPECT_EQ(host->Random().ScriptedLeft(), 0u) << row.name;

        MissionRecord* mission = nullptr;
        msn->msnGetMission(&mission);
        ASSERT_NE(mission, nullptr);
        const MissionHeader& header = mission->header;
        EXPECT_EQ(header.startTime.hour, row.hour) << row.name;
        EXPECT_EQ(header.startTime.minute, row.minute) << row.name;
        EXPECT_EQ(header.startDate.year, row.wantYear) << row.name;
        EXPECT_EQ(header.startDate.month, row.month) << row.name;
        EXPECT_EQ(header.startDate.day, row.day) << row.name;
        // Without a theater the generator builds nothing and falls back with every level at 1.
        const bool fellBack = mission->aircraftMissions.count == 0;
        EXPECT_EQ(mode->activityLevels[1], fellBack ? 1 : row.wantEnemyAir) << row.name;
        EXPECT_EQ(mode->activityLevels[2], fellBack ? 1 : row.wantEnemyAirDefense) << row.name;
        EXPECT_EQ(mode->activityLevels[0], fellBack ? 1 : 2) << row.name;
        EXPECT_EQ(mode->activityLevels[3], fellBack ? 1 : 2) << row.name;
        EXPECT_EQ(mission->aircraftTypeIndex, 0) << row.name;
        EXPECT_STREQ(mission->missionFile, "Gull Mk 2 Strike") << row.name;
        // The mission number counts the date's days (the last draw was scripted 0 or fell to the
        // sequence, below 20 either way).
        int days = (header.startDate.day + header.startDate.month * 30) * 20;
        EXPECT_GE(mission->missionNumber, days) << row.name;
        EXPECT_LT(mission->missionNumber, days + 20) << row.name;
    }
}

// The generator falls back to every level at 1 when it cannot build the player's mission (as on
// the set-up test's empty theater), so the level a set-up leaves open is shown here.
TEST_F(SolosortieLibraryTest, AnActivityLevelLeftOpenIsOneOrTwoNeverThreeAndAGivenLevelStays) {
    StartHost();
    const struct {
        int level;
        double draw;
        int want;
        size_t drawsLeft;
    } rows[] = {{0, 0.0, 1, 0}, {0, 0.99, 1, 0}, {0, 1.0, 2, 0}, {0, 1.999, 2, 0}, {3, 1.5, 3, 1}, {1, 0.0, 1, 1}};
    for (const auto& row : rows) {
        host->Random().Script({row.draw});
        EXPECT_EQ(DefaultActivityLevel(row.level), row.want) << row.level << " " << row.draw;
        EXPECT_EQ(host->Random().ScriptedLeft(), row.drawsLeft);
        while (host->Random().ScriptedLeft() > 0) host->Random().rndGetFloat(1.0f);
    }
}
