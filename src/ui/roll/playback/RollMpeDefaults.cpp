/*
 * Draws a modal panel of three expression values and writes those values into notes and live MIDI.
 * One mode switch picks between the hand-set values and an array owned elsewhere and held by
 * reference; getEffectiveDefaults makes that choice for the panel, the note edit and the MIDI
 * messages alike. Painting comes first in the control path: it lays the panel out from freshly
 * measured fonts and stores the rectangles that a later press or drag is tested against. A press
 * may then set the mode, start a slider drag or close the panel, and closing drops both the drag
 * and the rectangles.
 */
#include "ui/roll/playback/RollMpeDefaults.h"

#include "ui/roll/panels/RollOpenPanels.h"
#include "ui/tuning/CanvasPanelFrame.h"
#include "ui/widgets/DrawingHelpers.h"
#include "ui/widgets/Fonts.h"

#include "engine/settings/ThemeManager.h"
#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/sequence/NoteSequence.h"
#include "processor/plugin/sides/RollHost.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
const char* const mpeDefaultsSliderLabels[3] = { "Pressure (Z) - AT", "Slide (Y) - CC74", "Pan (X) - CC10" };
// Indexed like the labels above and like a note's lanes 0 to 2. They stand in for a value that is
// not finite, and they decide whether a flat lane counts as edited.
constexpr double mpePlainDefaults[3] = { 1.0, 0.5, 0.5 };

/** The fonts and row heights of the panel, measured once per paint. */
struct MpeDefaultsMetrics
{
    // The fonts must stay declared before the heights and widths below, because members are
    // initialised in declaration order and those are measured from the fonts.
    juce::Font title = makeUiFontSemiBold (18.0f), heading = makeLabelFontSemiBold (10.0f),
               mode = makeLabelFontSemiBold (12.0f), description = makeUiFont (10.5f),
               sliderLabel = makeLabelFontSemiBold (11.5f), percent = makeUiFontSemiBold (11.0f),
               close = makeUiFontSemiBold (14.0f);

    float T = std::max (title.getHeight(), 24.0f);
    float G = std::max (heading.getHeight(), 13.0f);
    float M = std::max (12.0f + mode.getHeight(), 30.0f);
    float D = std::max (description.getHeight(), 14.0f);
    float Lr = std::max (sliderLabel.getHeight(), 16.0f);
    // One slider row: the label, 6 px down to the track and the track's own 4 px. With the
    // smallest label height of 16 this is 26; the 18 px gap after a row is added separately.
    float S = 6.0f + Lr + 4.0f;
    float Ch = std::max (12.0f + close.getHeight(), 30.0f);
    float Cw = std::max (getTextWidthWithFallback (close, "Close") + 34.0f, 90.0f);

    // The widest text decides, plus 22 px of margin on both sides, and never less than 340. A
    // widest text of 290 gives 334 and so 340; one of 300 gives 344.
    float panelWidth() const
    {
        float widest = getTextWidthWithFallback (title, "MPE Expression Defaults") + 8.0f;
        widest = std::max (widest, getTextWidthWithFallback (description, autoDescription()));
        widest = std::max (widest, getTextWidthWithFallback (description, manualDescription()));

        for (const auto* label : mpeDefaultsSliderLabels)
            widest = std::max (widest, getTextWidthWithFallback (sliderLabel, label)
                                           + getTextWidthWithFallback (percent, "100%") + 14.0f);

        // The two segments share the width equally, so both need room for the longer word.
        widest = std::max (widest, 2.0f * (getTextWidthWithFallback (mode, "Manual") + 24.0f));
        return std::max (std::ceil (widest) + 44.0f, 340.0f);
    }

    // Adds up the same steps by which drawMpeDefaultsModal moves y down, in the same order; a gap
    // changed there must change here too, or the Close button no longer ends 16 px above the
    // panel's bottom. With every row at its minimum height the sum is 369.
    float panelHeight() const
    {
        return 16.0f + T + 14.0f + G + 6.0f + M + 9.0f + D + 16.0f + 1.0f + 12.0f + G + 10.0f + 3.0f * S + 36.0f + 18.0f
               + 1.0f + 12.0f + Ch + 16.0f;
    }

