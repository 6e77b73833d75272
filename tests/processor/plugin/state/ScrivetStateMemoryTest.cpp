/*
 * Saves and reads states of several megabytes, built from thousands of notes with curves, and
 * looks at what that leaves behind. One case measures the process's resident memory before and
 * after the message loop runs, another checks that a refused read does not alter the next save.
 * The last case needs no large state: it turns a map of extension texts into XML and back.
 */
#include "model/notes/sequence/NoteEdits.h"
#include "processor/plugin/state/ScrivetState.h"
#include "processor/plugin/state/ScrivetStateInternal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <unistd.h>
#include <vector>

using namespace velmora::processor;

namespace
{
// The second number in statm is the resident size in pages, so 25600 pages of 4096 bytes give 100.
// A file that cannot be opened or parsed gives 0.
double residentMegabytes()
{
    long pages = 0, resident = 0;

    if (auto* f = std::fopen ("/proc/self/statm", "r"))
    {
        if (std::fscanf (f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;

        std::fclose (f);
    }

    return (double) resident * (double) sysconf (_SC_PAGESIZE) / (1024.0 * 1024.0);
}

/** Notes with 32-point pitch curves: about 1.7 kB of state each. */
NoteSequence::NoteList curvedNotes (int count)
{
    NoteSequence::NoteList notes;

    for (int i = 0; i < count; ++i)
    {
        NoteData note;
        note.id = i + 1;
        note.pitch = 36 + i % 48;
        note.start = i * 0.125;

        // Dividing by 31 puts the 32 points from 0 to 1 with both ends included; adding i to the
        // sine's argument gives neighbouring notes different curves.
        for (int k = 0; k < 32; ++k)
            note.pitchPoints.emplace_back (k / 31.0, std::sin (k * 0.4 + i) * 1.5);

        notes.push_back (std::move (note));
    }

    return notes;
}
} // namespace

TEST (ScrivetStateMemory, WhatIsFreedAfterALargeStatesReadIsHandedBackWhenTheMessageLoopTurns)
{
#if ! (JUCE_LINUX && defined(__GLIBC__))
    GTEST_SKIP() << "the allocator keeps what is freed";
#else
    ScrivetState writer;
    NoteSequence written;
    written.replaceAllNotes (curvedNotes (6000));
    juce::MemoryBlock block;
    writer.writeStateBlock (written, block);
    // A block below releaseAfterBytes would not exercise the large case, so the note count must
    // keep it above.
    ASSERT_GE (block.getSize(), (size_t) releaseAfterBytes);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (releaseDelayMs + 500); // the save hands back its own

    ScrivetState state;
    NoteSequence sequence;
    juce::String error;
    ASSERT_TRUE (state.readStateBlock (block.getData(), (int) block.getSize(), sequence, {}, error)) << error;

    // the host's copies of the block, freed once the read has returned, below an allocation that stays
    std::vector<std::unique_ptr<char[]>> copies;

    // 65536 pieces of 1 kB make 64 MB. Each piece is small enough to come from the heap rather
    // than a mapping of its own, and writing to it makes its pages resident.
    for (int i = 0; i < 64 * 1024; ++i)
    {
        copies.emplace_back (new char[1024]);
        std::memset (copies.back().get(), i, 1024);
    }

    // Allocated last, so that the heap's top stays in use and clearing the copies does not by
    // itself shrink the heap.
    const std::unique_ptr<char[]> staying (new char[1024]);
    std::memset (staying.get(), 1, 1024);
    copies.clear();
    const auto freed = residentMegabytes();

    juce::MessageManager::getInstance()->runDispatchLoopUntil (releaseDelayMs + 500);
    // Asks for 40 of the 64 MB, which leaves room for fragments and for whatever else the process
    // allocates meanwhile.
    EXPECT_LT (residentMegabytes(), freed - 40.0);
#endif
}

TEST (ScrivetStateMemory, ALargeReadThatIsRefusedLeavesTheNextSaveAsItWas)
{
    ScrivetState state;
    NoteSequence sequence;
    sequence.replaceAllNotes (curvedNotes (6000));
    juce::MemoryBlock first;
    state.writeStateBlock (sequence, first);
    ASSERT_GE (first.getSize(), (size_t) releaseAfterBytes);

    juce::String error;
    ASSERT_TRUE (state.readStateBlock (first.getData(), (int) first.getSize(), sequence, {}, error)) << error;
    // The save after a good read is the reference for the comparison below, not the block that was
    // read.
    juce::MemoryBlock loaded;
    state.writeStateBlock (sequence, loaded);

    // as large, with its root left open: not a state
    juce::MemoryBlock broken (first);
    auto* text = static_cast<char*> (broken.getData());
    const auto end = broken.getSize() - 2; // the root's closing '>' before the final zero
    ASSERT_EQ (text[end], '>');
    // Overwriting one character keeps the size and the length in the header, so only the XML is
    // broken and the block is still a large one.
    text[end] = ' ';
    EXPECT_FALSE (state.readStateBlock (broken.getData(), (int) broken.getSize(), sequence, {}, error));

    juce::MemoryBlock after;
    state.writeStateBlock (sequence, after);
    EXPECT_EQ (after, loaded);
    EXPECT_EQ (NoteEdits::noteCount (sequence), 6000);
}

// The extensions' data is written as it always was: one "E" for each entry, in the order of their ids, each with
// its id and its text.
TEST (ScrivetStateMemory, ExtensionDataIsWrittenInTheOrderOfItsIds)
{
    // Listed out of order on purpose. The quotes and the "<" have to be escaped, and "c" shows
    // that an entry with an empty text is still written and read back.
    const std::map<juce::String, juce::String> data { { "b.two", "2 < 3" }, { "a.one", "{\"x\":1}" }, { "c", "" } };
    const auto element = scrivetxml::extensionDataToXml (data);
    ASSERT_NE (element, nullptr);
    EXPECT_EQ (element->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()),
               "<ExtScrivetData><E id=\"a.one\">{&quot;x&quot;:1}</E><E id=\"b.two\">2 &lt; 3</E><E id=\"c\"></E>"
               "</ExtScrivetData>");
    EXPECT_EQ (scrivetxml::extensionDataFromXml (*element), data);
    // With no entries there is no element at all, rather than an empty one.
    EXPECT_EQ (scrivetxml::extensionDataToXml ({}), nullptr);
}
