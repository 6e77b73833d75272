#pragma once

#include "engine/instruments/synth/BuiltInSynthSettings.h"
#include "engine/instruments/synth/SynthEffectChains.h"
#include "engine/instruments/synth/SynthEffectRack.h"
#include "engine/instruments/synth/SynthLfoBank.h"
#include "engine/instruments/synth/SynthModulation.h"
#include "engine/instruments/synth/SynthModulationMatrix.h"
#include "engine/instruments/synth/SynthOscillatorControls.h"
#include "engine/instruments/synth/SynthVoice.h"
#include "engine/instruments/synth/SynthWavetableSources.h"
#include "engine/instruments/synth/SynthWavetables.h"
#include "engine/instruments/synth/WavetableSlot.h"
#include "model/notes/types/CurvePoint.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

//==============================================================================
/** The built-in synth: 14 voices that channel 1 plays polyphonically (with voice stealing and one
    shared pitch bend), voices that MIDI channels 2..15 each drive by themselves (MPE member channels:
    per-note bend, pressure, CC 74 slide and CC 10 pan reach only that channel's voice), and a spare
    voice for channel 16. After the voices come the master effects, the output level, the headroom of a
    chord (see OutputGain) and a soft clipper.

    Threads: the message thread constructs the engine, calls the setters and publishes tables and
    effect configurations; the audio thread calls prepareToPlay()/renderBlock(). Factory wavetables are
    built on the build thread of the engine's wavetables() part, which publishes them under its table
    lock (a lock only the message thread and the build thread take); prepareToPlay() waits for an
    oscillator's first table when it has none yet, so the audio never starts on a table that is still
    being built. Rendering never allocates, locks or frees: tables arrive through one atomic exchange
    per oscillator per block and are freed on the message thread (from a timer, by the wavetables
    part's releaseRetiredTables()) only once the audio thread has installed their successors.
*/
class BuiltInSynthEngine
{
public:
    static constexpr int numPolyVoices = 14;
    static constexpr int numVoices = numPolyVoices + 1; ///< the last one is channel 16's spare voice
    static constexpr int sendBufferSize = 8192;
    static constexpr int numLfos = SynthVoiceModulation::numLfos;

    BuiltInSynthEngine();
    ~BuiltInSynthEngine();

    //==============================================================================
    /** Stores the rate and prepares the voices and the master effects. maxBlockSize is advisory:
        blocks of any size render (those above 8192 samples without the state.send effect).
    */
    void prepareToPlay (double newSampleRate, int maxBlockSize = 0);

    /** Silences every voice at once (nothing is freed). */
    void releaseResources() noexcept;

    /** Renders one block from the block's MIDI into the buffer (which it clears first; the first two
        channels receive the synth). Audio thread; allocation-free.
    */
    void renderBlock (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi) noexcept;

    /** One MIDI message (raw bytes). Audio thread, normally called by renderBlock(). */
    void handleMidiMessage (const juce::uint8* data, int size) noexcept;
    void handleMidiMessage (const juce::MidiMessage& message) noexcept;

    /** Ends every note within a few milliseconds, as CC 120 does. Safe from any thread: the audio
        thread carries it out at the start of its next block.
    */
    void allNotesOff() noexcept { state.allNotesOffRequested.store (true, std::memory_order_release); }

    //==============================================================================
    /** The host tempo (bpm, above 1); changes the rates of tempo-synced LFOs. Audio thread (or before
        the audio starts).
    */
    void setTempo (double bpm) noexcept;
    double getTempo() const noexcept { return state.lfoClock.tempo; }

    /** The bend range of the member channels 2..16, in semitones (1..96; default 48). The processor
        writes it every block.
    */
    void setMpeBendRange (double semitones) noexcept;
    double getMpeBendRange() const noexcept { return state.mpeBendRange.load (std::memory_order_relaxed); }

