/*
 * Builds the voice settings panel on a test editor and checks where its controls lie, what it
 * paints, and how its key detection, trigger and calibration pages react to input. The tests put
 * editor state, the interface scale, tracker values and files in place first and build the panel
 * afterwards, because the checks expect the new panel to show them. They then switch tabs and
 * compare component bounds with the rectangles the panel keeps in its geometry. Handlers are
 * reached by direct calls, by synchronous notifications, or by queued clicks that need the message
 * loop. Results are read back from the controls, the voice panel state, the tracker's atomics and
 * the collected toasts.
 */
#include "engine/settings/AppFolders.h"
#include "processor/plugin/VoiceInput.h"
#include "ui/editor/EditorTestSupport.h"
#include "ui/editor/VoiceCommands.h"
#include "ui/editor/voicepanel/VoicePanelVowelMap.h"
#include "ui/editor/voicepanel/VoiceSettingsComponent.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
// Gives the tests a panel at the unscaled size of 480 by 850, which the pixel numbers below are
// based on. The panel holds on to the editor it was built with, so the returned pointer must be
// let go before the fixture tears the editor down; a local variable in the test does that.
struct VoicePanelLayout : editortest::EditorFixture
{
    std::unique_ptr<VoiceSettingsComponent> open()
    {
        auto panel = std::make_unique<VoiceSettingsComponent> (*editor);
        // A change of size calls resized() at once, so the bounds and the geometry can be read as
        // soon as open() returns.
        panel->setSize (480, 850);
        return panel;
    }

    // Renders the panel and its children into an image without needing a window. The image starts
    // out cleared and has the panel's own size, so a point from the geometry is also the pixel to
    // read.
    static juce::Image paintOf (VoiceSettingsComponent& panel)
    {
        juce::Image image (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);
        juce::Graphics g (image);
        panel.paintEntireComponent (g, true);
        return image;
    }

    // triggerClick() only posts a message, so the button's handler has not run when it returns.
    // Without this short run of the message loop, the checks after a click would still see the old
    // state.
    static void pump() { juce::MessageManager::getInstance()->runDispatchLoopUntil (10); }
};

/** A sung melody as the raw pitch and the tracker's note, each note held for three timer ticks with a gap after
    each.
*/
void sing (VoicePanelKeyDetect& detect, std::initializer_list<int> notes)
{
    for (const int n : notes)
    {
        // The raw pitch wavers around the note as a voice does but stays nearest to it: 57 gives
        // 57.2, 56.7 and 57.1.
        detect.addSungPitch ((float) n + 0.2f, n);
        detect.addSungPitch ((float) n - 0.3f, n);
        detect.addSungPitch ((float) n + 0.1f, n);
        // A pitch of 0 with note -1 is the silence that ends the note. It keeps neighbouring notes
        // apart, so a list of eleven is expected to count as eleven notes.
        detect.addSungPitch (0.0f, -1);
    }
}
} // namespace

TEST_F (VoicePanelLayout, EveryShownControlOfEveryTabLiesInsideThePanelAndOverlapsNoOther)
{
    // Written before the panel is built, and a route is selected before the loop, so the checks on
    // all tabs run with both in place.
    editor->getVoice().voicePanelState.routeSlots = { 0, 1, 2, 3, 4, 5, 6, 7, 8 };
    const auto panel = open();
    panel->routes().selectRoute (2);

    for (int tab = 0; tab < VoiceSettingsComponent::numTabs; ++tab)
    {
        panel->setTab (tab);
        std::vector<juce::Component*> shown;

        // A child counts as shown when it is visible and has an area; one left with empty bounds
        // is passed over. The list is rebuilt for each tab, since switching tabs changes what is
        // visible.
        for (auto* child : panel->getChildren())
            if (child->isVisible() && ! child->getBounds().isEmpty())
            {
                EXPECT_TRUE (panel->getLocalBounds().contains (child->getBounds()))
                    << "tab " << tab << ": " << child->getBounds().toString();
                shown.push_back (child);
            }

        // The gate link sits on the gap between its two knobs on purpose
        const auto* link = &panel->input().gateSameToggle;

        // Starting j at i + 1 compares each pair once. Rectangles that merely share an edge do not
        // intersect, so controls may touch. The link is left out of the pairs but has already been
        // checked for lying inside the panel.
        for (size_t i = 0; i < shown.size(); ++i)
            for (size_t j = i + 1; j < shown.size(); ++j)
                if (shown[i] != link && shown[j] != link)
                    EXPECT_FALSE (shown[i]->getBounds().intersects (shown[j]->getBounds()))
                        << "tab " << tab << ": " << shown[i]->getBounds().toString() << " and "
                        << shown[j]->getBounds().toString();
    }
}

