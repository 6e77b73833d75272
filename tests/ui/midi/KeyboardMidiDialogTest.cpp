// The Computer Keyboard window: its key grid per layout, the rectangles and pixels it paints, and what its presses
// ask of the roll.

#include "ui/midi/KeyboardMidiDialog.h"
#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <vector>

using namespace velmora::ui;

namespace keyboardmididialogtest
{
namespace
{
juce::MouseEvent pressAt (juce::Component& c, juce::Point<float> at)
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at,
                             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, juce::Time(), at, juce::Time(), 1, false);
}

juce::Image paintInto (KeyboardMidiDialog& window)
{
    juce::Image image (juce::Image::ARGB, window.getWidth(), window.getHeight(), true);
    juce::Graphics g (image);
    window.paintEntireComponent (g, false);
    return image;
}

/** The roll's state the window points at. */
struct RollKeyboardState
{
    bool on = false;
    int octave = 3;
    std::map<int, int> held;
    std::vector<bool> toggles;
    std::vector<int> octaves;
    int closes = 0;

    void attach (KeyboardMidiDialog& window)
    {
        window.keyboardMidiOn = &on;
        window.octave = &octave;
        window.heldKeys = &held;
        window.onToggle = [this] (bool v) { toggles.push_back (v), on = v; };
        window.onOctaveChange = [this] (int o) { octaves.push_back (o), octave = o; };
        window.onClose = [this] { ++closes; };
    }
};

class KeyboardMidiDialogTest : public ::testing::Test
{
protected:
    void SetUp() override { getAppSettings().setInt ("keyboardLayout", 0, false); }
    void TearDown() override { getAppSettings().setInt ("keyboardLayout", 0, false); }

    KeyboardMidiDialog window;
    RollKeyboardState state;
};
} // namespace

TEST (KeyboardMidiDialogCells, EachLayoutLabelsItsCellsAndKeepsTheSemitones)
{
    struct Case
    {
        int layout, row, column;
        char label;
        int semitone;
    };

    for (const auto& c :
         { Case { 0, 0, 1, '2', 13 }, Case { 0, 1, 0, 'Q', 12 }, Case { 0, 1, 9, 'P', 28 }, Case { 0, 2, 8, ';', 15 },
           Case { 0, 3, 0, 'Z', 0 }, Case { 0, 3, 7, ',', 12 }, Case { 0, 3, 9, '/', 16 }, Case { 1, 1, 0, 'A', 12 },
           Case { 1, 1, 1, 'Z', 14 }, Case { 1, 3, 0, 'W', 0 }, Case { 1, 3, 6, ',', 11 }, Case { 1, 3, 7, ';', 12 },
           Case { 1, 3, 8, ':', 14 }, Case { 1, 3, 9, '!', 16 }, Case { 1, 2, 8, 'M', 15 }, Case { 2, 1, 5, 'Z', 21 },
           Case { 2, 3, 0, 'Y', 0 }, Case { 2, 3, 6, 'M', 11 } })
    {
        const auto cell = KeyboardMidiDialog::cellsForLayout (c.layout)[(size_t) c.row][(size_t) c.column];
        EXPECT_EQ (cell.label, (juce::juce_wchar) c.label) << c.layout << " " << c.row << " " << c.column;
        EXPECT_EQ (cell.keyCode, (int) c.label);
        EXPECT_EQ (cell.semitone, c.semitone);
        EXPECT_EQ (cell.black, c.row == 0 || c.row == 2);
    }

    // The empty cells of the black rows
    const auto qwerty = KeyboardMidiDialog::cellsForLayout (0);

    for (const auto& [row, column] : { std::pair { 0, 0 }, { 0, 3 }, { 0, 7 }, { 2, 2 }, { 2, 6 }, { 2, 9 } })
        EXPECT_EQ (qwerty[(size_t) row][(size_t) column].semitone, -1) << row << " " << column;
}

