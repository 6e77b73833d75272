// The settings row of the control strip (Wave's sources, XY's and Cymatics' sliders), the resize grip and the
// colour picker popup.
#include "engine/settings/AppSettings.h"
#include "model/tuning/KeySpelling.h"
#include "processor/plugin/sides/EditorSide.h"
#include "processor/plugin/sides/ProcessorRollHost.h"
#include "ui/media/scope/CymaticsPlate.h"
#include "ui/media/scope/Oscilloscope.h"
#include "ui/widgets/Fonts.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Draws the controls that lie over the view: the mode's settings row, the resize grip and the
// colour picker popup. paintSettingsRow branches on the mode, and the slider modes turn their
// values into captions with a 0..1 fraction that one shared painter lays out, while the Wave mode
// places its buttons itself and uses a second shared painter for its choices. The rectangles drawn
// are also stored in hits, some of them read again within the same call to place a neighbour. The
// picker keeps its two gradients in images and rebuilds them only when their size, or for the
// square the hue, has changed.
struct OscSliderSlot
{
    juce::String caption;
    float fraction = 0.0f;
};

// Splits the width evenly among the sliders and reports each rectangle through areas. slots and
// areas must both hold count entries, and count must be at least 1 because the width is divided by
// it.
void oscPaintSliderRow (juce::Graphics& g, float left, float top, float width, float s, juce::Colour accent,
                        const OscSliderSlot* slots, int count, juce::Rectangle<float>* areas)
{
    // Takes the gaps of 4 * s off before dividing: at s = 1 a width of 384 gives five slots of
    // 73.6 each.
    const float o = (width - (float) (count - 1) * 4.0f * s) / (float) count;
    g.setFont (makeUiFontSemiBold (8.5f * s));

    for (int i = 0; i < count; ++i)
    {
        const juce::Rectangle<float> slot { left + (float) i * (o + 4.0f * s), top, o, 14.0f * s };
        areas[i] = slot;
        // Callers pass unclamped fractions, so this limit is what keeps the fill and the thumb
        // inside the slot.
        const float f = juce::jlimit (0.0f, 1.0f, slots[i].fraction);
        g.setColour (juce::Colour (0x15ffffffu));
        g.fillRoundedRectangle (slot, 3.0f * s);
        g.setColour (accent.withAlpha ((juce::uint8) 0x38));
        g.fillRoundedRectangle ({ slot.getX() + 2.0f * s, top + 2.0f * s, (o - 4.0f * s) * f, 10.0f * s }, 2.0f * s);
        g.setColour (accent);
        // The thumb is 4 * s wide and travels over the slot width less that amount, so at 1.0 its
        // right edge meets the slot's. The fill starts 2 * s in and uses the same travel, which
        // makes it end at the middle of the thumb.
        g.fillRoundedRectangle ({ slot.getX() + (o - 4.0f * s) * f, top + s, 4.0f * s, 12.0f * s }, 2.0f * s);
        g.setColour (juce::Colour (0xbbffffffu));
        g.drawText (slots[i].caption, slot.toNearestInt(), juce::Justification::centred, true);
    }
}

/** Selected / unselected buttons of the Snap and Follow choices. */
void oscPaintChoiceRow (juce::Graphics& g, const juce::StringArray& labels, int selected, float left, float top,
                        float minWidth, float pad, float height, float gap, float corner, juce::Colour accent,
                        const juce::Font& font, juce::Rectangle<float>* areas)
{
    float widest = 0.0f;

    for (const auto& l : labels)
        widest = std::max (widest, font.getStringWidthFloat (l));

    // All buttons take the width of the widest label plus pad, but at least minWidth, so the row
    // does not depend on which one is selected.
    const float width = std::max (widest + pad, minWidth);
    g.setFont (font);

    for (int j = 0; j < labels.size(); ++j)
    {
        const juce::Rectangle<float> r { left + (float) j * (width + gap), top, width, height };
        // Written for each label, so the caller's array must have room for labels.size() entries:
        // five for Snap, two for Follow.
        areas[j] = r;
        // A selected index outside the labels simply leaves every button unlit.
        const bool on = j == selected;
        g.setColour (on ? accent.withAlpha ((juce::uint8) 64) : juce::Colour (0x15ffffffu));
        g.fillRoundedRectangle (r, corner);
        g.setColour (on ? juce::Colours::white : juce::Colour (0x77ffffffu));
        g.drawText (labels[j], r.toNearestInt(), juce::Justification::centred, true);
    }
}

