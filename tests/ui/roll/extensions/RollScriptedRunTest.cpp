/*
 * Drives the roll's scripted runs frame by frame and checks what they leave in the view, the
 * gesture state, the probe list and the check log. A test puts notes in the store, syncs the
 * working copy, then calls runScriptedViewStep with a kind and a frame number, and ends the run
 * with finishScriptedViewStep of the same kind. Kinds 0 to 3 move the view, 4 and 6 hold or repeat
 * a drag, 5 plays delete pops and 7 is the probe tour. The region checks are also fed hand-made
 * images through compareWithBaseline, where the first image becomes the baseline and later ones
 * are compared with it.
 */
#include "support/PianoRollTestSupport.h"

#include "model/notes/sequence/NoteEdits.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/extensions/RollScriptedRun.h"
#include "ui/roll/paint/RollDeletePopAnimation.h"
#include "ui/roll/paint/RollPaintFrames.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/view/RollHitTest.h"

#include <cmath>

using namespace velmora::ui;

namespace
{
// One RollScriptedRun, reached through the roll's commands, serves a whole test, so its log,
// baseline and press times carry over from one step to the next.
class RollScriptedRunTest : public KnownViewFixture
{
protected:
    void SetUp() override
    {
        KnownViewFixture::SetUp();
        // TemporaryFile only picks a name and creates nothing on disk, so the directory has to be
        // made here.
        ASSERT_TRUE (folder.createDirectory());
    }

    void TearDown() override
    {
        // A test can stop half-way, also through a failed ASSERT, with a note still pressed or a
        // baseline held. Both runs are ended while the roll still exists, before the base fixture
        // is torn down; ending a run that is already over is expected to be harmless.
        roll.getCommands().getScriptedRun().finishScriptedViewStep (7);
        roll.getCommands().getScriptedRun().finishScriptedViewStep (6);
        KnownViewFixture::TearDown();
    }

    /** A canvas-sized image of one colour with the 16 x 16 tiles given as (column, row) in another. */
    juce::Image frameWith (std::initializer_list<std::pair<int, int>> tiles) const
    {
        // 160 x 96 gives 10 columns and 6 rows of 16 px tiles, so columns run from 0 to 9 and rows
        // from 0 to 5.
        juce::Image image (juce::Image::ARGB, 160, 96, true);
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        g.setColour (juce::Colours::white);

        // The pair (2, 1) fills x 32 to 47 and y 16 to 31, which the log writes as "32,16 16x16".
        for (const auto& [column, row] : tiles)
            g.fillRect (column * 16, row * 16, 16, 16);

        return image;
    }

    RollScriptedRun& run() { return roll.getCommands().getScriptedRun(); }

    // The order of these three members matters: folder is read from temporary, and privateFolders
    // is built from folder. Members are initialised in the order they are declared.
    juce::TemporaryFile temporary;
    juce::File folder = temporary.getFile();
    PrivateFolders privateFolders { folder };
};
} // namespace

//==============================================================================
TEST_F (RollScriptedRunTest, ARegionIsLoggedOnceOnItsThirdChangedCheckAndNeverAfterTwo)
{
    struct Case
    {
        int changedChecks;
        int records;
    };

    // One and two checks stay below the threshold, three just reaches it, and five shows that a
    // region already logged is not logged again.
    for (const auto& c : { Case { 1, 0 }, Case { 2, 0 }, Case { 3, 1 }, Case { 5, 1 } })
    {
        SCOPED_TRACE (c.changedChecks);
        // Ending the tour drops the baseline, so the next comparison stores a new one instead of
        // being checked against the previous case's image.
        roll.getCommands().getScriptedRun().finishScriptedViewStep (7);
        // Counts are taken relative to this size, so records of earlier cases do not disturb them.
        const int before = run().getCheckLog().size();
        run().compareWithBaseline (frameWith ({}), {}, false);
        ASSERT_TRUE (run().hasBaseline());

        for (int i = 0; i < c.changedChecks; ++i)
        {
            // With five changed checks the log grows by 0, 0, 1, 1, 1.
            run().compareWithBaseline (frameWith ({ { 2, 1 } }), {}, false);
            EXPECT_EQ (run().getCheckLog().size() - before, (i + 1 >= 3 ? 1 : 0)) << "after check " << i + 1;
        }

        // Back to the baseline: nothing more is logged, and a new change counts from nothing again
        run().compareWithBaseline (frameWith ({}), {}, false);
        // Two changed checks stay under three only if the count went back to zero. In the case of
        // 2, a count that carried on would reach 3 here and add a record.
        run().compareWithBaseline (frameWith ({ { 2, 1 } }), {}, false);
        run().compareWithBaseline (frameWith ({ { 2, 1 } }), {}, false);
        EXPECT_EQ (run().getCheckLog().size() - before, c.records);

        // The size taken before the case is also the index of the first record the case added.
        if (c.records == 1)
            EXPECT_EQ (run().getCheckLog()[before]["rect"].toString(), "32,16 16x16");
    }
}

