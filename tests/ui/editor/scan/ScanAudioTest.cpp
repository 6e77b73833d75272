/*
 * Tests the card that starts an audio scan, first as a bare component and then through the editor,
 * from opening it to a file choice, a drop or a render that becomes a scan layer. The card keeps
 * its two choices in integers owned by its creator and writes them through pointers: 0 is whole
 * track or new layer, 1 is loop or replace active. In the editor those integers are the export
 * options, so card, render and report work from the same values. Closed cards leave at once but
 * are deleted by a posted message, and a render ends only while the message loop is pumped, so the
 * tests pump it at both points.
 */
#include "ui/editor/shell/EditorTestSupport.h"

#include "engine/analysis/spectral/ScanLayerList.h"
#include "engine/notes/InstanceSettings.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/sides/EditorSide.h"
#include "ui/editor/files/AudioExportCards.h"
#include "ui/editor/files/AudioExporter.h"
#include "ui/editor/report/EditorWindowReport.h"
#include "ui/editor/scan/ScanAudio.h"
#include "ui/editor/scan/ScanEntryComp.h"
#include "ui/editor/shell/EditorMenus.h"
#include "ui/editor/shell/HouseModal.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/playback/RollLoop.h"
#include "ui/roll/scan/RollScan.h"
#include "ui/roll/scan/RollScanConfirm.h"
#include "ui/roll/view/RollSongLength.h"

using namespace velmora::ui;

using namespace editortest;

namespace
{
using ScanSource = VelmoraAudioProcessor::InstrumentSource;

/** The on states of the four choice buttons: Loop, Whole track, New layer, Replace active. */
std::array<bool, 4> scanAudioToggles (const ScanEntryComp& c)
{
    return { c.loopButton.getToggleState(), c.wholeTrackButton.getToggleState(), c.newLayerButton.getToggleState(),
             c.replaceButton.getToggleState() };
}

/** A short WAV of silence at path. */
juce::File scanAudioWriteWav (const juce::File& file)
{
    // Callers may name a subfolder that does not exist yet, such as Music, and the stream cannot
    // create it.
    file.getParentDirectory().createDirectory();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::OutputStream> out (file.createOutputStream().release());

    // createWriterFor takes a raw stream pointer and owns it only when it returns a writer. Until
    // then out keeps the stream, so a failed writer leaves nothing leaked; a null stream skips the
    // call and the block.
    if (auto writer = std::unique_ptr<juce::AudioFormatWriter> (
            out != nullptr ? wav.createWriterFor (out.get(), 44100.0, 1, 16, {}, 0) : nullptr))
    {
        // The writer deletes the stream from here on; without the release both would delete it.
        out.release();
        // 4410 frames at 44100 Hz are 0.1 s of mono sound. The writer is destroyed at the end of
        // this block, which completes the WAV header before the file is handed back.
        juce::AudioBuffer<float> buffer (1, 4410);
        buffer.clear();
        writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
    }

    return file;
}
} // namespace

