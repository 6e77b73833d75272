/*
 * Puts notes into the store, syncs them to the document and asks a RollHitTest what lies at points
 * computed from beats and pitches. The hit test is built on the fixture's shared context, so a
 * change to the selection shows in its next answer, and a miss comes back as -1. The last test
 * needs no notes: it checks the rectangles a RollCanvasLayout derives from a component's size, the
 * viewport and the header bands.
 */
#include "support/RollContextFixture.h"
#include "ui/roll/canvas/RollCanvasLayout.h"
#include "ui/roll/expression/RollExpressionPanel.h"
#include "ui/roll/lfo/RollLfoEdit.h"
#include "ui/roll/paint/RollNotePainter.h"
#include "ui/roll/paint/RollNotePictures.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/pointer/RollHover.h"
#include "ui/roll/view/RollHeaderBands.h"
#include "ui/roll/view/RollHitTest.h"

#include <gtest/gtest.h>

namespace velmora::test
{
namespace
{
class RollHitTestContextTest : public RollContextFixture
{
protected:
    // The sync has to follow the store change, because the hit test picks from the document. The
    // id the store hands out is what the tests compare with the hit test's answers.
    int addNote (int pitch, double start, double length, bool ghosted = false)
    {
        NoteData n;
        n.pitch = pitch;
        n.start = start;
        n.length = length;
        n.ghosted = ghosted;
        const int id = store.addNote (n);
        document.syncNotesFromStore();
        return id;
    }

    float rowCentre (int pitch) const { return viewport.pitchToY ((double) pitch) + viewport.getRowHeight() * 0.5f; }

    // A canvas with nothing edited, no gesture under way, the painter's defaults and the expression panel closed
    RollLfoEdit lfoEdit;
    RollGesture gesture;
    RollExpressionPanel panel;
    RollHover hover;
    RollNotePictures pictures;
    PlainNotePaintCanvas paintSide;
    // Members are built in declaration order, so the painter has to stay below the gesture, hover,
    // pictures and paint canvas it is given, and the hit test below the painter.
    RollNotePainter painter { context, RollGestureQueries (gesture), hover, pictures, paintSide };
    juce::Component canvas;
    RollHitTest hits { context, lfoEdit, RollGestureQueries (gesture), painter, canvas, panel };

