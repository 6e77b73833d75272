/*
 * Drives the trigger-sound page of the voice settings panel through its own buttons, boxes and
 * knobs, then checks the result in the panel state, the voice tracker and the files on disk. A
 * change sent with sendNotificationSync has been handled when the call returns, whereas
 * triggerClick and text edits travel through the message queue, so the dispatch loop has to run
 * before their results are read. File dialogs are answered from nextChoice and logged in choosers,
 * and messages to the user are collected in toasts. The panel is built on the fixture's editor and
 * changes that editor's state, so steps within one test build on each other.
 */
#include "engine/settings/AppFolders.h"
#include "processor/plugin/voice/VoiceInput.h"
#include "ui/editor/shell/EditorTestSupport.h"
#include "ui/editor/voicepanel/VoiceCommands.h"
#include "ui/editor/voicepanel/VoiceSettingsComponent.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
namespace voicepanelsoundstest
{
// The panel returned by open() refers to the fixture's editor. Tests hold it in a local variable,
// so it is gone before the fixture takes the editor down.
struct VoiceSounds : editortest::EditorFixture
{
    VoiceTracker& tracker() { return processor.getVoiceInput().getTracker(); }
    VoicePanelState& state() { return editor->getVoice().voicePanelState; }

    std::unique_ptr<VoiceSettingsComponent> open()
    {
        auto panel = std::make_unique<VoiceSettingsComponent> (*editor);
        panel->setTab (VoiceSettingsComponent::trigTab);
        return panel;
    }

    // Joins the names in list order, so one comparison checks the count, the order and the naming
    // of the sounds together.
    juce::StringArray names()
    {
        juce::StringArray out;

        for (const auto& s : state().sounds)
            out.add (s.name);

        return out;
    }
};
} // namespace voicepanelsoundstest
} // namespace

using voicepanelsoundstest::VoiceSounds;

// Checks the grid by two routes, the value the box pushes to the tracker and the static
// timingStepBeats, so the two cannot drift apart.
TEST_F (VoiceSounds, TimingIdsGiveTheirSwitchGridInBeats)
{
    struct Case
    {
        int id;
        const char* text;
        double beats;
    };

    const auto panel = open();
    auto& timing = panel->out().timingBox;

    // A beat is a quarter note, so a plain 1/n lasts 4/n beats: 1/128 gives 4/128 = 1/32. A dot
    // multiplies by 1.5 and a triplet by 2/3, which turns the 1/8 of 0.5 beats into 1/3 and the
    // 1/128 into 1/48.
    for (const auto& c : { Case { 1, "Free - switch anytime", 0.0 }, Case { 9, "1/4 dotted", 1.5 },
                           Case { 13, "1/8 triplet", 1.0 / 3.0 }, Case { 23, "1/128", 1.0 / 32.0 },
                           Case { 2, "1/1", 4.0 }, Case { 25, "1/128 triplet", 1.0 / 48.0 } })
    {
        timing.setSelectedId (c.id, juce::sendNotificationSync);
        EXPECT_EQ (timing.getText(), c.text) << c.id;
        EXPECT_DOUBLE_EQ (tracker().renoteStepBeats.load(), c.beats) << c.id;
        EXPECT_DOUBLE_EQ (VoicePanelOutTab::timingStepBeats (c.id), c.beats) << c.id;
    }

    // Plain notes with a grid already chosen leave the grid and "Switch at" alone
    timing.setSelectedId (8, juce::sendNotificationSync); // 1/4
    // 33 is set before the notes mode changes, so a mode handler that rewrote the slider or the
    // tracker's cents would show up below.
    panel->out().switchAtSlider.setValue (33.0, juce::sendNotificationSync);
    panel->out().notesModeBox.setSelectedId (2, juce::sendNotificationSync);
    // Gives a change that was posted instead of made at once the time to arrive, since the checks
    // below are about nothing having moved.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    EXPECT_EQ (timing.getText(), "1/4");
    EXPECT_DOUBLE_EQ (tracker().renoteStepBeats.load(), 1.0);
    EXPECT_EQ (tracker().renoteCents.load(), 33.0f);

    // Box ids start at 1 because JUCE keeps 0 for "nothing selected", so item 3 reaches the
    // tracker as source 2.
    panel->out().velocitySourceBox.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (tracker().velSource.load(), 2);
}

