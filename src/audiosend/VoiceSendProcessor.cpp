/*
 * Leaves the track's audio alone and carries three settings, a bus, an enabled flag and a gain in
 * dB, which the host saves and restores as a small XML element. The two state methods must agree
 * on the tag and attribute names, or saved projects lose their settings.
 */
#include "VoiceSendProcessor.h"

#include "VoiceSendEditor.h"
#include "platform/SafeXml.h"

#include <cmath>
#include <limits>

namespace
{
constexpr const char* stateRootTag = "VelmoraFX";

// Only the first character after leading blanks counts: "1", "true" and "Yes" are on, "0" and "no"
// are off. Blank text gives the fallback.
bool readFlag (const juce::String& text, bool fallback)
{
    const auto trimmed = text.trimStart();

    if (trimmed.isEmpty())
        return fallback;

    return juce::String ("1tTyY").containsChar (trimmed[0]);
}

/** A gain as it is stored and written: a finite 32-bit float (not a number gives 0 dB, the reader's default;
    anything larger than a float the largest float of its sign), so that writing and reading it back agree.
*/
float storableGain (double gain) noexcept
{
    if (std::isnan (gain))
        return 0.0f;

    // Limited while still a double, because converting a value beyond the float range is
    // undefined. 1e300 becomes the largest float.
    const auto largest = (double) std::numeric_limits<float>::max();
    return (float) juce::jlimit (-largest, largest, gain);
}
} // namespace

VoiceSendProcessor::VoiceSendProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
}

VoiceSendProcessor::~VoiceSendProcessor() = default;

void VoiceSendProcessor::prepareToPlay (double newSampleRate, int) { sampleRate = newSampleRate; }

bool VoiceSendProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();
    // Input and output must match, since processBlock() leaves the shared buffer as it is and
    // converts no channels.
    return in == out && (out == juce::AudioChannelSet::mono() || out == juce::AudioChannelSet::stereo());
}

void VoiceSendProcessor::processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&)
{
    // The track passes through unchanged.
}

// The caller takes ownership of the new editor.
juce::AudioProcessorEditor* VoiceSendProcessor::createEditor() { return new VoiceSendEditor (*this); }

void VoiceSendProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::XmlElement root (stateRootTag);
    root.setAttribute ("bus", getBus());
    root.setAttribute ("enabled", enabled.load() ? "1" : "0");
    root.setAttribute ("gainDb", (double) storableGain (gainDb.load()));
    copyXmlToBinary (root, destData);
}

void VoiceSendProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = xmlFromBinaryStateSafely (data, sizeInBytes);

    // Unreadable data or a foreign root tag leaves the current settings as they are.
    if (xml == nullptr || ! xml->hasTagName (stateRootTag))
        return;

    // A missing attribute falls back to bus 0, enabled, and 0 dB.
    setBus (xml->getIntAttribute ("bus", 0));
    enabled.store (readFlag (xml->getStringAttribute ("enabled"), true));

    const auto gain = xml->getDoubleAttribute ("gainDb", 0.0);
    // An infinite gain is reset to 0 dB here, whereas storableGain() alone would make it the
    // largest float.
    gainDb.store (std::isfinite (gain) ? storableGain (gain) : 0.0f);
}
