// The radio of the player's flight through the host's speech component: the spoken quantities,
// the concept table, messages by code family, the chatter gate, the reactions to events, and the
// air traffic control sequence of a flight.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "host/components/speech.h"
#include "interfaces/spc.h"
#include "mission/world/mission_globals.h"
#include "tests/mission/mission_fixture.h"
#include "tests/support/fake_formation.h"
#include "tests/support/fake_obj.h"
#include "tests/support/fake_unit.h"

TEST(SpokenQuantities, BandsSectorsAndClockPositionsFollowTheirSteps) {
    const double metresPerMile = 1.0 / 0.0005399;
    struct Range {
        double miles;
        int band;
    };
    for (const Range& row : {Range{1.4, 0}, Range{5.2, 4}, Range{11.6, 9}, Range{12.5 + 1e-9, 10}, Range{20.0, 11}, Range{34.9, 12}, Range{40.0, 13}})
        EXPECT_EQ(SpokenRangeBand(row.miles * metresPerMile), row.band) << row.miles;
    EXPECT_EQ(SpokenAltitudeBand(30000.0 / 3.2808399), 6);
    EXPECT_EQ(SpokenAltitudeBand(70000.0 / 3.2808399), 12);
    EXPECT_EQ(SpokenAltitudeBand(-50.0), 0);
    EXPECT_EQ(SpokenWindBand(7.4f), 0);
    EXPECT_EQ(SpokenWindBand(7.5f), 1);
    EXPECT_EQ(SpokenWindBand(30.0f), 4);
    const float half = 1.5707963f;
    EXPECT_EQ(SpokenClockPosition(0, 0, 0.0f, 0, 100), 0);
    EXPECT_EQ(SpokenClockPosition(0, 0, 0.0f, 100, 0), 3);
    EXPECT_EQ(SpokenClockPosition(0, 0, 0.0f, -100, 1), 9);
    EXPECT_EQ(SpokenClockPosition(0, 0, half, 100, 0), 0);    // heading east, object east
    EXPECT_EQ(SpokenClockPosition(0, 0, half, 0, 100), 9);    // heading east, object north
    EXPECT_EQ(SpokenClockPosition(0, 0, 0.0f, -1, 100), 0);   // just left of the nose rounds to twelve
    EXPECT_EQ(SpokenCompassSector(0, 100), 0);
    EXPECT_EQ(SpokenCompassSector(100, 0), 2);
    EXPECT_EQ(SpokenCompassSector(-100, -100), 5);
    EXPECT_EQ(SpokenHeadingSector(-0.1f), 0);
    EXPECT_EQ(SpokenHeadingSector(-half), 7);  // truncated toward zero before the wrap
    EXPECT_EQ(SpokenDirectionIndex(-0.3f), 0);
    EXPECT_EQ(SpokenDirectionIndex(-1.0f), 11);
    EXPECT_EQ(SpokenDirectionIndex(6.2f), 0);
    EXPECT_EQ(SpokenGroupSizeBand(2, 6), 2);
    EXPECT_EQ(SpokenGroupSizeBand(3, 6), 2);
    EXPECT_EQ(SpokenGroupSizeBand(3, 16), 4);
    EXPECT_FLOAT_EQ(QuickHorizontalDistance(-300.0, 400.0), 400.0f * 0.96f + 300.0f * 0.4f);
    EXPECT_FLOAT_EQ(QuickHorizontalDistance(0.0, -500.0), 500.0f);
    EXPECT_FLOAT_EQ(QuickDistance(100.0, -300.0, 200.0), 300.0f * 0.94f + 200.0f * 0.39f + 100.0f * 0.298f);
    EXPECT_FLOAT_EQ(QuickDistance(0.0, 300.0, 200.0), 300.0f * 0.96f + 200.0f * 0.4f);
}

