/*
 * Turns a note's expression into a colour in two steps that painters combine. expressionValueAt
 * brings the chosen source to a number from 0 to 1 at a beat, and gradientColourAt looks that
 * number up in the stops that getNoteGradientStops picks. Pitch needs a PitchColourRange first,
 * built from the notes by ofNotes or fixed by two bounds. Bad indices, empty lists and non-finite
 * numbers end in a fallback colour or value, not an error.
 */
#include "ui/roll/design/RollGradients.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

// Builds a fresh table on each call; gradientPresets keeps the shared one. The names with an arrow
// go through fromUTF8 because they hold bytes outside ASCII.
std::vector<GradientPreset> makeGradientPresets()
{
    // The index order is stored in Scrivets ("exprGrad"): new presets only ever go at the end
    return {
        { juce::String::fromUTF8 ("Cool \xe2\x86\x92 Hot"),
          { { 0.0f, 0xff0066ffu },
            { 0.25f, 0xff00ccffu },
            { 0.5f, 0xff22c55eu },
            { 0.75f, 0xfffbbf24u },
            { 1.0f, 0xffef4444u } } },
        { juce::String::fromUTF8 ("Ice \xe2\x86\x92 Fire"),
          { { 0.0f, 0xff0066ffu },
            { 0.35f, 0xff00ccffu },
            { 0.5f, 0xffffffffu },
            { 0.65f, 0xffffcc00u },
            { 1.0f, 0xffff3300u } } },
        { "Neon Pulse", { { 0.0f, 0xff00ff88u }, { 0.5f, 0xffff00ffu }, { 1.0f, 0xff00ff88u } } },
        { "Sunset", { { 0.0f, 0xff4c1d95u }, { 0.33f, 0xffec4899u }, { 0.66f, 0xfff97316u }, { 1.0f, 0xfffbbf24u } } },
        { "Ocean", { { 0.0f, 0xff0c4a6eu }, { 0.5f, 0xff0891b2u }, { 1.0f, 0xff6ee7b7u } } },
        { "Mono Fade", { { 0.0f, 0xff1a1a2eu }, { 1.0f, 0xff22c55eu } } },
        { "Rainbow",
          { { 0.0f, 0xffff0000u },
            { 0.167f, 0xffff8800u },
            { 0.333f, 0xffffff00u },
            { 0.5f, 0xff00ff00u },
            { 0.667f, 0xff0088ffu },
            { 0.833f, 0xff8800ffu },
            { 1.0f, 0xffff0088u } } },
        { "Thermal", { { 0.0f, 0xff000000u }, { 0.33f, 0xffcc0000u }, { 0.66f, 0xffffcc00u }, { 1.0f, 0xffffffffu } } },
    };
}

const std::vector<GradientPreset>& gradientPresets()
{
    // A function-local static is built once even if several threads make the first call together,
    // and the references handed out stay valid afterwards.
    static const std::vector<GradientPreset> presets = makeGradientPresets();
    return presets;
}

// The result refers into presets, so a list passed by the caller has to outlive it.
const GradientPreset& getGradientPreset (int index, const std::vector<GradientPreset>& presets)
{
    if (presets.empty())
    {
        static const GradientPreset fallback { "Fallback", { { 0.0f, 0xffffffffu }, { 1.0f, 0xff22c55eu } } };
        return fallback;
    }

    if (index >= 0 && index < (int) presets.size())
        return presets[(size_t) index];

    // An index of -1, which RollNoteDesign writes beside a note's own stops, lands here once those
    // stops are gone.
    return presets.front();
}

const ColourStopList& getNoteGradientStops (const NoteData& note, const std::vector<GradientPreset>& presets)
{
    if (! note.exprGradientStops.empty())
        return note.exprGradientStops;

    return getGradientPreset (note.exprGradientIndex, presets).stops;
}

namespace
{
juce::Colour blendGradientStops (std::uint32_t a, std::uint32_t b, float f) noexcept
{
    // Each channel mixed in 1/256 steps: (a x (256 - k) + b x k) / 256, rounded
    const auto k = (std::uint32_t) juce::jlimit (0.0f, 256.0f, f * 256.0f + 0.5f);
    // The shift moves a channel down to 0..255 and back up. At k = 0 or 256 the end colours come
    // out exactly; 0 and 255 at f = 0.5 give (255 x 128 + 128) >> 8 = 128.
    const auto channel = [k] (std::uint32_t ca, std::uint32_t cb, int shift) noexcept
    {
        const std::uint32_t va = (ca >> shift) & 0xffu, vb = (cb >> shift) & 0xffu;
        return ((va * (256u - k) + vb * k + 128u) >> 8) << shift;
    };

    return juce::Colour (
        (juce::uint32) (channel (a, b, 24) | channel (a, b, 16) | channel (a, b, 8) | channel (a, b, 0)));
}
} // namespace

