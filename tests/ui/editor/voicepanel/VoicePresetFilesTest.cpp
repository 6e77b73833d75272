/*
 * Checks that what the voice panel holds survives a trip through files: whole-panel presets (.vvp)
 * and named voice profiles (.vvc or .xml). The tests put values straight into the processor's
 * tracker and recorder or the editor's panel state, save, overwrite the values, load and compare.
 * Messages to the user collect in toasts as title and text joined by '|', in the order they were
 * shown. Work the editor postpones, such as a preset picked in a box or a clicked button, takes
 * effect once pump() has run the message loop.
 */
#include "engine/settings/AppFolders.h"
#include "engine/voice/VoicePresetFile.h"
#include "processor/plugin/sides/EditorSide.h"
#include "processor/plugin/voice/VoiceInput.h"
#include "ui/editor/shell/EditorTestSupport.h"
#include "ui/editor/voicepanel/VoiceCommands.h"
#include "ui/editor/voicepanel/VoiceSettingsComponent.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace voicepresetfilestest
{
// The accessors look the objects up at each call instead of keeping references, because one test
// destroys and rebuilds editor. presets(), profiles() and state() therefore need a live editor,
// while tracker() and recorder() hang on the processor and stay usable after editor.reset().
struct VoicePresets : editortest::EditorFixture
{
    VoicePresetFiles& presets() { return editor->getVoice().presets; }
    VoiceProfiles& profiles() { return editor->getVoice().profiles; }
    velmora::engine::VoiceTracker& tracker() { return processor.getVoiceInput().getTracker(); }
    velmora::engine::InputRecorder& recorder() { return processor.getVoiceInput().getRecorder(); }
    VoicePanelState& state() { return editor->getVoice().voicePanelState; }
    // Runs the message loop for 30 ms so that posted callbacks are delivered; a check made
    // straight after a posted action would still see the old state.
    void pump() { juce::MessageManager::getInstance()->runDispatchLoopUntil (30); }
};
} // namespace voicepresetfilestest

using namespace voicepresetfilestest;

TEST_F (VoicePresets, ASavedPresetLoadsBackEveryTabAndEachOutcomeIsSaid)
{
    const auto file = getVoicePresetsFolder().getChildFile ("MyVoice.vvp");
    tracker().sensitivity.store (0.7f);
    recorder().hpfHz.store (90.0f);
    state().routeSlots = { 2, 7 };
    state().curves[1] = { { 0.0f, 0.2f, 0.0f }, { 1.0f, 0.9f, 0.4f } };
    ASSERT_TRUE (presets().saveVoicePreset (file));
    EXPECT_EQ (toasts, juce::StringArray ("Preset saved: MyVoice|Everything in the voice panel, one file."));

    // The values are moved away from the saved ones first, otherwise a load that did nothing would
    // pass the checks below.
    tracker().sensitivity.store (0.1f);
    recorder().hpfHz.store (20.0f);
    recorder().autoGain.store (true);
    state().routeSlots.clear();
    state().curves[1].clear();
    ASSERT_TRUE (presets().loadVoicePreset (file, false));
    EXPECT_FLOAT_EQ (tracker().sensitivity.load(), 0.7f);
    EXPECT_FLOAT_EQ (recorder().hpfHz.load(), 90.0f);
    EXPECT_FALSE (recorder().autoGain.load()) << "a preset load switches automatic gain off";
    EXPECT_EQ (state().routeSlots, (std::vector<int> { 2, 7 }));
    ASSERT_EQ (state().curves[1].size(), 2u);
    EXPECT_FLOAT_EQ (state().curves[1][1].bend, 0.4f);
    EXPECT_EQ (processor.getVoiceInput().getVoiceRouteSlots(), "2,7") << "the processor's copy follows";
    EXPECT_EQ (toasts[1], "Preset loaded: MyVoice|All tabs applied.");

    // Not a preset: nothing changes and the load says so; a silent one says nothing
    const auto other = file.getSiblingFile ("Broken.vvp");
    // Well-formed XML with a profile's root element, so the refusal comes from the content and not
    // from a parse error.
    other.replaceWithText ("<VoiceProfile/>");
    tracker().sensitivity.store (0.3f);
    EXPECT_FALSE (presets().loadVoicePreset (other, false));
    EXPECT_FALSE (presets().loadVoicePreset (other, true));
    EXPECT_FLOAT_EQ (tracker().sensitivity.load(), 0.3f);
    // One toast each for the save, the load and the first failed read; the silent call, whose
    // second argument is true, adds none.
    EXPECT_EQ (toasts.size(), 3);
    EXPECT_EQ (toasts[2], "Could not read preset|Broken.vvp");

    // A write that fails is not reported as saved
    EXPECT_FALSE (presets().saveVoicePreset (juce::File ("/proc/velmora/No.vvp")));
    // On Linux /proc accepts no new folders, so the write fails whatever rights the test runs
    // with.
    ASSERT_EQ (toasts.size(), 4);
    EXPECT_TRUE (toasts[3].startsWith ("Could not save preset: No|")) << toasts[3];
}