// Turns the middle C setting into an octave shift for spellNoteName: 3, 4 and 5 give -2, -1 and 0.
// Any other setting counts as 4 and gives -1.
int oscMiddleCOffset()
{
    int middleC = getAppSettings().getMiddleC();

    if (middleC < 3 || middleC > 5)
        middleC = 4;

    return middleC - 5;
}
} // namespace

// Modes 1 and 5 hand over to their slider rows, and modes other than 0 draw nothing. For the Wave
// mode the source buttons go first, because the LEARN button is placed from them; c is the corner
// radius.
void Oscilloscope::paintSettingsRow (juce::Graphics& g, float rowTop, float L, float W, float c)
{
    if (mode == 1)
    {
        paintXYRow (g, L, rowTop, W);
        return;
    }

    if (mode == 5)
    {
        paintCymaticsRow (g, L, rowTop, W);
        return;
    }

    if (mode != 0)
        return;

    const float s = getScale();
    const auto accent = getAccent();
    const float Yr = rowTop;
    const juce::StringArray sources { "Follow", "MIDI", "Snap", "Free" };
    const auto font = makeUiFontSemiBold (8.5f * s);
    float widest = 0.0f;

    for (const auto& l : sources)
        widest = std::max (widest, font.getStringWidthFloat (l));

    const float d = std::max (44.0f * s, widest + 12.0f * s);
    g.setFont (font);

    for (int i = 0; i < 4; ++i)
    {
        // The group is aligned to the right end: 4 * d plus 9 * s is four buttons and three gaps
        // of 3 * s. With s = 1, d = 44, L = 8 and W = 384 the first starts at 207 and the last
        // ends at 392, which is L + W.
        const juce::Rectangle<float> r { L + W - (4.0f * d + 9.0f * s) + (float) i * (d + 3.0f * s), Yr + 2.0f * s, d,
                                         16.0f * s };
        hits.sourceButtonBounds[(size_t) i] = r;
        // The index doubles as the pitchSource value, so the order of the labels in sources must
        // not change on its own.
        const bool on = i == pitchSource;
        g.setColour (on ? accent.withAlpha ((juce::uint8) 76) : juce::Colour (0x22ffffffu));
        g.fillRoundedRectangle (r, c);

        if (on)
        {
            g.setColour (accent);
            g.drawRoundedRectangle (r, c, 1.0f);
        }

        g.setColour (on ? juce::Colours::white : juce::Colour (0x88ffffffu));
        g.drawText (sources[i], r.toNearestInt(), juce::Justification::centred, true);
    }

    if (pitchSource == 1)
    {
        const float B = std::max (font.getStringWidthFloat ("LEARN") + 12.0f * s, 48.0f * s);
        // Reads the first source button's position, set by the loop just above, and ends 6 * s to
        // its left.
        const juce::Rectangle<float> r { hits.sourceButtonBounds[0].getX() - B - 6.0f * s, Yr + 2.0f * s, B,
                                         16.0f * s };
        hits.learnButtonBounds = r;
        juce::String text = "LEARN";

        // Being armed is tested before a learned note, so arming again shows "LEARN" in place of
        // the old note name.
        if (learnArmed)
        {
            const double t = juce::Time::getMillisecondCounterHiRes();
            // The alpha swings between 0.4 and 0.8 about every 785 ms, the period of a sine at
            // 0.008 radians per millisecond. It is computed from the clock at paint time, so the
            // pulse moves only as often as the component is repainted.
            const auto pulse = accent.withAlpha ((float) (0.4 + 0.4 * (0.5 + 0.5 * std::sin (0.008 * t))));
            g.setColour (accent.withAlpha ((juce::uint8) 76));
            g.fillRoundedRectangle (r, c);
            g.setColour (pulse);
            g.drawRoundedRectangle (r, c, 1.0f);
        }
        else if (learnedNoteId >= 0)
        {
            g.setColour (accent.withAlpha (0.2f));
            g.fillRoundedRectangle (r, c);
            g.setColour (accent);
            g.drawRoundedRectangle (r, c, 1.0f);
            // The key spelling is available only from this host type; with any other host the cast
            // gives null and a default KeySpelling is used.
            const auto* host = dynamic_cast<const processor::ProcessorRollHost*> (&processor.getRollHost());
            text = spellNoteName (host != nullptr ? host->getKeySpelling().read() : KeySpelling {}, learnedNoteNumber,
                                  oscMiddleCOffset());
        }
        else
        {
            g.setColour (juce::Colour (0x15ffffffu));
            g.fillRoundedRectangle (r, c);
            g.setColour (juce::Colour (0x88ffffffu));
        }

        // Uses the colour the branch above left on g, so the text pulses while armed, takes the
        // accent for a learned note and is grey otherwise.
        g.drawText (text, r.toNearestInt(), juce::Justification::centred, true);
    }
    else
        hits.learnButtonBounds = hits.learnButtonBounds.withX (0.0f).withWidth (0.0f);

    // The labels are indexed by snapDivision and must keep the same order as oscSnapLabels, which
    // names the same choice in the readout. Snap and Follow can share the left side because
    // pitchSource selects at most one of them.
    if (pitchSource == 2)
        oscPaintChoiceRow (g, { "1/16", "1/8", "1/4", "1/2", "1 bar" }, snapDivision, L, Yr + 2.0f * s, 32.0f * s,
                           8.0f * s, 16.0f * s, 2.0f * s, c, accent, makeUiFontSemiBold (8.0f * s),
                           hits.snapButtonBounds.data());

    // These buttons are 2 * s taller than the sources and start 1 * s higher, so both rows have
    // the same centre line.
    if (pitchSource == 0)
        oscPaintChoiceRow (g, { "Low", "High" }, followTopNote ? 1 : 0, L, Yr + 1.0f * s, 44.0f * s, 12.0f * s,
                           18.0f * s, 3.0f * s, c, accent, makeUiFontSemiBold (9.0f * s),
                           hits.followButtonBounds.data());
}

