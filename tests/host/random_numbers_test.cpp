/*
 * Checks that the host's random numbers depend on the seed alone, follow a fixed sequence and stay
 * within the range asked for. One seed is run in this process and twice in a separate program, and
 * the printed text is compared. The last test queues scripted values, which are handed out before
 * the generator is used.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "host/components/random_numbers.h"

namespace {

// The seed is passed in decimal. Both failure texts lack a newline, so the caller's count of ten
// lines rejects them even when two runs fail alike.
std::string SequenceFromAnotherProcess(unsigned seed) {
    std::string command = std::string(RANDOM_SEQUENCE_PROGRAM) + " " + std::to_string(seed);
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return "<no process>";
    std::string output;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    // pclose waits for the program and gives its exit status. Anything but 0 discards the output.
    return pclose(pipe) == 0 ? output : "<failed>";
}

// Draws and prints in the same order and format as the other program, since the texts are compared
// whole. %a writes a float exactly, so a difference in the last bit shows.
std::string SequenceHere(unsigned seed) {
    HostRandomNumbers random;
    random.rndSetSeed(seed);
    std::string output;
    char line[64];
    for (int i = 0; i < 5; ++i) {
        std::snprintf(line, sizeof line, "%d\n", random.rndGetInt(1000000));
        output += line;
    }
    for (int i = 0; i < 5; ++i) {
        std::snprintf(line, sizeof line, "%a\n", static_cast<double>(random.rndGetFloat(1.0f)));
        output += line;
    }
    return output;
}

TEST(RandomNumbers, OneSeedGivesTheSameTenValuesInTwoProcesses) {
    // 0 and 0xFFFFFFFF are the ends of the 32-bit seed range.
    for (unsigned seed : {0u, 1u, 20240531u, 0xFFFFFFFFu}) {
        std::string first = SequenceFromAnotherProcess(seed);
        EXPECT_EQ(std::count(first.begin(), first.end(), '\n'), 10) << first;
        EXPECT_EQ(SequenceFromAnotherProcess(seed), first);
        EXPECT_EQ(SequenceHere(seed), first);
    }
    EXPECT_NE(SequenceHere(1), SequenceHere(2));
}

TEST(RandomNumbers, TheSequenceIsTheDocumentedOne) {
    // PCG32 (XSH RR) with the stream increment 1442695040888963407; the README shows the steps.
    HostRandomNumbers random;
    random.rndSetSeed(42);
    const uint32_t expected[] = {0xc2f57bd6u, 0x6b07c4a9u, 0x72b7b29bu, 0x44215383u, 0xf5af5eadu, 0x68beb632u};
    for (uint32_t value : expected) EXPECT_EQ(random.NextValue(), value);
    // rndGetInt scales the 32 bits: (value * count) >> 32.
    random.rndSetSeed(12345);
    // For example, the value 0xc2f57bd6 above is about 0.76 of the 32-bit range, so a count of 10
    // would give 7.
    const int digits[] = {3, 7, 7, 5, 1, 8, 5, 5, 2, 7};
    for (int digit : digits) EXPECT_EQ(random.rndGetInt(10), digit);
}

TEST(RandomNumbers, ValuesStayInTheirRanges) {
    HostRandomNumbers random;
    random.rndSetSeed(7);
    for (int i = 0; i < 2000; ++i) {
        int value = random.rndGetInt(7);
        EXPECT_TRUE(value >= 0 && value < 7) << value;
        float positive = random.rndGetFloat(2.5f);
        EXPECT_TRUE(positive >= 0.0f && positive < 2.5f) << positive;
        float negative = random.rndGetFloat(-3.0f);
        // A negative range mirrors a positive one: 0 can occur, the range itself cannot.
        EXPECT_TRUE(negative > -3.0f && negative <= 0.0f) << negative;
        // The largest fraction times a range must still round below the range.
        float tiny = random.rndGetFloat(1.0e-30f);
        EXPECT_LT(tiny, 1.0e-30f);
    }
    // A count of 1 leaves only 0, and zero or negative counts give 0 as well.
    for (int count : {1, 0, -5}) EXPECT_EQ(random.rndGetInt(count), 0) << count;
    EXPECT_EQ(random.rndGetFloat(0.0f), 0.0f);
}

TEST(RandomNumbers, TheScriptComesFirstAndSurvivesReseeding) {
    HostRandomNumbers random;
    random.Script({0.25, 3, 99, -4, 2.5});
    random.rndSetSeed(5);
    EXPECT_EQ(random.ScriptedLeft(), 5u);
    // Scripted floats are returned as they are, neither scaled by the range nor limited to it: 2.5
    // comes back below for a range of 1.
    EXPECT_EQ(random.rndGetFloat(10.0f), 0.25f);
    EXPECT_EQ(random.rndGetInt(8), 3);
    // For a count of 8, 99 becomes 7 and -4 becomes 0.
    EXPECT_EQ(random.rndGetInt(8), 7);  // clamped: callers index arrays with it
    EXPECT_EQ(random.rndGetInt(8), 0);
    EXPECT_EQ(random.rndGetFloat(1.0f), 2.5f);
    // Then the sequence, as if the script had never been there.
    HostRandomNumbers plain;
    // Scripted values use up no generator steps, so both generators are still at the start of seed
    // 5.
    plain.rndSetSeed(5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(random.rndGetInt(1000), plain.rndGetInt(1000));
}

}  // namespace
