/*
 * Drives the voice settings panel through its real controls and checks what lands in the pitch
 * tracker, the recorder, the editor's panel state, the toasts and the window report. The tests run
 * on a shared editor fixture and build a panel with open(), or through the editor's own dialog
 * where the report needs an open window. Controls are set with synchronous notification, so a
 * stored value can be checked on the next line. The case tables run in order on one editor, so
 * later rows often start from the values earlier rows left. Starting values in the tracker or the
 * state are written before the panel is built.
 */
#include "processor/plugin/voice/VoiceInput.h"
#include "ui/editor/report/EditorWindowReport.h"
#include "ui/editor/shell/EditorTestSupport.h"
#include "ui/editor/voicepanel/VoiceCommands.h"
#include "ui/editor/voicepanel/VoiceSettingsComponent.h"

#include "engine/tuning/NoteNames.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace velmora::ui;

namespace voicepanelcontrolstest
{
struct VoicePanelControls : editortest::EditorFixture
{
    VoiceTracker& tracker() { return processor.getVoiceInput().getTracker(); }
    VoicePanelState& state() { return editor->getVoice().voicePanelState; }
    // The caller owns the returned panel and it sits in no window, so letting it go out of scope
    // is how these tests close a panel.
    std::unique_ptr<VoiceSettingsComponent> open() { return std::make_unique<VoiceSettingsComponent> (*editor); }
};
} // namespace voicepanelcontrolstest

using voicepanelcontrolstest::VoicePanelControls;

TEST_F (VoicePanelControls, OnlyTheThirdAndLaterTicksOfOneHeldNoteCountAndFewerThanFourNotesNameNoKey)
{
    const auto panel = open();
    auto& detect = panel->keyDetect();

    // Ticks of one note id (each a new note after a silent tick): how many count, and whether the note does
    struct Case
    {
        // Calls to addSungPitch with the same note id. The first two add no weight, so 10 ticks
        // give 8, 3 give 1 and 2 give 0.
        int ticks;
        float pitch;
        double weight;
        int notes;
    };

    // The pitch is rounded before it is folded into a class: 63.6 becomes 64 and lands in class 4,
    // 12.6 becomes 13 and lands in class 1. Exactly 12.0 is the edge that still counts as no
    // voice.
    const Case cases[] {
        { 10, 64.3f, 8.0, 1 }, // the first tick only stores the note, the second starts the hold
        { 2, 64.0f, 0.0, 0 },  { 3, 63.6f, 1.0, 1 }, { 10, 12.0f, 0.0, 0 }, // at or below MIDI 12: no voice
        { 10, 12.6f, 8.0, 1 },
    };

    for (const auto& c : cases)
    {
        // Starting to listen must clear the last tally. The first row leaves 8 ticks in class 4,
        // and the second row expects 0 in that same class.
        detect.toggle();
        ASSERT_TRUE (detect.isListening());

        // The id stays 7 for every tick, so the detector sees one held note and not several short
        // ones.
        for (int i = 0; i < c.ticks; ++i)
            detect.addSungPitch (c.pitch, 7);

        const int pitchClass = (int) std::lround (c.pitch) % 12;
        EXPECT_EQ (detect.getPitchClassTally()[(size_t) pitchClass], c.weight) << c.ticks << " @ " << c.pitch;
        EXPECT_EQ (detect.getTalliedFrames(), (int) c.weight) << c.ticks << " @ " << c.pitch;
        EXPECT_EQ (detect.getNoteCount(), c.notes) << c.ticks << " @ " << c.pitch;
        detect.toggle();
    }

    // Notes heard -> the hint, and candidates only from four notes on
    struct Heard
    {
        std::vector<int> notes;
        const char* hint;
    };

    // The last row has four notes but only three pitch classes, since 60 and 72 are both C. It
    // passes because notes are counted, not distinct classes.
    const Heard heard[] {
        { {}, "Not enough to go on|No sung notes were heard - check the mic and try again." },
        { { 60, 64, 67 },
          "Not enough to go on|Only 3 notes heard. Sing a phrase or two so the key has something to stand on." },
        { { 60, 64, 67, 72 }, nullptr },
    };

    for (const auto& h : heard)
    {
        detect.toggle();

        for (const int n : h.notes)
        {
            // Four ticks are enough for a note to count: the first two are skipped and the other
            // two are tallied.
            for (int i = 0; i < 4; ++i)
                detect.addSungPitch ((float) n, n);

            // A silent tick with id -1 ends the note, so the next one starts its own count of
            // ticks.
            detect.addSungPitch (0.0f, -1);
        }

        // Drops toasts raised by earlier rounds, so the text compared below comes from this stop
        // alone.
        toasts.clear();
        // Stopping is the step that ranks the keys or raises the hint, so the results are read
        // only after it.
        detect.toggle();
        EXPECT_EQ (detect.getNoteCount(), (int) h.notes.size());
        EXPECT_EQ (toasts.joinIntoString ("\n"), h.hint == nullptr ? "" : h.hint);
        // Either three ranked candidates or none: the hint and the results exclude each other.
        EXPECT_EQ (detect.getResults().size(), h.hint == nullptr ? 3u : 0u) << h.notes.size() << " notes";
        EXPECT_EQ (panel->tune().keyBox.getSelectedId(), 100) << "stopping chooses no key";
    }
}