TEST_F (KeyboardMidiDialogTest, PaintStoresTheLayoutRectanglesAndDrawsTheSwitch)
{
    EXPECT_TRUE (window.getOnOffBounds().isEmpty()) << "nothing to hit before the first paint";
    EXPECT_EQ (window.getBounds(), juce::Rectangle<int> (0, 0, 380, 420));
    state.attach (window);

    auto image = paintInto (window);
    EXPECT_EQ (window.getOnOffBounds(), juce::Rectangle<float> (12.0f, 331.0f, 356.0f, 32.0f));
    EXPECT_EQ (window.getCloseBounds(), juce::Rectangle<float> (348.0f, 18.0f, 20.0f, 20.0f));
    EXPECT_EQ (window.getOctaveDownBounds(), juce::Rectangle<float> (112.0f, 293.0f, 34.0f, 24.0f));
    EXPECT_EQ (window.getOctaveUpBounds(), juce::Rectangle<float> (152.0f, 293.0f, 34.0f, 24.0f));

    // Three pills 4 apart on y 46, centred on the window as a group
    const auto first = window.getLayoutPillBounds (0), last = window.getLayoutPillBounds (2);
    EXPECT_FLOAT_EQ (first.getY(), 46.0f);
    EXPECT_FLOAT_EQ (first.getHeight(), 22.0f);
    EXPECT_NEAR (window.getLayoutPillBounds (1).getX() - first.getRight(), 4.0f, 1.0e-3f);
    EXPECT_NEAR ((first.getX() + last.getRight()) / 2.0f, 190.0f, 1.0e-3f);

    // Ten cells a row, 3 apart: kw = (380 - 24 - 27) / 10
    EXPECT_EQ (window.getKeyCellBounds (3, 0), juce::Rectangle<float> (12.0f, 237.0f, 32.9f, 42.0f));
    EXPECT_NEAR (window.getKeyCellBounds (3, 9).getRight(), 368.0f, 1.0e-3f);

    // Off: the bar's grey gradient; a white key's unlit fill
    const auto off = image.getPixelAt (30, 347);
    EXPECT_LT (std::abs ((int) off.getRed() - (int) off.getBlue()), 16);
    EXPECT_LT (off.getBrightness(), 0.2f);

    const auto accent = juce::Colour (getThemeManager().getAccentColour());
    state.on = true;
    state.held[(int) 'Z'] = 36;
    image = paintInto (window);

    // On: the bar takes the accent's tint; the held Z cell glows in the accent, its neighbour X stays unlit
    const auto lit = image.getPixelAt (20, 275), unlit = image.getPixelAt (55, 275);
    EXPECT_NE (lit, unlit);
    const auto distance = [] (juce::Colour a, juce::Colour b)
    {
        return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen())
               + std::abs (a.getBlue() - b.getBlue());
    };
    EXPECT_LT (distance (lit, accent), distance (unlit, accent));
    EXPECT_NE (image.getPixelAt (30, 347), off) << "the ON bar is drawn in the accent";

    // With input off no cell is lit, even while the roll still lists held keys
    state.on = false;
    EXPECT_EQ (paintInto (window).getPixelAt (20, 275), image.getPixelAt (55, 275));
}

TEST_F (KeyboardMidiDialogTest, PressesAskTheRollAndTheOctaveStaysInItsRange)
{
    state.attach (window);
    paintInto (window);

    window.mouseDown (pressAt (window, window.getOnOffBounds().getCentre()));
    EXPECT_EQ (state.toggles, (std::vector<bool> { true }));
    window.mouseDown (pressAt (window, window.getOnOffBounds().getCentre()));
    EXPECT_EQ (state.toggles, (std::vector<bool> { true, false }));

    window.mouseDown (pressAt (window, window.getOctaveUpBounds().getCentre()));
    window.mouseDown (pressAt (window, window.getOctaveDownBounds().getCentre()));
    EXPECT_EQ (state.octaves, (std::vector<int> { 4, 3 }));

    state.octaves.clear();
    state.octave = 8;
    window.mouseDown (pressAt (window, window.getOctaveUpBounds().getCentre()));
    state.octave = 0;
    window.mouseDown (pressAt (window, window.getOctaveDownBounds().getCentre()));
    EXPECT_TRUE (state.octaves.empty()) << "no octave outside 0..8 is asked for";

    // The close box lies in the header; the rest of the header drags and closes nothing
    window.mouseDown (pressAt (window, { 100.0f, 10.0f }));
    window.mouseUp (pressAt (window, { 100.0f, 10.0f }));
    EXPECT_EQ (state.closes, 0);
    window.mouseDown (pressAt (window, window.getCloseBounds().getCentre()));
    EXPECT_EQ (state.closes, 1);
}

