/*
 * Checks a status bar's fades, layout, content hash and painting by stepping it by hand, so that
 * results depend on the number of ticks and not on the clock. A test sets or clears a status,
 * advances the fade with ticks, then paints the bar. The layout results, `shownArea` and
 * `fittedParts`, are read after a paint, so a test that changes the text, the width or `centreX`
 * paints again before it looks at them.
 */
#include "ui/editor/header/HeaderTestSupport.h"

#include "ui/editor/shell/VelmoraAudioProcessorEditorNested.h"

using namespace velmora::ui;

using namespace headertest;
using StatusBar = VelmoraAudioProcessorEditor::StatusBar;

namespace
{
struct StatusBarFixture : HeaderFixture
{
    StatusBar bar;

    void SetUp() override
    {
        HeaderFixture::SetUp();
        // The expected positions below are worked out from this size, such as 42 - 22 + 1 = 21 for
        // the top of a hint.
        bar.setSize (600, 42);
    }

    void ticks (int n)
    {
        for (int i = 0; i < n; ++i)
            bar.tick();
    }
};
} // namespace

TEST_F (StatusBarFixture, ANewStatusShowsAtOnceAndAClearedOneFadesOutOverSeventeenTicks)
{
    bar.setStatus ({}, "Pencil", {});
    EXPECT_EQ (bar.text, "Pencil");
    EXPECT_FLOAT_EQ (bar.opacity, 1.0f);

    bar.clearStatus();
    // Clearing empties the requested text at once, while the shown text stays until the fade has
    // ended.
    EXPECT_TRUE (bar.requestedText.isEmpty());
    // The fade takes 0.06 per tick: after 16 ticks 0.04 is left, and the 17th reaches zero and
    // drops the text.
    ticks (16);
    EXPECT_EQ (bar.text, "Pencil");
    EXPECT_GT (bar.opacity, 0.0f);
    ticks (1);
    EXPECT_TRUE (bar.text.isEmpty());
    EXPECT_FLOAT_EQ (bar.opacity, 0.0f);

    paintInto (bar);
    EXPECT_TRUE (bar.getOccludedArea().isEmpty());

    // Nothing left to change: a tick changes nothing
    ticks (3);
    EXPECT_FLOAT_EQ (bar.opacity, 0.0f);
}

TEST_F (StatusBarFixture, TheSameStatusDuringAFadeFadesBackInByATenthPerTick)
{
    bar.setStatus ({}, "Select", {});
    bar.clearStatus();
    // Five ticks of 0.06 leave 1 - 0.3 = 0.7.
    ticks (5);
    EXPECT_NEAR (bar.opacity, 0.7f, 1.0e-5f);

    bar.setStatus ({}, "Select", {});
    // Asking for the same text again does not jump; the opacity moves on the next tick.
    EXPECT_NEAR (bar.opacity, 0.7f, 1.0e-5f);
    ticks (1);
    EXPECT_NEAR (bar.opacity, 0.8f, 1.0e-5f);
    // From 0.8 two ticks would be enough; the further ones show that the opacity stops at 1.
    ticks (5);
    EXPECT_FLOAT_EQ (bar.opacity, 1.0f);

    // Different content jumps to full opacity at once
    bar.clearStatus();
    ticks (5);
    bar.setStatus ({}, "Erase", {});
    EXPECT_FLOAT_EQ (bar.opacity, 1.0f);
}

TEST_F (StatusBarFixture, AHintShowsItsTitleAndTheWholePartsThatFit)
{
    bar.setStatus ({}, "Pencil | click to add a note|drag to set its length", {});
    paintInto (bar);
    // The title before the first bar character is not counted, so this text has two parts.
    EXPECT_EQ (bar.fittedParts, 2);
    EXPECT_FLOAT_EQ (bar.shownArea.getX(), 0.0f);
    EXPECT_FLOAT_EQ (bar.shownArea.getY(), 42.0f - 22.0f + 1.0f);
    EXPECT_FLOAT_EQ (bar.shownArea.getHeight(), 18.0f);
    const float wide = bar.shownArea.getWidth();

    // A narrower bar drops trailing parts whole
    for (int width : { 300, 200, 120, 60 })
    {
        bar.setSize (width, 42);
        paintInto (bar);
        EXPECT_LE (bar.fittedParts, 2) << width;
        EXPECT_LE (bar.shownArea.getWidth(), (float) width) << width;
    }

    bar.setSize (60, 42);
    paintInto (bar);
    EXPECT_EQ (bar.fittedParts, 0);
    EXPECT_LT (bar.shownArea.getWidth(), wide);

    // A text that starts with the bar has no title
    bar.setSize (600, 42);
    bar.setStatus ({}, "|not a title", {});
    paintInto (bar);
    EXPECT_EQ (bar.fittedParts, 0);
}

