// The rack guide card: the fan-out animation as drawn, the caption and copy labels that follow it, the keys and
// buttons that close it once.

#include "ui/rack/LoomworkGuideCard.h"

#include "support/GuiTestHelpers.h"
#include "support/ThemeTestSupport.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace loomworkguidecardtest
{
namespace
{
// Holds one card on settings of its own. The button areas are read after a paint, so tests that
// use them paint first.
struct GuideCard : themetest::IsolatedSettings
{
    LoomworkGuideCard card;
    // The argument of each onDismiss call in order, so the size also tells how often the card
    // reported a close.
    std::vector<bool> answers;

    void SetUp() override
    {
        // An override replaces the base SetUp, so the isolated settings have to be set up by this
        // explicit call.
        IsolatedSettings::SetUp();
        card.setSize (1000, 700);
        card.onDismiss = [this] (bool closeOnly) { answers.push_back (closeOnly); };
    }

    /** The card painted as it looks a number of seconds after it opened. */
    juce::Image paintAt (double seconds)
    {
        // Moves the start back instead of waiting: 3.0 puts it 3000 ms before now. The clock runs
        // on while painting, so callers choose times at which the animation stands still, such as
        // 0.5 and 3.0.
        card.startMs = juce::Time::getMillisecondCounterHiRes() - seconds * 1000.0;
        return testsupport::paintComponent (card);
    }

    /** The area of the diagram in the card, for a box in the diagram's 348 x 104 design units. */
    juce::Rectangle<int> diagramBox (float x, float y, float w, float h) const
    {
        // The card is 400 units wide with margins of 16, so the 348 design units spread over 368
        // and x is stretched by about 1.057 while y is not. At scale 1, the box at 150, 7 begins
        // about 174.6 pixels right of and 72 pixels below the card's corner. Needs a painted card
        // for its bounds.
        const float u = getAppSettings().scale().getUiScale();
        const float left = card.cardBounds.getX() + 16.0f * u, top = card.cardBounds.getY() + 65.0f * u;
        const float sx = (400.0f - 32.0f) * u / 348.0f, sy = u;
        return juce::Rectangle<float> (left + x * sx, top + y * sy, w * sx, h * sy).getSmallestIntegerContainer();
    }

    // Counts the pixels whose red, green and blue are each less than 24 away from the colour,
    // which also takes in slightly blended outline pixels. Alpha isn't compared.
    static int pixelsNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
    {
        int count = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto p = image.getPixelAt (x, y);
                count += std::abs (p.getRed() - colour.getRed()) < 24
                                 && std::abs (p.getGreen() - colour.getGreen()) < 24
                                 && std::abs (p.getBlue() - colour.getBlue()) < 24
                             ? 1
                             : 0;
            }

        return count;
    }

    // Sends the press without a release, as the card answers on mouse-down.
    void press (juce::Rectangle<float> area) { card.mouseDown (testsupport::mouseEventAt (card, area.getCentre())); }
};
} // namespace

TEST_F (GuideCard, FanOutFollowsItsSixSecondCycle)
{
    struct Case
    {
        double seconds;
        float fanOut;
    };

    // The rise runs from 1.2 to 2.4 s, so 1.8 is halfway. The last two times lie past the first
    // cycle: 7.8 is 6 + 1.8 and 9.0 is 6 + 3.0.
    for (const auto& c :
         { Case { 0.0, 0.0f }, Case { 1.2, 0.0f }, Case { 1.8, 0.5f }, Case { 2.4, 1.0f }, Case { 3.5, 1.0f },
           Case { 4.8, 0.5f }, Case { 5.4, 0.0f }, Case { 5.9, 0.0f }, Case { 7.8, 0.5f }, Case { 9.0, 1.0f } })
        EXPECT_NEAR (LoomworkGuideCard::fanOutAt (c.seconds), c.fanOut, 1.0e-4f) << c.seconds << " s";

    // Halfway through the fan-out the first caption and the folded labels still show; just after, the second.
    const float half = LoomworkGuideCard::fanOutAt (1.8), after = LoomworkGuideCard::fanOutAt (1.85);
    // At exactly half the first caption still stands; the change comes above 0.5.
    EXPECT_EQ (LoomworkGuideCard::captionFor (half),
               "One card on the rack. Behind it: linked copies, one per note you play.");
    EXPECT_EQ (LoomworkGuideCard::captionFor (after),
               "Each note plays on its own copy, so every note keeps its own bend and pressure.");
    EXPECT_EQ (LoomworkGuideCard::copyLabelFor (0, half), "Synth");
    // While folded, one label is shown for the whole stack, so the copies behind copy 0 have empty
    // ones.
    EXPECT_EQ (LoomworkGuideCard::copyLabelFor (1, half), "");
    EXPECT_EQ (LoomworkGuideCard::copyLabelFor (2, half), "");

    // Copies count from 0 but their notes from 1, so copy 0 reads "note 1".
    for (int copy = 0; copy < 3; ++copy)
        EXPECT_EQ (LoomworkGuideCard::copyLabelFor (copy, after), "Synth  note " + juce::String (copy + 1));
}

