#pragma once
// Searching a text the way the find commands do: a candidate is the m bytes at a
// position, and it matches when the platform's locale-aware comparison
// (lstrcmpA, or lstrcmpiA without match case) says it equals the find text.

#include <windows.h>

#include <memory>
#include <optional>
#include <string>

// The platform's comparison of two strings; 0 when they are equal.
int CompareAsUser(const char* a, const char* b, bool matchCase);

class CollationProfile;

// The selected bytes [start, end) of a text of length bytes, up to the first
// carriage return among them.
std::string FirstLineOfSelection(const char* text, UINT length, UINT start, UINT end);

// The selection [start, end) is a match: as long as the find text, and its
// first line compares equal to it.
bool SelectionMatchesFind(const char* text, UINT length, UINT start, UINT end,
                          const std::string& find, bool matchCase);

// Which first bytes of a candidate may compare equal to a find text that begins
// with a given byte. Every other first byte is proven never to: a candidate that
// begins with it cannot compare equal, so the comparison need not be asked. A
// byte is looked at when it is first asked about.
class CFirstByteFilter
{
public:
    CFirstByteFilter(BYTE findFirst, bool matchCase);

    bool MayMatch(BYTE first) const
    {
        if (m_state[first] == UNKNOWN)
            Learn(first);
        return m_state[first] != PROVEN_APART;
    }
    // The same for a whole candidate of size bytes: one that begins with a byte
    // adding no primary weight is judged by its second byte.
    bool MayMatchAt(const char* candidate, size_t size) const;
    // Only a byte already looked at is proven apart.
    bool ProvenApart(BYTE first) const { return m_state[first] == PROVEN_APART; }

private:
    enum : BYTE
    {
        PROVEN_APART,
        MAY_MATCH,
        WEIGHTLESS, // may match, unless the byte after it is proven apart
        UNKNOWN
    };
    void Learn(BYTE first) const;

    std::shared_ptr<CollationProfile> m_profile;
    BYTE m_findFirst;
    bool m_bCase;
    mutable BYTE m_state[256];
};

// One search over a text buffer (a zero-terminated text of length bytes).
class CTextSearch
{
public:
    CTextSearch(const char* text, UINT length, const std::string& find, bool matchCase,
                bool doubleByte);

    // The match a search from the selection starting at selStart finds; the
    // selection is itself a match when selectionIsMatch.
    std::optional<UINT> Find(UINT selStart, bool forward, bool selectionIsMatch) const;

    // The first match at pos or after it, stepping over characters from pos.
    std::optional<UINT> FindForwardFrom(UINT pos) const;

    const char* Text() const { return m_text; }
    UINT Length() const { return m_length; }
    UINT FindLength() const { return static_cast<UINT>(m_find.size()); }

private:
    std::optional<UINT> ScanForward(UINT pos, UINT last) const;
    std::optional<UINT> FindBackwardFrom(UINT pos) const;
    bool MatchesAt(UINT pos) const;
    bool FirstCharacterDiffers(UINT pos) const;
    UINT CharLength(UINT pos) const;
    UINT PreviousCharStart(UINT pos) const;
    UINT CharsBackFromEnd(UINT count) const;

    const char* m_text;
    UINT m_length;
    std::string m_find;
    bool m_bCase;
    bool m_bDoubleByte;
    CFirstByteFilter m_filter;
    mutable std::string m_candidate;
};

// What Replace All makes of the text from the match at start on: every further
// match, each searched from the end of the one before, replaced.
struct ReplaceAllResult
{
    UINT end;          // the original text [start, end) ...
    std::string text;  // ... becomes this
    size_t length = 0; // of the whole new text
};

// None when the new text would be longer than limit bytes.
std::optional<ReplaceAllResult> BuildReplaceAll(const CTextSearch& search, UINT start,
                                                const std::string& replacement, UINT limit);
