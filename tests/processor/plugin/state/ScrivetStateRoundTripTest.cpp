/*
 * Checks that a state survives being written and read, as an XML tree and as a binary block, and
 * that refused input leaves the state alone. The round trips fill a ScrivetState and its
 * NoteSequence, write them, read the result into a fresh pair and compare the two texts. State and
 * sequence are separate objects that reading and writing take side by side, so both have to be
 * checked. Other tests feed hand-written XML or damaged blocks to the same readers and look at
 * what was kept, changed or dropped.
 */
#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/text/NotesXml.h"
#include "model/platform/SafeXml.h"
#include "processor/plugin/state/ScrivetStateTestSupport.h"
#include "support/TestSupport.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace velmora::processor;

using namespace scrivettest;

namespace
{
/** A "VC2!" block around any text. */
juce::MemoryBlock makeBlock (const juce::String& text)
{
    // The layout is 4 bytes of magic, 4 bytes of text length, the UTF-8 text and one zero byte, so
    // a text of 100 bytes makes a block of 109. The length does not count the zero. JUCE's
    // writeInt stores the low byte first, which turns 0x21324356 into the characters V, C, 2 and
    // !.
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt (0x21324356);
    out.writeInt ((int) text.getNumBytesAsUTF8());
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.writeByte (0);
    // The stream grows its block in larger steps than it writes, and flush cuts the block to the
    // bytes written. It has to come before the return, since the stream is destroyed only
    // afterwards.
    out.flush();
    return block;
}

/** A state with something in every part it writes. */
struct RichScrivet
{
    // Declared first and so destroyed last: the file that the state points to stays on disk as
    // long as the state lives.
    testsupport::TemporaryFolder temp;
    ScrivetState state;
    NoteSequence sequence;

    RichScrivet()
    {
        // The seed has to be read before the edits below. A read gives settings missing from its
        // text their defaults, and would undo them.
        const auto seed = juce::parseXML (seedStateXml());
        juce::String error;
        // GoogleTest's ASSERT macros cannot be used in a constructor, so a failed read is reported
        // here and the filling goes on.
        EXPECT_TRUE (state.readStateXml (*seed, sequence, {}, error)) << error;

        // With these the sequence ends up holding two notes, a number the tests below count on.
        NoteEdits::addNoteAt (sequence, 60, 0.0, 1.0);
        NoteEdits::addNoteAt (sequence, 64, 1.5, 0.5);
        sequence.getCCLanes().addLane (74, "Cutoff");

        auto& s = state.settings;
        s.editorW = 1111;
        s.timeSigNum = 7;
        s.timeSigDen = 8;
        s.timeSigFollowHost = false;
        s.grooveSwing = 0.3f;
        s.viewZoomY = 7.25f;
        // The colour is stored as a signed int, so an opaque one is negative: 0xFF22C55E becomes
        // -14498466.
        s.playheadColor = (int) 0xFF22C55Eu;
        s.setText (&InstanceSettings::lnVel, "Vel");
        s.bisSfPreset = 2;
        s.setText (&InstanceSettings::bisSfFile, "/sounds/piano.sf2");
        s.setText (&InstanceSettings::videoPath, "/videos/take.mp4");
        s.videoFps = 29.97;
        s.uiEDORoot = 62.5;
        s.tuneRootSrc = 2;
        s.instrumentMode = static_cast<int> (InstanceSettings::InstrumentMode::kit);
        s.setText (&InstanceSettings::midiInDev, "Keys|Pads");
        s.mpePitchBendRange = 24;

        ScrivetLists lists;
        // One design has no stops and the next has three, because a design with just two would not
        // get them back (see ListsReadWithTheirRules).
        lists.designs.push_back ({ "Two", 0xFF112233u, 0xFF445566u, true, {} });
        lists.designs.push_back ({ "Three",
                                   0xFF112233u,
                                   0xFF445566u,
                                   true,
                                   { { 0.0f, 0xFF000000u }, { 0.5f, 0xFF22C55Eu }, { 1.0f, 0xFFFFFFFFu } } });
        lists.exprGradients.push_back ({ "Glow", { { 0.0, 0xFF000000u }, { 0.75, 0xFFFF0000u } } });
        lists.videoMarkers.push_back ({ 12.5, "Drop" });
        lists.customNotes[36] = { "Kick", true, 0xFFAA0000u };
        lists.customNotes[38] = { "Snare", false, 0xFF22C55Eu };
        state.setLists (lists);

        state.setExtensionData ("com.example.tool", "{\"a\": 1}");
        state.setInstanceName ("Lead");
        state.setInstanceTint (0xFF336699u);
        state.voiceBus = 3;

        // The file has to exist, since a read keeps a path only when there is a file behind it.
        // Only the last extension is cut for the display name, which makes "intro.mix" of this
        // one.
        const auto file = temp.folder.getChildFile ("intro.mix.vl");
        file.replaceWithText ("x");
        state.setScrivetFile (file);
    }
};
} // namespace

