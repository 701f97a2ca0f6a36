/*
 * Checks how numbered placeholders in a message pattern are filled, first with literal patterns,
 * then under a double-byte code page, and last with patterns from the string table.
 */
#include <gtest/gtest.h>

#include <mbctype.h>

#include "base/MessageFormat.h"
#include "res/Resource.h"

TEST(MessageFormatTest, PlaceholdersAreReplacedByTheirArguments)
{
    struct Case
    {
        const char* pattern;
        std::initializer_list<const char*> args;
        const char* expected;
    };
    // Placeholders count in one hexadecimal digit: %A takes the tenth argument, and %B finds no
    // eleventh and becomes a question mark.
    const Case cases[] = {
        {"%1 was not found.", {"C:\\a.txt"}, "C:\\a.txt was not found."},
        {"%2 before %1", {"one", "two"}, "two before one"},
        {"missing %1 and %3", {"x"}, "missing x and ?"},
        {"no placeholders", {"x"}, "no placeholders"},
        {"100%", {}, "100%"},
        {"%0 and %a stay", {"x"}, "%0 and %a stay"},
        {"tenth %A eleventh %B",
         {"1", "2", "3", "4", "5", "6", "7", "8", "9", "ten"},
         "tenth ten eleventh ?"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, FormatPattern(c.pattern, c.args)) << c.pattern;
}

TEST(MessageFormatTest, DoubleByteCharactersAreCopiedAsUnits)
{
    ASSERT_EQ(0, _setmbcp(932));
    // 0x81 0x25 is one character in code page 932: its trail byte is not a placeholder.
    EXPECT_EQ("\x81%1 x", FormatPattern("\x81%1 %1", {"x"}));
    // The code page belongs to the whole process, so it is set back here. 0x81 then stands alone
    // and the %1 after it is replaced.
    _setmbcp(_MB_CP_ANSI);
    EXPECT_EQ("\x81x x", FormatPattern("\x81%1 %1", {"x"}));
}

TEST(MessageFormatTest, MessagesComeFromTheStringTable)
{
    EXPECT_EQ("Save changes to Text1?", FormatMessageId(STR_SAVE_CHANGES, {"Text1"}));
    // The first question mark stands for the missing argument, the second belongs to the pattern.
    EXPECT_EQ("Save changes to ??", FormatMessageId(STR_SAVE_CHANGES, {}));
    EXPECT_EQ("", FormatMessageId(0x7FFE, {"x"}));
    EXPECT_EQ("", LoadResourceString(0x7FFE));
}