void Oscilloscope::paintXYRow (juce::Graphics& g, float left, float rowTop, float width)
{
    // Each fraction divides by the value that fills the slider: 10 ms, 98 % and 4. A persistence
    // of 0.49 reads "49.0%" and sits at 0.5. The order here is the order of the rectangles in
    // hits.xySliderBounds.
    const OscSliderSlot slots[] = {
        { "Offset " + juce::String (xyOffsetMs, 1) + "ms", xyOffsetMs / 10.0f },
        { "Persist " + juce::String (100.0f * xyPersist, 1) + "%", (100.0f * xyPersist) / 98.0f },
        { "Glow " + juce::String (xyGlow, 1), xyGlow / 4.0f },
    };
    oscPaintSliderRow (g, left, rowTop, width, getScale(), getAccent(), slots, 3, hits.xySliderBounds.data());
}

void Oscilloscope::paintCymaticsRow (juce::Graphics& g, float left, float rowTop, float width)
{
    const auto& p = *cymaticsPlate;
    const float settle = juce::jlimit (0.0f, 1.0f, p.cymaticsSettle);
    // Exactly 0.35 and exactly 0.7 both read "even", as the two comparisons are strict.
    const juce::String settleWord = settle < 0.35f ? "lively" : settle > 0.7f ? "calm" : "even";
    // The fractions undo each setting's range: detail 1 to 3, tolerance 2 to 40 and sand 800 to
    // 8000. Detail 2, tolerance 21 and sand 4400 therefore all sit at 0.5. The order must match
    // the entries of hits.cymaticsSliderBounds.
    const OscSliderSlot slots[] = {
        { "Detail " + juce::String (p.cymaticsDetail) + "x", (float) (p.cymaticsDetail - 1) * 0.5f },
        { "Settle " + settleWord, settle },
        { "Tolerance " + juce::String (juce::roundToInt (p.cymaticsTolerance)) + "c",
          (p.cymaticsTolerance - 2.0f) / 38.0f },
        { "Sand " + juce::String (p.cymaticsSand), (float) (p.cymaticsSand - 800) / 7200.0f },
        { p.cymaticsGlow <= 0.01f ? juce::String ("Glow off")
                                  : "Glow " + juce::String (juce::roundToInt (100.0f * p.cymaticsGlow)) + "%",
          p.cymaticsGlow },
    };
    oscPaintSliderRow (g, left, rowTop, width, getScale(), getAccent(), slots, 5, hits.cymaticsSliderBounds.data());
}

