/*
 * Links the notes and sounds of several processors in one process and checks what each of them
 * holds before, during and after a link. A notes link replaces the borrower's main sequence with
 * the source's and keeps its own notes as a backup, and later edits are pushed back into the
 * source. A sound link does the same kind of exchange with the parameter mappings, but without
 * writing back in these tests. A link ends on request or when its source is destroyed, and a notes
 * link also when the borrower reads a state.
 */
#include "support/ProcessorTestSupport.h"

#include "processor/plugin/shell/HostParameters.h"
#include "processor/plugin/shell/InstanceLinks.h"
#include "processor/plugin/shell/InstanceRegistry.h"
#include "processor/plugin/sides/RollHost.h"
#include "processor/plugin/sides/RollLayerSource.h"
#include "processor/plugin/state/VelmoraDocument.h"

#include <gtest/gtest.h>

using namespace velmora::processor;

namespace
{
// Sorted, so that comparisons do not depend on the order in which the sequence stores its notes.
// Equal pitches are all kept.
std::vector<int> pitchesOf (NoteSequence& sequence)
{
    std::vector<int> pitches;

    for (const auto& n : sequence.copyNotes())
        pitches.push_back (n.pitch);

    std::sort (pitches.begin(), pitches.end());
    return pitches;
}

// Replaces the whole sequence and puts one note on each beat from 0, so { 70, 72 } lie at beats 0
// and 1 and the notes that the tests add later at 4 and 8 stay clear of them.
void setPitches (VelmoraAudioProcessor& p, std::initializer_list<int> pitches)
{
    NoteSequence::NoteList notes;
    double beat = 0.0;

    for (const int pitch : pitches)
        notes.push_back (proctest::noteAt (pitch, beat++));

    p.getDocument().getMainSequence().replaceAllNotes (notes);
}

// A new instance comes with default mappings. Without them, a mapping found in a linked instance
// can be traced to the test that made it.
void unmapAll (VelmoraAudioProcessor& p)
{
    for (int i = 0; i < VelmoraAudioProcessor::numMappableParameters; ++i)
        p.getHostParameters().getParameterMapping().unmapParameter (i);
}

using Pitches = std::vector<int>;
} // namespace

TEST (InstanceLinks, ANotesLinkMirrorsWritesBackAndEndingItBringsTheOwnNotesBack)
{
    VelmoraAudioProcessor a, b;
    setPitches (a, { 60 });
    setPitches (b, { 70, 72 });

    // The notes held at this moment become the backup, so they have to be set before the link is
    // made.
    a.getInstanceLinks().linkNotesTo (b);
    EXPECT_EQ (pitchesOf (a.getDocument().getMainSequence()), (Pitches { 70, 72 }));
    EXPECT_EQ (a.getInstanceLinks().getNotesLinkSource(), &b);

    // The others see the notes this instance had before it linked.
    const auto shared = a.getInstanceLinks().getNotesForSharing();
    ASSERT_EQ (shared.size(), 1u);
    EXPECT_EQ (shared.front().pitch, 60);

    // An edit made while linked goes back into the source.
    a.getDocument().getMainSequence().addNote (proctest::noteAt (74, 4.0));
    a.getInstanceLinks().pushWhenChanged();
    EXPECT_EQ (pitchesOf (b.getDocument().getMainSequence()), (Pitches { 70, 72, 74 }));

    // Nothing moved since: no further write (the source's own edit stays).
    b.getDocument().getMainSequence().addNote (proctest::noteAt (40, 8.0));
    // The push looks for changes in the borrower since its last push, not for differences from the
    // source. Here the two do differ, and a write would remove the 40 from b.
    a.getInstanceLinks().pushWhenChanged();
    EXPECT_EQ (pitchesOf (b.getDocument().getMainSequence()), (Pitches { 40, 70, 72, 74 }));

    a.getInstanceLinks().endNotesLink();
    EXPECT_EQ (pitchesOf (a.getDocument().getMainSequence()), (Pitches { 60 }));
    EXPECT_EQ (a.getInstanceLinks().getNotesLinkSource(), nullptr);
    EXPECT_FALSE (a.getInstanceLinks().hasBackup());

    // The restore is one undo step away from the mirrored notes.
    a.getDocument().getMainSequence().undo();
    // The 40 is missing because it was added to b alone and never came into a.
    EXPECT_EQ (pitchesOf (a.getDocument().getMainSequence()), (Pitches { 70, 72, 74 }));
}

