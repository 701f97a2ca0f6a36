#include "text/TextSearch.h"

#include "text/TextConstants.h"

#include <mbctype.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

// Why the first-byte filter agrees with the comparison:
// 1. The comparison orders two strings as their sort keys (LCMapStringA with
//    LCMAP_SORTKEY, the same locale, code page and case rule) compare byte by
//    byte, so strings that compare equal have equal primary weights.
// 2. A byte that has exactly one primary weight of its own, no special weight,
//    and keeps that weight at the front of the key of "byte + y" for every y (no
//    contraction, no reordering), puts that weight first in the key of any
//    string it begins; the profile below checks this for each byte a search
//    meets. (Longer contractions begin with two characters that contract
//    already.)
// 3. So when the candidate's first byte and the find text's first byte both
//    qualify and their weights differ, the two cannot compare equal.
// 4. A byte without a primary weight whose pair with every y has the primary
//    weights of y alone (a hyphen or an apostrophe, which sort as if absent)
//    adds none to any string it begins: such a candidate is judged by its
//    second byte as by a first one, and a candidate of that byte alone has no
//    primary weight, while the find text has one.
// Every other candidate goes to the comparison itself.

namespace
{
struct SortKey
{
    std::string primary; // empty also when the platform gave no key
    bool special = false;
};

// A key is: primary weights, 1, diacritic, 1, case, 1, extra, 1, special weights, 0.
SortKey SortKeyOf(const char* text, LCID locale, DWORD flags)
{
    BYTE key[SORT_KEY_BUFFER];
    int size = LCMapStringA(locale, LCMAP_SORTKEY | LOCALE_USE_CP_ACP | flags, text, -1,
                            reinterpret_cast<char*>(key), sizeof key);
    SortKey result;
    int section = 0;
    for (int i = 0; i < size && key[i] != 0; ++i)
    {
        if (key[i] == 1)
            ++section;
        else if (section == 0)
            result.primary.push_back(static_cast<char>(key[i]));
        else if (section == SORT_KEY_SPECIAL_SECTION)
            result.special = true;
    }
    if (size == 0 || section != SORT_KEY_SPECIAL_SECTION)
        return {};
    return result;
}

} // namespace

// What the sort keys of one locale and case rule say about single bytes. The
// keys of the pairs a byte begins are asked only when a search meets the byte:
// all 255 bytes would cost some 65,000 keys.
class CollationProfile
{
public:
    CollationProfile(LCID locale, DWORD flags) : m_locale(locale), m_flags(flags)
    {
        for (int b = 1; b < 256; ++b)
        {
            const char text[2] = {static_cast<char>(b), 0};
            SortKey key = SortKeyOf(text, locale, flags);
            m_primary[b] = key.primary;
            bool single = key.primary.size() == PRIMARY_WEIGHT_SIZE && !key.special &&
                          !IsDBCSLeadByte(static_cast<BYTE>(b));
            m_ownWeight[b] = single ? Answer::unknown : Answer::no;
            m_weightless[b] = key.primary.empty() && !IsDBCSLeadByte(static_cast<BYTE>(b))
                                  ? Answer::unknown
                                  : Answer::no;
        }
    }

    LCID Locale() const { return m_locale; }
    const std::string& Primary(BYTE b) const { return m_primary[b]; }

    bool HasOwnLeadingWeight(BYTE b)
    {
        if (m_ownWeight[b] == Answer::unknown)
            m_ownWeight[b] = KeepsWeightWhateverFollows(b) ? Answer::yes : Answer::no;
        return m_ownWeight[b] == Answer::yes;
    }

    // No primary weight of its own, and none taken from or given to any byte after it.
    bool IsWeightless(BYTE b)
    {
        if (m_weightless[b] == Answer::unknown)
            m_weightless[b] = AddsNothingToWhatFollows(b) ? Answer::yes : Answer::no;
        return m_weightless[b] == Answer::yes;
    }

private:
    enum class Answer : BYTE
    {
        no,
        yes,
        unknown
    };

    bool KeepsWeightWhateverFollows(BYTE b) const
    {
        for (int next = 1; next < 256; ++next)
        {
            const char pair[3] = {static_cast<char>(b), static_cast<char>(next), 0};
            if (SortKeyOf(pair, m_locale, m_flags)
                    .primary.compare(0, PRIMARY_WEIGHT_SIZE, m_primary[b]) != 0)
                return false;
        }
        return true;
    }

