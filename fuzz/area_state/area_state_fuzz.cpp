// The campaign's area state record from outside bytes. Checks: loading never keeps more entries
// than the bytes hold; a record loaded whole is exactly the bytes it was read from, so saving it
// writes them back unchanged; a record cut short reports failure; and restoring any loaded record
// into a small theater stays inside its areas and targets.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/shell.h"
#include "fuzz/support/host_folder.h"
#include "interfaces/fmg.h"
#include "mission/world/target_database.h"

namespace {

std::vector<uint8_t> _ReadBack(const std::string& path) {
    std::vector<uint8_t> bytes;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return bytes;
    uint8_t buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(file);
    return bytes;
}

// Two areas of two targets each, enough for RestoreState to copy into and recount.
struct SmallTheater {
    TargetDatabaseClass world;
    TargetType type{};
    TargetClass* pointers[2][2];
    SmallTheater() {
        type.kind = SAM_RADAR;
        world.areas.Allocate(2);
        world.targets.Allocate(4);
        for (int a = 0; a < 2; ++a) {
            for (int t = 0; t < 2; ++t) {
                pointers[a][t] = &world.targets[a * 2 + t];
                pointers[a][t]->type = &type;
                pointers[a][t]->index = t;
            }
            world.areas[a].targets = pointers[a];
            world.areas[a].targetCount = 2;
        }
    }
    ~SmallTheater() {
        for (int a = 0; a < 2; ++a) {
            world.areas[a].targets = nullptr;
            world.areas[a].targetCount = 0;
        }
    }
};

void _Exercise(FileManagerInterface* fmg, FuzzFolder& folder, const uint8_t* data, size_t size);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Host& host = FuzzHost("area_state");
    (void)host;
    if (size > (1u << 20)) return 0;
    FuzzFolder& folder = FuzzDataFolder("area_state");
    const std::string input = folder.path + "/input.bin";
    std::FILE* file = std::fopen(input.c_str(), "wb");
    if (!file) return 0;
    if (size > 0) std::fwrite(data, 1, size, file);
    std::fclose(file);

    FileManagerInterface* fmg = ShellFileManager();
    if (!fmg) std::abort();
    // The file manager opens names relative to the current folder: the input's folder.
    char previous[4096];
    if (!getcwd(previous, sizeof previous)) return 0;
    if (chdir(folder.path.c_str()) != 0) return 0;
    _Exercise(fmg, folder, data, size);
    if (chdir(previous) != 0) std::abort();
    return 0;
}

namespace {

void _Exercise(FileManagerInterface* fmg, FuzzFolder& folder, const uint8_t* data, size_t size) {
    int handle = fmg->fmgOpenFile("input.bin", 0);
    if (handle == -1) std::abort();
    AreaStateArrays record;
    int loaded = record.Load(handle);
    fmg->fmgCloseFile(handle);

    size_t held = 8 + 12 * static_cast<size_t>(record.areas.count) + 8 * static_cast<size_t>(record.targets.count);
    if (record.areas.count < 0 || record.targets.count < 0 || held > size + 8) std::abort();
    if (loaded) {
        if (held > size) std::abort();
        int out = fmg->fmgCreateFile("saved.bin");
        if (out == -1) std::abort();
        int saved = record.Save(out);
        fmg->fmgCloseFile(out);
        std::vector<uint8_t> bytes = _ReadBack(folder.path + "/saved.bin");
        if (!saved || bytes.size() != held || std::memcmp(bytes.data(), data, held) != 0) std::abort();
    }
    static SmallTheater* theater = new SmallTheater;
    theater->world.RestoreState(&record);
}

}  // namespace
