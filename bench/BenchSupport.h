#pragma once
// Shared by the benchmark programs: an application object that prints its
// message boxes instead of showing them, a fine-grained clock, samples with
// their median and minimum, and the rows of the one results table.

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "app/WinApp.h"

class CBenchApp : public CWinApp
{
public:
    bool InitInstance() override { return true; }
    int ShowMessageBox(const char* text, UINT, UINT) override
    {
        std::printf("message: %s\n", text);
        return IDOK;
    }
};

inline double NowSeconds()
{
    static LARGE_INTEGER frequency = []
    {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

inline double NowMs()
{
    return 1000.0 * NowSeconds();
}

// What every benchmark program is given: the report file (else the output),
// the number of rounds (at least five) and the rows to run (empty: all).
struct BenchArguments
{
    FILE* report = stdout;
    int rounds = 5;
    std::string rows;

    bool Wanted(const char* row) const
    {
        return rows.empty() ||
               ("," + rows + ",").find(std::string(",") + row + ",") != std::string::npos;
    }
};

// False when the report file cannot be written.
inline bool ReadBenchArguments(int argc, char** argv, BenchArguments& arguments)
{
    if (argc > 1 && !(arguments.report = std::fopen(argv[1], "w")))
        return false;
    if (argc > 2)
        arguments.rounds = std::max(arguments.rounds, std::atoi(argv[2]));
    if (argc > 3)
        arguments.rows = argv[3];
    return true;
}

// Timings (or sizes) of one contender, one value per round.
struct Samples
{
    std::vector<double> values;

    void Add(double value) { values.push_back(value); }
    bool Empty() const { return values.empty(); }
    double Median() const
    {
        if (values.empty())
            return 0.0;
        std::vector<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        size_t n = sorted.size();
        return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2.0;
    }
    double Min() const
    {
        return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
    }
};

// "median (min)" in the row's unit, or a dash when there is nothing.
inline std::string Figure(const Samples& samples, const char* unit)
{
    if (samples.Empty())
        return "-";
    char text[64];
    std::snprintf(text, sizeof text, "%.1f (%.1f) %s", samples.Median(), samples.Min(), unit);
    return text;
}

inline std::string Ratio(const Samples& ours, const Samples& theirs)
{
    if (ours.Empty() || theirs.Empty() || theirs.Median() <= 0)
        return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.2fx", ours.Median() / theirs.Median());
    return text;
}

// One line of the table: Quillpad, its floor, Wine's notepad, the goal and whether it holds.
struct TableRow
{
    explicit TableRow(std::string what = "") : measure(std::move(what)) {}

    std::string measure;
    std::string unit = "ms";
    Samples quillpad;
    std::string floorName;
    Samples floor;
    Samples notepad;
    std::string goal;
    std::string verdict;
};

inline void PrintTableHeader(FILE* out)
{
    std::fprintf(out, "| %s | %s | %s | %s | %s | %s | %s |\n", "Measure", "Quillpad",
                 "Floor: median (min)", "vs floor", "notepad", "vs notepad", "Goal");
    std::fprintf(out, "|---|---|---|---|---|---|---|\n");
}

inline void PrintTableRow(FILE* out, const TableRow& row)
{
    const char* unit = row.unit.c_str();
    std::string floor =
        row.floor.Empty() ? row.floorName : row.floorName + " " + Figure(row.floor, unit);
    std::fprintf(out, "| %s | %s | %s | %s | %s | %s | %s%s%s |\n", row.measure.c_str(),
                 Figure(row.quillpad, unit).c_str(), floor.empty() ? "-" : floor.c_str(),
                 Ratio(row.quillpad, row.floor).c_str(), Figure(row.notepad, unit).c_str(),
                 Ratio(row.quillpad, row.notepad).c_str(), row.goal.c_str(),
                 row.verdict.empty() ? "" : ": ", row.verdict.c_str());
    std::fflush(out);
}

// "met" or "not met" for a goal on the median.
inline std::string Verdict(bool met)
{
    return met ? "met" : "NOT met";
}
