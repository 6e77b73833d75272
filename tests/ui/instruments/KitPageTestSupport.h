#pragma once

#include "engine/instruments/sampler/KitPlayer.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace kitpagetests
{
/** A fresh folder under the temporary directory, deleted with the object. */
struct KitTestFolder
{
    KitTestFolder()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("kitpages", ""))
    {
        folder.createDirectory();
    }

    ~KitTestFolder() { folder.deleteRecursively(); }

    juce::File folder;
};

/** Runs sox to make a mono 44.1 kHz file; the effect arguments follow "sox -n -r 44100 -c 1 file". */
inline juce::File makeSoxSound (const juce::File& file, const juce::StringArray& effects)
{
    juce::StringArray args { "sox", "-n", "-r", "44100", "-c", "1", "-b", "16", file.getFullPathName() };
    args.addArray (effects);
    int exitCode = -1;
    testsupport::runTool (args, &exitCode);
    EXPECT_EQ (exitCode, 0) << args.joinIntoString (" ");
    return file;
}

/** A short decaying noise burst: a drum-like sound. */
inline juce::File makeSoxHit (const juce::File& file)
{
    return makeSoxSound (file, { "synth", "0.2", "pinknoise", "fade", "q", "0", "0.2", "0.19" });
}

/** Renders one block of the kit with the MIDI in it. */
inline void renderKitMidi (velmora::engine::KitPlayer& kit, const juce::MidiBuffer& midi)
{
    juce::AudioBuffer<float> buffer (2, 256);
    buffer.clear();
    kit.renderBlock (buffer, midi);
}
} // namespace kitpagetests