namespace {

// Concept ids are the lines of the speech file: 0 Callsign, 1 Tower, 2 Cleared, 3 Wind, 4 Gusts,
// 5 Runway, 6 Contact, 7 Bearing, 8 Angels, 9 Tally, 10 Splash.
const char* kSpeechList =
    "[Concepts]\nCallsign = Speech\\a.wav\nTower = Speech\\b.wav\nCleared = Speech\\c.wav\nWind = Speech\\d.wav\n"
    "Gusts = Speech\\e.wav\nRunway = Speech\\f.wav\nContact = Speech\\g.wav\nBearing = Speech\\h.wav\n"
    "Angels = Speech\\i.wav\nTally = Speech\\j.wav\nSplash = Speech\\k.wav\n";

// One concept section per code from 0 up to 110: every code says Callsign, Tower, then Cleared,
// Wind, Gusts, Runway, Contact; a few are set apart below.
std::string ConceptFile() {
    std::string text;
    for (int code = 0; code <= 110; ++code) {
        text += "[Concept" + std::string(code + 1 < 10 ? "00" : code + 1 < 100 ? "0" : "") + std::to_string(code + 1) + "]\n";
        text += "TargetFragmentID=Callsign\nCallerFragmentID=Tower\n";
        if (code == 46 || code == 9) text += "Priority=" + std::string(code == 9 ? "TRUE" : "FALSE") + "\n";
        if (code == 12) {
            for (int k = 1; k <= 11; ++k) text += "BodyFragment0" + std::string(k < 10 ? "0" : "") + std::to_string(k) + "=Splash\n";
            continue;
        }
        const char* bodies[] = {"Cleared", "Wind", "Gusts", "Runway", "Contact"};
        for (int k = 0; k < 5; ++k) text += "BodyFragment00" + std::to_string(k + 1) + "=" + bodies[k] + "\n";
        if (code == 17) text += "BodyFragment006=Nowhere\n";
    }
    return text;
}

using Phrases = std::vector<std::pair<int, int>>;

// The framework's radio, with every code it is asked to send written down (the traffic control
// and the event reactions call through the interface).
class RecordingRadioControl final : public MissionControlClass {
public:
    std::vector<int> codes;
    int msnRadioMessage(int callerId, int targetId, int code, const void* data) override {
        codes.push_back(code);
        return MissionControlClass::msnRadioMessage(callerId, targetId, code, data);
    }
};

class RadioTest : public MissionTest {
protected:
    void SetUp() override {
        MissionTest::SetUp();
        WriteData("MissionControl.ini",
                  "[MissionControl]\nFormationFile=Formations.ini\nMaxEventLog=20\n"
                  "[Speech]\nNormalDelay=2\nHandOffDelay=12\nSpeedUnit=KNOTS\nDepartContactAlt=300\nDepartHandOffDist=30000\n"
                  "ApproachContactDist=60000\nApproachHandOffDist=20000\nClearToLandDist=8000\nChatterTime=20\nMaxWingmanVoice=3\n");
        WriteData("Formations.ini",
                  "[FormationType001]\nName=Box\nLevel[01].Name=Flight\nLevel[01].Size=2\nLevel[01].Formation[01]=Wide\n"
                  "Level[02].Name=Element\nLevel[02].Size=2\nLevel[02].Formation[01]=Wide\n[Wide]\nPosition[01].Offset=0,0,0\n"
                  "Position[02].Offset=30,0,0\n");
        StartHost(TestHostSettingsWithout({"OBJ"}));
        ASSERT_TRUE(obj.Register(*host));
        recording = new RecordingRadioControl;
        control.reset(recording);
        InitControl();
        EnterDataFolder();
        folder->Write("missiondata/Speech.ini", kSpeechList);
        folder->Write("missiondata/Radio.ini", ConceptFile());
        host->Speech().spcLoadSpeechSystem("Speech.ini");
        g_Mission.spc = &host->Speech();
        ASSERT_EQ(control->msnLoadSpeechConcepts("Radio.ini"), 111);
        friendly = static_cast<uint32_t>(obj.objGetObjectFlag("FRIENDLY"));
        enemy = static_cast<uint32_t>(obj.objGetObjectFlag("ENEMY"));
        neutral = static_cast<uint32_t>(obj.objGetObjectFlag("NEUTRAL"));
        air = static_cast<uint32_t>(obj.objGetObjectFlag("AIR"));
        control->playerAlignment = friendly;
    }
    void TearDown() override {
        g_Mission.spc = nullptr;
        MissionTest::TearDown();
    }

