#pragma once

#include "processor/hosting/FxChain.h"
#include "processor/hosting/SynthHost.h"

#include <juce_audio_processors/juce_audio_processors.h>

using namespace velmora::processor;

namespace testsupport
{
/** A built test instrument bundle (tests/plugins), by its product name. */
juce::File testPlugin (const juce::String& productName);

/** A test instrument's description as the VST3 format gives it, made without loading that instrument's module: the
    test sine's, with the other's name, bundle and class id (from its four-letter plug-in code, as "Vts2"). */
juce::PluginDescription describeWithoutLoading (SynthHost& host, const juce::String& productName,
                                                const juce::String& pluginCode);

/** Runs the message loop until done() or the timeout; returns done(). */
bool pumpUntil (const std::function<bool()>& done, int timeoutMs = 20000);

/** The result of one hosted load. */
struct LoadResult
{
    bool finished = false;
    bool ok = false;
    juce::String message;
};

/** Loads a plug-in into the host and waits for the completion. */
LoadResult loadAndWait (SynthHost& host, const juce::String& path, int timeoutMs = 20000);

/** Loads a built test plug-in (by its product name) into a slot of the effect chain and waits for the completion;
    true when it loaded. */
bool loadEffectAndWait (FxChain& chain, int slot, SynthHost& host, const juce::String& productName,
                        int timeoutMs = 20000);

/** Renders blocks through the host until the warm-up after a load has passed. */
void renderPastWarmUp (SynthHost& host, int blockSize);

/** The frequency of a steady tone in one channel, from its rising zero crossings (interpolated). */
double measureFrequency (const juce::AudioBuffer<float>& audio, int channel, double sampleRate);

/** Renders numBlocks blocks with the given MIDI at the start of the first; returns channel 0 and 1. */
/** The fundamental of a periodic sound in one channel (autocorrelation over the later half, 40 Hz to 2 kHz). */
double measureFundamental (const juce::AudioBuffer<float>& audio, int channel, double sampleRate);

juce::AudioBuffer<float> renderBlocks (SynthHost& host, int blockSize, int numBlocks, juce::MidiBuffer firstMidi,
                                       int channels = 2);

juce::String readBreadcrumbs();

/** Sets a parameter of an instance by its name from its text ("24", "Off"); false when it has none by that name. */
bool setParameterByText (juce::AudioProcessor& instance, const juce::String& name, const juce::String& text);

double centsBetween (double frequency, double reference);
} // namespace testsupport
