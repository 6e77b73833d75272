/*
 * Drives the editor's File menu by item number and checks what each command leaves in the
 * processor, the pages and the roll. The fixture first fills and saves a document, so that the
 * tests can tell a reset value from one that was never set. Commands that discard work go through
 * a confirmation: handleFileMenuResult opens it, shownConfirmation finds it, and the answer
 * decides whether the work is dropped. The last test runs a scan and a conversion and pumps the
 * message loop itself while it waits for their results.
 */
#include "ui/editor/files/ScrivetFileCommands.h"
#include "ui/editor/pages/RollPage.h"
#include "ui/editor/pages/SoundPage.h"
#include "ui/editor/shell/EditorMenus.h"
#include "ui/editor/shell/EditorTestSupport.h"
#include "ui/editor/shell/PageStack.h"

#include "engine/analysis/spectral/ScanLayerList.h"
#include "engine/analysis/spectral/SpectralAnalyzer.h"
#include "model/notes/sequence/NoteEdits.h"
#include "processor/plugin/shell/ProcessorTransport.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/sides/EditorSide.h"
#include "processor/plugin/state/ScrivetState.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "ui/hosting/ParamMappingStrip.h"
#include "ui/instruments/BuiltInSynthShell.h"
#include "ui/lessons/TutorialOverlay.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/playback/RollVisualisers.h"
#include "ui/roll/scan/RollScan.h"
#include "ui/roll/tools/RollEquationLauncher.h"
#include "ui/roll/view/RollViewport.h"
#include "ui/widgets/ConfirmDialog.h"

#include "support/AnalysisTestSignals.h"
#include "support/TestSupport.h"
#include "support/TestWavFile.h"

using namespace velmora::ui;

using namespace editortest;

namespace
{
// The search goes into submenus and stops at the first item with this id, so an id used twice is
// judged by its first item alone. False can mean a missing item, another text or another enabled
// state; the result doesn't tell which.
bool menuHas (const juce::PopupMenu& menu, int id, const juce::String& text, bool enabled)
{
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().itemID == id)
            return it.getItem().text == text && it.getItem().isEnabled == enabled;

    return false;
}
} // namespace

/** A Scrivet with a file, notes, a lane, a second pattern, a loop and a sampler. */
class NewWorkspace : public EditorFixture
{
protected:
    // The values set here differ from what New Workspace must leave: two notes against none, a
    // loop end of 8 against -1, the sampler against the built-in synth, a bypassed slot 2 against
    // an active one. Without that difference a check after the reset would pass even if nothing
    // had been reset.
    void SetUp() override
    {
        EditorFixture::SetUp();
        auto& notes = processor.getDocument().getMainSequence();
        NoteEdits::addNoteAt (notes, 60, 0.0, 1.0);
        NoteEdits::addNoteAt (notes, 64, 8.0, 2.0);
        notes.getCCLanes().addLane (74, "Brightness");
        processor.getDocument().getArrangement().addPattern ("Verse", 32.0);
        processor.getSettings().loopEndBeat.store (8.0);
        processor.getSettings().loopMarkerGhosted.store (false);
        processor.getSoundSources().setInstrumentSource (VelmoraAudioProcessor::InstrumentSource::sampler);
        processor.getSoundSources().getFxChain().getSlot (2).bypass.store (true);
        // Saving comes after the edits, so the file holds them, and before the id is read, so
        // oldId is the id of the saved document.
        saveAs (documents.getChildFile ("Song.vl"));
        oldId = processor.getScrivetState().getIdentity().scrivetId;
        // An empty oldId would let the later comparison with the new id pass for nothing. A fatal
        // failure in SetUp keeps the test body from running.
        ASSERT_TRUE (oldId.isNotEmpty());
    }

    juce::String oldId;
};

