/*
 * Finds a parameter value by searching the texts the parameter shows: each candidate is read back
 * through at, so setToShow notifies listeners only of a value confirmed to lie within 0.5 of the
 * wanted number.
 */
#include "processor/hosting/ParameterShownNumber.h"

#include "model/notes/text/NumberText.h"

#include <cmath>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor::shownnumber
{

double at (juce::AudioProcessorParameter& parameter, float value)
{
    return readNumber (parameter.getText (value, 32).substring (0, 32).trim()).value_or (0.0);
}

std::optional<float> findValueShowing (juce::AudioProcessorParameter& parameter, double target)
{
    if (! std::isfinite (target))
        return std::nullopt;

    const auto near = [&] (float v) { return std::abs (at (parameter, v) - target) <= 0.5; };
    const auto asked = parameter.getValueForText (juce::String ((juce::int64) std::llround (target)));

    if (std::isfinite (asked) && asked >= 0.0f && asked <= 1.0f && near (asked))
        return asked;

    const bool increasing = at (parameter, 1.0f) >= at (parameter, 0.0f);
    float lo = 0.0f, hi = 1.0f;

    for (int i = 0; i < 30; ++i)
    {
        const float mid = (lo + hi) / 2.0f;

        // With texts falling from 100 to 0 and a target of 30, mid 0.5 shows 50: increasing and 30
        // > 50 are both false, so they match and lo moves up to 0.5, towards the smaller numbers.
        if (increasing == (target > at (parameter, mid)))
            lo = mid;
        else
            hi = mid;
    }

    const auto best = std::abs (at (parameter, hi) - target) < std::abs (at (parameter, lo) - target) ? hi : lo;

    // Stepped texts can jump past the target: if only 0 and 10 are ever shown, a target of 4 is
    // refused rather than set to 0.
    if (! near (best))
        return std::nullopt;

    return best;
}

void setAndNotify (juce::AudioProcessorParameter& parameter, float value) { parameter.setValueNotifyingHost (value); }

bool setToShow (juce::AudioProcessorParameter& parameter, double target)
{
    const auto value = findValueShowing (parameter, target);

    if (! value.has_value())
        return false;

    setAndNotify (parameter, *value);
    return true;
}

} // namespace velmora::processor::shownnumber
