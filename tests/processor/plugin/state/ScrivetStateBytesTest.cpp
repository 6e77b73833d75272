/*
 * Pins down what a ScrivetState saves, byte for byte, and the SHA-256 digest stored with it.
 * FixedState builds one repeatable state from a seed document and computed notes, and blockOf
 * saves it. The tests compare that block with a stored fixture, with the first save of an equal
 * state, and with the save of a state read through an XML tree. Since a state keeps text between
 * saves, the number and order of blockOf calls are part of what is tested. Expected digests are
 * worked out separately with writeNotesDocument.
 */
#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/text/NotesXml.h"
#include "model/notes/text/NotesXmlPlain.h"
#include "model/platform/BuildInfo.h"
#include "processor/plugin/state/ScrivetStateTestSupport.h"
#include "support/TestSupport.h"

#include <juce_cryptography/juce_cryptography.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

using namespace velmora::processor;

// The bytes of a saved state are part of the format: the fixture holds the block an earlier build wrote
// for the state below, and this build must write exactly the same bytes, both from the state built here
// and after reading the fixture back.

namespace
{
const char* const fixtureName = "processor/plugin/fixtures/scrivet-notes-state.bin";

/** Notes with every kind of child, odd texts and numbers, named states and lanes. */
const char* seedXml()
{
    // Later tests pick these notes by id: 7 is moved, recoloured and removed, 8 is removed or
    // respelt. Changing a value here changes the saved bytes, so the fixture would no longer
    // match.
    return R"(<Velmora schema="velmora-scrivet/1" scrivetId="5b1e0c9a-2f4d-4e61-8a7b-90c1d2e3f405"
                 revisionId="rev-9" parentRevisionId="rev-8" revisionKind="save" createdAt="2026-03-04T05:06:07.000+00:00"
                 instanceName="Lead &amp; &quot;pad&quot; &lt;é&gt;" futureAttribute="a&#10;b">
          <Notes>
            <Note id="7" pitch="61" start="0.1" len="0.3333333333333333" vel="99" rel="12" micro="-0.25" och="3" ghost="1"
                  bm="2" sgrp="4" atk="2" jik="1" jif="5" jin="3" jid="2" jiv="1.5" jix="3/2 é" jim="1" colA="ff112233"
                  colB="80445566" colStops="0:ff000000,0.5:ff22c55e,1:ffffffff" lineW="0.75" opa="0.5" wSrc="2" vc="-3">
              <PP t="0" v="0" hox="0.125" hoy="-1e-07"/><PP t="1" v="2.5" hix="-0.25" hb="1" au="1"/>
              <PR t="0" v="0.5"/><SL t="0.5" v="0.25"/><PN t="1" v="1"/>
              <Lfo t0="0.1" t1="0.9" p0="0" p1="1" ai0="0" ai1="1" cy="3.5" dp="-2" tied="0" perp="1" sa="1" fe="1" fo="0.5"
                   ez="1" ew="1" ep="2" ev="0.5" sw="0.5" sb="0.25" svAuto="1">
                <SP t="0" v="1"/><DP t="0.5" v="-3"/><EP t="1" v="2"/><GP t="0.25" v="1e+20"/>
              </Lfo>
              <ExprLfo type="2" t0="0" t1="1" v0="0.25" v1="0.75" ai0="-1" ai1="-1" cy="1" dp="6" tied="1"><ESP t="0" v="1"/></ExprLfo>
              <ExprLayer g="1" ln="slide" ov="90" cb="1" sp="2" vo="1" u0="0" u1="1" pa="1" pl="4" kp="60" p0="0" p1="1" dp="0.5"
                         cy="2" lb="0.5" lp="1" an="1" dr="2"><XS t="0" v="0"/><XS t="1" v="1"/><XD t="0.5" v="2"/></ExprLayer>
              <Chop mode="1" slices="6" gap="0.2" curve="0" xw="0" rlen="2" rrate="1.5" rs="0.1" re="0.9" ra0="0" ra1="1">
                <CSP t="0" v="1"/><CSlice t="0.5"/><CRG s="0" e="0.5"/>
              </Chop>
              <ExprGS p="0" c="ff000000"/><ExprGS p="1" c="ffffffff"/>
            </Note>
            <Note id="8" pitch="0" start="1000000" len="0.015625" vel="1" ptCol="ff00ff00" wCC="3" wRng="2" wInv="1"/>
          </Notes>
          <States current="2" next="3">
            <State id="1" name="Verse ü" logged="1"><Notes><Note id="1" pitch="60" start="0" len="1" vel="100"/></Notes>
              <CCLanes><CCLane id="1" cc="74" ch="1" col="ff22c55e" def="0.5"/></CCLanes></State>
            <State id="2" name="Chorus"/>
          </States>
          <CCLanes>
            <CCLane id="3" cc="-1" ch="0" name="Bend &lt;&amp;&gt;" lowLbl="lo" highLbl="hi ∞" col="ff22c55e" def="0.25">
              <LP t="0" v="0.5"/><LP t="8" v="1"/>
              <LfoRegion t0="1" t1="2" v0="0.5" v1="0.5" ai0="-1" ai1="-1" cy="2" dp="2" tied="1"><CSP t="0" v="1"/></LfoRegion>
            </CCLane>
          </CCLanes>
        </Velmora>)";
}

