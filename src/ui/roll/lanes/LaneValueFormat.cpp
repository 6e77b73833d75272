/*
 * Converts between a lane's stored 0..1 value and the text the user sees or types. valueText gives
 * the exact text used to prefill a prompt, displayText gives the friendlier text of the lane with
 * names at the extremes, and parse goes the other way. valueText and parse must stay matched: for
 * the MIDI-based scales both work in whole steps of 127 or 16383, so a shown text reads back as
 * the step it came from. When showValues is false, text falls back to percent, apart from the
 * labels and the words parse still accepts.
 */
#include "ui/roll/lanes/LaneValueFormat.h"
#include "model/notes/text/NumberText.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Values this close to an end count as the end itself, and pan values this close to 0.5 as the
// centre, so small floating-point errors don't hide a label.
constexpr double edgeBand = 0.0005;

double clampUnit (double v) noexcept
{
    // Written as a negated comparison so that NaN, which fails every comparison, also ends as 0.
    if (! (v > 0.0))
        return 0.0;

    return v < 1.0 ? v : 1.0;
}

bool equalsIgnoringCase (const juce::String& a, const juce::String& b) { return a.equalsIgnoreCase (b); }
} // namespace

//==============================================================================
int nearestLaneInt (double x) noexcept
{
    if (! std::isfinite (x))
        return 0;

    // Far outside any lane scale: saturate rather than overflow the conversion
    constexpr double limit = 1.0e9;
    // Converting a double beyond the range of int is undefined behaviour, so the clamp must come
    // before the cast.
    x = std::clamp (x, -limit, limit);
    // In the default rounding mode ties go to the even neighbour: 62.5 gives 62 and 63.5 gives 64.
    return (int) std::nearbyint (x);
}

juce::String formatPercentText (double value) { return juce::String (nearestLaneInt (value * 100.0)) + "%"; }

int toMidi127 (double value) noexcept { return std::clamp (nearestLaneInt (value * 127.0), 0, 127); }

bool parseLaneNumber (const juce::String& text, double& out)
{
    const auto trimmed = text.trim();

    if (trimmed.isEmpty() || ! trimmed.containsOnly ("0123456789.-+ "))
        return false;

    // Texts made only of signs, points or spaces, such as "-" or ".", pass the character test and
    // are stopped here.
    if (! trimmed.containsAnyOf ("0123456789"))
        return false;

    // Spaces are taken out first, so "1 000" reads as 1000. When readNumber yields nothing, the
    // result is 0 and still counts as read.
    out = readNumber (trimmed.removeCharacters (" ")).value_or (0.0);
    return true;
}

//==============================================================================
LaneValueKind LaneValueFormat::effectiveKind() const noexcept
{
    // A kind can be cast from any integer, so the range is tested before a switch relies on it.
    const auto k = (int) kind;
    return k >= 0 && k <= (int) LaneValueKind::SynthUnits ? kind : LaneValueKind::Percent;
}

juce::String LaneValueFormat::valueText (double value) const
{
    const double a = clampUnit (value);
    const auto k = effectiveKind();

    if (! showValues || k == LaneValueKind::Percent)
        return formatPercentText (a);

    switch (k)
    {
        case LaneValueKind::Midi127:
            return juce::String (toMidi127 (a));

        case LaneValueKind::Velocity:
            // Note-on velocity has no 0, so the lowest value shows as 1.
            return juce::String (std::max (1, toMidi127 (a)));

        case LaneValueKind::Pan:
        {
            // Step 64 is the centre, which leaves 64 steps to the left and 63 to the right: step
            // 44 is L20, 104 is R40, 0 is L64 and 127 is R63.
            const int m = toMidi127 (a);

            if (m == 64)
                return "C";

            return m < 64 ? "L" + juce::String (64 - m) : "R" + juce::String (m - 64);
        }

        case LaneValueKind::PitchBend:
        {
            // The scale has 16384 steps with 8192 as rest. A value of 0.5 gives 8191.5, which
            // rounds to 8192 and shows 0; 1.0 gives +8191.
            const int f = std::clamp (nearestLaneInt (a * 16383.0) - 8192, -8192, 8191);
            return f > 0 ? "+" + juce::String (f) : juce::String (f);
        }

        case LaneValueKind::Switch:
            return toMidi127 (a) >= 64 ? "On" : "Off";

        case LaneValueKind::SynthUnits:
        {
            // An empty answer means the synth has no text for the value, and the percent below
            // takes its place.
            if (formatValue)
                if (auto text = formatValue (a); text.isNotEmpty())
                    return text;

            return formatPercentText (a);
        }

        case LaneValueKind::Percent:
        default:
            return formatPercentText (a);
    }
}