TEST_F (VoicePanelLayout, TheFrameFollowsItsRules)
{
    // The three card weights are set before the panel is built, so the layout below divides the
    // width 2:1:1.
    editor->getVoice().voicePanelState.cardAudio = 2.0f;
    editor->getVoice().voicePanelState.cardVowel = 1.0f;
    editor->getVoice().voicePanelState.cardPitch = 1.0f;
    const auto panel = open();
    panel->setTab (VoiceSettingsComponent::tuneTab);
    const auto& geometry = panel->getGeometry();

    // Preset bar at the top, SAVE 50 wide at its right
    EXPECT_EQ (panel->savePresetButton.getBounds(), juce::Rectangle<int> (418, 13, 50, 20));
    // Both margins are 12: the box runs from 12 to 414, a gap of 4 follows, and SAVE runs from 418
    // to 468, which leaves 12 of the 480.
    EXPECT_EQ (panel->presetBox.getBounds(), juce::Rectangle<int> (12, 13, 402, 20));

    // Inside a host the bus box is 96 wide and the status line takes the rest of the row
    EXPECT_EQ (panel->input().voiceBusBox.getBounds().getWidth(), 96);
    EXPECT_EQ (geometry.busStatus.getX(), panel->input().voiceBusBox.getRight() + 8);

    // Cards by the weights 2:1:1 over the width less two dividers of 8
    const int span = 456 - 16;
    // The content is 480 - 24 = 456 wide, which leaves 440 for the cards: 220, 110 and 110. They
    // run from 12 to 232, 240 to 350 and 358 to 468, so the last one ends at the right margin.
    EXPECT_EQ (geometry.cards[0].getWidth(), span / 2);
    EXPECT_EQ (geometry.cards[1].getWidth(), span / 4);
    EXPECT_EQ (geometry.cards[1].getX(), geometry.cards[0].getRight() + 8);
    EXPECT_EQ (geometry.cards[2].getRight(), 468);
    EXPECT_EQ (panel->freqCardButton.getRight(), geometry.cards[0].getRight() - 5);
    EXPECT_EQ (panel->wheelCardButton.getWidth(), 38);

    // Seven tabs share the strip; the chosen one reaches 4 + 3 pixels further down
    int total = 0;

    // Each tab is counted with a gap of 4 after it, the last one included, so the seven widths
    // must add up to 456 - 28 = 428. The chosen tab is 26 + 7 = 33 high.
    for (int m = 0; m < VoiceSettingsComponent::numTabs; ++m)
    {
        const auto bounds = panel->tabButtons[(size_t) m].getBounds();
        total += bounds.getWidth() + 4;
        EXPECT_EQ (bounds.getHeight(), m == VoiceSettingsComponent::tuneTab ? 33 : 26) << m;
    }

    EXPECT_EQ (total, 456);

    // TUNE: key, scale and DETECT on one line, DETECT 76 wide; three key result cells
    const auto detect = panel->keyDetect().detectKeyButton.getBounds();
    EXPECT_EQ (detect.getWidth(), 76);
    // Centres are compared rather than tops, so the button and the box may differ in height and
    // still sit on one line.
    EXPECT_EQ (detect.getCentreY(), panel->tune().keyBox.getBounds().getCentreY());
    EXPECT_EQ (detect.getX(), panel->tune().scaleBox.getRight() + 8);
    EXPECT_FALSE (geometry.keyCandidates[2].isEmpty());
    EXPECT_GE (geometry.keyCandidates[0].getWidth(), 60);
}

TEST_F (VoicePanelLayout, AtTwiceTheScaleEveryLengthDoubles)
{
    // The scale has to be set before the panel is built. open() is not used here because it would
    // give the panel the unscaled size.
    getAppSettings().setUiScalePercent (200);
    const auto panel = std::make_unique<VoiceSettingsComponent> (*editor);
    ASSERT_EQ (panel->getUiScale(), 2.0f);
    panel->setSize (960, 1700);
    panel->setTab (VoiceSettingsComponent::tuneTab);

    // Position and size both double: 418, 13, 50, 20 becomes 836, 26, 100, 40. Likewise 76 becomes
    // 152 and 96 becomes 192.
    EXPECT_EQ (panel->savePresetButton.getBounds(), juce::Rectangle<int> (836, 26, 100, 40));
    EXPECT_EQ (panel->keyDetect().detectKeyButton.getWidth(), 152);
    EXPECT_EQ (panel->input().voiceBusBox.getWidth(), 192);
}