    // A flight of size members (formation 700 + index, members 800 + 10 x index + k), all alive.
    AircraftMission* AddFlight(uint32_t side, int size, int callsign) {
        AircraftMission* flight = NewFlight(size);
        int index = control->mission.aircraftMissions.count;
        flight->alignment = side;
        flight->statusEntry = static_cast<int16_t>(index);
        flight->callsign = static_cast<uint16_t>(callsign);
        flight->formationType = 0;
        flight->takeoffArea = flight->landingArea = -1;
        control->mission.aircraftMissions.Append(flight);
        formations.push_back(std::make_unique<FakeFormationObject>());
        formations.back()->Register(obj, 700 + index);
        for (int k = 0; k < size; ++k) {
            units.push_back(std::make_unique<FakeUnitObject>());
            units.back()->Register(obj, 800 + 10 * index + k);
            units.back()->flags = static_cast<int>(side | air);
            formations.back()->memberIds.push_back(800 + 10 * index + k);
        }
        return flight;
    }
    FakeUnitObject* Unit(int id) {
        for (auto& unit : units)
            if (unit->id == id) return unit.get();
        return nullptr;
    }
    // Status entries for the flights; the player flies member 0 of flight 0; then mission start's
    // reset of the radio.
    void Start() {
        int count = control->mission.aircraftMissions.count;
        MissionResult& result = control->mission.result;
        if (result.statusEntries) FreeBlockMemory(result.statusEntries);
        result.statusEntries = static_cast<MissionStatusEntry*>(AllocBlockMemory(count * static_cast<int>(sizeof(MissionStatusEntry))));
        std::memset(result.statusEntries, 0, count * sizeof(MissionStatusEntry));
        result.statusCount = count;
        for (int i = 0; i < count; ++i) {
            MissionStatusEntry& entry = result.statusEntries[i];
            entry.formationId = 700 + i;
            for (int& id : entry.memberIds) id = -1;
            AircraftMission* flight = control->GetAircraftMission(i);
            for (int k = 0; k < flight->size; ++k) entry.memberIds[k] = 800 + 10 * i + k;
            entry.liveMembers = flight->size;
        }
        control->mission.playerMission = 0;
        control->mission.playerMember = 0;
        control->mission.taccCallsign = 41;
        control->mission.facCallsign = 42;
        control->mission.groundCallsign = 43;
        control->playerObjectId = 800;
        control->active = 1;
        ResetOnly();
        control->UpdatePlayerFlightATC(0.0f);  // the chatter flags
    }
    // The entries and the radio of a new mission, without a frame.
    void ResetOnly() {
        if (!control->mission.result.statusEntries) return Start();
        control->missionState = 0;
        control->ResetSpeechState();
    }
    const std::vector<HostSpeech::Message>& Heard() { return host->Speech().Messages(); }
    // One frame: the speech component says what is queued, then traffic control runs.
    void Frame(float dt) {
        while (host->Speech().spcIsSpeaking()) host->Speech().spcUpdateSpeech();
        control->UpdatePlayerFlightATC(dt);
    }
    static Phrases PhrasesOf(const HostSpeech::Message& message) {
        Phrases phrases;
        for (size_t i = 0; i + 1 < message.concepts.size(); i += 2) phrases.emplace_back(message.concepts[i], message.concepts[i + 1]);
        return phrases;
    }

