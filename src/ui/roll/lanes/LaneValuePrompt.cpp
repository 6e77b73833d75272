/*
 * Chooses the value format for the lane being shown and runs the dialog that asks for a value. The
 * controller number or the tab decides the kind; for a synth parameter the format also gets two
 * callables that ask the hosted parameter for its text and its reading. show passes the dialog a
 * message, a prefilled text and a handler; the handler parses the typed text and either calls
 * onValue with a 0..1 value or shows a status message. Nothing here writes to the store: that is
 * left to onValue.
 */
#include "ui/roll/lanes/LaneValuePrompt.h"

#include "engine/settings/AppSettings.h"
#include "model/notes/types/CCAutomationLane.h"
#include "processor/plugin/sides/RollHost.h"
#include "ui/roll/canvas/RollCanvasServices.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr int parameterTextLength = 24;

// The substring enforces the length whatever the parameter returns, and trimming makes a text of
// blanks count as empty for the callers' tests.
juce::String parameterText (juce::AudioProcessorParameter& parameter, double value)
{
    return parameter.getText ((float) value, parameterTextLength).substring (0, parameterTextLength).trim();
}

LaneValueKind kindOfController (int cc) noexcept
{
    // Numbers this far below zero stand for synth parameters rather than MIDI controllers.
    if (cc < -499)
        return LaneValueKind::SynthUnits;

    if (cc == lanecc::pitchBend)
        return LaneValueKind::PitchBend;

    if (cc == 10)
        return LaneValueKind::Pan;

    // MIDI defines controllers 64 to 69 as on/off pedals and switches, with 64 and above meaning
    // on, the same threshold valueText uses.
    if (cc >= 64 && cc <= 69)
        return LaneValueKind::Switch;

    return LaneValueKind::Midi127;
}
} // namespace

//==============================================================================
bool getLaneShowValuesSetting() { return getAppSettings().getBool ("exprShowValues"); }

LaneValueFormat::Formatter makeParameterTextFormatter (RollHost* host, int slot)
{
    // The parameter is looked up on each call instead of being kept, so a slot that no longer has
    // one gives empty text, which the format turns into a percent. The host pointer is kept as it
    // is, so the host must outlive the format and its copies.
    return [host, slot] (double value) -> juce::String
    {
        auto* parameter = host != nullptr ? host->lanes().getMappableParameter (slot) : nullptr;
        return parameter != nullptr ? parameterText (*parameter, value) : juce::String();
    };
}

LaneValueFormat::Parser makeParameterTextParser (RollHost* host, int slot)
{
    return [host, slot] (const juce::String& text, double& out)
    {
        auto* parameter = host != nullptr ? host->lanes().getMappableParameter (slot) : nullptr;

        if (parameter == nullptr)
            return false;

        const double value = parameter->getValueForText (text);

        // A number alone is not enough: the parameter must also have a text for it. On refusal out
        // stays untouched and parse tries the text as a percent.
        if (! std::isfinite (value) || parameterText (*parameter, value).isEmpty())
            return false;

        out = juce::jlimit (0.0, 1.0, value);
        return true;
    };
}

LaneValueFormat makeCCLaneValueFormat (const CCAutomationLane& lane, bool showValues, RollHost* host)
{
    LaneValueFormat format;
    format.showValues = showValues;
    format.lowLabel = lane.lowLabel;
    format.highLabel = lane.highLabel;
    format.kind = kindOfController (lane.cc);

    if (format.kind == LaneValueKind::SynthUnits && host != nullptr)
    {
        // Reverses the numbering of synth lanes: cc -1000 is slot 0 and cc -1003 is slot 3.
        const int slot = -lane.cc - 1000;
        format.formatValue = makeParameterTextFormatter (host, slot);
        format.parseValue = makeParameterTextParser (host, slot);
    }

    return format;
}

