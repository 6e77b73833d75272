// The TRACK and TUNE tabs of the voice panel: how the live tracker starts, holds and ends notes, and how it
// corrects their pitch; each control writes its tracker setting at once.

#include "ui/editor/voicepanel/VoicePanelTabs.h"
#include "ui/editor/voicepanel/VoiceSettingsComponent.h"

#include "engine/tuning/NoteNames.h"
#include "model/tuning/ScaleType.h"
#include "processor/plugin/sides/EditorSide.h"
#include "processor/plugin/voice/VoiceInput.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/editor/voicepanel/VoicePanelState.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// What a source style sets in the tracker: maxSlew goes to styleMaxSlew and solidClarity to
// styleSolidClarity. Neither has a control of its own on this tab.
struct Style
{
    const char* name;
    float maxSlew, solidClarity;
};

// The position is the style box's item id minus one, and the id is what the panel state keeps, so
// reordering rows would change the meaning of a kept choice. The constructor's loop and clamps
// count on five rows, and its speech case on the last one being index 4.
constexpr Style styles[] { { "Vocal", 45.0f, 0.75f },
                           { "Instrument", 200.0f, 0.55f },
                           { "Whistle", 80.0f, 0.85f },
                           { "Bass / low", 25.0f, 0.7f },
                           { "Talk (speech)", 120.0f, 0.6f } };

// The position is the tracker's noteEntryMode value, and the texts in updateNoteEntryTooltip
// follow the same order.
constexpr const char* noteEntryNames[] { "Instant - lowest delay", "Smooth - balanced", "Melody - best pitch",
                                         "Staccato - one per hit" };

// One set of values for the five correction knobs, in the knobs' own units: per cent for autoTune,
// flex and humanize, milliseconds for retune, and the smoothing window for smooth. The knobs'
// handlers convert them for the tracker.
struct TunePreset
{
    const char* name;
    double autoTune, retune, flex, humanize, smooth;
};

// Item id minus one gives the row, both in the preset box and in tunePresetValues, whose range
// checks count on six rows. The smooth values are odd because the smoothing knob steps 1, 3, 5 up
// to 13.
constexpr TunePreset tunePresets[] { { "Natural", 55, 40, 50, 40, 5 },        { "Flat holds", 100, 5, 0, 0, 7 },
                                     { "Hard tune", 100, 5, 0, 0, 3 },        { "Expressive", 40, 90, 70, 70, 5 },
                                     { "Smooth glides", 70, 140, 90, 30, 9 }, { "No correction", 0, 40, 50, 40, 5 } };

// The order must match tableIndex in scaleMaskOf, which turns a position here into a scale of the
// shared table.
constexpr const char* scaleNames[] { "Chromatic", "Major",      "Minor",      "Harm Minor",
                                     "Dorian",    "Mixolydian", "Pent Major", "Pent Minor" };

// The position is the root as a pitch class, C being 0 and B being 11; the key box uses it plus
// one as item id.
constexpr const char* keyNames[] { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
} // namespace