TEST_F (NewWorkspace, TheMenuAsksFirstAndCancelChangesNothing)
{
    EXPECT_TRUE (menuHas (editor->getMenus().buildFileMenu(), 16, "New Workspace", true));

    editor->getMenus().handleFileMenuResult (16);
    auto* confirmation = shownConfirmation();
    ASSERT_NE (confirmation, nullptr);
    EXPECT_TRUE (confirmation->isDestructive());
    EXPECT_EQ (confirmation->getBounds(), editor->getLocalBounds());

    // The pointer isn't used after the answer; the next line asks the editor again whether a
    // confirmation is open.
    confirmation->answer (false);
    EXPECT_EQ (shownConfirmation(), nullptr);
    // Notes, file, identity and sound source are each looked at, so a reset that began before the
    // answer would show in one of them.
    EXPECT_EQ (NoteEdits::noteCount (processor.getDocument().getMainSequence()), 2);
    EXPECT_EQ (processor.getScrivetState().getScrivetFile().getFileName(), "Song.vl");
    EXPECT_EQ (processor.getScrivetState().getIdentity().scrivetId, oldId);
    EXPECT_EQ (processor.getSoundSources().getInstrumentSource(), VelmoraAudioProcessor::InstrumentSource::sampler);
}

TEST_F (NewWorkspace, HelpOffersReportingAProblemAndTheEditorsLaterCommandsAreEnabled)
{
    const auto menu = editor->getMenus().buildFileMenu();
    EXPECT_TRUE (menuHas (menu, 29, "Report a Problem...", true));
    EXPECT_TRUE (menuHas (menu, 46, "Copy Window Report", true));
    EXPECT_TRUE (menuHas (menu, 45, "Equation to MIDI...  (Y)", true));
    EXPECT_TRUE (menuHas (menu, 28, "What's New", true));
    EXPECT_TRUE (menuHas (menu, 14, "Help...", true));
    EXPECT_TRUE (menuHas (menu, 17, "Visualizer  (O)", true));
    EXPECT_TRUE (menuHas (menu, 26, "Open Template...", true));
    EXPECT_TRUE (menuHas (menu, 27, "Save as Template...", true));
    EXPECT_TRUE (menuHas (menu, 41, "Video...", true));
}

TEST_F (NewWorkspace, LearnStartsTheChosenLessonAndVisualizerOpensOneMore)
{
    auto& roll = editor->getPianoRoll();
    // The item number carries the lesson: 8852 gives index 2, so the five lessons take 8850 to
    // 8854 and 8855 is the first number past them.
    editor->getMenus().handleFileMenuResult (8852);
    ASSERT_NE (roll.getCommands().getLessonOverlay().getTutorialOverlay(), nullptr);
    EXPECT_EQ (roll.getCommands().getLessonOverlay().getTutorialOverlay()->currentLesson, 2);
    EXPECT_EQ (roll.getServices().getCurrentTutorialStepId(), "pull");

    // Only the five lessons are accepted
    roll.getCommands().getLessonOverlay().getTutorialOverlay()->stop (false);
    // The first lesson had to be stopped before this, since a lesson still running would make
    // isTutorialActive true whatever 8855 did.
    editor->getMenus().handleFileMenuResult (8855);
    EXPECT_FALSE (roll.getServices().isTutorialActive());

    editor->getMenus().handleFileMenuResult (17);
    EXPECT_EQ (roll.getTools().getVisualisers().getNumOpen(), 1);
    // The item's text follows the count, so the menu is built again here: with one open it offers
    // another and names the number open.
    EXPECT_TRUE (menuHas (editor->getMenus().buildFileMenu(), 17, "New Visualizer  (O)  -  1 open", true));
    roll.getTools().getVisualisers().closeAllOscilloscopes();
}

TEST_F (NewWorkspace, EquationToMidiOpensTheEquationWindowOverTheRoll)
{
    editor->getMenus().handleFileMenuResult (45);
    auto& equation = editor->getPages().roll->pianoRoll.getTools().getEquationLauncher();
    EXPECT_TRUE (equation.isOpen());
    equation.closeEquationDialog();
    EXPECT_FALSE (equation.isOpen());
}