/** The seed read, then 60 notes with 32-point pitch curves of awkward reals added. */
struct FixedState
{
    ScrivetState state;
    NoteSequence sequence;

    FixedState()
    {
        const auto seed = juce::parseXML (seedXml());
        juce::String error;
        EXPECT_TRUE (state.readStateXml (*seed, sequence, {}, error)) << error;

        auto notes = sequence.copyNotes();

        for (int i = 0; i < 60; ++i)
        {
            NoteData note;
            // Ids 100 to 159 stay clear of the seed's 7 and 8. Pitches run from 30 to 85 and
            // velocities stay within 1 to 127: i = 1 gives id 101, pitch 35, start 0.3 and
            // velocity 14.
            note.id = 100 + i;
            note.pitch = 30 + (i * 5) % 60;
            note.start = i * 0.3;
            note.length = 0.1 + (i % 7) / 3.0;
            note.velocity = 1 + (i * 13) % 127;

            // Positions run from 0 to 1 in 31 steps, and values stay within 1.7 of zero. The
            // respelling cases search for these texts: k = 1 gives 1/31, written as
            // 0.03225806451612903, and note 100 starts with the value sin(0) * 1.7 = 0.
            for (int k = 0; k < 32; ++k)
                note.pitchPoints.emplace_back (k / 31.0, std::sin (k * 0.7 + i) * 1.7);

            notes.push_back (std::move (note));
        }

        sequence.replaceAllNotes (std::move (notes));
        // Marked once all the notes are in place, as the reading test does after its read.
        state.markSaved (sequence);
    }
};

// Takes the state by non-const reference: a save leaves behind note texts and a digest that the
// next save uses.
juce::MemoryBlock blockOf (ScrivetState& state, NoteSequence& sequence)
{
    juce::MemoryBlock block;
    state.writeStateBlock (sequence, block);
    return block;
}
} // namespace

TEST (ScrivetStateBytes, AFixedStateSavesTheBytesOfTheFixture)
{
    const auto expected = testsupport::testDataFile (fixtureName);
    // Nine bytes are the frame alone, an 8-byte header and a closing zero, so a fixture without
    // text stops the test here.
    ASSERT_GT (expected.getSize(), 9u);

    FixedState fixed;
    EXPECT_TRUE (blockOf (fixed.state, fixed.sequence) == expected);

    // the same again, with the digest already known
    EXPECT_TRUE (blockOf (fixed.state, fixed.sequence) == expected);
}

TEST (ScrivetStateBytes, TheFixtureReadsBackAndSavesTheSameBytes)
{
    const auto expected = testsupport::testDataFile (fixtureName);
    ASSERT_GT (expected.getSize(), 9u);

    ScrivetState state;
    NoteSequence sequence;
    juce::String error;
    ASSERT_TRUE (state.readStateBlock (expected.getData(), (int) expected.getSize(), sequence, {}, error)) << error;
    state.markSaved (sequence);

    // The seed's notes 7 and 8 plus the 60 computed ones.
    EXPECT_EQ (NoteEdits::noteCount (sequence), 62);
    EXPECT_TRUE (blockOf (state, sequence) == expected);
}

