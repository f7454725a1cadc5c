/*
 * Checks which windows can be the game's at all, and how a descendant of a window is looked up by
 * a piece of its title or class. CollectCandidateWindows is run over small simulated desktops and
 * must drop windows by size, state, title and class, keeping the rest front to back. The class
 * table is tried twice, directly through IsSkippedWindowClass and through the whole collection.
 * Class matching for candidates heeds case, while the descendant lookups ignore it.
 */
#include <iterator>
#include <string>
#include <vector>

#include "SimSession.h"
#include "discovery/ChildWindows.h"
#include "discovery/WindowFilters.h"

namespace {

// 1000 by 800, well over both size limits, so that a case using it turns on its class, title or
// state alone.
constexpr Rect Big{100, 100, 1100, 900};

struct CandidateCase {
    const char* name;
    std::string className;
    std::string title;
    Rect outer;
    bool visible;
    bool minimised;
    bool candidate;
};

class CandidateTest : public SimSession, public ::testing::WithParamInterface<CandidateCase> {};

// The window is the only one added to the desktop, so the count is 1 or 0 and tells whether this
// one window passed.
TEST_P(CandidateTest, FiltersOneWindow) {
    const CandidateCase& c = GetParam();
    SimDesktop::WindowSpec spec;
    spec.className = c.className;
    spec.title = c.title;
    spec.outer = c.outer;
    spec.visible = c.visible;
    spec.minimised = c.minimised;
    const WindowId w = desktop.AddWindow(spec);
    std::vector<WindowId> found;
    EXPECT_EQ(CollectCandidateWindows(desktop, found), c.candidate ? 1 : 0);
    EXPECT_EQ(found, c.candidate ? std::vector<WindowId>{w} : std::vector<WindowId>{});
}

// Put before "Microsoft Store", it makes a title of 264 characters in which the phrase starts at
// index 249. The filter does not see the phrase there, so the window stays a candidate.
const std::string LongTitle(249, 'a');

// Both size limits are exclusive: a width of 450 or a height of 400 fails, and one pixel more
// passes. The pairs that differ only in case show that fragments are matched exactly:
// "XButtonHost" contains "Button" and is dropped, "Xbuttonhost" is kept.
INSTANTIATE_TEST_SUITE_P(
    Filters, CandidateTest,
    ::testing::Values(
        CandidateCase{"Browser", "Chromium", "Game", Big, true, false, true},
        CandidateCase{"Width450", "Chromium", "Game", {0, 0, 450, 800}, true, false, false},
        CandidateCase{"Width451", "Chromium", "Game", {0, 0, 451, 800}, true, false, true},
        CandidateCase{"Height400", "Chromium", "Game", {0, 0, 800, 400}, true, false, false},
        CandidateCase{"Height401", "Chromium", "Game", {0, 0, 800, 401}, true, false, true},
        CandidateCase{"Minimised", "Chromium", "Game", Big, true, true, false},
        CandidateCase{"Hidden", "Chromium", "Game", Big, false, false, false},
        CandidateCase{"EmptyTitle", "Chromium", "", Big, true, false, false},
        CandidateCase{"ButtonInside", "XButtonHost", "Game", Big, true, false, false},
        CandidateCase{"LowerCaseButton", "Xbuttonhost", "Game", Big, true, false, true},
        CandidateCase{"Messenger", "YahooBuddyMain", "Buddies", Big, true, false, false},
        CandidateCase{"StoreTitle", "ApplicationFrameWindow", "Microsoft Store", Big, true, false, false},
        CandidateCase{"StoreLowerCase", "ApplicationFrameWindow", "microsoft store", Big, true, false, true},
        CandidateCase{"StoreBeyondTitleBuffer", "Chromium", LongTitle + "Microsoft Store", Big, true, false,
                      true},
        CandidateCase{"OldQtWindow", "Qt5QWindowIcon", "Tool", Big, true, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The 40 class-name fragments of windows that never show the game, from the game's table
// (entry 23, the instant messenger's main window, is ours to name).
const char* const Skipped[] = {"ThumbnailClass",
                               "Button",
                               "Shell_TrayWnd",
                               "Progman",
                               "SysListView32",
                               "SHELLDLL_DefView",
                               "SysHeader",
                               "CabinetWClass",
                               "Desktop User Picture",
                               "DV2ControlHost",
                               "SideBar",
                               "tooltips_class",
                               "WorkerW",
                               "Internet Explorer_Hidden",
                               "ComboLBox",
                               "ThumbnailStackClass",
                               "#32770",
                               "libBRDlg",
                               "TCallMonitorForm",
                               "HwndWrapper",
                               "WindowsForms",
                               "ACMON",
                               "YahooBuddyMain",
                               "ROCKETDOCK",
                               "wndclass NumLock OSD",
                               "BasicWindow",
                               "TStarForm",
                               "RfFloatingBar",
                               "TForm1",
                               "Afx:0000000000400000:0",
                               "CompatWindowDesktop",
                               "StartMenuSearchPane",
                               "MagnifierWindow",
                               "SymHTMLDialog",
                               "Windows.UI.Core.CoreWindow",
                               "PokkiSimpleAppClass",
                               "OSKMainClass",
                               "CisMainWizard",
                               "OtakuSoftware",
                               "Qt5QWindow"};

TEST_F(SimSession, EveryFragmentRulesOutAWindowWhoseClassContainsIt) {
    // Pins the length of the list, so that an entry lost or added by mistake is noticed here.
    ASSERT_EQ(std::size(Skipped), 40u);
    for (const char* fragment : Skipped) {
        const std::string whole = fragment;
        // The text on both sides shows that the fragment counts anywhere in the name, as in
        // "preButtonpost".
        EXPECT_TRUE(IsSkippedWindowClass("pre" + whole + "post")) << fragment;
        // A class holding the fragment but for its last character is a candidate.
        const std::string cut = "pre" + whole.substr(0, whole.size() - 1) + "|post";
        // For "Button" the name is "preButto|post". The bar takes the place of the missing
        // character, so the text after it cannot complete the fragment. A new entry must not leave
        // another entry whole when it is cut this way.
        EXPECT_FALSE(IsSkippedWindowClass(cut)) << cut;
        std::vector<WindowId> found;
        // Here the class is the bare fragment, while title and size would pass, so only the class
        // can rule the window out.
        const WindowId w = AddWindow(whole, "Game", Big);
        EXPECT_EQ(CollectCandidateWindows(desktop, found), 0) << fragment;
        // Removed before the next round; otherwise one window wrongly accepted would spoil the
        // count for the fragments after it.
        desktop.RemoveWindow(w);
    }
    // Class names that browsers use for their main windows must not be caught by a fragment.
    EXPECT_FALSE(IsSkippedWindowClass("Chrome_WidgetWin_1"));
    EXPECT_FALSE(IsSkippedWindowClass("firefox"));
}

TEST_F(SimSession, CandidatesComeFrontToBack) {
    const WindowId back = AddWindow("Chromium", "Back", Big);
    AddWindow("Chromium", "Small", {0, 0, 300, 300});
    const WindowId front = AddWindow("firefox", "Front", Big);
    // Starts with a stale entry, which must be gone afterwards: the list is replaced, not appended
    // to.
    std::vector<WindowId> found{42};
    EXPECT_EQ(CollectCandidateWindows(desktop, found), 2);
    // The window added last is in front and comes first. The small one between them is left out
    // without disturbing the order.
    EXPECT_EQ(found, (std::vector<WindowId>{front, back}));
}

// One lookup by title or by class, as byTitle says, with the child it should find.
struct ChildCase {
    const char* name;
    bool byTitle;
    std::string fragment;
    int expected;  // index into the children made by the test; -1: none
};

class ChildTest : public SimSession, public ::testing::WithParamInterface<ChildCase> {};

TEST_P(ChildTest, FindsFirstDescendantIgnoringCase) {
    const ChildCase& c = GetParam();
    // The frame holds the host and the second child; the host holds the first child, one level
    // deeper. Lookups start at the frame, so they must go below its direct children to reach the
    // first one.
    const WindowId frame = AddWindow("ApplicationFrameWindow", "Game", Big);
    // Empty class and title, so the host itself matches none of the fragments.
    const WindowId host = AddChild(frame, "", "", Big);
    std::vector<WindowId> children = {
        AddChild(host, "Chrome_RenderWidgetHostHWND", "Microsoft Edge", Big),
        AddChild(frame, "Windows.UI.Core.CoreWindow", "Microsoft Edge", Big),
    };
    const WindowId found = c.byTitle ? FindChildByTitle(desktop, frame, c.fragment)
                                     : FindChildByClass(desktop, frame, c.fragment);
    // A negative index is turned into NoWindow before the cast, since -1 as an unsigned index
    // would lie far outside the vector.
    EXPECT_EQ(found, c.expected < 0 ? NoWindow : children[static_cast<std::size_t>(c.expected)]);
}

// Both children are titled "Microsoft Edge", and the title lookup must answer the one inside the
// host, although the other is nearer to the frame. The class fragments each fit one child at most,
// so those cases test reach and case rather than order.
INSTANTIATE_TEST_SUITE_P(Children, ChildTest,
                         ::testing::Values(ChildCase{"TitleLowerCase", true, "microsoft edge", 0},
                                           ChildCase{"TitleMissing", true, "Firefox", -1},
                                           ChildCase{"ClassDepthFirst", false, "Chrome_Render", 0},
                                           ChildCase{"ClassAnyCase", false, "windows.ui.core", 1},
                                           ChildCase{"ClassMissing", false, "MozillaWindowClass", -1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
