// An effect's editor through its docked frame and its floating window as the X server and the window manager see
// them (xprop, xwininfo, xdotool): the floating window at least 220 wide and kept above while PINNED, not while AUTO; the window
// staying with its plug-in when the slots reorder; no window left after re-docking or unloading. The effect is the
// test delay in the mixer's chain, its editor a plain component. Run under a virtual X server with openbox by
// hosted-editor-x11.sh; skipped without a display or the tools, and on a display other tests share.

#include "support/GuiTestHelpers.h"
#include "support/SynthHostTestSupport.h"

#include "engine/settings/AppSettings.h"
#include "processor/hosting/FxChain.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "ui/hosting/FxEditorWindows.h"

#include <gtest/gtest.h>

using namespace velmora::ui;
using namespace testsupport;

namespace fxeditorwindowdesktoptest
{
namespace
{
/** What a command printed, with the message loop kept running; empty when it failed. */
juce::String run (const juce::StringArray& command)
{
    juce::Desktop::getMousePosition(); // a round trip: this process's requests reach the server first
    juce::ChildProcess p;

    if (! p.start (command))
        return {};

    auto out = p.readAllProcessOutput();
    return p.waitForProcessToFinish (5000) && p.getExitCode() == 0 ? out : juce::String();
}

bool toolsAvailable()
{
    return run ({ "xprop", "-version" }).isNotEmpty() && run ({ "xdotool", "version" }).isNotEmpty();
}

/** Runs the loop until the check passes, for up to 3 s. */
bool settle (const std::function<bool()>& done)
{
    for (int i = 0; i < 300; ++i)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

        if (done())
            return true;
    }

    return false;
}

juce::String hexId (void* handle) { return "0x" + juce::String::toHexString ((juce::pointer_sized_int) handle); }

/** The X windows named so (xdotool's search, over the whole tree). */
int windowsNamed (const juce::String& name)
{
    int count = 0;

    for (const auto& line : juce::StringArray::fromLines (run ({ "xdotool", "search", "--name", "^" + name + "$" })))
        count += line.trim().isNotEmpty() ? 1 : 0;

    return count;
}

/** The names of the top-level windows, for a failure's message. */
juce::String topLevelNames() { return run ({ "xwininfo", "-root", "-children" }); }

struct Plain : juce::Component
{
    Plain (int w, int h) { setSize (w, h); }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkcyan); }
};

struct FxEditorWindowDesktop : ::testing::Test
{
    VelmoraAudioProcessor processor;
    juce::Component page; ///< the editor's window, where docked frames go
    std::unique_ptr<FxMixerPanel> panel;
    const int keptScale = getAppSettings().scale().getUiScalePercent();
    const juce::String title = "Velmora Test Delay 64";

    void SetUp() override
    {
        if (juce::Desktop::getInstance().getDisplays().displays.isEmpty() || ! toolsAvailable())
            GTEST_SKIP() << "needs an X display, xprop and xdotool";

        if (juce::SystemStats::getEnvironmentVariable ("VELMORA_DOCKING_DISPLAY", {}).isEmpty())
            GTEST_SKIP() << "runs on a display of its own (hosted_editor_windows_under_openbox)";

        getAppSettings().scale().setUiScalePercent (100);
        page.setSize (1200, 800);
        page.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        page.setVisible (true);
        panel = std::make_unique<FxMixerPanel> (processor.getEditorSide());
        panel->editorHost = &page;
    }

    void TearDown() override
    {
        panel.reset();
        page.removeFromDesktop();
        getAppSettings().scale().setUiScalePercent (keptScale);
    }

    FxChain& chain() { return processor.getSoundSources().getFxChain(); }

    void load (int slot, const juce::String& name = "Velmora Test Delay 64")
    {
        panel->loadEffect (slot, testPlugin (name).getFullPathName());
        ASSERT_TRUE (pumpUntil ([&] { return chain().getSlot (slot).instance != nullptr; }, 20000)) << slot;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100); // the load's end (it opens no editor)
    }

    template <typename Bar, typename Button>
    static void press (Bar& bar, Button button)
    {
        bar.mouseDown (mouseEventAt (bar, bar.getButtonBounds (button).getCentre()));
    }

    /** Whether the window's X state, as the manager keeps it, says it stays above. */
    static bool keptAbove (juce::Component& window)
    {
        auto* peer = window.getPeer();
        return peer != nullptr
               && run ({ "xprop", "-id", hexId (peer->getNativeHandle()), "_NET_WM_STATE" })
                      .contains ("_NET_WM_STATE_ABOVE");
    }

    int managedWindowsTitled() const { return windowsNamed (title); }
};
} // namespace