//==============================================================================
TEST (ScanEntryComp, ButtonsAndChoicesFollowWhatTheCardIsAllowed)
{
    struct Case
    {
        // The first three are the constructor's permissions. The In values are what was stored
        // before the card is built, the Out values what must be left in the same integers
        // afterwards.
        bool canRender, loop, layers;
        int rangeIn, addAsIn;
        int rangeOut, addAsOut;
        std::array<bool, 4> toggles;
        const char* hint;
    };

    const Case cases[] = {
        // Everything allowed: the stored choices stand
        { true,
          true,
          true,
          1,
          1,
          1,
          1,
          { true, false, false, true },
          "Synth + FX + master, rendered and scanned in one step" },
        // No instrument: only the render button is off
        { false,
          true,
          true,
          0,
          0,
          0,
          0,
          { false, true, true, false },
          "Load a synth before rendering the current track" },
        // An unbounded song: "Loop" is off and the range goes back to the whole track
        { true,
          false,
          true,
          1,
          0,
          0,
          0,
          { false, true, true, false },
          "Synth + FX + master, rendered and scanned in one step" },
        // No scan layer: "Replace active" is off and the add-as goes back to a new layer
        { true,
          true,
          false,
          1,
          1,
          1,
          0,
          { true, false, true, false },
          "Synth + FX + master, rendered and scanned in one step" },
    };

    for (const auto& c : cases)
    {
        // Fresh integers for each row, because the constructor itself corrects them and no button
        // is clicked here. In the third row range goes in as 1 with the loop forbidden and must
        // already be 0 when the constructor returns.
        int range = c.rangeIn, addAs = c.addAsIn;
        ScanEntryComp entry (c.canRender, c.loop, c.layers, &range, &addAs);
        // Names the permissions that are on, so a failure points to its row: the second row gives
        // "loop layers".
        const auto label =
            juce::String (c.canRender ? "render " : "") + (c.loop ? "loop " : "") + (c.layers ? "layers" : "");
        EXPECT_EQ (entry.getWidth(), 520) << label;
        EXPECT_EQ (entry.getHeight(), 252) << label;
        EXPECT_EQ (entry.renderButton.isEnabled(), c.canRender) << label;
        // Loading a file needs no instrument, and whole track and new layer are what a forbidden
        // choice falls back to, so these three stay enabled in every row.
        EXPECT_TRUE (entry.loadButton.isEnabled()) << label;
        EXPECT_EQ (entry.loopButton.isEnabled(), c.loop) << label;
        EXPECT_TRUE (entry.wholeTrackButton.isEnabled()) << label;
        EXPECT_TRUE (entry.newLayerButton.isEnabled()) << label;
        EXPECT_EQ (entry.replaceButton.isEnabled(), c.layers) << label;
        EXPECT_EQ (range, c.rangeOut) << label;
        EXPECT_EQ (addAs, c.addAsOut) << label;
        EXPECT_EQ (scanAudioToggles (entry), c.toggles) << label;
        EXPECT_EQ (entry.getRenderHint(), juce::String (c.hint)) << label;
    }
}

TEST (ScanEntryComp, AChoiceItsPermissionForbidsChangesNothing)
{
    int range = 0, addAs = 0;
    ScanEntryComp entry (true, false, false, &range, &addAs);
    entry.resized();
    EXPECT_EQ (entry.loopButton.getBounds(), juce::Rectangle<int> (96, 84, 100, 27));
    EXPECT_EQ (entry.replaceButton.getBounds(), juce::Rectangle<int> (202, 121, 122, 27));

    // The forbidden choices are refused even when the click reaches them
    entry.loopButton.onClick();
    // Calling onClick directly goes past the button's disabled state, so the refusal has to come
    // from the handler and not from the button.
    entry.replaceButton.onClick();
    EXPECT_EQ (range, 0);
    EXPECT_EQ (addAs, 0);
    EXPECT_EQ (scanAudioToggles (entry), (std::array<bool, 4> { false, true, true, false }));

    // The allowed ones write the editor's values and light the pair's other button off
    int range2 = 0, addAs2 = 0;
    // A second card gets its own pair of integers, since the first one is still alive and holds
    // pointers to range and addAs.
    ScanEntryComp allowed (true, true, true, &range2, &addAs2);
    allowed.loopButton.onClick();
    allowed.replaceButton.onClick();
    EXPECT_EQ (range2, 1);
    EXPECT_EQ (addAs2, 1);
    EXPECT_EQ (scanAudioToggles (allowed), (std::array<bool, 4> { true, false, false, true }));
    allowed.wholeTrackButton.onClick();
    allowed.newLayerButton.onClick();
    EXPECT_EQ (range2, 0);
    EXPECT_EQ (addAs2, 0);
    EXPECT_EQ (scanAudioToggles (allowed), (std::array<bool, 4> { false, true, true, false }));

    // The two action buttons only call what is set
    int renders = 0, loads = 0;
    // No callback is set yet. An empty std::function would throw if called, so the handler has to
    // test it first; this click is also why renders ends at 1 and not 2.
    allowed.renderButton.onClick();
    allowed.onRender = [&] { ++renders; };
    allowed.onLoadFile = [&] { ++loads; };
    allowed.renderButton.onClick();
    allowed.loadButton.onClick();
    EXPECT_EQ (renders, 1);
    EXPECT_EQ (loads, 1);
}

