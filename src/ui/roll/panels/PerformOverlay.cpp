/*
 * Draws the Perform tool's overlay from a view filled in for each paint, and turns presses and
 * drags on it into settings. A paint returns the rectangles it drew; press and drag test the
 * pointer against the stored copy in hits, so what can be hit is what was last painted. The
 * drawing functions keep no state of their own: the card's open flag and the dragged slider live
 * in PerformOverlay. A slider gesture runs press, drag, release, where the first two set the value
 * without saving and release saves it.
 */
#include "ui/roll/panels/PerformOverlay.h"

#include "engine/settings/AppSettings.h"
#include "ui/widgets/Fonts.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr juce::uint32 red = 0xffef4444, slate = 0xff334155, soft = 0xff7c8aa0;

// Draws the stroke as a line through its samples, then a faint band on the row of its middle
// pitch. The caller has checked that the stroke, xOfBeat and yOfPitch are set.
void drawStroke (juce::Graphics& g, const PerformOverlayView& view)
{
    const auto& stroke = *view.stroke;

    if (stroke.size() < 2)
        return;

    juce::Path path;
    path.startNewSubPath (view.xOfBeat (stroke.front().beat), view.yOfPitch (stroke.front().pitch));

    for (size_t i = 1; i < stroke.size(); ++i)
        path.lineTo (view.xOfBeat (stroke[i].beat), view.yOfPitch (stroke[i].pitch));

    // The last sample can lag behind the playhead, so a live stroke is drawn on to the playhead at
    // the pitch the pointer holds now.
    if (view.recording && view.playing)
        path.lineTo (view.xOfBeat (view.playheadBeat), view.yOfPitch (view.pointerPitch));

    g.setColour (juce::Colour (red).withAlpha (0.8f));
    g.strokePath (path, juce::PathStrokeType (2.5f));

    // The start values are the opposite ends of the MIDI range, so the first sample replaces both.
    double highest = 0.0, lowest = 127.0;

    for (const auto& s : stroke)
    {
        highest = std::max (highest, s.pitch);
        lowest = std::min (lowest, s.pitch);
    }

    // The middle of the extremes, not the average of the samples: a stroke between 60.2 and 64.6
    // gives 62.4, so the band lies on row 62.
    const double middle = std::round ((highest + lowest) / 2.0);
    const float x0 = view.xOfBeat (stroke.front().beat);
    const float x1 = view.xOfBeat (view.recording ? view.playheadBeat : stroke.back().beat);
    // yOfPitch gives a row's middle, so half a row up is the band's top edge.
    const float y = view.yOfPitch (middle) - view.rowHeight * 0.5f;

    // Also skips a band of negative width, when the playhead stands left of the first sample.
    if (x1 - x0 > 1.0f)
    {
        g.setColour (juce::Colour (red).withAlpha (0.12f));
        g.fillRect (x0, y, x1 - x0, view.rowHeight);
    }
}

// Draws the status pill centred at the top of the note area and returns its bounds, which place
// the settings button. Its width follows the text, so the button moves when the recording or
// playing state changes.
juce::Rectangle<int> drawStatusPill (juce::Graphics& g, const PerformOverlayView& view)
{
    const juce::String text = view.recording ? "REC - Painting pitch at playhead"
                              : view.playing ? "Click+drag to paint pitch at the playhead"
                                             : "Press Space, then click+drag to paint pitch live";
    const auto font = makeUiFontSemiBold (11.0f);
    const int width = font.getStringWidth (text) + 20;
    const juce::Rectangle<int> pill (view.noteArea.getCentreX() - width / 2, view.noteArea.getY() + 6, width, 22);

    g.setColour (juce::Colour (view.recording ? 0xdd7f1d1d : 0xdd0f172a));
    g.fillRoundedRectangle (pill.toFloat(), 11.0f);
    g.setColour (view.recording ? juce::Colour (red).withAlpha (0.7f) : juce::Colour (slate));
    g.drawRoundedRectangle (pill.toFloat().reduced (0.5f), 11.0f, 1.0f);

    if (view.recording)
    {
        g.setColour (juce::Colour (red));
        g.fillEllipse ((float) pill.getX() + 6.0f, (float) pill.getCentreY() - 4.0f, 8.0f, 8.0f);
    }

    g.setFont (font);
    g.setColour (view.text.withAlpha (0.9f));
    g.drawText (text, pill, juce::Justification::centred, false);
    return pill;
}