TEST_F (VoicePresets, ThePanelsPresetBoxLoadsAfterItsCallbackAndSaveIsThere)
{
    const auto file = getVoicePresetsFolder().getChildFile ("Soft.vvp");
    tracker().routeReleaseMs[3].store (250);
    ASSERT_TRUE (presets().saveVoicePreset (file));
    // Zeroed after the save, so that the 250 seen at the end can come from nowhere but the preset.
    tracker().routeReleaseMs[3].store (0);

    VoiceSettingsComponent panel (*editor);
    EXPECT_TRUE (panel.savePresetButton.isEnabled());
    ASSERT_TRUE (panel.presetBox.isEnabled());
    ASSERT_EQ (panel.presetBox.getNumItems(), 1);
    EXPECT_EQ (panel.presetBox.getItemText (0), "Soft");
    panel.presetBox.setSelectedItemIndex (0, juce::sendNotificationSync);
    // sendNotificationSync has already run the box's handler here, yet the value is still 0: the
    // load is posted, and pump() delivers it.
    EXPECT_EQ (tracker().routeReleaseMs[3].load(), 0) << "not while the box's callback runs";
    pump();
    EXPECT_EQ (tracker().routeReleaseMs[3].load(), 250);
    EXPECT_EQ (toasts.strings.getLast(), "Preset loaded: Soft|All tabs applied.");
}