TEST_F (RollScriptedRunTest, FiveDifferingPixelsLeaveATileUnchangedAndSkippedBandsCountOnlyWhilePlaying)
{
    // The five white pixels, x 40 to 44 at y 20, all fall in the one tile at column 2, row 1.
    juce::Image fewer = frameWith ({});
    for (int x = 0; x < 5; ++x)
        fewer.setPixelAt (40 + x, 20, juce::Colours::white);

    // Within the tolerance of 32 per channel
    juce::Image faint = frameWith ({});
    // 0x20 is 32, so each channel differs from the black baseline by exactly the tolerance: a
    // difference of 32 still counts as unchanged.
    juce::Graphics (faint).fillAll (juce::Colour (0xff202020));

    run().compareWithBaseline (frameWith ({}), {}, false);

    for (int i = 0; i < 4; ++i)
    {
        run().compareWithBaseline (fewer, {}, false);
        run().compareWithBaseline (faint, {}, false);
    }

    EXPECT_EQ (run().getCheckLog().size(), 0);

    // A tile within 28 px of a skipped x (the playhead's) is left out while playing, and counted while stopped
    const int tileLeft = 8 * 16; // right of the key strip and below the header band of the known view
    // The tile covers x 128 to 143. The skipped x is 128 + 20 = 148, and 28 px either side of it
    // spans 120 to 176, so the whole tile lies inside the band.
    const auto changed = frameWith ({ { 8, 5 } });
    // Holds while the key strip is narrower than 120 px (128 > width + 8). A wider strip stops the
    // test here, before the counts below could mislead.
    ASSERT_GT (tileLeft, roll.getViewport().getKeyWidth() + 8);

    for (int i = 0; i < 3; ++i)
        run().compareWithBaseline (changed, { tileLeft + 20 }, true);

    EXPECT_EQ (run().getCheckLog().size(), 0);

    // The image and the skipped x are the same as before and only the playing flag differs, so the
    // one record comes from that flag alone.
    for (int i = 0; i < 3; ++i)
        run().compareWithBaseline (changed, { tileLeft + 20 }, false);

    EXPECT_EQ (run().getCheckLog().size(), 1);
}

