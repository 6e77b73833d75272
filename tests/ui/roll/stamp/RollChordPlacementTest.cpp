// The Stamp tool's placements through the real store: a ghost chord placed by a click (its ghost length) and by a
// drag (the dragged length from a quarter beat on), a chord built on an anchor with Enter, Escape dismissing the
// anchor until a setting changes, a 500-note stamp in one undo step and one publish, stamp points of equal t in
// their stored order with their own handles, and gestures that change nothing leaving no undo step. The ghosts are
// painted with their cards; the anchored chord's outlines sit at their tuned rows on a 19-step grid, a chopped
// note is outlined as its slices, and the outlines are kept until their key changes.

#include "ui/roll/stamp/RollChordPlacement.h"
#include "ui/roll/stamp/RollChordBuilder.h"

#include "model/notes/sequence/NoteEdits.h"
#include "support/PianoRollTestSupport.h"
#include "support/TestSupport.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/stamp/RollChordTool.h"
#include "ui/roll/tools/RollTool.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/view/RollSnapping.h"
#include "ui/roll/view/RollViewport.h"
#include "ui/tools/stamps/SavedStamp.h"

#include <algorithm>

namespace rollchordplacementtest
{
using namespace velmora::ui;

namespace
{
constexpr int leftButton = juce::ModifierKeys::leftButtonModifier;

/** x of a beat and the y of a row's centre in the known view (31.25 px per beat from x 46, 20 px rows); a press
    takes whole pixels, so the presses below start on beats at whole pixels (2.048 is x 110).
*/
float xOfBeat (double beat) { return 46.0f + 31.25f * (float) beat; }
// Rows are 20 px high and y grows downwards, so pitch 64 is centred at 338 - 80 = 258. The
// viewport's pitchToY() gives the top of a row instead, which is why tests below add 10 to it to
// reach the centre.
float yOfRow (int pitch) { return 338.0f - 20.0f * (float) (pitch - 60); }

// Sorting makes the comparisons independent of the order in which the notes were stored.
// Duplicates stay in the list, so a chord note placed twice would show up as an extra pitch.
std::vector<int> sortedPitches (const std::vector<NoteData>& notes)
{
    std::vector<int> pitches;

    for (const auto& n : notes)
        pitches.push_back (n.pitch);

    std::sort (pitches.begin(), pitches.end());
    return pitches;
}
} // namespace

/** The known view with the Stamp tool on the Chords tab (Triads > Major), time snapping off. */
class RollChordPlacementTest : public KnownViewFixture
{
protected:
    // The base fixture is set up first and the tool settings go on top of it. With time snapping
    // left on, a press at beat 2.048 could land on a grid line, and the tests that expect the
    // exact beat would fail.
    void SetUp() override
    {
        KnownViewFixture::SetUp();
        roll.getToolState().currentTool = RollTool::stamp;
        roll.getSnapping().setTimeSnapEnabled (false);
        auto& chords = roll.getTools().getChordTool();
        // Root position of this type gives the root, 4 and 7 semitones above it: a press on row 60
        // makes 60, 64 and 67, the pitches most tests below expect.
        chords.chordFamilyIndex = 2;
        chords.chordTypeIndex = 0;
        chords.chordInversion = 0;
    }

    juce::MouseEvent event (juce::Point<float> pos, juce::Point<float> down, bool dragged, int mods = leftButton)
    {
        // All events of one press carry the same time, and the next press is 1000 ms later: the
        // first is at 2000 ms, the second at 3000. This holds as long as pressCount is raised
        // before each mouseDown.
        const auto time = juce::Time (1000 + 1000 * pressCount);
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, juce::ModifierKeys (mods),
                                 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &roll, &roll, time, down, time, 1, dragged);
    }

    /** A left press at from, drags to to in 4 px steps and the release there. */
    void pressDragRelease (juce::Point<float> from, juce::Point<float> to)
    {
        ++pressCount;
        // The handlers are called through the juce::Component base, where they are public,
        // whatever access the roll gives to its overrides.
        auto& c = static_cast<juce::Component&> (roll);
        c.mouseDown (event (from, from, false));
        // A drag of 2 beats is 62.5 px and becomes 15 moves of about 4.2 px; one of 0.22 beat is
        // 6.9 px and becomes a single move. The last move lands on the end point itself, since i /
        // steps is then 1.
        const int steps = std::max (1, (int) (from.getDistanceFrom (to) / 4.0f));

        // For a click from equals to, so the loop is skipped although steps is 1: the roll then
        // gets a press and a release with no drag event between them.
        for (int i = 1; i <= steps && from != to; ++i)
            c.mouseDrag (event (from + (to - from) * ((float) i / (float) steps), from, true));

        c.mouseUp (event (to, from, from != to));
    }

    // Hands the key straight to the roll, without needing keyboard focus. The result tells whether
    // the roll used the key.
    bool key (int code) { return static_cast<juce::Component&> (roll).keyPressed (juce::KeyPress (code)); }

    RollChordPlacement& placement() { return roll.getTools().getChordPlacement(); }

    // Tests that build their events by hand must raise this themselves before a press, as
    // pressDragRelease() does.
    int pressCount = 0;
};

