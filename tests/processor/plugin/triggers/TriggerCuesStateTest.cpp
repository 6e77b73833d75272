/*
 * Checks how trigger cues are read from XML, written into the saved plugin state and published for
 * the audio thread. The first test feeds hand-written XML straight to readTriggerCuesXml. The
 * others edit a processor's live cue list, publish it, take a state with stateOf and load that
 * state into the same or another processor. A load is followed by pumpMessages before the live
 * list is checked, because read cues are applied on the message thread; the last test saves before
 * that step to see what is written while they wait.
 */
#include "model/notes/sequence/NoteEdits.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/state/ProcessorStateBlocks.h"
#include "processor/plugin/state/ScrivetState.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "processor/plugin/triggers/ProcessorTriggers.h"
#include "processor/plugin/triggers/TriggerCuesXml.h"

#include <gtest/gtest.h>

#include <thread>

using namespace velmora::processor;

namespace
{
using namespace stateblocks;

// One line without the XML header, so the cue elements of two saves can be compared as plain
// strings. A root without the element gives an empty string.
juce::String cuesText (const juce::XmlElement& root)
{
    const auto* e = root.getChildByName ("TriggerCues");
    return e != nullptr ? e->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()) : juce::String();
}

// The window is two beats long: a cue at beat 4.0 ends at 6.0. Fields not set here keep the
// defaults of TriggerCue.
TriggerCue cueOn (int note, double beat)
{
    TriggerCue cue;
    cue.note = note;
    cue.beat = beat;
    cue.endBeat = beat + 2.0;
    cue.name = "Key " + juce::String (note);
    return cue;
}
} // namespace

//==============================================================================
TEST (TriggerCuesState, ReaderDefaultsAndClamps)
{
    const auto element = juce::parseXML (
        R"(<TriggerCues><Cue/><Cue beat="2" loopDur="3" sync="12" gRel="9000" gRoot="300" launch="7" pat="-4"/>
           <Cue enabled="0" en2="1" pat="3" syncAuto="1" gNote="17" gFixed="1" gNoteVel="1" gAdd="1" name="Verse"/>
           <cue note="1"/></TriggerCues>)");
    ASSERT_NE (element, nullptr);
    std::vector<TriggerCue> cues;
    readTriggerCuesXml (*element, cues);
    ASSERT_EQ (cues.size(), 3u); // "cue" is not a cue

    EXPECT_EQ (cues[0].note, 60);
    EXPECT_EQ (cues[0].name, "Trigger 1");
    EXPECT_EQ (cues[0].colorIndex, 0);
    EXPECT_EQ (cues[0].gNote, -1);
    EXPECT_DOUBLE_EQ (cues[0].endBeat, -1.0);

    EXPECT_DOUBLE_EQ (cues[1].endBeat, 5.0); // beat + loopDur
    // A sync number of 12 is held to 7. The 8 expected of the third cue comes from its syncAuto
    // attribute instead.
    EXPECT_EQ (cues[1].sync, 7);
    EXPECT_EQ (cues[1].gRel, 2000);
    EXPECT_EQ (cues[1].gRoot, 127);
    EXPECT_EQ (cues[1].launch, 2);
    EXPECT_EQ (cues[1].pat, 0);
    EXPECT_DOUBLE_EQ (cues[1].gAt, 2.0); // the cue's beat
    EXPECT_EQ (cues[1].colorIndex, 1);
    EXPECT_EQ (cues[1].name, "Trigger 2");

    EXPECT_TRUE (cues[2].enabled); // en2 wins
    EXPECT_EQ (cues[2].sync, 8);
    // The 17 in the XML is not kept as a note id, since notes can get new ids on a load. The cue
    // is only marked as waiting for its note, which is then found by pitch and start.
    EXPECT_EQ (cues[2].gNote, unresolvedGestureNote);
    // gFixed and gNoteVel are stored in the opposite sense to these fields: a 1 in the XML reads
    // as false.
    EXPECT_FALSE (cues[2].gestureTransposes);
    EXPECT_FALSE (cues[2].gestureKeyVelocity);
    EXPECT_EQ (cues[2].gAdd, 1);
    EXPECT_EQ (cues[2].name, "Verse");

    // At most 16.
    juce::XmlElement many ("TriggerCues");

    // Notes run from 0 to 19, so the last cue kept tells which ones were dropped: 15 means the
    // first sixteen stayed.
    for (int i = 0; i < 20; ++i)
        many.createNewChildElement ("Cue")->setAttribute ("note", i);

    cues.clear();
    readTriggerCuesXml (many, cues);
    ASSERT_EQ (cues.size(), 16u);
    EXPECT_EQ (cues.back().note, 15);
}

