// The desktop window under a virtual X display: presenting shows the very pixels a headless
// device draws, closing or losing focus reaches the flight through APP, and the demo flies in a
// window. Where no display can be started these tests skip with the reason.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/desktop/desktop_sound.h"
#include "host/desktop/desktop_window.h"
#include "host/host.h"
#include "host/simhost_startup.h"
#include "platform/d3d8/d3d8.h"
#include "tests/platform/d3d8_drawing.h"
#include "tests/host/temporary_folder.h"
#include "tests/support/bmp_pixels.h"
#include "tests/support/run_simhost.h"
#include "tests/window/virtual_display.h"
#include "tests/support/hand_flown_data.h"

namespace {

#define REQUIRE_DISPLAY()                                                              \
    do {                                                                               \
        std::string reason;                                                            \
        if (!StartVirtualDisplay(&reason)) GTEST_SKIP() << "no virtual display: " << reason; \
    } while (0)

constexpr UINT kWidth = 96;
constexpr UINT kHeight = 64;

// A cleared frame with a coloured quad, presented; the front buffer's pixels, top row first.
std::vector<DWORD> DrawAndPresent(HWND window) {
    std::vector<DWORD> pixels;
    IDirect3D8* direct3d = Direct3DCreate8(D3D_SDK_VERSION);
    if (!direct3d) return pixels;
    D3DPRESENT_PARAMETERS p{};
    p.BackBufferWidth = kWidth;
    p.BackBufferHeight = kHeight;
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    p.BackBufferCount = 1;
    p.SwapEffect = D3DSWAPEFFECT_DISCARD;
    p.Windowed = TRUE;
    p.hDeviceWindow = window;
    IDirect3DDevice8* device = nullptr;
    if (SUCCEEDED(direct3d->CreateDevice(0, D3DDEVTYPE_HAL, window, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &p, &device))) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF203040, 1.0f, 0);
        device->BeginScene();
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        d3d8_test::Draw(device, d3d8_test::kScreenFvf, D3DPT_TRIANGLESTRIP, 2,
                        d3d8_test::ScreenQuad(10, 8, 70, 50, 0xFFE08020));
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
        IDirect3DSurface8* front = nullptr;
        if (SUCCEEDED(device->CreateImageSurface(kWidth, kHeight, D3DFMT_A8R8G8B8, &front))) {
            D3DLOCKED_RECT locked{};
            if (SUCCEEDED(device->GetFrontBuffer(front)) && SUCCEEDED(front->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
                for (UINT row = 0; row < kHeight; ++row) {
                    const DWORD* line = reinterpret_cast<const DWORD*>(static_cast<const char*>(locked.pBits) + row * locked.Pitch);
                    pixels.insert(pixels.end(), line, line + kWidth);
                }
                front->UnlockRect();
            }
            front->Release();
        }
        device->Release();
    }
    direct3d->Release();
    return pixels;
}

// The window's pixels as A8R8G8B8 with the alpha ignored, top row first.
std::vector<DWORD> WindowPixels(SDL_Window* window) {
    std::vector<DWORD> pixels;
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) return pixels;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!converted) return pixels;
    SDL_LockSurface(converted);
    for (int row = 0; row < converted->h; ++row) {
        const DWORD* line = reinterpret_cast<const DWORD*>(static_cast<const char*>(converted->pixels) + row * converted->pitch);
        pixels.insert(pixels.end(), line, line + converted->w);
    }
    SDL_UnlockSurface(converted);
    SDL_FreeSurface(converted);
    return pixels;
}

