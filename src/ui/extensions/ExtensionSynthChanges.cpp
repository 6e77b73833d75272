/*
 * Turns requested changes into parameter indices and values from 0 to 1, and applies a single one
 * to the plug-in. synthSetTargets only collects: it finds each parameter, reads the wanted value
 * through the plug-in's own texts and hands back pairs, while setSynthParameter is the step that
 * changes anything. A value below 0 stands for a failed reading inside the collection.
 */
#include "ui/extensions/ExtensionSynthChanges.h"

#include "model/notes/text/NumberText.h"
#include "processor/platform/PluginGuard.h"
#include "ui/extensions/ExtensionSynthParams.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace extensions
{
double mapBindPosition (double position, double from, double to, const juce::String& curve)
{
    // A position that isn't finite counts as 0, because clamping alone would not remove a NaN.
    auto t = std::isfinite (position) ? juce::jlimit (0.0, 1.0, position) : 0.0;

    if (curve == "in")
        t = t * t;
    else if (curve == "out")
        t = 1.0 - (1.0 - t) * (1.0 - t);
    else if (curve == "s")
        t = t * t * (3.0 - 2.0 * t);

    const auto low = from >= 0.0 ? from : 0.0;
    const auto high = to >= 0.0 ? to : 1.0;
    // from may lie above to, which reverses the control: 0.8 to 0.2 with "in" at 0.5 gives t 0.25
    // and the result 0.65.
    return juce::jlimit (0.0, 1.0, low + (high - low) * t);
}

double bendRangeTarget (juce::AudioProcessorParameter& parameter, double bendRange)
{
    int best = 0;
    double bestDistance = -1.0;

    for (int i = 0; i <= 1000; ++i)
    {
        // A text without a readable number counts as 0, so it can still win when nothing else is
        // nearer.
        const auto digits = parameter.getText ((float) i / 1000.0f, 64).retainCharacters ("0123456789.-");
        const auto distance = std::abs (readNumber (digits).value_or (0.0) - bendRange);

        if (bestDistance < 0.0 || distance < bestDistance)
        {
            best = i;
            bestDistance = distance;
        }
    }

    return best / 1000.0;
}

void setSynthParameter (juce::AudioProcessorParameter& parameter, double value)
{
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost ((float) juce::jlimit (0.0, 1.0, value));
    parameter.endChangeGesture();
}

namespace
{
std::vector<std::pair<int, double>> findTargets (juce::AudioProcessor& instance, const juce::Array<juce::var>& entries,
                                                 double bendRange, juce::StringArray& notFound)
{
    std::vector<std::pair<int, double>> targets;

    for (int i = 0; i < juce::jmin (entries.size(), maxSynthSetEntries); ++i)
    {
        const auto& entry = entries.getReference (i);
        const auto reference = entry["param"].toString().substring (0, 200);
        const int index = findSynthParameter (instance, reference);

        if (index < 0)
        {
            notFound.add (reference);
            continue;
        }

        auto& parameter = *instance.getParameters()[index];
        double target = -1.0;

        // bendRange goes before text, and text before value, when an entry has more than one of
        // them.
        if ((bool) entry["bendRange"])
            target = bendRangeTarget (parameter, bendRange);
        else
            target = synthValueForText (parameter, entry.hasProperty ("text") ? entry["text"] : entry["value"]);

        if (target >= 0.0)
            targets.emplace_back (index, target);
        else
            notFound.add (reference + " (value)");
    }

    return targets;
}
} // namespace

std::vector<std::pair<int, double>> synthSetTargets (juce::AudioProcessor& instance, const juce::var& set,
                                                     double bendRange, juce::StringArray& notFound)
{
    std::vector<std::pair<int, double>> targets;
    const auto* entries = set.getArray();

    if (entries == nullptr)
        return targets;

    // The texts come from the plug-in: all read behind its guard; nothing is set when it faults.
    juce::StringArray missing;

    if (! pluginguard::call (instance, "getText",
                             [&] { targets = findTargets (instance, *entries, bendRange, missing); }))
        return {};

    notFound.addArray (missing);
    return targets;
}

} // namespace extensions

} // namespace velmora::ui