// Fills each control from the tracker or the panel state, then attaches the handler that writes
// changes back. The tune tab must already exist and outlive this one, since the speech style also
// moves its auto-tune knob.
VoicePanelTrackTab::VoicePanelTrackTab (VoicePanelContext& context, VoicePanelTuneTab& tune)
    : ctx (context)
    , tuneTab (tune)
{
    auto& t = ctx.tracker();

    ctx.makeLabel (styleLabel, "Style", VoiceSettingsComponent::trackTab);

    for (int i = 0; i < 5; ++i)
        styleBox.addItem (styles[i].name, i + 1);

    // Restored without a notification, so opening the panel does not run the handler below and
    // overwrite tracker settings.
    styleBox.setSelectedId (ctx.panelState().style, juce::dontSendNotification);
    styleBox.setTooltip ("Sets hidden physics assumptions for the source - how fast pitch can legitimately move at a "
                         "given confidence. Your sliders are never changed. Vocal: breath-sweep protection. "
                         "Instrument: fast bends allowed. Whistle: demands clean tone. Bass: slow + strong octave "
                         "guard.");
    styleBox.onChange = [this]
    {
        const int id = styleBox.getSelectedId();
        ctx.panelState().style = id;
        // Ids start at 1 and rows at 0: choosing "Whistle", id 3, takes row 2 and stores 80 and
        // 0.85. The clamp keeps id 0, which a combo box gives when nothing is selected, inside the
        // table.
        const auto& style = styles[juce::jlimit (0, 4, id - 1)];
        ctx.tracker().styleMaxSlew.store (style.maxSlew);
        ctx.tracker().styleSolidClarity.store (style.solidClarity);

        // The speech style also turns pitch correction off. Choosing another style afterwards does
        // not bring the earlier amount back.
        if (juce::jlimit (0, 4, id - 1) == 4)
        {
            ctx.tracker().autoTuneAmount.store (0.0f);
            // The tracker already has its zero from the line above, so the knob on the other tab
            // only has to show it and its handler need not run.
            tuneTab.autoTuneKnob.setValue (0.0, juce::dontSendNotification);
        }
    };
    ctx.addOnTab (styleBox, VoiceSettingsComponent::trackTab);

    ctx.setupKnob (splitKnob, 3.0, 24.0, 1.0, t.splitInterval.load(), " st",
                   "Max legato interval: a confirmed pitch LEAP bigger than this retriggers a new note instead of "
                   "bending. Gradual slides are never split - only jumps.",
                   VoiceSettingsComponent::trackTab);
    splitKnob.onValueChange = [this] { ctx.tracker().splitInterval.store ((float) splitKnob.getValue()); };

    // Milliseconds on the knob and in the tracker alike, so nothing is converted; 0 ends the hold
    // time altogether.
    ctx.setupKnob (releaseKnob, 0.0, 400.0, 5.0, t.releaseMs.load(), " ms",
                   "How long a note holds after dropping below Gate Off before it actually ends. If your level (or "
                   "voicing) comes back inside this window, the SAME note continues - no off/on jitter between "
                   "syllables. Pressure breathes down during it.",
                   VoiceSettingsComponent::trackTab);
    releaseKnob.onValueChange = [this] { ctx.tracker().releaseMs.store ((float) releaseKnob.getValue()); };

    // The knob shows per cent while the tracker keeps a fraction: a stored 0.45 appears as 45, and
    // turning the knob to 60 stores 0.6. Both directions must use the same factor of 100.
    ctx.setupKnob (clarityKnob, 20.0, 70.0, 1.0, t.sensitivity.load() * 100.0, " %",
                   "CLARITY - how much pitch confidence a frame needs before it can START a note.\n\nLow lets breathy "
                   "and soft onsets through. High fires only on clean tone. Holding a note on needs 55% of this.\n\n"
                   "TIP: it is a threshold, so higher is STRICTER - the same direction as Gate On, which does this job "
                   "for level.",
                   VoiceSettingsComponent::trackTab);
    clarityKnob.onValueChange = [this] { ctx.tracker().sensitivity.store ((float) (clarityKnob.getValue() / 100.0)); };

    ctx.setupKnob (breathKnob, 0.0, 100.0, 1.0, t.breathGuard.load() * 100.0, " %",
                   "Breath/artifact rejection: higher = onsets must hold a stable pitch longer and be cleaner (few ms "
                   "extra onset latency). Lower if soft sung onsets get eaten.",
                   VoiceSettingsComponent::trackTab);
    breathKnob.onValueChange = [this] { ctx.tracker().breathGuard.store ((float) (breathKnob.getValue() / 100.0)); };

    ctx.makeLabel (noteEntryLabel, "Note Entry", VoiceSettingsComponent::trackTab);

    for (int i = 0; i < 4; ++i)
        noteEntryBox.addItem (noteEntryNames[i], i + 1);

    // Modes 0 to 3 become ids 1 to 4, because a combo box reserves id 0 for no selection. A stored
    // mode outside that range shows as the nearest valid one, without being written back.
    noteEntryBox.setSelectedId (juce::jlimit (0, 3, t.noteEntryMode.load()) + 1, juce::dontSendNotification);
    // Must follow the selection above, because the tooltip text is chosen from the box's current
    // id.
    updateNoteEntryTooltip();
    noteEntryBox.onChange = [this]
    {
        // With nothing selected the id is 0, and the max turns the resulting -1 into mode 0.
        ctx.tracker().noteEntryMode.store (std::max (0, noteEntryBox.getSelectedId() - 1));
        updateNoteEntryTooltip();
    };
    ctx.addOnTab (noteEntryBox, VoiceSettingsComponent::trackTab);

    ctx.setupKnob (velWindowKnob, 0.0, 60.0, 1.0, t.velLookaheadMs.load(), " ms",
                   "How long the attack is measured before the note fires. Longer reads velocity more accurately (peak "
                   "+ average of the window) but delays the onset by that much. The breath-guard frames are measured "
                   "anyway, so ~10-15 ms is usually free.",
                   VoiceSettingsComponent::trackTab);
    velWindowKnob.onValueChange = [this] { ctx.tracker().velLookaheadMs.store ((float) velWindowKnob.getValue()); };

    // Unlike the knobs, the toggle is handed the tracker setting itself and not a loaded value,
    // and no handler is attached here. The same holds for the toggle below.
    ctx.setUpToggle (
        holdThroughConsonantsToggle, "Hold notes through consonants",
        "Note-off follows Gate OFF alone: voiceless sounds that keep level (/s/ /t/ /f/) sustain the note instead "
        "of chopping it, and the NOISE route voices them. Turn off for hard staccato gating.",
        t.offOnGateOffOnly, VoiceSettingsComponent::trackTab);
    ctx.setUpToggle (
        voicelessStartsNotesToggle, "Voiceless sounds start notes",
        "A deliberate /sss/ with no pitch fires a note within ~6 ms (at your last sung pitch) so the NOISE route "
        "can voice it - no more waiting for the tracker to find pitch in pure noise.\n\nNeeds the NOISE route "
        "switched on in ROUTES: this decides WHEN the note fires, the route is what actually makes the sound.\n\n"
        "It has its own detector and does not use Clarity or Breath - those guard sung onsets, which is a "
        "different question. Gate On still applies, so a voiceless sound must be loud enough to count.",
        t.noiseStartsNotes, VoiceSettingsComponent::trackTab);
}