TEST_F (RollScriptedRunTest, TheSeventeenthRegionOfATourHasNoSnapshot)
{
    run().compareWithBaseline (frameWith ({}), {}, false);

    for (int region = 0; region < 17; ++region)
    {
        // Each round starts from black and paints its regions again, so those of earlier rounds
        // stay changed throughout and never return to the baseline.
        juce::Image image = frameWith ({});
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);

        // Regions 0..region all changed: only the newest reaches its third check in this round
        for (int r = 0; r <= region; ++r)
            g.fillRect ((r % 10) * 16, (r / 10) * 32, 16, 16);

        // Three checks bring the region added in this round to its record, while the older ones
        // have theirs already. Each round therefore adds one record, 17 in all.
        for (int i = 0; i < 3; ++i)
            run().compareWithBaseline (image, {}, false);
    }

    const auto& log = run().getCheckLog();
    ASSERT_EQ (log.size(), 17);
    // The limit is on pictures, not on records: the seventeenth region is still logged, but
    // without a "shot" property.
    EXPECT_EQ (run().getSnapshotCount(), 16);

    for (int i = 0; i < 16; ++i)
    {
        const juce::File shot (log[i]["shot"].toString());
        EXPECT_EQ (shot, RollScriptedRun::snapshotFolder().getChildFile ("stale-" + juce::String (i) + ".png"));
        ASSERT_TRUE (shot.existsAsFile()) << i;
    }

    EXPECT_FALSE (log[16].hasProperty ("shot"));
    // Region 16 is painted at column 16 % 10 = 6 and y (16 / 10) * 32 = 32, hence x 96.
    EXPECT_EQ (log[16]["rect"].toString(), "96,32 16x16");

    // The snapshot sets the baseline's crop and the current one side by side, 6 px of magenta between them
    const auto shot = juce::ImageFileFormat::loadFrom (juce::File (log[0]["shot"].toString()));
    ASSERT_TRUE (shot.isValid());
    // The first tile grown by 24 px spans -24 to 40 and is clipped to 0 to 40 both ways. The crop
    // is 40 x 40, the snapshot 86 x 40, the magenta covers x 40 to 45 and the current crop starts
    // at x 46.
    const auto crop = juce::Rectangle<int> (0, 0, 16, 16).expanded (24).getIntersection ({ 0, 0, 160, 96 });
    EXPECT_EQ (shot.getWidth(), 2 * crop.getWidth() + 6);
    EXPECT_EQ (shot.getHeight(), crop.getHeight());
    EXPECT_EQ (shot.getPixelAt (crop.getWidth() + 2, 2), juce::Colour (0xffff00ff));
    EXPECT_EQ (shot.getPixelAt (4, 4), juce::Colours::black); // the baseline's tile
    EXPECT_EQ (shot.getPixelAt (crop.getWidth() + 6 + 4, 4), juce::Colours::white); // the changed tile
}

TEST_F (RollScriptedRunTest, TheTourProbesEightNotesTheGridKeysAndRulerAndEndsClean)
{
    // Ten notes, two more than the tour takes, at pitches 70 down to 61 and two beats apart so
    // that none covers another.
    for (int i = 0; i < 10; ++i)
        NoteEdits::addNoteAt (store, 70 - i, 1.0 + 2.0 * i, 1.0);

    // The notes went straight into the store, so the working copy has to catch up before the run
    // looks for its targets.
    roll.getWorkingCopy().syncNotesFromStore();
    // Frame 0 sets the tour up: it builds the probe list, takes the baseline and arms the frame
    // capture.
    roll.getCommands().getScriptedRun().runScriptedViewStep (7, 0);

    const auto& probes = run().getProbes();
    // Four hover probes for each of eight notes fill 0 to 31, six grid points 32 to 37, and the
    // keys, ruler and grid centre 38 to 40.
    ASSERT_EQ (probes.size(), 8u * 4u + 6u + 3u);
    EXPECT_TRUE (probes[0].label.endsWith (": hover body"));
    EXPECT_TRUE (probes[3].label.endsWith (": hover empty above"));
    EXPECT_EQ (probes[32].label, "grid point 0");
    EXPECT_EQ (probes[38].label, "piano keys");
    EXPECT_EQ (probes[39].label, "ruler");
    EXPECT_EQ (probes[40].label, "grid centre");
    EXPECT_TRUE (run().getLabelPrefix().startsWith ("grid "));
    EXPECT_TRUE (run().isRunActive());
    EXPECT_TRUE (run().hasBaseline());
    EXPECT_TRUE (roll.getPaintPass().getFrames().captureArmed);

    // The check's render is not counted as a frame of the canvas
    const int frames = roll.getPaintPass().getFrames().paintFrameCount;
    roll.getCommands().getScriptedRun().runScriptedViewStep (7, 1);
    roll.getCommands().getScriptedRun().runScriptedViewStep (7, 2);
    EXPECT_EQ (run().getCheckLog().size(), 0);
    EXPECT_EQ (roll.getPaintPass().getFrames().fullRepaintCount, 0);
    // Two steps paint the canvas twice. If the render made for each check were counted too, this
    // would be frames + 4.
    EXPECT_EQ (roll.getPaintPass().getFrames().paintFrameCount, frames + 2);

    // Frames 3 to 7 are left out, yet frame 8 is at the second probe, so the tour does not need
    // every frame in between.
    roll.getCommands().getScriptedRun().runScriptedViewStep (7, 8);
    EXPECT_EQ (run().getProbeLabel(), probes[1].label);

    roll.getCommands().getScriptedRun().finishScriptedViewStep (7);
    EXPECT_FALSE (run().isRunActive());
    EXPECT_FALSE (run().hasBaseline());
    EXPECT_TRUE (run().getProbes().empty());
    EXPECT_FALSE (roll.getPaintPass().getFrames().captureArmed);
}

