// The view a Scrivet keeps, between the open window's roll and the processor: written back on every tick, shown
// again when a state is read while the window is open, and the ruler's loop sent as the transport range.

#include "ui/editor/links/ViewStateMirror.h"

#include "support/DisplayInputLock.h"
#include "support/GuiTestHelpers.h"
#include "support/ProcessorTestSupport.h"
#include "support/RollComponentTree.h"
#include "ui/editor/header/EditorHeader.h"
#include "ui/editor/links/PlaybackModeController.h"
#include "ui/editor/pages/PlaylistPage.h"
#include "ui/editor/shell/EditorTestSupport.h"
#include "ui/editor/shell/EditorWindowFit.h"
#include "ui/editor/shell/EditorWindowFrame.h"

#include "engine/notes/InstanceSettings.h"
#include "model/arrangement/Arrangement.h"
#include "processor/plugin/midi/MidiCapture.h"
#include "processor/plugin/midi/RecordedNotesTarget.h"
#include "processor/plugin/shell/ProcessorTransport.h"
#include "processor/plugin/sides/EditorSide.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/commands/RollMenuModel.h"
#include "ui/roll/design/RollDesignModal.h"
#include "ui/roll/design/RollDesignModalPlayhead.h"
#include "ui/roll/design/RollNoteDesign.h"
#include "ui/roll/design/RollThemeLook.h"
#include "ui/roll/paint/RollGridCache.h"
#include "ui/roll/paint/RollGridPainter.h"
#include "ui/roll/paint/RollNoteLayerView.h"
#include "ui/roll/paint/RollNotePainter.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/panels/RollRecordArmPanel.h"
#include "ui/roll/playback/RollFollow.h"
#include "ui/roll/playback/RollLoop.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/playback/RollPlaybackSettings.h"
#include "ui/roll/pointer/RollHeaderStripPresses.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/pointer/RollStripPress.h"
#include "ui/roll/tools/RollJoinTool.h"
#include "ui/roll/tools/RollToolLaunchers.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/view/RollKeyScale.h"
#include "ui/roll/view/RollViewMoves.h"
#include "ui/roll/view/RollViewport.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace velmora::ui;

namespace
{
struct ViewLook
{
    float scrollBeat, zoomX, zoomY;
    int laneHeight, keyRoot;
};

ViewLook lookOf (PianoRollEditor& roll)
{
    const auto& view = roll.getViewport();
    return { view.getScrollBeat(), view.getZoomX(), view.getZoomY(), view.getDockHeight(),
             roll.getKeyScale().getRoot() };
}

void showView (PianoRollEditor& roll, float scrollBeat, float zoomX, int laneHeight, int keyRoot)
{
    roll.getViewport().setDockHeight (laneHeight);
    roll.getViewMoves().setView (scrollBeat, roll.getViewport().getScrollRow(), zoomX, roll.getViewport().getZoomY());
    auto& keys = roll.getKeyScale();
    keys.setKeyAndScale (keys.isHighlighted(), keyRoot, keys.getMode(), keys.getFlatsChoice());
}
} // namespace

using ViewStateMirrorTest = editortest::EditorFixture;

TEST_F (ViewStateMirrorTest, EveryTickWritesTheRollsViewSoASaveKeepsIt)
{
    auto& roll = editor->getPianoRoll();
    editor->runTimerTick();
    showView (roll, 2.0f, 2.0f, 230, 7);
    const auto shown = lookOf (roll);

    editor->runTimerTick();

    const auto& settings = processor.getEditorSide().getSettings();
    EXPECT_EQ (settings.viewScrollX.load(), shown.scrollBeat);
    EXPECT_EQ (settings.viewZoomX.load(), shown.zoomX);
    EXPECT_EQ (settings.uiExprH.load(), 230);
    EXPECT_EQ (settings.scaleRoot.load(), 7);

    // The saved block carries the view of that tick
    const auto block = state();
    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getIntAttribute ("uiExprH"), 230);
}

