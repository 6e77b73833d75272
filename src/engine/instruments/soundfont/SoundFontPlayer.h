#pragma once

#include "engine/instruments/InstrumentLevel.h"
#include "engine/instruments/soundfont/Sf2Synth.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** The built-in SoundFont 2 instrument: one font, one chosen preset played on all 16 MIDI channels, so
    that every MPE note keeps its own bend and pressure.

    A font is read entirely on the message or a loading thread and published by one atomic pointer
    swap; the audio thread reads the active font once per block. A replaced font is retired and freed
    once no block can still read it: after the audio thread has begun two more blocks, or at once while
    no block is rendering (a player that is not the sounding instrument renders no blocks), never during
    an offline render. Setters
    write plain fields and raise a settings-changed flag that the audio thread takes at its next block.

    On top of the font: three ways to follow a bend (smooth, glissando, fretted), the zone crossfade on
    bends, channel pressure to volume, a level and a soft output limiter above 0.8. A font plays at the built-in
    instruments' level standard (instrumentlevel::soundFontGainDb): a full-scale sample at velocity 100 peaks
    4.6 dB below the synth's initial patch, and a General MIDI font's own attenuation comes on top.
*/
class SoundFontPlayer
{
public:
    enum class BendsMode
    {
        smooth = 0,
        glissando = 1,
        fretted = 2
    };

    enum class PitchMode
    {
        resample = 0,
        crossfade = 1
    };

    static constexpr int numChannels = 16;
    static constexpr int heldSlots = 8;
    static constexpr int64_t maxFileBytes = 1073741824;

    SoundFontPlayer();
    ~SoundFontPlayer();

    //==============================================================================
    // Audio thread.
    void prepareToPlay (double sampleRate, int blockSize);
    void renderBlock (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi) noexcept;

    /** The processor's per-note bend range (1..96), and its single-channel range with whether its output
        is single-channel with the pitch wheel; both mark the settings changed only when they change. */
    void setMpeBendRange (double semitones) noexcept;
    void setMonoBendRange (double semitones, bool singleChannel) noexcept;

    //==============================================================================
    // Message thread.
    /** Reads and publishes a font; false with a short message in error when it cannot. */
    bool loadFile (const juce::File& file, juce::String& error);

    /** Any thread: a font read from a regular file as loadFile reads it; null with a short message in error. */
    static std::unique_ptr<Sf2Synth> readFontFile (const juce::File& file, juce::String& error);

    /** Publishes a font readFontFile made, read from file; false (nothing changed) for none. */
    bool adoptFont (const juce::File& file, std::unique_ptr<Sf2Synth> font);
    void unload();

    void pruneRetiredFonts();
    /** Fonts replaced but not freed yet (tests and measurements). */
    size_t getRetiredFontCount() const noexcept { return retiredFonts.size(); }
    void resetVoices() noexcept;
    /** At the start of the next block, every held voice is released and the held notes are forgotten. */
    void requestReset() noexcept { resetRequested.store (true); }

    /** Parts rendering the player outside the audio thread hold this for the render's duration. */
    void beginOfflineRender() noexcept { ++offlineRenders; }
    void endOfflineRender() noexcept { --offlineRenders; }

    void selectPreset (int index) noexcept;
    int getSelectedPreset() const noexcept { return presetIndex.load(); }
    void setLevelDb (double db) noexcept;
    double getLevelDb() const noexcept { return levelDb; }
    void setPressureAmount (double amount) noexcept;
    double getPressureAmount() const noexcept { return pressureAmount; }
    void setBendAuto (bool on) noexcept;
    bool getBendAuto() const noexcept { return bendAuto; }
    void setBendRange (double semitones) noexcept;
    double getBendRange() const noexcept { return bendRange; }
    /** The per-note bend range the processor gave last, which AUTO follows. */
    double getMpeBendRange() const noexcept { return mpeBendRange; }
    void setPitchMode (PitchMode mode) noexcept;
    PitchMode getPitchMode() const noexcept { return pitchMode; }
    void setCrossfadeMs (double ms) noexcept;
    double getCrossfadeMs() const noexcept { return crossfadeMs; }
    void setBendsMode (BendsMode mode) noexcept;
    BendsMode getBendsMode() const noexcept { return bendsMode; }