//==============================================================================
TEST (ScrivetStateRoundTrip, WriteReadWriteGivesTheSameXml)
{
    RichScrivet rich;
    const auto first = rich.state.createStateXml (rich.sequence);

    ScrivetState copy;
    NoteSequence copySequence;
    juce::String error;
    ASSERT_TRUE (copy.readStateXml (*first, copySequence, {}, error)) << error;
    const auto second = copy.createStateXml (copySequence);

    EXPECT_EQ (withoutDirty (*second), withoutDirty (*first));
    // One more text from the same copy shows that writing does not itself alter what the next
    // write gives.
    EXPECT_EQ (withoutDirty (*copy.createStateXml (copySequence)), withoutDirty (*second));

    EXPECT_EQ (first->getStringAttribute ("displayName"), "intro.mix");
    EXPECT_EQ (first->getIntAttribute ("noteCount"), 1); // the bound pattern 2 has one note
    EXPECT_EQ (first->getIntAttribute ("patternCount"), 2);
    // The values are compared as well as the texts: something lost in the very first write would
    // be missing from both texts, and they would still be equal.
    EXPECT_EQ (copy.getLists().designs, rich.state.getLists().designs);
    EXPECT_EQ (NoteEdits::noteCount (copySequence), 2);
}

TEST (ScrivetStateRoundTrip, BlockRoundTripThroughTheBinaryWrapper)
{
    RichScrivet rich;
    juce::MemoryBlock first;
    rich.state.writeStateBlock (rich.sequence, first);

    // Eight header bytes and the closing zero make 9, the size of a block with an empty text. The
    // check also makes sure that the four bytes read next are there.
    ASSERT_GE (first.getSize(), 9u);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (first.getData()), 0x21324356u);

    ScrivetState copy;
    NoteSequence copySequence;
    juce::String error;
    ASSERT_TRUE (copy.readStateBlock (first.getData(), (int) first.getSize(), copySequence, {}, error)) << error;

    juce::MemoryBlock second;
    copy.writeStateBlock (copySequence, second);
    EXPECT_EQ (blockText (second), blockText (first));
}

TEST (ScrivetStateRoundTrip, ElementsOfAbsentOwnersUnknownChildrenAndMobileAreCarried)
{
    RichScrivet rich;
    const auto root = rich.state.createStateXml (rich.sequence);

    // The edits in RichScrivet name none of these. They come from the seed, and the state has to
    // hold them from reading to writing.
    for (auto* tag : { "HostedPlugin", "FxChain", "VoiceRoutes", "Loomwork", "triggerModRoute0Curve", "TriggerCues",
                       "BisKit", "BisModRoutes", "Arrangement", "FutureThing", "MobileLayout", "MobileSync" })
        EXPECT_NE (root->getChildByName (tag), nullptr) << tag;

    EXPECT_EQ (root->getStringAttribute ("triggerModRoute0Src"), "2");
    EXPECT_EQ (root->getStringAttribute ("bisSynthCutoff"), "0.25");
    EXPECT_EQ (root->getStringAttribute ("futureAttribute"), "kept");
    EXPECT_EQ (root->getChildByName ("ParamMappings")->getNumChildElements(), 1);

    // The "Mobile" elements close the root, in their order.
    const auto n = root->getNumChildElements();
    EXPECT_EQ (root->getChildElement (n - 2)->getTagName(), "MobileLayout");
    EXPECT_EQ (root->getChildElement (n - 1)->getTagName(), "MobileSync");

    const auto seed = juce::parseXML (seedStateXml());
    // The false makes the order of attributes count too, so the element has to match the seed in
    // names, values, order and nested children.
    EXPECT_TRUE (root->getChildByName ("Loomwork")->isEquivalentTo (seed->getChildByName ("Loomwork"), false));
    EXPECT_TRUE (root->getChildByName ("FutureThing")->isEquivalentTo (seed->getChildByName ("FutureThing"), false));
}

