/*
 * Checks how commands, update requests and window messages find their handlers through dispatch
 * tables that extend a base class's table. The command handlers of the small target classes append
 * to one shared log, which the fixture empties before a test, so the tests see which handler ran
 * and in what order. Update handlers instead talk to a recording item, whose fields show what it
 * was told. Requests enter through RouteCommand or UpdateThrough, and a handler's answer decides
 * whether routing goes on to another target.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/CmdTarget.h"
#include "base/CmdUI.h"

namespace
{
// The base class also owns ID_PLAIN + 50, that is 150, so new ids must stay clear of that value
// and of 200 to 203.
constexpr UINT ID_PLAIN = 100;
constexpr UINT ID_DECLINED = 101;
constexpr UINT ID_RANGE_FIRST = 200;
constexpr UINT ID_RANGE_LAST = 203;
constexpr UINT ID_OVERRIDDEN = 300;
constexpr UINT ID_PASSED_ON = 400;
constexpr UINT ID_UNHANDLED = 500;
constexpr UINT MSG_TEST = WM_APP + 1;

// Shared by all targets, so that the order of calls across two chained targets can be compared.
std::vector<std::string> g_calls;

class CBaseTarget : public CCmdTarget
{
    DECLARE_DISPATCH_TABLE()

public:
    void OnOverridden() { g_calls.push_back("base overridden"); }
    void OnBaseOnly() { g_calls.push_back("base only"); }
};

class CDerivedTarget : public CBaseTarget
{
    DECLARE_DISPATCH_TABLE()

public:
    bool m_bAccept = true;

    void OnPlain() { g_calls.push_back("plain"); }
    // Logs before it declines, which lets a test tell a handler that ran and said no from one that
    // was not found.
    bool OnDeclined(UINT id)
    {
        g_calls.push_back("declined " + std::to_string(id));
        return false;
    }
    void OnRange(UINT id) { g_calls.push_back("range " + std::to_string(id)); }
    void OnOverridden() { g_calls.push_back("derived overridden"); }
    // Sets only the check mark, so whether the item is enabled is left to the automatic rule.
    void OnUpdatePlain(CCmdUI* ui) { ui->SetChecked(1); }
    void OnUpdatePassedOn(CCmdUI* ui) { ui->PassOnUpdate(); }
    void OnUpdateEvenIds(CCmdUI* ui, UINT id) { ui->SetEnabled(id % 2 == 0); }
    LRESULT OnTestMessage(WPARAM wParam, LPARAM lParam)
    {
        return static_cast<LRESULT>(wParam + lParam);
    }
};

// Second target of a chain: routes to the first, then answers on its own.
class CChainTarget : public CCmdTarget
{
    DECLARE_DISPATCH_TABLE()

public:
    CCmdTarget* m_pFirst = nullptr;
    bool RouteCommand(UINT id, int code, void* extra, HandlerProbe* probe) override
    {
        // The short circuit keeps this target's own table out of it once the first has handled the
        // id. m_pFirst has no null check and must be set before routing.
        return m_pFirst->RouteCommand(id, code, extra, probe) ||
               DispatchOwn(id, code, extra, probe);
    }
    bool OnDeclinedHere(UINT)
    {
        g_calls.push_back("chain");
        return true;
    }
};

// ID_OVERRIDDEN has a row here and in the derived table, where the derived row must win. ID_PLAIN
// + 50 has a row only here, so a derived target must search on into this table.
DEFINE_DISPATCH_TABLE(CBaseTarget, CCmdTarget, OnCommand<&CBaseTarget::OnOverridden>(ID_OVERRIDDEN),
                      OnCommand<&CBaseTarget::OnBaseOnly>(ID_PLAIN + 50))

DEFINE_DISPATCH_TABLE(CDerivedTarget, CBaseTarget, OnCommand<&CDerivedTarget::OnPlain>(ID_PLAIN),
                      OnCommandHandled<&CDerivedTarget::OnDeclined>(ID_DECLINED),
                      OnCommandRange<&CDerivedTarget::OnRange>(ID_RANGE_FIRST, ID_RANGE_LAST),
                      OnCommand<&CDerivedTarget::OnOverridden>(ID_OVERRIDDEN),
                      OnUpdate<&CDerivedTarget::OnUpdatePlain>(ID_PLAIN),
                      OnUpdate<&CDerivedTarget::OnUpdatePassedOn>(ID_PASSED_ON),
                      OnUpdateRange<&CDerivedTarget::OnUpdateEvenIds>(ID_RANGE_FIRST,
                                                                      ID_RANGE_LAST),
                      OnMessage<&CDerivedTarget::OnTestMessage>(MSG_TEST))

DEFINE_DISPATCH_TABLE(CChainTarget, CCmdTarget,
                      OnCommandHandled<&CChainTarget::OnDeclinedHere>(ID_DECLINED))

// Records what an update handler told the item.
class RecordingCmdUI : public CCmdUI
{
public:
    // -1 means the setter was not called, which differs from a call with 0.
    int enabled = -1;
    int checked = -1;
    void SetEnabled(bool on) override
    {
        // The flag tells that a handler has decided. Id 201 depends on it: the handler disables
        // it, and its command row must not enable it again.
        m_bEnableTouched = true;
        enabled = on;
    }
    void SetChecked(int state) override { checked = state; }
};

class DispatchTest : public testing::Test
{
protected:
    void SetUp() override { g_calls.clear(); }
    CDerivedTarget target;
};
} // namespace

TEST_F(DispatchTest, CommandsReachTheirHandlerWithTheShapesHandledRule)
{
    // A null call means that no handler may run at all. A declined command has a call but is not
    // handled.
    struct Case
    {
        UINT id;
        bool handled;
        const char* call;
    };
    // 200 and 203 show that both ends of the range belong to it, and 204 that it stops there.
    const Case cases[] = {
        {ID_PLAIN, true, "plain"},           {ID_DECLINED, false, "declined 101"},
        {ID_RANGE_FIRST, true, "range 200"}, {ID_RANGE_LAST, true, "range 203"},
        {ID_RANGE_LAST + 1, false, nullptr}, {ID_OVERRIDDEN, true, "derived overridden"},
        {ID_PLAIN + 50, true, "base only"},  {ID_UNHANDLED, false, nullptr},
    };
    for (const Case& c : cases)
    {
        // SetUp runs once for the whole test, so each row has to empty the log itself.
        g_calls.clear();
        EXPECT_EQ(c.handled, target.RouteCommand(c.id, CODE_COMMAND, nullptr, nullptr)) << c.id;
        if (c.call)
            EXPECT_EQ(std::vector<std::string>{c.call}, g_calls) << c.id;
        else
            EXPECT_TRUE(g_calls.empty()) << c.id;
    }
}

TEST_F(DispatchTest, DeclinedHandlerLetsTheChainGoOn)
{
    CChainTarget chain;
    chain.m_pFirst = &target;
    // The first target's handler returns false, so the chain's own row is tried and its true
    // becomes the result.
    EXPECT_TRUE(chain.RouteCommand(ID_DECLINED, CODE_COMMAND, nullptr, nullptr));
    EXPECT_EQ((std::vector<std::string>{"declined 101", "chain"}), g_calls);
}

TEST_F(DispatchTest, ProbeFindsTheHandlerWithoutCallingIt)
{
    HandlerProbe probe;
    // The result is true although OnDeclined would return false: a probe reports that a row
    // exists, not what its handler answers.
    EXPECT_TRUE(target.RouteCommand(ID_DECLINED, CODE_COMMAND, nullptr, &probe));
    EXPECT_EQ(&target, probe.target);
    ASSERT_NE(nullptr, probe.entry);
    EXPECT_EQ(HandlerShape::HandledById, probe.entry->shape);
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(DispatchTest, UpdateRequestsAndAutomaticDisabling)
{
    struct Case
    {
        UINT id;
        bool handled;
        int enabled;
        int checked;
    };
    // Handled tells whether an update handler answered, and enabled shows the final state.
    // ID_DECLINED has no update row, so it is unhandled, but its command row is enough to enable
    // it.
    const Case cases[] = {
        {ID_PLAIN, true, 1, 1},        // handler checks; the command row enables
        {ID_RANGE_FIRST, true, 1, -1}, // handler enables even ids
        {ID_RANGE_FIRST + 1, true, 0, -1},
        {ID_PASSED_ON, false, 0, -1}, // passed on, and no command row
        {ID_DECLINED, false, 1, -1},  // a declining command row still enables
        {ID_UNHANDLED, false, 0, -1},
    };
    for (const Case& c : cases)
    {
        RecordingCmdUI ui;
        ui.m_nCommandID = c.id;
        EXPECT_EQ(c.handled, ui.UpdateThrough(&target, true)) << c.id;
        EXPECT_EQ(c.enabled, ui.enabled) << c.id;
        EXPECT_EQ(c.checked, ui.checked) << c.id;
        // The mark must be down again afterwards, also for ID_PASSED_ON, whose handler passes the
        // update on.
        EXPECT_FALSE(ui.m_bPassOn) << c.id;
    }
}

TEST_F(DispatchTest, NoAutomaticDisablingWhenAskedNot)
{
    RecordingCmdUI ui;
    ui.m_nCommandID = ID_UNHANDLED;
    // The same id ends as 0 when the second argument is true. Here nothing may touch it.
    ui.UpdateThrough(&target, false);
    EXPECT_EQ(-1, ui.enabled);
}

TEST_F(DispatchTest, SeparatorsAndFullIdsAreNeverUpdated)
{
    // 0x1FFFF has the same low 16 bits as 0xFFFF, so an id wider than a word is covered too. All
    // three count as handled, though no setter is called.
    for (UINT id : {0u, 0xFFFFu, 0x1FFFFu})
    {
        RecordingCmdUI ui;
        ui.m_nCommandID = id;
        EXPECT_TRUE(ui.UpdateThrough(&target, true));
        EXPECT_EQ(-1, ui.enabled);
    }
}

TEST_F(DispatchTest, TestCmdUIRecordsWhetherTheCommandMayRun)
{
    CTestCmdUI even, odd;
    even.m_nCommandID = ID_RANGE_FIRST;
    odd.m_nCommandID = ID_RANGE_FIRST + 1;
    // Goes to RouteCommand directly, with the item as the extra argument, so the automatic
    // enabling of UpdateThrough plays no part.
    target.RouteCommand(even.m_nCommandID, CODE_UPDATE_UI, &even, nullptr);
    target.RouteCommand(odd.m_nCommandID, CODE_UPDATE_UI, &odd, nullptr);
    EXPECT_TRUE(even.m_bAllowed);
    EXPECT_FALSE(odd.m_bAllowed);
}

TEST_F(DispatchTest, WindowMessagesAreFoundAndCached)
{
    // The second round repeats the lookup and must give the same entry when the answer comes from
    // the cache.
    for (int round = 0; round < 2; ++round)
    {
        const DispatchEntry* e = CCmdTarget::FindMessageEntry(target.GetDispatchTable(), MSG_TEST);
        ASSERT_NE(nullptr, e);
        // 3 and 4 arrive as wParam and lParam, and the handler returns their sum.
        EXPECT_EQ(7, e->thunk(&target, DispatchArgs{0, nullptr, 3, 4}));
    }
    EXPECT_EQ(nullptr, CCmdTarget::FindMessageEntry(target.GetDispatchTable(), MSG_TEST + 1));
    // The table is full of command rows, but these must not be taken for a handler of the
    // WM_COMMAND message itself.
    EXPECT_EQ(nullptr, CCmdTarget::FindMessageEntry(target.GetDispatchTable(), WM_COMMAND));
}