TEST_F (ViewStateMirrorTest, AStateReadWhileTheWindowIsOpenShowsItsViewAtTheNextTick)
{
    auto& roll = editor->getPianoRoll();
    editor->runTimerTick();
    showView (roll, 2.0f, 2.0f, 260, 9);
    editor->runTimerTick();
    const auto saved = lookOf (roll);
    const auto block = state();

    // The user moves on; the host then restores the saved state
    showView (roll, 0.0f, 1.0f, 180, 2);
    editor->runTimerTick();
    ASSERT_NE (lookOf (roll).laneHeight, saved.laneHeight);

    processor.setStateInformation (block.getData(), (int) block.getSize());

    // Closing the window before the next tick would keep what was read, not write the old view over it
    EXPECT_EQ (processor.getEditorSide().getSettings().uiExprH.load(), 260);

    editor->runTimerTick();
    const auto restored = lookOf (roll);
    EXPECT_EQ (restored.scrollBeat, saved.scrollBeat);
    EXPECT_EQ (restored.zoomX, saved.zoomX);
    EXPECT_EQ (restored.laneHeight, 260);
    EXPECT_EQ (restored.keyRoot, 9);

    // And the tick's write-back keeps it
    EXPECT_EQ (processor.getEditorSide().getSettings().uiExprH.load(), 260);
    EXPECT_EQ (processor.getEditorSide().getSettings().scaleRoot.load(), 9);
}

TEST_F (ViewStateMirrorTest, ThePlayheadLookIsTheDocumentsAndTheNoteLookTheUsers)
{
    auto& roll = editor->getPianoRoll();
    auto& settings = processor.getEditorSide().getSettings();
    editor->runTimerTick();
    auto* playhead = dynamic_cast<RollDesignModalPlayhead*> (
        roll.getPanels().getDesignModal().getSection (DesignModalSection::playhead));
    ASSERT_NE (playhead, nullptr);

    // The roll's opacity and size go back to the processor on the tick, and a state read brings the saved ones back
    playhead->setPlayheadLook ({ 0xff00ff00u, 0.4f, 3.5f });
    editor->runTimerTick();
    EXPECT_FLOAT_EQ (settings.playheadOpacity.load(), 0.4f);
    EXPECT_FLOAT_EQ (settings.playheadThickness.load(), 3.5f);
    EXPECT_EQ ((juce::uint32) settings.playheadColor.load(), 0xff00ff00u);
    const auto block = state();

    playhead->setPlayheadLook ({ 0xfffbbf24u, 1.0f, 2.0f });
    processor.setStateInformation (block.getData(), (int) block.getSize());
    editor->runTimerTick();
    EXPECT_FLOAT_EQ (playhead->getPlayheadLook().opacity, 0.4f);
    EXPECT_FLOAT_EQ (playhead->getPlayheadLook().size, 3.5f);

    // The note thickness and point size the roll draws with are the user's settings
    EXPECT_FLOAT_EQ (roll.getPaintPass().getNotePainter().defaultNoteLineWidth,
                     getAppSettings().getFloat ("noteThickness"));
    EXPECT_FLOAT_EQ (roll.getPainters().getNoteLayerView().getPointSize(), getAppSettings().getFloat ("pointSize"));
}

TEST_F (ViewStateMirrorTest, ARestoredLaneLowerThan150OpensAt150AndTheGridDivisionsStayInRange)
{
    struct Case
    {
        int storedHeight, shownHeight, storedEdo, shownEdo;
    };

    for (const auto& c : { Case { 100, 150, 0, 1 }, Case { 150, 150, 12, 12 }, Case { 320, 320, 500, 128 } })
    {
        editor->runTimerTick();
        auto& settings = processor.getEditorSide().getSettings();
        settings.uiExprH.store (c.storedHeight);
        settings.uiEDO.store (c.storedEdo);
        const auto block = state();
        processor.setStateInformation (block.getData(), (int) block.getSize());
        editor->runTimerTick();

        EXPECT_EQ (editor->getPianoRoll().getViewport().getDockHeight(), c.shownHeight) << c.storedHeight;
        EXPECT_EQ (settings.uiExprH.load(), c.shownHeight) << c.storedHeight;
        EXPECT_EQ (settings.uiEDO.load(), c.shownEdo) << c.storedEdo;
    }
}

TEST_F (ViewStateMirrorTest, TheRulerLoopIsSentOnceLetGoAndLoopsUnderA32ndBeatAreSentAsOff)
{
    auto& roll = editor->getPianoRoll();
    auto& transport = processor.getEditorSide().getTransport();
    auto& strip = roll.getPointerRouter().getStripPress();
    editor->runTimerTick();

    struct Case
    {
        bool on;
        double start, end;
        bool dragging;
        bool wantActive;
        double wantStart, wantEnd;
    };

    const Case cases[] = {
        { true, 2.0, 6.0, false, true, 2.0, 6.0 }, // a loop: sent
        { true, 1.0, 9.0, true, true, 2.0, 6.0 }, // its flags being dragged: nothing yet
        { true, 1.0, 9.0, false, true, 1.0, 9.0 }, // let go: sent
        { true, 4.0, 4.02, false, false, 1.0, 9.0 }, // under a 1/32 beat: off, the range kept
        { true, 4.0, 4.0 + ViewStateMirror::shortestTransportRange, false, true, 4.0, 4.03125 }, // exactly 1/32
        { false, 3.0, 5.0, false, false, 4.0, 4.03125 }, // loop off
    };

    for (const auto& c : cases)
    {
        roll.getPlayback().setLoop (c.on, c.start, c.end);
        strip.rangeSelectActive = c.dragging;
        editor->runTimerTick();

        const auto range = transport.getTransportRange();
        EXPECT_EQ (range.playRangeActive, c.wantActive) << c.start << " - " << c.end;
        EXPECT_DOUBLE_EQ (range.playRangeStart, c.wantStart) << c.start << " - " << c.end;
        EXPECT_DOUBLE_EQ (range.playRangeEnd, c.wantEnd) << c.start << " - " << c.end;
    }

    strip.rangeSelectActive = false;
}

