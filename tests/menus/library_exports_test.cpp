// The exports of every built engine library on a recording registry in front of the host's: each
// initialises its component before registering it and exits it before unregistering it.
#include <dlfcn.h>

#include <string>
#include <vector>

#include "interfaces/library_exports.h"
#include "interfaces/registry.h"
#include "tests/menus/menu_fixture.h"

namespace {

// The shell's own components, bound around every library's life.
bool IsShellCode(const std::string& code) {
    return code == "MEM" || code == "DBG" || code == "APP" || code == "DLL" || code == "FMG" || code == "RND";
}

class RecordingRegistry final : public ComponentRegistryInterface {
public:
    explicit RecordingRegistry(ComponentRegistryInterface* inner) : m_inner(inner) {}
    std::vector<std::string> calls;

    int RegisterComponent(const char* code, void* object, int argument) override {
        calls.push_back(std::string("Register ") + code);
        return m_inner->RegisterComponent(code, object, argument);
    }
    int UnregisterComponent(const char* code) override {
        calls.push_back(std::string("Unregister ") + code);
        return m_inner->UnregisterComponent(code);
    }
    int AcquireComponent(const char* code, void** variable) override {
        calls.push_back(std::string("Acquire ") + code);
        return m_inner->AcquireComponent(code, variable);
    }
    int ReleaseComponent(const char* code, void** variable) override {
        calls.push_back(std::string("Release ") + code);
        return m_inner->ReleaseComponent(code, variable);
    }

private:
    ComponentRegistryInterface* m_inner;
};

struct EngineLibrary {
    const char* name;
    const char* code;
};

// The libraries loaded alone that register one component (Renderworks registers two).
const EngineLibrary kLibraries[] = {{"Panelworks", "MNU"}, {"Sparkfield", "PTS"}, {"Camwarden", "VMG"},
                                    {"Earthworks", "TER"}, {"Weatherworks", "ENV"}};

}  // namespace

TEST_F(MenuTest, EngineLibrariesInitialiseBeforeRegisteringAndExitBeforeUnregistering) {
    // Panelworks registers MNU itself here.
    host->Unregister("MNU");
    int checked = 0;
    for (const EngineLibrary& library : kLibraries) {
        std::string file = std::string(ENGINE_BINARY_DIR "/lib/") + library.name + ".so";
        void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) continue;  // not built in this tree
        auto initDll = reinterpret_cast<InitDLLFunction>(dlsym(handle, "InitDLL"));
        auto exitDll = reinterpret_cast<ExitDLLFunction>(dlsym(handle, "ExitDLL"));
        ASSERT_NE(initDll, nullptr) << library.name;
        ASSERT_NE(exitDll, nullptr) << library.name;
        RecordingRegistry registry(&host->Registry());
        initDll(0, &registry);
        std::vector<std::string> started = registry.calls;
        registry.calls.clear();
        exitDll();
        std::vector<std::string> ended = registry.calls;
        dlclose(handle);
        ++checked;

        // Start: every component the library's own object acquires comes before its registration,
        // and the registration is the last call.
        ASSERT_FALSE(started.empty()) << library.name;
        EXPECT_EQ(started.back(), std::string("Register ") + library.code) << library.name;
        // Exit: the component's own releases come before the unregistration; after it only the
        // shell lets go of its components.
        size_t unregister = 0;
        for (; unregister < ended.size(); ++unregister)
            if (ended[unregister] == std::string("Unregister ") + library.code) break;
        ASSERT_LT(unregister, ended.size()) << library.name;
        for (size_t i = unregister + 1; i < ended.size(); ++i)
            EXPECT_TRUE(IsShellCode(ended[i].substr(ended[i].find(' ') + 1))) << library.name << ": " << ended[i];
    }
    EXPECT_GE(checked, 1);
}
