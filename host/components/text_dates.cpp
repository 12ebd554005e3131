// Date, time and name formatting of TXT. Month names come from the time-date text table
// ("Month01" .. "Month12", in the text folder) when one is loaded, English otherwise.
#include <cstdio>
#include <string>

#include "core/calendar.h"
#include "core/numbers.h"
#include "core/strings.h"
#include "host/components/component_helpers.h"
#include "host/components/text_tables.h"
#include "platform/win32/paths.h"

namespace {

const char* const kEnglishMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};

void _Empty(char* buffer, int size) {
    if (buffer && size > 0) buffer[0] = 0;
}

}  // namespace

void HostTextTables::txtLoadTimeDateText(const char* file) {
    m_timeDateText = Table();
    m_timeDateFile = FilePartOfName(file);
    if (m_timeDateFile.empty()) return;
    ReadTable(win32::ResolvePath((m_folder + "/" + m_timeDateFile).c_str()), m_timeDateText);
}

void HostTextTables::txtUnloadTimeDateText() {
    m_timeDateText = Table();
    m_timeDateFile.clear();
}

// The system's callers pass the family name first and the given name second; in English the full
// name is the given name, a blank and the family name. Either part may be missing.
void HostTextTables::txtFormatFullName(const char* familyName, const char* givenName, char* buffer, int size) {
    if (!buffer || size < 1) return;
    StrCopy(buffer, givenName, size);
    if (!StrIsEmpty(givenName) && !StrIsEmpty(familyName)) StrAppend(buffer, " ", size);
    StrAppend(buffer, familyName, size);
}

// Style 0: "March 2, 2005"; 6: "03/02/2005"; 7: the month's name alone. Any other style is 0's.
void HostTextTables::txtFormatDate(const CalendarDate* date, char* buffer, int size, int style) {
    _Empty(buffer, size);
    if (!date || !buffer || size < 1) return;
    const char* month = "";
    if (date->month >= 1 && date->month <= 12) {
        char key[16];
        std::snprintf(key, sizeof key, "Month%02d", date->month);
        month = kEnglishMonths[date->month - 1];
        for (size_t i = 0; i < m_timeDateText.keys.size(); ++i)
            if (StrEqual(m_timeDateText.keys[i].c_str(), key, 0)) month = m_timeDateText.texts[i].c_str();
    }
    if (style == 7) StrCopy(buffer, month, size);
    else if (style == 6) FormatNumber(buffer, size, "%02d/%02d/%04d", date->month, date->day, date->year);
    else FormatNumber(buffer, size, "%s %d, %d", month, date->day, date->year);
}

// Style 2: a time of day, "14:05"; 4: a duration with its hours counted on past a day, "25:02:03".
// Any other style: "14:05:09".
void HostTextTables::txtFormatTime(const TimeOfDay* time, char* buffer, int size, int style) {
    _Empty(buffer, size);
    if (!time || !buffer || size < 1) return;
    if (style == 2) {
        FormatNumber(buffer, size, "%02d:%02d", time->hour, time->minute);
    } else if (style == 4) {
        long long hours = static_cast<long long>(time->dayCarry) * 24 + time->hour;
        FormatNumber(buffer, size, "%lld:%02d:%02d", hours, time->minute, time->second);
    } else {
        FormatNumber(buffer, size, "%02d:%02d:%02d", time->hour, time->minute, time->second);
    }
}
