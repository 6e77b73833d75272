/*
 * Works out a theme's effective colours from its stored fields and converts colours and gradient
 * stops to and from text. The getters treat a stored 0 as unset and fall back to a fixed colour or
 * one derived through colourmath, and some fallbacks chain through other getters. The stop setters
 * sort first, because the end stops also overwrite single colour fields that the getters read
 * later. The text functions build and scan their digits by hand, and the readers take malformed
 * input without throwing errors of their own.
 */
#include "engine/settings/Theme.h"
#include "model/notes/text/NumberText.h"

#include <algorithm>
#include <cmath>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
inline int channel (std::uint32_t c, int shift) noexcept { return (int) ((c >> shift) & 0xffu); }

// Limits each channel before shifting it, so a result below 0 or above 255 cannot spill into the
// neighbouring channel's bits.
inline std::uint32_t pack (int a, int r, int g, int b) noexcept
{
    return ((std::uint32_t) juce::jlimit (0, 255, a) << 24) | ((std::uint32_t) juce::jlimit (0, 255, r) << 16)
           | ((std::uint32_t) juce::jlimit (0, 255, g) << 8) | (std::uint32_t) juce::jlimit (0, 255, b);
}

// Runs fn on red, green and blue as ints in 0..255 and hands alpha through untouched; fn may
// return values out of range, since pack limits them.
template <typename Fn>
std::uint32_t mapRgb (std::uint32_t c, Fn&& fn) noexcept
{
    return pack (channel (c, 24), fn (channel (c, 16)), fn (channel (c, 8)), fn (channel (c, 0)));
}

constexpr float lightFactor = 0.952381f;
constexpr float darkFactor = 0.86956525f;
constexpr float topBarFactor = 0.952381f;
// Scales the distance to white, so a smaller value gives a lighter note top and 1 would leave the
// note colour as it is.
constexpr float noteTopLift = 0.8333333f;
} // namespace

//==============================================================================
namespace colourmath
{
// The three weights add up to 1, so black gives 0 and white gives about 1, which keeps the result
// comparable with thresholds such as 0.55.
float perceived (std::uint32_t argb) noexcept
{
    auto r = (float) channel (argb, 16) / 255.0f;
    auto g = (float) channel (argb, 8) / 255.0f;
    auto b = (float) channel (argb, 0) / 255.0f;
    return std::sqrt (0.241f * r * r + 0.691f * g * g + 0.068f * b * b);
}

float brightness (std::uint32_t argb) noexcept
{
    return (float) std::max ({ channel (argb, 16), channel (argb, 8), channel (argb, 0) }) / 255.0f;
}

std::uint32_t scaled (std::uint32_t argb, float k) noexcept
{
    return mapRgb (argb, [k] (int c) { return (int) ((float) c * k); });
}

// Shrinks the gap to 255 instead of multiplying the channel, so even a 0 channel gets lighter.
// With k = 0.8333333, 0x52 (82) has a gap of 173, which becomes about 144.17, and 110.83 is
// truncated to 110.
std::uint32_t lifted (std::uint32_t argb, float k) noexcept
{
    return mapRgb (argb, [k] (int c) { return (int) (255.0f - (float) (255 - c) * k); });
}

// Alpha comes from argb alone; the target's is ignored. Channels are rounded, not truncated:
// halfway from 0xff22c55e to 0xff3b82f6, red goes from 34 to 46.5 and so 47, giving 0xff2fa4aa.
std::uint32_t mixed (std::uint32_t argb, std::uint32_t target, float t) noexcept
{
    t = juce::jlimit (0.0f, 1.0f, t);
    auto mix = [t] (int from, int to) { return (int) std::lround ((float) from + (float) (to - from) * t); };
    return pack (channel (argb, 24), mix (channel (argb, 16), channel (target, 16)),
                 mix (channel (argb, 8), channel (target, 8)), mix (channel (argb, 0), channel (target, 0)));
}

std::uint32_t withAlpha (std::uint32_t argb, float alpha) noexcept
{
    auto a = (int) std::lround (juce::jlimit (0.0f, 1.0f, alpha) * 255.0f);
    return (argb & 0x00ffffffu) | ((std::uint32_t) a << 24);
}
} // namespace colourmath

//==============================================================================
bool Theme::isLight() const noexcept { return colourmath::brightness (bg) > 0.5f; }

bool Theme::hasBrightButton() const noexcept { return button != 0 && colourmath::perceived (button) > 0.55f; }

bool Theme::hasLightToolbar() const noexcept { return colourmath::brightness (getToolbarColour()) > 0.5f; }

