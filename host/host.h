// The stand-in host: owns the registry and every host component, binds its own shell under "HOST",
// and loads deliverables. simhost and every test that loads deliverables link this library.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "host/components/debug_channel.h"
#include "host/components/memory.h"
#include "host/components/module_loader.h"
#include "host/registry.h"

struct HostSettings {
    // Folders searched for Name.so, in order.
    std::vector<std::string> deliverableFolders;
    // Report unopened files, failed modules and missing components to standard error.
    bool verbose = false;
};

// Deliverable folders for tests: test deliverables first, then the real ones.
HostSettings TestHostSettings();

class Host {
public:
    explicit Host(HostSettings settings);
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    HostRegistry& Registry() { return m_registry; }
    HostMemoryManager& Memory() { return m_memory; }
    HostModuleLoader& Modules() { return *m_modules; }
    const HostSettings& Settings() const { return m_settings; }

    // Registers a component (a host component, or a test's fake) under code.
    bool Register(const char* code, void* object, int argument = 0);
    void Unregister(const char* code);

private:
    HostSettings m_settings;
    HostRegistry m_registry;
    HostMemoryManager m_memory;
    HostDebugChannel m_debug;
    std::unique_ptr<HostModuleLoader> m_modules;
    std::vector<std::string> m_ownCodes;
};
