// The open-Scrivet dialog: its layout at the UI scale, keys, presses and toggles, one result at most, its
// painted card, and the New Workspace confirmation.

#include "ui/editor/files/ScrivetOpenDialog.h"
#include "engine/settings/AppSettings.h"
#include "ui/widgets/ConfirmDialog.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
// Builds a single left press at a point in the component's own coordinates. The component is both
// target and origin of the event, so no conversion takes place. Tests also pass it to mouseMove
// and mouseExit, which need just the position.
juce::MouseEvent pressAt (juce::Component& c, juce::Point<float> at)
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at,
                             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, juce::Time(), at, juce::Time(), 1, false);
}

// Holds a dialog of fixed size and collects every result it reports, so a second answer would show
// as a second entry.
struct OpenDialog : ::testing::Test
{
    OpenDialog()
    {
        dialog.setSize (1000, 800);
        dialog.onResult = [this] (int r) { results.push_back (r); };
    }

    // The UI scale lives in the shared application settings, so it is put back to 100 here, or
    // later tests would run at 150.
    ~OpenDialog() override { getAppSettings().scale().setUiScalePercent (100); }

    ScrivetOpenDialog dialog { "My Song" };
    std::vector<int> results;
};
} // namespace

// In a 1000 by 800 dialog the card starts at x 305 and y 194.85, a little above the middle. From
// there choice 2 starts at y 371.85, toggle 1 at y 467.85 and Cancel at x 455.
TEST_F (OpenDialog, TheCardKeepsItsLogicalSizeAtEveryUiScale)
{
    // The editor's transform scales the card on screen; the card itself does not multiply again
    getAppSettings().scale().setUiScalePercent (150);
    const auto card = dialog.getCardArea();
    EXPECT_FLOAT_EQ (card.getWidth(), 390.0f);
    EXPECT_FLOAT_EQ (card.getHeight(), 367.0f);
    EXPECT_FLOAT_EQ (card.getX(), (1000.0f - 390.0f) / 2.0f);
    EXPECT_FLOAT_EQ (card.getY(), (800.0f - 367.0f) * 0.45f);
    EXPECT_FLOAT_EQ (dialog.getChoiceArea (2).getY(), card.getY() + 65.0f + 112.0f);
    EXPECT_FLOAT_EQ (dialog.getToggleArea (1).getY(), card.getY() + 237.0f + 36.0f);
    EXPECT_FLOAT_EQ (dialog.getCancelArea().getX(), card.getX() + 150.0f);

    // Items are numbered 0 to 2 for the choices, 3 for Cancel and 4 to 5 for the toggles; -1 means
    // no item. Pressing and hovering share this numbering.
    for (int item = 0; item < 6; ++item)
    {
        const auto area = item < 3    ? dialog.getChoiceArea (item)
                          : item == 3 ? dialog.getCancelArea()
                                      : dialog.getToggleArea (item - 4);
        EXPECT_EQ (dialog.itemAt (area.getCentre()), item);
    }

    EXPECT_EQ (dialog.itemAt ({ 1.0f, 1.0f }), -1);
}

