/*
 * Finds the effect parameter a user touches, either from a code that a gesture leaves in
 * learnedCode or by comparing parameter values with a snapshot on repeated looks. startParamLearn
 * must come first; pollParamLearn is then called until it returns a code, which also ends the
 * learn, while endParamLearn stops it without a result. A slot counts only while its plug-in is
 * still the one in learnListenedPlugins.
 */
#include "processor/hosting/FxChain.h"

#include <cmath>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace
{
constexpr float noiseThreshold = 0.0005f; // a move between two warm-up looks that marks a parameter noisy
constexpr float moveThreshold = 0.02f; // a move from the snapshot that binds

// The low six bits of the index pick the bit, and the caller picks the word with p >> 6: parameter
// 70 is bit 6 of word 1.
constexpr juce::uint64 bitOf (int index) noexcept { return juce::uint64 (1) << (index & 63); }
} // namespace

// Clears the slot's old data before anything can return early, so an empty slot keeps no stale
// values. Listening starts last, once the snapshot is complete.
void FxChain::attachLearn (int slot)
{
    auto& snapshot = learnSnapshots[(size_t) slot];
    auto& mask = learnNoisyMask[(size_t) slot];
    snapshot.clearQuick();
    mask.clear();
    auto* plugin = slots[(size_t) slot].instance.get();

    if (plugin == nullptr)
        return;

    const auto& parameters = plugin->getParameters();
    snapshot.resize (parameters.size());
    auto* values = snapshot.getRawDataPointer();

    // One guarded call reads them all: one that faults leaves the slot out of the learn.
    if (! pluginguard::call (*plugin, "getValue",
                             [&]
                             {
                                 for (int p = 0; p < parameters.size(); ++p)
                                     values[p] = parameters.getUnchecked (p)->getValue();
                             }))
    {
        // A fault part way leaves only some values filled in. With snapshot and mask both empty, a
        // look has nothing to compare here.
        snapshot.clearQuick();
        return;
    }

    // Rounds up to whole 64-bit words: 64 parameters need one word, 65 need two.
    mask.assign ((size_t) (parameters.size() + 63) / 64, 0);
    listenForLearn (slot, true);
}

void FxChain::startParamLearn()
{
    // Drops the listeners and any code left from an earlier learn, which the first look would
    // otherwise return.
    endParamLearn();
    learning = true;
    learnPollCount = 0;

    for (int i = 0; i < numSlots; ++i)
        attachLearn (i);
}

// Checks a code against the slots as they are now and fills in the name only on success. Code
// 200005 splits into slot 2 and index 5, shown as "FX3: " and the parameter's name.
bool FxChain::learnedParameter (int code, juce::String& name)
{
    if (code < 0)
        return false;

    const auto slot = code / learnCodeBase, index = code % learnCodeBase;

    if (! juce::isPositiveAndBelow (slot, numSlots))
        return false;

    auto* plugin = slots[(size_t) slot].instance.get();

    if (plugin == nullptr || plugin != learnListenedPlugins[(size_t) slot]
        || ! juce::isPositiveAndBelow (index, plugin->getParameters().size()))
        return false;

    name = "FX" + juce::String (slot + 1) + ": " + pluginguard::getName (*plugin, *plugin->getParameters()[index]);
    return true;
}

int FxChain::pollParamLearn (juce::String& name)
{
    if (! learning)
        return -1;

    // A gesture wins over any move: it is the user's hand on the knob.
    if (const auto code = learnedCode.exchange (-1); learnedParameter (code, name))
    {
        // Ending the learn resets learnedCode, so the result is returned from the local copy. A
        // code that failed the check was already removed by the exchange, and the look goes on to
        // the moves.
        endParamLearn();
        return code;
    }

    // Taken before the count goes up, so counts 0 to 7 warm up and the ninth look is the first
    // that can bind a move.
    const bool warmingUp = learnPollCount < learnWarmUpPolls;

    if (warmingUp)
        ++learnPollCount;

    for (int i = 0; i < numSlots; ++i)
    {
        auto* plugin = slots[(size_t) i].instance.get();

        if (plugin == nullptr || plugin != learnListenedPlugins[(size_t) i])
            continue;

        const auto& parameters = plugin->getParameters();
        auto& snapshot = learnSnapshots[(size_t) i];
        auto& mask = learnNoisyMask[(size_t) i];
        // The plug-in's parameter count may differ from when the snapshot was taken; the smallest
        // size keeps every index inside all three arrays.
        const auto n = juce::jmin (parameters.size(), snapshot.size(), (int) mask.size() * 64);
        auto* values = snapshot.getRawDataPointer();
        auto* noisy = mask.data();
        int found = -1;

        pluginguard::call (*plugin, "getValue",
                           [&]
                           {
                               for (int p = 0; p < n; ++p)
                               {
                                   const auto value = parameters.getUnchecked (p)->getValue();
                                   auto& word = noisy[p >> 6];

                                   if (warmingUp)
                                   {
                                       if (std::abs (value - values[p]) > noiseThreshold)
                                           word |= bitOf (p);

                                       // Each warm-up look compares with the one before, and the
                                       // last one leaves the baseline. Later looks leave a quiet
                                       // parameter's baseline alone, so slow moves add up: from
                                       // 0.50, a value of 0.515 does not bind but 0.53 does.
                                       values[p] = value;
                                   }
                                   else if ((word & bitOf (p)) != 0)
                                   {
                                       values[p] = value;
                                   }
                                   else if (std::abs (value - values[p]) > moveThreshold)
                                   {
                                       found = p;
                                       return;
                                   }
                               }
                           });

        if (const auto code = i * learnCodeBase + found; found >= 0 && learnedParameter (code, name))
        {
            endParamLearn();
            return code;
        }
    }

    return -1;
}

int FxChain::endParamLearn()
{
    for (int i = 0; i < numSlots; ++i)
    {
        detachLearn (i);
        learnSnapshots[(size_t) i].clearQuick();
        learnNoisyMask[(size_t) i].clear();
    }

    learning = false;
    learnPollCount = 0;
    // Read after the detaching loop, so a gesture that arrives during it is still handed to the
    // caller.
    return learnedCode.exchange (-1);
}

} // namespace velmora::processor
