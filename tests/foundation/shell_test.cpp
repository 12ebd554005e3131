/*
 * Checks how a library's shell binds the host's shared components, charges memory to its owner and
 * lets go of both again. Apart from the test of the host's own shell, the tests load probe
 * libraries through the module loader and fetch each probe from the registry to act from inside
 * its library. The outcome is read on the host's side, from the registry's trail of acquired (+)
 * and released (-) codes and from the memory component's block counts. A probe lives inside its
 * library, so its pointer is good only between load and unload.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/shell.h"
#include "host/host.h"
#include "tests/foundation/shell_probe.h"

namespace {

// Copies the entries added since the trail had the length start, which leaves out whatever was
// bound earlier.
std::vector<std::string> TrailFrom(const HostRegistry& registry, size_t start) {
    return std::vector<std::string>(registry.trail.begin() + static_cast<long>(start), registry.trail.end());
}

// The code is the one the component is registered under, not the owner code: the second library is
// found as PRB although it owns memory as LONGCOD. The cast checks nothing, so the code must
// belong to a probe; null stays null.
ShellProbeInterface* Probe(Host& host, const char* code) {
    return static_cast<ShellProbeInterface*>(host.Registry().Find(code));
}

TEST(ApplicationShell, TwoLibrariesKeepSeparateShellsAndOwners) {
    Host host(TestHostSettings());
    // Taken after the host is up, so the host's own bindings are not counted as the library's.
    size_t start = host.Registry().trail.size();
    ASSERT_TRUE(host.Modules().dllLoadModule("ShellProbeA.DLL"));
    EXPECT_EQ(TrailFrom(host.Registry(), start),
              (std::vector<std::string>{"+DBG", "+MEM", "+APP", "+DLL", "+FMG", "+RND"}));
    ASSERT_TRUE(host.Modules().dllLoadModule("shellprobelongcode"));

    ShellProbeInterface* a = Probe(host, "PRA");
    ShellProbeInterface* b = Probe(host, "PRB");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(a->OwnerCode(), "PRA");
    EXPECT_STREQ(b->OwnerCode(), "LONGCOD");  // an 8-character code is cut to 7
    EXPECT_STREQ(a->VersionText(), "v05.13.05");

    // Loading may already have left blocks under an owner, so the checks below compare
    // differences.
    long aBefore = host.Memory().BlocksOf("PRA");
    long bBefore = host.Memory().BlocksOf("LONGCOD");
    long long aBytesBefore = host.Memory().UsageOf("PRA").bytes;
    void* leak = a->AllocateBlock(100);
    ASSERT_NE(leak, nullptr);
    void* object = b->Allocate(40);
    EXPECT_EQ(host.Memory().BlocksOf("PRA"), aBefore + 1);
    EXPECT_EQ(host.Memory().BlocksOf("LONGCOD"), bBefore + 1);
    b->Release(object);
    EXPECT_EQ(host.Memory().BlocksOf("LONGCOD"), bBefore);

    // The deliberate leak shows under its owner until ExitDLL frees what the owner holds.
    EXPECT_EQ(host.Memory().UsageOf("PRA").bytes, aBytesBefore + 100);
    start = host.Registry().trail.size();
    ASSERT_TRUE(host.Modules().dllUnloadModule("Data\\Flight\\SHELLPROBEA.dll"));
    // The components are released in the reverse of the order in which they were bound.
    EXPECT_EQ(TrailFrom(host.Registry(), start),
              (std::vector<std::string>{"-RND", "-FMG", "-DLL", "-APP", "-MEM", "-DBG"}));
    EXPECT_EQ(host.Memory().BlocksOf("PRA"), 0);
    // Unloading one library frees its own blocks alone; the other owner's count does not move.
    EXPECT_EQ(host.Memory().BlocksOf("LONGCOD"), bBefore);
    EXPECT_TRUE(host.Modules().dllUnloadModule("ShellProbeLongCode"));
    EXPECT_EQ(host.Memory().BlocksOf("LONGCOD"), 0);
}

TEST(ApplicationShell, ExitWithAnotherCodeReleasesNothing) {
    Host host(TestHostSettings());
    ASSERT_TRUE(host.Modules().dllLoadModule("ShellProbeA"));
    ShellProbeInterface* probe = Probe(host, "PRA");
    size_t start = host.Registry().trail.size();
    // Owner codes are compared with their case, so "pra" does not match "PRA" and nothing is
    // released.
    EXPECT_EQ(probe->ExitShellWithCode("pra"), 0);
    EXPECT_EQ(probe->ExitShellWithCode("XYZ"), 0);
    EXPECT_TRUE(TrailFrom(host.Registry(), start).empty());
    // Counts which of the six components this host registers, each true adding 1, so the test
    // holds for a host that offers fewer.
    int offered = 0;
    for (const char* code : {"DBG", "MEM", "APP", "DLL", "FMG", "RND"}) offered += host.Registry().IsRegistered(code);
    EXPECT_EQ(probe->BoundCount(), offered);
    EXPECT_TRUE(host.Modules().dllUnloadModule("ShellProbeA"));
}

TEST(ApplicationShell, HeapBlocksFromBeforeBindingNeverReachMemory) {
    Host host(TestHostSettings());
    ASSERT_TRUE(host.Modules().dllLoadModule("ShellProbeA"));
    ShellProbeInterface* probe = Probe(host, "PRA");
    long before = host.Memory().TotalBlocks();
    // memFree aborts on a block it did not hand out: reaching it would end the test.
    probe->Release(probe->HeapBlockFromBeforeBinding());
    EXPECT_EQ(host.Memory().TotalBlocks(), before);
    EXPECT_TRUE(host.Modules().dllUnloadModule("ShellProbeA"));
}

TEST(ApplicationShell, AfterExitAllocationUsesTheHeapAndDeleteIgnoresIt) {
    Host host(TestHostSettings());
    ASSERT_TRUE(host.Modules().dllLoadModule("ShellProbeA"));
    ShellProbeInterface* probe = Probe(host, "PRA");
    ASSERT_NE(probe->AllocateBlock(16), nullptr);
    // The shell is closed from inside while the library stays loaded, so the probe can still be
    // called. The unload at the end runs ExitDLL, and with it a second exit, and must still
    // succeed.
    EXPECT_NE(probe->ExitShellWithCode("PRA"), 0);
    EXPECT_EQ(probe->BoundCount(), 0);
    EXPECT_EQ(host.Memory().BlocksOf("PRA"), 0);  // the exit freed what the owner held
    long before = host.Memory().TotalBlocks();
    void* block = probe->Allocate(32);
    ASSERT_NE(block, nullptr);
    // An unchanged total shows that the 32 bytes did not come from the memory component.
    EXPECT_EQ(host.Memory().TotalBlocks(), before);
    EXPECT_EQ(probe->AllocateBlock(16), nullptr);  // container memory needs MEM
    // Ignored now; the library frees its heap blocks when it unloads (the leak check sees it).
    probe->Release(block);
    EXPECT_TRUE(host.Modules().dllUnloadModule("ShellProbeA"));
}

TEST(ApplicationShell, HostBindsItsOwnShellFirst) {
    Host host(TestHostSettings());
    // This is the test program's own g_Shell, separate from the one inside each library.
    EXPECT_STREQ(g_Shell.ownerCode, "HOST");
    // Stops the test before begin() + 6 could step past the end of a shorter trail.
    ASSERT_GE(host.Registry().trail.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(host.Registry().trail.begin(), host.Registry().trail.begin() + 6),
              (std::vector<std::string>{"+DBG", "+MEM", "+APP", "+DLL", "+FMG", "+RND"}));
    long before = host.Memory().BlocksOf("HOST");
    void* block = AllocBlockMemory(8);
    EXPECT_EQ(host.Memory().BlocksOf("HOST"), before + 1);
    FreeBlockMemory(block);
}

TEST(ApplicationShell, ClassAllocationFailingInMemorySkipsTheConstructor) {
    Host host(TestHostSettings());
    ASSERT_TRUE(host.Modules().dllLoadModule("ShellProbeA"));
    ShellProbeInterface* probe = Probe(host, "PRA");
    int constructed = probe->ProbeObjectsConstructed();
    // One failure is armed, so the first creation fails and the second succeeds: the count stays
    // at constructed, then rises by one.
    host.Memory().FailNextAllocations(1);
    EXPECT_EQ(probe->CreateProbeObject(), nullptr);
    EXPECT_EQ(probe->ProbeObjectsConstructed(), constructed);
    EXPECT_NE(probe->CreateProbeObject(), nullptr);
    EXPECT_EQ(probe->ProbeObjectsConstructed(), constructed + 1);
    EXPECT_TRUE(host.Modules().dllUnloadModule("ShellProbeA"));
}

}  // namespace