TEST_F (VoicePresets, ProfilesAreSavedListedLoadedAndTrashedByName)
{
    const auto folder = getVoiceProfilesFolder();
    EXPECT_FALSE (profiles().saveVoiceProfileAs ("  "));
    // The colon is dropped from the file name and from the profile's own name alike, which keeps
    // the two in step.
    ASSERT_TRUE (profiles().saveVoiceProfileAs ("My:Voice"));
    EXPECT_TRUE (folder.getChildFile ("MyVoice.vvc").existsAsFile());
    EXPECT_EQ (profiles().getCurrent().name, "MyVoice");
    EXPECT_TRUE (VoiceProfiles::getVoiceProfileFile().existsAsFile()) << "the active profile";

    folder.getChildFile ("Alto.xml").replaceWithText ("<VoiceProfile name=\"Alto\"/>");
    folder.getChildFile ("Voice 10.vvc").replaceWithText ("<VoiceProfile/>");
    folder.getChildFile ("Voice 2.xml").replaceWithText ("<VoiceProfile/>");
    // With no Alto.vvc present the lookup falls back to Alto.xml.
    EXPECT_EQ (VoiceProfiles::resolveVoiceProfileFile ("Alto").getFileName(), "Alto.xml");
    ASSERT_TRUE (profiles().saveVoiceProfileAs ("Alto"));
    EXPECT_FALSE (folder.getChildFile ("Alto.xml").exists()) << "the older file does not shadow the new one";
    folder.getChildFile ("MyVoice.xml").replaceWithText ("<VoiceProfile/>");
    // MyVoice exists as .vvc and as .xml but is listed once. Numbers sort by value, so Voice 2
    // precedes Voice 10, where a plain character comparison would put '1' before '2'.
    EXPECT_EQ (VoiceProfiles::listVoiceProfiles(), juce::StringArray ("Alto", "MyVoice", "Voice 2", "Voice 10"));

    // A loaded profile without a name takes the file's
    ASSERT_TRUE (profiles().loadVoiceProfile ("Voice 10"));
    EXPECT_EQ (profiles().getCurrent().name, "Voice 10");
    EXPECT_FALSE (profiles().loadVoiceProfile ("Nobody"));

    ASSERT_TRUE (profiles().deleteVoiceProfile ("Voice 10"));
    EXPECT_FALSE (folder.getChildFile ("Voice 10.vvc").exists());
    EXPECT_FALSE (profiles().deleteVoiceProfile ("Voice 10"));
    EXPECT_EQ (profiles().getCurrent().name, "Voice 10") << "the current profile stays";

    // The built-in voices: ids 1..5, anything above the last is "Child"
    EXPECT_EQ (VoiceProfiles::builtInVoiceProfile (1).name, "Adult male");
    EXPECT_EQ (VoiceProfiles::builtInVoiceProfile (4).name, "High female (soprano)");
    const auto child = VoiceProfiles::builtInVoiceProfile (99);
    EXPECT_EQ (child.name, "Child");
    EXPECT_EQ (child.pitchLoNote, 55.0f);
    EXPECT_EQ (child.pitchHiNote, 86.0f);
    EXPECT_EQ (child.vowels[4].f2, 3200.0f);
    EXPECT_TRUE (child.hasAllVowels());
}

TEST_F (VoicePresets, TheActiveFileNamesTheProfileTheEditorStartsWith)
{
    velmora::engine::VoiceProfile bass;
    bass.name = "Bass";
    bass.pitchLoNote = 30.0f;
    bass.pitchHiNote = 60.0f;
    ASSERT_TRUE (velmora::engine::saveNamedVoiceProfile (bass, getVoiceProfilesFolder(), "Bass"));
    velmora::engine::VoiceProfile stale = bass;
    stale.pitchHiNote = 50.0f;
    // The active file carries the same name, Bass, but an upper limit of 50 against 60 in the
    // named file. The restore takes the name from here and the data from the named file.
    ASSERT_TRUE (velmora::engine::writeVoiceProfileFile (stale, VoiceProfiles::getVoiceProfileFile()));

    profiles().restoreVoiceProfile();
    EXPECT_EQ (profiles().getCurrent().pitchHiNote, 60.0f) << "the named file wins";
    EXPECT_FLOAT_EQ (tracker().rangeHi.load(), 60.0f);
    velmora::engine::VoiceProfile active;
    ASSERT_TRUE (velmora::engine::loadVoiceProfileFile (VoiceProfiles::getVoiceProfileFile(), active));
    EXPECT_EQ (active.pitchHiNote, 60.0f) << "and rewrites the active file";
}

