#include "tests/core/core_fixture.h"

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {
int _RemoveEntry(const char* path, const struct stat*, int, struct FTW*) { return remove(path); }
}  // namespace

TemporaryFolder::TemporaryFolder() {
    std::string pattern = (std::getenv("TMPDIR") ? std::string(std::getenv("TMPDIR")) : std::string("/tmp")) +
                          "/core_test_XXXXXX";
    char* made = mkdtemp(pattern.data());
    m_path = made ? made : "";
}

TemporaryFolder::~TemporaryFolder() {
    if (!m_path.empty()) nftw(m_path.c_str(), _RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

void TemporaryFolder::MakeFolder(const std::string& relativePath) const {
    std::string path = m_path;
    std::stringstream parts(relativePath);
    std::string part;
    while (std::getline(parts, part, '/')) {
        if (part.empty()) continue;
        path += "/" + part;
        mkdir(path.c_str(), 0755);
    }
}

std::string TemporaryFolder::Write(const std::string& relativePath, const std::string& content) const {
    size_t slash = relativePath.find_last_of('/');
    if (slash != std::string::npos) MakeFolder(relativePath.substr(0, slash));
    std::string path = m_path + "/" + relativePath;
    std::ofstream out(path, std::ios::binary);
    out << content;
    return path;
}

std::string TemporaryFolder::Read(const std::string& relativePath) const {
    std::ifstream in(m_path + "/" + relativePath, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

bool TemporaryFolder::Exists(const std::string& relativePath) const {
    struct stat info;
    return stat((m_path + "/" + relativePath).c_str(), &info) == 0;
}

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
    host.reset();
    host = std::make_unique<Host>(Settings());
}