    static const char* autoDescription() { return "Inherits from last edited/selected expression"; }
    static const char* manualDescription() { return "Fixed values applied to every new note"; }
};

juce::uint8 mpeDefaultsMidiValue (double value)
{
    // A NaN would pass through the limit unchanged and have no defined conversion to an integer,
    // so it becomes 0 first. 0.5 gives 63.5, which rounds away from zero to 64.
    const double v = std::isfinite (value) ? std::round (value * 127.0) : 0.0;
    return (juce::uint8) juce::jlimit (0.0, 127.0, v);
}
} // namespace

RollMpeDefaults::RollMpeDefaults (RollOpenPanels& openPanels, Values& inherited)
    : panels (openPanels)
    , inheritedValues (inherited)
{
    // The handlers capture this, so they hold only while this object stays alive at its address;
    // the view that keeps them is its own member. The accent is read on each paint, so a theme
    // change shows the next time the panel is drawn.
    RollPanelComponent::Handlers handlers;
    handlers.paint = [this] (juce::Graphics& g, juce::Rectangle<float> roll, juce::Point<float> pointer)
    { drawMpeDefaultsModal (g, roll, juce::Colour (getThemeManager().getAccentColour()), pointer); };
    handlers.press = [this] (const juce::MouseEvent& e) { press (e.position); };
    handlers.drag = [this] (const juce::MouseEvent& e) { drag (e.position); };
    handlers.release = [this] (const juce::MouseEvent&) { release(); };
    handlers.wheel = [] (float) {};
    panelView.setHandlers (std::move (handlers));
}

bool RollMpeDefaults::mpeDefaultsOpen() const noexcept { return panelView.isOpen(); }

void RollMpeDefaults::open() { panels.open (panelView); }

void RollMpeDefaults::close()
{
    panels.close (panelView);
    // Without this a drag cut short by closing would still be armed at the next opening. The mode
    // and the manual values are kept.
    dragIndex = -1;
    areas = {};
}

void RollMpeDefaults::setMpeManualDefault (int index, double value) noexcept
{
    // An index outside 0 to 2 is ignored. A value of 1.3 becomes 1.0, while a NaN for index 1
    // becomes that lane's plain 0.5.
    if (index >= 0 && index < 3)
        manual[(size_t) index] = std::isfinite (value) ? juce::jlimit (0.0, 1.0, value) : mpePlainDefaults[index];
}

void RollMpeDefaults::setMpeInheritedDefaults (const Values& values) noexcept
{
    // Writes through the reference, so the owner of the array sees the new values at once.
    for (size_t i = 0; i < 3; ++i)
        inheritedValues[i] = std::isfinite (values[i]) ? juce::jlimit (0.0, 1.0, values[i]) : mpePlainDefaults[i];
}

RollMpeDefaults::Values RollMpeDefaults::getEffectiveDefaults() const noexcept
{
    Values values = mode == Mode::manual ? manual : inheritedValues;

    // Checked again although both setters already clamp, because the inherited array can also be
    // written by its owner without passing through them.
    for (size_t i = 0; i < 3; ++i)
        values[i] = std::isfinite (values[i]) ? juce::jlimit (0.0, 1.0, values[i]) : mpePlainDefaults[i];

    return values;
}

juce::String RollMpeDefaults::getMenuLabel() const
{
    return mode == Mode::manual ? "MPE Defaults  (Manual)" : "MPE Defaults  (Auto)";
}

bool RollMpeDefaults::applyMpeDefaultsToNote (model::NoteSequence& store, int noteId) const
{
    const auto values = getEffectiveDefaults();
    // The scope is opened before the edit and lives until the function returns, so all three lanes
    // change within one edit.
    NoteEdits::Scope scope (store);

    return scope.editNote (noteId,
                           [&values] (NoteData& note)
                           {
                               bool changed = false;

                               for (int lane = 0; lane < 3; ++lane)
                               {
                                   const auto value = values[(size_t) lane];
                                   auto& curve = note.lanePoints (lane);
                                   CurvePointList flat { CurvePoint { 0.0, value }, CurvePoint { 1.0, value } };
                                   // A lane already marked stays marked even when it returns to
                                   // its plain value. An unmarked pan lane set to 0.5 stays
                                   // unmarked, and one set to 0.7 becomes marked.
                                   const bool markEdited =
                                       note.isLaneEdited (lane) || value != mpePlainDefaults[(size_t) lane];

                                   // Compared before writing, so a note that already has these
                                   // curves and marks reports no change.
                                   if (curve != flat || note.isLaneEdited (lane) != markEdited)
                                   {
                                       curve = std::move (flat);
                                       note.setLaneEdited (lane, markEdited);
                                       changed = true;
                                   }
                               }

                               return changed;
                           });
}

