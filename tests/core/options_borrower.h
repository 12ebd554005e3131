// The component of the OptionsBorrower test library: it borrows the host's options through OPT
// and changes them the way a system library would.
#pragma once

class OptionsBorrowerInterface {
public:
    // Borrows the options, SetInt(section, key, value), and gives them back: saved when save is
    // non-zero. Returns what SetInt returned.
    virtual int ChangeOption(const char* section, const char* key, int value, int save) = 0;
    // Borrows the options, reads GetInt(section, key, defaultValue) and gives them back.
    virtual int ReadOption(const char* section, const char* key, int defaultValue) = 0;
};
