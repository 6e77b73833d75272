// The MPE check card: it closes once whichever way, its size follows its rows and the window, its buttons
// report their indices, and the running mark turns only while a row runs.

#include "ui/midi/MpeCheckDialog.h"
#include "engine/settings/AppSettings.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
// The event names the same component as both target and origin, so the position must already be in
// that component's own coordinates. It goes straight to mouseDown, with no window on screen and no
// dispatch through the desktop.
juce::MouseEvent pressAt (juce::Component& c, juce::Point<float> at)
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at,
                             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, juce::Time(), at, juce::Time(), 1, false);
}

void paintOnce (MpeCheckDialog& dialog)
{
    // The image takes the dialog's current size, so setSize has to come before this; JUCE expects
    // an image to be wider and taller than zero.
    juce::Image image (juce::Image::ARGB, dialog.getWidth(), dialog.getHeight(), true);
    juce::Graphics g (image);
    dialog.paint (g);
}

struct CheckCard : ::testing::Test
{
    CheckCard()
    {
        // The UI scale lives in the shared app settings, not in the dialog, so it is set here to
        // keep the sizes below independent of an earlier test.
        getAppSettings().scale().setUiScalePercent (100);
        dialog.setSize (900, 700);
        dialog.onClose = [this] { ++closes; };
        dialog.onButton = [this] (int b) { pressed.push_back (b); };
    }

    MpeCheckDialog dialog;
    int closes = 0;
    std::vector<int> pressed;
};
} // namespace

TEST_F (CheckCard, ClosesOnceWhicheverWay)
{
    dialog.dismiss();
    dialog.dismiss();
    EXPECT_EQ (closes, 1);
    EXPECT_TRUE (dialog.isClosed());
    // Escape after the two dismissals must not report a second close; only the count matters here,
    // so the key's return value is left unchecked.
    dialog.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_EQ (closes, 1);

    for (int way = 0; way < 3; ++way)
    {
        // A closed card does not report again, so each way out gets a fresh dialog and its own
        // counter.
        MpeCheckDialog d;
        d.setSize (900, 700);
        int n = 0;
        d.onClose = [&] { ++n; };
        d.setContent ("Checking", { { MpeCheckLine::passed, "Sounds" } }, {});
        paintOnce (d);

        // Way 0 presses Close, which is the last area in the list, way 1 presses the window's
        // corner outside the card, and way 2 sends Escape.
        if (way == 0)
            d.mouseDown (pressAt (d, d.getButtonAreas().back().first.getCentre()));
        else if (way == 1)
            d.mouseDown (pressAt (d, { 2.0f, 2.0f }));
        else
            EXPECT_TRUE (d.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));

        EXPECT_EQ (n, 1) << way;
    }

    // Every key is taken; Escape with a modifier does not close
    MpeCheckDialog d;
    int n = 0;
    d.onClose = [&] { ++n; };
    EXPECT_TRUE (d.keyPressed (juce::KeyPress ('a')));
    EXPECT_TRUE (d.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_EQ (n, 0);
}

TEST_F (CheckCard, TheCardFollowsItsRowsAndTheWindow)
{
    dialog.setContent ("Result", { { MpeCheckLine::passed, "short" } }, {});
    auto card = dialog.getCardArea();
    EXPECT_FLOAT_EQ (card.getWidth(), 480.0f);
    // The height is a fixed 116, plus 18 for each text line and 6 for each row: 116 + 18 + 6 =
    // 140. That puts the top at (700 - 140) * 0.42 = 235.2, a little above centre.
    EXPECT_FLOAT_EQ (card.getHeight(), 116.0f + 18.0f + 6.0f);
    EXPECT_FLOAT_EQ (card.getY(), (700.0f - card.getHeight()) * 0.42f);

    // This makes 4000 characters, far more than the row will show: a row's text stops at four
    // lines, whatever its length.
    const auto tenLines = juce::String::repeatedString ("a long verdict text ", 200);
    dialog.setContent ("Result", { { MpeCheckLine::problem, tenLines }, { MpeCheckLine::information, "one\ntwo" } },
                       {});
    EXPECT_EQ (dialog.linesOfRow (0), 4);
    EXPECT_EQ (dialog.linesOfRow (1), 2) << "a line break adds a line";
    // Six lines in two rows give 116 + 108 + 12 = 236, so the capped row counts with its four
    // shown lines and not with its full text.
    EXPECT_FLOAT_EQ (dialog.getCardArea().getHeight(), 116.0f + (4 + 2) * 18.0f + 12.0f);

    // The two width rules meet at 520, where 520 - 40 is the full 480; at 500 the card takes 500 -
    // 40 = 460.
    dialog.setSize (500, 700);
    EXPECT_FLOAT_EQ (dialog.getCardArea().getWidth(), 460.0f)
        << "below 520 wide the card is 40 narrower than the window";
}

TEST_F (CheckCard, ButtonsReportTheirIndicesAndOnlyCloseCloses)
{
    dialog.setContent ("Result", { { MpeCheckLine::problem, "Bend moves every note" } },
                       { "Use Pitchwheel", "Check again" });
    paintOnce (dialog);
    // This is a reference into the dialog, so it is used only until the next setContent; after
    // that the areas are fetched again.
    const auto& areas = dialog.getButtonAreas();
    ASSERT_EQ (areas.size(), 3u);
    EXPECT_EQ (areas[0].second, 1) << "laid out from the right: the last action first";
    EXPECT_EQ (areas[1].second, 0);
    EXPECT_EQ (areas[2].second, MpeCheckDialog::closeIndex);
    EXPECT_LT (areas[1].first.getRight(), areas[0].first.getX());

    // Area 1 holds action 0 and area 0 holds action 1, so pressing them in this order must record
    // 0, then 1. The third press, at the card's centre, hits no button and adds nothing.
    dialog.mouseDown (pressAt (dialog, areas[1].first.getCentre()));
    dialog.mouseDown (pressAt (dialog, areas[0].first.getCentre()));
    dialog.mouseDown (pressAt (dialog, dialog.getCardArea().getCentre()));
    EXPECT_EQ (pressed, (std::vector<int> { 0, 1 }));
    EXPECT_EQ (closes, 0);

    // Without action buttons only Close is there
    dialog.setContent ("Result", {}, {});
    paintOnce (dialog);
    ASSERT_EQ (dialog.getButtonAreas().size(), 1u);
    EXPECT_EQ (dialog.getButtonAreas()[0].second, MpeCheckDialog::closeIndex);
}

TEST_F (CheckCard, TheMarkTurnsOnlyWhileARowRuns)
{
    dialog.setContent ("Checking", { { MpeCheckLine::passed, "Sounds" }, { MpeCheckLine::running, "Bend range" } }, {});
    EXPECT_TRUE (dialog.isSpinning());
    dialog.setContent ("Done", { { MpeCheckLine::passed, "Sounds" } }, {});
    EXPECT_FALSE (dialog.isSpinning());

    // The row is still running when the card is dismissed, so here the mark can only stop because
    // of the closing.
    dialog.setContent ("Checking", { { MpeCheckLine::running, "again" } }, {});
    dialog.dismiss();
    EXPECT_FALSE (dialog.isSpinning()) << "closing stops the mark";
}