TEST (ScrivetStateRoundTrip, AStateWithoutNotesKeepsNotesMobileAndAddsCues)
{
    RichScrivet rich;
    const auto notesBefore = NoteEdits::noteCount (rich.sequence);

    // This text has no Notes element. Such a state is laid over the current one: the notes and the
    // carried elements stay, and its cues are added.
    const auto partial =
        juce::parseXML (R"(<Velmora scrivetId="a"><TriggerCues><Cue note="70"/><cue note="71"/></TriggerCues>
                                            <MobileOther/></Velmora>)");
    juce::String error;
    ASSERT_TRUE (rich.state.readStateXml (*partial, rich.sequence, {}, error));

    EXPECT_EQ (NoteEdits::noteCount (rich.sequence), notesBefore);
    const auto root = rich.state.createStateXml (rich.sequence);
    EXPECT_NE (root->getChildByName ("MobileLayout"), nullptr);
    // The "Mobile" elements are neither replaced nor extended by a text without notes, so
    // MobileLayout stays and this one is not taken.
    EXPECT_EQ (root->getChildByName ("MobileOther"), nullptr);
    EXPECT_NE (root->getChildByName ("HostedPlugin"), nullptr); // absent from the state: left as it was
    // Two cues were there before and one is added. If the read replaced the list, the count would
    // be 1.
    EXPECT_EQ (root->getChildByName ("TriggerCues")->getNumChildElements(), 3); // "cue" is not a `Cue`
}

TEST (ScrivetStateRoundTrip, TriggeringWithCuesSwitchesToTriggerPlayback)
{
    struct Case
    {
        const char* xml;
        int expectedMode;
    };

    // Mode 1 needs both the flag and at least one cue. The flag with an empty list gives 0, and so
    // does a cue with the flag off.
    const Case cases[] = {
        { R"(<Velmora triggerEnabled="1"><Notes/><TriggerCues><Cue note="60"/></TriggerCues></Velmora>)", 1 },
        { R"(<Velmora triggerEnabled="1"><Notes/><TriggerCues/></Velmora>)", 0 },
        { R"(<Velmora triggerEnabled="0"><Notes/><TriggerCues><Cue note="60"/></TriggerCues></Velmora>)", 0 },
    };

    for (auto& c : cases)
    {
        ScrivetState state;
        NoteSequence sequence;
        juce::String error;
        // The parsed tree is a temporary that is gone after this statement, so the check below
        // sees only what the state took over.
        ASSERT_TRUE (state.readStateXml (*juce::parseXML (c.xml), sequence, {}, error));
        EXPECT_EQ (state.settings.playbackMode.load(), c.expectedMode) << c.xml;
    }
}

TEST (ScrivetStateRoundTrip, OlderRootIsReadInFullAndOtherCaseIsRefused)
{
    RichScrivet rich;
    auto root = rich.state.createStateXml (rich.sequence);
    // Only the root's name changes, so whatever goes missing in the read below is due to the name
    // alone.
    root->setTagName ("Corvane");

    ScrivetState older;
    NoteSequence olderSequence;
    juce::String error;
    ASSERT_TRUE (older.readStateXml (*root, olderSequence, {}, error)) << error;
    EXPECT_EQ (older.settings.editorW.load(), 1111);
    EXPECT_EQ (older.settings.instrumentMode.load(), static_cast<int> (InstanceSettings::InstrumentMode::kit));
    EXPECT_EQ (NoteEdits::noteCount (olderSequence), 2);

    auto written = older.createStateXml (olderSequence);
    EXPECT_EQ (written->getTagName(), "Velmora");
    // A state read under the older name is written under the current one. Renaming the root here
    // lets the comparison cover all the rest.
    root->setTagName ("Velmora");
    EXPECT_EQ (withoutDirty (*written), withoutDirty (*root));

    // Root names are matched by case. The root still holds its two notes, so a count of 0 below
    // shows that the refusal came before any of them reached the sequence.
    root->setTagName ("velmora");
    ScrivetState refused;
    NoteSequence refusedSequence;
    EXPECT_FALSE (refused.readStateXml (*root, refusedSequence, {}, error));
    EXPECT_TRUE (error.isNotEmpty());
    EXPECT_EQ (NoteEdits::noteCount (refusedSequence), 0);
}

