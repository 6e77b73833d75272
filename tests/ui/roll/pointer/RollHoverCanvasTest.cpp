/*
 * Checks the hover card's placement and painting, the loop flag's hint and hand cursor, and the
 * lookup of notes near an x position. Layout is tested as plain geometry; painting is rendered
 * into an image and sampled at places taken from that same layout. Waiting times are simulated by
 * handing in earlier timestamps. The note lookup is compared with a direct check of every note in
 * a random set.
 */
#include "support/PianoRollTestSupport.h"
#include "support/RollComponentTree.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/view/RollNoteGeometry.h"

#include "ui/roll/document/RollNoteReach.h"
#include "ui/roll/playback/RollLoop.h"
#include "ui/roll/pointer/RollHoverCardPainter.h"
#include "ui/roll/pointer/RollHoverHints.h"
#include "ui/roll/view/RollViewport.h"

#include <algorithm>
#include <limits>

using namespace velmora::ui;

namespace
{
// A move without buttons. The component is both target and originator, so the position is in its
// own coordinates.
juce::MouseEvent moveEvent (juce::Component& c, juce::Point<float> pos)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, juce::ModifierKeys(), 0.0f, 0.0f,
                             0.0f, 0.0f, 0.0f, &c, &c, now, pos, now, 1, false);
}

NoteData plainNote (int pitch, double start, double length)
{
    NoteData n;
    n.pitch = pitch;
    n.start = start;
    n.length = length;
    return n;
}

// An empty placement leaves the position to the layout, and an empty tip leaves out the tip block.
RollHover::HoverHint makeCard (juce::Rectangle<float> anchor, juce::String tip = "TIP: Click again to switch back.",
                               juce::Rectangle<float> placement = {})
{
    RollHover::HoverHint card;
    card.title = "Edit this instance";
    card.body = "Edit this instance's notes here. While editing, they play through this instance.";
    card.tip = tip;
    card.anchor = anchor;
    card.placement = placement;
    return card;
}

// The white ground makes opacity measurable: at 0 the pixels stay pure white, and in between they
// are a mix of white and card colour.
juce::Image paintCard (const RollHover::HoverHint& card, float opacity, int w = 800, int h = 500)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colours::white);
    RollHoverCardPainter::paint (g, card, (float) w, (float) h, 1.0f, opacity);
    return image;
}

// Compares each channel separately and ignores alpha. The channel values widen to int before the
// subtraction, so a negative difference does not wrap.
bool isNear (juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}
} // namespace

