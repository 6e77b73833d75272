// What the roll asks of the window around it, answered by the real editor: the playlist opened or brought to the
// front, a new layout pass, keys the roll leaves to the open playlist, the hosted plug-in's window floated and docked,
// the roll's previews on the processor's preview transport, and the audio export's estimate. And the built-in synth
// taking over from a hosted synth that crashed while it played.

#include "ui/editor/pages/PlaylistPage.h"
#include "ui/editor/pages/RollPage.h"
#include "ui/editor/shell/EditorTestSupport.h"
#include "ui/editor/shell/PageStack.h"

#include "support/DisplayInputLock.h"

#include <optional>

#include "model/plugins/PluginListEntry.h"
#include "processor/hosting/PluginCatalog.h"
#include "processor/plugin/block/ProcessorPreview.h"
#include "processor/plugin/shell/HostParameters.h"
#include "processor/plugin/shell/ProcessorTransport.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "ui/editor/devices/MpeCheckRun.h"
#include "ui/editor/files/AudioExporter.h"
#include "ui/editor/pages/HostedViewRequests.h"
#include "ui/editor/pages/SoundPage.h"
#include "ui/editor/pages/SynthCrashFallback.h"
#include "ui/editor/shell/EditorDialogs.h"
#include "ui/editor/shell/EditorWindowFrame.h"
#include "ui/editor/shell/PanelWindows.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditorNested.h"
#include "ui/midi/MpeGuideDialog.h"
#include "ui/playlist/PlaylistWindow.h"
#include "ui/roll/canvas/PianoRollEditorHost.h"
#include "ui/roll/commands/RollComputerKeyboard.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/panels/RollExportPanel.h"

using namespace velmora::ui;

using namespace editortest;

namespace
{
struct RollLinkRequests : EditorFixture
{
    /** Held through each test: its windows (the editor's, the playlist's, a hosted plug-in's editor) take the
        display's focus. */
    std::optional<testsupport::DisplayInputLock> inputLock;
    std::unique_ptr<juce::DocumentWindow> window;
    std::vector<std::pair<juce::String, int>> timedStatuses;

    void SetUp() override
    {
        inputLock.emplace();
        EditorFixture::SetUp();
        services.showStatus = [this] (const juce::String& text, int ms)
        {
            statuses.add (text);
            timedStatuses.emplace_back (text, ms);
        };
    }

    void TearDown() override
    {
        if (window != nullptr)
            window->clearContentComponent();

        window.reset();
        EditorFixture::TearDown();
        inputLock.reset();
    }

