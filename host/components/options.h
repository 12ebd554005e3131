// OPT: the player's options file, lent out as an INI document. The document is built under the
// host's shell ("HOST"), so keys a borrower adds belong to the host and outlive the borrower.
#pragma once
#include <string>
#include <utility>

#include "interfaces/opt.h"

class IniFileClass;

class HostOptions final : public OptionsInterface {
public:
    // filePath: the options file (Windows-style or POSIX); read when first lent.
    explicit HostOptions(std::string filePath);
    ~HostOptions();
    HostOptions(const HostOptions&) = delete;
    HostOptions& operator=(const HostOptions&) = delete;

    void optReloadOptions() override;
    void optLendOptions(IniFileClass** out) override;
    void optReturnOptions(IniFileClass** lent) override;
    void optSaveOptions(IniFileClass** lent) override;

    // Frees the document; must run while the host's shell is bound (the host's exit does it).
    void Close();
    const std::string& FilePath() const { return m_filePath; }
    // How many borrowers hold the document now.
    int LentCount() const { return m_lent; }
    // Why the last save that failed failed (the file, what kept it from being written); empty when
    // none has. Taking it clears it.
    std::string TakeSaveFailure() { return std::exchange(m_lastSaveFailure, std::string()); }

private:
    std::string m_filePath;
    IniFileClass* m_document = nullptr;
    int m_lent = 0;
    bool m_reloadPending = false;
    std::string m_unreadable;  // why the file that is there could not be read; empty when it was
    std::string m_lastSaveFailure;

    void _Load();
    void _TakeBack(IniFileClass** lent);
};
