#include "host/components/options.h"

#include <unistd.h>

#include <climits>
#include <cstdio>

#include "core/ini_file.h"
#include "host/components/regular_file.h"
#include "platform/win32/paths.h"

namespace {

// Borrowers only add the keys they ask for: room for a few thousand of them.
constexpr int kOptionsExtraSpace = 61440;

// Absolute and Windows-style, as the document's own name logic expects, so the options stay the
// same file whatever folder the process is in later.
std::string _WindowsStylePath(const std::string& path) {
    std::string resolved = win32::ResolvePath(path.c_str());
    char folder[PATH_MAX];
    if (!resolved.empty() && resolved[0] != '/' && getcwd(folder, sizeof folder))
        resolved = std::string(folder) + "/" + resolved;
    for (char& c : resolved)
        if (c == '/') c = '\\';
    return resolved;
}

}  // namespace

HostOptions::HostOptions(std::string filePath) : m_filePath(_WindowsStylePath(filePath)) {}

HostOptions::~HostOptions() { Close(); }

void HostOptions::Close() {
    delete m_document;
    m_document = nullptr;
    m_lent = 0;
    m_reloadPending = false;
}

void HostOptions::_Load() {
    delete m_document;
    // A file that is there but cannot be read whole (a device, a folder, one past the readers' size
    // cap) leaves an empty document: saving that would replace every option with the few keys a
    // borrower set, so the file is marked as not to be written. A missing file is a new one.
    m_unreadable.clear();
    std::string path = win32::ResolvePath(m_filePath.c_str());
    std::string reason;
    if (std::FILE* probe = RegularFile::Open(path, &reason)) std::fclose(probe);
    else if (access(path.c_str(), F_OK) == 0) m_unreadable = reason;
    m_document = new IniFileClass(m_filePath.c_str(), 0, 0, kOptionsExtraSpace);
    m_reloadPending = false;
}

// Several borrowers may hold the document at once (a library reading options while another one
// does): each gets the same document and each gives it back.
void HostOptions::optLendOptions(IniFileClass** out) {
    if (!out) return;
    if (!m_document) _Load();
    *out = m_document;
    if (m_document) ++m_lent;
}

void HostOptions::_TakeBack(IniFileClass** lent) {
    if (!lent || !*lent) return;
    if (*lent == m_document && m_lent > 0) --m_lent;
    *lent = nullptr;
    if (m_lent == 0 && m_reloadPending) _Load();
}

void HostOptions::optReturnOptions(IniFileClass** lent) { _TakeBack(lent); }

// The operation answers nothing, so a file that could not be written (a full disk, a folder
// gone) is reported where unreadable files are; the file as it was stays in place.
void HostOptions::optSaveOptions(IniFileClass** lent) {
    if (lent && *lent && *lent == m_document) {
        std::string shown = RegularFile::ShownPath(win32::ResolvePath(m_filePath.c_str()));
        if (!m_unreadable.empty()) {
            m_lastSaveFailure = shown + " " + m_unreadable + ": it was not read, so it is not written over";
            RegularFile::ReportUnreadable(shown.c_str(), m_unreadable + "; it was not read, so it is not written over");
        } else if (!m_document->Save(nullptr)) {
            m_lastSaveFailure = shown + " could not be written; the options stored before are kept";
            RegularFile::ReportUnreadable(shown.c_str(), "could not be written; the options stored before are kept");
        }
    }
    _TakeBack(lent);
}

// A document a borrower still holds is not pulled away from it: the reload waits for the last
// one to give it back.
void HostOptions::optReloadOptions() {
    if (m_lent > 0) {
        m_reloadPending = true;
        return;
    }
    _Load();
}
