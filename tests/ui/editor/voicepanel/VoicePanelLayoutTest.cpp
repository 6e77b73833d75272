/*
 * Checks that the voice panel, driven through its public controls, puts each tab's controls where
 * the layout arithmetic says, paints them, and keeps its own height in step with the page shown.
 * The fixture tests build a real panel on a test editor, switch tabs and read back bounds, texts
 * and shared state, while the plain tests call the layout functions on an empty component. Order
 * matters in the fixture tests: state, files and scale are set before the panel is built, and the
 * message loop is pumped before reading anything a click or a height fit posts. Expected sizes are
 * unscaled pixels, rebuilt here from their parts so that a changed margin shows up as a wrong sum.
 */
#include "engine/settings/AppFolders.h"
#include "processor/plugin/voice/VoiceInput.h"
#include "ui/editor/shell/EditorTestSupport.h"
#include "ui/editor/voicepanel/VoiceCommands.h"
#include "ui/editor/voicepanel/VoicePanelVowelMap.h"
#include "ui/editor/voicepanel/VoiceSettingsComponent.h"
#include "ui/widgets/Fonts.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
// Adds panel helpers to the shared editor fixture, which supplies the editor, the processor and
// the list of toasts the tests read.
struct VoicePanelPages : editortest::EditorFixture
{
    // The caller owns the panel, which is built on the fixture's editor and so has to go before
    // it. No tab is chosen here: a test that depends on a page selects it, and one that doesn't
    // sees the tab the panel opens on.
    std::unique_ptr<VoiceSettingsComponent> open()
    {
        // The size given next suits a UI scale of 1. Tests at another scale build the panel
        // themselves and multiply both lengths.
        auto panel = std::make_unique<VoiceSettingsComponent> (*editor);
        panel->setSize (480, 850);
        return panel;
    }

    // Renders the panel and its children into memory, so pixels can be read without a window on
    // screen.
    static juce::Image paintOf (VoiceSettingsComponent& panel)
    {
        // The last argument clears the image first; otherwise pixels the panel leaves unpainted
        // would hold arbitrary values.
        juce::Image image (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);
        juce::Graphics g (image);
        panel.paintEntireComponent (g, true);
        return image;
    }

    // Runs the message loop for about 10 ms. triggerClick() and the panel's height fit are
    // delivered as messages, so their effects can't be read until this has run.
    static void pump() { juce::MessageManager::getInstance()->runDispatchLoopUntil (10); }
};

/** A sung melody as the raw pitch and the tracker's note, each note held for three timer ticks with a gap after
    each.
*/
void sing (VoicePanelKeyDetect& detect, std::initializer_list<int> notes)
{
    for (const int n : notes)
    {
        // The three raw pitches wobble around the note but average to it: 57 is sung as 57.2, 56.7
        // and 57.1. The tracker's note stays the same, so the three ticks count as one sung note.
        detect.addSungPitch ((float) n + 0.2f, n);
        detect.addSungPitch ((float) n - 0.3f, n);
        detect.addSungPitch ((float) n + 0.1f, n);
        // Pitch 0 with note -1 stands for silence. It ends the note, which keeps neighbouring
        // notes apart even if a melody repeats one.
        detect.addSungPitch (0.0f, -1);
    }
}
} // namespace

// Walks the panel's direct children on each tab, first against the panel's edges and then against
// one another.
TEST_F (VoicePanelPages, EveryShownControlOfEveryTabLiesInsideThePanelAndOverlapsNoOther)
{
    // Nine routes are more than the list shows at once, so the ROUTES page is checked in its
    // scrolling state. They are set before open() so the panel is built with them.
    editor->getVoice().voicePanelState.routeSlots = { 0, 1, 2, 3, 4, 5, 6, 7, 8 };
    const auto panel = open();
    panel->routes().selectRoute (2);

    for (int tab = 0; tab < VoiceSettingsComponent::numTabs; ++tab)
    {
        panel->setTab (tab);
        std::vector<juce::Component*> shown;

        // Hidden controls and those with empty bounds are skipped, as neither takes up room on the
        // page. Bounds are relative to the panel, hence the comparison with its local bounds.
        for (auto* child : panel->getChildren())
            if (child->isVisible() && ! child->getBounds().isEmpty())
            {
                EXPECT_TRUE (panel->getLocalBounds().contains (child->getBounds()))
                    << "tab " << tab << ": " << child->getBounds().toString();
                shown.push_back (child);
            }

        // The gate link sits on the gap between its two knobs on purpose
        const auto* link = &panel->input().gateSameToggle;

        // Starting j after i compares each pair once and keeps a control from being tested against
        // itself.
        for (size_t i = 0; i < shown.size(); ++i)
            for (size_t j = i + 1; j < shown.size(); ++j)
                if (shown[i] != link && shown[j] != link)
                    EXPECT_FALSE (shown[i]->getBounds().intersects (shown[j]->getBounds()))
                        << "tab " << tab << ": " << shown[i]->getBounds().toString() << " and "
                        << shown[j]->getBounds().toString();
    }
}

// Pins the frame at scale 1 in a 480 wide panel. With a margin of 12 on both sides, 456 pixels are
// left for the rows.
TEST_F (VoicePanelPages, TheFrameFollowsItsRules)
{
    // The weights go in before the panel is built. Unequal ones are used so that a layout ignoring
    // them would fail the card checks below.
    editor->getVoice().voicePanelState.cardAudio = 2.0f;
    editor->getVoice().voicePanelState.cardVowel = 1.0f;
    editor->getVoice().voicePanelState.cardPitch = 1.0f;
    const auto panel = open();
    panel->setTab (VoiceSettingsComponent::tuneTab);
    const auto& geometry = panel->getGeometry();

    // Preset bar at the top, SAVE 50 wide at its right
    EXPECT_EQ (panel->savePresetButton.getBounds(), juce::Rectangle<int> (418, 13, 50, 20));
    // The box fills what SAVE leaves: 418 less a gap of 4 ends it at 414, and from the margin at
    // 12 that makes 402.
    EXPECT_EQ (panel->presetBox.getBounds(), juce::Rectangle<int> (12, 13, 402, 20));

    // Inside a host the bus box is 96 wide and the status line takes the rest of the row
    EXPECT_EQ (panel->input().voiceBusBox.getBounds().getWidth(), 96);
    EXPECT_EQ (geometry.busStatus.getX(), panel->input().voiceBusBox.getRight() + 8);

    // Cards by the weights 2:1:1 over the width less two dividers of 8
    const int span = 456 - 16;
    // With span 440 the first card is 220 wide and runs from 12 to 232; the second is 110 wide and
    // starts at 240; the third runs from 358 to 468, the right margin.
    EXPECT_EQ (geometry.cards[0].getWidth(), span / 2);
    EXPECT_EQ (geometry.cards[1].getWidth(), span / 4);
    EXPECT_EQ (geometry.cards[1].getX(), geometry.cards[0].getRight() + 8);
    EXPECT_EQ (geometry.cards[2].getRight(), 468);
    EXPECT_EQ (panel->freqCardButton.getRight(), geometry.cards[0].getRight() - 5);
    EXPECT_EQ (panel->wheelCardButton.getWidth(), 38);

    // Seven tabs share the strip; the chosen one reaches 4 + 3 pixels further down
    int total = 0;

    for (int m = 0; m < VoiceSettingsComponent::numTabs; ++m)
    {
        const auto bounds = panel->tabButtons[(size_t) m].getBounds();
        // A gap of 4 is counted after each tab, the last one included. The seven widths therefore
        // add up to 456 - 28 = 428, which doesn't divide evenly by seven, so single widths are not
        // checked.
        total += bounds.getWidth() + 4;
        EXPECT_EQ (bounds.getHeight(), m == VoiceSettingsComponent::tuneTab ? 33 : 26) << m;
    }

    // A total other than 456 would mean that rounding the tab widths had lost or added pixels.
    EXPECT_EQ (total, 456);

    // TUNE: key, scale and DETECT on one line, DETECT 76 wide; three key result cells
    const auto detect = panel->keyDetect().detectKeyButton.getBounds();
    EXPECT_EQ (detect.getWidth(), 76);
    EXPECT_EQ (detect.getCentreY(), panel->tune().keyBox.getBounds().getCentreY());
    EXPECT_EQ (detect.getX(), panel->tune().scaleBox.getRight() + 8);
    EXPECT_FALSE (geometry.keyCandidates[2].isEmpty());
    EXPECT_GE (geometry.keyCandidates[0].getWidth(), 60);
}