TEST_F (GuideCard, PaintingShowsTheCopiesFoldedThenFannedOut)
{
    for (const bool light : { false, true })
    {
        // The theme stays in place once set, so the dark pass has to come first.
        if (light)
            themetest::useTheme (themetest::makeTheme (0xfff2f2f2));

        ASSERT_EQ (getThemeManager().isLightTheme(), light);
        // Both times lie on level stretches of the animation: 0.5 s is before the rise at 1.2 s,
        // and 3.0 s is after it ends at 2.4 s.
        const auto folded = paintAt (0.5);
        const auto fanned = paintAt (3.0);
        const auto outside = juce::Rectangle<float> (card.getLocalBounds().toFloat());

        // The card sits in the middle, the rest of the window darkened
        EXPECT_FLOAT_EQ (card.cardBounds.getCentreX(), outside.getCentreX());
        EXPECT_NEAR (card.cardBounds.getCentreY(), outside.getCentreY(), 0.5f);
        // This corner is outside the card, so it shows the plain dimming: black at 115 of 255,
        // about 45 percent.
        EXPECT_EQ (folded.getPixelAt (5, 5), juce::Colours::black.withAlpha ((juce::uint8) 115));

        // Fanned out, copy 0 has risen 34 units above its folded place with its accent outline; folded, that place
        // is empty. The copies below move in the other direction.
        const juce::Colour accent (getThemeManager().getAccentColour());
        // A folded box spans 41 to 63, the middle of the 104 units. Rising by 34 takes its top to
        // 7, and sinking by 34 takes it to 75, the box used for the lowest place.
        const auto risen = diagramBox (150.0f, 7.0f, 92.0f, 22.0f);
        EXPECT_EQ (pixelsNear (folded, risen, accent), 0) << "light " << light;
        EXPECT_GT (pixelsNear (fanned, risen, accent), 8) << "its 1-pixel outline, smoothed; light " << light;

        const auto lowest = diagramBox (150.0f, 75.0f, 92.0f, 22.0f);
        EXPECT_GT (testsupport::differingPixels (folded.getClippedImage (risen), fanned.getClippedImage (risen)), 100);
        EXPECT_GT (testsupport::differingPixels (folded.getClippedImage (lowest), fanned.getClippedImage (lowest)),
                   100);

        // Nothing outside the card changes with the animation
        const auto above =
            card.cardBounds.getSmallestIntegerContainer().withY (0).withHeight ((int) card.cardBounds.getY() - 8);
        // The strip runs from the top of the window to 8 pixels above the card, as wide as the
        // card.
        EXPECT_EQ (testsupport::differingPixels (folded.getClippedImage (above), fanned.getClippedImage (above)), 0);
    }
}

TEST_F (GuideCard, EscapeAndReturnCloseOnceWithoutModifiers)
{
    using KP = juce::KeyPress;
    using M = juce::ModifierKeys;

    struct Case
    {
        KP key;
        bool used;
    };

    // Any modifier makes the card leave the key alone; returning false lets JUCE offer it to the
    // parent components.
    for (const auto& c : { Case { KP (KP::escapeKey), true }, Case { KP (KP::returnKey), true },
                           Case { KP (KP::escapeKey, M::shiftModifier, 0), false },
                           Case { KP (KP::escapeKey, M::ctrlModifier, 0), false },
                           Case { KP (KP::returnKey, M::altModifier, 0), false }, Case { KP ('a'), false },
                           Case { KP (KP::spaceKey), false } })
    {
        // A new card for each key, because a card reports its close once. It has no size and isn't
        // painted, so the keys must work without a layout.
        LoomworkGuideCard fresh;
        int calls = 0;
        fresh.onDismiss = [&calls] (bool closeOnly)
        {
            EXPECT_TRUE (closeOnly);
            ++calls;
        };
        // The timer runs from construction on, which gives the later check that closing stops it a
        // meaning.
        ASSERT_TRUE (fresh.isTimerRunning());

        EXPECT_EQ (fresh.keyPressed (c.key), c.used) << c.key.getTextDescription();
        EXPECT_EQ (calls, c.used ? 1 : 0) << c.key.getTextDescription();
        EXPECT_EQ (fresh.isTimerRunning(), ! c.used) << "the close stops the animation";

        // A second press is still used but calls nothing more
        if (c.used)
        {
            // The closed card still takes the key, so a repeated press isn't passed on to what
            // lies behind it.
            EXPECT_TRUE (fresh.keyPressed (KP (KP::escapeKey)));
            EXPECT_TRUE (fresh.keyPressed (KP (KP::returnKey)));
            EXPECT_EQ (calls, 1);
        }
    }
}