TEST_F (RollChordPlacementTest, AClickPlacesTheGhostLengthAndADragFromAQuarterBeatSetsIt)
{
    struct Case
    {
        // ghostLengthAfter is the length the next ghost will have: a drag that sets a chord's
        // length also becomes the new ghost length, while a click or a shorter drag leaves it
        // alone.
        double draggedBeats, placedLength, ghostLengthAfter;
    };

    // A click and a drag under a quarter beat place the ghost's 4 beats; a quarter beat and more are the length
    const Case cases[] = { { 0.0, 4.0, 4.0 }, { 0.22, 4.0, 4.0 }, { 0.25, 0.25, 0.25 }, { 2.0, 2.0, 2.0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.draggedBeats);
        // Each case starts from an empty store, so the press does not hit a note left by the case
        // before and make it the anchor. The history is cleared after the notes, so that the count
        // below covers the gesture alone.
        NoteEdits::clearNotes (store);
        store.clearUndoHistory();
        roll.getWorkingCopy().syncNotesFromStore();
        // Set again for each case because a drag changes it: the third case leaves 0.25 behind,
        // and the fourth must not start from that.
        placement().chordGhostLength = 4.0;
        const auto version = store.getVersion();

        // The drag may end between pixels: 0.25 beat is 7.8125 px. Rounded to 8 px it would be
        // 0.256 beat, outside the 1e-4 allowed for the length below.
        pressDragRelease ({ xOfBeat (2.048), yOfRow (60) }, { xOfBeat (2.048 + c.draggedBeats), yOfRow (60) });

        const auto notes = store.copyNotes();
        ASSERT_EQ (notes.size(), 3u);
        EXPECT_EQ (sortedPitches (notes), (std::vector<int> { 60, 64, 67 })) << "a Major triad on the pressed row";

        for (const auto& n : notes)
        {
            EXPECT_NEAR (n.start, 2.048, 1e-4);
            EXPECT_NEAR (n.length, c.placedLength, 1e-4);
            EXPECT_EQ (n.velocity, 100);
            EXPECT_TRUE (roll.getSelection().containsNote (n.id));
        }

        // Three notes raise the version by one, so the chord is written to the store as a single
        // edit and not note by note.
        EXPECT_EQ (store.getVersion(), version + 1) << "the chord publishes once";
        EXPECT_EQ (store.getNumUndoStates(), 1);
        EXPECT_NEAR (placement().chordGhostLength, c.ghostLengthAfter, 1e-4);
        EXPECT_FALSE (placement().chordPlacementActive);

        store.undo();
        EXPECT_TRUE (store.copyNotes().empty());
    }
}

TEST_F (RollChordPlacementTest, APressOnANoteMakesItTheAnchorAndEnterAddsTheChordInOneStep)
{
    const int anchor = NoteEdits::addNoteAt (store, 60, 1.0, 2.0);
    store.clearUndoHistory();
    // The note was written straight to the store, so the working copy has to be synced before the
    // press; otherwise the roll would look for the note in an outdated copy.
    roll.getWorkingCopy().syncNotesFromStore();

    // The note covers beats 1 to 3, so beat 1.5 is on its body. The same click on empty grid would
    // place a chord instead.
    pressDragRelease ({ xOfBeat (1.5), yOfRow (60) }, { xOfBeat (1.5), yOfRow (60) });
    ASSERT_NE (placement().getChordToolAnchorNote(), nullptr);
    EXPECT_EQ (placement().getChordToolAnchorNote()->id, anchor);
    EXPECT_EQ (store.getNumUndoStates(), 0) << "pressing the anchor changes nothing";

    const auto version = store.getVersion();
    // The key goes through the roll's own handler and not through commitChordBuild(), so the
    // routing of Enter to the Stamp tool is covered as well.
    EXPECT_TRUE (key (juce::KeyPress::returnKey));

    const auto notes = store.copyNotes();
    EXPECT_EQ (sortedPitches (notes), (std::vector<int> { 60, 64, 67 }));

    for (const auto& n : notes)
    {
        EXPECT_NEAR (n.start, 1.0, 1e-9) << "the chord keeps the anchor's span";
        EXPECT_NEAR (n.length, 2.0, 1e-9);
    }

    EXPECT_EQ (store.getVersion(), version + 1);
    EXPECT_EQ (store.getNumUndoStates(), 1);
    EXPECT_EQ (roll.getSelection().noteCount(), 3u) << "the whole chord is selected";
    // The anchor keeps its id and stays the primary note: the commit adds 64 and 67 beside it and
    // does not replace it with a new note.
    EXPECT_EQ (roll.getSelection().getPrimaryId(), anchor);
    EXPECT_EQ (placement().getChordToolAnchorNote(), nullptr) << "no anchor after a commit";

    store.undo();
    EXPECT_EQ (sortedPitches (store.copyNotes()), (std::vector<int> { 60 }));
}