TEST(DesktopWindowTest, PresentShowsTheHeadlessPixelsInTheWindow) {
    REQUIRE_DISPLAY();
    HostDesktopWindow window(true);
    ASSERT_TRUE(window.Open(static_cast<int>(kWidth), static_cast<int>(kHeight), false));
    std::vector<DWORD> windowed = DrawAndPresent(static_cast<HWND>(window.Handle()));
    char headlessHandle = 0;
    std::vector<DWORD> headless = DrawAndPresent(reinterpret_cast<HWND>(&headlessHandle));
    ASSERT_EQ(headless.size(), static_cast<size_t>(kWidth * kHeight));
    ASSERT_EQ(windowed, headless);
    std::vector<DWORD> shown = WindowPixels(window.Window());
    ASSERT_EQ(shown.size(), headless.size());
    int differing = 0;
    for (size_t i = 0; i < shown.size(); ++i) differing += (shown[i] & 0x00FFFFFF) != (headless[i] & 0x00FFFFFF);
    EXPECT_EQ(differing, 0);
    EXPECT_NE(headless[0], headless[static_cast<size_t>(30 * kWidth + 40)]);  // the quad is drawn
}

TEST(DesktopWindowTest, ClosingTheWindowAndLosingFocusReachApplication) {
    REQUIRE_DISPLAY();
    Host host(TestHostSettings());
    HostDesktopWindow window(false);
    ASSERT_TRUE(window.Open(160, 120, false));
    window.Attach(host);
    ApplicationInterface& application = host.Application();
    EXPECT_EQ(application.appGetWindowHandle(), window.Handle());
    EXPECT_EQ(application.appProcessMessages(), 1);

    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.windowID = SDL_GetWindowID(window.Window());
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&focus);
    EXPECT_EQ(application.appProcessMessages(), 1);
    EXPECT_EQ(application.appIsActive(), 0);
    focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    SDL_PushEvent(&focus);
    application.appProcessMessages();
    EXPECT_EQ(application.appIsActive(), 1);

    SDL_Event close = focus;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&close);
    EXPECT_EQ(application.appProcessMessages(), 0);
    // Closing is for good.
    EXPECT_EQ(application.appProcessMessages(), 0);
    window.Detach();
    EXPECT_NE(application.appGetWindowHandle(), window.Handle());
}

// A driver that cannot start, and SDL's fallbacks without a display (which open a window nobody
// sees): no window, said without --verbose, and the host stays headless.
TEST(DesktopWindowTest, WindowThatCannotOpenLeavesTheHostHeadless) {
    for (const char* driver : {"no-such-driver", "offscreen", "dummy"}) {
        setenv("SDL_VIDEODRIVER", driver, 1);
        Host host(TestHostSettings());
        HostDesktopWindow window(false);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(window.Open(160, 120, false)) << driver;
        std::string said = testing::internal::GetCapturedStderr();
        unsetenv("SDL_VIDEODRIVER");
        EXPECT_NE(said.find("simhost: --window: no display to open a window on ("), std::string::npos) << driver << said;
        EXPECT_NE(said.find("); running headless"), std::string::npos) << driver << said;
        void* headless = host.Application().appGetWindowHandle();
        EXPECT_NE(headless, nullptr);
        EXPECT_EQ(host.Application().appProcessMessages(), 1);
    }
}

// simhost asked for a window where SDL would pick its invisible driver flies headless and says so;
// a flight that ends on its own count still ends.
TEST(DesktopWindowTest, SimhostWithoutADisplaySaysSoAndFliesHeadless) {
    SimhostRun run = RunSimhost(std::string("--data ") + ENGINE_SOURCE_DIR +
                                    "/data --window 640x480 --flight Flight Flight.ini --frames 3 --fixed-clock "
                                    "--terrain Kestrel",
                                "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy D3D8_BACKEND=discard");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("simhost: --window: no display to open a window on (SDL's offscreen driver shows "
                              "nothing); running headless"),
              std::string::npos)
        << run.output;
}

TEST(DesktopWindowTest, SimhostFliesTheDemoInAWindow) {
    REQUIRE_DISPLAY();
    SimhostRun run = RunSimhost(std::string("--data ") + ENGINE_SOURCE_DIR +
                                "/data --verbose --window 640x480 --flight Flight Flight.ini --frames 60 --fixed-clock "
                                "--terrain Kestrel");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("running headless"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("fltRunFlight returned 0"), std::string::npos) << run.output;
}

