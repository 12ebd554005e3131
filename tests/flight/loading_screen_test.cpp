#include <string>
#include <vector>

#include "tests/flight/flight_fixture.h"

namespace {

struct LoadingCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> keys;  // LoadingScreen keys set ("" removes)
    const char* percentText;                                 // the PERCENT entry of the screen's table
    bool wide;                                               // a triple-wide display
    std::vector<double> rectangle;                           // first bar outline: left, top, right, bottom
    double lastFillRight;                                    // right edge of the last filled bar
    const char* lastPercent;                                 // the last percentage drawn
};

void PrintTo(const LoadingCase& loading, std::ostream* out) { *out << loading.name; }

class LoadingScreenTest : public FlightTest, public testing::WithParamInterface<LoadingCase> {};

// The flight draws its loading screen ten times with ten steps; each draw shows both buffers.
TEST_P(LoadingScreenTest, DrawsBarAndPercentage) {
    const LoadingCase& c = GetParam();
    for (const auto& key : c.keys) {
        if (key.second.empty()) startup.Remove("LoadingScreen", key.first);
        else startup.Set("LoadingScreen", key.first, key.second);
    }
    folder.Write("text/FlightLoading.str", std::string("LOADING = Loading\nPERCENT = ") + c.percentText + "\n");
    Start({"GFX", "MSN"});
    FakeCamera wideCamera(CAMERA_PERSPECTIVE);
    wideCamera.record.spanFlag = 1;
    if (c.wide) fakes.gfx.answers.Queue("gfxCreateCamera", {static_cast<CameraBaseClass*>(&wideCamera)});
    host->Application().RequestClose();
    Run();

    std::vector<RecordedCall> outlines = fakes.gfx.log.Of("gfxDrawRectangle");
    std::vector<RecordedCall> fills = fakes.gfx.log.Of("gfxFillRectangle");
    if (c.rectangle.empty()) {
        EXPECT_TRUE(outlines.empty()) << c.name;
        EXPECT_TRUE(fills.empty()) << c.name;
    } else {
        ASSERT_EQ(outlines.size(), 22u) << c.name;
        std::vector<double> first = outlines[0].Values(0);
        std::vector<double> second = outlines[0].Values(1);
        std::vector<double> rectangle = {first[0], first[1], second[0], second[1]};
        for (size_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(rectangle[i], c.rectangle[i]) << c.name << " " << i;
        EXPECT_FLOAT_EQ(fills.back().Values(1)[0], c.lastFillRight) << c.name;
    }
    std::vector<std::string> percentages;
    for (const RecordedCall& call : fakes.gfx.log.Of("gfxDrawText"))
        if (call.Int(4) == 0x12) percentages.push_back(call.Text(0));
    ASSERT_EQ(percentages.size(), 22u) << c.name;
    bool isFormat = std::string(c.percentText) == "%3.0f%%";
    EXPECT_EQ(percentages.front(), isFormat ? "  0%" : c.percentText) << c.name;
    EXPECT_EQ(percentages.back(), c.lastPercent) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoadingScreenTest,
    testing::Values(
        LoadingCase{"PictureFractions", {}, "%3.0f%%", false, {0.15625, 400.0 / 480, 0.84375, 0.875}, 0.84375, "100%"},
        // The bar moves into the middle of three columns.
        LoadingCase{"Wide", {}, "%3.0f%%", true, {(0.15625 + 1) / 3, 400.0 / 480, (0.84375 + 1) / 3, 0.875},
                    (0.84375 + 1) / 3, "100%"},
        // A range of 0 is taken as 100.
        LoadingCase{"RangeZero", {{"ProgressBarRange", "0"}}, "%3.0f%%", false,
                    {0.15625, 400.0 / 480, 0.84375, 0.875}, 0.84375, "100%"},
        // A range of 50: the bar runs past its end.
        LoadingCase{"RangeFifty", {{"ProgressBarRange", "50"}}, "%3.0f%%", false,
                    {0.15625, 400.0 / 480, 0.84375, 0.875}, 0.15625 + (0.84375 - 0.15625) * 2.0, "200%"},
        // Without a picture size the bar has no place: it is not drawn.
        LoadingCase{"NoPictureSize", {{"BackgroundImageSize", ""}}, "%3.0f%%", false, {}, 0.0, "100%"},
        LoadingCase{"ZeroWidth", {{"BackgroundImageSize", "0,480"}}, "%3.0f%%", false, {}, 0.0, "100%"},
        // A percent text that is not a format for one number is drawn as it stands.
        LoadingCase{"TextNotAFormat", {}, "%s%n done", false, {0.15625, 400.0 / 480, 0.84375, 0.875}, 0.84375,
                    "%s%n done"}),
    [](const testing::TestParamInfo<LoadingCase>& info) { return std::string(info.param.name); });

TEST_F(FlightTest, AircraftPictureReplacesTheStartupPictureUnlessTheSame) {
    struct Case {
        const char* aircraft;
        std::vector<std::string> created;
    } cases[] = {
        {"LOADING.BMP", {"Loading.bmp"}},
        {"Aircraft.bmp", {"Aircraft.bmp"}},
        {"", {"Loading.bmp"}},
    };
    startup.Set("LoadingScreen", "BackgroundImage", "Loading.bmp");
    for (const Case& c : cases) {
        host.reset();
        fakes.gfx.log.Clear();
        Start({"GFX", "MSN"});
        fakes.msn.answers.Set("msnGetLoadingScreenPath", c.aircraft);
        host->Application().RequestClose();
        Run();
        std::vector<std::string> created;
        for (const RecordedCall& call : fakes.gfx.log.Of("gfxCreatePicture")) created.push_back(call.Text(0));
        EXPECT_EQ(created, c.created) << c.aircraft;
        EXPECT_EQ(fakes.gfx.log.Count("gfxDestroyPicture"), 1) << c.aircraft;
    }
}

}  // namespace
