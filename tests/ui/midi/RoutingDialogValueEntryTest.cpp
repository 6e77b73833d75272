// The MIDI Settings dialog's value entry card: opened from the fifth chip of each range row and the offset's value
// box, what typing leaves in it and what applying stores, which clicks and keys close it, and how it is painted.

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "support/GuiTestHelpers.h"
#include "ui/midi/RoutingDialog.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace routingdialogvalueentrytest
{
namespace
{
using Area = RoutingDialog::Area;

class ValueEntryCard : public ::testing::Test
{
protected:
    RoutingDialog dialog;
    juce::StringArray calls;
    int closes = 0;

    void SetUp() override
    {
        AppSettings::resetInstanceForTests();
        getAppSettings().scale().setUiScalePercent (100);
        dialog.setSize (1000, 900);
        dialog.onSettingsChanged = [this]
        {
            calls.add ("settings " + juce::String (dialog.monoBendRange) + " " + juce::String (dialog.mpePitchBendRange)
                       + " " + juce::String (dialog.mpeManagerBendRange));
        };
        dialog.onPlaybackOffsetChanged = [this] (int ms) { calls.add ("offset " + juce::String (ms)); };
        dialog.onClose = [this] { ++closes; };
    }

    void TearDown() override { AppSettings::resetInstanceForTests(); }

    juce::StringArray paint()
    {
        testsupport::paintComponent (dialog);
        return dialog.getPaintedTexts();
    }

    void click (juce::Point<float> p)
    {
        dialog.mouseDown (testsupport::mouseEventAt (dialog, p));
        paint();
    }

    /** Presses keys: a character each, '\b' Backspace, '\n' Return, '\x1b' Escape. */
    bool type (const juce::String& keys)
    {
        bool consumed = true;

        for (auto ch : keys)
        {
            const auto key = ch == '\b'   ? juce::KeyPress (juce::KeyPress::backspaceKey)
                             : ch == '\n' ? juce::KeyPress (juce::KeyPress::returnKey)
                             : ch == 0x1b ? juce::KeyPress (juce::KeyPress::escapeKey)
                                          : juce::KeyPress ((int) ch, {}, ch);
            consumed = dialog.keyPressed (key) && consumed;
        }

        return consumed;
    }

    const RoutingDialog::HitAreas& hit() const { return dialog.getHitAreas(); }
};
} // namespace

//==============================================================================
// What typing leaves in the card, the hint it shows, and what Return then stores through which callback
TEST_F (ValueEntryCard, TypingAndApplyingFollowTheKindsDigitsAndRange)
{
    struct Case
    {
        int kind, stored;
        const char* keys;
        const char* typed;
        bool hint;
        const char* call; ///< "" when nothing is stored
        int after;
    };

    const Case cases[] = {
        { RoutingDialog::perNoteEntry, 48, "\b\b123", "12", false, "settings 12 12 2", 12 },
        { RoutingDialog::perNoteEntry, 48, "\b\b97", "97", true, "settings 12 96 2", 96 },
        { RoutingDialog::perNoteEntry, 48, "\b\b0", "0", true, "", 48 },
        { RoutingDialog::perNoteEntry, 48, "\b\b\b", "", false, "", 48 },
        { RoutingDialog::perNoteEntry, 48, "\b\b-+5", "5", false, "settings 12 5 2", 5 },
        { RoutingDialog::pitchWheelEntry, 12, "\b7", "17", false, "settings 17 48 2", 17 },
        { RoutingDialog::globalEntry, 2, "4", "24", false, "settings 12 48 24", 24 },
        { RoutingDialog::offsetEntry, 0, "-11", "-11", false, "offset -11", -11 },
        { RoutingDialog::offsetEntry, 0, "300", "300", true, "offset 250", 250 },
        { RoutingDialog::offsetEntry, 0, "-3001", "-300", true, "offset -250", -250 },
        { RoutingDialog::offsetEntry, 0, "--", "", false, "offset 0", 0 },
        { RoutingDialog::offsetEntry, 0, "-7+", "7", false, "offset 7", 7 },
        { RoutingDialog::offsetEntry, 0, "+", "", false, "offset 0", 0 },
        { RoutingDialog::offsetEntry, -11, "\b\b", "-", false, "offset 0", 0 },
        { RoutingDialog::offsetEntry, 20, "a.", "20", false, "offset 20", 20 },
    };

    for (const auto& c : cases)
    {
        calls.clear();
        dialog.monoBendRange = 12;
        dialog.mpePitchBendRange = 48;
        dialog.mpeManagerBendRange = 2;
        dialog.playOffsetMs = 0;
        auto& member = c.kind == RoutingDialog::offsetEntry    ? dialog.playOffsetMs
                       : c.kind == RoutingDialog::perNoteEntry ? dialog.mpePitchBendRange
                       : c.kind == RoutingDialog::globalEntry  ? dialog.mpeManagerBendRange
                                                               : dialog.monoBendRange;
        member = c.stored;

        dialog.openRangeEdit (c.kind);
        EXPECT_TRUE (type (c.keys)) << c.keys;
        EXPECT_EQ (dialog.editText, juce::String (c.typed)) << c.keys;

        const auto texts = paint();
        const auto* hintText = c.kind == RoutingDialog::offsetEntry ? "-250 to 250 ms" : "1-96 semitones";
        EXPECT_EQ (texts.contains (hintText), c.hint) << c.keys;

        type ("\n");
        EXPECT_EQ (dialog.editKind, -1) << c.keys;
        EXPECT_TRUE (dialog.editText.isEmpty());
        EXPECT_EQ (member, c.after) << c.keys;
        EXPECT_EQ (calls.joinIntoString ("|"), juce::String (c.call)) << c.keys;
    }

    EXPECT_EQ (closes, 0);
}

// The fifth chip of each row opens its kind with the stored value, the offset's value box the offset's, 0 as empty
TEST_F (ValueEntryCard, TheFifthChipsAndTheOffsetBoxOpenTheirCards)
{
    dialog.mpeWheelEnabled = true;
    paint();
    click (hit().chips[0][4].getCentre());
    EXPECT_EQ (dialog.editKind, RoutingDialog::perNoteEntry);
    EXPECT_EQ (dialog.editText, "48");
    auto texts = paint();
    EXPECT_TRUE (texts.contains ("MPE Per-Note Range"));
    EXPECT_TRUE (texts.contains ("How far a single note can slide on its own channel."));
    EXPECT_TRUE (texts.contains (" st"));
    EXPECT_FALSE (hit().card.isEmpty());
    dialog.cancelEdit();
    paint();

    click (hit().chips[1][4].getCentre());
    EXPECT_EQ (dialog.editKind, RoutingDialog::globalEntry);
    EXPECT_EQ (dialog.editText, "2");
    EXPECT_TRUE (paint().contains ("Global Wheel Range"));
    dialog.cancelEdit();

    dialog.midiOutputMode = 1;
    paint();
    click (hit().chips[2][4].getCentre());
    EXPECT_EQ (dialog.editKind, RoutingDialog::pitchWheelEntry);
    EXPECT_EQ (dialog.editText, "12");
    EXPECT_TRUE (paint().contains ("Pitch Wheel Range"));
    dialog.cancelEdit();

    dialog.activeTab = 2;
    paint();
    click (hit().offsetValue.getCentre());
    EXPECT_EQ (dialog.editKind, RoutingDialog::offsetEntry);
    EXPECT_TRUE (dialog.editText.isEmpty());
    texts = paint();
    EXPECT_TRUE (texts.contains ("Playback Offset"));
    EXPECT_TRUE (texts.contains ("Milliseconds. Negative sends the scrivet early, positive late."));
    EXPECT_TRUE (texts.contains (" ms"));
    EXPECT_TRUE (calls.isEmpty());

    // A card typed into shows on the chip as the custom value once applied
    dialog.activeTab = 0;
    dialog.midiOutputMode = 0;
    dialog.openRangeEdit (RoutingDialog::perNoteEntry);
    type ("\b\b33\n");
    EXPECT_TRUE (paint().contains (juce::String::fromUTF8 ("\xc2\xb1") + "33"));
    EXPECT_TRUE (hit().card.isEmpty());
}

// Escape closes the card first and the dialog only the second time; Return applies; every key is the card's
TEST_F (ValueEntryCard, TheFirstEscapeClosesTheCardTheSecondTheDialog)
{
    paint();
    click (hit().chips[0][4].getCentre());
    ASSERT_EQ (dialog.editKind, RoutingDialog::perNoteEntry);

    EXPECT_TRUE (dialog.keyPressed (juce::KeyPress ('x', juce::ModifierKeys::ctrlModifier, 'x')));
    EXPECT_TRUE (dialog.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_EQ (dialog.editKind, RoutingDialog::perNoteEntry); // Shift+Escape is no Escape of the card
    EXPECT_EQ (closes, 0);

    type ("\x1b");
    EXPECT_EQ (dialog.editKind, -1);
    EXPECT_EQ (closes, 0);
    EXPECT_EQ (dialog.mpePitchBendRange, 48);

    type ("\x1b");
    EXPECT_EQ (closes, 1);
    EXPECT_TRUE (calls.isEmpty());

    // Without a card, other keys pass on to the window
    EXPECT_FALSE (dialog.keyPressed (juce::KeyPress ('5', {}, '5')));
}

// Apply commits, Cancel cancels, the card itself ignores clicks and any point outside it cancels only the card
TEST_F (ValueEntryCard, ClicksOnTheCardAndAroundIt)
{
    paint();
    paint(); // the panel settles on the tab's height
    const auto chip = hit().chips[0][4];
    click (chip.getCentre());
    type ("\b\b36");
    ASSERT_FALSE (hit().card.isEmpty());
    const auto card = hit().card;

    click ({ card.getCentreX(), card.getY() + 20.0f }); // the title
    EXPECT_EQ (dialog.editKind, RoutingDialog::perNoteEntry);
    EXPECT_EQ (dialog.editText, "36");

    click (hit().cardApply.getCentre());
    EXPECT_EQ (dialog.editKind, -1);
    EXPECT_EQ (dialog.mpePitchBendRange, 36);
    EXPECT_EQ (calls, juce::StringArray ({ "settings 12 36 2" }));

    // The dimmed panel around the card, over the Pitch Wheel segment: the card closes and the segment does not react
    click (chip.getCentre());
    ASSERT_EQ (dialog.editKind, RoutingDialog::perNoteEntry);
    type ("\b\b5");
    const auto behind = hit().modes[1];
    ASSERT_FALSE (hit().card.intersects (behind));
    click (behind.getCentre());
    EXPECT_EQ (dialog.editKind, -1);
    EXPECT_EQ (dialog.mpePitchBendRange, 36);
    EXPECT_EQ (dialog.midiOutputMode, 0);

    // Outside the panel: only the card closes
    click (chip.getCentre());
    click ({ 5.0f, 5.0f });
    EXPECT_EQ (dialog.editKind, -1);
    EXPECT_EQ (closes, 0);

    click (chip.getCentre());
    click (hit().cardCancel.getCentre());
    EXPECT_EQ (dialog.editKind, -1);
    EXPECT_EQ (calls.size(), 1);
    EXPECT_TRUE (hit().cardApply.isEmpty() && hit().cardCancel.isEmpty());
}

// The card painted at 100 % and, through the editor's transform, at 200 %: the dimmed panel, the card, its box,
// the amber hint and the Apply button in the accent, at the same logical places
TEST_F (ValueEntryCard, TheCardPaintsAtOneAndTwiceTheScale)
{
    dialog.activeTab = 2;
    paint();
    const auto beforePanel = testsupport::paintComponent (dialog);
    dialog.openRangeEdit (RoutingDialog::offsetEntry);
    type ("300");
    paint();
    const auto card = hit().card, apply = hit().cardApply, cancel = hit().cardCancel;
    EXPECT_FLOAT_EQ (card.getWidth(), 320.0f);
    EXPECT_FLOAT_EQ (card.getHeight(), 176.0f);
    EXPECT_EQ (card.getCentre(), hit().panel.getCentre());
    EXPECT_FLOAT_EQ (apply.getRight(), card.getRight() - 14.0f);
    EXPECT_FLOAT_EQ (cancel.getX(), card.getX() + 14.0f);
    EXPECT_FLOAT_EQ (apply.getWidth(), 140.0f);
    EXPECT_FLOAT_EQ (apply.getY(), card.getY() + 114.0f);

    const auto accent = juce::Colour (getThemeManager().getAccentColour());

    for (const float scale : { 1.0f, 2.0f })
    {
        juce::Image image (juce::Image::ARGB, (int) (1000 * scale), (int) (900 * scale), true);
        {
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (scale));
            dialog.paintEntireComponent (g, false);
        }

        const auto at = [&] (float x, float y) { return image.getPixelAt ((int) (x * scale), (int) (y * scale)); };

        // The panel outside the card is darker than without the card
        const auto panelPoint = juce::Point<float> (hit().panel.getX() + 10.0f, hit().panel.getBottom() - 10.0f);
        EXPECT_LT (at (panelPoint.x, panelPoint.y).getBrightness(),
                   beforePanel.getPixelAt ((int) panelPoint.x, (int) panelPoint.y).getBrightness())
            << scale;

        // The card's face, the input box's darker face left of the text, the amber hint, Apply in the accent
        const auto face = at (card.getX() + 20.0f, card.getY() + 56.0f);
        EXPECT_NEAR (face.getRed(), 0x1a, 4) << scale;
        EXPECT_NEAR (face.getBlue(), 0x20, 4) << scale;
        const auto box = at (card.getX() + 46.0f, card.getY() + 66.0f);
        EXPECT_NEAR (box.getRed(), 0x0d, 3) << scale;

        int amber = 0;

        for (float x = card.getX(); x < card.getRight(); x += 0.5f)
            for (float y = card.getY() + 98.0f; y < card.getY() + 110.0f; y += 0.5f)
                if (const auto p = at (x, y); p.getRed() > 0xd0 && p.getGreen() > 0x90 && p.getBlue() < 0x60)
                    ++amber;

        EXPECT_GT (amber, (int) (8 * scale * scale)) << scale;

        const auto applyFace = at (apply.getX() + 6.0f, apply.getBottom() - 6.0f);
        EXPECT_GT (applyFace.getGreen() + applyFace.getRed() + applyFace.getBlue(), 40) << scale;
        EXPECT_NEAR (applyFace.getHue(), accent.getHue(), 0.08f) << scale;
    }

    // Without a too large value the hint goes
    type ("\b");
    EXPECT_FALSE (paint().contains ("-250 to 250 ms"));
}

} // namespace routingdialogvalueentrytest
