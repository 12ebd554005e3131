// TXT: text tables (".str" files in the text folder, format in the README), key-event texts for
// a US keyboard in English, and date and time formatting.
#pragma once
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "interfaces/txt.h"

class HostTextTables final : public TextTableInterface {
public:
    // textFolder: where tables are read from (empty = "text" under the current folder at start).
    explicit HostTextTables(const std::string& textFolder);
    ~HostTextTables();

    void txtLoadTextFile(const char* file) override;
    void txtUnloadTextFile(const char* file) override;
    int txtFindTextIndex(const char* file, const char* key) override;
    void txtCopyTextByIndex(const char* file, int index, char* buffer, int size) override;
    int txtCopyText(const char* file, const char* key, char* buffer, int size) override;
    const char* txtGetTextByIndex(const char* file, int index) override;
    const char* txtGetText(const char* file, const char* key) override;
    void txtLoadTimeDateText(const char* file) override;
    void txtUnloadTimeDateText() override;
    int txtGetYesNoKey(const InputEventRecord* event) override;
    int txtIsTextKey(const InputEventRecord* event) override;
    void txtGetKeyText(const InputEventRecord* event, char* buffer, int size) override;
    void txtFormatFullName(const char* first, const char* last, char* buffer, int size) override;
    void txtFormatDate(const CalendarDate* date, char* buffer, int size, int style) override;
    void txtFormatTime(const TimeOfDay* time, char* buffer, int size, int style) override;

    const std::string& TextFolder() const { return m_folder; }
    bool IsLoaded(const char* file) const;

    struct Table {
        int loads = 0;
        std::vector<std::string> keys;
        std::vector<std::string> texts;
    };
    // Reads a table in the text-table format; false (reported as unreadable) when the file cannot
    // be read.
    static bool ReadTable(const std::string& path, Table& table);
    // Appends the entries of a table's bytes.
    static void ParseTable(const char* data, size_t size, Table& table);

private:
    std::string m_folder;
    std::map<std::string, Table> m_tables;  // by file name folded to lower case

    // Date and time texts (month and day names ...) for the formatting operations, by key.
    Table m_timeDateText;
    std::string m_timeDateFile;

    Table* _Find(const char* file);
};