    FakeObjectManager obj;
    RecordingRadioControl* recording = nullptr;
    std::vector<std::unique_ptr<FakeFormationObject>> formations;
    std::vector<std::unique_ptr<FakeUnitObject>> units;
    uint32_t friendly = 0, enemy = 0, neutral = 0, air = 0;
};

}  // namespace

TEST_F(RadioTest, TheConceptTableReadsItsSectionsAndKeepsItselfWithoutThem) {
    AddFlight(friendly, 2, 7);
    Start();
    // a section of eleven body phrases gives eight of them and ten parts
    ASSERT_EQ(control->msnRadioMessage(-1, -1, 12, nullptr), 1);
    ASSERT_EQ(Heard().size(), 1u);
    EXPECT_EQ(Heard()[0].partCount, 10);
    EXPECT_EQ(PhrasesOf(Heard()[0]), (Phrases{{0, 7}, {1, 41}, {10, -1}, {10, -1}, {10, -1}, {10, -1}, {10, -1}, {10, -1}, {10, -1}, {10, -1}}));
    // an unknown name is sent as the speech component named it
    control->msnRadioMessage(-1, -1, 17, nullptr);
    EXPECT_EQ(PhrasesOf(Heard()[1]).back(), std::make_pair(-1, -1));
    // a file without a first concept keeps the table; outside it nothing is said
    folder->Write("missiondata/Empty.ini", "[Concept002]\nTargetFragmentID=Tower\n");
    EXPECT_EQ(control->msnLoadSpeechConcepts("Empty.ini"), 0);
    EXPECT_EQ(control->msnRadioMessage(5, 6, 200, nullptr), 1);
    EXPECT_EQ(control->msnRadioMessage(5, 6, 12, nullptr), 1);
    EXPECT_EQ(Heard().size(), 3u);
    control->msnFreeSpeechConcepts();
    EXPECT_EQ(control->msnRadioMessage(5, 6, 12, nullptr), 1);
    EXPECT_EQ(Heard().size(), 3u);
}

TEST_F(RadioTest, EachFamilyOfCodesChoosesItsVoiceAddresseeCallerAndVariants) {
    AddFlight(friendly, 4, 7);
    AddFlight(friendly, 2, 9);
    control->mission.weather.startWindDirection = 0.0f;       // from the north: spoken as 6
    control->mission.weather.startWindSpeed = 10.0f / 1.9438445f;  // 10 knots: band 1
    Start();
    Unit(810)->position[0] = 3000.0;  // the other flight's lead, east of the player
    Unit(810)->position[2] = 9144.0;
    Unit(810)->heading = 3.1415927f;

    struct Row {
        const char* what;
        int caller;
        int code;
        std::vector<int32_t> data;
        int voice;
        Phrases phrases;
        int radioCaller;
    };
    const int voice1 = control->radio.elementVoices[1];
    const Row rows[] = {
        {"TACC call: player and TACC callsigns, then the rest", 5, 0, {}, 0, {{0, 7}, {1, 41}, {2, -1}, {3, -1}, {4, -1}, {5, -1}, {6, -1}}, 5},
        {"contact call: a contact report of the object", 5, 1, {810}, 0, {{0, 7}, {1, 41}, {2, -1}, {3, 3}, {4, 1}, {5, 6}, {6, 4}}, 5},
        {"tower: wind direction and band, then the rest", -1, 22, {}, 0, {{0, 7}, {1, 0}, {2, 6}, {3, 1}, {4, -1}, {5, -1}, {6, -1}}, -1},
        {"tower, line-up: no airfield is a runway of -1, and the message ends", -1, 23, {}, 0, {{0, 7}, {1, 0}, {2, 6}, {3, 1}, {4, -1}}, -1},
        {"FAC brief: three places without variants", -1, 31, {}, 0, {{0, 7}, {1, 42}, {2, -1}, {3, -1}, {4, -1}}, -1},
        {"FAC to ground", -1, 37, {}, 0, {{0, 43}, {1, 42}, {2, -1}, {3, -1}, {4, -1}, {5, -1}, {6, -1}}, -1},
        {"wingman check-in: his element voice and place", 801, 65, {}, voice1, {{0, 0}, {2, 0}}, 801},
        {"a flight's report: its voice and callsign", 810, 87, {}, -2, {{0, 0}, {1, 9}, {2, -1}, {3, -1}, {4, -1}, {5, -1}, {6, -1}}, 810},
        {"a waypoint report: the waypoint spoken from 1", 810, 89, {13, 1, 710, 2}, -2, {{0, 41}, {1, 9}, {2, 3}}, 810},
        {"ground identification: the compass sector between the units", -1, 104, {15, 1, 800, 810}, 0, {{0, 42}, {1, 43}, {2, -1}, {3, 2}}, 800},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        size_t before = Heard().size();
        EXPECT_EQ(control->msnRadioMessage(row.caller, -1, row.code, row.data.empty() ? nullptr : row.data.data()), 1);
        ASSERT_EQ(Heard().size(), before + 1);
        const HostSpeech::Message& message = Heard().back();
        EXPECT_EQ(message.partCount, 7);
        if (row.voice != -2) {
            EXPECT_EQ(message.voice, row.voice);
        } else {
            EXPECT_EQ(message.voice, control->mission.result.statusEntries[1].radioVoice);
        }
        EXPECT_EQ(PhrasesOf(message), row.phrases);
        EXPECT_EQ(control->msnGetRadioCaller(), row.radioCaller);
    }

    // a member outside the player's element is refused and the caller forgotten
    size_t before = Heard().size();
    EXPECT_EQ(control->msnRadioMessage(802, 3, 65, nullptr), 0);
    EXPECT_EQ(Heard().size(), before);
    EXPECT_EQ(control->msnGetRadioCaller(), -1);
    EXPECT_EQ(control->msnGetRadioTarget(), -1);
}

