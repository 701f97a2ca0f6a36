#include "app/Quillpad.h"

// Built before the application object and so gone after it: in a debug
// build it reports what the application left alive.
CLeakReport g_leakReport;

// The one application object of the process, built before WinMain runs.
CQuillpadApp g_quillpadApp;

int WINAPI WinMain(HINSTANCE instance, HINSTANCE prev, LPSTR cmdLine, int cmdShow)
{
    return RunApplication(instance, prev, cmdLine, cmdShow);
}
