#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor::shownnumber
{

/** The number a parameter shows at the normalised value: its text for the value (at most 32 characters), trimmed,
    read as a decimal number; 0 when the text holds none. Called on the message thread, as the parameter's texts
    are. These ask the parameter for its texts directly: for a hosted plug-in's parameter the caller runs them inside
    pluginguard::callTexts.
*/
double at (juce::AudioProcessorParameter& parameter, float value);

/** The normalised value at which the parameter shows target, within 0.5; nothing when it cannot show it.

    First the parameter's own value for the whole-number text of target; when that misses, a bisection over 0..1
    (thirty halvings in single precision, following the texts whether they rise or fall from 0 to 1) and the end of
    the last interval that shows the nearer number (the lower end on a tie).
*/
std::optional<float> findValueShowing (juce::AudioProcessorParameter& parameter, double target);

/** Sets the parameter's normalised value and tells its listeners (the host and the plug-in's own editor). */
void setAndNotify (juce::AudioProcessorParameter& parameter, float value);

/** findValueShowing, then setAndNotify; false (nothing changed) when the parameter cannot show target. */
bool setToShow (juce::AudioProcessorParameter& parameter, double target);

} // namespace velmora::processor::shownnumber
