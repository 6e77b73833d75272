/*
 * Checks that painting from a kept picture of the still parts gives the same pixels as painting
 * everything anew. The Still fixture holds a small rack of cards and wires, drives the flow
 * through play, and can paint with or without the kept picture. The cases then change the view,
 * model, hover or style and compare images, mostly demanding zero differing pixels. That is
 * possible because the canvas reads its time from the fixture's clock, which moves only when a
 * test advances it.
 */
#include "ui/rack/canvas/LoomworkCanvas.h"

#include "support/GuiTestHelpers.h"
#include "support/RackCanvasTestSupport.h"
#include "ui/rack/canvas/LoomworkCanvasWires.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace loomworkcanvasstilltest
{
namespace
{
using Canvas = LoomworkCanvas;

Canvas::Card card (const juce::String& id, float x, float y)
{
    auto c = rackcanvastest::makeCard (id, x, y, 0, 0);
    c.title = "TITLE";
    c.subtitle = "subtitle";

    // The order matters: link uses a kind as the port index too, so the ports must be added in the
    // order of the kind values.
    for (const int kind : { Canvas::notesKind, Canvas::expressionKind, Canvas::audioKind })
    {
        c.inputs.push_back ({ "IN", kind });
        c.outputs.push_back ({ "OUT", kind });
    }

    return c;
}

Canvas::Link link (const juce::String& from, const juce::String& to, int port)
{
    Canvas::Link l;
    l.fromCard = from;
    l.toCard = to;
    // One number serves as port on both ends and as kind, so a wire always joins sockets of its
    // own kind.
    l.fromPort = l.toPort = port;
    l.kind = port;
    return l;
}

using testsupport::differingPixels;

/** Three cards in a chain with a wire of every kind, one of them in strands, and a wire crossing under a card. */
struct Still : ::testing::Test
{
    Canvas canvas;
    double now = 10000.0;

    void SetUp() override
    {
        // The canvas asks this clock for the time, so two paints without a step in between show
        // the same moment of the flow.
        canvas.nowMs = [this] { return now; };
        canvas.setSize (900, 500);
        canvas.setModel (cards(), links());
        canvas.setView (1.0f, { 10.0f, 10.0f });
    }

    static std::vector<Canvas::Card> cards()
    {
        return { card ("A", 0, 0), card ("B", 360, 120), card ("C", 620, 0), card ("D", 200, 300) };
    }

    static std::vector<Canvas::Link> links()
    {
        auto strands = link ("B", "C", Canvas::expressionKind);
        strands.strandColours = { juce::Colours::red, juce::Colours::transparentBlack, juce::Colours::yellow };
        strands.strandFlow = { 1, 2, 3 };
        // The position in this list is the link index that setHoveredLink takes: 3 is the wire in
        // strands from B to C, 4 the notes wire from A to C.
        return { link ("A", "B", Canvas::notesKind), link ("A", "B", Canvas::expressionKind),
                 link ("A", "B", Canvas::audioKind), strands,
                 link ("A", "C", Canvas::notesKind), link ("D", "C", Canvas::audioKind) };
    }

    /** Every card plays: notes, moving streams and audio halos. */
    void play()
    {
        for (const auto& c : canvas.getCards())
        {
            // Levels and activity are fed before the clock moves, so the tick below already works
            // with them over its 120 ms.
            canvas.setCardLineFlow (c.id, { 0.0f, 0.5f, 0.4f, 0.3f, 0.2f });
            canvas.setCardActivity (c.id, 0.7f, true, true);
        }

        now += 120.0;
        canvas.getWires().flowTick();
    }

    juce::Image paint() { return testsupport::paintComponent (canvas); }

    /** The canvas painted afresh, without the kept picture. */
    juce::Image paintAfresh()
    {
        // Caching is switched back on before returning, so later paints in the same test use the
        // kept picture again.
        canvas.setStillCached (false);
        auto image = paint();
        canvas.setStillCached (true);
        return image;
    }
};
} // namespace

TEST_F (Still, PaintingFromTheKeptPictureMatchesPaintingAfresh)
{
    struct Case
    {
        const char* name;
        std::function<void (Still&)> setUp;
    };

    // The cases run in this order on one canvas and their state adds up. Quiet has to come first,
    // because nothing stops the flow once play has run, and the view set by one case holds until
    // another sets a new one.
    const Case cases[] = {
        { "quiet", [] (Still&) {} },
        { "playing", [] (Still& t) { t.play(); } },
        { "playing, wire hovered",
          [] (Still& t)
          {
              t.play();
              t.canvas.getWires().setHoveredLink (3);
          } },
        { "playing, zoomed out",
          [] (Still& t)
          {
              t.canvas.setView (0.45f, { 30.0f, 40.0f });
              t.play();
          } },
        { "playing, zoomed in",
          [] (Still& t)
          {
              t.canvas.setView (1.7f, { -80.0f, -20.0f });
              t.play();
          } },
    };

    for (const auto& c : cases)
    {
        c.setUp (*this);
        paint(); // keeps the still picture
        // The second paint is the one under test: it can draw from what the first one kept. The
        // clock stands still between them and the fresh paint, so any difference comes from the
        // keeping.
        const auto kept = paint();
        EXPECT_EQ (differingPixels (kept, paintAfresh()), 0) << c.name;
    }
}

TEST_F (Still, AFlowFrameRepaintsOverTheKeptPictureAsAFullPaintWould)
{
    paint();
    const auto quiet = paint();
    play();

    // One frame: only the areas the flow step repaints are painted, over the kept picture
    juce::Image frame = quiet.createCopy();
    {
        // play has already done one tick; this one returns the areas to repaint. They become the
        // clip region, so drawing outside them has no effect on the frame. The frame is a real
        // copy because juce::Image objects share their pixels, and drawing on a plain assignment
        // would alter quiet as well.
        auto areas = canvas.getWires().flowTick();
        EXPECT_FALSE (areas.isEmpty());
        juce::Graphics g (frame);
        g.reduceClipRegion (areas);
        canvas.paintEntireComponent (g, false);
    }

    // The still areas keep the quiet picture; the moving ones show the flow
    const auto afresh = paintAfresh();
    // Makes sure the flow is visible at all; without it, the next check could pass on two quiet
    // pictures.
    EXPECT_GT (differingPixels (quiet, afresh), 0);
    EXPECT_EQ (differingPixels (paint(), afresh), 0);
}

TEST_F (Still, EveryChangeOfWhatTheStillPictureShowsPaintsItAgain)
{
    struct Case
    {
        const char* name;
        std::function<void (Canvas&)> change;
    };

    // Each change must alter the visible picture, or the first check in the loop fails. The
    // background step is relative, (style + 1) % 3, so it lands on another style whatever the
    // current one is.
    const Case cases[] = {
        { "new snapshot",
          [] (Canvas& c)
          {
              auto moved = Still::cards();
              moved[3].name = "renamed";
              moved.push_back (card ("E", 40, 300));
              c.setModel (moved, Still::links());
          } },
        { "view panned", [] (Canvas& c) { c.setView (c.getZoom(), c.getPan() + juce::Point<float> (35.0f, 12.0f)); } },
        { "view zoomed", [] (Canvas& c) { c.setView (c.getZoom() * 0.8f, c.getPan()); } },
        { "wire hovered", [] (Canvas& c) { c.getWires().setHoveredLink (4); } },
        { "background style", [] (Canvas& c) { c.setBackgroundStyle ((c.getBackgroundStyle() + 1) % 3); } },
        { "brightness", [] (Canvas& c) { c.setBrightness (0.9f); } },
        { "resized", [] (Canvas& c) { c.setSize (800, 520); } },
    };

    for (const auto& c : cases)
    {
        // Puts size, model and view back for the next case. Background style and brightness are
        // not reset here, which does no harm because before is painted after this call.
        SetUp();
        paint();
        const auto before = paint();
        c.change (canvas);
        const auto after = paint();
        EXPECT_GT (differingPixels (before, after), 0) << c.name;
        // The check above shows that the picture changed; this one shows that it changed
        // completely, with no stale part left from the kept picture.
        EXPECT_EQ (differingPixels (after, paintAfresh()), 0) << c.name;
    }
}

TEST_F (Still, PaintingAnAreaOfTheKeptPictureAgainLeavesItAsAFullPaintWould)
{
    for (const int style : { 0, 1, 2 })
    {
        canvas.setBackgroundStyle (style);
        paint();
        const auto whole = paint();
        // Has one card repainted although nothing about it changed. Translucent edges drawn twice
        // over the old pixels, or a background pattern starting at another offset, would show up
        // as a difference.
        canvas.markCardChanged (canvas.getCards()[1]);
        const auto again = paint();
        EXPECT_EQ (differingPixels (whole, again), 0) << "style " << style;
    }
}

TEST_F (Still, TheFlowFollowsEveryChangeThatMovesTheWires)
{
    struct Case
    {
        const char* name;
        std::function<void (Canvas&)> change;
    };

    const Case cases[] = {
        { "view panned", [] (Canvas& c) { c.setView (c.getZoom(), c.getPan() + juce::Point<float> (35.0f, 12.0f)); } },
        { "view zoomed", [] (Canvas& c) { c.setView (c.getZoom() * 1.3f, c.getPan()); } },
        { "strands hovered", [] (Canvas& c) { c.getWires().setHoveredLink (3); } },
        { "card moved",
          [] (Canvas& c)
          {
              // The stored position is changed as well as the model, because a card the canvas
              // already knows keeps its remembered place over the one proposed in a new model. B
              // goes from y = 120 to 210 in both.
              auto moved = Still::cards();
              moved[1].y += 90.0f;
              c.setCardPositions ({ { "B", { moved[1].x, moved[1].y } } });
              c.setModel (moved, Still::links());
          } },
        { "wires changed",
          [] (Canvas& c)
          {
              auto fewer = Still::links();
              fewer.erase (fewer.begin());
              c.setModel (Still::cards(), fewer);
          } },
    };

    for (const auto& c : cases)
    {
        // The same steps on two new canvases: one paints before the change, the other only at the end
        Canvas kept, fresh;

        for (auto* target : { &kept, &fresh })
        {
            // Both canvases share the fixture's clock and get the same size, model and view, so
            // the early paint of kept is the only thing that sets them apart.
            target->nowMs = [this] { return now; };
            target->setSize (canvas.getWidth(), canvas.getHeight());
            target->setModel (cards(), links());
            target->setView (1.0f, { 10.0f, 10.0f });
        }

        const auto playBoth = [&]
        {
            for (auto* target : { &kept, &fresh })
                for (const auto& card : target->getCards())
                {
                    target->setCardLineFlow (card.id, { 0.0f, 0.5f, 0.4f, 0.3f, 0.2f });
                    target->setCardActivity (card.id, 0.7f, true, true);
                }

            // Time moves once for both canvases, then each ticks at the same moment; advancing
            // inside a loop would put their flows out of step.
            now += 120.0;
            kept.getWires().flowTick();
            fresh.getWires().flowTick();
        };

        playBoth();
        testsupport::paintComponent (kept); // keeps the still picture and the wires' shapes
        c.change (kept);
        c.change (fresh);
        playBoth();
        // fresh is painted here for the first time and so has nothing old to draw from. A
        // difference means that kept still used wire shapes from before the change.
        EXPECT_EQ (differingPixels (testsupport::paintComponent (kept), testsupport::paintComponent (fresh)), 0)
            << c.name;
    }
}

TEST_F (Still, CardsCoverTheFlowThatRunsUnderThem)
{
    // Quiet picture first, then every wire plays: inside the cards nothing may change
    canvas.getWires().setHoveredLink (-1);
    paint();
    const auto quiet = paint();
    play();
    const auto playing = paint();
    // Without visible flow somewhere, the checks inside the cards would pass while proving
    // nothing.
    EXPECT_GT (differingPixels (quiet, playing), 0);

    for (const auto& c : canvas.getCards())
    {
        const auto topLeft = canvas.toScreen ({ c.x, c.y });
        // Card width and height are used as pixels directly, which holds because SetUp sets a zoom
        // of 1. The inset leaves out the card's edges, where sockets and wire ends lie, and the
        // intersection keeps the area within the image.
        const auto inside = juce::Rectangle<float> (topLeft.x, topLeft.y, c.width, LoomworkCardGeometry::cardHeight (c))
                                .reduced (10.0f, 2.0f)
                                .getSmallestIntegerContainer()
                                .getIntersection (quiet.getBounds());
        EXPECT_EQ (differingPixels (quiet.getClippedImage (inside), playing.getClippedImage (inside)), 0) << c.id;
    }
}
} // namespace loomworkcanvasstilltest