//==============================================================================
TEST (RollHoverCard, PlacedAboveItsControlInsideTheRoll)
{
    struct Case
    {
        const char* name;
        juce::Rectangle<float> anchor, placement;
        float expectX, expectY; // NaN: not checked
    };

    constexpr float any = std::numeric_limits<float>::quiet_NaN();
    const float rollW = 800.0f, rollH = 500.0f;

    // The card keeps 8 px from its control. For the control at y 2 there is no room above, so the
    // card starts at its bottom edge 22 plus 8, at 30. The control at x 0 ends at 10, and a card
    // at least 170 wide aligned to that would start at -160 or less, so it is pushed to 4.
    const Case cases[] = {
        { "above, right edges aligned", { 500, 300, 40, 20 }, {}, any, any },
        { "a control at the top edge gets its card below", { 500, 2, 40, 20 }, {}, any, 22.0f + 8.0f },
        { "near the right edge stays 4 px inside", { 780, 300, 40, 20 }, {}, any, any },
        { "near the left edge stays 4 px inside", { 0, 300, 10, 20 }, {}, 4.0f, any },
        { "placement sets position and width", { 500, 100, 40, 20 }, { 100, 150, 260, 80 }, 100.0f, 150.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto l = RollHoverCardPainter::layout (makeCard (c.anchor, "TIP: x", c.placement), rollW, rollH, 1.0f);
        const auto r = l.card;
        ASSERT_FALSE (r.isEmpty());
        EXPECT_GE (r.getX(), 4.0f);
        EXPECT_LE (r.getRight(), rollW - 4.0f + 0.001f);

        if (c.placement.isEmpty())
        {
            EXPECT_GE (r.getWidth(), 170.0f);
            EXPECT_LE (r.getWidth(), 300.0f);

            // Only controls far enough down have room above: for y 300 the card's bottom is 292.
            // The row at y 2 is skipped.
            if (c.anchor.getY() > 100.0f)
                EXPECT_FLOAT_EQ (r.getBottom(), c.anchor.getY() - 8.0f);

            // Right edges line up only if neither side limit applies. The control ending at 820
            // fails the first test, the one ending at 10 the second.
            if (c.anchor.getRight() < rollW - 4.0f && c.anchor.getRight() - r.getWidth() >= 4.0f)
                EXPECT_FLOAT_EQ (r.getRight(), c.anchor.getRight());
        }
        else
        {
            EXPECT_FLOAT_EQ (r.getWidth(), c.placement.getWidth());
        }

        if (! std::isnan (c.expectX))
            EXPECT_FLOAT_EQ (r.getX(), c.expectX);
        if (! std::isnan (c.expectY))
            EXPECT_FLOAT_EQ (r.getY(), c.expectY);

        // The blocks stack in order: the body starts right at the title's bottom, while the tip
        // keeps a gap below the body.
        EXPECT_TRUE (r.contains (l.title.getTopLeft()));
        EXPECT_FLOAT_EQ (l.body.getY(), l.title.getBottom());
        EXPECT_GT (l.tip.getY(), l.body.getBottom());
    }

    // A placement running off the roll's bottom moves above itself
    const juce::Rectangle<float> low (100, 450, 260, 80);
    // From y 450 the card would pass the roll's bottom at 500. Its own bottom then lands at 450 -
    // 80 = 370, one placement height above the placement's top.
    const auto moved = RollHoverCardPainter::layout (makeCard ({ 0, 0, 10, 10 }, {}, low), rollW, rollH, 1.0f);
    EXPECT_FLOAT_EQ (moved.card.getY(), 450.0f - 80.0f - moved.card.getHeight());
    EXPECT_TRUE (moved.tip.isEmpty()) << "no tip line, no tip block";

    // A default hint has no text and must give an empty card rectangle.
    EXPECT_TRUE (RollHoverCardPainter::layout ({}, rollW, rollH, 1.0f).card.isEmpty());
}

TEST (RollHoverCard, PaintsTheCardItsBorderAndTipAtItsOpacity)
{
    const auto card = makeCard ({ 500, 300, 40, 20 });
    const auto l = RollHoverCardPainter::layout (card, 800.0f, 500.0f, 1.0f);
    // Three pixels in from the left edge is past the border, so the card's background is expected
    // there.
    const auto inside = juce::Point<int> ((int) l.card.getX() + 3, (int) l.card.getCentreY());

    const auto hidden = paintCard (card, 0.0f);
    EXPECT_EQ (hidden.getPixelAt (inside.x, inside.y), juce::Colours::white) << "nothing before its time";

    const auto shown = paintCard (card, 1.0f);
    EXPECT_TRUE (isNear (shown.getPixelAt (inside.x, inside.y), juce::Colour (0xff0b0f1a), 12))
        << shown.getPixelAt (inside.x, inside.y).toDisplayString (true);
    // The edge may fall between whole pixels, where antialiasing mixes it with its neighbours; the
    // tolerance here is 40 and not 12.
    EXPECT_TRUE (
        isNear (shown.getPixelAt ((int) l.card.getCentreX(), (int) l.card.getY()), juce::Colour (0xff334155), 40))
        << "border";

    // The tip line is drawn in yellow, the description in light grey
    auto countNear = [] (const juce::Image& image, juce::Rectangle<float> area, juce::Colour colour)
    {
        // Antialiased glyphs have few pixels in the full text colour, so the checks below ask for
        // just more than 5 matches.
        int found = 0;
        for (int y = (int) area.getY(); y < (int) area.getBottom(); ++y)
            for (int x = (int) area.getX(); x < (int) area.getRight(); ++x)
                found += isNear (image.getPixelAt (x, y), colour, 30) ? 1 : 0;
        return found;
    };
    EXPECT_GT (countNear (shown, l.tip, juce::Colour (0xffeab308)), 5);
    EXPECT_EQ (countNear (shown, l.body, juce::Colour (0xffeab308)), 0);
    EXPECT_GT (countNear (shown, l.body, juce::Colour (0xffcbd5e1)), 5);

    // Halfway between white's red of 255 and the card's 11 is 133, inside the limits of 100 and
    // 160.
    const auto half = paintCard (card, 0.5f);
    const auto mid = half.getPixelAt (inside.x, inside.y);
    EXPECT_GT (mid.getRed(), 100) << "half faded in";
    EXPECT_LT (mid.getRed(), 160);
}

TEST_F (KnownViewFixture, HoverCardLayerPaintsTheRollsCardOnlyOnceItsTimeHasCome)
{
    const juce::Rectangle<float> anchor (600, 300, 40, 20);
    // Uses the same texts and interface scale as the card the roll will paint, so the probe falls
    // inside that card.
    const auto l =
        RollHoverCardPainter::layout (makeCard (anchor), 1046.0f, 588.0f, getAppSettings().scale().getUiScale());
    const auto probe = juce::Point<int> ((int) l.card.getX() + 3, (int) l.card.getCentreY());

    auto snapshot = [&]
    {
        juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
        juce::Graphics g (image);
        // Paints the roll with its child components, so a layer on top of the canvas is part of
        // the picture.
        roll.paintEntireComponent (g, false);
        return image.getPixelAt (probe.x, probe.y);
    };

    const auto plain = snapshot();
    const auto now = juce::Time::getMillisecondCounterHiRes();
    const auto card = makeCard (anchor);

    // Starting now, the card is due at now + 500, so a picture taken straight away must equal the
    // one without a card.
    roll.getHover().setHoverCard (anchor, card.title, card.body, card.tip, now);
    EXPECT_EQ (snapshot(), plain) << "waits 500 ms";

    // The extra space makes the title a new text; the same texts would keep the earlier card's
    // time. With a start 1000 ms ago the card was due 500 ms ago, so its fade is over.
    roll.getHover().setHoverCard (anchor, card.title + " ", card.body, card.tip, now - 1000.0);
    EXPECT_TRUE (isNear (snapshot(), juce::Colour (0xff0b0f1a), 12));
    roll.getHover().clearCard();
    EXPECT_EQ (snapshot(), plain);
}

//==============================================================================
TEST_F (KnownViewFixture, LoopFlagHoverShowsItsHintAndHand)
{
    store.addNote (plainNote (60, 0.0, 8.0));
    roll.getWorkingCopy().syncNotesFromStore();
    const auto area = roll.getViewport().getNoteArea();
    // No loop made yet: the placeholder flag hangs 16 px right of the loop start and says how to make one
    ASSERT_TRUE (roll.getCommands().getLoop().isLoopOff());
    ASSERT_FALSE (roll.getCommands().getLoop().areLoopMarkersSet());
    const float flagX = roll.getCommands().getLoop().getFlagPlace (RollLoop::Flag::placeholder).x;

    struct Case
    {
        const char* place;
        juce::Point<float> pos;
        bool onFlag;
    };

    // The rows sit on the limits of the flag's area: 12 px sideways still counts and 13 does not,
    // and 13 px below the top counts while 14 does not.
    const Case cases[] = {
        { "on the flag", { flagX, area.getY() + 2.0f }, true },
        { "12 px left of it", { flagX - 12.0f, area.getY() + 13.0f }, true },
        { "13 px right of it", { flagX + 13.0f, area.getY() + 2.0f }, false },
        { "below the flag's band", { flagX, area.getY() + 14.0f }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.place);
        testsupport::treeMouseMove (roll, moveEvent (roll, c.pos));
        EXPECT_EQ (roll.getHover().marks().loopFlagHovered, c.onFlag);
        EXPECT_EQ (roll.getHover().getHoverHintText() == RollHoverHints::loopFlag (false, false, true, false),
                   c.onFlag);

        // Off the flag only the mark and the hint are checked, as the cursor there depends on what
        // else is under the pointer.
        if (c.onFlag)
            EXPECT_TRUE (roll.getMouseCursor() == juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    }
}

//==============================================================================
TEST (RollNoteReach, NearFindsEveryNoteAPixelTestCouldHit)
{
    // A fixed seed yields the same sequence of numbers on every run, so a failure can be repeated.
    juce::Random random (18);
    std::vector<NoteData> notes;

    for (int i = 0; i < 400; ++i)
    {
        // Every fiftieth note may last up to 40 beats, the others under half a beat, so a search
        // that looks only at nearby starts would miss the long ones.
        auto n = plainNote (40 + random.nextInt (40), random.nextDouble() * 64.0,
                            i % 50 == 0 ? random.nextDouble() * 40.0 : random.nextDouble() * 0.5);
        n.id = i + 1;

        // These points lie outside the note, 20% of its length before the start and 30% past the
        // end, so the area that can be hit is wider than the body.
        if (i % 7 == 0)
            n.pitchPoints = { point (-0.2, 0.0), point (1.3, 1.0) };
        // A handle offset of -0.9 from 0.5 reaches -0.4, outside the note although the point
        // itself is inside.
        if (i % 11 == 0)
            n.pitchPoints.push_back (CurvePoint (0.5, 0.0, -0.9, 0.0, 0.0, 0.0));
        if (i % 97 == 0)
            n.start = std::numeric_limits<double>::quiet_NaN();
        if (i % 13 == 0)
            n.length = 0.0;

        notes.push_back (n);
    }

    RollViewport view;
    view.setCanvasSize (1046, 588);
    view.setKeyWidth (46);
    view.setHeaderHeight (88);
    view.setTimelineBeats (64);
    // One object serves all zooms, so nothing it keeps from one zoom may spoil the answers at the
    // next.
    RollNoteReach reach;

    for (const float zoom : { 0.05f, 1.0f, 7.5f })
    {
        view.setZoomX (zoom);
        view.setScroll (3.5f, 55.0f);

        for (int probe = 0; probe < 300; ++probe)
        {
            // x runs from -20 to 1079, past both sides of the 1046 px canvas, and the margin from
            // 0 to 29.
            const float x = (float) random.nextInt (1100) - 20.0f, margin = (float) random.nextInt (30);
            const auto found = reach.near (notes, 1, view, x, margin);
            // The binary search below needs the indices in ascending order.
            ASSERT_TRUE (std::is_sorted (found.begin(), found.end()));

            for (int i = 0; i < (int) notes.size(); ++i)
            {
                const auto& n = notes[(size_t) i];
                const float nx = noteScreenX (view, n), nw = noteScreenWidth (view, n);
                float lo = std::min (nx, nx + nw), hi = std::max (nx, nx + nw);

                // Point and handle positions are fractions of the note's width, so they are scaled
                // by it before they widen the span.
                for (const auto& p : n.pitchPoints)
                    for (const double f : { p.t, p.t + p.inX(), p.t + p.outX() })
                    {
                        lo = std::min (lo, nx + (float) f * nw);
                        hi = std::max (hi, nx + (float) f * nw);
                    }

                // With a NaN edge both comparisons are false and the negation makes the note count
                // as hit; asking whether x lies between the edges would drop it.
                const bool couldHit = ! (x < lo - margin || x > hi + margin); // NaN: always
                // Checks one direction only: the lookup may return notes that turn out not to be
                // hit, but must not leave out one that could be.
                if (couldHit)
                    EXPECT_TRUE (std::binary_search (found.begin(), found.end(), i))
                        << "note " << i << " at zoom " << zoom << ", x " << x;
            }
        }
    }

    // Returning every note would satisfy the loop above, so this sets a limit: fewer than 100 of
    // the 400, at the last zoom of 7.5.
    EXPECT_LT (reach.near (notes, 1, view, 500.0f, 6.0f).size(), notes.size() / 4) << "only the notes near x";
    // Ids were given as index + 1, so id 5 is at index 4; an unknown id gives -1.
    EXPECT_EQ (reach.indexOfId (5), 4);
    EXPECT_EQ (reach.indexOfId (9999), -1);
}
