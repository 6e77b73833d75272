#pragma once

#include "SynthEffectChains.h"
#include "SynthModulation.h"
#include "SynthVoice.h"
#include "SynthWavetables.h"
#include "WavetableSlot.h"
#include "model/CurvePoint.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

/** The settings of one of the synth's four LFOs. */
struct SynthLfoSettings
{
    int shape = toInt (SynthLfoShape::custom);
    int division = 4; ///< 0..10: 16, 8, 4, 2, 1, 2/3, 1/2, 1/3, 1/4, 1/6, 1/8 beats per cycle
    int mode = 0; ///< 1 = one-shot
    bool sync = true;
    bool retrigger = true;
    double rate = 2.0; ///< Hz when not synced
    double startPhase = 0.0;
    double smoothing = 0.0;
};

/** Beats per LFO cycle of a sync division (clamped to 0..10). */
double synthLfoDivisionBeats (int division) noexcept;

//==============================================================================
/** Hands one 512-entry curve table (a drawn LFO shape or an expression response) from the message
    thread to the voices.

    The message thread builds a new table for every change and publishes it; the audio thread installs
    the newest one at the start of a block, where the voices then read it through slot. A replaced
    table is freed on the message thread only once the audio thread has installed its successor, so no
    table is ever rewritten or freed while a voice may read it.
*/
class SynthCurveTableHandover
{
public:
    using Table = std::array<float, synthCurveTableSize>;

    SynthCurveTableHandover() = default;

    /** Message thread: hands over a table, or none (null) to clear the slot. */
    void publish (std::unique_ptr<Table> table);

    /** Audio thread, at the start of a block (also safe before the audio starts). */
    void takePending() noexcept;

    /** Message thread: frees the tables no voice can read any more; returns how many are still held. */
    size_t releaseRetired();

    /** Message thread: the newest table handed over (null for none). */
    const float* getLatest() const noexcept { return latest; }

    /** What the voices read. */
    SynthCurveTableSlot slot { nullptr };

private:
    static const float* clearMarker() noexcept;

    std::atomic<const float*> pending { nullptr };
    const float* latest = nullptr;
    std::vector<std::unique_ptr<Table>> owners;

    JUCE_DECLARE_NON_COPYABLE (SynthCurveTableHandover)
};

//==============================================================================
/** The plain settings of the built-in synth that every voice mirrors. The engine's setters write one
    field and copy it into the voices; applySettings() copies them all.
*/
struct BuiltInSynthSettings
{
    // amplitude envelope
    double attack = 0.005, hold = 0.0, decay = 0.1, sustain = 0.7, release = 0.05, releaseCurve = 5.0;

    // filter
    bool filterEnabled = true;
    int filterType = toIndex (FilterType::lowPass12);
    double cutoff = 20000.0, resonance = 0.0, drive = 0.0, filterMix = 1.0, keyTrack = 0.0;
    double filterEnvAmount = 0.0, filterEnvAttack = 0.005, filterEnvDecay = 0.2, filterEnvSustain = 0.0,
           filterEnvRelease = 0.1;

    // expression
    double velocityAmount = 1.0, velocityToCutoff = 0.0, pressureToCutoff = 0.0, slideToCutoff = 0.0;

    // pitch and tone
    double glide = 0.0; ///< seconds
    int octave = 0, semitones = 0;
    double tuning = 440.0; ///< Hz of A4
    double phaseRandom = 1.0;

    // sub and noise
    bool subEnabled = false;
    int subOctave = -1;
    int subWaveType = toIndex (BasicWaveType::sine);
    double subLevel = 0.5, subPan = 0.0;
    bool noiseEnabled = false;
    int noiseColour = 0;
    double noiseLevel = 0.3, noisePan = 0.0;
    int filterRoute = 15; ///< bit 0 A, bit 1 B, bit 2 sub, bit 3 noise: through the filter