// The demo flown 60 frames in a window on the fixed clock, then the same flight headless: the
// window shows, after the last Present, exactly the frame the headless run drew last. The windowed
// run is this process doing what simhost does, so the window can be read back; the headless one
// is simhost itself, whose screenshot at the 61st frame holds the 60th frame's picture.
TEST(DesktopWindowTest, WindowAfterSixtyFramesShowsTheHeadlessLastFrame) {
    REQUIRE_DISPLAY();
    TemporaryFolder shots;
    shots.Write("shot.ctl", "59 SCREEN_SHOT\n");
    const std::string common = std::string("--data ") + ENGINE_SOURCE_DIR +
                               "/data --flight Flight Flight.ini --fixed-clock --terrain Kestrel";
    SimhostRun headless = RunSimhost(common + " --frames 61 --controls " + shots.Path() + "/shot.ctl --screenshots " +
                                     shots.Path());
    ASSERT_EQ(headless.exitCode, 0) << headless.output;
    int width = 0, height = 0;
    std::vector<DWORD> last = ReadBmpPixels(shots.Path() + "/Shot001.bmp", &width, &height);
    ASSERT_FALSE(last.empty()) << headless.output;

    std::vector<std::string> words = {"simhost", "--data", std::string(ENGINE_SOURCE_DIR) + "/data", "--window", "640x480",
                                      "--flight", "Flight", "Flight.ini", "--frames", "60", "--fixed-clock",
                                      "--terrain", "Kestrel"};
    std::vector<const char*> argv;
    for (const std::string& word : words) argv.push_back(word.c_str());
    SimhostOptions options;
    std::string error;
    ASSERT_TRUE(ParseSimhostArguments(static_cast<int>(argv.size()), argv.data(), options, error)) << error;
    ASSERT_TRUE(std::filesystem::is_directory(options.dataRoot));
    std::filesystem::current_path(options.dataRoot);
    HostSettings settings;
    settings.deliverableFolders = {ENGINE_LIB_DIR};
    ApplyFlightSettings(options.flight, settings);
    HostDesktopWindow window(true);
    std::vector<DWORD> shown;
    int result = -1;
    {
        Host host(settings);
        ASSERT_TRUE(window.Open(options.windowWidth, options.windowHeight, false));
        window.Attach(host);
        host.Application().SetWindowed(true);
        result = LoadDeliverables(host, options);
        if (result == SIMHOST_EXIT_NORMAL)
            result = RunFlight(host, options.flight, options.mission, options.network, options.mode, false);
        shown = WindowPixels(window.Window());
        window.Detach();
    }
    std::filesystem::current_path(shots.Path());
    ASSERT_EQ(result, SIMHOST_EXIT_NORMAL);
    ASSERT_EQ(width, options.windowWidth);
    ASSERT_EQ(height, options.windowHeight);
    ASSERT_EQ(shown.size(), last.size());
    int differing = 0;
    for (size_t i = 0; i < shown.size(); ++i) differing += (shown[i] & 0x00FFFFFF) != last[i];
    EXPECT_EQ(differing, 0);
    // The frame is a picture (at least the head-up display's text), not a cleared screen.
    EXPECT_NE(std::count(last.begin(), last.end(), last.front()), static_cast<std::ptrdiff_t>(last.size()));
}

// The instruments' first row as the pilot sees it looking ahead (x 42-600, y 318-376 of 640 x
// 480): black dial faces with white marks and amber titles, the same whoever flies the jet. Under
// the AI pilot and by hand the eye is the same, so the row stands in the same place; the grey
// slab a hand-flown eye 30 cm too far forward saw, or faces without marks, count none.
struct InstrumentRow {
    int faces = 0, marks = 0, titles = 0, all = 0;
};
InstrumentRow CountInstrumentRow(const std::vector<DWORD>& picture) {
    InstrumentRow row;
    for (int y = 318; y < 376; ++y)
        for (int x = 42; x < 600; ++x, ++row.all) {
            DWORD pixel = picture[static_cast<size_t>(y) * 640 + x];
            int red = pixel >> 16 & 0xFF, green = pixel >> 8 & 0xFF, blue = pixel & 0xFF;
            row.faces += std::max({red, green, blue}) < 30;
            row.marks += std::min({red, green, blue}) > 190;
            row.titles += red > 150 && green > 80 && green < 215 && blue < 120 && red - blue > 80;
        }
    return row;
}
void ExpectInstrumentRow(const std::vector<DWORD>& picture) {
    InstrumentRow row = CountInstrumentRow(picture);
    EXPECT_GT(row.faces * 100, row.all * 20) << row.faces << " of " << row.all << " pixels of dial faces";
    EXPECT_GT(row.marks * 100, row.all * 2) << row.marks << " of " << row.all << " pixels of white marks and needles";
    EXPECT_GT(row.titles * 1000, row.all * 7) << row.titles << " of " << row.all << " pixels of amber titles";
}

