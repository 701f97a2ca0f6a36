#include "app/Quillpad.h"

// The one application object of the process, built before WinMain runs.
CQuillpadApp g_quillpadApp;

int WINAPI WinMain(HINSTANCE instance, HINSTANCE prev, LPSTR cmdLine, int cmdShow)
{
    return RunApplication(instance, prev, cmdLine, cmdShow);
}
