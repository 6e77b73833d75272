// A rack layer's copy and master windows through the editor's bridge, on a processor whose rack plays recorders
// with a generic editor: a copy window opens once, keeps what changed in it when its close button is pressed, and
// every window closes with the editor; the copy menu and the question before many copies.

#include "processor/plugin/shell/ProcessorRacks.h"
#include "support/ParameterViews.h"
#include "support/ProcessorTestSupport.h"
#include "support/RackTestSupport.h"
#include "ui/editor/loomwork/LoomworkLayerWindows.h"
#include "ui/editor/loomwork/LoomworkPageBridge.h"
#include "ui/editor/pages/RackPage.h"
#include "ui/editor/shell/RackEditorTestSupport.h"
#include "ui/rack/LoomworkLayerWindow.h"
#include "ui/widgets/ConfirmDialog.h"

using namespace velmora::ui;

namespace loomworkcopywindowstest
{
namespace
{
// Each test starts with one recorder layer that has three copies. Copy indices run from 0 to 2,
// while the windows and menus show them as copies 1 to 3.
struct CopyWindows : editortest::RackEditorFixture
{
    // -1 until SetUp() has added the layer.
    int layer = -1;

    void SetUp() override
    {
        // Has to come before the layer is added, so that the recorder it creates offers an editor
        // for the windows to show.
        factory.withEditors.add ("Recorder");
        RackEditorFixture::SetUp();
        juce::String message;
        layer = processor.getRacks().addLayer ("/plugins/Recorder.vst3", message);
        ASSERT_GE (layer, 1) << message;
        ASSERT_TRUE (processor.getRacks().setLayerCopies (layer, 3, message)) << message;
    }

    void TearDown() override
    {
        EditorFixture::TearDown();
        processor.releaseResources();
        processor.getRacks().setRackPluginFactory (nullptr);
    }

    LoomworkPageBridge& bridge() { return editor->getLoomworkBridge(); }
    LoomworkLayerWindows& windows() { return bridge().getLayerWindows(); }
    velmora::processor::LoomworkCopies& copies() { return bridge().getActions().layerCopies; }

    // Looks the layer up in the snapshot at each call, so calls before and after an edit can be
    // compared. A missing layer is recorded as a failure and gives a default entry.
    LoomworkPageTypes::Snapshot::Layer layerInSnapshot()
    {
        for (const auto& l : bridge().getSnapshot().layers)
            if (l.index == layer)
                return l;

        ADD_FAILURE() << "no layer " << layer;
        return {};
    }

    // Runs the message loop for 30 ms, which lets a window closed by its button actually go away.
    static void runLoop() { juce::MessageManager::getInstance()->runDispatchLoopUntil (30); }

    // Counts the real desktop windows with exactly this title, which catches a duplicate that the
    // bridge's own count would not know about.
    static int desktopWindowsTitled (const juce::String& title)
    {
        int n = 0;
        auto& desktop = juce::Desktop::getInstance();

        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* c = desktop.getComponent (i); c != nullptr && c->getName() == title)
                ++n;

        return n;
    }
};
} // namespace

TEST_F (CopyWindows, ACopyWindowOpensOnceAndItsCloseKeepsWhatChanged)
{
    const auto title = processor.getRacks().getLayerSynthName (layer) + " - copy 2 - Velmora";
    bridge().onOpenCopyWindow (layer, 1);
    // The second call must find the window already open; the two counts below stay at 1.
    bridge().onOpenCopyWindow (layer, 1);
    auto* window = windows().getCopyWindow (layer, 1);
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (windows().getCopyWindowCount(), 1);
    EXPECT_EQ (desktopWindowsTitled (title), 1);
    EXPECT_TRUE (window->isVisible());
    EXPECT_EQ (window->getFrame().headerText, "LAYER " + juce::String (layer + 1) + "  -  COPY 2");
    EXPECT_EQ (window->getFrame().subtitleText,
               "What you change here stays on this copy; the master's knob moves still reach it");
    EXPECT_NE (window->getFrame().getContent(), nullptr);
    // One bit per copy: index 1 gives 1 << 1 = 2. The snapshot below carries the same bit.
    EXPECT_EQ (copies().getCopyWindowMask (layer), 2u);
    EXPECT_EQ (layerInSnapshot().openWindowCopyBits, 2);

    // What the user changed in the window is the copy's own once the close button is pressed
    const juce::MemoryBlock own ("own", 3);
    // Gives this copy a state that differs from the master's, standing in for what a user would
    // change in the window.
    copies().getCopyInstance (layer, 1)->setStateInformation (own.getData(), (int) own.getSize());
    window->closeButtonPressed();
    // Waiting for the loop keeps the window alive while its own button callback is still running.
    EXPECT_NE (windows().getCopyWindow (layer, 1), nullptr); // closed on a later turn of the loop
    runLoop();
    EXPECT_EQ (windows().getCopyWindow (layer, 1), nullptr);
    EXPECT_EQ (desktopWindowsTitled (title), 0);
    EXPECT_TRUE (copies().hasOwnSettings (layer, 1));
    EXPECT_EQ (layerInSnapshot().openWindowCopyBits, 0);
    // The open bit is gone and the same bit now marks the copy as having its own settings.
    EXPECT_EQ (layerInSnapshot().ownSettingsCopyBits, 2);

    // Its menu matches the master again
    int picked = -1;
    // Answers the menu at once with item 2, which makes the copy follow the master again. The
    // title is checked first because it shows that the menu knew of the copy's own settings.
    // picked stays -1 if no menu is launched.
    bridge().launchMenu = [&] (const velmora::processor::LoomworkMenu& menu, juce::Rectangle<int> area,
                               std::function<void (int)> onResult)
    {
        EXPECT_EQ (area.getWidth(), 1);
        ASSERT_NE (menu.findTitled ("Copy 2  (its own settings)"), nullptr);
        picked = 2;
        onResult (picked);
    };
    bridge().onCopyMenu (layer, 1, { 300, 200 });
    EXPECT_EQ (picked, 2);
    EXPECT_FALSE (copies().hasOwnSettings (layer, 1));
}

