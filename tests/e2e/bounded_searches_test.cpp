// The searches whose callbacks measure their candidates' distance themselves (radars, sights, the
// look-out, target picks) also name that sphere to the object manager, which then offers only what
// lies near. A battle flown twice, once so and once with every such search looking at every object
// as before, must come out the same to the bit: the same objects in the same places, the same log.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "interfaces/game_object.h"
#include "interfaces/mission_records.h"
#include "interfaces/msn.h"
#include "interfaces/obj.h"
#include "platform/win32/calendar.h"
#include "tests/support/fake_flight_host.h"

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr int kThrottleId = 104;
constexpr int kFrames = 20 * 60;

std::string Flight(int number, const char* side, double x, double y, int heading, double toY) {
    char text[512];
    std::snprintf(text, sizeof text,
                  "[AircraftMission%03d]\nAircraftType=Stormwing\nName=Flight%d\nMissionType=CAP\nLoadout=AirToAir\n"
                  "Alignment=%s\nSize=2\nFormationType=Flight\nPosition=%.0f,%.0f,1500\nHeading=%d\nSpeed=200\n"
                  "PilotTrainingStandard=NORMAL\nWaypoint[01].Position=%.0f,%.0f,1500\nWaypoint[01].Command=WAYPOINT\n",
                  number, number, side, x, y, heading, x, toY);
    return text;
}

// A ground group; one without a route holds its place and defends it, its radar searching.
std::string Ground(int number, const char* type, const char* side, int size, bool mobile, bool ship, double x, double y) {
    char text[512];
    int length = std::snprintf(text, sizeof text,
                               "[GroundMission%03d]\nLandfixType=%s\nName=Site%d\nAlignment=%s\nSize=%d\nMobileObject=%s\n"
                               "Seahull=%s\nPosition=%.0f,%.0f,0\nHeading=90\nSpeed=%s\n",
                               number, type, number, side, size, mobile ? "TRUE" : "FALSE", ship ? "TRUE" : "FALSE", x,
                               y, mobile ? "8" : "0");
    if (mobile)
        std::snprintf(text + length, sizeof text - length,
                      "Waypoint[01].Position=%.0f,%.0f,0\nWaypoint[01].Command=WAYPOINT\n", x + 20000.0, y);
    return text;
}

// Two fighters a side meeting head on over a missile site and a flak position, columns of tanks
// of both sides passing each other and a patrol boat; a second, smaller fight 70 km off, within
// reach of the first's radars.
std::string Battle() {
    std::string text =
        "[MissionHeader]\nAircraftType=Stormwing\nMissionMap=Kestrel\nStartTime=10:30\nStartDate=06/15/1962\n"
        "MissionType=CAP\n[MissionData]\nPlayerMissionID=1\nPlayerPositionID=1\nMissionNumber=1\n";
    text += Flight(1, "FRIENDLY", 0.0, -7000.0, 0, 40000.0);
    text += Flight(2, "ENEMY", 300.0, 7000.0, 180, -40000.0);
    text += Flight(3, "ENEMY", 70000.0, 5000.0, 180, -40000.0);
    text += Ground(1, "SamRadar", "ENEMY", 1, false, false, 3000.0, 0.0);
    text += Ground(2, "SamLauncher", "ENEMY", 2, false, false, 3300.0, 0.0);
    text += Ground(3, "FlakGun", "ENEMY", 2, false, false, -1500.0, -2000.0);
    text += Ground(4, "Tank", "ENEMY", 3, true, false, -8000.0, -600.0);
    text += Ground(5, "Tank", "FRIENDLY", 3, true, false, -8000.0, 600.0);
    text += Ground(6, "PatrolBoat", "ENEMY", 1, true, true, 6000.0, -3000.0);
    text += Ground(7, "SamRadar", "ENEMY", 1, false, false, 69000.0, 0.0);
    return text;
}

// What a frame left: every object's id, class, flags and place (to the bit), in id order.
struct Snapshot {
    std::vector<int64_t> words;
    bool operator==(const Snapshot& other) const { return words == other.words; }
};

struct Flown {
    std::vector<Snapshot> frames;
    std::vector<MissionEvent> events;
    int objects = 0;
    int detected = 0;
};

class BoundedSearchesTest : public testing::Test, protected FakeFlightHost {
protected:
    void SetUp() override {
        // The mission seeds the chances from the calendar: both flights draw the same ones.
        const char* calendar = std::getenv(win32::kCalendarTimeVariable);
        if (calendar) savedCalendar = calendar;
        hadCalendar = calendar != nullptr;
        setenv(win32::kCalendarTimeVariable, "1000000000", 1);
    }
    void TearDown() override {
        StopFakeHost();
        if (hadCalendar) setenv(win32::kCalendarTimeVariable, savedCalendar.c_str(), 1);
        else unsetenv(win32::kCalendarTimeVariable);
    }

