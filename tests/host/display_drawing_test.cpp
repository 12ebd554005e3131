// The host's menu display: lines drawn into a surface's pixels, and the BMP pictures it shows or
// refuses (saying which file and why).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/components/display.h"
#include "host/components/regular_file.h"
#include "tests/host/temporary_folder.h"

namespace {

constexpr uint32_t kInk = 0x00123456u;

// What a line is: the pen's square (pen - 1) / 2 above and left of each point of the walk from
// the first point to the last and pen / 2 below and right, painted point by point.
std::vector<uint32_t> _SquaresOfEachPoint(int width, int height, int x0, int y0, int x1, int y1, int pen, uint32_t ink) {
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0);
    pen = std::max(1, pen);
    int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0), sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1, error = dx + dy;
    for (;;) {
        for (int y = y0 - (pen - 1) / 2; y <= y0 + pen / 2; ++y)
            for (int x = x0 - (pen - 1) / 2; x <= x0 + pen / 2; ++x)
                if (x >= 0 && x < width && y >= 0 && y < height) pixels[static_cast<size_t>(y) * width + x] = ink;
        if (x0 == x1 && y0 == y1) break;
        int doubled = 2 * error;
        if (doubled >= dy) error += dy, x0 += sx;
        if (doubled <= dx) error += dx, y0 += sy;
    }
    return pixels;
}

TEST(HostDisplayDrawing, ALineIsThePensSquareAtEveryPointOfItsWalk) {
    HostDisplay display;
    display.EnablePixels();
    const struct {
        int x0, y0, x1, y1, pen;
    } lines[] = {
        {5, 0, 5, 20, 1},     {5, 0, 5, 20, 4},     {20, 3, 0, 3, 3},    {0, 0, 23, 17, 2},  {23, 17, 0, 0, 5},
        {2, 19, 21, 1, 1},    {21, 1, 2, 19, 6},    {4, 2, 9, 18, 3},    {9, 18, 4, 2, 2},   {-10, -5, 40, 30, 7},
        {12, 12, 12, 12, 9},  {-30, 10, -3, 12, 8}, {3, -40, 7, 60, 30}, {0, 0, 23, 0, 100}, {11, 30, 11, 40, 15},
        {30, 10, -5, 10, 1},  {6, 6, 18, 8, 0},     {6, 6, 18, 8, -4},
    };
    for (const auto& line : lines) {
        SCOPED_TRACE(testing::Message() << line.x0 << "," << line.y0 << " to " << line.x1 << "," << line.y1 << " pen "
                                        << line.pen);
        auto* surface = static_cast<HostDisplayObject*>(display.dspCreateSurface(24, 20));
        ASSERT_NE(surface, nullptr);
        surface->DrawLine(line.x0, line.y0, line.x1, line.y1, line.pen, kInk);
        std::vector<uint32_t> expected = _SquaresOfEachPoint(24, 20, line.x0, line.y0, line.x1, line.y1, line.pen,
                                                             0xFF000000u | kInk);
        EXPECT_EQ(surface->pixels.argb, expected);
        DisplayObject* object = surface;
        display.dspReleaseSurface(&object);
    }
}

// A separator as high as a field may be, drawn with a pen as wide as a style may give it, on a
// surface of a screen: the surface is painted whole, once. (Painting the pen's square, cut to the
// surface, at each of the million points took minutes.)
TEST(HostDisplayDrawing, APenWiderThanTheSurfaceAlongAMillionPointsPaintsItOnce) {
    HostDisplay display;
    display.EnablePixels();
    auto* surface = static_cast<HostDisplayObject*>(display.dspCreateSurface(640, 480));
    ASSERT_NE(surface, nullptr);
    surface->DrawLine(100, 0, 100, 1000000, 1000000, kInk);
    for (uint32_t pixel : surface->pixels.argb) ASSERT_EQ(pixel, 0xFF000000u | kInk);
    // and the farthest lines the ints hold walk without overflowing
    surface->DrawLine(INT32_MIN, INT32_MIN, INT32_MIN + 3, INT32_MIN + 5, 3, 0);
    surface->DrawLine(INT32_MAX, 5, INT32_MAX - 4, 7, 3, 0);
    for (uint32_t pixel : surface->pixels.argb) ASSERT_EQ(pixel, 0xFF000000u | kInk);
}

