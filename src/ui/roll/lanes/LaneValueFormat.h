#pragma once

#include <juce_core/juce_core.h>

#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The scale a lane under the roll shows its 0..1 values in. Any number above SynthUnits reads as Percent. */
enum class LaneValueKind : int
{
    Percent = 0, ///< a whole percent and "%"
    Midi127 = 1, ///< 0..127
    Velocity = 2, ///< 1..127
    Pan = 3, ///< L64.."L1", "C", "R1"..R63
    PitchBend = 4, ///< "-8192".."+8191"
    Switch = 5, ///< "Off" / "On"
    SynthUnits = 6 ///< the text of a hosted synth parameter
};

/**
    How one lane shows its 0..1 values and reads values the user types.

    A small value object: the roll builds one for a lane whenever it shows or reads a value. Copies are
    independent (labels and callables included). Every function is pure apart from calling the two callables.
*/
struct LaneValueFormat
{
    /** Text of a value in a synth parameter's units. */
    using Formatter = std::function<juce::String (double)>;

    /** Reads text in a synth parameter's units into out; false when it cannot. */
    using Parser = std::function<bool (const juce::String&, double&)>;

    LaneValueKind kind = LaneValueKind::Midi127;

    /** False: every kind shows and reads as a percent (labels and a trailing "%" still work). */
    bool showValues = true;

    juce::String lowLabel; ///< name of value 0; empty = none
    juce::String highLabel; ///< name of value 1; empty = none

    Formatter formatValue; ///< used only by SynthUnits
    Parser parseValue; ///< used only by SynthUnits

    /** The kind as the format treats it: numbers outside the enumeration read as Percent. */
    LaneValueKind effectiveKind() const noexcept;

    /** The exact text of a value (clamped to 0..1) in the lane's units. */
    juce::String valueText (double value) const;

    /** The text a lane shows for a value: axis labels at the extremes, then the kind's own words. */
    juce::String displayText (double value) const;

    /** Reads typed text. On success out holds a finite value in 0..1; on failure out is untouched. */
    bool parse (const juce::String& text, double& out) const;
};

/** The nearest integer, ties to the even neighbour; 0 for a value that is not finite, saturating far out. */
int nearestLaneInt (double x) noexcept;

/** The percent of a value, nearest (value x 100), followed by "%". */
juce::String formatPercentText (double value);

/** nearest (value x 127) clamped to 0..127. */
int toMidi127 (double value) noexcept;

/** Reads a plain number: digits, point, signs and spaces only, at least one digit; spaces are removed and
    the leading number is read. False (out untouched) for anything else.
*/
bool parseLaneNumber (const juce::String& text, double& out);

} // namespace velmora::ui