TEST_F (RollChordPlacementTest, EscapeDismissesTheAnchorUntilAChordSettingChanges)
{
    const int id = NoteEdits::addNoteAt (store, 62, 0.0, 1.0);
    roll.getWorkingCopy().syncNotesFromStore();
    // The anchor is taken from the selection, so both the selected ids and the primary id are set
    // before updateChordAnchorFocus() is called.
    roll.getSelection().setNoteIds ({ id });
    roll.getSelection().setPrimaryId (id);

    EXPECT_TRUE (placement().updateChordAnchorFocus()) << "the single selected note becomes the anchor";
    ASSERT_NE (placement().getChordToolAnchorNote(), nullptr);

    EXPECT_TRUE (key (juce::KeyPress::escapeKey));
    EXPECT_EQ (placement().getChordToolAnchorNote(), nullptr);
    // The dismissed id is remembered because the note is still selected; without it the next focus
    // update would make the same note the anchor again.
    EXPECT_EQ (placement().dismissedChordAnchorId, id);

    // Selected again without a change, the note stays dismissed; another inversion brings it back
    placement().updateChordAnchorFocus();
    EXPECT_EQ (placement().getChordToolAnchorNote(), nullptr);

    // The field is written directly and nothing is told about it. The changed setting is noticed
    // by the next updateChordAnchorFocus(), which then lifts the dismissal.
    roll.getTools().getChordTool().chordInversion = 1;
    placement().updateChordAnchorFocus();
    ASSERT_NE (placement().getChordToolAnchorNote(), nullptr);
    EXPECT_EQ (placement().getChordToolAnchorNote()->id, id);
    // The history is not cleared in this test, so the 0 covers the note added at the top as well
    // as the dismissal and the return of the anchor.
    EXPECT_EQ (store.getNumUndoStates(), 0);
}

TEST_F (RollChordPlacementTest, TheVisualiserReadsTheAnchoredOrHoveredChordsPitches)
{
    EXPECT_TRUE (placement().getStampChordPitches().empty()) << "no anchor, no note under the pointer";

    const int id = NoteEdits::addNoteAt (store, 60, 1.0, 2.0);
    roll.getWorkingCopy().syncNotesFromStore();
    // Beat 2 is inside the note's span of 1 to 3. Nothing is selected yet, so these pitches come
    // from the pointer alone, with the hovered note counted as the root.
    placement().pointerMoved ({ xOfBeat (2.0), yOfRow (60) });
    EXPECT_EQ (placement().getStampChordPitches(), (std::vector<double> { 60.0, 64.0, 67.0 })) << "the hovered note";

    roll.getTools().getChordTool().chordInversion = 1;
    roll.getSelection().setNoteIds ({ id });
    roll.getSelection().setPrimaryId (id);
    placement().updateChordAnchorFocus();
    // The anchor stays at 60 and becomes the top note: the third and the fifth move an octave
    // down, 64 to 52 and 67 to 55. The list is ascending, so the anchor comes last here.
    EXPECT_EQ (placement().getStampChordPitches(), (std::vector<double> { 52.0, 55.0, 60.0 }))
        << "the anchored first inversion with its anchor";

    // The note is still selected and under the pointer; changing the tool is enough to empty the
    // list.
    roll.getToolState().currentTool = RollTool::pencil;
    EXPECT_TRUE (placement().getStampChordPitches().empty());
}

TEST_F (RollChordPlacementTest, UnderATuningTheGhostRowsMoveAndThePlacedChordIsTuned)
{
    // The first drawn row of the ghost's E (pitch 64) in a column left of the card
    const auto topOfE = [this]
    {
        // The image starts out fully transparent, so a pixel with any alpha was painted by the
        // layer under test.
        juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
        juce::Graphics g (image);
        placement().pointerMoved ({ xOfBeat (4.0), yOfRow (60) });
        paintRollLayer (roll, "drawStampPreview", g);
        const int x = (int) xOfBeat (4.3);

        for (int y = (int) yOfRow (64) - 15; y < (int) yOfRow (64) + 15; ++y)
            if (image.getPixelAt (x, y).getAlpha() > 0)
                return y;

        // An empty column cannot pass the checks below: with -1 from both calls the difference is
        // 0, which is under the lower bound of 2.
        return -1;
    };

    const int plain = topOfE();
    ASSERT_TRUE (snapToBuiltInTuningOnC (roll, "5-Limit Major"));
    const int tuned = topOfE();
    // 13.7 cents at 20 px per semitone are about 2.7 px, and a lower pitch has a larger y, so the
    // difference is positive and falls between 2 and 4 whole pixels.
    EXPECT_GE (tuned - plain, 2) << "the just major third sits about 14 cents low";
    EXPECT_LE (tuned - plain, 4);

    placement().placeChordAt (60, 0.0, 2.0);
    const auto notes = store.copyNotes();
    ASSERT_EQ (notes.size(), 3u);
    EXPECT_EQ (store.getNumUndoStates(), 1);

    for (const auto& n : notes)
        if (n.pitch == 64)
        {
            ASSERT_FALSE (n.pitchPoints.empty());
            // The note's pitch remains 64 and the tuning is held in its pitch points, in
            // semitones: a just third of 386.31 cents is 13.69 cents below the tempered 400, hence
            // -0.1369.
            EXPECT_NEAR (n.pitchPoints.front().value, -0.1369, 0.01) << "the placed E is tuned";
        }
}