TEST_F (VoicePanelLayout, ThePresetBoxListsTheVoicePresetFilesByName)
{
    const auto folder = getVoicePresetsFolder();
    ASSERT_TRUE (folder.isDirectory()) << "made when missing";

    // The names are written out of alphabetical order and with one foreign extension, so the list
    // must be both filtered and sorted to come out as Airy, Belting, Soft. The count of three also
    // relies on the folder starting without presets.
    for (const char* name : { "Soft.vvp", "Belting.vvp", "notes.txt", "Airy.vvp" })
        folder.getChildFile (name).replaceWithText ("<VLVoicePreset/>");

    const auto panel = open();
    auto& box = panel->presetBox;
    ASSERT_EQ (box.getNumItems(), 3);
    EXPECT_EQ (box.getItemText (0), "Airy");
    EXPECT_EQ (box.getItemText (1), "Belting");
    EXPECT_EQ (box.getItemText (2), "Soft");
    // A combo box keeps id 0 for "nothing selected", so the ids start at 1, one above the item's
    // index.
    EXPECT_EQ (box.getItemId (0), 1);
    EXPECT_EQ (box.getTextWhenNothingSelected(), "Preset...");
    // The file list runs in the same order as the box: index 1 is Belting in both. A chosen id
    // therefore leads to the file at id - 1, and sorting only one of the two would load the wrong
    // preset.
    EXPECT_EQ (panel->getPresetFiles()[1], folder.getChildFile ("Belting.vvp"));
    EXPECT_TRUE (box.getTooltip().startsWith ("Load a preset: every tab at once.\nLeaves alone:"));
    EXPECT_EQ (panel->savePresetButton.getButtonText(), "SAVE");
    EXPECT_TRUE (panel->savePresetButton.getTooltip().startsWith ("Save the whole panel as a preset"));
}

TEST_F (VoicePanelLayout, PaintingDrawsTheCardsThePageAndTheMeterOnEveryTab)
{
    const auto panel = open();

    for (int tab = 0; tab < VoiceSettingsComponent::numTabs; ++tab)
    {
        panel->setTab (tab);
        const auto image = paintOf (*panel);
        const auto& geometry = panel->getGeometry();

        // Pixel (2, 2) lies in the margin outside the cards and shows the plain background. The
        // checks below use it as the colour that a drawn meter or outline must differ from.
        EXPECT_EQ (image.getPixelAt (2, 2).getARGB(), 0xff050508u) << tab;
        // A card's view is a dark well (the views draw inside its rim); the vowel card's body is the vowel map
        const auto well = geometry.cardViews[0];
        EXPECT_EQ (image.getPixelAt (well.getX() + 1, well.getCentreY()).getARGB(), 0xff07070cu) << tab;
        EXPECT_EQ (panel->vowelMap().getBounds(), geometry.cardViews[1]) << tab;
        const auto meter = geometry.inputMeter;
        EXPECT_NE (image.getPixelAt (meter.getX() + 10, meter.getCentreY()), image.getPixelAt (2, 2)) << tab;
        // The middle of the card's left edge: the centre point with its x moved to the card's x,
        // so the pixel falls on the outline and not on the page's content.
        const auto edge = geometry.pageCard.getCentre().withX (geometry.pageCard.getX());
        EXPECT_NE (image.getPixelAt (edge.x, edge.y), image.getPixelAt (2, 2))
            << "the page card's outline, tab " << tab;
    }
}

