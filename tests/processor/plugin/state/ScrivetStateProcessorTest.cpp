/*
 * Drives whole processors through the calls a host uses to save and load, and compares the saved
 * text before and after. Good blocks must come back the same, and refused ones must leave the
 * notes, settings and next save as they were. One case loads while another thread holds the audio
 * locks. The damage cases take the text out of a good block, break it in one place, wrap it again
 * with a correct header and expect the XML parser's refusal.
 */
#include "model/notes/sequence/NoteEdits.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/state/ScrivetStateTestSupport.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "support/ProcessorTestAccess.h"
#include "support/ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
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

// Comparing two saves also covers fields that have no check of their own: a changed value that was
// written but not read back would differ in the second text.
TEST (ScrivetStateProcessor, HostSaveReloadSaveGivesTheSameState)
{
    VelmoraAudioProcessor original;
    NoteEdits::addNoteAt (original.getDocument().getMainSequence(), 62, 2.0, 1.0);
    original.getSettings().monoBendRange = 24;
    original.getSettings().midiOutputMode = 1;
    // Checked only through the comparison of the two texts at the end.
    original.getSettings().editorW = 900;

    const auto first = stateOf (original);

    VelmoraAudioProcessor reloaded;
    reloaded.setStateInformation (first.getData(), (int) first.getSize());

    EXPECT_EQ (NoteEdits::noteCount (reloaded.getDocument().getMainSequence()), 1);
    EXPECT_EQ (reloaded.getSettings().monoBendRange.load(), 24);
    EXPECT_EQ (reloaded.getSettings().midiOutputMode.load(), 1);
    EXPECT_EQ (blockText (stateOf (reloaded)), blockText (first));
}

TEST (ScrivetStateProcessor, RefusedBlockReportsFailureAndLeavesTheProcessorAlone)
{
    VelmoraAudioProcessor processor;
    NoteEdits::addNoteAt (processor.getDocument().getMainSequence(), 60, 0.0, 1.0);
    processor.getSettings().mpePitchBendRange = 12;
    const auto before = blockText (stateOf (processor));

    juce::MemoryBlock foreign;
    // Well-formed XML in a proper block, so it is the root's name that has to get it refused.
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("SomethingElse"), foreign);
    // The header announces 5 bytes of text and exactly "<Velm" follows, a tag that breaks off in
    // its name.
    const char junk[] = "VC2!\x05\0\0\0<Velm";

    for (auto* block : { &foreign })
    {
        juce::String error;
        EXPECT_FALSE (processor.getDocument().loadStateBlock (block->getData(), (int) block->getSize(), error));
        EXPECT_TRUE (error.isNotEmpty());
    }

    juce::String error;
    EXPECT_FALSE (processor.getDocument().loadStateBlock (junk, (int) sizeof (junk), error));
    // Three bytes are fewer than the "VC2!" mark alone. This call returns nothing, so its effect
    // can only be seen in the state compared below.
    processor.setStateInformation (junk, 3);

    EXPECT_EQ (blockText (stateOf (processor)), before);
    EXPECT_EQ (NoteEdits::noteCount (processor.getDocument().getMainSequence()), 1);
}

// If the load needed either lock, it would stall until the other thread's wait of 20 seconds ran
// out. The load would then finish but the flag would be false, so the case fails instead of
// hanging.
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
            locksHeld.signal();
            // True when the signal came in time, false on a timeout; both locks are held until
            // this returns.
            readFinishedWhileHeld = readDone.wait (20000);
        });

    // Without this wait the load could be over before the locks are taken, and the case would
    // prove nothing.
    locksHeld.wait();
    juce::String error;
    // The result is kept and checked only after the join: leaving the test early with the thread
    // still joinable would end the whole program.
    const bool read = processor.getDocument().loadStateBlock (block.getData(), (int) block.getSize(), error);
    readDone.signal();
    // The join also makes sure that the flag has been written before it is read.
    audio.join();

    EXPECT_TRUE (read) << error;
    EXPECT_TRUE (readFinishedWhileHeld.load());
    EXPECT_EQ (processor.getSettings().mpePitchBendRange.load(), 36);
}