    bool AddsNothingToWhatFollows(BYTE b) const
    {
        for (int next = 1; next < 256; ++next)
        {
            const char pair[3] = {static_cast<char>(b), static_cast<char>(next), 0};
            if (SortKeyOf(pair, m_locale, m_flags).primary != m_primary[next])
                return false;
        }
        return true;
    }

    LCID m_locale;
    DWORD m_flags;
    std::string m_primary[256];
    Answer m_ownWeight[256] = {}; // byte 0 never has one
    Answer m_weightless[256] = {};
};

namespace
{
// Learnt once per case rule, again when the thread's locale changes; a filter
// keeps the profile it was made with.
std::shared_ptr<CollationProfile> ProfileFor(bool matchCase)
{
    static std::shared_ptr<CollationProfile> s_profiles[2];
    std::shared_ptr<CollationProfile>& profile = s_profiles[matchCase ? 1 : 0];
    LCID locale = GetThreadLocale();
    if (!profile || profile->Locale() != locale)
        profile = std::make_shared<CollationProfile>(locale, matchCase ? 0 : NORM_IGNORECASE);
    return profile;
}
} // namespace

int CompareAsUser(const char* a, const char* b, bool matchCase)
{
    return matchCase ? lstrcmpA(a, b) : lstrcmpiA(a, b);
}

CFirstByteFilter::CFirstByteFilter(BYTE findFirst, bool matchCase)
    : m_profile(ProfileFor(matchCase)), m_findFirst(findFirst), m_bCase(matchCase)
{
    bool findDecides = findFirst != 0 && m_profile->HasOwnLeadingWeight(findFirst);
    std::fill(std::begin(m_state), std::end(m_state), findDecides ? UNKNOWN : MAY_MATCH);
    m_state[0] = MAY_MATCH;
}

// Cheapest question first: most bytes are told apart by their own key alone.
void CFirstByteFilter::Learn(BYTE first) const
{
    const char candidate[2] = {static_cast<char>(first), 0};
    const char find[2] = {static_cast<char>(m_findFirst), 0};
    bool provenApart = m_profile->Primary(first) != m_profile->Primary(m_findFirst) &&
                       CompareAsUser(candidate, find, m_bCase) != 0 &&
                       m_profile->HasOwnLeadingWeight(first);
    if (provenApart)
        m_state[first] = PROVEN_APART;
    else
        m_state[first] = m_profile->IsWeightless(first) ? WEIGHTLESS : MAY_MATCH;
}

// A candidate that begins with a weightless byte has the primary weights of the
// rest: its next byte leads, and alone it has none (the find text has some).
bool CFirstByteFilter::MayMatchAt(const char* candidate, size_t size) const
{
    BYTE first = static_cast<BYTE>(candidate[0]);
    if (!MayMatch(first))
        return false;
    if (m_state[first] != WEIGHTLESS)
        return true;
    return size > 1 && MayMatch(static_cast<BYTE>(candidate[1]));
}

std::string FirstLineOfSelection(const char* text, UINT length, UINT start, UINT end)
{
    start = std::min(start, length);
    end = std::min(end, length);
    if (end <= start)
        return std::string();
    const void* lineEnd = memchr(text + start, '\r', end - start);
    return std::string(text + start, lineEnd ? static_cast<const char*>(lineEnd) : text + end);
}

bool SelectionMatchesFind(const char* text, UINT length, UINT start, UINT end,
                          const std::string& find, bool matchCase)
{
    if (end - start != find.size())
        return false;
    std::string selected = FirstLineOfSelection(text, length, start, end);
    return CompareAsUser(selected.c_str(), find.c_str(), matchCase) == 0;
}

// ---- CTextSearch ----

CTextSearch::CTextSearch(const char* text, UINT length, const std::string& find, bool matchCase,
                         bool doubleByte)
    : m_text(text), m_length(length), m_find(find), m_bCase(matchCase), m_bDoubleByte(doubleByte),
      m_filter(find.empty() ? 0 : static_cast<BYTE>(find[0]), matchCase)
{
}