TEST_F (VoicePanelControls, DetectSwitchesVoiceInputOffAgainOnlyWhenItSwitchedItOn)
{
    const auto panel = open();
    auto& detect = panel->keyDetect();

    // With input off beforehand, the first toggle has to switch it on and the second has to undo
    // that. With input on beforehand, both toggles must leave it on.
    for (const bool wasOn : { false, true })
    {
        editor->getVoice().setVoiceInputActive (wasOn);
        detect.toggle();
        EXPECT_TRUE (state().voiceInputOn) << wasOn;
        detect.toggle();
        EXPECT_EQ (state().voiceInputOn, wasOn);
    }

    // The last round leaves voice input on, so it is switched off before the fixture is torn down.
    editor->getVoice().setVoiceInputActive (false);
}

TEST_F (VoicePanelControls, TheRangeKnobsStayThreeApartAndTheEditorKeepsTheRangeAsSet)
{
    // Stored before the panel is built, so the rows below start from a range of 40 to 70.
    tracker().rangeLo.store (40.0f);
    tracker().rangeHi.store (70.0f);
    const auto panel = open();
    auto& tune = panel->tune();

    struct Case
    {
        bool top;
        double value, shown, lo, hi;
    };

    // Rows build on each other. Low 69 against a top of 70 is pulled back to 67; high 68 is then
    // under 67 + 3 and becomes 70. At the end high 24 against a low of 30 becomes 33. The knob
    // being moved gives way, never the other one.
    const Case cases[] {
        { false, 50.0, 50.0, 50.0, 70.0 }, { false, 69.0, 67.0, 67.0, 70.0 }, // snapped back to top - 3
        { true, 68.0, 70.0, 67.0, 70.0 },  { true, 90.0, 90.0, 67.0, 90.0 },
        { false, 30.0, 30.0, 30.0, 90.0 }, { true, 24.0, 33.0, 30.0, 33.0 }, // snapped up to bottom + 3
    };

    for (const auto& c : cases)
    {
        auto& knob = c.top ? tune.pitchHighKnob : tune.pitchLowKnob;
        knob.setValue (c.value, juce::sendNotificationSync);
        // The knob itself must show the corrected value, or the panel would disagree with the
        // range the tracker uses.
        EXPECT_EQ (knob.getValue(), c.shown) << c.top << " " << c.value;
        EXPECT_EQ (tracker().rangeLo.load(), (float) c.lo) << c.top << " " << c.value;
        EXPECT_EQ (tracker().rangeHi.load(), (float) c.hi) << c.top << " " << c.value;
        // The editor's state holds its own copy of the range, and it has to match the tracker
        // after each move.
        EXPECT_EQ (state().rangeLo, (float) c.lo) << c.top << " " << c.value;
        EXPECT_EQ (state().rangeHi, (float) c.hi) << c.top << " " << c.value;
    }

    EXPECT_EQ (tune.pitchLowKnob.getTextFromValue (60.4), midiNoteName (60, true)) << "the nearest note, with octave";
}

