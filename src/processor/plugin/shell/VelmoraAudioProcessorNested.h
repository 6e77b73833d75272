#pragma once

#include "processor/plugin/block/MidiBufferCopy.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/voice/VoiceInput.h"

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/** The message-thread side of a named-state switch that the "State" parameter asked for, and of a queued switch
    that landed in the block while the parameter was set.

    The audio thread only stores the requested index and raises its flags; the processor's 100 ms timer hands
    them over here (posting a message from the audio thread could allocate).
*/
class VelmoraAudioProcessor::StateSwitchAsync : public juce::AsyncUpdater
{
public:
    explicit StateSwitchAsync (VelmoraAudioProcessor& p)
        : processor (p)
    {
    }
    ~StateSwitchAsync() override { cancelPendingUpdate(); }

    void handleAsyncUpdate() override { processor.applyRequestedState(); }

private:
    VelmoraAudioProcessor& processor;
};

/** Makes target hold exactly the events of source. The processor's own buffers are never swapped with
    the host's: a swap would hand the host's (possibly small) storage to a buffer that was sized in
    prepareToPlay, and the next block would have to grow it on the audio thread.
*/
inline void replaceContents (juce::MidiBuffer& target, const juce::MidiBuffer& source) noexcept
{
    midicopy::copyMidiBuffer (target, source);
}

} // namespace velmora::processor
