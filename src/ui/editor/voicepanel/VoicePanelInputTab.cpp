// The INPUT tab of the voice panel: input gain and filters, the curve preset, the note gate and the loudness
// range, the voice bus, and what each control writes to the recorder, the tracker or the editor.

#include "ui/editor/voicepanel/VoicePanelTabs.h"
#include "ui/editor/voicepanel/VoiceSettingsComponent.h"

#include "engine/voice/InputRecorder.h"
#include "engine/voice/VoiceBus.h"
#include "engine/voice/VoiceTracker.h"
#include "processor/plugin/sides/EditorSide.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/editor/voicepanel/VoicePanelState.h"
#include "ui/widgets/Fonts.h"
#include "ui/widgets/LinkToggleLook.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** A linear gate level as the gate knobs show it: dB, not below -60. */
float gateDb (float level) noexcept { return level > 0.0f ? std::max (20.0f * std::log10 (level), -60.0f) : -60.0f; }

/** A knob's dB as a linear level; -100 dB or lower is silence. */
float linear (double db) noexcept { return db > -100.0 ? (float) std::pow (10.0, db / 20.0) : 0.0f; }

// The position in this list fixes the item id: entry i is added to curvePresetBox as id i + 1, so
// "Linear (off)" is id 1 and "Expander / de-noise" is id 6. The loop that adds them runs to a
// fixed six, so it has to change along with the list.
constexpr const char* curvePresetNames[] { "Linear (off)",  "Voice - gate & punch", "S-Curve - punch",
                                           "Soft Compress", "Hard Compress",        "Expander / de-noise" };
} // namespace