TEST (ScrivetStateRoundTrip, LinuxPathsAreScrivetPaths)
{
    testsupport::TemporaryFolder temp;
    const auto file = temp.folder.getChildFile ("song.vl");
    file.replaceWithText ("x");

    juce::XmlElement root ("Velmora");
    root.setAttribute ("scrivetPath", file.getFullPathName());

    ScrivetState state;
    NoteSequence sequence;
    juce::String error;
    // A root with nothing but a path is enough for a successful read; absent parts are no reason
    // to refuse it.
    ASSERT_TRUE (state.readStateXml (root, sequence, {}, error));
    EXPECT_EQ (state.getScrivetFile(), file);
    EXPECT_EQ (state.createStateXml (sequence)->getStringAttribute ("displayName"), "song");

    // A relative or missing path gives no file.
    root.setAttribute ("scrivetPath", "song.vl");
    // The state still holds the file from the read above, so an empty File shows that a bad path
    // clears it and is not just skipped. The read itself still succeeds.
    ASSERT_TRUE (state.readStateXml (root, sequence, {}, error));
    EXPECT_EQ (state.getScrivetFile(), juce::File());
    root.setAttribute ("scrivetPath", temp.folder.getChildFile ("gone.vl").getFullPathName());
    ASSERT_TRUE (state.readStateXml (root, sequence, {}, error));
    EXPECT_EQ (state.getScrivetFile(), juce::File());
}

TEST (ScrivetStateRoundTrip, LegacyWidthSourceReachesNotesInPatternsToo)
{
    // The note in the pattern has no wSrc of its own, so the old root attribute has to reach it
    // there and not only in the top-level notes.
    const auto root =
        juce::parseXML (R"(<Velmora assignWidthSrc="2"><Notes><Note id="1"/><Note id="2" wSrc="1"/></Notes>
        <Arrangement><Pattern id="2"><Notes><Note id="1"/></Notes></Pattern></Arrangement></Velmora>)");

    ScrivetState state;
    NoteSequence sequence;
    juce::String error;
    ASSERT_TRUE (state.readStateXml (*root, sequence, {}, error));

    const auto written = state.createStateXml (sequence);
    EXPECT_FALSE (written->hasAttribute ("assignWidthSrc"));
    const auto* pattern = written->getChildByName ("Arrangement")->getChildByName ("Pattern");
    // The two attributes count differently: the 2 given at the root comes back as 5 on the note.
    EXPECT_EQ (pattern->getChildByName ("Notes")->getChildElement (0)->getStringAttribute ("wSrc"), "5");
}

TEST (ScrivetStateRoundTrip, IdentityAndRevisions)
{
    ScrivetState state;
    NoteSequence sequence;
    const auto first = state.createStateXml (sequence);
    const auto id = first->getStringAttribute ("scrivetId");
    EXPECT_EQ (id.length(), 36);
    EXPECT_EQ (first->getStringAttribute ("displayName"), "Untitled");

    // While a revision is pending, texts written from the state already carry its id, its kind and
    // dirty "0". The text therefore has to be written between beginRevision and endRevision;
    // ending with true then makes that id the state's own.
    state.beginRevision ("save");
    const auto pending = state.createStateXml (sequence);
    // The id was made once for a state that was never read, and it stays the same from one write
    // to the next.
    EXPECT_EQ (pending->getStringAttribute ("scrivetId"), id);
    EXPECT_EQ (pending->getStringAttribute ("revisionKind"), "save");
    EXPECT_EQ (pending->getStringAttribute ("dirty"), "0");
    const auto revision = pending->getStringAttribute ("revisionId");
    state.endRevision (true, sequence);
    EXPECT_EQ (state.getIdentity().revisionId, revision);

    // A state without an id gets a new one and drops the other identity fields.
    juce::XmlElement root ("Velmora");
    root.setAttribute ("revisionId", "r");
    juce::String error;
    ASSERT_TRUE (state.readStateXml (root, sequence, {}, error));
    EXPECT_NE (state.getIdentity().scrivetId, id);
    EXPECT_TRUE (state.getIdentity().revisionId.isEmpty());
}

