/*
 * Checks a host from outside: each test builds one from TestHostSettings and looks components up
 * in its registry by three-letter code, as a library would. The host's own accessors, such as
 * Application() and Modules(), then set or read the state behind those interfaces. Tests that load
 * libraries compare the registry's trail, a running list of components taken and given back, to
 * see that a load and its exit balance. A code has to be left out of the settings before a test
 * can register its own object under it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "host/host.h"
#include "interfaces/app.h"
#include "interfaces/fmg.h"
#include "interfaces/tx2.h"
#include "tests/foundation/shell_probe.h"
#include "tests/host/temporary_folder.h"

namespace {

TEST(Host, OffersEveryComponentItHasAndTX2OnlyOnRequest) {
    Host host(TestHostSettings());
    for (const char* code : {"DBG", "MEM", "APP", "DLL", "FMG", "RND", "TXT", "CLK", "FAD"})
        EXPECT_TRUE(host.Registry().IsRegistered(code)) << code;
    EXPECT_FALSE(host.Registry().IsRegistered("TX2"));
    EXPECT_FALSE(host.Register("MEM", &host));  // a second registration of a code is refused

    // TX2 has two ends: the character set goes in through Language() and must come out of the
    // interface found in the registry, which shows that both reach the same state.
    HostSettings settings = TestHostSettings();
    settings.registerLanguageSupport = true;
    Host withLanguage(settings);
    withLanguage.Language().SetCharacterSet(128);
    auto* language = static_cast<LanguageSupportInterface*>(withLanguage.Registry().Find("TX2"));
    ASSERT_NE(language, nullptr);
    EXPECT_EQ(language->tx2GetCharacterSet(), 128);
}

// Stands in for the host's FMG; answering "none" to everything is enough here.
class FileManagerFake final : public FileManagerInterface {
public:
    int fmgOpenArchive(const char*) override { return 0; }
    int fmgCloseArchive(const char*) override { return 0; }
    // The comma operator counts the call first and then yields -1, so each attempt to open is
    // counted although none succeeds.
    int fmgOpenFile(const char*, int) override { return ++opened, -1; }
    void fmgCloseFile(int) override {}
    int fmgReadFile(int, void*, int) override { return -1; }
    void fmgSeekFile(int, int, int) override {}
    int fmgCreateFile(const char*) override { return -1; }
    int fmgWriteFile(int, const void*, int) override { return -1; }
    int fmgFileExists(const char*, int) override { return 0; }
    int fmgGetFileSize(const char*) override { return -1; }
    void fmgPushFolder() override {}
    void fmgPopFolder() override {}
    void fmgGetReceivedFileFolder(char* buffer, int size) override {
        if (size > 0) buffer[0] = '\0';
    }
    void fmgClearReceivedFiles(int) override {}
    void fmgStoreReceivedFile(const char*, const void*, int) override {}
    int fmgGetFileStamp(const char*) override { return 0; }
    int opened = 0;
};

TEST(Host, LeavesChosenCodesToFakes) {
    HostSettings settings = TestHostSettings();
    // These codes must be withheld while the host is built, because Register refuses a code that
    // is already taken.
    settings.unregisteredCodes = {"FMG", "CLK"};
    Host host(settings);
    EXPECT_FALSE(host.Registry().IsRegistered("CLK"));
    FileManagerFake fake;
    ASSERT_TRUE(host.Register("FMG", &fake));
    EXPECT_EQ(host.Registry().Find("FMG"), &fake);
    // A library loaded now binds the fake in its shell.
    ASSERT_TRUE(host.Modules().dllLoadModule("ShellProbeA"));
    auto* probe = static_cast<ShellProbeInterface*>(host.Registry().Find("PRA"));
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->BoundCount(), 6);
    // Unloading here matters: locals die in reverse order, so the fake goes before the host, and a
    // library still loaded would then exit while bound to a dead object.
    EXPECT_TRUE(host.Modules().dllUnloadModule("ShellProbeA"));
}

TEST(Host, ApplicationIsHeadlessWithAFixedIdentity) {
    // Made before the host, which is expected to report this folder as the application's own.
    TemporaryFolder folder;
    Host host(TestHostSettings());
    auto* application = static_cast<ApplicationInterface*>(host.Registry().Find("APP"));
    ASSERT_NE(application, nullptr);
    EXPECT_EQ(application->appIsActive(), 1);
    EXPECT_EQ(application->appIsWindowed(), 1);
    EXPECT_EQ(application->appProcessMessages(), 1);
    std::string expectedFolder = folder.Path();
    // The interface reports Windows separators, so /tmp/a is expected as \tmp\a.
    std::replace(expectedFolder.begin(), expectedFolder.end(), '/', '\\');
    EXPECT_EQ(std::string(application->appGetApplicationFolder()), expectedFolder);
    EXPECT_NE(application->appGetWindowHandle(), nullptr);
    Host other(TestHostSettings());
    auto* otherApplication = static_cast<ApplicationInterface*>(other.Registry().Find("APP"));
    // Compares the 16 bytes, not the pointers, so two hosts must agree on the value wherever each
    // keeps it.
    EXPECT_EQ(std::memcmp(application->appGetApplicationGuid(), otherApplication->appGetApplicationGuid(), 16), 0);

    application->appFullScreenPrepare();
    application->appFullScreenPlaceWindow(0, 0, 800, 600);
    application->appFullScreenNotify(0);
    EXPECT_EQ(host.Application().FullScreenCalls(), (std::vector<std::string>{"prepare", "place 0 0 800 600", "notify 0"}));
    host.Application().SetActive(false);
    host.Application().RequestClose();
    EXPECT_EQ(application->appIsActive(), 0);
    EXPECT_EQ(application->appProcessMessages(), 0);
}

TEST(Host, AFailedLibraryIsUnloadedAndFreesWhatItHeld) {
    Host host(TestHostSettings());
    // Building the host may already have left entries, so only those added after this point are
    // compared.
    size_t start = host.Registry().trail.size();
    EXPECT_EQ(host.Modules().dllLoadModule("FailingInit"), 0);
    EXPECT_FALSE(host.Modules().IsLoaded("FailingInit"));
    EXPECT_EQ(host.Memory().BlocksOf("FAIL"), 0);
    std::vector<std::string> trail(host.Registry().trail.begin() + static_cast<long>(start), host.Registry().trail.end());
    // Six components are taken and then released last first, even though the load fails.
    EXPECT_EQ(trail, (std::vector<std::string>{"+DBG", "+MEM", "+APP", "+DLL", "+FMG", "+RND", "-RND", "-FMG", "-DLL",
                                               "-APP", "-MEM", "-DBG"}));
}

TEST(Host, LibrariesStillLoadedAtTheEndGoThroughTheirExit) {
    Host host(TestHostSettings());
    ASSERT_TRUE(host.Modules().dllLoadModule("ShellProbeA"));
    ASSERT_TRUE(host.Modules().dllLoadModule("ShellProbeLongCode"));
    EXPECT_EQ(host.Modules().LoadedModules(), (std::vector<std::string>{"ShellProbeA", "ShellProbeLongCode"}));
    size_t start = host.Registry().trail.size();
    host.Modules().UnloadAll();  // what the host does when it ends
    EXPECT_TRUE(host.Modules().LoadedModules().empty());
    // Counted from after both loads, so these are exits only: 2 libraries times the 6 releases
    // seen in the failed load above.
    EXPECT_EQ(host.Registry().trail.size() - start, 12u);
    EXPECT_FALSE(host.Registry().IsRegistered("PRA"));
    EXPECT_FALSE(host.Registry().IsRegistered("PRB"));
    // LONGCOD has seven characters, the length at which MEM cuts longer owner codes.
    EXPECT_EQ(host.Memory().BlocksOf("PRA") + host.Memory().BlocksOf("LONGCOD"), 0);
}

}  // namespace