// Sets up each knob from the value the recorder or tracker already holds and then attaches the
// callback that writes changes back. The links come last, since they may run noteOnKnob's
// callback, which reaches into the Note Off, Quiet and Full knobs.
VoicePanelInputTab::VoicePanelInputTab (VoicePanelContext& context)
    : ctx (context)
{
    auto& rec = ctx.recorder();
    auto& t = ctx.tracker();

    // Auto-gain always starts off
    rec.autoGain.store (false);
    autoGainToggle.setButtonText ("Auto-Gain (normalize your loudest to -1 dB)");
    autoGainToggle.setTooltip ("Rides gain so your LOUDEST singing sits at -1 dBFS; the top decays only ~0.25 dB/s so "
                               "intentional quiet stays quiet. Turning it off holds the gain where it landed.");
    autoGainToggle.setToggleState (rec.autoGain.load(), juce::dontSendNotification);
    autoGainToggle.onClick = [this]
    {
        // Auto-gain and the knob take turns as the source of the gain: the knob is enabled exactly
        // while auto-gain is off.
        const bool on = autoGainToggle.getToggleState();
        ctx.recorder().autoGain.store (on);
        gainKnob.setEnabled (! on);

        if (! on)
        {
            // Hands the applied auto gain over to the manual setting, so the level stays where it
            // landed. If auto-gain had reached 14.5 dB, inputGainDb becomes 14.5 and the knob
            // shows 14.5. The knob is set without notification because the value is already
            // stored.
            shownGainDb = ctx.recorder().getAutoGainDb();
            ctx.recorder().inputGainDb.store (shownGainDb);
            gainKnob.setValue (shownGainDb, juce::dontSendNotification);
        }
    };
    ctx.addHidden (autoGainToggle); // given no area on any tab

    shownGainDb = rec.inputGainDb.load();
    ctx.setupKnob (gainKnob, -12.0, 48.0, 0.1, shownGainDb, " dB",
                   "Manual input gain (disabled while Auto-Gain runs; the slider then displays the applied auto gain).",
                   VoiceSettingsComponent::inputTab);
    gainKnob.setEnabled (! rec.autoGain.load());
    gainKnob.onValueChange = [this]
    {
        // While disabled the knob is only a display of the auto gain, so a value set on it then
        // must not overwrite the manual gain.
        if (! gainKnob.isEnabled())
            return;

        shownGainDb = (float) gainKnob.getValue();
        ctx.recorder().inputGainDb.store (shownGainDb);
    };

    ctx.setupKnob (lowCutKnob, 0.0, 200.0, 1.0, rec.hpfHz.load(), " Hz",
                   "High-pass: removes rumble and plosive thumps. 55-100 Hz for voice; 0 = off.",
                   VoiceSettingsComponent::inputTab);
    lowCutKnob.onValueChange = [this] { ctx.recorder().hpfHz.store ((float) lowCutKnob.getValue()); };

    // The callback below stores 0 for "off", so a stored 0 is shown at the top of the range, 20
    // kHz, where the text reads "Off".
    const float lpf = rec.lpfHz.load();
    ctx.setupKnob (highCutKnob, 800.0, 20000.0, 50.0, lpf >= 1000.0f ? lpf : 20000.0f, {},
                   "Low-pass: tames sibilance and hiss. NOTE: the Mouth axis reads 600-2500 Hz - cutting below ~3 kHz "
                   "flattens it. 20 kHz = off.",
                   VoiceSettingsComponent::inputTab);
    // Cuts to one decimal instead of rounding: 2950 Hz gives floor (29.5) / 10 = 2.9 and reads
    // "2.9k". Below 1000 the plain number is shown, such as "850".
    highCutKnob.textFromValueFunction = [] (double v) -> juce::String
    {
        if (v >= 19500.0)
            return "Off";

        return v >= 1000.0 ? juce::String (std::floor (v / 100.0) / 10.0, 1) + "k" : juce::String ((int) v);
    };
    // The knob got its value before the text function was assigned, so its text has to be rebuilt
    // once here.
    highCutKnob.updateText();
    highCutKnob.onValueChange = [this]
    {
        const double v = highCutKnob.getValue();
        // Uses the same 19500 Hz limit as the text function, so the knob reads "Off" exactly when
        // 0 is stored. 19450 Hz is still stored as a real cutoff.
        ctx.recorder().lpfHz.store (v >= 19500.0 ? 0.0f : (float) v);
    };

    // Ids start at 1 because a JUCE combo box keeps 0 for "nothing selected".
    for (int i = 0; i < 6; ++i)
        curvePresetBox.addItem (curvePresetNames[i], i + 1);

    curvePresetBox.setTooltip ("Envelope in -> out. S-Curve EXPANDS (sharper attacks/releases); Compress evens "
                               "dynamics; Expander pushes the floor down. Drag the dots - X snaps to the grid.");
    ctx.addOnTab (curvePresetBox, VoiceSettingsComponent::inputTab);

    // The tracker holds the gate as a linear level while the knob works in dB: a stored 0.01 shows
    // as -40 dB, and linear (-40) turns it back into 0.01.
    ctx.setupKnob (noteOnKnob, -72.0, -6.0, 0.5, gateDb (t.gateOn.load()), " dB",
                   "A note STARTS above this level. Draggable on the waveform (LEFT handles).",
                   VoiceSettingsComponent::inputTab);
    // The root of both links. It stores the gate first, then passes the same dB value on to Note
    // Off and to the loudness range, each only if its link is on in the panel state.
    noteOnKnob.onValueChange = [this]
    {
        const double v = noteOnKnob.getValue();
        ctx.tracker().gateOn.store (linear (v));

        // The synchronous notification matters: it runs noteOffKnob's own callback, which stores
        // gateOff, before this call returns. The knob being disabled by the link blocks only the
        // mouse, not setValue.
        if (ctx.panelState().gateSame)
            noteOffKnob.setValue (v, juce::sendNotificationSync);

        if (ctx.panelState().anchorQuiet)
            anchorLoudnessRangeToGate ((float) v);
    };

    ctx.setupKnob (
        noteOffKnob, -72.0, -6.0, 0.5, gateDb (t.gateOff.load()), " dB",
        "A note ENDS below this level. Close to Gate On = crisp staccato; lower = sustains survive consonants. "
        "RIGHT handles on the waveform.",
        VoiceSettingsComponent::inputTab);
    noteOffKnob.onValueChange = [this] { ctx.tracker().gateOff.store (linear (noteOffKnob.getValue())); };

    // The tooltip is left empty here, as for Quiet and Full below; applyKnobHelpTexts supplies it.
    ctx.setupKnob (levelWindowKnob, 3.0, 21.0, 1.0, rec.levelWindowMs.load(), " ms", {},
                   VoiceSettingsComponent::inputTab);
    levelWindowKnob.onValueChange = [this] { ctx.recorder().setAnalysisWindowMs ((float) levelWindowKnob.getValue()); };

    // Bus indices run from 0 to 7 and item ids from 1 to 8, so both directions shift by one: bus
    // index 2 is selected as id 3, and onChange subtracts 1 again.
    for (int bus = 0; bus < 8; ++bus)
        voiceBusBox.addItem ("Bus " + VoiceBus::busLetter (bus), bus + 1);

    voiceBusBox.setSelectedId (ctx.voiceBus().getVoiceBusIndex() + 1, juce::dontSendNotification);
    voiceBusBox.setTooltip (
        "Which Velmora Audio Send send this instance listens to.\nPut Velmora FX on the track carrying your mic and "
        "set it to the same bus.\nSeveral instances can each take their own send, so two performers can drive "
        "separate instruments in one project.");
    voiceBusBox.onChange = [this] { ctx.voiceBus().setVoiceBus (voiceBusBox.getSelectedId() - 1); };
    ctx.addOnTab (voiceBusBox, VoiceSettingsComponent::inputTab);

    ctx.setupKnob (quietKnob, -72.0, -6.0, 0.5, t.quietDb.load(), " dB", {}, VoiceSettingsComponent::inputTab);
    // Dragging Quiet takes the same path as the link from Note On, so the 6 dB gap to Full is kept
    // in either case.
    quietKnob.onValueChange = [this] { anchorLoudnessRangeToGate ((float) quietKnob.getValue()); };

    ctx.setupKnob (fullKnob, -30.0, 0.0, 1.0, t.loudDb.load(), " dB", {}, VoiceSettingsComponent::inputTab);
    // The counterpart of anchorLoudnessRangeToGate: here Full leads and pushes Quiet down when
    // they come closer than 6 dB. With Quiet at -20, dragging Full to -24 moves Quiet to -30 and
    // leaves Full at -24.
    fullKnob.onValueChange = [this]
    {
        auto& tr = ctx.tracker();
        const float v = (float) fullKnob.getValue();
        float floor = tr.quietDb.load();

        if (v < floor + 6.0f)
        {
            floor = std::max (v - 6.0f, -72.0f);
            // Quiet is lowered before Full is stored, so a reader between the two stores does not
            // see the range narrower than 6 dB.
            tr.quietDb.store (floor);
            quietKnob.setValue (floor, juce::dontSendNotification);
        }

        const float top = std::max (floor + 6.0f, v);
        tr.loudDb.store (top);
        // Silent, because a notification would run this same callback again.
        fullKnob.setValue (top, juce::dontSendNotification);
        ctx.repaintPanel();
    };

    gainWarningLabel.setFont (makeUiFontSemiBold (11.0f));
    gainWarningLabel.setColour (juce::Label::textColourId, juce::Colour (0xfff87171));
    gainWarningLabel.setJustificationType (juce::Justification::centredLeft);
    // Lets a long warning be squeezed to 70 % of its width before it is cut off with an ellipsis.
    gainWarningLabel.setMinimumHorizontalScale (0.7f);
    ctx.addHidden (gainWarningLabel);

    // Pressed, it lowers the gain by the clip advice's amount (the panel's status binds it)
    gainFixButton.setButtonText ("FIX");
    gainFixButton.setTooltip ("Lower the input gain by the recommended amount.");
    ctx.addHidden (gainFixButton);
    setUpLinks();
}