TEST_F (RollChordPlacementTest, AFiveHundredNoteStampLandsInOneUndoStepAndOnePublish)
{
    SavedStamp stamp;
    stamp.name = "Run";

    for (int i = 0; i < 500; ++i)
    {
        StampNote n;
        n.beatOffset = 0.25 * i;
        // Offsets run from 0 to 39 over a root of 100, so offset 27 lands exactly on 127 and 28 to
        // 39 would go past it and must be clamped.
        n.pitchOffset = i % 40;
        n.lengthBeats = 0.25;
        n.velocity = 1 + i % 127;
        // One note alone carries an out-of-range micro pitch. It is stamp note 7, which is read
        // back below as notes[8].
        n.microPitch = i == 7 ? 0.7 : 0.0;
        stamp.notes.push_back (n);
    }

    // Called once the notes are complete, because it works out values from them. The other stamps
    // in these tests are finished in the same order before use.
    stamp.updateDerived();
    // A note that is not part of the stamp shows that placing and undoing leave other notes alone.
    // It starts at beat 0, ahead of the stamp's beat 8, and so takes index 0 in the store's copy.
    NoteEdits::addNoteAt (store, 30, 0.0, 1.0);
    store.clearUndoHistory();
    const auto version = store.getVersion();

    ASSERT_TRUE (placement().placeStampAt (stamp, 8.0, 100));

    const auto notes = store.copyNotes();
    ASSERT_EQ (notes.size(), 501u);
    EXPECT_EQ (store.getVersion(), version + 1) << "the audio thread never sees a partly placed stamp";
    EXPECT_EQ (store.getNumUndoStates(), 1);
    EXPECT_EQ (roll.getSelection().noteCount(), 0u) << "placed notes are not selected";

    int clamped = 0;

    // Counting starts at 1 to skip the earlier note, hence the i - 1 on the stamp's side. The
    // stamp's offsets rise steadily, so its notes and the stored ones are in the same order.
    for (size_t i = 1; i < notes.size(); ++i)
    {
        const auto& sn = stamp.notes[i - 1];
        EXPECT_NEAR (notes[i].start, 8.0 + sn.beatOffset, 1e-9);
        EXPECT_EQ (notes[i].pitch, std::min (127, 100 + sn.pitchOffset));
        EXPECT_EQ (notes[i].velocity, sn.velocity);
        clamped += notes[i].pitch == 127 ? 1 : 0;
    }

    EXPECT_GT (clamped, 0) << "notes above 127 land on 127";
    EXPECT_DOUBLE_EQ (notes[8].micro, 0.5) << "a micro pitch of 0.7 is placed as 0.5";

    store.undo();
    EXPECT_EQ (store.copyNotes().size(), 1u) << "one undo removes every placed note";
    store.redo();
    EXPECT_EQ (store.copyNotes().size(), 501u);
}

TEST_F (RollChordPlacementTest, StampPointsOfEqualTKeepTheirStoredOrderAndTheirOwnHandles)
{
    SavedStamp stamp;
    StampNote n;
    n.lengthBeats = 2.0;
    // The arguments are t, value, the x and y of the incoming handle, those of the outgoing
    // handle, and the broken flag. The points are deliberately out of order, 0.5, 0, 0.5, 1, so
    // the placement has to sort them by t, and the sort has to be stable to keep value 2 ahead of
    // value -1.
    n.pitchPoints = { CurvePoint { 0.5, 2.0, -0.2, 0.0, 0.3, 0.1, true }, CurvePoint { 0.0, 0.0 },
                      CurvePoint { 0.5, -1.0, 0.00005, 0.00005, 0.00005, 0.00005, true }, CurvePoint { 1.0, 0.0 } };
    n.pressure = { CurvePoint { 0.0, 0.2 }, CurvePoint { 1.0, 0.9 } };
    stamp.notes.push_back (n);
    stamp.updateDerived();

    ASSERT_TRUE (placement().placeStampAt (stamp, 0.0, 60));
    const auto notes = store.copyNotes();
    ASSERT_EQ (notes.size(), 1u);
    const auto& points = notes[0].pitchPoints;
    ASSERT_EQ (points.size(), 4u);

    EXPECT_EQ (points[0].t, 0.0);
    EXPECT_EQ (points[1].t, 0.5);
    EXPECT_EQ (points[1].value, 2.0) << "the first stored point of t 0.5 stays first: the step is not flipped";
    EXPECT_EQ (points[1].inX(), -0.2);
    EXPECT_EQ (points[1].outX(), 0.3);
    EXPECT_EQ (points[1].outY(), 0.1);
    EXPECT_TRUE (points[1].isBroken());
    EXPECT_EQ (points[2].value, -1.0);
    EXPECT_EQ (points[2].inX(), 0.0) << "handles within 1e-4 of 0 are none";
    EXPECT_EQ (points[2].outY(), 0.0);
    // This point was stored as broken, but its four handle values of 0.00005 are all dropped to 0,
    // and the flag goes with them.
    EXPECT_FALSE (points[2].isBroken());
    EXPECT_EQ (notes[0].pressurePoints, n.pressure);
    // The edited flags follow what the stamp holds: its note has pressure points and no slide
    // points, so one flag is set and the other is not.
    EXPECT_TRUE (notes[0].pressureEdited);
    EXPECT_FALSE (notes[0].slideEdited);
}

