// The MPE & PITCH tab of the MIDI Settings dialog: output mode, base note, bend ranges, synth compatibility and
// the bend-range setup messages.

#include "ui/midi/RoutingDialog.h"

#include "engine/settings/AppSettings.h"
#include "ui/midi/RoutingDialogPaint.h"
#include "ui/widgets/Fonts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

using namespace routingpaint;

namespace
{
// One row of presets for each ChipRow, in bend range units shown after a plus-minus sign.
// drawRangeChips reads this table for its labels and clickMpeTab reads it for the value to set, so
// a change here keeps the two in step. Both loop over exactly four presets per row.
constexpr std::array<std::array<int, 4>, 3> chipPresets { { { 2, 12, 24, 48 }, { 1, 2, 7, 12 }, { 2, 12, 24, 48 } } };

float widthOf (const juce::Font& font, const juce::String& s) { return font.getStringWidthFloat (s); }

const juce::String plusMinus = juce::String::fromUTF8 ("\xc2\xb1");

/** A 30 by 15 switch; off is filled in offFill. */
void drawSwitch (juce::Graphics& g, juce::Rectangle<float> r, bool on, juce::Colour accent, juce::Colour offFill)
{
    g.setColour (on ? accent.withAlpha (0.4f) : offFill);
    g.fillRoundedRectangle (r, 7.5f);
    g.setColour (on ? accent : hint);
    // The knob is 13 wide with a 1 pixel margin. In a 30 wide switch it sits at x + 1 when off and
    // x + 16 when on.
    g.fillEllipse (on ? r.getRight() - 1.0f - 13.0f : r.getX() + 1.0f, r.getY() + 1.0f, 13.0f, 13.0f);
}
} // namespace

