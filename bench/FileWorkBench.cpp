/*
 * Measures how long four file actions (MIDI export, MPE export, MIDI drop and open) hold the
 * message thread. Each benchmark builds an EditorRig, a real processor and editor working in a
 * temporary folder, and the benchmark argument picks the path. One path does the reading or
 * writing inline; another calls the editor's own command and then, with the timer paused, pumps
 * messages until the rest is done. That pause has to come before the next pass, so that no pass
 * starts while earlier file work is still running.
 */
#include <benchmark/benchmark.h>

#include "engine/io/MidiExport.h"
#include "engine/io/NotesFile.h"
#include "engine/settings/AppFolders.h"
#include "engine/settings/AppSettings.h"
#include "model/notes/sequence/NoteEdits.h"
#include "model/platform/SafeFileCopy.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/state/ScrivetState.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "support/BenchCurvedNotes.h"
#include "ui/editor/files/ScrivetFileCommands.h"
#include "ui/editor/shell/EditorServices.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/PianoRollEditorCommands.h"
#include "ui/roll/canvas/PianoRollEditorPanels.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/drags/RollDropTargets.h"
#include "ui/roll/panels/RollMidiExport.h"

#include <cmath>

using namespace velmora::ui;

// The message thread's time for the file actions that write or read 10,000 curved notes (goal: under one 16.7 ms
// frame each). Arg 0 is the whole action on the message thread, as it ran before it moved beside it; Arg 1 what
// is left on the message thread now: the snapshot of the notes and the start of the work (an export), or the
// drop's own call (a dropped file), or the open's call (File > Open, whose question is answered with Cancel). The
// drop's Arg 2 is the notes landing in the pattern once read. The work
// beside the message thread is not timed.

namespace
{

/** A processor and its editor in a folder of their own, the main pattern holding notes. */
struct EditorRig
{
    explicit EditorRig (const std::vector<NoteData>& notes)
    {
        // The folder override goes in before the settings are reset and the processor is built, so
        // that what they look up through the app folders falls under root.
        root.createDirectory();
        setFolderOverrideRoot (root);
        AppSettings::resetInstanceForTests();
        getAppSettings().setInt ("exportMidiFormat", 3);
        processor = std::make_unique<VelmoraAudioProcessor>();
        editor = std::make_unique<VelmoraAudioProcessorEditor> (*processor);
        auto& store = processor->getDocument().getMainSequence();

        {
            // The inner braces end the batch before the roll is synced, so the sync below reads a
            // store whose edits are complete.
            NoteSequence::ScopedBatch batch (store);

            for (const auto& note : notes)
                store.addNote (note);
        }

        // The roll works on its own copy of the notes. They were added straight to the store, so
        // the copy is brought up to date by hand.
        editor->getPianoRoll().getWorkingCopy().syncNotesFromStore();
    }

    // Takes the rig down in the reverse order of its construction. The editor was built on a
    // reference to the processor, so it goes first; the settings and the override follow, and the
    // folder is deleted last, once neither object is left to use it.
    ~EditorRig()
    {
        editor.reset();
        processor.reset();
        AppSettings::resetInstanceForTests();
        setFolderOverrideRoot ({});
        root.deleteRecursively();
    }

    // Runs the message loop in 1 ms slices until the editor reports that its file work has ended.
    // A plain sleep would not do, since messages posted back to this thread are handled only while
    // the loop runs. Returns at once if the work has already ended.
    void finishFileWork() const
    {
        while (! editor->getFiles().hasFileWorkEnded())
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }

