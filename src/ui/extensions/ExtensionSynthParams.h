#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** What extensions read of the hosted synth plug-in: its parameters found by reference, described, worded and
    read back. A reference is a parameter ID, an exact name, a name in another case, or "~" and name patterns
    split at "|". Message thread; nothing here changes the synth.
*/
namespace extensions
{
/** The index of the parameter a reference names, or -1. */
int findSynthParameter (juce::AudioProcessor& instance, const juce::String& reference);

/** {id, name, value (to 0.0001), text, steps (0 for continuous), group ("Outer / Inner")}. */
juce::var describeSynthParameter (juce::AudioProcessor& instance, int index);

/** One {value, text} per step for 2..128 steps; empty otherwise. This and synthValueForText ask the parameter for
    its texts directly: the caller runs them inside pluginguard::callTexts. */
juce::var synthParameterOptions (juce::AudioProcessorParameter& parameter);

/** A value 0..1 for a text (the plug-in's own reading, else the probe whose number is nearest) or a number
    (clamped); -1 when a text without digits matches no probe, or for anything else.
*/
double synthValueForText (juce::AudioProcessorParameter& parameter, const juce::var& value);

/** The parameter's ID, or empty for a parameter that has none. */
juce::String synthParameterId (const juce::AudioProcessorParameter& parameter);

/** The automatable parameters, described, filtered by "filter" (name or group) and "group", at most "limit"
    (200 by default, 1..1000).
*/
juce::var listSynthParameters (juce::AudioProcessor& instance, const juce::var& options);
} // namespace extensions

} // namespace velmora::ui