TEST_F (VoicePanelControls, HighCutOffAndTheAnchoredGatesKeepTheLoudnessRangeSixDecibelsWide)
{
    auto& r = processor.getVoiceInput().getRecorder();
    // Both links are set before the panel is built: QUIET tied to Gate On, and Gate Off tied to
    // Gate On.
    state().anchorQuiet = true;
    state().gateSame = true;
    tracker().loudDb.store (-20.0f);
    tracker().quietDb.store (-40.0f);
    tracker().gateOn.store (0.01f); // -40 dB
    const auto panel = open();
    auto& in = panel->input();

    struct HighCut
    {
        double value;
        float stored;
        const char* text;
    };

    // Off is stored as 0 Hz. The second Off row follows 2500, which proves that a cut already set
    // is cleared again.
    for (const auto& c : { HighCut { 19500.0, 0.0f, "Off" }, HighCut { 2500.0, 2500.0f, "2.5k" },
                           HighCut { 20000.0, 0.0f, "Off" }, HighCut { 950.0, 950.0f, "950" } })
    {
        in.highCutKnob.setValue (c.value, juce::sendNotificationSync);
        EXPECT_EQ (r.lpfHz.load(), c.stored) << c.value;
        EXPECT_EQ (in.highCutKnob.getTextFromValue (c.value), c.text) << c.value;
    }

    // Gate On (dB) -> FULL and QUIET, with Gate Off linked to Gate On
    struct Gate
    {
        double gateOn;
        float full, quiet;
    };

    // QUIET takes the Gate On value, and FULL is pushed up only when it would be less than 6 dB
    // above. From -20, a gate of -10 lifts FULL to -4; a gate of -30 leaves it at -4; -6 lifts it
    // to 0, where it stays for -72.
    for (const auto& c : { Gate { -10.0, -4.0f, -10.0f }, Gate { -30.0, -4.0f, -30.0f }, Gate { -6.0, 0.0f, -6.0f },
                           Gate { -72.0, 0.0f, -72.0f } })
    {
        in.noteOnKnob.setValue (c.gateOn, juce::sendNotificationSync);
        // The knob is in decibels but the tracker holds linear amplitude, so -10 dB is stored as
        // about 0.316.
        EXPECT_NEAR (tracker().gateOn.load(), std::pow (10.0, c.gateOn / 20.0), 1.0e-6) << c.gateOn;
        EXPECT_NEAR (tracker().gateOff.load(), tracker().gateOn.load(), 1.0e-9) << c.gateOn;
        EXPECT_EQ (tracker().loudDb.load(), c.full) << c.gateOn;
        EXPECT_EQ (tracker().quietDb.load(), c.quiet) << c.gateOn;
        EXPECT_EQ (in.fullKnob.getValue(), c.full) << c.gateOn;
        EXPECT_EQ (in.quietKnob.getValue(), c.quiet) << c.gateOn;
    }

    EXPECT_FALSE (in.quietKnob.isEnabled()) << "QUIET rides Gate On while anchored";
    EXPECT_FALSE (in.noteOffKnob.isEnabled()) << "Gate Off follows Gate On while linked";
}

