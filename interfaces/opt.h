// OPT: the player's options file, lent out as an INI document (sections GameplayOptions,
// GraphicsOptions, MiscOptions and the modes' own).
#pragma once

class IniFileClass;

class OptionsInterface {
public:
    virtual void unusedSlot0() {}
    // Drops what was set in memory and takes the stored options again.
    virtual void optReloadOptions() = 0;
    // Lends the document. Borrowers may nest: each gets the same document and gives it back once.
    virtual void optLendOptions(IniFileClass** out) = 0;
    // Takes it back; values set stay in memory until a reload, nothing is written. Clears *lent.
    virtual void optReturnOptions(IniFileClass** lent) = 0;
    // Takes it back and stores the values set in the options file. Clears *lent.
    virtual void optSaveOptions(IniFileClass** lent) = 0;
};