    //==============================================================================
    /** The settings. Every setter below runs on the message thread (one writer): it clamps its value
        into the parameter state.store (a value that is not finite gives the setting's default) and hands the
        state.store over; the audio thread copies it into the state.voices at the start of its next block, so a
        block never hears half a change. No setter allocates, locks or blocks.
    */
    const BuiltInSynthSettings& getSettings() const noexcept { return state.store.engine; }
    const SynthParameterStore& getParameterStore() const noexcept { return state.store; }

    /** All engine-wide settings at once (clamped as their setters clamp). */
    void applySettings (const BuiltInSynthSettings& newSettings) noexcept;

    void setOctave (int octaves) noexcept;
    void setSemitones (int semitones) noexcept;
    void setMasterTuning (double hz) noexcept;
    void setPhase (double phase01) noexcept;
    void setPhaseRandom (double amount01) noexcept;
    /** Stored as given; the output gain is 0 at -59 dB or less, else 10^(dB/20). */
    void setLevelDb (float db) noexcept;
    void setGlide (double seconds) noexcept;
    void setPan (double pan) noexcept;
    void setVelocityAmount (double amount01) noexcept;
    void setVelocityToCutoff (double octaves) noexcept;
    void setPressureCurve (double exponent) noexcept;
    void setSlideCurve (double exponent) noexcept;
    void setVelocityCurve (double exponent) noexcept;
    void setReleaseCurve (double exponent) noexcept;

    /** Amp envelope: stored as given; the voices use times of at least 0 and a sustain of 0..1. */
    void setAttack (double seconds) noexcept;
    void setHold (double seconds) noexcept;
    void setDecay (double seconds) noexcept;
    void setSustain (double level) noexcept;
    void setRelease (double seconds) noexcept;

    void setFilterEnabled (bool enabled) noexcept;
    /** Stored as given (0..9 are the filter types; others pass the driven input unfiltered). */
    void setFilterType (int type) noexcept;
    void setFilterCutoff (double hz) noexcept;
    void setFilterResonance (double value01) noexcept;
    void setFilterDrive (double value01) noexcept;
    void setFilterMix (double mix01) noexcept;
    void setFilterKeyTracking (double amount01) noexcept;
    void setPressureToCutoff (double amount01) noexcept;
    void setSlideToCutoff (double amount01) noexcept;
    /** Bit 0 A, bit 1 B, bit 2 sub, bit 3 noise pass the filter (value AND 15). */
    void setFilterRouting (int mask) noexcept;

    void setFilterEnvAmount (double octaves) noexcept;
    void setFilterEnvAttack (double seconds) noexcept;
    void setFilterEnvDecay (double seconds) noexcept;
    void setFilterEnvSustain (double level) noexcept;
    void setFilterEnvRelease (double seconds) noexcept;

    /** Macro 1..4 (index 0..3; other indices change nothing) value 0..1. Makes both oscillators of
        every voice rebuild their unison.
    */
    void setMacroValue (int index, double value) noexcept;
    double getMacroValue (int index) const noexcept
    {
        return index >= 0 && index < 4 ? state.store.macros[(size_t) index] : 0.0;
    }

    //==============================================================================
    /** The settings host automation moves, in the order in which the host slots number them. */
    enum class AutomatedSetting
    {
        cutoff,
        resonance,
        attack,
        decay,
        sustain,
        release,
        unisonDetuneA,
        levelDb,
        macro1,
        macro2,
        macro3,
        macro4,
        glide,
        filterEnvAmount,
        filterEnvAttack,
        filterEnvDecay,
        filterEnvSustain,
        filterEnvRelease,
        velocityAmount,
        velocityToCutoff
    };

    /** Any thread (a host's automation, also in an offline render that runs no message loop): the setting takes
        the value, in its setter's unit, from the next block on. Neither locks nor allocates. The message thread
        writes it into the settings at its next takeAutomatedSettings(); until then, settings it publishes do not
        undo it.
    */
    void automate (AutomatedSetting setting, double value) noexcept;

