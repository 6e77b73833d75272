/*
 * Turns a layer's bus names into output cards and keeps the time each bus last sounded.
 * describeLayerOutputBuses fills in missing names, decides once for the whole layer whether to
 * shorten them, then passes each level to note. That call both records the sound and answers
 * whether the card is active.
 */
#include "ui/editor/loomwork/LoomworkBusOutputs.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

bool LoomworkBusActivityTimes::note (int layer, int bus, float level, double nowMs) noexcept
{
    if (layer < 0 || layer >= layers || bus < 0 || bus >= buses)
        return false;

    auto& last = lastSound[(size_t) layer][(size_t) bus];

    if (level > soundThreshold)
        last = nowMs;

    // Sound at 1000 ms still counts at 2499 and no longer at 2500; a quiet level leaves the time
    // alone, so short gaps do not clear the bus. The test against 0 keeps a bus that never sounded
    // inactive even while nowMs is below activeForMs.
    return last > 0.0 && nowMs - last < activeForMs;
}

LoomworkBusActivityTimes& LoomworkBusActivityTimes::shared()
{
    static LoomworkBusActivityTimes table;
    return table;
}

namespace
{
/** Every name from bus 1 on looks like "Out 3L": longer than one character, an L after a digit. */
bool splitStereoNames (const juce::StringArray& names)
{
    for (int b = 1; b < names.size(); ++b)
    {
        const auto& n = names[b];

        if (n.length() < 2 || ! n.endsWithChar ('L') || ! juce::CharacterFunctions::isDigit (n[n.length() - 2]))
            return false;
    }

    return true;
}
} // namespace

std::vector<LoomworkPageTypes::Snapshot::CopyOutput>
    describeLayerOutputBuses (const juce::StringArray& busNames, int layer, const std::function<int (int)>& busTarget,
                              const std::function<float (int)>& busLevel, LoomworkBusActivityTimes& times, double nowMs)
{
    std::vector<LoomworkPageTypes::Snapshot::CopyOutput> outputs;

    if (busNames.size() < 2)
        return outputs;

    juce::StringArray names;

    for (int b = 0; b < juce::jmin (busNames.size(), 16); ++b)
        names.add (busNames[b].isNotEmpty() ? busNames[b] : "Out " + juce::String (b));

    // All or nothing: one name such as "Out 2" among "Out 3L" and "Out 5L" leaves every name
    // whole.
    const auto split = splitStereoNames (names);

    for (int b = 0; b < names.size(); ++b)
    {
        LoomworkPageTypes::Snapshot::CopyOutput out;
        out.name = b >= 1 && split ? names[b].dropLastCharacters (1) : names[b];
        out.bus = b == 0 ? 0 : busTarget (b);
        out.active = b >= 1 && times.note (layer, b, busLevel (b), nowMs);
        outputs.push_back (out);
    }

    return outputs;
}

} // namespace velmora::ui