TEST_F (NewWorkspace, ConfirmedItLeavesAnEmptySavedDocumentWithOnePatternAndNoLoop)
{
    editor->getMenus().handleFileMenuResult (16);
    ASSERT_NE (shownConfirmation(), nullptr);
    shownConfirmation()->answer (true);

    EXPECT_EQ (NoteEdits::noteCount (processor.getDocument().getMainSequence()), 0);
    EXPECT_TRUE (processor.getDocument().getMainSequence().getCCLanes().copyLanes().empty());
    EXPECT_EQ (processor.getScrivetState().getScrivetFile(), juce::File());

    const auto identity = processor.getScrivetState().getIdentity();
    EXPECT_TRUE (identity.scrivetId.isNotEmpty());
    // A new workspace is a new document and not a later revision of the old one: it has its own id
    // at once, while both revision ids stay empty until something is saved.
    EXPECT_NE (identity.scrivetId, oldId);
    EXPECT_TRUE (identity.revisionId.isEmpty());
    EXPECT_TRUE (identity.parentRevisionId.isEmpty());

    const auto& arrangement = processor.getDocument().getArrangement();
    ASSERT_EQ (arrangement.patterns.size(), 1u);
    EXPECT_EQ (arrangement.patterns.front()->name, "Pattern 1");
    EXPECT_EQ (arrangement.patterns.front()->length, 16.0);
    // This compares pointers: the bound pattern must be the very object in the list, not another
    // one with the same values.
    EXPECT_EQ (arrangement.findBoundPattern(), arrangement.patterns.front().get());
    EXPECT_TRUE (arrangement.retiredPatterns.empty());
    ASSERT_EQ (arrangement.tracks.size(), 1u);
    EXPECT_EQ (arrangement.tracks.front().name, "MAIN");

    auto& settings = processor.getSettings();
    // A stored loop end of -1 stands for no loop, and the transport then reports an effective end
    // of at least 999999 beats. Both are checked because playback could still hold the old end of
    // 8 after the setting was reset.
    EXPECT_EQ (settings.loopEndBeat.load(), -1.0);
    EXPECT_TRUE (settings.loopMarkerGhosted.load());
    EXPECT_FALSE (settings.loopEndManual.load());
    EXPECT_EQ (settings.loopCount.load(), 0.0);
    EXPECT_GE (processor.getTransport().readTransport().loopEndEffective, 999999.0);
    EXPECT_FALSE (processor.getTransport().readTransport().playRangeActive);

    EXPECT_EQ (processor.getSoundSources().getInstrumentSource(),
               VelmoraAudioProcessor::InstrumentSource::builtInSynth);
    EXPECT_FALSE (processor.getSoundSources().getFxChain().getSlot (2).bypass.load());
    // The timeline shows 64 beats although the pattern is 16 long. The viewport keeps its length
    // and scroll apart from the document, so they need checks of their own.
    EXPECT_EQ (editor->getPianoRoll().getViewport().getTimelineBeats(), 64);
    EXPECT_EQ (editor->getPianoRoll().getViewport().getScrollBeat(), 0.0f);

    // Nothing is left to save
    EXPECT_EQ (editor->getFiles().getLastStoredVersion(), processor.getDocument().getMainSequence().getVersion());

    // The empty document saves and reads back empty
    const auto block = state();
    // A second processor reads the block, so the check runs through the saved bytes and not
    // through the first one's memory. The ASSERT on the load is the important part, since a count
    // of 0 also fits a processor that has read nothing.
    VelmoraAudioProcessor other;
    juce::String error;
    ASSERT_TRUE (other.getDocument().loadStateBlock (block.getData(), (int) block.getSize(), error)) << error;
    EXPECT_EQ (NoteEdits::noteCount (other.getDocument().getMainSequence()), 0);
}

TEST_F (NewWorkspace, OnTheSoundPageTheBuiltInSynthTakesOverFromTheSampler)
{
    editor->setEditorView (VelmoraAudioProcessorEditor::Page::sound);

    BuiltInSynthShell* shell = nullptr;
    ParamMappingStrip* strip = nullptr;

    // The shell and the strip are found by type among the page's direct children. A pointer stays
    // null when there is none, which the ASSERTs below catch before it is used.
    for (auto* child : editor->getSoundPage().getChildren())
    {
        if (auto* s = dynamic_cast<BuiltInSynthShell*> (child))
            shell = s;

        if (auto* m = dynamic_cast<ParamMappingStrip*> (child))
            strip = m;
    }

    ASSERT_NE (shell, nullptr);
    ASSERT_NE (strip, nullptr);
    ASSERT_EQ (shell->getCurrentTab(), 1) << "the sampler's panel shows first";

    // Called directly, so no confirmation has to be answered. The Sound page is open during the
    // reset and has to follow the new source by itself, from the sampler's tab 1 to the built-in
    // synth's tab 0.
    editor->getMenus().newWorkspace (true);
    EXPECT_TRUE (shell->isVisible());
    EXPECT_EQ (shell->getCurrentTab(), 0);
    EXPECT_EQ (strip->headerName, "Velmora Synth");
    EXPECT_EQ (strip->headerNote, "Fully MPE compatible out of the box");
    EXPECT_EQ (strip->headerTier, 0);
    EXPECT_FALSE (strip->isVisible());
}

