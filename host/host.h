// The stand-in host: owns the registry and every host component, binds its own shell under "HOST",
// and loads deliverables. simhost and every test that loads deliverables link this library.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "host/components/application.h"
#include "host/components/controls.h"
#include "host/components/debug_channel.h"
#include "host/components/display.h"
#include "host/components/fader.h"
#include "host/components/force_feedback.h"
#include "host/components/file_manager.h"
#include "host/components/frame_clock.h"
#include "host/components/input.h"
#include "host/components/language_support.h"
#include "host/components/memory.h"
#include "host/components/messages.h"
#include "host/components/module_loader.h"
#include "host/components/object_manager.h"
#include "host/components/random_numbers.h"
#include "host/components/sound.h"
#include "host/components/speech.h"
#include "host/components/text_tables.h"
#include "host/components/world.h"
#include "host/components/folders.h"
#include "host/components/options.h"
#include "host/registry.h"

#include "core/shell.h"

struct HostSettings {
    // Folders searched for Name.so, in order.
    std::vector<std::string> deliverableFolders;
    // Report unopened files, failed modules, missing components and every library's diagnostic
    // texts (DebugTrace, through DBG) to standard error.
    bool verbose = false;
    // Codes the host leaves unregistered, so a test's fakes can take their place.
    std::vector<std::string> unregisteredCodes;
    // TX2 is optional; callers fall back to character set 0 without it.
    bool registerLanguageSupport = false;
    // Optional codes this run has no use for (MSN without a mode library): under verbose their
    // absence is no news, and is not reported. TX2 is not either while it is not offered.
    std::vector<std::string> unneededCodes;
    // Folder for files received from a network host; empty = a fresh temporary folder, removed
    // when the host ends. Never inside the data root.
    std::string receivedFileFolder;
    // Folder of the ".str" text tables; empty = "text" under the data root.
    std::string textFolder;
    // Root of the options file ("Options.ini") and of MMG's folders; empty = the current folder
    // when the host starts.
    std::string dataRoot;
    // Frame times come from a script instead of the real clock (see HostFrameClock).
    bool scriptedClock = false;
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
    HostDebugChannel& Debug() { return m_debug; }
    HostModuleLoader& Modules() { return *m_modules; }
    HostApplication& Application() { return m_application; }
    HostFileManager& Files() { return *m_files; }
    HostRandomNumbers& Random() { return m_random; }
    HostFrameClock& Clock() { return m_clock; }
    HostFader& Fader() { return m_fader; }
    HostDisplay& Display() { return m_display; }
    HostTextTables& Texts() { return *m_texts; }
    HostOptions& Options() { return *m_options; }
    HostFolders& Folders() { return *m_folders; }
    HostLanguageSupport& Language() { return m_language; }
    HostObjectManager& Objects() { return *m_objects; }
    HostWorld& World() { return *m_world; }
    HostSound& Sound() { return m_sound; }
    HostSpeech& Speech() { return m_speech; }
    HostMessages& Messages() { return m_messages; }
    HostControls& Controls() { return m_controls; }
    HostInput& Input() { return m_input; }
    HostForceFeedback& ForceFeedback() { return m_forceFeedback; }
    const HostSettings& Settings() const { return m_settings; }

    // Registers a component (a host component, or a test's fake) under code.
    bool Register(const char* code, void* object, int argument = 0);
    void Unregister(const char* code);
    // False for the codes the settings leave to fakes.
    bool Offers(const char* code) const;
    // False for the optional codes the run has no use for (their absence is not reported).
    bool Needs(const char* code) const;

private:
    HostSettings m_settings;
    HostRegistry m_registry;
    HostMemoryManager m_memory;
    HostDebugChannel m_debug;
    HostApplication m_application;
    HostRandomNumbers m_random;
    HostFrameClock m_clock;
    HostFader m_fader;
    HostDisplay m_display;
    HostLanguageSupport m_language;
    HostSound m_sound;
    HostSpeech m_speech;
    HostMessages m_messages;
    HostControls m_controls;
    HostInput m_input;
    HostForceFeedback m_forceFeedback;
    std::unique_ptr<HostModuleLoader> m_modules;
    std::unique_ptr<HostFileManager> m_files;
    std::unique_ptr<HostTextTables> m_texts;
    std::unique_ptr<HostOptions> m_options;
    std::unique_ptr<HostFolders> m_folders;
    std::unique_ptr<HostObjectManager> m_objects;
    std::unique_ptr<HostWorld> m_world;
    std::vector<std::string> m_ownCodes;
    // The host's shell is one per process: a host made while another lives (tests) keeps the
    // other's shell here and puts it back when it ends, so hosts in one process must nest.
    ApplicationShell m_enclosingShell;
    // The reporter of unreadable files before a verbose host set its own.
    void (*m_enclosingReporter)(const char* name, const char* reason) = nullptr;

    // Registers code unless the settings leave it to a fake.
    void _Offer(const char* code, void* object);
    void _RegisterComponents();
};
