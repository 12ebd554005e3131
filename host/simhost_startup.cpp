#include "host/simhost_startup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <unistd.h>

#include "host/desktop/desktop_sound.h"
#include "host/desktop/desktop_window.h"
#include "host/host.h"

void RestartWithLargePageHeap(char** argv) {
#if defined(__SANITIZE_ADDRESS__)
    (void)argv;
#else
    const char* given = std::getenv("GLIBC_TUNABLES");
    std::string tunables = given ? given : "";
    if (tunables.find("glibc.malloc.hugetlb") != std::string::npos) return;
    std::string wanted = tunables.empty() ? "glibc.malloc.hugetlb=1" : tunables + ":glibc.malloc.hugetlb=1";
    if (setenv("GLIBC_TUNABLES", wanted.c_str(), 1) != 0) return;
    execv("/proc/self/exe", argv);
    if (given) setenv("GLIBC_TUNABLES", tunables.c_str(), 1);
    else unsetenv("GLIBC_TUNABLES");
#endif
}

const std::vector<const char*> kLibrariesBeforeMode = {
    "Earthworks",  // reseeds the shared generator, so it comes first
    "Renderworks", "Sparkfield", "DirectPlay", "Panelworks",
};
const std::vector<const char*> kObjectTypeLibraries = {"Wingframe", "Landfix", "Seahull", "Landmover", "Dartbody"};
const std::vector<const char*> kLibrariesAfterMode = {"Camwarden", "Weatherworks", "Skyloop"};
const std::vector<const char*> kModeLibraries = {"Campaign", "Solosortie", "Netsortie", "Quickfray", "Netmelee"};

namespace {

// One rule per option; a later option is one more line here.
struct OptionRule {
    const char* name;
    bool takesValue;
    bool (*apply)(SimhostOptions& options, const char* value, std::string& error);
};

bool _SetDataRoot(SimhostOptions& options, const char* value, std::string& error) {
    if (!*value) {
        error = "--data needs a folder";
        return false;
    }
    options.dataRoot = value;
    return true;
}

bool _SetVerbose(SimhostOptions& options, const char*, std::string&) {
    options.verbose = true;
    return true;
}

bool _SetMode(SimhostOptions& options, const char* value, std::string& error) {
    for (const char* mode : kModeLibraries)
        if (strcasecmp(mode, value) == 0) {
            options.mode = mode;
            return true;
        }
    error = std::string("--mode: no mode library is called ") + value;
    return false;
}

bool _SetUsage(SimhostOptions& options, const char*, std::string&) {
    options.showUsage = true;
    return true;
}

const OptionRule kOptionRules[] = {
    {"--data", true, _SetDataRoot},
    {"--verbose", false, _SetVerbose},
    {"--mode", true, _SetMode},
    {"--help", false, _SetUsage},
};

// "WIDTHxHEIGHT", each from 64 to 16384.
bool _ParseWindowSize(const char* text, int* width, int* height) {
    char* end = nullptr;
    long w = std::strtol(text, &end, 10);
    if (end == text || (*end != 'x' && *end != 'X')) return false;
    const char* second = end + 1;
    long h = std::strtol(second, &end, 10);
    if (end == second || *end) return false;
    if (w < 64 || h < 64 || w > 16384 || h > 16384) return false;
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return true;
}

// --window takes an optional size; --fullscreen asks for the window too. 1 when taken.
int _ParseWindowArgument(int argc, const char* const* argv, int* index, SimhostOptions& options,
                         std::string& error) {
    const char* option = argv[*index];
    if (std::strcmp(option, "--fullscreen") == 0) {
        options.window = options.fullScreen = true;
        return 1;
    }
    if (std::strcmp(option, "--window") != 0) return 0;
    options.window = true;
    if (*index + 1 < argc && argv[*index + 1][0] != '-') {
        const char* size = argv[++*index];
        if (!_ParseWindowSize(size, &options.windowWidth, &options.windowHeight)) {
            error = std::string("--window needs WIDTHxHEIGHT (64 to 16384 each), not ") + size;
            return -1;
        }
    }
    return 1;
}

bool _Load(Host& host, const char* name, bool verbose) {
    if (host.Modules().ModuleFile(name).empty()) {
        if (verbose) std::fprintf(stderr, "simhost: %s is not built; skipped\n", name);
        return true;
    }
    return host.Modules().dllLoadModule(name) != 0;
}

}  // namespace

const char* SimhostUsage() {
    static const std::string usage =
        std::string("usage: simhost [--data DIR] [--mode Campaign|Solosortie|Netsortie|Quickfray|Netmelee] [--verbose]\n"
                    "       [--window [WIDTHxHEIGHT]] [--fullscreen]\n") +
        FlightUsage() + MissionUsage() + NetworkUsage() + MenusUsage();
    return usage.c_str();
}