TEST_F (VoicePanelLayout, DetectListensToTheRawPitchThenNamesAndAppliesTheKey)
{
    const auto panel = open();
    panel->setTab (VoiceSettingsComponent::tuneTab);
    auto& detect = panel->keyDetect();
    ASSERT_FALSE (editor->getVoice().voicePanelState.voiceInputOn);

    detect.detectKeyButton.triggerClick();
    pump();
    EXPECT_TRUE (detect.isListening());
    EXPECT_EQ (detect.detectKeyButton.getButtonText(), "LISTENING");
    EXPECT_EQ (toasts.joinIntoString ("\n"), "Key detect|Sing a melody - a phrase or two is plenty.");
    EXPECT_TRUE (editor->getVoice().voicePanelState.voiceInputOn) << "voice input goes on for the detection";
    EXPECT_TRUE (processor.getVoiceInput().getTracker().muteNotes.load()) << "the voice stays silent while it listens";

    // Built around A minor: A comes four times, E three times, C twice, B and D once each. C major
    // has the same seven notes, so what has to settle the key is how the notes are weighted, not
    // which ones occur.
    sing (detect, { 57, 60, 64, 69, 71, 72, 74, 76, 69, 57, 64 });
    EXPECT_EQ (detect.getNoteCount(), 11);

    detect.detectKeyButton.triggerClick();
    pump();
    EXPECT_FALSE (detect.isListening());
    EXPECT_EQ (detect.detectKeyButton.getButtonText(), "DETECT");
    EXPECT_FALSE (editor->getVoice().voicePanelState.voiceInputOn)
        << "switched off again as the detection switched it on";
    // The key box's id is the root plus 1. A is note 57, and 57 % 12 = 9, so the id is 10.
    EXPECT_EQ (panel->tune().keyBox.getSelectedId(), 10) << "A";
    EXPECT_EQ (panel->tune().scaleBox.getSelectedId(), 3) << "minor";
    EXPECT_EQ (editor->getVoice().voicePanelState.keyChoice, 10);
    // The one toast is the invitation from the start of listening; a second one here would be the
    // hint about too few notes.
    EXPECT_EQ (toasts.size(), 1) << "enough notes: no hint";
    ASSERT_EQ (detect.getResults().size(), 3u);
    EXPECT_EQ (VoiceSettingsComponent::keyName (detect.getResults()[0]), "A minor");

    // Clicking another result uses it
    const auto second = detect.getResults()[1];
    const auto cell = panel->getGeometry().keyCandidates[1].getCentre().toFloat();
    // The event is built by hand in the panel's own coordinates and handed straight to
    // mouseDown(), so the result cell is hit without a real mouse and without running the message
    // loop.
    panel->mouseDown (juce::MouseEvent (
        juce::Desktop::getInstance().getMainMouseSource(), cell, juce::ModifierKeys::leftButtonModifier, 1.0f, 0, 0, 0,
        0, panel.get(), panel.get(), juce::Time::getCurrentTime(), cell, juce::Time::getCurrentTime(), 1, false));
    EXPECT_EQ (panel->tune().keyBox.getSelectedId(), second.root + 1);
    EXPECT_EQ (panel->tune().scaleBox.getSelectedId(), second.minor ? 3 : 2);
}

TEST_F (VoicePanelLayout, DetectWithTooFewNotesSaysSoAndLeavingTheTabStopsIt)
{
    const auto panel = open();
    panel->setTab (VoiceSettingsComponent::tuneTab);
    auto& detect = panel->keyDetect();
    const int keyBefore = panel->tune().keyBox.getSelectedId();

    // The arrays behind the initializer lists live as long as the cases array, because its
    // elements are initialised in place. A copy of a Case kept beyond that array would point at
    // notes that are gone.
    struct Case
    {
        std::initializer_list<int> notes;
        const char* toast;
    };

    const Case cases[] {
        { {}, "Not enough to go on|No sung notes were heard - check the mic and try again." },
        { { 60, 64 },
          "Not enough to go on|Only 2 notes heard. Sing a phrase or two so the key has something to stand on." },
    };

    for (const auto& c : cases)
    {
        // Each round must start with an empty list, since the checks go by position: toast 0 is
        // the invitation to sing and toast 1 the verdict.
        toasts.clear();
        // toggle() is called directly, so no message loop is needed: the first call starts
        // listening, and the second stops it and evaluates the notes.
        detect.toggle();
        sing (detect, c.notes);
        detect.toggle();
        ASSERT_EQ (toasts.size(), 2);
        EXPECT_EQ (toasts[1], c.toast);
    }

    // The hint does not hold the result back: after 60 and 64 the key is still applied to the box.
    EXPECT_NE (panel->tune().keyBox.getSelectedId(), keyBefore) << "two notes still name a key";

    detect.toggle();
    // No second toggle follows, so it is the change of tab that has to end the listening and
    // switch voice input off.
    sing (detect, { 60, 62, 64, 65, 67 });
    panel->setTab (VoiceSettingsComponent::outTab);
    EXPECT_FALSE (detect.isListening());
    EXPECT_EQ (detect.detectKeyButton.getButtonText(), "DETECT");
    EXPECT_FALSE (editor->getVoice().voicePanelState.voiceInputOn);
    // The mute flag may stay set while voice input is off. The check fails only if both are on,
    // which would leave a running voice input silent.
    EXPECT_FALSE (processor.getVoiceInput().getTracker().muteNotes.load()
                  && editor->getVoice().voicePanelState.voiceInputOn);
}

