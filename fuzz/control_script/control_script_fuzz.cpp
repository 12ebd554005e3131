// The host's control map and control script readers over arbitrary bytes: the same text is read
// as a map and as a script, then driven through updates; every control named has an id, and the
// typed line never outgrows its bound.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "host/components/controls.h"

namespace {
int _Handler(int, int, void*) { return 0; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    HostControls controls;
    controls.LoadControlMapText(text);
    for (int id = 0; id < controls.ControlCount(); ++id) {
        controls.ctlSetControlHandler(id, _Handler, nullptr);
        const ControlEventRecord* event = controls.ctlGetControlEvent(id);
        if (event && static_cast<int>(event->words[3]) != id) std::abort();
    }
    controls.LoadScriptText(text);
    controls.ctlEnableControls(1);
    controls.ctlSetDevicesActive(1);
    controls.ctlSetTextEntry(1);
    for (int update = 0; update < 8; ++update) {
        controls.ctlUpdateControls(0.02f);
        controls.ctlSetTextEntry(1);
    }
    char line[300];
    controls.ctlGetTextEntry(line, sizeof line);
    if (std::string(line).size() > HostControls::kTextEntryLength) std::abort();
    return 0;
}