    /** Message thread: sets the setting as its setter does, over whatever automation sent before. */
    void setAutomatedSetting (AutomatedSetting setting, double value) noexcept;

    /** Message thread: writes the values automate() brought since the last call into the settings. */
    void takeAutomatedSettings() noexcept;

    /** Macro names: trimmed and cut to 24 characters; an empty one reads as "Macro <n>". */
    void setMacroName (int index, const juce::String& text);
    juce::String getMacroName (int index) const;
    const juce::String& getStoredMacroName (int index) const noexcept;

    //==============================================================================
    /** The engine's parts: the oscillators' settings, the modulation routes, the LFOs and expression
        curves, the master effect lists and what the oscillators play. Each changes this engine's settings
        and hands them to the audio thread as the setters above do.
    */
    SynthOscillatorControls& oscillators() noexcept { return state.oscillators; }
    const SynthOscillatorControls& oscillators() const noexcept { return state.oscillators; }
    SynthModulationMatrix& modulation() noexcept { return state.modulation; }
    const SynthModulationMatrix& modulation() const noexcept { return state.modulation; }
    SynthLfoBank& lfos() noexcept { return state.lfos; }
    const SynthLfoBank& lfos() const noexcept { return state.lfos; }
    SynthEffectRack& effects() noexcept { return state.effects; }
    const SynthEffectRack& effects() const noexcept { return state.effects; }
    SynthWavetableSources& wavetables() noexcept { return state.wavetables; }
    const SynthWavetableSources& wavetables() const noexcept { return state.wavetables; }

    /** The basic shapes' tables (the sub oscillator plays them too). */
    const BasicWavetables& getBasicTables() const noexcept { return state.basicTables; }

    //==============================================================================
    // Stored values, read by the processor on any thread; they change nothing.
    double getMasterTuning() const noexcept { return state.store.engine.tuning; }
    int getOctave() const noexcept { return state.store.engine.octave; }
    int getSemitones() const noexcept { return state.store.engine.semitones; }
    int getSubOctave() const noexcept { return state.store.engine.subOctave; }
    bool isSubOn() const noexcept { return state.store.engine.subEnabled; }
    float getOutputGain() const noexcept { return state.outputGain.targetGain.load(); }

    //==============================================================================
    /** Writes the settings into the given Scrivet element (attributes "bis...", children
        "BisModRoutes" and "BisFx"). Safe on a host's save thread while the message thread changes
        settings: it writes the settings as of the last whole change (never half of one), under a lock
        that only the message thread's changes and saves take, never the audio thread.
    */
    void writeState (juce::XmlElement& root) const;

    /** Reads settings written by writeState(); false (nothing changed) when the element holds none.
        A save running meanwhile writes the settings from before or after the whole read.
    */
    bool readState (const juce::XmlElement& root);
    double getSampleRate() const noexcept { return state.sampleRate; }

    /** Test and panel access to a voice (0..14; 14 is the spare voice of channel 16). */
    const SynthVoice& getVoice (int index) const noexcept
    {
        return *state.voices[(size_t) juce::jlimit (0, numVoices - 1, index)];
    }
    int getNumActiveVoices() const noexcept;

    /** The envelope stage (0 idle .. 5 release) of the sounding voice in the highest poly slot, else of the
        spare voice when it sounds, else 0. For display: read without synchronisation.
    */
    int getNewestVoiceStage() const noexcept;

    /** Resets the patch to a bare sine: oscillator A Sine, every engine, oscillator and LFO setting, the
        macros and their names back to their initial values, no routes. One handover to the audio thread.
    */
    void initializePatch();

private:
    //==============================================================================
    // The engine's state, grouped by who reads it: records of plain data that only the engine's own
    // code touches.