bool ParseSimhostArguments(int argc, const char* const* argv, SimhostOptions& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const OptionRule* rule = nullptr;
        for (const OptionRule& candidate : kOptionRules)
            if (std::strcmp(argv[i], candidate.name) == 0) rule = &candidate;
        if (!rule) {
            int windowTaken = _ParseWindowArgument(argc, argv, &i, options, error);
            if (windowTaken < 0) return false;
            if (windowTaken > 0) continue;
            int taken = ParseMenusArgument(argc, argv, &i, options.menus, error);
            if (taken == 0) taken = ParseFlightArgument(argc, argv, &i, options.flight, error);
            if (taken == 0) taken = ParseMissionArgument(argc, argv, &i, options.mission, error);
            if (taken == 0) taken = ParseNetworkArgument(argc, argv, &i, options.network, error);
            if (taken < 0) return false;
            if (taken > 0) continue;
            error = std::string("unknown argument ") + argv[i];
            return false;
        }
        const char* value = "";
        if (rule->takesValue) {
            if (i + 1 >= argc) {
                error = std::string(rule->name) + " needs a value";
                return false;
            }
            value = argv[++i];
        }
        if (!rule->apply(options, value, error)) return false;
    }
    if (!CheckMissionOptions(options.mission, options.mode, options.flight.run || options.menus.run, error) ||
        !CheckNetworkOptions(options.network, options.mode, options.flight.run, options.mission.Asked(),
                             options.flight.seconds > 0.0f, error))
        return false;
    // Instant action needs no mission named: the mode's own is flown, or the flight would go
    // without a mission or a terrain and fail.
    if (options.mode == kInstantActionMode && options.flight.run && !options.mission.Asked() && !options.network.Asked())
        options.mission.instantAction = true;
    // The menus keep their pixels when they are shown in a window or photographed (--screenshots):
    // F12, or a script's KEY F12, then takes a picture of the screen.
    options.menus.pictures = options.window || !options.flight.screenShots.empty();
    // The flight's own screenshot folder is its folder, in the data: pictures go where simhost was
    // started unless --screenshots names a folder.
    if ((options.flight.run || options.menus.pictures) && options.flight.screenShots.empty()) {
        std::error_code failure;
        std::filesystem::path here = std::filesystem::current_path(failure);
        if (!failure) options.flight.screenShots = here.string();
    }
    options.menus.screenShots = options.flight.screenShots;
    return true;
}

namespace {
void _TraceToStandardError(const char* line) { std::fprintf(stderr, "simhost: %s\n", line); }
}  // namespace

void AttachDesktop(Host& host, const SimhostOptions& options, HostDesktopWindow& window, HostDesktopSound& sound) {
    if (window.Open(options.windowWidth, options.windowHeight, options.fullScreen)) {
        window.Attach(host);
        host.Application().SetWindowed(!options.fullScreen);
    }
    if (sound.Open()) {
        host.Sound().SetOutput(&sound);
        host.Speech().SetOutput(&sound, HostDesktopSound::kSpeechChannel);
        if (options.verbose) host.Sound().onTrace = _TraceToStandardError;
    }
}

int LoadDeliverables(Host& host, const SimhostOptions& options) {
    bool failed = false;
    for (const char* name : kLibrariesBeforeMode) failed |= !_Load(host, name, options.verbose);
    // Object-type libraries are started by the host's OBJ through their own export; with no OBJ
    // (or a test's fake in its place) there is nothing to hand their factories to.
    if (host.Registry().Find("OBJ") != static_cast<void*>(&host.Objects())) {
        if (options.verbose) std::fprintf(stderr, "simhost: no host OBJ; object-type libraries skipped\n");
    } else {
        for (const char* name : kObjectTypeLibraries) {
            if (host.Modules().ModuleFile(name).empty()) {
                if (options.verbose) std::fprintf(stderr, "simhost: %s is not built; skipped\n", name);
                continue;
            }
            failed |= host.Objects().LoadObjectLibrary(name) < 0;
        }
    }
    if (!options.mode.empty()) {
        // A mode asked for by name must be there.
        if (host.Modules().ModuleFile(options.mode.c_str()).empty()) {
            // Asked for on the command line: said whether or not --verbose is on.
            std::fprintf(stderr, "simhost: --mode %s: the %s library is not built\n", options.mode.c_str(),
                         options.mode.c_str());
            failed = true;
        } else {
            failed |= !_Load(host, options.mode.c_str(), options.verbose);
        }
    }
    for (const char* name : kLibrariesAfterMode) failed |= !_Load(host, name, options.verbose);
    return failed ? SIMHOST_EXIT_FAILED : SIMHOST_EXIT_NORMAL;
}

bool ChangeModeLibrary(Host& host, const SimhostOptions& options, std::string& mode, const std::string& wanted) {
    HostModuleLoader& modules = host.Modules();
    // Newest first, as at the end: the libraries that bind the mode's components at start go
    // before the mode, and come back after the new one, in their start order.
    for (auto name = kLibrariesAfterMode.rbegin(); name != kLibrariesAfterMode.rend(); ++name)
        if (modules.IsLoaded(*name)) modules.dllUnloadModule(*name);
    if (!mode.empty() && modules.IsLoaded(mode.c_str())) modules.dllUnloadModule(mode.c_str());
    bool loaded = !modules.ModuleFile(wanted.c_str()).empty() && _Load(host, wanted.c_str(), options.verbose);
    if (loaded) {
        std::printf("mode loaded: %s\n", wanted.c_str());
        mode = wanted;
    } else {
        // Said whether or not --verbose is on: the player asked for it.
        std::fprintf(stderr, "simhost: the %s library could not be loaded\n", wanted.c_str());
        if (!mode.empty() && !_Load(host, mode.c_str(), options.verbose)) mode.clear();
    }
    for (const char* name : kLibrariesAfterMode) _Load(host, name, options.verbose);
    std::fflush(stdout);
    return loaded;
}
