// A campaign played turn after turn through the built library, as the menus drive it: a saved and
// loaded campaign goes on exactly as one that was not saved, and a war whose roads lead to the
// sides' home fields ends in victory or defeat, shown and cleaned up as the end of a campaign is.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "campaign/forces/campaign_force.h"
#include "host/components/random_numbers.h"
#include "interfaces/cpe.h"
#include "interfaces/msn.h"
#include "interfaces/rnd.h"
#include "tests/campaign/campaign_fixture.h"
#include "tests/support/pinned_calendar.h"

namespace {

class CampaignLongPlayTest : public CampaignTest {
protected:
    // Pinned, the same turns come every run. On the wall clock a few starts in forty drew a war
    // whose attacks never failed, or that did not end in the turns these tests play.
    PinnedCalendar pinnedCalendar;

    std::vector<char> ReadPilotFile(const std::string& name) {
        std::ifstream in(PilotPath(name), std::ios::binary);
        return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // One turn as the menus play it: the mission built, (not) flown, evaluated and the campaign
    // advanced. Returns the result code.
    int PlayTurn(CampaignEngineInterface* cpe) {
        cpe->cmpCreateNextMission();
        CampaignResult* result = nullptr;
        cpe->cmpGetCampaignResult(&result);
        int code = result ? result->resultCode : -1;
        cpe->cmpUpdateCampaign();
        return code;
    }
    // The long-play theater without ground offensives at the start, and long enough a war that it
    // is the fall of a home field that ends it, not the mission limit.
    void UseLongPlayWar();
    // Every tasked ground unit's battle ends won for the player's side (force 0) or for the other.
    static void SetGroundBattles(CampaignEngineClass* engine, MissionResult& outcome, bool playerSideWins) {
        for (int f = 0; f < engine->GetForceCount(); ++f) {
            CampaignForceClass* force = engine->GetForce(f);
            for (int g = 0; g < force->GetGroundUnitCount(); ++g) {
                CampaignGroundUnitClass* unit = force->GetGroundUnit(g);
                int entry = outcome.aircraftMissionCount + unit->missionIndex;
                if (unit->tasked && unit->missionIndex >= 0 && entry < outcome.statusCount)
                    outcome.statusEntries[entry].status = static_cast<int16_t>(playerSideWins == (f == 0) ? 1 : 2);
            }
        }
    }
    CampaignEngineInterface* StartLibraryCampaign(int pace, const char* saveName) {
        CampaignEngineInterface* cpe = LoadCampaignLibrary();
        if (!cpe) return nullptr;
        cpe->cmpLoadCampaignList();
        CampaignSetup setup = FixtureSetup();
        setup.pace = pace;
        cpe->cmpSetSaveName(saveName);
        cpe->cmpStartNewCamapign(&setup);
        return cpe;
    }
};

// Roads from the towns on the front to each side's home field, so a ground war can reach one.
const char* const LONG_PLAY_NODES =
    "[StrategicNode001]\nArea=Ashford\nConnectTo[001].Target=Millbrook\nConnectTo[001].BasePoint=60000,50000\n"
    "ConnectTo[002].Target=Kestrel Field\nConnectTo[002].BasePoint=20000,40000\n"
    "[StrategicNode002]\nArea=Millbrook\nConnectTo[001].Target=Ashford\nConnectTo[001].BasePoint=80000,50000\n"
    "ConnectTo[002].Target=Vorn Field\nConnectTo[002].BasePoint=120000,30000\n"
    "[StrategicNode003]\nArea=Kestrel Field\nConnectTo[001].Target=Ashford\nConnectTo[001].BasePoint=15000,30000\n"
    "[StrategicNode004]\nArea=Vorn Field\nConnectTo[001].Target=Millbrook\nConnectTo[001].BasePoint=130000,25000\n";

void CampaignLongPlayTest::UseLongPlayWar() {
    std::string data = dataIniText.substr(0, dataIniText.find("[StrategicNode001]")) + LONG_PLAY_NODES;
    for (size_t at = data.find("StartGroundOffensive=1"); at != std::string::npos;
         at = data.find("StartGroundOffensive=1", at))
        data.replace(at, 22, "StartGroundOffensive=0");
    data.replace(data.find("MaxMissions=20"), 14, "MaxMissions=99");
    dataIniText = data;
}

}  // namespace

// The host's generator, except that every seed asked for is the test's: the library seeds it from
// the clock's second when a campaign starts or resumes and when a mission is generated, and a turn
// played twice (kept in memory, and from its save) must draw the same numbers however long the
// turns take on a busy machine.
namespace {
class GivenSeedRandom final : public RandomNumberInterface {
public:
    void rndSetSeed(unsigned int) override { numbers.rndSetSeed(seed); }
    float rndGetFloat(float range) override { return numbers.rndGetFloat(range); }
    int rndGetInt(int count) override { return numbers.rndGetInt(count); }

