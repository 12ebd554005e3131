/*
 * Holds timed messages, one chat line and the radio's subtitles, and draws them one below the
 * other. msgLoadMessageSystem reads the limits and fetches the graphics engine and a font; the
 * show calls fill the lists, msgUpdateMessages ages and drops lines, and msgRenderMessages draws
 * what remains. The update also clears the chat line, so that line must be given again between an
 * update and the next render. Without graphics the lists work as usual and only the drawing is
 * skipped. Separate records of the texts shown outlive the lines on display.
 */
#include "host/components/messages.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "core/numbers.h"
#include "core/strings.h"
#include "host/components/key_value_file.h"
#include "host/registry.h"
#include "interfaces/font.h"
#include "interfaces/gfx.h"

namespace {
// The radio's words: a pale green, apart from the white of the messages.
constexpr float kSubtitleColour[4] = {0.6f, 1.0f, 0.6f, 1.0f};

std::string _Format(const char* format, va_list arguments) {
    if (!format) return std::string();
    // The extra character holds the terminating null; vsnprintf cuts longer text to kLineLength.
    char text[HostMessages::kLineLength + 1];
    std::vsnprintf(text, sizeof text, format, arguments);
    return text;
}
}  // namespace

void HostMessages::msgLoadMessageSystem(const char* file) {
    m_file = file ? file : "";
    // Set before reading, so a reload does not inherit the last file's values. An entry that is
    // zero or negative leaves the default standing.
    m_lineSeconds = 5.0f;
    m_maxLines = 6;
    for (const KeyValueFile::Entry& entry : KeyValueFile::ReadEntries(file)) {
        if (KeyValueFile::EqualNoCase(entry.key, "LineSeconds")) {
            float seconds = ParseDecimalFloat(entry.value.c_str());
            if (seconds > 0.0f) m_lineSeconds = seconds;
        } else if (KeyValueFile::EqualNoCase(entry.key, "MaxLines")) {
            int lines = ParseDecimalInt(entry.value.c_str());
            if (lines > 0) m_maxLines = static_cast<size_t>(lines);
        }
    }
    m_current.clear();
    m_subtitles.clear();
    // Asked only when it is there, so a flight without the graphics engine reports nothing missing.
    if (!m_graphics && m_registry && m_registry->IsRegistered("GFX")) {
        // Acquired once and held across reloads; _ReleaseGraphics gives it back.
        void* graphics = nullptr;
        m_registry->AcquireComponent("GFX", &graphics);
        m_graphics = static_cast<RenderSystemInterface*>(graphics);
    }
    // A negative id means no font yet. While it stays negative nothing is drawn, and the next load
    // tries again.
    if (m_graphics && m_fontId < 0) {
        FontDesc font{};
        StrCopy(font.name, "Liberation Sans", sizeof font.name);
        font.size = 16;
        font.flags = FONT_SIZE_IN_PIXELS;
        m_fontId = m_graphics->gfxCreateFont(&font);
    }
}

void HostMessages::msgUnloadMessageSystem() {
    m_current.clear();
    m_subtitles.clear();
    m_chatLine.clear();
    _ReleaseGraphics();
}

void HostMessages::_ReleaseGraphics() {
    if (m_graphics && m_registry) {
        void* graphics = m_graphics;
        m_registry->ReleaseComponent("GFX", &graphics);
    }
    m_graphics = nullptr;
    // The id belongs to the engine just let go, so a later load must create the font anew.
    m_fontId = -1;
}

void HostMessages::msgShowColorMessage(MessageSystemInterface*, const float colour[4], const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::string text = _Format(format, arguments);
    va_end(arguments);
    _Show(colour, text.c_str());
}

void HostMessages::msgShowMessage(MessageSystemInterface*, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::string text = _Format(format, arguments);
    va_end(arguments);
    _Show(nullptr, text.c_str());
}

void HostMessages::msgShowChatMessage(MessageSystemInterface*, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    m_chatLine = _Format(format, arguments);
    va_end(arguments);
    // The same chat line comes in frame after frame, so it is recorded only when it differs from
    // the last one: "H" for ten frames, then "Hi" for ten, adds two entries.
    if ((m_chatShown.empty() || m_chatShown.back() != m_chatLine) && m_chatShown.size() < kLinesKept)
        m_chatShown.push_back(m_chatLine);
}