TEST_F (RollChordPlacementTest, GesturesThatAddNothingLeaveNoUndoStep)
{
    // An empty stamp places nothing
    EXPECT_FALSE (placement().placeStampAt (SavedStamp(), 0.0, 60));

    // Power on an anchor at 127: the fifth clamps onto the anchor's own pitch, so the chord is empty
    auto& chords = roll.getTools().getChordTool();
    chords.chordFamilyIndex = 1;
    chords.chordTypeIndex = 0;
    const int id = NoteEdits::addNoteAt (store, 127, 0.0, 1.0);
    store.clearUndoHistory();
    roll.getWorkingCopy().syncNotesFromStore();
    roll.getSelection().setNoteIds ({ id });
    roll.getSelection().setPrimaryId (id);
    placement().updateChordAnchorFocus();
    ASSERT_NE (placement().getChordToolAnchorNote(), nullptr);

    const auto version = store.getVersion();
    // An empty chord ends the commit before anything is written: it returns false, the version
    // stands still and no undo step appears.
    EXPECT_FALSE (placement().commitChordBuild());
    EXPECT_EQ (store.getVersion(), version);
    EXPECT_EQ (store.getNumUndoStates(), 0);

    // A press on empty grid with an anchor drops the anchor and places nothing
    pressDragRelease ({ xOfBeat (6.0), yOfRow (60) }, { xOfBeat (6.0), yOfRow (60) });
    EXPECT_EQ (store.copyNotes().size(), 1u);
    EXPECT_EQ (store.getNumUndoStates(), 0);
    // The press is used up by dropping the anchor. With no anchor the same click would have placed
    // a chord, as the first test shows, so it takes a second press to place one here.
    EXPECT_EQ (placement().getChordToolAnchorNote(), nullptr);
}

TEST_F (RollChordPlacementTest, ARightPressDropsTheAnchorOnEmptyGridAndErasesANote)
{
    const int id = NoteEdits::addNoteAt (store, 60, 1.0, 2.0);
    store.clearUndoHistory();
    roll.getWorkingCopy().syncNotesFromStore();
    roll.getSelection().setNoteIds ({ id });
    roll.getSelection().setPrimaryId (id);
    placement().updateChordAnchorFocus();
    ASSERT_NE (placement().getChordToolAnchorNote(), nullptr);

    // pressDragRelease() sends the left button, so the right presses are built by hand, each with
    // its own increase of pressCount.
    const int right = juce::ModifierKeys::rightButtonModifier;
    auto& c = static_cast<juce::Component&> (roll);
    const juce::Point<float> empty { xOfBeat (8.0), yOfRow (60) }, onNote { xOfBeat (2.0), yOfRow (60) };
    ++pressCount;
    c.mouseDown (event (empty, empty, false, right));
    c.mouseUp (event (empty, empty, false, right));
    EXPECT_EQ (placement().getChordToolAnchorNote(), nullptr);
    // The selection has to go along with the anchor, because a single selected note would become
    // the anchor again at the next focus update.
    EXPECT_EQ (roll.getSelection().noteCount(), 0u);
    EXPECT_EQ (store.copyNotes().size(), 1u) << "dropping the anchor erases nothing";

    ++pressCount;
    c.mouseDown (event (onNote, onNote, false, right));
    c.mouseUp (event (onNote, onNote, false, right));
    EXPECT_TRUE (store.copyNotes().empty()) << "a right press on a note erases it";
    // One step for two presses: erasing the note is recorded, dropping the anchor is not.
    EXPECT_EQ (store.getNumUndoStates(), 1);
}

TEST_F (RollChordPlacementTest, TheStampsTabPlacesTheChosenStampAndPaintsItsGhost)
{
    SavedStamp stamp;
    stamp.name = "Pair";
    // The first note keeps the defaults and lands where the pointer is; the second is 3 rows up
    // and 1 beat later. With the pointer at beat 3 on row 60, the second note starts at beat 4 on
    // row 63.
    StampNote a, b;
    b.pitchOffset = 3;
    b.beatOffset = 1.0;
    stamp.notes = { a, b };
    stamp.updateDerived();
    placement().hooks.stampPanelMode = [] { return 1; };
    // The hook returns a pointer to a local variable of this test, so it may be called only while
    // the test body runs.
    placement().hooks.getChosenStamp = [&stamp] { return &stamp; };

    juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
    juce::Graphics g (image);
    placement().pointerMoved ({ xOfBeat (3.0), yOfRow (60) });
    paintRollLayer (roll, "drawCustomStampGhost", g);
    EXPECT_GT (image.getPixelAt ((int) xOfBeat (3.5), (int) yOfRow (60)).getAlpha(), 0) << "the ghost's first note";
    EXPECT_GT (image.getPixelAt ((int) xOfBeat (4.5), (int) yOfRow (63)).getAlpha(), 0) << "its second note";

    pressDragRelease ({ xOfBeat (3.0), yOfRow (60) }, { xOfBeat (3.0), yOfRow (60) });
    EXPECT_EQ (sortedPitches (store.copyNotes()), (std::vector<int> { 60, 63 }));
    EXPECT_EQ (store.getNumUndoStates(), 1);

    // The roll belongs to the fixture and outlives this body, while the stamp does not. The hooks
    // are emptied so that nothing reaches the stamp after it is gone.
    placement().hooks.stampPanelMode = nullptr;
    placement().hooks.getChosenStamp = nullptr;
}