    /** Channel 1's voice allocation (audio thread). */
    struct VoiceAllocation
    {
        std::array<int, numPolyVoices> age {};
        std::array<int, numPolyVoices> voiceNote {};
        std::array<bool, 128> keyDown {};
        int ageCounter = 0;
        int stealCounter = 0;
    };

    /** The saves' copy of the store, and the lock that guards it and the message-side members below. */
    struct SaveCopy
    {
        mutable juce::CriticalSection saveLock;
        SynthParameterStore savedStore;
    };

    /** Change counters of the live store, to see which oscillators must rebuild (audio thread). */
    struct LiveChanges
    {
        std::array<juce::uint32, 2> liveRebuilds {};
        juce::uint32 liveRouteChanges = 0;
    };

    /** The macro names as the panels set them (message thread, under saveLock). */
    struct MacroLabels
    {
        std::array<juce::String, 4> macroNames;
    };

    /** The tempo-synced LFOs' running phase (audio thread). */
    struct LfoClock
    {
        std::array<double, numLfos> lfoPhase {};
        double tempo = 120.0;
    };

    /** The send effect's buffers for the block being rendered (audio thread). */
    struct SendBuffers
    {
        std::vector<float> sendLeft, sendRight;
        bool sendActive = false;
        const float* blockLeft = nullptr;
    };

    /** Channel 1's pitch bend and its bend-range RPN (audio thread). */
    struct ChannelOneBend
    {
        double bendRange = 12.0, channelBend = 0.0;
        int rpnMsb = 127, rpnLsb = 127;
    };

    /** Host automation from any thread: per setting its newest value and how many values were sent; and how many
        of them the live copy plays (audio thread). */
    struct HostAutomation
    {
        std::array<std::atomic<double>, numAutomatedSynthSettings> values {};
        std::array<std::atomic<juce::uint32>, numAutomatedSynthSettings> sent {};
        std::array<juce::uint32, numAutomatedSynthSettings> played {};
    };

    /** The output level: the target the message thread sets and the smoothed value the block plays; and the
        headroom of a chord (audio thread). At the initial level (initialSynthLevelDb) every chord of the initial
        patch stays below the soft clipper's knee as it sums, and the headroom gain never moves. At a level of
        -8 dB, up to three voices of the initial patch at full velocity stay below the soft clipper; a mix of more
        voices is held below the clipper's knee by a gain that falls at once to what the loudest sample allows and
        recovers over about a tenth of a second. The level above -8 dB still drives the clipper, as the user asked.
    */
    struct OutputGain
    {
        static constexpr float initialGain = 0.07943282f; ///< 10^(-22/20), of initialSynthLevelDb
        static constexpr float chordReferenceGain = 0.3981072f; ///< 10^(-8/20): the headroom's ceiling is set here
        static constexpr int freeVoices = 3; ///< voices that mix without the headroom gain
        static constexpr float chordCeiling = 0.79f; ///< below the soft clipper's knee (0.8)

        std::atomic<float> targetGain { initialGain };
        float currentGain = initialGain;
        float chordGain = 1.0f;
        float chordRecovery = 0.0002083f; ///< per sample, set for the rate
        int voicesThisBlock = 0; ///< the most voices that sounded together in the block

        /** The block's last step: level, headroom and clipper over both channels. */
        void render (float* left, float* right, int n) noexcept;
    };

    //==============================================================================
    /** Everything the engine holds and the private steps over it, in one record: the fields in the order
        they are built (and destroyed in reverse), the steps of the block and of the setters beside them. The
        engine it serves is reached through engine.
    */
    struct State
    {
        explicit State (BuiltInSynthEngine& engineToServe) noexcept
            : engine (engineToServe)
            , lfos (engineToServe)
            , oscillators (engineToServe)
            , modulation (engineToServe)
            , effects (engineToServe)
            , wavetables (engineToServe)
        {
        }

        BuiltInSynthEngine& engine;

