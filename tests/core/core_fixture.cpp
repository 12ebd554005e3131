/*
 * Gives each test a host of its own, rooted in a new temporary folder that is also the current
 * folder, and takes it down in reverse order afterwards.
 */
#include "tests/core/core_fixture.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>

void CoreHostTest::SetUp() {
    char current[PATH_MAX];
    ASSERT_NE(getcwd(current, sizeof current), nullptr);
    m_previousFolder = current;
    folder = std::make_unique<TemporaryFolder>();
    ASSERT_FALSE(folder->Path().empty());
    ASSERT_EQ(chdir(folder->Path().c_str()), 0);
    host = std::make_unique<Host>(Settings());
}

void CoreHostTest::TearDown() {
    // The host goes while its folder is still there, and the process leaves the folder before that
    // is dropped.
    host.reset();
    if (!m_previousFolder.empty()) {
        ASSERT_EQ(chdir(m_previousFolder.c_str()), 0);
    }
    folder.reset();
}

HostSettings CoreHostTest::Settings() const {
    HostSettings settings = TestHostSettings();
    settings.dataRoot = folder->Path();
    settings.textFolder = folder->Path() + "/text";
    return settings;
}

void CoreHostTest::RestartHost() {
    // Without this reset the new host would be built while the old one was still alive.
    host.reset();
    host = std::make_unique<Host>(Settings());
}