TEST_F(RadioTest, ChatterWaitsForSilenceAndItsPauseAndAPriorityCallRepeatsOnlyAfterSilence) {
    AddFlight(friendly, 2, 7);
    Start();
    control->radio.silenceClock = 1.0f;  // the radio has been quiet
    EXPECT_EQ(control->msnPlaySpeechConcept(801, -1, 46), 1);
    EXPECT_EQ(control->msnGetRadioCaller(), 801);
    Frame(1.0f);
    EXPECT_EQ(control->msnPlaySpeechConcept(801, -1, 46), 0) << "the chatter pause runs";
    Frame(19.0f);
    control->msnRadioMessage(-1, -1, 0, nullptr);  // other speech: the silence starts again
    Frame(1.0f);
    EXPECT_EQ(control->msnPlaySpeechConcept(801, -1, 46), 0) << "the same call needs ChatterTime of silence";
    Frame(19.0f);
    EXPECT_EQ(control->msnPlaySpeechConcept(801, -1, 46), 1);
    // a speaker of the other side is not the flight's chatter
    units[1]->flags = static_cast<int>(enemy | air);
    Frame(30.0f);
    EXPECT_EQ(control->msnPlaySpeechConcept(801, -1, 47), 0);
    EXPECT_EQ(std::count(recording->codes.begin(), recording->codes.end(), 46), 2);

    // a priority concept (code 9) ignores the pause; it is held back only when it repeats the
    // last call while the silence is 0
    control->radio.silenceClock = 0.0f;
    control->radio.chatterTimer = 5.0f;
    EXPECT_TRUE(control->PlayChatter(9, -1, -1));
    EXPECT_FALSE(control->PlayChatter(9, -1, -1));
    Frame(0.5f);
    EXPECT_TRUE(control->PlayChatter(9, -1, -1));
}