//==============================================================================
void RoutingDialog::paintMpeTab (Column& c)
{
    // c.y is the running layout cursor: each block draws at it and then moves it down, so the
    // order of the blocks is their order on screen. Painting also stores the rectangles in hit
    // that clickMpeTab tests later, so drawn shape and click area come from the same numbers.
    auto& g = c.g;
    const float N = c.x, W = c.width;

    drawSectionHeader (c, "MODE");
    static const char* const modes[] = { "MPE (Polyphonic)", "Pitch Wheel" };

    for (int i = 0; i < 2; ++i)
    {
        const Area r (N + (float) i * W / 2.0f, c.y, W / 2.0f, 28.0f);
        hit.modes[(size_t) i] = r;
        const bool selected = midiOutputMode == i;
        drawSegment (g, roundedCorners (r, 3.0f, i == 0, i == 1, i == 0, i == 1), r, selected, c.accent);
        g.setColour (selected ? bright : unselected);
        g.setFont (makeUiFontSemiBold (12.0f));
        text (g, modes[i], r, juce::Justification::centred);
    }

    // The divider goes in after both segments, because the fill of the second one would otherwise
    // cover half of it.
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.drawLine (N + W / 2.0f, c.y + 2.0f, N + W / 2.0f, c.y + 26.0f, 1.0f);
    c.y += 38.0f;

    // Base note: the rule lives in the settings, not in the dialog
    const float b = juce::jmax (150.0f, widthOf (makeUiFont (12.0f), "Base Note") + 12.0f);
    g.setColour (label);
    g.setFont (makeUiFont (12.0f));
    text (g, "Base Note", { N, c.y, b - 12.0f, 24.0f }, juce::Justification::centredLeft);
    // The rule is read from the settings on each paint, and a click only reports the chosen index
    // through onBaseNoteChosen. A value outside 0 to 2 leaves all three segments unselected.
    const int baseRule = getAppSettings().getInt ("mpeBaseMode");
    static const char* const bases[] = { "First point", "Last point", "Middle" };

    for (int i = 0; i < 3; ++i)
    {
        // The three segments share what the label column leaves. With W = 450 and b = 150 each is
        // 100 wide, starting at N + 150, N + 250 and N + 350.
        const float w = (W - b) / 3.0f;
        const Area r (N + b + (float) i * w, c.y, w, 24.0f);
        hit.baseNotes[(size_t) i] = r;
        drawSegment (g, roundedCorners (r, 3.0f, i == 0, i == 2, i == 0, i == 2), r, baseRule == i, c.accent);
        g.setColour (baseRule == i ? bright : unselected);
        g.setFont (makeUiFontSemiBold (11.0f));
        text (g, bases[i], r, juce::Justification::centred);
    }

    c.y += 26.0f;
    g.setColour (hint);
    g.setFont (makeUiFont (10.0f));
    text (g, "The key a bent note sends. Per note: right-click its dotted base line.", { N, c.y, W, 14.0f },
          juce::Justification::centredLeft);
    c.y += 16.0f;

    drawSectionHeader (c, "PITCH BEND");
    c.y += 6.0f;

    // Pitch wheel mode has a single bend range, so it needs just one chip row. Any other mode
    // value gets the MPE section with its per-note and global ranges.
    if (midiOutputMode == 1)
    {
        const float p = juce::jmax (120.0f, widthOf (makeUiFont (12.0f), "Bend Range") + 12.0f);
        g.setColour (label);
        g.setFont (makeUiFont (12.0f));
        text (g, "Bend Range", { N, c.y, p - 12.0f, 20.0f }, juce::Justification::centredLeft);
        drawRangeChips (c, N + p, c.y, ChipRow::pitchWheel);
        // drawRangeChips leaves c.y alone, so the caller makes the room. The chips reach from 3
        // above the cursor to 25 below it, which leaves a gap of 9 before the amber line.
        c.y += 34.0f;
        g.setColour (warningAmber);
        g.setFont (makeUiFontSemiBold (11.0f));
        text (g,
              "Set your synth's bend range to " + juce::String (monoBendRange) + " up / " + juce::String (monoBendRange)
                  + " down to match.",
              { N, c.y, W, 16.0f }, juce::Justification::centredLeft);
        c.y += 20.0f;
        g.setColour (juce::Colours::white.withAlpha (0.4f));
        g.setFont (makeUiFont (10.5f));
        text (g, "All notes on ch1. Pitch wheel follows the active bend curve.", { N, c.y, W, 14.0f },
              juce::Justification::centredLeft);
        c.y += 18.0f;
    }
    else
    {
        drawMpeSection (c);
    }

    drawSectionHeader (c, "SETUP MESSAGES");
    c.y += 4.0f;
    g.setColour (label);
    g.setFont (makeUiFont (12.0f));
    text (g, "Bend range setup", { N, c.y, W, 20.0f }, juce::Justification::centredLeft);
    // drawPills writes three rectangles through the raw pointer, one for each label, so setupPills
    // must hold at least three.
    drawPills (c, N + juce::jmax (120.0f, widthOf (makeUiFont (12.0f), "Bend range setup") + 14.0f),
               { "Every play", "Once", "Off" }, bendSetup, hit.setupPills.data());
    c.y += 28.0f;
    static const char* const setupHelp[] = {
        "Re-sends the bend range (RPN 0) at every play start, so the synth always matches.",
        "Sends it once - when a setting changes or the synth reloads. Not on every play.",
        "Sends nothing: set your synth's bend range to match Velmora's yourself."
    };
    g.setColour (hint);
    g.setFont (makeUiFont (10.0f));
    // The clamp keeps the array index valid whatever bendSetup holds. A value of 5 would show the
    // last help text, while drawPills would highlight no pill.
    text (g, setupHelp[juce::jlimit (0, 2, bendSetup)], { N, c.y, W - 20.0f, 16.0f }, juce::Justification::centredLeft);
    c.y += 22.0f;
}

