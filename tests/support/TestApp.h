#pragma once
// The application object of a test process, derived the way a real program
// derives its own: message boxes are recorded and answered from a script.

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "app/WinApp.h"

struct RecordedMessageBox
{
    std::string text;
    UINT type;
    UINT helpId;
};

class CTestApp : public CWinApp
{
public:
    std::vector<RecordedMessageBox> m_boxes;
    std::deque<int> m_answers; // buttons to press, in order; IDOK when empty
    bool m_bRealMessageBoxes = false;

    int ShowMessageBox(const char* text, UINT type, UINT helpId) override
    {
        if (m_bRealMessageBoxes)
            return CWinApp::ShowMessageBox(text, type, helpId);
        m_boxes.push_back({text, type, helpId});
        if (m_answers.empty())
            return IDOK;
        int answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }

    bool InitInstance() override { return true; }

    void ResetScript()
    {
        m_boxes.clear();
        m_answers.clear();
        m_bRealMessageBoxes = false;
    }

    static CTestApp& Get() { return *static_cast<CTestApp*>(CWinApp::Current()); }
};

// main() of a test executable: the application's platform start, the tests, its end.
inline int RunTestsWithApp(CTestApp& app, int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    app.PlatformInit(GetModuleHandleA(nullptr), nullptr, "", SW_SHOWNORMAL);
    app.PrepareApplication();
    int result = RUN_ALL_TESTS();
    app.PlatformTerm();
    return result;
}
