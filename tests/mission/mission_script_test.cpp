// Mission scripts: the parser's records, and triggers run against the mission through the
// host's components and the formation objects' interfaces.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/shell.h"
#include "mission/world/mission_globals.h"
#include "tests/mission/mission_fixture.h"
#include "tests/support/fake_ctl.h"
#include "tests/support/fake_formation.h"
#include "tests/support/fake_msg.h"
#include "tests/support/fake_obj.h"
#include "tests/support/fake_snd.h"
#include "tests/support/fake_unit.h"
#include "tests/support/fake_vmg.h"

namespace {

// The position is the operator's code, since condition->op indexes this table directly, so the
// order has to follow the parser's codes and a new operator needs its name here.
const char* const SCRIPT_OPERATOR_NAMES[] = {"EQ", "LT", "GT", "LE", "GE"};

// The parsed script in one line: variables, then each trigger's conditions (type/index op value
// or $variable) joined as written, and its actions (type/index/intValue/value).
std::string _DescribeScript(MissionScriptClass& script) {
    std::string text;
    char part[96];
    // Variables come out in list order, and that position is the index by which conditions and
    // actions refer to them: the first one is $0.
    for (ListNode* node = script.Variables.head; node; node = node->next) {
        auto* variable = static_cast<ScriptVariable*>(node->item);
        std::snprintf(part, sizeof part, "VAR %s=%g ", variable->name, variable->value);
        text += part;
    }
    for (ListNode* node = script.Triggers.head; node; node = node->next) {
        auto* trigger = static_cast<ScriptTrigger*>(node->item);
        text += "IF";
        for (ListNode* c = trigger->conditions.head; c; c = c->next) {
            auto* condition = static_cast<ScriptCondition*>(c->item);
            // A valueVar of -1 marks a literal number; any other value is the index of the
            // variable to compare with.
            if (condition->valueVar != -1) std::snprintf(part, sizeof part, "$%d", condition->valueVar);
            else std::snprintf(part, sizeof part, "%g", condition->value);
            text += " " + std::to_string(condition->type) + "/" + std::to_string(condition->index) + " " +
                    SCRIPT_OPERATOR_NAMES[condition->op] + " " + part;
            // The joining word is stored with the condition on its left, so the last condition's
            // andNext is not printed.
            if (c->next) text += condition->andNext ? " AND" : " OR";
        }
        text += " THEN";
        for (ListNode* a = trigger->actions.head; a; a = a->next) {
            auto* action = static_cast<ScriptAction*>(a->item);
            std::snprintf(part, sizeof part, " %u/%d/%d/%g", action->type, action->index, action->intValue, action->value);
            text += part;
        }
        text += "; ";
    }
    return text;
}

}  // namespace

// Runs script text against a mission whose controls, sound, messages and views are fakes placed in
// g_Mission, while objects are reached through the host. Run parses a text, begins the mission and
// updates once; further frames are further calls to script.Update. Results are read from script
// variables with Variable, from the fakes' logs and from the mission result.
class ScriptTest : public MissionTest {
protected:
    void SetUp() override {
        MissionTest::SetUp();
        StartHost(TestHostSettingsWithout({"OBJ"}));
        ASSERT_TRUE(obj.Register(*host));
        InitControl();
        saved = g_Mission;
        g_Mission.ctl = &ctl;
        g_Mission.snd = &snd;
        g_Mission.msg = &msg;
        g_Mission.vmg = &vmg;
    }
    void TearDown() override {
        if (control) {
            // The script is cleared while the fakes are still in g_Mission, so calls that clearing
            // may make go to them and not to the restored components.
            control->script.Clear();
            g_Mission.ctl = saved.ctl;
            g_Mission.snd = saved.snd;
            g_Mission.msg = saved.msg;
            g_Mission.vmg = saved.vmg;
        }
        MissionTest::TearDown();
    }

