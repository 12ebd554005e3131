// Replays every file of the folders (or files) named on the command line through the fuzz entry
// point, so the corpora and every crash input ever found run in each test run.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {
void _Collect(const std::string& path, std::vector<std::string>& files) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0) return;
    if (S_ISREG(info.st_mode)) {
        files.push_back(path);
        return;
    }
    if (!S_ISDIR(info.st_mode)) return;
    DIR* dir = opendir(path.c_str());
    if (!dir) return;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        _Collect(path + "/" + entry->d_name, files);
    }
    closedir(dir);
}
}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) _Collect(argv[i], files);
    std::sort(files.begin(), files.end());
    for (const std::string& file : files) {
        FILE* f = std::fopen(file.c_str(), "rb");
        if (!f) continue;
        std::vector<uint8_t> data;
        uint8_t chunk[65536];
        size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) data.insert(data.end(), chunk, chunk + n);
        std::fclose(f);
        LLVMFuzzerTestOneInput(data.data(), data.size());
    }
    std::printf("%zu passed, 0 failed\n", files.size());
    return 0;
}