TEST_F(RadioTest, APlayerKillOfANeutralAircraftIsReportedOnceUntilTheNextTrafficControlStep) {
    AddFlight(friendly, 2, 7);
    AddFlight(neutral, 1, 8);
    Start();
    MissionEvent kill{};
    kill.type = EVENT_OBJECT_DESTROYED;
    kill.actor = 800;
    kill.second = 810;
    control->msnAddEvent(&kill);
    control->msnAddEvent(&kill);
    EXPECT_EQ(std::count(recording->codes.begin(), recording->codes.end(), 9), 1);
    Frame(control->speech.normalDelay);
    control->msnAddEvent(&kill);
    EXPECT_EQ(std::count(recording->codes.begin(), recording->codes.end(), 9), 2);
    // a hostile aircraft shot down by the player is the kill call instead
    units[2]->flags = static_cast<int>(enemy | air);
    control->msnAddEvent(&kill);
    EXPECT_EQ(recording->codes.back(), 63);
}

TEST_F(RadioTest, TrafficControlCallsOnePhasePerStepAndACarrierFlightAdvancesSilently) {
    struct Row {
        const char* what;
        uint32_t flags;
        MissionSubType subType;
        WaypointType firstWaypoint;
        std::vector<int> codes;
        uint16_t missionContactedAtStart;
    };
    const uint32_t parked = GROUP_START_ON_GROUND | GROUP_START_PARKED;
    const Row rows[] = {
        {"parked at an airfield: check-in, taxi, take-off, the mission call", parked, MissionSubType::NORMAL, WaypointType::WAYPOINT, {65, 65, 21, 22, 0}, 0},
        {"parked on a carrier: no calls", parked | GROUP_CARRIER_BASED, MissionSubType::NORMAL, WaypointType::WAYPOINT, {}, 0},
        {"airborne: everything up to the mission call is done", 0, MissionSubType::NORMAL, WaypointType::WAYPOINT, {}, 1},
        {"airborne on the approach", 0, MissionSubType::SCRAMBLE, WaypointType::APPROACH, {}, 1},
        {"airborne scramble: the scramble call", 0, MissionSubType::SCRAMBLE, WaypointType::WAYPOINT, {4}, 0},
    };
    AircraftMission* flight = AddFlight(friendly, 4, 7);
    flight->waypointCount = 1;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        flight->flags = row.flags;
        flight->missionSubType = static_cast<uint16_t>(row.subType);
        flight->waypoints[0].command = static_cast<uint16_t>(row.firstWaypoint);
        control->speech.normalDelay = 0.0f;  // a step every frame
        recording->codes.clear();
        ResetOnly();
        EXPECT_EQ(control->radio.missionContacted, row.missionContactedAtStart);
        for (int frame = 0; frame < 6; ++frame) Frame(0.01f);
        EXPECT_EQ(recording->codes, row.codes);
        EXPECT_EQ(control->radio.taxiCalled, 1);
        EXPECT_EQ(control->radio.takeoffCalled, 1);
        EXPECT_EQ(control->radio.departureHandedOff, 1);
        EXPECT_EQ(control->radio.missionContacted, 1);
    }
}

TEST_F(RadioTest, VoicesAreDrawnOnceThereIsATableToSpeak) {
    AddFlight(friendly, 2, 7);
    AddFlight(friendly, 2, 9);
    host->Random().Script({2.0, 1.0, 0.0});
    Start();  // the table is there: element voice 2, then one voice per flight
    EXPECT_EQ(control->radio.elementVoices[0], 2);
    EXPECT_EQ(control->radio.elementVoices[1], 0);
    EXPECT_EQ(control->mission.result.statusEntries[0].radioVoice, 1);
    EXPECT_EQ(control->mission.result.statusEntries[1].radioVoice, 0);

    // a mission that starts before the table is loaded draws nothing until the load
    control->msnFreeSpeechConcepts();
    host->Random().Script({1.0, 2.0, 2.0});
    ResetOnly();
    EXPECT_EQ(control->radio.voicesPending, 1);
    EXPECT_EQ(control->radio.elementVoices[0], 0);
    ASSERT_EQ(control->msnLoadSpeechConcepts("Radio.ini"), 111);
    EXPECT_EQ(control->radio.voicesPending, 0);
    EXPECT_EQ(control->radio.elementVoices[0], 1);
    EXPECT_EQ(control->radio.elementVoices[3], 1);
    EXPECT_EQ(control->mission.result.statusEntries[1].radioVoice, 2);
}

