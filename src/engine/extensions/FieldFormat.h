#pragma once

#include <juce_core/juce_core.h>

#include <map>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** How the controls of a tool panel show their numbers and read what is typed into them. */
namespace extensions
{
/** A number format read from a control description: unit, formatName ("note", "percent", "signed", "int" or plain),
    decimals (-1 automatic, else 0..3), step and labels (key text to label text, at most 64, in key order).
*/
struct FieldFormat
{
    juce::String unit;
    juce::String formatName;
    int decimals = -1;
    double step = 0.0;
    std::map<juce::String, juce::String> labels;

    /** The format a description gives: "unit" (12 characters), "format", "decimals" (when present, 0..3),
        "step" and "labels" (each label 24 characters, at most 64 labels).
    */
    static FieldFormat fromDescription (const juce::var& description);

    /** The decimals shown, 0..3: the set number, 0 for "int" and "note" and for whole steps, 2 without a step,
        else as many as the step needs (at most 3).
    */
    int resolveDecimals() const;

    /** A value's text: a label whose numeric key matches, a note name, a percentage, or the number with its sign
        rule (U+2212 for minus) and unit.
    */
    juce::String format (double value) const;

    /** What typed text means: a label's key, a note name ("C5" 60, "A4" 57), or the number in the text (a
        percentage divided by 100); current when the text holds no number. Not clamped or snapped.
    */
    double parse (const juce::String& text, double current) const;

    bool operator== (const FieldFormat& other) const;
};

/** The fixed colours of the tool panels' controls (ARGB). */
namespace panelcolour
{
constexpr std::uint32_t ink = 0xffe2e8f0;
constexpr std::uint32_t muted = 0xff94a3b8;
constexpr std::uint32_t faint = 0xff64748b;
constexpr std::uint32_t edge = 0xff475569;
constexpr std::uint32_t line = 0xff334155;
constexpr std::uint32_t well = 0xf0040810;
} // namespace panelcolour

/** The colour a control's "color" or a tool's "accent" names (ARGB): a name of the control table ("accent" is
    the theme accent given), or six hex digits with or without "#" (saturation at most 0.85, brightness at least
    0.62); fallback for anything else.
*/
std::uint32_t resolveControlColour (const juce::var& value, std::uint32_t fallback, std::uint32_t themeAccent);

/** Whether a drawing list's colour value names a colour, and which (ARGB): a name of the drawing table ("accent"
    is the theme accent given), six hex digits (opaque) or eight (alpha last), with or without "#".
*/
bool parseCanvasColour (const juce::var& value, std::uint32_t themeAccent, std::uint32_t& colour);
} // namespace extensions

} // namespace velmora::engine
