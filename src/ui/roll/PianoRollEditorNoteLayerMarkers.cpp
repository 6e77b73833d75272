/*
 * Draws the notes being recorded right now: a translucent body with a pulsing outline and leading
 * edge, then the pitch, pressure and slide curves on top. Slots are read straight from the
 * caller's array and nothing is kept between frames, so the pulse comes from the clock and needs
 * regular repaints to move. The curves share one scratch path, which is why each is stroked before
 * the next is built.
 */
#include "ui/roll/PianoRollEditor.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "ui/roll/PianoRollEditorNoteLayerShared.h"
#include "ui/tools/QuantizeDialog.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

using namespace notelayer;

void PianoRollEditor::drawRecordingTraces (juce::Graphics& g, bool recordingActive, const RollRecordingSlot* slots,
                                           int numSlots)
{
    if (! recordingActive || slots == nullptr)
        return;

    const auto area = viewport.getNoteArea();
    const float rowH = viewport.getRowHeight();
    const float ppb = viewport.getPixelsPerBeat();
    const auto& themes = getThemeManager();
    const juce::Colour noteColour (themes.getCurrentTheme().note);
    const juce::Colour accent (themes.getAccentColour());
    // Maps the sine from -1..1 to 0..1, with one cycle in about 1047 ms (2 pi / 0.006). The
    // outline below fades between alpha 0 and 0.7, the leading edge between 0.7 and 1.
    const float pulse = std::sin ((float) juce::Time::getMillisecondCounter() * 0.006f) * 0.5f + 0.5f;
    const juce::PathStrokeType thin (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);

    // At most 16 slots are read, even if numSlots is larger, so the array must hold at least the
    // smaller of the two.
    for (int i = 0; i < std::min (numSlots, 16); ++i)
    {
        const auto& slot = slots[i];

        // Skips idle slots and notes still too short to show, which also keeps a zero or negative
        // width out of the drawing below.
        if (! slot.active || slot.end - slot.start < 0.01)
            continue;

        const float x = viewport.beatToX (slot.start);
        const float w = (float) (slot.end - slot.start) * ppb;
        const float y = viewport.noteNumberToY (slot.note);

        // Culls notes fully left, right or above the note area. The lower limit is the component's
        // height, not the bottom of that area.
        if (x + w < area.getX() || x > area.getRight() || area.getY() > y + rowH || y > (float) getHeight())
            continue;

        g.setColour (noteColour.withAlpha (0.45f));
        g.fillRoundedRectangle (x, y + 1.0f, w, rowH - 2.0f, 2.0f);
        g.setColour (juce::Colour (0xffef4444).withAlpha (0.7f * pulse));
        g.drawRoundedRectangle (x, y + 1.0f, w, rowH - 2.0f, 2.0f, 1.5f);
        g.setColour (accent.withAlpha (0.3f * pulse + 0.7f));
        g.fillRect (x + w - 2.0f, y + 1.0f, 2.0f, rowH - 2.0f);

        // Builds one curve across the note's width. Positions are fractions of the note: with x
        // 100 and w 80, position 0.25 lands at 120. The result refers to the shared scratch path,
        // so it is valid only until the next call.
        auto trace = [&] (const RollRecordingTrace& tr, int minCount, auto yOf, bool toEnd) -> juce::Path&
        {
            auto& path = scratchPath (0);
            const int count = std::min (tr.count, 128);

            // Too few points leave the path without any segments, and the isEmpty tests below then
            // skip the stroke.
            if (count < minCount)
                return path;

            for (int s = 0; s < count; ++s)
            {
                const juce::Point<float> p (x + w * tr.position[(size_t) s], yOf (tr.value[(size_t) s]));

                if (s == 0)
                    path.startNewSubPath (p);
                else
                    path.lineTo (p);
            }

            // Holds the last value up to the note's right edge, so even a single point gives a
            // visible line.
            if (toEnd)
                path.lineTo (x + w, yOf (tr.value[(size_t) count - 1]));

            return path;
        };

        const float mid = y + rowH / 2.0f;

        // One point is enough for pitch because the curve is carried on to the edge. The other two
        // stop at their last point and need two to form a line.
        if (auto& p = trace (
                slot.pitch, 1, [&] (float v) { return mid + viewport.pitchSpanToHeight (slot.note, v); }, true);
            ! p.isEmpty())
        {
            g.setColour (noteColour.withAlpha (0.65f));
            g.strokePath (p, juce::PathStrokeType (1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
        }

        // Pressure 0 lies on the middle of the row and 1 lies two rows above it.
        if (auto& p = trace (
                slot.pressure, 2, [&] (float v) { return mid - 2.0f * rowH * v; }, false);
            ! p.isEmpty())
        {
            g.setColour (juce::Colour (0xfff472b6).withAlpha (0.4f));
            g.strokePath (p, thin);
        }

        if (auto& p = trace (
                slot.slide, 2, [&] (float v) { return mid + 2.0f * rowH * (v - 0.5f); }, false);
            ! p.isEmpty())
        {
            g.setColour (juce::Colour (0xff60a5fa).withAlpha ((juce::uint8) 0x66));
            g.strokePath (p, thin);
        }
    }
}

//==============================================================================
// Small services of later parts of the roll, in their plain form until those parts land

void PianoRollEditor::drawEquationPreview (juce::Graphics& g)
{
    // The equation dialog keeps no preview notes yet
    juce::ignoreUnused (g);
}

} // namespace velmora::ui