void drawSettingsButton (juce::Graphics& g, juce::Rectangle<int> button, const PerformOverlayView& view)
{
    const auto r = button.toFloat();

    if (view.settingsOpen)
    {
        g.setColour (view.accent.withAlpha (0.25f));
        g.fillRoundedRectangle (r, 4.0f);
    }

    g.setColour (view.settingsOpen ? view.accent : juce::Colour (slate));
    g.drawRoundedRectangle (r.reduced (0.5f), 4.0f, 1.0f);

    // The icon is three small sliders: each line sits at a share of the inner height and its knob
    // at a share of the width. In the 22 px button the inner square is 11 px, so the first knob is
    // centred 7.7 px from its left edge.
    const auto inner = r.reduced (5.5f);
    g.setColour (juce::Colour (0xffcbd5e1));
    const float heights[] { 0.15f, 0.5f, 0.85f }, knobs[] { 0.7f, 0.3f, 0.55f };

    for (int i = 0; i < 3; ++i)
    {
        const float y = inner.getY() + inner.getHeight() * heights[i];
        g.drawLine (inner.getX(), y, inner.getRight(), y, 1.0f);
        g.fillEllipse (inner.getX() + inner.getWidth() * knobs[i] - 1.75f, y - 1.75f, 3.5f, 3.5f);
    }
}

void drawPointerReadout (juce::Graphics& g, const PerformOverlayView& view)
{
    // Nothing is shown for a pointer outside the note area, or when the view cannot map a y to a
    // note.
    if (! view.pointer.has_value() || ! view.noteArea.toFloat().contains (*view.pointer) || ! view.noteAtY)
        return;

    const auto p = *view.pointer;
    // The limit keeps a y above or below the keyboard's range on a valid MIDI note.
    const int note = juce::jlimit (0, 127, view.noteAtY (p.y));
    // A whole note maps to its row's middle, the zero point for both the highlighted row and the
    // cents in the text.
    const float middle = view.yOfPitch ((double) note);
    const juce::Colour tone = view.recording ? juce::Colour (red) : view.accent;

    g.setColour (view.recording ? juce::Colour (red).withAlpha (0.15f) : view.accent.withAlpha (0.1f));
    g.fillRect ((float) view.noteArea.getX(), middle - view.rowHeight * 0.5f, (float) view.noteArea.getWidth(),
                view.rowHeight);

    // Without a noteName callback the plain MIDI number is shown.
    const auto text =
        performPointerText (view.noteName ? view.noteName (note) : juce::String (note), middle, p.y, view.rowHeight);
    const auto font = makeUiFontSemiBold (13.0f);
    // Up and right of the pointer, inside the area the hover repaints (8..228 px right of it, 20 px above to 22 below)
    const juce::Rectangle<float> label (p.x + 18.0f, p.y - 20.0f, (float) font.getStringWidth (text) + 14.0f, 20.0f);
    g.setColour (juce::Colour (view.recording ? 0xdd3b0a0a : 0xdd0a0f1a));
    g.fillRoundedRectangle (label, 4.0f);
    g.setColour (tone.withAlpha (0.5f));
    g.drawRoundedRectangle (label.reduced (0.5f), 4.0f, 1.0f);
    g.setFont (font);
    g.setColour (view.text.withAlpha (0.95f));
    g.drawText (text, label, juce::Justification::centred, false);
}