TEST_F (RollChordPlacementTest, OnATunedEqualDivisionGridTheStampGhostSitsAtItsTunedRows)
{
    SavedStamp stamp;
    stamp.name = "Third";
    StampNote root, third;
    third.pitchOffset = 4;
    third.beatOffset = 1.0;
    stamp.notes = { root, third };
    stamp.updateDerived();
    placement().hooks.stampPanelMode = [] { return 1; };
    placement().hooks.getChosenStamp = [&stamp] { return &stamp; };
    // The grid's 19 steps per octave, counted from pitch 60, and the tuning are set separately.
    // The check two lines down confirms that they agree, which the expected rows depend on.
    roll.getKeyScale().setEdoGrid (19, 60.0);
    ASSERT_TRUE (snapToBuiltInTuningOnC (roll, "19-EDO"));
    ASSERT_TRUE (roll.getTuningSnap().edoGridMatchesTuning());

    juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
    {
        juce::Graphics g (image);
        placement().pointerMoved ({ xOfBeat (3.0), yOfRow (60) });
        paintRollLayer (roll, "drawCustomStampGhost", g);
    }

    // The landed E is the chord tool's tuned third: six of 19 steps above C, 0.21 semitone below the tempered row
    const int x = (int) xOfBeat (4.3);
    int top = -1;

    for (int y = (int) yOfRow (64) - 15; y < (int) yOfRow (64) + 15 && top < 0; ++y)
        if (image.getPixelAt (x, y).getAlpha() > 0)
            top = y;

    // Six steps are 378.9 cents, so the pitch is 63.79 and the row's top lies 4.2 px under that of
    // an untuned 64. The tolerance of 1.5 px is small enough to tell the two apart.
    const float tunedTop = roll.getViewport().pitchToY (60.0 + 1200.0 * 6.0 / 19.0 / 100.0);
    EXPECT_NEAR ((float) top, tunedTop, 1.5f) << "the ghost's third is drawn at its tuned row";

    placement().hooks.stampPanelMode = nullptr;
    placement().hooks.getChosenStamp = nullptr;
}

TEST_F (RollChordPlacementTest, TheGhostChordFollowsThePointerWithItsCard)
{
    juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
    juce::Graphics g (image);
    placement().pointerMoved ({ xOfBeat (4.0), yOfRow (60) });
    paintRollLayer (roll, "drawStampPreview", g);

    // Left of the card, which stands above and right of the pointer
    for (const int pitch : { 60, 64, 67 })
        EXPECT_GT (image.getPixelAt ((int) xOfBeat (4.3), (int) yOfRow (pitch)).getAlpha(), 0) << pitch;

    // Row 62 lies between the root and the third and must stay transparent. This rules out a fill
    // behind the whole chord, which the three checks above would also accept.
    EXPECT_EQ (image.getPixelAt ((int) xOfBeat (4.3), (int) yOfRow (62)).getAlpha(), 0) << "no ghost between";
    // The ghost runs from beat 4 to beat 8, so beat 9 on the root's row is past its end.
    EXPECT_EQ (image.getPixelAt ((int) xOfBeat (9.0), (int) yOfRow (60)).getAlpha(), 0) << "4 beats long";
    EXPECT_GT (image.getPixelAt ((int) xOfBeat (4.0) + 30, (int) yOfRow (60) - 30).getAlpha(), 200) << "the card";
    EXPECT_EQ (placement().ghostCardHint(), "Scroll: Chord | Ctrl+Scroll: Family | Shift+Scroll: Inversion");

    // The flag is set by hand to read the hint shown during a press without making one, and is
    // reset afterwards so that no placement seems to be under way.
    placement().chordPlacementActive = true;
    EXPECT_EQ (placement().ghostCardHint(), "Release to place | drag to set length");
    placement().chordPlacementActive = false;
}

} // namespace rollchordplacementtest