VoicePanelInputTab::~VoicePanelInputTab()
{
    // The toggles only point at linkLnF, which this tab owns. Clearing them here keeps the look
    // from being destroyed while a component still uses it, whatever the order of the members.
    anchorQuietToggle.setLookAndFeel (nullptr);
    gateSameToggle.setLookAndFeel (nullptr);
}

void VoicePanelInputTab::setUpLinks()
{
    auto& state = ctx.panelState();

    // setLookAndFeel takes no ownership, so the look is kept in a member for as long as the
    // toggles use it.
    linkLnF = std::make_unique<VoiceStyle::LinkLnF>();
    anchorQuietToggle.setLookAndFeel (linkLnF.get());
    gateSameToggle.setLookAndFeel (linkLnF.get());

    anchorQuietToggle.setTooltip ("Anchors the bottom of Loudness Range to the note gate: whatever is loud enough to "
                                  "START a note is where expression begins. While on, QUIET is read-only and rides "
                                  "Note On.");
    anchorQuietToggle.setToggleState (state.anchorQuiet, juce::dontSendNotification);
    quietKnob.setEnabled (! state.anchorQuiet);
    anchorQuietToggle.onClick = [this]
    {
        const bool on = anchorQuietToggle.getToggleState();
        ctx.panelState().anchorQuiet = on;
        quietKnob.setEnabled (! on);

        // Applies the link at once instead of at the next move of Note On. The state above must
        // already be set, since the callback tests it. Switching the link off leaves Quiet where
        // it was.
        if (on && noteOnKnob.onValueChange)
            noteOnKnob.onValueChange();
    };
    ctx.addOnTab (anchorQuietToggle, VoiceSettingsComponent::inputTab);

    gateSameToggle.setTooltip ("Links Note Off to Note On - one gate level, zero hysteresis, the snappiest response. "
                               "Untick to give sustains a lower release threshold that survives consonants.");
    gateSameToggle.setToggleState (state.gateSame, juce::dontSendNotification);
    noteOffKnob.setEnabled (! state.gateSame);
    gateSameToggle.onClick = [this]
    {
        const bool on = gateSameToggle.getToggleState();
        ctx.panelState().gateSame = on;
        noteOffKnob.setEnabled (! on);

        // With Note On at -40 dB and Note Off at -50 dB, ticking the link lifts Note Off to -40
        // and its callback stores 0.01 as gateOff.
        if (on)
            noteOffKnob.setValue (noteOnKnob.getValue(), juce::sendNotificationSync);
    };
    ctx.addOnTab (gateSameToggle, VoiceSettingsComponent::inputTab);

    // The linked values agree with the gate from the start
    if ((state.gateSame || state.anchorQuiet) && noteOnKnob.onValueChange)
        noteOnKnob.onValueChange();
}

// Sets the bottom of the loudness range to x dB and keeps the top at least 6 dB above it, never
// over 0 dB. With Full at -12, x = -15 is above -18, so Full rises to -9 and Quiet becomes -15. A
// Full raised this way does not come back down when x falls again.
void VoicePanelInputTab::anchorLoudnessRangeToGate (float x)
{
    auto& t = ctx.tracker();
    float top = t.loudDb.load();

    if (x > top - 6.0f)
    {
        top = std::min (x + 6.0f, 0.0f);
        t.loudDb.store (top);
        fullKnob.setValue (top, juce::dontSendNotification);
    }

    // Matters once the top has hit 0 dB: the floor then stops at -6 even for a higher x. Full was
    // stored first, so the gap holds between the two stores as well.
    const float floor = std::min (top - 6.0f, x);
    t.quietDb.store (floor);
    quietKnob.setValue (floor, juce::dontSendNotification);
    ctx.repaintPanel();
}

} // namespace velmora::ui