/** One reduction slider of the card: its label, track, knob and percentage; returns the track's hit rectangle
    (5 px taller on each side).
*/
juce::Rectangle<int> drawPerformSlider (juce::Graphics& g, const PerformOverlayView& view, int x, int y,
                                        const juce::String& label, float value, float alpha)
{
    const float strength = juce::jlimit (0.0f, 1.0f, value);
    g.setFont (makeUiFontSemiBold (10.0f));
    g.setColour (view.text.withMultipliedAlpha (alpha));
    g.drawText (label, x, y, 80, 14, juce::Justification::centredLeft, false);
    const juce::Rectangle<float> track ((float) x + 80.0f, (float) y + 4.5f, 154.0f, 5.0f);
    g.setColour (juce::Colour (0xff1e293b).withMultipliedAlpha (alpha));
    g.fillRoundedRectangle (track, 2.5f);
    g.setColour (view.accent.withMultipliedAlpha (alpha));
    // The fill is never narrower than its two rounded ends (2 x 2.5 px). At strength 0.5 it is 77
    // px wide and the knob is centred on its end.
    g.fillRoundedRectangle (track.withWidth (std::max (5.0f, strength * 154.0f)), 2.5f);
    g.fillEllipse (track.getX() + strength * 154.0f - 5.0f, track.getCentreY() - 5.0f, 10.0f, 10.0f);
    g.setColour (view.text.withMultipliedAlpha (alpha));
    g.drawText (juce::String (juce::roundToInt (strength * 100.0f)) + "%", (int) track.getRight() + 8, y, 30, 14,
                juce::Justification::centredLeft, false);
    // Grown in height only: sliderValueAt divides by this rectangle's width, which must stay the
    // 154 px the knob travels.
    return track.toNearestInt().expanded (0, 5);
}