    double pan = 0.0; ///< voice pan -1..1
    double levelDb = -8.0; ///< output level
};

//==============================================================================
/** The built-in synth: 14 voices that channel 1 plays polyphonically (with voice stealing and one
    shared pitch bend), voices that MIDI channels 2..15 each drive by themselves (MPE member channels:
    per-note bend, pressure, CC 74 slide and CC 10 pan reach only that channel's voice), and a spare
    voice for channel 16. After the voices come the master effects, the output level and a soft
    clipper.

    Threads: the message thread constructs the engine, calls the setters and publishes tables and
    effect configurations; the audio thread calls prepareToPlay()/renderBlock(). Factory wavetables are
    built on the engine's own build thread, which publishes them under the table lock (a lock only the
    message thread and the build thread take); prepareToPlay() waits for an oscillator's first table when
    it has none yet, so the audio never starts on a table that is still being built. Rendering never
    allocates, locks or frees: tables arrive through one atomic exchange per oscillator per block and
    are freed on the message thread (releaseRetiredTables(), from a timer) only once the audio thread
    has installed their successors.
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
        blocks of any size render (those above 8192 samples without the send effect).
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
    void allNotesOff() noexcept { allNotesOffRequested.store (true, std::memory_order_release); }

    //==============================================================================
    /** The host tempo (bpm, above 1); changes the rates of tempo-synced LFOs. */
    void setTempo (double bpm) noexcept;
    double getTempo() const noexcept { return tempo; }

    /** Writes every LFO's rate, shape, mode and table into every voice. */
    void updateLfoRates() noexcept;

    /** The bend range of the member channels 2..16, in semitones (1..96; default 48). The processor
        writes it every block.
    */
    void setMpeBendRange (double semitones) noexcept;
    double getMpeBendRange() const noexcept { return mpeBendRange.load (std::memory_order_relaxed); }

    //==============================================================================
    /** Message thread: the current settings, and setting them all at once (copied into every voice). */
    const BuiltInSynthSettings& getSettings() const noexcept { return settings; }
    void applySettings (const BuiltInSynthSettings& newSettings) noexcept;

    /** Output level in dB (clamped to -60..6), glided on the audio thread. */
    void setLevelDb (double db) noexcept;

    /** Single settings, for the host-parameter mappings (safe on the audio thread: they copy plain
        numbers into the voices and allocate nothing). Values are clamped to their ranges; a value that is
        not finite gives the setting's default.
    */
    void setFilterCutoff (double hz) noexcept;
    void setFilterResonance (double value01) noexcept;
    void setFilterDrive (double value01) noexcept;
    void setAmpEnvelope (double attack, double decay, double sustain, double release) noexcept;
    void setFilterEnvelope (double amountOctaves, double attack, double decay, double sustain, double release) noexcept;
    void setGlide (double seconds) noexcept;
    void setVelocityAmount (double value01) noexcept;
    void setVelocityToCutoff (double octaves) noexcept;

    /** Oscillator settings (oscillator 0 = A, 1 = B); values are clamped. */
    void setOscillatorEnabled (int oscillator, bool enabled) noexcept;
    bool isOscillatorEnabled (int oscillator) const noexcept;
    void setOscillatorLevel (int oscillator, double level) noexcept;
    void setOscillatorPan (int oscillator, double pan) noexcept;
    void setOscillatorPitch (int oscillator, int octave, int semitones, double fineCents) noexcept;
    void setUnison (int oscillator, int count, double detuneCents, double blend, double width) noexcept;
    void setUnisonModes (int oscillator, int unisonMode, int stackMode, double falloff) noexcept;
    void setWavetablePosition (int oscillator, double position, double spread) noexcept;
    void setShape (int oscillator, int shapeMode, double amount) noexcept;
    void setCross (int oscillator, int crossMode, double amount) noexcept;
    void setOscillatorPhase (int oscillator, double phase, double phaseRandom) noexcept;

    /** Macro 1..4 (index 0..3; other indices change nothing) value 0..1. Marks both oscillators of every
        voice for a unison rebuild.
    */
    void setMacroValue (int index, double value) noexcept;

    double getMacro (int index) const noexcept { return index >= 0 && index < 4 ? macros[(size_t) index] : 0.0; }

    /** The modulation routes (at most 16 are used); copied into every voice. */
    void setModRoutes (const SynthModRoute* routes, int count) noexcept;
    const SynthModRoute* getModRoutes() const noexcept { return routeTable.data(); }
    int getNumModRoutes() const noexcept { return routeCount; }

    /** LFO settings; call updateLfoRates() afterwards (the setters do). */
    void setLfo (int index, const SynthLfoSettings& lfo) noexcept;
    const SynthLfoSettings& getLfo (int index) const noexcept;

    /** Message thread: fills LFO i's drawn shape from curve points (empty: a flat 0.5) and hands it
        to the voices at the next block.
    */
    void setLfoCurve (int index, const std::vector<CurvePoint>& points);

    /** Message thread: the response table of an expression (SynthResponseIndex), or none (null),
        handed to the voices at the next block.
    */
    void setResponseTable (int index, std::unique_ptr<SynthCurveTableHandover::Table> table);

    //==============================================================================
    /** Message thread: the oscillator plays a basic shape (0 Sine .. 4 Pulse; others give the sine). */
    void setWaveform (int waveType, int oscillator);

    /** Message thread: the oscillator plays factory wavetable index (0..17). The table is built on the
        engine's build thread; until it arrives the oscillator keeps playing its previous table.
    */
    void loadFactoryWavetable (int oscillator, int index);

    /** Message thread: builds a table on the engine's build thread and hands it to the oscillator when
        done, unless another table was published for that oscillator in the meantime. Returns at once.
    */
    void buildTableInBackground (int oscillator, std::function<Wavetable()> build);

    /** Message thread (offline work and tests; never the audio thread): waits until no table build is
        running, or for at most timeoutMs (negative: no limit). True when none is running.
    */
    bool waitForTableBuilds (int timeoutMs = -1);

    /** Message thread: the oscillator plays a table built from raw samples (whole frames of 2048).
        False with a short message when there is not one whole frame.
    */
    bool loadCustomWavetable (int oscillator, const std::vector<float>& samples, const juce::String& name,
                              juce::String& error);

    /** Message thread: hands a table to the audio thread (the basic table when shared is null). */
    void publishTable (int oscillator, const Wavetable* basicTable, SharedWavetable sharedTable = {});

    /** Message thread (timer): frees replaced wavetables and curve tables that no voice can read any more. */
    void releaseRetiredTables();

    int getOscillatorMode (int oscillator) const noexcept;
    int getWaveType (int oscillator) const noexcept;
    int getFactoryIndex (int oscillator) const noexcept;
    juce::String getOscillatorName (int oscillator) const;

    /** In custom mode the current table's full-band frames; otherwise empty. */
    std::vector<float> getWavetableFrames (int oscillator) const;

    const BasicWavetables& getBasicTables() const noexcept { return basicTables; }

    //==============================================================================
    /** The effect configuration exchange the panels publish into (see publishSynthEffectConfig). */
    SynthEffectConfigExchange& getEffectConfigExchange() noexcept { return effectConfig; }

    /** Message thread: prepares the effect lists (making any reverb they need) and publishes them. */
    void setEffects (const SynthEffectLists& lists);

    /** Message thread: frees effect configurations the audio thread no longer reads. */
    void releaseRetiredEffectConfigs();

    //==============================================================================
    // Stored values, read by the processor on any thread; they change nothing.
    int getOscOctave (int oscillator) const noexcept;
    int getOscSemitones (int oscillator) const noexcept;
    double getMasterTuning() const noexcept { return settings.tuning; }
    int getOctave() const noexcept { return settings.octave; }
    int getSemitones() const noexcept { return settings.semitones; }
    int getSubOctave() const noexcept { return settings.subOctave; }
    bool isSubEnabled() const noexcept { return settings.subEnabled; }
    double getSampleRate() const noexcept { return sampleRate; }

    /** Test and panel access to a voice (0..14; 14 is the spare voice of channel 16). */
    const SynthVoice& getVoice (int index) const noexcept
    {
        return *voices[(size_t) juce::jlimit (0, numVoices - 1, index)];
    }
    int getNumActiveVoices() const noexcept;

