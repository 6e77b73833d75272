#pragma once

#include "engine/instruments/soundfont/Sf2Types.h"

#include <memory>
#include <vector>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

struct Sf2VoiceLane;
struct Sf2LanePoints;

/** One loaded SoundFont 2 font and the voices that play it.

    The reader builds the whole font (presets as flat lists of merged regions, the sample pool as the file's
    16-bit words, read once into one block); the synth starts voices for notes, runs their envelopes, LFOs and
    low-pass filter, reads the samples with 4-point cubic interpolation and mixes them into a stereo block (left
    half, then right half). A sample word w sounds as w / 32767: the voices interpolate and filter the words
    themselves and take the 1 / 32767 into their gain.
    Modulators are read but never applied; attenuation is 0.04 dB per centibel (0.4 of the nominal tenth
    of a decibel, as General MIDI fonts are voiced).

    One thread at a time: the font is built on a loading thread, then only the audio thread uses it. With
    a voice limit set (setMaxVoices) and the 16 channel records reserved at load, nothing here allocates
    while rendering.
*/
class Sf2Synth
{
public:
    ~Sf2Synth();

    /** Reads a whole font; nothing when the data is not a usable, uncompressed SoundFont 2 font or memory
        ran out. Never throws. */
    static std::unique_ptr<Sf2Synth> load (Sf2Stream& stream);
    static std::unique_ptr<Sf2Synth> loadFromMemory (const void* data, uint32_t size);

    /** Frees the font (the result of load owns everything; this is its deleter). */
    static void close (std::unique_ptr<Sf2Synth>& font) noexcept { font.reset(); }

    //==============================================================================
    bool noteOn (int presetIndex, int key, float velocity);
    void noteOff (int presetIndex, int key) noexcept;

    /** The channel record, creating the channels up to ch; nothing when ch is out of range. */
    Sf2Channel* channel (int ch);

    /** Starts a note on a channel's preset. */
    bool channelNoteOn (int ch, int key, float velocity);
    void channelNoteOff (int ch, int key) noexcept;
    void applyChannelPitch (int ch) noexcept;
    void setChannelPan (int ch, float value) noexcept;
    void setChannelVolume (int ch, float gain) noexcept;
    void setChannelSustain (int ch, bool down) noexcept;
    void allSoundOff (int ch) noexcept;
    void allNotesOff (int ch) noexcept;
    void dropChannels() noexcept { channels.clear(); }

    void releaseVoice (Sf2Voice& voice) noexcept;
    void releaseVoiceQuick (Sf2Voice& voice) noexcept;

    /** Fills out[0..n) with the left mix and out[n..2n) with the right. */
    void render (float* out, int n) noexcept;

    bool setMaxVoices (int n);

    //==============================================================================
    // Zone crossfade on bends.
    bool buildEnergyMap();
    void setCrossfade (bool on, double seconds) noexcept;
    Sf2Voice* trySwitchZone (Sf2Voice& voice, int n) noexcept;

    //==============================================================================
    std::vector<Sf2Preset> presets;
    /** The sample pool, sampleCount() words. */
    std::unique_ptr<int16_t[]> fontSamples;
    std::vector<Sf2Voice> voices;
    int voiceLimit = 0;
    std::vector<Sf2Channel> channels;
    int activeChannel = 0;
    uint32_t noteCounter = 0;
    float outSampleRate = 44100.0f;
    float globalGainDb = 0.0f;

    bool crossfadeMode = false;
    float crossfadeSeconds = 0.05f;
    std::vector<float> energyMap;
    uint32_t renderCounter = 0;
    uint32_t lastSwitchRender = 0xffffffffu, lastSwitchNote = 0;
    double lastSwitchOffset = 0.0;
    float lastSwitchCorrelation = 0.0f;

    static constexpr int maxChannels = 16;
    /** How many voices render side by side. */
    static constexpr int renderLanes = 4;

    int presetCount() const noexcept { return (int) presets.size(); }
    uint32_t sampleCount() const noexcept { return fontSampleCount; }
    /** Sample i of the pool as it sounds (i < sampleCount()). */
    float sampleValue (uint32_t i) const noexcept { return (float) fontSamples[i] / 32767.0f; }
    int activeVoiceCount() const noexcept;

    /** The channel's pitch shift in semitones (wheel, range and tuning). */
    static float channelPitchShift (const Sf2Channel& c) noexcept;

    /** Bytes held by this font (samples, regions, voices, maps). */
    size_t memoryFootprint() const noexcept;

private:
    Sf2Synth() = default;
    uint32_t fontSampleCount = 0;
    friend struct Sf2Reader;

    Sf2Voice* findVoiceFor (int presetIndex, const Sf2Region& region) noexcept;
    void startVoice (Sf2Voice& v, int presetIndex, int key, float velocity, const Sf2Region& region, int match);
    void setVoicePitch (Sf2Voice& v, float shift) const noexcept;
    bool beginLane (Sf2VoiceLane& lane, Sf2Voice& v) noexcept;
    void stepLane (Sf2VoiceLane& lane, Sf2LanePoints* points, int k, int block) noexcept;
    void finishLane (Sf2VoiceLane& lane) noexcept;
    void renderVoices (Sf2Voice* const* group, int count, float* out, int n) noexcept;
    Sf2Channel* existingChannel (int ch) noexcept
    {
        return ch >= 0 && ch < (int) channels.size() ? &channels[(size_t) ch] : nullptr;
    }
    int findRegionForKey (int presetIndex, int key, int vel, int matchIndex, float pan) const noexcept;
    float readLinear (const Sf2Region& r, bool loops, double p) const noexcept;
};

/** Envelope and filter steps shared by the synth's voices. */
namespace sf2detail
{
void envelopeSetup (Sf2Envelope& e, const Sf2Region::Envelope& params, int key, int midiVelocity, bool isAmp,
                    float rate) noexcept;
void envelopeNextSegment (Sf2Envelope& e, int activeSegment, float rate) noexcept;
void envelopeProcess (Sf2Envelope& e, int n, float rate) noexcept;
void lowpassSetup (Sf2Lowpass& f, double fc) noexcept;
void lfoSetup (Sf2Lfo& l, float delay, int freqCents, float rate) noexcept;
void lfoProcess (Sf2Lfo& l, int n) noexcept;
} // namespace sf2detail

} // namespace velmora::engine