TEST_F (OpenDialog, ReturnOpensEverythingEscapeCancelsAndOnlyTheFirstAnswerCounts)
{
    EXPECT_TRUE (dialog.keyPressed (juce::KeyPress ('a')));
    EXPECT_TRUE (dialog.keyPressed (juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_TRUE (results.empty()) << "keys with modifiers are taken and do nothing";

    dialog.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    dialog.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    dialog.mouseDown (pressAt (dialog, dialog.getChoiceArea (2).getCentre()));
    EXPECT_EQ (results, (std::vector<int> { 1 }));
    EXPECT_TRUE (dialog.hasReported());

    // A new dialog is needed, since the first has given its one answer. Starting from -1 keeps
    // "not called" apart from 0, the cancel result.
    ScrivetOpenDialog other ("x");
    other.setSize (1000, 800);
    int result = -1;
    other.onResult = [&] (int r) { result = r; };
    other.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_EQ (result, 0);
}

TEST_F (OpenDialog, ChoicesReportTheirResultsTogglesFlipAndOutsideCancels)
{
    dialog.mouseDown (pressAt (dialog, dialog.getToggleArea (0).getCentre()));
    dialog.mouseDown (pressAt (dialog, dialog.getToggleArea (1).getCentre()));
    dialog.mouseDown (pressAt (dialog, dialog.getToggleArea (1).getCentre()));
    EXPECT_TRUE (dialog.addsToRoll());
    EXPECT_FALSE (dialog.keepsLook());

    // Inside the card but on no item: nothing
    const auto card = dialog.getCardArea();
    dialog.mouseDown (pressAt (dialog, { card.getX() + 4.0f, card.getBottom() - 4.0f }));
    EXPECT_TRUE (results.empty());

    // Each row gets its own dialog because a dialog answers once. Row 0 reports 1, row 1 reports 2
    // and row 2 reports 3, leaving 0 free for cancel.
    for (int row = 0; row < 3; ++row)
    {
        ScrivetOpenDialog d ("x");
        d.setSize (1000, 800);
        int result = -1;
        d.onResult = [&] (int r) { result = r; };
        d.mouseDown (pressAt (d, d.getChoiceArea (row).getCentre()));
        EXPECT_EQ (result, row + 1);
    }

    // Three toggle presses and one on the bare card have reported nothing, so this cancel is the
    // first and sole entry.
    dialog.mouseDown (pressAt (dialog, { 2.0f, 2.0f }));
    EXPECT_EQ (results, (std::vector<int> { 0 }));
}

TEST_F (OpenDialog, HoverAndTogglesChangeThePaintedCard)
{
    // Paints onto a cleared, fully transparent image, so the alpha of a backdrop pixel is the
    // backdrop's own alpha.
    auto paint = [this]
    {
        juce::Image image (juce::Image::ARGB, dialog.getWidth(), dialog.getHeight(), true);
        juce::Graphics g (image);
        dialog.paint (g);
        return image;
    };

    auto differ = [] (const juce::Image& a, const juce::Image& b, juce::Rectangle<float> area)
    {
        for (int y = (int) area.getY(); y < (int) area.getBottom(); ++y)
            for (int x = (int) area.getX(); x < (int) area.getRight(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return true;

        return false;
    };

    const auto plain = paint();
    EXPECT_EQ (plain.getPixelAt (2, 2).getAlpha(), 0xb8) << "the dimmed backdrop";

    dialog.mouseMove (pressAt (dialog, dialog.getChoiceArea (1).getCentre()));
    EXPECT_EQ (dialog.getHoveredItem(), 1);
    const auto hovered = paint();
    EXPECT_TRUE (differ (plain, hovered, dialog.getChoiceArea (1)));
    EXPECT_FALSE (differ (plain, hovered, dialog.getChoiceArea (0)));

    // Leaving the dialog clears the hover first, so the comparison with the plain picture shows
    // the toggle's change and no leftover highlight.
    dialog.mouseExit (pressAt (dialog, { 1.0f, 1.0f }));
    dialog.mouseDown (pressAt (dialog, dialog.getToggleArea (1).getCentre()));
    EXPECT_TRUE (differ (plain, paint(), dialog.getToggleArea (1)));
}

TEST (NewWorkspaceConfirmation, AsksDestructivelyWithItsOwnWords)
{
    const auto confirm = makeNewWorkspaceConfirm();
    ASSERT_NE (confirm, nullptr);
    EXPECT_TRUE (confirm->isDestructive());
    EXPECT_EQ (confirm->getConfirmButton()->getButtonText(), "New Workspace");
    ASSERT_NE (confirm->getCancelButton(), nullptr);
    EXPECT_EQ (confirm->getCancelButton()->getButtonText(), "Cancel");
}