// Where the processor wraps (its loop range) and what the open pattern keeps as its loop follow the roll's loop
// after the next tick, whichever control set it: the loop menu, the header's Loop button or clearing the markers.
TEST_F (ViewStateMirrorTest, TheRollsLoopBecomesTheProcessorsLoopRangeAndThePatternsLoopAtTheNextTick)
{
    auto& roll = editor->getPianoRoll();
    auto& loop = roll.getCommands().getLoop();
    auto& transport = processor.getEditorSide().getTransport();
    auto& arrangement = processor.getDocument().getArrangement();
    editor->runTimerTick();

    const auto openPattern = [&] { return arrangement.findPattern (processor.getDocument().getCurrentPatternId()); };
    ASSERT_NE (openPattern(), nullptr);

    const auto onBarThree = [&]
    {
        RollLoop::LoopMenuFacts facts;
        loop.buildLoopMenu (9.0, facts); // "Set loop markers on bar 3"
        loop.handleLoopMenuResult (2, facts);
    };
    const auto clearMarkers = [&]
    {
        RollLoop::LoopMenuFacts facts;
        loop.buildLoopMenu (0.0, facts);
        loop.handleLoopMenuResult (5, facts);
    };

    struct Case
    {
        const char* what;
        std::function<void()> act;
        bool wantOn;
        double wantWrapStart, wantEnd;
    };

    const Case cases[] = {
        { "Set loop markers on bar 3", onBarThree, true, 8.0, 12.0 },
        { "Loop button: off", [&] { loop.toggleLoopFromButton(); }, false, 8.0, 999999.0 },
        { "Loop button: on again", [&] { loop.toggleLoopFromButton(); }, true, 8.0, 12.0 },
        { "Clear loop markers", clearMarkers, false, 0.0, 999999.0 },
        { "Loop button without markers: to the content end", [&] { loop.toggleLoopFromButton(); }, true, 0.0, 16.0 },
    };

    for (const auto& c : cases)
    {
        c.act();
        editor->runTimerTick();

        const auto range = transport.getTransportRange();
        EXPECT_DOUBLE_EQ (range.loopWrapStart, c.wantWrapStart) << c.what;
        EXPECT_DOUBLE_EQ (range.loopEndEffective, c.wantEnd) << c.what;

        const auto* pattern = openPattern();
        ASSERT_NE (pattern, nullptr) << c.what;
        EXPECT_EQ (pattern->loop.on, c.wantOn) << c.what;

        if (c.wantOn)
            EXPECT_DOUBLE_EQ (pattern->loop.end, c.wantEnd) << c.what;
    }
}

// Playing through the host's transport, the block's play head wraps where the roll's loop says: inside a loop
// whose repeat count keeps the play range out of it, and on past the first state's 16 beats once the loop is off.
TEST_F (ViewStateMirrorTest, ThePlayheadWrapsWhereTheRollsLoopSaysAfterTheNextTick)
{
    auto& roll = editor->getPianoRoll();
    editor->runTimerTick(); // the window's first tick takes the processor's loop in
    proctest::FakePlayHead head;
    head.playing = true;
    processor.setPlayHead (&head);
    processor.prepareToPlay (48000.0, 64);
    juce::AudioBuffer<float> audio (2, 64);
    juce::MidiBuffer midi;

    struct Case
    {
        const char* what;
        RollPatternLoop loop;
        double hostBeat, wantBeat;
    };

    const Case cases[] = {
        { "loop 8 - 12 repeated twice: the second pass", RollPatternLoop { 8.0, 12.0, true, false, 2.0 }, 14.0, 10.0 },
        { "the same loop after its passes: plays on", RollPatternLoop { 8.0, 12.0, true, false, 2.0 }, 17.0, 17.0 },
        { "loop off: plays on past beat 16", RollPatternLoop {}, 20.0, 20.0 },
    };

    for (const auto& c : cases)
    {
        roll.getPlayback().setPatternLoop (c.loop);
        roll.getPanels().getPlaybackSettings().setPlaybackValues (1.0, c.loop.repeatCount);
        editor->runTimerTick();

        head.ppq = c.hostBeat;
        audio.clear();
        midi.clear();
        processor.processBlock (audio, midi);
        EXPECT_NEAR (processor.getTransport().getVelmoraPlayHead().ppqPosition.load(), c.wantBeat, 1.0e-9) << c.what;
    }

    processor.releaseResources();
    processor.setPlayHead (nullptr);
}

