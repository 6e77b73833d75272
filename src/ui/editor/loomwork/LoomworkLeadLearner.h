#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** Learns which parameter of a rack layer's plug-in (layers 1 to 7) the user moves: while it listens to a plug-in it
    keeps the index of the last parameter that changed. A plug-in may report from its audio thread or any other, so
    the index is an atomic that the rack step takes with one exchange. Attached and detached on the message thread.
*/
class LoomworkLeadLearner final : public juce::AudioProcessorListener
{
public:
    LoomworkLeadLearner() = default;
    ~LoomworkLeadLearner() override { stopLeadLearn(); }

    /** Listens to a plug-in (instead of the one before), with nothing learned yet. */
    void startLeadLearn (juce::AudioProcessor& plugin);

    /** Stops listening; nothing happens without a plug-in. */
    void stopLeadLearn();

    /** Forgets the plug-in without detaching from it: it is gone (its listeners went with it). */
    void forgetLearnTarget() noexcept { learnTarget = nullptr; }

    juce::AudioProcessor* getLearnTarget() const noexcept { return learnTarget; }

    /** The learned parameter index (-1: nothing yet), replaced by -1. */
    int takeLearnedIndex() noexcept { return learnedIndex.exchange (-1); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int parameterIndex, float) override
    {
        learnedIndex.store (parameterIndex);
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

private:
    std::atomic<int> learnedIndex { -1 };
    juce::AudioProcessor* learnTarget = nullptr;

    JUCE_DECLARE_NON_COPYABLE (LoomworkLeadLearner)
};

} // namespace velmora::ui
