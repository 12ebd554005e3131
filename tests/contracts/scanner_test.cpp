// The contracts check is only as good as its reading of headers and tables: the shapes it must
// get right (and the ones it must not mistake for an interface).
#include <gtest/gtest.h>

#include "tests/contracts/contract_table.h"
#include "tests/contracts/interface_scanner.h"

namespace {

// Header text and contract tables are fed in as string literals or read from the checkout, and the
// parsed result is compared with the expected slots, includes, differences and error counts. This
// helper scans a text and picks one class by name, while the tests that need the include list or
// inherited slots call the scanner themselves. Slot order matters throughout, because an unused
// slot's number is checked against its position.
std::vector<std::string> _SlotsOf(const std::string& text, const std::string& name) {
    for (const ScannedClass& scanned : InterfaceScanner::ScanText(text, "x.h", nullptr))
        if (scanned.name == name) return scanned.ownSlots;
    // A marker entry, not an empty list, keeps a class that was missed apart from one that has no
    // virtual methods.
    return {"(class not found)"};
}

TEST(InterfaceScanner, ReadsSlotsInDeclarationOrder) {
    // The text is full of traps: the word virtual inside a macro, both comment styles and a string
    // literal, stray opening parentheses, a declaration split over two lines, and a nested class
    // with a slot of its own.
    const char* header = R"(
#include "interfaces/other.h"
#define NOT_A_SLOT virtual int hidden(
// virtual void commented();
/* virtual void alsoCommented(); */
enum class Mode { A, B };
template <class T> inline T Helper(T t) { return t; }
class Forward;
class Sample : public Base {
public:
    // Leading comment with a ( in it
    virtual int first(int a, const char* text = "virtual x(") = 0;
    virtual const struct Record* second() = 0;
    virtual void unusedSlot2() {}
    virtual   float
        third(float) = 0;
    struct Nested { virtual void nestedOnly(); };
    int notVirtual(int);
    virtual ~Sample() {}
};
struct Other final { virtual void only() = 0; };
)";
    std::vector<std::string> includes;
    std::vector<ScannedClass> classes = InterfaceScanner::ScanText(header, "x.h", &includes);
    EXPECT_EQ(includes, std::vector<std::string>{"interfaces/other.h"});
    // Counting from zero, unusedSlot2 does sit at position 2. The virtual destructor takes a slot
    // as well, while notVirtual and the nested class's method must not appear here.
    EXPECT_EQ(_SlotsOf(header, "Sample"), (std::vector<std::string>{"first", "second", "unusedSlot2", "third", "~Sample"}));
    EXPECT_EQ(_SlotsOf(header, "Nested"), std::vector<std::string>{"nestedOnly"});
    EXPECT_EQ(_SlotsOf(header, "Other"), std::vector<std::string>{"only"});
    // An enum class, a template parameter and a forward declaration all contain the word class but
    // define none.
    for (const ScannedClass& scanned : classes) {
        EXPECT_NE(scanned.name, "Mode");
        EXPECT_NE(scanned.name, "T");
        EXPECT_NE(scanned.name, "Forward");
        if (scanned.name == "Sample") {
            EXPECT_EQ(scanned.firstBase, "Base");
        }
    }
}

TEST(InterfaceScanner, DerivedInterfaceListsInheritedSlotsFirst) {
    InterfaceScanner scanner(ENGINE_SOURCE_DIR);
    // Headers of the checkout are read through the scanner's root; this one needs none.
    ASSERT_TRUE(scanner.ScanHeader("interfaces/registry.h"));
    std::string error;
    std::vector<std::string> slots = scanner.Slots("ComponentRegistryInterface", &error);
    EXPECT_TRUE(error.empty()) << error;
    EXPECT_EQ(slots.size(), 4u);
    // An unknown name gives an empty list and an error text that contains the name.
    EXPECT_FALSE(scanner.Slots("NoSuchInterface", &error).size());
    EXPECT_NE(error.find("NoSuchInterface"), std::string::npos);
}

TEST(ContractTableFormat, ReadsBlocksDifferencesAndRejectsMalformedLines) {
    ContractTable table = ParseContractTable(R"(# comment
interface First interfaces/first.h
  opA
  unusedSlot1

interface Second interfaces/second.h
  opB
difference First.opA "pointer-sized because it carries an address"
difference First.opA no quotes
  stray
interface Broken
what
)");
    // The incomplete "interface Broken" line must not add a third entry. The ASSERT also guards
    // the indexing below.
    ASSERT_EQ(table.interfaces.size(), 2u);
    EXPECT_EQ(table.interfaces[0].operations, (std::vector<std::string>{"opA", "unusedSlot1"}));
    EXPECT_EQ(table.interfaces[1].header, "interfaces/second.h");
    ASSERT_EQ(table.differences.size(), 1u);
    EXPECT_EQ(table.differences[0].reason, "pointer-sized because it carries an address");
    // The four errors are the unquoted difference, the stray operation after it, the interface
    // without a header and the unknown word.
    EXPECT_EQ(table.errors.size(), 4u);
}

TEST(ContractTableFormat, UnusedSlotNumberMustMatchItsPosition) {
    struct Case {
        const char* name;
        size_t slot;
        // True when the check returns an empty message. Names outside the unusedSlot pattern pass
        // at any position, while unusedSlot without a valid number fails.
        bool good;
    } cases[] = {{"unusedSlot3", 3, true}, {"unusedSlot3", 4, false}, {"unusedSlot", 0, false},
                 {"unusedSlotX", 1, false}, {"operation", 9, true}};
    for (const Case& c : cases)
        EXPECT_EQ(CheckUnusedSlotNumber(c.name, c.slot).empty(), c.good) << c.name << " at " << c.slot;
}

}  // namespace