TEST (ScanEntryComp, ADropTakesTheFirstAudioFileWhateverTheCaseOfItsExtension)
{
    // The folder only supplies absolute paths. None of the files is created, so the card has to
    // judge a drag by the names alone.
    testsupport::TemporaryFolder temp;
    const auto text = temp.folder.getChildFile ("notes.txt").getFullPathName();
    const auto flac = temp.folder.getChildFile ("Loop.FLAC").getFullPathName();
    const auto wav = temp.folder.getChildFile ("take.wav").getFullPathName();

    struct Case
    {
        juce::StringArray files;
        bool interested;
        // Empty means that the callback must not run at all.
        juce::String dropped;
    };

    // The order of the list decides, not the format: in the second row take.wav comes before
    // Loop.FLAC and wins. A relative path is refused even with a known extension.
    const Case cases[] = {
        { { text, flac }, true, flac },
        { { text, wav, flac }, true, wav },
        { { text }, false, {} },
        { { temp.folder.getChildFile ("image.png").getFullPathName(),
            temp.folder.getChildFile ("a.AIF").getFullPathName() },
          true,
          temp.folder.getChildFile ("a.AIF").getFullPathName() },
        { { "relative.wav" }, false, {} },
    };

    for (const auto& c : cases)
    {
        int range = 0, addAs = 0;
        // Rendering is not allowed on this card, which must not stop it from taking files.
        ScanEntryComp entry (false, true, false, &range, &addAs);
        // A list and not a single name, so that a second callback for the same drop would fail the
        // comparison.
        juce::StringArray dropped;
        entry.onFileDropped = [&] (const juce::File& f) { dropped.add (f.getFullPathName()); };

        EXPECT_EQ (entry.isInterestedInFileDrag (c.files), c.interested) << c.files.joinIntoString (",");
        // The handlers are called directly, so the drag state is also checked for rows in which
        // the card declined the files.
        entry.fileDragEnter (c.files, 10, 200);
        EXPECT_TRUE (entry.isDragOver());
        entry.filesDropped (c.files, 10, 200);
        EXPECT_FALSE (entry.isDragOver()) << "a drop ends the drag's light";
        // An array built from an empty string would hold one empty entry, so the empty case needs
        // an array with none.
        EXPECT_EQ (dropped, c.dropped.isEmpty() ? juce::StringArray() : juce::StringArray (c.dropped))
            << c.files.joinIntoString (",");
    }
}

TEST (ScanEntryComp, TheDropZoneLightsWhileFilesAreDraggedOverIt)
{
    int range = 0, addAs = 0;
    ScanEntryComp entry (true, true, true, &range, &addAs);
    const auto zonePixel = [&entry]
    {
        // Each call starts from a new, fully transparent image, so the pixel holds only what this
        // one paint call drew. Child components are not painted by it.
        juce::Image image (juce::Image::ARGB, 520, 252, true);
        juce::Graphics g (image);
        entry.paint (g);
        return image.getPixelAt (40, 180);
    };

    const auto idle = zonePixel();
    entry.fileDragEnter ({ "/x/a.wav" }, 40, 180);
    const auto lit = zonePixel();
    entry.fileDragExit ({ "/x/a.wav" });
    EXPECT_EQ (zonePixel(), idle);
    EXPECT_NE (lit, idle);
    // Black at alpha 0x18, 24 of 255. Over a transparent image the colour comes back unmixed, so
    // one more translucent fill on this spot would already change the value.
    EXPECT_EQ (idle, juce::Colour (0x18000000));
}

//==============================================================================
/** The renders for a scan land in the system's temporary folder: each test gets one of its own. */
class ScanAudioCommand : public EditorFixture
{
protected:
    // As a member of the derived class it is set after the base's members exist and undone before
    // they are destroyed. The search for leftover renders in the cancel test relies on it to see
    // only this test's files.
    const testsupport::ScopedEnvironmentVariable ownTemporaryFolder { "TMPDIR", temp.folder.getFullPathName() };