TEST (ScrivetStateRoundTrip, ListsReadWithTheirRules)
{
    const auto root = juce::parseXML (R"(<Velmora colA="-65536">
        <SavedDesigns><Design colStops="0.0000:ff000000,1.0000:ffffffff"/><Design colStops="0:ff,2:ff00,x,0.5:ff0000ff"/></SavedDesigns>
        <ExtScrivetData><E id="">lost</E><E id="ok">kept</E></ExtScrivetData>
        <CustomNoteSettings><CNS nn="200"/><CNS nn="40" name="Tom"/></CustomNoteSettings></Velmora>)");

    ScrivetState state;
    NoteSequence sequence;
    juce::String error;
    // Bad entries are dropped one at a time and do not make the read fail.
    ASSERT_TRUE (state.readStateXml (*root, sequence, {}, error));

    const auto lists = state.getLists();
    ASSERT_EQ (lists.designs.size(), 2u);
    EXPECT_EQ (lists.designs[0].name, "Design");
    EXPECT_TRUE (lists.designs[0].stops.empty()); // two stops are not kept
    // The list has four parts: 0:ff, 2:ff00, x and 0.5:ff0000ff. The x is dropped and the position
    // 2 is cut to 1. The rest stay in the order written; sorting would put 0.5 at index 1.
    ASSERT_EQ (lists.designs[1].stops.size(), 3u);
    EXPECT_EQ (lists.designs[1].stops[1].position, 1.0f);
    ASSERT_EQ (lists.customNotes.size(), 1u);
    // The entry gives no colour and gets the root's colA: -65536 seen as an unsigned 32-bit number
    // is 0xFFFF0000.
    EXPECT_EQ (lists.customNotes.at (40).colour, 0xFFFF0000u);
    EXPECT_EQ (state.getExtensionData().size(), 1u);

    // The limit is inclusive. A text of exactly maxExtensionDataLength characters stays, and one
    // character more drops that entry alone while the read succeeds.
    juce::XmlElement big ("Velmora");
    auto* data = big.createNewChildElement ("ExtScrivetData");
    data->createNewChildElement ("E")->setAttribute ("id", "fits");
    data->getChildElement (0)->addTextElement (
        juce::String::repeatedString ("a", ScrivetState::maxExtensionDataLength));
    data->createNewChildElement ("E")->setAttribute ("id", "big");
    data->getChildElement (1)->addTextElement (
        juce::String::repeatedString ("a", ScrivetState::maxExtensionDataLength + 1));
    ASSERT_TRUE (state.readStateXml (big, sequence, {}, error));
    EXPECT_EQ (state.getExtensionData().count ("fits"), 1u);
    EXPECT_EQ (state.getExtensionData().count ("big"), 0u);
}

TEST (ScrivetStateRoundTrip, MalformedOrForeignBlocksChangeNothing)
{
    RichScrivet rich;
    // The text of the untouched state, against which each refused read below is measured.
    const auto before = withoutDirty (*rich.state.createStateXml (rich.sequence));

    juce::MemoryBlock good;
    rich.state.writeStateBlock (rich.sequence, good);

    // The header survives in this half, but its length now points past the end of the data.
    juce::MemoryBlock cut (good.getData(), good.getSize() / 2);
    juce::MemoryBlock wrongMagic (good);
    static_cast<char*> (wrongMagic.getData())[0] = 'X';
    juce::MemoryBlock lies (good);
    // The second word is the text length. This is the largest signed 32-bit value, so a check that
    // added the header size to it as an int would overflow.
    static_cast<juce::uint32*> (lies.getData())[1] = 0x7fffffff;

    juce::MemoryBlock foreign;
    // Here the wrapper and the XML are well formed, and only the root's name is wrong.
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("OtherPlugin"), foreign);
    const auto brokenXml = makeBlock ("<Velmora editorW=\"500\"><Notes><Note></Velmora>");

    // The wrapper is made right again around half of the text, so that only the XML gives the cut
    // away. A text of 1000 characters keeps 500: the block is 8 + 500 + 1 = 509 bytes long and its
    // length field says 509 - 9 = 500.
    juce::MemoryBlock cutText (good);
    const auto text = juce::String::fromUTF8 (static_cast<const char*> (good.getData()) + 8, (int) good.getSize() - 9);
    cutText.setSize (8 + (size_t) text.length() / 2);
    cutText.append ("\0", 1);
    static_cast<juce::uint32*> (cutText.getData())[1] = (juce::uint32) (cutText.getSize() - 9);

    const std::vector<std::pair<const char*, const juce::MemoryBlock*>> blocks {
        { "cut", &cut },         { "wrong magic", &wrongMagic }, { "length past the end", &lies },
        { "foreign", &foreign }, { "broken XML", &brokenXml },   { "cut text", &cutText },
    };

    // All the blocks go into the same filled state, so any part taken over before the fault was
    // found would show against the earlier text.
    for (auto& [name, block] : blocks)
    {
        juce::String error;
        EXPECT_FALSE (rich.state.readStateBlock (block->getData(), (int) block->getSize(), rich.sequence, {}, error))
            << name;
        EXPECT_TRUE (error.isNotEmpty()) << name;
        EXPECT_EQ (rich.state.getLastReadError(), error) << name;
        EXPECT_EQ (withoutDirty (*rich.state.createStateXml (rich.sequence)), before) << name;
    }

    juce::String error;
    EXPECT_FALSE (rich.state.readStateBlock (nullptr, 0, rich.sequence, {}, error));
    EXPECT_EQ (withoutDirty (*rich.state.createStateXml (rich.sequence)), before);
}

