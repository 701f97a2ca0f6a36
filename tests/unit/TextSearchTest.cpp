/*
 * Checks where searches land, which bytes count as equal and what Replace All builds, all on plain
 * strings without a window. The table and the double-byte tests go through one helper that builds
 * a new searcher for each question. The first-byte filter is checked directly against the full
 * comparison, because a match it skipped would be lost to the search. Random texts then set the
 * whole search against a plain loop. Positions are byte offsets, in double-byte text too.
 */
#include <gtest/gtest.h>

#include "text/TextSearch.h"

#include <mbctype.h>

#include <cstring>

#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace
{
// The searcher is given a pointer into text and is gone before this returns, so the caller's
// string outlives it. selectionIsMatch is taken on the caller's word; in the view,
// SelectionMatchesFind works it out.
std::optional<UINT> Search(const std::string& text, UINT selStart, bool selectionIsMatch,
                           const std::string& find, bool forward, bool matchCase,
                           bool doubleByte = false)
{
    CTextSearch search(text.c_str(), static_cast<UINT>(text.size()), find, matchCase, doubleByte);
    return search.Find(selStart, forward, selectionIsMatch);
}

struct SearchCase
{
    const char* what;
    std::string text;
    UINT selStart;
    bool selectionIsMatch;
    std::string find;
    bool forward;
    bool matchCase;
    std::optional<UINT> expected;
};

// Matches may overlap: after the one at 0 in "aaaa" comes 1, not 2. Backward, only the start of a
// match must lie before the caret, so in "abcab" with the caret at 4 the match at 3 counts
// although it ends at 5. Sharp s sorts as two letters s, which makes it equal to itself in either
// order with an s beside it.
const SearchCase kSearchCases[] = {
    {"a selected match: the next one starts a character later", "aaaa", 0, true, "aa", true, false,
     1u},
    {"a selection that is no match is searched from its start", "abab", 0, false, "ab", true, false,
     0u},
    {"forward from the end finds nothing", "abc", 3, false, "a", true, false, std::nullopt},
    {"no wrap-around forward", "abcabc", 4, false, "abc", true, false, std::nullopt},
    {"backward at the start finds nothing", "abc", 0, false, "a", false, false, std::nullopt},
    {"no wrap-around backward", "xab", 1, false, "ab", false, false, std::nullopt},
    {"backward: nearest match that starts before the caret", "abxabx", 6, false, "ab", false, false,
     3u},
    {"backward: a match overlapping the selection", "aaa", 1, true, "aa", false, false, 0u},
    {"backward: a match that runs past the caret", "abcab", 4, false, "ab", false, false, 3u},
    {"case-insensitive: accented letters match their other case", "x\xC9y", 0, false, "\xE9", true,
     false, 1u},
    {"match case keeps accented cases apart", "x\xC9y", 0, false, "\xE9", true, true, std::nullopt},
    {"match case keeps plain cases apart", "Quill quill", 0, false, "quill", true, true, 6u},
    {"the user's comparison, not bytes: sharp s", "xs\xDFy", 0, false, "\xDFs", true, true, 1u},
    {"the user's comparison, not bytes: soft hyphen",
     "a\xAD"
     "b",
     0, false, "ab\xAD", true, true, 0u},
    {"the user's comparison, not bytes: circumflex", "1\x88", 0, false, "^", true, true, 1u},
};

// GoogleTest finds this by the argument's namespace, so it must stay in the same one as
// SearchCase.
void PrintTo(const SearchCase& c, std::ostream* os)
{
    *os << c.what;
}

class SearchRules : public testing::TestWithParam<SearchCase>
{
};

TEST_P(SearchRules, FindsWhatTheUserExpects)
{
    const SearchCase& c = GetParam();
    EXPECT_EQ(c.expected,
              Search(c.text, c.selStart, c.selectionIsMatch, c.find, c.forward, c.matchCase))
        << c.what;
}

// Each row becomes a test of its own, numbered by its place in the table.
INSTANTIATE_TEST_SUITE_P(Table, SearchRules, testing::ValuesIn(kSearchCases));

// Double-byte text (code page 932): searches step over a character as one unit.
class DoubleByteSearch : public testing::Test
{
protected:
    void SetUp() override
    {
        // The code page is process-wide. It is remembered before the switch because TearDown runs
        // even when the assertion below fails.
        m_previous = _getmbcp();
        ASSERT_EQ(0, _setmbcp(932));
    }
    void TearDown() override { _setmbcp(m_previous); }

    int m_previous = 0;
};

TEST_F(DoubleByteSearch, NeverMatchesInsideACharacter)
{
    // Two characters of two bytes each. The bytes searched for sit at offset 1, across the border
    // between them; stepping by characters tries only 0 and 2.
    const std::string twoChars = "\x82\xA0\x82\xA0";
    EXPECT_EQ(1u, Search(twoChars, 0, false, "\xA0\x82", true, false));
    EXPECT_EQ(std::nullopt, Search(twoChars, 0, false, "\xA0\x82", true, false, true));
    EXPECT_EQ(std::nullopt, Search(twoChars, 4, false, "\xA0\x82", false, false, true));
}

TEST_F(DoubleByteSearch, TheNextMatchStartsOneCharacterLater)
{
    // All four bytes are alike, so only the step differs: one byte on is 1, one character on is 2.
    const std::string twoChars = "\x82\x82\x82\x82";
    EXPECT_EQ(1u, Search(twoChars, 0, true, "\x82\x82", true, true));
    EXPECT_EQ(2u, Search(twoChars, 0, true, "\x82\x82", true, true, true));
}

TEST_F(DoubleByteSearch, BackwardTakesTheLastMatchBeforeTheStart)
{
    const std::string text = "ab\x82\xA0"
                             "ab";
    EXPECT_EQ(4u, Search(text, 6, false, "ab", false, false, true));
    // Offset 3 lies inside the double-byte character; the match at 4 starts after it, which leaves
    // the one at 0.
    EXPECT_EQ(0u, Search(text, 3, false, "ab", false, false, true));
}

TEST_F(DoubleByteSearch, MatchCaseSkipsADifferentFirstCharacter)
{
    EXPECT_EQ(0u, Search("s\xDF", 0, false, "\xDFs", true, true));
    EXPECT_EQ(std::nullopt, Search("s\xDF", 0, false, "\xDFs", true, true, true));
}

// The filter only ever skips candidates the comparison would call different.
TEST(FirstByteFilter, NeverSkipsACandidateTheComparisonAccepts)
{
    // No entry is longer than two bytes, so the loops below cover every candidate of the same
    // length without a zero byte, which would end the string early.
    const std::string finds[] = {"q",    "Q",    "s", "ss",   "ae",    "\xE6", "\xDF", "^",
                                 "\x88", "\xAD", "-", "\r\n", "e\xE9", "Ab",   " x",   "1\xB2"};
    for (bool matchCase : {false, true})
        for (const std::string& find : finds)
        {
            CFirstByteFilter filter(static_cast<BYTE>(find[0]), matchCase);
            std::string candidate(find.size(), 'x');
            for (int first = 1; first < 256; ++first)
            {
                candidate[0] = static_cast<char>(first);
                // For a one-byte find the bound of 2 makes this a single round.
                for (int second = 1; second < (find.size() > 1 ? 256 : 2); ++second)
                {
                    if (find.size() > 1)
                        candidate[1] = static_cast<char>(second);
                    // Letting too much through is no error here, only a slower search; the next
                    // test limits that.
                    if (filter.MayMatchAt(candidate.c_str(), candidate.size()))
                        continue;
                    ASSERT_NE(0, CompareAsUser(candidate.c_str(), find.c_str(), matchCase))
                        << "find \"" << find << "\", candidate bytes " << first << " " << second;
                }
            }
        }
}

// Left to the comparison: the letter itself and the bytes without one plain
// weight of their own (controls, hyphens, apostrophe, soft hyphen, letters that
// sort as two).
TEST(FirstByteFilter, APlainLetterLeavesLittleToCompare)
{
    CFirstByteFilter filter('q', false);
    int mayMatch = 0;
    for (int b = 1; b < 256; ++b)
        mayMatch += filter.MayMatch(static_cast<BYTE>(b));
    for (BYTE compared : {'q', 'Q', '\x01', '-', '\xAD', '\xDF', '\xE6'})
        EXPECT_TRUE(filter.MayMatch(compared)) << int{compared};
    for (BYTE skipped : {'a', 'z', ' ', '\r', '\n', '0', '\xE9', '^'})
        EXPECT_FALSE(filter.MayMatch(skipped)) << int{skipped};
    // A filter that let every byte through would pass the test above and fail this one.
    EXPECT_LT(mayMatch, 48);
}

// A hyphen or an apostrophe sorts as if absent: the byte after it decides.
TEST(FirstByteFilter, AByteWithoutWeightLeavesTheDecisionToTheNextByte)
{
    CFirstByteFilter filter('q', false);
    // In "-a" the a decides and cannot be q; a lone hyphen has nothing after it that could match.
    for (const char* skipped : {"-a", "'s", "- ", "-"})
        EXPECT_FALSE(filter.MayMatchAt(skipped, strlen(skipped))) << skipped;
    // In "--" the second byte has no weight either, so the comparison must settle it.
    for (const char* compared : {"-q", "'Q", "--", "q-"})
        EXPECT_TRUE(filter.MayMatchAt(compared, strlen(compared))) << compared;
}

// Every candidate compared, as a plain loop would.
std::optional<UINT> EveryCandidate(const std::string& text, UINT pos, const std::string& find,
                                   bool forward, bool matchCase)
{
    // Going backward, pos must leave room for find, or the loop ends before its first comparison.
    for (UINT p = pos; p + find.size() <= text.size(); forward ? ++p : --p)
    {
        if (CompareAsUser(text.substr(p, find.size()).c_str(), find.c_str(), matchCase) == 0)
            return p;
        // p is unsigned: one more step down from 0 would wrap to the largest value.
        if (!forward && p == 0)
            break;
    }
    return std::nullopt;
}

TEST(TextSearchDifferential, AgreesWithComparingEveryCandidateOnRandomTexts)
{
    // Mixes letters in both cases, letters that sort as two, bytes without weight and line breaks.
    // The literal is split because the e would be read as part of the hex escape before it.
    const std::string alphabet = "aAsS\xDF\xE6\xC6"
                                 "e\xE9\xC9\xAD-^\x88\r\n q";
    // The fixed seed gives the same texts on every run, so a failing round can be repeated.
    std::mt19937 random(6);
    auto pick = [&](size_t count)
    {
        std::string s;
        for (size_t i = 0; i < count; ++i)
            s += alphabet[random() % alphabet.size()];
        return s;
    };
    for (int round = 0; round < 3000; ++round)
    {
        std::string text = pick(random() % 40);
        std::string find = pick(1 + random() % 3);
        bool forward = random() % 2, matchCase = random() % 2;
        UINT caret = text.empty() ? 0 : static_cast<UINT>(random() % (text.size() + 1));
        std::optional<UINT> expected;
        if (forward)
            expected = EveryCandidate(text, caret, find, true, matchCase);
        else if (caret > 0 && text.size() >= find.size())
            expected = EveryCandidate(
                text, std::min<UINT>(caret - 1, static_cast<UINT>(text.size() - find.size())), find,
                false, matchCase);
        ASSERT_EQ(expected, Search(text, caret, false, find, forward, matchCase))
            << "text \"" << text << "\" find \"" << find << "\" caret " << caret;
    }
}

TEST(BuildReplaceAll, ReplacementsAreNeverSearchedAgain)
{
    const std::string text = "aaa";
    CTextSearch search(text.c_str(), 3, "a", false, false);
    std::optional<ReplaceAllResult> result = BuildReplaceAll(search, 0, "aa", 1000);
    ASSERT_TRUE(result);
    EXPECT_EQ("aaaaaa", result->text);
    // The end is counted in the old text, just past its last match, not in the six new bytes.
    EXPECT_EQ(3u, result->end);
}

TEST(BuildReplaceAll, RunsFromTheMatchToTheEndOnly)
{
    const std::string text = "cat cat cat dog";
    CTextSearch search(text.c_str(), static_cast<UINT>(text.size()), "CAT", false, false);
    std::optional<ReplaceAllResult> result = BuildReplaceAll(search, 4, "cow", 1000);
    ASSERT_TRUE(result);
    // Starts at the second "cat" and stops after the third: the first one and " dog" are not part
    // of the result.
    EXPECT_EQ("cow cow", result->text);
    EXPECT_EQ(11u, result->end);
}

TEST(BuildReplaceAll, GivesUpWhenTheTextWouldOutgrowTheLimit)
{
    const std::string text = "abab";
    CTextSearch search(text.c_str(), 4, "a", true, false);
    // The limit applies to the whole new text: "xyzbxyzb" is 8 bytes, although the result itself
    // stops after the last match, at 7.
    EXPECT_TRUE(BuildReplaceAll(search, 0, "xyz", 8));
    EXPECT_FALSE(BuildReplaceAll(search, 0, "xyz", 7));
}
} // namespace