    bool isLoaded() const noexcept { return loaded.load(); }
    int getPresetCount() const noexcept { return presetCount; }
    juce::String getPresetName (int index) const;
    /** The index of the preset with this bank and program number, or -1. */
    int findPreset (int bank, int program) const noexcept;
    juce::String getFontName() const { return fontName; }
    juce::String getLoadedPath() const { return loadedPath; }

    /** The path a saved state names: the loaded font's, else the remembered one (a missing file's). */
    juce::String getFilePath() const { return loaded.load() ? loadedPath : rememberedPath; }
    void setFilePath (const juce::String& path) { rememberedPath = path; }

    /** Marks the player as changed, so that its views refresh. */
    void markChanged() noexcept { changeCount.fetch_add (1); }
    int getChangeCount() const noexcept { return changeCount.load(); }

    /** Sounding voices of the active font (tests and measurements). */
    int countSoundingVoices() const noexcept;
    /** Bytes held by the active font. */
    size_t getFontMemoryBytes() const noexcept;

private:
    struct HeldNote
    {
        int note = -1;
        float velocity = 0.0f;
    };

    struct ChannelState
    {
        float volume = 1.0f, expression = 1.0f, pressure = 1.0f;
        int wheel = 8192, bendStep = 0, glissandoOffset = 0;
        std::array<HeldNote, heldSlots> held;
    };

    std::atomic<Sf2Synth*> activeFont { nullptr };
    std::vector<std::pair<Sf2Synth*, int64_t>> retiredFonts;
    std::atomic<int64_t> blockCounter { 0 };
    /** Blocks being rendered now: while none is, no block holds a font that is no longer the active one. */
    std::atomic<int> rendersInFlight { 0 };
    /** Raised as a font is swapped: a new font can take a freed font's address. */
    std::atomic<bool> fontSwapped { false };
    std::atomic<bool> loaded { false };
    std::vector<float> scratch;
    int blockSize = 64;
    double sampleRate = 44100.0;
    juce::String loadedPath, fontName, rememberedPath;
    int presetCount = 0;
    std::atomic<int> presetIndex { 0 };
    std::atomic<bool> settingsChanged { true };
    std::atomic<int> offlineRenders { 0 };
    std::array<ChannelState, numChannels> channels;
    std::atomic<double> monoBendRange { 12.0 };
    std::atomic<bool> singleChannel { false };
    Sf2Synth* lastAppliedFont = nullptr;
    int lastAppliedPreset = -1;
    static constexpr int voiceLimit = 256;
    /** Every font's gain before the level: a velocity-100 note of a General MIDI font sounds where FluidSynth
        plays it (its gain of 0.2 and a channel at the default volume of 100), which leaves a dense part such as
        32 struck piano keys well clear of the output limiter. */
    static constexpr double fontGainDb = instrumentlevel::soundFontGainDb;
    std::atomic<double> levelDb { 0.0 };
    std::atomic<float> levelGain { 1.0f };
    float smoothedGain = 1.0f;
    std::atomic<double> pressureAmount { 0.0 };
    std::atomic<bool> bendAuto { true };
    std::atomic<double> bendRange { 2.0 }, mpeBendRange { 48.0 };
    std::atomic<BendsMode> bendsMode { BendsMode::smooth };
    std::atomic<PitchMode> pitchMode { PitchMode::resample };
    std::atomic<double> crossfadeMs { 50.0 };
    std::atomic<bool> resetRequested { false };
    BendsMode appliedBendsMode = BendsMode::smooth;
    std::atomic<int> changeCount { 0 };

    double effectiveBendRange (int ch) const noexcept;
    double channelBend (int ch) const noexcept;
    void configureFont (Sf2Synth& font) noexcept;
    void retireFont (Sf2Synth* font);
    void freeRetired();
    void emptyHeldNotes() noexcept;
    void applySettings (Sf2Synth& font, bool newFont) noexcept;
    void renderActiveFont (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi) noexcept;
    void handleMidi (Sf2Synth& font, const juce::uint8* data, int size) noexcept;
    void applyChannelBend (Sf2Synth& font, int ch) noexcept;
    void applyChannelVolume (Sf2Synth& font, int ch) noexcept;
    void renderSpan (Sf2Synth& font, juce::AudioBuffer<float>& buffer, int from, int to) noexcept;

    JUCE_DECLARE_NON_COPYABLE (SoundFontPlayer)
};

} // namespace velmora::engine