// Repeats a few of the frame's checks with the UI scale set to 200 %, at a panel size doubled to
// match.
TEST_F (VoicePanelPages, AtTwiceTheScaleEveryLengthDoubles)
{
    // The setting comes before construction, because the panel is expected to report the new scale
    // as soon as it exists.
    getAppSettings().scale().setUiScalePercent (200);
    const auto panel = std::make_unique<VoiceSettingsComponent> (*editor);
    // Stops the test here if the scale was not taken, as each number below depends on it.
    ASSERT_EQ (panel->getUiScale(), 2.0f);
    panel->setSize (960, 1700);
    panel->setTab (VoiceSettingsComponent::tuneTab);

    // Twice the bounds at scale 1: 960 - 24 - 100 = 836 across and 2 * 13 = 26 down.
    EXPECT_EQ (panel->savePresetButton.getBounds(), juce::Rectangle<int> (836, 26, 100, 40));
    EXPECT_EQ (panel->keyDetect().detectKeyButton.getWidth(), 152);
    EXPECT_EQ (panel->input().voiceBusBox.getWidth(), 192);
}

// The file list and the box run in parallel: item i has id i + 1 and belongs to
// getPresetFiles()[i].
TEST_F (VoicePanelPages, ThePresetBoxListsTheVoicePresetFilesByName)
{
    const auto folder = getVoicePresetsFolder();
    ASSERT_TRUE (folder.isDirectory()) << "made when missing";

    // The names are written out of order and one has another extension, so the checks below prove
    // both the sorting and the filter. The files have to exist before the panel is built and fills
    // its box.
    for (const char* name : { "Soft.vvp", "Belting.vvp", "notes.txt", "Airy.vvp" })
        folder.getChildFile (name).replaceWithText ("<VLVoicePreset/>");

    const auto panel = open();
    auto& box = panel->presetBox;
    ASSERT_EQ (box.getNumItems(), 3);
    EXPECT_EQ (box.getItemText (0), "Airy");
    EXPECT_EQ (box.getItemText (1), "Belting");
    EXPECT_EQ (box.getItemText (2), "Soft");
    EXPECT_EQ (box.getItemId (0), 1);
    EXPECT_EQ (box.getTextWhenNothingSelected(), "Preset...");
    EXPECT_EQ (panel->getPresetFiles()[1], folder.getChildFile ("Belting.vvp"));
    EXPECT_TRUE (box.getTooltip().startsWith ("Load a preset: every tab at once.\nLeaves alone:"));
    EXPECT_EQ (panel->savePresetButton.getButtonText(), "SAVE");
    EXPECT_TRUE (panel->savePresetButton.getTooltip().startsWith ("Save the whole panel as a preset"));
}

// Samples single pixels instead of comparing whole images, so text and knobs can change without
// breaking the test.
TEST_F (VoicePanelPages, PaintingDrawsTheCardsThePageAndTheMeterOnEveryTab)
{
    const auto panel = open();

    for (int tab = 0; tab < VoiceSettingsComponent::numTabs; ++tab)
    {
        panel->setTab (tab);
        const auto image = paintOf (*panel);
        const auto& geometry = panel->getGeometry();

        // The pixel at (2, 2) lies in the margin outside every card and gives the plain background
        // the later samples are compared with.
        EXPECT_EQ (image.getPixelAt (2, 2).getARGB(), 0xff050508u) << tab;
        // A card's view is a dark well (the views draw inside its rim); the vowel card's body is the vowel map
        const auto well = geometry.cardViews[0];
        EXPECT_EQ (image.getPixelAt (well.getX() + 1, well.getCentreY()).getARGB(), 0xff07070cu) << tab;
        // The vowel map is a child component, so its bounds are compared instead of a pixel of the
        // well.
        EXPECT_EQ (panel->vowelMap().getBounds(), geometry.cardViews[1]) << tab;
        const auto meter = geometry.inputMeter;
        // Ten pixels in from the meter's left end, at half its height, something other than
        // background has to be drawn.
        EXPECT_NE (image.getPixelAt (meter.getX() + 10, meter.getCentreY()), image.getPixelAt (2, 2)) << tab;
        // The middle of the card's left edge: the centre point moved to the card's x, which keeps
        // clear of the corners.
        const auto edge = geometry.pageCard.getCentre().withX (geometry.pageCard.getX());
        EXPECT_NE (image.getPixelAt (edge.x, edge.y), image.getPixelAt (2, 2))
            << "the page card's outline, tab " << tab;
    }
}

