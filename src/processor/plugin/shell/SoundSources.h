#pragma once

#include "engine/instruments/MultiOutputBuffer.h"
#include "engine/instruments/sampler/BuiltInSampler.h"
#include "engine/instruments/sampler/KitPlayer.h"
#include "engine/instruments/soundfont/SoundFontPlayer.h"
#include "engine/instruments/synth/BuiltInSynthEngine.h"
#include "engine/notes/InstanceSettings.h"
#include "processor/hosting/FxChain.h"
#include "processor/hosting/HostedMidiRouting.h"
#include "processor/hosting/MidiGeneratorSlot.h"
#include "processor/hosting/SynthHost.h"
#include "processor/hosting/VitalAdvice.h"
#include "processor/plugin/shell/InstrumentFileLoader.h"
#include "processor/plugin/shell/InstrumentSource.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <mutex>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

class PluginCatalog;
class ProcessorLifetime;
struct ProcessorRacks;

/** What makes the processor's sound: the hosted synth, the effect chain, the MIDI generator slot, the four
    built-in instruments (synth, sampler, SoundFont player, kit), the loader of their files, the auxiliary
    outputs the kit and the hosted synth write, and the catalogue of installed plug-ins.

    The pieces are built top to bottom and destroyed in reverse: the auxiliary outputs outlive the players that
    write them. render runs on the audio thread; loads, unloads and state run on the message thread (the
    built-in instruments' files on the loader's threads, applied on the message thread).
*/
class SoundSources
{
public:
    /** settings keeps the instrument choice (lives as long as this). */
    SoundSources (std::shared_ptr<ProcessorLifetime> lifetime, InstanceSettings& settings);
    ~SoundSources();

    //==============================================================================
    /** Which instrument renders the block's audio (`InstrumentSource`, kept in the instance's settings). */
    void setInstrumentSource (InstrumentSource source) noexcept
    {
        settings.instrumentMode.store (juce::jlimit (0, 4, static_cast<int> (source)));
    }
    InstrumentSource getInstrumentSource() const noexcept
    {
        return static_cast<InstrumentSource> (settings.instrumentMode.load());
    }
    bool usesBuiltInInstrument() const noexcept { return getInstrumentSource() != InstrumentSource::hostedPlugin; }
    bool isSamplerSource() const noexcept { return getInstrumentSource() == InstrumentSource::sampler; }
    bool isSoundFontSource() const noexcept { return getInstrumentSource() == InstrumentSource::soundFont; }
    bool isKitSource() const noexcept { return getInstrumentSource() == InstrumentSource::kit; }

    //==============================================================================
    /** The rack's part in a block's render: its layers, the processor's render of them and the play head the
        hosted synth is given. */
    struct RackPass
    {
        ProcessorRacks* racks = nullptr;
        juce::AudioPlayHead* playHead = nullptr;
        void* context = nullptr;
        void (*render) (void* context, juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi) = nullptr;
    };

    /** Audio thread: the block's instrument audio. A ready hosted synth plays through the rack; else the built-in
        instrument of source plays, mixed with the rack's active layers when they run. */
    void render (InstrumentSource source, juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi,
                 const RackPass& rack);

    /** Audio thread: the built-in instrument of source alone (nothing for the hosted plug-in). */
    void renderBuiltInInstrument (InstrumentSource source, juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi);

    /** Audio thread: ends every note of the built-in instrument of source (all sound and all notes off on each
        channel, through scratch, which is left empty). */
    void sendAllSoundOff (InstrumentSource source, juce::AudioBuffer<float>& audio, juce::MidiBuffer& scratch);

    /** Adds all sound off and all notes off on each of the 16 channels at samplePos. */
    static void addAllSoundOff (juce::MidiBuffer& midi, int samplePos);

    //==============================================================================
    SynthHost& getSynthHost() noexcept { return synthHost; }

    /** How the hosted synth hears notes, and the rewriting of its MIDI when it takes no MPE (audio thread). */
    HostedMidiRouting& getHostedMidiRouting() noexcept { return hostedMidiRouting; }

    /** Message thread: the hosted synth's profile; one that takes no MPE is sent no MPE zone. */
    void setHostedMidiProfile (const HostedMidiProfile& profile);
    FxChain& getFxChain() noexcept { return fxChain; }
    MidiGeneratorSlot& getMidiGenerator() noexcept { return midiGenerator; }
    BuiltInSynthEngine& getBuiltInSynth() noexcept { return *builtInSynth; }
    BuiltInSampler& getSampler() noexcept { return sampler; }
    SoundFontPlayer& getSoundFontPlayer() noexcept { return soundFontPlayer; }
    KitPlayer& getKitPlayer() noexcept { return kitPlayer; }

    /** The built-in instruments' deferred file loads; it keeps the "Could not read …" texts for the editor. */
    InstrumentFileLoader& getInstrumentFiles() noexcept { return instrumentFiles; }

    /** The auxiliary outputs' buffers (audio thread, sized in prepareToPlay). */
    MultiOutputBuffer& getMultiOutputBuffer() noexcept { return auxOutputs; }

    /** The installed plug-ins this instance knows of; made on first use (any thread). */
    PluginCatalog& getPluginCatalog();

    /** The answers to the hosted synth's set-up advice, kept for the instance's life (never saved). */
    vitaladvice::VitalAnswers& getVitalAnswers() noexcept { return vitalAnswers; }

    /** Held while the hosted synth is swapped out on the message thread. */
    juce::CriticalSection& getHostedSynthLock() noexcept { return hostedSynthLock; }

private:
    InstanceSettings& settings;
    MultiOutputBuffer auxOutputs;
    std::mutex pluginCatalogMutex;
    std::unique_ptr<PluginCatalog> pluginCatalog;
    SynthHost synthHost;
    HostedMidiRouting hostedMidiRouting;
    FxChain fxChain;
    MidiGeneratorSlot midiGenerator;
    std::unique_ptr<BuiltInSynthEngine> builtInSynth { std::make_unique<BuiltInSynthEngine>() };
    BuiltInSampler sampler;
    SoundFontPlayer soundFontPlayer;
    KitPlayer kitPlayer;
    InstrumentFileLoader instrumentFiles;
    juce::CriticalSection hostedSynthLock;
    vitaladvice::VitalAnswers vitalAnswers;

    JUCE_DECLARE_NON_COPYABLE (SoundSources)
};

} // namespace velmora::processor