TEST (InstanceLinks, ALinkBackToTheInstanceThatLinksIsRefused)
{
    VelmoraAudioProcessor a, b;
    setPitches (a, { 60 });
    setPitches (b, { 70 });

    a.getInstanceLinks().linkNotesTo (b);
    // Accepting this would close a circle in which each instance mirrors the other.
    b.getInstanceLinks().linkNotesTo (a);
    EXPECT_TRUE (b.getInstanceLinks().refusedLink.load());
    EXPECT_EQ (b.getInstanceLinks().getNotesLinkSource(), nullptr);
    EXPECT_EQ (pitchesOf (b.getDocument().getMainSequence()), (Pitches { 70 }));

    a.getInstanceLinks().linkSoundTo (b);
    // Both links of a point to b, so no circle arises and the second one is accepted.
    EXPECT_FALSE (a.getInstanceLinks().refusedLink.load());
    b.getInstanceLinks().linkSoundTo (a);
    EXPECT_EQ (b.getInstanceLinks().getSoundLinkSource(), nullptr);

    // Linking to itself or to an instance that is not registered does nothing.
    a.getInstanceLinks().linkNotesTo (a);
    // The link to b is still there, so a refused request does not end the one that exists.
    EXPECT_EQ (a.getInstanceLinks().getNotesLinkSource(), &b);
}

TEST (InstanceLinks, ALeavingSourceEndsEveryLinkThatBorrowsFromIt)
{
    VelmoraAudioProcessor a;
    // Mapped before the link, so that there is something to hide while linked and to bring back
    // afterwards.
    a.getHostParameters().getParameterMapping().mapParameter (0, 3, "Cutoff", -1);
    setPitches (a, { 60, 64 });

    {
        VelmoraAudioProcessor b;
        // With nothing mapped in b, slot 0 of a must turn unmapped during the link, which shows
        // that the mappings really were replaced.
        unmapAll (b);
        setPitches (b, { 50 });
        a.getInstanceLinks().linkNotesTo (b);
        a.getInstanceLinks().linkSoundTo (b);
        EXPECT_EQ (pitchesOf (a.getDocument().getMainSequence()), (Pitches { 50 }));
        EXPECT_FALSE (a.getHostParameters().getMappableParameter (0)->isMapped());
    }

    // b was destroyed at the end of the block above while a lives on. The links have to be cleared
    // by then, as their pointers to b would otherwise dangle.
    EXPECT_EQ (pitchesOf (a.getDocument().getMainSequence()), (Pitches { 60, 64 }));
    EXPECT_EQ (a.getInstanceLinks().getNotesLinkSource(), nullptr);
    EXPECT_EQ (a.getInstanceLinks().getSoundLinkSource(), nullptr);
    EXPECT_EQ (a.getHostParameters().getParameterMapping().mappedParameterName (0), "Cutoff");
    EXPECT_FALSE (a.getInstanceLinks().hasBackup());
}