    void Parse(const char* text) {
        // The parser takes a writable buffer, which a string literal is not, so it works on a copy
        // that lives until this call returns.
        std::string copy = text;
        control->script.Clear();
        // Load is bypassed here, so the flag is set by hand. Clearing first keeps variables and
        // triggers of an earlier text out, on which the tests that loop over cases rely.
        control->script.Loaded = 1;
        control->script.Parse(copy.data());
    }
    // Parses, binds and runs one frame.
    void Run(const char* text) {
        Parse(text);
        control->msnBeginMission();
        control->script.Update();
    }
    // Lays the status entries out with the flights first and the ground groups after them. Entry e
    // has formation 500 + e and members 600 + 2e and 601 + 2e. With two flights and one ground
    // group, the ground group is entry 2, with formation 502 and units 604 and 605, held as
    // units[4] and units[5].
    void AddGroups(int flights, int grounds) {
        int total = flights + grounds;
        for (int i = 0; i < flights; ++i) control->mission.aircraftMissions.Append(NewFlight(2));
        for (int i = 0; i < grounds; ++i) {
            auto* group = static_cast<GroundMission*>(AllocBlockMemory(sizeof(GroundMission)));
            std::memset(group, 0, sizeof(GroundMission));
            control->mission.groundMissions.Append(group);
        }
        MissionResult& result = control->mission.result;
        result.statusEntries = static_cast<MissionStatusEntry*>(AllocBlockMemory(total * sizeof(MissionStatusEntry)));
        std::memset(result.statusEntries, 0, total * sizeof(MissionStatusEntry));
        result.statusCount = total;
        for (int e = 0; e < total; ++e) {
            MissionStatusEntry& entry = result.statusEntries[e];
            entry.formationId = 500 + e;
            entry.initialMembers = 2;
            entry.liveMembers = 2;
            for (int& id : entry.memberIds) id = -1;
            entry.memberIds[0] = 600 + 2 * e;
            entry.memberIds[1] = 601 + 2 * e;
            formations.push_back(std::make_unique<FakeFormationObject>());
            formations.back()->Register(obj, 500 + e);
            for (int m = 0; m < 2; ++m) {
                units.push_back(std::make_unique<FakeUnitObject>());
                units.back()->Register(obj, 600 + 2 * e + m);
            }
        }
    }
    float Variable(const char* name) {
        int index = control->script.FindVariable(name);
        // No test expects -999, so a variable that was not created fails the comparison instead of
        // passing as 0.
        if (index < 0) return -999.0f;
        control->script.Variables.GoTo(index);
        return static_cast<ScriptVariable*>(control->script.Variables.cursor->item)->value;
    }

    FakeObjectManager obj;
    FakeControlMap ctl;
    FakeSound snd;
    FakeMessageSystem msg;
    FakeViewManager vmg;
    MissionFramework saved{};
    std::vector<std::unique_ptr<FakeFormationObject>> formations;
    std::vector<std::unique_ptr<FakeUnitObject>> units;
};

TEST_F(ScriptTest, ParserBuildsTriggersFromTheTextAndSkipsWhatItCannotRead) {
    struct Case {
        // Groups count from one in the text and from zero in the records: AirMission 1 becomes
        // index 0 and GroundMission 2 index 1. Text arguments are numbered in order of appearance,
        // 0 to 2 in the sixth case, where intValue 1 marks a speech given by file name and 0 one
        // given by number.
        const char* text;
        // Unreadable parts leave traces: operator XX becomes EQ, an unknown condition becomes 0/-1
        // EQ 0, and Dec on an undeclared variable becomes action 0/-1/0/0. A second IF before THEN
        // discards the first one's conditions, and an IF that never reaches THEN yields no
        // trigger.
        const char* parsed;
    } cases[] = {
        {"VAR Count IF MissionTime GT 10 THEN Inc Count", "VAR Count=0 IF 2/-1 GT 10 THEN 4/0/0/0; "},
        {"IF AirMission 1 Damage GT 50 OR GroundMission 2 Damage GE 100 THEN SetMissionStatus 1",
         "IF 6/0 GT 50 OR 19/1 GE 100 THEN 7/-1/1/0; "},
        {"VAR X 5 IF MissionTime GT 10 IF MissionTime GT 20 THEN Set X 1", "VAR X=5 IF 2/-1 GT 20 THEN 1/0/0/1; "},
        {"VAR A IF MissionTime GT 10 THEN Inc A IF Random LT 5", "VAR A=0 IF 2/-1 GT 10 THEN 4/0/0/0; "},
        {"IF MissionTime XX 10 THEN SetMissionStatus 2", "IF 2/-1 EQ 10 THEN 7/-1/2/0; "},
        {"// IF MissionTime GT 1 THEN Inc Nothing\nIF mission_time GT 1 THEN SetMissionStatus 1\n"
         "IF missiontime ge 1.5, THEN DisplayMessage 50%s AND PlaySpeech Brief01 AND PlaySpeech 3",
         "IF 0/-1 EQ 0 THEN 7/-1/1/0; IF 2/-1 GE 1.5 THEN 28/0/0/0 26/1/1/0 26/2/0/0; "},
        {"VAR Limit 3 VAR N IF N LT Limit THEN Add N Limit AND Dec Missing", "VAR Limit=3 VAR N=0 IF 1/1 LT $0 THEN 2/1/0/0 0/-1/0/0; "},
        {"IF AirMission 2 DistanceToPosition 100 200 LT 5 AND GroundMission 1 AGL GT 3 THEN AirMission 2 SetFocus "
         "AND GroundMission 1 SetWaypoint 4 AND AirMission 1 Hover",
         "IF 8/1 LT 5 AND 0/0 GT 3 THEN 9/1/0/0 20/0/4/0 0/0/0/0; "},
        {"THEN Inc X IF", ""},
    };
    for (const Case& c : cases) {
        Parse(c.text);
        EXPECT_EQ(_DescribeScript(control->script), c.parsed) << c.text;
    }
}

