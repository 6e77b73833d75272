#pragma once

#include "ui/roll/lanes/LaneValueFormat.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::processor
{
class RollHost;
} // namespace velmora::processor

namespace velmora::model
{
struct CCAutomationLane;
} // namespace velmora::model

namespace velmora::ui
{

class RollCanvasServices;

//==============================================================================
// Lane formats

/** The format of a CC lane: its labels, and its kind from its controller number (a mappable host parameter
    SynthUnits, pitch bend PitchBend, 10 Pan, 64..69 Switch, anything else Midi127). A parameter lane's
    callables are bound to the host and the slot when there is a host.
*/
LaneValueFormat makeCCLaneValueFormat (const CCAutomationLane& lane, bool showValues, RollHost* host);

/** The format of the lane the expression panel shows: tab 0 velocity (Velocity, or Midi127 on the release
    sub-tab), 1 pressure and 2 slide Midi127, 3 pan Pan, 4 the CC lane given (Midi127 when there is none).
*/
LaneValueFormat getActiveLaneValueFormat (int exprTab, int velocitySubTab, const CCAutomationLane* shownLane,
                                          bool showValues, RollHost* host);

/** The setting "exprShowValues": lanes show values in their own units, else as percents. */
bool getLaneShowValuesSetting();

/** Text of a value in the units of a mappable slot's parameter: at most 24 characters, trimmed; empty when
    the slot holds no parameter.
*/
LaneValueFormat::Formatter makeParameterTextFormatter (RollHost* host, int slot);

/** Reads a text through a mappable slot's parameter; fails without a parameter, when the value is not a finite
    number or when the parameter has no text for it.
*/
LaneValueFormat::Parser makeParameterTextParser (RollHost* host, int slot);

//==============================================================================
/**
    The prompt that asks for one typed lane value.

    It names what is set and how many points, explains the forms the lane reads, shows the current value in the
    lane's units and hands the value read to onValue, or shows on the roll's status line that the text is not a
    value. Its confirm handler keeps copies of the format and of onValue, so the lane may change while it is open.
*/
class LaneValuePrompt
{
public:
    using ValueCallback = std::function<void (double value)>;

    /** Asks through the canvas's confirm dialog and reports a rejected text on its status line. */
    LaneValuePrompt (RollCanvasServices& services, LaneValueFormat format);

    /** Opens the prompt on the roll. count is the number of points the value goes to. */
    void show (const juce::String& name, int count, double initial, ValueCallback onValue);

    //==============================================================================
    /** The forms the format reads, with its axis labels. */
    static juce::String hintText (const LaneValueFormat& format);

    /** "name: hint." or "name for N points: hint." */
    static juce::String messageText (const LaneValueFormat& format, const juce::String& name, int count);

    /** The status line for a text that is not a value. */
    static juce::String rejectedText (const juce::String& typed);

    /** Reads a confirmed text: calls onValue with the value and returns true, or returns false and calls
        nothing.
    */
    static bool readConfirmedText (const LaneValueFormat& format, const juce::String& typed,
                                   const ValueCallback& onValue);

    static constexpr int rejectedMessageMs = 2500;

private:
    RollCanvasServices& services;
    LaneValueFormat format;
};

} // namespace velmora::ui