    static void pumpRollLinkEvents (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

    /** The editor as the Standalone shows it: the content of a window on the desktop. */
    void showEditorOnDesktop()
    {
        window = std::make_unique<juce::DocumentWindow> ("Velmora", juce::Colours::black, 0);
        window->setUsingNativeTitleBar (true);
        window->setContentNonOwned (editor.get(), true);
        window->setTopLeftPosition (100, 100);
        window->addToDesktop();
        window->setVisible (true);

        for (int waited = 0; ! window->isShowing() && waited < 3000; waited += 20)
            pumpRollLinkEvents (20);
    }

    PianoRollEditor::Host& link() { return editor->getRollLink(); }
    PlaylistView& playlist() { return editor->getPlaylistPage().playlistView; }

    static std::vector<NoteData> twoNotes()
    {
        std::vector<NoteData> notes (2);
        notes[0].pitch = 60;
        notes[0].start = 0.0;
        notes[1].pitch = 64;
        notes[1].start = 1.0;
        return notes;
    }
};

//==============================================================================
TEST_F (RollLinkRequests, ShowPlaylistOpensAClosedPlaylistAndLeavesAnOpenDockedOneAsItIs)
{
    getAppSettings().setBool ("playlistOpen", false);
    ASSERT_FALSE (editor->getPanelWindows().isPlaylistOpen());

    link().onShowPlaylist();
    EXPECT_TRUE (editor->getPanelWindows().isPlaylistOpen());
    EXPECT_EQ (processor.getDocument().getPlaylistViewState().open, 1);
    EXPECT_TRUE (editor->getPlaylistPage().isVisible());
    const auto docked = editor->getPlaylistPage().getBounds();

    // Open and docked: nothing changes, no window appears
    link().onShowPlaylist();
    EXPECT_TRUE (editor->getPanelWindows().isPlaylistOpen());
    EXPECT_EQ (editor->getPanelWindows().getPlaylistWindow(), nullptr);
    EXPECT_EQ (editor->getPlaylistPage().getBounds(), docked);
}

TEST_F (RollLinkRequests, ShowPlaylistBringsThePoppedOutWindowToTheFront)
{
    showEditorOnDesktop();
    editor->getPanelWindows().setPlaylistOpen (true);
    ASSERT_TRUE (playlist().getCallbacks().onDockToggle != nullptr);
    playlist().getCallbacks().onDockToggle ({});
    auto* popOut = editor->getPanelWindows().getPlaylistWindow();
    ASSERT_NE (popOut, nullptr);
    ASSERT_TRUE (popOut->isVisible());

    // Not pinned on top, and another window covers it: the request lifts it above that one and leaves it open
    editor->getPanelWindows().togglePlaylistOnTop();
    ASSERT_FALSE (popOut->isAlwaysOnTop());
    juce::DocumentWindow cover ("cover", juce::Colours::grey, 0);
    cover.setBounds (popOut->getBounds());
    cover.addToDesktop();
    cover.setVisible (true);
    cover.toFront (true);
    pumpRollLinkEvents (100);

    auto& desktop = juce::Desktop::getInstance();
    const auto zIndex = [&desktop] (juce::Component* c)
    {
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (desktop.getComponent (i) == c)
                return i;

        return -1;
    };
    ASSERT_GT (zIndex (&cover), zIndex (popOut));

    link().onShowPlaylist();
    pumpRollLinkEvents (100);
    EXPECT_TRUE (editor->getPanelWindows().isPlaylistOpen());
    EXPECT_EQ (editor->getPanelWindows().getPlaylistWindow(), popOut);
    EXPECT_TRUE (popOut->isVisible());
    EXPECT_GT (zIndex (popOut), zIndex (&cover)) << "the playlist's window is in front of the cover";
}

TEST_F (RollLinkRequests, ALayoutRequestPlacesThePagesAgain)
{
    editor->setSize (1400, 850);
    auto& rollPage = *editor->getPages().roll;
    const auto placed = rollPage.getBounds();
    ASSERT_FALSE (placed.isEmpty());

    rollPage.setBounds (0, 0, 10, 10);
    link().onRequestEditorLayout();
    EXPECT_EQ (rollPage.getBounds(), placed);
}

// The keys the roll leaves go to the playlist while it shows: Ctrl+A there selects every clip
TEST_F (RollLinkRequests, KeysTheRollLeavesGoToTheShowingPlaylist)
{
    const juce::KeyPress selectAll ('a', juce::ModifierKeys::ctrlModifier, 'a');
    auto& arrangement = processor.getDocument().getArrangement();
    auto& track = arrangement.tracks.empty() ? arrangement.addTrack ("MAIN") : arrangement.tracks.front();
    ASSERT_FALSE (arrangement.patterns.empty());
    arrangement.addClip (track, arrangement.patterns.front()->id, 4.0, 4.0);
    showEditorOnDesktop();

    getAppSettings().setBool ("playlistOpen", false);
    EXPECT_FALSE (link().forwardKeyToEditor (selectAll)) << "a closed playlist takes no key";
    EXPECT_TRUE (playlist().getSelection().isEmpty());

    editor->getPanelWindows().setPlaylistOpen (true);
    editor->runTimerTick();
    ASSERT_TRUE (playlist().isShowing());

    EXPECT_TRUE (link().forwardKeyToEditor (selectAll));
    EXPECT_FALSE (playlist().getSelection().isEmpty()) << "the playlist selected its clips";

    // A key neither uses comes back unused, even from the playlist that hands its own unused keys to the roll
    const juce::KeyPress unused (juce::KeyPress::F19Key);
    EXPECT_FALSE (link().forwardKeyToEditor (unused));
    EXPECT_FALSE (playlist().keyPressed (unused));
}

// A computer-keyboard note the playlist hands on to the roll ends when the playlist gets the key's release, also
// in the playlist's own window, where the release reaches no part of the editor
TEST_F (RollLinkRequests, TheRollsComputerKeyboardNotesEndOnTheirReleaseInThePlaylist)
{
    showEditorOnDesktop();
    editor->getPanelWindows().setPlaylistOpen (true);
    auto& keyboard = editor->getPianoRoll().getTools().getComputerKeyboard();
    keyboard.setKeyboardMidiOn (true);
    const juce::KeyPress z ('Z', {}, 'z');

    for (const bool poppedOut : { false, true })
    {
        SCOPED_TRACE (poppedOut ? "in its own window" : "docked");

        if (poppedOut)
        {
            playlist().getCallbacks().onDockToggle ({});
            ASSERT_NE (editor->getPanelWindows().getPlaylistWindow(), nullptr);
            ASSERT_FALSE (editor->isParentOf (&playlist()));
        }

        EXPECT_TRUE (playlist().keyPressed (z));
        EXPECT_EQ (keyboard.heldKeyNotes.size(), 1u);

        // No key is down on the display: the release the playlist gets silences the note
        EXPECT_TRUE (playlist().keyStateChanged (false));
        EXPECT_TRUE (keyboard.heldKeyNotes.empty());
    }

    keyboard.setKeyboardMidiOn (false);
}

TEST_F (RollLinkRequests, TheRollsPreviewPlaysOnThePreviewTransportAndStopsOnlyItsOwn)
{
    auto& preview = processor.getPreviewControl();
    EXPECT_FALSE (link().isPreviewPlaying());

    ASSERT_TRUE (link().onStartPreview (twoNotes(), 2.0, 4.0));
    EXPECT_TRUE (preview.isPreviewActive());
    EXPECT_EQ (preview.getPreviewKind(), (int) ProcessorPreview::editorKind);
    EXPECT_TRUE (processor.getTransport().isInternalClockRunning());
    EXPECT_TRUE (link().isPreviewPlaying());

    link().onStopPreview();
    EXPECT_FALSE (preview.isPreviewActive());
    EXPECT_FALSE (link().isPreviewPlaying());

    EXPECT_FALSE (link().onStartPreview ({}, 0.0, 4.0)) << "no notes, no preview";
    EXPECT_FALSE (link().isPreviewPlaying());

    // The chord tool's preview is not the roll's: it is not reported, and the roll's stop leaves it playing
    ASSERT_TRUE (preview.startPreview (twoNotes(), 0.0, 2.0, true, ProcessorPreview::chordToolKind));
    EXPECT_FALSE (link().isPreviewPlaying());
    link().onStopPreview();
    EXPECT_TRUE (preview.isPreviewActive());
    preview.stopPreview (-1);
}

// The roll's preview is heard: the built-in synth sounds while it plays and falls silent after its stop
TEST_F (RollLinkRequests, TheRollsPreviewSoundsThroughTheBuiltInSynthUntilItStops)
{
    constexpr int blockSize = 512;
    processor.getSoundSources().setInstrumentSource (InstrumentSource::builtInSynth);
    processor.prepareToPlay (48000.0, blockSize);
    juce::AudioBuffer<float> audio (2, blockSize);
    juce::MidiBuffer midi;
    const auto peakOver = [&] (int blocks)
    {
        float peak = 0.0f;

        for (int i = 0; i < blocks; ++i)
        {
            audio.clear();
            midi.clear();
            processor.processBlock (audio, midi);
            peak = juce::jmax (peak, audio.getMagnitude (0, 0, blockSize), audio.getMagnitude (1, 0, blockSize));
        }

        return peak;
    };

    EXPECT_LT (peakOver (20), 1.0e-4f) << "silent before the preview";

    ASSERT_TRUE (link().onStartPreview (twoNotes(), 0.0, 4.0));
    EXPECT_GT (peakOver (40), 1.0e-3f) << "the preview sounds";

    link().onStopPreview();
    peakOver (200); // the notes' release
    EXPECT_LT (peakOver (20), 1.0e-4f) << "silent after the stop";
    processor.releaseResources();
}

TEST_F (RollLinkRequests, TheExportEstimateIsTheAudioExportsOwn)
{
    struct Row
    {
        bool flac, includeEffects;
        const char* expected;
    };

    const Row rows[] = {
        { false, true, "16 beats \xc2\xb7 0:10 \xc2\xb7 ~2.7 MB" },
        { false, false, "16 beats \xc2\xb7 0:10 \xc2\xb7 ~2.7 MB \xc2\xb7 dry" },
        { true, false, "16 beats \xc2\xb7 0:10 \xc2\xb7 ~1.6 MB (est.) \xc2\xb7 dry" },
    };

    auto& o = editor->getAudioExporter().getAudioExport().options;

    for (const auto& row : rows)
    {
        o.flac = row.flac;
        o.includeEffects = row.includeEffects;
        EXPECT_EQ (link().getExportEstimate(), juce::String::fromUTF8 (row.expected)) << row.expected;
        EXPECT_EQ (link().getExportEstimate(), editor->getPianoRoll().getPanels().getExportPanel().renderSummary());
    }
}

TEST_F (RollLinkRequests, ThePluginWindowRequestWithoutAPluginEditorChangesNothing)
{
    auto& view = editor->getSoundPage().hostedPluginEditor;
    ASSERT_FALSE (view.hasPluginEditor());

    link().onTogglePluginWindow();
    EXPECT_FALSE (view.isFloating());
    EXPECT_EQ (view.getFloatWindow(), nullptr);
}

// With a plug-in editor the request floats it in its own window, and a second one docks it back
TEST_F (RollLinkRequests, ThePluginWindowRequestFloatsAndDocksThePluginsEditor)
{
    showEditorOnDesktop();
    editor->setEditorView (VelmoraAudioProcessorEditor::Page::sound);
    auto& view = editor->getSoundPage().hostedPluginEditor;
    auto plugin = std::make_unique<juce::Component>();
    plugin->setSize (600, 400);
    view.setPluginEditor (std::move (plugin), "Some Synth");
    ASSERT_TRUE (view.hasPluginEditor());
    ASSERT_FALSE (view.isFloating());

    link().onTogglePluginWindow();
    EXPECT_TRUE (view.isFloating());

    link().onTogglePluginWindow();
    EXPECT_FALSE (view.isFloating());
    EXPECT_EQ (view.getFloatWindow(), nullptr);
}

// Undo that takes the edited pattern away leaves the roll on the first pattern of notes; redo brings the pattern back
TEST_F (RollLinkRequests, AnArrangementUndoThatRemovesTheEditedPatternOpensTheFirstPatternOfNotes)
{
    auto& arrangement = processor.getDocument().getArrangement();
    auto& modes = editor->getPlaylistPage().getPlaybackModes();
    ASSERT_FALSE (arrangement.patterns.empty());
    const int first = arrangement.patterns.front()->id;

    auto before = arrangement.captureUndoState();
    const int added = arrangement.addPattern ("Verse", 8.0).id;
    ASSERT_TRUE (arrangement.commitUndoState (std::move (before)));
    editor->getPlaylistPage().selectPattern (added, 0.0);
    ASSERT_EQ (modes.getEditedPatternId(), added);

    link().stepArrangementHistory (false);
    EXPECT_EQ (arrangement.findPattern (added), nullptr);
    EXPECT_EQ (modes.getEditedPatternId(), first);
    EXPECT_EQ (editor->getPianoRoll().getWorkingCopy().getStore(), arrangement.findPattern (first)->sequence);

    link().stepArrangementHistory (true);
    EXPECT_NE (arrangement.findPattern (added), nullptr);
    EXPECT_EQ (modes.getEditedPatternId(), first) << "redo leaves the roll where it is";
}

// A plug-in file's shown name is its file name without the extension, whatever characters it holds
TEST_F (RollLinkRequests, APluginLoadedFromAFileIsNamedAfterTheFile)
{
    struct Row
    {
        const char* file;
        const char* shown;
    };

    const Row rows[] = {
        { "Plain Synth.vst3", "Plain Synth" },
        { "Back\\slash Synth.vst3", "Back\\slash Synth" },
        { "Two.Dots.vst3", "Two.Dots" },
    };

    auto& page = editor->getSoundPage();

    for (const auto& row : rows)
    {
        PluginListEntry entry;
        entry.path = temp.folder.getChildFile ("a\\b").getChildFile (row.file);
        entry.name = entry.path.getFileNameWithoutExtension();
        processor.getSoundSources().getPluginCatalog().deliverEntries ({ entry });

        page.loadHostedPluginFile (entry.path.getFullPathName(), false);
        EXPECT_EQ (page.hostedPluginEditor.getPlaceholderText(), juce::String (row.shown)) << row.file;

        // The load fails (there is no such file); the loading screen goes
        for (int i = 0; i < 500 && page.hostedPluginEditor.showsPlaceholder(); ++i)
            pumpRollLinkEvents (10);
    }
}

// The loaded synth's badge shows its MPE set-up guide: the catalogue's notes, the built-in table's row, or the
// general steps; "Check MPE" opens the MPE check
TEST_F (RollLinkRequests, TheHostedViewsBadgeShowsTheSynthsGuideAndCheckMpeOpensTheCheck)
{
    PluginListEntry listed;
    listed.name = "Listed Synth";
    listed.path = temp.folder.getChildFile ("Listed Synth.vst3");
    listed.notes =
        juce::String ("Open its MIDI page") + juce::String::charToString ((juce::juce_wchar) 31) + "Turn MPE on";
    processor.getSoundSources().getPluginCatalog().deliverEntries ({ listed });

    struct Row
    {
        const char* synth;
        juce::StringArray steps;
    };

    const Row rows[] = {
        { "Listed Synth", { "Open its MIDI page", "Turn MPE on" } },
        { "Dexed", { "Params > MPE switch: On", "set bend range to 48" } },
        { "Nobody's Synth",
          { "No specific MPE guide for this synth yet", "Enable MPE in the synth's settings",
            "Set its MPE pitch bend range to 48 (match the MPE pill)" } },
    };

    auto& view = editor->getSoundPage().hostedPluginEditor;
    ASSERT_TRUE (view.getCallbacks().onShowSynthGuide != nullptr);
    ASSERT_TRUE (view.getCallbacks().onCheckMpe != nullptr);

    for (const auto& row : rows)
    {
        view.setPluginName (row.synth);
        view.getCallbacks().onShowSynthGuide();
        auto* guide = dynamic_cast<MpeGuideDialog*> (editor->getDialogs().mpeGuideCard.get());
        ASSERT_NE (guide, nullptr) << row.synth;
        EXPECT_EQ (guide->getSteps(), row.steps) << row.synth;
        EXPECT_EQ (guide->getParentComponent(), editor.get());
    }

    // "Check MPE" without a loaded synth has nothing to check
    ASSERT_EQ (editor->getDialogs().mpeCheckDialog, nullptr);
    view.getCallbacks().onCheckMpe();
    EXPECT_EQ (editor->getDialogs().mpeCheckDialog, nullptr);
    EXPECT_FALSE (editor->getMpeCheck().isRunning());
}

// "Reset Size" without a docked plug-in editor returns the window to its default size; with one, "Fit window" sizes
// the window around it
TEST_F (RollLinkRequests, TheHostedViewsFitReturnsTheWindowToItsSizeOrFitsItAroundThePlugin)
{
    auto& view = editor->getSoundPage().hostedPluginEditor;
    ASSERT_TRUE (view.getCallbacks().onFitWindow != nullptr);
    editor->setEditorView (VelmoraAudioProcessorEditor::Page::sound);

    editor->getWindowFrame().setBoundsGuarded (1000, 700);
    ASSERT_EQ (editor->getWidth(), 1000);
    view.getCallbacks().onFitWindow();
    EXPECT_EQ (editor->getWidth(), editorDefaultWidth);
    EXPECT_EQ (editor->getHeight(), editorDefaultHeight);

    auto plugin = std::make_unique<juce::Component>();
    plugin->setSize (1500, 900);
    view.setPluginEditor (std::move (plugin), "Wide Synth");
    ASSERT_TRUE (view.hasPluginEditor());
    view.getCallbacks().onFitWindow();
    EXPECT_GT (editor->getWidth(), editorDefaultWidth) << "the window grew around the plug-in";
}

//==============================================================================
TEST (SynthCrashFallbackText, TheNoticeNamesThePluginFromTheFaultReport)
{
    struct Row
    {
        const char* report;
        const char* name;
    };

    const Row rows[] = {
        { "[AUDIO-AV] 'Surge's Pad' faulted inside processBlock at pad.so+0x1a2b", "Surge's Pad" },
        { "[AUDIO-AV] 'Dexed' faulted inside processBlock", "Dexed" },
        { "something else went wrong", "" },
    };

    for (const auto& row : rows)
        EXPECT_EQ (SynthCrashFallback::nameInFaultReport (row.report), juce::String (row.name)) << row.report;

    EXPECT_EQ (SynthCrashFallback::noticeText ("Dexed"),
               "Dexed crashed while processing audio and was unloaded. The built-in synth is active; reload the "
               "plugin to try again.");
    EXPECT_TRUE (SynthCrashFallback::noticeText ({}).startsWith ("The synth crashed while processing audio"));
    EXPECT_EQ (SynthCrashFallback::noticeMs, 9000);
}

TEST_F (RollLinkRequests, AHostedSynthThatCrashesOnTheSoundPageGivesWayToTheBuiltInSynthsPanel)
{
    auto& sources = processor.getSoundSources();
    auto& page = editor->getSoundPage();
    sources.setInstrumentSource (InstrumentSource::hostedPlugin);
    editor->setSize (1400, 850);
    editor->setEditorView (VelmoraAudioProcessorEditor::Page::sound);
    page.hostedPluginEditor.setVisible (true);
    page.builtInSynthShell.setVisible (false);

    // The crashed synth's own bindings, shown in the strip's slot list
    auto& mapping = processor.getHostParameters().getParameterMapping();
    mapping.mapParameter (0, 17, "Dexed Cutoff", -1);
    mapping.mapParameter (40, 3, "Dexed Algorithm", -1);
    auto& selector = page.paramMappingStrip.controls.slotSelector;
    page.paramMappingStrip.controls.refreshMappedParamNames();
    ASSERT_EQ (selector.getItemText (40), "Dexed Algorithm");

    auto& host = sources.getSynthHost();
    ASSERT_TRUE (host.onAudioFault != nullptr);
    host.onAudioFault ("[AUDIO-AV] 'Dexed' faulted inside processBlock at dexed.so+0x10 (sr=48000 block=64 outs=2)");

    // The host slots are the built-in synth's defaults again, and the strip names them so
    EXPECT_EQ (mapping.mappedParameterName (0), "Cutoff");
    EXPECT_EQ (mapping.mappedParameterName (40), juce::String());
    EXPECT_EQ (selector.getItemText (0), "Cutoff");
    EXPECT_EQ (selector.getItemText (40), "Param 41");

    EXPECT_EQ (sources.getInstrumentSource(), InstrumentSource::builtInSynth);
    EXPECT_EQ (editor->getCurrentPage(), VelmoraAudioProcessorEditor::Page::sound);
    EXPECT_FALSE (page.hostedPluginEditor.isVisible());
    EXPECT_TRUE (page.builtInSynthShell.isVisible());
    EXPECT_EQ (page.builtInSynthShell.getBounds(), page.hostedPluginEditor.getBounds());
    EXPECT_FALSE (page.paramMappingStrip.isVisible());

    ASSERT_EQ (timedStatuses.size(), 1u);
    EXPECT_EQ (timedStatuses[0].first, SynthCrashFallback::noticeText ("Dexed"));
    EXPECT_EQ (timedStatuses[0].second, 9000);
}

TEST_F (RollLinkRequests, AHostedSynthThatCrashesWhileTheRollShowsOnlySwitchesTheSoundAndSaysSo)
{
    auto& sources = processor.getSoundSources();
    sources.setInstrumentSource (InstrumentSource::hostedPlugin);
    editor->setEditorView (VelmoraAudioProcessorEditor::Page::pianoRoll);

    sources.getSynthHost().onAudioFault ("[AUDIO-AV] 'Dexed' faulted inside processBlock");

    EXPECT_EQ (sources.getInstrumentSource(), InstrumentSource::builtInSynth);
    EXPECT_EQ (editor->getCurrentPage(), VelmoraAudioProcessorEditor::Page::pianoRoll);
    ASSERT_EQ (timedStatuses.size(), 1u);
    EXPECT_EQ (timedStatuses[0].first, SynthCrashFallback::noticeText ("Dexed"));
    EXPECT_EQ (timedStatuses[0].second, 9000);

    // The Sound page opens on the built-in synth's panel
    editor->setEditorView (VelmoraAudioProcessorEditor::Page::sound);
    EXPECT_TRUE (editor->getSoundPage().builtInSynthShell.isVisible());
    EXPECT_FALSE (editor->getSoundPage().hostedPluginEditor.isVisible());
}
} // namespace