// Sets and draws the resize grip first, whether or not the picker is open; the rest runs only for
// an open picker.
void Oscilloscope::paintColourPicker (juce::Graphics& g, juce::Rectangle<float> bounds, float s)
{
    const float R = bounds.getRight(), B = bounds.getBottom();
    hits.resizeGripBounds = { R - 17.0f * s, B - 17.0f * s, 14.0f * s, 14.0f * s };
    const float gx = R - 3.0f * s, gy = B - 3.0f * s;
    g.setColour (juce::Colour (0x44ffffffu));
    g.drawLine (gx - 4.0f * s, gy, gx, gy - 4.0f * s, 1.0f);
    g.drawLine (gx - 8.0f * s, gy, gx, gy - 8.0f * s, 1.0f);

    if (! colourPickerOpen)
        return;

    const auto accent = getAccent();
    const auto popup = getColourPickerBounds();
    g.setColour (juce::Colour (0xf0101824u));
    g.fillRect (popup);
    g.setColour (juce::Colour (0x44ffffffu));
    g.drawRect (popup, 1.0f);

    // The gradients are made in physical pixels so they stay sharp on scaled displays; the scale
    // is never taken below 1.
    const float p = std::max (g.getInternalContext().getPhysicalPixelScaleFactor(), 1.0f);
    // The 38 * s held back below the square's height covers the 4 * s top margin, a 4 * s gap, the
    // 12 * s hue bar, another 3 * s and the 14 * s bottom row, with 1 * s to spare.
    const juce::Rectangle<float> sv { popup.getX() + 4.0f * s, popup.getY() + 4.0f * s, popup.getWidth() - 8.0f * s,
                                      popup.getHeight() - 38.0f * s };
    hits.pickerSVBounds = sv;
    const int iw = std::max (juce::roundToInt (p * sv.getWidth()), 1);
    const int ih = std::max (juce::roundToInt (p * sv.getHeight()), 1);
    auto& svImage = images.pickerSVImage;

    // Filling the square costs one HSV conversion per pixel, so it is kept between paints. Only
    // size and hue change its pixels; saturation and brightness just move the marker.
    if (! svImage.isValid() || svImage.getWidth() != iw || svImage.getHeight() != ih || images.pickerSVHue != pickerHue)
    {
        // The image is not cleared on creation because the loop writes every pixel. The BitmapData
        // goes out of scope with this block, before the image is drawn.
        svImage = juce::Image (juce::Image::ARGB, iw, ih, false);
        juce::Image::BitmapData data (svImage, juce::Image::BitmapData::writeOnly);

        // Saturation grows to the right and brightness falls towards the bottom. Dividing by the
        // full size leaves the last column just short of 1: with 200 columns it is 0.995.
        for (int r = 0; r < ih; ++r)
            for (int j = 0; j < iw; ++j)
                data.setPixelColour (
                    j, r,
                    juce::Colour::fromHSV (pickerHue, (float) j / (float) iw, 1.0f - (float) r / (float) ih, 1.0f));

        images.pickerSVHue = pickerHue;
    }

    // Scaling by 1 / p maps one image pixel to one physical pixel, and rounding the position in
    // physical units avoids a blurred half-pixel offset: 10.3 at p = 2 lands on 21. The saved
    // state restores the transform for the drawing that follows.
    const auto drawScaled = [&g, p] (const juce::Image& image, juce::Rectangle<float> at)
    {
        juce::Graphics::ScopedSaveState state (g);
        g.addTransform (juce::AffineTransform::scale (1.0f / p));
        g.drawImageAt (image, juce::roundToInt (at.getX() * p), juce::roundToInt (at.getY() * p));
    };

    drawScaled (svImage, sv);
    g.setColour (juce::Colours::white);
    // Follows the gradient's axes, with brightness flipped because y grows downwards: saturation
    // 0.25 at brightness 1 puts the ring a quarter along the top edge.
    const float mx = sv.getX() + sv.getWidth() * pickerSaturation,
                my = sv.getY() + (1.0f - pickerBrightness) * sv.getHeight();
    g.drawEllipse (mx - 4.0f * s, my - 4.0f * s, 8.0f * s, 8.0f * s, 1.5f);

    const juce::Rectangle<float> hue { sv.getX(), sv.getBottom() + 4.0f * s, sv.getWidth(), 12.0f * s };
    hits.pickerHueBounds = hue;
    const int hh = std::max (juce::roundToInt (12.0f * s * p), 1);
    auto& hueImage = images.pickerHueImage;

    // Holds all hues at once, so only a change of size calls for a new image.
    if (! hueImage.isValid() || hueImage.getWidth() != iw || hueImage.getHeight() != hh)
    {
        hueImage = juce::Image (juce::Image::ARGB, iw, hh, false);
        juce::Image::BitmapData data (hueImage, juce::Image::BitmapData::writeOnly);

        for (int j = 0; j < iw; ++j)
        {
            // The colour depends on the column alone, so it is converted once and then copied down
            // the rows.
            const auto colour = juce::Colour::fromHSV ((float) j / (float) iw, 1.0f, 1.0f, 1.0f);

            for (int r = 0; r < hh; ++r)
                data.setPixelColour (j, r, colour);
        }
    }

    drawScaled (hueImage, hue);
    g.setColour (juce::Colours::white);
    // The marker is 4 * s wide and centred on the hue, and reaches 1 * s past the 12 * s bar above
    // and below.
    g.drawRect (juce::Rectangle<float> (hue.getX() + hue.getWidth() * pickerHue - 2.0f * s, hue.getY() - s, 4.0f * s,
                                        14.0f * s),
                1.5f);

    const auto resetFont = makeUiFontSemiBold (8.0f * s);
    const float S = std::max (resetFont.getStringWidthFloat ("Reset") + 10.0f * s, 40.0f * s);
    hits.pickerResetBounds = { popup.getRight() - S - 4.0f * s, hue.getBottom() + 3.0f * s, S, 14.0f * s };
    g.setColour (juce::Colour (0x22ffffffu));
    g.fillRect (hits.pickerResetBounds);
    g.setColour (juce::Colour (0x88ffffffu));
    g.setFont (resetFont);
    g.drawText ("Reset", hits.pickerResetBounds.toNearestInt(), juce::Justification::centred, true);

    const auto font = makeUiFont (8.0f * s);
    const float tw = font.getStringWidthFloat ("By volume");
    const float top = hits.pickerResetBounds.getY();
    // Spans the box, the gap and the label: it starts at 4 * s and ends at 21 * s + tw from the
    // popup's left edge, exactly where the text rectangle below ends.
    hits.pickerByVolumeBounds = { popup.getX() + 4.0f * s, top, 4.0f * s + 9.0f * s + tw + 4.0f * s, 14.0f * s };
    const juce::Rectangle<float> box { popup.getX() + 4.0f * s, top + 7.0f * s - 4.5f * s, 9.0f * s, 9.0f * s };
    g.setColour (juce::Colour (0x88ffffffu));
    g.drawRect (box, 1.0f);

    // The mark is a 5 * s square inset by 2 * s in the 9 * s box, so it sits in the centre.
    if (colourByVolume)
    {
        g.setColour (accent);
        g.fillRect (juce::Rectangle<float> (box.getX() + 2.0f * s, box.getY() + 2.0f * s, 5.0f * s, 5.0f * s));
    }

    g.setFont (font);
    // The label is dimmer while a custom colour is set, though the mark above still follows
    // colourByVolume alone.
    g.setColour (juce::Colour (hasCustomColour ? 0x55ffffffu : 0xaaffffffu));
    g.drawText ("By volume", juce::Rectangle<float> (popup.getX() + 17.0f * s, top, tw + 4.0f * s, 14.0f * s),
                juce::Justification::centredLeft, true);
}

} // namespace velmora::ui
