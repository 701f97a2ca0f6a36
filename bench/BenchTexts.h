#pragma once
// The sample texts of the benchmarks, made the same way at every run.

#include <windows.h>

#include <string>
#include <vector>

#include "text/TextConstants.h"

constexpr UINT WORDS_LINE_LENGTH = 78; // and CR LF

// Replace All's rows: this many lines begin with the needle, replaced by a word of
// the same length.
constexpr int MATCHES = 10000;
constexpr const char* NEEDLE = "quill";
constexpr const char* REPLACEMENT = "plume";

// Lines of 70 characters up to size bytes.
inline std::string LinesText(size_t size = TEXT_LIMIT)
{
    const std::string line =
        "The quick brown fox jumps over the lazy dog; 0123456789 pack my box.\r\n";
    std::string text;
    while (text.size() < size)
        text += line;
    text.resize(size);
    return text;
}

// Random bytes from 1 to 255: carriage return and line feed pairs, the only line
// breaks the control knows, come by chance about once in 64 KB.
inline std::string RandomText()
{
    std::string text(TEXT_LIMIT, ' ');
    unsigned seed = 2026;
    for (char& c : text)
    {
        do
        {
            seed = seed * 1103515245u + 12345u;
            c = static_cast<char>((seed >> 16) & 0xFF);
        } while (c == '\0');
    }
    return text;
}

inline size_t Count(const std::string& text, const char* what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

// English-like lines with some punctuation; needles begin evenly spread lines.
inline std::string WordsText(int needles, const char* needle)
{
    static const char* const words[] = {
        "the",   "of",     "and",   "to",         "in",    "is",     "you",   "that",  "it",
        "he",    "was",    "for",   "on",         "are",   "as",     "with",  "his",   "they",
        "at",    "be",     "this",  "have",       "from",  "or",     "one",   "had",   "by",
        "word",  "but",    "not",   "what",       "all",   "were",   "we",    "when",  "your",
        "can",   "said",   "there", "use",        "an",    "each",   "which", "she",   "do",
        "how",   "their",  "if",    "will",       "up",    "other",  "about", "out",   "many",
        "then",  "them",   "these", "so",         "some",  "her",    "would", "make",  "like",
        "him",   "into",   "time",  "has",        "look",  "two",    "more",  "write", "go",
        "see",   "number", "no",    "way",        "could", "people", "my",    "than",  "first",
        "water", "don't",  "it's",  "well-known", "day,",  "did.",   "get",   "come",  "made",
        "may",   "part"};
    unsigned seed = 12345;
    auto next = [&seed]
    {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    const UINT lines = TEXT_LIMIT / (WORDS_LINE_LENGTH + 2);
    std::vector<std::string> text(lines);
    for (std::string& line : text)
    {
        while (line.size() < WORDS_LINE_LENGTH)
            line += std::string(words[next() % (sizeof words / sizeof *words)]) + " ";
        line.resize(WORDS_LINE_LENGTH);
    }
    for (int k = 0; k < needles; ++k)
        text[static_cast<size_t>(k) * lines / needles].replace(0, 6, std::string(needle) + " ");
    std::string all;
    for (const std::string& line : text)
        all += line + "\r\n";
    all.resize(TEXT_LIMIT, '.');
    return all;
}
