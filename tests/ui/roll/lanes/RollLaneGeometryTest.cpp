/*
 * Pins the pixel arithmetic of the lanes with hand-worked numbers: the value and MIDI axes in both
 * directions, the rectangles stacked under the note area, the pieces of a grid line and the hit
 * areas of velocity stems. The axis and stem tests share one body 110 px high. The stem tests add
 * a viewport and notes, and take their pointer positions from the same mapping functions the axis
 * tests check.
 */
#include "ui/roll/lanes/RollLaneGeometry.h"
#include "model/notes/types/NoteData.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/view/RollViewport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace velmora::ui;

using namespace rolllanes;

namespace
{
// The bottom edge is at 510. The axis runs from -0.1 to 1, a span of 1.1, so 110 px give 100 px
// per unit of value and the expected positions come out whole.
const juce::Rectangle<float> body { 46.0f, 400.0f, 1000.0f, 110.0f };

/** 31.25 px per beat from x 46. */
RollViewport makeView()
{
    // At zoom 2 the 1000 px right of the keys show 64 / 2 = 32 beats, so beat 4 lies at x 171 and
    // beat 8 at x 296.
    RollViewport view;
    view.setCanvasSize (1046, 588);
    view.setKeyWidth (46);
    view.setTimelineBeats (64);
    view.setZoomX (2.0f);
    view.setScroll (0.0f, 55.0f);
    return view;
}

NoteData makeNote (int id, double start, int velocity)
{
    NoteData n;
    n.id = id;
    n.start = start;
    n.length = 1.0;
    n.velocity = velocity;
    return n;
}
} // namespace

TEST (RollLaneGeometry, ValuesMapToTheAxisAndBack)
{
    struct Case
    {
        double value;
        float y;
    };

    // 0 sits one eleventh above the bottom; -0.1 on the bottom edge; 1 and beyond on the top edge
    for (const auto& c : { Case { 0.0, 500.0f }, Case { -0.1, 510.0f }, Case { 1.0, 400.0f }, Case { 2.0, 400.0f },
                           Case { 0.5, 450.0f } })
        EXPECT_NEAR (laneValueToY (c.value, body), c.y, 1.0e-3) << c.value;

    // Near y 400 to 510 a float steps by about 0.00003 px, or 0.0000003 in value at 100 px per
    // unit, which stays within this tolerance.
    for (double v = 0.0; v <= 1.0; v += 0.05)
        EXPECT_NEAR (laneYToValue (laneValueToY (v, body), body), v, 1.0e-6) << v;

    // Reading back is clamped to 0..1: -0.1 is drawn at 510, yet 510 and 505, both below the zero
    // line at 500, read as 0.
    EXPECT_DOUBLE_EQ (laneYToValue (510.0f, body), 0.0);
    EXPECT_DOUBLE_EQ (laneYToValue (505.0f, body), 0.0);
    EXPECT_DOUBLE_EQ (laneYToValue (400.0f, body), 1.0);
    EXPECT_DOUBLE_EQ (laneYToValue (300.0f, body), 1.0);

    // A span carries no offset: 0.5 is 50 px long, while the position of 0.5 lies 60 px above the
    // bottom edge.
    EXPECT_NEAR (laneValueSpanToPixels (0.5, body), 50.0f, 1.0e-4);
    EXPECT_NEAR (pixelsToLaneValueSpan (laneValueSpanToPixels (0.3, body), body), 0.3, 1.0e-6);
}

TEST (RollLaneGeometry, MidiValuesUseTheFullHeight)
{
    // This axis has no strip below its lowest value: 1 is read at the bottom edge itself, and
    // positions outside the body are held at 1 or 127.
    EXPECT_EQ (laneYToMidiValue (510.0f, body), 1);
    EXPECT_EQ (laneYToMidiValue (400.0f, body), 127);
    EXPECT_EQ (laneYToMidiValue (600.0f, body), 1);
    EXPECT_EQ (laneYToMidiValue (100.0f, body), 127);

    // 127 values share 110 px, less than a pixel each, so y must stay a float: whole pixels would
    // merge neighbouring velocities.
    for (int v = 1; v <= 127; ++v)
        EXPECT_EQ (laneYToMidiValue (velocityToY (v, body), body), v);
}