// The demo mission as simhost draws it (headless: the window shows the same pixels), the jet in
// the person's hands: seen from the chase camera 28 m behind it, paused, then from the cockpit.
class DemoMissionPicture : public testing::Test {
protected:
    static void SetUpTestSuite() {
        TemporaryFolder folder;
        // The flying control map binds the views (the host's default map has none of them).
        CopyDemoDataFlownByHand(folder);
        folder.Write("data/views.ctl", "30 VIEW_CHASE\n58 PAUSE_FLIGHT\n60 SCREEN_SHOT\n61 VIEW_COCKPIT\n64 SCREEN_SHOT\n");
        SimhostRun run = RunSimhost("--data " + folder.Path() +
                                    "/data --mode Solosortie --mission Demo --flight Flight Flight.ini --frames 68"
                                    " --fixed-clock --controls views.ctl --screenshots " + folder.Path());
        s_output = new std::string(run.output);
        int width = 0, height = 0;
        for (const char* shot : {"/Shot001.bmp", "/Shot002.bmp"}) {
            s_pictures[s_pictureCount] = new std::vector<DWORD>(ReadBmpPixels(folder.Path() + shot, &width, &height));
            s_sizes[s_pictureCount++] = width == 640 && height == 480;
        }
    }
    static void TearDownTestSuite() {
        delete s_output;
        for (int i = 0; i < s_pictureCount; ++i) delete s_pictures[i];
        s_pictureCount = 0;
    }
    void SetUp() override {
        ASSERT_EQ(s_pictureCount, 2);
        ASSERT_TRUE(s_sizes[0] && s_sizes[1]) << "two 640 x 480 screenshots\n" << *s_output;
    }
    // Pixels of the box [left, right) x [top, bottom) of picture 0 (chase) or 1 (cockpit) for
    // which the test holds.
    template <class Test> static int Count(int picture, int left, int top, int right, int bottom, Test test) {
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) {
                DWORD pixel = (*s_pictures[picture])[static_cast<size_t>(y) * 640 + x];
                count += test(static_cast<int>(pixel >> 16 & 0xFF), static_cast<int>(pixel >> 8 & 0xFF),
                              static_cast<int>(pixel & 0xFF));
            }
        return count;
    }

    static std::string* s_output;
    static std::vector<DWORD>* s_pictures[2];
    static bool s_sizes[2];
    static int s_pictureCount;
};
std::string* DemoMissionPicture::s_output = nullptr;
std::vector<DWORD>* DemoMissionPicture::s_pictures[2] = {nullptr, nullptr};
bool DemoMissionPicture::s_sizes[2] = {false, false};
int DemoMissionPicture::s_pictureCount = 0;

// The jet fills the middle of the picture below the horizon. Its grey paint, tinted a little
// toward blue by the sky it mirrors, is the one colour there whose blue and green stand above its
// red by a little and no more (the ground is green or brown, with less blue than red).
TEST_F(DemoMissionPicture, TheChaseViewShowsThePlayersJet) {
    int skin = Count(0, 240, 240, 400, 470, [](int red, int green, int blue) {
        return red > 60 && green >= red && blue >= red + 8 && blue < green + 20;
    });
    EXPECT_GT(skin * 5, 160 * 230) << skin << " pixels of the jet's skin";
}