// Follows one detection from the first click to an applied key: voice input goes on, notes are
// collected, the second click ranks the keys, and a click on a result cell sets the key and scale
// boxes.
TEST_F (VoicePanelPages, DetectListensToTheRawPitchThenNamesTheKeysAndAClickAppliesOne)
{
    const auto panel = open();
    panel->setTab (VoiceSettingsComponent::tuneTab);
    auto& detect = panel->keyDetect();
    // Voice input has to start off, since the test later expects the detection to switch it off
    // again only because it had switched it on.
    ASSERT_FALSE (editor->getVoice().voicePanelState.voiceInputOn);

    detect.detectKeyButton.triggerClick();
    pump();
    EXPECT_TRUE (detect.isListening());
    EXPECT_EQ (detect.detectKeyButton.getButtonText(), "LISTENING");
    EXPECT_EQ (toasts.joinIntoString ("\n"), "Key detect|Sing a melody - a phrase or two is plenty.");
    EXPECT_TRUE (editor->getVoice().voicePanelState.voiceInputOn) << "voice input goes on for the detection";
    EXPECT_TRUE (processor.getVoiceInput().getTracker().muteNotes.load()) << "the voice stays silent while it listens";

    // Counted by pitch class the melody has A four times, E three times, C twice, and B and D once
    // each. That weight on A, C and E is what puts A minor first.
    sing (detect, { 57, 60, 64, 69, 71, 72, 74, 76, 69, 57, 64 });
    EXPECT_EQ (detect.getNoteCount(), 11);

    // The same button ends the detection, and the results are worked out at that point.
    detect.detectKeyButton.triggerClick();
    pump();
    EXPECT_FALSE (detect.isListening());
    EXPECT_EQ (detect.detectKeyButton.getButtonText(), "DETECT");
    EXPECT_FALSE (editor->getVoice().voicePanelState.voiceInputOn)
        << "switched off again as the detection switched it on";
    // Id 100 is the key box's first entry. The keys themselves use 1 to 12, counted up from C.
    EXPECT_EQ (panel->tune().keyBox.getSelectedId(), 100) << "the key waits for a click on a result";
    EXPECT_EQ (toasts.size(), 1) << "enough notes: no hint";
    ASSERT_EQ (detect.getResults().size(), 3u);
    EXPECT_EQ (VoiceSettingsComponent::keyName (detect.getResults()[0]), "A minor");

    // The result cells are rectangles painted by the panel, not components. The click is therefore
    // a made-up left mouse event at the cell's centre, in the panel's own coordinates, handed
    // straight to mouseDown().
    const auto click = [&] (int index)
    {
        const auto cell = panel->getGeometry().keyCandidates[(size_t) index].getCentre().toFloat();
        panel->mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), cell,
                                            juce::ModifierKeys::leftButtonModifier, 1.0f, 0, 0, 0, 0, panel.get(),
                                            panel.get(), juce::Time::getCurrentTime(), cell,
                                            juce::Time::getCurrentTime(), 1, false));
    };

    // Clicking a result uses it
    click (0);
    // The id is the tonic plus one: A lies nine semitones above C, so 9 + 1 = 10. In the scale box
    // 2 is major and 3 is minor.
    EXPECT_EQ (panel->tune().keyBox.getSelectedId(), 10) << "A";
    EXPECT_EQ (panel->tune().scaleBox.getSelectedId(), 3) << "minor";
    // The boxes alone would not be enough: the choice must also reach the voice's state, in the
    // same numbering.
    EXPECT_EQ (editor->getVoice().voicePanelState.keyChoice, 10);

    // Copied before the click, so the checks compare with the result as it was listed even if
    // applying it touches the list.
    const auto second = detect.getResults()[1];
    click (1);
    EXPECT_EQ (panel->tune().keyBox.getSelectedId(), second.tonic + 1);
    EXPECT_EQ (panel->tune().scaleBox.getSelectedId(), second.isMinor() ? 3 : 2);
}

// Runs detections that end with no, two and three notes, then one that is cut off by changing the
// tab.
TEST_F (VoicePanelPages, DetectWithTooFewNotesSaysSoAndLeavingTheTabStopsIt)
{
    const auto panel = open();
    panel->setTab (VoiceSettingsComponent::tuneTab);
    auto& detect = panel->keyDetect();
    const int keyBefore = panel->tune().keyBox.getSelectedId();

    struct Case
    {
        // The numbers live as long as the array of cases below. A Case copied to somewhere that
        // outlives it would point at dead storage.
        std::initializer_list<int> notes;
        const char* toast;
    };

    const Case cases[] {
        { {}, "Not enough to go on|No sung notes were heard - check the mic and try again." },
        { { 60, 64 },
          "Not enough to go on|Only 2 notes heard. Sing a phrase or two so the key has something to stand on." },
        { { 60, 64, 67 },
          "Not enough to go on|Only 3 notes heard. Sing a phrase or two so the key has something to stand on." },
    };

    for (const auto& c : cases)
    {
        toasts.clear();
        // Calls toggle() directly instead of clicking, so nothing is posted and no pump is needed
        // between the steps.
        detect.toggle();
        sing (detect, c.notes);
        detect.toggle();
        // The first toast is the invitation to sing and the second is the hint. Clearing the list
        // at the top of the loop keeps these indexes right for each case.
        ASSERT_EQ (toasts.size(), 2);
        EXPECT_EQ (toasts[1], c.toast);
        EXPECT_TRUE (detect.getResults().empty()) << "no candidates, though the histogram holds weight";
        EXPECT_EQ (detect.keyText (0), "");
    }

    EXPECT_EQ (panel->tune().keyBox.getSelectedId(), keyBefore) << "too few notes name no key";

    // Five notes are put in while it listens, and the tab is changed without a second toggle.
    // Leaving the page has to end the detection and restore voice input by itself.
    detect.toggle();
    sing (detect, { 60, 62, 64, 65, 67 });
    panel->setTab (VoiceSettingsComponent::outTab);
    EXPECT_FALSE (detect.isListening());
    EXPECT_EQ (detect.detectKeyButton.getButtonText(), "DETECT");
    EXPECT_FALSE (editor->getVoice().voicePanelState.voiceInputOn);
    EXPECT_FALSE (processor.getVoiceInput().getTracker().muteNotes.load()
                  && editor->getVoice().voicePanelState.voiceInputOn);
}

// Covers the page with sounds off, on and off again, and the values the sound editor shows and
// passes on to the tracker.
TEST_F (VoicePanelPages, TheTrigTabShowsTheSoundEditorOnlyWhileSoundsAreActive)
{
    // 7 lies beyond the box's three choices, so this shows that a stored value out of range
    // selects the nearest end instead of leaving the box empty.
    processor.getVoiceInput().getTracker().trigWait.store (7);
    processor.getVoiceInput().getTracker().triggersActive.store (true);
    const auto panel = open();
    panel->setTab (VoiceSettingsComponent::trigTab);
    auto& trig = panel->trig();

    EXPECT_TRUE (trig.soundsActiveToggle.isVisible());
    EXPECT_TRUE (trig.trigWaitBox.isVisible());
    EXPECT_EQ (trig.trigWaitBox.getSelectedId(), 3) << "the stored wait, clamped to 1..3";

    for (auto* c : trig.soundEditorControls())
        EXPECT_FALSE (c->isVisible());

    // While the editor is hidden, the layout reserves a separate area in its place.
    EXPECT_FALSE (panel->getGeometry().soundsOff.isEmpty());

    // The synchronous notification runs the toggle's handler and the new layout before the next
    // line, so no pump is needed.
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
    // The item id is the note number itself, which also ends the item's text. The 61 items cover
    // five octaves and the note that closes them.
    EXPECT_EQ (trig.soundNoteBox.getSelectedId(), 36);
    EXPECT_EQ (trig.soundNoteBox.getNumItems(), 61);
    EXPECT_TRUE (trig.soundNoteBox.getText().endsWith ("   36"));
    EXPECT_TRUE (trig.velocityFromHitToggle.getToggleState());
    EXPECT_EQ (trig.guardKnob.getValue(), 30.0);
    EXPECT_EQ (trig.kitNameLabel.getText(), "Unsaved kit");
    EXPECT_EQ (trig.soundInputHeader.getText(), "INPUT - how it hears");
    EXPECT_EQ (trig.soundOutputHeader.getText(), "OUTPUT - what it plays");
    EXPECT_TRUE ((bool) trig.soundTeachButton.getProperties()["vsGlyph"]);

    // Choosing a kind sets its guard. The order of the steps carries the proof: Auto comes after
    // Snare, when the knob stands at 40 and not at its first value of 30, so a reset to the
    // default would show.
    trig.soundTypeBox.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (trig.guardKnob.getValue(), 45.0) << "Kick";
    trig.soundTypeBox.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (trig.guardKnob.getValue(), 40.0) << "Snare";
    trig.soundTypeBox.setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (trig.guardKnob.getValue(), 40.0) << "Auto keeps the guard";
    trig.soundTypeBox.setSelectedId (5, juce::sendNotificationSync);
    EXPECT_EQ (trig.guardKnob.getValue(), 30.0) << "Click";

    // The wait goes back to the tracker under the same number as the item id, the reverse of the
    // clamped read at the start.
    trig.trigWaitBox.setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (processor.getVoiceInput().getTracker().trigWait.load(), 1);

    trig.soundsActiveToggle.setToggleState (false, juce::sendNotificationSync);
    EXPECT_FALSE (processor.getVoiceInput().getTracker().triggersActive.load()) << "off, nothing listens";
    EXPECT_FALSE (trig.guardKnob.isVisible());

    panel->setTab (VoiceSettingsComponent::outTab);
    EXPECT_FALSE (trig.soundsActiveToggle.isVisible());
}