TEST (RollLaneGeometry, ABodyWithoutHeightDividesByNothing)
{
    for (const auto& empty : { body.withHeight (0.0f), body.withHeight (-3.0f) })
    {
        // A body of no height yields the lowest value of each axis, 0 here and 1 for MIDI, rather
        // than an infinity.
        EXPECT_EQ (pixelsToLaneValueSpan (25.0f, empty), 0.0);
        EXPECT_EQ (laneYToValue (400.0f, empty), 0.0);
        EXPECT_EQ (laneYToMidiValue (400.0f, empty), 1);
        EXPECT_TRUE (std::isfinite (laneValueToY (0.5, empty)));
    }
}

TEST (RollLaneGeometry, PanelRectanglesFollowTheNoteArea)
{
    const juce::Rectangle<float> noteArea { 46.0f, 88.0f, 1000.0f, 300.0f };
    // The note area ends at 88 + 300 = 388; 40 further down the ruler starts at 428, and its 18 px
    // put the body at 446.
    EXPECT_EQ (laneRulerBounds (noteArea, 46.0f, 1046.0f, 40.0f), (juce::Rectangle<float> { 46, 428, 1000, 18 }));
    EXPECT_EQ (lanePanelBodyBounds (noteArea, 46.0f, 1046.0f, 40.0f, 150.0f),
               (juce::Rectangle<float> { 46, 446, 1000, 150 }));
    EXPECT_EQ (lanePanelBodyBounds (noteArea, 46.0f, 1046.0f, 40.0f, -5.0f).getHeight(), 0.0f);

    // 400 high at scale 1: 380 high at y 10; an offset that would push it off the top leaves it at 4
    EXPECT_EQ (getColourPickerBounds (1000.0f, 400.0f, 1.0f, {}), (juce::Rectangle<float> { 290, 10, 420, 380 }));
    EXPECT_EQ (getColourPickerBounds (1000.0f, 400.0f, 1.0f, { 0.0f, -50.0f }).getY(), 4.0f);
    // The panel is 420 wide and the view only 300, so both sides cannot fit; the left margin of 4
    // wins.
    EXPECT_EQ (getColourPickerBounds (300.0f, 400.0f, 1.0f, { 900.0f, 0.0f }).getX(), 4.0f);

    // Centred, (1000 - 280) / 2 = 360, with 8 px left below: 600 - 100 - 8 = 492 open, 600 - 22 -
    // 8 = 570 closed.
    EXPECT_EQ (getModePanelBounds (1000.0f, 600.0f, true), (juce::Rectangle<float> { 360, 492, 280, 100 }));
    EXPECT_EQ (getModePanelBounds (1000.0f, 600.0f, false), (juce::Rectangle<float> { 360, 570, 280, 22 }));
}

TEST (RollLaneGeometry, GridLinesLeaveRoomForTheirLabel)
{
    // A label 30s from the left edge: one piece
    auto parts = laneGridLineParts (0.0f, 500.0f, 30.0f, 1.0f);
    EXPECT_TRUE (parts.hasPlain);
    EXPECT_FALSE (parts.hasFade);
    EXPECT_EQ (parts.plainFrom, 0.0f);

    parts = laneGridLineParts (0.0f, 500.0f, 100.0f, 1.0f);
    EXPECT_TRUE (parts.hasPlain);
    EXPECT_EQ (parts.plainFrom, 102.0f);
    EXPECT_TRUE (parts.hasFade);
    EXPECT_EQ (parts.fadeTo, 56.0f);

    // At scale 2 the same label is still inside the plain span; at 0.5 a label just past it leaves no fade
    EXPECT_FALSE (laneGridLineParts (0.0f, 500.0f, 100.0f, 2.0f).hasFade);
    parts = laneGridLineParts (0.0f, 500.0f, 26.0f, 0.5f);
    EXPECT_FALSE (parts.hasFade);
    EXPECT_EQ (parts.plainFrom, 28.0f);

    // In both zero cases below the first argument equals the third.
    EXPECT_EQ (laneBeforeStartWidth (0.0f, 100.0f, 46.0f), 98.0f);
    EXPECT_EQ (laneBeforeStartWidth (46.0f, 100.0f, 46.0f), 0.0f);
    EXPECT_EQ (laneBeforeStartWidth (0.0f, 100.0f, 0.0f), 0.0f);
}

