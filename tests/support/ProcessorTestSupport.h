#pragma once

#include "model/notes/types/NoteData.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

using namespace velmora::processor;

namespace proctest
{
/** A host play head whose fields the test sets before each block. */
struct FakePlayHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        if (! hasPosition)
            return {};

        PositionInfo info;
        info.setPpqPosition (ppq);
        info.setBpm (bpm);
        info.setIsPlaying (playing);
        info.setIsRecording (recording);
        info.setIsLooping (looping);

        if (looping)
            info.setLoopPoints (juce::AudioPlayHead::LoopPoints { loopStart, loopEnd });

        return info;
    }

    bool hasPosition = true;
    double ppq = 0.0;
    double bpm = 120.0;
    bool playing = false;
    bool recording = false;
    bool looping = false;
    double loopStart = 0.0, loopEnd = 0.0;
};

/** One processor, prepared at 48 kHz with 64-sample blocks, with a host play head. */
struct ProcessorRig
{
    explicit ProcessorRig (int blockSize = 64, double sampleRate = 48000.0)
        : processor (std::make_unique<VelmoraAudioProcessor>())
        , audio (2, blockSize)
    {
        processor->setPlayHead (&head);
        processor->prepareToPlay (sampleRate, blockSize);
        midi.ensureSize (64 * 1024);
    }

    ~ProcessorRig() { processor->releaseResources(); }

    /** Runs one block with the given input MIDI (moved into the block's buffer); returns the output MIDI. */
    juce::MidiBuffer& run (const juce::MidiBuffer& input = {})
    {
        midi.clear();
        midi.addEvents (input, 0, -1, 0);
        audio.clear();
        processor->processBlock (audio, midi);
        return midi;
    }

    juce::MidiBuffer& runBypassed (const juce::MidiBuffer& input = {})
    {
        midi.clear();
        midi.addEvents (input, 0, -1, 0);
        processor->processBlockBypassed (audio, midi);
        return midi;
    }

    /** Advances the host position by one block of the current tempo. */
    void advance() { head.ppq += head.bpm / 60.0 * audio.getNumSamples() / 48000.0; }

    FakePlayHead head;
    std::unique_ptr<VelmoraAudioProcessor> processor;
    juce::AudioBuffer<float> audio;
    juce::MidiBuffer midi;
};

inline juce::MidiBuffer messages (std::initializer_list<juce::MidiMessage> list)
{
    juce::MidiBuffer b;

    for (const auto& m : list)
        b.addEvent (m, 0);

    return b;
}

/** A note of velocity 100. */
inline NoteData noteAt (int pitch, double start, double length = 1.0)
{
    NoteData note;
    note.pitch = pitch;
    note.start = start;
    note.length = length;
    note.velocity = 100;
    return note;
}

/** Note-ons (velocity > 0) and note-offs of a buffer, as "on 60" / "off 60" (with channel "ch1:"). */
inline std::vector<std::string> notesOf (const juce::MidiBuffer& b)
{
    std::vector<std::string> out;

    for (const auto meta : b)
    {
        const auto m = meta.getMessage();

        if (m.isNoteOn())
            out.push_back ("ch" + std::to_string (m.getChannel()) + ":on " + std::to_string (m.getNoteNumber()));
        else if (m.isNoteOff())
            out.push_back ("ch" + std::to_string (m.getChannel()) + ":off " + std::to_string (m.getNoteNumber()));
    }

    return out;
}

inline int countNoteOffs (const juce::MidiBuffer& b, int note)
{
    int n = 0;

    for (const auto meta : b)
    {
        const auto m = meta.getMessage();
        n += (m.isNoteOff() && m.getNoteNumber() == note) ? 1 : 0;
    }

    return n;
}

inline int countNoteOns (const juce::MidiBuffer& b, int note)
{
    int n = 0;

    for (const auto meta : b)
    {
        const auto m = meta.getMessage();
        n += (m.isNoteOn() && m.getNoteNumber() == note) ? 1 : 0;
    }

    return n;
}
} // namespace proctest
