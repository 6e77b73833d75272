// The built plug-in in the framework's hosts with a song large enough for its state to come as the packed chunk: a
// fresh instance restores the saved chunk to the same notes; states written before the chunk was packed, with the
// `Velmora` root and the older `Corvane` one, load to the same model; a damaged or hostile chunk is refused and the
// instance keeps its state.

#include <gtest/gtest.h>

#include "support/HostedPluginFixture.h"

#include "model/notes/text/NotesXml.h"
#include "processor/plugin/state/ScrivetChunk.h"

#include <zstd.h>

#include <cmath>

using namespace velmora::processor;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace statechunkhostingtest
{
using testsupport::PluginFormatKind;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr int noteCount = 2000;

std::vector<NoteData> curvedNotes()
{
    std::vector<NoteData> notes;

    for (int i = 0; i < noteCount; ++i)
    {
        NoteData note;
        note.id = i + 1;
        note.pitch = 36 + (i * 7) % 48;
        note.start = i * 0.125;
        note.length = 1.75;
        note.velocity = 40 + i % 80;

        for (int k = 0; k < 32; ++k)
            note.pitchPoints.emplace_back (k / 31.0, std::sin (k / 31.0 * 12.56637 + i) * 1.5);

        notes.push_back (std::move (note));
    }

    return notes;
}

std::unique_ptr<juce::AudioPluginInstance> loadVelmora (PluginFormatKind kind)
{
    juce::String error;
    auto instance = testsupport::loadBuiltPlugin (kind, "Velmora", "Velmora", sampleRate, blockSize, error);
    EXPECT_NE (instance, nullptr) << error;
    return instance;
}

/** The plug-in's own bytes in a host state: the VST3 component's state, or the LV2 state string's block. */
juce::MemoryBlock chunkOf (PluginFormatKind kind, const juce::MemoryBlock& hostState)
{
    if (kind == PluginFormatKind::vst3)
        return testsupport::withoutWrapperData (testsupport::vst3ComponentState (hostState));

    juce::MemoryBlock chunk;
    const auto text = testsupport::lv2PluginStateText (hostState);

    if (! text.has_value() || ! chunk.fromBase64Encoding (text->trim()))
        chunk.reset();

    return chunk;
}

/** The host state with the plug-in's own bytes replaced. */
juce::MemoryBlock withChunk (PluginFormatKind kind, const juce::MemoryBlock& hostState, const juce::MemoryBlock& chunk)
{
    return kind == PluginFormatKind::vst3 ? testsupport::withVst3ComponentState (hostState, chunk)
                                          : testsupport::withLv2PluginStateText (hostState, chunk.toBase64Encoding());
}

/** The plug-in's state as the host saves it, as one line of text without "dirty" (which a load sets). */
juce::String savedText (PluginFormatKind kind, juce::AudioPluginInstance& instance)
{
    auto inner = testsupport::unwrapPluginState (kind, testsupport::hostSavedState (instance));

    if (inner == nullptr)
        return {};

    inner->removeAttribute ("dirty");
    return inner->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
}

juce::String notesText (const juce::XmlElement& root)
{
    const auto* notes = root.getChildByName ("Notes");
    return notes != nullptr ? notes->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                            : juce::String();
}

/** An instance holding the curved song, the host state it saves, and its saved text. */
struct Song
{
    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::MemoryBlock hostState;
    juce::String text;
};

Song songIn (PluginFormatKind kind)
{
    Song song;
    song.instance = loadVelmora (kind);

    if (song.instance != nullptr)
    {
        testsupport::loadNotesThroughState (*song.instance, kind, {}, curvedNotes());
        song.hostState = testsupport::hostSavedState (*song.instance);
        song.text = savedText (kind, *song.instance);
    }

    return song;
}

void putWord32 (juce::MemoryBlock& block, size_t at, juce::uint32 value)
{
    const auto v = juce::ByteOrder::swapIfBigEndian (value);
    std::memcpy (static_cast<char*> (block.getData()) + at, &v, sizeof (v));
}

class StateChunkHosting : public testing::TestWithParam<PluginFormatKind>
{
};
} // namespace

