// The OUT tab of the voice panel: transposition, what is heard live and what a take prints, print detail,
// MPE bends or plain notes with their switching rules, velocity and 14-bit controllers.

#include "ui/editor/voicepanel/VoicePanelTabs.h"
#include "ui/editor/voicepanel/VoiceSettingsComponent.h"

#include "engine/settings/AppSettings.h"
#include "engine/voice/VoiceTracker.h"
#include "processor/plugin/sides/EditorSide.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/editor/voicepanel/VoicePanelState.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/playback/RollLiveVoice.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// The position in this list is part of the timing box's item ids: the box is filled in this order
// and timingStepBeats turns an id back into a position, so a change here must suit both, including
// the fixed bounds 7 and 25 and the preset id 17.
constexpr int timingDivisors[] { 1, 2, 4, 8, 16, 32, 64, 128 };
// Milliseconds in the order of the print detail box, so item 1 gives 30 and item 4 gives 4. The
// thresholds that choose the item at start-up follow the same values.
constexpr int printSpacingsMs[] { 30, 15, 8, 4 };
} // namespace

// The flag is kept and not just applied once, because applyMonitorSwitches reads it again whenever
// a monitor switch changes; otherwise a click while listening would unmute the voice.
void VoicePanelOutTab::setKeyDetectListening (bool listening)
{
    keyDetectListening = listening;
    applyMonitorSwitches();
}

juce::PopupMenu VoicePanelOutTab::buildOutputSwitchMenu (bool monitor) const
{
    const auto& state = ctx.panelState();
    const bool flags[] { monitor ? state.monNotes : state.recNotes, monitor ? state.monExpr : state.recExpr,
                         monitor ? state.monTrigs : state.recTrigs };
    juce::PopupMenu menu;
    menu.addItem (1, "Notes", true, flags[0]);
    menu.addItem (2, "Expression", true, flags[1]);
    menu.addItem (3, "Sound hits", true, flags[2]);
    return menu;
}

void VoicePanelOutTab::showOutputSwitchMenu (bool monitor, juce::Rectangle<int> area)
{
    auto menu = buildOutputSwitchMenu (monitor);
    auto& panel = ctx.getPanel();
    juce::Component::SafePointer<juce::Component> safePanel (&panel);
    // showMenuAsync returns at once and the choice arrives later, when the panel may be gone. The
    // safe pointer is therefore tested before anything is reached through this.
    menu.showMenuAsync (
        juce::PopupMenu::Options().withTargetComponent (&panel).withTargetScreenArea (panel.localAreaToGlobal (area)),
        [this, safePanel, monitor] (int item)
        {
            if (safePanel != nullptr)
                toggleOutputSwitch (monitor, item);
        });
}

void VoicePanelOutTab::toggleOutputSwitch (bool monitor, int item)
{
    // A menu closed without a choice reports 0, which ends here; the check also keeps the index
    // below inside the array.
    if (item < 1 || item > 3)
        return;

    auto& state = ctx.panelState();
    bool* const flags[] { monitor ? &state.monNotes : &state.recNotes, monitor ? &state.monExpr : &state.recExpr,
                          monitor ? &state.monTrigs : &state.recTrigs };
    *flags[item - 1] = ! *flags[item - 1];

    // Monitor switches act on the tracker at once, so they go through the shared rule. Record
    // switches change only the panel state here, and the toggles are brought in line silently
    // because the state already holds the new value.
    if (monitor)
        applyMonitorSwitches();
    else
    {
        // Notes not recorded: the voice drives only the routes
        state.overdub = ! state.recNotes;
        recordNotesToggle.setToggleState (state.recNotes, juce::dontSendNotification);
        recordExpressionToggle.setToggleState (state.recExpr, juce::dontSendNotification);
        recordSoundHitsToggle.setToggleState (state.recTrigs, juce::dontSendNotification);
    }

    ctx.repaintPanel();
}

double VoicePanelOutTab::timingStepBeats (int id) noexcept
{
    if (id < 2)
        return 0.0;

    const int d = timingDivisors[std::min ((id - 2) / 3, 7)];
    const double m[] { 1.0, 1.5, 2.0 / 3.0 };
    return 4.0 / d * m[(id - 2) % 3];
}