// A loop dragged out on the ruler plays to its dragged end: after the next tick the processor's loop range and the
// open pattern's loop (which song playback reads) end there, and a block of a loop counted twice wraps at it.
TEST_F (ViewStateMirrorTest, ALoopDraggedOnTheRulerPlaysToItsDraggedEnd)
{
    const testsupport::DisplayInputLock displayLock;
    auto& roll = editor->getPianoRoll();
    auto& transport = processor.getEditorSide().getTransport();
    editor->runTimerTick();

    roll.getPanels().getPlaybackSettings().setPlaybackValues (1.0, 2.0); // two passes: the loop range counts them
    roll.getToolState().currentTool = RollTool::highlight;
    const auto& view = roll.getViewport();
    const float y = view.getNoteArea().toFloat().getY() - 4.0f;
    const juce::Point<float> from { view.beatToX (2.0), y }, to { view.beatToX (6.0), y };

    testsupport::treeMouseDown (roll, testsupport::mouseEventAt (roll, from));
    testsupport::treeMouseDrag (roll, testsupport::mouseEventAt (roll, to, from));
    testsupport::treeMouseUp (roll, testsupport::mouseEventAt (roll, to, from));
    editor->runTimerTick();

    const auto range = transport.getTransportRange();
    EXPECT_DOUBLE_EQ (range.loopWrapStart, 2.0);
    EXPECT_DOUBLE_EQ (range.loopEndEffective, 6.0) << "the dragged end, not the empty pattern's 16 beats";

    const auto* pattern =
        processor.getDocument().getArrangement().findPattern (processor.getDocument().getCurrentPatternId());
    ASSERT_NE (pattern, nullptr);
    EXPECT_TRUE (pattern->loop.on);
    EXPECT_DOUBLE_EQ (pattern->loop.end, 6.0);

    proctest::FakePlayHead head;
    head.playing = true;
    head.ppq = 7.0; // one beat into the second pass
    processor.setPlayHead (&head);
    processor.prepareToPlay (48000.0, 64);
    juce::AudioBuffer<float> audio (2, 64);
    juce::MidiBuffer midi;
    audio.clear();
    processor.processBlock (audio, midi);
    EXPECT_NEAR (processor.getTransport().getVelmoraPlayHead().ppqPosition.load(), 3.0, 1.0e-9);

    processor.releaseResources();
    processor.setPlayHead (nullptr);
}

// Opening the window never changes what plays: a processor that wraps at beat 8 while its pattern keeps no loop
// (a state written before patterns kept their loops) still wraps there after the window's ticks, until the roll's
// loop is changed.
TEST_F (ViewStateMirrorTest, OpeningTheWindowKeepsTheProcessorsLoopRangeUntilTheRollsLoopChanges)
{
    editor.reset();
    processor.getTransport().setLoopRange (0.0, 8.0);
    editor = std::make_unique<VelmoraAudioProcessorEditor> (processor);

    for (int tick = 0; tick < 3; ++tick)
        editor->runTimerTick();

    EXPECT_DOUBLE_EQ (processor.getTransport().getTransportRange().loopEndEffective, 8.0);

    editor->getPianoRoll().getCommands().getLoop().toggleLoopFromButton(); // no markers: a loop over the notes' bars
    editor->runTimerTick();
    EXPECT_DOUBLE_EQ (processor.getTransport().getTransportRange().loopEndEffective, 16.0);
}

// A tick that finds the roll's loop as the last one left it changes nothing: the pattern is not marked changed
// (which would rebuild playback) and the processor's loop range is not written again.
TEST_F (ViewStateMirrorTest, AnUnchangedLoopLeavesThePatternAndTheLoopRangeAloneOnTheNextTick)
{
    auto& roll = editor->getPianoRoll();
    auto& arrangement = processor.getDocument().getArrangement();
    editor->runTimerTick();
    roll.getCommands().getLoop().setLoopRange (4.0, 8.0);
    editor->runTimerTick();
    ASSERT_DOUBLE_EQ (processor.getEditorSide().getTransport().getTransportRange().loopEndEffective, 8.0);

    arrangement.changed = false;
    editor->runTimerTick();
    EXPECT_FALSE (arrangement.changed);

    // The same with the loop turned off
    roll.getCommands().getLoop().toggleLoopFromButton();
    editor->runTimerTick();
    ASSERT_FALSE (
        processor.getDocument().getArrangement().findPattern (processor.getDocument().getCurrentPatternId())->loop.on);
    arrangement.changed = false;
    editor->runTimerTick();
    EXPECT_FALSE (arrangement.changed);
}

