/*
 * Checks what the piano roll's note layer draws and the state behind it, mostly by painting into
 * an off-screen image and reading pixels back. Most tests follow one path: write notes to the
 * store, sync them into the roll's working copy, set selection, tool or playback state, paint,
 * then compare alpha, colour or two whole renderings. The order matters, because painting works
 * from the working copy and a store change without a sync would not show. Rules that need no roll,
 * namely paint order and the shared bend, are tested as plain functions on hand-built notes.
 * Time-driven effects get their time from the test, so nothing waits on a real clock.
 */
#include "support/GuiTestHelpers.h"
#include "support/PianoRollTestSupport.h"
#include "support/RollComponentTree.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/paint/RollDeletePopAnimation.h"
#include "ui/roll/paint/RollDeletePops.h"
#include "ui/roll/paint/RollNoteLayer.h"
#include "ui/roll/paint/RollNoteLayerView.h"
#include "ui/roll/paint/RollNotePainter.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/pointer/RollGestureRecords.h"
#include "ui/roll/pointer/RollHover.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/tools/RollAdjustTiming.h"
#include "ui/roll/tools/RollTool.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/view/RollHitTest.h"
#include "ui/roll/view/RollNoteGeometry.h"

#include "engine/notes/InstanceSettings.h"
#include "engine/settings/ThemeManager.h"
#include "model/notes/sequence/NoteEdits.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"

#include <cmath>

using namespace velmora::ui;

namespace
{
// Fixture for the tests that need a whole roll. Its helpers keep the store and the working copy in
// step and turn beats and pitches into pixels, so the tests can state positions in musical terms.
class PianoRollNoteLayerTest : public PianoRollFixture
{
protected:
    void SetUp() override
    {
        PianoRollFixture::SetUp();
        // The settings and the scroll position are fixed for each test, so that neither a saved
        // preference nor a setting changed by an earlier test decides what is drawn or where. The
        // sampled rows, mainly pitches 60 to 68, have to be in view for the pixel checks to mean
        // anything.
        getAppSettings().setBool ("deleteAnimation", true, false);
        getAppSettings().setBool ("showPitchPoints", true, false);
        getAppSettings().setBool ("noteShadowsFirst", false, false);
        changeView (roll, [&] (RollViewport& view) { view.setScrollBeat (0.0f); });
        changeView (roll, [&] (RollViewport& view) { view.setScrollRow (55.0f); });
    }

    /** Adds a note through the store and refreshes the working copy; returns its id. */
    int addNote (int pitch, double start, double length, CurvePointList points = {})
    {
        // The store hands out the id, so the note is created first and its points are put on a
        // copy that then replaces it. With no points given, the note stays as addNoteAt made it.
        const int id = NoteEdits::addNoteAt (store, pitch, start, length);

        if (! points.empty())
        {
            auto note = *NoteEdits::findNote (store, id);
            note.pitchPoints = std::move (points);
            store.replaceNoteById (note);
        }

        // Painting and selection checks read the working copy, so every helper that writes to the
        // store ends with this sync.
        roll.getWorkingCopy().syncNotesFromStore();
        return id;
    }

    void setNoteColour (int id, juce::uint32 colour)
    {
        auto note = *NoteEdits::findNote (store, id);
        note.customColours = true;
        // Top and bottom get the same colour, so a sampled pixel does not depend on how high in
        // the note it lies.
        note.colourTop = note.colourBottom = colour;
        store.replaceNoteById (note);
        roll.getWorkingCopy().syncNotesFromStore();
    }

    /** The note layer alone, painted into a cleared image of the roll's size. */
    juce::Image paintLayer()
    {
        // The last argument clears the image to transparent. Alpha 0 at a pixel therefore means
        // that the layer drew nothing there, which many checks below rely on.
        juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
        juce::Graphics g (image);
        roll.getPaintPass().getNoteLayer().drawNotes (g);
        return image;
    }

    // Pixel in the middle of a pitch's row at the given beat. pitchToY gives the row's top edge,
    // hence the half row height. A fractional sum is truncated, so checks that use this point
    // either fall well inside a shape or search a small square around it.
    juce::Point<int> pixelAt (double beat, double pitch) const
    {
        return { (int) roll.getViewport().beatToX (beat),
                 (int) (roll.getViewport().pitchToY (pitch) + roll.getViewport().getRowHeight() * 0.5f) };
    }