TEST (ScrivetStateBytes, TheDigestIsTheNotesDocumentsSha256)
{
    FixedState fixed;
    const auto root = fixed.state.createStateXml (fixed.sequence);

    // The header must carry the same version, tempo and time signature as the document the state
    // hashes, or the two digests differ.
    NotesDocumentHeader header;
    header.programVersion = getBuildVersion();
    header.tempo = fixed.state.settings.tempoBpm.load();
    header.timeSigNumerator = fixed.state.settings.timeSigNum.load();
    header.timeSigDenominator = fixed.state.settings.timeSigDen.load();
    const auto document = writeNotesDocument (fixed.sequence.copyNotes(), header).toStdString();
    const auto digest = juce::SHA256 (document.data(), document.size()).toHexString();

    EXPECT_EQ (root->getStringAttribute ("nativeSha256"), digest);

    // after an edit the digest follows the new notes
    NoteEdits::moveNote (fixed.sequence, 7, 62, 0.5);
    // The move changes notes only, so the same header still holds. This time the digest is read
    // from a saved block and not from the tree of createStateXml.
    const auto edited = writeNotesDocument (fixed.sequence.copyNotes(), header).toStdString();
    juce::MemoryBlock block;
    fixed.state.writeStateBlock (fixed.sequence, block);
    juce::String parseError;
    const auto reread = ScrivetState::parseStateBlock (block.getData(), (int) block.getSize(), parseError);
    ASSERT_NE (reread, nullptr) << parseError;
    EXPECT_EQ (reread->getStringAttribute ("nativeSha256"), juce::SHA256 (edited.data(), edited.size()).toHexString());
}