// Draws the card row by row under the button and writes each control's rectangle into hits as it
// goes, so drawing and hit testing share one layout.
void drawSettingsCard (juce::Graphics& g, juce::Rectangle<int> button, const PerformOverlayView& view,
                       PerformOverlayHits& hits)
{
    // The card's right edge follows the button's, moved left to stay 4 px inside the component,
    // but its left edge stays at least 4 px inside the note area. With the note area at x 60 and
    // the button's right edge at 700, a 900 px wide component gives left 400 and a 650 px one
    // gives 346. With the button's right edge at 300 the first case applies and left is 64.
    const int left =
        view.noteArea.getX() + 4 > button.getRight() - 300
            ? view.noteArea.getX() + 4
            : std::min (button.getRight() - 300, std::max (view.componentWidth - 304, view.noteArea.getX() + 4));
    // The height is fixed: the offsets below add up to 131 px, and the 20 px LFO row ends at 151,
    // leaving 11 px under it. A new row needs a taller card.
    const juce::Rectangle<int> card (left, button.getBottom() + 6, 300, 162);
    hits.card = card;

    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff0e1220), (float) card.getY(),
                                                       juce::Colour (0xff060a12), (float) card.getBottom()));
    g.fillRoundedRectangle (card.toFloat(), 6.0f);
    g.setColour (juce::Colour (slate));
    g.drawRoundedRectangle (card.toFloat().reduced (0.5f), 6.0f, 1.0f);

    const int x = card.getX() + 14, width = 272;
    int y = card.getY() + 10;

    g.setFont (makeUiFontSemiBold (13.0f));
    g.setColour (view.text);
    g.drawText ("Reduction", x, y, width, 16, juce::Justification::centredLeft, false);
    const int titleWidth = makeUiFontSemiBold (13.0f).getStringWidth ("Reduction") + 8;
    g.setFont (makeUiFont (9.0f));
    g.setColour (juce::Colour (soft));
    g.drawText ("shared with MPE recording", x + titleWidth, y, width - titleWidth, 16,
                juce::Justification::centredLeft, false);

    y += 24;
    static const char* const modes[] { "Musical", "Geometric", "Off" };
    // The mode also indexes the three description lines below, so a stored value out of range must
    // not get through.
    const int mode = juce::jlimit (0, 2, view.simplifyMode);

    for (int i = 0; i < 3; ++i)
    {
        // Each width is the difference of two rounded edges, so the segments meet without gaps:
        // edges 0, 90, 181 and 272 give widths of 90, 91 and 91.
        const juce::Rectangle<int> segment (x + i * width / 3, y, (i + 1) * width / 3 - i * width / 3, 26);
        hits.modes[(size_t) i] = segment;
        const bool on = i == mode;
        g.setGradientFill (on ? juce::ColourGradient::vertical (view.accent.brighter (0.2f), (float) segment.getY(),
                                                                view.accent.darker (0.3f), (float) segment.getBottom())
                              : juce::ColourGradient::vertical (juce::Colour (0xe0080c14), (float) segment.getY(),
                                                                juce::Colour (0xf0040810),
                                                                (float) segment.getBottom()));
        g.fillRect (segment);
        g.setColour (juce::Colour (0xff475569));
        g.drawRect (segment, 1);
        g.setFont (makeUiFontSemiBold (11.0f));
        g.setColour (on ? view.text : juce::Colour (0xff94a3b8));
        g.drawText (modes[i], segment, juce::Justification::centred, false);
    }

    y += 32;
    static const char* const lines[] { "Keeps holds flat, vibrato peaks and on-beat landmarks",
                                       "Plain shape-preserving reduction (Douglas-Peucker)",
                                       "Ships every raw stroke sample" };
    g.setFont (makeUiFont (9.0f));
    g.setColour (juce::Colour (soft));
    g.drawText (lines[mode], x, y, width, 12, juce::Justification::centredLeft, true);

    y += 17;
    // With the mode Off the sliders are only dimmed; their tracks are still returned, so they can
    // still be dragged.
    const float alpha = mode == 2 ? 0.4f : 1.0f;
    hits.detail = drawPerformSlider (g, view, x, y, "Pitch detail", view.simplifyStrength, alpha);
    y += 24;
    hits.expressionDetail = drawPerformSlider (g, view, x, y, "Expr detail", view.simplifyStrengthExpr, alpha);

    y += 24;
    // The whole row is the hit area, so a press on the label toggles the setting too.
    hits.lfo = { x, y, width, 20 };
    g.setFont (makeUiFontSemiBold (10.0f));
    g.setColour (juce::Colour (0xffcbd5e1));
    g.drawText ("LFO Capture", x, y, 80, 20, juce::Justification::centredLeft, false);
    g.setFont (makeUiFont (9.0f));
    g.setColour (juce::Colour (0xff64748b));
    g.drawText ("vibrato becomes a real LFO", x + 80, y, width - 80 - 36, 20, juce::Justification::centredLeft, true);
    const juce::Rectangle<float> toggle ((float) (x + width - 32), (float) y + 2.0f, 32.0f, 16.0f);
    g.setColour (view.captureLfos ? view.accent : juce::Colour (0xff1e293b));
    g.fillRoundedRectangle (toggle, 8.0f);
    g.setColour (juce::Colours::white);
    g.fillEllipse (view.captureLfos ? toggle.getRight() - 15.0f : toggle.getX() + 1.0f, toggle.getY() + 1.0f, 14.0f,
                   14.0f);
}
} // namespace

juce::String performPointerText (const juce::String& noteName, float rowMiddleY, float pointerY, float rowHeight)
{
    // Screen y grows downwards, so a pointer above the middle is sharp: 2 px above it in a 10 px
    // row is +20 cents, 1.5 px below it is -15.
    const float cents = rowHeight > 0.0f ? (rowMiddleY - pointerY) / rowHeight * 100.0f : 0.0f;

    // Written as a negated test so that a NaN offset also gives the plain name.
    if (! (std::abs (cents) >= 0.5f))
        return noteName;

    const int rounded = juce::roundToInt (cents);
    // A negative number brings its own minus sign, so only the sharp side adds a plus.
    return noteName + (cents > 0.0f ? " +" + juce::String (rounded) : " " + juce::String (rounded))
           + juce::String (juce::CharPointer_UTF8 ("\xc2\xa2"));
}