TEST_F (ViewStateMirrorTest, ARestoredNoteThicknessIsAdoptedOnlyWhileTheUserSetNone)
{
    struct Case
    {
        float userThickness, documentThickness, wantThickness;
        float userPointSize, documentPointSize, wantPointSize;
    };

    for (const auto& c :
         { Case { -1.0f, 0.8f, 0.8f, -1.0f, 30.0f, 24.0f }, Case { 0.5f, 0.8f, 0.5f, 6.0f, 9.0f, 6.0f } })
    {
        editor->runTimerTick();
        auto& settings = processor.getEditorSide().getSettings();
        settings.noteWidthFactor.store (c.documentThickness);
        settings.pitchPointSize.store (c.documentPointSize);
        const auto block = state();
        getAppSettings().setFloat ("noteThickness", c.userThickness);
        getAppSettings().setFloat ("pointSize", c.userPointSize);

        processor.setStateInformation (block.getData(), (int) block.getSize());
        editor->runTimerTick();

        EXPECT_FLOAT_EQ (getAppSettings().getFloat ("noteThickness"), c.wantThickness);
        EXPECT_FLOAT_EQ (settings.noteWidthFactor.load(), c.wantThickness);
        EXPECT_FLOAT_EQ (getAppSettings().getFloat ("pointSize"), c.wantPointSize);
        EXPECT_FLOAT_EQ (settings.pitchPointSize.load(), c.wantPointSize);
    }

    // The user's later change reaches the saved state at the next tick
    getAppSettings().setFloat ("noteThickness", 1.25f);
    getAppSettings().setFloat ("pointSize", 10.0f);
    editor->runTimerTick();
    EXPECT_FLOAT_EQ (processor.getEditorSide().getSettings().noteWidthFactor.load(), 1.25f);
    EXPECT_FLOAT_EQ (processor.getEditorSide().getSettings().pitchPointSize.load(), 10.0f);
}