std::optional<UINT> CTextSearch::Find(UINT selStart, bool forward, bool selectionIsMatch) const
{
    UINT m = FindLength();
    if (m == 0 || (!forward && selStart == 0))
        return std::nullopt;
    UINT pos = selStart;
    if (!forward)
        pos = PreviousCharStart(selStart);
    else if (selectionIsMatch)
        pos = selStart + CharLength(selStart);
    if (pos + m > m_length)
    {
        if (forward || m_length < m)
            return std::nullopt;
        pos = m_bDoubleByte ? CharsBackFromEnd(m) : m_length - m;
    }
    return forward ? FindForwardFrom(pos) : FindBackwardFrom(pos);
}

std::optional<UINT> CTextSearch::FindForwardFrom(UINT pos) const
{
    UINT m = FindLength();
    if (m == 0 || pos + m > m_length)
        return std::nullopt;
    UINT last = m_length - m;
    if (!m_bDoubleByte)
        return ScanForward(pos, last);
    for (UINT p = pos; p <= last; p += CharLength(p))
        if (MatchesAt(p))
            return p;
    return std::nullopt;
}

// The filter alone rules out almost every position; only the others cost a comparison.
std::optional<UINT> CTextSearch::ScanForward(UINT pos, UINT last) const
{
    const auto* bytes = reinterpret_cast<const BYTE*>(m_text);
    for (UINT p = pos; p <= last; ++p)
        if (!m_filter.ProvenApart(bytes[p]) && MatchesAt(p))
            return p;
    return std::nullopt;
}

// Character starts cannot be found walking back through double-byte text, so
// that walk goes forward from the start and keeps the last match.
std::optional<UINT> CTextSearch::FindBackwardFrom(UINT pos) const
{
    if (!m_bDoubleByte)
    {
        for (UINT p = pos + 1; p-- > 0;)
            if (MatchesAt(p))
                return p;
        return std::nullopt;
    }
    std::optional<UINT> last;
    for (UINT p = 0; p <= pos && p + FindLength() <= m_length; p += CharLength(p))
        if (MatchesAt(p))
            last = p;
    return last;
}

bool CTextSearch::MatchesAt(UINT pos) const
{
    if (!m_filter.MayMatchAt(m_text + pos, m_find.size()))
        return false;
    if (m_bDoubleByte && m_bCase && FirstCharacterDiffers(pos))
        return false;
    m_candidate.assign(m_text + pos, m_find.size());
    return CompareAsUser(m_candidate.c_str(), m_find.c_str(), m_bCase) == 0;
}

bool CTextSearch::FirstCharacterDiffers(UINT pos) const
{
    bool findLead = m_find.size() > 1 && _ismbblead(static_cast<BYTE>(m_find[0]));
    UINT size = findLead ? 2 : 1;
    return CharLength(pos) != size || memcmp(m_text + pos, m_find.data(), size) != 0;
}

UINT CTextSearch::CharLength(UINT pos) const
{
    bool lead = m_bDoubleByte && pos + 1 < m_length && _ismbblead(static_cast<BYTE>(m_text[pos]));
    return lead ? 2 : 1;
}

UINT CTextSearch::PreviousCharStart(UINT pos) const
{
    if (!m_bDoubleByte)
        return pos - 1;
    UINT start = 0;
    for (UINT p = 0; p < pos; p += CharLength(p))
        start = p;
    return start;
}

// The start of the count-th character before the end, or 0 when the text has fewer.
UINT CTextSearch::CharsBackFromEnd(UINT count) const
{
    std::vector<UINT> recent(count, 0);
    UINT seen = 0;
    for (UINT p = 0; p < m_length; p += CharLength(p))
        recent[seen++ % count] = p;
    return seen < count ? 0 : recent[seen % count];
}

std::optional<ReplaceAllResult> BuildReplaceAll(const CTextSearch& search, UINT start,
                                                const std::string& replacement, UINT limit)
{
    UINT m = search.FindLength();
    ReplaceAllResult result;
    result.text.reserve(search.Length() - start);
    for (UINT match = start;;)
    {
        result.text += replacement;
        result.end = match + m;
        std::optional<UINT> next = search.FindForwardFrom(result.end);
        if (!next)
            break;
        result.text.append(search.Text() + result.end, *next - result.end);
        match = *next;
    }
    result.length = search.Length() - (result.end - start) + result.text.size();
    if (result.length > limit)
        return std::nullopt;
    return result;
}
