// The host's radio-communication library: registers COM; the radio menu, once opened, shows one
// line through GFX (when the graphics engine is there) until it closes a few seconds later.
#include "core/shell.h"
#include "core/strings.h"
#include "interfaces/com.h"
#include "interfaces/font.h"
#include "interfaces/gfx.h"
#include "interfaces/library_exports.h"
#include "interfaces/registry.h"

namespace {

constexpr float kMenuSeconds = 5.0f;
constexpr int kTextCentred = 0x11;

class RadioCommClass final : public CommunicationInterface {
public:
    void comInit(const char* dataFile) override {
        StrCopy(m_dataFile, dataFile, sizeof m_dataFile);
        m_menuSeconds = 0.0f;
        // If no GFX pointer comes back, no font is made and comDraw's own null check keeps the
        // menu undrawn, though the countdown still runs.
        AcquireComponentAs(ShellRegistry(), "GFX", &m_graphics);
        if (!m_graphics) return;
        FontDesc font{};
        StrCopy(font.name, "Liberation Sans", sizeof font.name);
        font.size = 16;
        font.flags = FONT_SIZE_IN_PIXELS;
        m_fontId = m_graphics->gfxCreateFont(&font);
    }

    void comExit() override {
        if (m_graphics) ReleaseComponentAs(ShellRegistry(), "GFX", &m_graphics);
        m_fontId = -1;
        m_menuSeconds = 0.0f;
    }

    // Opening a menu that is already open restarts the full five seconds rather than adding to
    // what is left.
    void comOpenRadioMenu() override { m_menuSeconds = kMenuSeconds; }

    void comUpdate(float frameSeconds) override {
        // The last step may carry the value below zero, so comDraw tests for zero or less: with
        // 2-second frames it goes 5, 3, 1, -1 and the menu closes on the third update.
        if (m_menuSeconds > 0.0f) m_menuSeconds -= frameSeconds;
    }

    void comDraw() override {
        if (!m_graphics || m_menuSeconds <= 0.0f) return;
        const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        m_graphics->gfxSelectFont(m_fontId);
        m_graphics->gfxBeginText();
        m_graphics->gfxSetTextColor(white);
        m_graphics->gfxDrawText("RADIO", 0.5f, 0.1f, 0, kTextCentred);
        m_graphics->gfxEndText();
    }

private:
    RenderSystemInterface* m_graphics = nullptr;
    int m_fontId = -1;
    float m_menuSeconds = 0.0f;
    char m_dataFile[260] = "";
} g_RadioComm;

}  // namespace

ENGINE_EXPORT int InitDLL(int registrationArgument, ComponentRegistryInterface* registry) {
    InitApplicationShell("COM", registry);
    // The registry takes a void pointer, so the cast fixes which base's address goes in; whoever
    // acquires COM must read it back as a CommunicationInterface.
    registry->RegisterComponent("COM", static_cast<CommunicationInterface*>(&g_RadioComm), registrationArgument);
    DebugTrace("RadioComm DLL Initialized...");
    return 1;
}

ENGINE_EXPORT int ExitDLL() {
    DebugTrace("RadioComm DLL Deinitialized...");
    // Unregistering goes through ShellRegistry(), so it comes before the shell is shut down.
    ShellRegistry()->UnregisterComponent("COM");
    return ExitApplicationShell("COM");
}