// Checks how the profile box is filled, how the line below it is laid out, and that a rescan and a
// reset leave the saved files in place.
TEST_F (VoicePanelPages, TheCalTabListsTheFactoryAndSavedProfilesAndResetKeepsTheSavedOnes)
{
    const auto profiles = getVoiceProfilesFolder();
    ASSERT_TRUE (profiles.isDirectory()) << "made when missing";
    // Both .vvc and .xml files count as saved profiles, and the text file must not appear. The
    // panel reads the folder when it is built, so the files come first.
    profiles.getChildFile ("Mine.vvc").replaceWithText ("<VoiceProfile/>");
    profiles.getChildFile ("Older.xml").replaceWithText ("<VoiceProfile/>");
    profiles.getChildFile ("notes.txt").replaceWithText ("-");

    const auto panel = open();
    auto& cal = panel->cal();
    // open() chooses no tab, so this also shows that a fresh voice starts on CAL.
    ASSERT_EQ (panel->getCurrentTab(), VoiceSettingsComponent::calTab);

    auto& box = cal.profileBox;
    // Five factory profiles and two saved ones. The saved ones follow in name order and are
    // numbered from 100, which keeps their ids clear of the factory ids.
    ASSERT_EQ (box.getNumItems(), 7);
    EXPECT_EQ (box.getItemText (0), "Adult male");
    EXPECT_EQ (box.getItemText (4), "Child");
    EXPECT_EQ (box.getItemText (5), "Mine");
    EXPECT_EQ (box.getItemId (5), 100) << "saved profiles from 100";
    EXPECT_EQ (box.getItemText (6), "Older");
    EXPECT_EQ (box.getTextWhenNothingSelected(), "Calibration...");
    EXPECT_FALSE (cal.profileNameEditor.isVisible());
    EXPECT_TRUE (cal.profileDeleteButton.isVisible());
    EXPECT_FALSE (cal.profileDeleteButton.isEnabled()) << "no saved profile chosen";
    EXPECT_FALSE (cal.vowelResetAllButton.isVisible()) << "only in the vowel stage";
    EXPECT_EQ (cal.vowelRecordButtons[0].getButtonText(), juce::String::fromUTF8 ("\xe2\x97\x8f"))
        << "a fresh voice opens on VOLUME, its first take armed";
    EXPECT_FALSE (cal.vowelRecordButtons[1].isVisible()) << "only the current take's button shows";
    EXPECT_EQ (cal.vowelRedoButtons[0].getTooltip(), "Throw this take away and record it again.");
    EXPECT_TRUE (cal.calibrateVoiceButton.getTooltip().startsWith ("Measures YOUR voice"));

    // The profile line: the box 150 wide, then SAVE AS, SCAN, RESET and DEL, centred on the page
    EXPECT_EQ (cal.profileBox.getWidth(), 150);
    EXPECT_EQ (cal.profileSaveAsButton.getX(), cal.profileBox.getRight() + 6);
    EXPECT_EQ (cal.profileScanButton.getX(), cal.profileSaveAsButton.getRight() + 4);
    EXPECT_EQ (cal.calibrationResetButton.getX(), cal.profileScanButton.getRight() + 4);
    EXPECT_EQ (cal.profileDeleteButton.getX(), cal.calibrationResetButton.getRight() + 4);
    // Joins the line from the box's left edge to DEL's right edge and compares centres. One pixel
    // is allowed because halving an odd width rounds.
    EXPECT_NEAR (
        juce::Rectangle<int>::leftTopRightBottom (cal.profileBox.getX(), 0, cal.profileDeleteButton.getRight(), 1)
            .getCentreX(),
        panel->getGeometry().pageContent.getCentreX(), 1);

    // The box shows the current profile, by name, through a rescan
    editor->getVoice().profiles.getCurrent().name = "Mine";
    // The new name sorts before "Mine" and so moves it down one place. The box must find its
    // selection by name, as the old index would now name another profile.
    profiles.getChildFile ("Another.vvc").replaceWithText ("<VoiceProfile/>");
    cal.profileScanButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (box.getNumItems(), 8);
    EXPECT_EQ (box.getText(), "Mine") << "the current profile stays chosen";

    // Puts the button in the state it has during a guided setup, so the reset has something to set
    // back.
    cal.guidedSetupButton.setButtonText ("EXIT");
    cal.resetCalibration();
    EXPECT_EQ (cal.guidedSetupButton.getButtonText(), "START GUIDED SETUP");
    EXPECT_EQ (toasts.joinIntoString ("\n"),
               "Calibration cleared|Back to a first-run setup. Saved profiles are still in the list.");
    EXPECT_TRUE (profiles.getChildFile ("Mine.vvc").existsAsFile());
    EXPECT_EQ (box.getNumItems(), 8);
}

//==============================================================================
namespace
{
using LayoutRect = juce::Rectangle<int>;

/** The page card's top: the margin, preset bar, header row, source row, cards, grip, meter and tab strip. */
int pageCardTopAt (const VoicePanelLayout& layout)
{
    int top = 0;

    // The parts add up to 267 at scale 1. Each is scaled and rounded by itself, as in the layout,
    // because at 75 % the sum of the rounded parts can differ from 267 rounded once.
    for (const float n :
         { 12.0f, 22.0f, 4.0f, 22.0f, 4.0f, 20.0f, 8.0f, 110.0f, 3.0f, 9.0f, 3.0f, 14.0f, 6.0f, 26.0f, 4.0f })
        top += layout.scaled (n);

    return top;
}

/** The height a page asks for: its own height under the page card's top, with the margins. */
int wantedHeightOf (VoiceSettingsComponent& panel)
{
    auto& layout = panel.layout();
    // In unscaled pixels; scaling is left to the return line.
    int content = layout.getContentHeight();

    // OUT's four sections, their gaps and the page's insets need more than its nominal height
    if (panel.getCurrentTab() == VoiceSettingsComponent::outTab)
        content = content == 374 ? 402 : 348;

    // At scale 1 TRACK gives 8 + 267 + 16 + 323 + 12 = 626. OUT uses 348 instead of its nominal
    // 320, or 402 instead of 374 with plain notes, which is 28 more in both cases.
    return layout.scaled (8.0f) + panel.getGeometry().pageCard.getY()
           + layout.scaled ((float) layout.getTakeRowHeight()) + layout.scaled ((float) content)
           + layout.scaled (12.0f);
}
} // namespace

