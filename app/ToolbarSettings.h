#pragma once

#include "ui/MainFrm.h"

class CWinApp;

// The toolbar's place and visibility in the settings; an entry that is missing
// or out of range reads as the place the toolbar has at a first start.
namespace ToolbarSettings
{
ToolbarState Read(CWinApp& app);
void Write(CWinApp& app, const ToolbarState& state);
} // namespace ToolbarSettings