TEST_F (ViewStateMirrorTest, GridRevealMarkerAndJoinValuesAreSavedAndAStateReadShowsThemAtTheNextTick)
{
    auto& roll = editor->getPianoRoll();
    auto& settings = processor.getEditorSide().getSettings();
    auto& join = roll.getToolLaunchers().getJoinTool().getSettings();

    struct Case
    {
        const char* key;
        double saved, other;
        std::function<void (double)> setOnRoll;
        std::function<double()> shownOnRoll;
        std::function<double()> stored;
    };

    const Case cases[] = {
        { "uiGridVis", 0.0, 1.0, [&] (double v) { roll.getPaintPass().getGrid().getCache().setGridVisible (v != 0.0); },
          [&] { return roll.getPaintPass().getGrid().getCache().isGridVisible() ? 1.0 : 0.0; },
          [&] { return settings.uiGridVis.load() ? 1.0 : 0.0; } },
        { "uiReveal", 1.0, 0.0, [&] (double v) { roll.getPainters().getNoteLayerView().setRevealMode (v != 0.0); },
          [&] { return roll.getPainters().getNoteLayerView().isRevealMode() ? 1.0 : 0.0; },
          [&] { return settings.uiReveal.load() ? 1.0 : 0.0; } },
        { "uiMarker", 12.5, 3.0, [&] (double v) { roll.getPlayback().setCursor (v); },
          [&] { return roll.getPlayback().getCursor(); }, [&] { return settings.uiMarker.load(); } },
        { "spaceBarDAW", 1.0, 0.0,
          [&] (double v) { roll.getPointerRouter().getHeaderStripPresses().spaceBarToHost = v != 0.0; },
          [&] { return roll.getPointerRouter().getHeaderStripPresses().spaceBarToHost ? 1.0 : 0.0; },
          [&] { return settings.spaceBarDAW.load() ? 1.0 : 0.0; } },
        { "joinLen", 0.75, 0.25, [&] (double v) { join.transitionLength = v; }, [&] { return join.transitionLength; },
          [&] { return settings.joinLen.load(); } },
        { "joinRand", 1.0, 0.0, [&] (double v) { join.randomize = v != 0.0; },
          [&] { return join.randomize ? 1.0 : 0.0; }, [&] { return settings.joinRand.load() ? 1.0 : 0.0; } },
        { "joinRMin", 0.125, 0.05, [&] (double v) { join.randomMin = v; }, [&] { return join.randomMin; },
          [&] { return settings.joinRMin.load(); } },
        { "joinRMax", 2.5, 1.0, [&] (double v) { join.randomMax = v; }, [&] { return join.randomMax; },
          [&] { return settings.joinRMax.load(); } },
        { "joinSmart", 0.0, 1.0, [&] (double v) { join.smartVoices = v != 0.0; },
          [&] { return join.smartVoices ? 1.0 : 0.0; }, [&] { return settings.joinSmart.load() ? 1.0 : 0.0; } },
    };

    editor->runTimerTick();

    for (const auto& c : cases)
        c.setOnRoll (c.saved);

    editor->runTimerTick();
    const auto block = state();
    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (xml, nullptr);

    for (const auto& c : cases)
    {
        EXPECT_DOUBLE_EQ (c.stored(), c.saved) << c.key;
        EXPECT_DOUBLE_EQ (xml->getDoubleAttribute (c.key, -99.0), c.saved) << c.key; // the save keeps the tick's
        c.setOnRoll (c.other);
    }

    editor->runTimerTick();

    for (const auto& c : cases)
        ASSERT_DOUBLE_EQ (c.stored(), c.other) << c.key;

    // Saved with the view, though a read leaves them to the theme and the panel's own opening
    roll.getPainters().getThemeLook().setGridOpacity (0.3f);
    roll.getPointerRouter().getHeaderStripPresses().linkPanelOpen = true;
    editor->runTimerTick();
    EXPECT_FLOAT_EQ (settings.uiGridOp.load(), 0.3f);
    EXPECT_TRUE (settings.uiLinkPanel.load());
    roll.getPointerRouter().getHeaderStripPresses().linkPanelOpen = false;

    processor.setStateInformation (block.getData(), (int) block.getSize());
    editor->runTimerTick();

    for (const auto& c : cases)
    {
        EXPECT_DOUBLE_EQ (c.shownOnRoll(), c.saved) << c.key;
        EXPECT_DOUBLE_EQ (c.stored(), c.saved) << c.key;
    }

    EXPECT_TRUE (editor->getHeader().revealButton.revealOn); // the header's button shows the read reveal mode
}

TEST_F (ViewStateMirrorTest, ARestoredMarkerIsNotTakenForAMoveOfTheMarker)
{
    auto& roll = editor->getPianoRoll();
    auto& modes = editor->getPlaylistPage().getPlaybackModes();
    editor->runTimerTick();
    roll.getPlayback().setCursor (2.0);
    editor->runTimerTick();

    // Saved in timeline mode with the marker at beat 2
    modes.setMode (PlaybackModeController::timelineMode);
    editor->runTimerTick();
    const auto block = state();

    // Moving the marker over an empty timeline goes back to pattern mode
    roll.getPlayback().setCursor (6.0);
    editor->runTimerTick();
    ASSERT_EQ (modes.getMode(), PlaybackModeController::patternMode);

    // The read brings back timeline mode and the marker, and the marker's return is no move of it
    processor.setStateInformation (block.getData(), (int) block.getSize());
    editor->runTimerTick();
    EXPECT_DOUBLE_EQ (roll.getPlayback().getCursor(), 2.0);
    EXPECT_EQ (modes.getMode(), PlaybackModeController::timelineMode);
    editor->runTimerTick();
    EXPECT_EQ (modes.getMode(), PlaybackModeController::timelineMode);
}

TEST (ViewStateMirrorWindow, AStateReadInFullScreenKeepsTheWindowOnItsWholeDisplay)
{
    const testsupport::DisplayInputLock inputLock; // the full-screen window takes the display's focus
    ASSERT_TRUE (inputLock.isHeld());
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    VelmoraAudioProcessor standaloneProcessor;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    VelmoraAudioProcessorEditor standalone (standaloneProcessor);
    juce::DocumentWindow window ("Velmora", juce::Colours::black, 0);
    window.setContentNonOwned (&standalone, true);
    window.setBounds (100, 80, 1200, 800);

    juce::MemoryBlock block;
    standaloneProcessor.getStateInformation (block);
    standalone.runTimerTick();
    standalone.getWindowFrame().getFit().toggleFullscreen();
    ASSERT_TRUE (standalone.getWindowFrame().getFit().isFullscreen());

    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (window.getScreenBounds());
    ASSERT_NE (display, nullptr);
    const auto whole = display->totalArea.expanded (1);
    EXPECT_EQ (window.getBounds(), whole);

    // The system moved the window meanwhile; the tick that shows the read fits it to its display again
    window.setBounds (40, 40, 1000, 700);
    standaloneProcessor.setStateInformation (block.getData(), (int) block.getSize());
    standalone.runTimerTick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    EXPECT_EQ (window.getBounds(), whole);

    window.clearContentComponent();
}