TEST (ScrivetStateBytes, ASaveAfterEditsWritesTheBytesOfAFreshSave)
{
    // A save keeps each note's text and formats again only the notes an edit changed: after each kind of edit,
    // a state saved before and after every step writes what a state saving for the first time writes.
    using Step = std::function<void (NoteSequence&)>;

    struct Case
    {
        const char* name;
        // A save follows each step, so an edit and its undo are separate steps: the save between
        // them keeps the edited note's text, which the undo must put out of use.
        std::vector<Step> steps;
    };

    const std::vector<Case> cases = {
        { "move", { [] (NoteSequence& s) { NoteEdits::moveNote (s, 7, 62, 0.5); } } },
        { "pitch point", { [] (NoteSequence& s) { NoteEdits::setPitchPointValue (s, 100, 3, 0.25); } } },
        { "colours", { [] (NoteSequence& s) { NoteEdits::setNoteColours (s, 7, 0xff010203u, 0xff040506u); } } },
        { "add", { [] (NoteSequence& s) { NoteEdits::addNoteAt (s, 64, 2.0, 1.0); } } },
        { "remove", { [] (NoteSequence& s) { s.removeNoteById (8); } } },
        { "split", { [] (NoteSequence& s) { NoteEdits::splitNote (s, 101, 0.5); } } },
        { "undo",
          { [] (NoteSequence& s)
            {
                // Taken before the edit, so the undo step goes back to the notes without it.
                s.pushUndoState();
                NoteEdits::moveNote (s, 100, 40, 3.0);
            },
            [] (NoteSequence& s) { s.undo(); } } },
        { "redo",
          { [] (NoteSequence& s)
            {
                s.pushUndoState();
                NoteEdits::setPitchPointValue (s, 102, 0, -1.0);
            },
            [] (NoteSequence& s) { s.undo(); }, [] (NoteSequence& s) { s.redo(); } } },
        { "replace all",
          { [] (NoteSequence& s)
            {
                auto notes = s.copyNotes();
                // The 62 notes are reversed and cut to 31, so a kept text can be matched neither
                // by position nor by count.
                std::reverse (notes.begin(), notes.end());
                notes.resize (notes.size() / 2);
                s.replaceAllNotes (std::move (notes));
            } } },
        { "clear", { [] (NoteSequence& s) { NoteEdits::clearNotes (s); } } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        FixedState saved, fresh;
        // Fills the kept texts before the first edit; the fresh state does not save until the
        // final comparison.
        blockOf (saved.state, saved.sequence);

        for (auto& step : c.steps)
        {
            step (saved.sequence);
            step (fresh.sequence);
            blockOf (saved.state, saved.sequence);
        }

        const auto block = blockOf (saved.state, saved.sequence);
        EXPECT_TRUE (block == blockOf (fresh.state, fresh.sequence));

        // Equal blocks could still share a wrong digest, so it is also checked against the notes
        // themselves.
        NotesDocumentHeader header;
        header.programVersion = getBuildVersion();
        header.tempo = fresh.state.settings.tempoBpm.load();
        header.timeSigNumerator = fresh.state.settings.timeSigNum.load();
        header.timeSigDenominator = fresh.state.settings.timeSigDen.load();
        const auto document = writeNotesDocument (fresh.sequence.copyNotes(), header).toStdString();
        juce::String parseError;
        const auto reread = ScrivetState::parseStateBlock (block.getData(), (int) block.getSize(), parseError);
        ASSERT_NE (reread, nullptr) << parseError;
        EXPECT_EQ (reread->getStringAttribute ("nativeSha256"),
                   juce::SHA256 (document.data(), document.size()).toHexString());
    }
}

TEST (ScrivetStateBytes, ASaveAfterAReadWritesTheBytesOfAFreshSave)
{
    // A read keeps each note's text as read for the next save, which writes it only where it is what the writer
    // gives that note: the writer's bytes read back save the same, and other spellings of the same notes save
    // what a state that formats every note writes, before and after an edit.
    FixedState fixed;
    fixed.sequence.removeNoteById (7); // its text holds character references: the cases spell them alone
    fixed.state.markSaved (fixed.sequence);
    const auto written = blockOf (fixed.state, fixed.sequence);
    // Cuts the XML text out of its frame: four leading bytes, a four-byte length and a closing
    // zero. A block of 100 bytes holds 91 bytes of text from offset 8.
    const std::string text (static_cast<const char*> (written.getData()) + 8, written.getSize() - 9);

    struct Case
    {
        const char* name;
        // The first place where from occurs is replaced by to; an empty from leaves the text as
        // written.
        std::string from, to;
        bool plain; // the notes are read straight from the text
    };

    // Each replacement leaves the notes' own values as they are: the start of note 8, for example,
    // is written as 1e+06 and respelt as 1000000.0. The cases touch notes 8, 100 and 101.
    const std::vector<Case> cases = {
        { "as written", "", "", true },
        { "number spelt otherwise", R"(<Note id="8" pitch="0" start="1e+06")",
          R"(<Note id="8" pitch="0" start="1000000.0")", true },
        { "unknown attribute", R"(<Note id="100")", R"(<Note extra="1" id="100")", true },
        { "attributes reordered", R"(<Note id="101" pitch="35")", R"(<Note pitch="35" id="101")", true },
        { "indented, other quotes", R"(<Note id="101" pitch="35")", "\n    <Note id = '101'\n pitch=\"35\"", true },
        { "point spelt otherwise", R"(<PP t="0" v="0"/><PP t="0.03225806451612903")",
          R"(<PP t="0.0" v="-0"/><PP t="0.03225806451612903")", true },
        { "entity", R"(ptCol="ff00ff00")", R"(ptCol="&#x66;f00ff00")", true },
        { "point with an end tag", R"(<PP t="0" v="0"/>)", R"(<PP t="0" v="0"></PP>)", true },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto changed = text;

        if (! c.from.empty())
        {
            const auto at = changed.find (c.from);
            // If the writer's spelling changes, the case stops here instead of passing on a text
            // it never altered.
            ASSERT_NE (at, std::string::npos);
            changed.replace (at, c.from.size(), c.to);
        }

        size_t notesBegin = 0, notesEnd = 0;
        std::vector<NoteData> plainNotes;
        // A true result shows that the notes can be read straight from the text. Otherwise the
        // case might compare two reads that keep no text.
        EXPECT_EQ (notesxml::readRootPlainNotes (changed.data(), changed.size(), notesBegin, notesEnd, plainNotes),
                   c.plain);

        // The frame is built again around the changed text: the first four bytes of the real
        // block, the length in little-endian order, then the text. The length leaves out the
        // closing zero, which size() + 1 copies: 91 bytes of text give a length of 91 and a block
        // of 100.
        juce::MemoryBlock block (written.getData(), 4);
        const auto length = juce::ByteOrder::swapIfBigEndian ((juce::uint32) changed.size());
        block.append (&length, sizeof (length));
        block.append (changed.data(), changed.size() + 1);

        // the text as read, and the same notes read through the framework's tree, which keeps no text
        ScrivetState state, treeState;
        NoteSequence sequence, treeSequence;
        juce::String error;
        ASSERT_TRUE (state.readStateBlock (block.getData(), (int) block.getSize(), sequence, {}, error)) << error;
        const auto root = ScrivetState::parseStateBlock (block.getData(), (int) block.getSize(), error);
        ASSERT_NE (root, nullptr) << error;
        ASSERT_TRUE (treeState.readStateXml (*root, treeSequence, {}, error)) << error;
        state.markSaved (sequence);
        treeState.markSaved (treeSequence);

        const auto saved = blockOf (state, sequence);
        EXPECT_TRUE (saved == blockOf (treeState, treeSequence));

        // The untouched text must come back byte for byte. A respelt one must not, which shows
        // that the odd spelling was not copied into the save.
        if (c.from.empty())
            EXPECT_TRUE (saved == written);
        else
            EXPECT_FALSE (saved == block);

        // No case respells note 102, so the respelt note stays unedited and the next save still
        // has to deal with the text read for it.
        NoteEdits::moveNote (sequence, 102, 40, 3.0);
        NoteEdits::moveNote (treeSequence, 102, 40, 3.0);
        EXPECT_TRUE (blockOf (state, sequence) == blockOf (treeState, treeSequence));
    }
}