// Each mute is the reverse of its switch combined with whether the voice is active. Listening for
// a key silences notes and routes but not sound hits. Sound hits also stay on while recording with
// voice input off: then muteNotes is true, yet muteTriggerNotes is false if monTrigs is set.
void VoicePanelOutTab::applyMonitorRule (const VoicePanelState& state, VoiceTracker& t, bool listening)
{
    const bool live = state.voiceInputOn && ! listening;
    t.muteNotes.store (! (state.monNotes && live));
    t.muteRoutes.store (! (state.monExpr && live));
    t.muteTriggerNotes.store (! (state.monTrigs && (state.voiceInputOn || state.voiceRecordOn)));
}

// Writes the state out to both the tracker and the buttons, so it suits any caller that has
// changed a flag. The buttons are set without notification, since their own callbacks call this
// method.
void VoicePanelOutTab::applyMonitorSwitches()
{
    const auto& state = ctx.panelState();
    applyMonitorRule (state, ctx.tracker(), keyDetectListening);

    monitorToggles[0].setToggleState (state.monNotes, juce::dontSendNotification);
    monitorToggles[1].setToggleState (state.monExpr, juce::dontSendNotification);
    monitorToggles[2].setToggleState (state.monTrigs, juce::dontSendNotification);
}

// Controls start from the values already held by the tracker, the panel state or the app settings,
// and their callbacks write back there. Start items in the boxes are selected silently, so filling
// a box does not count as a user's choice.
VoicePanelOutTab::VoicePanelOutTab (VoicePanelContext& context)
    : ctx (context)
{
    auto& t = ctx.tracker();
    auto& state = ctx.panelState();

    ctx.makeLabel (octaveLabel, "Octave", VoiceSettingsComponent::outTab);
    ctx.setupKnob (
        octaveSlider, -2.0, 2.0, 1.0, t.octaveShift.load(), {},
        "Transposes by octaves - sing comfortably low, play the synth high. Applies to the live preview AND the "
        "notes placed on the roll.",
        VoiceSettingsComponent::outTab);
    octaveSlider.onValueChange = [this] { ctx.tracker().octaveShift.store ((int) octaveSlider.getValue()); };

    ctx.makeLabel (semitoneLabel, "Semitones", VoiceSettingsComponent::outTab);
    ctx.setupKnob (semitoneSlider, -12.0, 12.0, 1.0, t.semitoneShift.load(), " st",
                   "Fine transpose on top of Octave: +7 = a fifth above, +5 = a fourth, -3 = a minor third. Applies to "
                   "preview and placed notes.",
                   VoiceSettingsComponent::outTab);
    semitoneSlider.onValueChange = [this] { ctx.tracker().semitoneShift.store ((int) semitoneSlider.getValue()); };

    ctx.setUpToggle (
        cc14BitToggle, "14-bit CCs (MSB+LSB pairs)",
        "Send CC1-31 targets as high-res pairs (CC + CC+32): 16384 steps instead of 128, erasing the "
        "staircase that rings resonant filters. Only helps if the synth reads 14-bit CC - try it and listen. "
        "CC74 and CCs above 31 have no standard LSB and stay 7-bit.",
        t.cc14bit.load(), [this] (bool on) { ctx.tracker().cc14bit.store (on); }, VoiceSettingsComponent::outTab);

    ctx.makeLabel (printDetailLabel, "Print detail", VoiceSettingsComponent::outTab);
    printDetailLabel.setTooltip ("How densely automation is written when a take PRINTS. It does not affect what you "
                                 "hear - live always streams at the tracker's full rate. Individual routes can "
                                 "override this from their row menu.");
    printDetailBox.addItem ("Smooth - 33/s", 1);
    printDetailBox.addItem ("Normal - 67/s", 2);
    printDetailBox.addItem ("Hard attacks - 125/s", 3);
    printDetailBox.addItem ("Everything - 250/s", 4);
    printDetailBox.setTooltip (
        "PRINT ONLY - it never changes what you hear; live monitoring always streams at the tracker's full rate. A "
        "route can override this for itself from its row menu (Print detail (this route)).\nClosest spacing between "
        "printed automation points, for the per-note MPE lanes, the timeline CC lanes and the pitch curve alike. "
        "Stated in TIME because what it has to keep up with is the voice, not the tempo. Articulator motion (vowels, "
        "formants) takes 30-80 ms, so Normal already resolves it; the fastest thing worth keeping is a 5-15 ms "
        "amplitude attack, which is what the faster settings are for. The tracker itself runs at 2.67 ms, so the "
        "fastest is close to everything there is.");
    // Bands, not exact matches, pick the item, so a stored value outside the list still shows
    // something: 10 ms is below 15 and shows item 3. The stored 10 stays until the user picks an
    // item, as the selection is made silently.
    const int spacing = state.exprSpacingMs;
    printDetailBox.setSelectedId (spacing < 8    ? 4
                                  : spacing < 15 ? 3
                                  : spacing < 30 ? 2
                                                 : 1,
                                  juce::dontSendNotification);
    // A box with no selection reports id 0; the limit turns that into item 1, so the index stays
    // within 0 to 3.
    printDetailBox.onChange = [this]
    { ctx.panelState().exprSpacingMs = printSpacingsMs[juce::jlimit (1, 4, printDetailBox.getSelectedId()) - 1]; };
    ctx.addOnTab (printDetailBox, VoiceSettingsComponent::outTab);

    // What is heard live
    ctx.makeLabel (monitorHeaderLabel, "Monitor", VoiceSettingsComponent::outTab);
    // One row of the two tables below. The flag refers to the bool in the panel state itself, not
    // to a copy, so it gives both the start value and the place a click writes to.
    struct Switch
    {
        juce::ToggleButton& toggle;
        bool& flag;
        const char* text;
        const char* tooltip;
    };

    const Switch monitors[] {
        { monitorToggles[0], state.monNotes, "Notes",
          "Hear notes live. OFF = your voice drives only CCs while monitoring (the live half of overdub)." },
        { monitorToggles[1], state.monExpr, "Expression",
          "Send route CCs live. OFF silences every CC on the wire while the route bars keep previewing." },
        { monitorToggles[2], state.monTrigs, "Sound hits",
          "Fire sound notes and samples live. OFF: pads still flash and the scoreboard still judges - nothing "
          "sounds." },
    };

    for (const auto& m : monitors)
    {
        // The table is gone once the constructor returns, so the callback keeps the address of the
        // panel state's bool, which &m.flag yields, and not a reference to the row. The panel
        // state has to outlive the button.
        ctx.setUpToggle (
            m.toggle, m.text, m.tooltip, m.flag,
            [this, flag = &m.flag] (bool on)
            {
                *flag = on;
                applyMonitorSwitches();
            },
            VoiceSettingsComponent::outTab);
        m.toggle.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    }

    // Brings the tracker's mutes in line with the stored switches before the user touches
    // anything.
    applyMonitorSwitches();

    // What a take prints
    ctx.makeLabel (recordHeaderLabel, "Record", VoiceSettingsComponent::outTab);
    const Switch records[] {
        { recordNotesToggle, state.recNotes, "Notes",
          "Print sung notes (and their MPE curves). OFF is the old overdub: your voice drives only the routes, live "
          "and printed - hold chords on a keyboard and shape them with your voice." },
        { recordExpressionToggle, state.recExpr, "Expression",
          "Print the route CCs as automation lanes. Per-note MPE curves belong to Notes; this is the global CC "
          "story." },
        { recordSoundHitsToggle, state.recTrigs, "Sound hits",
          "Print live sound hits as notes, timestamped as they happened. Sound-hits-only recording: turn the other "
          "two off." },
        { liveTraceToggle, state.voiceTrace, "Live trace",
          "Draw the pitch and expression of the note you are singing RIGHT NOW, on the roll where it will land. It "
          "clears as each note commits, so it leads into the real note instead of covering it." },
    };

    for (const auto& r : records)
    {
        const bool notes = &r.toggle == &recordNotesToggle, trace = &r.toggle == &liveTraceToggle;
        ctx.setUpToggle (
            r.toggle, r.text, r.tooltip, r.flag,
            [this, flag = &r.flag, notes, trace] (bool on)
            {
                *flag = on;

                // overdub is kept as the opposite of recNotes here just as in toggleOutputSwitch;
                // change both together.
                if (notes)
                    ctx.panelState().overdub = ! on;

                // Switched off, the trace drawn over the roll goes at once
                if (trace && ! on)
                    ctx.editor().getPianoRoll().getLiveVoice().beginVoiceTrail (-1);

                // The roll is repainted after the trail is reset, so that the change shows without
                // waiting for another reason to draw.
                if (trace)
                    ctx.editor().getPianoRoll().repaint();
            },
            VoiceSettingsComponent::outTab);
        r.toggle.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    }

    ctx.setUpToggle (
        polishToggle, "Polish printed notes",
        "Final pass over notes printed from a voice take - the same chain an MPE controller recording gets: LFO "
        "Capture (steady vibrato becomes a real LFO), then the Record modal's Simplify mode and strength sliders, and "
        "at 100% Musical the full polish (snapped levels, easy glides, light time quantize). OFF keeps the raw traced "
        "curve.",
        getAppSettings().getBool ("voicePolishPass"),
        [] (bool on) { getAppSettings().setBool ("voicePolishPass", on); }, VoiceSettingsComponent::outTab);
    polishToggle.setMouseCursor (juce::MouseCursor::PointingHandCursor);

    setUpNotes();

    ctx.setUpToggle (
        spectrogramToggle, "Record spectrogram overlay",
        "After a take, analyze the recording into the piano-roll spectrogram overlay. Off by default - the "
        "notes are usually what you want; the WAV is kept either way (drag it out below).",
        state.scan, [this] (bool on) { ctx.panelState().scan = on; }, VoiceSettingsComponent::outTab);
}