TEST_F (ViewStateMirrorTest, AStateReadShowsItsFollowModeOnTheHeadersFollowButton)
{
    auto& roll = editor->getPianoRoll();
    roll.getFollow().setMode (2);
    editor->runTimerTick();
    const auto block = state();

    editor->setFollowPlayback (false);
    editor->runTimerTick();
    ASSERT_EQ (editor->getHeader().followButton.followMode, 0);

    processor.setStateInformation (block.getData(), (int) block.getSize());
    editor->runTimerTick();

    EXPECT_EQ (roll.getFollow().getMode(), 2);
    EXPECT_EQ (editor->getHeader().followButton.followMode, 2);
}

// On a header too narrow for both, only a lit Follow or Reveal button shows: a read that lights them lays the header
// out again, so the buttons stand where a fresh layout at that width puts them
TEST_F (ViewStateMirrorTest, AStateReadThatLightsFollowAndRevealLaysTheNarrowHeaderOut)
{
    auto& roll = editor->getPianoRoll();
    auto& header = editor->getHeader();
    editor->setSize (1400, 850);
    roll.getFollow().setMode (2);
    roll.getPainters().getNoteLayerView().setRevealMode (true);
    editor->runTimerTick();
    const auto block = state();

    editor->setFollowPlayback (false);
    roll.getPainters().getNoteLayerView().setRevealMode (false);
    editor->runTimerTick();
    ASSERT_EQ (header.followButton.followMode, 0);
    ASSERT_FALSE (header.revealButton.revealOn);

    // The widest window that hides both unlit buttons
    for (int width = 1400; width > 600 && (header.followButton.isVisible() || header.revealButton.isVisible());
         width -= 10)
        editor->setSize (width, 850);

    ASSERT_FALSE (header.followButton.isVisible());
    ASSERT_FALSE (header.revealButton.isVisible());

    processor.setStateInformation (block.getData(), (int) block.getSize());
    editor->runTimerTick();
    ASSERT_EQ (header.followButton.followMode, 2);
    ASSERT_TRUE (header.revealButton.revealOn);

    const bool followShown = header.followButton.isVisible(), revealShown = header.revealButton.isVisible();
    const auto followBounds = header.followButton.getBounds(), revealBounds = header.revealButton.getBounds();
    EXPECT_TRUE (followShown);
    EXPECT_TRUE (revealShown);

    editor->resized();
    EXPECT_EQ (followShown, header.followButton.isVisible());
    EXPECT_EQ (revealShown, header.revealButton.isVisible());
    EXPECT_EQ (followBounds, header.followButton.getBounds());
    EXPECT_EQ (revealBounds, header.revealButton.getBounds());
}

TEST_F (ViewStateMirrorTest, TheNoteDesignsPitchMappingAndSavedLooksTravelWithTheState)
{
    auto& roll = editor->getPianoRoll();
    editor->runTimerTick();
    auto& design = roll.getPanels().getNoteDesign().getState();
    design.designPitchGlobal = true;
    design.designRangeMinPitch = 48.5;
    design.designRangeMaxPitch = 84.0;
    design.designRangeInHz = true;
    editor->runTimerTick();

    const auto& settings = processor.getEditorSide().getSettings();
    EXPECT_TRUE (settings.exprPitchGlobal.load());
    EXPECT_EQ (settings.exprPitchMin.load(), 48.5);
    EXPECT_EQ (settings.exprPitchMax.load(), 84.0);
    EXPECT_TRUE (settings.exprPitchHz.load());

    // A saved design and gradient go to the processor and come back with a state read
    design.designTopColour = 0xff123456;
    design.designBottomColour = 0xff654321;
    roll.getPanels().getNoteDesign().saveDesign();
    const auto block = state();

    design.designPitchGlobal = false;
    design.savedDesigns.clear();
    editor->runTimerTick();
    processor.setStateInformation (block.getData(), (int) block.getSize());
    editor->runTimerTick();

    EXPECT_TRUE (design.designPitchGlobal);
    EXPECT_EQ (design.designRangeMinPitch, 48.5);
    ASSERT_EQ (design.savedDesigns.size(), 1u);
    EXPECT_EQ (design.savedDesigns[0].name, "Design 1");
    EXPECT_EQ (design.savedDesigns[0].colA, 0xff123456u);
}