TEST_F (VoicePanelControls, TheKeyBoxesKeepTheRootAndScaleChoiceAndPresetsSetTheFiveKnobs)
{
    const auto panel = open();
    auto& tune = panel->tune();
    auto& t = tracker();

    // Key id, scale id -> scaleSel, tune root kept by the editor
    struct Case
    {
        int key, scale;
        int scaleSel, root;
    };

    // A key id from 1 up is the root plus one, so id 3 gives root 2 and id 10 gives root 9. Id 100
    // carries no root, so the 9 from the row before must survive. With it, scale ids 3 and 5 both
    // give scaleSel 1, while the scale id itself is still kept in the state.
    const Case cases[] {
        { 3, 2, 2, 2 },   { 3, 1, 0, 2 }, // Chromatic with a root
        { 10, 3, 3, 9 },  { 100, 3, 1, 9 }, // Roll keeps the root chosen before
        { 100, 5, 1, 9 },
    };

    for (const auto& c : cases)
    {
        tune.keyBox.setSelectedId (c.key, juce::sendNotificationSync);
        tune.scaleBox.setSelectedId (c.scale, juce::sendNotificationSync);
        EXPECT_EQ (state().keyChoice, c.key);
        EXPECT_EQ (state().scale, c.scale);
        EXPECT_EQ (state().scaleSel, c.scaleSel) << c.key << " " << c.scale;
        EXPECT_EQ (state().keyRoot, c.root) << c.key << " " << c.scale;
    }

    // Preset id -> Auto-Tune %, Retune ms, Flex %, Humanize %, Smooth
    struct Preset
    {
        int id;
        const char* name;
        float autoTune, retune, flex, humanize;
        int smooth;
    };

    // Flat holds and Hard tune differ only in the smoothing value, 7 against 3, so that column is
    // what tells them apart.
    const Preset presets[] {
        { 1, "Natural", 55, 40, 50, 40, 5 },        { 2, "Flat holds", 100, 5, 0, 0, 7 },
        { 3, "Hard tune", 100, 5, 0, 0, 3 },        { 4, "Expressive", 40, 90, 70, 70, 5 },
        { 5, "Smooth glides", 70, 140, 90, 30, 9 }, { 6, "No correction", 0, 40, 50, 40, 5 },
    };

    for (const auto& p : presets)
    {
        toasts.clear();
        tune.tunePresetBox.setSelectedId (p.id, juce::sendNotificationSync);
        // Percentages are stored as fractions, so 55 becomes 0.55, while retune stays in
        // milliseconds and smoothing stays a whole number.
        EXPECT_FLOAT_EQ (t.autoTuneAmount.load(), p.autoTune / 100.0f) << p.name;
        EXPECT_EQ (t.retuneMs.load(), p.retune) << p.name;
        EXPECT_FLOAT_EQ (t.flexAmount.load(), p.flex / 100.0f) << p.name;
        EXPECT_FLOAT_EQ (t.humanizeAmt.load(), p.humanize / 100.0f) << p.name;
        EXPECT_EQ (t.pitchSmoothWin.load(), p.smooth) << p.name;
        EXPECT_EQ (toasts.joinIntoString ("\n"),
                   juce::String (p.name) + " loaded|Five correction knobs set. Adjust freely.");
    }
}

TEST_F (VoicePanelControls, AReopenedPanelShowsTheTuneBindPickedLastWithLearnOnlyForAMidiKey)
{
    // Bind id picked -> Learn enabled, on the panel and on a rebuilt one
    struct Case
    {
        int id;
        bool learn;
    };

    // Id 1 comes last, after 7, so picking it is a real change; a combo box sends no notification
    // when the selected id stays the same.
    for (const auto& c : { Case { 2, true }, Case { 3, true }, Case { 4, false }, Case { 5, false }, Case { 6, false },
                           Case { 7, false }, Case { 1, false } })
    {
        {
            // The inner scope destroys this panel before the next is built, so the choice can only
            // come back from something that outlives the panel.
            const auto panel = open();
            panel->tune().tuneBindBox.setSelectedId (c.id, juce::sendNotificationSync);
            EXPECT_EQ (panel->tune().tuneBindLearnButton.isEnabled(), c.learn) << c.id;
        }

        const auto reopened = open();
        EXPECT_EQ (reopened->tune().tuneBindBox.getSelectedId(), c.id) << c.id;
        EXPECT_EQ (reopened->tune().tuneBindLearnButton.isEnabled(), c.learn) << c.id;
    }
}

TEST_F (VoicePanelControls, TheWindowReportTellsTheVoiceSettingsUnderTheirPresetKeys)
{
    const auto panel = open();
    panel->input().lowCutKnob.setValue (80.0, juce::sendNotificationSync);
    panel->track().splitKnob.setValue (12.0, juce::sendNotificationSync);
    // Preset 3 supplies the retune of 5 ms and the smoothing of 3 that the voice_tune line is
    // checked for.
    panel->tune().tunePresetBox.setSelectedId (3, juce::sendNotificationSync);
    panel->tune().keyBox.setSelectedId (3, juce::sendNotificationSync);

    const auto lines = juce::StringArray::fromLines (writeWindowReport (*editor));
    // Finds the first line whose leading word is exactly the given one. The added trailing space
    // lets a search for " key=value " also match the last field, and keeps a value such as 3 from
    // matching 30.
    const auto lineOf = [&lines] (const char* head)
    {
        for (const auto& l : lines)
            if (l.startsWith (juce::String (head) + " "))
                return l + " ";

        return juce::String();
    };

    EXPECT_TRUE (lineOf ("voice_input").contains (" hpfHz=80.0000 ")) << lineOf ("voice_input");
    EXPECT_TRUE (lineOf ("voice_track").contains (" splitInterval=12.0000 ")) << lineOf ("voice_track");
    EXPECT_TRUE (lineOf ("voice_tune").contains (" retuneMs=5.0000 pitchSmoothWin=3 ")) << lineOf ("voice_tune");
    EXPECT_TRUE (lineOf ("voice_panel").contains (" keyChoice=3 ")) << lineOf ("voice_panel");
}