TEST_F (GuideCard, TheButtonsAnswerHowTheCardWasClosedOnce)
{
    // Painting gives the buttons their areas; the check below stops the test if they are still
    // empty.
    paintAt (0.0);
    ASSERT_FALSE (card.gotItBounds.isEmpty());
    ASSERT_LT (card.fullGuideBounds.getRight(), card.gotItBounds.getX());
    EXPECT_FLOAT_EQ (card.gotItBounds.getRight(),
                     card.cardBounds.getRight() - 16.0f * getAppSettings().scale().getUiScale());

    // A press beside the buttons does nothing
    press ({ card.cardBounds.getX() + 20.0f, card.cardBounds.getCentreY(), 1.0f, 1.0f });
    EXPECT_TRUE (answers.empty());

    press (card.fullGuideBounds);
    press (card.gotItBounds);
    press (card.closeBounds);
    // The braces make a vector with one element, false, not an empty one, so this checks both the
    // value and that it came once.
    EXPECT_EQ (answers, std::vector<bool> { false }) << "FULL GUIDE answers false, and only the first close counts";

    struct Case
    {
        // A pointer to the member, because the table is built before the fresh card it is used on
        // has been painted and has its areas.
        juce::Rectangle<float> LoomworkGuideCard::*button;
        bool closeOnly;
    };

    for (const auto& c :
         { Case { &LoomworkGuideCard::gotItBounds, true }, Case { &LoomworkGuideCard::closeBounds, true } })
    {
        // The fixture's card is already closed by the presses above and would answer nothing more.
        LoomworkGuideCard fresh;
        fresh.setSize (1000, 700);
        testsupport::paintComponent (fresh);
        std::vector<bool> got;
        fresh.onDismiss = [&got] (bool closeOnly) { got.push_back (closeOnly); };
        fresh.mouseDown (testsupport::mouseEventAt (fresh, (fresh.*c.button).getCentre()));
        EXPECT_EQ (got, std::vector<bool> { c.closeOnly });
    }
}

TEST_F (GuideCard, HoverMarksTheButtonUnderThePointer)
{
    paintAt (0.0);

    struct Case
    {
        juce::Point<float> at;
        int hovered;
    };

    // 1 is FULL GUIDE, 2 GOT IT, 3 the close button and -1 no button; the last point is in the
    // dimmed area outside the card.
    for (const auto& c : { Case { card.fullGuideBounds.getCentre(), 1 }, Case { card.gotItBounds.getCentre(), 2 },
                           Case { card.closeBounds.getCentre(), 3 }, Case { { 3.0f, 3.0f }, -1 } })
    {
        card.mouseMove (testsupport::mouseEventAt (card, c.at));
        EXPECT_EQ (card.hovered, c.hovered);
        // The pointing hand goes with any button; the normal cursor has to come back once the
        // pointer is off them.
        EXPECT_TRUE (card.getMouseCursor()
                     == juce::MouseCursor (c.hovered > 0 ? juce::MouseCursor::PointingHandCursor
                                                         : juce::MouseCursor::NormalCursor));
    }

    // Hovering "FULL GUIDE" changes its look; "GOT IT" keeps its own
    card.hovered = -1;
    const auto plain = paintAt (0.0);
    card.mouseMove (testsupport::mouseEventAt (card, card.fullGuideBounds.getCentre()));
    // Painted without moving the start time again. The animation may have gone on a little, but
    // the comparisons are cut to the button areas.
    const auto overFull = testsupport::paintComponent (card);
    card.mouseMove (testsupport::mouseEventAt (card, card.gotItBounds.getCentre()));
    const auto overGotIt = testsupport::paintComponent (card);
    const auto full = card.fullGuideBounds.getSmallestIntegerContainer();
    const auto gotIt = card.gotItBounds.getSmallestIntegerContainer();
    EXPECT_GT (testsupport::differingPixels (plain.getClippedImage (full), overFull.getClippedImage (full)), 0);
    // The pointer was over this very button for the second picture, so no difference means that
    // GOT IT has no hover look.
    EXPECT_EQ (testsupport::differingPixels (plain.getClippedImage (gotIt), overGotIt.getClippedImage (gotIt)), 0);
}

TEST_F (GuideCard, ASmallWindowKeepsTheDrawingInsideTheCard)
{
    card.setSize (1000, 200);
    // Three seconds is the fully fanned-out state, with the copies furthest from their folded
    // places.
    const auto image = paintAt (3.0);
    EXPECT_GT (card.cardBounds.getHeight(), 200.0f) << "the card keeps its size and overhangs the window";
    // Halfway down the window, just left and right of the card, the plain dimming must show;
    // anything drawn past the card's sides there would change the colour.
    EXPECT_EQ (image.getPixelAt ((int) card.cardBounds.getX() - 3, 100),
               juce::Colours::black.withAlpha ((juce::uint8) 115));
    EXPECT_EQ (image.getPixelAt ((int) card.cardBounds.getRight() + 8, 100),
               juce::Colours::black.withAlpha ((juce::uint8) 115));
}

} // namespace loomworkguidecardtest
