// MSG: on-screen messages. Lines shown stay on screen for a while (the message system file may set
// "LineSeconds" and "MaxLines") and are drawn at the top left of each frame through GFX when the
// graphics engine is registered; every line ever shown is kept in order, and the chat line is the
// one given during the current frame. Radio subtitles (the speech's lines) are drawn below them
// in the radio's colour: each stays while its message is spoken and LineSeconds after, at most
// kSubtitleLines at once.
#pragma once
#include <string>
#include <vector>

#include "host/components/speech.h"
#include "interfaces/msg.h"

class HostRegistry;
class RenderSystemInterface;

class HostMessages final : public MessageSystemInterface, public SubtitleScreen {
public:
    void msgLoadMessageSystem(const char* file) override;
    void msgUnloadMessageSystem() override;
    void msgShowColorMessage(MessageSystemInterface* self, const float colour[4], const char* format, ...) override
        __attribute__((format(printf, 4, 5)));
    void msgShowMessage(MessageSystemInterface* self, const char* format, ...) override
        __attribute__((format(printf, 3, 4)));
    void msgShowChatMessage(MessageSystemInterface* self, const char* format, ...) override
        __attribute__((format(printf, 3, 4)));
    void msgUpdateMessages(float dt) override;
    void msgRenderMessages() override;

    // Longest line kept, characters.
    static constexpr int kLineLength = 255;

    struct Line {
        std::string text;
        float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        float age = 0.0f;
        bool spoken = true;  // a subtitle ages only once its message has been said
    };

    void ShowSubtitle(const std::string& line) override;
    void SubtitleSaid() override;
    static constexpr size_t kSubtitleLines = 3;
    // Subtitles on screen now, oldest first, and every one shown (the first kLinesKept of the run).
    const std::vector<Line>& Subtitles() const { return m_subtitles; }
    const std::vector<std::string>& SubtitlesShown() const { return m_subtitlesShown; }
    // Another flight of the same run (a campaign's next turn) keeps its own list.
    void ForgetSubtitlesShown() { m_subtitlesShown.clear(); }

    // Where GFX is found when the message system loads (none: lines are kept, never drawn).
    void SetRegistry(HostRegistry* registry) { m_registry = registry; }

    const std::string& MessageSystemFile() const { return m_file; }
    // Lines on screen now, oldest first.
    const std::vector<Line>& Current() const { return m_current; }
    // Every line shown, in order (the first kLinesKept of the run).
    static constexpr size_t kLinesKept = 4096;
    const std::vector<std::string>& Shown() const { return m_shown; }
    // The chat line of this frame ("" when none) and each distinct chat line in order.
    const std::string& ChatLine() const { return m_chatLine; }
    const std::vector<std::string>& ChatShown() const { return m_chatShown; }
    int Renders() const { return m_renders; }
    float LineSeconds() const { return m_lineSeconds; }

private:
    std::string m_file;
    float m_lineSeconds = 5.0f;
    size_t m_maxLines = 6;
    std::vector<Line> m_current;
    std::vector<std::string> m_shown;
    std::vector<Line> m_subtitles;
    std::vector<std::string> m_subtitlesShown;
    std::string m_chatLine;
    std::vector<std::string> m_chatShown;
    int m_renders = 0;
    HostRegistry* m_registry = nullptr;
    RenderSystemInterface* m_graphics = nullptr;  // held from load to unload
    int m_fontId = -1;

    void _Show(const float colour[4], const char* text);
    void _ReleaseGraphics();
};