TEST_P (StateChunkHosting, ALargeSongComesBackFromItsPackedChunkInAFreshInstance)
{
    const auto kind = GetParam();
    auto song = songIn (kind);
    ASSERT_NE (song.instance, nullptr);

    // what the host keeps is the packed chunk, far smaller than the plain block
    const auto chunk = chunkOf (kind, song.hostState);
    ASSERT_TRUE (scrivetchunk::isPacked (chunk.getData(), chunk.getSize()));
    juce::MemoryBlock plain;
    juce::String error;
    ASSERT_TRUE (scrivetchunk::unpack (chunk.getData(), chunk.getSize(), plain, error)) << error;
    EXPECT_LT (chunk.getSize() * 5, plain.getSize());

    auto fresh = loadVelmora (kind);
    ASSERT_NE (fresh, nullptr);
    fresh->setStateInformation (song.hostState.getData(), (int) song.hostState.getSize());
    EXPECT_EQ (savedText (kind, *fresh), song.text);

    // the notes are those the song was given, curves and all
    const auto root = testsupport::unwrapPluginState (kind, testsupport::hostSavedState (*fresh));
    ASSERT_NE (root, nullptr);
    const auto* notes = root->getChildByName ("Notes");
    ASSERT_NE (notes, nullptr);
    ASSERT_EQ (notes->getNumChildElements(), noteCount);
    const auto given = curvedNotes();

    for (const int i : { 0, 1, 999, noteCount - 1 })
    {
        const auto read = noteFromXml (*notes->getChildElement (i));
        EXPECT_EQ (read.pitch, given[(size_t) i].pitch) << i;
        EXPECT_EQ (read.start, given[(size_t) i].start) << i;
        ASSERT_EQ (read.pitchPoints.size(), given[(size_t) i].pitchPoints.size()) << i;

        for (size_t k = 0; k < read.pitchPoints.size(); ++k)
        {
            EXPECT_EQ (read.pitchPoints[k].t, given[(size_t) i].pitchPoints[k].t) << i << " " << k;
            EXPECT_EQ (read.pitchPoints[k].value, given[(size_t) i].pitchPoints[k].value) << i << " " << k;
        }
    }
}

TEST_P (StateChunkHosting, AStateWrittenBeforeThePackedChunkLoadsToTheSameModel)
{
    const auto kind = GetParam();
    auto song = songIn (kind);
    ASSERT_NE (song.instance, nullptr);
    const auto savedRoot = testsupport::unwrapPluginState (kind, song.hostState);
    ASSERT_NE (savedRoot, nullptr);

    for (const char* rootTag : { "Velmora", "Corvane" })
    {
        // the plain block ("VC2!") with the song, as earlier builds wrote it
        juce::XmlElement old (*savedRoot);
        old.setTagName (rootTag);
        const auto oldState = testsupport::rewrapPluginState (kind, song.hostState, old);
        const auto oldChunk = chunkOf (kind, oldState);
        ASSERT_GT (oldChunk.getSize(), 4u) << rootTag;
        ASSERT_EQ (juce::ByteOrder::littleEndianInt (oldChunk.getData()), 0x21324356u) << rootTag;

        auto fresh = loadVelmora (kind);
        ASSERT_NE (fresh, nullptr);
        fresh->setStateInformation (oldState.getData(), (int) oldState.getSize());
        EXPECT_EQ (savedText (kind, *fresh), song.text) << rootTag;
    }
}

TEST_P (StateChunkHosting, ADamagedOrHostileChunkIsRefusedAndTheStateKept)
{
    const auto kind = GetParam();
    auto song = songIn (kind);
    ASSERT_NE (song.instance, nullptr);
    const auto chunk = chunkOf (kind, song.hostState);
    ASSERT_TRUE (scrivetchunk::isPacked (chunk.getData(), chunk.getSize()));

    // a frame that holds far more than its piece could: 64 MiB of zeros behind the header of a 1 MiB text
    const auto bomb = []
    {
        constexpr size_t zeros = (size_t) 64 * 1024 * 1024;
        const std::vector<char> input (zeros, 0);
        juce::MemoryBlock frame (ZSTD_compressBound (zeros), false);
        const auto frameSize = ZSTD_compress (frame.getData(), frame.getSize(), input.data(), zeros, 1);
        juce::MemoryBlock block (16, true);
        block.copyFrom ("VCZ!", 0, 4);
        putWord32 (block, 4, 1024 * 1024);
        putWord32 (block, 8, 1);
        putWord32 (block, 12, (juce::uint32) frameSize);
        block.append (frame.getData(), frameSize);
        return block;
    }();

    const auto damaged = [&chunk] (size_t at)
    {
        juce::MemoryBlock block (chunk);
        static_cast<char*> (block.getData())[at] ^= 0x20;
        return block;
    };

    juce::MemoryBlock huge (chunk);
    putWord32 (huge, 4, 0x7fffff00u); // more text than the reader takes

    const std::vector<std::pair<const char*, juce::MemoryBlock>> cases {
        { "cut in half", juce::MemoryBlock (chunk.getData(), chunk.getSize() / 2) },
        { "header only", juce::MemoryBlock (chunk.getData(), 12) },
        { "a byte in its last frame changed", damaged (chunk.getSize() - 100) },
        { "a byte in its first frame changed", damaged (chunk.getSize() / 3) },
        { "text too large", huge },
        { "a decompression bomb", bomb },
    };

    auto instance = loadVelmora (kind);
    ASSERT_NE (instance, nullptr);
    instance->setStateInformation (song.hostState.getData(), (int) song.hostState.getSize());

    for (const auto& [name, hostile] : cases)
    {
        const auto hostState = withChunk (kind, song.hostState, hostile);
        ASSERT_FALSE (hostState.isEmpty()) << name;
        instance->setStateInformation (hostState.getData(), (int) hostState.getSize());
        EXPECT_EQ (savedText (kind, *instance), song.text) << name;
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, StateChunkHosting, testing::Values (PluginFormatKind::vst3, PluginFormatKind::lv2),
                          [] (const testing::TestParamInfo<PluginFormatKind>& info)
                          { return info.param == PluginFormatKind::vst3 ? "Vst3" : "Lv2"; });
} // namespace statechunkhostingtest