// The messages of the flight ("Paused" among them) are written at the top left, white on the sky.
TEST_F(DemoMissionPicture, TheFlightsMessagesAreWrittenOnTheScreen) {
    int white = Count(0, 0, 0, 200, 80, [](int red, int green, int blue) { return red > 220 && green > 220 && blue > 220; });
    EXPECT_GT(white, 40) << white << " white pixels";
}

// From the seat the instrument panel fills the bottom of the picture: dark grey, where the ground
// below would be green or brown.
TEST_F(DemoMissionPicture, TheCockpitViewShowsTheInstrumentPanel) {
    auto panel = [](int red, int green, int blue) {
        return std::max({red, green, blue}) < 80 && std::abs(red - green) < 15 && std::abs(green - blue) < 15;
    };
    int fromSeat = Count(1, 0, 400, 640, 480, panel);
    EXPECT_GT(fromSeat * 4, 640 * 80) << fromSeat << " pixels of the panel";
    EXPECT_EQ(Count(0, 0, 400, 640, 480, panel), 0) << "the chase view shows no panel";
}

// The demo mission's start view from the cockpit at frame 58, under the AI pilot (the demo's way)
// and flown by hand (the person's jet, as scripts/fly flies it), each from its own copy of the data.
class DemoCockpitPicture : public testing::Test {
protected:
    static void SetUpTestSuite() {
        for (int byHand = 0; byHand < 2; ++byHand) {
            TemporaryFolder folder;
            std::filesystem::copy(std::string(ENGINE_SOURCE_DIR) + "/data", folder.Path() + "/data",
                                  std::filesystem::copy_options::recursive);
            if (byHand) {
                std::string options = TemporaryFolder::Read(folder.Path() + "/data/Options.ini");
                size_t forced = options.find("ForceAIPilot=1");
                if (forced != std::string::npos) options.replace(forced, std::strlen("ForceAIPilot=1"), "ForceAIPilot=0");
                folder.Write("data/Options.ini", options);
            }
            folder.Write("data/shot.ctl", "58 SCREEN_SHOT\n");
            SimhostRun run = RunSimhost("--data " + folder.Path() +
                                        "/data --mode Solosortie --mission Demo --flight Flight Flight.ini --frames 60"
                                        " --fixed-clock --controls shot.ctl --screenshots " + folder.Path());
            int width = 0, height = 0;
            s_shots[byHand] = new std::vector<DWORD>(ReadBmpPixels(folder.Path() + "/Shot001.bmp", &width, &height));
            if (width * height != 640 * 480) s_shots[byHand]->clear();
            s_outputs[byHand] = new std::string(run.output);
        }
    }
    static void TearDownTestSuite() {
        for (int i = 0; i < 2; ++i) {
            delete s_shots[i];
            delete s_outputs[i];
            s_shots[i] = nullptr;
            s_outputs[i] = nullptr;
        }
    }
    void SetUp() override {
        for (int i = 0; i < 2; ++i) ASSERT_TRUE(s_shots[i] && !s_shots[i]->empty()) << "a 640 x 480 shot\n" << *s_outputs[i];
    }
    static std::vector<DWORD>* s_shots[2];  // under the AI pilot, by hand
    static std::string* s_outputs[2];
};
std::vector<DWORD>* DemoCockpitPicture::s_shots[2] = {nullptr, nullptr};
std::string* DemoCockpitPicture::s_outputs[2] = {nullptr, nullptr};

