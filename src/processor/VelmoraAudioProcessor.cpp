/*
 * Follows the host's beat, outputs silence and keeps the document name in the plug-in state.
 * Saving and loading share the name under stateLock, while the beat is an atomic, so processBlock
 * takes no lock.
 */
#include "VelmoraAudioProcessor.h"

#include "editor/VelmoraAudioProcessorEditor.h"

namespace
{
constexpr const char* stateRootTag = "Velmora";
// Accepted on load only: a state read under this tag is saved again under stateRootTag.
constexpr const char* legacyStateRootTag = "Corvane";
constexpr const char* stateSchema = "velmora-scrivet/1";
} // namespace

VelmoraAudioProcessor::VelmoraAudioProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
}

VelmoraAudioProcessor::~VelmoraAudioProcessor() = default;

void VelmoraAudioProcessor::prepareToPlay (double, int) {}

void VelmoraAudioProcessor::releaseResources() {}

bool VelmoraAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();
    return out == juce::AudioChannelSet::stereo() || out == juce::AudioChannelSet::mono();
}

void VelmoraAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    // When the host gives no beat, lastHostBeat keeps its previous value.
    if (auto* head = getPlayHead())
        if (const auto position = head->getPosition())
            if (const auto ppq = position->getPpqPosition())
                lastHostBeat.store (*ppq);

    // MIDI passes through unchanged; the output is silent.
    buffer.clear();
}

juce::AudioProcessorEditor* VelmoraAudioProcessor::createEditor() { return new VelmoraAudioProcessorEditor (*this); }

void VelmoraAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::XmlElement root (stateRootTag);
    root.setAttribute ("schema", stateSchema);

    {
        // The lock covers only the read of the name; the conversion to binary runs outside it.
        const juce::ScopedLock sl (stateLock);
        root.setAttribute ("name", documentName);
    }

    copyXmlToBinary (root, destData);
}

void VelmoraAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = getXmlFromBinary (data, sizeInBytes);

    // Unreadable data or another root tag leaves the current name as it is. With a valid root but
    // no name attribute, the name becomes "Untitled".
    if (xml == nullptr || ! (xml->hasTagName (stateRootTag) || xml->hasTagName (legacyStateRootTag)))
        return;

    const juce::ScopedLock sl (stateLock);
    documentName = xml->getStringAttribute ("name", "Untitled");
}
