// The help cards of the voice panel's knobs: what each knob does, what its lowest and highest settings sound like
// and usually a tip, installed once on the panel's first layout over the constructor's shorter tooltips.

#include "ui/editor/voicepanel/VoiceSettingsComponent.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

// Builds a help card as one string with line breaks: the description, a "Lowest" line, a "Highest"
// line and, if there is one, a "TIP" line. It takes the control as a SettableTooltipClient, so any
// component with a settable tooltip can be passed, not only a knob.
void VoiceSettingsComponent::setRangedTooltip (juce::SettableTooltipClient& control, const juce::String& description,
                                               const juce::String& lowest, const juce::String& highest,
                                               const juce::String& tip)
{
    auto text = description + "\nLowest: " + lowest + "\nHighest: " + highest;

    // An empty tip leaves the whole line out, so the card ends after "Highest" with no bare "TIP:"
    // label.
    if (tip.isNotEmpty())
        text << "\nTIP: " << tip;

    // Replaces the control's earlier tooltip completely; nothing of the constructor's text is
    // kept.
    control.setTooltip (text);
}

// Writes the final texts over those the tabs set in their constructors, so a tooltip changed only
// in a tab has no effect on a control that is also listed here. It only sets texts and reads no
// state from an earlier call, so running it again gives the same result.
void VoiceSettingsComponent::applyKnobHelpTexts()
{
    tunePart.tuneBindLabel.setText ("Bind", juce::dontSendNotification);

    auto& autoGain = inputPart.autoGainToggle;

    // The input tab's constructor gives this toggle a longer caption. It is shortened once, and a
    // repeated call finds the short one and skips the repaint.
    if (autoGain.getButtonText() != "Auto-Gain")
    {
        autoGain.setButtonText ("Auto-Gain");
        autoGain.repaint();
    }

    // Written by hand, since a toggle has an on and an off state to explain instead of a lowest
    // and a highest setting.
    autoGain.setTooltip ("Sets the gain for you, so your loudest moment lands just under clipping.\nOn: level is "
                         "handled automatically.\nOff: the Gain knob is the only thing setting level.\nTIP: leave it "
                         "on unless you are matching the level of an earlier take.");

    // One row of the table below. It is filled by position, so the order of the fields is the
    // order of the texts in each row; swapping "lowest" and "highest" in a row would still compile
    // and show the wrong advice.
    struct Help
    {
        // A reference, so the row sets the tooltip on the panel's own control. The rows live only
        // for the length of this call.
        juce::SettableTooltipClient& control;
        const char* description;
        // Describes the smallest value of the knob, which need not be the weakest effect: High Cut
        // at its lowest cuts into the voice, while Low Cut at its lowest is off.
        const char* lowest;
        const char* highest;
        // May be null, as for the High Cut and Flex rows, and then the card has no tip line.
        const char* tip;
    };

    // The order of the rows has no effect, as each one sets only its own control. The figures in
    // the texts are plain copies and do not follow the knobs: the -72 and -6 dB for Quiet, the -30
    // and 0 dB for Full and the 21 ms for the level window repeat the ranges passed to setupKnob
    // in the input tab, so a changed range needs its text changed here too.
    const Help helps[] {
        { inputPart.gainKnob, "Boosts the incoming mic signal before anything else sees it.", "no boost, the raw input",
          "very loud, easy to clip", "Aim for the green band on the meter while singing your loudest." },
        { inputPart.levelWindowKnob,
          "How long a slice of audio each level reading covers - a TIME, not a threshold. Everything level-driven "
          "waits on it, the note gate included.",
          "reacts instantly, and to every twitch", "smooth, but slow to respond",
          "Leave it at the top for singing. Come down only for percussive work: a plosive is 5-15 ms, so at 21 ms it "
          "arrives smeared into a plateau, and shortening this is the only thing that recovers its shape." },
        { routesPart.dynamicsKnob, "How the LOUD source reads level - this route only.",
          "average - steady, ignores spikes", "peaks - snappy, catches accents",
          "This is the level itself; SMOOTH beside it is a separate lag applied AFTER it." },
        { inputPart.quietKnob,
          "The quietest singing that counts as 'soft'. Everything level-driven starts here: the LOUD route, note "
          "VELOCITY, channel PRESSURE and NOISE. It does NOT decide whether a note plays - that is the Note Gate, in "
          "the row above.",
          "-72 dB, so even breath registers", "-6 dB, so only your loudest counts",
          "Sing your softest and watch the meter: that level should sit just inside this range, not below it." },
        { inputPart.fullKnob,
          "The loudest you intend to sing - at this you read 127. Tops the same things Quiet floors: the LOUD route, "
          "VELOCITY and PRESSURE. NOISE is the exception - it keys off Quiet alone. Never starts or stops a note.",
          "-30 dB, so a moderate voice already reaches full", "0 dB, needing your loudest to hit the top",
          "If routes peg at 127 too easily, raise this before touching Gain." },
        { inputPart.lowCutKnob, "Removes everything below this frequency.", "off, nothing cut",
          "cuts into the voice itself", "80-120 Hz kills rumble and handling noise without thinning you out." },
        { inputPart.highCutKnob, "Removes everything above this frequency.", "cuts into the voice itself",
          "off, nothing cut", nullptr },
        { inputPart.noteOnKnob,
          "How loud you must be before a note STARTS. A threshold - whether there is a note at all. (Loudness Range "
          "on INPUT is a different job: how loud maps to expression once a note exists.)",
          "starts on almost anything, including breath", "only starts on strong singing",
          "Green marker on the meter. Raise this first if stray notes appear between phrases." },
        { inputPart.noteOffKnob,
          "How quiet you must get before the note STOPS. The other half of the same threshold, so notes do not "
          "chatter at the edge.",
          "notes hang on through quiet passages", "notes cut off quickly",
          "Amber marker on the meter. Keep it below Gate On, or notes stutter as you sustain." },
        { trackPart.clarityKnob,
          "How much pitch confidence a frame needs before it can START a note. Guards SUNG onsets; voiceless starts "
          "have their own detector.",
          "eager - breathy and soft onsets get through", "strict - only clean tone starts a note",
          "A threshold, so higher is STRICTER - the same direction as NOTE ON. Holding a note on needs 55% of this." },
        { trackPart.breathKnob,
          "How hard breath and air are ignored on a SUNG onset - it raises the clarity a note must reach. Nothing to "
          "do with the voiceless-start checkbox, which never consults it.",
          "breath can start notes", "only clearly-pitched sound starts notes",
          "Raise for a breathy voice or a close mic. In Instant it also sets how long pitch must hold steady; in "
          "Smooth and Melody that part comes from Note Entry instead." },
        { trackPart.velWindowKnob, "How long the start of a note is watched to set its velocity.",
          "velocity from the very first instant", "velocity from a fuller look",
          "Longer gives steadier velocities but delays the note slightly." },
        { trackPart.splitKnob, "How far you must jump for a new note instead of a bend.",
          "small moves split into separate notes", "even big leaps stay one bending note",
          "Lower for stepwise melodies, higher for slides and scoops." },
        { trackPart.releaseKnob, "How long a note is held after you stop.", "cuts off the moment you stop",
          "rings on after you stop", "Longer smooths over gaps between words." },
        { tunePart.pitchSmoothKnob,
          "Removes single-frame dropouts and octave blips without moving the pitch. Not the same as Auto-Tune, "
          "which pulls toward a scale.",
          "off - every wobble and glitch kept", "heaviest - adds about 16 ms of delay",
          "5 removes ~99% of the junk for 5 ms and leaves vibrato untouched." },
        { tunePart.autoTuneKnob, "How far notes are pulled toward the nearest scale note.",
          "no correction, exactly as sung", "fully snapped to the scale",
          "Around halfway keeps the performance but tidies the pitch." },
        { tunePart.retuneKnob, "How quickly a note slides to its corrected pitch.", "instant, the hard-tuned effect",
          "slow and gradual, natural", "Fast sounds deliberate; slow sounds like good singing." },
        { tunePart.flexKnob, "How much expressive pitch movement survives correction.",
          "vibrato and scoops flattened out", "vibrato and scoops kept intact", nullptr },
        { tunePart.humanizeKnob, "Adds small natural pitch drift back after correction.", "perfectly still",
          "loose and human", "A little goes a long way - past halfway starts sounding unsure." },
    };

    // A null tip is turned into an empty string, which setRangedTooltip leaves out. The other
    // texts are converted to juce::String from plain char pointers, which JUCE expects to be
    // ASCII, so the table should keep to hyphens and straight quotes.
    for (const auto& h : helps)
        setRangedTooltip (h.control, h.description, h.lowest, h.highest, h.tip != nullptr ? h.tip : "");

    // The two transpose sliders stay outside the table because their cards have no "Lowest" and
    // "Highest" lines.
    outPart.octaveSlider.setTooltip (
        "Shifts every note by whole octaves.\nUse when your range sits below the synth patch you are playing.");
    // The tip is part of the string here, so its "TIP: " prefix has to be kept in line by hand
    // with the one setRangedTooltip adds. As an example of the sum it speaks of, one octave up
    // with -2 semitones gives 12 - 2 = 10 semitones up.
    outPart.semitoneSlider.setTooltip (
        "Shifts every note by semitones, on top of the octave setting.\nTIP: the two add "
        "together - check the total before blaming the tracker.");
}

} // namespace velmora::ui
