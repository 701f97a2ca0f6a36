#pragma once
// Which file exception an action raised, as plain values a case can compare.

#include <string>

#include "file/FileException.h"

struct RaisedError
{
    LONG cause = -1;
    LONG osError = -1;
    std::string fileName = "<nothing raised>";
};

// Runs action and tells which file exception it raised.
template <class Action> RaisedError Raised(Action action)
{
    RaisedError raised;
    try
    {
        action();
    }
    catch (CException* e)
    {
        if (e->IsKindOf(&CFileException::classInfo))
        {
            auto* error = static_cast<CFileException*>(e);
            raised = {error->m_cause, error->m_lOsError, error->m_fileName};
        }
        e->Delete();
    }
    return raised;
}