TEST_F (CopyWindows, TheMasterWindowOpensOnceAndEveryWindowClosesWithTheEditor)
{
    bridge().onOpenLayerWindow (layer);
    bridge().onOpenLayerWindow (layer);
    auto* master = windows().getMasterWindow (layer);
    ASSERT_NE (master, nullptr);
    EXPECT_EQ (master->getFrame().headerText, "LAYER " + juce::String (layer + 1) + "  -  MASTER");
    EXPECT_TRUE (windows().isMasterWindowOpen (layer));
    // The layer is kept alive while its master window is open; the end of the test checks that
    // this is released again.
    EXPECT_TRUE (processor.getRacks().keepAlive[(size_t) layer].load());
    bridge().onOpenCopyWindow (layer, 0);
    bridge().onOpenCopyWindow (layer, 2);
    // The master window is not part of this count.
    EXPECT_EQ (windows().getCopyWindowCount(), 2);

    // Read before the editor goes. After the reset, bridge() and windows() have no editor to go
    // through, so the remaining checks use only the desktop and the processor.
    const auto synth = processor.getRacks().getLayerSynthName (layer);
    EXPECT_EQ (desktopWindowsTitled (synth + " - Velmora"), 1);
    editor.reset();
    EXPECT_EQ (desktopWindowsTitled (synth + " - Velmora"), 0);
    EXPECT_EQ (desktopWindowsTitled (synth + " - copy 1 - Velmora"), 0);
    EXPECT_FALSE (processor.getRacks().keepAlive[(size_t) layer].load());
}

TEST_F (CopyWindows, ALearnOnALayerOpensItsMasterWindow)
{
    bridge().getActions().startLayerParamLearn (layer, 99, -1, juce::Time::getMillisecondCounterHiRes());
    EXPECT_NE (windows().getMasterWindow (layer), nullptr);
    // Ends the learn so that it is not still armed when the fixture is torn down.
    bridge().getActions().cancelLearn (layer);
}

TEST_F (CopyWindows, ALearnListensFromTheMomentItIsArmedAndNeverTakesAKnobMovedBefore)
{
    auto& actions = bridge().getActions();
    auto* synth = copies().getMasterInstance (layer);
    ASSERT_NE (synth, nullptr);
    ASSERT_GE (synth->getParameters().size(), 1);
    // Reads the layer's routes afresh at each call, so the same slot can be checked after each
    // learn.
    const auto slot = [this] (int index)
    {
        velmora::processor::rack::RouteSet routes;
        processor.getRacks().getRackLayer (layer).readRouteSet (routes);
        return routes[(size_t) index];
    };

    // A knob moved before the editor's next step is the learn's
    actions.startLayerParamLearn (layer, 3, 1, juce::Time::getMillisecondCounterHiRes());
    synth->getParameters()[0]->setValueNotifyingHost (0.9f);
    // A moved knob is only noted when it moves; this step assigns it. Slot 3 then holds parameter
    // 0 with source 1, as the learn was armed, and the learn is over.
    bridge().getRackStep().run();
    EXPECT_FALSE (actions.isLearning());
    EXPECT_EQ (slot (3).dest, velmora::processor::rack::Route::parameter);
    EXPECT_EQ (slot (3).param, 0);
    EXPECT_EQ (slot (3).src, 1);

    // A knob moved for one learn is not taken by the learn armed after it
    actions.startLayerParamLearn (layer, 99, -1, juce::Time::getMillisecondCounterHiRes());
    // This move belongs to the learn for 99 and is still waiting when the next learn is armed,
    // before any step has run.
    synth->getParameters()[0]->setValueNotifyingHost (0.2f);
    actions.startLayerParamLearn (layer, 4, 2, juce::Time::getMillisecondCounterHiRes());
    bridge().getRackStep().run();
    // The waiting move was dropped: the second learn still listens and its slot 4 is still off.
    EXPECT_TRUE (actions.isLearning());
    EXPECT_EQ (slot (4).dest, velmora::processor::rack::Route::off);
    actions.cancelLearn (layer);
}

