// The window frame, the title bar, the hidden-controls overlay and the readout row of the control strip.
#include "ui/media/scope/Oscilloscope.h"

#include "model/notes/types/ModelHelpers.h"
#include "ui/media/scope/OscilloscopeAnalysis.h"
#include "ui/media/scope/OscilloscopePaintHelpers.h"
#include "ui/widgets/Fonts.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Paints the whole oscilloscope window and supplies the text builders and icons it needs. Control
// enters at paint, which either draws the bare view with a few corner controls and returns, or
// builds frame, title bar, view, bottom strip and colour picker in that order, so later layers
// cover earlier ones. Layout and drawing happen in the same pass: rectangles are written to the
// shared member hits as they are computed, and hover colours test the mouse against them straight
// away. The strip gets its texts from the three text methods here and its upper row from
// paintSettingsRow, while the analysis and cymaticsPlate members provide the live values.
const char* const oscSnapLabels[] = { "1/16", "1/8", "1/4", "1/2", "1 bar" };

// Builds a cross whose arms reach 6 * s from the centre of handle, then adds an arrow head at each
// tip. With s = 1 and the centre at (13, 13), the right tip is (19, 13) and its barbs start at
// (16.8, 10.8) and end at (16.8, 15.2).
void oscDrawMoveIcon (juce::Graphics& g, juce::Rectangle<float> handle, float s, juce::Colour colour)
{
    const float cx = handle.getCentreX(), cy = handle.getCentreY(), a = 6.0f * s, e = 2.2f * s;
    juce::Path path;
    path.startNewSubPath (cx - a, cy);
    path.lineTo (cx + a, cy);
    path.startNewSubPath (cx, cy - a);
    path.lineTo (cx, cy + a);
    const float dirs[4][2] = { { 1, 0 }, { -1, 0 }, { 0, 1 }, { 0, -1 } };

    // The direction and its perpendicular are both made from dx and dy: one barb steps back along
    // the arm and to one side, the other back and to the opposite side. This works because each
    // entry of dirs is a unit vector along one axis.
    for (const auto& d : dirs)
    {
        const float dx = d[0], dy = d[1], tx = cx + a * dx, ty = cy + a * dy;
        path.startNewSubPath (tx - e * dx - e * dy, ty - e * dy - e * dx);
        path.lineTo (tx, ty);
        path.lineTo (tx - e * dx + e * dy, ty - e * dy + e * dx);
    }

    g.setColour (colour);
    g.strokePath (path, juce::PathStrokeType (1.2f * s, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
} // namespace

// Forwards to the same function the title bar uses, so a mode cannot carry two different names.
const char* oscilloscopeModeName (int mode) { return Oscilloscope::modeName (mode); }

const char* spinSyncDivisionName (int index)
{
    static const char* const names[] = { "4 bars", "2 bars", "1 bar", "1/2 bar", "1 beat" };
    return names[juce::jlimit (0, 4, index)];
}

void drawSquareIcon (juce::Graphics& g, juce::Rectangle<float> area, bool dashed, juce::Colour colour, float p)
{
    // Leaves a margin of 5 * p in total on the shorter side, so the square fits an area that is
    // not square. For an 18 x 16 area at p = 1, d is 11, e is 10 and the outline runs from x + 4
    // to x + 14 and from y + 3 to y + 13. The half pixel added to the corner and the whole pixel
    // taken off the side cancel out, which keeps the square centred.
    const float d = std::min (area.getWidth(), area.getHeight()) - 5.0f * p;
    const float left = area.getX() + area.getWidth() / 2.0f - d / 2.0f + 0.5f;
    const float top = area.getY() + area.getHeight() / 2.0f - d / 2.0f + 0.5f;
    const float e = std::max (d - 1.0f, 0.0f);
    g.setColour (colour);

    if (dashed)
    {
        juce::Path square, dashedPath;
        square.addRectangle (left, top, e, e);
        const float lengths[] = { 2.2f * p, 1.8f * p };
        // createDashedStroke returns the outline of the dashes as a closed shape, so the result is
        // filled and not stroked again.
        juce::PathStrokeType (1.2f * p).createDashedStroke (dashedPath, square, lengths, 2);
        g.fillPath (dashedPath);
        return;
    }

    g.drawRect (juce::Rectangle<float> (left, top, e, e), 1.2f * p);
    const float inner = std::max (e - 4.0f * p, 0.0f);
    // The inside takes 35 % of the outline's own alpha, so it brightens along with the outline on
    // hover: an alpha of 68 becomes 24. The cast picks the 0..255 overload of withAlpha; a float
    // would be read as 0..1.
    g.setColour (colour.withAlpha ((juce::uint8) std::min (255, (int) std::round (0.35f * colour.getAlpha()))));
    g.fillRect (juce::Rectangle<float> (left + 2.0f * p, top + 2.0f * p, inner, inner));
}

// Describes up to three notes as intervals above entry 0 of the chord, and returns an empty string
// for fewer than two notes. The caller relies on that empty result to show a hint instead.
juce::String Oscilloscope::chordIntervalText() const
{
    const auto& chordNotes = analysis->getChordNotes();

    if (chordNotes.size() < 2)
        return {};

    juce::String text;

    for (size_t i = 1; i <= 3 && i < chordNotes.size(); ++i)
    {
        const double d = chordNotes[i] - chordNotes[0];
        // A found ratio is written as a fraction plus its deviation, so 5, 4 and -13.7 cents give
        // "5:4  -13.7c". Without one, the plain distance is shown, as in "6.50st".
        const auto r = approximateRatioForSemitones (d, 45.0);
        juce::String item;

        if (r.found)
        {
            item << r.num << ":" << r.den;

            // Deviations under 0.05 would round to zero at one decimal, so they are left out. Only
            // the plus sign is added by hand, since the number formats its own minus.
            if (std::abs (r.cents) >= 0.05)
                item << "  " << (r.cents > 0.0 ? "+" : "") << juce::String (r.cents, 1) << "c";
        }
        else
            item << juce::String (d, 2) << "st";

        if (i > 1)
            text << "   ";

        text << item;
    }

    return text;
}

// Joins the plate's ratios into one line, with "rough" standing in for entries flagged that way.
// No ratios give an empty string, which paint replaces with a hint.
juce::String Oscilloscope::cymaticsRatioText() const
{
    juce::String text;
    bool first = true;

    for (const auto& r : cymaticsPlate->getRatios())
    {
        if (! first)
            text << "   ";

        // Cleared before the rough branch, because its continue skips the rest of the body and an
        // entry after a leading "rough" still needs its separator.
        first = false;

        if (r.rough)
        {
            text << "rough";
            continue;
        }

        text << r.numerator << ":" << r.denominator;

        if (std::abs (r.errorCents) >= 0.05)
            text << " " << (r.errorCents > 0.0 ? "+" : "") << juce::String (r.errorCents, 1) << "c";
    }

    return text;
}

// Picks the left readout of the strip from pitchSource, treating a frequency of 20 Hz or less as
// no pitch.
juce::String Oscilloscope::wavePitchLabel() const
{
    switch (pitchSource)
    {
        case 0:
            // The suffix follows the followTopNote setting and not the detected value: 440 Hz
            // reads "440.0 Hz (top)" when it is on and "440.0 Hz (root)" when it is off.
            if (const float detected = analysis->getDetectedFrequency(); detected > 20.0f)
                return juce::String (detected, 1) + " Hz" + (followTopNote ? " (top)" : " (root)");
            return "---";
        case 1:
        {
            const float f = getReadoutFrequency();

            // The order sets the priority: a learned note wins over lockedFrequency, and the armed
            // prompt appears only when neither gives a usable frequency. A learned note whose
            // frequency is too low falls through to the next test.
            if (learnedNoteId >= 0 && f > 20.0f)
                return juce::String (f, 1) + " Hz (locked)";

            if (lockedFrequency > 20.0f)
                return juce::String (lockedFrequency, 1) + " Hz (MIDI)";

            return learnArmed ? "Click a note..." : "No note";
        }
        case 2:
            // The clamp keeps the lookup inside the five labels whatever snapDivision holds.
            return juce::String ("Snap: ") + oscSnapLabels[juce::jlimit (0, 4, snapDivision)];
        default:
            return "Free";
    }
}

void Oscilloscope::paint (juce::Graphics& g)
{
    const float s = getScale();
    const auto b = getLocalBounds().toFloat();
    const float x = b.getX(), y = b.getY(), w = b.getWidth(), h = b.getHeight(), R = b.getRight(), B = b.getBottom();
    // Passing true counts child components as well, so the controls stay visible while the pointer
    // is over a child.
    const bool mouseOver = isMouseOver (true);
    const auto mouse = getMouseXYRelative().toFloat();
    // Shared by both layouts so that they choose the view alike. Modes without a case of their own
    // fall back to the Wave view, the one place where background and grid have an effect.
    const auto drawView = [this, &g] (juce::Rectangle<float> r, juce::Colour background, bool grid)
    {
        switch (mode)
        {
            case 1:
                paintXYView (g, r);
                break;
            case 3:
                paintGrooveView (g, r);
                break;
            case 4:
                paintChordView (g, r);
                break;
            case 5:
                paintCymaticsView (g, r);
                break;
            default:
                paintWaveView (g, r, background);
                if (grid)
                    paintWaveGrid (g, r);
                break;
        }
    };

    // This layout fills no frame and gives the view the full bounds. It returns early, so
    // everything below, including the strip and the picker, is skipped.
    if (controlsHidden)
    {
        drawView (b, juce::Colour (0x00000000), false);
        hits.viewBounds = b;
        hits.moveHandleBounds = { x + 4.0f * s, y + 4.0f * s, 18.0f * s, 18.0f * s };
        // The controls button sits in the bottom right corner here, while the full layout places
        // it in the title bar. Both layouts write the same field, so it has to be set on each
        // paint before the hover test reads it.
        hits.controlsButtonBounds = { R - 28.0f * s, B - 24.0f * s, 20.0f * s, 18.0f * s };

        if (! locked && mouseOver)
        {
            oscDrawMoveIcon (g, hits.moveHandleBounds, s,
                             juce::Colour (hits.moveHandleBounds.contains (mouse) ? 0x88ffffffu : 0x33ffffffu));
            drawSquareIcon (g, hits.controlsButtonBounds, false,
                            juce::Colour (hits.controlsButtonBounds.contains (mouse) ? 0xaaffffffu : 0x44ffffffu), s);
        }

        if (locked)
        {
            const auto font = makeUiFontSemiBold (9.0f * s);
            const float tw = font.getStringWidthFloat ("LOCKED");
            g.setFont (font);
            g.setColour (juce::Colour (0xaaf59e0bu));
            // The 6 * s of slack keeps the truncated integer width from cutting the word down to
            // an ellipsis.
            const int bw = (int) (tw + 6.0f * s);
            g.drawText ("LOCKED",
                        juce::Rectangle<int> ((int) (R - 4.0f * s) - bw, (int) (y + 4.0f * s), bw, (int) (14.0f * s)),
                        juce::Justification::centredRight, true);
        }

        // Same rectangle as in paintColourPicker, which this early return bypasses, so the grip
        // area has to be set here too.
        hits.resizeGripBounds = { R - 17.0f * s, B - 17.0f * s, 14.0f * s, 14.0f * s };
        return;
    }

    g.setColour (juce::Colour (0xff0a1520u));
    g.fillRect (b);
    g.setColour (juce::Colour (0x30ffffffu));
    g.drawRect (b, 1.0f);

    const auto accent = getAccent();
    // Title bar.
    {
        const juce::String title = juce::String (modeName (mode)) + "  " + juce::String::charToString (0x25BE);
        const auto font = makeUiFontSemiBold (10.0f * s);
        // The title ends in a small down triangle that the UI font may lack, so measuring and
        // drawing both go through the fallback helpers; a plain width could make the button too
        // narrow.
        const float tw = getTextWidthWithFallback (font, title);
        hits.modeButtonBounds = { x + 8.0f * s, y + 6.0f * s, tw + 18.0f * s, 20.0f * s };
        const bool hover = hits.modeButtonBounds.contains (mouse);
        g.setColour (juce::Colour (hover ? 0x26ffffffu : 0x14ffffffu));
        g.fillRoundedRectangle (hits.modeButtonBounds, 3.0f * s);
        g.setColour (accent.withAlpha (hover ? 0.8f : 0.5f));
        g.drawRoundedRectangle (hits.modeButtonBounds, 3.0f * s, 1.0f);
        g.setColour (juce::Colours::white.withAlpha (0.92f));
        drawTextWithFallback (g, title, font, hits.modeButtonBounds, juce::Justification::centred);

        // The buttons are chained from the right edge, each placed from the one before it, so this
        // order must stay. At s = 1 they span R - 28 to R - 8, R - 52 to R - 34 and R - 74 to R -
        // 58, with gaps of 6 between them.
        hits.closeButtonBounds = { R - 28.0f * s, y + 6.0f * s, 20.0f * s, 20.0f * s };
        hits.controlsButtonBounds = { hits.closeButtonBounds.getX() - 24.0f * s, y + 8.0f * s, 18.0f * s, 16.0f * s };
        hits.swatchBounds = { hits.controlsButtonBounds.getX() - 22.0f * s, y + 8.0f * s, 16.0f * s, 16.0f * s };
        // Emptied on each full paint; paintSettingsRow fills it again only for the Wave mode with
        // pitchSource 1.
        hits.learnButtonBounds = {};

        g.setColour (hasCustomColour ? customColour : accent);
        g.fillRect (hits.swatchBounds);
        g.setColour (colourPickerOpen ? juce::Colours::white : juce::Colour (0x66ffffffu));
        g.drawRect (hits.swatchBounds, 1.0f);

        drawSquareIcon (g, hits.controlsButtonBounds, true,
                        juce::Colour (hits.controlsButtonBounds.contains (mouse) ? 0xddffffffu : 0x88ffffffu), s);

        g.setColour (juce::Colour (0x66ffffffu));
        drawTextWithFallback (g, juce::String::charToString (0x2715), makeUiFontSemiBold (12.0f * s),
                              hits.closeButtonBounds, juce::Justification::centred);
    }

    // Body and view.
    const juce::Rectangle<float> body { x + 8.0f * s, y + 32.0f * s, w - 16.0f * s, std::max (h - 40.0f * s, 0.0f) };
    g.setColour (juce::Colour (0xff060e18u));
    g.fillRect (body);
    // Holds the full body even when the drawn view is shortened below.
    hits.viewBounds = body;
    auto viewArea = body;

    // Mode 5 gives up space at the bottom so the strip does not cover the picture. The strip is 46
    // * s high there and the body ends 8 * s above the window edge, so taking 48 * s leaves the
    // view clear of it. On a low window the share is capped: a body 100 high at s = 1 loses 40,
    // not 48.
    if (mode == 5)
        viewArea.removeFromBottom (std::min (48.0f * s, 0.4f * body.getHeight()));

    drawView (viewArea, juce::Colour (0xff060e18u), true);

    // Has to run before the strip is laid out, since the code below writes the strip's areas anew,
    // and only when the strip is shown.
    hits.clearStrip();

    // An open picker keeps the strip up even after the pointer has left the window.
    if (mouseOver || colourPickerOpen)
    {
        // Modes 0, 1 and 5 have a settings row above the readout, so the strip is 46 * s high for
        // them and 24 * s for the others. The test is repeated below for the painting and the two
        // must agree.
        const float rowHeight = (mode == 0 || mode == 1 || mode == 5) ? 22.0f * s : 0.0f;
        const float H = 24.0f * s + rowHeight, T = B - H;
        g.setColour (juce::Colour (0xe0060a12u));
        g.fillRect (juce::Rectangle<float> (x, T, w, H));
        g.setColour (juce::Colour (0x18ffffffu));
        g.fillRect (juce::Rectangle<float> (x, (float) (int) T, R - x, 1.0f));

        if (mode == 0 || mode == 1 || mode == 5)
            paintSettingsRow (g, T + 3.0f * s, x + 8.0f * s, w - 16.0f * s, 3.0f * s);

        // T + H is the bottom edge, so the readout row starts 20 * s above it with or without a
        // settings row.
        const float V = T + H - 20.0f * s;
        const float P = (float) (int) (16.0f * s);
        const float Q = (float) (int) (x + 12.0f * s);
        const float Wr = (float) (int) (w - 24.0f * s);
        const auto font = makeUiFont (9.0f * s);
        // Set after paintSettingsRow, which leaves its own font on g.
        g.setFont (font);
        const auto textColour = juce::Colour (0xff94a3b8u);
        g.setColour (textColour);
        // One rectangle serves both ends of the row: left text and right text are drawn into it
        // with opposite justification.
        const juce::Rectangle<float> row { Q, V, Wr, P };

        if (mode == 3)
        {
            const float tw = font.getStringWidthFloat ("FADE");
            g.drawText ("FADE", juce::Rectangle<float> (Q, V, tw + 6.0f * s, P), juce::Justification::centredLeft,
                        true);
            hits.fadeBarBounds = { Q + tw + 6.0f * s + 2.0f * s, V + 5.0f * s, 86.0f * s, 6.0f * s };
            const auto bar = hits.fadeBarBounds;
            g.setColour (juce::Colour (0x30ffffffu));
            g.fillRoundedRectangle (bar, 3.0f * s);
            // The filled part maps 0.15 to 4.0 seconds onto the bar: 2.075 s gives 0.5, or 43 of
            // 86 units. A minimum of 4 * s keeps a rounded stub visible at the low end.
            g.setColour (accent.withAlpha (0.8f));
            g.fillRoundedRectangle (
                bar.withWidth (std::max (bar.getWidth() * ((fadeSeconds - 0.15f) / 3.85f), 4.0f * s)), 3.0f * s);
            const juce::String value = juce::String (fadeSeconds, 1) + " s";
            const float vw = font.getStringWidthFloat (value);
            g.setColour (textColour);
            g.drawText (
                value,
                juce::Rectangle<int> ((int) (bar.getRight() + 6.0f * s), (int) V, (int) (vw + 6.0f * s), (int) P),
                juce::Justification::centredLeft, true);
            const float box = 9.0f * s;
            // Continues from the measured width of the value text, so the checkbox shifts when the
            // number changes width. The terms repeat the offsets used to draw that text and must
            // change with them.
            const float X0 = bar.getRight() + 6.0f * s + (vw + 6.0f * s) + 10.0f * s, Y0 = V + (P - box) / 2.0f;
            const float sw = font.getStringWidthFloat ("SUSTAIN");
            // Covers the box, the 4 * s gap and the label, so the word belongs to the area as much
            // as the box does.
            hits.sustainBounds = { X0, V, box + 4.0f * s + sw + 4.0f * s, P };
            const juce::Rectangle<float> boxArea { X0, Y0, box, box };
            g.setColour (sustain ? accent.withAlpha (0.25f) : juce::Colour (0x18ffffffu));
            g.fillRoundedRectangle (boxArea, 2.0f * s);
            g.setColour (sustain ? accent : juce::Colour (0xff64748bu));
            g.drawRoundedRectangle (boxArea, 2.0f * s, 1.0f);

            if (sustain)
            {
                juce::Path tick;
                tick.startNewSubPath (X0 + 0.22f * box, Y0 + 0.52f * box);
                tick.lineTo (X0 + 0.44f * box, Y0 + 0.75f * box);
                tick.lineTo (X0 + 0.8f * box, Y0 + 0.28f * box);
                g.strokePath (tick, juce::PathStrokeType (1.4f * s));
            }

            g.setColour (juce::Colour (sustain ? 0xffcbd5e1u : 0xff94a3b8u));
            g.drawText ("SUSTAIN", juce::Rectangle<float> (X0 + 13.0f * s, V, sw + 4.0f * s, P),
                        juce::Justification::centredLeft, true);
            g.setColour (textColour);
            g.drawText ("down / up / sync", row, juce::Justification::centredRight, true);
        }
        else if (mode == 4)
        {
            const float tw = font.getStringWidthFloat ("SPIN");
            g.drawText ("SPIN", juce::Rectangle<float> (Q, V, tw + 6.0f * s, P), juce::Justification::centredLeft,
                        true);
            hits.spinBarBounds = { Q + tw + 6.0f * s + 2.0f * s, V + 5.0f * s, 70.0f * s, 6.0f * s };
            const auto bar = hits.spinBarBounds;
            g.setColour (juce::Colour (0x30ffffffu));
            g.fillRect (bar);
            // When synced, the five divisions fill the bar in fifths, from 0.2 for index 0 to 1.0
            // for index 4. Otherwise the speed is measured against 0.02, so 0.01 fills half.
            const float f =
                spinSync ? (float) (spinSyncDivision + 1) / 5.0f : juce::jlimit (0.0f, 1.0f, spinSpeed / 0.02f);
            g.setColour (accent.withAlpha (0.8f));
            g.fillRect (bar.withWidth (std::max (f * bar.getWidth(), 2.0f * s)));
            // The free speed is shown as a multiple of 0.004: 0.01 reads "2.5x" and the full bar
            // at 0.02 reads "5.0x". Speeds under 0.00001 read "Off".
            const juce::String value = spinSync               ? juce::String (spinSyncDivisionName (spinSyncDivision))
                                       : spinSpeed < 0.00001f ? juce::String ("Off")
                                                              : juce::String (spinSpeed / 0.004f, 1) + "x";
            const float vw = font.getStringWidthFloat (value);
            g.setColour (textColour);
            g.drawText (
                value,
                juce::Rectangle<int> ((int) (bar.getRight() + 6.0f * s), (int) V, (int) (vw + 4.0f * s), (int) P),
                juce::Justification::centredLeft, true);
            const float syncW = font.getStringWidthFloat ("SYNC");
            hits.syncButtonBounds = { bar.getRight() + 6.0f * s + (vw + 4.0f * s) + 4.0f * s, V + 2.0f * s,
                                      syncW + 10.0f * s, P - 4.0f * s };
            g.setColour (spinSync ? accent.withAlpha (0.22f) : juce::Colour (0x18ffffffu));
            g.fillRect (hits.syncButtonBounds);
            g.setColour (spinSync ? accent : juce::Colour (0x40ffffffu));
            g.drawRect (hits.syncButtonBounds, 1.0f);
            g.setColour (spinSync ? accent.brighter (0.3f) : textColour);
            g.drawText ("SYNC", hits.syncButtonBounds.toNearestInt(), juce::Justification::centred, true);
            const auto intervals = chordIntervalText();
            g.setColour (textColour);
            g.drawText ((intervals.isEmpty() ? juce::String ("Drag to orbit") : intervals) + "  "
                            + juce::String::charToString (0x00B7) + "  from MIDI",
                        row, juce::Justification::centredRight, true);
        }
        else if (mode == 1)
        {
            g.drawText ("XY Lissajous", row, juce::Justification::centredLeft, true);
            const float gain = analysis->getXyGain();
            // The gain counts inversely, so a gain of 10 reads -20.0 dB and 0.5 reads 6.0 dB. Zero
            // or less has no logarithm and shows -80.
            const float level = gain > 0.0f ? -20.0f * std::log10 (gain) : -80.0f;
            g.drawText (juce::String (level, 1) + " dB", row, juce::Justification::centredRight, true);
        }
        else if (mode == 5)
        {
            g.drawText ("still = in tune", row, juce::Justification::centredLeft, true);
            const auto list = cymaticsRatioText();
            g.drawText ((list.isEmpty() ? juce::String ("Play or select notes") : list) + "  "
                            + juce::String::charToString (0x00B7) + "  from MIDI",
                        row, juce::Justification::centredRight, true);
        }
        else
        {
            g.drawText (wavePitchLabel(), row, juce::Justification::centredLeft, true);
            const float r = computeRms (analysis->getWindowStart(), analysis->getWindowLength());
            // The floor meets the curve, since an RMS of 0.0001 is exactly -80 dB; 0.1 reads -20.0
            // dB.
            const float level = r > 0.0001f ? 20.0f * std::log10 (r) : -80.0f;
            g.drawText (juce::String (level, 1) + " dB", row, juce::Justification::centredRight, true);
        }
    }

    // Comes last so that the popup lies over the strip. The call is needed with the picker closed
    // as well, because it also sets and draws the resize grip.
    paintColourPicker (g, b, s);
}

} // namespace velmora::ui
