/*
 * Leaves the host's audio as it is while mixing a mono copy, trimming it, measuring its peak and
 * writing it to a voice bus. The first prepareToPlay() maps the bus; later changes of bus go
 * through setBus(), which suspends processing during the switch. One mutex guards opening,
 * switching and the periodic size check, while the audio thread takes no lock here and reads its
 * settings from atomics.
 */
#include "ui/audiosend/VoiceSendProcessor.h"

#include "model/notes/text/NumberText.h"
#include "model/platform/SafeXml.h"
#include "ui/audiosend/VoiceSendEditor.h"

#include <cmath>
#include <limits>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Written on saving and required on loading: with another tag, states already saved would be
// ignored.
constexpr const char* stateRootTag = "VelmoraFX";

// Only the first character after leading white space counts: "1", "true" and "Yes" are on, "0" and
// "off" are not. Empty text, as from a missing attribute, gives the fallback.
bool readFlag (const juce::String& text, bool fallback)
{
    const auto trimmed = text.trimStart();

    if (trimmed.isEmpty())
        return fallback;

    return juce::String ("1tTyY").containsChar (trimmed[0]);
}

float clampedGain (double gain) noexcept
{
    return narrowToFloat (gain, VoiceSendProcessor::minGainDb, VoiceSendProcessor::maxGainDb, 0.0f);
}
} // namespace

VoiceSendProcessor::VoiceSendProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    // JUCE timers need the message manager, so the check is skipped in a process that has none
    // rather than creating one.
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        busWatch.startTimer (250);
}

VoiceSendProcessor::~VoiceSendProcessor()
{
    // Stopped before the bus closes, so no later tick checks a closed bus.
    busWatch.stopTimer();
    voiceBus.close();
}

void VoiceSendProcessor::watchBus()
{
    // A host preparing the plug-in on another thread holds the lock for a moment: the next tick checks
    const std::unique_lock<std::mutex> lock (busOpenLock, std::try_to_lock);

    if (lock.owns_lock())
        voiceBus.watchSize();
}

void VoiceSendProcessor::setGainDb (float newGainDb) noexcept
{
    gainDb.store (clampedGain (newGainDb), std::memory_order_relaxed);
}

void VoiceSendProcessor::prepareToPlay (double newSampleRate, int maximumBlockSize)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    voiceBus.setSenderSampleRate (sampleRate);

    // Twice the announced size leaves room for larger blocks: 512 gives 1024 samples, 32 gives
    // 128.
    const int capacity = 2 * std::max (64, maximumBlockSize);

    if (monoBuffer.getNumChannels() != 1 || monoBuffer.getNumSamples() != capacity)
        monoBuffer.setSize (1, capacity);

    // The bus is mapped here rather than at construction: tools that only build the plug-in to read its
    // description should leave no block behind
    const std::lock_guard<std::mutex> lock (busOpenLock);
    prepared = true;

    if (! voiceBus.isOpen())
        voiceBus.open (getBus());
}

void VoiceSendProcessor::setBus (int newBus)
{
    const int clamped = juce::jlimit (0, 7, newBus);

    // The host may prepare the plug-in on another thread meanwhile
    const std::lock_guard<std::mutex> lock (busOpenLock);

    // The same bus still goes on when it is not mapped, so choosing it again after preparation
    // retries the opening.
    if (clamped == bus.load() && voiceBus.isOpen())
        return;

    bus.store (clamped);

    if (prepared)
        reopenBus();
}

// The caller already holds busOpenLock, which is not recursive, so it must not be locked here.
// Suspending keeps processBlock() from writing while the bus is swapped.
void VoiceSendProcessor::reopenBus()
{
    suspendProcessing (true);
    voiceBus.open (bus.load());
    suspendProcessing (false);
}

// Input and output must match because processBlock() converts nothing: mono to stereo is refused.
bool VoiceSendProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();
    return in == out && (out == juce::AudioChannelSet::mono() || out == juce::AudioChannelSet::stereo());
}

void VoiceSendProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;

    // The track passes through unchanged; only a copy is sent
    const int n = buffer.getNumSamples();
    const int channels = buffer.getNumChannels();

    // Before preparation the buffer has no samples, so every block stops here, as does one above
    // its capacity. The track still passes, but nothing is sent and the peak keeps its last value.
    if (n < 1 || channels < 1 || n > monoBuffer.getNumSamples())
        return;

    auto* mono = monoBuffer.getWritePointer (0);
    juce::FloatVectorOperations::copy (mono, buffer.getReadPointer (0), n);

    for (int c = 1; c < channels; ++c)
        juce::FloatVectorOperations::add (mono, buffer.getReadPointer (c), n);

    // The average, not the sum: 0.6 and 0.2 give 0.4, and equal channels keep their level.
    if (channels > 1)
        juce::FloatVectorOperations::multiply (mono, 1.0f / (float) channels, n);

    const float gain = juce::Decibels::decibelsToGain (getGainDb(), -100.0f);

    if (std::abs (gain - 1.0f) > 0.001f)
        juce::FloatVectorOperations::multiply (mono, gain, n);

    // The larger magnitude counts: -0.8 and 0.5 give 0.8. It is stored before the enabled check,
    // so the meter also moves while paused.
    const auto range = juce::FloatVectorOperations::findMinAndMax (mono, n);
    peakLevel.store (std::max (std::abs (range.getStart()), std::abs (range.getEnd())), std::memory_order_relaxed);

    if (enabled.load (std::memory_order_relaxed))
        voiceBus.write (mono, n);
}

juce::AudioProcessorEditor* VoiceSendProcessor::createEditor() { return new VoiceSendEditor (*this); }

void VoiceSendProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::XmlElement root (stateRootTag);
    root.setAttribute ("bus", getBus());
    root.setAttribute ("enabled", enabled.load() ? "1" : "0");
    root.setAttribute ("gainDb", (double) getGainDb());
    copyXmlToBinary (root, destData);
}

void VoiceSendProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = xmlFromBinaryStateSafely (data, sizeInBytes);

    // Unreadable or foreign data changes nothing. In an accepted state, missing attributes mean
    // bus 0, enabled and 0 dB.
    if (xml == nullptr || ! xml->hasTagName (stateRootTag))
        return;

    setBus (xml->getIntAttribute ("bus", 0));
    enabled.store (readFlag (xml->getStringAttribute ("enabled"), true));

    gainDb.store (clampedGain (readNumberAttribute (*xml, "gainDb", 0.0)), std::memory_order_relaxed);
}

} // namespace velmora::ui