LaneValueFormat getActiveLaneValueFormat (int exprTab, int velocitySubTab, const CCAutomationLane* shownLane,
                                          bool showValues, RollHost* host)
{
    // A CC tab without a lane falls through to the plain 0..127 format below.
    if (exprTab == 4 && shownLane != nullptr)
        return makeCCLaneValueFormat (*shownLane, showValues, host);

    LaneValueFormat format;
    format.showValues = showValues;

    // Release velocity may be 0, so it takes the Midi127 kind; the Velocity kind would raise it to
    // 1.
    if (exprTab == 0)
        format.kind = velocitySubTab == 1 ? LaneValueKind::Midi127 : LaneValueKind::Velocity;
    else if (exprTab == 3)
        format.kind = LaneValueKind::Pan;
    else
        format.kind = LaneValueKind::Midi127;

    return format;
}

//==============================================================================
LaneValuePrompt::LaneValuePrompt (RollCanvasServices& canvasServices, LaneValueFormat f)
    : services (canvasServices)
    , format (std::move (f))
{
}

juce::String LaneValuePrompt::hintText (const LaneValueFormat& format)
{
    juce::String hint;

    if (! format.showValues)
    {
        hint = "a percent (0-100)";
    }
    else
    {
        // These ranges describe what parse accepts for each kind, so a change to one needs the
        // same change to the other.
        switch (format.effectiveKind())
        {
            case LaneValueKind::Midi127:
                hint = "0 to 127, or N%";
                break;
            case LaneValueKind::Velocity:
                hint = "1 to 127, or N%";
                break;
            case LaneValueKind::Pan:
                hint = "like L20, C or R40, or N%";
                break;
            case LaneValueKind::PitchBend:
                hint = "-8192 to +8191, or N%";
                break;
            case LaneValueKind::Switch:
                hint = "On or Off";
                break;
            case LaneValueKind::SynthUnits:
                // The synth's own text for the middle value serves as the example of its units.
                // Without a formatter, as when there is no host, only percent is offered.
                hint = format.formatValue ? "in the synth's units (like " + format.formatValue (0.5) + "), or N%"
                                          : juce::String ("a percent");
                break;
            case LaneValueKind::Percent:
            default:
                hint = "a percent (0-100)";
                break;
        }
    }

    // With labels "Dark" and "Bright" the hint ends in " - or Dark / Bright". In the second branch
    // one label is empty, so writing both prints just the one that exists.
    if (format.lowLabel.isNotEmpty() && format.highLabel.isNotEmpty())
        hint << " - or " << format.lowLabel << " / " << format.highLabel;
    else if (format.lowLabel.isNotEmpty() || format.highLabel.isNotEmpty())
        hint << " - or " << format.lowLabel << format.highLabel;

    return hint;
}

juce::String LaneValuePrompt::messageText (const LaneValueFormat& format, const juce::String& name, int count)
{
    // A count of 0 or 1 gives the name alone; three targets give "Pressure for 3 points".
    const auto target = count < 2 ? name : name + " for " + juce::String (count) + " points";
    return target + ": " + hintText (format) + ".";
}

juce::String LaneValuePrompt::rejectedText (const juce::String& typed)
{
    return "\"" + typed.trim() + "\" isn't a value for this lane";
}

bool LaneValuePrompt::readConfirmedText (const LaneValueFormat& format, const juce::String& typed,
                                         const ValueCallback& onValue)
{
    // onValue is called only after a successful parse, so it receives a finite value in 0..1. An
    // empty callback is skipped and the text still counts as read.
    double value = 0.0;

    if (! format.parse (typed.trim(), value))
        return false;

    if (onValue)
        onValue (value);

    return true;
}

// The handler holds its own copy of the format and a pointer to the services, never this object,
// because callers use a temporary prompt that is gone before the user answers.
void LaneValuePrompt::show (const juce::String& name, int count, double initial, ValueCallback onValue)
{
    // The dialog that keeps the handler is the canvas's own, so the services outlive it
    auto handler = [target = &services, f = format, onValue = std::move (onValue)] (const juce::String& typed)
    {
        // A refused text leaves the lane unchanged and is quoted in the status message.
        if (! readConfirmedText (f, typed, onValue))
            target->showStatusMessage (rejectedText (typed), rejectedMessageMs);
    };

    // Prefills with valueText rather than displayText, since the latter may be a label or, for a
    // switch between its ends, empty.
    services.showConfirmDialog ("Set Value", messageText (format, name, count), "Set", format.valueText (initial),
                                "Value", std::move (handler));
}

} // namespace velmora::ui