// Rebuilds the tooltip around the selected mode, so it has to run after every change of the box;
// the constructor and the box's handler both call it.
void VoicePanelTrackTab::updateNoteEntryTooltip()
{
    static const char* const modeTexts[] {
        "INSTANT - fires the moment it hears you and sends the slide with the note, so the scoop becomes part of "
        "the performance. The pitch is committed mid-slide, which is why it can land sharp.",
        "SMOOTH - waits about 46 ms, holds the attack back, and takes the note from where you landed rather than "
        "where you started. Still feels live.",
        "MELODY - waits about 93 ms, the longest wait and the most likely to give you the note you actually meant. "
        "For writing lines rather than playing along.",
        "STACCATO - a different rule, not a longer wait: one gate is one note, flat, with no bend at all. For "
        "percussive singing where every hit should be its own clean note.",
    };

    // The clamp keeps the index within the four texts even when nothing is selected.
    const int i = juce::jlimit (0, 3, noteEntryBox.getSelectedId() - 1);
    noteEntryBox.setTooltip (juce::String ("How long to wait before believing your pitch. Humming SLIDES INTO a note, "
                                           "so the start of one is approach, not intent.")
                             + "\n\n" + modeTexts[i]
                             + "\n\nTIP: the Delay readout at the bottom shows what this costs here. Live play "
                               "only - recorded takes are always re-analysed at full accuracy.");
}