void VoicePanelOutTab::setUpNotes()
{
    auto& t = ctx.tracker();
    auto& state = ctx.panelState();

    plainNotesToggle.setButtonText ("Standard MIDI notes (no bends)");
    plainNotesToggle.setTooltip ("Records plain notes at each phrase's dominant pitch instead of MPE pitch curves - "
                                 "scoops, slides and vibrato are flattened. Pressure and Mouth are still captured as "
                                 "expression lanes, so dynamics and timbre survive as standard CC automation.");
    plainNotesToggle.setToggleState (state.flatNotes, juce::dontSendNotification);
    plainNotesToggle.onClick = [this] { ctx.panelState().flatNotes = plainNotesToggle.getToggleState(); };
    ctx.addHidden (plainNotesToggle); // kept hidden on every tab

    // A stored plain-notes flag wins over a bend policy of 0. This comes before plain is read, so
    // that the mode box and the enabled states below agree with the tracker.
    if (state.flatNotes && t.bendPolicy.load() == 0)
        t.bendPolicy.store (1);

    const bool plain = t.bendPolicy.load() == 1;

    ctx.makeLabel (notesModeLabel, "Notes", VoiceSettingsComponent::outTab);
    notesModeBox.addItem ("MPE - bends and curves", 1);
    notesModeBox.addItem ("Plain notes - no bends", 2);
    notesModeBox.setSelectedId (plain ? 2 : 1, juce::dontSendNotification);
    notesModeBox.setTooltip ("How pitch leaves as MIDI, live and recorded, after TUNE. MPE: notes bend with your voice "
                             "and record as pitch curves. Plain notes: the wheel never moves, sliding into the next "
                             "note re-fires it, and recording lays down standard notes with no points.");
    // The mode is held by the tracker's bendPolicy, the panel state's flatNotes and the hidden
    // toggle, and all are set together here. Switch at and Timing matter only for plain notes and
    // are enabled accordingly.
    notesModeBox.onChange = [this]
    {
        const bool plainNotes = notesModeBox.getSelectedId() == 2;
        ctx.tracker().bendPolicy.store (plainNotes ? 1 : 0);
        ctx.panelState().flatNotes = plainNotes;
        plainNotesToggle.setToggleState (plainNotes, juce::dontSendNotification);
        switchAtSlider.setEnabled (plainNotes);
        timingBox.setEnabled (plainNotes);

        // Coming to plain notes with Timing on Free loads a preset: id 17 is (17 - 2) / 3 = 5,
        // divisor 32, remainder 0, so 1/32 or 0.125 beats, with a switch at 60 cents. A rate
        // already chosen is kept, together with its cents.
        if (plainNotes && timingBox.getSelectedId() <= 1)
        {
            // The box's callback stores the step later, from the message loop, while the slider's
            // callback passes changed cents to the tracker before the next statement runs.
            timingBox.setSelectedId (17, juce::sendNotificationAsync);
            switchAtSlider.setValue (60.0, juce::sendNotificationSync);
        }

        ctx.layOut();
    };
    ctx.addOnTab (notesModeBox, VoiceSettingsComponent::outTab);

    ctx.makeLabel (switchAtLabel, "Switch at", VoiceSettingsComponent::outTab);
    ctx.setupKnob (
        switchAtSlider, 20.0, 95.0, 1.0, t.renoteCents.load(), " cents",
        "Plain notes only: how far the TUNED pitch must travel into the next note before it re-fires - TUNE "
        "runs first, so more correction means cleaner switches. Low = eager: fast runs and glides step quickly. "
        "High = steady: vibrato and scoops stay one note. With a TIMING rate this decides whether each tick "
        "jumps. A switch also needs the new note decisively closer (0.2 st past the midpoint), so boundary "
        "wobble never fires.",
        VoiceSettingsComponent::outTab);
    switchAtSlider.onValueChange = [this] { ctx.tracker().renoteCents.store ((float) switchAtSlider.getValue()); };
    switchAtSlider.setEnabled (plain);

    ctx.setUpToggle (
        keepInKeyToggle, "Keep notes in key",
        "Notes commit to the nearest note of the locked key - the roll's key lock or the key picked in mic setup. "
        "With no key lock this does nothing. TUNE pulls the PITCH; this decides the NOTE.",
        t.noteSnapKey, VoiceSettingsComponent::outTab);
    ctx.setUpToggle (
        legatoSwitchToggle, "Legato switches (mono porta)",
        "Plain notes only: at a switch the NEW note starts before the old one ends. Mono/porta synths glide across "
        "the overlap instead of re-attacking - portamento never fires across a gap. Recorded notes overlap by one "
        "frame for the same reason.",
        t.renoteLegato, VoiceSettingsComponent::outTab);

    ctx.makeLabel (timingLabel, "Timing", VoiceSettingsComponent::outTab);
    timingBox.addItem ("Free - switch anytime", 1);
    // Id 1 is Free, so the rates start at 2 and the nested loops number them 2 to 25: plain,
    // dotted, triplet for each divisor. timingStepBeats counts on just this order.
    int id = 2;

    for (const int d : timingDivisors)
        for (const char* kind : { "", " dotted", " triplet" })
            timingBox.addItem ("1/" + juce::String (d) + kind, id++);

    timingBox.setTooltip ("Plain notes only: WHEN a switch may happen. Free switches the moment you cross SWITCH AT. "
                          "A rate lands switches on the beat grid: bent far enough at the tick it jumps, otherwise it "
                          "holds to the next one. Follows the DAW or the roll's clock during playback; free-runs at "
                          "the same BPM while monitoring.");
    timingBox.onChange = [this] { ctx.tracker().renoteStepBeats.store (timingStepBeats (timingBox.getSelectedId())); };
    // The tracker holds beats, not an id, so the item is found by trying the ids in turn. The
    // tolerance absorbs rounding and is far below the gap between any two rates. A step of 0, or
    // one that matches nothing, leaves Free selected.
    const double step = t.renoteStepBeats.load();
    int selected = 1;

    for (int i = 2; i <= 25 && step != 0.0; ++i)
        if (std::abs (timingStepBeats (i) - step) < 1.0e-6)
            selected = i;

    timingBox.setSelectedId (selected, juce::dontSendNotification);
    timingBox.setEnabled (plain);
    ctx.addOnTab (timingBox, VoiceSettingsComponent::outTab);

    ctx.makeLabel (velocityLabel, "Velocity", VoiceSettingsComponent::outTab);
    velocitySourceBox.addItem ("Loudness", 1);
    velocitySourceBox.addItem ("Attack speed", 2);
    velocitySourceBox.addItem ("Blend of both", 3);
    velocitySourceBox.setTooltip ("What velocity measures. Loudness reads the onset's level. Attack speed reads how "
                                  "FAST the level rose - the slope is measured from an always-running history, so it "
                                  "starts below the gate and loses nothing to it. ~12 ms to peak is full velocity, "
                                  "~150 ms a swell.");
    // The tracker counts sources from 0 while box ids start at 1, as 0 means no selection in a
    // ComboBox. The limit keeps an out-of-range value on a real item: a stored 5 shows item 3.
    velocitySourceBox.setSelectedId (juce::jlimit (0, 2, t.velSource.load()) + 1, juce::dontSendNotification);
    velocitySourceBox.onChange = [this]
    { ctx.tracker().velSource.store (juce::jlimit (0, 2, velocitySourceBox.getSelectedId() - 1)); };
    ctx.addOnTab (velocitySourceBox, VoiceSettingsComponent::outTab);
}

} // namespace velmora::ui