TEST (ScrivetStateRoundTrip, ALargeBlockIsCheckedWholeWhileItsNotesAreRead)
{
    // A block of megabytes is checked on a worker while its notes are read: a fault anywhere refuses it all.
    ScrivetState state;
    NoteSequence sequence;
    NoteSequence::NoteList notes;

    // Pitches run from 40 to 79 and starts from 0 to 249.75. The 32 points for each note, with
    // sines as values, give long decimals that fill the text and have to come back exactly.
    for (int i = 0; i < 1000; ++i)
    {
        NoteData note;
        note.id = i + 1;
        note.pitch = 40 + i % 40;
        note.start = i * 0.25;

        for (int k = 0; k < 32; ++k)
            note.pitchPoints.emplace_back (k / 31.0, std::sin (k + i * 0.5));

        notes.push_back (std::move (note));
    }

    sequence.replaceAllNotes (std::move (notes));
    juce::MemoryBlock good;
    state.writeStateBlock (sequence, good);
    // Keeps the premise of the test: 1 MiB over 1000 notes is about 1049 bytes for each. If the
    // notes were written much shorter, the cases below would no longer be large blocks.
    ASSERT_GT (good.getSize(), (size_t) 1 << 20);
    const std::string text (static_cast<const char*> (good.getData()) + 8, good.getSize() - 9);

    // Changes one spot, either the first match after the notes begin or the last match in the
    // text. makeBlock then works out the header anew, so the length is right even when the text
    // has grown, and the XML is the only thing at fault.
    const auto changed = [&text] (const std::string& from, const std::string& to, bool last)
    {
        auto copy = text;
        const auto at = last ? copy.rfind (from) : copy.find (from, copy.find ("<Notes>"));
        // A lambda that returns a value cannot use ASSERT. If the text is not found, the replace
        // below throws std::out_of_range, so no case can go on with an unchanged block.
        EXPECT_NE (at, std::string::npos) << from;
        copy.replace (at, from.size(), to);
        return makeBlock (juce::String::fromUTF8 (copy.data(), (int) copy.size()));
    };

    struct Case
    {
        const char* name;
        juce::MemoryBlock block;
        bool reads;
    };

    // The faults sit in the first note, right behind the notes and at the very end. A reader that
    // stopped checking once it had its notes would accept the last two. Two spaces after a tag
    // name are valid XML, so the last case has to read like the first.
    const Case cases[] = {
        { "as written", good, true },
        { "a '<' in a note's value", changed (" v=\"", " v=\"<", false), false },
        { "an unclosed element after the notes", changed ("</Notes>", "</Notes><Open>", false), false },
        { "a wrong end tag at the end", changed ("</Velmora>", "</Velmorb>", true), false },
        { "a note in another form", changed ("<Note ", "<Note  ", false), true },
    };

    for (auto& c : cases)
    {
        ScrivetState reader;
        NoteSequence read;
        juce::String error;
        EXPECT_EQ (reader.readStateBlock (c.block.getData(), (int) c.block.getSize(), read, {}, error), c.reads)
            << c.name << ": " << error;

        if (c.reads)
        {
            EXPECT_EQ (NoteEdits::noteCount (read), 1000) << c.name;
            EXPECT_TRUE (read.copyNotes() == sequence.copyNotes()) << c.name;
        }
        else
        {
            EXPECT_TRUE (error.isNotEmpty()) << c.name;
            // The notes ahead of a late fault are well formed and could be read before it is
            // found; none of them may stay in the sequence.
            EXPECT_EQ (NoteEdits::noteCount (read), 0) << c.name;
        }
    }
}

