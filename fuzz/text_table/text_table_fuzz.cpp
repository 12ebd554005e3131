// The text-table reader over arbitrary bytes: every entry it keeps has a key and is reachable.
#include <cstdint>
#include <cstdlib>

#include "host/components/text_tables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    HostTextTables::Table table;
    HostTextTables::ParseTable(reinterpret_cast<const char*>(data), size, table);
    if (table.keys.size() != table.texts.size()) std::abort();
    for (const std::string& key : table.keys)
        if (key.empty() || key.size() > size) std::abort();
    for (const std::string& text : table.texts)
        if (text.size() > size) std::abort();
    return 0;
}