TEST_F(ScriptTest, ConditionsCombineStrictlyFromLeftToRight) {
    // The three bits run through the eight combinations. Bits 1, with A true and B and C false,
    // tells the two readings apart: left to right gives (1 or 0) and 0 = 0, while binding AND
    // first would give 1.
    for (int bits = 0; bits < 8; ++bits) {
        int a = bits & 1, b = (bits >> 1) & 1, c = (bits >> 2) & 1;
        char text[160];
        std::snprintf(text, sizeof text,
                      "VAR A %d VAR B %d VAR C %d VAR Fired IF A EQ 1 OR B EQ 1 AND C EQ 1 THEN Inc Fired", a, b, c);
        Run(text);
        EXPECT_EQ(Variable("Fired"), ((a || b) && c) ? 1.0f : 0.0f) << a << b << c;
    }
}

TEST_F(ScriptTest, TriggersOfOneFrameFireInOrderAndOnlyOnce) {
    // The second trigger sees the X that the first one set in the same update, so both messages
    // appear after one frame. The text 50%s has to arrive as written, without being taken as a
    // format.
    Run("VAR X IF MissionTime GE 0 THEN Set X 5 AND DisplayMessage 50%s IF X EQ 5 THEN DisplayMessage second");
    EXPECT_EQ(msg.shown, (std::vector<std::string>{"50%s", "second"}));
    control->script.Update();
    EXPECT_EQ(msg.shown.size(), 2u);
    // Each mission begins with the triggers armed again; variables keep their values.
    control->msnBeginMission();
    control->script.Update();
    EXPECT_EQ(msg.shown.size(), 4u);
    EXPECT_EQ(Variable("X"), 5.0f);
}

TEST_F(ScriptTest, AnInputEventFiresInTheNextUpdateAndOneRecordServesEveryCondition) {
    // Both spellings lead to control id 7, so the two conditions should share one input record and
    // one handler, as the counts below check.
    ctl.controlIds["Fire"] = 7;
    ctl.controlIds["FIRE"] = 7;
    ctl.controlIds["Eject"] = 9;
    ctl.events[9] = ControlEventRecord{{9, 1, 0, 0}};
    Run("VAR N VAR M IF InputEvent Fire EQ 1 THEN Inc N AND InputEvent Eject "
        "IF InputEvent FIRE EQ 1 AND MissionTime GE 0 THEN Inc M");
    EXPECT_EQ(control->script.InputEvents.count, 1);
    EXPECT_EQ(ctl.log.Count("ctlSetControlHandler"), 1);
    EXPECT_EQ(Variable("N"), 0.0f);
    // The handler only stores the value; the triggers see it in the next update.
    ctl.Operate(7, "Fire", 1);
    control->script.Update();
    EXPECT_EQ(Variable("N"), 1.0f);
    EXPECT_EQ(Variable("M"), 1.0f);
    ASSERT_EQ(ctl.log.Count("ctlPostControlEvent"), 1);
    // The value is back at 0 after the update, but both triggers fired, so it is not reset between
    // them.
    EXPECT_EQ(static_cast<ScriptInputEvent*>(control->script.InputEvents.head->item)->value, 0.0f);
}