// As the demo flies it (under the AI pilot): the sight glass is a combiner low in contrast,
// centred on the gunsight (x 269-372, y 179-276 of 640 x 480, above the unit on the coaming),
// through which the sky above the horizon and the haze and ground below it are seen; neither the
// pilot's figure nor the jet's own outside covers it. The head-up display's green lines stand on it.
TEST_F(DemoCockpitPicture, TheHorizonIsSeenThroughTheSightGlass) {
    const std::vector<DWORD>& shot = *s_shots[0];
    int sky = 0, below = 0, dark = 0, lines = 0, all = 0, low = 0;
    constexpr int kLowRows = 266;  // the glass's lowest rows, below the horizon
    for (int y = 188; y < 276; ++y)
        for (int x = 272; x < 369; ++x, ++all) {
            DWORD pixel = shot[static_cast<size_t>(y) * 640 + x];
            int red = pixel >> 16 & 0xFF, green = pixel >> 8 & 0xFF, blue = pixel & 0xFF;
            bool isSky = blue > red + 25 && blue > green;
            sky += isSky;
            if (y >= kLowRows) {
                ++low;
                below += !isSky && std::max({red, green, blue}) >= 80;
            }
            // The head-up lines' dark green outline is no cover.
            dark += std::max({red, green, blue}) < 80 && green < red + 20;
            lines += green > 200 && red < 140 && blue < 140;
        }
    EXPECT_GT(sky * 10, all) << sky << " of " << all << " pixels of sky";
    // Below the horizon the glass shows the haze over the ground (how deep the haze reaches follows
    // the pilot's attitude at that frame): lit, and no sky. 79 % of the lowest rows when written
    // (the rest the head-up lines' outline).
    EXPECT_GT(below * 2, low) << below << " of " << low << " pixels of the lowest rows are below the horizon";
    EXPECT_LT(dark * 50, all) << dark << " of " << all << " dark pixels";
    EXPECT_GT(lines, 100) << lines << " pixels of the head-up display's lines";
}

// Both show the instruments' upper row in the same place. Flown by hand the eye used to sit 30 cm
// further forward, over an empty grey slab.
TEST_F(DemoCockpitPicture, TheHandFlownCockpitShowsTheInstrumentsAsTheAIFlownOneDoes) {
    InstrumentRow rows[2];
    for (int byHand = 0; byHand < 2; ++byHand) {
        SCOPED_TRACE(byHand ? "flown by hand" : "under the AI pilot");
        ExpectInstrumentRow(*s_shots[byHand]);
        rows[byHand] = CountInstrumentRow(*s_shots[byHand]);
    }
    // The same eye: the faces cover the row alike (the needles and the speed differ a little).
    EXPECT_NEAR(rows[1].faces, rows[0].faces, rows[0].all / 50) << "faces by hand and under the AI pilot";
}

// Each instrument a pilot flies by stands whole in the forward view of a 640 x 480 picture: the
// first row (angle of attack, Mach, airspeed, the attitude ball, altimeter, vertical speed, g;
// centres at y 347) and the second (fuel, the engines' RPM, the nozzle; y 428) each show a dark
// face with white marks in its own box, and the attitude ball, the jet level, shows its sky and
// its ground. The panel used to sit so low that the forward view cut the first row in half and
// left the second below the picture.
TEST_F(DemoCockpitPicture, TheInstrumentsAPilotFliesByStandInTheForwardView) {
    struct Dial {
        const char* name;
        int x, y;
    };
    const Dial dials[] = {{"angle of attack", 75, 347}, {"Mach", 157, 347}, {"airspeed", 239, 347},
                          {"altimeter", 401, 347},      {"vertical speed", 483, 347}, {"g", 565, 347},
                          {"fuel", 300, 428},           {"left RPM", 385, 428},      {"right RPM", 467, 428},
                          {"nozzle", 548, 428}};
    for (int byHand = 0; byHand < 2; ++byHand) {
        const std::vector<DWORD>& shot = *s_shots[byHand];
        for (const Dial& dial : dials) {
            SCOPED_TRACE(std::string(dial.name) + (byHand ? ", flown by hand" : ", under the AI pilot"));
            int faces = 0, marks = 0, all = 0;
            for (int y = dial.y - 27; y < dial.y + 27; ++y)
                for (int x = dial.x - 28; x < dial.x + 28; ++x, ++all) {
                    DWORD pixel = shot[static_cast<size_t>(y) * 640 + x];
                    int red = pixel >> 16 & 0xFF, green = pixel >> 8 & 0xFF, blue = pixel & 0xFF;
                    faces += std::max({red, green, blue}) < 30;
                    marks += std::min({red, green, blue}) > 190;
                }
            // 48 % or more of faces and 4.7 % or more of marks when written.
            EXPECT_GT(faces * 100, all * 35) << faces << " of " << all << " pixels of the face";
            EXPECT_GT(marks * 100, all * 3) << marks << " of " << all << " pixels of marks and needle";
        }
        SCOPED_TRACE(byHand ? "the attitude ball, flown by hand" : "the attitude ball, under the AI pilot");
        int sky = 0, ground = 0;
        for (int y = 325; y < 370; ++y)
            for (int x = 298; x < 342; ++x) {
                DWORD pixel = shot[static_cast<size_t>(y) * 640 + x];
                int red = pixel >> 16 & 0xFF, green = pixel >> 8 & 0xFF, blue = pixel & 0xFF;
                sky += blue > red + 60 && blue > green + 20;
                ground += red > green + 20 && green > blue + 20;
            }
        // 860 and 527 of 1980 pixels when written.
        EXPECT_GT(sky, 500);
        EXPECT_GT(ground, 300);
    }
}