    Flown Fly(bool spheresIgnored) {
        Flown flown;
        CopyDemoData({"Wingframe.ini", "Options.ini", "HostObjects", "Aircraft", "missiondata", "pilots", "text",
                      "Dartbody.ini", "Weapons", "Landfix.ini", "Ground"});
        StartFakeHost(kThrottleId);
        if (HasFatalFailure()) return flown;
        for (const char* library : {"Wingframe", "Dartbody", "Landfix", "Landmover", "Seahull"})
            EXPECT_NE(objects->LoadObjectLibrary(library), -1) << library;
        LoadTestMissionMode();
        if (HasFailure()) return flown;
        objects->SetCallbackSpheresIgnored(spheresIgnored);
        folder->Write("missions/Bounded.MSN", Battle());
        EXPECT_TRUE(msn->msnLoadMission("Bounded"));
        StartFlight();
        if (HasFailure()) return flown;
        MissionResult* result = nullptr;
        msn->msnGetMissionResult(&result);
        EXPECT_NE(result, nullptr);
        if (!result) return flown;
        int detectedMask = objects->objGetObjectFlag("DETECTED");
        for (int frame = 0; frame < kFrames; ++frame) {
            FlightFrame(kFrameSeconds, frame == 0);
            host->World().wldUpdateWorld(kFrameSeconds);
            flown.frames.push_back(Take());
        }
        for (int i = 0; i < result->eventCount; ++i) flown.events.push_back(result->events[i]);
        for (int id = 0; id < 4096; ++id)
            if (GameObjectInterface* object = objects->objGetObject(id)) {
                ++flown.objects;
                flown.detected += (object->GetFlags() & detectedMask) != 0;
            }
        StopFakeHost();
        started = false;
        objects = nullptr;
        msn = nullptr;
        return flown;
    }

    Snapshot Take() {
        Snapshot snapshot;
        for (int id = 0; id < 4096; ++id) {
            GameObjectInterface* object = objects->objGetObject(id);
            if (!object) continue;
            snapshot.words.push_back(id);
            snapshot.words.push_back(objects->ClassOf(id));
            snapshot.words.push_back(object->GetFlags());
            auto* motion = Interface<ObjectMotionInterface>(id, OBJIF_MOTION);
            if (!motion) continue;
            double at[3];
            motion->GetPosition(at);
            for (double coordinate : at) {
                int64_t bits;
                std::memcpy(&bits, &coordinate, sizeof bits);
                snapshot.words.push_back(bits);
            }
        }
        return snapshot;
    }

    std::string savedCalendar;
    bool hadCalendar = false;
};

bool SameEvents(const std::vector<MissionEvent>& a, const std::vector<MissionEvent>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].type != b[i].type || a[i].count != b[i].count || a[i].actor != b[i].actor || a[i].second != b[i].second ||
            a[i].weapon != b[i].weapon || std::memcmp(a[i].position, b[i].position, sizeof a[i].position) != 0 ||
            a[i].time != b[i].time)
            return false;
    return true;
}

}  // namespace

TEST_F(BoundedSearchesTest, ABattleComesOutTheSameWhetherTheSearchesNameTheirSphereOrLookAtEveryObject) {
    Flown walked = Fly(true);
    if (HasFailure()) return;
    Flown bounded = Fly(false);
    if (HasFailure()) return;
    ASSERT_EQ(walked.frames.size(), static_cast<size_t>(kFrames));
    ASSERT_EQ(bounded.frames.size(), walked.frames.size());
    size_t firstDifferent = walked.frames.size();
    for (size_t frame = 0; frame < walked.frames.size(); ++frame)
        if (!(walked.frames[frame] == bounded.frames[frame])) {
            firstDifferent = frame;
            break;
        }
    EXPECT_EQ(firstDifferent, walked.frames.size()) << "the flights part at frame " << firstDifferent;
    EXPECT_TRUE(SameEvents(walked.events, bounded.events))
        << walked.events.size() << " events walked, " << bounded.events.size() << " bounded";
    std::printf("%d objects at the end, %d of them detected; %zu events logged\n", walked.objects, walked.detected,
                walked.events.size());
    // The searches had something to find: radars and sights marked their contacts, guns fired.
    EXPECT_GT(walked.detected, 3);
    EXPECT_FALSE(walked.events.empty());
}