TEST_F(ScriptTest, SpeechFilesPlayOneAfterTheOtherAndOnlyFromTheMissionFolder) {
    // 5 and 6 are the ids of the two loaded files. The queued playing states keep the first speech
    // going for one more update and then end it.
    snd.answers.Queue("sndLoadSound", {5, 6});
    snd.answers.Queue("sndPlaySound", {11, 12});
    snd.answers.Queue("sndIsPlaying", {1, 0, 0});
    // Four speeches are asked for but only two files are loaded: the name with the parent folder
    // is refused, and 4 is a number, not a file name.
    Run("IF MissionTime GE 0 THEN PlaySpeech Brief01 AND PlaySpeech ..\\x AND PlaySpeech Brief02 AND PlaySpeech 4");
    std::vector<RecordedCall> loads = snd.log.Of("sndLoadSound");
    ASSERT_EQ(loads.size(), 2u);
    char folder[260] = "";
    g_Mission.mmg->mmgGetMissionFolder(folder, sizeof folder);
    EXPECT_EQ(loads[0].Text(1), std::string(folder) + "Brief01.wav");
    EXPECT_EQ(loads[1].Text(1), std::string(folder) + "Brief02.wav");

    control->script.Update();  // the first starts
    control->script.Update();  // still playing
    EXPECT_EQ(snd.log.Count("sndPlaySound"), 1);
    control->script.Update();  // done: freed
    control->script.Update();  // the second starts
    std::vector<std::string> calls;
    // Both names are 12 characters long, so the cut below removes the arguments and leaves the
    // bare order of calls. That order shows the first sound freed before the second one plays.
    for (const std::string& call : snd.log.Described())
        if (call.rfind("sndPlaySound", 0) == 0 || call.rfind("sndFreeSound", 0) == 0) calls.push_back(call.substr(0, 12));
    EXPECT_EQ(calls, (std::vector<std::string>{"sndPlaySound", "sndFreeSound", "sndPlaySound"}));
    EXPECT_EQ(snd.log.Of("sndPlaySound")[1].Int(1), 6);
}

TEST_F(ScriptTest, ScriptFilesAreReadOnlyByPlainNames) {
    folder->Write("Orders.msr", "VAR Z 2 IF MissionTime GT 1 THEN Inc Z");
    // This file does exist, so an empty script for the names with a folder shows that the name was
    // refused, not that nothing was found.
    folder->Write("sub/Orders.msr", "VAR Y 2");
    control->script.Load("Orders");
    EXPECT_EQ(_DescribeScript(control->script), "VAR Z=2 IF 2/-1 GT 1 THEN 4/0/0/0; ");
    // A refused name still clears the script: Z from the load above is gone. The cast gives the
    // null entry the same type as the literals, without which the list's element type could not be
    // deduced.
    for (const char* name : {"sub\\Orders", "sub/Orders", "..\\Orders", "C:Orders", "", static_cast<const char*>(nullptr)}) {
        control->script.Load(name);
        EXPECT_EQ(control->script.Loaded, 1);
        EXPECT_EQ(control->script.Variables.count, 0) << (name ? name : "null");
    }
}

