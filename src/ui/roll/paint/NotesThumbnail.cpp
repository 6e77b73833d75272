/*
 * Works in two passes over the notes: the first finds the lowest and highest pitch reached, the
 * second draws each note on a scale that those limits and the length fix. Both passes ask the same
 * curve test, so a note measured along its curve is also drawn along it.
 */
#include "ui/roll/paint/NotesThumbnail.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// An LFO counts only once it has rendered points; a note whose LFOs have none, and which has no
// pitch points, is drawn as a flat bar.
bool thumbnailHasCurve (const NoteData& note)
{
    return ! note.pitchPoints.empty()
           || std::any_of (note.lfos.begin(), note.lfos.end(),
                           [] (const NoteLfo& lfo) { return ! lfo.renderedPoints.empty(); });
}
} // namespace

void renderNotesThumbnail (juce::Image& image, const std::vector<NoteData>& notes, double lengthBeats,
                           std::uint32_t argb)
{
    if (! image.isValid() || notes.empty())
        return;

    double lo = 1.0e9, hi = -1.0e9;

    for (const auto& note : notes)
    {
        double low = note.pitch, high = note.pitch;

        if (thumbnailHasCurve (note))
        {
            // The note's own pitch is dropped here, so only the 49 sampled curve positions set its
            // extent.
            low = 1.0e9;
            high = -1.0e9;

            for (int i = 0; i <= 48; ++i)
            {
                const double p = note.pitch + note.pitchOffsetAtT (i / 48.0);
                low = std::min (low, p);
                high = std::max (high, p);
            }
        }

        lo = std::min (lo, low);
        hi = std::max (hi, high);
    }

    const float W = (float) image.getWidth(), H = (float) image.getHeight();
    const double range = std::max (hi - lo + 1.0, 4.0);
    const float h = H - 4.0f, w = W - 4.0f;
    const float row = juce::jlimit (1.5f, 4.0f, (float) (h / range));
    const double total = std::max (lengthBeats, 0.25);
    // The half row centres a pitch in its row. With height 44 and pitches 60 to 69, h is 40 and
    // range 10, so 60 lands at y 40 and 69 at y 4.
    const auto yOf = [&] (double pitch) { return (h + 2.0f) - (float) ((pitch - lo + 0.5) / range) * h; };

    const juce::Colour colour (argb);
    juce::Graphics g (image);

    for (const auto& note : notes)
    {
        const float x = (float) (note.start / total) * w + 2.0f;
        const float width = std::max ((float) (note.length / total) * w, 1.5f);

        if (! thumbnailHasCurve (note))
        {
            g.setColour (colour.withAlpha ((juce::uint8) 230));
            g.fillRect (juce::Rectangle<float> (x, yOf (note.pitch) - row / 2.0f, width, row));
            continue;
        }

        int n = (int) ((note.lfos.empty() ? 0.5f : 1.5f) * width);

        // Very short notes still get four segments: a width of 1.5 gives n = 0, raised to 4.
        if (n < 5)
            n = 4;

        juce::Path path;

        for (int k = 0; k <= n; ++k)
        {
            const double t = (double) k / n;
            const juce::Point<float> p ((float) t * width + x, yOf (note.pitch + note.pitchOffsetAtT (t)));

            if (k == 0)
                path.startNewSubPath (p);
            else
                path.lineTo (p);
        }

        g.setColour (colour.withAlpha ((juce::uint8) 242));
        g.strokePath (path, juce::PathStrokeType (row, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
}

} // namespace velmora::ui