void HostMessages::msgUpdateMessages(float dt) {
    for (Line& line : m_current) line.age += dt;
    // Lines still young enough are moved to the front in order. kept never passes the line being
    // read, so no unread line is overwritten: with a limit of 5 seconds, ages 6, 2, 1 become 2, 1
    // and the list shrinks to two.
    size_t kept = 0;
    for (Line& line : m_current)
        if (line.age < m_lineSeconds) m_current[kept++] = line;
    m_current.resize(kept);
    kept = 0;
    for (Line& line : m_subtitles) {
        // A subtitle does not age until SubtitleSaid marks it, so one waiting for the voice keeps
        // its full time on screen.
        if (line.spoken) line.age += dt;
        if (line.age < m_lineSeconds) m_subtitles[kept++] = line;
    }
    m_subtitles.resize(kept);
    // The chat line is given again every frame while it is typed.
    m_chatLine.clear();
}

void HostMessages::msgRenderMessages() {
    // Counted before the early returns, so calls that draw nothing count too.
    ++m_renders;
    if (!m_graphics || m_fontId < 0 || (m_current.empty() && m_chatLine.empty() && m_subtitles.empty())) return;
    m_graphics->gfxSelectFont(m_fontId);
    float width = 0.0f, height = 0.0f;
    // One height serves as the step for every line. The negated test also turns away a NaN, and
    // leaving here, before gfxBeginText, keeps begin and end paired.
    if (!m_graphics->gfxGetTextExtent("Ag", &width, &height) || !(height > 0.0f)) return;
    m_graphics->gfxBeginText();
    float y = 0.02f;
    for (const Line& line : m_current) {
        m_graphics->gfxSetTextColor(line.colour);
        m_graphics->gfxDrawText(line.text.c_str(), 0.02f, y, 0, 0);
        y += height;
    }
    if (!m_chatLine.empty()) {
        const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        m_graphics->gfxSetTextColor(white);
        m_graphics->gfxDrawText(m_chatLine.c_str(), 0.02f, y, 0, 0);
        y += height;
    }
    // Subtitles stand on a dark shadow: the radio is read over cloud and bright sky alike.
    const float shadow[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // The shadow scales with the font: a height of 0.024 shifts it by 0.002. It is drawn first so
    // that the coloured text lies over it.
    const float offset = height / 12.0f;
    for (const Line& line : m_subtitles) {
        m_graphics->gfxSetTextColor(shadow);
        m_graphics->gfxDrawText(line.text.c_str(), 0.02f + offset, y + offset, 0, 0);
        m_graphics->gfxSetTextColor(line.colour);
        m_graphics->gfxDrawText(line.text.c_str(), 0.02f, y, 0, 0);
        y += height;
    }
    m_graphics->gfxEndText();
}

void HostMessages::_Show(const float colour[4], const char* text) {
    Line line;
    line.text = text;
    // Without a colour the line keeps the default that Line gives it.
    if (colour)
        for (int i = 0; i < 4; ++i) line.colour[i] = colour[i];
    m_current.push_back(line);
    // Each call adds one line, and a load that changes the limit also empties the list, so
    // removing the oldest one is enough.
    if (m_current.size() > m_maxLines) m_current.erase(m_current.begin());
    // Once full, this record takes no more: it keeps the first kLinesKept texts, not the latest.
    if (m_shown.size() < kLinesKept) m_shown.push_back(line.text);
}

void HostMessages::ShowSubtitle(const std::string& text) {
    Line line;
    // Cut to the same length that _Format allows the other messages.
    line.text = text.substr(0, kLineLength);
    for (int i = 0; i < 4; ++i) line.colour[i] = kSubtitleColour[i];
    line.spoken = false;
    m_subtitles.push_back(line);
    if (m_subtitles.size() > kSubtitleLines) m_subtitles.erase(m_subtitles.begin());
    if (m_subtitlesShown.size() < kLinesKept) m_subtitlesShown.push_back(line.text);
}

void HostMessages::SubtitleSaid() {
    // One voice speaks the messages in order: the oldest not yet said is the one.
    for (Line& line : m_subtitles)
        if (!line.spoken) {
            // Its time on screen starts to run with the next update. When no subtitle is waiting,
            // the call changes nothing.
            line.spoken = true;
            return;
        }
}
