// Every interface a contracts table names is declared in its header with exactly the table's
// operations, in slot order; every interface declared in interfaces/ has a table.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "tests/contracts/contract_table.h"
#include "tests/contracts/interface_scanner.h"

namespace {

namespace fs = std::filesystem;

// The tables present when the program was built (a new table rebuilds it).
std::vector<std::string> _TableNames() {
    // The included file supplies the elements of this initializer list, so it must expand to
    // comma-separated strings.
    std::vector<std::string> names = {
#include "contract_table_names.inc"
    };
    std::sort(names.begin(), names.end());
    return names;
}

std::string _TablePath(const std::string& name) {
    return std::string(ENGINE_SOURCE_DIR) + "/tests/contracts/tables/" + name + ".txt";
}

// "slot 3: table OperationA, header OperationB" for every slot where the two lists part.
std::vector<std::string> _CompareSlots(const std::vector<std::string>& table, const std::vector<std::string>& header) {
    std::vector<std::string> problems;
    // Runs to the longer list so that extra entries at either end show up. Table {A, B} against
    // header {A, B, C} gives "slot 2: table (nothing), header C". An operation inserted early
    // shifts the later ones, so one change can produce many lines.
    for (size_t slot = 0; slot < std::max(table.size(), header.size()); ++slot) {
        std::string expected = slot < table.size() ? table[slot] : "(nothing)";
        std::string declared = slot < header.size() ? header[slot] : "(nothing)";
        if (expected != declared)
            problems.push_back("slot " + std::to_string(slot) + ": table " + expected + ", header " + declared);
    }
    return problems;
}

std::string _Lines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += "\n  " + line;
    return out;
}

class ContractTableTest : public testing::TestWithParam<std::string> {};

TEST_P(ContractTableTest, HeaderDeclaresTheTablesOperationsInSlotOrder) {
    ContractTable table;
    // Stops the test here, as an unreadable table leaves nothing to compare. The checks that
    // follow let the test run on, so one run shows format errors and slot mismatches together.
    ASSERT_TRUE(ReadContractTable(_TablePath(GetParam()), &table)) << _TablePath(GetParam());
    EXPECT_TRUE(table.errors.empty()) << "table format:" << _Lines(table.errors);
    EXPECT_FALSE(table.interfaces.empty()) << "the table names no interface";

    // A fresh scanner for each table: only classes reached from this table's own headers can
    // satisfy its entries.
    InterfaceScanner scanner(ENGINE_SOURCE_DIR);
    std::set<std::string> named;
    for (const TableInterface& entry : table.interfaces) {
        SCOPED_TRACE(entry.name + " (table line " + std::to_string(entry.line) + ")");
        EXPECT_TRUE(named.insert(entry.name).second) << "listed twice";
        std::vector<std::string> numbering;
        for (size_t slot = 0; slot < entry.operations.size(); ++slot) {
            std::string problem = CheckUnusedSlotNumber(entry.operations[slot], slot);
            if (!problem.empty()) numbering.push_back("table: " + problem);
        }
        EXPECT_TRUE(numbering.empty()) << _Lines(numbering);

        if (!scanner.ScanHeader(entry.header)) {
            // Moves on to the next interface instead of ending the test, so the remaining entries
            // are still compared.
            ADD_FAILURE() << "cannot read " << entry.header;
            continue;
        }
        const ScannedClass* scanned = scanner.Find(entry.name);
        // Scanning follows includes, so Find may return a class that lives in another header. An
        // entry that names derived.h for a class declared in base.h must fail here.
        if (!scanned || scanned->header != entry.header) {
            ADD_FAILURE() << entry.header << " declares no class " << entry.name;
            continue;
        }
        std::string error;
        // When the base chain cannot be resolved the list comes back empty, so the error is
        // followed by a mismatch for each slot in the table.
        std::vector<std::string> slots = scanner.Slots(entry.name, &error);
        EXPECT_TRUE(error.empty()) << error;
        std::vector<std::string> problems = _CompareSlots(entry.operations, slots);
        EXPECT_TRUE(problems.empty()) << entry.header << " differs from the table:" << _Lines(problems);
    }

    // A difference does not excuse a slot mismatch above. It only has to name an interface and an
    // operation of this same table; the parser has already required a reason.
    for (const TableDifference& difference : table.differences) {
        SCOPED_TRACE("difference at table line " + std::to_string(difference.line));
        auto entry = std::find_if(table.interfaces.begin(), table.interfaces.end(),
                                  [&](const TableInterface& e) { return e.name == difference.interfaceName; });
        if (entry == table.interfaces.end()) {
            ADD_FAILURE() << difference.interfaceName << " is not an interface of this table";
            continue;
        }
        EXPECT_NE(std::find(entry->operations.begin(), entry->operations.end(), difference.operation),
                  entry->operations.end())
            << difference.operation << " is not an operation of " << difference.interfaceName;
    }
}

std::string _TestName(const testing::TestParamInfo<std::string>& info) {
    std::string name = info.param;
    // GoogleTest accepts only letters, digits and underscores in these names, and they must be
    // unique. "a-b" becomes "a_b", so a table named "a_b" beside it would clash.
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Tables, ContractTableTest, testing::ValuesIn(_TableNames()), _TestName);
// Lets the program pass with no tables at all; GoogleTest otherwise reports a parameterized suite
// without instances as a failure.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ContractTableTest);

// The headers' own `unusedSlotN` names must sit at slot N, whether or not a table covers them.
TEST(ContractHeaders, EveryInterfaceHasATableAndNumbersItsUnusedSlots) {
    std::set<std::string> tabled;
    for (const std::string& name : _TableNames()) {
        ContractTable table;
        // An unreadable table is passed over here because the parameterized test already fails on
        // it.
        if (ReadContractTable(_TablePath(name), &table))
            for (const TableInterface& entry : table.interfaces) tabled.insert(entry.name);
    }
    InterfaceScanner scanner(ENGINE_SOURCE_DIR);
    std::vector<std::string> headers;
    for (const auto& entry : fs::directory_iterator(fs::path(ENGINE_SOURCE_DIR) / "interfaces"))
        if (entry.path().extension() == ".h") headers.push_back("interfaces/" + entry.path().filename().string());
    // Directory order is unspecified. Sorting fixes the scan order, which matters because the
    // scanner keeps the first definition of a class name.
    std::sort(headers.begin(), headers.end());
    // A header that was skipped would silently take its interfaces out of the checks below, so a
    // failed read ends the test.
    for (const std::string& header : headers) ASSERT_TRUE(scanner.ScanHeader(header)) << header;

    std::vector<std::string> untabled, misnumbered;
    for (const ScannedClass* scanned : scanner.Interfaces()) {
        // Includes can lead the scanner to classes outside interfaces/, and those need no table.
        if (scanned->header.rfind("interfaces/", 0) != 0) continue;
        if (!tabled.count(scanned->name)) untabled.push_back(scanned->name + " (" + scanned->header + ")");
        // The null pointer discards the message about an unresolved base; the slot list is then
        // empty and the loop below has nothing to check.
        std::vector<std::string> slots = scanner.Slots(scanned->name, nullptr);
        for (size_t slot = 0; slot < slots.size(); ++slot) {
            std::string problem = CheckUnusedSlotNumber(slots[slot], slot);
            if (!problem.empty()) misnumbered.push_back(scanned->name + ": " + problem);
        }
    }
    EXPECT_TRUE(untabled.empty()) << "interfaces without a table in tests/contracts/tables/:" << _Lines(untabled);
    EXPECT_TRUE(misnumbered.empty()) << _Lines(misnumbered);
}

}  // namespace
