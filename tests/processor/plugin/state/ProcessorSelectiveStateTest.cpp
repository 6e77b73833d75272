// Applying a saved state in part: what the notes-only, sound-only and keep-look edits of a saved root take
// from it and from the current state, and the processor's apply and add-notes paths on real state blocks.

#include "engine/notes/InstanceSettings.h"
#include "model/notes/sequence/NoteEdits.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/state/SelectiveState.h"
#include "processor/plugin/state/VelmoraDocument.h"

#include <gtest/gtest.h>

using namespace velmora::processor;

namespace
{
// parseXML returns null for text that is not well formed, and the callers dereference the result
// at once, so the texts below have to stay valid XML.
std::unique_ptr<juce::XmlElement> xml (const char* text) { return juce::parseXML (juce::String (text)); }

juce::MemoryBlock stateOf (VelmoraAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

// Sorted, so that a comparison does not depend on the order in the store. Duplicates stay, which
// the test that adds notes twice relies on.
std::vector<int> pitchesOf (const NoteSequence& store)
{
    std::vector<int> pitches;

    for (auto& n : store.copyNotes())
        pitches.push_back (n.pitch);

    std::sort (pitches.begin(), pitches.end());
    return pitches;
}

// Shared attributes and names differ from those in the current text, so each result shows which
// side it came from. Some content is there for one rule: a trigger route the other text lacks, two
// SavedDesigns, and notes at three depths.
const char* const savedText = R"(<State tempoBpm="90" mpePitchBendRange="12" bisCutoff="0.2" triggerModRoute0="a"
    triggerModRoute5="b" noteWidthFactor="2" assignWidthSrc="2" extra="saved">
  <HostedPlugin/><FxChain/><loomwork/><BisKit name="saved"/><SynthMacros name="saved"/>
  <Notes><Note pitch="60" colA="1" wSrc="4"><exprgs/><Keep/></Note></Notes>
  <States/><CCLanes/><TriggerCues/>
  <Pattern><Notes><Note colB="2"/></Notes></Pattern>
  <Arrangement><Pattern><Notes><Note ptCol="3"/></Notes></Pattern></Arrangement>
  <Theme/><SavedDesigns/><SavedDesigns/>
</State>)";

const char* const currentText = R"(<State tempoBpm="120" mpePitchBendRange="48" bisCutoff="0.7" triggerModRoute0="c"
    noteWidthFactor="1" extra="current"><BisKit name="current"/><SynthMacros name="current"/></State>)";
} // namespace

TEST (SelectiveState, NotesOnlyTakesTheSavedPatternSideAndKeepsTheCurrentSound)
{
    auto saved = xml (savedText);
    // The three flags ask for notes, sound and keeping the look. The saved root is edited in
    // place, while the current root is a temporary that is gone after this statement, so whatever
    // is taken from it has to be copied.
    editStateForSelectiveApply (*saved, *xml (currentText), true, false, false);

    for (auto* gone : { "HostedPlugin", "FxChain", "Loomwork" })
        EXPECT_EQ (saved->getChildByName (gone), nullptr) << gone;

    EXPECT_EQ (saved->getIntAttribute ("keepLoomwork"), 1);
    // The saved arrangement stays in the root, so the mark for keeping the current one must not be
    // set.
    EXPECT_FALSE (saved->hasAttribute ("keepArrangement"));
    EXPECT_NE (saved->getChildByName ("Notes"), nullptr);
    EXPECT_NE (saved->getChildByName ("Arrangement"), nullptr);
    EXPECT_EQ (saved->getStringAttribute ("tempoBpm"), "90") << "pattern side: the saved value";
    EXPECT_EQ (saved->getStringAttribute ("triggerModRoute0"), "a");
    EXPECT_EQ (saved->getStringAttribute ("mpePitchBendRange"), "48") << "sound: the current value";
    EXPECT_EQ (saved->getStringAttribute ("bisCutoff"), "0.7");
    EXPECT_EQ (saved->getStringAttribute ("extra"), "current");

    // The current kit and macros come in beside nothing of the saved ones
    int kits = 0;

    // A current kit counts 1 and another one 100, so a total of 1 means exactly one current kit. A
    // saved kit left beside it would give 101, which looking up just the first child could miss.
    for (auto* kit : saved->getChildWithTagNameIterator ("BisKit"))
        kits += kit->getStringAttribute ("name") == "current" ? 1 : 100;

    EXPECT_EQ (kits, 1);
    EXPECT_EQ (saved->getChildByName ("SynthMacros")->getStringAttribute ("name"), "current");
}

TEST (SelectiveState, SoundOnlyKeepsTheCurrentNotesAndItsTriggerRoutesExactly)
{
    auto saved = xml (savedText);
    editStateForSelectiveApply (*saved, *xml (currentText), false, true, false);

    for (auto* gone : { "Notes", "States", "CCLanes", "TriggerCues", "Arrangement" })
        EXPECT_EQ (saved->getChildByName (gone), nullptr) << gone;

    // The saved arrangement has been taken out, and this mark on the root goes with its absence.
    EXPECT_EQ (saved->getIntAttribute ("keepArrangement"), 1);
    EXPECT_NE (saved->getChildByName ("HostedPlugin"), nullptr);
    EXPECT_EQ (saved->getStringAttribute ("mpePitchBendRange"), "12") << "sound: the saved value";
    EXPECT_EQ (saved->getStringAttribute ("bisCutoff"), "0.2");
    EXPECT_EQ (saved->getStringAttribute ("tempoBpm"), "120") << "everything else: the current value";
    EXPECT_EQ (saved->getStringAttribute ("triggerModRoute0"), "c");
    EXPECT_FALSE (saved->hasAttribute ("triggerModRoute5")) << "a route the current state lacks is dropped";
    EXPECT_EQ (saved->getChildByName ("BisKit")->getStringAttribute ("name"), "saved");
}

