// A fresh temporary folder that a test works in: entered on construction; on destruction the
// previous current folder comes back and the folder is removed with everything in it.
#pragma once
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "enginetest-XXXXXX").string();
        m_path = mkdtemp(pattern.data()) ? pattern : std::string();
        m_previous = std::filesystem::current_path();
        if (!m_path.empty()) std::filesystem::current_path(m_path);
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        std::filesystem::current_path(m_previous, ignored);
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    // Empty when no folder could be made.
    const std::string& Path() const { return m_path; }

    // Writes a file (relative to the folder, "/" separators), creating its folders; its full path.
    std::string Write(const std::string& relative, const std::string& content) const {
        std::filesystem::path file = std::filesystem::path(m_path) / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
        return file.string();
    }
    std::string Write(const std::string& relative, const std::vector<uint8_t>& bytes) const {
        return Write(relative, std::string(bytes.begin(), bytes.end()));
    }
    void MakeFolder(const std::string& relative) const {
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(m_path) / relative, ignored);
    }
    bool Exists(const std::string& relative) const {
        std::error_code ignored;
        return std::filesystem::exists(std::filesystem::path(m_path) / relative, ignored);
    }
    // A file of the folder; empty when it cannot be read.
    std::string ReadFile(const std::string& relative) const { return Read(m_path + "/" + relative); }
    // Any file; empty when it cannot be read.
    static std::string Read(const std::string& path) {
        // Whole, in one string made its size at once and filled by large reads: the tests' code is
        // built unoptimised, where a character-by-character copy of a large file takes minutes,
        // and a string stream grows and copies it again. What a file holds beyond the size it
        // had (or all of one that tells none, a device or a pipe) is read on in pieces.
        std::ifstream in(path, std::ios::binary);
        if (!in) return {};
        std::error_code error;
        uintmax_t size = std::filesystem::file_size(path, error);
        std::string bytes(error ? 0 : static_cast<size_t>(size), '\0');
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        bytes.resize(static_cast<size_t>(in.gcount()));
        if (bytes.size() == size || error) {
            char piece[65536];
            while (in.read(piece, sizeof piece) || in.gcount() > 0)
                bytes.append(piece, static_cast<size_t>(in.gcount()));
        }
        return bytes;
    }

private:
    std::string m_path;
    std::filesystem::path m_previous;
};
