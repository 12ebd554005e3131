// A host with its own temporary data root as the current folder, for tests of the core library
// and of the host components that lend its documents.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/host.h"
#include "tests/support/temporary_folder.h"

// path with its '/' turned into '\\', as the system sees operating-system folders.
inline std::string WindowsStyle(std::string path) {
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

// A Host whose data root is a temporary folder, which is also the current folder while the test
// runs (the previous one is restored afterwards).
class CoreHostTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    HostSettings Settings() const;
    // Rebuilds the host (e.g. to see what a fresh host reads from the files).
    void RestartHost();

    std::unique_ptr<TemporaryFolder> folder;
    std::unique_ptr<Host> host;

private:
    std::string m_previousFolder;
};
