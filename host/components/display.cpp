#include "host/components/display.h"

#include <cstdio>
#include <cstdlib>

#include "host/components/display_styles.h"
#include "platform/win32/paths.h"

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
    if (style) color = style->BackgroundColor;
}

void HostDisplayObject::SetFrame(int f) {
    frame = f < 0 ? 0 : (frames > 0 && f >= frames ? frames - 1 : f);
}

void HostDisplayObject::Clear(uint32_t c) {
    color = c;
    drawn.clear();
}

void HostDisplayObject::DrawText(const DisplayTextDesc* desc, const DisplayRect*) {
    if (desc && desc->Text) drawn.push_back(desc->Text);
}

int HostDisplayObject::MeasureText(const DisplayTextDesc*, const char* t, int count) {
    int length = 0;
    while (t && t[length] && length < count) ++length;
    return 8 * length;
}

void HostDisplayObject::CopyFrom(DisplayObject* from) {
    drawn.clear();
    if (from) color = from->GetColor();
}

void HostDisplayObject::SetSourceRect(const DisplayRect* rect) {
    if (rect) source = *rect;
}

bool ReadBitmapSize(const char* file, int* width, int* height) {
    if (!file || !file[0]) return false;
    std::FILE* in = std::fopen(win32::ResolvePath(file).c_str(), "rb");
    if (!in) return false;
    unsigned char header[26];
    size_t got = std::fread(header, 1, sizeof header, in);
    std::fclose(in);
    if (got != sizeof header || header[0] != 'B' || header[1] != 'M') return false;
    auto read32 = [&header](int at) {
        return static_cast<int32_t>(static_cast<uint32_t>(header[at]) | (static_cast<uint32_t>(header[at + 1]) << 8) |
                                    (static_cast<uint32_t>(header[at + 2]) << 16) |
                                    (static_cast<uint32_t>(header[at + 3]) << 24));
    };
    *width = read32(18);
    *height = std::abs(read32(22));
    return *width > 0 && *height > 0;
}

int HostDisplay::dspInitDisplay(const DisplayModeRecord* mode) {
    if (!mode || mode->width < 1 || mode->height < 1) return 0;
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
    object->order = ++m_orderCounter;
    m_scene.push_back(std::move(object));
    return m_scene.back().get();
}

HostDisplayObject* HostDisplay::_LoadImage(const char* kind, const char* file) {
    int width = 0, height = 0;
    if (!ReadBitmapSize(file, &width, &height)) return nullptr;
    HostDisplayObject* object = _Add(kind);
    object->text = file;
    object->width = width;
    object->height = height;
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
    return object;
}

DisplayObject* HostDisplay::dspCreateSurface(int width, int height) {
    if (width < 0 || height < 0) return nullptr;
    HostDisplayObject* object = _Add("surface");
    object->width = width;
    object->height = height;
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
    if (!ReadBitmapSize(desc->AnimationFilename, &width, &height)) return nullptr;
    HostDisplayObject* object = _Add("animation");
    object->text = desc->AnimationFilename;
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
