/*
 * Points a thread at its outermost live scope, whose map then serves the scopes nested inside it.
 */
#include "file/FullPathScope.h"

namespace
{
thread_local FullPathScope* t_outermost = nullptr;
}

FullPathScope::FullPathScope() : m_outermost(t_outermost == nullptr)
{
    if (m_outermost)
        t_outermost = this;
}

FullPathScope::~FullPathScope()
{
    if (m_outermost)
        t_outermost = nullptr;
}

const FullPathScope::Answer* FullPathScope::Recall(const std::string& path)
{
    if (!t_outermost)
        return nullptr;
    auto found = t_outermost->m_answers.find(path);
    // Map nodes do not move, so this pointer stays valid until the outermost scope ends.
    return found == t_outermost->m_answers.end() ? nullptr : &found->second;
}

void FullPathScope::Remember(const std::string& path, const Answer& answer)
{
    if (t_outermost)
        t_outermost->m_answers[path] = answer;
}
