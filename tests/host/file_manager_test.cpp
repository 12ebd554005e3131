/*
 * Drives HostFileManager over real files in a temporary folder and checks lookups, handles,
 * mounts, folder changes, received files and stamps by what is then on disk or read back. Relative
 * names resolve against the process's current folder, which starts at the temporary folder's path,
 * so each test creates its TemporaryFolder before the manager and any change of folder affects the
 * lookups after it. Most checks of content go through one helper that opens, reads and closes in a
 * single call, while the handle tests make those calls themselves.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "host/components/file_manager.h"
#include "platform/win32/paths.h"
#include "tests/host/temporary_folder.h"
#include "tests/support/file_size_limit.h"

namespace {

// Returns the whole content, or "<unopened>" when the open gives a negative handle, so a refused
// file is told apart from an empty one, which gives "". The handle is closed before returning,
// which the later check for zero open handles relies on.
std::string ReadThrough(HostFileManager& files, const char* name) {
    int handle = files.fmgOpenFile(name, 0);
    if (handle < 0) return "<unopened>";
    std::string content;
    char buffer[4];
    // Both 0 (the end) and -1 (a refusal) stop the loop. The four-byte buffer makes longer files
    // take several reads: 16 bytes come in four reads, and a fifth returns 0.
    int count;
    while ((count = files.fmgReadFile(handle, buffer, sizeof buffer)) > 0) content.append(buffer, count);
    files.fmgCloseFile(handle);
    return content;
}

TEST(FileManager, WindowsStyleNamesFindFilesInAnyCaseExactMatchFirst) {
    TemporaryFolder folder;
    folder.Write("data/sub/file.ini", "lower");
    folder.Write("data/Case.txt", "upper C");
    // Differs from the file above only in case, so the test needs a file system that keeps both
    // names apart.
    folder.Write("data/case.txt", "lower c");
    HostFileManager files("");
    struct Case {
        const char* name;
        const char* content;
    } cases[] = {
        {"DATA\\Sub\\File.INI", "lower"},
        {"data/sub/file.ini", "lower"},
        {".\\Data\\SUB\\..\\sub\\file.ini", "lower"},
        {"data\\case.txt", "lower c"},
        {"data\\Case.txt", "upper C"},
        {"DATA\\CASE.TXT", "upper C"},  // no exact match: the first in byte order
        {"data\\sub\\missing.ini", "<unopened>"},
        {"data\\sub", "<unopened>"},  // a folder is not a file
        {"", "<unopened>"},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadThrough(files, c.name), c.content) << c.name;
    EXPECT_EQ(files.fmgFileExists("DATA\\Sub\\File.INI", 0), 1);
    EXPECT_EQ(files.fmgFileExists("DATA\\Sub", 0), 0);
    // Matches neither spelling exactly, but both files hold seven bytes, so the size is 7
    // whichever is picked.
    EXPECT_EQ(files.fmgGetFileSize("data\\CASE.txt"), 7);
    EXPECT_EQ(files.fmgGetFileSize("data\\none.txt"), -1);
    // The existence and size queries must leave no handle open either.
    EXPECT_EQ(files.OpenHandles(), 0);
}

TEST(FileManager, FoldersAreListedSortedByBytes) {
    TemporaryFolder folder;
    for (const char* name : {"b", "B", "a", "_x", "Z9", "a0"}) folder.Write(std::string("list/") + name, "");
    std::filesystem::create_directories(folder.Path() + "/list/sub");
    // By bytes, capitals come before '_' (0x5F) and '_' before small letters (from 0x61); "a"
    // precedes "a0" because it is its prefix. The subfolder is left out of this listing.
    EXPECT_EQ(win32::ListFolder("LIST", win32::ListKind::Files),
              (std::vector<std::string>{"B", "Z9", "_x", "a", "a0", "b"}));
    EXPECT_EQ(win32::ListFolder("List", win32::ListKind::Folders), (std::vector<std::string>{"sub"}));
}

TEST(FileManager, ReadSeekAndWriteByHandle) {
    TemporaryFolder folder;
    std::filesystem::create_directories(folder.Path() + "/out");
    HostFileManager files("");
    // The folder part finds the existing "out" in any case, while the new file keeps the spelling
    // it was given.
    int handle = files.fmgCreateFile("OUT\\New.Bin");
    ASSERT_GE(handle, 0);
    EXPECT_EQ(files.fmgWriteFile(handle, "0123456789", 10), 10);
    files.fmgCloseFile(handle);
    EXPECT_EQ(TemporaryFolder::Read(folder.Path() + "/out/New.Bin"), "0123456789");

    handle = files.fmgOpenFile("out\\new.bin", 0);
    ASSERT_GE(handle, 0);
    // The zeros left after the five bytes read below end the string for EXPECT_STREQ.
    char buffer[8] = {};
    // The last argument picks the origin: 0 the start, 1 the current position, 2 the end. From 3,
    // two bytes read "34" and leave the position at 5; 2 further on is 7, which reads "7"; 2
    // before the end is 8, which leaves "89".
    files.fmgSeekFile(handle, 3, 0);
    EXPECT_EQ(files.fmgReadFile(handle, buffer, 2), 2);
    files.fmgSeekFile(handle, 2, 1);
    EXPECT_EQ(files.fmgReadFile(handle, buffer + 2, 1), 1);
    files.fmgSeekFile(handle, -2, 2);
    // Asks for five bytes where two remain: a short read answers with the count it got, not with
    // an error.
    EXPECT_EQ(files.fmgReadFile(handle, buffer + 3, 8 - 3), 2);
    EXPECT_STREQ(buffer, "34789");
    EXPECT_EQ(files.fmgReadFile(handle, buffer, 4), 0);  // at the end
    files.fmgCloseFile(handle);
    // Closed, never opened and negative handles are all refused, without touching the buffer.
    for (int bad : {handle, 99, -1}) {
        EXPECT_EQ(files.fmgReadFile(bad, buffer, 4), -1);
        EXPECT_EQ(files.fmgWriteFile(bad, buffer, 4), -1);
        files.fmgSeekFile(bad, 0, 0);
        files.fmgCloseFile(bad);
    }
    EXPECT_EQ(files.fmgCreateFile("out"), -1);  // a folder is never replaced
}

// On a disk that fills up, a write answers with the bytes that reached the file, at once: the
// caller learns of it before it closes the file (a close answers nothing).
TEST(FileManager, AWriteOnAFullDiskAnswersWithTheBytesThatReachedTheFile) {
    TemporaryFolder folder;
    HostFileManager files("");
    const std::string text(100, 'x');
    int written = RunWithFileSizeLimit(40, [&] {
        // 255 stands for a failed create and cannot be confused with 40 or with a full write of
        // 100. The handle is not closed here, so the count has to come from the write itself.
        int handle = files.fmgCreateFile("Full.bin");
        return handle < 0 ? 255 : files.fmgWriteFile(handle, text.data(), static_cast<int>(text.size()));
    });
    EXPECT_EQ(written, 40);
    EXPECT_EQ(TemporaryFolder::Read(folder.Path() + "/Full.bin"), std::string(40, 'x'));
}

TEST(FileManager, ArchivesAreFoldersMountedOnRequest) {
    TemporaryFolder folder;
    folder.Write("data/terrain/Demo.CAT/tiles/grass.tex", "grass in archive");
    folder.Write("data/terrain/Demo.CAT/rock.tex", "rock in archive");
    folder.Write("data/terrain/Other.CAT/rock.tex", "rock in other");
    folder.Write("rock.tex", "loose rock");
    folder.Write("plain.CAT", "a file, not an archive");
    std::filesystem::create_directories(folder.Path() + "/data/notanarchive");
    HostFileManager files("");

    // An archive folder counts as an existing file, unlike the plain folder in the first test, and
    // does so before it is mounted.
    EXPECT_EQ(files.fmgFileExists("Data\\Terrain\\DEMO.cat", 0), 1);
    EXPECT_EQ(files.fmgFileExists("Data\\Terrain\\Missing.CAT", 0), 0);
    EXPECT_EQ(ReadThrough(files, "Tiles\\Grass.TEX"), "<unopened>");
    // A regular file with the archive ending, a folder without it and a missing path each answer 0
    // and mount nothing.
    EXPECT_EQ(files.fmgOpenArchive("plain.CAT"), 0);
    EXPECT_EQ(files.fmgOpenArchive("data\\notanarchive"), 0);
    EXPECT_EQ(files.fmgOpenArchive("data\\terrain\\missing.CAT"), 0);

    ASSERT_EQ(files.fmgOpenArchive("Data\\Terrain\\DEMO.cat"), 1);
    EXPECT_EQ(ReadThrough(files, "Tiles\\Grass.TEX"), "grass in archive");
    EXPECT_EQ(files.fmgGetFileSize("tiles\\grass.tex"), 16);
    EXPECT_EQ(files.fmgFileExists("tiles\\grass.tex", 0), 1);
    EXPECT_EQ(ReadThrough(files, "rock.tex"), "loose rock");  // loose files come first
    // With the loose copy gone, later lookups of this name can be answered only by a mounted
    // archive.
    std::filesystem::remove(folder.Path() + "/rock.tex");
    EXPECT_EQ(ReadThrough(files, "rock.tex"), "rock in archive");

    // The mount holds whatever the current folder does later.
    std::filesystem::current_path(folder.Path() + "/data");
    EXPECT_EQ(ReadThrough(files, "ROCK.tex"), "rock in archive");
    ASSERT_EQ(files.fmgOpenArchive("terrain\\other.cat"), 1);
    EXPECT_EQ(ReadThrough(files, "rock.tex"), "rock in other");  // the newest mount first
    EXPECT_EQ(files.fmgCloseArchive("terrain\\Other.CAT"), 1);
    EXPECT_EQ(ReadThrough(files, "rock.tex"), "rock in archive");

    // Mounts nest by count.
    ASSERT_EQ(files.fmgOpenArchive("terrain\\demo.cat"), 1);
    // The first mount was made from the parent folder under a longer path, yet it counts as the
    // same archive. The count goes from 2 to 1 here, so the file is still found; the next close
    // takes it to 0, and one more is refused with 0.
    EXPECT_EQ(files.fmgCloseArchive("terrain\\demo.cat"), 1);
    EXPECT_EQ(ReadThrough(files, "rock.tex"), "rock in archive");
    EXPECT_EQ(files.fmgCloseArchive("terrain\\demo.cat"), 1);
    EXPECT_EQ(ReadThrough(files, "rock.tex"), "<unopened>");
    EXPECT_EQ(files.fmgCloseArchive("terrain\\demo.cat"), 0);
    EXPECT_TRUE(files.MountedArchives().empty());
}

TEST(FileManager, PushedFoldersComeBackInReverseOrder) {
    TemporaryFolder folder;
    std::filesystem::create_directories(folder.Path() + "/one/two");
    HostFileManager files("");
    files.fmgPushFolder();
    ASSERT_TRUE(win32::ChangeFolder("ONE"));
    // The stack now holds the temporary folder and "one"; "Two" is entered but never pushed.
    files.fmgPushFolder();
    ASSERT_TRUE(win32::ChangeFolder("Two"));
    files.fmgPopFolder();
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(folder.Path()) / "one");
    files.fmgPopFolder();
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(folder.Path()));
    files.fmgPopFolder();  // an unmatched pop leaves the folder alone
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(folder.Path()));
}

TEST(FileManager, ReceivedFilesStayInTheirOwnFolder) {
    TemporaryFolder folder;
    // Declared outside the block so that the path can still be checked once the manager is
    // destroyed.
    std::string received;
    {
        HostFileManager files("");
        received = files.ReceivedFolder();
        ASSERT_FALSE(received.empty());
        // rfind with position 0 gives 0 only when the string starts with the given path.
        EXPECT_NE(received.rfind(folder.Path(), 0), 0u);  // not under the current (data) folder
        char buffer[512];
        files.fmgGetReceivedFileFolder(buffer, sizeof buffer);
        std::string windowsStyle = buffer;
        EXPECT_EQ(windowsStyle.find('/'), std::string::npos);

        files.fmgStoreReceivedFile("Missions\\Net\\Shared.MSN", "mission", 7);
        // A peer's name never chooses the folder: only its file part is kept.
        files.fmgStoreReceivedFile("..\\..\\escaped.txt", "x", 1);
        files.fmgStoreReceivedFile("/etc/../escaped2.txt", "x", 1);
        files.fmgStoreReceivedFile("..", "x", 1);
        files.fmgStoreReceivedFile("Folder\\", "x", 1);
        files.fmgStoreReceivedFile("Empty.dat", nullptr, 0);
        // Four files from six stores: ".." and "Folder\" have no file part and store nothing,
        // while null data of length 0 still makes an empty file.
        EXPECT_EQ(win32::ListFolder(received.c_str(), win32::ListKind::All),
                  (std::vector<std::string>{"Empty.dat", "Shared.MSN", "escaped.txt", "escaped2.txt"}));
        EXPECT_EQ(files.fmgFileExists((windowsStyle + "\\shared.msn").c_str(), 1), 1);
        EXPECT_EQ(ReadThrough(files, (windowsStyle + "\\Shared.MSN").c_str()), "mission");

        // A stored file is the caller's copy: the buffer can change afterwards.
        char data[] = "first";
        files.fmgStoreReceivedFile("copy.txt", data, 5);
        std::memcpy(data, "XXXXX", 5);
        EXPECT_EQ(TemporaryFolder::Read(received + "/copy.txt"), "first");

        files.fmgClearReceivedFiles(0);
        EXPECT_TRUE(win32::ListFolder(received.c_str(), win32::ListKind::All).empty());
        char tiny[4];
        files.fmgGetReceivedFileFolder(tiny, sizeof tiny);
        // A buffer too small gets a cut, terminated path: three characters and the zero in four
        // bytes.
        EXPECT_EQ(std::strlen(tiny), 3u);
    }
    EXPECT_FALSE(std::filesystem::exists(received));  // a folder of its own making goes with it
}

TEST(FileManager, StampIdentifiesContent) {
    TemporaryFolder folder;
    folder.Write("check.txt", "123456789");
    folder.Write("same.txt", "123456789");
    folder.Write("other.txt", "123456780");
    HostFileManager files("");
    // The value has its top bit set and would be negative as a signed 32-bit number, hence the
    // cast. A negative stamp is therefore an ordinary one; a missing file gives 0.
    EXPECT_EQ(static_cast<unsigned>(files.fmgGetFileStamp("CHECK.TXT")), 0xCBF43926u);  // CRC-32 check value
    EXPECT_EQ(files.fmgGetFileStamp("same.txt"), files.fmgGetFileStamp("check.txt"));
    EXPECT_NE(files.fmgGetFileStamp("other.txt"), files.fmgGetFileStamp("check.txt"));
    EXPECT_EQ(files.fmgGetFileStamp("missing.txt"), 0);
}

}  // namespace