TEST_F (FxEditorWindowDesktop, AFloatingEditorPinsRedocksFollowsItsEffectAndGoesWithIt)
{
    load (0);
    load (1);
    EXPECT_EQ (panel->getDockedFrame (0), nullptr); // only the panel's own loads open an editor

    // Docked: a frame over the window, no window of its own
    panel->dockEditor (0, FxMixerPanel::EditorPtr (new Plain (120, 90)));
    auto* frame = panel->getDockedFrame (0);
    ASSERT_NE (frame, nullptr);
    EXPECT_EQ (frame->getParentComponent(), &page);
    EXPECT_EQ (frame->getPosition(), juce::Point<int> (60, 70));
    auto* shown = frame->getEditor();
    EXPECT_EQ (managedWindowsTitled(), 0);

    // The float button: a window of the effect's name, 220 wide for this narrower editor, kept above
    press (*frame, FxMixerPanel::FxEditorFrame::floatButton);
    ASSERT_TRUE (settle ([&] { return panel->getFloatWindow (0) != nullptr && managedWindowsTitled() == 1; }))
        << topLevelNames();
    auto* window = panel->getFloatWindow (0);
    EXPECT_EQ (panel->getDockedFrame (0), nullptr);
    EXPECT_EQ (window->getEditor(), shown);
    ASSERT_NE (window->getPeer(), nullptr);
    const auto id = hexId (window->getPeer()->getNativeHandle());
    const auto info = run ({ "xwininfo", "-id", id });
    EXPECT_GE (info.fromFirstOccurrenceOf ("Width:", false, false).getIntValue(), 220) << info;
    EXPECT_TRUE (settle ([&] { return keptAbove (*window); }));

    // PINNED turns AUTO: no longer above; and back
    for (const bool pinned : { false, true })
    {
        press (*window->getHost(), FxMixerPanel::FxFloatHost::pinButton);
        ASSERT_TRUE (settle ([&] { return panel->getFloatWindow (0) != nullptr; }));
        window = panel->getFloatWindow (0);
        EXPECT_EQ (window->getHost()->isPinned(), pinned);
        EXPECT_TRUE (settle ([&] { return keptAbove (*window) == pinned; })) << pinned;
        EXPECT_EQ (managedWindowsTitled(), 1);
    }

    // The slot moves down with its window open: the window, its MIDI flag and the editor go with the plug-in
    auto* const plugin = chain().getSlot (0).instance.get();
    panel->setSlotReceivesMidi (0, true);
    panel->slotMenuResult (6, 0);
    EXPECT_EQ (chain().getSlot (1).instance.get(), plugin);
    EXPECT_EQ (panel->getFloatWindow (0), nullptr);
    ASSERT_EQ (panel->getFloatWindow (1), window);
    EXPECT_TRUE (window->getHost()->isMidiEnabled());
    EXPECT_EQ (managedWindowsTitled(), 1);

    // RE-DOCK from its new slot: the window goes, the same editor docks again
    press (*window->getHost(), FxMixerPanel::FxFloatHost::redockButton);
    ASSERT_TRUE (settle ([&] { return panel->getFloatWindow (1) == nullptr && managedWindowsTitled() == 0; }))
        << topLevelNames();
    ASSERT_NE (panel->getDockedFrame (1), nullptr);
    EXPECT_EQ (panel->getDockedFrame (1)->getEditor(), shown);

    // Floated again and unloaded: no window and no frame are left
    panel->floatSlotEditor (1);
    ASSERT_TRUE (settle ([&] { return managedWindowsTitled() == 1; }));
    panel->slotMenuResult (8, 1);
    EXPECT_EQ (chain().getSlot (1).instance, nullptr);
    EXPECT_EQ (panel->getFloatWindow (1), nullptr);
    EXPECT_EQ (panel->getDockedFrame (1), nullptr);
    EXPECT_TRUE (settle ([&] { return managedWindowsTitled() == 0; })) << topLevelNames();
}

TEST_F (FxEditorWindowDesktop, TheLoadedEffectsEditorDocksWhereItCoversLeastAndTheFrameFollowsItsResizes)
{
    // A large panel over the window's top left: the cascade place and the top left corner would cover it
    juce::Component cover;
    cover.setBounds (0, 0, 690, 500);
    page.addAndMakeVisible (cover);

    // The panel's own load opens the test gain's editor (480 x 300) docked
    load (2, "Velmora Test Gain");
    auto* frame = panel->getDockedFrame (2);
    ASSERT_NE (frame, nullptr);
    auto* shown = frame->getEditor();
    ASSERT_NE (shown, nullptr);
    EXPECT_EQ (frame->getParentComponent(), &page);
    EXPECT_EQ (frame->getBounds().withZeroOrigin(),
               juce::Rectangle<int> (490, 335)); // 5 each side and below, the 30 header
    EXPECT_EQ (frame->getPosition(), juce::Point<int> (694, 16)); // the top right corner, 16 in
    EXPECT_TRUE (frame->getBounds().getIntersection (cover.getBounds()).isEmpty());
    EXPECT_EQ (shown->getPosition(), juce::Point<int> (5, 30));
    ASSERT_TRUE (settle ([&] { return shown->isShowing() && shown->getWidth() == 480; }));

    // Its "Bigger" button (12 in from the editor's bottom left, 100 x 28) makes the editor grow by 100 x 50 from the
    // plug-in's side: the frame grows with it, in place
    const auto screen = shown->getScreenBounds();
    const auto button = juce::Point<int> (screen.getX() + 12 + 50, screen.getBottom() - 12 - 14);
    run ({ "xdotool", "mousemove", "--sync", juce::String (button.x), juce::String (button.y), "click", "1" });
    EXPECT_TRUE (settle ([&] { return frame->getWidth() == 590; })) << frame->getBounds().toString();
    EXPECT_EQ (frame->getBounds(), juce::Rectangle<int> (694, 16, 590, 385));
    EXPECT_EQ (shown->getBounds(), juce::Rectangle<int> (5, 30, 580, 350));

    // Unloaded: the frame and its editor go first
    panel->slotMenuResult (8, 2);
    EXPECT_EQ (panel->getDockedFrame (2), nullptr);
    EXPECT_EQ (chain().getSlot (2).instance, nullptr);
}

} // namespace fxeditorwindowdesktoptest
