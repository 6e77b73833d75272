#include "ui/editor/shell/EditorTestSupport.h"
#include "ui/roll/canvas/PianoRollEditor.h"

#include "engine/io/AudioRender.h"
#include "processor/plugin/shell/ProcessorTransport.h"
#include "processor/plugin/shell/SoundSources.h"
#include "ui/editor/files/AudioExportCards.h"
#include "ui/editor/files/AudioExportState.h"
#include "ui/editor/files/AudioExporter.h"
#include "ui/roll/panels/RollExportPanel.h"

using namespace velmora::ui;

using namespace editortest;

namespace velmora::ui
{
/** A join's ending by its name in a failure's message. */
inline void PrintTo (RenderJoin how, std::ostream* out)
{
    *out << (how == RenderJoin::noRender ? "noRender" : how == RenderJoin::ended ? "ended" : "endedLate");
}
} // namespace velmora::ui

/** The renders land in the system's temporary folder: each test gets one of its own, so tests running side by
    side never clear or count each other's renders.
*/
class AudioExport : public EditorFixture
{
protected:
    const testsupport::ScopedEnvironmentVariable ownTemporaryFolder { "TMPDIR", temp.folder.getFullPathName() };
};

namespace
{
using Source = VelmoraAudioProcessor::InstrumentSource;

/** Runs the message loop until the render has finished (its finishing message delivered). */
void waitForRender (VelmoraAudioProcessorEditor& editor)
{
    for (int i = 0; i < 2000 && editor.getAudioExporter().getAudioExport().running; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
}

juce::Array<juce::File> exportFiles()
{
    return getAudioExportFolder().findChildFiles (juce::File::findFiles, false, "Velmora_render_*");
}

void clearExportFolder()
{
    for (const auto& f : exportFiles())
        f.deleteFile();
}
} // namespace

TEST_F (AudioExport, WithoutAnInstrumentItSaysSoAndRendersNothing)
{
    processor.getSoundSources().setInstrumentSource (Source::hostedPlugin);
    editor->getAudioExporter().exportAudio();
    EXPECT_EQ (alerts,
               juce::StringArray (
                   "Export Audio|No synth loaded. Load a synth, built-in synth, or sampler first to render audio."));
    EXPECT_FALSE (editor->getAudioExporter().getAudioExport().running);
}

TEST_F (AudioExport, WhileASynthLoadsItAsksToWaitAndRendersNothing)
{
    clearExportFolder();
    processor.getSoundSources().setInstrumentSource (Source::builtInSynth);
    processor.getSoundSources().getSynthHost().loading.store (true);
    editor->getAudioExporter().exportAudio();
    processor.getSoundSources().getSynthHost().loading.store (false);

    EXPECT_EQ (alerts,
               juce::StringArray ("Export Audio|Please wait for the synth to finish loading, then render again."));
    EXPECT_FALSE (editor->getAudioExporter().getAudioExport().running);
    EXPECT_EQ (editor->getAudioExporter().getAudioExport().progressCard, nullptr);
    EXPECT_TRUE (exportFiles().isEmpty());
}

TEST_F (AudioExport, ASongWithNoNotesRendersFourBarsAndTheResultCardShowsTheSilentFile)
{
    clearExportFolder();
    processor.getSoundSources().setInstrumentSource (Source::builtInSynth);
    const auto outputBefore = processor.isOutputEnabled();
    auto& o = editor->getAudioExporter().getAudioExport().options;
    o.range = 0;
    o.flac = true;
    o.bitDepth = 32;
    o.tailSeconds = 0.5;

    double start = -1.0, end = -1.0;
    editor->getAudioExporter().computeRenderRange (0, start, end);
    EXPECT_EQ (start, 0.0);
    EXPECT_EQ (end, 16.0);

    processor.getTransport().setInternalClockRunning (true);
    editor->getAudioExporter().exportAudio();
    EXPECT_TRUE (editor->getAudioExporter().getAudioExport().running);
    EXPECT_FALSE (processor.getTransport().isInternalClockRunning())
        << "the render plays the notes, the own playback stops";
    editor->getAudioExporter().exportAudio();
    EXPECT_EQ (toasts, juce::StringArray ("A render is already running|Wait for it to finish or cancel it"));

    waitForRender (*editor);
    ASSERT_FALSE (editor->getAudioExporter().getAudioExport().running);
    EXPECT_EQ (processor.isOutputEnabled(), outputBefore);
    ASSERT_EQ (alerts.size(), 1);
    EXPECT_TRUE (alerts[0].startsWith ("Export is silent|")) << alerts[0];

    auto* card = editor->getAudioExporter().getAudioExport().resultCard;
    ASSERT_NE (card, nullptr);
    auto* result = dynamic_cast<AudioExportResultComp*> (card->getContent());
    ASSERT_NE (result, nullptr);
    EXPECT_TRUE (result->getHeaderText().startsWith ("8.5s"));
    EXPECT_TRUE (result->getHeaderText().endsWith ("24-bit 48kHz FLAC"));

    const auto files = exportFiles();
    ASSERT_EQ (files.size(), 1);
    EXPECT_EQ (files[0].getFileExtension(), ".flac");

    // Save As copies it beside the chosen name with the render's extension.
    nextChoice = temp.folder.getChildFile ("Saved/my take.wav");
    result->onSaveAs();
    const auto saved = temp.folder.getChildFile ("Saved/my take.flac");
    EXPECT_TRUE (saved.existsAsFile());
    EXPECT_EQ (saved.getSize(), files[0].getSize());
    EXPECT_EQ (toasts[1], "Saved my take.flac|" + saved.getParentDirectory().getFullPathName());

    // Another extension is replaced; the render's own, typed in another case, is kept
    nextChoice = temp.folder.getChildFile ("Saved/take.txt");
    result->onSaveAs();
    EXPECT_TRUE (temp.folder.getChildFile ("Saved/take.flac").existsAsFile());
    EXPECT_FALSE (temp.folder.getChildFile ("Saved/take.txt").exists());
    nextChoice = temp.folder.getChildFile ("Saved/LOUD.FLAC");
    result->onSaveAs();
    EXPECT_TRUE (temp.folder.getChildFile ("Saved")
                     .findChildFiles (juce::File::findFiles, false, "LOUD.FLAC")
                     .contains (temp.folder.getChildFile ("Saved/LOUD.FLAC")));
    EXPECT_EQ (temp.folder.getChildFile ("Saved").getNumberOfChildFiles (juce::File::findFiles), 3);
    clearExportFolder();
}

TEST_F (AudioExport, CancelLeavesNoFileAndSaysNothingWasWritten)
{
    clearExportFolder();
    processor.getSoundSources().setInstrumentSource (Source::builtInSynth);
    auto& o = editor->getAudioExporter().getAudioExport().options;
    o.range = 0;
    o.tailSeconds = 100000.0; // long enough to be cancelled

    editor->getAudioExporter().exportAudio();
    auto* card = editor->getAudioExporter().getAudioExport().progressCard;
    ASSERT_NE (card, nullptr);
    card->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_TRUE (editor->getAudioExporter().getAudioExport().cancelRequested.load());

    waitForRender (*editor);
    EXPECT_FALSE (editor->getAudioExporter().getAudioExport().running);
    EXPECT_EQ (toasts, juce::StringArray ("Export cancelled|Nothing was written."));
    EXPECT_TRUE (exportFiles().isEmpty());
    EXPECT_EQ (editor->getAudioExporter().getAudioExport().resultCard, nullptr);
}

// Closing the editor while a long export renders with the effects (they prepare on the message thread, before the
// render and back at the host's rate after it): the close cancels the render and its wait for it ends within the
// join's bound, since the wait itself does what the render needs of the message thread. Nothing is left behind: the
// render's temporary file goes, and a file of the render's name from before stays as it was.
TEST_F (AudioExport, ClosingTheEditorMidRenderEndsTheRenderWithinTheJoinsBoundAndLeavesNoFile)
{
    clearExportFolder();
    processor.getSoundSources().setInstrumentSource (Source::builtInSynth);
    auto& state = editor->getAudioExporter().getAudioExport();
    state.options.range = 0;
    state.options.includeEffects = true;
    state.options.tailSeconds = 100000.0; // far longer than the test: only the close ends it

    editor->getAudioExporter().exportAudio();
    ASSERT_TRUE (state.running);

    // Past its preparation and writing: the render's temporary file sits beside the file it will become
    for (int i = 0; i < 2000 && state.progress.load() <= 0.0f; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

    ASSERT_GT (state.progress.load(), 0.0f) << "the render did not start writing";
    ASSERT_LT (state.progress.load(), 1.0f);
    const auto temporaries =
        getAudioExportFolder().findChildFiles (juce::File::findFiles, false, "Velmora_render_*.tmp-*");
    ASSERT_EQ (temporaries.size(), 1);
    const auto target =
        temporaries[0].getSiblingFile (temporaries[0].getFileName().upToFirstOccurrenceOf (".tmp-", false, false));
    ASSERT_TRUE (target.replaceWithText ("an earlier file"));

    std::vector<RenderJoin> joins;
    state.onJoined = [&joins] (RenderJoin how) { joins.push_back (how); };
    editor.reset();

    ASSERT_EQ (joins.size(), 1u);
    EXPECT_EQ (joins[0], RenderJoin::ended) << "the close waited for the render past the join's bound";

    // The render's finishing message finds no editor
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_FALSE (temporaries[0].exists());
    ASSERT_TRUE (target.existsAsFile());
    EXPECT_EQ (target.loadFileAsString(), "an earlier file");
    EXPECT_EQ (exportFiles(), juce::Array<juce::File> { target });
    clearExportFolder();
}

TEST_F (AudioExport, TheEstimateFallsBackToTheWholeTrackWithoutASelectionOrATempo)
{
    auto& o = editor->getAudioExporter().getAudioExport().options;
    o.range = 2; // nothing is selected
    const auto expected = juce::String::fromUTF8 ("16 beats \xc2\xb7 0:10 \xc2\xb7 ~2.7 MB");
    ASSERT_TRUE (editor->getPianoRoll().getPanels().getExportPanel().renderSummary != nullptr);
    EXPECT_EQ (editor->getPianoRoll().getPanels().getExportPanel().renderSummary(), expected);
    EXPECT_EQ (o.range, 2);

    processor.getSettings().tempoBpm.store (0.0);
    EXPECT_EQ (editor->getPianoRoll().getPanels().getExportPanel().renderSummary(), expected);

    o.includeEffects = false;
    o.flac = true;
    EXPECT_EQ (editor->getPianoRoll().getPanels().getExportPanel().renderSummary(),
               juce::String::fromUTF8 ("16 beats \xc2\xb7 0:10 \xc2\xb7 ~1.6 MB (est.) \xc2\xb7 dry"));
}