TEST_F (VoiceSounds, TheListHoldsOneToEightSoundsAndTheSelectionFollowsAddsAndDeletes)
{
    const auto panel = open();
    auto& trig = panel->trig();
    EXPECT_EQ (names(), juce::StringArray ("Kick")) << "a fresh panel starts with a Kick on note 36";
    EXPECT_EQ (trig.soundNameEditor.getText(), "Kick");
    EXPECT_EQ (state().sounds[0].note, 36);

    // Each step: the button pressed, then the names and the selected sound
    struct Step
    {
        // A pointer to member lets the table name a button without having the tab object; it is
        // bound to trig when the step runs.
        juce::TextButton VoicePanelTrigTab::*button;
        int select; ///< selected first (-1 keeps the selection)
        const char* names;
        int selected;
    };

    // The steps are cumulative: each row starts from the list and selection the row before it left
    // behind, so reordering them changes the expected names.
    const Step steps[] {
        { &VoicePanelTrigTab::deleteSoundButton, -1, "Kick", 0 }, // the last sound stays
        { &VoicePanelTrigTab::addSoundButton, -1, "Kick,Sound 2", 1 },
        { &VoicePanelTrigTab::addSoundButton, -1, "Kick,Sound 2,Sound 3", 2 },
        { &VoicePanelTrigTab::deleteSoundButton, 2, "Kick,Sound 2", 1 }, // the new last is selected
        { &VoicePanelTrigTab::deleteSoundButton, 0, "Sound 2", 0 }, // the later sound moves up
    };

    for (const auto& s : steps)
    {
        if (s.select >= 0)
            trig.selectSound (s.select);

        (trig.*s.button).triggerClick();
        // triggerClick only posts the click, so the list is still the old one until the loop has
        // run.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        EXPECT_EQ (names().joinIntoString (","), s.names);
        EXPECT_EQ (state().selectedSound, s.selected) << s.names;
    }

    // The steps above leave one sound. Seven of these ten calls fill the list to eight, and the
    // last three must change neither the list nor the selection.
    for (int i = 0; i < 10; ++i)
        trig.addSound();

    EXPECT_EQ (state().sounds.size(), 8u) << "a ninth sound is refused";
    EXPECT_EQ (state().sounds.back().name, "Sound 8");
    EXPECT_EQ (state().selectedSound, 7);
    EXPECT_EQ (trig.soundNameEditor.getText(), "Sound 8");
}

// Edits the second sound while the first stays as it was, which shows that the controls write to
// the selected entry and not to a fixed one.
TEST_F (VoiceSounds, TheSelectedSoundsControlsWriteItAndWhatTheTrackerMatchesByIsPushed)
{
    const auto panel = open();
    auto& trig = panel->trig();
    trig.addSound();
    // Read after addSound, so that the version bump of the add itself cannot satisfy the
    // comparison further down.
    const int published = tracker().getTriggers().getSlotVersion();

    trig.soundNameEditor.setText ("Snap", true);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20); // the editor tells of its text later
    trig.soundNoteBox.setSelectedId (42, juce::sendNotificationSync);
    trig.velocityFromHitToggle.setToggleState (false, juce::sendNotificationSync);
    trig.cutSelfToggle.setToggleState (true, juce::sendNotificationSync);
    trig.guardKnob.setValue (120.0, juce::sendNotificationSync);

    // This refers into the sounds vector and is used again in the loop below, so no sound may be
    // added or deleted while it is in use.
    const auto& sound = state().sounds[1];
    EXPECT_EQ (sound.name, "Snap");
    EXPECT_EQ (sound.note, 42);
    EXPECT_FALSE (sound.velocityFromHit);
    EXPECT_TRUE (sound.cutSelf);
    EXPECT_EQ (sound.guardMs, 120.0f);
    EXPECT_EQ (state().sounds[0].note, 36) << "the other sound is untouched";
    EXPECT_GT (tracker().getTriggers().getSlotVersion(), published) << "the sounds reach the tracker";

    // A kind brings its guard; Auto keeps the one there is
    struct Type
    {
        int id;
        float guard;
    };

    // The order matters. Id 2 first replaces the 120 ms set by hand with 45, then id 1 (Auto) must
    // leave that 45 standing; with Auto first the guard would still be 120.
    for (const auto& c : { Type { 2, 45.0f }, Type { 1, 45.0f }, Type { 3, 40.0f }, Type { 5, 30.0f } })
    {
        trig.soundTypeBox.setSelectedId (c.id, juce::sendNotificationSync);
        // The stored kind counts from 0 and the box ids from 1, so id 5 is kind 4.
        EXPECT_EQ (sound.kind, c.id - 1);
        EXPECT_EQ (sound.guardMs, c.guard) << c.id;
        EXPECT_EQ (trig.guardKnob.getValue(), c.guard) << c.id;
    }

    // Picking the first sound shows it
    trig.selectSound (0);
    EXPECT_EQ (trig.soundNameEditor.getText(), "Kick");
    EXPECT_EQ (trig.soundNoteBox.getSelectedId(), 36);
    // 30 is the first sound's own guard, untouched by the edits above. The second sound also ended
    // on 30, so the name and the note are what tell the two apart here.
    EXPECT_EQ (trig.guardKnob.getValue(), 30.0);

    // CLEAR forgets the takes and what was learned
    auto& first = state().sounds[0];
    // The learned data is written straight into the state, so no audio has to be captured first.
    // The third take slot is filled to show that clearing empties the slots and does not just
    // reset the count.
    first.takeCount = 3;
    first.tmplN = 3;
    first.simLo = 0.5f;
    first.tmpl[4] = 0.5f;
    first.takeAudio[2].setSize (1, 64);
    first.takeHasAudio[2] = true;
    trig.clearSoundTakes();
    EXPECT_EQ (first.takeCount, 0);
    EXPECT_EQ (first.tmplN, 0);
    // This one goes back to 1 and not to 0 like its neighbours.
    EXPECT_EQ (first.simLo, 1.0f);
    EXPECT_EQ (first.tmpl[4], 0.0f);
    EXPECT_EQ (first.takeAudio[2].getNumSamples(), 0);
    EXPECT_FALSE (first.takeHasAudio[2]);
}