void _Put(std::string& bytes, size_t at, size_t width, uint32_t value) {
    for (size_t i = 0; i < width; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

// An uncompressed 24-bit bitmap of 3 x 2 pixels (rows of 12 bytes with their padding).
std::string _Bitmap() {
    std::string bytes(54 + 24, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    _Put(bytes, 2, 4, static_cast<uint32_t>(bytes.size()));
    _Put(bytes, 10, 4, 54);
    _Put(bytes, 14, 4, 40);
    _Put(bytes, 18, 4, 3);
    _Put(bytes, 22, 4, 2);
    _Put(bytes, 26, 2, 1);
    _Put(bytes, 28, 2, 24);
    return bytes;
}

std::vector<std::pair<std::string, std::string>> g_reports;

class HostDisplayPictures : public testing::Test {
protected:
    void SetUp() override {
        g_reports.clear();
        enclosing = RegularFile::GetUnreadableReporter();
        RegularFile::SetUnreadableReporter([](const char* name, const char* reason) { g_reports.emplace_back(name, reason); });
    }
    void TearDown() override { RegularFile::SetUnreadableReporter(enclosing); }

    TemporaryFolder folder;
    RegularFile::UnreadableReporter enclosing = nullptr;
};

// Every header damage a picture of the menus may have is refused, by the size alone (a display
// without pixels) as by the pixels, and said once with the file's name and why; a good picture
// and a missing one are not said.
TEST_F(HostDisplayPictures, APictureWhoseHeaderCannotBeShownIsRefusedWithItsName) {
    const struct {
        const char* what;
        size_t offset, width;
        uint32_t value;
        size_t cut;  // the file's first bytes alone (0: whole)
        const char* said;
    } rows[] = {
        {"width 0", 18, 4, 0, 0, "has the size 0 x 2"},
        {"width -1", 18, 4, 0xFFFFFFFFu, 0, "has the size -1 x 2"},
        {"width at the int limit", 18, 4, 0x7FFFFFFFu, 0, "has the size 2147483647 x 2"},
        {"width below the ints", 18, 4, 0x80000000u, 0, "has the size -2147483648 x 2"},
        {"height 0", 22, 4, 0, 0, "has the size 3 x 0"},
        {"height at the int limit", 22, 4, 0x7FFFFFFFu, 0, "has the size 3 x 2147483647"},
        {"height below the ints", 22, 4, 0x80000000u, 0, "has the size 3 x -2147483648"},
        {"depth 0", 28, 2, 0, 0, "is 0-bit"},
        {"depth 7", 28, 2, 7, 0, "is 7-bit"},
        {"depth 33", 28, 2, 33, 0, "is 33-bit"},
        {"compression 1", 30, 4, 1, 0, "is compressed (compression 1)"},
        {"compression 2", 30, 4, 2, 0, "is compressed (compression 2)"},
        {"compression 3", 30, 4, 3, 0, "is compressed (compression 3)"},
        {"an information header of 12 bytes", 14, 4, 12, 0, "has an information header of 12 bytes"},
        {"pixels from past the end", 10, 4, 79, 0, "holds 78 bytes, too few for 24 bytes of pixels from byte 79"},
        {"pixels from the int limit", 10, 4, 0x7FFFFFFFu, 0, "too few for 24 bytes of pixels from byte 2147483647"},
        {"a row short", 0, 0, 0, 77, "holds 77 bytes, too few for 24 bytes of pixels from byte 54"},
        {"cut after the file header", 0, 0, 0, 14, "is cut short: 14 bytes"},
        {"cut after the headers", 0, 0, 0, 54, "holds 54 bytes, too few"},
        {"no mark", 0, 2, 0x4444, 0, "is not a bitmap"},
    };
    for (bool pixels : {false, true}) {
        g_reports.clear();
        HostDisplay display;
        if (pixels) display.EnablePixels();
        folder.Write("Good.bmp", _Bitmap());
        DisplayObject* good = display.dspLoadImage("Good.bmp");
        ASSERT_NE(good, nullptr);
        int width = 0, height = 0;
        good->GetSize(&width, &height);
        EXPECT_EQ(width, 3);
        EXPECT_EQ(height, 2);
        EXPECT_EQ(display.dspLoadBackgroundImage("Missing.bmp"), nullptr);
        EXPECT_TRUE(g_reports.empty()) << g_reports.front().first << ": " << g_reports.front().second;
        for (const auto& row : rows) {
            SCOPED_TRACE(testing::Message() << row.what << (pixels ? ", with pixels" : ", its size alone"));
            std::string bytes = _Bitmap();
            if (row.width) _Put(bytes, row.offset, row.width, row.value);
            if (row.cut) bytes.resize(row.cut);
            folder.Write("Damaged.bmp", bytes);
            g_reports.clear();
            EXPECT_EQ(display.dspLoadBackgroundImage("Damaged.bmp"), nullptr);
            DisplayAnimationDesc animation{};
            std::snprintf(animation.AnimationFilename, sizeof animation.AnimationFilename, "Damaged.bmp");
            EXPECT_EQ(display.dspCreateAnimation(&animation), nullptr);
            ASSERT_EQ(g_reports.size(), 2u);
            for (const auto& [name, reason] : g_reports) {
                EXPECT_TRUE(name.ends_with("/Damaged.bmp")) << name;
                EXPECT_NE(reason.find(row.said), std::string::npos) << reason;
            }
        }
    }
}

}  // namespace
