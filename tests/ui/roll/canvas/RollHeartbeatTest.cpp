/*
 * Drives a piano roll's heartbeat by hand, one tick at a time on a fake millisecond clock, and
 * checks what a tick leaves in the view, the selection, the note store and a recording host. The
 * fixture's tests share one pattern: put notes in the store, sync the working copy that hit tests
 * read, press or change something, tick, then read the result. The tear-down tests instead build a
 * roll on its own, destroy it, and look at the store, host and scan layers that outlive it. Two
 * further groups check static toast texts and the drawing of scan section titles without a roll.
 */
#include "ui/roll/canvas/RollHeartbeat.h"

#include "engine/analysis/spectral/ScanLayerList.h"
#include "engine/analysis/spectral/SpectralAnalyzer.h"
#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "model/notes/curves/LfoRender.h"
#include "model/notes/sequence/NoteEdits.h"
#include "support/PianoRollTestSupport.h"
#include "support/RollComponentTree.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollStates.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/expression/RollExpressionPanel.h"
#include "ui/roll/expression/RollExpressionTool.h"
#include "ui/roll/lfo/RollPitchLfoBinding.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/panels/RollStatusLine.h"
#include "ui/roll/playback/RollFollow.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/playback/RollPreviews.h"
#include "ui/roll/playback/RollSpaceTransport.h"
#include "ui/roll/pointer/RollCursors.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/pointer/RollGestureRecords.h"
#include "ui/roll/pointer/RollPointHold.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/scan/RollScan.h"
#include "ui/roll/scan/RollScanSectionTitle.h"
#include "ui/roll/tools/RollToolLaunchers.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/roll/view/RollHeaderChromePainter.h"
#include "ui/roll/view/RollNoteGeometry.h"
#include "ui/roll/view/RollSnapping.h"
#include "ui/roll/view/RollViewport.h"
#include "ui/tools/GrooveDialog.h"
#include "ui/tools/LFODialog.h"
#include "ui/tools/QuantizeDialog.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <thread>
#include <tuple>
#include <vector>

using namespace velmora::ui;

namespace rollheartbeattest
{
constexpr int heartbeatLeft = juce::ModifierKeys::leftButtonModifier;

// The mouse-down position and time equal the event's own, so the event describes a click without a
// drag or a duration. The same builder serves for presses and releases; a release therefore still
// carries the left-button modifier.
juce::MouseEvent heartbeatPress (juce::Component& c, juce::Point<float> pos, int clicks)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, juce::ModifierKeys (heartbeatLeft),
                             0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, pos, now, clicks, false);
}

/** A processor stand-in that runs inside a host, reports a host beat and keeps every UI MIDI message. */
struct HeartbeatHost : StubRollHost
{
    double hostBeat = -1.0;
    bool inHost = true;
    std::vector<std::array<int, 3>> midi;
    // Starts at a value no count can have, so that a sent count of 0 would show as well.
    int soloCount = -1;

    // Numerator times 65536 plus denominator: 3/4 is 3 * 65536 + 4 = 196612. The tests use 0 for a
    // host that gives no meter.
    int packedMeter = 0;
    bool followsMeter = false;
    double getLastHostBeat() const override { return hostBeat; }
    int getHostTimeSignaturePacked() const override { return packedMeter; }
    bool isTimeSignatureFollowingHost() const override { return followsMeter; }
    bool isTransportRunning() const override { return running; }
    bool isRunningInHost() const override { return inHost; }
    // Reports success for each message, so the roll goes on as if the audio side had taken it. The
    // messages stay in the order they were sent until a test clears them.
    bool pushPreviewMidi (std::uint8_t status, std::uint8_t data1, std::uint8_t data2) override
    {
        midi.push_back ({ status, data1, data2 });
        return true;
    }
    void setSoloCount (int count) override { soloCount = count; }
    int previewClears = 0;
    void clearPendingPreviewNotes() override { ++previewClears; }
};

/** The known view's roll with a fake clock that starts just below the millisecond counter's wrap. */
class HeartbeatFixture : public KnownViewFixture
{
protected:
    // The base set-up runs first, then the fake clock and the host go in. Both the clock's lambda
    // and the host pointer refer to members of this fixture, which TearDown has to take out of the
    // roll again.
    void SetUp() override
    {
        KnownViewFixture::SetUp();
        roll.getPointerRouter().setHoldClock ([this] { return clock; });
        roll.setRollHost (&host);
    }

    // The roll belongs to a base class, so it outlives this fixture's host and clock members. It
    // must let go of both here, or its own destruction could reach a host that is already gone.
    void TearDown() override
    {
        roll.setRollHost (nullptr);
        roll.getPointerRouter().setHoldClock (nullptr);
        KnownViewFixture::TearDown();
    }

    RollHeartbeat& beat() { return roll.getHeartbeat(); }

    // Takes an absolute time, not a step, and leaves the clock there. Callers add to a start value
    // in unsigned 32-bit arithmetic, which may wrap: 0xfffffff0 + 399 is 383.
    void tickAt (juce::uint32 ms)
    {
        clock = ms;
        beat().tick();
    }

    // The first point has broken handles, the state the deferred-click test needs, since its click
    // links them. The note gets exactly two points, so it has one segment, between points 0 and 1.
    // The sync at the end is what lets findWorkingNote and the presses see the new note.
    int addBentNote()
    {
        NoteData n;
        n.pitch = 60;
        n.start = 0.0;
        n.length = 4.0;
        n.pitchPoints = { CurvePoint (0.0, 0.0, -0.1, 0.5, 0.2, 1.5, true), CurvePoint (1.0, 0.0) };
        const int id = store.addNote (n);
        roll.getWorkingCopy().syncNotesFromStore();
        return id;
    }

    /** A right press in the press-and-hold mode on the body of the note at beat (below its curve); the press's
        record of the hold.
    */
    RollGestureRecords::RightPress holdRightPressOn (int id, double beat)
    {
        const auto* note = roll.getWorkingCopy().findWorkingNote (id);
        jassert (note != nullptr);
        // The mode is 1 only around the press and goes back before the record is read, so the
        // later release runs under the user's own mode. The record is returned by value: it shows
        // the press as it was and does not follow later changes.
        const int mode = getAppSettings().getInt ("rightClickMode");
        getAppSettings().setInt ("rightClickMode", 1, false);
        const auto& view = roll.getViewport();
        const juce::Point<float> at { view.beatToX (beat),
                                      view.noteNumberToY (note->pitch) + view.getRowHeight() * 0.8f };
        testsupport::treeMouseDown (roll, rightEvent (at, juce::ModifierKeys::rightButtonModifier));
        getAppSettings().setInt ("rightClickMode", mode, false);
        return roll.getPointerRouter().inspectRecords().rightPress();
    }