bool RollMpeDefaults::sendLiveExpressionState (processor::RollHost* host, int channel) const
{
    if (host == nullptr)
        return false;

    const auto values = getEffectiveDefaults();
    // Channels 1 to 16 become the 0 to 15 of a status byte: channel 1 gives 0, and so does channel
    // 0, while 20 gives 15.
    const auto ch = (std::uint8_t) juce::jlimit (0, 15, channel - 1);
    bool all = true;
    // Into the processor's UI MIDI ring (MidiIo::pushUiMidi), which the audio thread plays in its next block
    all &= host->preview().pushPreviewMidi ((std::uint8_t) (0xb0 | ch), 10, mpeDefaultsMidiValue (values[2]));
    // The &= always evaluates its right side, so a dropped message does not keep the following
    // ones from being sent; it only makes the result false.
    all &= host->preview().pushPreviewMidi ((std::uint8_t) (0xb0 | ch), 74, mpeDefaultsMidiValue (values[1]));
    // Channel pressure carries a single data byte, so the last argument is just a filler 0.
    all &= host->preview().pushPreviewMidi ((std::uint8_t) (0xd0 | ch), mpeDefaultsMidiValue (values[0]), 0);
    return all;
}

//==============================================================================
juce::Rectangle<float> RollMpeDefaults::getPanelBounds (juce::Rectangle<float> roll) const
{
    // Measured with the same metrics as the paint, so the bounds match what is drawn.
    const MpeDefaultsMetrics m;
    const float W = m.panelWidth(), H = m.panelHeight();
    // On whole pixels, so that the frame's one-pixel lines stay crisp
    const float x = std::floor (roll.getX() + std::max ((roll.getWidth() - W) / 2.0f, 4.0f));
    // A roll too small for the panel gets it 4 px from its top left, running over the far edges,
    // instead of a negative offset. A 340 px panel starts at 330 in a 1000 px roll and at 4 in a
    // 300 px one.
    const float y = std::floor (roll.getY() + std::max ((roll.getHeight() - H) / 2.0f, 4.0f));
    return { x, y, W, H };
}

