// Flights flown one after another in the same host, as a session flies a campaign's turns or a
// second mission without a restart: the aircraft library stays loaded between them, and a flight
// must begin from the state the first flight of the session began from.
#include <cstdio>
#include <string>

#include "tests/ai/ai_fixture.h"

class FlightsInOneHostTest : public AIPilotTest {
protected:
    // A pair of jets high up on a northward route, flown for a few seconds: what each pilot asked
    // for as it was made, then every frame's positions, speeds and throttle inputs, to the digit.
    std::string FlyThePair() {
        // The mission reseeds the shared generator as each flight begins; so does this one.
        host->Random().rndSetSeed(1);
        std::unique_ptr<AircraftMission> flight = Flight({{0.0, 0.0, 8000.0}, {-60.0, -60.0, 8000.0}},
                                                         {{0.0, 40000.0, 8000.0}, {20000.0, 60000.0, 8000.0}});
        std::vector<int> ids;
        if (CreateFlight(flight.get(), &ids) == -1 || ids.size() != 2) return "the flight was not made";
        std::string record;
        char line[256];
        for (int id : ids) {
            std::snprintf(line, sizeof line, "made %d: desired speed %.9g, altitude %.9g\n", id,
                          static_cast<double>(Pilot(id).desiredAirspeed), static_cast<double>(Pilot(id).desiredAltitude));
            record += line;
        }
        for (int frame = 1; frame <= 150; ++frame) {
            Frame();
            for (int id : ids) {
                double at[3];
                Position(id, at);
                std::snprintf(line, sizeof line, "frame %d, %d: (%.9g, %.9g, %.9g) %.9g m/s, throttle %.9g\n", frame,
                              id, at[0], at[1], at[2], static_cast<double>(Speed(id)),
                              static_cast<double>(Input(id, AI_THROTTLE_CONTROL)));
                record += line;
            }
        }
        return record;
    }
    // The first line where two records part, or "".
    static std::string FirstDifference(const std::string& a, const std::string& b) {
        size_t from = 0;
        while (from < a.size() || from < b.size()) {
            size_t endA = a.find('\n', from), endB = b.find('\n', from);
            std::string left = a.substr(from, endA == std::string::npos ? std::string::npos : endA - from);
            std::string right = b.substr(from, endB == std::string::npos ? std::string::npos : endB - from);
            if (left != right) return left + "\n" + right;
            if (endA == std::string::npos) break;
            from = endA + 1;
        }
        return "";
    }
};

// The first flight ends high up, where the air is thin; the second, made as the first was, must
// not take its first speeds from the last air the first flight flew in.
TEST_F(FlightsInOneHostTest, ASecondFlightFliesToTheDigitAsTheFirstFlightOfTheHost) {
    Start();
    const std::string first = FlyThePair();
    ASSERT_NE(first.find("frame 150,"), std::string::npos) << first;

    objects->objExitObjectSystem();
    objects->objInitObjectSystem();
    const std::string second = FlyThePair();

    EXPECT_EQ(FirstDifference(first, second), "") << "the second flight parted from the first";
}
