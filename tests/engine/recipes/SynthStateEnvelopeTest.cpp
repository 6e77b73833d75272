// The two envelopes around a hosted Serum 2's patch: the VST3 host's state block and Serum 2's component state.
// Hand-built states, one per message; a state built by tests/scripts/make-serum-fixture.py (python3-cbor2, the zstd
// tool and hashlib's MD5) read and written back; and a hostile size that must allocate nothing.

#include "engine/recipes/SynthStateEnvelope.h"

#include "support/AllocationCounter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <zstd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace synthstateenvelopetest
{
using namespace velmora::engine::recipes;

using Bytes = std::vector<std::uint8_t>;

// Adds the characters alone, with neither a length nor a terminator, so a caller whose layout
// needs one appends it itself.
void appendText (Bytes& bytes, const std::string& text) { bytes.insert (bytes.end(), text.begin(), text.end()); }

void appendWord (Bytes& bytes, std::uint64_t word, int size)
{
    // Lowest byte first: 10 in 4 bytes becomes 0A 00 00 00, and 0x80000000 becomes 00 00 00 80.
    // Bits above the given size are dropped.
    for (int i = 0; i < size; ++i)
        bytes.push_back ((std::uint8_t) (word >> (8 * i)));
}

juce::MemoryBlock blockOf (const Bytes& bytes) { return { bytes.data(), bytes.size() }; }

Bytes bytesOf (const juce::MemoryBlock& block)
{
    // Copies the block into a vector so that EXPECT_EQ can compare by value and print the bytes.
    // An empty block gives an empty vector.
    const auto* data = static_cast<const std::uint8_t*> (block.getData());
    return { data, data + block.getSize() };
}

/** "VC2!", a length word and the text (the length is the text's unless given). */
juce::MemoryBlock vst3Block (const std::string& text, std::int64_t length = -1)
{
    Bytes bytes;
    appendText (bytes, "VC2!");
    // Any negative length stands for "not given". The parameter has 64 bits so that 0x80000000
    // arrives as a positive number; in a 32-bit int it would turn negative and be replaced by the
    // text's own size.
    appendWord (bytes, length < 0 ? text.size() : (std::uint64_t) length, 4);
    appendText (bytes, text);
    return blockOf (bytes);
}

Bytes zstdPacked (const Bytes& data)
{
    // The buffer starts at zstd's worst case for this input and is then cut to the size really
    // written. Without the cut, zeros after the frame would become part of the component and of
    // every hash taken over it.
    Bytes packed (ZSTD_compressBound (data.size()));
    packed.resize (ZSTD_compress (packed.data(), packed.size(), data.data(), data.size(), 3));
    return packed;
}

/** Serum 2's layout around a JSON header and packed bytes, with the unpacked size word given. */
Bytes serumComponent (const std::string& json, std::uint32_t unpackedSize, const Bytes& packed,
                      std::uint32_t extraWord = 2)
{
    // With L bytes of JSON, the fields lie at 0 (magic), 8 (zero byte), 9 (L in 8 bytes), 17
    // (JSON), 17 + L (unpacked size), 21 + L (extra word) and 25 + L (packed bytes). An empty JSON
    // and no packed bytes therefore give 25 bytes, the smallest header. Nothing checks the sizes
    // against the packed bytes, which lets a case announce a wrong one.
    Bytes bytes;
    appendText (bytes, "XferJson");
    bytes.push_back (0);
    appendWord (bytes, json.size(), 8);
    appendText (bytes, json);
    appendWord (bytes, unpackedSize, 4);
    appendWord (bytes, extraWord, 4);
    bytes.insert (bytes.end(), packed.begin(), packed.end());
    return bytes;
}

Bytes serumComponentOf (const Bytes& cbor)
{
    // Here the announced size is the true one, so a component made this way can fail only for what
    // its CBOR holds.
    return serumComponent ("{}", (std::uint32_t) cbor.size(), zstdPacked (cbor));
}

juce::String vst3Text (const Bytes& component)
{
    // JUCE's Base64 text isn't the standard one: it starts with the byte count and a dot. No bytes
    // give "0.", and 4 bytes give "4." and 6 characters, since 32 bits need six groups of 6. The
    // hand-written elements in the tests follow the same form.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <VST3PluginState><IComponent>"
           + blockOf (component).toBase64Encoding()
           + "</IComponent><IEditController>0.</IEditController></VST3PluginState>";
}

juce::MemoryBlock vst3StateAround (const Bytes& component) { return vst3Block (vst3Text (component).toStdString()); }

// Its 4 bytes are the unpacked size that the cases below state correctly, or miss by one with 3
// and 5.
const Bytes smallMap { 0xA1, 0x61, 'a', 0x01 }; // {"a": 1}

juce::File fixtureScript() { return testsupport::sourceFolder().getChildFile ("tests/scripts/make-serum-fixture.py"); }

juce::String python3()
{
    const juce::File system ("/usr/bin/python3");
    return system.existsAsFile() ? system.getFullPathName() : juce::String ("python3");
}

/** The script's fixtures, made in a fresh folder. */
struct ScriptFixture
{
    ScriptFixture()
    {
        // Starts as a failure, so a run that never reports an exit code leaves the fixture marked
        // as not made.
        int exitCode = -1;
        output = testsupport::runTool ({ python3(), fixtureScript().getFullPathName(), temp.folder.getFullPathName() },
                                       &exitCode);
        // ASSERT macros return from a void function and can't be used in a constructor, so the
        // result is kept here. A test has to check it before it reads a file, and can print the
        // script's output as the reason.
        made = exitCode == 0;
    }

    juce::MemoryBlock file (const char* name) const
    {
        // The result of the load isn't checked: a missing file comes back as an empty block, which
        // then fails the comparison it is used in.
        juce::MemoryBlock block;
        temp.folder.getChildFile (name).loadFileAsData (block);
        return block;
    }

    /** hashlib's MD5 of the bytes, as the script prints it. */
    juce::String md5 (const void* data, size_t size) const
    {
        // The script hashes a file, so the bytes go through one in the fixture's own folder,
        // replaced at each call. The trim takes off the line end that follows the printed digits,
        // which would spoil the comparison.
        const auto file = temp.folder.getChildFile ("hashed.bin");
        file.replaceWithData (data, size);
        return testsupport::runTool ({ python3(), fixtureScript().getFullPathName(), "md5", file.getFullPathName() })
            .trim();
    }

    testsupport::TemporaryFolder temp;
    juce::String output;
    bool made = false;
};

struct SerumParts
{
    // The fields as they are stored: the packed bytes are still compressed, and the sizes are what
    // the component claims.
    std::uint64_t jsonLength = 0;
    Bytes json;
    std::uint32_t unpackedSize = 0, extraWord = 0;
    Bytes packed;
};

SerumParts partsOf (const juce::MemoryBlock& component)
{
    const auto bytes = bytesOf (component);
    SerumParts parts;
    // Reads a word stored lowest byte first by starting at its highest byte: 0A 00 00 00 gives 10.
    // There is no bounds check, so partsOf must be given a whole component of at least 25 + L
    // bytes.
    const auto word = [&] (size_t at, int size)
    {
        std::uint64_t value = 0;
        for (int i = size - 1; i >= 0; --i)
            value = (value << 8) | bytes[at + (size_t) i];
        return value;
    };

    // The magic and the zero byte take up bytes 0 to 8 and are skipped without a check. The length
    // at 9 has to be read first, as the place of every later field depends on it.
    parts.jsonLength = word (9, 8);
    const auto l = (size_t) parts.jsonLength;
    parts.json.assign (bytes.begin() + 17, bytes.begin() + 17 + (std::ptrdiff_t) l);
    parts.unpackedSize = (std::uint32_t) word (17 + l, 4);
    parts.extraWord = (std::uint32_t) word (21 + l, 4);
    parts.packed.assign (bytes.begin() + 25 + (std::ptrdiff_t) l, bytes.end());
    return parts;
}

/** The XML of a state block outside its IComponent element's text. */
juce::String outsideComponent (const juce::String& xml)
{
    // Both markers are kept, so a changed tag shows up as a difference, and the bar marks where
    // the component's text was left out.
    return xml.upToFirstOccurrenceOf ("<IComponent>", true, false) + "|"
           + xml.fromFirstOccurrenceOf ("</IComponent>", true, false);
}

TEST (SynthStateEnvelope, HostStateBlocksFailWithTheirMessages)
{
    const std::string isntVst3 = "this synth's state isn't the VST3 kind recipes read (load the VST3 version)";
    const std::string noComponent = "the synth's state has no component part";
    const std::string unreadable = "couldn't read the synth's state";

    // The cases follow the reading order: magic, length, element, Base64 text, then the component
    // inside. Each is valid up to the step it is meant to fail at. "4000000000.AB" announces 4
    // billion bytes while two characters carry 12 bits, and "0." decodes well to no bytes, so its
    // message comes from the Serum 2 step.
    const struct Case
    {
        const char* what;
        juce::MemoryBlock state;
        std::string message;
    } cases[] = {
        { "empty", {}, isntVst3 },
        { "8 bytes: the header without its text byte", vst3Block ("", 1), isntVst3 },
        { "another magic",
          []
          {
              auto b = vst3Block ("<IComponent>0.</IComponent>");
              // Byte 3 is the "!" of the magic. The rest stays readable, so if the magic were not
              // checked, this state would get as far as "not a Serum 2 state" and show a different
              // message.
              static_cast<char*> (b.getData())[3] = '?';
              return b;
          }(),
          isntVst3 },
        { "a length of 10 with 9 bytes of text", vst3Block ("123456789", 10), "a damaged synth state" },
        { "a length of 2^31", vst3Block ("x", 0x80000000u), "a damaged synth state" },
        { "9 bytes: one byte of text", vst3Block ("x"), noComponent },
        { "no closing marker", vst3Block ("<IComponent>4.AAAAAA"), noComponent },
        { "the closing marker first", vst3Block ("</IComponent><IComponent>0."), noComponent },
        { "an empty element", vst3Block ("<IComponent></IComponent>"), unreadable },
        { "a count that the text cannot carry", vst3Block ("<IComponent>4000000000.AB</IComponent>"), unreadable },
        { "a negative count", vst3Block ("<IComponent>-1.AB</IComponent>"), unreadable },
        { "an empty component", vst3Block ("<IComponent>0.</IComponent>"), "not a Serum 2 state" },
    };

    for (const auto& c : cases)
    {
        // New objects for each case, so that a message or a part left by the case before can't
        // make this one pass.
        Vst3SynthState vst3;
        SerumState serum;
        juce::String message;
        EXPECT_FALSE (readVst3ComponentState (c.state, vst3, serum, message)) << c.what;
        EXPECT_EQ (message.toStdString(), c.message) << c.what;
    }

    // The text after the declared length is ignored, and the element's text is the component.
    Vst3SynthState vst3;
    juce::String message = "untouched";
    const auto text = vst3Text (serumComponentOf (smallMap)).toStdString();
    // The length is passed explicitly, because vst3Block would otherwise count the junk as text.
    // The preset message shows that a successful read doesn't write to it.
    ASSERT_TRUE (readVst3Envelope (vst3Block (text + "trailing junk", (std::int64_t) text.size()), vst3, message));
    EXPECT_EQ (message, "untouched");
    EXPECT_EQ (vst3.xml.toStdString(), text);
    EXPECT_EQ (bytesOf (vst3.component), serumComponentOf (smallMap));
}

TEST (SynthStateEnvelope, SerumComponentsFailWithTheirMessages)
{
    const std::string notSerum = "not a Serum 2 state";
    const std::string unexpectedSize = "a Serum 2 state of an unexpected size";
    const std::string unpackFailed = "couldn't unpack Serum 2's state";
    const std::string unreadable = "couldn't read Serum 2's state";
    const auto packedMap = zstdPacked (smallMap);

    // Takes its bytes by value and returns the changed copy. The offsets used below are 7 for the
    // last letter of the magic, 8 for the zero byte, and 9 and 16 for the lowest and highest byte
    // of the JSON length.
    auto withByte = [] (Bytes bytes, size_t at, std::uint8_t value)
    {
        bytes[at] = value;
        return bytes;
    };
    auto mapThenOneByte = smallMap;
    mapThenOneByte.push_back (0x00);

    // A JSON length of 3 in a component of 27 bytes would need 17 + 3 + 8 = 28. The byte 0x80 at
    // 16 sets the top bit of the length, which a signed 64-bit number would show as negative.
    // 67,108,864 is 64 MiB, the largest size let through, so that case fails one step later, at a
    // frame that holds 4 bytes. The array is well-formed CBOR and is refused for not being a map.
    const struct Case
    {
        const char* what;
        Bytes component;
        std::string message;
    } cases[] = {
        { "24 bytes",
          []
          {
              // The smallest header has 25 bytes, so taking one off lands just below the limit.
              auto b = serumComponent ("", 1, {});
              b.pop_back();
              return b;
          }(),
          notSerum },
        { "another magic", withByte (serumComponent ("", 1, packedMap), 7, 'N'), notSerum },
        { "no zero byte after the magic", withByte (serumComponent ("", 1, packedMap), 8, 1), notSerum },
        { "a JSON length one beyond the data", withByte (serumComponent ("{}", 1, {}), 9, 3),
          "a damaged Serum 2 state" },
        { "a JSON length of 2^63", withByte (serumComponent ("{}", 1, {}), 16, 0x80), "a damaged Serum 2 state" },
        { "an unpacked size of 0", serumComponent ("{}", 0, packedMap), unexpectedSize },
        { "an unpacked size of 67,108,865", serumComponent ("{}", 67108865u, packedMap), unexpectedSize },
        { "an unpacked size of 67,108,864 (past the size check)", serumComponent ("{}", 67108864u, packedMap),
          unpackFailed },
        { "25 bytes with L 0 and U 1", serumComponent ("", 1, {}), unpackFailed },
        { "bytes that are no zstd frame", serumComponent ("{}", 4, { 1, 2, 3, 4, 5, 6, 7, 8, 9 }), unpackFailed },
        { "a frame cut short", serumComponent ("{}", 4, Bytes (packedMap.begin(), packedMap.end() - 2)), unpackFailed },
        { "an unpacked size one above the frame's", serumComponent ("{}", 5, packedMap), unpackFailed },
        { "an unpacked size one below the frame's", serumComponent ("{}", 3, packedMap), unpackFailed },
        { "a root that is an array", serumComponentOf ({ 0x82, 0x01, 0x02 }), unreadable },
        { "a map and one byte more", serumComponentOf (mapThenOneByte), unreadable },
        { "bytes that are no CBOR", serumComponentOf ({ 0xFF, 0xFF }), unreadable },
    };

    for (const auto& c : cases)
    {
        SerumState serum;
        juce::String message;
        EXPECT_FALSE (unpackSerumState (blockOf (c.component), serum, message)) << c.what;
        EXPECT_EQ (message.toStdString(), c.message) << c.what;

        // The same component inside a host state block fails with the same message.
        Vst3SynthState vst3;
        juce::String wrapped;
        EXPECT_FALSE (readVst3ComponentState (vst3StateAround (c.component), vst3, serum, wrapped)) << c.what;
        EXPECT_EQ (wrapped, message) << c.what;
    }

    // The packed bytes may go on with a zstd skippable frame (as a plug-in framework's trailer can be kept).
    auto skipped = serumComponent ("{}", 4, packedMap);
    const Bytes skippable { 0x50, 0x2A, 0x4D, 0x18, 3, 0, 0, 0, 'x', 'y', 'z' };
    // The announced size stays 4: it counts the map alone, and the frame added here contributes
    // nothing to the unpacked bytes.
    skipped.insert (skipped.end(), skippable.begin(), skippable.end());
    SerumState withSkippable;
    juce::String skippedMessage;
    EXPECT_TRUE (unpackSerumState (blockOf (skipped), withSkippable, skippedMessage)) << skippedMessage;
    EXPECT_EQ (bytesOf (encodeCborToBlock (withSkippable.root)), smallMap);

    // The smallest readable component: the header, the extra word as it was, the map.
    SerumState serum;
    juce::String message = "untouched";
    // 7 differs from the 2 that serumComponent writes by default, so the check on the extra word
    // shows that it is read from the component and isn't a constant.
    ASSERT_TRUE (unpackSerumState (blockOf (serumComponent ("", 4, packedMap, 7)), serum, message));
    EXPECT_EQ (message, "untouched");
    EXPECT_EQ (serum.json.getSize(), 0u);
    EXPECT_EQ (serum.extraWord, 7u);
    EXPECT_EQ (bytesOf (encodeCborToBlock (serum.root)), smallMap);
}

TEST (SynthStateEnvelope, AHostileSizeFailsBeforeAnythingIsAllocated)
{
    // 30 bytes that announce a 64 MiB patch: the message of the unpack, and no more allocations than a state that
    // fails at the size check (only the message's text).
    Bytes hostile = serumComponent ("", maxSerumUnpackedSize, { 0x28, 0xB5, 0x2F, 0xFD, 0x00 });
    ASSERT_EQ (hostile.size(), 30u);
    // One byte above the limit, so this one stops at the size check. It is as long as the hostile
    // one, which leaves the step that refuses it as the difference between the two runs.
    const auto refused = serumComponent ("", maxSerumUnpackedSize + 1, { 0x28, 0xB5, 0x2F, 0xFD, 0x00 });

    const auto allocations = [] (const Bytes& component, juce::String& message)
    {
        const auto block = blockOf (component);
        SerumState serum;
        // Counting starts after the block and the state exist, so their own allocations stay out.
        // Malloc is counted along with new because JUCE's memory blocks take their storage through
        // malloc.
        testsupport::ScopedAllocationCounter counter (testsupport::ScopedAllocationCounter::Calls::newAndMalloc);
        EXPECT_FALSE (unpackSerumState (block, serum, message));
        return counter.count();
    };

    juce::String hostileMessage, refusedMessage;
    const auto hostileCount = allocations (hostile, hostileMessage);
    const auto refusedCount = allocations (refused, refusedMessage);
    EXPECT_EQ (hostileMessage, "couldn't unpack Serum 2's state");
    EXPECT_EQ (refusedMessage, "a Serum 2 state of an unexpected size");
    // The counts are compared with each other and not with zero, because setting a message
    // allocates too. A buffer for the announced 64 MiB would put the hostile count above the
    // refused one.
    EXPECT_EQ (hostileCount, refusedCount);
}

TEST (SynthStateEnvelope, TheScriptsStateReadsAndWritesBackUnchanged)
{
    const ScriptFixture fixture;
    ASSERT_TRUE (fixture.made) << fixture.output;
    const auto state = fixture.file ("state.bin");
    const auto component = fixture.file ("component.bin");
    const auto patch = fixture.file ("patch.cbor");
    const auto before = partsOf (component);

    Vst3SynthState vst3;
    SerumState serum;
    juce::String message = "untouched";
    ASSERT_TRUE (readVst3ComponentState (state, vst3, serum, message)) << message;
    EXPECT_EQ (message, "untouched");
    EXPECT_EQ (bytesOf (vst3.component), bytesOf (component));
    EXPECT_EQ (bytesOf (serum.json), before.json);
    EXPECT_EQ (serum.extraWord, 2u);
    ASSERT_EQ (serum.root.kind, CborKind::map);
    EXPECT_NE (cborMapFind (serum.root, "ModSlot0"), nullptr);
    // Encoding the tree gives back the script's bytes exactly, so reading loses neither the order
    // of the entries nor the form their values were written in.
    EXPECT_EQ (bytesOf (encodeCborToBlock (serum.root)), bytesOf (patch));

    // The script's hash is hashlib's MD5 of the zstd tool's frame, and the framework's MD5 agrees with it.
    const auto jsonText = juce::String::fromUTF8 ((const char*) before.json.data(), (int) before.json.size());
    // The hash is the 32 hex digits right after the marker. It covers the packed bytes as stored,
    // not the CBOR inside them.
    const auto scriptHash = jsonText.fromFirstOccurrenceOf ("\"hash\":\"", false, false).substring (0, 32);
    EXPECT_EQ (scriptHash, juce::MD5 (before.packed.data(), before.packed.size()).toHexString());

    const auto packed = packSerumState (serum);
    ASSERT_GT (packed.getSize(), 0u);
    // A copy, because the vst3 that was read must stay as it was for the last check of this test.
    Vst3SynthState written = vst3;
    written.component = packed;
    const auto newState = writeVst3ComponentState (written);

    Vst3SynthState vst3Again;
    SerumState serumAgain;
    ASSERT_TRUE (readVst3ComponentState (newState, vst3Again, serumAgain, message)) << message;
    EXPECT_EQ (outsideComponent (vst3Again.xml), outsideComponent (vst3.xml));
    EXPECT_EQ (bytesOf (vst3Again.component), bytesOf (packed));

    const auto after = partsOf (packed);
    // The loop below uses one index for both JSON texts, so a different size has to end the test
    // here. The sizes match because 32 digits replace 32 digits.
    ASSERT_EQ (after.json.size(), before.json.size());
    const std::string markerText = "\"hash\":\"";
    // The position just after the marker. If the marker were missing, the search would give the
    // end of the JSON and this sum would lie beyond it, which the next assertion catches before
    // anything is read there.
    const auto marker =
        (size_t) (std::search (before.json.begin(), before.json.end(), markerText.begin(), markerText.end())
                  - before.json.begin())
        + markerText.size();
    ASSERT_LT (marker, before.json.size());
    const auto newHash = juce::String::fromUTF8 ((const char*) after.json.data() + marker, 32);

    for (size_t i = 0; i < before.json.size(); ++i)
        if (i < marker || i >= marker + 32)
            EXPECT_EQ (after.json[i], before.json[i]) << "JSON byte " << i;

    // The packer's digits are checked by hashlib, so a fault in the framework's MD5 couldn't
    // confirm itself. The packed bytes aren't compared with the script's; they are hashed here and
    // unpacked through serumAgain.
    EXPECT_EQ (newHash, fixture.md5 (after.packed.data(), after.packed.size()));
    EXPECT_EQ (after.jsonLength, before.jsonLength);
    EXPECT_EQ (after.extraWord, before.extraWord);
    EXPECT_EQ (after.unpackedSize, before.unpackedSize);
    EXPECT_EQ (bytesOf (encodeCborToBlock (serumAgain.root)), bytesOf (patch));

    // The whole state reads back the same way, and the state bytes handed in were never changed.
    EXPECT_EQ (bytesOf (state), bytesOf (fixture.file ("state.bin")));
    // Writing back what was read, with no change in between, has to give the same block byte for
    // byte.
    EXPECT_EQ (bytesOf (writeVst3ComponentState (vst3)), bytesOf (state));
}

TEST (SynthStateEnvelope, PackingRewritesOnlyAWholeHash)
{
    const std::string digitsAfter = "0123456789abcdef0123456789abcdef";
    const std::string accented = "\xC3\xA9"; // é, two bytes and one character

    std::string accents32;
    for (int i = 0; i < 32; ++i)
        accents32 += accented;

    // The rewrite replaces 32 characters, not 32 bytes. In the accented case 64 bytes give way to
    // 32 digits, so the JSON gets shorter and its length word has to be taken after the rewrite.
    // With 31 characters there is no whole hash, and the JSON stays as it is.
    const struct Case
    {
        const char* what;
        std::string json;
        bool rewritten;
        std::string prefix, suffix; // around the 32 new digits, when rewritten
    } cases[] = {
        { "no marker, in UTF-8", "{\"name\":\"Zo\xC3\xAB\"}", false, {}, {} },
        { "empty", "", false, {}, {} },
        { "31 characters after the marker", "{\"hash\":\"" + digitsAfter.substr (0, 31), false, {}, {} },
        { "exactly 32 after it", "\"hash\":\"" + digitsAfter, true, "\"hash\":\"", "" },
        { "32 characters of two bytes each", "{\"hash\":\"" + accents32 + "\"}", true, "{\"hash\":\"", "\"}" },
        { "only the first of two markers", "{\"hash\":\"" + digitsAfter + "\",\"hash\":\"" + digitsAfter + "\"}", true,
          "{\"hash\":\"", "\",\"hash\":\"" + digitsAfter + "\"}" },
        { "bytes that are no UTF-8 stay", "\xFF{\"hash\":\"" + digitsAfter + "\"}\xFE", true, "\xFF{\"hash\":\"",
          "\"}\xFE" },
    };

    for (const auto& c : cases)
    {
        SerumState serum;
        serum.json.replaceAll (c.json.data(), c.json.size());
        // Four different bytes, so a swapped order or a cut-off half would show.
        serum.extraWord = 0xA1B2C3D4u;
        // A map keeps its keys and values in turn in one list of children, so two children make
        // one entry. The second is left at its default kind, which is written as the null byte F6.
        serum.root.kind = CborKind::map;
        serum.root.children.resize (2);
        serum.root.children[0].kind = CborKind::textString;
        serum.root.children[0].bytes.replaceAll ("a", 1);

        const auto packed = packSerumState (serum);
        ASSERT_GT (packed.getSize(), 0u) << c.what;
        const auto parts = partsOf (packed);
        const std::string json (parts.json.begin(), parts.json.end());
        const auto hash = juce::MD5 (parts.packed.data(), parts.packed.size()).toHexString().toStdString();

        // The expected hash is computed from the packed bytes found in the result, so the test
        // doesn't depend on the exact frame zstd makes.
        EXPECT_EQ (json, c.rewritten ? c.prefix + hash + c.suffix : c.json) << c.what;
        EXPECT_EQ (parts.jsonLength, json.size()) << c.what;
        EXPECT_EQ (parts.extraWord, 0xA1B2C3D4u) << c.what;

        SerumState back;
        juce::String message;
        ASSERT_TRUE (unpackSerumState (packed, back, message)) << c.what << ": " << message;
        EXPECT_TRUE (cborEqual (back.root, serum.root)) << c.what;
        EXPECT_EQ (parts.unpackedSize, 4u) << c.what; // A1 61 61 F6
    }
}

TEST (SynthStateEnvelope, WritersGiveAnEmptyBlockForWhatNoReaderWouldTake)
{
    // A patch that encodes to nothing (a kind beyond the 13), or to one byte more than 64 MiB (a byte string of
    // 67,108,860 bytes and its 5-byte head).
    SerumState nothing;
    nothing.root.kind = (CborKind) 13;
    EXPECT_EQ (packSerumState (nothing).getSize(), 0u);

    SerumState tooLarge;
    tooLarge.root.kind = CborKind::byteString;
    tooLarge.root.bytes.setSize (maxSerumUnpackedSize - 4, true);
    // Shows that the encoder itself accepts this size: 67,108,860 + 5 = 67,108,865. The empty
    // block on the next line therefore comes from the packer's limit and not from a failed
    // encoding.
    EXPECT_EQ (encodeCborToBlock (tooLarge.root).getSize(), (size_t) maxSerumUnpackedSize + 1);
    EXPECT_EQ (packSerumState (tooLarge).getSize(), 0u);

    Vst3SynthState noElement;
    noElement.xml = "<VST3PluginState><IEditController>0.</IEditController></VST3PluginState>";
    // The component isn't empty, so the missing IComponent element is what makes the writer give
    // up.
    noElement.component.setSize (4, true);
    EXPECT_EQ (writeVst3ComponentState (noElement).getSize(), 0u);
}
} // namespace synthstateenvelopetest
