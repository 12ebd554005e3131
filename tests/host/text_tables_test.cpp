/*
 * Writes a small table file into a temporary folder, loads it through HostTextTables and compares
 * what the lookups by key, by index and by copy give back. The fixture writes the file before each
 * test, but a table answers only after the test has loaded it by name. Loads are counted, so a
 * table goes away only when its unloads match them. The last test needs no table: it hands made-up
 * key records to the yes/no and typing functions.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/components/regular_file.h"
#include "host/components/text_tables.h"
#include "interfaces/input_event.h"
#include "tests/host/temporary_folder.h"

namespace {

const char kMenuTable[] =
    "; menu texts\r\n"
    "TXT_MENU_NONE_TEXT = None\r\n"
    "\r\n"
    "TXT_MENU_TITLE=  Main   Menu  \r\n"
    "TXT_MENU_LINES = First\\nSecond\\tTabbed \\\\ and Data\\Flight\r\n"
    "not an entry\r\n"
    " = no key\r\n"
    "TXT_MENU_EMPTY =\r\n"
    "TXT_MENU_TITLE = duplicate\r\n"
    "TXT_MENU_EQUALS = a = b\r\n";

class TextTables : public ::testing::Test {
protected:
    // Declared first, so the folder exists before texts is built and outlives it.
    TemporaryFolder folder;
    HostTextTables texts{""};
    TextTables() { folder.Write("text/MenuText.str", kMenuTable); }
};

TEST_F(TextTables, EntriesReadInFileOrder) {
    // The file was written under "text"; asking for "TEXT" makes the load depend on a search that
    // ignores case.
    HostTextTables tables(folder.Path() + "/TEXT");
    tables.txtLoadTextFile("MenuText.str");
    struct Case {
        const char* key;
        int index;
        const char* text;
    } cases[] = {
        {"TXT_MENU_NONE_TEXT", 0, "None"},
        {"txt_menu_title", 1, "Main   Menu"},  // keys in any case; the first of two wins
        {"TXT_MENU_LINES", 2, "First\nSecond\tTabbed \\ and Data\\Flight"},
        {"TXT_MENU_EMPTY", 3, ""},
        {"TXT_MENU_EQUALS", 5, "a = b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(tables.txtFindTextIndex("MenuText.str", c.key), c.index);
        ASSERT_NE(tables.txtGetText("menutext.STR", c.key), nullptr);
        EXPECT_STREQ(tables.txtGetText("menutext.STR", c.key), c.text);
        EXPECT_STREQ(tables.txtGetTextByIndex("MenuText.str", c.index), c.text);
    }
    // The second TITLE can't be reached by its key, yet it holds index 4, which is why EQUALS
    // comes at 5.
    EXPECT_STREQ(tables.txtGetTextByIndex("MenuText.str", 4), "duplicate");
    for (int index : {-1, 6, 1000}) EXPECT_EQ(tables.txtGetTextByIndex("MenuText.str", index), nullptr);
    EXPECT_EQ(tables.txtFindTextIndex("MenuText.str", "TXT_MISSING"), -1);
    EXPECT_EQ(tables.txtGetText("MenuText.str", "TXT_MISSING"), nullptr);
    EXPECT_EQ(tables.txtGetText("OtherText.str", "TXT_MENU_TITLE"), nullptr);  // never loaded
}

TEST_F(TextTables, CopiesAreBoundedAndAMissingKeyLeavesTheBuffer) {
    texts.txtLoadTextFile("Data\\Menus\\MenuText.str");  // named by the file part alone
    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(texts.txtCopyText("MenuText.str", "TXT_MISSING", buffer, sizeof buffer), 0);
    EXPECT_EQ(buffer[0], '#');
    // The size counts the terminator: 5 leaves room for the four letters of "Main", and buffer[5]
    // must keep its mark.
    EXPECT_EQ(texts.txtCopyText("MenuText.str", "TXT_MENU_TITLE", buffer, 5), 1);
    EXPECT_STREQ(buffer, "Main");
    EXPECT_EQ(buffer[5], '#');
    texts.txtCopyTextByIndex("MenuText.str", 0, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "None");
    // Unlike a missing key, an index out of range empties the buffer.
    texts.txtCopyTextByIndex("MenuText.str", 99, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "");
    std::memset(buffer, '#', sizeof buffer);
    // With size 0 there is no room even for a terminator, so nothing may be written.
    texts.txtCopyTextByIndex("MenuText.str", 0, buffer, 0);
    EXPECT_EQ(buffer[0], '#');
}

TEST_F(TextTables, LoadsNestByCount) {
    texts.txtLoadTextFile("MenuText.str");
    texts.txtLoadTextFile("MENUTEXT.STR");
    const char* title = texts.txtGetText("MenuText.str", "TXT_MENU_TITLE");
    texts.txtUnloadTextFile("MenuText.str");
    // Compares addresses, not texts: the first unload must leave the table where it was.
    EXPECT_EQ(texts.txtGetText("MenuText.str", "TXT_MENU_TITLE"), title);  // still valid
    texts.txtUnloadTextFile("MenuText.str");
    EXPECT_FALSE(texts.IsLoaded("MenuText.str"));
    EXPECT_EQ(texts.txtGetText("MenuText.str", "TXT_MENU_TITLE"), nullptr);
    texts.txtUnloadTextFile("MenuText.str");  // one unload too many changes nothing
    // Had the surplus unload taken the count to -1, this load would only bring it back to 0 and
    // the lookup would fail.
    texts.txtLoadTextFile("MenuText.str");
    EXPECT_STREQ(texts.txtGetText("MenuText.str", "TXT_MENU_NONE_TEXT"), "None");
}

TEST_F(TextTables, AMissingTableAnswersMissingAndIsReported) {
    // Static, so that the lambda below can use it without a capture.
    static std::string reported;
    RegularFile::SetUnreadableReporter([](const char* path, const char* reason) { reported = std::string(path) + ": " + reason; });
    texts.txtLoadTextFile("Network.str");
    RegularFile::SetUnreadableReporter(nullptr);
    EXPECT_EQ(reported, texts.TextFolder() + "/Network.str: does not exist");
    // A table whose file is missing still counts as loaded, only without entries, so that its
    // unload balances.
    EXPECT_TRUE(texts.IsLoaded("Network.str"));
    EXPECT_EQ(texts.txtFindTextIndex("Network.str", "ANY"), -1);
    texts.txtUnloadTextFile("Network.str");
    EXPECT_FALSE(texts.IsLoaded("Network.str"));
}

InputEventRecord Key(int keyCode, int flags, int kind = INPUT_EVENT_KEY) { return InputEventRecord{kind, 0, keyCode, flags}; }

TEST_F(TextTables, KeyEvents) {
    const int press = 1, held = 2, release = 0;
    struct Case {
        InputEventRecord event;
        // 1 is yes, 0 is no, -1 is neither.
        int yesNo;
        const char* typed;
    } cases[] = {
        {Key(0x15, press), 1, "y"},
        {Key(0x31, press), 0, "n"},
        {Key(0x15, press | INPUT_MODIFIER_SHIFT), 1, "Y"},
        {Key(0x15, release), -1, ""},
        {Key(0x15, held), -1, "y"},  // a held key repeats text but answers no question
        {Key(0x15, press | INPUT_MODIFIER_CONTROL), -1, ""},
        {Key(0x31, press | INPUT_MODIFIER_ALT), -1, ""},
        {Key(0x1E, press), -1, "a"},
        {Key(0x02, press | INPUT_MODIFIER_SHIFT), -1, "!"},
        {Key(0x39, press), -1, " "},
        {Key(0x35, press), -1, "/"},
        {Key(0x4F, press), -1, "1"},  // keypad
        {Key(0x1C, press), -1, ""},   // Return types nothing
        {Key(0x3B, press), -1, ""},   // F1
        {Key(0x15, press, INPUT_EVENT_MOUSE_BUTTON), -1, ""},
        {Key(-1, press), -1, ""},
        {Key(0x7FFFFFFF, press), -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.event.keyCode << " flags " << c.event.flags);
        EXPECT_EQ(texts.txtGetYesNoKey(&c.event), c.yesNo);
        EXPECT_EQ(texts.txtIsTextKey(&c.event), *c.typed ? 1 : 0);
        // Filled with marks, so that a key which types nothing passes only if the buffer is really
        // emptied.
        char buffer[4] = "###";
        texts.txtGetKeyText(&c.event, buffer, sizeof buffer);
        EXPECT_STREQ(buffer, c.typed);
    }
    EXPECT_EQ(texts.txtGetYesNoKey(nullptr), -1);
    EXPECT_EQ(texts.txtIsTextKey(nullptr), 0);
    char one[1] = {'#'};
    InputEventRecord a = Key(0x1E, press);
    texts.txtGetKeyText(&a, one, 1);
    EXPECT_EQ(one[0], '\0');
}

}  // namespace
