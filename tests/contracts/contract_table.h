// A contracts table (tests/contracts/tables/NAME.txt): for each interface, its header and its
// operations in slot order, taken from what the interface is meant to be rather than from the
// header, plus the deliberate differences with their reasons.
//
//   # comment
//   interface ClassName interfaces/file.h
//     OperationName0
//     unusedSlot1
//   difference ClassName.OperationName0 "why it differs"
//
// A derived interface lists every slot from 0, the inherited ones included.
#pragma once
#include <string>
#include <vector>

struct TableInterface {
    std::string name;
    std::string header;
    std::vector<std::string> operations;
    int line = 0;
};

struct TableDifference {
    std::string interfaceName;
    std::string operation;
    std::string reason;
    int line = 0;
};

struct ContractTable {
    std::vector<TableInterface> interfaces;
    std::vector<TableDifference> differences;
    // "line N: what is wrong" for every line that does not follow the format.
    std::vector<std::string> errors;
};

ContractTable ParseContractTable(const std::string& text);
// False when path cannot be read.
bool ReadContractTable(const std::string& path, ContractTable* table);
// Non-empty when name is unusedSlotN with N different from slot (or with no number).
std::string CheckUnusedSlotNumber(const std::string& name, size_t slot);