TEST (ScrivetStateRoundTrip, ManyUnknownAttributesAndChildrenComeBackExactlyInTheirOrder)
{
    // A newer version's state: thousands of root attributes and children this build does not know, with
    // characters that need escaping, nested children with text, and a name the framework's value set reads
    // as binary ("base64:...").
    juce::String attributes, children;

    // One value in seven carries escapes. later1 does not, as 1 % 7 is 1, and the replacement of
    // its plain text below relies on that.
    for (int i = 0; i < 3000; ++i)
        attributes << " later" << i << "=\"v" << i << (i % 7 == 0 ? " &amp; &lt;q&gt; &quot;&#10;\xc3\xa9" : "")
                   << "\"";

    attributes << " base64:blob=\"AAEC\"";

    // Five tag names take turns, so 600 children share each name and only the number in i shows
    // whether the order was kept.
    for (int i = 0; i < 3000; ++i)
        children << "<Later" << (i % 5) << " i=\"" << i << "\""
                 << (i % 11 == 0 ? "><Inner a=\"&amp;\">text &lt; more</Inner></Later" + juce::String (i % 5) + ">"
                                 : "/>");

    const auto text = "<Velmora scrivetId=\"x\"" + attributes
                      + "><Notes><Note id=\"1\" p=\"60\" s=\"0\" l=\"1\"/></Notes>" + children
                      + "<MobileLayout k=\"1\"/></Velmora>";
    // the same in another writer's form: single quotes, line breaks and a comment between the children
    const auto spaced = text.replace ("<Later", "\n  <Later")
                            .replace ("<MobileLayout", "<!-- a note -->\n<MobileLayout")
                            .replace (" later1=\"v1\"", "\n  later1 = 'v1'");
    const auto seed = juce::parseXML (text);
    ASSERT_NE (seed, nullptr);
    // The replacements touch start tags only, since an end tag has a slash after its bracket, and
    // the closing quote keeps later10 from matching later1. This check makes sure that both texts
    // mean the same tree before a state is involved.
    ASSERT_TRUE (seed->isEquivalentTo (juce::parseXML (spaced).get(), false));

    // Each way in is followed by both ways out, the block and the tree, and all of them have to
    // agree with the seed.
    for (const int road : { 0, 1, 2 })
    {
        const bool throughTheTree = road == 2;
        SCOPED_TRACE (road == 0   ? "read from a block"
                      : road == 1 ? "read from a block in another form"
                                  : "read from a tree");
        ScrivetState state;
        NoteSequence sequence;
        juce::String error;

        if (throughTheTree)
        {
            ASSERT_TRUE (state.readStateXml (*seed, sequence, {}, error)) << error;
        }
        else
        {
            const auto block = makeBlock (road == 0 ? text : spaced);
            ASSERT_TRUE (state.readStateBlock (block.getData(), (int) block.getSize(), sequence, {}, error)) << error;
        }

        juce::MemoryBlock written;
        state.writeStateBlock (sequence, written);
        const auto fromBlock = ScrivetState::parseStateBlock (written.getData(), (int) written.getSize(), error);
        ASSERT_NE (fromBlock, nullptr) << error;
        const auto fromTree = state.createStateXml (sequence);

        for (const auto* root : { fromBlock.get(), fromTree.get() })
        {
            // every unknown attribute with its value, in the seed's order, after the ones this build writes
            int next = 0;
            int firstUnknown = -1;

            // The loop may end once 3001 unknown attributes are found: later0 to later2999 and the
            // "base64:" one.
            for (int i = 0; i < root->getNumAttributes() && next <= 3000; ++i)
            {
                const auto& name = root->getAttributeName (i);

                if (! name.startsWith ("later") && ! name.startsWith ("base64:"))
                    continue;

                firstUnknown = firstUnknown < 0 ? i : firstUnknown;
                EXPECT_EQ (name, next < 3000 ? "later" + juce::String (next) : juce::String ("base64:blob"));
                EXPECT_EQ (root->getAttributeValue (i), seed->getStringAttribute (name)) << name;
                ++next;
            }

            EXPECT_EQ (next, 3001);
            // Together with the count this proves that the unknown attributes fill the end of the
            // list without a gap. With 3100 attributes the first of them would have to be at index
            // 99.
            EXPECT_EQ (firstUnknown, root->getNumAttributes() - 3001);

            // the unknown children in their order, each as it was, then the "Mobile" one
            std::vector<const juce::XmlElement*> expected, got;

            for (auto* child : seed->getChildIterator())
                if (child->getTagName().startsWith ("Later"))
                    expected.push_back (child);

            for (auto* child : root->getChildIterator())
                if (child->getTagName().startsWith ("Later"))
                    got.push_back (child);

            ASSERT_EQ (got.size(), expected.size());

            for (size_t i = 0; i < got.size(); ++i)
                ASSERT_TRUE (got[i]->isEquivalentTo (expected[i], false)) << i;

            EXPECT_EQ (root->getChildElement (root->getNumChildElements() - 1)->getTagName(), "MobileLayout");
            // A comparison of pointers: the last unknown child itself has to be the direct
            // neighbour of the "Mobile" one.
            EXPECT_EQ (root->getChildElement (root->getNumChildElements() - 2), got.back());
        }

        // the text the tree would give is the text of the block
        EXPECT_EQ (withoutDirty (*fromTree), withoutDirty (*fromBlock));

        // and a second round gives the same bytes
        ScrivetState again;
        NoteSequence againSequence;
        ASSERT_TRUE (again.readStateBlock (written.getData(), (int) written.getSize(), againSequence, {}, error));
        juce::MemoryBlock rewritten;
        again.writeStateBlock (againSequence, rewritten);
        EXPECT_EQ (blockText (rewritten), blockText (written));
    }
}