void RollMpeDefaults::drawMpeDefaultsModal (juce::Graphics& g, juce::Rectangle<float> roll, juce::Colour accent,
                                            juce::Point<float> pointer)
{
    const MpeDefaultsMetrics m;
    const auto panel = getPanelBounds (roll);
    const float L = panel.getX() + 22.0f, C = panel.getWidth() - 44.0f;
    const bool manualMode = mode == Mode::manual;
    // Emptied first and refilled on the way down, so the stored rectangles all belong to this
    // paint.
    areas = {};
    areas.panel = panel;

    canvaspanel::paintBackdrop (g, roll);
    canvaspanel::FrameStyle style;
    style.corner = 6.0f;
    style.borderWidth = 1.0f;
    canvaspanel::paintFrame (g, panel, style);

    float y = panel.getY() + 16.0f;

    // 1. Title
    g.setColour (juce::Colours::white);
    drawTextWithFallback (g, "MPE Expression Defaults", m.title, { L, y, C, m.T }, juce::Justification::centredLeft);
    y += m.T + 14.0f;

    // 2. MODE
    g.setColour (accent.withAlpha ((juce::uint8) 0xD9));
    drawTextWithFallback (g, "MODE", m.heading, { L, y, C, m.G }, juce::Justification::centredLeft);
    y += m.G + 6.0f;

    // 3. The two segments
    const float half = C / 2.0f;
    areas.autoSegment = { L, y, half, m.M };
    areas.manualSegment = { L + half, y, half, m.M };

    for (int i = 0; i < 2; ++i)
    {
        const auto seg = i == 0 ? areas.autoSegment : areas.manualSegment;
        const bool current = (i == 1) == manualMode;
        juce::Path shape;
        // Only the outer corners are rounded: the left ones of Auto and the right ones of Manual,
        // so the two meet in a straight edge.
        shape.addRoundedRectangle (seg.getX(), seg.getY(), seg.getWidth(), seg.getHeight(), 4.0f, 4.0f, i == 0, i == 1,
                                   i == 0, i == 1);

        if (current)
        {
            g.setColour (accent.withAlpha ((juce::uint8) 0x2E));
            g.fillPath (shape);
            g.setColour (accent.withAlpha ((juce::uint8) 0xD9));
            g.strokePath (shape, juce::PathStrokeType (1.0f));
            // At the narrowest panel a segment is 148 px wide, and 60 percent of that is 88.8, so
            // the bar gets its 52 px limit.
            const float barWidth = std::min (0.6f * seg.getWidth(), 52.0f);
            g.setColour (accent);
            g.fillRoundedRectangle (seg.getCentreX() - barWidth / 2.0f, seg.getBottom() - 4.5f, barWidth, 2.0f, 1.0f);
        }
        else
        {
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xE0080C14), 0.0f, seg.getY(),
                                                     juce::Colour (0xF0040810), 0.0f, seg.getBottom(), false));
            g.fillPath (shape);
            g.setColour (juce::Colour (0xFF475569));
            g.strokePath (shape, juce::PathStrokeType (0.8f));
        }

        g.setColour (current ? juce::Colours::white : juce::Colour (0xFF94A3B8));
        drawTextWithFallback (g, i == 0 ? "Auto" : "Manual", m.mode, seg, juce::Justification::centred);
    }

    // Drawn after both segments so that it lies over their outlines, centred on the shared edge.
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x80));
    g.fillRect (juce::Rectangle<float> (L + half - 0.5f, y + 2.0f, 1.0f, m.M - 4.0f));
    y += m.M + 9.0f;

    // 4. Description
    g.setColour (juce::Colour (0xFF7C8AA0));
    drawTextWithFallback (g,
                          manualMode ? MpeDefaultsMetrics::manualDescription() : MpeDefaultsMetrics::autoDescription(),
                          m.description, { L, y, C, m.D }, juce::Justification::centredLeft);
    y += m.D + 16.0f;

    // 5. Separator
    g.setColour (juce::Colour (0x16FFFFFF));
    g.fillRect (juce::Rectangle<float> (L, y, C, 1.0f));
    y += 13.0f;

    // 6. DEFAULT VALUES
    g.setColour (accent.withAlpha ((juce::uint8) 0xD9));
    drawTextWithFallback (g, "DEFAULT VALUES", m.heading, { L, y, C, m.G }, juce::Justification::centredLeft);
    y += m.G + 10.0f;

    // 7. The three sliders, disabled in Auto mode
    const auto values = getEffectiveDefaults();

    for (size_t i = 0; i < 3; ++i)
    {
        const float value = (float) values[i];
        const juce::Rectangle<float> labelBox (L, y, C, m.Lr);
        g.setColour (manualMode ? juce::Colour (0xFF9FB0C8) : juce::Colour (0xFF8A99AD));
        drawTextWithFallback (g, mpeDefaultsSliderLabels[i], m.sliderLabel, labelBox, juce::Justification::centredLeft);
        g.setColour (manualMode ? juce::Colour (0xFFE4EBF5) : juce::Colour (0xFF8A99AD));
        drawTextWithFallback (g, juce::String ((int) std::lround (value * 100.0f)) + "%", m.percent, labelBox,
                              juce::Justification::centredRight);

        const float trackTop = y + m.Lr + 6.0f;
        g.setColour (juce::Colour (0x1EFFFFFF));
        g.fillRoundedRectangle (L, trackTop, C, 4.0f, 2.0f);
        g.setColour (accent.withAlpha ((juce::uint8) (manualMode ? 0xD9 : 0x59)));
        // At least 3 px are filled, so a value of 0 still shows a stub.
        g.fillRoundedRectangle (L, trackTop, std::max (juce::jlimit (0.0f, 1.0f, value) * C, 3.0f), 4.0f, 2.0f);

        const float knobX = L + juce::jlimit (0.0f, 1.0f, value) * C;
        g.setColour (accent.withAlpha ((juce::uint8) 0x2E));
        // The halo and the knob are both centred 2 px below the track's top, which is the middle
        // of its 4 px.
        g.fillEllipse (knobX - 6.5f, trackTop - 4.5f, 13.0f, 13.0f);
        g.setColour (manualMode ? juce::Colours::white : juce::Colour (0xFF94A3B8));
        g.fillEllipse (knobX - 4.0f, trackTop - 2.0f, 8.0f, 8.0f);

        // Reaches 6 px above and below the thin track to make it easier to grab. Its left edge and
        // width must equal the track's, because setFromPointer turns the pointer's position into a
        // value with them.
        areas.sliders[i] = { L, trackTop - 6.0f, C, 16.0f };
        y += m.S + 18.0f;
    }

    // 8. Separator
    g.setColour (juce::Colour (0x16FFFFFF));
    g.fillRect (juce::Rectangle<float> (L, y, C, 1.0f));
    y += 13.0f;

    // 9. Close
    const juce::Rectangle<float> close (panel.getRight() - 22.0f - m.Cw, y, m.Cw, m.Ch);
    areas.closeButton = close;
    const bool hovered = close.contains (pointer);
    const auto shape = makeNotchedRectPath (close, 3.0f, 6.0f);
    g.setGradientFill (juce::ColourGradient (hovered ? accent : accent.darker (0.1f), 0.0f, close.getY(),
                                             accent.darker (0.4f), 0.0f, close.getBottom(), false));
    g.fillPath (shape);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x2E));
    g.fillRect (juce::Rectangle<float> (close.getX() + 4.0f, close.getY(), m.Cw - 11.0f, 1.2f));
    g.setColour (accent.darker (0.5f));
    g.strokePath (shape, juce::PathStrokeType (0.8f));
    g.setColour (juce::Colours::white);
    drawTextWithFallback (g, "Close", m.close, close, juce::Justification::centred);
}