// Calls the placing functions on bare components with small round rectangles, so each result can
// be worked out by hand. The functions cut what they use off the working rectangle passed in, and
// the checks look at what is left as well as at what was placed.
TEST (VoicePanelLayoutFunctions, PlaceRowsCardsAndSectionsByTheirArithmetic)
{
    juce::Component panel;
    VoicePanelGeometry geometry;
    // The layout records into this geometry, so titles and captions can be read back from it after
    // each call.
    VoicePanelLayout layout (panel, geometry);
    EXPECT_FALSE (layout.takeUiScale (1.0f));
    EXPECT_EQ (layout.scaled (12.4f), 12);
    EXPECT_EQ (layout.scaled (12.6f), 13);

    // The panel's own clamps of the application scale
    const struct
    {
        float setting, used;
    } clamps[] { { 0.5f, 0.75f }, { 3.0f, 2.5f }, { 2.0f, 2.0f }, { 1.0f, 1.0f } };

    // The last setting is 1, and it has to stay last: everything below this loop counts in
    // unscaled pixels.
    for (const auto& c : clamps)
    {
        layout.takeUiScale (c.setting);
        EXPECT_EQ (layout.getUiScale(), c.used) << c.setting;
        EXPECT_EQ (layout.scaled (12.0f), juce::roundToInt (12.0f * c.used));
    }

    // A working rectangle shorter than a row gives the row what is left, never a negative size
    juce::Label label;
    juce::Slider control;
    LayoutRect r (0, 0, 50, 10);
    // The label wants more than the 50 pixels there are and takes them all, leaving the control a
    // width of 0 at x = 50. The row uses up the 10 pixels of height, so the rectangle ends empty
    // at y = 10.
    layout.placeLabelledRow (r, label, control);
    EXPECT_EQ (label.getBounds(), LayoutRect (0, 0, 50, 10));
    EXPECT_EQ (control.getBounds(), LayoutRect (50, 0, 0, 10));
    EXPECT_EQ (r, LayoutRect (0, 10, 50, 0));

    // A section: its strip recorded with the title, 6 after it, content inset 7 below the 15-high band
    LayoutRect page (10, 20, 200, 300);
    const auto content = layout.placeSection (page, 80, "NOTES");
    ASSERT_EQ (geometry.sectionTitles.size(), 1u);
    EXPECT_EQ (geometry.sectionTitles[0].area, LayoutRect (10, 20, 200, 80));
    // Inset 7 on the left and right gives x = 17 and width 186. The title band moves the top from
    // 20 to 35 and leaves 80 - 15 = 65, with no inset at the bottom.
    EXPECT_EQ (content, LayoutRect (17, 35, 186, 65));
    // The section's 80 and the gap of 6 are cut off the page: 20 + 86 = 106, where the next
    // section starts.
    EXPECT_EQ (page.getY(), 106);

    // A knob card with one knob centres it; the missing knobs' gaps do not count
    juce::Slider knob;
    juce::ToggleButton under;
    LayoutRect column (0, 0, 188, 200);
    // Null stands for a knob the card doesn't have.
    layout.placeKnobCard (column, "Loudness Range", &knob, nullptr, nullptr, nullptr, &under, {});
    // The knob is 60 wide in a column of 188, so it starts at (188 - 60) / 2 = 64. Counting gaps
    // for the three missing knobs would push it off centre.
    EXPECT_EQ (knob.getBounds(), LayoutRect (64, 14, 60, 50));
    EXPECT_EQ (under.getBounds().getCentreX(), knob.getBounds().getCentreX());
    // The knob ends at 14 + 50 = 64; below it come 15 for the toggle and 8 before the next card.
    EXPECT_EQ (column.getY(), 64 + 15 + 8);
    EXPECT_EQ (geometry.groupCaptions.back().area, LayoutRect (0, 0, 188, 11));

    // A knob group: 52 wide knobs 4 apart, 20 after the group on both rows
    juce::Slider a, b;
    LayoutRect titles (0, 0, 300, 11), knobs (0, 20, 300, 50);
    // Two knobs take 52 + 4 + 52 = 108. Both rows advance by the same 128, which keeps the next
    // group's title above its own knobs.
    layout.placeKnobGroup ("Detect", { &a, &b }, titles, knobs);
    EXPECT_EQ (b.getBounds(), LayoutRect (56, 20, 52, 50));
    EXPECT_EQ (titles.getX(), 108 + 20);
    EXPECT_EQ (knobs.getX(), 108 + 20);

    // The body loses 5 on the left and right, 21 at the top and 4 at the bottom: 100 - 10 = 90 and
    // 110 - 25 = 85. In the tiny card below the top stops at the card's lower edge.
    EXPECT_EQ (layout.cardBodyOf ({ 0, 0, 100, 110 }), LayoutRect (5, 21, 90, 85));
    EXPECT_EQ (layout.cardBodyOf ({ 0, 0, 6, 10 }), LayoutRect (5, 10, 0, 0)) << "never below 0";

    std::vector<int> rows;
    // The return value is the index of the row just added, whatever its height.
    EXPECT_EQ (VoicePanelLayout::addListRow (rows, 18), 0);
    EXPECT_EQ (VoicePanelLayout::addListRow (rows, 6), 1);
}