private:
    struct OscillatorSource
    {
        int mode = 0; ///< 0 basic shape, 1 factory wavetable, 2 custom wavetable
        int waveType = toIndex (BasicWaveType::sine);
        int factoryIndex = 9;
        bool enabled = true;
        int octave = 0, semitones = 0;
    };

    void takePendingTables() noexcept;
    void installInitialTables() noexcept;
    bool hasTableOrNoBuild() const noexcept;
    void renderRange (float* left, float* right, int numSamples) noexcept;
    void handleChannelOne (const juce::uint8* data, int size) noexcept;
    void handleMemberChannel (int channel, const juce::uint8* data, int size) noexcept;
    void releaseVoice (SynthVoice& voice) noexcept;
    void touchAge (int voiceIndex) noexcept;
    void stopAllNow() noexcept;
    double lfoRate (int index) const noexcept;
    void copySettingsInto (SynthVoice& voice) const noexcept;

    template <typename Change>
    void changeSettings (Change&& change) noexcept
    {
        change (settings);

        for (auto& voice : voices)
            copySettingsInto (*voice);
    }

    //==============================================================================
    BasicWavetables basicTables;
    std::array<std::unique_ptr<WavetableSlot>, 2> tableSlots;
    std::array<OscillatorSource, 2> sources;

    std::array<std::unique_ptr<SynthVoice>, numVoices> voices;
    std::array<int, numPolyVoices> age {};
    std::array<int, numPolyVoices> voiceNote {};
    std::array<bool, 128> keyDown {};
    int ageCounter = 0;
    int stealCounter = 0;

    BuiltInSynthSettings settings;
    std::array<double, 4> macros {};
    std::array<SynthModRoute, SynthVoiceModulation::maxRoutes> routeTable {};
    int routeCount = 0;

    std::array<SynthLfoSettings, numLfos> lfoSettings;
    std::array<SynthCurveTableHandover, numLfos> lfoTables;
    std::array<SynthCurveTableHandover, numResponseTables> responseTables;
    std::array<double, numLfos> lfoPhase {};
    double tempo = 120.0;

    SynthEffectConfigExchange effectConfig;
    SynthMasterEffects masterEffects;
    std::vector<float> sendLeft, sendRight;
    bool sendActive = false;
    const float* blockLeft = nullptr;

    std::atomic<double> mpeBendRange { 48.0 };
    double bendRange = 12.0, channelBend = 0.0;
    int rpnMsb = 127, rpnLsb = 127;

    std::atomic<float> targetGain { 0.3981072f };
    float currentGain = 0.3981072f;
    double sampleRate = 44100.0;

    std::atomic<bool> allNotesOffRequested { false };

    // The slots' message-side state (published, owned and retired tables) is shared by the message
    // thread and the build thread under tableLock; the audio thread only ever exchanges atomics.
    mutable std::mutex tableLock;
    std::condition_variable tableBuildEnded;
    std::array<juce::uint32, 2> tableGeneration {}; ///< raised by every publish, to drop stale builds
    std::array<int, 2> runningBuilds {};

    // Last, so that it is the first to go: its destructor waits for a running build.
    juce::ThreadPool tableBuilder { 1 };

    JUCE_DECLARE_NON_COPYABLE (BuiltInSynthEngine)
};
