// A fresh temporary folder that a test works in: entered on construction; on destruction the
// previous current folder comes back and the folder is removed.
#pragma once
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "hosttest-XXXXXX").string();
        m_path = mkdtemp(pattern.data()) ? pattern : std::string();
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_path);
    }
    ~TemporaryFolder() {
        std::filesystem::current_path(m_previous);
        std::filesystem::remove_all(m_path);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& Path() const { return m_path; }

    // Writes a file (relative to the folder), creating its folders.
    void Write(const std::string& relative, const std::string& content) const {
        std::filesystem::path file = std::filesystem::path(m_path) / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::string m_path;
    std::filesystem::path m_previous;
};
