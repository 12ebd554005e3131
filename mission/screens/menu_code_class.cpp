/*
 * Gives menu screens their shared base: access to the menu component, a pair of footer labels and
 * default handling of input. InitMenuCode acquires the menu interface and creates the footer, and
 * ExitMenuCode gives both back, so input leads to an item only between the two calls. An event is
 * first reduced to an item number, then posted to the menu as a message for that item. The footer
 * borrows the display component only while creating or releasing its labels.
 */
#include "mission/screens/menu_code_class.h"

#include <cstring>

#include "interfaces/display_records.h"
#include "interfaces/dsp.h"
#include "interfaces/input_event.h"
#include "interfaces/mnu.h"
#include "interfaces/registry.h"

namespace {

constexpr uint32_t FOOTER_TEXT_COLOR = 0x00808080;
constexpr uint32_t FOOTER_SHADOW_COLOR = 0x00202020;
constexpr int FOOTER_EDGE_MARGIN = 3;
constexpr int FOOTER_BOTTOM_MARGIN = 2;
constexpr int ESCAPE_KEY = 1;

// Labels start hidden, so constructing the footer puts nothing on screen by itself. A failed
// creation passes through as null, which the destructor checks for.
DisplayObject* _FooterHiddenLabel(DisplayInterface* dsp, const DisplayTextDesc& desc) {
    DisplayObject* label = dsp->dspCreateText(&desc);
    if (label) label->SetVisible(false);
    return label;
}

}  // namespace

ScreenFooterClass::ScreenFooterClass() : VersionLabel(nullptr), NoticeLabel(nullptr) {
    DisplayInterface* dsp = nullptr;
    AcquireComponentAs(ShellRegistry(), "DSP", &dsp);
    if (!dsp) return;
    int width = 0, height = 0;
    dsp->dspGetDisplaySize(&width, &height);

    DisplayTextDesc desc;
    std::memset(&desc, 0, sizeof desc);
    std::strcpy(desc.FontName, "Arial");
    desc.LineHeight = 14;
    desc.Alignment = 2;
    desc.Flags = 0x44;  // right-aligned at the position, anchored at the bottom
    desc.Color = FOOTER_TEXT_COLOR;
    desc.ShadowColor = FOOTER_SHADOW_COLOR;
    desc.TransparentColor = 1;
    desc.ShadowOffset = 0;
    desc.WrapWidth = 256;
    desc.Visible = 1;
    // Positions are measured inward from the display edges: at 1024 by 768 this label is anchored
    // at 1021, 766.
    desc.X = width - FOOTER_EDGE_MARGIN;
    desc.Y = height - FOOTER_BOTTOM_MARGIN;
    desc.Text = GetVersionText();
    VersionLabel = _FooterHiddenLabel(dsp, desc);

    // The descriptor is reused, so font, colours, wrap width and Y carry over from the first
    // label.
    desc.X = FOOTER_EDGE_MARGIN;
    desc.LineHeight = 12;
    desc.Alignment = 0;
    desc.Flags = 0x42;  // left-aligned, anchored at the bottom
    desc.Text = GetNoticeText();
    NoticeLabel = _FooterHiddenLabel(dsp, desc);

    ReleaseComponentAs(ShellRegistry(), "DSP", &dsp);
}

ScreenFooterClass::~ScreenFooterClass() {
    DisplayInterface* dsp = nullptr;
    AcquireComponentAs(ShellRegistry(), "DSP", &dsp);
    if (!dsp) return;
    if (NoticeLabel) dsp->dspReleaseText(&NoticeLabel);
    if (VersionLabel) dsp->dspReleaseText(&VersionLabel);
    ReleaseComponentAs(ShellRegistry(), "DSP", &dsp);
}

MenuCodeClass::MenuCodeClass() : mnu(nullptr), footer(nullptr) {}

MenuCodeClass::~MenuCodeClass() = default;

MenuCodeInterface* MenuCodeClass::DeleteObject(int freeMemory) {
    // Bit 0 decides whether the storage is freed too; without it only the destructor runs and the
    // memory stays with the caller.
    if (freeMemory & 1)
        delete this;
    else
        this->~MenuCodeClass();
    return this;
}

int MenuCodeClass::InitMenuCode() {
    AcquireComponentAs(ShellRegistry(), "MNU", &mnu);
    footer = new ScreenFooterClass;
    return footer ? 1 : 0;
}

void MenuCodeClass::ExitMenuCode() {
    ReleaseComponentAs(ShellRegistry(), "MNU", &mnu);
    mnu = nullptr;
    if (footer) {
        delete footer;
        footer = nullptr;
    }
}

int MenuCodeClass::_GetInputItem(const InputEventRecord* event) {
    if (!event || !mnu) return 0;
    int candidate = 0;
    const bool down = (event->flags & INPUT_STATE_MASK) != 0;
    // A click counts on release of button 0, and takes the item that has the focus at that moment.
    if (event->kind == INPUT_EVENT_MOUSE_BUTTON && event->keyCode == 0 && !down) candidate = mnu->mnuGetFocusPosition();
    if (event->kind == INPUT_EVENT_KEY && down && event->keyCode == ESCAPE_KEY) candidate = 1;
    void* destination = nullptr;
    // Only items with a destination menu count, so Escape yields 0 when item 1 has none.
    if (!mnu->mnuQueryItemInterface(candidate, MENUIF_DESTINATION_MENU, &destination)) return 0;
    return candidate;
}

int MenuCodeClass::InputEvent(const InputEventRecord* event) {
    const int item = _GetInputItem(event);
    if (item < 1) return item;
    if (item == 1) return mnu->mnuPostMessage(MNU_MSG_GOTO_ITEM_MENU, 1);
    return mnu->mnuPostMessage(MNU_MSG_JUMP_ITEM_MENU, item);
}