// A state block whose text is not well-formed XML is refused whole through the processor's state door: the read
// fails with its message, and the state saved afterwards is the one from before. Each damage is made in an
// otherwise good block of another instance, which reads as it is.
namespace damagedstateblocktest
{
namespace
{
// Within this namespace it hides the function of the same name above.
juce::MemoryBlock stateOf (VelmoraAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

/** The block's text as the writer made it (the declaration, the root, the notes), up to its zero. */
std::string textOf (const juce::MemoryBlock& block)
{
    const auto* bytes = static_cast<const char*> (block.getData());
    // Bytes 0 to 3 hold the mark, 4 to 7 the length in little-endian order, and the text starts at
    // 8. The length may count the closing zero, as blockOfText's does, so strnlen stops at the
    // zero or at the length, whichever comes first.
    const auto length = (size_t) juce::ByteOrder::littleEndianInt (bytes + 4);
    return std::string (bytes + 8, strnlen (bytes + 8, length));
}

/** A block as the framework writes one: "VC2!", the text's length and the text with a zero after it. */
juce::MemoryBlock blockOfText (const std::string& text)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    // Written lowest byte first, 0x56 0x43 0x32 0x21, which are the characters "VC2!".
    out.writeInt (0x21324356);
    out.writeInt ((int) text.size() + 1);
    out.write (text.data(), text.size());
    out.writeByte (0);
    return block;
}

/** Replaces the first occurrence of what with by; empty when it is not there. */
std::string replacedOnce (std::string text, const std::string& what, const std::string& by)
{
    const auto at = text.find (what);

    // An empty result tells the test that the damage found no place to go. Returning the text
    // unchanged would pass a good block off as a damaged one.
    if (at == std::string::npos)
        return {};

    return text.replace (at, what.size(), by);
}

/** Puts extra right before the second note; empty when there is none. */
std::string betweenNotes (std::string text, const std::string& extra)
{
    // The space after the name matters: "<Note " does not match the "<Notes" element that encloses
    // the notes.
    const auto first = text.find ("<Note ");
    const auto second = first != std::string::npos ? text.find ("<Note ", first + 1) : std::string::npos;

    if (second == std::string::npos)
        return {};

    return text.insert (second, extra);
}

// One way to break a good text. The function gets the text and returns a changed copy; a plain
// function pointer is enough because the lambdas capture nothing.
struct Damage
{
    // Shown with a failure through SCOPED_TRACE, to tell which entry of the table it came from.
    const char* what;
    std::string (*make) (const std::string& good);
};

// The good text holds two notes, each written as <Note .../>, and the writer's declaration.
const Damage damages[] = {
    { "a control character between two notes", [] (const std::string& t) { return betweenNotes (t, "\x01"); } },
    { "an escape character between two notes", [] (const std::string& t) { return betweenNotes (t, "\x1b"); } },
    { "a control character inside a note's attribute",
      [] (const std::string& t)
      {
          // The literal is split because a hexadecimal escape takes every hex digit that follows:
          // "\x02b" would be the one character 0x2b, a harmless "+", instead of the control
          // character and a "b".
          return replacedOnce (t, "<Note ",
                               "<Note x=\"a\x02"
                               "b\" ");
      } },
    { "a form feed after the root's name",
      [] (const std::string& t) { return replacedOnce (t, "<Velmora ", "<Velmora\x0c "); } },
    { "a duplicate attribute on a note",
      [] (const std::string& t) { return replacedOnce (t, "<Note ", "<Note q=\"1\" q=\"2\" "); } },
    { "a duplicate attribute on the root",
      [] (const std::string& t) { return replacedOnce (t, "<Velmora ", "<Velmora d=\"1\" d=\"1\" "); } },
    { "a reference to character zero",
      [] (const std::string& t) { return replacedOnce (t, "<Note ", "<Note x=\"&#0;\" "); } },
    { "a hexadecimal reference to character zero",
      [] (const std::string& t) { return replacedOnce (t, "<Note ", "<Note x=\"&#x0;\" "); } },
    { "a reference to a surrogate",
      [] (const std::string& t) { return replacedOnce (t, "<Note ", "<Note x=\"&#xD800;\" "); } },
    { "a reference past the last character",
      [] (const std::string& t) { return replacedOnce (t, "<Note ", "<Note x=\"&#1114112;\" "); } },
    { "a reference to U+FFFF in text", [] (const std::string& t) { return betweenNotes (t, "&#xFFFF;"); } },
    { "a raw U+FFFE", [] (const std::string& t) { return betweenNotes (t, "\xef\xbf\xbe"); } },
    { "a declaration without its end",
      [] (const std::string& t) { return replacedOnce (t, "encoding=\"UTF-8\"?>", "encoding=\"UTF-8\">"); } },
    { "a declaration without a version",
      [] (const std::string& t) { return replacedOnce (t, "version=\"1.0\" ", ""); } },
    { "a declaration with an unquoted version",
      [] (const std::string& t) { return replacedOnce (t, "version=\"1.0\"", "version=1.0"); } },
    { "a declaration of another version",
      [] (const std::string& t) { return replacedOnce (t, "version=\"1.0\"", "version=\"2.0\""); } },
    { "a declaration with an empty encoding",
      [] (const std::string& t) { return replacedOnce (t, "encoding=\"UTF-8\"", "encoding=\"\""); } },
    { "a declaration with something else in it", [] (const std::string& t)
      { return replacedOnce (t, "encoding=\"UTF-8\"", "encoding=\"UTF-8\" colour=\"red\""); } },
    { "a declaration with a control character",
      [] (const std::string& t) { return replacedOnce (t, "version=\"1.0\"", "version=\"1.0\"\x03"); } },
};
} // namespace

TEST (DamagedStateBlock, EachDamageIsRefusedWholeAndThePreviousStateStays)
{
    VelmoraAudioProcessor other;
    NoteEdits::addNoteAt (other.getDocument().getMainSequence(), 67, 1.0, 1.0);
    NoteEdits::addNoteAt (other.getDocument().getMainSequence(), 71, 3.0, 0.5);
    other.getSettings().mpePitchBendRange = 24;
    const auto good = textOf (stateOf (other));
    // The damages rely on the exact text: two notes to put something between, and below it the
    // declaration that several of them edit.
    ASSERT_FALSE (betweenNotes (good, " ").empty()) << good;
    // Searching backwards from position 0 can only match at the very start, so the result is 0 or
    // npos.
    ASSERT_EQ (good.rfind ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u) << good;

    for (const auto& damage : damages)
    {
        SCOPED_TRACE (damage.what);
        const auto damaged = damage.make (good);
        ASSERT_FALSE (damaged.empty());

        // A new processor for each damage, with values unlike those in the block (one note and 12
        // against two notes and 24), so that even a partly applied read would show.
        VelmoraAudioProcessor processor;
        NoteEdits::addNoteAt (processor.getDocument().getMainSequence(), 60, 0.0, 1.0);
        processor.getSettings().mpePitchBendRange = 12;
        const auto before = stateOf (processor);

        // The header is made anew for the damaged text, so its length is right and the refusal can
        // only come from the XML.
        const auto block = blockOfText (damaged);
        juce::String error;
        EXPECT_FALSE (processor.getDocument().loadStateBlock (block.getData(), (int) block.getSize(), error));
        // The exact message shows that the parser refused the text, not a later check on its
        // content.
        EXPECT_EQ (error, "state: the XML does not parse");

        // The same block again through the host's call, which reports no result; the state, the
        // notes and the flag are checked instead.
        processor.setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_EQ (blockText (stateOf (processor)), blockText (before));
        EXPECT_EQ (NoteEdits::noteCount (processor.getDocument().getMainSequence()), 1);
        EXPECT_EQ (processor.getSettings().mpePitchBendRange.load(), 12);
        EXPECT_FALSE (processor.getSettings().stateRestored.load());
    }

    // The same block undamaged reads, notes and all.
    VelmoraAudioProcessor processor;
    // Wrapped by the same helper as the damaged texts, which shows that the refusals above do not
    // come from the way the block is rebuilt.
    const auto block = blockOfText (good);
    processor.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (NoteEdits::noteCount (processor.getDocument().getMainSequence()), 2);
    EXPECT_EQ (processor.getSettings().mpePitchBendRange.load(), 24);
    EXPECT_EQ (blockText (stateOf (processor)), blockText (stateOf (other)));
}

// What the framework's writer makes of a text that holds control characters and characters past ASCII (numeric
// references, which XML allows except to character zero) reads back as it was.
TEST (DamagedStateBlock, ControlCharactersTheWriterEscapedReadBack)
{
    // Holds the control characters 1 and 0x1f, a tab, 0x7f and the euro sign 0x20ac, with plain
    // letters at both ends and in between.
    juce::String odd ("a");
    odd << juce::String::charToString (1) << "b" << juce::String::charToString (0x1f) << "\t"
        << juce::String::charToString (0x7f) << juce::String::charToString (0x20ac) << "c";

    juce::XmlElement root ("Velmora");
    root.setAttribute ("title", odd);
    // The same text goes into an attribute and into an element, as each is read back by its own
    // route.
    root.createNewChildElement ("Text")->addTextElement (odd);
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (root, block);
    const auto text = textOf (block);
    // Makes sure that the writer did escape character 1; a raw one would be damage like that in
    // the table above.
    EXPECT_NE (text.find ("&#1;"), std::string::npos) << text;

    juce::String error;
    // Only parses the block, so no processor is needed and nothing is applied.
    const auto read = ScrivetState::parseStateBlock (block.getData(), (int) block.getSize(), error);
    ASSERT_NE (read, nullptr) << error;
    EXPECT_EQ (read->getStringAttribute ("title"), odd);
    EXPECT_EQ (read->getChildByName ("Text")->getAllSubText(), odd);
}
} // namespace damagedstateblocktest