// A loop flag dragged along the ruler moves the roll's loop at once, while the processor keeps playing the loop it
// had until the flag is let go: the ticks during the drag send nothing, the tick after the release sends the end.
TEST_F (ViewStateMirrorTest, ADraggedLoopFlagIsSentOnceItIsLetGo)
{
    const testsupport::DisplayInputLock displayLock;
    auto& roll = editor->getPianoRoll();
    auto& component = static_cast<juce::Component&> (roll);
    auto& transport = processor.getEditorSide().getTransport();
    editor->runTimerTick();
    roll.getCommands().getLoop().setLoopRange (4.0, 8.0);
    editor->runTimerTick();

    const auto& view = roll.getViewport();
    const float y = view.getNoteArea().toFloat().getY() + 7.0f;
    const juce::Point<float> from { view.beatToX (8.0) - 4.0f, y };
    std::vector<double> sentEnds { transport.getTransportRange().loopEndEffective };
    std::vector<double> rollEnds;

    const auto tick = [&]
    {
        rollEnds.push_back (roll.getCommands().getLoop().getLoopEndBeats());
        editor->runTimerTick();
        const double sent = transport.getTransportRange().loopEndEffective;

        if (sent != sentEnds.back())
            sentEnds.push_back (sent);
    };

    component.mouseDown (testsupport::mouseEventAt (roll, from));
    tick();

    for (const double beat : { 9.0, 10.0, 11.0, 12.0 })
    {
        component.mouseDrag (testsupport::mouseEventAt (roll, { view.beatToX (beat) + 1.0f, y }, from));
        tick();
    }

    component.mouseUp (testsupport::mouseEventAt (roll, { view.beatToX (12.0) + 1.0f, y }, from));
    tick();
    tick();

    EXPECT_EQ (rollEnds, (std::vector<double> { 8.0, 9.0, 10.0, 11.0, 12.0, 12.0, 12.0 })) << "the roll follows";
    EXPECT_EQ (sentEnds, (std::vector<double> { 8.0, 12.0 })) << "the processor gets the end once, at the release";
    EXPECT_DOUBLE_EQ (transport.getTransportRange().loopWrapStart, 4.0);

    const auto* pattern =
        processor.getDocument().getArrangement().findPattern (processor.getDocument().getCurrentPatternId());
    ASSERT_NE (pattern, nullptr);
    EXPECT_DOUBLE_EQ (pattern->loop.end, 12.0);
}

// The lanes the roll arms are the controllers the processor captures: the list follows the lanes' own edits, a
// lane on all channels captures its controller on each of them, and a new window starts from what is captured
TEST_F (ViewStateMirrorTest, TheCapturedControllerLanesFollowTheRollsLaneOptionsAndTheLanes)
{
    auto& roll = editor->getPianoRoll();
    auto& lanes = velmora::processor::recordedNotesTarget (processor.getDocument()).getCCLanes();
    auto& armed = processor.getMidiCapture().getMidiRecorder().getArmedLanes();
    lanes.addLane (74, "Slide");
    lanes.addLane (11, "Expression");
    auto made = lanes.copyLanes();
    ASSERT_GE (made.size(), 2u);
    made.back().channel = 0;
    lanes.setLanes (made);
    const auto slide = made[made.size() - 2], expression = made.back();
    editor->runTimerTick();

    auto& options = roll.getPanels().getRecordArmPanel().recArmLanes;
    options[slide.id] = true;
    options[expression.id] = false;
    editor->runTimerTick();
    EXPECT_TRUE (armed.isLaneArmed ({ 74, slide.channel }));
    EXPECT_FALSE (armed.isLaneArmed ({ 11, 1 }));

    // Armed on all channels: each of the sixteen
    options[expression.id] = true;
    editor->runTimerTick();
    for (int channel = 1; channel <= 16; ++channel)
        EXPECT_TRUE (armed.isLaneArmed ({ 11, channel })) << channel;

    // A removed lane no longer captures its controller
    made.erase (made.end() - 2);
    lanes.setLanes (made);
    editor->runTimerTick();
    EXPECT_FALSE (armed.isLaneArmed ({ 74, slide.channel }));
    EXPECT_TRUE (armed.isLaneArmed ({ 11, 5 }));

    // The next window's roll arms what the processor captures, and the capture goes on
    editor.reset();
    editor = std::make_unique<VelmoraAudioProcessorEditor> (processor);
    services.install (*editor);
    editor->runTimerTick();
    EXPECT_TRUE (armed.isLaneArmed ({ 11, 5 }));
    EXPECT_TRUE (editor->getPianoRoll().getPanels().getRecordArmPanel().isLaneArmed (expression.id));
}