TEST_F (StatusBarFixture, TheReadoutCardIsCentredHalfFadedAndNeverShrinksWhileShown)
{
    bar.centreX = 250.0f;
    bar.setStatus (StatusBar::readoutGlyph(), "Cmaj7 | Key: C major", {});
    EXPECT_FLOAT_EQ (bar.getEffectiveOpacity(), 0.5f);
    paintInto (bar);

    const auto card = bar.shownArea;
    EXPECT_NEAR (card.getCentreX(), 250.0f, 0.01f);
    EXPECT_FLOAT_EQ (card.getHeight(), 38.0f);
    EXPECT_FLOAT_EQ (card.getBottom(), 42.0f - 3.0f);

    // The shorter text alone would need less room; the card keeps the width of the longer one
    // before it.
    bar.setStatus (StatusBar::readoutGlyph(), "C", {});
    paintInto (bar);
    EXPECT_FLOAT_EQ (bar.shownArea.getWidth(), card.getWidth());

    // The card is kept inside the bar
    bar.centreX = 5000.0f;
    paintInto (bar);
    // A centre far outside the bar moves the card only until its right edge meets the bar's 600.
    EXPECT_FLOAT_EQ (bar.shownArea.getRight(), 600.0f);

    // Hover eases the card to full in a few ticks
    bar.hoverTarget = true;
    ticks (1);
    EXPECT_FLOAT_EQ (bar.hoverLevel, 0.25f);
    ticks (40);
    EXPECT_FLOAT_EQ (bar.hoverLevel, 1.0f);
    EXPECT_FLOAT_EQ (bar.getEffectiveOpacity(), 1.0f);

    // Only a key part: an em dash on the first line
    bar.setStatus (StatusBar::readoutGlyph(), "Key: D minor", {});
    paintInto (bar);
    EXPECT_FALSE (bar.shownArea.isEmpty());
}

TEST_F (StatusBarFixture, TheContentHashFollowsWhatIsShownAndIsNeverZero)
{
    StatusBar other;
    other.setSize (600, 42);

    for (auto* b : { &bar, &other })
    {
        b->centreX = 300.0f;
        b->setStatus ({}, "Pencil", {});
    }

    EXPECT_EQ (bar.getContentHash(), other.getContentHash());
    // The lowest bit is set in the hash, which is what rules out zero.
    EXPECT_EQ (bar.getContentHash() & 1u, 1u);

    other.setStatus ({}, "Pencin", {});
    EXPECT_NE (bar.getContentHash(), other.getContentHash());
    other.setStatus ({}, "Pencil", {});
    other.centreX = 301.0f;
    EXPECT_NE (bar.getContentHash(), other.getContentHash());

    const int before = bar.getPaintCount();
    paintInto (bar);
    EXPECT_EQ (bar.getPaintCount(), before + 1);

    // Values that are not finite must still give a usable hash and get through a paint.
    bar.centreX = std::numeric_limits<float>::quiet_NaN();
    bar.opacity = std::numeric_limits<float>::infinity();
    EXPECT_NE (bar.getContentHash(), 0u);
    paintInto (bar);
}

TEST_F (StatusBarFixture, HintsPaintInADarkAndALightThemeWithAnIcon)
{
    juce::Image icon (juce::Image::ARGB, 16, 16, true);
    icon.clear (icon.getBounds(), juce::Colours::red);

    for (const bool bright : { false, true })
    {
        useTheme (bright);
        bar.setStatus ({}, "Pencil | add", icon);
        const auto image = paintInto (bar);
        EXPECT_FALSE (bar.shownArea.isEmpty());
        // The point (4, 30) lies near the left end of the hint's strip, which spans y 21 to 39.
        EXPECT_GT (image.getPixelAt (4, 30).getAlpha(), 0);
        bar.clearStatus();
        // Twenty ticks outlast the 17 of a full fade, so the next theme starts from an empty bar.
        ticks (20);
    }
}
