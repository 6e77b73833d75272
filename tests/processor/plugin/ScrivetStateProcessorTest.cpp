/*
 * Saves and loads the processor's state as a host would, and through the document's own loader,
 * which also reports errors. The tests compare states as text: a reload must save the same text
 * again, and a refused block must leave it unchanged. The last test loads while another thread
 * holds the audio locks, which shows that reading doesn't wait for them.
 */
#include "model/notes/NoteEdits.h"
#include "processor/plugin/ScrivetStateTestSupport.h"
#include "processor/plugin/VelmoraAudioProcessor.h"
#include "processor/plugin/VelmoraDocument.h"
#include "support/ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

using namespace velmora::processor;

using namespace scrivettest;

namespace
{
juce::MemoryBlock stateOf (VelmoraAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}
} // namespace

TEST (ScrivetStateProcessor, HostSaveReloadSaveGivesTheSameState)
{
    VelmoraAudioProcessor original;
    NoteEdits::addNoteAt (original.getDocument().getMainSequence(), 62, 2.0, 1.0);
    original.getSettings().monoBendRange = 24;
    original.getSettings().midiOutputMode = 1;
    original.getSettings().editorW = 900;

    const auto first = stateOf (original);

    VelmoraAudioProcessor reloaded;
    reloaded.setStateInformation (first.getData(), (int) first.getSize());

    EXPECT_EQ (NoteEdits::noteCount (reloaded.getDocument().getMainSequence()), 1);
    EXPECT_EQ (reloaded.getSettings().monoBendRange.load(), 24);
    EXPECT_EQ (reloaded.getSettings().midiOutputMode.load(), 1);
    // Comparing the whole saved text also covers values not checked one by one above, such as
    // editorW.
    EXPECT_EQ (blockText (stateOf (reloaded)), blockText (first));
}

TEST (ScrivetStateProcessor, RefusedBlockReportsFailureAndLeavesTheProcessorAlone)
{
    VelmoraAudioProcessor processor;
    NoteEdits::addNoteAt (processor.getDocument().getMainSequence(), 60, 0.0, 1.0);
    processor.getSettings().mpePitchBendRange = 12;
    const auto before = blockText (stateOf (processor));

    // This block is correctly framed binary XML with a foreign root tag, so it has to be refused
    // for its content and not for its framing.
    juce::MemoryBlock foreign;
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("SomethingElse"), foreign);
    const char junk[] = "VC2!\x05\0\0\0<Velm";

    for (auto* block : { &foreign })
    {
        juce::String error;
        EXPECT_FALSE (processor.getDocument().loadStateBlock (block->getData(), (int) block->getSize(), error));
        EXPECT_TRUE (error.isNotEmpty());
    }

    juce::String error;
    // sizeof counts past the zeros inside the array, where a string length would stop at the first
    // one.
    EXPECT_FALSE (processor.getDocument().loadStateBlock (junk, (int) sizeof (junk), error));
    // The host's entry point returns no result, so a refusal of these three bytes shows only in
    // the state comparison below.
    processor.setStateInformation (junk, 3);

    EXPECT_EQ (blockText (stateOf (processor)), before);
    EXPECT_EQ (NoteEdits::noteCount (processor.getDocument().getMainSequence()), 1);
}

TEST (ScrivetStateProcessor, ReadingAStateDoesNotWaitForTheAudioThread)
{
    VelmoraAudioProcessor source;
    source.getSettings().mpePitchBendRange = 36;
    const auto block = stateOf (source);

    VelmoraAudioProcessor processor;
    juce::WaitableEvent locksHeld, readDone;
    std::atomic<bool> readFinishedWhileHeld { false };

    // Stands in for an audio block in progress: it holds the framework's callback lock and the
    // render lock until the read has finished (or gives up after a long while, failing the test).
    std::thread audio (
        [&]
        {
            const juce::ScopedLock callback (processor.getCallbackLock());
            const juce::ScopedLock render (VelmoraAudioProcessorTestAccess::renderLock (processor));
            // Signalled only once both locks are held, so the read on the test's thread can't
            // start before them.
            locksHeld.signal();
            // wait returns false after 20 seconds. A read that blocked on either lock would then
            // go on and could still succeed, so this flag, and not the read's result, reveals the
            // waiting.
            readFinishedWhileHeld = readDone.wait (20000);
        });

    locksHeld.wait();
    juce::String error;
    const bool read = processor.getDocument().loadStateBlock (block.getData(), (int) block.getSize(), error);
    readDone.signal();
    // The join comes before the flag is checked, so its final value is in place.
    audio.join();

    EXPECT_TRUE (read) << error;
    EXPECT_TRUE (readFinishedWhileHeld.load());
    EXPECT_EQ (processor.getSettings().mpePitchBendRange.load(), 36);
}