TEST_F (VoicePanelControls, TheWindowReportTellsTheOpenPanelsRankedKeysAndRoundTrip)
{
    // Builds a fresh report on each call, because the same lines are compared before, during and
    // after detection.
    const auto report = [this] { return juce::StringArray::fromLines (writeWindowReport (*editor)); };
    const auto lineOf = [] (const juce::StringArray& lines, const char* head)
    {
        for (const auto& l : lines)
            if (l.startsWith (juce::String (head) + " "))
                return l;

        return juce::String();
    };

    EXPECT_EQ (lineOf (report(), "voice_key_detect"), "") << "no panel open, no measurements";

    // A panel from open() would belong to no window. The report reads the open dialog, so this
    // test goes through the editor.
    editor->getVoice().showVoiceSettingsDialog();
    auto* window = state().voiceSettingsWindow.get();
    ASSERT_NE (window, nullptr);
    auto* panel = dynamic_cast<VoiceSettingsComponent*> (window->getContentComponent());
    ASSERT_NE (panel, nullptr);
    panel->stopTimer(); // the test feeds the sung notes

    auto lines = report();
    // Three dashes stand for the empty candidate places before a detection has finished.
    EXPECT_EQ (lineOf (lines, "voice_key_detect"), "voice_key_detect listening=0 notes=0 keys=-,-,-");
    EXPECT_EQ (lineOf (lines, "voice_round_trip"), "voice_round_trip active=0 raw_ms=-1.0 synth_ms=-1.0");

    // A phrase in D major, each note held for five ticks after a silent one: D E F# G A F# D
    auto& detect = panel->keyDetect();
    detect.toggle();
    int id = 0;

    // F# and D come twice but get a new id each time, so the phrase counts as seven notes. Five
    // ticks a note leave three tallied, giving D and F# six each and E, G and A three each.
    for (const float pitch : { 62.0f, 64.0f, 66.0f, 67.0f, 69.0f, 66.0f, 62.0f })
    {
        detect.addSungPitch (0.0f, -1);
        ++id;

        for (int t = 0; t < 5; ++t)
            detect.addSungPitch (pitch, id);
    }

    // Seven notes are already counted, yet the keys stay blank, since ranking waits for the stop.
    EXPECT_EQ (lineOf (report(), "voice_key_detect"), "voice_key_detect listening=1 notes=7 keys=-,-,-");
    detect.toggle();
    lines = report();
    // Only the top candidate is pinned down; the other two may change with the scoring without
    // failing the test.
    EXPECT_TRUE (lineOf (lines, "voice_key_detect").startsWith ("voice_key_detect listening=0 notes=7 keys=D_major,"))
        << lineOf (lines, "voice_key_detect");

    // Closes the dialog while the editor is still alive. The window pointer taken above is
    // dangling from here on.
    state().voiceSettingsWindow.reset();
}

TEST_F (VoicePanelControls, ClosingThePanelWhileDetectListensLetsTheVoicePlayAndEndsTheVoiceInputItStarted)
{
    for (const bool wasOn : { false, true })
    {
        editor->getVoice().setVoiceInputActive (wasOn);
        {
            // Leaving this scope with detection still running puts the panel's destructor in
            // charge of ending it, with no second toggle.
            const auto panel = open();
            panel->keyDetect().toggle();
            ASSERT_TRUE (tracker().muteNotes.load()) << "silent while listening";
        }

        EXPECT_EQ (state().voiceInputOn, wasOn);
        // Muting ends up the opposite of the voice input state: input that was on before plays
        // again, and input that detection started goes off and stays muted.
        EXPECT_EQ (tracker().muteNotes.load(), ! wasOn) << "notes play again while voice input is on";
    }

    editor->getVoice().setVoiceInputActive (false);
}