// Draws the part of the tab for standard MPE and multi-channel output, moving c.y past each block
// it shows. The blocks depend on mpeWheelEnabled, multiChannelOut and the advanced state, so the
// total height varies and paintMpeTab goes on from wherever the cursor ends.
void RoutingDialog::drawMpeSection (Column& c)
{
    auto& g = c.g;
    const float N = c.x, W = c.width;
    const auto labelFont = makeUiFont (12.0f);
    const float gCol = juce::jmax (100.0f, widthOf (labelFont, "Global Wheel") + 8.0f);
    // Both chip rows start at N + m, so m must clear the longer label and also the wheel switch.
    // The switch ends at gCol + 34, so gCol + 42 keeps 8 pixels free before the first chip.
    const float m = juce::jmax (150.0f, widthOf (labelFont, "MPE Bend Range") + 12.0f, gCol + 42.0f);

    g.setColour (label);
    g.setFont (labelFont);
    text (g, "MPE Bend Range", { N, c.y, m - 12.0f, 20.0f }, juce::Justification::centredLeft);
    drawRangeChips (c, N + m, c.y, ChipRow::perNote);
    c.y += 32.0f;

    g.setColour (mpeWheelEnabled ? label : switchOff);
    g.setFont (labelFont);
    text (g, "Global Wheel", { N, c.y, gCol, 20.0f }, juce::Justification::centredLeft);
    hit.wheelSwitch = { N + gCol + 4.0f, c.y + 2.0f, 30.0f, 15.0f };
    drawSwitch (g, hit.wheelSwitch, mpeWheelEnabled, c.accent, juce::Colour (0x33ffffff));

    if (mpeWheelEnabled)
        drawRangeChips (c, N + m, c.y, ChipRow::global);

    // The step is the same with or without the global chips, so the hint below stays put when the
    // wheel is switched. The chips end 25 below the cursor and just fit.
    c.y += 26.0f;
    g.setColour (hint);
    g.setFont (makeUiFont (10.0f));
    text (g,
          mpeWheelEnabled ? "Ch1 pitch wheel - bends every sounding note together (MPE convention: 2)"
                          : "Off - per-note bend only. Turn on to also bend every sounding note with the wheel.",
          { N, c.y, W - 20.0f, 16.0f }, juce::Justification::centredLeft);
    c.y += 14.0f;

    if (mpeWheelEnabled)
    {
        g.setColour (note);
        // Still uses the 10 point font set for the hint above; only the colour changes.
        text (g, "Always recorded and correct on playback; live preview needs synth master-bend support.",
              { N, c.y, W - 20.0f, 14.0f }, juce::Justification::centredLeft);
        c.y += 20.0f;
    }
    else
    {
        // This branch adds 4 where the other adds 20, so turning the wheel on pushes the rest of
        // the tab down by 16.
        c.y += 4.0f;
    }

    drawSectionHeader (c, "SYNTH COMPATIBILITY");
    c.y += 4.0f;
    g.setColour (multiChannelOut ? label : switchOff);
    g.setFont (labelFont);
    text (g, "Multi-channel", { N, c.y, gCol + 40.0f, 20.0f }, juce::Justification::centredLeft);
    // Placed from the measured label width, not from gCol, so the switch follows its text
    // directly.
    hit.multiSwitch = { N + widthOf (labelFont, "Multi-channel") + 10.0f, c.y + 2.0f, 30.0f, 15.0f };
    drawSwitch (g, hit.multiSwitch, multiChannelOut, c.accent, juce::Colour (0xff1e293b));

    if (multiChannelOut)
    {
        float x = hit.multiSwitch.getRight() + 16.0f;
        g.setColour (unselected);
        g.setFont (makeUiFont (11.0f));
        text (g, "Ch", { x, c.y, 20.0f, 20.0f }, juce::Justification::centred);
        x += 22.0f;
        // Counts the step buttons as they are drawn: 0 and 1 lower and raise multiChLo, 2 and 3 do
        // the same for multiChHi. clickMpeTab relies on this order, so the calls below must not be
        // rearranged without changing it too.
        int step = 0;

        // Both lambdas capture x by reference and move it past what they drew, so the order of the
        // calls is the layout from left to right. A button takes 18 and a number 24.
        auto stepButton = [&] (const juce::String& sign)
        {
            const Area r (x, c.y + 1.0f, 18.0f, 18.0f);
            hit.channelSteps[(size_t) step++] = r;
            g.setColour (stepFill);
            g.fillRoundedRectangle (r, 3.0f);
            g.setColour (outline);
            g.drawRoundedRectangle (r.reduced (0.5f), 3.0f, 1.0f);
            g.setColour (label);
            g.setFont (makeUiFontSemiBold (12.0f));
            text (g, sign, r, juce::Justification::centred);
            x += 18.0f;
        };

        auto number = [&] (int value)
        {
            g.setColour (bright);
            g.setFont (makeUiFontSemiBold (12.0f));
            text (g, juce::String (value), { x, c.y, 24.0f, 20.0f }, juce::Justification::centred);
            x += 24.0f;
        };

        stepButton ("-");
        number (multiChLo);
        stepButton ("+");
        g.setColour (unselected);
        g.setFont (makeUiFont (11.0f));
        text (g, "to", { x, c.y, 24.0f, 20.0f }, juce::Justification::centred);
        x += 24.0f;
        stepButton ("-");
        number (multiChHi);
        stepButton ("+");
    }

    c.y += 26.0f;
    g.setColour (hint);
    g.setFont (makeUiFont (10.0f));
    text (g,
          multiChannelOut
              ? "Experimental. For multitimbral synths that are not MPE: one part per channel, bend range matched."
              : "Experimental. Off = standard MPE. Turn on to play a non-MPE multitimbral synth, one note per "
                "channel.",
          { N, c.y, W - 20.0f, 16.0f }, juce::Justification::centredLeft);
    c.y += 14.0f;

    if (multiChannelOut)
    {
        g.setColour (note);
        text (g, "Notes set to a channel (right-click a note > Channel) go out on exactly that channel.",
              { N, c.y, W - 20.0f, 14.0f }, juce::Justification::centredLeft);
        c.y += 14.0f;
    }

    c.y += 8.0f;

    // The channel tag hint and the advanced block apply to standard MPE only, so multi-channel
    // output ends the section here.
    if (multiChannelOut)
        return;

    g.setColour (hint);
    g.setFont (makeUiFont (10.0f));
    fittedText (g,
                "Channel tags (Cmd+2, Cmd+3...) pick which instrument plays a note in Loomwork. MPE still spreads "
                "the notes over its channels for you.",
                { N, c.y, W - 20.0f, 30.0f }, juce::Justification::topLeft, 2);
    c.y += 34.0f;

    // An active guitar setting forces the block open, so it can't be hidden while it affects the
    // output. advancedOpen itself is not changed by this.
    const bool open = advancedOpen || mpeKeepCh;
    hit.advancedHeader = { N, c.y, W - 20.0f, 20.0f };
    g.setColour (softText);
    g.setFont (makeUiFontSemiBold (11.0f));
    // The marker literals hold raw UTF-8 bytes, so they must pass through fromUTF8 to be read as
    // such.
    text (g, juce::String::fromUTF8 (open ? "\xe2\x96\xbe  ADVANCED" : "\xe2\x96\xb8  ADVANCED"), hit.advancedHeader,
          juce::Justification::centredLeft);
    c.y += 24.0f;

    if (! open)
        return;

    g.setColour (label);
    g.setFont (labelFont);
    text (g, "Guitar controller", { N, c.y, W, 20.0f }, juce::Justification::centredLeft);
    // Measures "Bend range setup" rather than its own label, so that these pills line up with the
    // ones under SETUP MESSAGES.
    drawPills (c, N + juce::jmax (120.0f, widthOf (labelFont, "Bend range setup") + 14.0f),
               { "Off", "One channel per string" }, mpeKeepCh ? 1 : 0, hit.guitarPills.data());
    c.y += 28.0f;
    g.setColour (hint);
    g.setFont (makeUiFont (10.0f));
    text (g,
          mpeKeepCh ? "Notes set to a channel (2-15) are SENT on it, one at a time like a string. The rest rotate."
                    : "For guitar-style MPE controllers (Jamstik...). Leave off otherwise.",
          { N, c.y, W - 20.0f, 16.0f }, juce::Justification::centredLeft);
    c.y += 22.0f;
}