    // The destructor deletes this folder with all its contents, so it must be a name that did not
    // exist before.
    juce::File root {
        juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("file-work-bench", {})
    };
    // Declared before the editor, because members are destroyed in reverse order and the editor
    // must never outlive its processor.
    std::unique_ptr<VelmoraAudioProcessor> processor;
    std::unique_ptr<VelmoraAudioProcessorEditor> editor;
};

// Argument 0 exports to a file of the panel's choosing, copies it to the destination and deletes
// the first file, all of it timed. Argument 1 times only the call that starts the export.
void BM_FileWorkMidiExportMessageThreadOf10000CurvedNotes (benchmark::State& state)
{
    EditorRig rig (benchCurvedNotes());
    const auto destination = rig.root.getChildFile ("take.mid");
    const bool before = state.range (0) == 0;

    for (auto _ : state)
    {
        if (before)
        {
            const juce::File written (rig.editor->getPianoRoll().getPanels().getMidiExport().writeExportMidi (
                MidiExportRequest::followScope));
            benchmark::DoNotOptimize (copyFileSafely (written, destination));
            written.deleteFile();
        }
        else
        {
            benchmark::DoNotOptimize (rig.editor->getFiles().exportMidiTo (destination));
            state.PauseTiming();
            rig.finishFileWork();
            state.ResumeTiming();
        }
    }
}
// A fixed iteration count replaces the library's own search for one, so the reported time is the
// mean of ten exports.
BENCHMARK (BM_FileWorkMidiExportMessageThreadOf10000CurvedNotes)
    ->Arg (0)
    ->Arg (1)
    ->Unit (benchmark::kMillisecond)
    ->Iterations (10);

void BM_FileWorkMpeExportMessageThreadOf10000CurvedNotes (benchmark::State& state)
{
    EditorRig rig (benchCurvedNotes());
    const auto destination = rig.root.getChildFile ("take.mpe");
    const bool before = state.range (0) == 0;

    for (auto _ : state)
    {
        if (before)
        {
            // The copy of the notes out of the main sequence is timed along with the writing.
            benchmark::DoNotOptimize (
                writeMpeNotesFile (destination, rig.processor->getDocument().getMainSequence().copyNotes(), {}));
        }
        else
        {
            benchmark::DoNotOptimize (rig.editor->getFiles().writeMpeFile (destination));
            state.PauseTiming();
            rig.finishFileWork();
            state.ResumeTiming();
        }
    }
}
BENCHMARK (BM_FileWorkMpeExportMessageThreadOf10000CurvedNotes)
    ->Arg (0)
    ->Arg (1)
    ->Unit (benchmark::kMillisecond)
    ->Iterations (2);

void BM_FileWorkMidiDropMessageThreadOf10000CurvedNotes (benchmark::State& state)
{
    // The pattern starts empty here, since the notes come from the file. That file is encoded and
    // written once, before the timed loop.
    EditorRig rig ({});
    const auto file = rig.root.getChildFile ("take.mid");
    MidiExportOptions options;
    options.mode = (int) MidiExportMode::mpe;
    const auto bytes = exportMidiFileBytes (benchCurvedNotes(), {}, options);
    file.replaceWithData (bytes.getData(), bytes.getSize());

    auto& roll = rig.editor->getPianoRoll();
    auto& targets = roll.getCommands().getDropTargets();
    auto& store = rig.processor->getDocument().getMainSequence();
    const juce::StringArray files { file.getFullPathName() };
    const RollFileDrop::DropSpot spot { std::nullopt, 0.0, 60 };
    // Read once ahead of the loop, so that the last case times the adding alone. Argument 0 reads
    // and adds, so the difference between the two is roughly the cost of reading.
    const auto read = RollFileDrop::readDroppedNotes (file);

    for (auto _ : state)
    {
        switch (state.range (0))
        {
            case 0:
                targets.addDroppedNotes (RollFileDrop::readDroppedNotes (file), spot);
                break;
            case 1:
                // Called through the drop interface, the way the framework delivers a drop. What
                // the call leaves unfinished is completed by finishFileWork with the timer paused.
                static_cast<juce::FileDragAndDropTarget&> (roll).filesDropped (files, 300, 300);
                state.PauseTiming();
                rig.finishFileWork();
                state.ResumeTiming();
                break;
            default:
                targets.addDroppedNotes (read, spot);
                break;
        }

        // Each pass must land in an empty pattern. Without the clear, the fifth pass would add its
        // 10,000 notes to the 40,000 left by the first four.
        state.PauseTiming();
        NoteEdits::clearNotes (store);
        roll.getWorkingCopy().syncNotesFromStore();
        state.ResumeTiming();
    }
}
BENCHMARK (BM_FileWorkMidiDropMessageThreadOf10000CurvedNotes)
    ->Arg (0)
    ->Arg (1)
    ->Arg (2)
    ->Unit (benchmark::kMillisecond)
    ->Iterations (5);

/** The window's services, but the open question answers Cancel. */
struct CancelledOpenServices final : EditorServices
{
    explicit CancelledOpenServices (EditorServices& windowServices)
        : window (windowServices)
    {
    }

    void launchChooser (const ChooserRequest& r, ChooserResult onResult) override
    {
        window.launchChooser (r, std::move (onResult));
    }
    // Answers before returning, so no dialog opens and the benchmark never waits for a user.
    void askOpenChoice (const juce::String&, OpenChoiceResult onResult) override { onResult (0, false, false); }
    void showAlert (const juce::String& title, const juce::String& text) override { window.showAlert (title, text); }
    void showStatus (const juce::String& text, int ms) override { window.showStatus (text, ms); }
    void showToast (const juce::String& title, const juce::String& text, float level) override
    {
        window.showToast (title, text, level);
    }
    juce::int64 currentTimeMillis() override { return window.currentTimeMillis(); }
    void fetchState (juce::MemoryBlock& block) override { window.fetchState (block); }
    bool isMouseButtonDown() override { return window.isMouseButtonDown(); }
    void pollDebugMarkers() override { window.pollDebugMarkers(); }

    // Borrowed, not owned: the window's services must outlive this object.
    EditorServices& window;
};

void BM_FileWorkOpenMessageThreadOf10000CurvedNotes (benchmark::State& state)
{
    EditorRig rig (benchCurvedNotes());
    const auto file = rig.root.getChildFile ("take.vl");
    // The file to open is the processor's own saved state, so it holds the 10,000 notes the rig
    // was filled with.
    juce::MemoryBlock block;
    rig.processor->getStateInformation (block);
    file.replaceWithData (block.getData(), block.getSize());
    CancelledOpenServices services (rig.editor->getWindowServices());
    rig.editor->setServices (&services);

    for (auto _ : state)
    {
        // Argument 0 loads and parses the file but does not apply the result, so the document
        // stays as it was for the next pass.
        if (state.range (0) == 0)
        {
            juce::MemoryBlock data;
            juce::String error;
            file.loadFileAsData (data);
            benchmark::DoNotOptimize (ScrivetState::parseStateBlock (data.getData(), (int) data.getSize(), error));
        }
        else
        {
            rig.editor->getFiles().openScrivetFile (file.getFullPathName());
            state.PauseTiming();
            rig.finishFileWork();
            state.ResumeTiming();
        }
    }

    // The editor holds a pointer to the local services, which are destroyed before the rig is. It
    // must be cleared here, or the editor would be torn down with a dangling pointer.
    rig.editor->setServices (nullptr);
}
BENCHMARK (BM_FileWorkOpenMessageThreadOf10000CurvedNotes)
    ->Arg (0)
    ->Arg (1)
    ->Unit (benchmark::kMillisecond)
    ->Iterations (3);
} // namespace