TEST_F (VoicePanelLayout, TheTrigTabShowsTheSoundEditorOnlyWhileSoundsAreActive)
{
    // 7 is above the box's range, so the panel must clamp it to 3 when it opens. The triggers flag
    // starts as true so that the false expected at the end must come from a later store.
    processor.getVoiceInput().getTracker().trigWait.store (7);
    processor.getVoiceInput().getTracker().triggersActive.store (true);
    const auto panel = open();
    panel->setTab (VoiceSettingsComponent::trigTab);
    auto& trig = panel->trig();

    EXPECT_TRUE (trig.soundsActiveToggle.isVisible());
    EXPECT_TRUE (trig.trigWaitBox.isVisible());
    EXPECT_EQ (trig.trigWaitBox.getSelectedId(), 3) << "the stored wait, clamped to 1..3";

    // The sound editor is still hidden although the tracker's flag was set to true above; it
    // appears once the toggle turns on soundsActive in the panel's state.
    for (auto* c : trig.soundEditorControls())
        EXPECT_FALSE (c->isVisible());

    EXPECT_FALSE (panel->getGeometry().soundsOff.isEmpty());

    // The synchronous notification runs the toggle's handler before the call returns, so the
    // state, visibility and bounds can be checked right away.
    trig.soundsActiveToggle.setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (editor->getVoice().voicePanelState.soundsActive);
    std::vector<juce::Component*> shown;

    for (auto* c : trig.soundEditorControls())
    {
        EXPECT_TRUE (c->isVisible());
        EXPECT_FALSE (c->getBounds().isEmpty());
        EXPECT_TRUE (panel->getLocalBounds().contains (c->getBounds())) << c->getBounds().toString();
        shown.push_back (c);
    }

    for (size_t i = 0; i < shown.size(); ++i)
        for (size_t j = i + 1; j < shown.size(); ++j)
            EXPECT_FALSE (shown[i]->getBounds().intersects (shown[j]->getBounds()))
                << shown[i]->getBounds().toString() << " and " << shown[j]->getBounds().toString();

    // The first sound's defaults, and the kinds' guards
    EXPECT_EQ (trig.soundNameEditor.getText(), "Kick");
    EXPECT_EQ (trig.soundNoteBox.getSelectedId(), 36);
    EXPECT_EQ (trig.soundNoteBox.getNumItems(), 61);
    EXPECT_TRUE (trig.soundNoteBox.getText().endsWith ("   36"));
    EXPECT_TRUE (trig.velocityFromHitToggle.getToggleState());
    // 80 is the sound's own guard. The sound is named Kick, yet the kind Kick brings 45, so a
    // kind's guard is applied when the kind is chosen and not when the sound is first shown.
    EXPECT_EQ (trig.guardKnob.getValue(), 80.0);
    EXPECT_EQ (trig.kitNameLabel.getText(), "Unsaved kit");
    EXPECT_EQ (trig.soundInputHeader.getText(), "INPUT - how it hears");
    EXPECT_EQ (trig.soundOutputHeader.getText(), "OUTPUT - what it plays");
    EXPECT_TRUE ((bool) trig.soundTeachButton.getProperties()["vsGlyph"]);

    // The order matters, as the guard goes 80, 45, 40, 40, 30. Auto comes straight after Snare and
    // has to leave Snare's 40 standing.
    trig.soundTypeBox.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (trig.guardKnob.getValue(), 45.0) << "Kick";
    trig.soundTypeBox.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (trig.guardKnob.getValue(), 40.0) << "Snare";
    trig.soundTypeBox.setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (trig.guardKnob.getValue(), 40.0) << "Auto keeps the guard";
    trig.soundTypeBox.setSelectedId (5, juce::sendNotificationSync);
    EXPECT_EQ (trig.guardKnob.getValue(), 30.0) << "Click";

    // The box stands at 3 from the clamping, so choosing 1 is a real change and sends a
    // notification. The id is itself the wait that gets stored.
    trig.trigWaitBox.setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (processor.getVoiceInput().getTracker().trigWait.load(), 1);

    trig.soundsActiveToggle.setToggleState (false, juce::sendNotificationSync);
    EXPECT_FALSE (processor.getVoiceInput().getTracker().triggersActive.load()) << "off, nothing listens";
    EXPECT_FALSE (trig.guardKnob.isVisible());

    panel->setTab (VoiceSettingsComponent::outTab);
    EXPECT_FALSE (trig.soundsActiveToggle.isVisible());
}