// The demo's one speech file serves both readers, as the flight hands it to both: the host's
// speech takes only its words, and the concept table in it names only those words.
TEST_F(MissionTest, TheDemoConceptTableNamesWordsOfTheDemoSpeech) {
    StartHost();
    EnterDataFolder();
    const std::string flight = std::string(ENGINE_SOURCE_DIR) + "/data/Flight/";
    folder->Write("missiondata/Speech.ini", TemporaryFolder::Read(flight + "Speech.ini"));
    HostSpeech speech;
    speech.spcLoadSpeechSystem("Speech.ini");
    EXPECT_EQ(speech.Concepts(),
              (std::vector<std::string>{"Acknowledged", "Engaging", "Returning", "CheckFireFriendly", "FoxTwo", "FoxOne",
                                        "FoxThree", "Magnum", "MissileAway", "GunsGuns", "BombsAway", "ImHit", "SplashOne",
                                        "TargetDestroyed", "TakingFire", "GroundLaunch", "MissileLaunch", "CheckFireOwn",
                                        "GoodKill", "LostOne", "TroopsHit", "TroopsHitAgain"}));
    // Each word is heard (a sound of the demo's speech) and every word after the three stand-ins
    // is written too.
    for (size_t id = 0; id < speech.Concepts().size(); ++id) {
        EXPECT_FALSE(speech.ConceptFiles()[id].empty()) << speech.Concepts()[id];
        EXPECT_EQ(speech.WordsOf(static_cast<int>(id), -1).empty(), id < 3) << speech.Concepts()[id];
    }
    SpeechConceptTable table;
    ASSERT_EQ(table.Load("Speech.ini", &speech), 107);
    for (int code = 0; code < table.GetCount(); ++code) {
        const SpeechConcept* entry = table.Get(code);
        ASSERT_NE(entry, nullptr);
        EXPECT_GE(entry->bodyCount, 1) << code;
        for (int place = 0; place < entry->bodyCount; ++place) EXPECT_GE(entry->body[place], 0) << code;
        bool chatter = code >= 41 && code <= 64;
        EXPECT_EQ(entry->targetFragment >= 0, !chatter && code != 79) << code;
    }
}