TEST_F (NewWorkspace, ClearAllScansIsOfferedWithLayersAndAsksFirst)
{
    EXPECT_FALSE (menuHas (editor->getMenus().buildFileMenu(), 8, "Clear All Scans", true));

    // One layer in the list is enough to enable the menu item. Its id comes from the list's own
    // counter, and its analyser has been given no audio.
    velmora::engine::spectral::ScanLayer layer;
    layer.id = processor.getEditorSide().getScanLayers().takeNextId();
    layer.analyser = std::make_shared<velmora::engine::spectral::SpectralAnalyzer>();
    processor.getEditorSide().getScanLayers().appendLayer (std::move (layer));
    EXPECT_TRUE (menuHas (editor->getMenus().buildFileMenu(), 8, "Clear All Scans", true));

    // Cancel has to come first: it must keep the layer, which the second pass then clears. The
    // list is therefore empty exactly when confirmed is true.
    for (const bool confirmed : { false, true })
    {
        editor->getMenus().handleFileMenuResult (8);
        auto* confirmation = shownConfirmation();
        ASSERT_NE (confirmation, nullptr);
        confirmation->answer (confirmed);
        EXPECT_EQ (shownConfirmation(), nullptr);
        EXPECT_EQ (processor.getEditorSide().getScanLayers().getLayers().empty(), confirmed);
    }

    EXPECT_EQ (NoteEdits::noteCount (processor.getDocument().getMainSequence()), 2);
}

TEST_F (NewWorkspace, ClearAllScansAndNewWorkspaceEndTheConversionOfALayerAndDropItsPreview)
{
    auto& scan = editor->getPages().roll->pianoRoll.getTools().getScan();
    testsupport::TemporaryFolder temp;
    const auto steps = analysistest::synthesise (
        { { 0.6, 60.0, 60.0 }, { 0.1, 60.0, 60.0, 0.0 }, { 0.6, 64.0, 64.0 }, { 0.2, 64.0, 64.0, 0.0 } }, 44100.0);
    const auto file = testsupport::writeMonoWav (temp.folder.getChildFile ("steps.wav"), steps);

    // Analysis and conversion don't finish within the call that starts them, so the wait pumps the
    // message loop, up to 3000 slices of 10 ms or about 30 s. The condition is asked once more at
    // the end, so a result that came in the last slice still counts.
    const auto waitFor = [] (auto&& condition)
    {
        for (int i = 0; i < 3000 && ! condition(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

        return condition();
    };

    // File > Clear All Scans (8) and File > New Workspace (16), each confirmed over a previewed conversion
    for (const int command : { 8, 16 })
    {
        ASSERT_TRUE (
            scan.addScanLayer (file.getFullPathName(), 120.0, 0.0, {}, 0, false, false, -1.0, 0, 1, -1.0, -1.0));
        auto analyser = scan.getActiveAnalyser();
        ASSERT_NE (analyser, nullptr);
        // The order matters: the conversion works on the finished analysis, so it starts only
        // after this wait, and its preview is read only after a second wait for the conversion
        // itself.
        ASSERT_TRUE (waitFor ([&] { return ! analyser->isAnalysing(); }));
        scan.applySoundPreset (0);
        scan.startOrCancelExtraction (false);
        ASSERT_TRUE (waitFor ([&] { return ! scan.isExtractRunning(); })) << scan.getExtractStatusText();
        // Without a preview to lose, the checks after the command would pass for nothing.
        ASSERT_FALSE (scan.getPreviewNotes().empty()) << command;

        editor->getMenus().handleFileMenuResult (command);
        ASSERT_TRUE (answerConfirmation (true)) << command;

        // An empty layer list isn't enough. The scan is also asked for its preview, its result and
        // its active analyser, since any of them left over would show notes of a layer that is
        // gone. The second pass then adds the same file again from this empty state.
        EXPECT_TRUE (processor.getEditorSide().getScanLayers().getLayers().empty()) << command;
        EXPECT_TRUE (scan.getPreviewNotes().empty()) << command;
        EXPECT_EQ (scan.getExtractResult(), nullptr) << command;
        EXPECT_EQ (scan.getActiveAnalyser(), nullptr) << command;
    }
}
