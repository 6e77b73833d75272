#pragma once

#include "support/HostedPluginFixture.h"

#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/sequence/NoteSequence.h"
#include "model/notes/text/NotesXml.h"

#include <gtest/gtest.h>

// A built plug-in given two named note states through its saved state, and played by a host whose transport moves
// on block by block: what the hosted "State" automation checks share.
namespace testsupport
{
/** Eight half-beat notes of one pitch, one on every beat. */
inline velmora::model::NoteSequence::NoteList everyBeatNotes (int pitch)
{
    velmora::model::NoteSequence::NoteList notes;

    for (int beat = 0; beat < 8; ++beat)
    {
        velmora::model::NoteData n;
        n.id = beat + 1;
        n.pitch = pitch;
        n.start = (double) beat;
        n.length = 0.5;
        notes.push_back (n);
    }

    return notes;
}

/** Gives the instance two named states (A: pitch 60, B: pitch 72) with A current, and "Next bar" as the timing. */
inline void loadTwoNamedStates (juce::AudioPluginInstance& instance)
{
    using namespace velmora::model;
    NoteSequence store;
    store.setNotes (everyBeatNotes (60));
    const int a = NoteEdits::logState (store, {});
    store.setNotes (everyBeatNotes (72));
    ASSERT_NE (NoteEdits::logState (store, {}), 0);
    ASSERT_TRUE (NoteEdits::switchStateNow (store, a));
    const auto book = store.getNamedStates();

    juce::MemoryBlock saved;
    instance.getStateInformation (saved);
    auto inner = unwrapPluginState (PluginFormatKind::vst3, saved);
    ASSERT_NE (inner, nullptr);

    for (const char* tag : { "Notes", "States" })
        if (auto* old = inner->getChildByName (tag))
            inner->removeChildElement (old, true);

    inner->addChildElement (notesToXml (everyBeatNotes (60)).release());
    inner->addChildElement (statesToXml (book.list.get(), book.current, book.nextId).release());
    inner->setAttribute ("stateAutoTiming", 1);
    const auto edited = rewrapPluginState (PluginFormatKind::vst3, saved, *inner);
    instance.setStateInformation (edited.getData(), (int) edited.getSize());
}

/** The instance's "State" host parameter, or null. */
inline juce::AudioProcessorParameter* findStateParameter (juce::AudioPluginInstance& instance)
{
    for (auto* parameter : instance.getParameters())
        if (parameter->getName (64) == "State")
            return parameter;

    return nullptr;
}

/** Plays blocks until the play head reaches the beat (120 BPM), adding what they send to the capture in ticks (960
    a beat); the message thread runs between blocks.
*/
inline void playBlocksUntil (juce::AudioPluginInstance& instance, MovingPlayHead& head,
                             juce::AudioBuffer<float>& buffer, double sampleRate, double untilBeat,
                             juce::MidiMessageSequence& capture)
{
    const double samplesPerBeat = sampleRate * 60.0 / 120.0;

    while ((double) head.samplePosition / samplesPerBeat < untilBeat)
    {
        buffer.clear();
        juce::MidiBuffer midi;
        instance.processBlock (buffer, midi);

        for (const auto metadata : midi)
        {
            auto message = metadata.getMessage();
            message.setTimeStamp ((double) (head.samplePosition + metadata.samplePosition) / samplesPerBeat * 960.0);
            capture.addEvent (message);
        }

        head.advance (buffer.getNumSamples());
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }
}
} // namespace testsupport
