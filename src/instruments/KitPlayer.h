#pragma once

#include "AuxOutputs.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>

/** The 16-pad kit player as the processor drives it.

    Until the kit model arrives it keeps the kit element it was given as it is, takes its block
    format, the processor's auxiliary outputs and its bend ranges, and renders silence.
*/
class KitPlayer
{
public:
    KitPlayer() = default;

    void prepareToPlay (double newSampleRate, int blockSize)
    {
        sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
        maxBlockSize = juce::jmax (1, blockSize);
    }

    /** Sizes the shared auxiliary-output buffer for blocks of blockSize samples. */
    void prepareOutputBuffers (int blockSize)
    {
        if (auxOutputs != nullptr)
            auxOutputs->prepare (blockSize);
    }

    /** The processor's auxiliary outputs, which pads sent to an output bus write into. */
    void setAuxOutputs (AuxOutputs* outputs) noexcept { auxOutputs = outputs; }

    void renderBlock (juce::AudioBuffer<float>&, const juce::MidiBuffer&) noexcept {}

    void setBendRanges (int perNoteRange) noexcept { perNoteBendRange = perNoteRange; }

    void setBendRanges (int singleChannelRange, bool singleChannel) noexcept
    {
        singleChannelBendRange = singleChannelRange;
        singleChannelMode = singleChannel;
    }

    //==============================================================================
    // Message thread.
    /** Rebuilds the kit from a kit element; relative sample paths are resolved against baseFolder. */
    void readState (const juce::XmlElement& element, const juce::File& baseFolder)
    {
        juce::ignoreUnused (baseFolder);
        kitElement = std::make_unique<juce::XmlElement> (element);
        kitName = element.getStringAttribute ("name", "New kit");
        ++changeCount;
    }

    /** Clears all pads, names the kit "New kit" and forgets its file. */
    void resetToNewKit()
    {
        kitElement.reset();
        kitName = "New kit";
        kitFile = juce::File();
        ++changeCount;
    }

    /** The kit element last read, or null for a new kit. */
    const juce::XmlElement* getKitElement() const noexcept { return kitElement.get(); }
    juce::String getKitName() const { return kitName; }
    int getChangeCount() const noexcept { return changeCount; }

    juce::File getKitFile() const { return kitFile; }
    void setKitFile (const juce::File& file) { kitFile = file; }

    int perNoteBendRange = 48;
    int singleChannelBendRange = 12;
    bool singleChannelMode = false;

private:
    AuxOutputs* auxOutputs = nullptr;
    double sampleRate = 44100.0;
    int maxBlockSize = 512;
    std::unique_ptr<juce::XmlElement> kitElement;
    juce::String kitName { "New kit" };
    juce::File kitFile;
    int changeCount = 0;

    JUCE_DECLARE_NON_COPYABLE (KitPlayer)
};