TEST (RollLaneGeometry, StemsAreHitNearTheirTop)
{
    const auto view = makeView();
    RollSelection selection;
    std::vector<NoteData> notes { makeNote (1, 4.0, 127), makeNote (2, 8.0, 64), makeNote (3, 8.0, 100) };

    StemQuery q;
    // The query points at the locals, so the later changes to the selection and the notes reach it
    // without filling it in again.
    q.notes = &notes;
    q.selection = &selection;
    q.viewport = &view;
    q.body = body;
    q.keyWidth = 46.0f;
    q.rollWidth = 1046.0f;
    q.panelOpen = true;

    // Notes 2 and 3 start together and so share x2. Until one is selected only note 2, the earlier
    // in the list, answers there, even at the top of note 3.
    const float x1 = view.beatToX (4.0), x2 = view.beatToX (8.0);
    const float top1 = velocityToY (127, body), top2 = velocityToY (64, body), top3 = velocityToY (100, body);

    struct Case
    {
        float x, y;
        int id;
    };

    // The strict pass takes 8 px across and 12 px up and down; one stem of a chord
    for (const auto& c :
         { Case { x1, top1 + 5.0f, 1 }, Case { x1 + 7.9f, top1 + 11.9f, 1 }, Case { x1 + 8.0f, top1, -1 },
           Case { x1, top1 + 12.0f, -1 }, Case { x2, top2, 2 }, Case { x2, top3, -1 }, Case { 20.0f, top1, -1 } })
        EXPECT_EQ (velocityStemAt (q, c.x, c.y), c.id) << c.x << ", " << c.y;

    EXPECT_EQ (velocityStemAtX (q, x1 + 9.9f), 1);
    EXPECT_EQ (velocityStemAtX (q, x1 + 10.0f), -1);

    // Selected stems come first, with 12 px across and 16 up and down
    selection.selectNote (3);
    EXPECT_EQ (velocityStemAt (q, x2 + 11.0f, top3 + 15.0f), 3);
    EXPECT_EQ (velocityStemAt (q, x2 + 12.0f, top3), -1);
    // Once there is a selection, the lookup by x alone passes over unselected stems, so note 1 is
    // no longer found.
    EXPECT_EQ (velocityStemAtX (q, x1), -1);
    EXPECT_EQ (velocityStemAtX (q, x2), 3);

    notes[2].ghosted = true;
    EXPECT_EQ (velocityStemAt (q, x2, top3), -1);

    q.panelOpen = false;
    EXPECT_EQ (velocityStemAt (q, x1, top1), -1);
    EXPECT_EQ (velocityStemAtX (q, x1), -1);
}

TEST (RollLaneGeometry, ReleaseStemsUseReleaseVelocity)
{
    const auto view = makeView();
    std::vector<NoteData> notes { makeNote (1, 4.0, 127) };
    notes[0].releaseVelocity = 10;

    StemQuery q;
    q.notes = &notes;
    q.viewport = &view;
    q.body = body;
    q.keyWidth = 46.0f;
    q.rollWidth = 1046.0f;
    q.panelOpen = true;
    q.releaseVelocity = true;

    // The two velocities, 10 and 127, put the possible tops far apart, so just one of these
    // positions can hit.
    EXPECT_EQ (velocityStemAt (q, view.beatToX (4.0), velocityToY (10, body)), 1);
    EXPECT_EQ (velocityStemAt (q, view.beatToX (4.0), velocityToY (127, body)), -1);
}