TEST (TriggerCuesState, CuesSurviveASaveAndReloadAndGestureCuesFindTheirNoteAgain)
{
    VelmoraAudioProcessor source;
    const auto noteId = NoteEdits::addNoteAt (source.getDocument().getMainSequence(), 64, 1.0, 1.0);
    auto& cues = source.getTriggers().getTriggerCues().getCues();
    cues.push_back (cueOn (48, 0.0));
    // The cue is copied into the list, so its fields are filled in before the push_back.
    auto gesture = cueOn (50, 1.0);
    gesture.gNote = noteId;
    gesture.gRoot = 10; // stale: the writer takes the note's current pitch and start
    gesture.gAt = 7.0;
    gesture.gAfter = 1;
    gesture.gestureTransposes = false;
    gesture.gRel = 120;
    cues.push_back (gesture);
    auto synced = cueOn (52, 4.0);
    synced.sync = 8;
    synced.loopBack = 5.0;
    synced.launch = 2;
    synced.name = "Chorus";
    cues.push_back (synced);
    source.getTriggers().publishTriggerState();

    const auto saved = stateOf (source);
    const auto root = rootOf (saved);
    ASSERT_NE (root, nullptr);
    const auto* written = root->getChildByName ("TriggerCues");
    ASSERT_NE (written, nullptr);
    ASSERT_EQ (written->getNumChildElements(), 3);
    // Writing the note's own 64 and 1.0 matters for the reload: the stale 10 and 7.0 would match
    // no note, and the cue could not be bound again.
    EXPECT_EQ (written->getChildElement (1)->getIntAttribute ("gRoot"), 64);
    EXPECT_DOUBLE_EQ (written->getChildElement (1)->getDoubleAttribute ("gAt"), 1.0);
    EXPECT_FALSE (written->getChildElement (0)->hasAttribute ("gNote"));

    VelmoraAudioProcessor reloaded;
    load (reloaded, saved);
    pumpMessages();
    const auto& read = reloaded.getTriggers().getTriggerCues().getCues();
    ASSERT_EQ (read.size(), 3u);
    EXPECT_EQ (read[0].note, 48);
    EXPECT_EQ (read[0].gNote, -1);
    // The document holds a single note, so the first one is the gesture's note. Its id is asked
    // for afresh instead of reusing noteId, which belongs to the source document.
    const auto newId = reloaded.getDocument().getMainSequence().copyNotes().at (0).id;
    EXPECT_EQ (read[1].gNote, newId); // bound again by pitch and start
    EXPECT_EQ (read[1].gAfter, 1);
    EXPECT_FALSE (read[1].gestureTransposes);
    EXPECT_EQ (read[1].gRel, 120);
    EXPECT_EQ (read[2].sync, 8);
    EXPECT_EQ (read[2].name, "Chorus");
    EXPECT_DOUBLE_EQ (read[2].loopBack, 5.0);

    // The audio thread sees the read cues.
    {
        // The published entries must hold the id found after the load, not the unresolved marker
        // the reader leaves. The guard is released at the end of this scope, before the next save.
        auto guard = reloaded.getTriggers().getTriggerCues().acquireTriggerCues();
        ASSERT_NE (guard.get(), nullptr);
        EXPECT_EQ (guard->count, 3u);
        EXPECT_EQ (guard->entries[1].gNote, newId);
    }

    // And a second save writes the same element.
    EXPECT_EQ (cuesText (*rootOf (stateOf (reloaded))), cuesText (*root));
}

TEST (TriggerCuesState, AStateWithNotesReplacesTheCuesAndOneWithoutAddsToThem)
{
    VelmoraAudioProcessor processor;
    processor.getTriggers().getTriggerCues().getCues().push_back (cueOn (40, 0.0));
    processor.getTriggers().publishTriggerState();

    auto root = rootOf (stateOf (processor));
    ASSERT_NE (root, nullptr);
    // Whether this element is present decides between replacing and adding, so the test needs it
    // here even though no note was added.
    ASSERT_NE (root->getChildByName ("Notes"), nullptr);

    // With notes: the state's one cue replaces the list.
    load (processor, blockOf (*root));
    pumpMessages();
    ASSERT_EQ (processor.getTriggers().getTriggerCues().getCues().size(), 1u);

    // Without notes: its cues are added.
    root->removeChildElement (root->getChildByName ("Notes"), true);
    load (processor, blockOf (*root));
    pumpMessages();
    // The state's cue equals the one already in the list and is still added: one and one make two,
    // with no merging of duplicates.
    EXPECT_EQ (processor.getTriggers().getTriggerCues().getCues().size(), 2u);

    // An empty list writes no element; a state with notes and no cues empties the list.
    processor.getTriggers().getTriggerCues().getCues().clear();
    processor.getTriggers().publishTriggerState();
    const auto empty = rootOf (stateOf (processor));
    EXPECT_EQ (empty->getChildByName ("TriggerCues"), nullptr);
    // Adding to the emptied list gives one cue, so the next load has something to remove.
    load (processor, blockOf (*root)); // 1 cue, no notes
    pumpMessages();
    ASSERT_EQ (processor.getTriggers().getTriggerCues().getCues().size(), 1u);
    load (processor, blockOf (*empty));
    pumpMessages();
    EXPECT_TRUE (processor.getTriggers().getTriggerCues().getCues().empty());
}

TEST (TriggerCuesState, ASaveBeforeTheReadCuesAreAppliedWritesTheReadOnes)
{
    VelmoraAudioProcessor source;
    source.getTriggers().getTriggerCues().getCues().push_back (cueOn (45, 0.0));
    source.getTriggers().getTriggerCues().getCues().push_back (cueOn (46, 1.0));
    source.getTriggers().publishTriggerState();
    const auto saved = stateOf (source);

    VelmoraAudioProcessor processor;
    processor.getTriggers().getTriggerCues().getCues().push_back (cueOn (70, 0.0));
    processor.getTriggers().publishTriggerState();

    // The host reads and saves on its own thread before the message thread has run.
    const auto between = loadAndSaveOnAHostThread (processor, saved);

    // The cue on note 70 is still in the live list at this point, but must not show up in the
    // save.
    EXPECT_EQ (cuesText (*rootOf (between)), cuesText (*rootOf (saved)));
    pumpMessages();
    ASSERT_EQ (processor.getTriggers().getTriggerCues().getCues().size(), 2u);
    EXPECT_EQ (processor.getTriggers().getTriggerCues().getCues()[1].note, 46);
}