TEST_F (VoicePanelLayout, TheCalTabListsTheFactoryAndSavedProfilesAndResetKeepsTheSavedOnes)
{
    const auto profiles = getVoiceProfilesFolder();
    ASSERT_TRUE (profiles.isDirectory()) << "made when missing";
    // Both .vvc and .xml count as saved profiles, while the .txt file must be skipped.
    profiles.getChildFile ("Mine.vvc").replaceWithText ("<VoiceProfile/>");
    profiles.getChildFile ("Older.xml").replaceWithText ("<VoiceProfile/>");
    profiles.getChildFile ("notes.txt").replaceWithText ("-");

    const auto panel = open();
    auto& cal = panel->cal();
    ASSERT_EQ (panel->getCurrentTab(), VoiceSettingsComponent::calTab);

    auto& box = cal.profileBox;
    // Five factory profiles and two saved ones. The saved ids start at 100, far from the factory
    // entries, so the two groups can be told apart by id.
    ASSERT_EQ (box.getNumItems(), 7);
    EXPECT_EQ (box.getItemText (0), "Adult male");
    EXPECT_EQ (box.getItemText (4), "Child");
    EXPECT_EQ (box.getItemText (5), "Mine");
    EXPECT_EQ (box.getItemId (5), 100) << "saved profiles from 100";
    EXPECT_EQ (box.getItemText (6), "Older");
    EXPECT_EQ (box.getTextWhenNothingSelected(), "Calibration...");
    EXPECT_FALSE (cal.profileNameEditor.isVisible());
    EXPECT_FALSE (cal.profileDeleteButton.isVisible());
    EXPECT_FALSE (cal.vowelResetAllButton.isVisible()) << "only in the vowel stage";
    EXPECT_EQ (cal.vowelRecordButtons[5].getButtonText(), "RECORD");
    EXPECT_EQ (cal.vowelRedoButtons[0].getTooltip(), "Throw this take away and record it again.");
    EXPECT_TRUE (cal.calibrateVoiceButton.getTooltip().startsWith ("Measures YOUR voice"));

    // The profile line: the box 150 wide, then SAVE AS, SCAN and RESET, centred on the page
    EXPECT_EQ (cal.profileBox.getWidth(), 150);
    EXPECT_EQ (cal.profileSaveAsButton.getX(), cal.profileBox.getRight() + 6);
    EXPECT_EQ (cal.profileScanButton.getX(), cal.profileSaveAsButton.getRight() + 4);
    EXPECT_EQ (cal.calibrationResetButton.getX(), cal.profileScanButton.getRight() + 4);
    // The rectangle spans the whole line from the box's left to RESET's right, and its height of 1
    // has no meaning. Halving whole pixels can round either way, hence the tolerance of 1.
    EXPECT_NEAR (
        juce::Rectangle<int>::leftTopRightBottom (cal.profileBox.getX(), 0, cal.calibrationResetButton.getRight(), 1)
            .getCentreX(),
        panel->getGeometry().pageContent.getCentreX(), 1);

    // Chosen without a notification, so only the selection changes and the box's change handler
    // does not run.
    box.setSelectedId (100, juce::dontSendNotification);
    // This name sorts ahead of "Mine", so a rescan may hand id 100 to another profile. That is why
    // the check below reads the box's text and not its id.
    profiles.getChildFile ("Another.vvc").replaceWithText ("<VoiceProfile/>");
    cal.profileScanButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (box.getNumItems(), 8);
    EXPECT_EQ (box.getText(), "Mine") << "the chosen profile stays chosen";

    // Puts the button in the state it has during a guided setup, so that the reset has something
    // to put back.
    cal.guidedSetupButton.setButtonText ("EXIT");
    cal.resetCalibration();
    EXPECT_EQ (cal.guidedSetupButton.getButtonText(), "START GUIDED SETUP");
    EXPECT_EQ (toasts.joinIntoString ("\n"),
               "Calibration cleared|Back to a first-run setup. Saved profiles are still in the list.");
    EXPECT_TRUE (profiles.getChildFile ("Mine.vvc").existsAsFile());
    // Five factory and three saved profiles: the reset removes no file and no entry from the list.
    EXPECT_EQ (box.getNumItems(), 8);
}
