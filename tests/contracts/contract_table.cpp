/*
 * Turns the line-based text of a contracts table into interfaces, differences and error messages.
 * One piece of state lives between lines, the interface block currently open, and indented
 * operation lines are added to it. A malformed line is recorded with its number and parsing goes
 * on, so one run can report several mistakes. The slot-number check stands apart from the parser
 * and looks at a single name, so it serves table names and header names alike.
 */
#include "tests/contracts/contract_table.h"

#include <cctype>
#include <fstream>
#include <sstream>

namespace {

std::string _Trim(const std::string& text) {
    size_t start = 0, end = text.size();
    while (start < end && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
    while (end > start && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    return text.substr(start, end - start);
}

bool _IsIdentifier(const std::string& text) {
    if (text.empty() || std::isdigit(static_cast<unsigned char>(text[0]))) return false;
    for (char c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

std::string _At(int line, const std::string& what) { return "line " + std::to_string(line) + ": " + what; }

}  // namespace

ContractTable ParseContractTable(const std::string& text) {
    ContractTable table;
    std::istringstream lines(text);
    std::string raw;
    int number = 0;
    // Points into table.interfaces, whose push_back may move the elements; it is set again right
    // after each push, so no stale pointer is used.
    TableInterface* open = nullptr;
    while (std::getline(lines, raw)) {
        ++number;
        std::string line = _Trim(raw);
        if (line.empty()) {
            open = nullptr;
            continue;
        }
        // Skipped without touching the open block, so a comment between operations does not end it
        // as a blank line does.
        if (line[0] == '#') continue;
        // Must look at raw, because trimming removed the indentation. raw[0] exists since the
        // trimmed line is not empty.
        bool indented = std::isspace(static_cast<unsigned char>(raw[0]));
        if (!indented && line.rfind("interface ", 0) == 0) {
            std::istringstream words(line.substr(10));
            TableInterface entry;
            std::string extra;
            words >> entry.name >> entry.header;
            if (!_IsIdentifier(entry.name) || entry.header.empty() || (words >> extra)) {
                table.errors.push_back(_At(number, "expected 'interface ClassName interfaces/file.h'"));
                open = nullptr;
                continue;
            }
            entry.line = number;
            table.interfaces.push_back(entry);
            open = &table.interfaces.back();
            continue;
        }
        if (!indented && line.rfind("difference ", 0) == 0) {
            std::string rest = _Trim(line.substr(11));
            size_t space = rest.find_first_of(" \t");
            std::string target = rest.substr(0, space);
            std::string reason = space == std::string::npos ? "" : _Trim(rest.substr(space));
            size_t dot = target.find('.');
            TableDifference difference;
            difference.line = number;
            // Without a dot both names stay empty and fail the identifier check below. "A.B.C"
            // splits at the first dot, and "B.C" is then rejected as an operation.
            if (dot != std::string::npos) {
                difference.interfaceName = target.substr(0, dot);
                difference.operation = target.substr(dot + 1);
            }
            // The length test keeps a lone quote from counting as both the opening and the closing
            // one.
            if (reason.size() >= 2 && reason.front() == '"' && reason.back() == '"')
                difference.reason = _Trim(reason.substr(1, reason.size() - 2));
            if (!_IsIdentifier(difference.interfaceName) || !_IsIdentifier(difference.operation) ||
                difference.reason.empty()) {
                table.errors.push_back(
                    _At(number, "expected 'difference ClassName.OperationName \"reason\"' with a reason"));
                continue;
            }
            table.differences.push_back(difference);
            open = nullptr;
            continue;
        }
        if (indented && open) {
            if (!_IsIdentifier(line) && !(line[0] == '~' && _IsIdentifier(line.substr(1)))) {
                table.errors.push_back(_At(number, "expected one operation name, got '" + line + "'"));
                continue;
            }
            open->operations.push_back(line);
            continue;
        }
        table.errors.push_back(_At(number, indented ? "operation outside an interface block (a blank line ends a block)"
                                                    : "unknown line '" + line + "'"));
    }
    return table;
}

bool ReadContractTable(const std::string& path, ContractTable* table) {
    // Carriage returns may survive a binary read; _Trim drops them as whitespace.
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    std::stringstream text;
    text << file.rdbuf();
    *table = ParseContractTable(text.str());
    return true;
}

std::string CheckUnusedSlotNumber(const std::string& name, size_t slot) {
    static const std::string prefix = "unusedSlot";
    if (name.rfind(prefix, 0) != 0) return "";
    std::string digits = name.substr(prefix.size());
    // At most six digits keeps std::stoul within range. For example, "unusedSlot12" at slot 3
    // passes here and is then reported as sitting at slot 3.
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 6)
        return name + " at slot " + std::to_string(slot) + " carries no slot number";
    if (std::stoul(digits) != slot) return name + " sits at slot " + std::to_string(slot);
    return "";
}