juce::Colour gradientColourAt (const ColourStopList& stops, float x) noexcept
{
    // NaN would pass every comparison below as false, so a non-finite x becomes the middle of the
    // gradient.
    x = std::isfinite (x) ? juce::jlimit (0.0f, 1.0f, x) : 0.5f;

    if (stops.empty())
        return juce::Colour (0xffffffffu);

    if (stops.size() == 1 || x <= stops.front().position)
        return juce::Colour (stops.front().colour);

    if (x >= stops.back().position)
        return juce::Colour (stops.back().colour);

    for (size_t i = 0; i + 1 < stops.size(); ++i)
    {
        const auto& a = stops[i];
        const auto& b = stops[i + 1];

        if (a.position <= x && x <= b.position)
        {
            // For "Cool → Hot" at 0.6 the pair is 0.5 and 0.75, so f = 0.4 and k = 102; red goes
            // from 34 towards 251 and gives 120.
            const float span = b.position - a.position;

            // Two stops at nearly one position form a hard edge; leaving early also avoids a
            // division by zero.
            if (span < 0.0001f)
                return juce::Colour (a.colour);

            return blendGradientStops (a.colour, b.colour, (x - a.position) / span);
        }
    }

    // Reached only when a stop position is NaN: with ordinary positions x lies above the first and
    // below the last stop, so some pair encloses it.
    return juce::Colour (stops.back().colour);
}

juce::Colour gradientColourAt (float x, const NoteData& note, const std::vector<GradientPreset>& presets) noexcept
{
    return gradientColourAt (getNoteGradientStops (note, presets), x);
}

//==============================================================================
PitchColourRange PitchColourRange::ofNotes (const std::vector<NoteData>& notes, bool fixed, double a, double b)
{
    // Starts inverted, so that lowest > highest after the loop means no note had a finite pitch.
    double lowest = 1.0e9, highest = -1.0e9;

    for (const auto& n : notes)
    {
        const double base = n.exactPitch();

        if (! std::isfinite (base))
            continue;

        lowest = std::min (lowest, base);
        highest = std::max (highest, base);

        for (const auto& p : n.pitchPoints)
        {
            if (std::isfinite (p.value))
            {
                lowest = std::min (lowest, base + p.value);
                highest = std::max (highest, base + p.value);
            }
        }
    }

    if (lowest > highest)
        lowest = highest = 60.0;

    // Keeps the span wide enough to divide by: a single note at 64 without a curve gives 64 .. 76.
    if (highest - lowest < 0.5)
        highest = lowest + 12.0;

    PitchColourRange range;
    range.fixedRange = fixed;
    range.rangeA = a;
    range.rangeB = b;
    range.notesLow = lowest;
    range.notesHigh = highest;
    return range;
}

double PitchColourRange::low() const noexcept { return fixedRange ? std::min (rangeA, rangeB) : notesLow; }

double PitchColourRange::high() const noexcept
{
    // Bounds 72 and 48 give 48 .. 72; two bounds of 60 give 60 .. 60.5.
    if (fixedRange)
        return std::max (std::max (rangeA, rangeB), low() + 0.5);

    return notesHigh - notesLow < 0.5 ? notesLow + 12.0 : notesHigh;
}

float expressionValueAt (double beat, const NoteData& note, const std::vector<CCAutomationLane>& lanes,
                         NoteExprSource source, const PitchColourRange& pitch) noexcept
{
    // The middle stays in place for sources that set nothing and for a lane that is missing or
    // empty.
    double value = 0.5;

    switch (source)
    {
        case NoteExprSource::velocity:
            value = note.velocity / 127.0;
            break;
        case NoteExprSource::releaseVelocity:
            value = note.releaseVelocity / 127.0;
            break;
        case NoteExprSource::pitch:
        {
            // With a range of 48 .. 72, a sounding pitch of 60 gives 12 / 24 = 0.5; pitches
            // outside the range are clamped at the end.
            const double v = note.exactPitch() + note.pitchOffsetAt (beat);
            const double lo = pitch.low(), hi = pitch.high();
            value = (v - lo) / std::max (1.0e-9, hi - lo);
            break;
        }
        case NoteExprSource::pressure:
            value = note.pressureAt (beat);
            break;
        case NoteExprSource::slide:
            value = note.slideAt (beat);
            break;
        case NoteExprSource::pan:
            value = note.panAt (beat);
            break;
        case NoteExprSource::ccLane:
            for (const auto& lane : lanes)
                if (lane.id == note.exprCCLane)
                {
                    if (! lane.points.empty())
                        value = lane.valueAt (beat);
                    // The first lane with the id decides, even when it has no points.
                    break;
                }
            break;
        case NoteExprSource::none:
        default:
            break;
    }

    return std::isfinite (value) ? (float) juce::jlimit (0.0, 1.0, value) : 0.5f;
}

} // namespace velmora::ui