    /** The release of that press once its menu time has passed: it opens the note's menu, which goes at once. */
    void releaseHeldRightPress (double beat, int pitch)
    {
        // The clock stays moved by this second, so a caller that ticks afterwards has to count
        // from clock and not from an earlier press time.
        clock += 1000;
        const auto& view = roll.getViewport();
        const juce::Point<float> at { view.beatToX (beat), view.noteNumberToY (pitch) + view.getRowHeight() * 0.8f };
        testsupport::treeMouseUp (roll, rightEvent (at, 0));
        juce::PopupMenu::dismissAllActiveMenus();
    }

    // The buttons are a parameter because a release is sent with 0, no button down, while the
    // press names the right button.
    juce::MouseEvent rightEvent (juce::Point<float> at, int buttons)
    {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys (buttons),
                                 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &roll, &roll, rightPressTime, at, rightPressTime, 1,
                                 false);
    }

    // One time for the whole test, so a press and its release, built by separate calls, carry the
    // same mouse-down time. The events themselves show no time held; the fake clock has to supply
    // it.
    const juce::Time rightPressTime = juce::Time::getCurrentTime();

    /** Presses the out-handle of point 0 of the note (its point selected, so that the handles show). */
    void pressOutHandle (int id, int clicks)
    {
        // The sync comes before the lookup so that the handle is placed from the note as the store
        // has it now. An earlier click may have changed its points.
        roll.getWorkingCopy().syncNotesFromStore();
        roll.getSelection().setPrimaryId (id);
        roll.getSelection().selectPoint (id, 0);
        const auto& note = *roll.getWorkingCopy().findWorkingNote (id);
        const auto& point = note.pitchPoints[0];
        // The handle's offset is a share of the note's width and a number of rows, and y is
        // negated because the screen's y grows downwards. An offset of 0.2 and 1.5 lies a fifth of
        // the note's width right of the point and one and a half rows above it.
        const auto at = pitchPointScreenPos (roll.getViewport(), note, 0, false)
                        + juce::Point<float> ((float) point.outX() * noteScreenWidth (roll.getViewport(), note),
                                              -(float) point.outY() * roll.getViewport().getRowHeight());
        // Press and release land on the same whole pixel, so the pair is a click on the handle and
        // not a drag of it.
        testsupport::treeMouseDown (roll, heartbeatPress (roll, at.roundToInt().toFloat(), clicks));
        testsupport::treeMouseUp (roll, heartbeatPress (roll, at.roundToInt().toFloat(), clicks));
    }

    /** A left press on the middle of a working note's body, which follows its flat bend: the press arms the
        note's move.
    */
    juce::Point<float> pressNoteBody (int id)
    {
        const auto& note = *roll.getWorkingCopy().findWorkingNote (id);
        const auto& view = roll.getViewport();
        // The body is drawn where the bend puts it: a note of pitch 60 whose points all hold 2.0
        // is pressed at 62. A note without points counts as unbent. Only the first point is read,
        // so the position is right for a flat bend alone.
        const double bend = note.pitchPoints.empty() ? 0.0 : note.pitchPoints.front().value;
        const juce::Point<float> at (
            std::round (view.beatToX (note.start + note.length * 0.5)),
            std::round (view.pitchToY ((double) note.pitch + bend) + view.getRowHeight() * 0.5f));
        testsupport::treeMouseDown (roll, heartbeatPress (roll, at, 1));
        return at;
    }

    void releaseAt (juce::Point<float> at) { testsupport::treeMouseUp (roll, heartbeatPress (roll, at, 1)); }

    HeartbeatHost host;
    // 16 ms below the wrap to 0, so the waits of 250 and 400 ms run across it. A comparison of
    // plain times would go wrong there, where an unsigned difference still gives the time passed.
    juce::uint32 clock = 0xfffffff0u;
};

