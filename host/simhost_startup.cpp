#include "host/simhost_startup.h"

#include <cstdio>
#include <cstring>

#include "host/host.h"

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
        std::string("usage: simhost [--data DIR] [--mode Campaign|Solosortie|Netsortie|Quickfray|Netmelee] [--verbose]\n") +
        FlightUsage() + MenusUsage();
    return usage.c_str();
}

bool ParseSimhostArguments(int argc, const char* const* argv, SimhostOptions& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const OptionRule* rule = nullptr;
        for (const OptionRule& candidate : kOptionRules)
            if (std::strcmp(argv[i], candidate.name) == 0) rule = &candidate;
        if (!rule) {
            int taken = ParseMenusArgument(argc, argv, &i, options.menus, error);
            if (taken == 0) taken = ParseFlightArgument(argc, argv, &i, options.flight, error);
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
    return true;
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
            if (options.verbose) std::fprintf(stderr, "simhost: mode library %s is not built\n", options.mode.c_str());
            failed = true;
        } else {
            failed |= !_Load(host, options.mode.c_str(), options.verbose);
        }
    }
    for (const char* name : kLibrariesAfterMode) failed |= !_Load(host, name, options.verbose);
    return failed ? SIMHOST_EXIT_FAILED : SIMHOST_EXIT_NORMAL;
}
