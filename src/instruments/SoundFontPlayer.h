#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** The SoundFont 2 player as the processor drives it.

    Until the SoundFont reader arrives, loading only checks that the file is a SoundFont 2 file (a
    RIFF "sfbk" form) and remembers it; the player renders silence.
*/
class SoundFontPlayer
{
public:
    SoundFontPlayer() = default;

    /** Uses 44100 Hz when the rate is not positive and blocks of at least 64 samples. */
    void prepareToPlay (double newSampleRate, int blockSize)
    {
        sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
        maxBlockSize = juce::jmax (64, blockSize);
    }

    void renderBlock (juce::AudioBuffer<float>&, const juce::MidiBuffer&) noexcept {}

    void setBendRanges (int perNoteRange) noexcept { perNoteBendRange = perNoteRange; }

    void setBendRanges (int singleChannelRange, bool singleChannel) noexcept
    {
        singleChannelBendRange = singleChannelRange;
        singleChannelMode = singleChannel;
    }

    //==============================================================================
    // Message thread.
    /** Loads a font file; false (nothing loaded) when it is missing or not a SoundFont 2 file. */
    bool loadFile (const juce::File& file);

    /** Releases the loaded font and clears its name and path. */
    void unload();

    void selectPreset (int index) noexcept { presetIndex = juce::jmax (0, index); }
    int getSelectedPreset() const noexcept { return presetIndex; }

    bool isLoaded() const noexcept { return loaded; }
    juce::String getFontName() const { return fontName; }

    /** The remembered path text: the loaded font's, or the one a state named when its font was missing. */
    juce::String getFilePath() const { return filePath; }
    void setFilePath (const juce::String& path) { filePath = path; }

    /** Marks the player as changed, so that its views refresh. */
    void markChanged() noexcept { changeCount.fetch_add (1); }
    int getChangeCount() const noexcept { return changeCount.load(); }

    int perNoteBendRange = 48;
    int singleChannelBendRange = 12;
    bool singleChannelMode = false;

private:
    double sampleRate = 44100.0;
    int maxBlockSize = 512;
    bool loaded = false;
    int presetIndex = 0;
    juce::String fontName, filePath;
    std::atomic<int> changeCount { 0 };

    JUCE_DECLARE_NON_COPYABLE (SoundFontPlayer)
};
