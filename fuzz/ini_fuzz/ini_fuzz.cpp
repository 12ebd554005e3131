// INI documents from outside bytes. The input is split at each "\n##\n" into up to three files,
// a.ini (the document), b.ini and c.ini, so includes, include cycles and oversized includes are
// reachable. Checks: parsing and every lookup stay in bounds; a document saved before any typed
// read reads back with the same sections, keys and values in the same order.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/calendar.h"
#include "core/ini_file.h"
#include "core/ini_values.h"
#include "core/materials.h"
#include "core/strings.h"
#include "fuzz/support/host_folder.h"
#include "host/host.h"

namespace {

FuzzFolder& _Folder() { return FuzzDataFolder("ini_fuzz"); }
Host& _Host() { return FuzzHost("ini_fuzz"); }

// Replaces what the last input left under this name; empty content still gives an empty file.
void _WriteFile(const std::string& name, const std::string& content) {
    std::FILE* file = std::fopen((_Folder().path + "/" + name).c_str(), "wb");
    if (!file) return;
    std::fwrite(content.data(), 1, content.size(), file);
    std::fclose(file);
}

// A section copied out of the document, so it stays usable after the document is changed or gone.
// Keys are name and value pairs in file order.
struct Entry {
    std::string section;
    std::vector<std::pair<std::string, std::string>> keys;
};

// Walks the document's own lists instead of looking names up, so repeated sections and keys each
// get their own entry.
std::vector<Entry> _Entries(IniFileClass& ini) {
    std::vector<Entry> entries;
    for (ListNode* s = ini.sections.head; s; s = s->next) {
        auto* section = static_cast<IniSectionClass*>(s->item);
        Entry entry{section->name, {}};
        for (ListNode* k = section->keys.head; k; k = k->next) {
            auto* key = static_cast<IniKey*>(k->item);
            // A key without a value is kept as an empty one, since a std::string cannot be made
            // from null; the comparison therefore does not tell the two apart.
            entry.keys.emplace_back(key->name, key->value ? key->value : "");
        }
        entries.push_back(entry);
    }
    return entries;
}

bool _SameEntries(const std::vector<Entry>& a, const std::vector<Entry>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].section != b[i].section || a[i].keys != b[i].keys) return false;
    return true;
}

void _Exercise(IniFileClass& ini) {
    // The names come from this copy because the loop adds keys, and the calls after it rename and
    // remove sections, while the names are still needed.
    std::vector<Entry> entries = _Entries(ini);
    char buffer[64];
    for (const Entry& entry : entries) {
        const char* section = entry.section.c_str();
        ini.CountSections(section);
        // The section's name also serves as the key name here, just to have some text from the
        // input.
        ini.CountKeys(section, section);
        MaterialRecord material;
        ReadMaterialRecord(&material, &ini, section);
        for (const auto& key : entry.keys) {
            const char* name = key.first.c_str();
            ini.GetInt(section, name, 0);
            ini.GetFloat(section, name, 0.0f);
            ini.GetBool(section, name, 0);
            // Input values can easily be longer than these 64 bytes, which puts the size limit to
            // the test.
            ini.GetString(section, name, "", buffer, sizeof buffer, 1);
            CalendarDate date;
            IniReadDate(&date, &ini, section, name);
            TimeOfDay time;
            IniReadTime(&time, &ini, section, name);
            float color[4];
            IniReadColor4(color, &ini, section, name);
            Vector3D vector;
            IniReadDouble3(&vector, &ini, section, name);
            IniReadColor(&ini, section, name);
            // The copy belongs to the caller and is freed at once, or memory would grow with every
            // key of every input.
            char* copy = IniReadStringCopy(&ini, section, name, 2);
            StrFree(&copy);
            // Looks up a section by a value's text, which can hold characters that no section name
            // would.
            ini.CountSections(key.second.c_str());
        }
        ini.SetInt(section, "FuzzAdded", 1);
    }
    // front and back need at least one entry. With a single section both calls get the same name,
    // so RemoveSection is asked for one that RenameSection has just dealt with.
    if (!entries.empty()) {
        ini.RenameSection("Renamed", entries.front().section.c_str());
        ini.RemoveSection(entries.back().section.c_str());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Host& host = _Host();
    (void)host;
    std::string input(reinterpret_cast<const char*>(data), size);
    const char* names[3] = {"a.ini", "b.ini", "c.ini"};
    size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        size_t end = i < 2 ? input.find("\n##\n", start) : std::string::npos;
        // For "a\n##\nb" the first part ends at 1 and the next starts at 5, giving "a", "b" and an
        // empty third file. Once no separator is found, start lies past the end, where substr
        // would throw, hence the test. The third part keeps any further separators as text.
        std::string part = start <= input.size() ? input.substr(start, end == std::string::npos ? std::string::npos : end - start) : "";
        _WriteFile(names[i], part);
        start = end == std::string::npos ? input.size() + 1 : end + 4;
    }

    // Includes are opened relative to the current folder: the files' folder during the run.
    char previous[4096];
    if (!getcwd(previous, sizeof previous)) return 0;
    if (chdir(_Folder().path.c_str()) != 0) return 0;
    {
        // The first byte, still part of a.ini's text as well, also picks the constructor's last
        // argument, from 0 to 4080 in steps of 16.
        int extra = size > 0 ? data[0] * 16 : 0;
        IniFileClass ini("a", 0, 0, extra);
        // Taken before _Exercise, whose added, renamed and removed entries would make the
        // comparison below fail.
        std::vector<Entry> parsed = _Entries(ini);
        if (ini.Save("saved")) {
            IniFileClass again("saved", 0, 0, 0);
            if (!_SameEntries(parsed, _Entries(again))) std::abort();
        }
        _Exercise(ini);
        // Only the writing of the changed document is tried here; its result is not read back.
        ini.Save("typed");
    }
    // The process goes on to the next input, so a run that cannot return to its starting folder
    // must not continue.
    if (chdir(previous) != 0) std::abort();
    return 0;
}