std::uint32_t Theme::getShadedBackground() const noexcept
{
    return colourmath::scaled (bg, isLight() ? lightFactor : darkFactor);
}

std::uint32_t Theme::getTopBarColour() const noexcept
{
    // The fallback has two steps: without topBarBg the toolbar colour is darkened, and that is
    // itself bg when toolbarBg is 0. An explicit topBarBg is returned without darkening.
    return topBarBg != 0 ? topBarBg : colourmath::scaled (getToolbarColour(), topBarFactor);
}

std::uint32_t Theme::getButtonOrDefaultColour() const noexcept
{
    if (button != 0)
        return button;

    return isLight() ? 0xffe2e8f0u : 0xff0a0e18u;
}

// Only the exact value 0 counts as unset here and in the getters below; opaque black, 0xff000000,
// is not 0 and is returned as stored.
std::uint32_t Theme::getNavBarColour() const noexcept { return navBar != 0 ? navBar : 0xff080d18u; }
std::uint32_t Theme::getLaneBackground() const noexcept { return laneBg != 0 ? laneBg : getShadedBackground(); }
std::uint32_t Theme::getRulerBackground() const noexcept { return rulerBg != 0 ? rulerBg : header; }
std::uint32_t Theme::getToolbarColour() const noexcept { return toolbarBg != 0 ? toolbarBg : bg; }
std::uint32_t Theme::getTriggerColour() const noexcept { return trigger != 0 ? trigger : 0xfff59e0bu; }

std::uint32_t Theme::getAccent3Colour() const noexcept
{
    return accent3 != 0 ? accent3 : colourmath::mixed (accent, accent2, 0.5f);
}

std::uint32_t Theme::getNoteTopColour() const noexcept
{
    return noteTop != 0 ? noteTop : colourmath::lifted (note, noteTopLift);
}

ColourStopList Theme::getNoteColour() const
{
    // The flag is tested before the list, so a theme with the gradient turned off yields one stop
    // even while noteStops still holds entries.
    if (! noteGradient)
        return { { 0.0f, note } };

    if (noteStops.size() < 3)
        return { { 0.0f, getNoteTopColour() }, { 1.0f, note } };

    return noteStops;
}

void Theme::setNoteStops (ColourStopList stops)
{
    if (stops.empty())
        return;

    // Sorting has to come before front() and back() are read, as the caller may pass stops in any
    // order. A single stop is both front and back, so noteTop and note become equal and the
    // gradient flag is cleared.
    sortColourStops (stops);
    noteTop = stops.front().colour;
    note = stops.back().colour;
    noteGradient = stops.size() >= 2;

    if (stops.size() >= 3)
        noteStops = std::move (stops);
    else
        noteStops.clear();
}

void Theme::setRollStops (ColourStopList stops)
{
    if (stops.empty())
        return;

    sortColourStops (stops);
    bg = stops.front().colour;
    rollBottom = stops.back().colour;

    // The end colours are already copied out above, since the move empties the local list.
    // Clearing on fewer than three stops keeps an earlier, longer gradient from outliving the new
    // one.
    if (stops.size() >= 3)
        rollStops = std::move (stops);
    else
        rollStops.clear();
}

namespace
{
// The colour fields by kind id, in id order.
std::uint32_t Theme::*const colourFields[numThemeColourKinds] = {
    &Theme::bg,       &Theme::header,    &Theme::accent,   &Theme::accent2,   &Theme::note,   &Theme::grid,
    &Theme::playhead, &Theme::play,      &Theme::button,   &Theme::noteTop,   &Theme::navBar, &Theme::laneBg,
    &Theme::rulerBg,  &Theme::toolbarBg, &Theme::topBarBg, &Theme::rollBottom
};
} // namespace

std::uint32_t Theme::getColour (int kind) const noexcept
{
    if (kind < 0 || kind >= numThemeColourKinds)
        return 0;

    return this->*colourFields[kind];
}

bool Theme::setColour (int kind, std::uint32_t colour) noexcept
{
    if (kind < 0 || kind >= numThemeColourKinds)
        return false;

    // Writes the one field only: the stop lists and noteGradient stay as they were, unlike with
    // setNoteStops and setRollStops.
    this->*colourFields[kind] = colour;
    return true;
}