TEST (InstanceLinks, TheRollsLayerSourceLinksByRegistryIdAndKeepsTheOwnNotesForTheGhosts)
{
    VelmoraAudioProcessor a, b;
    setPitches (a, { 60 });
    setPitches (b, { 70, 72 });
    auto* source = a.getRollHost().patterns().getLayerSource();
    auto* other = b.getRollHost().patterns().getLayerSource();
    ASSERT_NE (source, nullptr);
    ASSERT_NE (other, nullptr);
    // An instance's id is the address of its processor, which is why the calls below pass &a and
    // &b.
    EXPECT_EQ (source->getInstanceId(), &a);
    EXPECT_TRUE (source->getOwnNotesBackup().empty());

    source->startLinkEdit (&b);
    EXPECT_EQ (source->getLinkEditTarget(), &b);
    ASSERT_EQ (source->getOwnNotesBackup().size(), 1u) << "the own notes from before the link, drawn as ghosts";
    EXPECT_EQ (source->getOwnNotesBackup().front().pitch, 60);

    // A link back is refused; the flag is read and cleared at once
    other->startLinkEdit (&a);
    EXPECT_EQ (other->getLinkEditTarget(), nullptr);
    EXPECT_TRUE (other->takeRefusedLink());
    EXPECT_FALSE (other->takeRefusedLink());

    source->stopLinkEdit();
    EXPECT_EQ (source->getLinkEditTarget(), nullptr);
    EXPECT_TRUE (source->getOwnNotesBackup().empty());
    EXPECT_EQ (pitchesOf (a.getDocument().getMainSequence()), (Pitches { 60 }));

    // An id the registry does not hold changes nothing
    int unregistered = 0;
    source->startLinkEdit (&unregistered);
    source->useOtherSynth (&unregistered);
    EXPECT_EQ (source->getLinkEditTarget(), nullptr);
    EXPECT_EQ (source->getSynthSource(), nullptr);

    // The ghost choices are the playlist view's saved values ("ghMode", "ghHide")
    source->setGhostMode (1);
    source->setGhostHiddenPatterns ({ 3 });
    // The value is set through the roll's source and read from the document, which shows that it
    // is stored there and not in the source alone.
    EXPECT_EQ (a.getDocument().getPlaylistViewState().ghostMode, 1);
    EXPECT_EQ (a.getDocument().getGhostHiddenPatterns(), (std::set<int> { 3 }));
    EXPECT_EQ (source->getGhostMode(), 1);
}

TEST (InstanceLinks, ASoundLinkTakesTheMappingsKeepsMacrosAndEndingItRestoresThem)
{
    VelmoraAudioProcessor a, b;
    unmapAll (b); // none of the defaults
    a.getHostParameters().getParameterMapping().mapParameter (0, 3, "Cutoff", -1);
    // The fourth value is the effect slot. It is part of the binding and has to come back with the
    // index, so it is checked separately at the end.
    a.getHostParameters().getParameterMapping().mapParameter (1, MappableParameter::effectMix, "FX Mix", 2);
    const int macro = a.getHostParameters().getParameterMapping().assignSynthMacro (
        "Bright", {}, { MacroTarget { "cut", "Cut" } }, 0.5f);
    ASSERT_GE (macro, 0);
    // The mapping chooses the host slot of a macro, so the test asks for it instead of assuming
    // one.
    const int macroSlot = a.getHostParameters().getParameterMapping().getMacro (macro).hostSlot;
    ASSERT_GE (macroSlot, 0);
    b.getHostParameters().getParameterMapping().mapParameter (5, 9, "Resonance", -1);
    // Slot 5 still has what it was created with, so this is noted here to compare with after the
    // link has ended.
    const auto ownFifth = a.getHostParameters().getMappableParameter (5)->getBinding();
    const auto ownFifthName = a.getHostParameters().getMappableParameter (5)->getName (64);

    a.getInstanceLinks().linkSoundTo (b); // b hosts no synth: a keeps its own, its mappings follow b's
    EXPECT_EQ (a.getInstanceLinks().getSoundLinkSource(), &b);

    const struct
    {
        int slot;
        bool mapped;
        // An unmapped slot shows a name counted from 1, so slot 0 reads "Param 1". Slot 5 shows
        // the name that b gave it.
        const char* name;
    } linked[] = { { 0, false, "Param 1" }, { 1, false, "Param 2" }, { 5, true, "Resonance" } };

    for (const auto& c : linked)
    {
        auto* slot = a.getHostParameters().getMappableParameter (c.slot);
        EXPECT_EQ (slot->isMapped(), c.mapped) << c.slot;
        EXPECT_EQ (slot->getName (64), c.name) << c.slot;
    }

    // b has no macro, yet this one stays: a sound link replaces the other mappings and leaves
    // macros in place.
    EXPECT_TRUE (a.getHostParameters().getMappableParameter (macroSlot)->isMacro());

    a.getInstanceLinks().endSoundLink();
    EXPECT_EQ (a.getInstanceLinks().getSoundLinkSource(), nullptr);
    EXPECT_EQ (a.getHostParameters().getMappableParameter (0)->getMappedIndex(), 3);
    EXPECT_EQ (a.getHostParameters().getMappableParameter (0)->getName (64), "Cutoff");
    EXPECT_EQ (a.getHostParameters().getMappableParameter (1)->getBinding().mappedIndex, MappableParameter::effectMix);
    EXPECT_EQ (a.getHostParameters().getMappableParameter (1)->getFxSlot(), 2);
    EXPECT_EQ (a.getHostParameters().getMappableParameter (5)->getBinding().mappedIndex, ownFifth.mappedIndex);
    EXPECT_EQ (a.getHostParameters().getMappableParameter (5)->getName (64), ownFifthName);
    EXPECT_TRUE (a.getHostParameters().getMappableParameter (macroSlot)->isMacro());
    EXPECT_FALSE (a.getInstanceLinks().hasBackup());
}