// Follows two linked switches: the sounds toggle, which decides whether the tracker listens, and
// the capture, which borrows voice input and gives it back.
TEST_F (VoiceSounds, SoundsActiveAndCaptureSwitchTheTrackerAndVoiceInput)
{
    // Off before the panel opens, so that voice input found on later can only have been switched
    // on by the capture.
    state().voiceInputOn = false;
    const auto panel = open();
    auto& trig = panel->trig();
    EXPECT_FALSE (trig.addSoundButton.isVisible()) << "sounds off: no sound editor";

    trig.soundsActiveToggle.setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (state().soundsActive);
    EXPECT_FALSE (tracker().triggersActive.load()) << "no sound is taught yet: nothing can fire";
    EXPECT_TRUE (trig.addSoundButton.isVisible());
    // Written past the panel, so the tracker is not told. Switching the toggle off and on again
    // makes the panel work out triggersActive anew, this time with a taught sound in the list.
    state().sounds[0].tmplN = 1;
    trig.soundsActiveToggle.setToggleState (false, juce::sendNotificationSync);
    trig.soundsActiveToggle.setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (tracker().triggersActive.load()) << "a taught sound listens";

    trig.soundTeachButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    EXPECT_TRUE (trig.isSoundTeachArmed());
    EXPECT_TRUE (state().voiceInputOn) << "capture switches voice input on";
    EXPECT_EQ (trig.soundTeachButton.getTooltip(), "Stop capturing");

    // Leaving the page ends the capture too
    panel->setTab (VoiceSettingsComponent::outTab);
    EXPECT_FALSE (trig.isSoundTeachArmed());
    // Voice input returns to the off state it had before the capture began.
    EXPECT_FALSE (state().voiceInputOn);
    panel->setTab (VoiceSettingsComponent::trigTab);
    // Called directly instead of through the button, so it acts at once and needs no dispatch
    // loop.
    trig.toggleCapture();
    // Asserted because the checks below would pass without proving anything if the capture had
    // never started.
    ASSERT_TRUE (trig.isSoundTeachArmed());

    trig.soundsActiveToggle.setToggleState (false, juce::sendNotificationSync);
    EXPECT_FALSE (trig.isSoundTeachArmed()) << "off ends the capture";
    EXPECT_FALSE (state().voiceInputOn) << "and the voice input it switched on";
    EXPECT_FALSE (tracker().triggersActive.load());
    EXPECT_EQ (trig.soundTeachButton.getTooltip(),
               "Arm, then make the selected sound - every hit lands as its own take");
}