PerformOverlayHits drawPerformOverlay (juce::Graphics& g, const PerformOverlayView& view)
{
    PerformOverlayHits hits;

    // The empty hits returned here leave nothing for a press to land on. The two mapping functions
    // are checked once, as the drawing functions call them unchecked.
    if (! view.performTool || ! view.xOfBeat || ! view.yOfPitch)
        return hits;

    if (view.stroke != nullptr)
        drawStroke (g, view);

    // The pill comes first because the button is placed from its right edge; the card comes last
    // so it covers the stroke and the readout.
    const auto pill = drawStatusPill (g, view);
    hits.button = { pill.getRight() + 6, pill.getY(), 22, 22 };
    drawSettingsButton (g, hits.button, view);
    drawPointerReadout (g, view);

    if (view.settingsOpen)
        drawSettingsCard (g, hits.button, view, hits);

    return hits;
}

//==============================================================================
float PerformOverlay::sliderValueAt (juce::Rectangle<int> track, float x) noexcept
{
    // A track at x 94, 154 px wide, gives 0.5 for a pointer at 171. The minimum width of 1 avoids
    // dividing by zero on an empty track, and positions past the ends stick at 0 or 1.
    const float value = (x - (float) track.getX()) / (float) std::max (1, track.getWidth());
    return std::isfinite (value) ? juce::jlimit (0.0f, 1.0f, value) : 0.0f;
}

const char* PerformOverlay::sliderSetting (int slider) noexcept
{
    // Any index but 1, even -1, names the pitch slider, so callers check that a slider is being
    // dragged first.
    return slider == 1 ? "recordSimplifyStrengthExpr" : "recordSimplifyStrength";
}

juce::Rectangle<int> PerformOverlay::sliderTrack (int slider) const noexcept
{
    return slider == 1 ? hits.expressionDetail : hits.detail;
}

PerformOverlay::Press PerformOverlay::press (juce::Point<float> p, bool& changed)
{
    changed = false;

    // Tested before the card: the button lies outside it, so the test for a press outside would
    // otherwise shut the open card and let the press go on to the roll.
    if (hits.button.toFloat().contains (p))
    {
        performPanelOpen = ! performPanelOpen;
        performSliderDrag = -1;
        changed = true;
        return Press::taken;
    }

    if (! performPanelOpen)
        return Press::missed;

    // Shutting the card also drops a slider drag, since its track is about to disappear.
    if (! hits.card.toFloat().contains (p))
    {
        performPanelOpen = false;
        performSliderDrag = -1;
        changed = true;
        return Press::closedPanel;
    }

    auto& settings = getAppSettings();

    for (int i = 0; i < (int) hits.modes.size(); ++i)
    {
        if (hits.modes[(size_t) i].toFloat().contains (p))
        {
            settings.setInt ("recordSimplifyMode", juce::jlimit (0, 2, i));
            changed = true;
            return Press::taken;
        }
    }

    if (hits.lfo.toFloat().contains (p))
    {
        settings.setBool ("recordCaptureLFOs", ! settings.getBool ("recordCaptureLFOs"));
        changed = true;
        return Press::taken;
    }

    // The tracks are 24 px apart and 15 px tall, 23 with the added margin, so the two areas do not
    // overlap. An empty track is skipped because expanding it would make it hittable.
    for (int slider = 0; slider < 2; ++slider)
        if (const auto track = sliderTrack (slider); ! track.isEmpty() && track.expanded (2, 4).toFloat().contains (p))
            performSliderDrag = slider;

    // The value jumps to the pointer on the press itself, without waiting for a drag.
    if (performSliderDrag >= 0)
    {
        settings.setFloat (sliderSetting (performSliderDrag), sliderValueAt (sliderTrack (performSliderDrag), p.x),
                           false);
        changed = true;
    }

    // A press on an empty part of the card is taken as well, so it does not reach the notes
    // beneath.
    return Press::taken;
}

bool PerformOverlay::drag (float x)
{
    if (performSliderDrag < 0)
        return false;

    // There is no test against the track here, so the drag goes on when the pointer leaves it.
    getAppSettings().setFloat (sliderSetting (performSliderDrag), sliderValueAt (sliderTrack (performSliderDrag), x),
                               false);
    return true;
}

bool PerformOverlay::release()
{
    if (performSliderDrag < 0)
        return false;

    // One save for the whole gesture, instead of one for each pointer move.
    performSliderDrag = -1;
    getAppSettings().save();
    return true;
}

} // namespace velmora::ui