// Draws a row of pills from x to the right and stores each rectangle in areas, which must have
// room for one entry per label. The index selected gets the accent fill; an index outside the list
// highlights none. c.y is read but not moved.
void RoutingDialog::drawPills (Column& c, float x, const juce::StringArray& labels, int selected, Area* areas)
{
    auto& g = c.g;
    const auto font = makeUiFontSemiBold (11.0f);

    for (int i = 0; i < labels.size(); ++i)
    {
        const Area r (x, c.y - 1.0f, widthOf (font, labels[i]) + 22.0f, 22.0f);
        areas[i] = r;
        g.setColour (i == selected ? c.accent : stepFill);
        g.fillRect (r);
        g.setColour (outline);
        g.drawRect (r, 1.0f);
        g.setColour (juce::Colour (i == selected ? 0xff06210f : 0xffcbd5e1));
        g.setFont (font);
        text (g, labels[i], r, juce::Justification::centred);
        // Neighbours overlap by one pixel so their borders merge into a single line. A text 40
        // wide gives a pill of 62, and the next pill starts at x + 61.
        x = r.getRight() - 1.0f;
    }
}

// Draws four preset chips and a fifth one for other values, and stores all five rectangles for
// clickMpeTab. The row selects the presets, the hit areas and the range compared with them. The
// cursor does not move, so callers add the row height themselves.
void RoutingDialog::drawRangeChips (Column& c, float x, float y, ChipRow row)
{
    auto& g = c.g;
    const auto& presets = chipPresets[(size_t) row];
    auto& areas = hit.chips[(size_t) row];
    const int value =
        row == ChipRow::perNote ? mpePitchBendRange : (row == ChipRow::global ? mpeManagerBendRange : monoBendRange);
    // Becomes true once one preset equals the current value, which decides after the loop how the
    // fifth chip looks.
    bool isPreset = false;

    for (int i = 0; i < 4; ++i)
    {
        const Area r (x + (float) i * 50.0f, y - 3.0f, 50.0f, 28.0f);
        areas[(size_t) i] = r;
        const bool selected = presets[(size_t) i] == value;
        isPreset = isPreset || selected;
        drawSegment (g, roundedCorners (r, 3.0f, i == 0, false, i == 0, false), r, selected, c.accent);
        g.setColour (juce::Colours::black.withAlpha (0.4f));
        // A thin dark line at the right edge separates each preset from the next chip, including
        // the fourth from the fifth.
        g.fillRect (Area (r.getRight() - 1.0f, r.getY() + 2.0f, 1.0f, r.getHeight() - 4.0f));
        g.setColour (selected ? bright : unselected);
        g.setFont (selected ? makeUiFontSemiBold (11.0f) : makeUiFont (11.0f));
        text (g, plusMinus + juce::String (presets[(size_t) i]), r, juce::Justification::centred);
    }

    // The fifth chip shows a value that is none of the presets, or offers "Custom"
    const auto font = isPreset ? makeUiFont (11.0f) : makeUiFontSemiBold (11.0f);
    // In the global row a value of 7 lights the third preset and this chip reads "Custom". A value
    // of 5 matches none, so this chip is lit and shows the 5 itself.
    const auto labelText = isPreset ? juce::String ("Custom") : plusMinus + juce::String (value);
    // Starts at x + 200, right after four chips of 50. It grows with long text but is never
    // narrower than 52.
    const Area r (x + 200.0f, y - 3.0f, juce::jmax (widthOf (font, labelText) + 14.0f, 52.0f), 28.0f);
    areas[4] = r;
    drawSegment (
        g, roundedCorners (r, juce::jmin (3.0f, r.getWidth() / 2.0f, r.getHeight() / 2.0f), false, true, false, true),
        r, ! isPreset, c.accent);
    g.setColour (isPreset ? unselected : bright);
    g.setFont (font);
    text (g, labelText, r, juce::Justification::centred);
}