// Builds a fresh panel for each pairing of scale and page, so no earlier fit or page carries over,
// and checks the height numbers with the rows that account for them.
TEST_F (VoicePanelPages, EveryPageHasItsHeightAtEveryScale)
{
    // Scale settings and the scale the panel uses: 0.5 and 3 are clamped
    const struct
    {
        int percent;
        float scale;
    } scales[] { { 100, 1.0f }, { 200, 2.0f }, { 50, 0.75f }, { 300, 2.0f } }; // the setting itself stops at 2

    // What a page needs beyond its tab and state: the gain warning row on INPUT, or the open sound
    // editor on TRIG without or with a reject pad.
    enum class Extra
    {
        none,
        clipRow,
        soundsOn,
        rejectPad
    };

    const struct
    {
        const char* name;
        int tab;
        std::vector<int> routes;
        Extra extra;
        int pads;
        bool plainNotes;
        // Both are unscaled, so the same numbers are expected at each scale. The route list stops
        // growing at six rows, which is why 6, 7 and 11 rows share 341.
        int contentHeight, takeRowHeight;
    } pages[] {
        { "INPUT", VoiceSettingsComponent::inputTab, {}, Extra::none, 0, false, 338, 40 },
        { "INPUT with the clip row", VoiceSettingsComponent::inputTab, {}, Extra::clipRow, 0, false, 366, 40 },
        { "TRACK", VoiceSettingsComponent::trackTab, {}, Extra::none, 0, false, 323, 16 },
        { "TUNE", VoiceSettingsComponent::tuneTab, {}, Extra::none, 0, false, 344, 0 },
        { "ROUTES, no rows", VoiceSettingsComponent::routesTab, {}, Extra::none, 0, false, 95, 0 },
        { "ROUTES, 6 rows", VoiceSettingsComponent::routesTab, { 0, 1, 2, 3, 4, 5 }, Extra::none, 0, false, 341, 0 },
        { "ROUTES, 7 rows", VoiceSettingsComponent::routesTab, { 0, 1, 2, 3, 4, 5, 6 }, Extra::none, 0, false, 341, 0 },
        { "ROUTES, 11 rows",
          VoiceSettingsComponent::routesTab,
          { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 },
          Extra::none,
          0,
          false,
          341,
          0 },
        { "TRIG, sounds off", VoiceSettingsComponent::trigTab, {}, Extra::none, 0, false, 126, 16 },
        { "TRIG, one pad", VoiceSettingsComponent::trigTab, {}, Extra::soundsOn, 1, false, 360, 16 },
        { "TRIG, 7 pads", VoiceSettingsComponent::trigTab, {}, Extra::soundsOn, 7, false, 418, 16 },
        { "TRIG, 7 pads with a reject pad", VoiceSettingsComponent::trigTab, {}, Extra::rejectPad, 7, false, 418, 16 },
        { "OUT, MPE", VoiceSettingsComponent::outTab, {}, Extra::none, 0, false, 320, 0 },
        { "OUT, plain notes", VoiceSettingsComponent::outTab, {}, Extra::none, 0, true, 374, 0 },
    };

    for (const auto& sc : scales)
        for (const auto& pg : pages)
        {
            SCOPED_TRACE (juce::String (pg.name) + " at " + juce::String (sc.percent) + " %");
            getAppSettings().scale().setUiScalePercent (sc.percent);
            auto& state = editor->getVoice().voicePanelState;
            // The whole state is written on each pass, as it belongs to the editor and outlives
            // the panel of the pass before.
            state.routeSlots = pg.routes;
            state.flatNotes = pg.plainNotes;
            state.soundsActive = false;
            auto panel = std::make_unique<VoiceSettingsComponent> (*editor);
            panel->setSize (juce::roundToInt (480 * sc.scale), juce::roundToInt (850 * sc.scale));
            auto& layout = panel->layout();
            // The pad count is given before the tab is chosen, so the TRIG page is laid out with
            // it.
            layout.setSoundPads (pg.pads, pg.extra == Extra::rejectPad);
            panel->setTab (pg.tab);

            if (pg.extra == Extra::soundsOn || pg.extra == Extra::rejectPad)
                panel->trig().soundsActiveToggle.setToggleState (true, juce::sendNotificationSync);

            // Read before the warning row appears, to measure how far the row pushes the curve
            // down.
            const int curveTopBefore = panel->getGeometry().curvePad.getY();

            if (pg.extra == Extra::clipRow)
            {
                panel->input().gainWarningLabel.setVisible (true);
                // Showing the label doesn't lay the panel out, so the test asks for that itself.
                panel->resized();
            }

            const auto& g = panel->getGeometry();
            ASSERT_EQ (panel->getUiScale(), sc.scale);
            EXPECT_EQ (layout.getContentHeight(), pg.contentHeight);
            EXPECT_EQ (layout.getTakeRowHeight(), pg.takeRowHeight);
            EXPECT_EQ (g.pageCard.getY(), pageCardTopAt (layout));
            // Margin and button width are scaled one by one and then subtracted, in the same way
            // as the part sums, to match the layout's rounding.
            EXPECT_EQ (panel->savePresetButton.getBounds().getTopLeft(),
                       juce::Point<int> (panel->getWidth() - layout.scaled (12.0f) - layout.scaled (50.0f),
                                         layout.scaled (12.0f) + layout.scaled (1.0f)));
            // The fitted height is known as soon as the page is laid out. No pump is needed here,
            // since only the change of the panel's size is posted.
            EXPECT_EQ (layout.getFittedHeight(), wantedHeightOf (*panel));

            // Every shown control lies inside the panel's width
            for (auto* child : panel->getChildren())
                if (child->isVisible() && ! child->getBounds().isEmpty())
                    EXPECT_LE (child->getRight(), panel->getWidth() - layout.scaled (12.0f) + 3)
                        << child->getBounds().toString();

            if (pg.extra == Extra::clipRow)
            {
                // The row is 22 high with a gap of 6 below it, together the 28 between the content
                // heights 338 and 366.
                EXPECT_EQ (g.curvePad.getY() - curveTopBefore, layout.scaled (22.0f) + layout.scaled (6.0f));
                EXPECT_EQ (panel->input().gainWarningLabel.getBounds().getHeight(), layout.scaled (22.0f));
            }

            if (pg.tab == VoiceSettingsComponent::routesTab)
            {
                const int rows = (int) pg.routes.size();
                // A row's height is rounded first and then multiplied, as for rows stacked one by
                // one. With 11 rows at scale 1 the list shows 6 * 26 = 156 and can scroll by 5 *
                // 26 = 130.
                EXPECT_EQ (g.routeListBounds.getHeight(), rows == 0 ? 0 : std::min (rows, 6) * layout.scaled (26.0f));
                EXPECT_EQ (g.routeScrollMax, std::max (0, rows - 6) * layout.scaled (26.0f));
                // Eleven routes is the most the page offers, so the button goes away there.
                EXPECT_EQ (panel->routeSlots().addRouteButton.isVisible(), rows < 11);
                EXPECT_EQ (g.routesHint.isEmpty(), rows > 0);

                for (juce::Component* hidden : { (juce::Component*) &panel->routeSlots().routeLearnButtons[0],
                                                 (juce::Component*) &panel->routeSlots().allPrintRateBox })
                    EXPECT_FALSE (hidden->isVisible()) << "built, reached through the row menu";

                // Rows past the sixth exist but stay hidden until the list is scrolled.
                for (int j = 0; j < rows; ++j)
                    EXPECT_EQ (panel->routeSlots().routeSourceBoxes[(size_t) j].isVisible(), j < 6) << j;
            }

            if (pg.tab == VoiceSettingsComponent::trigTab && pg.extra != Extra::none)
            {
                // There is one cell more than there are pads, and a second one while there is no
                // reject pad, up to 8. One pad gives 3 cells in one line; 7 pads give 8 cells in
                // two lines, which adds 52 + 6 = 58, the step from 360 to 418.
                const int cells = std::min (8, pg.pads + 1 + (pg.extra == Extra::rejectPad ? 0 : 1));
                EXPECT_EQ (g.padCellBounds[4].isEmpty(), cells <= 4);
                EXPECT_EQ (g.padGridBounds.getHeight(),
                           cells > 4 ? 2 * layout.scaled (52.0f) + layout.scaled (6.0f) : layout.scaled (52.0f));
            }

            if (pg.tab == VoiceSettingsComponent::outTab)
            {
                // The timing box gets room only with plain notes, which is part of why that page
                // is taller.
                EXPECT_EQ (panel->out().timingBox.getBounds().isEmpty(), ! pg.plainNotes);
                EXPECT_FALSE (g.outputCardBounds[2].isEmpty());
                EXPECT_EQ (g.sectionTitles.size(), 4u);
                EXPECT_EQ (panel->out().cc14BitToggle.getHeight(), layout.scaled (22.0f)) << "DETAIL's last row fits";
            }

            // The panel goes before the shared state is changed back, so it doesn't see the
            // change.
            panel.reset();
            state.flatNotes = false;
        }

    // Puts the application setting back for whatever reads it next.
    getAppSettings().scale().setUiScalePercent (100);
}