juce::String LaneValueFormat::displayText (double value) const
{
    // The labels are tested before showValues, so a named end keeps its name in percent mode too.
    if (value <= edgeBand && lowLabel.isNotEmpty())
        return lowLabel;

    if (value >= 1.0 - edgeBand && highLabel.isNotEmpty())
        return highLabel;

    if (! showValues)
        return valueText (value);

    switch (effectiveKind())
    {
        case LaneValueKind::Pan:
        {
            if (std::abs (value - 0.5) < edgeBand)
                return "C";

            if (value <= edgeBand)
                return "L";

            if (value >= 1.0 - edgeBand)
                return "R";

            // Measured from 0.5 in steps of 1/128, so 0.25 shows L32 and 0.75 shows R32.
            const int n = nearestLaneInt ((value - 0.5) * 128.0);
            return n < 0 ? "L" + juce::String (-n) : "R" + juce::String (n);
        }

        case LaneValueKind::Switch:
        {
            if (value <= edgeBand)
                return "Off";

            if (value >= 1.0 - edgeBand)
                return "On";

            // Between its ends a switch lane shows no text, unlike valueText, which picks On or
            // Off.
            return {};
        }

        case LaneValueKind::Percent:
        case LaneValueKind::Midi127:
        case LaneValueKind::Velocity:
        case LaneValueKind::PitchBend:
        case LaneValueKind::SynthUnits:
        default:
            return valueText (value);
    }
}

bool LaneValueFormat::parse (const juce::String& text, double& out) const
{
    const auto t = text.trim();

    if (t.isEmpty())
        return false;

    // Labels are compared before anything else, so a label that looks like a number or a percent
    // still means its end of the lane.
    if (lowLabel.isNotEmpty() && equalsIgnoringCase (t, lowLabel))
    {
        out = 0.0;
        return true;
    }

    if (highLabel.isNotEmpty() && equalsIgnoringCase (t, highLabel))
    {
        out = 1.0;
        return true;
    }

    // Every result goes through here, so nothing that is not a finite 0..1 value leaves the reader
    auto accept = [&out] (double v)
    {
        // NaN is refused, while anything else out of range is pulled to the nearer end: "150%"
        // gives 1.
        if (std::isnan (v))
            return false;

        out = clampUnit (v);
        return true;
    };

    if (t.endsWithChar ('%'))
    {
        double n = 0.0;

        if (! parseLaneNumber (t.dropLastCharacters (1), n))
            return false;

        return accept (n / 100.0);
    }

    const auto k = effectiveKind();
    double n = 0.0;

    switch (k)
    {
        case LaneValueKind::Pan:
        {
            // The centre is step 64 exactly, 64/127 or about 0.504, so that valueText shows "C"
            // for it again.
            if (t.equalsIgnoreCase ("C") || t.equalsIgnoreCase ("center") || t.equalsIgnoreCase ("centre"))
                return accept (64.0 / 127.0);

            const auto side = juce::CharacterFunctions::toUpperCase (t[0]);

            // L and R work in percent mode as well: "L20" gives (-20 + 64) / 127 = 44/127. A bare
            // "L" has no number and is refused in the end.
            if ((side == 'L' || side == 'R') && parseLaneNumber (t.substring (1), n))
                return accept (((side == 'R' ? n : -n) + 64.0) / 127.0);

            // A signed number is an offset from the centre, so "-20" equals "L20". In percent mode
            // it is left to the percent reading below.
            if (showValues && parseLaneNumber (t, n))
                return accept ((n + 64.0) / 127.0);

            break;
        }

        case LaneValueKind::PitchBend:
            // The inverse of valueText: "-8192" gives 0, "+8191" gives 1 and "0" gives 8192/16383.
            if (showValues && parseLaneNumber (t, n))
                return accept ((n + 8192.0) / 16383.0);

            break;

        case LaneValueKind::Switch:
            if (t.equalsIgnoreCase ("on") || t.equalsIgnoreCase ("yes"))
                return accept (1.0);

            if (t.equalsIgnoreCase ("off") || t.equalsIgnoreCase ("no"))
                return accept (0.0);

            break;

        case LaneValueKind::SynthUnits:
            // A synth's reader that answers with something other than a finite number has not read the text
            if (showValues && parseValue && parseValue (t, n) && std::isfinite (n))
                return accept (n);

            break;

        case LaneValueKind::Percent:
        case LaneValueKind::Midi127:
        case LaneValueKind::Velocity:
        default:
            break;
    }

    if (! parseLaneNumber (t, n))
        return false;

    // A bare 64 means 64/127 where values are shown and 0.64 in percent mode. It is also a percent
    // for synth units, when the synth's reader did not take the text.
    const double d = (showValues && k != LaneValueKind::SynthUnits) ? n / 127.0 : n / 100.0;

    if (std::isnan (d))
        return false;

    // A bare "0" on the note-on lane becomes 1/127, the lowest velocity. The release lane uses
    // Midi127 and keeps 0.
    const double lower = k == LaneValueKind::Velocity ? 1.0 / 127.0 : 0.0;
    out = std::clamp (d, lower, 1.0);
    return true;
}

} // namespace velmora::ui