    void SetUp() override
    {
        RollContextFixture::SetUp();
        canvas.setSize (1040, 600);
    }
};

TEST_F (RollHitTestContextTest, TheNoteUnderAPointIsPickedFromTheDocumentBySelectionThenStart)
{
    const int early = addNote (60, 0.0, 4.0);
    const int late = addNote (60, 2.0, 4.0);
    const int ghost = addNote (64, 0.0, 8.0, true);
    const float y = rowCentre (60);

    // Both notes cover beat 3 on the same row: the later start wins until the earlier one is selected
    EXPECT_EQ (hits.noteIndexAt (xOf (3.0), y), late);
    selection.selectNote (early);
    EXPECT_EQ (hits.noteIndexAt (xOf (3.0), y), early);
    selection.setPrimaryId (late);
    EXPECT_EQ (hits.noteIndexAt (xOf (3.0), y), late) << "the primary note comes first";

    EXPECT_EQ (hits.noteIndexAt (xOf (1.0), y), early) << "only one note covers beat 1";
    // The later note ends at beat 6, so nothing on this row reaches beat 7.
    EXPECT_EQ (hits.noteIndexAt (xOf (7.0), y), -1);
    EXPECT_EQ (hits.noteIndexAt (xOf (1.0), rowCentre (64)), -1) << "ghosted notes are skipped";
    // The same point finds the ghosted note once the last argument is true.
    EXPECT_EQ (hits.noteIndexAt (xOf (1.0), rowCentre (64), false, true), ghost);

    // The later note spans beats 2 to 6: beat 5 is taken, while beat 6 already counts as free.
    EXPECT_TRUE (hits.isPitchCellOccupied (60.0, 5.0));
    EXPECT_FALSE (hits.isPitchCellOccupied (60.0, 6.0)) << "a note's end is free";
    EXPECT_FALSE (hits.isPitchCellOccupied (64.0, 1.0)) << "a ghosted note leaves its cell free";
    EXPECT_FALSE (hits.isPitchCellOccupied (61.0, 1.0));
}

TEST_F (RollHitTestContextTest, AStartEdgeIsFoundWithinItsZoneSelectedNotesFirstAndNeverOnAGhost)
{
    // Two notes start at beat 4 on the same row (x 165); the edge zone of a 2-beat note (62.5 px) is 6 px
    const int first = addNote (60, 4.0, 2.0);
    const int second = addNote (60, 4.0, 2.0);
    const int ghost = addNote (64, 8.0, 2.0, true);
    const float x = xOf (4.0), y = rowCentre (60);

    // With equal starts and no selection either note may win, so the test accepts both and only
    // asks that the choice stays the same across the zone.
    const int unselected = hits.noteStartEdgeAt (x, y);
    EXPECT_TRUE (unselected == first || unselected == second);
    EXPECT_EQ (hits.noteStartEdgeAt (x + 5.9f, y), unselected);
    EXPECT_EQ (hits.noteStartEdgeAt (x + 6.1f, y), -1) << "past the edge zone";
    EXPECT_EQ (hits.noteStartEdgeAt (x, rowCentre (62)), -1) << "another row";

    // Selecting the note that did not win makes sure the selection, not the default order, decides
    // the next answer.
    const int other = unselected == first ? second : first;
    selection.selectNote (other);
    EXPECT_EQ (hits.noteStartEdgeAt (x, y), other) << "a selected note's edge comes first";

    EXPECT_EQ (hits.noteStartEdgeAt (xOf (8.0), rowCentre (64)), -1) << "ghost " << ghost;
}

TEST_F (RollHitTestContextTest, TheCanvasLayoutFollowsTheHeaderBandsAndTheView)
{
    juce::Component component;
    component.setSize (1040, 600);
    RollHeaderBands bands;
    RollCanvasLayout layout { component, viewport, bands };

    bands.compute (22);
    // The viewport does not learn the bands' height by itself here, so it is handed over after
    // each compute: 40 + 22 + 26 = 88.
    viewport.setHeaderHeight (bands.getTotalHeight());
    EXPECT_EQ (layout.getTopBandBounds(), juce::Rectangle<int> (0, 0, 1040, 40));
    EXPECT_EQ (layout.getNavBarBounds(), juce::Rectangle<int> (0, 40, 1040, 22));
    EXPECT_EQ (layout.getRulerBounds(), juce::Rectangle<int> (0, 62, 1040, 26));
    EXPECT_EQ (layout.getHeaderBounds(), juce::Rectangle<int> (0, 0, 1040, 88));
    // The panel area starts below the header, 600 - 88 = 512 high, and leaves 1040 - 988 = 52 px
    // for the side column.
    EXPECT_EQ (layout.getPanelArea(), juce::Rectangle<int> (0, 88, 988, 512));

    // A collapsed navigation bar takes no room: the ruler moves up under the top band
    bands.setNavBarCollapsed (true);
    bands.compute (22);
    viewport.setHeaderHeight (bands.getTotalHeight());
    EXPECT_TRUE (layout.getNavBarBounds().isEmpty());
    EXPECT_EQ (layout.getRulerBounds(), juce::Rectangle<int> (0, 40, 1040, 26));
    EXPECT_EQ (layout.getPanelArea().getY(), 66);

    // A canvas narrower than the side column still leaves the windows one pixel
    component.setSize (40, 600);
    // 40 - 52 would be negative, so the width is held at 1.
    EXPECT_EQ (layout.getPanelArea().getWidth(), 1);
}
} // namespace
} // namespace velmora::test