TEST_F (VoicePresets, TheCalPageChoosesSavesResetsAndDeletesProfiles)
{
    const auto folder = getVoiceProfilesFolder();
    VoiceSettingsComponent panel (*editor);
    auto& cal = panel.cal();
    ASSERT_TRUE (cal.profileBox.isEnabled());
    EXPECT_TRUE (cal.calibrateVoiceButton.isEnabled());
    EXPECT_TRUE (cal.guidedSetupButton.isEnabled());

    cal.profileBox.setSelectedId (5, juce::sendNotificationSync);
    EXPECT_EQ (profiles().getCurrent().name, "Child");
    EXPECT_FLOAT_EQ (tracker().rangeLo.load(), 55.0f);

    // The dialog's choice of Mine.xml in another folder saves Mine.vvc into the profiles folder
    folder.getChildFile ("Mine.xml").replaceWithText ("<VoiceProfile/>");
    // Called directly with a file, so no dialog has to open. An empty file, as passed further
    // down, saves nothing and brings up a message instead.
    cal.profileList.finishSaveVoiceProfileAs (temp.folder.getChildFile ("Elsewhere/Mine.xml"));
    EXPECT_TRUE (folder.getChildFile ("Mine.vvc").existsAsFile());
    EXPECT_FALSE (folder.getChildFile ("Mine.xml").exists());
    EXPECT_FALSE (temp.folder.getChildFile ("Elsewhere/Mine.xml").exists());
    EXPECT_EQ (toasts.strings.getLast(), "Profile saved|Mine");
    EXPECT_EQ (cal.profileList.selectedSavedProfile(), "Mine");
    EXPECT_TRUE (cal.profileDeleteButton.isEnabled());

    cal.profileList.finishSaveVoiceProfileAs ({});
    EXPECT_TRUE (toasts.strings.getLast().startsWith ("Not saved|SAVE at the bottom"));

    // triggerClick posts the click instead of running it, so the handler has not run before
    // pump(). The same holds for the delete button below.
    cal.calibrationResetButton.triggerClick();
    pump();
    EXPECT_TRUE (profiles().getCurrent().name.isEmpty());
    EXPECT_FLOAT_EQ (tracker().rangeLo.load(), 36.0f);
    EXPECT_TRUE (folder.getChildFile ("Mine.vvc").existsAsFile()) << "saved profiles stay";

    // Saved profiles have ids from firstSavedProfileId on, apart from the built-in ones; Mine is
    // the one saved profile here, so it has the first.
    cal.profileBox.setSelectedId (VoicePanelProfiles::firstSavedProfileId, juce::sendNotificationSync);
    EXPECT_EQ (profiles().getCurrent().name, "Mine");
    cal.profileDeleteButton.triggerClick();
    pump();
    EXPECT_FALSE (folder.getChildFile ("Mine.vvc").exists());
    EXPECT_TRUE (testsupport::listDesktopTrash().contains ("Mine.vvc"));
}

TEST_F (VoicePresets, DefaultLoadsInTheFirstEditorOfAnInstanceOnlyAndALateLoadFindsNoEditor)
{
    tracker().routeReleaseMs[5].store (180);
    ASSERT_TRUE (presets().saveVoicePreset (getVoicePresetsFolder().getChildFile ("Default.vvp")));

    // A load asked for by a panel whose editor closes before it arrives loads nothing
    tracker().routeReleaseMs[5].store (0);
    presets().requestVoicePresetLoad (getVoicePresetsFolder().getChildFile ("Default.vvp"));
    // The editor is gone before the loop delivers the request, so the pending load must not reach
    // into it.
    editor.reset();
    pump();
    EXPECT_EQ (tracker().routeReleaseMs[5].load(), 0);

    // This instance's first editor has had its turn; a new instance's first editor loads it, silently
    editor = std::make_unique<VelmoraAudioProcessorEditor> (processor);
    EXPECT_EQ (tracker().routeReleaseMs[5].load(), 0);
    VelmoraAudioProcessor other;
    // Each processor gives its own first editor the turn: Default is loaded here although the
    // fixture's processor has already used its turn.
    auto first = std::make_unique<VelmoraAudioProcessorEditor> (other);
    EXPECT_EQ (other.getVoiceInput().getTracker().routeReleaseMs[5].load(), 180);
    // Zeroed so that a second load by the reopened editor would show up as 180.
    other.getVoiceInput().getTracker().routeReleaseMs[5].store (0);
    first.reset();
    first = std::make_unique<VelmoraAudioProcessorEditor> (other);
    EXPECT_EQ (other.getVoiceInput().getTracker().routeReleaseMs[5].load(), 0) << "a reopened editor does not";
    first.reset();
    EXPECT_EQ (toasts.size(), 1) << "only the save";
}