TEST (ScrivetStateRoundTrip, UnknownPartsKeptFromTheTextAreThoseTheTreeKeeps)
{
    // Unknown children in any form the text may hold them, and unknown attributes with every kind of reference:
    // what a state read from its text keeps is what the same state read through the framework's tree keeps.
    const char* const children[] = {
        R"(<Later a="x &gt; y" b='it&apos;s'/>)",
        R"(<Later><![CDATA[ </Velmora> <Notes/> ]]></Later>)",
        R"(<Later><!-- a > b --><Inner t="1">text</Inner></Later>)",
        R"(<Later><Later><Later deep="1"/></Later></Later>)",
        R"(<Later   a = "1"  ></Later  >)",
        R"(<Later>&#65;&#x42;&lt;</Later>)",
    };
    const char* const attributes[] = { R"( later="a&#10;b")", R"( later="&#x1F600;")", R"( later='q"q')",
                                       R"( later="&amp;&lt;&gt;&quot;&apos;")", R"( later="&#0;")" };

    for (const auto* attribute : attributes)
    {
        // The children are hard for a reader that searches the text for tags: an end tag of the
        // root inside CDATA, a bracket inside a comment, nested elements of the same name, and
        // spaces within the tags.
        for (const auto* child : children)
        {
            SCOPED_TRACE (juce::String (attribute) + " " + child);
            // The id is given because a state read without one makes its own, and the two states
            // compared below would then differ.
            const auto text = juce::String ("<Velmora scrivetId=\"x\"") + attribute
                              + "><Notes><Note id=\"1\" pitch=\"60\"/></Notes>" + child + "<MobileX/></Velmora>";
            const auto seed = juce::parseXML (text);

            // Where the framework cannot parse the text, or the check before parsing turns it
            // down, there are no two results to compare, so the pair is left out.
            if (seed == nullptr || ! isXmlTextSafeToParse (text, maxSafeXmlDepth))
                continue;

            ScrivetState fromText, fromTree;
            NoteSequence textSequence, treeSequence;
            juce::String error;
            const auto block = makeBlock (text);
            ASSERT_TRUE (fromText.readStateBlock (block.getData(), (int) block.getSize(), textSequence, {}, error))
                << error;
            ASSERT_TRUE (fromTree.readStateXml (*seed, treeSequence, {}, error)) << error;

            EXPECT_EQ (withoutDirty (*fromText.createStateXml (textSequence)),
                       withoutDirty (*fromTree.createStateXml (treeSequence)));

            // The block writer is compared as well as the tree writer, since both have to put out
            // the kept parts alike.
            juce::MemoryBlock textBlock, treeBlock;
            fromText.writeStateBlock (textSequence, textBlock);
            fromTree.writeStateBlock (treeSequence, treeBlock);
            EXPECT_EQ (blockText (textBlock), blockText (treeBlock));
        }
    }
}