// A fast, low dive flown by hand: the demo jet starts at 800 m over the valley at 370 m/s, full
// throttle and the stick held forward, and at frame 350 (250 m, 736 knots) the ground fills
// the view above the panel. Close to the ground the terrain lays its noise overlay over the cells
// around the camera; the overlay fades out by its vertex colours toward nothing, so its blend must
// leave the ground as it is where the colour is nought. Multiplied into the ground instead, the
// faded cells drew black across most of the view (80 % of it at that frame) and the nearer ones at
// half their light. Every pixel above the panel is lit ground or sky, none nearly black.
TEST(DemoDivePicture, TheGroundCloseBelowAFastDiveIsLitNotBlack) {
    TemporaryFolder folder;
    CopyDemoDataFlownByHand(folder);
    std::string mission = TemporaryFolder::Read(folder.Path() + "/data/missions/Demo.MSN");
    const std::string start = "Position=12000,0,3000\nHeading=0\nSpeed=200";
    size_t at = mission.find(start);
    ASSERT_NE(at, std::string::npos);
    mission.replace(at, start.size(), "Position=12000,4000,800\nHeading=0\nSpeed=370");
    folder.Write("data/missions/Demo.MSN", mission);
    folder.Write("data/dive.ctl", "5 THROTTLE_CONTROL = 1000\n5 PITCH_CONTROL = 600\n350 SCREEN_SHOT\n");
    SimhostRun run = RunSimhost("--data " + folder.Path() +
                                "/data --mode Solosortie --mission Demo --flight Flight Flight.ini --frames 352"
                                " --fixed-clock --controls dive.ctl --screenshots " + folder.Path());
    int width = 0, height = 0;
    std::vector<DWORD> shot = ReadBmpPixels(folder.Path() + "/Shot001.bmp", &width, &height);
    ASSERT_TRUE(width == 640 && height == 480) << run.output;
    // Still flying, low: the player's jet is lost only at frame 368.
    EXPECT_EQ(run.output.find("the player's aircraft lost at frame"), std::string::npos) << run.output;
    int dark = 0, green = 0, all = 0;
    for (int y = 0; y < 264; ++y)
        for (int x = 0; x < 640; ++x, ++all) {
            DWORD pixel = shot[static_cast<size_t>(y) * 640 + x];
            int red = pixel >> 16 & 0xFF, g = pixel >> 8 & 0xFF, blue = pixel & 0xFF;
            dark += std::max({red, g, blue}) < 45;
            green += g > red + 20 && g > blue + 20 && g >= 60;
        }
    // The ground fills the view: 95 % or more of grass when written; nothing dark.
    EXPECT_GT(green * 10, all * 8) << green << " of " << all << " pixels of lit grass";
    EXPECT_LT(dark * 200, all) << dark << " of " << all << " nearly black pixels";
}

TEST(DesktopWindowTest, SimhostRefusesABadWindowSize) {
    SimhostRun run = RunSimhost("--window 10x10000000");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find("--window needs WIDTHxHEIGHT"), std::string::npos) << run.output;
}

}  // namespace