    // These accessors go through the editor and must not be used once a test has reset it.
    ScanAudio& scan() { return editor->getScanAudio(); }
    AudioExportOptions& options() { return editor->getAudioExporter().getAudioExport().options; }
    velmora::engine::spectral::ScanLayerList& layers() { return editor->getSide().getScanLayers(); }

    // Puts layers straight into the list, with no render and no audio file behind them, which is
    // enough where only their number counts. The ids come from the list itself, so they follow its
    // own numbering.
    void addLayers (int count)
    {
        for (int i = 0; i < count; ++i)
        {
            velmora::engine::spectral::ScanLayer layer;
            layer.id = layers().takeNextId();
            layer.name = "Layer " + juce::String (i);
            layers().appendLayer (std::move (layer));
        }
    }

    // Pumps the message loop in steps of 10 ms, at most 2000 times, so it gives up after about 20
    // s. It returns in that case too; a caller that depends on the end of the render has to check
    // running itself.
    void waitForRender()
    {
        for (int i = 0; i < 2000 && editor->getAudioExporter().getAudioExport().running; ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }

    /** Lets the posted deletions of closed cards run. */
    static void settle() { juce::MessageManager::getInstance()->runDispatchLoopUntil (30); }
};

TEST_F (ScanAudioCommand, TheFileMenuOpensTheCardOnTheRollPage)
{
    // Starting on another page makes the later check of the current page prove that opening the
    // card switched to the roll.
    editor->setEditorView (VelmoraAudioProcessorEditor::Page::sound);
    editor->getMenus().handleFileMenuResult (7);

    auto* card = scan().getScanCard();
    ASSERT_NE (card, nullptr);
    EXPECT_EQ (card->getParentComponent(), editor.get());
    EXPECT_EQ (card->getBounds(), editor->getLocalBounds());
    EXPECT_EQ (editor->getCurrentPage(), VelmoraAudioProcessorEditor::Page::pianoRoll);
    EXPECT_TRUE (editor->isAnyOverlayShowing());
    ASSERT_NE (scan().getScanEntry(), nullptr);

    // The menu offers it
    bool found = false;

    const auto menu = editor->getMenus().buildFileMenu();

    // The second argument makes the iterator enter submenus, so the item is found wherever it sits
    // in the menu.
    for (juce::PopupMenu::MenuItemIterator items (menu, true); items.next();)
        if (items.getItem().itemID == 7)
        {
            found = true;
            EXPECT_EQ (items.getItem().text, "Scan Audio (Spectrogram)...");
            EXPECT_TRUE (items.getItem().isEnabled);
        }

    EXPECT_TRUE (found);

    // Opening it again replaces the card; the card's own dismissal closes it and keeps the choices (a bounded song
    // has a loop to scan)
    editor->getPianoRoll().getCommands().getLoop().setLoopRange (0.0, 16.0);
    options().scanRange = 1;
    editor->getScanAudio().showScanAudio();
    auto* second = scan().getScanCard();
    ASSERT_NE (second, nullptr);
    // The first card's deletion is still pending here. Once it has run, the second card must still
    // be a child of the editor, so the late deletion may only touch the old one.
    settle();
    EXPECT_GE (editor->getIndexOfChildComponent (second), 0);
    second->onDismiss();
    EXPECT_EQ (scan().getScanCard(), nullptr);
    EXPECT_FALSE (editor->isAnyOverlayShowing());
    EXPECT_EQ (options().scanRange, 1);
    settle();
}

TEST_F (ScanAudioCommand, WhileARenderRunsOnlyTheToastShows)
{
    // The flag alone stands for a render; no thread or progress card is behind it. It is cleared
    // right after the call so that nothing later waits for a render that does not exist.
    editor->getAudioExporter().getAudioExport().running = true;
    editor->getScanAudio().showScanAudio();
    editor->getAudioExporter().getAudioExport().running = false;

    EXPECT_EQ (scan().getScanCard(), nullptr);
    // Toasts are recorded as title|text. Comparing the whole list also proves that no other toast
    // appeared.
    EXPECT_EQ (toasts, juce::StringArray ("A render is already running|Wait for it to finish or cancel it"));
}

TEST_F (ScanAudioCommand, AStoredChoiceThatCannotApplyDoesNotSurvive)
{
    // The hosted plug-in is selected as the source but the test loads none, which is what turns
    // the render button off.
    processor.getSoundSources().setInstrumentSource (ScanSource::hostedPlugin);
    ASSERT_FALSE (editor->getPianoRoll().getSongLength().isSongBounded()) << "a new song is endless: no loop to scan";
    options().scanRange = 1;
    options().scanAddAs = 1;
    editor->getScanAudio().showScanAudio();

    auto* entry = scan().getScanEntry();
    ASSERT_NE (entry, nullptr);
    EXPECT_FALSE (entry->renderButton.isEnabled());
    EXPECT_EQ (entry->getRenderHint(), "Load a synth before rendering the current track");
    EXPECT_FALSE (entry->loopButton.isEnabled());
    EXPECT_FALSE (entry->replaceButton.isEnabled());
    // The card was given pointers to the stored options, so its correction from 1 to 0 shows up
    // here and also in the report below.
    EXPECT_EQ (options().scanRange, 0);
    EXPECT_EQ (options().scanAddAs, 0);

    // The report tells the card's state
    const auto report = writeScanReportLines (*editor, *editor);
    EXPECT_TRUE (report.contains ("\nscan_card open=1 card ")) << report;
    EXPECT_TRUE (report.contains ("\nscan_render running=0 range=0 add_as=0\n")) << report;
    // Each fragment runs from the end of one item's bounds through its state to the name of the
    // next item. That following name pins the state to one button, as several share the height 27.
    EXPECT_TRUE (report.contains ("x48 disabled,off load ")) << report;
    EXPECT_TRUE (report.contains ("x27 disabled,off whole ")) << report;
    EXPECT_TRUE (report.contains ("x27 disabled,off drop ")) << report;
    EXPECT_TRUE (report.endsWith (" hint=Load a synth before rendering the current track")) << report;
}

TEST_F (ScanAudioCommand, LoadAudioFileClosesTheCardAndHandsTheChosenFileToTheRoll)
{
    const auto wav = scanAudioWriteWav (temp.folder.getChildFile ("Music/Groove 120bpm.wav"));

    // Cancelled: the card is closed and nothing else changes
    editor->getScanAudio().showScanAudio();
    // The fixture's chooser answers with this value during the click, so it has to be set first.
    // An empty File means the user cancelled.
    nextChoice = juce::File();
    scan().getScanEntry()->loadButton.onClick();
    EXPECT_EQ (scan().getScanCard(), nullptr);
    ASSERT_EQ (choosers.size(), 1u);
    EXPECT_EQ (choosers[0].title, "SCAN AUDIO (Spectrogram)");
    EXPECT_EQ (choosers[0].pattern, "*.wav;*.mp3;*.ogg;*.flac;*.aiff;*.aif");
    EXPECT_FALSE (choosers[0].saveMode);
    // A machine may have no music folder; the chooser is then expected to get an empty start
    // folder.
    const auto music = juce::File::getSpecialLocation (juce::File::userMusicDirectory);
    EXPECT_EQ (choosers[0].startFolder, music.isDirectory() ? music : juce::File());
    EXPECT_FALSE (editor->getPianoRoll().getPanels().getScanConfirm().isOpen());
    settle();

    // A folder is ignored
    editor->getScanAudio().showScanAudio();
    // Every click on the load button closes the card, so each of the three answers needs a card
    // opened anew.
    nextChoice = temp.folder;
    scan().getScanEntry()->loadButton.onClick();
    EXPECT_FALSE (editor->getPianoRoll().getPanels().getScanConfirm().isOpen());
    settle();

    // A file opens the roll's scan card for it
    editor->getScanAudio().showScanAudio();
    nextChoice = wav;
    scan().getScanEntry()->loadButton.onClick();
    EXPECT_EQ (scan().getScanCard(), nullptr);
    EXPECT_TRUE (editor->getPianoRoll().getPanels().getScanConfirm().isOpen());
    EXPECT_TRUE (layers().getLayers().empty()) << "the roll's card adds the layer, not the chooser";
    editor->getPianoRoll().getPanels().getScanConfirm().closeScanConfirm (false);
    settle();
}

TEST_F (ScanAudioCommand, ADroppedTextAndFlacLoadTheFlac)
{
    // The helper writes WAV data whatever the name says. That is enough here, as the test goes no
    // further than the opening of the roll's card.
    const auto flac = scanAudioWriteWav (temp.folder.getChildFile ("Loop.FLAC"));
    const auto text = temp.folder.getChildFile ("notes.txt");
    text.replaceWithText ("not audio");

    editor->getScanAudio().showScanAudio();
    auto* entry = scan().getScanEntry();
    ASSERT_NE (entry, nullptr);
    const juce::StringArray files { text.getFullPathName(), flac.getFullPathName() };
    ASSERT_TRUE (entry->isInterestedInFileDrag (files));
    // The drop closes the card that entry belongs to, so entry is not used after this call.
    entry->filesDropped (files, 20, 200);

    EXPECT_EQ (scan().getScanCard(), nullptr);
    EXPECT_TRUE (editor->getPianoRoll().getPanels().getScanConfirm().isOpen());
    editor->getPianoRoll().getPanels().getScanConfirm().closeScanConfirm (false);
    settle();
}

TEST_F (ScanAudioCommand, RenderClosesTheCardBeforeTheProgressCardAndAddsTheRenderAsALayer)
{
    processor.getSoundSources().setInstrumentSource (ScanSource::builtInSynth);
    options().scanRange = 0;
    editor->getScanAudio().showScanAudio();
    ASSERT_TRUE (scan().getScanEntry()->renderButton.isEnabled());
    scan().getScanEntry()->renderButton.onClick();

    EXPECT_EQ (scan().getScanCard(), nullptr);
    // Read straight after the click with no pumping between, so the progress card has to be up
    // before the click handler returns.
    auto* progress = editor->getAudioExporter().getAudioExport().progressCard;
    ASSERT_NE (progress, nullptr);
    auto* bar = dynamic_cast<ExportProgressComp*> (progress->getContent());
    ASSERT_NE (bar, nullptr);
    EXPECT_TRUE (bar->getTitleText().startsWith ("Rendering for Scan - "));

    waitForRender();
    ASSERT_FALSE (editor->getAudioExporter().getAudioExport().running);
    // Has to be an assertion that stops the test: front() on an empty list is undefined.
    ASSERT_EQ (layers().getLayers().size(), 1u);
    const auto& layer = layers().getLayers().front();
    EXPECT_EQ (layer.kind, 1);
    EXPECT_TRUE (layer.ownsFile);
    EXPECT_TRUE (layer.name.startsWith ("Synth ")) << layer.name;
    EXPECT_EQ (layers().getActiveId(), layer.id);
    ASSERT_TRUE (toasts.contains ("Render added to Scan|Analyzing " + layer.name + "..."))
        << toasts.joinIntoString (";");

    // The render is a 32-bit float WAV of the whole track (4 empty bars) and the 2 s tail, at the host's rate
    const juce::File file (layer.sourcePath);
    EXPECT_EQ (file.getFileExtension(), ".wav");
    juce::WavAudioFormat wav;
    // The reader takes over the stream, and the true argument has the stream deleted as well when
    // the file cannot be opened as WAV.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->bitsPerSample, 32u);
    EXPECT_TRUE (reader->usesFloatingPointData);
    const auto hostRate = editor->getSide().getCurrentSampleRate();
    // With no host running the rate can be 0; the render is then expected at 44100 Hz. The tempo
    // below falls back to 120 in the same way.
    const auto rate = hostRate > 0.0 ? hostRate : 44100.0;
    EXPECT_EQ (reader->sampleRate, rate);
    const auto tempo = editor->getSide().getSettings().tempoBpm.load();
    const auto bpm = tempo > 0.0 ? tempo : 120.0;
    // Four bars are 16 beats. At 120 bpm that is 16 * 60 / 120 = 8 s, and with the tail 10 s. The
    // tolerance of 0.05 s is 2205 frames at 44100 Hz.
    EXPECT_NEAR ((double) reader->lengthInSamples / rate, 16.0 * 60.0 / bpm + 2.0, 0.05);
    // Closes the file before the next render replaces its layer, since some platforms refuse to
    // delete a file that is open.
    reader.reset();

    // Replace active swaps it for a new render: still one layer, and the old file goes with the old layer
    options().scanAddAs = 1;
    // Kept by value: layer is a reference into the list and must not be read once the second
    // render has swapped the entry.
    const auto firstFile = file;
    editor->getScanAudio().showScanAudio();
    // The stored 1 survives this time because there is a layer to replace; with an empty list,
    // opening the card would have set it back to 0.
    EXPECT_TRUE (scan().getScanEntry()->replaceButton.getToggleState());
    scan().getScanEntry()->renderButton.onClick();
    waitForRender();
    // Adding instead of replacing would give 2 here.
    ASSERT_EQ (layers().getLayers().size(), 1u);
    EXPECT_NE (layers().getLayers().front().sourcePath, firstFile.getFullPathName());
    settle();
}

TEST_F (ScanAudioCommand, ACancelledScanRenderAddsNothingAndLeavesNoFile)
{
    processor.getSoundSources().setInstrumentSource (ScanSource::builtInSynth);
    // Starts the scan render without the entry card, on the same path as the card's button.
    editor->getAudioExporter().startAudioExportRender (true);
    auto* progress = editor->getAudioExporter().getAudioExport().progressCard;
    ASSERT_NE (progress, nullptr);
    progress->onDismiss();
    // The running flag, not the closed card, tells when the render has ended, so the list and the
    // folder are checked only after this wait.
    waitForRender();

    EXPECT_TRUE (layers().getLayers().empty());
    EXPECT_TRUE (toasts.contains ("Scan render cancelled|Nothing was written.")) << toasts.joinIntoString (";");
    // The search does not enter subfolders, and a missing folder gives an empty list too, so the
    // check holds whether or not the render got as far as creating it.
    const auto renders = juce::File::getSpecialLocation (juce::File::tempDirectory)
                             .getChildFile ("Velmora")
                             .findChildFiles (juce::File::findFiles, false, "scan-render-*");
    EXPECT_TRUE (renders.isEmpty());
    settle();
}

TEST_F (ScanAudioCommand, ARenderForANewLayerIsRefusedWhileEightLayersExist)
{
    processor.getSoundSources().setInstrumentSource (ScanSource::builtInSynth);
    addLayers (8);
    // Asks for a new layer, the choice that needs a free place in the list.
    options().scanAddAs = 0;
    editor->getAudioExporter().startAudioExportRender (true);

    // The refusal has to come before anything is started: no running flag, no progress card, only
    // the toast.
    EXPECT_FALSE (editor->getAudioExporter().getAudioExport().running);
    EXPECT_EQ (editor->getAudioExporter().getAudioExport().progressCard, nullptr);
    EXPECT_EQ (toasts, juce::StringArray ("Scan layers are full|Delete one of the 8 layers, then render"));
    layers().clear();
}

TEST_F (ScanAudioCommand, ACallbackThatOutlivesTheEditorDoesNothing)
{
    editor->getScanAudio().showScanAudio();
    auto* entry = scan().getScanEntry();
    ASSERT_NE (entry, nullptr);
    // Copies, because the entry and its own callbacks are destroyed with the editor. What the
    // copies captured lives on with them.
    const auto load = entry->onLoadFile;
    const auto render = entry->onRender;
    const auto drop = entry->onFileDropped;

    editor.reset();
    settle();
    // Any plain pointer to the editor would dangle now, so each callback has to find out that the
    // editor is gone before it touches it. Getting through the three calls is the main check.
    load();
    render();
    drop (temp.folder.getChildFile ("a.wav"));
    // The list belongs to the fixture and outlives the editor. A load callback that still acted
    // would have left an entry in it.
    EXPECT_TRUE (choosers.empty());
}