// Turns a scale box id into a mask of pitch classes, using -1 in the table to mark Chromatic,
// which has no row in the shared scale table. "Harm Minor" is id 4, so it reads entry 3 and asks
// for scale 7. Ids outside 1 to 8 are clamped to the nearest end.
std::uint16_t VoicePanelTuneTab::scaleMaskOf (int scaleId) noexcept
{
    // The scale box's items in the shared scale table (Chromatic is every pitch class)
    constexpr int tableIndex[] { -1, 0, 1, 7, 2, 5, 9, 10 };
    const int index = tableIndex[juce::jlimit (1, 8, scaleId) - 1];
    // 0x0FFF has its twelve lowest bits set, one for each pitch class.
    return index < 0 ? (std::uint16_t) 0x0FFF : ScaleType::get (index).getPitchClassMask();
}

// Turns the key and scale boxes into the state's scaleSel and keyRoot and the tracker's root and
// mask. In scaleSel, 0 means Chromatic, 1 means follow the roll, and 2 to 8 are the scale box's
// own ids. With key G (id 8) and Minor (id 3), keyRoot and tuneRoot become 7, scaleSel becomes 3
// and the mask is that of Minor.
void VoicePanelTuneTab::applyTuneKey()
{
    auto& state = ctx.panelState();
    const int key = keyBox.getSelectedId();

    // "Roll" hands the choice to the piano roll's key and scale (the editor gives the tracker the roll's key);
    // the chosen root and scale stay for later
    if (key == 100 || key < 1)
    {
        // Returns without touching the tracker's root and mask. An id below 1, meaning no key is
        // selected, is treated like "Roll".
        state.scaleSel = 1;
        return;
    }

    const int scale = juce::jlimit (1, 8, scaleBox.getSelectedId());
    state.keyRoot = juce::jlimit (0, 11, key - 1);
    // Chromatic has box id 1, which scaleSel already uses for the roll, so it is stored as 0.
    state.scaleSel = scale == 1 ? 0 : scale;

    auto& t = ctx.tracker();
    // Every pitch class is a target in Chromatic, so the root makes no difference and goes in as
    // 0; the state still keeps the chosen key for a later scale.
    t.tuneRoot.store (scale == 1 ? 0 : state.keyRoot);
    t.tuneScaleMask.store (scaleMaskOf (scale));
}