TEST_F (RollScriptedRunTest, ATourWithoutNotesStillProbesTheGridKeysAndRuler)
{
    roll.getCommands().getScriptedRun().runScriptedViewStep (7, 0);
    // Six grid points plus the keys, the ruler and the grid centre make nine.
    EXPECT_EQ (run().getProbes().size(), 9u);
}

TEST_F (RollScriptedRunTest, ANoteHiddenUnderAnotherGetsNoHoverProbes)
{
    const int lower = NoteEdits::addNoteAt (store, 66, 2.0, 2.0);
    const int upper = NoteEdits::addNoteAt (store, 66, 2.0, 2.0);
    roll.getWorkingCopy().syncNotesFromStore();
    // The two notes coincide, so the hit test decides which one is on top, and the test accepts
    // either. The point is 12 px right of the note's start and 10 px below the top of its row.
    const int shown = roll.getHitTest().noteIndexAt (roll.getViewport().beatToX (2.0) + 12.0f,
                                                     roll.getViewport().noteNumberToY (66) + 10.0f);
    ASSERT_TRUE (shown == lower || shown == upper);

    roll.getCommands().getScriptedRun().runScriptedViewStep (7, 0);
    // One note's four hover probes and the nine fixed ones give 13; probing the hidden note as
    // well would give 17.
    EXPECT_EQ (run().getProbes().size(), 4u + 9u);
    EXPECT_TRUE (run().getProbes()[0].label.startsWith ("note " + juce::String (shown) + ":"));
}

TEST_F (RollScriptedRunTest, AStoppedPressAndDragRunReleasesItsNote)
{
    const int id = NoteEdits::addNoteAt (store, 66, 2.0, 2.0);
    roll.getWorkingCopy().syncNotesFromStore();

    ASSERT_EQ (roll.getCommands().getScriptedRun().pickScriptTarget (0), id);
    const auto target = run().getTargetPos();
    EXPECT_FLOAT_EQ (target.x, roll.getViewport().beatToX (2.0) + 12.0f);

    // Frame 20 lies before the release at frame 48, so the loop ends with the note still held.
    for (int frame = 0; frame <= 20; ++frame)
        roll.getCommands().getScriptedRun().runScriptedViewStep (6, frame);

    EXPECT_EQ (run().getPressedTarget(), id);
    EXPECT_EQ (run().getPressTimes().size(), 1u);
    EXPECT_TRUE (roll.isAnyGestureActive());

    roll.getCommands().getScriptedRun().finishScriptedViewStep (6);
    EXPECT_EQ (run().getPressedTarget(), -1);
    EXPECT_FALSE (roll.isAnyGestureActive());

    // A whole cycle releases by itself at its 48th frame
    for (int frame = 80; frame <= 128; ++frame)
        roll.getCommands().getScriptedRun().runScriptedViewStep (6, frame);

    // Frame 80 begins another press and frame 128 is 48 frames later, so the note is released with
    // no finish call.
    EXPECT_EQ (run().getPressedTarget(), -1);
    EXPECT_FALSE (roll.isAnyGestureActive());
    // One press from each loop: ending the run in between did not clear the recorded times.
    EXPECT_EQ (run().getPressTimes().size(), 2u);
}