// Follows the height through page changes, a resize by the user, a page that grows and a new
// scale. The layout remembers the height it wanted but was refused, and that is how it tells a
// user's choice from a page still waiting to be fitted.
TEST_F (VoicePanelPages, TheHeightFitsEachPageAndDoesNotGrowBackAfterTheUserShrankIt)
{
    getAppSettings().scale().setUiScalePercent (100);
    const auto panel = open();
    // Choosing a tab posts the fit and pumping carries it out, so the value returned is the height
    // after the fit.
    const auto heightOn = [&] (int tab)
    {
        panel->setTab (tab);
        pump();
        return panel->getHeight();
    };

    const int track = heightOn (VoiceSettingsComponent::trackTab);
    EXPECT_EQ (track, 8 + 267 + 16 + 323 + 12);
    EXPECT_EQ (heightOn (VoiceSettingsComponent::tuneTab), 8 + 267 + 344 + 12);
    EXPECT_EQ (heightOn (VoiceSettingsComponent::outTab), 8 + 267 + 348 + 12) << "room for every row of OUT";
    EXPECT_EQ (panel->layout().getFittedTab(), VoiceSettingsComponent::outTab);

    // The user shrinks the window: the page stays at that height when it is laid out again
    panel->setSize (480, 500);
    pump();
    // The user's 500 becomes the fitted height, while the refused height keeps the 635 the page
    // had asked for. Laying out the same page asks for 635 again, and that match is what leaves
    // the panel at 500.
    EXPECT_EQ (panel->layout().getFittedHeight(), 500);
    EXPECT_EQ (panel->layout().getRefusedHeight(), 8 + 267 + 348 + 12);
    EXPECT_EQ (heightOn (VoiceSettingsComponent::outTab), 500) << "the same page does not grow back";

    // Another page fits anew, and so does the shrunk page when it is shown again
    EXPECT_EQ (heightOn (VoiceSettingsComponent::trackTab), track);
    EXPECT_EQ (heightOn (VoiceSettingsComponent::outTab), 635);

    // On the same page a page that grows grows the panel
    panel->setTab (VoiceSettingsComponent::inputTab);
    // Lets INPUT's fit finish, so the height read next is the settled 8 + 267 + 40 + 338 + 12 =
    // 665.
    pump();
    const int input = panel->getHeight();
    panel->input().gainWarningLabel.setVisible (true);
    panel->resized();
    pump();
    // The warning row and its gap, 22 + 6. The want is a new one, so the fit is made although the
    // tab is the same.
    EXPECT_EQ (panel->getHeight(), input + 28);

    // A scale change refits the page shown even when nothing else changed
    getAppSettings().scale().setUiScalePercent (200);
    // Called by hand, so the test doesn't have to wait for the timer.
    panel->timerCallback(); // the panel's timer notices the new scale
    pump();
    EXPECT_EQ (panel->getUiScale(), 2.0f);
    EXPECT_EQ (panel->getHeight(), wantedHeightOf (*panel));
    // The warning row still counts: 2 * 693 = 1386 against 2 * 665 = 1330.
    EXPECT_GT (panel->getHeight(), 2 * input);
    getAppSettings().scale().setUiScalePercent (100);

    // A panel at most 200 wide never changes its own height
    panel->setSize (200, 400);
    pump();
    EXPECT_EQ (panel->getHeight(), 400);
}

// A posted fit can arrive after its panel is gone, for instance when the window is closed right
// after a tab change.
TEST_F (VoicePanelPages, AHeightPostedForAClosedPanelDoesNothing)
{
    auto panel = open();
    panel->setTab (VoiceSettingsComponent::outTab); // posts a fit for the panel
    // Destroyed before the pump, so the message is still waiting when its target disappears.
    panel.reset();
    pump();
    SUCCEED() << "the posted fit found its panel gone";
}

// Lists one row per control with its page and text, then visits each tab and expects a control to
// be visible exactly when its page is chosen.
TEST_F (VoicePanelPages, EveryPageHasItsControlsWithTheirTextsAndOnlyItsPageShowsThem)
{
    const auto panel = open();
    auto& in = panel->input();
    auto& tr = panel->track();
    auto& tu = panel->tune();
    auto& trig = panel->trig();
    auto& o = panel->out();
    auto& cal = panel->cal();
    using T = VoiceSettingsComponent;

    // Gives the visible text of a button or label, or all of a combo box's items joined by bars,
    // which checks their order too. Other components give an empty string.
    const auto textOf = [] (juce::Component* c) -> juce::String
    {
        if (auto* b = dynamic_cast<juce::Button*> (c))
            return b->getButtonText();

        if (auto* l = dynamic_cast<juce::Label*> (c))
            return l->getText();

        if (auto* box = dynamic_cast<juce::ComboBox*> (c))
        {
            juce::StringArray items;

            for (int i = 0; i < box->getNumItems(); ++i)
                items.add (box->getItemText (i));

            return items.joinIntoString ("|");
        }

        return {};
    };

    const struct
    {
        juce::Component* control;
        int tab;
        // An empty text means that the control is checked for its page but not for its wording.
        const char* text;
    } controls[] {
        { &cal.guidedSetupButton, T::calTab, "START GUIDED SETUP" },
        { &cal.profileSaveAsButton, T::calTab, "SAVE AS" },
        { &cal.profileScanButton, T::calTab, "SCAN" },
        { &cal.calibrationResetButton, T::calTab, "RESET" },
        { &in.curvePresetBox, T::inputTab,
          "Linear (off)|Voice - gate & punch|S-Curve - punch|Soft Compress|Hard Compress|Expander / de-noise" },
        { &in.gainKnob, T::inputTab, "" },
        { &in.noteOnKnob, T::inputTab, "" },
        { &in.quietKnob, T::inputTab, "" },
        { &panel->inputCurvePad, T::inputTab, "" },
        { &tr.noteEntryBox, T::trackTab,
          "Instant - lowest delay|Smooth - balanced|Melody - best pitch|Staccato - one per hit" },
        { &tr.styleBox, T::trackTab, "Vocal|Instrument|Whistle|Bass / low|Talk (speech)" },
        { &tr.holdThroughConsonantsToggle, T::trackTab, "Hold notes through consonants" },
        { &tr.voicelessStartsNotesToggle, T::trackTab, "Voiceless sounds start notes" },
        { &tu.scaleBox, T::tuneTab, "Chromatic|Major|Minor|Harm Minor|Dorian|Mixolydian|Pent Major|Pent Minor" },
        { &tu.tuneBindLabel, T::tuneTab, "Bind" },
        { &tu.tuneBindBox, T::tuneTab,
          "Always on|MIDI key - hold|MIDI key - toggle|Middle mouse - hold|Middle mouse - toggle|Ctrl - hold|Alt - hold" },
        { &tu.tuneBindLearnButton, T::tuneTab, "Learn" },
        { &panel->keyDetect().detectKeyButton, T::tuneTab, "DETECT" },
        { &o.keepInKeyToggle, T::tuneTab, "Keep notes in key" },
        { &panel->routeSlots().addRouteButton, T::routesTab, "+ ADD ROUTE" },
        { &trig.soundsActiveToggle, T::trigTab, "Sounds active" },
        { &trig.trigWaitBox, T::trigTab, "Fastest - may jump a frame|Balanced|Accurate - waits when unsure" },
        { &o.notesModeBox, T::outTab, "MPE - bends and curves|Plain notes - no bends" },
        { &o.velocitySourceBox, T::outTab, "Loudness|Attack speed|Blend of both" },
        { &o.printDetailBox, T::outTab, "Smooth - 33/s|Normal - 67/s|Hard attacks - 125/s|Everything - 250/s" },
        { &o.liveTraceToggle, T::outTab, "Live trace" },
        { &o.polishToggle, T::outTab, "Polish printed notes" },
    };

    for (int tab = 0; tab < T::numTabs; ++tab)
    {
        panel->setTab (tab);

        for (int m = 0; m < T::numTabs; ++m)
        {
            const auto& button = panel->tabButtons[(size_t) m];
            // The chosen tab is marked by a property on its button as well as by its text colour,
            // and exactly one tab may carry the mark.
            EXPECT_EQ ((bool) button.getProperties()["vsTabOn"], m == tab);
            EXPECT_EQ (button.findColour (juce::TextButton::textColourOffId),
                       juce::Colour (m == tab ? 0xffffffff : 0xff8b97a8));
        }

        for (const auto& c : controls)
        {
            SCOPED_TRACE (juce::String (c.text) + " on tab " + juce::String (tab));
            // The page a control shows on need not match the section that owns it: the keep-in-key
            // toggle belongs to OUT's controls but appears on TUNE.
            EXPECT_EQ (c.control->isVisible(), c.tab == tab);

            if (c.tab == tab)
                EXPECT_FALSE (c.control->getBounds().isEmpty());

            if (*c.text != 0)
                EXPECT_EQ (textOf (c.control), juce::String (c.text));
        }

        // Built, and never shown by the layout: the painted switches and the row menu replace them
        for (juce::Component* hidden :
             { (juce::Component*) &panel->source().micSourceButton,
               (juce::Component*) &panel->source().fileSourceButton, (juce::Component*) &panel->livePreviewToggle,
               (juce::Component*) &panel->routeSlots().allPrintRateBox,
               (juce::Component*) &panel->routeSlots().routeLearnButtons[0],
               (juce::Component*) &panel->routeSlots().routePrintRateBoxes[0], (juce::Component*) &in.autoGainToggle })
            EXPECT_FALSE (hidden->isVisible()) << tab;
    }

    EXPECT_EQ (o.timingBox.getNumItems(), 25);
    EXPECT_EQ (o.timingBox.getItemText (24), "1/128 triplet");
    EXPECT_EQ (tu.keyBox.getItemId (0), 100);
    EXPECT_EQ (trig.soundTypeBox.getNumItems(), 6);
}

