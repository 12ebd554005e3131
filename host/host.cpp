#include "host/host.h"

#include <cstdio>

#include "core/shell.h"

HostSettings TestHostSettings() {
    HostSettings settings;
    settings.deliverableFolders = {ENGINE_TESTLIB_DIR, ENGINE_LIB_DIR};
    return settings;
}

namespace {
Host* g_VerboseHost = nullptr;
void _ReportMissing(const char* code) {
    if (g_VerboseHost) std::fprintf(stderr, "simhost: component %s was asked for and is not registered\n", code);
}
void _ReportModuleFailure(const char* path, const char* reason) {
    if (g_VerboseHost) std::fprintf(stderr, "simhost: module %s failed to load: %s\n", path, reason);
}
}  // namespace

Host::Host(HostSettings settings) : m_settings(std::move(settings)) {
    m_modules = std::make_unique<HostModuleLoader>(&m_registry, m_settings.deliverableFolders);
    if (m_settings.verbose) {
        g_VerboseHost = this;
        m_registry.onMissing = _ReportMissing;
        m_modules->onFailure = _ReportModuleFailure;
    }
    Register("DBG", &m_debug);
    Register("MEM", &m_memory);
    Register("DLL", m_modules.get());
    // The host's own shell, so documents it lends are MEM memory under "HOST".
    InitApplicationShell("HOST", &m_registry);
}

Host::~Host() {
    ExitApplicationShell("HOST");
    m_modules.reset();
    for (auto it = m_ownCodes.rbegin(); it != m_ownCodes.rend(); ++it) m_registry.UnregisterComponent(it->c_str());
    if (g_VerboseHost == this) g_VerboseHost = nullptr;
}

bool Host::Register(const char* code, void* object, int argument) {
    if (!m_registry.RegisterComponent(code, object, argument)) return false;
    m_ownCodes.emplace_back(code);
    return true;
}

void Host::Unregister(const char* code) { m_registry.UnregisterComponent(code); }
