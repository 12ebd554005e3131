// TXT: the host's text tables (".str" files named by their file name; keys are text identifiers),
// key-event names, and date and time formatting for the menus.
#pragma once

struct InputEventRecord;
class CalendarDate;
class TimeOfDay;

class TextTableInterface {
public:
    // The table is usable between load and unload (e.g. "FlightText.str"); loads nest by count.
    virtual void txtLoadTextFile(const char* file) = 0;
    virtual void txtUnloadTextFile(const char* file) = 0;
    virtual void unusedSlot2() {}
    // Index of key in the table, -1 when missing.
    virtual int txtFindTextIndex(const char* file, const char* key) = 0;
    // Copies the text at index into buffer (terminated within size; empty when out of range).
    virtual void txtCopyTextByIndex(const char* file, int index, char* buffer, int size) = 0;
    // Copies the text of key; 0 when the key is missing (buffer left untouched).
    virtual int txtCopyText(const char* file, const char* key, char* buffer, int size) = 0;
    // The text at index, null when out of range; valid until the table unloads.
    virtual const char* txtGetTextByIndex(const char* file, int index) = 0;
    // The text of key, null when missing; valid until the table unloads.
    virtual const char* txtGetText(const char* file, const char* key) = 0;
    // Texts for date and time formatting (month and day names).
    virtual void txtLoadTimeDateText(const char* file) = 0;
    virtual void txtUnloadTimeDateText() = 0;
    // 1 for the language's yes key, 0 for its no key, -1 for neither (presses only).
    virtual int txtGetYesNoKey(const InputEventRecord* event) = 0;
    // Non-zero when the key event types text.
    virtual int txtIsTextKey(const InputEventRecord* event) = 0;
    // The typed text of a key event, empty when none; terminated within size.
    virtual void txtGetKeyText(const InputEventRecord* event, char* buffer, int size) = 0;
    // A person's full name in the language's order ("Given Family" in English). Callers pass the
    // family name first, then the given name.
    virtual void txtFormatFullName(const char* familyName, const char* givenName, char* buffer, int size) = 0;
    virtual void unusedSlot14() {}
    // Styles 0, 6 and 7 are used.
    virtual void txtFormatDate(const CalendarDate* date, char* buffer, int size, int style) = 0;
    // Styles 2 and 4 are used.
    virtual void txtFormatTime(const TimeOfDay* time, char* buffer, int size, int style) = 0;
};