TEST_F (RollScriptedRunTest, PressAndDragRunsOnAPatternWithoutVisibleNotesDoNothing)
{
    NoteEdits::addNoteAt (store, 20, 2.0, 2.0); // far below the view
    roll.getWorkingCopy().syncNotesFromStore();

    // Running to frame 100 passes frame 80, where a press-and-drag run would press again, so a
    // second cycle is covered too.
    for (int frame = 0; frame <= 100; ++frame)
    {
        roll.getCommands().getScriptedRun().runScriptedViewStep (6, frame);
        roll.getCommands().getScriptedRun().runScriptedViewStep (4, frame);
    }

    EXPECT_EQ (run().getPressedTarget(), -1);
    EXPECT_TRUE (run().getPressTimes().empty());
    EXPECT_FALSE (roll.isAnyGestureActive());
}

TEST_F (RollScriptedRunTest, ViewRunsSwingBackEveryNinetyFrames)
{
    // Pairs a run's kind with the one view value it moves. The lambdas capture nothing, which lets
    // them convert to a plain function pointer.
    struct Case
    {
        int kind;
        float (*read) (const RollViewport&);
    };

    const Case cases[] = {
        { 0, [] (const RollViewport& v) { return v.getScrollBeat(); } },
        { 1, [] (const RollViewport& v) { return v.getScrollRow(); } },
        { 2, [] (const RollViewport& v) { return v.getZoomX(); } },
        { 3, [] (const RollViewport& v) { return v.getZoomY(); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.kind);
        // Each kind starts from the same view, so whatever a previous case left behind does not
        // reach the next one.
        setKnownView (roll);
        changeView (roll, [] (RollViewport& view) { view.setScroll (8.0f, 40.0f); });
        const float before = c.read (roll.getViewport());

        for (int frame = 0; frame < 90; ++frame)
            roll.getCommands().getScriptedRun().runScriptedViewStep (c.kind, frame);

        const float halfWay = c.read (roll.getViewport());
        // Without this check a run that moved nothing would pass, since the value would trivially
        // equal its start at the end.
        EXPECT_GT (std::abs (halfWay - before), 0.05f);

        for (int frame = 90; frame < 180; ++frame)
            roll.getCommands().getScriptedRun().runScriptedViewStep (c.kind, frame);

        // The tolerance is 5 percent of the swing because beats, rows and zoom factors have
        // different scales: a swing of 2 beats allows 0.1.
        EXPECT_NEAR (c.read (roll.getViewport()), before, std::abs (halfWay - before) * 0.05f);
    }
}

TEST_F (RollScriptedRunTest, DeletePopRunsDeleteNothingAndTheirEndClearsThePops)
{
    for (int i = 0; i < 4; ++i)
        NoteEdits::addNoteAt (store, 68 - i, 1.0 + 2.0 * i, 1.0);

    roll.getWorkingCopy().syncNotesFromStore();

    for (int frame = 0; frame < 16; ++frame)
        roll.getCommands().getScriptedRun().runScriptedViewStep (5, frame);

    // Counted before the run is ended, so the pops alone are shown to leave the four notes in the
    // store.
    EXPECT_EQ (NoteEdits::noteCount (store), 4);
    roll.getCommands().getScriptedRun().finishScriptedViewStep (5);
    EXPECT_TRUE (roll.getPainters().getDeletePopAnimation().getPops().empty());
}

namespace
{
/** A note of pitch 66 at beats 2 to 6 with one pitch LFO over its middle half, added to the store. */
int addLfoNote (NoteSequence& store, double start = 2.0)
{
    NoteData note;
    note.pitch = 66;
    note.start = start;
    note.length = 4.0;
    note.pitchPoints = { point (0.0, 0.0), point (1.0, 0.0) };

    NoteLfo lfo;
    // t0 and t1 are fractions of the note's length: for a note at beat 2 lasting 4 beats, the LFO
    // runs from beat 3 to beat 5.
    lfo.t0 = 0.25;
    lfo.t1 = 0.75;
    lfo.depth = 1.0;
    lfo.shape = { point (0.0, 1.0), point (1.0, -1.0) };
    lfo.depthEnv = { point (0.0, 1.0), point (1.0, 1.0) };
    // These points use the note's own 0 to 1 scale, so they run from t0 to t1, unlike shape and
    // depthEnv, which span the LFO from 0 to 1.
    lfo.renderedPoints = { point (0.25, 0.0), point (0.5, 1.0), point (0.75, 0.0) };
    note.lfos = { lfo };
    return store.addNote (note);
}
} // namespace

TEST_F (RollScriptedRunTest, NotesWithPitchLfosGetTheFourteenLfoStepsForSixNotesAtMost)
{
    const int first = addLfoNote (store);
    roll.getWorkingCopy().syncNotesFromStore();
    roll.getCommands().getScriptedRun().runScriptedViewStep (7, 0);

    const auto& probes = run().getProbes();
    // A note with a pitch LFO gets its 14 steps in place of the four hover probes, not in addition
    // to them.
    ASSERT_EQ (probes.size(), 14u + 9u);
    const juce::String name = "note " + juce::String (first) + " lfo: ";
    EXPECT_EQ (probes[0].label, name + "centre view");
    EXPECT_EQ (probes[6].label, name + "hover rail again");
    EXPECT_EQ (probes[9].label, name + "press handle (arm)");
    EXPECT_EQ (probes[13].label, name + "off rail (empty grid) again");
    roll.getCommands().getScriptedRun().finishScriptedViewStep (7);

    // Six more side by side: the seventh note with an LFO is probed as a plain note
    int seventh = -1;

    // Starts run from 6.5 to 29 in steps of 4.5 beats. With a length of 4 that leaves half a beat
    // between notes, so none hides another.
    for (int i = 1; i < 7; ++i)
        seventh = addLfoNote (store, 2.0 + 4.5 * i);

    roll.getWorkingCopy().syncNotesFromStore();
    roll.getCommands().getScriptedRun().runScriptedViewStep (7, 0);
    // Six notes take 6 * 14 = 84 entries, so index 84 is the seventh note's first plain probe.
    ASSERT_EQ (run().getProbes().size(), 6u * 14u + 4u + 9u);
    EXPECT_EQ (run().getProbes()[84].label, "note " + juce::String (seventh) + ": hover body");
}

TEST_F (RollScriptedRunTest, LfoStepsCentreTheHandleAndClickTheNoteBody)
{
    // Far enough right for the view to scroll it to the middle
    const int id = addLfoNote (store, 20.0);
    roll.getWorkingCopy().syncNotesFromStore();
    float hx = 0.0f, top = 0.0f, bottom = 0.0f;
    ASSERT_TRUE (roll.getHitTest().lfoDepthHandle (roll.getViewport(), *roll.getWorkingCopy().findWorkingNote (id), 0,
                                                   hx, top, bottom));

    // Step 0 is the one labelled "centre view" in the tour; here the steps are called directly,
    // without a tour or its frames.
    run().runLfoProbeStep (id, 0);
    const auto area = roll.getViewport().getNoteArea();
    // The handle's position is in view pixels, so it must be read again after the scroll; the
    // values from before are out of date.
    ASSERT_TRUE (roll.getHitTest().lfoDepthHandle (roll.getViewport(), *roll.getWorkingCopy().findWorkingNote (id), 0,
                                                   hx, top, bottom));
    EXPECT_NEAR (hx, area.getCentreX(), 1.0f);
    // The handle's middle belongs 80 px above the centre of the note area, and up to one row's
    // height of deviation is accepted.
    EXPECT_NEAR ((top + bottom) * 0.5f, area.getCentreY() - 80.0f, roll.getViewport().getRowHeight());

    // A press and release on the body make the note the primary one
    ASSERT_NE (roll.getSelection().getPrimaryId(), id);
    // Step 1 only presses, which leaves a gesture active; step 2 releases it, and that completes
    // the click.
    run().runLfoProbeStep (id, 1);
    EXPECT_TRUE (roll.isAnyGestureActive());
    run().runLfoProbeStep (id, 2);
    EXPECT_EQ (roll.getSelection().getPrimaryId(), id);
    EXPECT_FALSE (roll.isAnyGestureActive());

    // A note that is gone leaves the view as it is
    const auto scroll = roll.getViewport().getScrollBeat();
    run().runLfoProbeStep (id + 100, 0);
    EXPECT_FLOAT_EQ (roll.getViewport().getScrollBeat(), scroll);
}

TEST_F (RollScriptedRunTest, ANoteThatStaysChangedOnTheCanvasIsLoggedWithThePointerAndASnapshot)
{
    NoteEdits::addNoteAt (store, 70, 1.0, 2.0);
    roll.getWorkingCopy().syncNotesFromStore();
    roll.getCommands().getScriptedRun().runScriptedViewStep (7, 0);
    ASSERT_TRUE (run().hasBaseline());

    // A note that appears after the baseline: the region changes for the checks of frames 1 to 3
    NoteEdits::addNoteAt (store, 64, 10.0, 2.0);
    roll.getWorkingCopy().syncNotesFromStore();
    roll.getCommands().getScriptedRun().runScriptedViewStep (7, 1);
    roll.getCommands().getScriptedRun().runScriptedViewStep (7, 2);
    EXPECT_EQ (run().getCheckLog().size(), 0);
    roll.getCommands().getScriptedRun().runScriptedViewStep (7, 3);
    ASSERT_EQ (run().getCheckLog().size(), 1);

    const auto record = run().getCheckLog()[0];
    // Splitting at commas, spaces and "x" turns "32,16 16x16" into four numbers: left, top, width
    // and height.
    const auto rect = juce::StringArray::fromTokens (record["rect"].toString(), ", x", "");
    ASSERT_EQ (rect.size(), 4);
    const juce::Rectangle<int> stale (rect[0].getIntValue(), rect[1].getIntValue(), rect[2].getIntValue(),
                                      rect[3].getIntValue());
    const auto noteBox =
        juce::Rectangle<float> (roll.getViewport().beatToX (10.0), roll.getViewport().pitchToY (64),
                                2.0f * roll.getViewport().getPixelsPerBeat(), roll.getViewport().getRowHeight())
            .toNearestInt();
    // The logged rectangle follows the tile grid and not the note's edges, so the two are only
    // required to overlap.
    EXPECT_TRUE (stale.intersects (noteBox)) << stale.toString() << " / " << noteBox.toString();
    EXPECT_TRUE (record["mouse"].toString().containsOnly ("-0123456789,"));
    EXPECT_TRUE (juce::File (record["shot"].toString()).existsAsFile());

    // It stays changed: it is not logged again
    roll.getCommands().getScriptedRun().runScriptedViewStep (7, 4);
    roll.getCommands().getScriptedRun().runScriptedViewStep (7, 5);
    EXPECT_EQ (run().getCheckLog().size(), 1);
}

TEST_F (RollScriptedRunTest, AHeldDragRunPressesOnceAndItsEndReleases)
{
    const int id = NoteEdits::addNoteAt (store, 66, 2.0, 2.0);
    roll.getWorkingCopy().syncNotesFromStore();

    for (int frame = 0; frame < 30; ++frame)
        roll.getCommands().getScriptedRun().runScriptedViewStep (4, frame);

    EXPECT_EQ (run().getPressedTarget(), id);
    EXPECT_TRUE (roll.isAnyGestureActive());
    EXPECT_TRUE (run().getPressTimes().empty()); // only the press-and-drag run times its presses

    // TearDown ends kinds 7 and 6 but not 4, so a held drag has to be released by the test itself.
    roll.getCommands().getScriptedRun().finishScriptedViewStep (4);
    EXPECT_EQ (run().getPressedTarget(), -1);
    EXPECT_FALSE (roll.isAnyGestureActive());
    EXPECT_TRUE (NoteEdits::hasNote (store, id));
}