// Walks one kit file through its life: saved as new, overwritten, loaded back, then kept open
// while bad files are refused and a write fails.
TEST_F (VoiceSounds, AKitIsSavedAsNewThenOverwrittenAndLoadedBack)
{
    const auto panel = open();
    auto& trig = panel->trig();
    const auto kits = getVoiceProfilesFolder().getChildFile ("Kits");
    EXPECT_EQ (trig.kitNameLabel.getText(), "Unsaved kit");

    // No kit open: SAVE KIT asks for a new one, proposing Kit.vlkit in the kits folder
    nextChoice = kits.getChildFile ("Beats.txt");
    trig.addSound();
    trig.saveKitButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    // Asserted, since the lines below index into choosers and would read past its end if no dialog
    // had opened.
    ASSERT_EQ (choosers.size(), 1u);
    EXPECT_TRUE (choosers[0].saveMode);
    EXPECT_EQ (choosers[0].startFolder, kits.getChildFile ("Kit.vlkit"));
    EXPECT_EQ (choosers[0].pattern, "*.vlkit");
    const auto kit = kits.getChildFile ("Beats.vlkit");
    EXPECT_TRUE (kit.existsAsFile()) << "the extension becomes .vlkit";
    EXPECT_EQ (state().kitFiles.getKitFile(), kit);
    EXPECT_EQ (trig.kitNameLabel.getText(), "Beats");
    EXPECT_TRUE (toasts.contains ("Kit saved|Beats.vlkit"));

    // Now SAVE KIT overwrites the open kit; a right press first saves as a new one
    state().sounds[1].note = 50;
    trig.saveVoiceKit();
    // Still one dialog: with a kit open, saving goes straight to its file.
    EXPECT_EQ (choosers.size(), 1u);
    trig.armSaveKitAsNew();
    // An empty File stands for a cancelled dialog, so the second chooser is opened but no new kit
    // is written.
    nextChoice = juce::File();
    trig.saveKitButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    EXPECT_EQ (choosers.size(), 2u) << "save as new";

    // LOAD KIT reads it back in place of the list
    trig.addSound();
    nextChoice = kit;
    trig.loadKitButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    ASSERT_EQ (choosers.size(), 3u);
    EXPECT_EQ (choosers[2].title, "Load kit");
    EXPECT_EQ (choosers[2].startFolder, kits);
    EXPECT_FALSE (choosers[2].saveMode);
    ASSERT_EQ (state().sounds.size(), 2u);
    EXPECT_EQ (state().sounds[1].note, 50);
    EXPECT_EQ (state().selectedSound, 0);

    // A drum kit of the kit engine, or a damaged file, changes nothing and says so
    const auto drums = kits.getChildFile ("Drums.vlkit");
    // Same extension and same root element as a voice kit, but with Pad children, so only the
    // content can tell the two kinds apart.
    drums.replaceWithText ("<VLKit version=\"1\"><Pad i=\"0\" note=\"36\"/></VLKit>");
    const auto broken = kits.getChildFile ("Broken.vlkit");
    // Cut off in the middle of a tag, so it does not parse as XML.
    broken.replaceWithText ("<VLKit><Sound");
    trig.loadKit (drums);
    trig.loadKit (broken);
    EXPECT_TRUE (toasts.contains ("That's a drum kit|Open it from the Kit engine instead"));
    EXPECT_TRUE (toasts.contains ("Couldn't load the kit|Broken.vlkit"));
    // Both refusals leave the list and the open kit as they were, so a later save still goes to
    // Beats.vlkit.
    EXPECT_EQ (state().sounds.size(), 2u);
    EXPECT_EQ (state().kitFiles.getKitFile(), kit);

    // A write that fails says so
    state().kitFiles.setKitFile (kits.getChildFile ("Beats.vlkit"));
    kit.deleteFile();
    kit.createDirectory(); // a folder where the kit was: it cannot be replaced
    trig.saveVoiceKit();
    EXPECT_TRUE (toasts.contains ("Couldn't save the kit|Beats.vlkit"));
}

