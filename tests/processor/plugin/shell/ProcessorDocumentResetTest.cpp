// A new Scrivet empties the sections of the document the processor owns.

#include "support/ProcessorTestAccess.h"
#include "support/ProcessorTestSupport.h"

#include "model/notes/sequence/NoteEdits.h"
#include "processor/plugin/shell/HostParameters.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/sides/EditorSide.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "processor/plugin/triggers/ProcessorTriggers.h"

#include <gtest/gtest.h>

using namespace velmora::processor;

TEST (ProcessorDocumentReset, ANewScrivetStartsWithoutStatesPlaylistValuesTriggersMacrosOrInstruments)
{
    VelmoraAudioProcessor p;
    auto& main = p.getDocument().getMainSequence();
    main.addNote (NoteData {});
    // The assertions made before the reset prove that the setup took hold; without them the checks
    // for emptiness below could pass on a document that never held anything.
    ASSERT_GT (NoteEdits::logState (main, "Verse"), 0);

    PlaylistViewState view;
    view.open = 1;
    view.source = 1;
    view.pick = true;
    view.height = 300;
    view.undocked = true;
    view.loopOn = true;
    view.loopStart = 4.0;
    view.loopEnd = 8.0;
    view.windowX = view.windowY = 10;
    view.windowWidth = view.windowHeight = 400;
    view.ghostMode = 2;
    view.hiddenGhostPatterns = { 1, 3 };
    p.getDocument().setPlaylistViewState (view);
    p.getSettings().triggerEnabled.store (true);
    // The route goes into the editable list first and is then published, because the two are
    // checked apart below: the list itself and what acquireTriggerModRoutes hands out.
    p.getTriggers().getTriggerCues().getModRoutes().push_back (TriggerModRoute {});
    p.getTriggers().getTriggerCues().publishTriggerModRoutes();
    // The call has to return 0 here; after the reset, hostSlot must be -1 for all of the macros 0
    // to 7.
    ASSERT_EQ (
        p.getHostParameters().getParameterMapping().assignSynthMacro ("Bright", "", { { "cut", "Cutoff" } }, 0.5f), 0);

    p.resetDocumentSections();

    // A null list and an empty one both count as having no states.
    const auto states = main.getNamedStates().list;
    EXPECT_TRUE (states == nullptr || states->empty());
    EXPECT_EQ (main.copyNotes().size(), 1u) << "the notes themselves are the editor's to clear";
    EXPECT_TRUE (p.getDocument().getPlaylistViewState() == PlaylistViewState {});
    EXPECT_FALSE (p.getSettings().triggerEnabled.load());
    EXPECT_TRUE (p.getTriggers().getTriggerCues().getModRoutes().empty());
    {
        const auto published = p.getTriggers().getTriggerCues().acquireTriggerModRoutes();
        EXPECT_TRUE (published.get() == nullptr || published->routes.empty()) << "the block sees no routes either";
    }

    for (int m = 0; m < 8; ++m)
        EXPECT_EQ (p.getHostParameters().getParameterMapping().getMacro (m).hostSlot, -1) << m;

    EXPECT_FALSE (p.getSoundSources().getSampler().hasSample());
    EXPECT_FALSE (p.getSoundSources().getSoundFontPlayer().isLoaded());
}

TEST (ProcessorDocumentReset, ANewWorkspaceDropsCustomNotesAndARackPresetWaitingForItsSynth)
{
    VelmoraAudioProcessor p;
    auto& racks = VelmoraAudioProcessorTestAccess::racks (p);
    // The waiting preset is written straight into the pending members, so the test needs no hosted
    // synth that is still loading.
    racks.pendingRackState = std::make_unique<juce::XmlElement> ("Rack");
    racks.pendingHostedState.append ("state", 5);

    // This is a copy, so the custom note on 60 reaches the processor only when setLists hands the
    // edited lists back.
    auto lists = p.getScrivetState().getLists();
    lists.customNotes[60] = ScrivetCustomNote { "Kick", false, 0xFF112233u };
    p.getScrivetState().setLists (lists);

    // Unlike the test above, which calls resetDocumentSections itself, this one goes through the
    // editor side and checks what a new Scrivet must clear beyond the document's sections.
    p.getEditorSide().resetToNewScrivet();

    EXPECT_EQ (racks.pendingRackState, nullptr);
    EXPECT_TRUE (racks.pendingHostedState.isEmpty());
    EXPECT_TRUE (p.getScrivetState().getLists().customNotes.empty());
    EXPECT_EQ (p.getSoundSources().getInstrumentSource(), VelmoraAudioProcessor::InstrumentSource::builtInSynth);
}