// Shows the stored key, scale, correction, range and bind, and attaches the handlers that write
// them back. Building the tab does not call applyTuneKey or applyTuneBind, so the settings stand
// until the user changes something.
VoicePanelTuneTab::VoicePanelTuneTab (VoicePanelContext& context)
    : ctx (context)
{
    auto& t = ctx.tracker();

    ctx.makeLabel (keyLabel, "Key", VoiceSettingsComponent::tuneTab);
    // The id lies well outside the roots' 1 to 12, so applyTuneKey can tell it apart from a key.
    keyBox.addItem ("Roll", 100);

    for (int i = 0; i < 12; ++i)
        keyBox.addItem (keyNames[i], i + 1);

    keyBox.setSelectedId (ctx.panelState().keyChoice, juce::dontSendNotification);
    keyBox.setTooltip ("Auto-tune targets. 'Roll' follows the piano roll's scale highlight (one source of truth). "
                       "With a key set, targets are ~2 semitones apart, so off-pitch singing still catches the RIGHT "
                       "note.");
    keyBox.onChange = [this]
    {
        // The raw id is kept for a rebuilt panel, "Roll" included, whereas applyTuneKey works out
        // the root and scale that follow from it.
        ctx.panelState().keyChoice = keyBox.getSelectedId();
        applyTuneKey();
    };
    ctx.addOnTab (keyBox, VoiceSettingsComponent::tuneTab);

    for (int i = 0; i < 8; ++i)
        scaleBox.addItem (scaleNames[i], i + 1);

    scaleBox.setSelectedId (ctx.panelState().scale, juce::dontSendNotification);
    scaleBox.setTooltip ("Scale used when a root note is chosen (ignored in Roll mode).");
    scaleBox.onChange = [this]
    {
        // Stored even while the key is "Roll", when applyTuneKey leaves the tracker alone, so the
        // scale is ready once a root is chosen.
        ctx.panelState().scale = scaleBox.getSelectedId();
        applyTuneKey();
    };
    ctx.addOnTab (scaleBox, VoiceSettingsComponent::tuneTab);

    ctx.makeLabel (tunePresetLabel, "Preset", VoiceSettingsComponent::tuneTab);

    for (int i = 0; i < 6; ++i)
        tunePresetBox.addItem (tunePresets[i].name, i + 1);

    tunePresetBox.setTextWhenNothingSelected ("Presets...");
    tunePresetBox.setTooltip ("Starting points for the five correction knobs below. Natural keeps vibrato; Flat "
                              "holds locks sustains dead steady; Hard tune snaps; Expressive and Smooth glides "
                              "protect scoops and slides. Tweak anything afterwards - the name clears when you do.");
    tunePresetBox.onChange = [this]
    {
        const int id = tunePresetBox.getSelectedId();

        // Id 0 means that nothing is selected, and subtracting one from it would read before the
        // table.
        if (id < 1 || id > 6)
            return;

        const auto& p = tunePresets[id - 1];
        // Synchronous notifications run each knob's own handler at once, and those handlers do the
        // storing. "Hard tune" thus ends as autoTuneAmount 1.0, retuneMs 5, flexAmount 0,
        // humanizeAmt 0 and pitchSmoothWin 3. Setting the knobs silently would move them without
        // changing the sound.
        autoTuneKnob.setValue (p.autoTune, juce::sendNotificationSync);
        retuneKnob.setValue (p.retune, juce::sendNotificationSync);
        flexKnob.setValue (p.flex, juce::sendNotificationSync);
        humanizeKnob.setValue (p.humanize, juce::sendNotificationSync);
        pitchSmoothKnob.setValue (p.smooth, juce::sendNotificationSync);
        // Recorded only after all five knobs have changed and their handlers have run.
        appliedTunePresetId = id;

        ctx.editor().getServices().showToast (juce::String (p.name) + " loaded",
                                              "Five correction knobs set. Adjust freely.");
    };
    ctx.addOnTab (tunePresetBox, VoiceSettingsComponent::tuneTab);

    // A fraction in the tracker and per cent on the knob, as for flex and humanize below: 0.55
    // shows as 55.
    ctx.setupKnob (autoTuneKnob, 0.0, 100.0, 1.0, t.autoTuneAmount.load() * 100.0, " %",
                   "Pull toward the nearest semitone. Works with Retune: slow retune preserves vibrato/slides even at "
                   "100%.",
                   VoiceSettingsComponent::tuneTab);
    autoTuneKnob.onValueChange = [this]
    { ctx.tracker().autoTuneAmount.store ((float) (autoTuneKnob.getValue() / 100.0)); };

    ctx.setupKnob (retuneKnob, 5.0, 400.0, 5.0, t.retuneMs.load(), " ms",
                   "Correction speed. 5-30 ms = hard snap; 100-300 ms = gentle, vibrato passes through.",
                   VoiceSettingsComponent::tuneTab);
    retuneKnob.onValueChange = [this] { ctx.tracker().retuneMs.store ((float) retuneKnob.getValue()); };

    // Starting at 1 with a step of 2, the knob yields only odd window lengths from 1 to 13, stored
    // as an int.
    ctx.setupKnob (pitchSmoothKnob, 1.0, 13.0, 2.0, t.pitchSmoothWin.load(), {}, "Pitch smoothing.",
                   VoiceSettingsComponent::tuneTab);
    pitchSmoothKnob.onValueChange = [this] { ctx.tracker().pitchSmoothWin.store ((int) pitchSmoothKnob.getValue()); };

    ctx.setupKnob (flexKnob, 0.0, 100.0, 1.0, t.flexAmount.load() * 100.0, " %",
                   "Size of the free zone BETWEEN scale notes. 0% = classic hard tune (pulls from anywhere); higher = "
                   "pitch between targets is treated as expression, so glides and scoops survive full correction.",
                   VoiceSettingsComponent::tuneTab);
    flexKnob.onValueChange = [this] { ctx.tracker().flexAmount.store ((float) (flexKnob.getValue() / 100.0)); };

    ctx.setupKnob (humanizeKnob, 0.0, 100.0, 1.0, t.humanizeAmt.load() * 100.0, " %",
                   "After a note sits on target ~1/4 second, the correction slows so sustains drift and breathe like a "
                   "human instead of freezing. 0% = machine-steady holds.",
                   VoiceSettingsComponent::tuneTab);
    humanizeKnob.onValueChange = [this]
    { ctx.tracker().humanizeAmt.store ((float) (humanizeKnob.getValue() / 100.0)); };

    // Rounds before converting, so 59.6 names note 60; a plain cast would give 59.
    const auto noteText = [] (double v) { return noteNameWithOctave ((int) std::lround (v)); };
    ctx.setupKnob (pitchLowKnob, 24.0, 96.0, 1.0, t.rangeLo.load(), {},
                   "Bottom of the range the tracker trusts. Set by calibration, a profile, or a dropped file - or drag "
                   "it yourself. Notes an octave outside get folded back in as octave errors.",
                   VoiceSettingsComponent::tuneTab);
    pitchLowKnob.textFromValueFunction = noteText;
    // The knob already had its value when the text function was attached, so its text is refreshed
    // here to show a note name instead of a number.
    pitchLowKnob.updateText();
    pitchLowKnob.onValueChange = [this]
    {
        // The range stays at least three semitones wide
        double v = pitchLowKnob.getValue();

        // With the top at 60, dragging the bottom to 59 puts it back to 57. This end gives way and
        // the other never moves.
        if (v > ctx.tracker().rangeHi.load() - 3.0)
        {
            v = ctx.tracker().rangeHi.load() - 3.0;
            // Silent, so the handler does not call itself; the corrected value is stored just
            // below.
            pitchLowKnob.setValue (v, juce::dontSendNotification);
        }

        ctx.tracker().rangeLo.store ((float) v);
        keepRangeInEditor();
    };

    ctx.setupKnob (pitchHighKnob, 24.0, 96.0, 1.0, t.rangeHi.load(), {},
                   "Top of the trusted range. The pitch lane dims outside it and flags RANGE when you sing past either "
                   "end.",
                   VoiceSettingsComponent::tuneTab);
    pitchHighKnob.textFromValueFunction = noteText;
    pitchHighKnob.updateText();
    pitchHighKnob.onValueChange = [this]
    {
        double v = pitchHighKnob.getValue();

        // The mirror of the low end's rule: with the bottom at 48, dragging the top to 49 moves it
        // up to 51.
        if (v < ctx.tracker().rangeLo.load() + 3.0)
        {
            v = ctx.tracker().rangeLo.load() + 3.0;
            pitchHighKnob.setValue (v, juce::dontSendNotification);
        }

        ctx.tracker().rangeHi.store ((float) v);
        keepRangeInEditor();
    };

    setUpTuneBind();
}