//==============================================================================
void RollMpeDefaults::setFromPointer (int index, float x) noexcept
{
    // The index is not checked here; both callers pass 0 to 2. For an area starting at 100 and 296
    // wide, a pointer at 248 gives 0.5. A pointer beyond either end is clamped by the setter, and
    // the minimum width of 1 avoids a division by zero.
    const auto area = areas.sliders[(size_t) index];
    setMpeManualDefault (index, (double) ((x - area.getX()) / std::max (1.0f, area.getWidth())));
}

void RollMpeDefaults::press (juce::Point<float> p)
{
    // The controls are tested before the panel itself, and the first hit ends the press.
    if (canvaspanel::hits (areas.closeButton, p))
    {
        close();
        return;
    }

    if (canvaspanel::hits (areas.autoSegment, p))
    {
        mode = Mode::autoInherit;
        return;
    }

    if (canvaspanel::hits (areas.manualSegment, p))
    {
        mode = Mode::manual;
        return;
    }

    for (int i = 0; i < 3; ++i)
    {
        if (canvaspanel::hits (areas.sliders[(size_t) i], p))
        {
            // In Auto mode the sliders only show the inherited values
            if (mode == Mode::manual)
            {
                // The value jumps to the pointer at once, without waiting for a drag.
                setFromPointer (i, p.x);
                dragIndex = i;
            }

            return;
        }
    }

    // Reached when no control was hit: a press on the bare panel does nothing, one outside closes
    // it.
    if (! canvaspanel::hits (areas.panel, p))
        close();
}

void RollMpeDefaults::drag (juce::Point<float> p)
{
    // The mode is tested again because setMpeDefaultMode can switch to Auto while a slider is
    // held. The pointer's height does not matter, so a drag may leave the track.
    if (dragIndex >= 0 && dragIndex < 3 && mode == Mode::manual)
        setFromPointer (dragIndex, p.x);
}

} // namespace velmora::ui