TEST_F (CopyWindows, NewCopiesCloseTheOldCopiesWindows)
{
    // Opens the window of the third copy, which no longer exists once the count falls to 2.
    bridge().onOpenCopyWindow (layer, 2);
    ASSERT_EQ (windows().getCopyWindowCount(), 1);
    bridge().onSetCopies (layer, 2);
    // These windows are gone as soon as the call returns, with no turn of the message loop, unlike
    // one closed by its button.
    EXPECT_EQ (windows().getCopyWindowCount(), 0);
    EXPECT_EQ (copies().getCopyCount (layer), 2);
}

TEST_F (CopyWindows, ASwapOrAnEmptiedRackClosesTheWindowsOfTheInstancesThatGo)
{
    // A second synth has to be described, known and given an editor before the swap below can load
    // it and show it.
    factory.typesByFile["/plugins/Other.vst3"] = { racktest::describe ("Other", "/plugins/Other.vst3") };
    factory.known.add ("/plugins/Other.vst3");
    factory.withEditors.add ("Other");
    bridge().onOpenLayerWindow (layer);
    bridge().onOpenCopyWindow (layer, 1);
    ASSERT_NE (windows().getMasterWindow (layer), nullptr);

    juce::String message;
    ASSERT_TRUE (processor.getRacks().loadLayerPlugin (layer, "/plugins/Other.vst3", message)) << message;
    EXPECT_EQ (windows().getMasterWindow (layer), nullptr);
    EXPECT_EQ (windows().getCopyWindowCount(), 0);
    // The window of copy 1 was open during the swap, but closing it this way must not mark the new
    // synth's copy as having its own settings.
    EXPECT_FALSE (copies().hasOwnSettings (layer, 1));

    // Opened again on the new synth, so that emptying the rack has windows to close.
    bridge().onOpenLayerWindow (layer);
    bridge().onOpenCopyWindow (layer, 0);
    ASSERT_NE (windows().getMasterWindow (layer), nullptr);
    processor.getRacks().clearRack();
    EXPECT_EQ (windows().getMasterWindow (layer), nullptr);
    EXPECT_EQ (windows().getCopyWindowCount(), 0);
}

TEST_F (CopyWindows, ManyCopiesAreAskedAboutAndCancelKeepsTheCount)
{
    const struct
    {
        int asked;
        bool confirm;
        // The copy count after the answer. Each row starts from the result of the row before: 3
        // copies stay 3 when 12 is cancelled, then 9 and 14 are confirmed.
        int runs;
    } cases[] = { { 12, false, 3 }, { 9, true, 9 }, { 14, true, 14 } };

    for (const auto& c : cases)
    {
        bridge().onConfirmCopies (layer, c.asked);
        auto* dialog = shownConfirmation();
        ASSERT_NE (dialog, nullptr) << c.asked;
        EXPECT_EQ (dialog->getConfirmButton()->getButtonText(), "Use " + juce::String (c.asked));
        // The answer takes effect within the call, so the dialog and the new count can be checked
        // straight away.
        dialog->answer (c.confirm);
        EXPECT_EQ (shownConfirmation(), nullptr);
        EXPECT_EQ (copies().getCopyCount (layer), c.runs) << c.asked;
    }
}

TEST_F (CopyWindows, ASynthWithoutAnEditorShowsItsParameters)
{
    // Cleared before the layer is added, so this recorder has no editor of its own and its windows
    // have to show something else.
    factory.withEditors.clear();
    juce::String message;
    const auto plain = processor.getRacks().addLayer ("/plugins/Recorder.vst3", message);
    ASSERT_GE (plain, 1) << message;
    statuses.clear();
    bridge().onOpenCopyWindow (plain, 0);
    bridge().onOpenLayerWindow (plain);
    // Showing the parameters instead is a normal result and is not reported as a problem.
    EXPECT_TRUE (statuses.isEmpty()) << statuses.joinIntoString ("|");
    EXPECT_EQ (windows().getCopyWindowCount(), 1);
    EXPECT_NE (windows().getMasterWindow (plain), nullptr);
    EXPECT_EQ (testsupport::countParameterViewsOnDesktop(), 2); // the copy's and the layer's
}

} // namespace loomworkcopywindowstest