void VoicePanelTuneTab::keepRangeInEditor()
{
    // The editor keeps the range as last set, both ends, for a rebuilt panel and the voice profile
    ctx.panelState().rangeLo = ctx.tracker().rangeLo.load();
    ctx.panelState().rangeHi = ctx.tracker().rangeHi.load();
}

// Gives a preset's values to callers outside this file's table, in the order auto-tune, retune,
// flex, humanize, smooth and in knob units, so 55 means 55 per cent. An id outside 1 to 6 returns
// false and leaves the array untouched.
bool VoicePanelTuneTab::tunePresetValues (int id, double (&values)[5]) noexcept
{
    if (id < 1 || id > 6)
        return false;

    const auto& p = tunePresets[id - 1];
    const double v[] { p.autoTune, p.retune, p.flex, p.humanize, p.smooth };
    std::copy (std::begin (v), std::end (v), std::begin (values));
    return true;
}

void VoicePanelTuneTab::setUpTuneBind()
{
    // The order must match the binds table in applyTuneBind, as both are reached by item id minus
    // one.
    static const char* const names[] { "Always on",           "MIDI key - hold",       "MIDI key - toggle",
                                       "Middle mouse - hold", "Middle mouse - toggle", "Ctrl - hold",
                                       "Alt - hold" };

    ctx.makeLabel (tuneBindLabel, "Bind", VoiceSettingsComponent::tuneTab);

    for (int i = 0; i < 7; ++i)
        tuneBindBox.addItem (names[i], i + 1);

    // Shows the bind the user picked last (a rebuilt panel keeps it), else "Always on"; opening the panel
    // stores nothing
    const auto& state = ctx.panelState();
    // -1 stands for no trigger, which the choice below shows as "Always on". The other values are
    // 0 for a MIDI key, 1 for the middle mouse button, 2 for Ctrl and 3 for Alt.
    const int trigger = state.tuneTriggerChanged ? state.tuneTrigger : -1;
    // For a MIDI key, hold or toggle is a mode of the control note and not part of the panel
    // state, so it has to be asked for there.
    const bool toggles =
        ctx.side().getVoiceInput().getControlNote().getControlNoteMode() == VoiceControlNote::Mode::toggles;
    // The reverse of the binds table in applyTuneBind: trigger 1 with tuneHold false gives id 5,
    // "Middle mouse - toggle". A bind added to one must be added to the other.
    const int shownId = trigger == 0   ? (toggles ? 3 : 2)
                        : trigger == 1 ? (state.tuneHold ? 4 : 5)
                        : trigger == 2 ? 6
                        : trigger == 3 ? 7
                                       : 1;
    tuneBindBox.setSelectedId (shownId, juce::dontSendNotification);
    tuneBindBox.setTooltip ("Live auto-tune control: hold = tuned only while pressed (glide free, land in tune); "
                            "toggle flips on/off. Green = tuning active.");
    tuneBindBox.onChange = [this] { applyTuneBind (tuneBindBox.getSelectedId()); };
    ctx.addOnTab (tuneBindBox, VoiceSettingsComponent::tuneTab);

    tuneBindLearnButton.setButtonText ("Learn");
    tuneBindLearnButton.setTooltip ("Click, then press a key on your MIDI controller to bind it.");
    tuneBindLearnButton.onClick = [this] { ctx.side().getVoiceInput().getControlNote().startControlNoteLearn(); };
    // Learning a key has a purpose only for the MIDI binds; applyTuneBind updates this whenever
    // the choice changes.
    tuneBindLearnButton.setEnabled (trigger == 0);
    ctx.addOnTab (tuneBindLearnButton, VoiceSettingsComponent::tuneTab);
}

