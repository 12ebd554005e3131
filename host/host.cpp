#include "host/host.h"

#include <algorithm>
#include <cstdio>

#include "host/components/regular_file.h"
#include "interfaces/game_object.h"
#include "interfaces/msn.h"


HostSettings TestHostSettings() {
    HostSettings settings;
    settings.deliverableFolders = {ENGINE_TESTLIB_DIR, ENGINE_LIB_DIR};
    return settings;
}

namespace {
Host* g_VerboseHost = nullptr;
void _ReportMissing(const char* code) {
    if (!g_VerboseHost || !g_VerboseHost->Needs(code)) return;
    std::fprintf(stderr, "simhost: component %s was asked for and is not registered\n", code);
}
void _ReportModuleFailure(const char* path, const char* reason) {
    if (g_VerboseHost) std::fprintf(stderr, "simhost: module %s failed to load: %s\n", path, reason);
}
void _ReportUnreadableFile(const char* path, const char* reason) {
    if (g_VerboseHost) std::fprintf(stderr, "simhost: file %s could not be opened: it %s\n", path, reason);
}
}  // namespace

Host::Host(HostSettings settings) : m_settings(std::move(settings)) {
    m_modules = std::make_unique<HostModuleLoader>(&m_registry, m_settings.deliverableFolders);
    m_files = std::make_unique<HostFileManager>(m_settings.receivedFileFolder);
    m_texts = std::make_unique<HostTextTables>(m_settings.textFolder);
    m_folders = std::make_unique<HostFolders>(m_settings.dataRoot);
    m_objects = std::make_unique<HostObjectManager>(&m_registry, m_modules.get());
    // Absolute, so the rounds are found whichever folder a flight has changed into.
    m_objects->SetRoundFile(WindowsStyleFolder(m_settings.dataRoot) + HostObjectManager::DEFAULT_ROUND_FILE);
    // An aircraft taken over in the air trims its throttle for level flight: the lever the keys
    // move starts there, not at idle. An aircraft that set none (0) leaves the lever as it was.
    m_objects->onPlayerTakenOver = [this](int id) {
        ObjectInfoInterface* info = nullptr;
        m_objects->objQueryObjectInterface(id, OBJIF_INFO, reinterpret_cast<void**>(&info));
        float throttle = info ? info->GetFloatValue(4) : 0.0f;
        int control = m_controls.ctlGetControlId("THROTTLE_CONTROL");
        if (throttle > 0.0f && control != -1) m_controls.TakeOverValue(control, throttle * 1000.0f);
    };
    m_world = std::make_unique<HostWorld>(&m_registry);
    m_messages.SetRegistry(&m_registry);
    // Radio subtitles go to the flight's message lines, each under the name of the object the
    // radio names as the message's caller (the mission's answer while the message is queued).
    m_speech.SetSubtitleScreen(&m_messages);
    m_speech.nameSpeaker = [this]() -> std::string {
        auto* mission = static_cast<MissionControlInterface*>(m_registry.Find("MSN"));
        int caller = mission ? mission->msnGetRadioCaller() : -1;
        if (caller == -1) return std::string();
        ObjectInfoInterface* info = nullptr;
        m_objects->objQueryObjectInterface(caller, OBJIF_INFO, reinterpret_cast<void**>(&info));
        const char* name = info ? info->GetName() : nullptr;
        return name ? std::string(name) : std::string();
    };
    m_options = std::make_unique<HostOptions>(
        (m_settings.dataRoot.empty() ? std::string(".") : m_settings.dataRoot) + "/Options.ini");
    m_clock.SetScripted(m_settings.scriptedClock);
    if (m_settings.verbose) {
        g_VerboseHost = this;
        m_registry.onMissing = _ReportMissing;
        m_modules->onFailure = _ReportModuleFailure;
        m_enclosingReporter = RegularFile::GetUnreadableReporter();
        RegularFile::SetUnreadableReporter(_ReportUnreadableFile);
        m_debug.SetEnabled(true);
    }
    _RegisterComponents();
    // The host's own shell, bound before anything is lent, so lent documents are MEM memory
    // under "HOST".
    m_enclosingShell = g_Shell;
    InitApplicationShell("HOST", &m_registry);
}

// One line per component; registration order is the order simhost offers them in.
void Host::_RegisterComponents() {
    _Offer("DBG", &m_debug);
    _Offer("MEM", &m_memory);
    _Offer("APP", &m_application);
    _Offer("DLL", m_modules.get());
    _Offer("FMG", m_files.get());
    _Offer("RND", &m_random);
    _Offer("TXT", m_texts.get());
    _Offer("CLK", &m_clock);
    _Offer("FAD", &m_fader);
    _Offer("DSP", &m_display);
    _Offer("OPT", m_options.get());
    _Offer("MMG", m_folders.get());
    _Offer("OBJ", m_objects.get());
    _Offer("WLD", m_world.get());
    _Offer("SND", &m_sound);
    _Offer("SPC", &m_speech);
    _Offer("MSG", &m_messages);
    _Offer("INP", &m_input);
    _Offer("CTL", &m_controls);
    m_controls.SetInput(&m_input);
    _Offer("FFB", &m_forceFeedback);
    if (m_settings.registerLanguageSupport) _Offer("TX2", &m_language);
}

Host::~Host() {
    // Libraries go first: their exits release components and free under their own owners.
    // The flight's objects go back to their libraries before any library unloads.
    m_objects->UnloadObjectLibraries();
    m_world->wldExitWorld();
    m_modules->UnloadAll();
    // Lent documents are HOST memory: freed while the host's shell still holds MEM.
    m_options->Close();
    m_folders->Close();
    ExitApplicationShell("HOST");
    g_Shell = m_enclosingShell;
    for (auto it = m_ownCodes.rbegin(); it != m_ownCodes.rend(); ++it) m_registry.UnregisterComponent(it->c_str());
    m_texts.reset();
    m_files.reset();
    m_modules.reset();
    if (g_VerboseHost == this) {
        g_VerboseHost = nullptr;
        RegularFile::SetUnreadableReporter(m_enclosingReporter);
    }
}

bool Host::Needs(const char* code) const {
    if (!m_settings.registerLanguageSupport && std::string(code) == "TX2") return false;
    return std::find(m_settings.unneededCodes.begin(), m_settings.unneededCodes.end(), code) ==
           m_settings.unneededCodes.end();
}

bool Host::Offers(const char* code) const {
    return std::find(m_settings.unregisteredCodes.begin(), m_settings.unregisteredCodes.end(), code) ==
           m_settings.unregisteredCodes.end();
}

void Host::_Offer(const char* code, void* object) {
    if (Offers(code)) Register(code, object);
}

bool Host::Register(const char* code, void* object, int argument) {
    if (!m_registry.RegisterComponent(code, object, argument)) return false;
    m_ownCodes.emplace_back(code);
    return true;
}

void Host::Unregister(const char* code) {
    m_registry.UnregisterComponent(code);
    auto found = std::find(m_ownCodes.begin(), m_ownCodes.end(), code);
    if (found != m_ownCodes.end()) m_ownCodes.erase(found);
}