// Builds the file by hand instead of saving one, because the element and attribute names
// themselves are what the loader has to keep understanding.
TEST_F (VoiceSounds, AKitOfTheOlderFormLoadsItsSoundsInPlaceOfTheList)
{
    const auto panel = open();
    auto& trig = panel->trig();

    // As the earlier build wrote it: "Sound" elements, a take's audio at its own rate
    juce::XmlElement root ("VLKit");
    root.setAttribute ("version", 1);

    for (const char* name : { "Mouth kick", "Hat" })
    {
        auto* sound = root.createNewChildElement ("Sound");
        sound->setAttribute ("name", name);
        sound->setAttribute ("note", 40);
        auto* take = sound->createNewChildElement ("Take");
        // The take claims index 2, yet it is expected in slot 0 below: loaded takes are packed
        // from the front, so a gap in the file leaves none in the list.
        take->setAttribute ("i", 2);
        take->setAttribute ("rate", 48000.0);
        take->setAttribute ("rec", 1);
        take->setAttribute ("features", "0.5 0.25 0.125");
        // 9600 bytes are 4800 samples of two bytes, which last 0.1 s at the rate of 48000 given
        // above.
        juce::MemoryBlock audio (9600, true); // 0.1 s of 16-bit silence
        // This is JUCE's own text form of a MemoryBlock, which differs from standard Base64, so
        // the reader has to use the matching fromBase64Encoding.
        take->setAttribute ("audio", audio.toBase64Encoding());
    }

    const auto kit = getVoiceProfilesFolder().getChildFile ("Kits").getChildFile ("Old.vlkit");
    // Nothing has been saved in this test, so the folder is made here before the file is written
    // into it.
    ASSERT_TRUE (kit.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (kit.replaceWithText (root.toString()));
    // Read just before the load, so that only the load can raise it.
    const int published = tracker().getTriggers().getSlotVersion();
    trig.loadKit (kit);

    EXPECT_EQ (names(), juce::StringArray ({ "Mouth kick", "Hat" })) << "its sounds, not one default sound";
    EXPECT_EQ (state().sounds[1].note, 40);
    EXPECT_EQ (state().sounds[1].takeCount, 1);
    EXPECT_TRUE (state().sounds[1].takeHasAudio[0]);
    EXPECT_EQ (state().sounds[1].tmplN, 1) << "taught again from its take";
    EXPECT_EQ (trig.kitNameLabel.getText(), "Old");
    EXPECT_GT (tracker().getTriggers().getSlotVersion(), published) << "the sounds reach the tracker";
}

TEST_F (VoiceSounds, AnAssignedSampleMustBeAnExistingFile)
{
    const auto panel = open();
    auto& trig = panel->trig();
    const auto sample = documents.getChildFile ("hit.wav");
    // Four letters are no playable audio. Assigning asks only whether the file exists, so this is
    // enough.
    sample.replaceWithText ("RIFF");

    // Three answers that must not be taken: a cancelled dialog, a folder, and a path where nothing
    // exists.
    for (const auto& choice : { juce::File(), documents, documents.getChildFile ("missing.wav") })
    {
        nextChoice = choice;
        trig.sampleButton.triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        EXPECT_TRUE (state().sounds[0].sample.isEmpty()) << choice.getFullPathName();
    }

    EXPECT_EQ (choosers.back().title, "Assign sample");
    EXPECT_EQ (choosers.back().pattern, "*.wav;*.aif;*.aiff;*.mp3;*.flac");
    nextChoice = sample;
    trig.sampleButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    EXPECT_EQ (state().sounds[0].sample, sample.getFullPathName());
}

// Reads the delay from the status line's tooltip, in frames, while the sound type and the wait are
// changed one at a time.
TEST_F (VoiceSounds, AHiHatOrClickSoundOrTheFastestWaitTakesAFrameOffTheSoundDelay)
{
    const auto panel = open();
    auto& trig = panel->trig();
    tracker().trigWait.store (2);
    double now = 10000.0;

    // Cuts the number out between "(this pad, " and " frames". If the first marker is missing the
    // result is an empty string, so a reworded tooltip fails the comparison.
    const auto frames = [&]
    {
        // The clock is passed in by hand, so moving it on by 5000 ms makes the next tick rebuild
        // the text without any real waiting.
        now += 5000.0; // the tooltip is built again after 3 s
        panel->status().tick (now, VoiceSettingsComponent::trigTab);
        const auto tip = panel->status().latencyLabel.getTooltip();
        return tip.fromFirstOccurrenceOf ("(this pad, ", false, false).upToFirstOccurrenceOf (" frames", false, false);
    };

    EXPECT_EQ (frames(), "3");
    trig.soundTypeBox.setSelectedId (4, juce::sendNotificationSync); // Hi-hat
    EXPECT_EQ (frames(), "2");
    // Back to a sound type without the shortcut, so that the drop to 2 below comes from the wait
    // setting alone.
    trig.soundTypeBox.setSelectedId (3, juce::sendNotificationSync); // Snare
    EXPECT_EQ (frames(), "3");
    trig.trigWaitBox.setSelectedId (1, juce::sendNotificationSync); // Fastest
    EXPECT_EQ (frames(), "2");
}
