#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <utility>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** What extensions change on the hosted synth plug-in: a result's "set" list turned into targets, a bind's mapping
    from a control or macro position to a setting, and the host-driven change of one parameter. Message thread.
*/
namespace extensions
{
/** The most "set" entries of a result that are read. */
constexpr int maxSynthSetEntries = 256;

/** A position 0..1 through a bind: shaped by curve ("in" t², "out" 1 - (1 - t)², "s" t²(3 - 2t), else as it is)
    between from and to (from below 0 reads 0, to below 0 reads 1), clamped to 0..1.
*/
double mapBindPosition (double position, double from, double to, const juce::String& curve);

/** The value 0..1 (in steps of 0.001) whose text holds the number nearest to bendRange; the lower one of a tie. */
double bendRangeTarget (juce::AudioProcessorParameter& parameter, double bendRange);

/** Sets a parameter as the host would: gesture begun, value set and announced, gesture ended. */
void setSynthParameter (juce::AudioProcessorParameter& parameter, double value);

/** The targets of a result's "set" list (the first 256 entries): (parameter index, value) in order, and the
    references not found (a found one whose value can't be read with " (value)").
*/
std::vector<std::pair<int, double>> synthSetTargets (juce::AudioProcessor& instance, const juce::var& set,
                                                     double bendRange, juce::StringArray& notFound);
} // namespace extensions

} // namespace velmora::ui