    /** Number of pixels that differ between two images inside a square around a point. */
    static int differingPixels (const juce::Image& a, const juce::Image& b, juce::Point<int> centre, int radius)
    {
        // The square has 2 * radius + 1 pixels a side, so radius 6 looks at 13 x 13 = 169 pixels.
        // JUCE returns a transparent colour for pixels outside an image, so a square that
        // overhangs the edge adds no difference there.
        int count = 0;

        for (int y = centre.y - radius; y <= centre.y + radius; ++y)
            for (int x = centre.x - radius; x <= centre.x + radius; ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    ++count;

        return count;
    }
};

// Builds a note without a store, with an id chosen by the test. A bent note gets two points that
// rise from offset 0 at its start to 2 at its end; otherwise the point list is left untouched.
NoteData makeNote (int id, int pitch, double start, double length, bool bent = false)
{
    NoteData n;
    n.id = id;
    n.pitch = pitch;
    n.start = start;
    n.length = length;

    if (bent)
        n.pitchPoints = { CurvePoint (0.0, 0.0), CurvePoint (1.0, 2.0) };

    return n;
}
} // namespace

//==============================================================================
TEST (PianoRollNoteLayerOrder, ComparePaintOrderFollowsPitchThenStartThenLength)
{
    struct Case
    {
        NoteData a, b;
        bool aFirst;
    };

    // Pitch and length are tried both ways round, to show that the answer follows the notes and
    // not the argument order. The last pair differs in id alone and must give false, since a sort
    // needs a strict ordering in which equal elements never precede each other.
    const Case cases[] = {
        { makeNote (1, 64, 2.0, 1.0), makeNote (2, 60, 0.0, 1.0), true }, // higher pitch first
        { makeNote (1, 60, 0.0, 1.0), makeNote (2, 64, 2.0, 1.0), false },
        { makeNote (1, 60, 1.0, 1.0), makeNote (2, 60, 2.0, 1.0), true }, // earlier start first
        { makeNote (1, 60, 1.0, 1.0), makeNote (2, 60, 1.0, 3.0), false }, // longer first
        { makeNote (1, 60, 1.0, 3.0), makeNote (2, 60, 1.0, 1.0), true },
        { makeNote (1, 60, 1.0, 1.0), makeNote (2, 60, 1.0, 1.0), false }, // equal: strict order
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (RollNoteLayer::comparePaintOrder (&c.a, &c.b), c.aFirst)
            << c.a.pitch << "/" << c.a.start << "/" << c.a.length << " vs " << c.b.pitch << "/" << c.b.start << "/"
            << c.b.length;
    }

    // Micro offsets do not change the row order
    auto high = makeNote (1, 61, 0.0, 1.0);
    auto low = makeNote (2, 60, 0.0, 1.0);
    // The offset brings the lower note close to the next row, yet 60 must still sort after 61.
    low.micro = 0.49;
    EXPECT_TRUE (RollNoteLayer::comparePaintOrder (&high, &low));
}

TEST_F (PianoRollNoteLayerTest, SelectedNotePaintsOverAnOverlappingUnselectedOne)
{
    // By paint order alone the later note would lie on top; selection must win over that
    const int selected = addNote (60, 1.0, 4.0);
    // The spans are beats 1 to 5 and 2 to 6, so they overlap from 2 to 5. The sample at 3.5 lies
    // inside the overlap, where the note painted last decides the colour.
    const int unselected = addNote (60, 2.0, 4.0);
    setNoteColour (selected, 0xffff0000);
    setNoteColour (unselected, 0xff0000ff);
    roll.getSelection().selectNote (selected);

    const auto image = paintLayer();
    const auto p = pixelAt (3.5, 60.0);
    const auto c = image.getPixelAt (p.x, p.y);
    // Comparing red with blue, instead of expecting an exact colour, leaves room for shading or a
    // selection tint on top of the note colour.
    EXPECT_GT (c.getRed(), c.getBlue()) << c.toDisplayString (true);

    // Without the selection the later note covers the overlap
    roll.getSelection().clearNotes();
    const auto plain = paintLayer().getPixelAt (p.x, p.y);
    EXPECT_GT (plain.getBlue(), plain.getRed()) << plain.toDisplayString (true);
}

TEST_F (PianoRollNoteLayerTest, DotsMarkThePitchPointsOfSelectedNotesOnly)
{
    // The points lie at fractions 0, 0.5 and 1 of the note. For the selected note, beats 1 to 5,
    // the middle one falls at beat 3 on row 60 + 2 = 62. For the other, beats 6 to 10, it falls at
    // beat 8 on row 68.
    const CurvePointList points { CurvePoint (0.0, 0.0), CurvePoint (0.5, 2.0), CurvePoint (1.0, 0.0) };
    const int selected = addNote (60, 1.0, 4.0, points);
    addNote (66, 6.0, 4.0, points);
    roll.getSelection().selectNote (selected);
    roll.getSelection().setPrimaryId (selected);

    // The same scene is painted twice with nothing changed but this flag. Whatever differs must be
    // the dots, since note bodies and curves are in both images and cancel out.
    roll.getPainters().getNoteLayerView().setPitchPointsHidden (true);
    const auto without = paintLayer();
    roll.getPainters().getNoteLayerView().setPitchPointsHidden (false);
    const auto with = paintLayer();

    // The middle point of the selected note sits two rows above its row
    EXPECT_GT (differingPixels (without, with, pixelAt (3.0, 62.0), 6), 0);
    EXPECT_GT (differingPixels (without, with, pixelAt (1.0, 60.0), 6), 0);

    // The unselected note is not hovered and the tool is not the Point tool: no dots
    EXPECT_EQ (differingPixels (without, with, pixelAt (8.0, 68.0), 6), 0);

    // With the Point tool every note shows its points
    roll.getToolState().currentTool = RollTool::point;
    // A new image without dots is taken after the tool change, so that anything else the tool
    // might alter in the painting is not counted as a dot.
    roll.getPainters().getNoteLayerView().setPitchPointsHidden (true);
    const auto pointToolWithout = paintLayer();
    roll.getPainters().getNoteLayerView().setPitchPointsHidden (false);
    EXPECT_GT (differingPixels (pointToolWithout, paintLayer(), pixelAt (8.0, 68.0), 6), 0);
}

TEST_F (PianoRollNoteLayerTest, SelectedPointsIncludeBothEndsOfASelectedSegment)
{
    // The test adds no notes, because the selection answers from note id and point index alone.
    roll.getSelection().selectPoint (7, 3);
    EXPECT_TRUE (roll.getSelection().isPointSelected (7, 3));
    EXPECT_FALSE (roll.getSelection().isPointSelected (7, 4));

    // A selected segment selects both of its end points
    roll.getSelection().selectSegment (9, 2);
    // Segment 2 joins points 2 and 3, so its outer neighbours 1 and 4 must stay unselected.
    EXPECT_TRUE (roll.getSelection().isPointSelected (9, 2));
    EXPECT_TRUE (roll.getSelection().isPointSelected (9, 3));
    EXPECT_FALSE (roll.getSelection().isPointSelected (9, 4));
    EXPECT_FALSE (roll.getSelection().isPointSelected (9, 1));
}

//==============================================================================
TEST (PianoRollNoteLayerConflicts, SharedWheelGoesToBentThenLaterThenHigherId)
{
    // The constant offsets -3, +5 and +9 differ from each other, so the value returned tells which
    // note won the wheel. Two notes share id 1, but they never meet in the same case.
    auto flatLong = makeNote (1, 60, 1.0, 8.0);
    auto bent = makeNote (2, 62, 0.0, 4.0, true);
    auto laterBent = makeNote (3, 64, 2.0, 4.0, true);
    laterBent.pitchPoints = { CurvePoint (0.0, -3.0), CurvePoint (1.0, -3.0) };
    auto sameStartLowerId = makeNote (1, 64, 2.0, 4.0, true);
    sameStartLowerId.pitchPoints = { CurvePoint (0.0, 5.0), CurvePoint (1.0, 5.0) };
    // It sounds from 2.5 to 6.5 and starts latest, so at beat 3 it would win with +9 if ghosted
    // notes took part.
    auto ghost = makeNote (5, 64, 2.5, 4.0, true);
    ghost.ghosted = true;
    ghost.pitchPoints = { CurvePoint (0.0, 9.0), CurvePoint (1.0, 9.0) };

    struct Case
    {
        std::vector<NoteData> notes;
        double beat, expected;
    };

    // The winner is sought among the bent notes sounding at the beat, and 0 means there is none.
    // In the bent against flat case the flat note starts later, at 1 against 0, which shows that
    // bend is weighed before start. In the equal start case the lower id comes last in the list,
    // so simply taking the last note would give +5 instead of -3. The lone bent note ends at 4 and
    // no longer counts at 5.
    const Case cases[] = {
        { {}, 1.0, 0.0 },
        { { flatLong }, 2.0, 0.0 },
        { { flatLong, bent }, 2.0, bent.pitchOffsetAt (2.0) }, // bent beats flat although it starts earlier
        { { bent, laterBent }, 3.0, -3.0 }, // later start wins
        { { laterBent, sameStartLowerId }, 3.0, -3.0 }, // same start: higher id wins
        { { bent, laterBent, ghost }, 3.0, -3.0 }, // ghosted notes are ignored
        { { bent }, 5.0, 0.0 }, // nothing sounds
    };

    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (RollNoteLayer::sharedBendOffsetAt (c.notes, c.beat), c.expected)
            << c.notes.size() << " notes at " << c.beat;
}

TEST_F (PianoRollNoteLayerTest, ConflictBandsOnlyInSingleChannelModeWithOverlappingBends)
{
    // The earlier bent note is overruled by the later one, whose offset is +5: the band runs at 60 + 5
    addNote (60, 0.0, 6.0, { CurvePoint (0.0, 0.0), CurvePoint (1.0, 0.0) });
    // This note's own curve runs at 50 + 5 = 55, and the other's stays at 60. Row 65 is therefore
    // empty unless a band is drawn there. The first note's points are all 0, yet it still counts
    // as bent.
    addNote (50, 1.0, 4.0, { CurvePoint (0.0, 5.0), CurvePoint (1.0, 5.0) });

    const auto bandPoint = pixelAt (3.0, 65.0);
    // Without a host there must be no band. The later images change the output mode alone, so a
    // band that appears in them comes from that mode.
    const auto mpe = paintLayer();
    EXPECT_EQ (mpe.getPixelAt (bandPoint.x, bandPoint.y).getAlpha(), 0);

    auto processor = std::make_unique<VelmoraAudioProcessor>();
    roll.setRollHost (&processor->getRollHost());
    processor->getSettings().midiOutputMode.store (0);
    EXPECT_EQ (paintLayer().getPixelAt (bandPoint.x, bandPoint.y).getAlpha(), 0);

    processor->getSettings().midiOutputMode.store (1);
    EXPECT_GT (paintLayer().getPixelAt (bandPoint.x, bandPoint.y).getAlpha(), 0);

    // A single bent note always wins its own wheel
    store.removeNoteById (roll.getWorkingCopy().notes.back().id);
    roll.getWorkingCopy().syncNotesFromStore();
    EXPECT_EQ (paintLayer().getPixelAt (bandPoint.x, bandPoint.y).getAlpha(), 0);

    // The host belongs to the local processor, which is destroyed when this test body ends while
    // the roll lives on. The roll has to let go of it first.
    roll.setRollHost (nullptr);
}

//==============================================================================
TEST_F (PianoRollNoteLayerTest, DeletePopLivesItsTimeThenVanishes)
{
    const int a = addNote (60, 1.0, 2.0);
    const int b = addNote (62, 4.0, 2.0);

    // The ids are passed right to left on purpose. The start times below then show that the pops
    // are ordered by position and not by the order of the list. The notes must still exist at this
    // point.
    roll.getPainters().getDeletePopAnimation().spawnDeletePopsAt ({ b, a }, 1000.0);
    ASSERT_EQ (roll.getPainters().getDeletePopAnimation().getPops().size(), 2u);

    // Left to right, 12 ms apart; each pop sits where its note was
    EXPECT_DOUBLE_EQ (roll.getPainters().getDeletePopAnimation().getPops()[0].startMs, 1000.0);
    EXPECT_DOUBLE_EQ (roll.getPainters().getDeletePopAnimation().getPops()[1].startMs, 1012.0);
    const auto rect = roll.getPainters().getDeletePopAnimation().getPops()[0].rectIn (roll.getViewport());
    // Beat 2 is the middle of the first note, which spans 1 to 3, and 5 pixels down from the row's
    // top edge lies inside the row.
    EXPECT_TRUE (rect.contains (
        juce::Point<float> (roll.getViewport().beatToX (2.0), roll.getViewport().pitchToY (60.0) + 5.0f)));

    // The notes go; mid-life the pop still shows where the first note was
    store.removeNoteById (a);
    store.removeNoteById (b);
    roll.getWorkingCopy().syncNotesFromStore();

    // Paints the pops alone at a given time, so alpha above 0 can come from nothing but a pop.
    auto drawPopsAt = [this] (double now)
    {
        juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
        juce::Graphics g (image);
        roll.getPainters().getDeletePopAnimation().drawDeletePopsAt (g, now);
        return image;
    };

    const auto centre = pixelAt (2.0, 60.0);
    EXPECT_GT (drawPopsAt (1050.0).getPixelAt (centre.x, centre.y).getAlpha(), 0);

    // A pop lives 260 ms and is removed once its age reaches that. The first started at 1000, so
    // it survives 1259 and goes at 1260. The second started 12 ms later and goes at 1272.
    roll.getPainters().getDeletePopAnimation().tickDeletePopsAt (1259.0);
    EXPECT_EQ (roll.getPainters().getDeletePopAnimation().getPops().size(), 2u);
    roll.getPainters().getDeletePopAnimation().tickDeletePopsAt (1260.0);
    EXPECT_EQ (roll.getPainters().getDeletePopAnimation().getPops().size(), 1u);
    roll.getPainters().getDeletePopAnimation().tickDeletePopsAt (1272.0);
    EXPECT_TRUE (roll.getPainters().getDeletePopAnimation().getPops().empty());
    EXPECT_EQ (drawPopsAt (1272.0).getPixelAt (centre.x, centre.y).getAlpha(), 0);
}

TEST_F (PianoRollNoteLayerTest, DeletePopsRespectTheSettingAndTheCountLimit)
{
    std::vector<int> ids;

    // Builds 65 notes, one more than the limit, each starting where the one before it ends. The
    // pitches run from 40 to 79 and then start over.
    for (int i = 0; i < 65; ++i)
        ids.push_back (addNote (40 + (i % 40), 0.25 * i, 0.25));

    // Too many notes give no pops at all, rather than pops for the first 64.
    roll.getPainters().getDeletePopAnimation().spawnDeletePopsAt (ids, 0.0);
    EXPECT_TRUE (roll.getPainters().getDeletePopAnimation().getPops().empty());

    // With 64 ids left the count is allowed, so the empty result that follows is due to the
    // switched-off setting alone.
    ids.pop_back();
    getAppSettings().setBool ("deleteAnimation", false, false);
    roll.getPainters().getDeletePopAnimation().spawnDeletePopsAt (ids, 0.0);
    EXPECT_TRUE (roll.getPainters().getDeletePopAnimation().getPops().empty());

    getAppSettings().setBool ("deleteAnimation", true, false);
    roll.getPainters().getDeletePopAnimation().spawnDeletePopsAt (ids, 0.0);
    ASSERT_FALSE (roll.getPainters().getDeletePopAnimation().getPops().empty());
    EXPECT_LE (roll.getPainters().getDeletePopAnimation().getPops().size(), 64u);

    // A roll that is not on screen makes none through the ordinary entry
    roll.getPainters().getDeletePopAnimation().clearDeletePops();
    roll.getContext().services.spawnDeletePops (ids);
    EXPECT_TRUE (roll.getPainters().getDeletePopAnimation().getPops().empty());
}

//==============================================================================
TEST_F (PianoRollNoteLayerTest, DrawNotesLeavesTheGraphicsStateAsItFoundIt)
{
    // Solo (a transparency layer), reveal while playing (an extra clip) and duplicates all run
    const int soloed = addNote (60, 1.0, 2.0, { CurvePoint (0.0, 0.0), CurvePoint (1.0, 1.0) });
    addNote (60, 1.0, 2.0);
    auto note = *NoteEdits::findNote (store, soloed);
    note.solo = true;
    store.replaceNoteById (note);
    roll.getWorkingCopy().syncNotesFromStore();
    roll.getSelection().selectNote (soloed);
    roll.getPainters().getNoteLayerView().setRevealMode (true);
    roll.getPlayback().setPlaybackRunning (true);
    roll.getPlayback().setPlayheadBeat (2.0);

    juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
    juce::Graphics g (image);
    // The clip is compared before and after, since a state saved by the layer and not restored
    // would leave the reveal clip in force.
    const auto clipBefore = g.getClipBounds();
    roll.getPaintPass().getNoteLayer().drawNotes (g);
    EXPECT_EQ (g.getClipBounds(), clipBefore);

    // Drawing after the layer reaches the key column and the header, outside the note area
    g.setColour (juce::Colours::red);
    // A leftover clip would keep this square out of the corner, and an unclosed transparency layer
    // would hold it back from the image. Finding plain red at (3, 3) rules out both.
    g.fillRect (2, 2, 4, 4);
    EXPECT_EQ (image.getPixelAt (3, 3), juce::Colours::red);

    roll.getPlayback().setPlaybackRunning (false);
}

TEST_F (PianoRollNoteLayerTest, RevealClipHidesNotesRightOfThePlayPosition)
{
    addNote (60, 0.0, 8.0);
    roll.getPainters().getNoteLayerView().setRevealMode (true);
    roll.getPlayback().setPlaybackRunning (true);
    // The note spans beats 0 to 8 and the playhead stands at its middle. The samples at 2 and 6
    // lie well away from the clip edge on either side.
    roll.getPlayback().setPlayheadBeat (4.0);

    const auto image = paintLayer();
    const auto left = pixelAt (2.0, 60.0);
    const auto right = pixelAt (6.0, 60.0);
    EXPECT_GT (image.getPixelAt (left.x, left.y).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (right.x, right.y).getAlpha(), 0);

    // Stopped, the whole note shows
    roll.getPlayback().setPlaybackRunning (false);
    const auto stopped = paintLayer();
    EXPECT_GT (stopped.getPixelAt (right.x, right.y).getAlpha(), 0);
}

//==============================================================================
TEST_F (PianoRollNoteLayerTest, HoldRingGrowsFrom120MsAndCoversHalfATurnAt260Ms)
{
    // The middle point has a flat pair of handles; its note is the primary one and the point is selected, so they show and take presses
    const int id =
        addNote (60, 2.0, 4.0,
                 { CurvePoint (0.0, 0.0), CurvePoint (0.5, 0.0, -0.25, 0.0, 0.25, 0.0, true), CurvePoint (1.0, 0.0) });
    roll.getSelection().setPrimaryId (id);
    roll.getSelection().selectPoint (id, 1);
    juce::uint32 now = 10000;
    // The clock reads the local variable by reference, so assigning to now moves the hold's time
    // without waiting.
    roll.getPointerRouter().setHoldClock ([&now] { return now; });

    auto ringImage = [this] (int layer)
    {
        juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
        juce::Graphics g (image);
        roll.getPaintPass().getNoteLayer().drawHoldRing (g, layer);
        return image;
    };

    // The ring of a handle's hold goes round the handle's end, a quarter of the note to the right of the point
    const auto& note = *roll.getWorkingCopy().findWorkingNote (id);
    // The note spans beats 2 to 6, which puts its middle point at beat 4. The handle reaches 0.25
    // of the note's width further, so the ring is centred at beat 5.
    const float cx = roll.getViewport().beatToX (4.0) + 0.25f * noteScreenWidth (roll.getViewport(), note);
    const float cy = roll.getViewport().pitchToY (60.0) + roll.getViewport().getRowHeight() * 0.5f;
    // The handle's size follows the label scale but does not fall below 3.5. At scale 1 the radius
    // is 6 + 4.8 = 10.8 pixels, at scale 0.5 it is 6 + 3.5 = 9.5.
    const float radius = 6.0f + std::max (3.5f, 4.8f * roll.getPaintPass().getNotePainter().getNoteLabelScale());
    const juce::Point<int> rightOfPoint ((int) std::round (cx + radius), (int) std::round (cy));
    const juce::Point<int> leftOfPoint ((int) std::round (cx - radius), (int) std::round (cy));
    auto alphaAt = [] (const juce::Image& image, juce::Point<int> p) { return image.getPixelAt (p.x, p.y).getAlpha(); };

    // A plain press on the out handle arms the hold at 10000 ms
    const auto handle = juce::Point<float> (cx, cy).roundToInt().toFloat();
    testsupport::treeMouseDown (roll, testsupport::mouseEventAt (roll, handle, handle));
    ASSERT_EQ (roll.getPointerRouter().getGestureQueries().armedHold().target, id) << "the press arms the hold";
    EXPECT_EQ (alphaAt (ringImage (0), leftOfPoint), 0) << "no ring at the press";

    // 100 ms into the hold is still under the 120 ms at which the ring begins, so even the side
    // that is covered first stays empty.
    now = 10100;
    EXPECT_EQ (alphaAt (ringImage (0), rightOfPoint), 0);

    now = 10260;
    const auto half = ringImage (0);
    EXPECT_GT (alphaAt (half, rightOfPoint), 0);
    EXPECT_EQ (alphaAt (half, leftOfPoint), 0);

    now = 10400;
    EXPECT_GT (alphaAt (ringImage (0), leftOfPoint), 0);

    // Another layer's painter leaves a pitch-point hold alone
    EXPECT_EQ (alphaAt (ringImage (1), leftOfPoint), 0);

    // A drag farther than the hold's drift ends it, and its ring with it
    testsupport::treeMouseDrag (roll, testsupport::mouseEventAt (roll, handle.translated (0.0f, 12.0f), handle));
    EXPECT_EQ (alphaAt (ringImage (0), leftOfPoint), 0);
    // The release ends the press, so that no gesture is left running when the clock is taken away.
    testsupport::treeMouseUp (roll, testsupport::mouseEventAt (roll, handle.translated (0.0f, 12.0f), handle));
    // The clock refers to a local variable of this test and must be removed before that goes out
    // of scope.
    roll.getPointerRouter().setHoldClock (nullptr);
}

TEST_F (PianoRollNoteLayerTest, DuplicatesFollowTheCoverAndStackingRules)
{
    struct Note
    {
        int pitch;
        double start, length;
        CurvePointList points;
        bool selected = false;
    };

    struct Case
    {
        const char* what;
        std::vector<Note> notes;
        // A hidden note has its whole span covered by an equal-sounding note above it. A covering
        // note is the upper one of such a pair, even if it covers just part of the lower. Indices
        // are used because the ids are unknown until the notes are added.
        std::set<int> hidden, covering; ///< indices into notes
    };

    // A constant offset of 2 makes pitch 60 sound as 62 throughout, so it can duplicate a plain
    // note of another row.
    const CurvePointList upTwo { point (0.0, 2.0), point (1.0, 2.0) };
    // Seven samples over a 6-beat note fall on whole beats: the peak sits on the one at beat 3
    const CurvePointList vibrato { point (0.0, 0.0), point (0.45, 0.0), point (0.5, 0.5), point (0.55, 0.0),
                                   point (1.0, 0.0) };

    // For the tolerance case, a 32nd of a beat is 0.03125. The starts differ by 0.02 and the ends,
    // 2.0 and 2.01, by 0.01, so each note counts as covering the other and the later one lies on
    // top.
    const std::vector<Case> cases {
        { "identical, neither selected: the later lies on top", { { 60, 1, 2, {} }, { 60, 1, 2, {} } }, { 0 }, { 1 } },
        { "identical, the earlier selected: it lies on top",
          { { 60, 1, 2, {}, true }, { 60, 1, 2, {} } },
          { 1 },
          { 0 } },
        { "a C bent up 2 over a plain D: the lower number lies on top",
          { { 60, 0, 2, upTwo }, { 62, 0, 2, {} } },
          { 1 },
          { 0 } },
        { "a short note inside a long one covers it; the long one covers nothing",
          { { 60, 0, 4, {} }, { 60, 1, 1, {} } },
          {},
          { 1 } },
        { "within a 32nd of a beat at each end", { { 60, 0, 2, {} }, { 60, 0.02, 1.99, {} } }, { 0 }, { 1 } },
        { "overlapping without covering either span", { { 60, 1, 2, {} }, { 60, 1.5, 2, {} } }, {}, {} },
        { "a vibrato peak of half a semitone at one sample", { { 60, 0, 6, vibrato }, { 60, 0, 6, {} } }, {}, {} },
        { "another pitch", { { 60, 0, 2, {} }, { 64, 0, 2, {} } }, {}, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case starts from an empty store and selection, or notes of the case before could
        // cover those of this one. The working copy catches up with the first note added.
        NoteEdits::clearNotes (store);
        roll.getSelection().clearNotes();
        std::vector<int> ids;

        for (const auto& n : c.notes)
        {
            ids.push_back (addNote (n.pitch, n.start, n.length, n.points));

            if (n.selected)
                roll.getSelection().selectNote (ids.back());
        }

        // The marks are worked out here without painting, since the sets themselves are compared
        // and not pixels.
        roll.getPaintPass().getNoteLayer().updateSelectionInfo();
        std::set<int> hidden, covering;

        for (const int i : c.hidden)
            hidden.insert (ids[(size_t) i]);

        for (const int i : c.covering)
            covering.insert (ids[(size_t) i]);

        EXPECT_EQ (roll.getPaintPass().getNoteLayer().hiddenDuplicateIds, hidden);
        EXPECT_EQ (roll.getPaintPass().getNoteLayer().coveringDuplicateIds, covering);
    }

    roll.getSelection().clearNotes();
}

TEST_F (PianoRollNoteLayerTest, DuplicateScanRunsAgainOnlyWhenTheNotesOrTheSelectionChange)
{
    const int first = addNote (60, 1.0, 2.0);
    const int second = addNote (60, 1.0, 2.0);
    auto& layer = roll.getPaintPass().getNoteLayer();
    layer.updateSelectionInfo();
    ASSERT_EQ (layer.hiddenDuplicateIds, std::set<int> ({ first }));

    // Nothing changed: the marks are left as they are (a planted mark survives)
    layer.hiddenDuplicateIds.insert (999);
    layer.updateSelectionInfo();
    EXPECT_EQ (layer.hiddenDuplicateIds.count (999), 1u);

    // Selecting the hidden note brings it on top
    roll.getSelection().selectNote (first);
    layer.updateSelectionInfo();
    // The exact match also shows that this scan rebuilt the marks, because the planted 999 is
    // gone.
    EXPECT_EQ (layer.hiddenDuplicateIds, std::set<int> ({ second }));
    EXPECT_EQ (layer.coveringDuplicateIds, std::set<int> ({ first }));
    roll.getSelection().clearNotes();

    // Moving the top note away clears the marks at the next scan
    auto note = *NoteEdits::findNote (store, second);
    // The note now spans 5 to 7 and no longer touches the other one at 1 to 3.
    note.start = 5.0;
    store.replaceNoteById (note);
    roll.getWorkingCopy().syncNotesFromStore();
    layer.updateSelectionInfo();
    EXPECT_TRUE (layer.hiddenDuplicateIds.empty());
    EXPECT_TRUE (layer.coveringDuplicateIds.empty());
}

TEST_F (PianoRollNoteLayerTest, MarkersShowEndGripsOfBentNotesAndOldPlacesOfMovedNotes)
{
    // The curve ends at 60 + 2 = 62, so that is the row where its grip is expected. The flat note
    // has no curve end and is there to show that it gets no grip.
    const int bent = addNote (60, 1.0, 2.0, { CurvePoint (0.0, 0.0), CurvePoint (1.0, 2.0) });
    const int flat = addNote (66, 1.0, 2.0);
    roll.getSelection().setPrimaryId (bent);
    roll.getSelection().setNoteIds ({ bent, flat });

    auto gripPixel = [this] (int id)
    {
        juce::Rectangle<float> box, hit;
        const auto& note = *std::find_if (roll.getWorkingCopy().notes.begin(), roll.getWorkingCopy().notes.end(),
                                          [id] (const NoteData& n) { return n.id == id; });

        // For a note without a grip the function returns false. The box is then placed by hand
        // just right of the note's end, where a wrongly drawn grip would be looked for.
        if (! roll.getHitTest().curveEndBadgeRect (roll.getViewport(), note, box, hit))
            box = { roll.getViewport().beatToX (note.start + note.length) + 16.0f,
                    roll.getViewport().pitchToY (note.pitch) + 4.0f, 8.0f, 8.0f };

        return box.getCentre().toInt();
    };

    const auto bentGrip = gripPixel (bent);
    const auto flatGrip = gripPixel (flat);

    // The grip sits two rows up, where the curve ends
    EXPECT_NEAR ((float) bentGrip.y, roll.getViewport().pitchToY (62.0) + roll.getViewport().getRowHeight() * 0.5f,
                 1.0f);

    const auto before = paintLayer();
    roll.getHover().setGripNearNoteId (bent);
    const auto withBentGrip = paintLayer();
    EXPECT_GT (differingPixels (before, withBentGrip, bentGrip, 3), 0);

    roll.getHover().setGripNearNoteId (flat);
    EXPECT_EQ (differingPixels (before, paintLayer(), flatGrip, 3), 0);
    // No note is near a grip any more, so the images below are free of grips.
    roll.getHover().setGripNearNoteId (-1);

    // A note the Adjust Timing panel moves shows an outline where it was while the panel is open on notes
    roll.getSelection().setNoteIds ({ flat });
    roll.getSelection().setPrimaryId (flat);
    roll.getServices().showAdjustTiming (0);
    auto& timing = roll.getPanels().getAdjustTiming();
    ASSERT_TRUE (timing.isOpen());
    timing.getSettings().mode = 1;
    timing.getSettings().positionFormat = 0; // bars.beats.ticks, whatever format an earlier test of the run saved
    // Bars and beats count from 1. With four beats to a bar, bar 2 beat 2 is beat 4 + 1 = 5, which
    // the check on the note's start confirms.
    timing.getSettings().positionText = "2.2.0";
    timing.updateAdjustTimingPreview();
    ASSERT_DOUBLE_EQ (NoteEdits::findNote (store, flat)->start, 5.0);
    const auto outlined = paintLayer();
    // Closing with true keeps the move, as the repeated check of the start shows. The note then
    // stands at beat 5 in both images, and the outline at its old place is what differs.
    roll.getPanels().getAdjustTiming().closeAdjustTiming (true);
    ASSERT_DOUBLE_EQ (NoteEdits::findNote (store, flat)->start, 5.0);
    const auto plain = paintLayer();
    // Beat 2 is the middle of the old span from 1 to 3, and one pixel below the row's top edge is
    // where the outline's upper line is looked for.
    const juce::Point<int> oldTopEdge ((int) roll.getViewport().beatToX (2.0),
                                       (int) roll.getViewport().pitchToY (66.0) + 1);
    EXPECT_GT (differingPixels (plain, outlined, oldTopEdge, 1), 0);

    // Open on lane points it outlines nothing
    roll.getServices().showAdjustTimingOnLanePoints (flat, 1, { 0 });
    ASSERT_TRUE (timing.isOpen());
    EXPECT_EQ (timing.getKind(), 2);
    EXPECT_EQ (differingPixels (plain, paintLayer(), oldTopEdge, 1), 0);
    roll.getPanels().getAdjustTiming().closeAdjustTiming (false);
}
