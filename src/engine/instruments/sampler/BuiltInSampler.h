#pragma once

#include "engine/instruments/sampler/SampleData.h"
#include "engine/instruments/sampler/SampleVoice.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** The sampler's voice modes ("Poly", "Mono", "Legato"). */
enum class SamplerVoiceMode
{
    poly = 0,
    mono = 1,
    legato = 2
};

/** The sampler's bend styles ("Smooth", "Fretted", "Glissando"); each voice's step mode. */
enum class SamplerBendStyle
{
    smooth = 0,
    fretted = 1,
    glissando = 2
};

/** The sampler's stored settings: written on the message thread, read by the audio thread, which hands
    them to the voices at the start of a block when the version changed.
*/
struct BuiltInSamplerSettings
{
    std::atomic<int> quality { 1 }, voiceMode { 0 }, bendStyle { 0 }, octave { 0 }, semitones { 0 };
    std::atomic<float> glideMs { 80.0f }, dropSemitones { 0.0f }, dropMs { 60.0f }, levelDb { 0.0f };
    std::atomic<float> targetGain { 1.0f };
    std::atomic<double> bendStep { 1.0 }, appliedBendStep { 1.0 };
    std::atomic<int> appliedBendStyle { 0 };
    std::atomic<double> attack { 0.005 }, hold { 0.0 }, decay { 0.1 }, sustain { 1.0 }, release { 0.05 };
    std::atomic<bool> filterOn { true };
    std::atomic<int> filterType { 1 };
    std::atomic<double> cutoff { 20000.0 }, resonance { 0.0 }, drive { 0.0 }, filterMix { 1.0 };
    std::atomic<uint32_t> settingsVersion { 1 };

    // Any thread: the settings as last stored.
    float getLevelDb() const noexcept { return levelDb.load (std::memory_order_relaxed); }
    int getOctave() const noexcept { return octave.load (std::memory_order_relaxed); }
    int getSemitones() const noexcept { return semitones.load (std::memory_order_relaxed); }
    int getInterpolation() const noexcept { return quality.load (std::memory_order_relaxed); }
    int getVoiceMode() const noexcept { return voiceMode.load (std::memory_order_relaxed); }
    float getGlideMs() const noexcept { return glideMs.load (std::memory_order_relaxed); }
    float getDropSemitones() const noexcept { return dropSemitones.load (std::memory_order_relaxed); }
    float getDropMs() const noexcept { return dropMs.load (std::memory_order_relaxed); }
    int getBendStyle() const noexcept { return bendStyle.load (std::memory_order_relaxed); }
    double getBendStep() const noexcept { return bendStep.load (std::memory_order_relaxed); }
    double getAttack() const noexcept { return attack.load (std::memory_order_relaxed); }
    double getHold() const noexcept { return hold.load (std::memory_order_relaxed); }
    double getDecay() const noexcept { return decay.load (std::memory_order_relaxed); }
    double getSustain() const noexcept { return sustain.load (std::memory_order_relaxed); }
    double getRelease() const noexcept { return release.load (std::memory_order_relaxed); }
    bool getFilterOn() const noexcept { return filterOn.load (std::memory_order_relaxed); }
    int getFilterType() const noexcept { return filterType.load (std::memory_order_relaxed); }
    double getFilterCutoff() const noexcept { return cutoff.load (std::memory_order_relaxed); }
    double getFilterResonance() const noexcept { return resonance.load (std::memory_order_relaxed); }
    double getFilterDrive() const noexcept { return drive.load (std::memory_order_relaxed); }
    double getFilterMix() const noexcept { return filterMix.load (std::memory_order_relaxed); }
};

//==============================================================================
/** The built-in one-sample instrument: one SampleData played chromatically by 14 keyboard voices
    and one voice for MIDI channel 16, with a loop, a play range, an envelope, a filter, glide, a
    pitch drop and per-note expression.

    Threads: setters and sample operations run on the message thread. Settings are stored as atomic
    scalars and handed to the voices by the audio thread at the start of the next block, so a voice
    is never written by two threads. The sample record is published by one atomic exchange; a
    replaced record is freed on the message thread only after two further blocks have started.
    renderBlock() never allocates, locks or blocks.
*/
class BuiltInSampler
{
public:
    static constexpr int numKeyboardVoices = 14;

    /** Decoded audio above this size is refused (bytes of float samples, all channels). */
    static constexpr int64_t maxDecodedBytes = (int64_t) 1 << 30;

    BuiltInSampler();
    ~BuiltInSampler();

    //==============================================================================
    // Audio thread.
    /** Stores the rate and resets every voice (the filters allocate: call it while preparing). */
    void prepareToPlay (double newSampleRate);

    /** Clears the buffer and renders the block's MIDI into its first two channels. */
    void renderBlock (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi) noexcept;

    /** One MIDI message; normally called by renderBlock() at the message's sample. */
    void handleMidiEvent (const juce::uint8* data, int size) noexcept;

    /** Per-note bend range in semitones (clamped 1..96), written by the processor every block. */
    void setBendRanges (int perNoteRange) noexcept;

    /** Channel-1 bend range for single-channel output (clamped 1..96) and whether the output is
        single-channel.
    */
    void setBendRanges (int singleChannelRange, bool singleChannel) noexcept;

