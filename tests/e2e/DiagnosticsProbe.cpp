// The debug build's diagnostics in a program of their own, for the cases that
// read its debugger output. Argument "assert" fails an assertion first, "leak"
// leaves one object alive; with none, nothing is left at exit.

#include "base/Object.h"

#include <cstring>
#include <memory>

namespace
{
class CProbeObject : public CObject
{
    DECLARE_CLASS_INFO()
};
DEFINE_CLASS_INFO(CProbeObject, CObject)
} // namespace

CLeakReport g_leakReport;

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR cmdLine, int)
{
    auto owned = std::make_unique<CProbeObject>();
    CProbeObject onTheStack;
    if (std::strcmp(cmdLine, "assert") == 0)
        QP_ASSERT(owned == nullptr);
    if (std::strcmp(cmdLine, "leak") == 0)
        new CProbeObject;
    return 0;
}