TEST (SelectiveState, KeepLookTakesTheLookOffEveryNoteAndKeepsTheCurrentLook)
{
    auto saved = xml (savedText);
    // Both sections are taken from the saved state here, so a current value in the result can only
    // be there because the look is kept.
    editStateForSelectiveApply (*saved, *xml (currentText), true, true, true);

    EXPECT_EQ (saved->getChildByName ("Theme"), nullptr);
    // The saved text has two of these, so finding none shows that removal does not stop at the
    // first.
    EXPECT_EQ (saved->getChildByName ("SavedDesigns"), nullptr);
    // The current state has no such attribute. Keeping its look therefore means dropping the saved
    // value, not leaving it in place.
    EXPECT_FALSE (saved->hasAttribute ("assignWidthSrc"));
    EXPECT_EQ (saved->getStringAttribute ("noteWidthFactor"), "1");
    EXPECT_EQ (saved->getStringAttribute ("mpePitchBendRange"), "12") << "both sections: only the look is current";

    const auto* note = saved->getChildByName ("Notes")->getChildByName ("Note");
    EXPECT_FALSE (note->hasAttribute ("colA") || note->hasAttribute ("wSrc"));
    EXPECT_EQ (note->getNumChildElements(), 1) << "ExprGS goes in any case, other children stay";
    // The look has to go from notes at each depth: in the root's own list, in a pattern, and in a
    // pattern inside the arrangement.
    EXPECT_FALSE (
        saved->getChildByName ("Pattern")->getChildByName ("Notes")->getChildByName ("Note")->hasAttribute ("colB"));
    EXPECT_FALSE (saved->getChildByName ("Arrangement")
                      ->getChildByName ("Pattern")
                      ->getChildByName ("Notes")
                      ->getChildByName ("Note")
                      ->hasAttribute ("ptCol"));

    // The notes to add carry the legacy width source unless the look is kept
    const auto withLook = savedNotesToAdd (*xml (savedText), false);
    // The parsed root is already gone at this point, so the returned notes are a copy that stands
    // on its own.
    ASSERT_NE (withLook, nullptr);
    EXPECT_EQ (withLook->getChildByName ("Note")->getStringAttribute ("colA"), "1");
    EXPECT_FALSE (savedNotesToAdd (*xml (savedText), true)->getChildByName ("Note")->hasAttribute ("colA"));
    // A root without notes gives null, so a caller has to check the result before using it.
    EXPECT_EQ (savedNotesToAdd (*xml ("<State/>"), false), nullptr);
}

TEST (SelectiveState, TheProcessorAppliesNotesOrSoundOrAddsNotes)
{
    VelmoraAudioProcessor source;
    NoteEdits::addNoteAt (source.getDocument().getMainSequence(), 70, 0.0, 1.0);
    NoteEdits::addNoteAt (source.getDocument().getMainSequence(), 72, 1.0, 1.0);
    source.getSettings().mpePitchBendRange = 12;
    const auto block = stateOf (source);

    // The target differs from the source in both its notes and its bend range, so one look at each
    // tells which side was applied.
    auto makeTarget = []
    {
        auto p = std::make_unique<VelmoraAudioProcessor>();
        NoteEdits::addNoteAt (p->getDocument().getMainSequence(), 60, 0.0, 1.0);
        p->getSettings().mpePitchBendRange = 48;
        return p;
    };

    auto target = makeTarget();
    // The first two flags choose notes and sound, and the third adds the notes instead of
    // replacing them. Here 70 and 72 replace the 60, and the bend range stays at 48.
    applyStateSelectively (*target, block.getData(), (int) block.getSize(), true, false, false, false);
    EXPECT_EQ (pitchesOf (target->getDocument().getMainSequence()), (std::vector<int> { 70, 72 }));
    EXPECT_EQ (target->getSettings().mpePitchBendRange.load(), 48);

    // A new target each time, so an earlier apply cannot make a later check pass.
    target = makeTarget();
    applyStateSelectively (*target, block.getData(), (int) block.getSize(), false, true, false, false);
    EXPECT_EQ (pitchesOf (target->getDocument().getMainSequence()), (std::vector<int> { 60 }));
    EXPECT_EQ (target->getSettings().mpePitchBendRange.load(), 12);

    // Adding twice doubles the added notes and changes nothing else
    target = makeTarget();
    applyStateSelectively (*target, block.getData(), (int) block.getSize(), true, false, true, false);
    applyStateSelectively (*target, block.getData(), (int) block.getSize(), true, false, true, false);
    // Starting from 60, each pass adds 70 and 72 without looking for notes that are already there,
    // which gives five notes after two passes.
    EXPECT_EQ (pitchesOf (target->getDocument().getMainSequence()), (std::vector<int> { 60, 70, 70, 72, 72 }));
    EXPECT_EQ (target->getSettings().mpePitchBendRange.load(), 48);

    // A block that is no state is handed to the reader whole (which refuses it); adding from it changes nothing
    const char junk[] = "not a state";
    target = makeTarget();
    // Replacing would normally remove the target's 60. That it survives shows the notes are not
    // cleared before the block has been accepted.
    applyStateSelectively (*target, junk, (int) sizeof (junk), true, false, false, false);
    applyStateSelectively (*target, junk, (int) sizeof (junk), true, false, true, false);
    EXPECT_EQ (pitchesOf (target->getDocument().getMainSequence()), (std::vector<int> { 60 }));
}