// A close-air-support flight in the air, at its objective waypoint (1) before its approach (2),
// with flight 1 as its FAC and the side's. Each FAC call has one step: said when its condition
// holds and done either way, so a FAC still far away at its step is not waited for and the
// defensive call's even chance is drawn once.
TEST_F(RadioTest, TheFacCallsOfACloseAirSupportFlightTakeOneStepEach) {
    struct Row {
        const char* what;
        MissionSubType subType;
        double facX;                 // where the FAC's formation flies (the player is at the origin)
        int facLive;                 // live members of the FAC flight
        std::vector<double> draws;   // the generator's next draws once the follow-ups are done
        std::vector<int> codes;
        size_t drawsLeft;
    };
    // The last row's later draws would each say the defensive call, were the chance drawn again.
    const Row rows[] = {
        {"the FAC 100 km away: no near call", MissionSubType::NORMAL, 100000.0, 2, {}, {5, 31, 34, 35}, 0},
        {"the FAC 5 km away: the near call", MissionSubType::NORMAL, 5000.0, 2, {}, {5, 31, 33, 34, 35}, 0},
        {"defensive, the chance drawn for it", MissionSubType::CAS_DEFENSIVE, 5000.0, 2, {10.0}, {5, 32, 33, 34, 35, 37}, 0},
        {"no FAC left: silence, and every call done", MissionSubType::CAS_DEFENSIVE, 5000.0, 0, {10.0}, {}, 0},
        {"defensive, the chance drawn once against it", MissionSubType::CAS_DEFENSIVE, 100000.0, 2, {90.0, 10.0, 10.0, 10.0},
         {5, 32, 34, 35}, 3},
    };
    AircraftMission* flight = AddFlight(friendly, 2, 7);
    AddFlight(friendly, 2, 9);
    flight->missionType = static_cast<uint16_t>(MissionType::CAS);
    flight->waypointCount = 3;
    flight->waypoints[1].objective = 1;
    flight->waypoints[2].command = static_cast<uint16_t>(WaypointType::APPROACH);
    Start();
    control->mission.playerFacFlight = control->mission.sideFacFlight = 1;
    control->speech.normalDelay = control->speech.handOffDelay = 0.0f;  // a step every frame
    formations[0]->waypointIndex = 1;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        flight->missionSubType = static_cast<uint16_t>(row.subType);
        formations[1]->position[0] = row.facX;
        control->mission.result.statusEntries[1].liveMembers = row.facLive;
        ResetOnly();
        ASSERT_EQ(control->radio.missionContacted, 1);  // started in the air
        recording->codes.clear();
        bool scripted = false;
        for (int frame = 0; frame < 12; ++frame) {
            if (control->radio.facFollowUp2 && !scripted) {
                for (double draw : row.draws) host->Random().Script({draw});
                scripted = true;
            }
            Frame(0.01f);
        }
        EXPECT_EQ(recording->codes, row.codes);
        EXPECT_EQ(host->Random().ScriptedLeft(), row.drawsLeft);
        EXPECT_EQ(control->radio.facNearCall, 1);
        EXPECT_EQ(control->radio.facFollowUp2, 1);
        EXPECT_EQ(control->radio.facDefensiveCall, 1);
        EXPECT_EQ(control->radio.approachContacted, 0);
    }
}

// Approach control and the tower bring a flight home: contact inside ApproachContactDist (60 km)
// from the approach waypoint on, contact again after turning back out past it, the hand-off
// inside ApproachHandOffDist (20 km), the line-up at the line-up waypoint, and the landing
// clearance inside ClearToLandDist (8 km).
TEST_F(RadioTest, ApproachAndTowerBringTheFlightHomeAndContactAgainAfterTurningBackOut) {
    AircraftMission* flight = AddFlight(friendly, 2, 7);
    flight->waypointCount = 3;
    flight->waypoints[1].command = static_cast<uint16_t>(WaypointType::APPROACH);
    flight->waypoints[2].command = static_cast<uint16_t>(WaypointType::LAND_LINEUP);
    ASSERT_TRUE(control->targetDatabase.areas.Allocate(1));  // the home field at the origin
    flight->landingArea = 0;
    Start();
    control->speech.normalDelay = control->speech.handOffDelay = 0.0f;  // a step every frame
    ResetOnly();
    struct Stage {
        const char* what;
        int waypoint;
        double range;  // east of the field
        std::vector<int> codes;
    };
    const Stage stages[] = {
        {"on the approach 50 km out: contact", 1, 50000.0, {28}},
        {"turned back 70 km out: the contact is undone", 0, 70000.0, {}},
        {"on the approach again: contact again", 1, 50000.0, {28}},
        {"15 km out: handed to the tower", 1, 15000.0, {30}},
        {"at the line-up waypoint: line up", 2, 15000.0, {23}},
        {"5 km out: cleared to land", 2, 5000.0, {24}},
        {"landing: nothing more", 2, 1000.0, {}},
    };
    for (const Stage& stage : stages) {
        SCOPED_TRACE(stage.what);
        formations[0]->waypointIndex = stage.waypoint;
        Unit(800)->position[0] = stage.range;
        recording->codes.clear();
        for (int frame = 0; frame < 4; ++frame) Frame(0.01f);
        EXPECT_EQ(recording->codes, stage.codes);
    }
    EXPECT_EQ(control->radio.clearedToLand, 1);
}