//==============================================================================
TEST_F (HeartbeatFixture, TheDeferredClickOnAPitchPointFiresAt400MsAndASecondClickCancelsIt)
{
    struct Case
    {
        const char* name;
        bool secondClick;
        juce::uint32 firstTick, secondTick;
        bool togglesAfterFirst, togglesAfterSecond;
    };

    // The tick times count from the first press. At 399 ms nothing has happened and at 400 the
    // click fires; with a second click at 150 ms neither tick links the handles; and after firing
    // at 400 the handles are still linked at 401, so the click is not carried out twice.
    const Case cases[] = {
        { "399 ms is not yet", false, 399, 400, false, true },
        { "a double click within 400 ms", true, 200, 400, false, false },
        { "at once at 400 ms", false, 400, 401, true, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case needs a new note with broken handles, because a case that fired leaves its
        // note linked.
        NoteEdits::clearNotes (store);
        const int id = addBentNote();
        // Replaces the message a case before may have left, so that the text read at the end comes
        // from this case.
        roll.getStatusLine().showAt ({}, 0, juce::Time::getMillisecondCounter());
        const juce::uint32 pressAt = clock = 0xfffffff0u;

        pressOutHandle (id, 1);

        if (c.secondClick)
        {
            clock = pressAt + 150;
            pressOutHandle (id, 2);
        }

        tickAt (pressAt + c.firstTick);
        // Read from the store, not the working copy: the click has to arrive as a real edit. The
        // flag is negated since firing turns broken handles into linked ones.
        EXPECT_EQ (! NoteEdits::findNote (store, id)->pitchPoints[0].isBroken(), c.togglesAfterFirst);

        tickAt (pressAt + c.secondTick);
        EXPECT_EQ (! NoteEdits::findNote (store, id)->pitchPoints[0].isBroken(), c.togglesAfterSecond);
        EXPECT_EQ (roll.getStatusLine().read(), c.togglesAfterSecond ? "Handles linked" : "");
    }
}

TEST_F (HeartbeatFixture, AHeldSegmentGrabsItsWholeNoteAt250MsAndAHeldRightPressIsLeftToTheEditorTimer)
{
    const int id = addBentNote();
    getAppSettings().setBool ("segmentHoldWholeNote", true, false);
    const juce::uint32 pressAt = clock;
    // Stopped on purpose, so that a running timer after the press can only come from the press
    // itself.
    roll.getPlayback().setTimerInterval (0);

    // A press on the note's first segment grabs the segment and arms the hold
    const juce::Point<float> onSegment { roll.getViewport().beatToX (1.0), roll.getViewport().pitchToY (60.0) };
    testsupport::treeMouseDown (roll, heartbeatPress (roll, onSegment, 1));
    ASSERT_TRUE (roll.getPointerRouter().inspectRecords().noteDrags().segmentMove.active);
    ASSERT_TRUE (beat().getPendingHold().armed);
    EXPECT_GT (roll.getPlayback().getTimerInterval(), 0) << "arming makes sure the heartbeat runs";

    tickAt (pressAt + 249);
    EXPECT_TRUE (beat().getPendingHold().armed);
    // At 250 ms the segment's drag turns into a move of the note: both ends of the segment, here
    // the note's only two points, are selected, the segment move ends and the note move takes over
    // with the same button still down.
    tickAt (pressAt + 250);
    EXPECT_FALSE (beat().getPendingHold().armed);
    EXPECT_TRUE (roll.getSelection().containsPoint (id, 0));
    EXPECT_TRUE (roll.getSelection().containsPoint (id, 1));
    EXPECT_FALSE (roll.getPointerRouter().inspectRecords().noteDrags().segmentMove.active);
    EXPECT_TRUE (roll.getPointerRouter().inspectRecords().noteDrags().noteMove.active);
    EXPECT_EQ (roll.getPointerRouter().inspectRecords().noteDrags().noteMove.noteId, id);

    // A drag farther than 3 px before the hold fires ends it
    beat().armPendingHold (id, { 100.0f, 300.0f });
    beat().dragMovedTo ({ 102.0f, 302.0f });
    EXPECT_TRUE (beat().getPendingHold().armed);
    beat().dragMovedTo ({ 104.0f, 300.0f });
    EXPECT_FALSE (beat().getPendingHold().armed);

    // The heartbeat leaves a right press held in press-and-hold mode armed past 250 ms: its menu opens from the
    // editor's timer (RollPressHolds)
    clock = 0xffffff00u;
    const auto right = holdRightPressOn (id, 2.0);
    ASSERT_TRUE (right.hold);
    tickAt (0xffffff00u + 250);
    // This time lies past the wrap (0xffffff00 + 2400 is 2144), while the tick at 250 ms still
    // lies before it.
    tickAt (0xffffff00u + 2400);
    // Read afresh from the router, because the record in right is a copy made at the press and
    // could not show a hold that ended.
    EXPECT_TRUE (roll.getPointerRouter().inspectRecords().rightPress().hold);
    EXPECT_EQ (roll.getPointerRouter().inspectRecords().rightPress().holdNoteId, id);
    EXPECT_FALSE (beat().isIdle()) << "the hold ring needs the tick while the button is held";
    // Ends the press and its menu here, so that neither is left open when the fixture is torn
    // down.
    releaseHeldRightPress (2.0, 60);
}

TEST_F (HeartbeatFixture, TheDockSlidesIn017SecondsAtAnyTickRateAndALateTickMovesOnlyOneTenthOfASecond)
{
    struct Case
    {
        juce::uint32 tickMs;
        int ticksBeforeSettled; ///< ticks after which it has not arrived yet
        int ticksToSettle;
    };

    // A tick moves the dock by its time over 170 ms. At 10 ms a tick that is 17 ticks, with an
    // 18th allowed for a sum of floats that ends just short of 1; at 100 ms the first tick reaches
    // about 0.59 and the second stops at 1.
    for (const auto& c : { Case { 10, 16, 18 }, Case { 100, 1, 2 } })
    {
        SCOPED_TRACE (c.tickMs);
        roll.getViewport().setDockSlide (0.0f);
        roll.getExpressionPanel().setOpen (true);
        const juce::uint32 start = clock;
        // The first tick is measured from this time, so it counts as a full step of tickMs.
        // Without it the first step would depend on whatever an earlier round had left behind.
        roll.getPlayback().setAnimationStartMs (start);

        int ticks = 0;

        while (roll.getViewport().getDockSlide() < 1.0f && ticks < 100)
            tickAt (start + (juce::uint32) ++ticks * c.tickMs);

        // The loop also ends at 100 ticks, so a dock that never arrives shows up here as a failed
        // check and not as a test that hangs.
        EXPECT_GT (ticks, c.ticksBeforeSettled);
        EXPECT_LE (ticks, c.ticksToSettle);
        EXPECT_EQ (roll.getViewport().getDockSlide(), 1.0f);
        roll.getExpressionPanel().setOpen (false);
        roll.getViewport().setDockSlide (0.0f);
    }

    // A 0.3 s gap advances 0.1 s of the slide
    roll.getExpressionPanel().setOpen (true);
    roll.getPlayback().setAnimationStartMs (clock);
    tickAt (clock + 300);
    // 0.1 / 0.17 is about 0.59. Uncapped, 0.3 s would be longer than the whole slide and the dock
    // would already stand at 1.
    EXPECT_NEAR (roll.getViewport().getDockSlide(), 0.1 / 0.17, 1.0e-5);
}

TEST_F (HeartbeatFixture, TheExpressionTabSlidesThePanelInOnTheHeartbeat)
{
    // A paint lays the panel's tab out where the press finds it
    juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
    {
        juce::Graphics g (image);
        testsupport::paintTree (roll, g);
    }

    const auto tab = roll.getExpressionPanel().getLayout().exprHeaderTabBounds;
    ASSERT_FALSE (tab.isEmpty());
    ASSERT_FALSE (roll.getExpressionPanel().isOpen());
    roll.getPlayback().setTimerInterval (0);

    testsupport::treeMouseDown (roll, heartbeatPress (roll, tab.getCentre(), 1));
    testsupport::treeMouseUp (roll, heartbeatPress (roll, tab.getCentre(), 1));
    ASSERT_TRUE (roll.getExpressionPanel().isOpen());
    EXPECT_EQ (roll.getViewport().getDockSlide(), 0.0f) << "the panel slides in, it does not jump";
    EXPECT_GT (roll.getPlayback().getTimerInterval(), 0);

    // The animation's start is not set by hand here: the press has to set it, on the fake clock,
    // which has not moved since. With a stale start the first step would be capped at 100 ms and
    // the dock would arrive after 8 ticks, not 17.
    const juce::uint32 start = clock;
    int ticks = 0;

    while (roll.getViewport().getDockSlide() < 1.0f && ticks < 100)
        tickAt (start + (juce::uint32) ++ticks * 10u);

    EXPECT_GE (ticks, 17);
    EXPECT_LE (ticks, 18);
}

TEST_F (HeartbeatFixture, EachIdleConditionAloneKeepsTheTimerOnAndNoneStopsIt)
{
    const int id = addBentNote();

    struct Case
    {
        const char* name;
        std::function<void()> arm, disarm;
    };

    auto& router = roll.getPointerRouter();
    // Each pair turns one condition on and takes it back completely, because the next case begins
    // with what this one leaves. The lambdas capture locals by reference and may run only inside
    // this test.
    const Case cases[] = {
        { "playing", [&] { roll.getPlayback().setPlaybackRunning (true); },
          [&] { roll.getPlayback().setPlaybackRunning (false); } },
        { "a pending click",
          [&] { router.getPointHold().armPointTap (1, id, 0, 0, 0.0f, 0.0f, heartbeatPress (roll, {}, 1)); },
          [&] { router.cancelHold(); } },
        { "a pending menu", [&] { holdRightPressOn (id, 2.0); }, [&] { releaseHeldRightPress (2.0, 60); } },
        { "a pending segment hold", [&] { beat().armPendingHold (id, {}); }, [&] { beat().cancelPendingHold(); } },
        { "a count-in", [&] { roll.getCommands().getSpaceTransport().countIn.active = true; },
          [&] { roll.getCommands().getSpaceTransport().countIn.cancel(); } },
        { "a dock on its way", [&] { roll.getExpressionPanel().setOpen (true); },
          [&]
          {
              // Closing sets the dock's target to 0; putting the slide there as well leaves no
              // distance to travel, which would count as a slide under way.
              roll.getExpressionPanel().setOpen (false);
              roll.getViewport().setDockSlide (0.0f);
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        roll.getPlayback().setTimerInterval (33);
        c.arm();
        // Asked without a tick in between, so the answer rests on the condition just armed and not
        // on what a tick would make of it.
        EXPECT_FALSE (beat().isIdle());
        c.disarm();
        EXPECT_TRUE (beat().isIdle());
    }

    // Nothing pending: the tick stops the timer
    roll.getPlayback().setTimerInterval (33);
    // Counted from clock, since the release in the pending-menu case has moved it on by a second.
    tickAt (clock + 1);
    EXPECT_EQ (roll.getPlayback().getTimerInterval(), 0);

    // A fading flash does not hold it on
    beat().flash (1.0f);
    EXPECT_EQ (roll.getPlayback().getTimerInterval(), 33);
    tickAt (clock + 33);
    // One tick takes the flash from 1 to 0.65, so it is still visible when the timer stops on that
    // same tick.
    EXPECT_NEAR (beat().getFlashStrength(), 0.65f, 1.0e-6f);
    EXPECT_EQ (roll.getPlayback().getTimerInterval(), 0);
}

TEST_F (HeartbeatFixture, AStoppedHostPlayheadAt95PercentPagesTheViewTo50Percent)
{
    roll.getViewport().setTimelineBeats (4000);
    roll.getViewport().setZoomX (8.0f);
    roll.getFollow().setMode (1);
    const double visible = roll.getViewport().getVisibleBeatCount();
    ASSERT_GT (visible, 10.0);
    // The view starts one full width into a long timeline, so that it can page either way without
    // meeting an end. With V beats visible, a playhead at 0.95 stands at 1.95 V and the view goes
    // to 1.45 V; at 0.05 it stands at 1.05 V and the view goes back to 0.55 V.
    const float scroll = (float) visible;

    struct Case
    {
        double at; ///< share of the view
        bool pages;
    };

    for (const auto c : { Case { 0.95, true }, Case { 0.5, false }, Case { 0.05, true } })
    {
        SCOPED_TRACE (c.at);
        roll.getViewport().setScrollBeat (scroll);
        host.hostBeat = scroll + c.at * visible;
        beat().tick();

        if (c.pages)
            EXPECT_NEAR (roll.getViewport().getScrollBeat(), host.hostBeat - 0.5 * visible, 1.0e-3);
        else
            EXPECT_EQ (roll.getViewport().getScrollBeat(), scroll);

        // The playhead's beat is kept whether or not the view paged.
        ASSERT_TRUE (beat().getStoppedPlayheadBeat().has_value());
        EXPECT_DOUBLE_EQ (*beat().getStoppedPlayheadBeat(), host.hostBeat);
    }

    // Standalone, or with follow off, nothing pages
    roll.getViewport().setScrollBeat (scroll);
    roll.getFollow().setMode (0);
    // The playhead moves again before each of these ticks, to 0.97 and then 0.99, both near the
    // right edge. The view therefore stays because of the follow mode or the missing host, not
    // because the beat is unchanged.
    host.hostBeat = scroll + 0.97 * visible;
    beat().tick();
    EXPECT_EQ (roll.getViewport().getScrollBeat(), scroll);
    host.inHost = false;
    roll.getFollow().setMode (1);
    host.hostBeat = scroll + 0.99 * visible;
    beat().tick();
    EXPECT_EQ (roll.getViewport().getScrollBeat(), scroll);
}

TEST_F (HeartbeatFixture, AnOpenLfoDialogFollowsItsNoteOnTheTick)
{
    NoteData n;
    n.pitch = 60;
    n.start = 0.0;
    n.length = 4.0;
    n.pitchPoints = { CurvePoint (0.0, 0.0, 0, 0, 0, 0, false, true), CurvePoint (0.5, 0.0, 0, 0, 0, 0, false, true),
                      CurvePoint (1.0, 0.0, 0, 0, 0, 0, false, true) };
    const int id = store.addNote (n);
    NoteLfo second;
    // The second LFO covers 0.5 to 1.0 of the note, from its second curve point to its third,
    // which are indices 1 and 2.
    second.t0 = 0.5;
    second.t1 = 1.0;
    second.ai0 = 1;
    second.ai1 = 2;
    NoteEdits::addPitchLfo (store, id, anchorLfoToCurve (n.pitchPoints, second));
    roll.getWorkingCopy().syncNotesFromStore();

    roll.getTools().getPitchLfoBinding().showLfoDialog (id, 0, 2);
    auto* window = roll.getToolWindows().lfoDialog.get();
    ASSERT_NE (window, nullptr);
    ASSERT_DOUBLE_EQ (window->getSettings().noteBeats, 4.0);

    // An edit that tells the roll nothing (the host, another window): the next tick brings the dialog in step
    NoteEdits::resizeNote (store, id, 0.0, 8.0);
    // Still the old length: the edit went to the store alone, so the dialog's change below can
    // come from the tick.
    EXPECT_DOUBLE_EQ (window->getSettings().noteBeats, 4.0);
    beat().tick();
    EXPECT_DOUBLE_EQ (window->getSettings().noteBeats, 8.0);
    // The last use of window, a plain pointer to a dialog the tool windows own; cancelling may
    // destroy it.
    window->onCancel();
}

TEST_F (HeartbeatFixture, TheExpressionToolClosesOnTheTickWhenItsStoreWasReplaced)
{
    // The remembered position is static and outlasts a single roll. It is dropped here and again
    // at the end, so this test neither depends on others nor affects them.
    RollExpressionTool::forgetRememberedPosition();
    std::set<int> ids;

    for (int i = 0; i < 3; ++i)
        ids.insert (NoteEdits::addNoteAt (store, 60 + i, i * 1.0, 1.0));

    roll.getWorkingCopy().syncNotesFromStore();
    roll.getSelection().setNoteIds (ids);
    auto& tool = roll.getTools().getExpressionTool();
    tool.showExpressionTool();
    ASSERT_TRUE (tool.isExpressionToolShowing());

    // An ordinary edit keeps it open; a reload of the store (a state loaded by the host) closes it, writing nothing
    beat().tick();
    EXPECT_TRUE (tool.isExpressionToolShowing());
    EXPECT_FALSE (beat().isIdle()) << "the open window keeps the tick running";
    // The store is reloaded with a copy of its own notes. Their content is the same afterwards, so
    // the tool closes because of the replacement itself and not because a note has changed or
    // gone.
    const auto reloaded = store.copyNotes();
    store.replaceAllNotes (reloaded);
    beat().tick();
    EXPECT_FALSE (tool.isExpressionToolShowing());
    EXPECT_TRUE (beat().isIdle());
    EXPECT_EQ (store.copyNotes().size(), 3u);
    RollExpressionTool::forgetRememberedPosition();
}

TEST_F (HeartbeatFixture, TheTickRebuildsTheThemeCursorsWhenTheNoteColourDiffersFromThem)
{
    auto& cursors = roll.getPainters().getCursors();
    const std::uint32_t themeNote = getThemeManager().getCurrentTheme().note;
    ASSERT_EQ (cursors.getPencilCursorColour(), themeNote);

    // In step: nothing is rebuilt; drawn with another colour: the tick draws them in the theme's again
    beat().tick();
    EXPECT_EQ (cursors.getPencilCursorColour(), themeNote);
    // The exclusive or flips the 24 low bits and keeps the top 8, so the result differs from the
    // theme's colour whatever that is. The call returns true when it redraws the cursors and false
    // when they already have the colour.
    ASSERT_TRUE (cursors.rebuildThemeCursors (themeNote ^ 0x00ffffffu));
    beat().tick();
    EXPECT_EQ (cursors.getPencilCursorColour(), themeNote);
    EXPECT_FALSE (cursors.rebuildThemeCursors (themeNote)) << "already in step";
}

TEST_F (HeartbeatFixture, TheTickPublishesChangedLanesAndFreesRetiredSnapshots)
{
    auto& lanes = store.getCCLanes();
    const int laneId = lanes.addLane (1, "Mod");
    // Kept to compare addresses, not to read through: a publish puts a new snapshot in place, and
    // the old one may be freed.
    const auto* published = lanes.getPublishedLanes();

    // An edit that only marked the lanes changed reaches the audio side on the next tick
    {
        // The lookup below expects the store's mutex to be held. The scope ends before the tick,
        // so the publish does not run inside this lock.
        const NoteSequence::ScopedLock lock (store.getMutex());
        auto* lane = lanes.findLaneForEditLocked (laneId);
        ASSERT_NE (lane, nullptr);
        lane->defaultValue = 0.25;
    }
    EXPECT_EQ (lanes.getPublishedLanes(), published);
    beat().tick();
    EXPECT_NE (lanes.getPublishedLanes(), published);

    // A retired analyser the audio side was reading stays while it reads, and goes on the first tick after
    velmora::engine::spectral::ScanLayerList layers;
    layers.setActiveAnalyser (std::make_shared<velmora::engine::spectral::SpectralAnalyzer>());
    // Stands in for the audio side starting to read. It has to come before the second analyser is
    // set, so that the one being replaced is the one in use: it then goes to the retired list and
    // waits there for the release.
    layers.markActiveForAudio();
    layers.setActiveAnalyser (std::make_shared<velmora::engine::spectral::SpectralAnalyzer>());
    roll.getTools().getScan().setScanLayerList (&layers);
    EXPECT_EQ (layers.getRetiredCount(), 1u);
    beat().tick();
    EXPECT_EQ (layers.getRetiredCount(), 1u) << "still read by the audio side";
    layers.releaseActiveForAudio();
    beat().tick();
    EXPECT_EQ (layers.getRetiredCount(), 0u);
    // The list is a local that goes before the roll does, so the roll must not keep a pointer to
    // it.
    roll.getTools().getScan().setScanLayerList (nullptr);
}

TEST_F (HeartbeatFixture, TheLanesAreReadAgainWhenTheirVersionMovedButNotDuringADrag)
{
    NoteData n;
    n.pitch = 60;
    n.start = 4.0;
    n.length = 2.0;
    const int id = store.addNote (n);
    roll.getWorkingCopy().syncNotesFromStore();
    // Brings the roll level with the store's lanes first, so the only difference later is the lane
    // added during the drag.
    beat().syncLanes();
    ASSERT_TRUE (roll.getWorkingCopy().ccLanes.empty());

    const auto at = pressNoteBody (id);
    ASSERT_TRUE (roll.getPointerRouter().getGestureQueries().isPointerGestureRunning()) << "the press armed a move";
    const auto notesVersion = roll.getWorkingCopy().getVersion();
    store.getCCLanes().addLane (7, "Volume");
    beat().syncLanes();
    EXPECT_TRUE (roll.getWorkingCopy().ccLanes.empty()) << "a drag's lanes wait for its release";

    // The release alone reads no lanes in this check; the same call that held back during the drag
    // now picks up the waiting lane.
    releaseAt (at);
    beat().syncLanes();
    ASSERT_EQ (roll.getWorkingCopy().ccLanes.size(), 1u);
    EXPECT_EQ (roll.getWorkingCopy().ccLanes[0].name, "Volume");
    EXPECT_EQ (roll.getWorkingCopy().getVersion(), notesVersion) << "the notes are not copied for a lane change";
}

TEST_F (HeartbeatFixture, StackNotesFoldTheirWholeSemitoneStartIntoThePitch)
{
    struct Case
    {
        const char* name;
        bool armed; ///< through the pending stack note, else as the focused note after a store change
        double startValue;
        int pitch, expectedPitch;
        double expectedStart;
    };

    // The start value is rounded to whole semitones, which move into the pitch as far as 127
    // allows, and the rest stays in the curve. The sum of the two is kept: 60 - 1.4 becomes 59 -
    // 0.4, and 126 + 3 becomes 127 + 2 because only one semitone fits. 0.4 rounds to 0 and moves
    // nothing.
    const Case cases[] = {
        { "pending, +2", true, 2.0, 60, 62, 0.0 },
        { "pending, -1.4 rounds to -1", true, -1.4, 60, 59, -0.4 },
        { "focused, +3 at 126 stops at 127", false, 3.0, 126, 127, 2.0 },
        { "focused, +0.4 stays", false, 0.4, 60, 60, 0.4 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        NoteEdits::clearNotes (store);
        // Otherwise the note focused by a case before could still count as focused, which is a
        // path of its own to the fold.
        roll.getSelection().clearPrimary();
        NoteData n;
        n.pitch = c.pitch;
        n.length = 2.0;
        n.stackGroup = 3;
        n.pitchPoints = { CurvePoint (0.0, c.startValue), CurvePoint (1.0, c.startValue) };
        const int id = store.addNote (n);
        // A second note in the same stack group, at beat 4 and so clear of the first, which ends
        // at beat 2.
        n.start = 4.0;
        store.addNote (n);
        roll.getWorkingCopy().syncNotesFromStore();

        if (c.armed)
        {
            beat().tick(); // the store's change is seen with nothing focused
            const auto at = pressNoteBody (id);
            beat().armPendingStackNote (id);
            beat().tick();
            EXPECT_EQ (beat().getPendingStackNote(), id) << "waits for the drag";
            EXPECT_FALSE (beat().isIdle());
            releaseAt (at);
        }
        else
            roll.getSelection().setPrimaryId (id);

        // For the armed cases this is the first tick after the release. For the others it is the
        // first tick since the store changed, and it finds the note focused.
        beat().tick();
        EXPECT_EQ (beat().getPendingStackNote(), -1);
        const auto folded = NoteEdits::findNote (store, id);
        ASSERT_TRUE (folded.has_value());
        EXPECT_EQ (folded->pitch, c.expectedPitch);
        EXPECT_NEAR (folded->pitchPoints.front().value, c.expectedStart, 1.0e-9);
        EXPECT_EQ (roll.getWorkingCopy().findWorkingNote (id)->pitch, c.expectedPitch) << "the working copy follows";
    }

    roll.getSelection().clearPrimary();
}

TEST_F (HeartbeatFixture, TheBottomBarGrowsWithTheUiScale)
{
    // The heights keep to 40 up to scale 1 and grow by 16 for each whole step above it: 1.25 gives
    // 40 + 4 = 44 and 2.0 gives 40 + 16 = 56.
    const std::pair<float, int> cases[] = { { 0.75f, 40 }, { 1.0f, 40 }, { 1.25f, 44 }, { 1.5f, 48 }, { 2.0f, 56 } };

    for (const auto& [scale, height] : cases)
        EXPECT_EQ (RollHeartbeat::bottomBarHeightFor (scale), height) << scale;

    const int before = getAppSettings().scale().getUiScalePercent();
    getAppSettings().scale().setUiScalePercent (150);
    beat().tick();
    EXPECT_EQ (roll.getViewport().getBottomBarHeight(), 48);
    // The scale belongs to the application's settings, not to the roll, so it goes back to what it
    // was for the tests that follow.
    getAppSettings().scale().setUiScalePercent (before);
    beat().tick();
    EXPECT_EQ (roll.getViewport().getBottomBarHeight(),
               RollHeartbeat::bottomBarHeightFor (getAppSettings().scale().getUiScale()));
}

/** Records the areas a component asks to repaint. */
struct HeartbeatRepaintSpy : juce::CachedComponentImage
{
    std::vector<juce::Rectangle<int>> areas;
    void paint (juce::Graphics&) override {}
    // A repaint of the whole component comes through here and leaves no area, so it cannot pass
    // for the narrow repaints the test looks for. Returning true lets JUCE carry the repaint on as
    // usual.
    bool invalidateAll() override { return true; }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        areas.push_back (area);
        return true;
    }
    void releaseResources() override {}
};

TEST_F (HeartbeatFixture, AStoppedHostPlayheadRepaintsItsOldAndNewColumnAndNavigationBarMarker)
{
    roll.getViewport().setTimelineBeats (64);
    juce::Image frame (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
    {
        juce::Graphics g (frame);
        roll.paintEntireComponent (g, true); // lays out the header and its navigation bar
    }

    const auto& header = roll.getPaintPass().getHeaderPainter();
    const double oldBeat = 2.0, newBeat = 6.0;
    ASSERT_FALSE (header.navBarMarkerRect (oldBeat).isEmpty()) << "the known view shows the navigation bar";

    // This tick runs before the spy is installed. It makes oldBeat the known position, so that the
    // move to newBeat has an old column and marker to clear.
    host.hostBeat = oldBeat;
    beat().tick();

    // A component that is not visible asks for no repaint
    const bool wasVisible = roll.isVisible();
    roll.setVisible (true);
    // The component takes ownership of the spy, so setting a null image at the end deletes it and
    // spy must not be used after that.
    auto* spy = new HeartbeatRepaintSpy();
    roll.setCachedComponentImage (spy);
    host.hostBeat = newBeat;
    beat().tick();

    // One recorded area has to hold the whole rectangle; several areas that cover it between them
    // do not count.
    const auto repainted = [spy] (juce::Rectangle<int> r)
    {
        for (const auto& area : spy->areas)
            if (area.contains (r))
                return true;

        return false;
    };

    for (const double b : { oldBeat, newBeat })
    {
        SCOPED_TRACE (b);
        const auto marker = header.navBarMarkerRect (b);
        ASSERT_FALSE (marker.isEmpty());
        EXPECT_TRUE (repainted (marker));
        // A strip 8 px wide around the playhead, from 4 px left of it, and one pixel high at the
        // top of the note area. For a playhead at x = 200 it spans 196 to 204.
        const int x = (int) roll.getViewport().beatToX (b);
        EXPECT_TRUE (repainted ({ x - 4, (int) roll.getViewport().getNoteArea().getY(), 8, 1 }));
    }

    // An unmoved playhead repaints nothing
    spy->areas.clear();
    beat().tick();
    EXPECT_FALSE (repainted (header.navBarMarkerRect (newBeat)));
    roll.setCachedComponentImage (nullptr);
    roll.setVisible (wasVisible);
}

TEST (RollHeartbeatScan, TheScanToastNamesTheCappedLengthInRoundedMinutesAndSeconds)
{
    // Both times are rounded to whole seconds: 600.6 becomes 10:01, 599.6 becomes 10:00 and 725.4
    // becomes 12:05. A total 0.6 s beyond the scanned part brings the toast, one of 0.5 s does
    // not. An empty headline in this table means that no toast is returned.
    const std::tuple<double, double, const char*> cases[] = {
        { 600.0, 720.0, "Scanned the first 10:00 of 12:00" },
        { 600.0, 600.6, "Scanned the first 10:00 of 10:01" },
        { 599.6, 725.4, "Scanned the first 10:00 of 12:05" },
        { 600.0, 600.5, "" },
        { 90.0, 90.0, "" },
    };

    for (const auto& [scanned, total, headline] : cases)
    {
        SCOPED_TRACE (headline);
        const auto toast = RollHeartbeat::scanCapHeadline (scanned, total);
        EXPECT_EQ (toast.value_or (juce::String()), juce::String (headline));
    }

    EXPECT_EQ (RollHeartbeat::scanCapText(), "Scan sources are capped at 10 minutes for memory");
}

TEST_F (HeartbeatFixture, TheTickPublishesTheSoloCountOnceWhenItChanges)
{
    NoteData n;
    n.pitch = 60;
    n.length = 1.0;
    n.solo = true;
    store.addNote (n);
    roll.getWorkingCopy().syncNotesFromStore();
    beat().tick();
    EXPECT_EQ (host.soloCount, 1);

    // Overwrites what the host recorded with a value the roll would not send; a repeated send
    // would put 1 back.
    host.soloCount = -5;
    beat().tick();
    EXPECT_EQ (host.soloCount, -5) << "an unchanged count is not sent again";
}

TEST_F (HeartbeatFixture, AHostTimeSignatureIsTakenWhileFollowingItAndNoTransportRuns)
{
    struct Case
    {
        const char* name;
        bool follows, hostPlays, rollPlays;
        int packed;
        int numerator, denominator; ///< the roll's meter after the tick
    };

    // Either transport is enough to hold the host's meter off, the host's or the roll's own. The
    // refused cases offer 7/8, which would give 3.5 beats a bar, so taking it by mistake could not
    // look like the 4/4 set before the tick.
    const Case cases[] = {
        { "following, stopped", true, false, false, 3 * 65536 + 4, 3, 4 },
        { "not following", false, false, false, 7 * 65536 + 8, 4, 4 },
        { "the host plays", true, true, false, 7 * 65536 + 8, 4, 4 },
        { "the roll plays", true, false, true, 7 * 65536 + 8, 4, 4 },
        { "no host meter", true, false, false, 0, 4, 4 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The roll starts each case in 4/4, since the first case leaves 3/4 behind.
        roll.getSnapping().setTimeSignature (4, 4);
        host.followsMeter = c.follows;
        host.running = c.hostPlays;
        host.packedMeter = c.packed;
        roll.getPlayback().setPlaybackRunning (c.rollPlays);
        beat().tick();
        beat().tick(); // the painter's beats per bar follow on the next tick
        EXPECT_EQ (roll.getSnapping().getTimeSigNumerator(), c.numerator);
        EXPECT_EQ (roll.getSnapping().getTimeSigDenominator(), c.denominator);
        EXPECT_DOUBLE_EQ (beat().getBeatsPerBar(), 4.0 * c.numerator / c.denominator);
        roll.getPlayback().setPlaybackRunning (false);
    }
}

//==============================================================================
// Refresh after a state switch
TEST_F (HeartbeatFixture, AfterAStateSwitchTheSelectionKeepsOnlyNotesThatStillExist)
{
    const int kept = addBentNote();
    const int gone = addBentNote();
    roll.getSelection().setNoteIds ({ kept, gone });
    roll.getSelection().setPrimaryId (gone);
    roll.getSelection().setPoints ({ { kept, 0 }, { gone, 0 }, { gone, 1 } });
    roll.getSelection().setSegments ({ { gone, 0 }, { kept, 0 } });

    // The switched state's groove lives in the store, while the roll's snapping has a groove with
    // other field names: active is read as enabled and divisions as divisionsPerBeat. The amount
    // is set only on the roll's side, which shows that a refresh merges the values and does not
    // replace the whole groove.
    NoteSequence::GrooveValues groove;
    groove.active = true;
    groove.divisions = 2;
    groove.swing = 0.4f;
    groove.tighten = 0.2f;
    store.setGroove (groove);
    auto before = roll.getSnapping().getGroove();
    before.amount = 0.7f;
    roll.getSnapping().setGroove (before);

    // The note goes from the store without the roll being told, as in a state switch; the
    // selection still names it until the refresh.
    store.removeNoteById (gone);
    store.publish();
    roll.getPanels().getStates().refreshAfterStateChange();

    EXPECT_EQ (roll.getSelection().getNoteIds(), std::set<int> { kept });
    EXPECT_EQ (roll.getSelection().getPrimaryId(), -1);
    EXPECT_EQ (roll.getSelection().getPoints(), (RollSelection::PointSet { { kept, 0 } }));
    EXPECT_EQ (roll.getSelection().getSegments(), (RollSelection::PointSet { { kept, 0 } }));
    EXPECT_EQ (roll.getWorkingCopy().findWorkingNote (gone), nullptr);

    const auto& after = roll.getSnapping().getGroove();
    EXPECT_TRUE (after.enabled);
    EXPECT_EQ (after.divisionsPerBeat, 2);
    EXPECT_FLOAT_EQ (after.swing, 0.4f);
    EXPECT_FLOAT_EQ (after.tighten, 0.2f);
    EXPECT_FLOAT_EQ (after.amount, 0.7f) << "the groove's other fields stay";
}

//==============================================================================
// The scan panel's section titles
TEST (RollScanSectionTitle, ATitleWithoutASubtitleIsDrawnSevenScaledPixelsLower)
{
    // Returns the first row from the top with ink in the leftmost 40 scaled pixels, or -1 for a
    // blank image. The alpha limit passes over faint anti-aliased edges, and the inner scope ends
    // the drawing before pixels are read.
    const auto topInk = [] (float scale, const juce::String& subtitle)
    {
        juce::Image image (juce::Image::ARGB, (int) (300 * scale), (int) (50 * scale), true);
        {
            juce::Graphics g (image);
            drawScanSectionTitle (g, 0.0f, 0.0f, scale, "Pitch", subtitle);
        }

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < (int) (40 * scale); ++x)
                if (image.getPixelAt (x, y).getAlpha() > 40)
                    return y;

        return -1;
    };

    for (const float scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        const int withSubtitle = topInk (scale, "How the pitch is found");
        const int alone = topInk (scale, {});
        ASSERT_GE (withSubtitle, 0);
        // 7 px at scale 1 and 14 px at scale 2, give or take a pixel for rounding. A blank image
        // for the title alone gives a negative difference and fails as well.
        EXPECT_NEAR (alone - withSubtitle, 7.0f * scale, 1.0f);
    }
}

//==============================================================================
// Tear-down
struct TearDownRoll
{
    NoteSequence store;
    HeartbeatHost host;
    velmora::engine::spectral::ScanLayerList layers;
    // Declared last, so it is destroyed first: the roll holds references to the store and the
    // host, and the tests read both after resetting it.
    std::unique_ptr<PianoRollEditor> roll;

    TearDownRoll()
    {
        roll = std::make_unique<PianoRollEditor> (store);
        roll->setSize (1046, 588);
        roll->setRollHost (&host);
    }
};

TEST (RollTearDown, ClosingWithHeldLiveNotesSendsANoteOffAndACentredBendForEach)
{
    TearDownRoll t;
    auto& previews = t.roll->getPointerRouter().getPreviews();
    // The held notes are written straight into the preview records, as if auditions were still
    // sounding, so no real press or playback is needed.
    previews.auditionNote = 62;
    previews.chordPreviewVoices.push_back ({ 64, 3, 9000 });
    previews.scrubNotes.push_back ({ -1, 16, 67 });
    // Drops whatever was sent before, so that the messages found below belong to the close.
    t.host.midi.clear();

    t.roll.reset();

    // Looks for a message anywhere in the list; the order of note-offs and bends is not checked.
    const auto sent = [&t] (int status, int d1, int d2)
    {
        for (const auto& m : t.host.midi)
            if (m[0] == status && m[1] == d1 && m[2] == d2)
                return true;

        return false;
    };

    EXPECT_TRUE (sent (0x8f, 62, 0)) << "the preview voice on channel 16";
    EXPECT_TRUE (sent (0x82, 64, 0)) << "the chord preview's voice on channel 3";
    EXPECT_TRUE (sent (0x8f, 67, 0)) << "the scrub audition";
    // A pitch bend carries its low seven bits first, so 0x00 and 0x40 make 0x40 * 128 = 8192, the
    // centre. The low half of the status byte is the channel less one: 0xef is channel 16 and 0xe2
    // channel 3.
    EXPECT_TRUE (sent (0xef, 0x00, 0x40));
    EXPECT_TRUE (sent (0xe2, 0x00, 0x40));
}

TEST (RollTearDown, ClosingWithAQuantizeOrGroovePreviewLeavesTheSourceNotesInTheStore)
{
    for (const bool groove : { false, true })
    {
        SCOPED_TRACE (groove ? "Groove" : "Quantize");
        TearDownRoll t;
        std::set<int> ids;

        for (const auto& [pitch, start] : { std::pair { 60, 0.30 }, { 64, 0.80 }, { 67, 1.22 } })
            ids.insert (NoteEdits::addNoteAt (t.store, pitch, start, 0.5));

        t.roll->getWorkingCopy().syncNotesFromStore();
        t.roll->getSelection().setNoteIds (ids);
        t.roll->getSelection().setPrimaryId (*ids.begin());
        // Pitch, start and length in the store's own order, which is enough to tell moved notes
        // from the source.
        const auto keys = [&t]
        {
            std::vector<std::tuple<int, double, double>> list;
            for (const auto& n : t.store.copyNotes())
                list.emplace_back (n.pitch, n.start, n.length);
            return list;
        };
        const auto source = keys();
        const auto grooveBefore = t.store.getGroove();
        auto& windows = t.roll->getToolWindows();

        if (groove)
        {
            t.roll->getToolLaunchers().showGrooveDialog();
            ASSERT_NE (windows.grooveDialog, nullptr);
            windows.grooveDialog->settings.swing = 1.0f;
            windows.grooveDialog->settings.tail = 0.0f;
            // The settings were written directly, so the dialog has to be told before it renders a
            // preview from them.
            windows.grooveDialog->settingsChanged();
        }
        else
        {
            t.roll->getToolLaunchers().showQuantizeDialog();
            ASSERT_NE (windows.quantizeDialog, nullptr);
            windows.quantizeDialog->settings.startStrength = 1.0f;
            windows.quantizeDialog->settingsChanged();
        }

        // The preview writes into the store itself. Without this check the comparison after the
        // close would also pass if no preview had run.
        ASSERT_NE (keys(), source) << "the preview moved the notes";

        t.roll.reset();
        EXPECT_EQ (keys(), source);
        EXPECT_TRUE (t.store.getGroove() == grooveBefore);
    }
}

TEST (RollTearDown, AScanThatFinishesAfterTheRollClosedCallsNothingOnIt)
{
    TearDownRoll t;
    velmora::engine::spectral::ScanLayer layer;
    layer.id = t.layers.takeNextId();
    layer.analyser = std::make_shared<velmora::engine::spectral::SpectralAnalyzer>();
    // Taken before the layer is moved into the list, after which layer no longer holds it. This
    // reference also keeps the analyser alive past the roll's end.
    const auto analyser = layer.analyser;
    t.layers.appendLayer (std::move (layer));
    t.roll->getTools().getScan().setScanLayerList (&t.layers);
    ASSERT_TRUE (analyser->hasChangeCallback()) << "the open roll follows the analysis";

    t.roll.reset();
    EXPECT_FALSE (analyser->hasChangeCallback());

    // The analysis thread's completion notice after the close: nothing runs, nothing is posted to a dead roll
    std::thread worker ([analyser] { analyser->notifyChange(); });
    worker.join();
    // Gives anything the notice might have posted time to run while the test still watches; a call
    // on the destroyed roll would most likely crash here.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    SUCCEED();
}

TEST (RollTearDown, ClosingDropsThePreviewNotesQueuedForTheAudioSide)
{
    TearDownRoll t;
    // Building the roll and setting its host clear nothing, so the single call counted below comes
    // from the close.
    EXPECT_EQ (t.host.previewClears, 0);
    t.roll.reset();
    EXPECT_EQ (t.host.previewClears, 1);
}

TEST (RollTearDown, TheTimerIsTheRollsOwnAndStopsWithIt)
{
    TearDownRoll t;
    EXPECT_EQ (t.roll->getPlayback().getTimerInterval(), 33);
    t.roll->getPlayback().setTimerInterval (0);
    t.roll->getPlayback().kickAnimation (1000);
    EXPECT_EQ (t.roll->getPlayback().getTimerInterval(), 33);

    // The real timer ticks the heartbeat: with nothing pending, it stops itself
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
    EXPECT_EQ (t.roll->getPlayback().getTimerInterval(), 0);
}
} // namespace rollheartbeattest