bool Theme::operator== (const Theme& o) const
{
    // The loop covers the fields reachable by kind id; all others are compared by hand below, so a
    // new field without an id must be added there. Stored values are compared, not effective ones:
    // navBar 0 and navBar 0xff080d18 look the same but count as different.
    for (int kind = 0; kind < numThemeColourKinds; ++kind)
        if (getColour (kind) != o.getColour (kind))
            return false;

    return name == o.name && accent3 == o.accent3 && panel == o.panel && trigger == o.trigger
           && noteGradient == o.noteGradient && rollSpan == o.rollSpan && noteStops == o.noteStops
           && rollStops == o.rollStops && gridOpacityLight == o.gridOpacityLight
           && gridOpacityDark == o.gridOpacityDark;
}

//==============================================================================
juce::String colourToHexText (std::uint32_t argb)
{
    static const char* digits = "0123456789abcdef";
    char text[9];
    int length = 0;

    for (int shift = 28; shift >= 0; shift -= 4)
    {
        auto digit = (argb >> shift) & 0xfu;

        // Skips leading zeros but keeps those after the first digit written, and the last digit is
        // always written: 0x00ff00aa gives "ff00aa" and 0 gives "0".
        if (digit != 0 || length > 0 || shift == 0)
            text[length++] = digits[digit];
    }

    return juce::String (text, (size_t) length);
}

bool colourFromHexText (const juce::String& input, std::uint32_t& colour)
{
    auto text = input.trim();

    if (text.startsWithChar ('#'))
        text = text.substring (1);
    else if (text.startsWithIgnoreCase ("0x"))
        text = text.substring (2);

    // Eight digits fill 32 bits exactly. Shorter text is read as the low digits, so "ff0000" gives
    // 0x00ff0000, with alpha 0.
    if (text.isEmpty() || text.length() > 8 || ! text.containsOnly ("0123456789abcdefABCDEF"))
        return false;

    colour = (std::uint32_t) text.getHexValue32();
    return true;
}

namespace
{
// "%.4f" without the C locale's help: positions are written the same under any locale.
juce::String formatPosition (float position)
{
    if (! std::isfinite (position))
        position = 0.0f;

    auto tenThousandths = (juce::int64) std::llround ((double) position * 10000.0);
    juce::String text;

    // The sign is written apart because division and remainder would each carry it: -0.25 becomes
    // -2500, then "-", 0 and 2500, giving "-0.2500".
    if (tenThousandths < 0)
    {
        text << "-";
        tenThousandths = -tenThousandths;
    }

    // The padding keeps the fraction's place value: 0.05 is 500 ten-thousandths and must read
    // "0.0500", not "0.500".
    text << juce::String (tenThousandths / 10000) << "." << juce::String (tenThousandths % 10000).paddedLeft ('0', 4);
    return text;
}
} // namespace

juce::String colourStopsToString (const ColourStopList& stops)
{
    juce::String text;

    for (auto& stop : stops)
    {
        if (text.isNotEmpty())
            text << ",";

        text << formatPosition (stop.position) << ":" << colourToHexText (stop.colour);
    }

    return text;
}

ColourStopList colourStopsFromString (const juce::String& text)
{
    ColourStopList stops;
    auto p = text.getCharPointer();

    // split by hand: a hostile text may hold millions of commas, and only the first stops are kept
    while (! p.isEmpty() && (int) stops.size() < maxColourStopsInText)
    {
        auto end = p;

        while (! end.isEmpty() && *end != ',')
            ++end;

        juce::String entry (p, end);
        auto colon = entry.indexOfChar (':');

        // A missing colon gives -1 and a leading one gives 0, so both "ff" and ":ff" are skipped.
        // Skipped entries do not count toward the limit on stops.
        if (colon >= 1)
        {
            // An unreadable position becomes 0 and the entry is still kept; non-finite values are
            // replaced before the limit to 0..1 is applied.
            auto position = readNumber (entry.substring (0, colon).trim()).value_or (0.0);

            if (! std::isfinite (position))
                position = 0.0;

            auto colour = (std::uint32_t) entry.substring (colon + 1).trim().getHexValue32();
            stops.push_back ({ (float) juce::jlimit (0.0, 1.0, position), colour });
        }

        p = end;

        // Steps over the comma but never past the end of the text, where the loop condition then
        // stops.
        if (! p.isEmpty())
            ++p;
    }

    return stops;
}

void sortColourStops (ColourStopList& stops)
{
    // Stability matters when positions are equal: the stops keep their given order, which decides
    // which one the setters take as first or last.
    std::stable_sort (stops.begin(), stops.end(),
                      [] (const ColourStop& a, const ColourStop& b) { return a.position < b.position; });
}

} // namespace velmora::engine