    //==============================================================================
    // Message thread: engine settings.
    void setLevelDb (float db) noexcept;
    void setOctave (int value) noexcept;
    void setSemitones (int value) noexcept;
    void setInterpolation (int quality);
    void setVoiceMode (int mode) noexcept;
    void setGlideMs (float ms) noexcept;
    void setDrop (float semitones, float ms) noexcept;
    void setBendStyle (int style) noexcept;

    /** The step of the stepped bend styles (semitones); takes effect with applyBendStyle(). */
    void setBendStep (double semitones) noexcept;

    /** Hands the bend style and step to the voices (a step of 0.01 or less counts as 1). */
    void applyBendStyle() noexcept;

    void setAttack (double seconds) noexcept;
    void setHold (double seconds) noexcept;
    void setDecay (double seconds) noexcept;
    void setSustain (double level) noexcept;
    void setRelease (double seconds) noexcept;
    void setFilterOn (bool on) noexcept;
    void setFilterType (int type) noexcept;
    void setFilterCutoff (double hz) noexcept;
    void setFilterResonance (double value) noexcept;
    void setFilterDrive (double value) noexcept;
    void setFilterMix (double value) noexcept;

    /** Every engine setting back to its default; the sample stays. */
    void resetSettings();

    /** The engine settings as last stored (any thread). */
    const BuiltInSamplerSettings& getSettings() const noexcept { return settings; }

    float getTargetGain() const noexcept { return settings.targetGain.load(); }

    //==============================================================================
    // Message thread: the sample.
    /** Decodes the file and plays it from the next block on. False, with the previous path and
        sample kept, for an empty path, a missing file, anything but a regular file, a file no format reads,
        or one whose decoded audio would exceed maxDecodedBytes; error then holds a short message.
    */
    bool loadSampleFile (const juce::File& file, juce::String& error);
    bool loadSampleFile (const juce::File& file);

    /** Any thread: the file decoded as loadSampleFile decodes it, with the band-limited levels of the clean
        quality when clean is set; null, with the same short messages, when it can't be read. Touches no sampler.
    */
    static std::unique_ptr<SampleData> decodeForSampler (const juce::File& file, bool clean, juce::String& error);

    /** Plays a record decodeForSampler made from the next block on; file becomes the sampler's path. */
    void adoptSample (const juce::File& file, std::unique_ptr<SampleData> decoded);

    /** Forgets the path and retires the sample. */
    void unloadSample();

    /** Retires the sample and keeps file as the path: a file the sampler could not read because its mount could not
        tell about it stays named, and a save keeps it. Message thread.
    */
    void nameUnreadSample (const juce::File& file);

    void setRootNote (int note);
    void setLoopMode (int mode);
    void setLoopRange (int start, int end);
    void setPlayRange (int start, int end);
    void setLoopCrossfade (int samples);

    bool hasSample() const noexcept { return current.load() != nullptr; }
    juce::File getSampleFile() const { return path; }
    const SampleData* getSample() const noexcept { return current.load(); }
    juce::String getSampleName() const;

    int getRootNote() const noexcept;
    int getLoopMode() const noexcept;
    int getLoopStart() const noexcept;
    int getLoopEnd() const noexcept;
    int getPlayStart() const noexcept;
    int getPlayEnd() const noexcept;
    int getLoopCrossfade() const noexcept;
    juce::Range<int> getLoopRange() const noexcept { return { getLoopStart(), getLoopEnd() }; }
    juce::Range<int> getPlayRange() const noexcept { return { getPlayStart(), getPlayEnd() }; }

    /** Frees retired records that no voice can read any more; returns how many are still held. */
    size_t releaseRetired();

    //==============================================================================
    /** Test access to a voice (0..13 keyboard, 14 channel 16). */
    const SampleVoice& getVoice (int index) const noexcept;

private:
    struct Retired
    {
        std::unique_ptr<SampleData> record;
        uint64_t stamp = 0;
    };

    template <typename Change>
    void changeSample (Change&& change, bool rebuildCrossfade);
    void publish (std::unique_ptr<SampleData> record);
    void retireSampleData (SampleData* replaced);
    void settingsChanged() noexcept { settings.settingsVersion.fetch_add (1, std::memory_order_release); }

    // Audio thread.
    void applySettingsToVoices() noexcept;
    void renderVoices (float* left, float* right, int from, int to) noexcept;
    void handleChannelVoice (SampleVoice& voice, int channel, const juce::uint8* data, int size) noexcept;
    void handleChannelOne (const juce::uint8* data, int size) noexcept;
    void handleMono (int channel, const juce::uint8* data, int size) noexcept;
    void releaseKeyboardVoices() noexcept;
    void fastReleaseKeyboardVoices() noexcept;

    std::vector<Retired> retired;
    std::atomic<uint64_t> renderCounter { 0 };
    std::array<SampleVoice, numKeyboardVoices> voices;
    SampleVoice channel16Voice;
    std::atomic<SampleData*> current { nullptr };

    BuiltInSamplerSettings settings;
    uint32_t appliedVersion = 0;

    // Audio-thread bookkeeping.
    std::array<double, 17> channelBend {};
    std::array<int, numKeyboardVoices> voiceNote {};
    int monoChannel = -1, monoNote = -1, lastVoiceMode = -1, stealCursor = 0;
    double channelOneBend = 0.0;
    double perNoteBendRange = 48.0, channelBendRange = 12.0;
    bool useChannelBendRange = false;
    float currentGain = 1.0f;

    double sampleRate = 44100.0;
    juce::File path;

    JUCE_DECLARE_NON_COPYABLE (BuiltInSampler)
};

} // namespace velmora::engine
