#include "host/components/display.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/components/display_styles.h"
#include "host/components/regular_file.h"
#include "platform/win32/paths.h"

namespace {

constexpr uint32_t kOpaqueLabelPixel = 0xFF000000u;

// The lines of a text: its own line breaks, and a line wider than wrapWidth (when above 0) broken
// at its last blank that fits.
std::vector<std::string> _TextLines(DisplayFonts& fonts, const DisplayTextDesc& desc, const char* text) {
    std::vector<std::string> lines;
    std::string all = text ? text : "";
    size_t start = 0;
    for (;;) {
        size_t end = all.find('\n', start);
        std::string line = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
        while (desc.WrapWidth > 0 &&
               fonts.Measure(desc.FontName, desc.LineHeight, line.c_str(), static_cast<int>(line.size())) >
                   desc.WrapWidth) {
            size_t cut = line.size();
            while (cut > 0) {
                cut = line.rfind(' ', cut - 1);
                if (cut == std::string::npos || cut == 0) {
                    cut = 0;
                    break;
                }
                if (fonts.Measure(desc.FontName, desc.LineHeight, line.c_str(), static_cast<int>(cut)) <=
                    desc.WrapWidth)
                    break;
            }
            if (cut == 0) break;
            lines.push_back(line.substr(0, cut));
            line = line.substr(cut + 1);
        }
        lines.push_back(line);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

// Draws the text's lines into picture with their block's top-left corner at (x, y), each line
// placed within the block by the description's Alignment, the shadow first.
void _DrawTextLines(DisplayPixels* picture, DisplayFonts& fonts, const DisplayTextDesc& desc,
                const std::vector<std::string>& lines, int blockWidth, int x, int y, const int clip[4]) {
    const int lineHeight = std::max(1, static_cast<int>(desc.LineHeight));
    for (size_t i = 0; i < lines.size(); ++i) {
        const int count = static_cast<int>(lines[i].size());
        const int width = fonts.Measure(desc.FontName, lineHeight, lines[i].c_str(), count);
        int lx = x + (desc.Alignment == 1 ? (blockWidth - width) / 2 : desc.Alignment == 2 ? blockWidth - width : 0);
        int ly = y + static_cast<int>(i) * lineHeight;
        if (desc.ShadowOffset > 0)
            fonts.Draw(picture, desc.FontName, lineHeight, lines[i].c_str(), count, lx + desc.ShadowOffset,
                       ly + desc.ShadowOffset, desc.ShadowColor, clip);
        fonts.Draw(picture, desc.FontName, lineHeight, lines[i].c_str(), count, lx, ly, desc.Color, clip);
    }
}

int _TextBlockWidth(DisplayFonts& fonts, const DisplayTextDesc& desc, const std::vector<std::string>& lines) {
    int width = 0;
    for (const std::string& line : lines)
        width = std::max(width, fonts.Measure(desc.FontName, desc.LineHeight, line.c_str(),
                                              static_cast<int>(line.size())));
    return width;
}

}  // namespace

void HostDisplayObject::PaintLabel() {
    if (!display) return;
    DisplayFonts& fonts = display->Fonts();
    label.Color = color;
    std::vector<std::string> lines = _TextLines(fonts, label, text.c_str());
    const int shadow = std::max(0, static_cast<int>(label.ShadowOffset));
    const int blockWidth = _TextBlockWidth(fonts, label, lines);
    // Each part is bounded, the sums in 64 bits; the label is cut to the screen it is drawn on.
    const long long lineHeight = std::max(1, static_cast<int>(label.LineHeight));
    width = static_cast<int>(std::min<long long>(static_cast<long long>(blockWidth) + shadow, display->LargestPixelWidth()));
    height = static_cast<int>(std::min<long long>(static_cast<long long>(lines.size()) * lineHeight + shadow,
                                                  display->LargestPixelHeight()));
    pixels.Resize(width, height, 0);
    const int clip[4] = {0, 0, width, height};
    _DrawTextLines(&pixels, fonts, label, lines, blockWidth, 0, 0, clip);
}

void HostDisplayObject::SetColor(uint32_t c) {
    bool changed = c != color;
    color = c;
    if (changed && kind == "text" && display && display->PixelsEnabled()) PaintLabel();
}

void HostDisplayObject::FillRect(const DisplayRect* rect, uint32_t c) {
    if (rect && !pixels.argb.empty()) pixels.Fill(rect->left, rect->top, rect->right, rect->bottom, kOpaqueLabelPixel | c);
}

namespace {
// One walk along a line from its first point to its last, a point a step (Bresenham's).
struct LineWalk {
    int64_t x, y, x1, y1, dx, dy, error;
    int stepX, stepY;
    LineWalk(int x0, int y0, int xEnd, int yEnd)
        : x(x0), y(y0), x1(xEnd), y1(yEnd), dx(std::abs(int64_t(xEnd) - x0)), dy(-std::abs(int64_t(yEnd) - y0)),
          error(dx + dy), stepX(x0 < xEnd ? 1 : -1), stepY(y0 < yEnd ? 1 : -1) {}
    bool AtEnd() const { return x == x1 && y == y1; }
    void Step() {
        int64_t doubled = 2 * error;
        if (doubled >= dy) error += dy, x += stepX;
        if (doubled <= dx) error += dx, y += stepY;
    }
    // How far along the walk's rows a row lies (the walk's row never goes back on it).
    int64_t Along(int64_t row) const { return stepY * row; }
};
}  // namespace

void HostDisplayObject::DrawLine(int x0, int y0, int x1, int y1, int lineWidth, uint32_t c) {
    if (pixels.argb.empty()) return;
    // The pen's square at each point of the walk, painted as the union of the squares: row by row,
    // the points whose square covers a row are a run of the walk (its rows only ever go one way),
    // and their squares make one span of the row (its columns only ever go one way, a column a
    // step at most). So a draw costs the walk and the surface's rows once, whatever the pen: a
    // pen as wide as the surface once filled the surface again at every point of the walk.
    const int64_t pen = std::max(1, lineWidth);
    const int64_t above = (pen - 1) / 2, below = pen / 2;  // the square's rows: y - above .. y + below
    LineWalk first(x0, y0, x1, y1), last = first;
    bool firstEnded = false;
    for (int i = 0; i < pixels.height; ++i) {
        const int64_t row = first.stepY > 0 ? i : pixels.height - 1 - i;
        // points covering the row: y within row - below .. row + above, as far along as the walk goes
        const int64_t from = std::min(first.Along(row - below), first.Along(row + above));
        const int64_t to = std::max(first.Along(row - below), first.Along(row + above));
        while (!firstEnded && first.Along(first.y) < from) {
            if (first.AtEnd()) firstEnded = true;
            else first.Step();
        }
        if (firstEnded) break;  // the walk has left the rows still to come
        if (last.Along(last.y) < first.Along(first.y)) last = first;
        while (!last.AtEnd()) {
            LineWalk next = last;
            next.Step();
            if (next.Along(next.y) > to) break;
            last = next;
        }
        if (first.Along(first.y) > to) continue;  // the walk passes this row by
        const int64_t left = std::min(first.x, last.x) - above, right = std::max(first.x, last.x) + below + 1;
        const int64_t clippedLeft = std::clamp<int64_t>(left, 0, pixels.width);
        const int64_t clippedRight = std::clamp<int64_t>(right, 0, pixels.width);
        pixels.Fill(static_cast<int>(clippedLeft), static_cast<int>(row), static_cast<int>(clippedRight),
                    static_cast<int>(row) + 1, kOpaqueLabelPixel | c);
    }
}

void HostDisplayObject::GetPosition(int* ox, int* oy) {
    if (ox) *ox = x;
    if (oy) *oy = y;
}

void HostDisplayObject::GetSize(int* w, int* h) {
    if (w) *w = width;
    if (h) *h = height;
}

void HostDisplayObject::GetRect(DisplayRect* out) {
    if (out) *out = {x, y, x + width, y + height};
}

void HostDisplayObject::ApplyStyle(const DisplaySurfaceStyle* style) {
    if (!style) return;
    color = style->BackgroundColor;
    if (pixels.argb.empty()) return;
    pixels.Fill(0, 0, width, height, kOpaqueLabelPixel | style->BorderColor);
    const int border = std::clamp(static_cast<int>(style->BorderWidth), 0, std::min(width, height) / 2);
    pixels.Fill(border, border, width - border, height - border, kOpaqueLabelPixel | style->BackgroundColor);
}

void HostDisplayObject::SetFrame(int f) {
    frame = f < 0 ? 0 : (frames > 0 && f >= frames ? frames - 1 : f);
}

void HostDisplayObject::Clear(uint32_t c) {
    color = c;
    drawn.clear();
    drawnX.clear();
    drawnY.clear();
    if (!pixels.argb.empty()) pixels.Fill(0, 0, width, height, kOpaqueLabelPixel | c);
}

void HostDisplayObject::DrawText(const DisplayTextDesc* desc, const DisplayRect* clip) {
    if (desc && desc->Text) {
        drawn.push_back(desc->Text);
        drawnX.push_back(desc->X);
        drawnY.push_back(desc->Y);
    }
    if (!desc || !desc->Text || pixels.argb.empty() || !display) return;
    DisplayFonts& fonts = display->Fonts();
    std::vector<std::string> lines = _TextLines(fonts, *desc, desc->Text);
    const int blockWidth = _TextBlockWidth(fonts, *desc, lines);
    const int blockHeight = static_cast<int>(lines.size()) * std::max(1, static_cast<int>(desc->LineHeight));
    const int flags = desc->Flags;
    const int x = (flags & 1) ? desc->X - blockWidth / 2 : (flags & 4) ? desc->X - blockWidth : desc->X;
    const int y = (flags & 16) ? desc->Y - blockHeight / 2 : (flags & 64) ? desc->Y - blockHeight : desc->Y;
    int area[4] = {0, 0, width, height};
    if (clip) {
        area[0] = std::max(area[0], static_cast<int>(clip->left));
        area[1] = std::max(area[1], static_cast<int>(clip->top));
        area[2] = std::min(area[2], static_cast<int>(clip->right));
        area[3] = std::min(area[3], static_cast<int>(clip->bottom));
    }
    _DrawTextLines(&pixels, fonts, *desc, lines, blockWidth, x, y, area);
}

int HostDisplayObject::MeasureText(const DisplayTextDesc* desc, const char* t, int count) {
    int length = 0;
    while (t && t[length] && length < count) ++length;
    if (desc && display && display->PixelsEnabled())
        return display->Fonts().Measure(desc->FontName, desc->LineHeight, t, length);
    return 8 * length;
}

void HostDisplayObject::CopyFrom(DisplayObject* from) {
    drawn.clear();
    drawnX.clear();
    drawnY.clear();
    if (!from) return;
    color = from->GetColor();
    // Every object a menu hands here came from this display.
    const DisplayPixels& source = static_cast<HostDisplayObject*>(from)->pixels;
    if (pixels.argb.empty() || source.argb.empty()) return;
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = source.Row(static_cast<int>(static_cast<long long>(y) * source.height / height));
        uint32_t* to = pixels.Row(y);
        for (int x = 0; x < width; ++x) to[x] = row[static_cast<long long>(x) * source.width / width];
    }
}

void HostDisplayObject::SetSourceRect(const DisplayRect* rect) {
    if (rect) source = *rect;
}

bool ReadBitmapSize(const char* file, int* width, int* height, std::string* why) {
    std::string ignored;
    std::string& reason = why ? *why : ignored;
    reason.clear();
    if (!file || !file[0]) return false;
    std::FILE* in = RegularFile::Open(win32::ResolvePath(file), &reason);
    if (!in) return false;
    unsigned char header[54];
    size_t got = std::fread(header, 1, sizeof header, in);
    long size = std::fseek(in, 0, SEEK_END) == 0 ? std::ftell(in) : -1;
    std::fclose(in);
    BitmapHeader read;
    reason = BitmapHeaderFault(header, got, size < 0 ? 0 : static_cast<uint64_t>(size), &read);
    if (!reason.empty()) return false;
    *width = read.width;
    *height = read.height;
    return true;
}

namespace {
// A picture the menus name that is there and cannot be shown is said with its name; one that is
// not there at all is the menus' to miss, as before.
void _ReportRefusedPicture(const char* file, const std::string& reason) {
    if (!file || !file[0] || reason.empty() || reason == "does not exist") return;
    RegularFile::ReportUnreadable(RegularFile::ShownPath(win32::ResolvePath(file)).c_str(), reason);
}
}  // namespace

namespace {
// Far beyond any monitor; a frame of it is 1 GB of pixels.
constexpr int kLargestScreenSide = 16384;
}  // namespace

int HostDisplay::LargestPixelWidth() const { return m_width > 0 ? m_width : kLargestScreenSide; }
int HostDisplay::LargestPixelHeight() const { return m_height > 0 ? m_height : kLargestScreenSide; }

int HostDisplay::dspInitDisplay(const DisplayModeRecord* mode) {
    if (!mode || mode->width < 1 || mode->height < 1) return 0;
    // A mode beyond any screen is refused, as a device refuses it: every frame is composed at it.
    if (mode->width > kLargestScreenSide || mode->height > kLargestScreenSide) return 0;
    m_width = mode->width;
    m_height = mode->height;
    m_open = true;
    return 1;
}

void HostDisplay::dspExitDisplay() { m_open = false; }

void HostDisplay::dspGetDisplaySize(int* width, int* height) {
    if (width) *width = m_width;
    if (height) *height = m_height;
}

HostDisplayObject* HostDisplay::_Add(const char* kind) {
    auto object = std::make_unique<HostDisplayObject>();
    object->kind = kind;
    object->orderCounter = &m_orderCounter;
    object->display = this;
    object->order = ++m_orderCounter;
    m_scene.push_back(std::move(object));
    return m_scene.back().get();
}

HostDisplayObject* HostDisplay::_LoadImage(const char* kind, const char* file) {
    int width = 0, height = 0;
    DisplayPixels pixels;
    std::string reason;
    if (m_pixels) {
        if (!ReadBitmapPixels(file, &pixels, &reason)) return _ReportRefusedPicture(file, reason), nullptr;
        width = pixels.width;
        height = pixels.height;
    } else if (!ReadBitmapSize(file, &width, &height, &reason)) {
        return _ReportRefusedPicture(file, reason), nullptr;
    }
    HostDisplayObject* object = _Add(kind);
    object->text = file;
    object->width = width;
    object->height = height;
    object->pixels = std::move(pixels);
    return object;
}

void HostDisplay::_Release(DisplayObject** object) {
    if (!object || !*object) return;
    for (auto it = m_scene.begin(); it != m_scene.end(); ++it)
        if (it->get() == *object) {
            m_scene.erase(it);
            break;
        }
    *object = nullptr;
}

DisplayObject* HostDisplay::dspLoadBackgroundImage(const char* file) {
    HostDisplayObject* object = _LoadImage("background", file);
    if (object) {
        object->visible = true;
        if (onBackground) onBackground(file);
    }
    return object;
}

void HostDisplay::dspReleaseBackgroundImage(DisplayObject** object) { _Release(object); }

DisplayObject* HostDisplay::dspCopySurface(DisplayObject* source) {
    if (!source) return nullptr;
    HostDisplayObject* object = _Add("surface");
    source->GetSize(&object->width, &object->height);
    if (m_pixels) {
        object->pixels.Resize(object->width, object->height, 0);
        object->CopyFrom(source);
    }
    return object;
}

DisplayObject* HostDisplay::dspCreateSurface(int width, int height) {
    if (width < 0 || height < 0) return nullptr;
    HostDisplayObject* object = _Add("surface");
    object->width = width;
    object->height = height;
    // A new surface shows nothing until it is drawn into. Its pixels are those of the screen at
    // most (its size comes from menu files).
    if (m_pixels) {
        object->width = std::min(width, LargestPixelWidth());
        object->height = std::min(height, LargestPixelHeight());
        object->pixels.Resize(object->width, object->height, 0);
    }
    return object;
}

DisplayObject* HostDisplay::dspLoadImage(const char* file) { return _LoadImage("image", file); }

void HostDisplay::dspReleaseImage(DisplayObject** object) { _Release(object); }

DisplayObject* HostDisplay::dspCreateText(const DisplayTextDesc* desc) {
    if (!desc || !desc->Text || !desc->Text[0] || !desc->FontName[0]) return nullptr;
    HostDisplayObject* object = _Add("text");
    object->text = desc->Text;
    object->width = 8 * static_cast<int>(object->text.size());
    object->height = desc->LineHeight;
    object->color = desc->Color;
    object->visible = desc->Visible != 0;
    if (m_pixels) {
        object->label = *desc;
        object->label.Text = nullptr;
        object->PaintLabel();
    }
    // The anchor flags place the label's box around (X, Y).
    int flags = desc->Flags;
    object->x = (flags & 1) ? desc->X - object->width / 2 : (flags & 4) ? desc->X - object->width : desc->X;
    object->y = (flags & 16) ? desc->Y - object->height / 2 : (flags & 64) ? desc->Y - object->height : desc->Y;
    return object;
}

void HostDisplay::dspReleaseText(DisplayObject** object) { _Release(object); }

DisplayObject* HostDisplay::dspCreateAnimation(const DisplayAnimationDesc* desc) {
    if (!desc) return nullptr;
    int width = 0, height = 0;
    std::string reason;
    if (!ReadBitmapSize(desc->AnimationFilename, &width, &height, &reason))
        return _ReportRefusedPicture(desc->AnimationFilename, reason), nullptr;
    DisplayPixels pixels;
    if (m_pixels && !ReadBitmapPixels(desc->AnimationFilename, &pixels, &reason))
        return _ReportRefusedPicture(desc->AnimationFilename, reason), nullptr;
    HostDisplayObject* object = _Add("animation");
    object->text = desc->AnimationFilename;
    if (m_pixels && desc->TransparentBackground && !pixels.argb.empty()) {
        // A cursor's tip may well be its top-left pixel: a paletted picture's background is its
        // first palette colour, only a true-colour one's its top-left pixel's.
        const uint32_t background = pixels.background;
        for (uint32_t& pixel : pixels.argb)
            if ((pixel & 0x00FFFFFFu) == background) pixel = 0;
    }
    object->pixels = std::move(pixels);
    object->frames = desc->NumFrames > 0 ? desc->NumFrames : 1;
    object->width = width / object->frames;
    object->height = height;
    object->x = desc->X;
    object->y = desc->Y;
    object->looping = desc->LoopingAnimation != 0;
    object->ticksPerFrame = desc->TicksPerFrame;
    return object;
}

void HostDisplay::dspReleaseSurface(DisplayObject** object) { _Release(object); }

void HostDisplay::dspUpdateDisplay(int elapsedMilliseconds) {
    for (auto& object : m_scene) {
        // Frames of looping animations are left to SetFrame: the recording keeps what was asked.
        if (object->kind != "animation" || !object->visible || object->looping || object->ticksPerFrame < 1) continue;
        object->elapsed += elapsedMilliseconds > 0 ? elapsedMilliseconds : 0;
        if (object->elapsed >= object->frames * object->ticksPerFrame) {
            object->visible = false;
            object->frame = 0;
        }
    }
    ++m_frames;
    if (onFrame) onFrame();
}

void HostDisplay::dspFlushDisplay() {}

void HostDisplay::dspReadTextStyle(DisplayTextDesc* out, IniFileClass* ini, const char* section) {
    ReadDisplayTextStyle(out, ini, section);
}

void HostDisplay::dspReadSurfaceStyle(DisplaySurfaceStyle* out, IniFileClass* ini, const char* section) {
    ReadDisplaySurfaceStyle(out, ini, section);
}

bool HostDisplay::Compose(DisplayPixels* frame) const {
    if (!m_open || !m_pixels || !frame) return false;
    frame->Resize(m_width, m_height, kOpaqueLabelPixel);
    std::vector<const HostDisplayObject*> shown;
    for (const auto& object : m_scene)
        if (object->visible && !object->pixels.argb.empty()) shown.push_back(object.get());
    std::stable_sort(shown.begin(), shown.end(),
                     [](const HostDisplayObject* a, const HostDisplayObject* b) { return a->order < b->order; });
    for (const HostDisplayObject* object : shown) {
        int sx = 0, sy = 0, w = object->width, h = object->height;
        if (object->kind == "animation") {
            sx = object->frame * object->width;
        } else if (object->source.left || object->source.top || object->source.right || object->source.bottom) {
            // A part of no width or height shows nothing (an empty slider fill).
            sx = object->source.left;
            sy = object->source.top;
            w = object->source.right - object->source.left;
            h = object->source.bottom - object->source.top;
        }
        frame->Blend(object->pixels, sx, sy, w, h, object->x, object->y, object->keyed, object->colorKey);
    }
    return true;
}