namespace rollchordplacementtest
{
namespace
{
/** The number of closed shapes (sub-paths) in a path. */
int subPathCount (const juce::Path& path)
{
    // A chopped note's outline begins a new sub-path for each separate piece, so this count is the
    // number of pieces drawn.
    int count = 0;

    for (juce::Path::Iterator it (path); it.next();)
        if (it.elementType == juce::Path::Iterator::startNewSubPath)
            ++count;

    return count;
}
} // namespace

TEST_F (RollChordPlacementTest, OnATunedEqualDivisionGridTheAnchoredChordsOutlinesSitAtTheirTunedRows)
{
    const int anchorId = NoteEdits::addNoteAt (store, 60, 1.0, 2.0);
    store.clearUndoHistory();
    roll.getWorkingCopy().syncNotesFromStore();
    roll.getKeyScale().setEdoGrid (19, 60.0);
    ASSERT_TRUE (snapToBuiltInTuningOnC (roll, "19-EDO"));
    ASSERT_TRUE (roll.getTuningSnap().edoGridMatchesTuning());

    pressDragRelease ({ xOfBeat (1.5), yOfRow (60) }, { xOfBeat (1.5), yOfRow (60) });
    const auto* anchor = placement().getChordToolAnchorNote();
    ASSERT_NE (anchor, nullptr);
    ASSERT_EQ (anchor->id, anchorId);

    const auto chordNotes = roll.getTools().getChordBuilder().getChordNotesFor (*anchor);
    // The builder's notes keep their whole pitches even with the tuning on. The shift to the
    // 19-step rows appears in the outlines, which is what the loop below measures.
    ASSERT_EQ (sortedPitches (chordNotes), (std::vector<int> { 64, 67 }));
    const auto& outlines = placement().getChordOutlines (*anchor, chordNotes);
    // Fills and dashes are matched to the chord notes by index, so both lists must be as long as
    // the chord before fills[i] is read.
    ASSERT_EQ (outlines.fills.size(), chordNotes.size());
    ASSERT_EQ (outlines.dashes.size(), chordNotes.size());

    // 19 equal steps: the major third is 6 steps (379 cents), the fifth 11 steps (695 cents)
    const float step = 20.0f * 12.0f / 19.0f;
    // A step is 20 * 12 / 19 = 12.63 px, and 0.34 of that is 4.29 px, so the lower limit of 1.5 px
    // does not come into play at this zoom.
    const float height = std::max (1.5f, step * 0.34f);

    for (size_t i = 0; i < chordNotes.size(); ++i)
    {
        const auto& note = chordNotes[i];
        SCOPED_TRACE (note.pitch);
        const double cents = note.pitch == 64 ? 1200.0 * 6.0 / 19.0 : 1200.0 * 11.0 / 19.0;
        const double tunedPitch = 60.0 + cents / 100.0;
        // For the E the tuned pitch is 63.79; pitchToY() gives the top of its row, and half a 20
        // px row leads to the centre.
        const float centre = roll.getViewport().pitchToY (tunedPitch) + 10.0f;
        const auto bounds = outlines.fills[i].getBounds();
        EXPECT_NEAR (bounds.getCentreY(), centre, 0.6f) << "the outline sits on its tuned row";
        EXPECT_NEAR (bounds.getHeight(), height, 0.6f) << "one division step high";
        EXPECT_NEAR (bounds.getX(), xOfBeat (1.0), 0.6f);
        EXPECT_NEAR (bounds.getWidth(), 31.25f * 2.0f, 0.6f);
    }

    // The ghost chord's E on empty grid moves to the same tuned row
    juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
    {
        juce::Graphics g (image);
        // Anchor and selection are both cleared so that the ghost at the pointer is drawn, not the
        // chord of the anchor. An anchor id of -1 stands for none.
        roll.getSelection().clearNotes();
        roll.getSelection().clearPrimary();
        placement().chordAnchorNoteId = -1;
        placement().pointerMoved ({ xOfBeat (8.0), yOfRow (60) });
        paintRollLayer (roll, "drawStampPreview", g);
    }

    const int x = (int) xOfBeat (8.3);
    int top = -1;

    for (int y = (int) yOfRow (64) - 15; y < (int) yOfRow (64) + 15 && top < 0; ++y)
        if (image.getPixelAt (x, y).getAlpha() > 0)
            top = y;

    const float tunedTop = roll.getViewport().pitchToY (60.0 + 1200.0 * 6.0 / 19.0 / 100.0);
    EXPECT_NEAR ((float) top, tunedTop, 1.5f) << "the ghost's third is drawn 0.21 semitone low";
}

TEST_F (RollChordPlacementTest, AChoppedAnchorsChordNotesAreOutlinedAsTheirSlices)
{
    NoteData chopped;
    chopped.pitch = 60;
    chopped.start = 1.0;
    chopped.length = 2.0;
    chopped.hasChop = true;
    chopped.chop->slices = 4;
    chopped.chop->gap = 0.5;

    // Four slices need five boundaries, at 0, 0.25, 0.5, 0.75 and 1, so the loop includes k = 4.
    for (int k = 0; k <= 4; ++k)
        chopped.chop->slicePositions.push_back (k / 4.0);

    struct Case
    {
        const char* name;
        double rangeStart, rangeEnd;
        // Each of the four slices is one shape. A range in the middle adds one whole piece before
        // it and one after it, which makes six.
        int shapes;
    };

    // Four slices, each half kept; with a range the parts before and after it are drawn whole
    const Case cases[] = { { "whole note", 0.0, 1.0, 4 }, { "range in the middle", 0.25, 0.75, 6 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto note = chopped;
        note.chop->rangeStart = c.rangeStart;
        note.chop->rangeEnd = c.rangeEnd;
        const auto chordNote = [&]
        {
            auto n = note;
            n.pitch = 64;
            return n;
        }();

        const auto path = placement().buildNoteOutlinePath (chordNote, 0.0f);
        EXPECT_EQ (subPathCount (path), c.shapes);

        const float y = roll.getViewport().pitchToY (64.0) + 10.0f;
        // The slices divide the range and not the note. For 0.25 to 0.75 of a 2-beat note the
        // range is 1 beat long and starts at beat 1.5, so each slice is 0.25 beat and the first
        // covers 1.5 to 1.75.
        const double rangeBeats = 2.0 * (c.rangeEnd - c.rangeStart);
        const double sliceStart = 1.0 + 2.0 * c.rangeStart;
        const double slice = rangeBeats / 4.0;

        for (int k = 0; k < 4; ++k)
        {
            const double from = sliceStart + k * slice;
            // Points at a quarter and three quarters of a slice are well away from the edge at its
            // middle, so rounding to pixels cannot change the answer.
            EXPECT_TRUE (path.contains (xOfBeat (from + slice * 0.25), y)) << "slice " << k << " keeps its first half";
            EXPECT_FALSE (path.contains (xOfBeat (from + slice * 0.75), y)) << "slice " << k << " gates its second";
        }

        // Where the whole note's first and last slices gate, the parts outside a range are drawn
        EXPECT_EQ (path.contains (xOfBeat (1.45), y), c.rangeStart > 0.0) << "the part before the range is whole";
        // Unranged, the last slice covers beats 2.5 to 3 and sounds up to 2.75, so beat 2.95 is in
        // its gap. With the range ending at 0.75, everything from beat 2.5 on is drawn whole and
        // contains that point. Beat 1.45 is the same case at the front.
        EXPECT_EQ (path.contains (xOfBeat (2.95), y), c.rangeEnd < 0.999) << "the part after the range is whole";
    }

    // Through the anchor: the chord notes copy its chop and are outlined as slices
    const int anchorId = store.addNote (chopped);
    store.clearUndoHistory();
    roll.getWorkingCopy().syncNotesFromStore();
    // Beat 1.1 is inside the part of the first slice that sounds, 1 to 1.25, so the press meets a
    // drawn piece of the chopped note.
    pressDragRelease ({ xOfBeat (1.1), yOfRow (60) }, { xOfBeat (1.1), yOfRow (60) });
    const auto* anchor = placement().getChordToolAnchorNote();
    ASSERT_NE (anchor, nullptr);
    ASSERT_EQ (anchor->id, anchorId);
    const auto chordNotes = roll.getTools().getChordBuilder().getChordNotesFor (*anchor);
    const auto& outlines = placement().getChordOutlines (*anchor, chordNotes);
    // One fill for the third and one for the fifth; the anchor itself is not outlined here. The
    // stored note has no range set by this test, so four pieces each are expected, as for the
    // whole note above.
    ASSERT_EQ (outlines.fills.size(), 2u);

    for (const auto& fill : outlines.fills)
        EXPECT_EQ (subPathCount (fill), 4);
}

TEST_F (RollChordPlacementTest, TheChordOutlinesAreRebuiltOnlyWhenTheirKeyChanges)
{
    NoteEdits::addNoteAt (store, 60, 1.0, 2.0);
    store.clearUndoHistory();
    roll.getWorkingCopy().syncNotesFromStore();
    pressDragRelease ({ xOfBeat (1.5), yOfRow (60) }, { xOfBeat (1.5), yOfRow (60) });
    ASSERT_NE (placement().getChordToolAnchorNote(), nullptr);

    // Asks for the chord and its outlines afresh on each call, so a hit depends on equal content
    // and not on reusing the same vector. It needs an anchor, which the check above has made sure
    // of.
    const auto outlinesNow = [this]
    {
        const auto* anchor = placement().getChordToolAnchorNote();
        const auto chordNotes = roll.getTools().getChordBuilder().getChordNotesFor (*anchor);
        return &placement().getChordOutlines (*anchor, chordNotes);
    };

    // The counter is compared with its value at this point, so rebuilds from the press or the
    // set-up do not matter.
    const int before = placement().getChordOutlineRebuilds();
    const auto* first = outlinesNow();
    ASSERT_EQ (placement().getChordOutlineRebuilds(), before + 1);
    // Copied by value, since getChordOutlines() returns a reference to what the placement keeps.
    // Comparing through the pointer alone would set the kept path against itself and prove
    // nothing.
    const auto firstFill = first->fills.at (0);

    juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
    juce::Graphics g (image);
    // Painting the preview takes its outlines from the same cache, so it must leave the counter
    // where it was.
    paintRollLayer (roll, "drawChordBuildPreview", g);
    const auto* again = outlinesNow();
    EXPECT_EQ (placement().getChordOutlineRebuilds(), before + 1) << "a hit rebuilds nothing";
    EXPECT_EQ (again, first);
    EXPECT_TRUE (again->fills.at (0) == firstFill) << "the same paths";

    // Another inversion, and another zoom, miss it
    roll.getTools().getChordTool().chordInversion = 1;
    outlinesNow();
    EXPECT_EQ (placement().getChordOutlineRebuilds(), before + 2);

    // The outlines are in pixels, so a new zoom makes them wrong even though the chord is the
    // same: at twice the zoom the 2-beat notes are 125 px wide instead of 62.5.
    changeView (roll, [] (RollViewport& view) { view.setZoomX (view.getZoomX() * 2.0f); });
    outlinesNow();
    EXPECT_EQ (placement().getChordOutlineRebuilds(), before + 3);
    // Asked once more at the same zoom, the outlines come from the cache, so the miss before has
    // stored the new key together with the new paths.
    outlinesNow();
    EXPECT_EQ (placement().getChordOutlineRebuilds(), before + 3);
}
} // namespace rollchordplacementtest