TEST_F (KeyboardMidiDialogTest, APillWritesTheLayoutSettingAndEmptyPointersShowOffAndOctaveThree)
{
    paintInto (window);
    window.mouseDown (pressAt (window, window.getLayoutPillBounds (2).getCentre()));
    EXPECT_EQ (getAppSettings().getInt ("keyboardLayout"), 2);
    window.mouseDown (pressAt (window, window.getLayoutPillBounds (1).getCentre()));
    EXPECT_EQ (getAppSettings().getInt ("keyboardLayout"), 1);

    // Without callbacks or pointers the other presses change nothing and nothing breaks
    for (const auto& r :
         { window.getOnOffBounds(), window.getOctaveUpBounds(), window.getOctaveDownBounds(), window.getCloseBounds() })
        window.mouseDown (pressAt (window, r.getCentre()));

    KeyboardMidiDialog fresh;
    RollKeyboardState off;
    off.attach (fresh);
    EXPECT_EQ (paintInto (window).getPixelAt (30, 347), paintInto (fresh).getPixelAt (30, 347));
}

TEST_F (KeyboardMidiDialogTest, HeldKeysStayLitByKeyCodeAcrossLayouts)
{
    state.attach (window);
    state.on = true;
    paintInto (window);

    // A point of each cell clear of its labels: near its lower left corner
    const auto fillOf = [this] (const juce::Image& image, int row, int column)
    {
        const auto r = window.getKeyCellBounds (row, column);
        return image.getPixelAt (juce::roundToInt (r.getX() + 4.0f), juce::roundToInt (r.getBottom() - 5.0f));
    };
    const auto accent = juce::Colour (getThemeManager().getAccentColour());
    const auto nearAccent = [&accent] (juce::Colour c)
    {
        return std::abs (c.getRed() - accent.getRed()) + std::abs (c.getGreen() - accent.getGreen())
               + std::abs (c.getBlue() - accent.getBlue());
    };

    // "," and "Q" play the same note (semitone 12) in QWERTY, and each lights its own cell
    state.held = { { (int) ',', 48 }, { (int) 'Q', 48 }, { (int) 'Z', 36 } };
    auto image = paintInto (window);
    const auto unlit = fillOf (image, 3, 1); // X
    for (const auto& [row, column] : { std::pair { 3, 7 }, { 1, 0 }, { 3, 0 } })
        EXPECT_LT (nearAccent (fillOf (image, row, column)), nearAccent (unlit)) << row << " " << column;

    // Switching to AZERTY while they are held relabels the cells at once; the keys stay lit by their code: Z is now
    // the upper row's second key, and the cells that became W and ";" are no longer lit
    window.mouseDown (pressAt (window, window.getLayoutPillBounds (1).getCentre()));
    image = paintInto (window);
    EXPECT_EQ (KeyboardMidiDialog::cellsForLayout (1)[1][1].keyCode, (int) 'Z');
    EXPECT_LT (nearAccent (fillOf (image, 1, 1)), nearAccent (fillOf (image, 1, 2)));
    EXPECT_EQ (fillOf (image, 3, 0), fillOf (image, 3, 1)) << "W is not held";
    EXPECT_EQ (fillOf (image, 3, 7), fillOf (image, 3, 1)) << "\";\" is not held";
    EXPECT_LT (nearAccent (fillOf (image, 3, 6)), nearAccent (fillOf (image, 3, 1))) << "\",\" moved here";
    EXPECT_EQ (fillOf (image, 1, 0), fillOf (image, 1, 2)) << "A is not held";
}
} // namespace keyboardmididialogtest