        void takePendingTables() noexcept;
        void installInitialTables() noexcept;
        void renderRange (float* left, float* right, int numSamples) noexcept;
        void handleChannelOne (const juce::uint8* data, int size) noexcept;
        void handleMemberChannel (int channel, const juce::uint8* data, int size) noexcept;
        void releaseVoice (SynthVoice& voice) noexcept;
        void touchAge (int voiceIndex) noexcept;
        void stopAllNow() noexcept;
        double lfoRate (int index) const noexcept;
        void writeLfosIntoVoices() noexcept;
        /** True when a newer store arrived. */
        bool takePendingSettings() noexcept;
        /** Plays the automated values the live copy does not hold yet (after a new store too). */
        void playAutomation (bool storeArrived) noexcept;
        /** Writes an automated value into a store, clamped as its setter clamps (the level: only its number). */
        static void writeAutomated (SynthParameterStore& into, AutomatedSetting setting, double value) noexcept;
        /** Message thread: the store's value of automated setting i replaces whatever automation sent so far. */
        void supersedeAutomation (size_t i) noexcept
        {
            store.automationTaken[i] = automation.sent[i].load (std::memory_order_acquire);
        }
        /** Whether the setting makes oscillator 0, and for a macro also 1, rebuild its unison. */
        static int rebuildsOf (AutomatedSetting setting) noexcept;
        void copySettingsInto (SynthVoice& voice, const SynthParameterStore& from) const noexcept;
        void publishSettings() noexcept
        {
            keepStoreForSaves();

            if (! holdingHandover)
                settingsHandover.publish (store);
        }

        /** The store as a save writes it: a copy taken after every whole change. */
        void keepStoreForSaves() noexcept
        {
            const juce::ScopedLock lock (saves.saveLock);
            saves.savedStore = store;
        }
        void markRebuild (int osc) noexcept { ++store.osc[(size_t) std::clamp (osc, 0, 1)].rebuilds; }

        template <typename Change>
        void changeSettings (Change&& change) noexcept
        {
            change (store.engine);
            publishSettings();
        }

        const BasicWavetables& basicTables = BasicWavetables::shared();

        std::array<std::unique_ptr<SynthVoice>, numVoices> voices;
        VoiceAllocation voicing;

        // The message thread's parameter store and its copy on the audio thread ("live"), picked up at the
        // start of a block.
        SynthParameterStore store;
        SynthSettingsHandover settingsHandover;
        SynthParameterStore live;
        bool holdingHandover = false; ///< true while a state is read: its settings go over in one piece

        // Saves may run on a host's thread: they read the saved copy, and the members below that only the message
        // thread changes (the macro names, and the parts' curves, effect lists and oscillator sources), under its
        // lock. The message thread takes it to change those; the audio thread never does. Recursive, since a state
        // read calls setters.
        SaveCopy saves;
        LiveChanges liveChanges;
        MacroLabels labels;
        SynthLfoBank lfos;
        LfoClock lfoClock;

        SynthOscillatorControls oscillators;
        SynthModulationMatrix modulation;
        SynthEffectRack effects;
        SynthMasterEffects masterEffects;
        SendBuffers send;

        std::atomic<double> mpeBendRange { 48.0 };
        ChannelOneBend channelOne;
        OutputGain outputGain;
        double sampleRate = 44100.0;

        std::atomic<bool> allNotesOffRequested { false };
        HostAutomation automation;

        // Last, so that it is the first to go: its destructor waits for a running table build.
        SynthWavetableSources wavetables;

        JUCE_DECLARE_NON_COPYABLE (State)
    };

    State state { *this };

    friend class SynthOscillatorControls;
    friend class SynthModulationMatrix;
    friend class SynthLfoBank;
    friend class SynthEffectRack;
    friend class SynthWavetableSources;

    JUCE_DECLARE_NON_COPYABLE (BuiltInSynthEngine)
};

} // namespace velmora::engine
