#include "support/RollContextFixture.h"

#include "engine/settings/AppSettings.h"
#include "model/notes/NoteEdits.h"
#include "ui/roll/RollDeletePopAnimation.h"
#include "ui/roll/RollDeletePops.h"

#include <gtest/gtest.h>

#include <vector>

using namespace velmora::ui;
using namespace velmora::test;

namespace
{
/** The pops' side of a canvas that is not on screen: notes painted as plain white bars, no solo. */
struct PlainPopCanvas : RollDeletePopCanvas
{
    bool popCanvasShowing() const override { return showing; }
    int popCanvasHeight() const override { return 600; }
    bool popSoloActive() const override { return false; }

    void popPaintNote (juce::Graphics& g, const NoteData&, bool, bool) override
    {
        ++painted;
        g.fillAll (juce::Colours::white);
    }

    juce::Component& popRefreshOwner() override { return owner; }

    bool showing = false;
    int painted = 0;
    juce::Component owner;
};

class RollDeletePopContextTest : public RollContextFixture
{
protected:
    void SetUp() override
    {
        RollContextFixture::SetUp();
        getAppSettings().setBool ("deleteAnimation", true, false);
    }

    // The canvas side owns the component the pops' display refresh listens to: it goes after the list
    PlainPopCanvas canvasSide;
    RollDeletePops list;
    RollDeletePopAnimation pops { context, list, canvasSide };
};
} // namespace

TEST_F (RollDeletePopContextTest, PopsTakeTheDeletedNotesInTimeOrderAndRetireAfterTheirLife)
{
    // Rows near the top of the view (the fixture scrolls to row 0)
    const int late = NoteEdits::addNoteAt (store, 124, 4.0, 1.0);
    const int early = NoteEdits::addNoteAt (store, 120, 1.0, 1.0);
    document.syncNotesFromStore();

    // Through the services' entry, a canvas that is not on screen makes no pops
    pops.spawn ({ late, early });
    EXPECT_TRUE (pops.getPops().empty());

    pops.spawnAt ({ late, early }, 500.0);
    ASSERT_EQ (pops.getPops().size(), 2u);
    EXPECT_EQ (canvasSide.painted, 2);
    EXPECT_DOUBLE_EQ (pops.getPops()[0].startMs, 500.0);
    EXPECT_DOUBLE_EQ (pops.getPops()[1].startMs, 512.0);
    EXPECT_TRUE (
        pops.getPops()[0].rectIn (viewport).contains (juce::Point<float> (xOf (1.5), viewport.pitchToY (120.0) + 2.0f)))
        << "the earlier note's pop comes first, where that note was";

    // Each step repaints the pops' areas through the services; a pop retires 260 ms after its start
    pops.tickAt (759.0);
    EXPECT_EQ (pops.getPops().size(), 2u);
    EXPECT_EQ (services.areas.size(), 2u);
    pops.tickAt (760.0);
    EXPECT_EQ (pops.getPops().size(), 1u);

    // Clearing repaints what the last pop covered
    services.areas.clear();
    pops.clear();
    EXPECT_TRUE (pops.getPops().empty());
    EXPECT_EQ (services.areas.size(), 1u);
}