// Stores the picked trigger and passes hold or toggle to whoever keeps it: the control note for a
// MIDI key, tuneHold for the mouse and modifier keys. Id 3, for example, is trigger 0 without
// hold, so the control note is set to toggles. Ids outside 1 to 7 change nothing.
void VoicePanelTuneTab::applyTuneBind (int id)
{
    struct Bind
    {
        int trigger;
        bool hold;
    };

    static constexpr Bind binds[] { { -1, true }, { 0, true }, { 0, false }, { 1, true },
                                    { 1, false }, { 2, true }, { 3, true } };

    if (id < 1 || id > 7)
        return;

    auto& state = ctx.panelState();
    auto& control = ctx.side().getVoiceInput().getControlNote();
    const auto& bind = binds[id - 1];
    // Marks the trigger as the user's own choice; without it a rebuilt panel would show "Always
    // on" whatever trigger was stored.
    state.tuneTriggerChanged = true;
    state.tuneTrigger = bind.trigger;

    if (bind.trigger == -1)
        control.clearControlNote();
    else if (bind.trigger == 0)
        control.setControlNoteMode (bind.hold ? VoiceControlNote::Mode::holds : VoiceControlNote::Mode::toggles);
    else
        state.tuneHold = bind.hold;

    tuneBindLearnButton.setEnabled (bind.trigger == 0);
}

} // namespace velmora::ui