TEST_F(ScriptTest, GroupsAreReachedThroughTheirStatusEntriesAndFormations) {
    AddGroups(2, 1);
    MissionStatusEntry* entries = control->mission.result.statusEntries;
    // One of two members alive makes the damage of AirMission 2 exactly 50 percent, which sets off
    // the first trigger.
    entries[1].liveMembers = 1;
    formations[0]->waypointIndex = 3;
    // 300 and 400 are the legs of a right triangle, so the ground group is exactly 500 from
    // position 0 0.
    formations[2]->position[0] = 300.0;
    formations[2]->position[1] = 400.0;
    units[0]->active = 0;
    Run("VAR Hit VAR Far VAR Ninth VAR Route "
        "IF AirMission 2 Damage EQ 50 THEN Inc Hit AND AirMission 2 SetMissionStatus 2 AND AirMission 1 SetFocus "
        "AND AirMission 1 Deactivate AND GroundMission 1 Activate AND AirMission 1 SetWaypoint 3 "
        "AND AirMission 1 SendAIMessage 64 AND GroundMission 1 SetInvulnerable 1 AND SetPlayerRating 3 "
        "AND AddPlayerScore -40 "
        "IF GroundMission 1 DistanceToPosition 0 0 EQ 500 THEN Inc Far "
        "IF AirMission 9 Damage GE 0 THEN Inc Ninth "
        "IF AirMission 1 Waypoint EQ 2 THEN Inc Route");  // SetWaypoint 3 above made it 2
    EXPECT_EQ(Variable("Hit"), 1.0f);
    EXPECT_EQ(Variable("Far"), 1.0f);
    // There is no ninth flight. Its condition is false, although a damage of 0 would have met GE
    // 0.
    EXPECT_EQ(Variable("Ninth"), 0.0f);
    EXPECT_EQ(Variable("Route"), 1.0f);
    EXPECT_EQ(entries[1].status, 2);
    EXPECT_EQ(obj.playerObject, 601);  // the first member is not active
    EXPECT_EQ(formations[0]->log.Of("SetGroupActive")[0].Int(0), 0);
    EXPECT_EQ(formations[2]->log.Of("SetGroupActive")[0].Int(0), 1);
    EXPECT_EQ(formations[0]->waypointIndex, 2);
    ASSERT_EQ(formations[0]->log.Count("SendCommand"), 1);
    EXPECT_EQ(formations[0]->log.Of("SendCommand")[0].Int(0), 64);
    // units[4] and units[5] are the two members of the ground group, so the setting reaches the
    // whole group.
    EXPECT_EQ(units[4]->invulnerable, 1);
    EXPECT_EQ(units[5]->invulnerable, 1);
    EXPECT_EQ(control->mission.result.resultCode, 3);
    EXPECT_EQ(control->mission.result.score, -40);
}

TEST_F(ScriptTest, DamageIsTheShareOfTheFlightLostAsARealPercent) {
    // A flight of three: the percent lost is not cut to a whole number.
    struct Case {
        // With one of three alive the loss is 66.67 percent: above 66, not equal to it and below
        // 66.7. With two alive it is 33.33, above both 33 and 33.3. None alive gives 100 and three
        // alive 0.
        int liveMembers;
        const char* condition;
        float fired;
    };
    const Case cases[] = {
        {1, "Damage GT 66", 1.0f},  {1, "Damage EQ 66", 0.0f},  {1, "Damage LT 66.7", 1.0f},
        {2, "Damage LE 33", 0.0f},  {2, "Damage GT 33.3", 1.0f}, {0, "Damage EQ 100", 1.0f},
        {3, "Damage EQ 0", 1.0f},   {3, "Damage GT 0", 0.0f},
    };
    AddGroups(1, 0);
    MissionStatusEntry& entry = control->mission.result.statusEntries[0];
    // AddGroups makes groups of two; the count is raised by hand because halves would not show a
    // percent being cut.
    entry.initialMembers = 3;
    for (const Case& c : cases) {
        entry.liveMembers = c.liveMembers;
        std::string text = std::string("VAR Fired IF AirMission 1 ") + c.condition + " THEN Inc Fired";
        // Each case parses its text anew, so Fired starts at 0 and the trigger is armed again.
        Run(text.c_str());
        EXPECT_EQ(Variable("Fired"), c.fired) << c.liveMembers << " live: " << c.condition;
    }
}

TEST_F(ScriptTest, SkipToTimeMovesTheClockOnlyForward) {
    // PutTime comes after SkipToTime in the same trigger and stores 120, so the clock has moved
    // before the next action runs.
    Run("VAR T IF MissionTime GE 0 THEN SkipToTime 120 AND PutTime T");
    EXPECT_EQ(control->missionTime, 120.0f);
    EXPECT_EQ(Variable("T"), 120.0f);
    // A time before the current 120 is refused with false, and the clock stays where it is.
    EXPECT_FALSE(control->SkipToTime(100.0f));
    EXPECT_EQ(control->missionTime, 120.0f);
}