TEST_F (VoicePanelControls, TurningAutoGainOffKeepsTheGainItReachedAndOnlyThenTheGainKnobActs)
{
    auto& r = processor.getVoiceInput().getRecorder();
    const auto panel = open();
    // Keeps the panel's periodic work out of the way, so the gain changes only through the blocks
    // and control moves below.
    panel->stopTimer();
    auto& in = panel->input();
    // Ends any capture already running, so the start below begins from a known state at 48 kHz.
    r.stopCapture();
    ASSERT_TRUE (r.startCapture (48000.0, false));
    in.autoGainToggle.setToggleState (true, juce::sendNotificationSync);
    EXPECT_FALSE (in.gainKnob.isEnabled());

    // A quiet square wave: auto-gain rides the gain up
    std::vector<float> block (512);

    // The sign flips every 20 samples at a level of 0.05, about -26 dB, which gives auto-gain a
    // steady quiet signal to react to.
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = (i / 20) % 2 == 0 ? 0.05f : -0.05f;

    const float* channels[] { block.data() };

    // 200 blocks of 512 samples are 102400 samples, a little over two seconds at 48 kHz, which
    // gives the gain time to move.
    for (int i = 0; i < 200; ++i)
        r.feedBlock (channels, 1, 512);

    const float reached = r.getAutoGainDb();
    ASSERT_GT (std::abs (reached), 0.5f) << "auto-gain moved the gain";

    // While on, the knob is ignored; off, the gain stays where auto-gain left it
    in.gainKnob.setValue (-6.0, juce::sendNotificationSync);
    EXPECT_NE (r.inputGainDb.load(), -6.0f);
    in.autoGainToggle.setToggleState (false, juce::sendNotificationSync);
    EXPECT_TRUE (in.gainKnob.isEnabled());
    // Switching off must copy the gain that was reached into the manual setting, or the level
    // would jump at that moment.
    EXPECT_FLOAT_EQ (r.inputGainDb.load(), r.getAutoGainDb());
    // Rounding to a 0.1 dB step can be off by up to 0.05, and the extra 0.001 absorbs
    // floating-point error.
    EXPECT_NEAR (in.gainKnob.getValue(), r.getAutoGainDb(), 0.051) << "shown to the knob's 0.1 dB step";
    in.gainKnob.setValue (3.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (r.inputGainDb.load(), 3.0f);
    r.stopCapture();
}

TEST_F (VoicePanelControls, ADragDownOnATuneKnobTurnsItDown)
{
    const auto panel = open();
    // The panel needs a size and the tune tab in front before the knob has bounds on screen that a
    // mouse event can hit.
    panel->setSize (480, 760);
    panel->setVisible (true);
    panel->setTab (VoiceSettingsComponent::tuneTab);
    // Only a component on the desktop has a peer, and the peer is where the raw mouse events are
    // fed in.
    panel->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    auto* peer = panel->getPeer();
    ASSERT_NE (peer, nullptr);
    auto& knob = panel->tune().autoTuneKnob;
    // Starts at the top of the range, so a downward drag has the full way to travel.
    knob.setValue (100.0, juce::sendNotificationSync);

    // Events are given relative to the panel, which is the top-level component here, so the knob's
    // centre is converted to panel coordinates.
    const auto at = panel->getLocalPoint (&knob, knob.getLocalBounds().getCentre().toFloat());
    auto now = juce::Time::currentTimeMillis();
    const juce::ModifierKeys held (juce::ModifierKeys::leftButtonModifier);
    // A move with no button held comes first, placing the pointer over the knob before the press.
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, {}, 0.0f, 0.0f, now);
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, held, 0.0f, 0.0f, now += 300);
    // Twelve steps of 20 pixels move the pointer 240 pixels down with the button held. Each event
    // gets a later time, as in a real drag.
    for (int step = 1; step <= 12; ++step)
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse,
                                at + juce::Point<float> (0.0f, 20.0f * step), held, 0.0f, 0.0f, now += 50);
    // The release happens at the last drag position, so it adds no movement of its own.
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at + juce::Point<float> (0.0f, 240.0f), {},
                            0.0f, 0.0f, now += 50);
    EXPECT_DOUBLE_EQ (knob.getValue(), 0.0);
    EXPECT_NEAR (tracker().autoTuneAmount.load(), 0.0f, 1e-6f);
    // Taking the panel off the desktop destroys its peer, so the peer pointer must not be used
    // after this.
    panel->removeFromDesktop();
}
