#include "support/RollContextFixture.h"

#include "engine/settings/AppSettings.h"
#include "model/notes/sequence/NoteEdits.h"
#include "ui/roll/paint/RollDeletePopAnimation.h"
#include "ui/roll/paint/RollDeletePops.h"
#include "ui/roll/paint/RollNoteLayer.h"
#include "ui/roll/paint/RollNoteLayerView.h"
#include "ui/roll/paint/RollNotePainter.h"
#include "ui/roll/paint/RollNotePictures.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/pointer/RollHover.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

using namespace velmora::ui;
using namespace velmora::test;

namespace
{
/** The note layer's side of a canvas that paints its notes plainly: no tool window, preview, grip or hold. */
struct PlainPopLayerCanvas : RollNoteLayerCanvas
{
    juce::Rectangle<int> noteLayerBounds() const override { return { 0, 0, 1040, 600 }; }
    float noteLayerPointSize() const noexcept override { return 8.0f; }
    bool noteLayerPointsHidden() const noexcept override { return false; }
    bool noteLayerRevealMode() const noexcept override { return false; }
    double noteLayerTransientMarkBeat() const noexcept override { return -1.0; }
    bool noteLayerLfoWindowShown() const override { return false; }
    const std::map<int, std::vector<NoteLfo>>& noteLayerLfoPreviews() const override { return noPreviews; }
    const std::set<int>* noteLayerExpressionPlan() const override { return nullptr; }
    juce::Colour noteLayerExpressionColour() const override { return {}; }
    bool noteLayerEndGrip (const NoteData&, juce::Rectangle<float>&, juce::Rectangle<float>&) const override
    {
        return false;
    }
    const std::vector<NoteData>* noteLayerOldPositions() const override { return nullptr; }
    juce::uint32 noteLayerHoldNow() const override { return 0; }
    juce::Rectangle<float> noteLayerExpressionPanelBounds() const override { return {}; }

    std::map<int, std::vector<NoteLfo>> noPreviews;
};

/** Whether a pop's picture holds anything painted. */
bool holdsPaint (const RollDeletePop& pop)
{
    for (int y = 0; y < pop.snapshot.getHeight(); ++y)
        for (int x = 0; x < pop.snapshot.getWidth(); ++x)
            if (pop.snapshot.getPixelAt (x, y).getAlpha() != 0)
                return true;

    return false;
}

class RollDeletePopContextTest : public RollContextFixture
{
protected:
    void SetUp() override
    {
        RollContextFixture::SetUp();
        canvas.setSize (1040, 600);
        getAppSettings().setBool ("deleteAnimation", true, false);
    }

    // The canvas, never on screen, is the component the pops' display refresh listens to: it goes after the list
    juce::Component canvas;
    RollGesture gesture;
    RollHover hover;
    RollNotePictures pictures;
    PlainNotePaintCanvas paintSide;
    PlainPopLayerCanvas layerSide;
    RollNotePainter painter { context, RollGestureQueries (gesture), hover, pictures, paintSide };
    RollNoteLayer layer { context, RollGestureQueries (gesture), hover, painter, pictures, layerSide };
    RollNoteLayerView layerView;
    RollDeletePops list;
    RollDeletePopAnimation pops { context, list, painter, layer, layerView, canvas };
};
} // namespace

TEST_F (RollDeletePopContextTest, PopsTakeTheDeletedNotesInTimeOrderAndRetireAfterTheirLife)
{
    // Rows near the top of the view (the fixture scrolls to row 0)
    const int late = NoteEdits::addNoteAt (store, 124, 4.0, 1.0);
    const int early = NoteEdits::addNoteAt (store, 120, 1.0, 1.0);
    document.syncNotesFromStore();

    // Through the services' entry, a canvas that is not on screen makes no pops
    pops.spawnDeletePops ({ late, early });
    EXPECT_TRUE (pops.getPops().empty());

    pops.spawnDeletePopsAt ({ late, early }, 500.0);
    ASSERT_EQ (pops.getPops().size(), 2u);
    EXPECT_TRUE (holdsPaint (pops.getPops()[0]) && holdsPaint (pops.getPops()[1])) << "each pop pictures its note";
    EXPECT_DOUBLE_EQ (pops.getPops()[0].startMs, 500.0);
    EXPECT_DOUBLE_EQ (pops.getPops()[1].startMs, 512.0);
    EXPECT_TRUE (
        pops.getPops()[0].rectIn (viewport).contains (juce::Point<float> (xOf (1.5), viewport.pitchToY (120.0) + 2.0f)))
        << "the earlier note's pop comes first, where that note was";

    // Each step repaints the pops' areas through the services; a pop retires 260 ms after its start
    pops.tickDeletePopsAt (759.0);
    EXPECT_EQ (pops.getPops().size(), 2u);
    EXPECT_EQ (services.areas.size(), 2u);
    pops.tickDeletePopsAt (760.0);
    EXPECT_EQ (pops.getPops().size(), 1u);

    // Clearing repaints what the last pop covered
    services.areas.clear();
    pops.clearDeletePops();
    EXPECT_TRUE (pops.getPops().empty());
    EXPECT_EQ (services.areas.size(), 1u);
}
