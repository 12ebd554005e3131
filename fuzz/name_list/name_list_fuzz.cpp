// The name-list reader over arbitrary bytes: every section and entry it keeps lies inside its own
// copy of the text and is terminated there, and every lookup stays inside the list.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "host/host.h"
#include "mission/world/name_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Host* host = new Host(HostSettings{});
    (void)host;
    if (size > (1u << 20)) return 0;
    NameListClass list("");
    list.ParseBytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    const char* begin = list.text.base;
    const char* end = begin ? begin + size + 1 : nullptr;
    auto inside = [&](const char* text) { return text >= begin && text < end && std::memchr(text, 0, end - text); };
    for (ListNode* node = list.sections.head; node; node = node->next) {
        auto* section = static_cast<NameListSection*>(node->item);
        if (!inside(section->name)) std::abort();
        for (ListNode* entry = section->entries.head; entry; entry = entry->next) {
            const char* text = static_cast<const char*>(entry->item);
            if (!inside(text) || !*text || *text == ';' || *text == '[') std::abort();
        }
        char buffer[16];
        list.GetEntry(section->entries.count - 1, section->name, buffer, sizeof buffer);
        list.GetRandomEntry(section->name, buffer, sizeof buffer);
        list.FindEntry(section->name, "x");
    }
    list.CountNumberedSections("CallsignSet%03d");
    return 0;
}