    unsigned int seed = 1000;
    HostRandomNumbers numbers;
};
}  // namespace

// Every turn, the campaign saved and loaded again goes on to the same next save as the campaign
// that stayed in memory, from the same seed: nothing a turn relies on is lost in a save.
TEST_F(CampaignLongPlayTest, ALoadedCampaignGoesOnAsTheOneThatWasNotSaved) {
    GivenSeedRandom seeds;
    random = &seeds;
    CampaignEngineInterface* cpe = StartLibraryCampaign(1, "Play");
    ASSERT_NE(cpe, nullptr);
    int compared = 0;
    const int turns = 12;
    for (int turn = 0; turn < turns; ++turn) {
        SCOPED_TRACE("turn " + std::to_string(turn));
        cpe->cmpSaveCampaign("Before");
        seeds.seed = 1000u + static_cast<unsigned>(turn);
        int kept = PlayTurn(cpe);
        if (kept != 0) break;
        std::vector<char> staying = ReadPilotFile("Play.SAV");
        // The same turn from the save: a load names the save as the one the turn writes.
        cpe->cmpLoadCampaign("Before");
        CampaignStatus* status = nullptr;
        cpe->cmpGetCampaignStatus(&status);
        ASSERT_TRUE(status && status->campaignFolder) << "the save of the running campaign did not load";
        int again = PlayTurn(cpe);
        std::vector<char> loaded = ReadPilotFile("Before.SAV");
        ++compared;
        EXPECT_EQ(again, kept);
        ASSERT_FALSE(staying.empty());
        ASSERT_EQ(loaded.size(), staying.size());
        size_t first = 0;
        while (first < loaded.size() && loaded[first] == staying[first]) ++first;
        EXPECT_EQ(first, loaded.size()) << "the saves differ from byte " << first;
        cpe->cmpLoadCampaign("Play");
        cpe->cmpSetSaveName("Play");
    }
    EXPECT_GE(compared, turns / 2);
}

// The initiative goes to the first side with the supply for an offensive, which attacks on the
// ground at once; with roads to the home fields the war ends when one falls: the win or lose
// screen and text of the career, the save deleted and the options told no campaign goes on.
TEST_F(CampaignLongPlayTest, AWarWithRoadsToTheHomeFieldsEndsInVictoryOrDefeat) {
    UseLongPlayWar();
    WriteCampaignFile("Win.txt", "#D: #U has won.");
    CampaignEngineInterface* cpe = StartLibraryCampaign(1, "Play");
    ASSERT_NE(cpe, nullptr);
    auto* engine = static_cast<CampaignEngineClass*>(cpe);
    auto* msn = static_cast<MissionControlInterface*>(host->Registry().Find("MSN"));
    ASSERT_NE(msn, nullptr);
    int code = 0, turns = 0, captured = 0;
    while (code == 0 && turns < 90) {
        ++turns;
        cpe->cmpCreateNextMission();
        // The flight: the player's flight does its job, and every ground battle of the turn is won
        // by the North and lost by the South.
        msn->msnStartMission();
        MissionResult& outcome = engine->mission.result;
        AircraftMission* own = engine->GetAircraftMission(engine->mission.playerMission);
        ASSERT_NE(own, nullptr);
        ASSERT_LT(own->statusEntry, outcome.statusCount);
        outcome.statusEntries[own->statusEntry].status = 1;
        outcome.resultCode = 2;
        SetGroundBattles(engine, outcome, true);
        CampaignResult* result = nullptr;
        cpe->cmpGetCampaignResult(&result);
        ASSERT_NE(result, nullptr);
        code = result->resultCode;
        if (result->capturedArea != -1) ++captured;
        cpe->cmpUpdateCampaign();
    }
    CampaignStatus* status = nullptr;
    cpe->cmpGetCampaignStatus(&status);
    ASSERT_NE(status, nullptr);
    ASSERT_EQ(code, 1) << "after " << turns << " turns, " << captured << " areas taken";
    EXPECT_GE(captured, 2);
    EXPECT_STREQ(status->nextScreen, "WinScreen");
    EXPECT_NE(std::string(status->text).find(": LANCERS has won."), std::string::npos)
        << status->text;
    EXPECT_FALSE(std::filesystem::exists(PilotPath("Play.SAV")));
    std::ifstream options(folder->Path() + "/Options.ini");
    std::stringstream text;
    text << options.rdbuf();
    EXPECT_NE(text.str().find("LoadCampaign=FALSE"), std::string::npos) << text.str();
}

// The pace sets how fast the war's calendar runs: a short war moves the date twice as far each
// turn as a normal one, a long war half as far (one to two days a turn at the normal pace here).
struct PaceCase {
    int pace;
    int fewestDays, mostDays;  // over eight turns
};

class CampaignPaceTest : public CampaignLongPlayTest, public ::testing::WithParamInterface<PaceCase> {};

TEST_P(CampaignPaceTest, TheDateAdvancesAsThePaceSays) {
    const PaceCase& c = GetParam();
    CampaignEngineInterface* cpe = StartLibraryCampaign(c.pace, "Play");
    ASSERT_NE(cpe, nullptr);
    auto* engine = static_cast<CampaignEngineClass*>(cpe);
    CalendarDate date = engine->campaignDate;
    for (int turn = 0; turn < 8; ++turn) ASSERT_EQ(PlayTurn(cpe), 0) << "turn " << turn;
    int days = 0;
    while (date.IsBefore(engine->campaignDate) && days <= c.mostDays) {
        date.NextDay();
        ++days;
    }
    EXPECT_GE(days, c.fewestDays);
    EXPECT_LE(days, c.mostDays);
}

INSTANTIATE_TEST_SUITE_P(Paces, CampaignPaceTest,
                         ::testing::Values(PaceCase{0, 16, 28}, PaceCase{1, 8, 18}, PaceCase{2, 3, 10}));

namespace {

std::vector<double> _FrontLine(CampaignEngineInterface* cpe) {
    std::vector<double> points(2 * static_cast<size_t>(cpe->cmpGetFrontLine(nullptr, 0)));
    cpe->cmpGetFrontLine(points.data(), static_cast<int>(points.size() / 2));
    return points;
}

std::vector<CampaignUnitReport> _Units(CampaignEngineInterface* cpe) {
    std::vector<CampaignUnitReport> units(static_cast<size_t>(cpe->cmpGetUnitReports(nullptr, 0)));
    cpe->cmpGetUnitReports(units.data(), static_cast<int>(units.size()));
    return units;
}

}  // namespace

// What a host reports of a turn through CPE: the front line the campaign holds, which a capture
// of the player's side bends toward the enemy (east here) and a failed attack leaves alone, and
// every unit of both forces with the losses the evaluation of the flight gave it, until the turn
// moves on and they come off its strength.
TEST_F(CampaignLongPlayTest, TheTurnsReportShowsTheFrontLineItsCapturesMoveAndTheUnitsLosses) {
    UseLongPlayWar();
    CampaignEngineInterface* cpe = StartLibraryCampaign(1, "Play");
    ASSERT_NE(cpe, nullptr);
    auto* engine = static_cast<CampaignEngineClass*>(cpe);
    auto* msn = static_cast<MissionControlInterface*>(host->Registry().Find("MSN"));
    ASSERT_NE(msn, nullptr);

    // The theater's line as the campaign holds it; a smaller room takes the first points only.
    const std::vector<double> start = _FrontLine(cpe);
    ASSERT_EQ(start.size(), 6u);
    double room[4] = {-1.0, -1.0, -1.0, -1.0};
    EXPECT_EQ(cpe->cmpGetFrontLine(room, 1), 3);
    EXPECT_EQ(room[0], start[0]);
    EXPECT_EQ(room[1], start[1]);
    EXPECT_EQ(room[2], -1.0);

    int units = 0;
    for (int f = 0; f < engine->GetForceCount(); ++f) {
        CampaignForceClass* force = engine->GetForce(f);
        units += force->GetAirUnitCount() + force->GetGroundUnitCount() + force->GetCarrierUnitCount();
    }
    bool taken = false, held = false;
    for (int turn = 0; turn < 40 && !(taken && held); ++turn) {
        SCOPED_TRACE("turn " + std::to_string(turn));
        // Once the player's side has taken an area, its next attack is lost: the player's flight
        // and the ground battle both fail.
        const bool win = !taken;
        cpe->cmpCreateNextMission();
        msn->msnStartMission();
        MissionResult& outcome = engine->mission.result;
        AircraftMission* own = engine->GetAircraftMission(engine->mission.playerMission);
        ASSERT_NE(own, nullptr);
        msn->msnSetMissionStatus(own->statusEntry, win ? 1 : 2, win ? 100 : 0);
        outcome.resultCode = win ? 2 : 0;
        SetGroundBattles(engine, outcome, win);
        const std::vector<double> before = _FrontLine(cpe);
        CampaignResult* result = nullptr;
        cpe->cmpGetCampaignResult(&result);
        ASSERT_NE(result, nullptr);
        const std::vector<CampaignUnitReport> reports = _Units(cpe);
        ASSERT_EQ(static_cast<int>(reports.size()), units);
        size_t at = 0;
        for (int f = 0; f < engine->GetForceCount(); ++f) {
            CampaignForceClass* force = engine->GetForce(f);
            for (int i = 0; i < force->GetAirUnitCount(); ++i, ++at) {
                const CampaignAirUnitClass* unit = force->GetAirUnit(i);
                EXPECT_STREQ(reports[at].name, unit->GetData()->unitName);
                EXPECT_EQ(reports[at].force, f);
                EXPECT_EQ(reports[at].kind, UNIT_KIND_SQUADRON);
                EXPECT_EQ(reports[at].losses, unit->losses);
                EXPECT_EQ(reports[at].strength, unit->strength);
            }
            for (int i = 0; i < force->GetGroundUnitCount(); ++i, ++at) {
                EXPECT_EQ(reports[at].kind, UNIT_KIND_GROUND);
                EXPECT_EQ(reports[at].losses, force->GetGroundUnit(i)->losses);
            }
            at += static_cast<size_t>(force->GetCarrierUnitCount());
        }
        const int captured = result->capturedArea, failed = result->failedAttackArea;
        const bool friendly = result->attackerFriendly != 0;
        cpe->cmpUpdateCampaign();
        ASSERT_EQ(result->resultCode, 0);
        for (const CampaignUnitReport& unit : _Units(cpe)) EXPECT_EQ(unit.losses, 0) << unit.name;
        const std::vector<double> after = _FrontLine(cpe);
        ASSERT_EQ(after.size(), before.size());
        if (captured != -1 && friendly && win) {
            taken = true;
            EXPECT_NE(after, before) << "a capture left the front line where it was";
            for (size_t i = 0; i < after.size(); i += 2)
                EXPECT_GE(after[i], before[i]) << "a point of the line moved back west, toward the player's side";
        } else if (failed != -1 && friendly && !win) {
            held = true;
            EXPECT_EQ(after, before) << "a failed attack moved the front line";
        }
    }
    EXPECT_TRUE(taken) << "the player's side never took an area";
    EXPECT_TRUE(held) << "the player's side never failed an attack";
}