//==============================================================================
bool RoutingDialog::clickMpeTab (juce::Point<float> p)
{
    if (const int i = hitIndex (hit.baseNotes, p); i >= 0)
    {
        // The dialog keeps no copy of this rule, so the choice is only passed on. The click counts
        // as handled even when no callback is set.
        if (onBaseNoteChosen)
            onBaseNoteChosen (i);

        return true;
    }

    if (const int i = hitIndex (hit.modes, p); i >= 0)
    {
        midiOutputMode = i;
        settingsChanged();
        return true;
    }

    // The switch is drawn in MPE mode only, hence the mode test. The empty test must come before
    // expanded, because growing an empty rectangle by 4 would give it an area of 8 by 8 that could
    // take clicks.
    if (midiOutputMode == 0 && ! hit.wheelSwitch.isEmpty() && hit.wheelSwitch.expanded (4.0f).contains (p))
    {
        mpeWheelEnabled = ! mpeWheelEnabled;
        settingsChanged();
        return true;
    }

    if (hit.advancedHeader.contains (p))
    {
        // While mpeKeepCh holds the block open, toggling would have no visible effect and would
        // only surface later, so the click is swallowed. advancedOpen is just view state, so
        // settingsChanged is not called.
        if (! mpeKeepCh)
            advancedOpen = ! advancedOpen;

        return true;
    }

    if (const int i = hitIndex (hit.guitarPills, p); i >= 0)
    {
        mpeKeepCh = i == 1;
        settingsChanged();
        return true;
    }

    if (const int i = hitIndex (hit.setupPills, p); i >= 0)
    {
        bendSetup = i;
        settingsChanged();
        return true;
    }

    if (midiOutputMode == 0 && ! hit.multiSwitch.isEmpty() && hit.multiSwitch.expanded (4.0f).contains (p))
    {
        multiChannelOut = ! multiChannelOut;
        settingsChanged();
        return true;
    }

    // The step buttons exist only while multi-channel output is on. Their clamps keep a valid
    // range in the order 1 <= multiChLo <= multiChHi <= 15.
    if (midiOutputMode == 0 && multiChannelOut)
    {
        for (int i = 0; i < 4; ++i)
        {
            // Each button accepts clicks 2 pixels outside its edge. A number or the word between
            // neighbours is 24 wide, so the enlarged areas do not overlap.
            if (hit.channelSteps[(size_t) i].isEmpty() || ! hit.channelSteps[(size_t) i].expanded (2.0f).contains (p))
                continue;

            if (i == 0)
                multiChLo = juce::jmax (1, multiChLo - 1);
            else if (i == 1)
                multiChLo = juce::jmin (multiChLo + 1, multiChHi);
            else if (i == 2)
                multiChHi = juce::jmax (multiChHi - 1, multiChLo);
            else
                multiChHi = juce::jmin (multiChHi + 1, 15);

            // Runs even when a clamp left the value as it was: with both ends at 3, plus on the
            // low end and minus on the high end change nothing.
            settingsChanged();
            return true;
        }
    }

    // The chip rows: a preset sets its range; the fifth chip is for typing a value
    for (int row = 0; row < 3; ++row)
    {
        for (int i = 0; i < 4; ++i)
        {
            // Stored rectangles are compared without a margin here, since the chips in a row touch
            // each other.
            if (! hit.chips[(size_t) row][(size_t) i].contains (p))
                continue;

            const int preset = chipPresets[(size_t) row][(size_t) i];
            (row == 0 ? mpePitchBendRange : (row == 1 ? mpeManagerBendRange : monoBendRange)) = preset;
            settingsChanged();
            return true;
        }

        if (hit.chips[(size_t) row][4].contains (p))
        {
            // The fifth chip changes no range by itself; it opens the entry that belongs to its
            // row.
            openRangeEdit (row == (int) ChipRow::perNote
                               ? perNoteEntry
                               : (row == (int) ChipRow::global ? globalEntry : pitchWheelEntry));
            return true;
        }
    }

    return false;
}

} // namespace velmora::ui