TEST (InstanceLinks, EndingANotesLinkThatIsNotThereKeepsTheNotes)
{
    VelmoraAudioProcessor a, b;
    setPitches (a, { 60 });
    a.getInstanceLinks().linkSoundTo (b);

    // A backup exists at this point, but it belongs to the sound link. Ending a notes link must
    // therefore ask whether there is one, not whether there is a backup, or the notes would be
    // replaced.
    a.getInstanceLinks().endNotesLink();
    EXPECT_EQ (pitchesOf (a.getDocument().getMainSequence()), (Pitches { 60 }));
    EXPECT_TRUE (a.getInstanceLinks().hasBackup()); // the sound link's
    a.getInstanceLinks().endSoundLink();
    EXPECT_FALSE (a.getInstanceLinks().hasBackup());
}

TEST (InstanceLinks, ReadingAStateEndsTheNotesLinkAndKeepsTheMirroredNotesOutOfTheSource)
{
    VelmoraAudioProcessor a, b, c;
    setPitches (a, { 60 });
    setPitches (b, { 70 });
    setPitches (c, { 80, 81 });

    juce::MemoryBlock state;
    // Taken from a third instance, so its notes 80 and 81 can be told apart from those of both
    // linked ones.
    c.getStateInformation (state);

    a.getInstanceLinks().linkNotesTo (b);
    a.setStateInformation (state.getData(), (int) state.getSize());

    EXPECT_EQ (a.getInstanceLinks().getNotesLinkSource(), nullptr);
    EXPECT_FALSE (a.getInstanceLinks().hasBackup());
    EXPECT_EQ (pitchesOf (a.getDocument().getMainSequence()), (Pitches { 80, 81 }));
    // The link has to end without a push. Otherwise the mirrored or the newly read notes could be
    // written into b.
    EXPECT_EQ (pitchesOf (b.getDocument().getMainSequence()), (Pitches { 70 }));

    // What the registry hands the others is the instance's own notes again.
    EXPECT_EQ (a.getInstanceLinks().getNotesForSharing().size(), 2u);
}

TEST (InstanceLinks, TheRegistryListsAnInstancesOwnNotesWhileItMirrorsAnother)
{
    VelmoraAudioProcessor a, b;
    setPitches (a, { 60, 61, 62 });
    setPitches (b, { 70 });
    a.getInstanceLinks().linkNotesTo (b);

    for (const auto& listed : getInstanceRegistry().listInstances (&b))
        if (listed.instance == &a)
            EXPECT_EQ (listed.numNotes, 3);
}
