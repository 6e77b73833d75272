/*
 * Converts control values to text and back, and resolves colour names and hex texts to ARGB
 * numbers. fromDescription fills a FieldFormat with bounded settings; format then applies the
 * first rule that fits (label, note, percent, plain number), and parse tries labels, notes and
 * numbers in that order. The two colour functions keep separate name tables: hex colours for
 * controls are softened, those for drawing are taken as written. No state is kept between calls.
 */
#include "engine/extensions/FieldFormat.h"

#include "engine/tuning/NoteNames.h"

#include <cmath>
#include <cstdio>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace extensions
{
namespace
{
constexpr int maxFormatLabels = 64;
const juce::String minusSign = juce::String::charToString ((juce::juce_wchar) 0x2212);

bool holdsDigit (const juce::String& text) { return text.containsAnyOf ("0123456789"); }

/** The longest decimal number at the start of text (0 when there is none). */
double leadingDecimal (const juce::String& text)
{
    const auto utf8 = text.toStdString();
    const char* start = utf8.c_str();
    char* end = nullptr;
    const double value = std::strtod (start, &end);
    // strtod also accepts "inf" and "nan" and returns infinity for "1e999"; these become 0 like
    // text without a number.
    return end == start || ! std::isfinite (value) ? 0.0 : value;
}

juce::String fixedDecimals (double value, int decimals)
{
    if (decimals > 0)
        return juce::String (value, decimals);

    // The clamp keeps the value inside the 64-bit range before rounding. Halves round away from
    // zero (2.5 gives 3), and -0.4 gives "0" without a minus sign.
    return juce::String ((juce::int64) std::llround (juce::jlimit (-9.0e18, 9.0e18, value)));
}

juce::String generalSixDigits (double value)
{
    char buffer[64] {};
    std::snprintf (buffer, sizeof (buffer), "%g", value);
    return buffer;
}

/** Value of a hexadecimal text of only hex digits, or false. */
bool readHexDigits (const juce::String& text, std::uint32_t& out)
{
    if (text.isEmpty() || ! text.containsOnly ("0123456789abcdefABCDEF"))
        return false;

    // Eight digits fill the 32 bits exactly, so callers check the length before relying on the
    // result.
    out = (std::uint32_t) text.getHexValue64();
    return true;
}

/** The colour with its saturation at most 0.85 and its brightness at least 0.62, hue kept. */
std::uint32_t softenControlColour (std::uint32_t rgb)
{
    // Works through hue, saturation and brightness. Pure red ff0000 has saturation 1, cut to 0.85,
    // so green and blue rise to 0.15 * 255 = 38 and the result is 0xffff2626. Black has no hue or
    // saturation and becomes the grey 0xff9e9e9e, since 0.62 * 255 rounds to 158.
    const double r = ((rgb >> 16) & 0xff) / 255.0, g = ((rgb >> 8) & 0xff) / 255.0, b = (rgb & 0xff) / 255.0;
    const double high = juce::jmax (r, g, b), low = juce::jmin (r, g, b), range = high - low;
    double hue = 0.0;

    if (range > 0.0)
    {
        if (high == r)
            hue = std::fmod ((g - b) / range, 6.0);
        else if (high == g)
            hue = (b - r) / range + 2.0;
        else
            hue = (r - g) / range + 4.0;

        // The hue is counted in sixths of the circle. A red with more blue than green comes out
        // negative, for example -0.5, and wraps to 5.5, which selects the last sector below.
        if (hue < 0.0)
            hue += 6.0;
    }

    const double saturation = juce::jmin (high > 0.0 ? range / high : 0.0, 0.85);
    const double brightness = juce::jmax (high, 0.62);
    const double chroma = brightness * saturation;
    // The middle channel's share: it rises and falls between 0 and chroma across each pair of
    // sectors. At hue 1 (yellow) it equals chroma, so red and green match.
    const double x = chroma * (1.0 - std::abs (std::fmod (hue, 2.0) - 1.0));
    double rr = 0, gg = 0, bb = 0;

    switch ((int) hue % 6)
    {
        case 0:
            rr = chroma, gg = x;
            break;
        case 1:
            rr = x, gg = chroma;
            break;
        case 2:
            gg = chroma, bb = x;
            break;
        case 3:
            gg = x, bb = chroma;
            break;
        case 4:
            rr = x, bb = chroma;
            break;
        default:
            rr = chroma, bb = x;
            break;
    }

    // Added to all three channels, this lifts the largest one from chroma to the wanted
    // brightness.
    const double m = brightness - chroma;
    const auto channel = [m] (double c)
    { return (std::uint32_t) juce::jlimit (0, 255, (int) std::lround ((c + m) * 255.0)); };
    return 0xff000000u | (channel (rr) << 16) | (channel (gg) << 8) | channel (bb);
}
} // namespace

FieldFormat FieldFormat::fromDescription (const juce::var& description)
{
    FieldFormat result;
    result.unit = description.getProperty ("unit", {}).toString().substring (0, 12);
    result.formatName = description.getProperty ("format", {}).toString();

    // The key's presence is tested because a missing one must stay at -1 (automatic), while a
    // given -1 is clamped to 0.
    if (auto* object = description.getDynamicObject(); object != nullptr && object->hasProperty ("decimals"))
        result.decimals = juce::jlimit (0, 3, (int) object->getProperty ("decimals"));

    result.step = description.hasProperty ("step") ? (double) description["step"] : 0.0;

    if (auto* labels = description.getProperty ("labels", {}).getDynamicObject())
    {
        for (const auto& property : labels->getProperties())
        {
            if ((int) result.labels.size() >= maxFormatLabels)
                break;

            result.labels[property.name.toString()] = property.value.toString().substring (0, 24);
        }
    }

    return result;
}

int FieldFormat::resolveDecimals() const
{
    // An explicit number of decimals wins over the format name, even for "int".
    if (decimals >= 0)
        return decimals;

    if (formatName == "int" || formatName == "note")
        return 0;

    if (step >= 0.999999999)
        return 0;

    // Written as a negation so that NaN takes this branch too, along with zero and negative steps.
    if (! (step > 0.0))
        return 2;

    int n = 0;

    // Multiplies by ten until the step is whole within a small tolerance: 0.25 goes to 2.5 and
    // then 25, which gives 2 decimals. A step of 0.0001 stops at the limit of 3.
    for (double s = step; n < 3 && std::abs (s - std::round (s)) > 1.0e-6; s *= 10.0)
        ++n;

    return n;
}

juce::String FieldFormat::format (double value) const
{
    // Labels come before every format rule. Keys without a digit are passed over, because
    // leadingDecimal would read a key such as "off" as 0 and match the value 0.
    for (const auto& [key, label] : labels)
        if (holdsDigit (key) && std::abs (leadingDecimal (key.trim()) - value) <= 1.0e-9)
            return label;

    if (formatName == "note")
        return midiNoteName (juce::jlimit (0, 127, (int) std::lround (value)), true);

    if (formatName == "percent")
    {
        // Decimals count for the stored fraction, and multiplying by 100 uses up two of them. With
        // 3 decimals 0.5 shows as "50.0%"; with 2 or fewer the general form drops trailing zeros
        // and gives "50%".
        const int p = juce::jmax (0, resolveDecimals() - 2);
        return (p > 0 ? juce::String (value * 100.0, p) : generalSixDigits (value * 100.0)) + "%";
    }

    auto text = fixedDecimals (value, resolveDecimals());

    // The small threshold keeps zero, and rounding noise just above it, without a plus sign.
    if (formatName == "signed" && value > 1.0e-12)
        text = "+" + text;

    if (text.startsWithChar ('-'))
        text = minusSign + text.substring (1);

    // A percent sign joins the number directly, other units follow a space: "50%" but "5 dB".
    if (unit == "%")
        text << unit;
    else if (unit.isNotEmpty())
        text << " " << unit;

    return text;
}

double FieldFormat::parse (const juce::String& typed, double current) const
{
    // Undoes the minus sign that format writes, so that displayed text can be typed back.
    const auto text = typed.trim().replace (minusSign, "-");

    for (const auto& [key, label] : labels)
        if (label.equalsIgnoreCase (text))
            return leadingDecimal (key.trim());

    if (formatName == "note" && text.isNotEmpty())
    {
        // Either case of the letter counts, so "bb3" is B flat in octave 3: 11 - 1 + 36 = 46.
        const int letter = juce::String ("CDEFGAB").indexOfChar (juce::CharacterFunctions::toUpperCase (text[0]));

        if (letter >= 0)
        {
            static constexpr int semitones[] = { 0, 2, 4, 5, 7, 9, 11 };
            int semitone = semitones[letter];
            int skip = 1;

            if (text.length() >= 2 && text[1] == '#')
                semitone += 1, skip = 2;
            else if (text.length() >= 2 && text[1] == 'b')
                semitone -= 1, skip = 2;

            const auto rest = text.substring (skip).toStdString();
            // strtol gives 0 when no octave follows, so "C" alone means 0, while "F#3" means 5 + 1
            // + 36 = 42.
            const int octave = (int) std::strtol (rest.c_str(), nullptr, 10);
            return semitone + 12.0 * octave;
        }
    }

    if (holdsDigit (text))
    {
        // Drops units and spaces before reading: "12 dB" becomes 12, and "50 %" in a percent
        // format becomes 0.5.
        const auto kept = text.retainCharacters ("0123456789.-+");
        const auto number = leadingDecimal (kept);
        return formatName == "percent" ? number / 100.0 : number;
    }

    return current;
}

bool FieldFormat::operator== (const FieldFormat& other) const
{
    return unit == other.unit && formatName == other.formatName && decimals == other.decimals && step == other.step
           && labels == other.labels;
}

std::uint32_t resolveControlColour (const juce::var& value, std::uint32_t fallback, std::uint32_t themeAccent)
{
    const auto name = value.toString().trim().toLowerCase();

    if (name.isEmpty())
        return fallback;

    struct Named
    {
        const char* name;
        std::uint32_t colour;
    };

    static constexpr Named table[] = { { "blue", 0xff60a5fa },  { "amber", 0xfff59e0b },  { "red", 0xfff87171 },
                                       { "green", 0xff22c55e }, { "purple", 0xffa78bfa }, { "teal", 0xff2dd4bf },
                                       { "pink", 0xfff472b6 },  { "ink", 0xffe2e8f0 },    { "muted", 0xff94a3b8 } };

    if (name == "accent")
        return themeAccent;

    for (const auto& entry : table)
        if (name == entry.name)
            return entry.colour;

    const auto digits = value.toString().trim().removeCharacters ("#");
    std::uint32_t rgb = 0;

    // Only hex colours are softened; table names and the theme accent are returned as they are.
    if (digits.length() == 6 && readHexDigits (digits, rgb))
        return softenControlColour (rgb);

    return fallback;
}

// On false, colour is left untouched, so the caller's earlier value survives.
bool parseCanvasColour (const juce::var& value, std::uint32_t themeAccent, std::uint32_t& colour)
{
    if (value.isVoid() || value.isUndefined())
        return false;

    const auto name = value.toString().trim().toLowerCase();

    struct Named
    {
        const char* name;
        std::uint32_t colour;
    };

    // Not interchangeable with the control table: "red" and "blue" have different values here.
    static constexpr Named table[] = { { "ink", panelcolour::ink },     { "muted", panelcolour::muted },
                                       { "faint", panelcolour::faint }, { "line", panelcolour::line },
                                       { "edge", panelcolour::edge },   { "well", panelcolour::well },
                                       { "red", 0xffef4444 },           { "amber", 0xfff59e0b },
                                       { "blue", 0xff3b82f6 } };

    if (name == "accent")
    {
        colour = themeAccent;
        return true;
    }

    for (const auto& entry : table)
    {
        if (name == entry.name)
        {
            colour = entry.colour;
            return true;
        }
    }

    const auto digits = name.removeCharacters ("#");
    std::uint32_t read = 0;

    if (digits.length() == 6 && readHexDigits (digits, read))
    {
        colour = 0xff000000u | read;
        return true;
    }

    if (digits.length() == 8 && readHexDigits (digits, read))
    {
        // Moves alpha from the last byte to the first: ff000080 becomes 0x80ff0000.
        colour = (read >> 8) | ((read & 0xffu) << 24);
        return true;
    }

    return false;
}
} // namespace extensions

} // namespace velmora::engine