// Both functions return the larger of the asked width and what the text needs. The expected widths
// are measured with real fonts, so size and weight here must match those the controls draw with.
TEST (VoicePanelLayoutFunctions, ComboAndButtonWidthsFitTheirWidestText)
{
    juce::Component panel;
    VoicePanelGeometry geometry;
    VoicePanelLayout layout (panel, geometry);
    juce::ComboBox box;
    EXPECT_EQ (layout.comboWidth (box, 10.0f), 28) << "no items: the arrow's room";
    EXPECT_EQ (layout.comboWidth (box, 110.0f), 110);

    box.addItem ("Short", 1);
    box.addItem ("A much longer item text", 2);
    // Rounded up, as a fraction of a pixel too little would already cut the text.
    const int widest = (int) std::ceil (makeUiFontSemiBold (12.0f).getStringWidthFloat ("A much longer item text"));
    // The widest item decides, not the first or the selected one, and 28 is added for the arrow.
    EXPECT_EQ (layout.comboWidth (box, 10.0f), widest + 28);
    EXPECT_EQ (layout.comboWidth (box, 400.0f), 400);

    juce::TextButton button ("SAVE AS");
    const int text = (int) std::ceil (makeUiFontBold (11.0f).getStringWidthFloat ("SAVE AS"));
    // A button's text gets 20 pixels of room in all, and a larger asked width wins as it does for
    // the boxes.
    EXPECT_EQ (layout.buttonWidthFor (button, 10.0f), 20 + text);
    EXPECT_EQ (layout.buttonWidthFor (button, 200.0f), 200);
}

// Checks the same fitting inside the real settings window, which has to follow its content, keep a
// height the user chose and stay within the display.
TEST_F (VoicePanelPages, TheSettingsWindowTakesThePanelsFittedHeightAndKeepsTheUsersOwn)
{
    getAppSettings().scale().setUiScalePercent (100);
    editor->getVoice().showVoiceSettingsDialog();
    // Both this pointer and the panel's refer into the open window and are good only until it is
    // closed at the end.
    auto* window = editor->getVoice().voicePanelState.voiceSettingsWindow.get();
    ASSERT_NE (window, nullptr);
    auto* panel = dynamic_cast<VoiceSettingsComponent*> (window->getContentComponent());
    ASSERT_NE (panel, nullptr);
    // What the window adds above and below its content. It is measured here instead of written
    // down, as it depends on the window's frame.
    const int border = window->getHeight() - panel->getHeight();
    pump();

    const struct
    {
        // Take row and content together, without the frame's 8 + 267 + 12. CAL comes to 394, which
        // makes its panel 681 high. OUT has to stay last, because the resize after the loop relies
        // on it being the page shown.
        int tab, pageHeight;
    } pages[] { // the open VOLUME card with its three take rows, under the advice line (no audio from the send yet)
                { VoiceSettingsComponent::calTab, 16 + 190 + 198 - 30 + 20 },
                { VoiceSettingsComponent::inputTab, 40 + 338 },
                { VoiceSettingsComponent::outTab, 348 }
    };

    for (const auto& p : pages)
    {
        panel->setTab (p.tab);
        pump();
        EXPECT_EQ (panel->getHeight(), 8 + 267 + p.pageHeight + 12) << p.tab;
        EXPECT_EQ (window->getHeight(), panel->getHeight() + border) << "the window follows its content";
    }

    // The user makes the window shorter: OUT keeps that height; INPUT fits anew
    window->setSize (window->getWidth(), 450 + border);
    pump();
    EXPECT_EQ (panel->getHeight(), 450);
    // Chooses the page already shown, which must not bring back its wanted 635.
    panel->setTab (VoiceSettingsComponent::outTab);
    pump();
    EXPECT_EQ (window->getHeight(), 450 + border);
    panel->setTab (VoiceSettingsComponent::inputTab);
    pump();
    EXPECT_EQ (panel->getHeight(), 8 + 267 + 40 + 338 + 12);

    // At twice the scale INPUT asks for more than the display holds: the window stops 80 short of its user area
    getAppSettings().scale().setUiScalePercent (200);
    // The panel notices the new scale in its timer, and the fit it posts is carried out by the
    // pump after it.
    panel->timerCallback();
    pump();
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (window->getScreenBounds());
    ASSERT_NE (display, nullptr);
    // INPUT wants 2 * 665 = 1330 here. The limit can be tested only on a display whose user area
    // is lower than that, so the test stops at this line on a taller one.
    ASSERT_GT (wantedHeightOf (*panel), display->userArea.getHeight());
    EXPECT_EQ (window->getHeight(), display->userArea.getHeight() - 80);
    getAppSettings().scale().setUiScalePercent (100);

    // Closes the window while the editor it belongs to is still alive.
    editor->getVoice().voicePanelState.voiceSettingsWindow.reset();
}
