#pragma once

#include <map>
#include <string>

// While one lives, MakeFullPath gives a path it was already asked about in
// this thread the answer it gave the first time, instead of asking the file
// system again: one open works out its file's canonical path once, not at each
// step it passes through. Scopes nest; the answers are forgotten when the
// outermost ends. Outside every scope each call asks anew.
class FullPathScope
{
public:
    struct Answer
    {
        std::string fullPath;
        bool ok = false;
    };

    FullPathScope();
    ~FullPathScope();
    FullPathScope(const FullPathScope&) = delete;
    FullPathScope& operator=(const FullPathScope&) = delete;

    // The answer kept for path (exactly as given), or none.
    static const Answer* Recall(const std::string& path);
    // Kept until the outermost scope ends; outside every scope, nothing is kept.
    static void Remember(const std::string& path, const Answer& answer);

private:
    bool m_outermost;
    std::map<std::string, Answer> m_answers;
};
