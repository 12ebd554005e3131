// A test library that borrows the host's options ("OPB").
#include "core/ini_file.h"
#include "core/shell.h"
#include "interfaces/library_exports.h"
#include "interfaces/opt.h"
#include "interfaces/registry.h"
#include "tests/core/options_borrower.h"

namespace {

// Lends itself to the host as "OPB" and works on the host's options from inside a library. InitDLL
// sets up the shell before it registers g_Borrower, because both methods reach "OPT" through
// g_Shell.registry. A call acquires the component, borrows the document, reads or changes it, ends
// the loan and releases the component, in that order.
class OptionsBorrower final : public OptionsBorrowerInterface {
public:
    int ChangeOption(const char* section, const char* key, int value, int save) override {
        OptionsInterface* options = nullptr;
        AcquireComponentAs(g_Shell.registry, "OPT", &options);
        if (!options) return 0;
        IniFileClass* ini = nullptr;
        options->optLendOptions(&ini);
        int changed = ini ? ini->SetInt(section, key, value) : 0;
        // Both calls end the loan, so exactly one of them may run.
        if (save) options->optSaveOptions(&ini);
        else options->optReturnOptions(&ini);
        ReleaseComponentAs(g_Shell.registry, "OPT", &options);
        return changed;
    }

    int ReadOption(const char* section, const char* key, int defaultValue) override {
        OptionsInterface* options = nullptr;
        AcquireComponentAs(g_Shell.registry, "OPT", &options);
        if (!options) return defaultValue;
        IniFileClass* ini = nullptr;
        options->optLendOptions(&ini);
        int value = ini ? ini->GetInt(section, key, defaultValue) : defaultValue;
        options->optReturnOptions(&ini);
        ReleaseComponentAs(g_Shell.registry, "OPT", &options);
        return value;
    }
} g_Borrower;

}  // namespace

ENGINE_EXPORT int InitDLL(int registrationArgument, ComponentRegistryInterface* registry) {
    InitApplicationShell("OPB", registry);
    registry->RegisterComponent("OPB", &g_Borrower, registrationArgument);
    DebugTrace("OptionsBorrower DLL Initialized...");
    return 1;
}

ENGINE_EXPORT int ExitDLL() {
    DebugTrace("OptionsBorrower DLL Deinitialized...");
    // The registry must let go of g_Borrower while the shell is still up, since the object
    // disappears with the library.
    g_Shell.registry->UnregisterComponent("OPB");
    return ExitApplicationShell("OPB");
}
