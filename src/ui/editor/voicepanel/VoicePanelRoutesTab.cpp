// The ROUTES tab of the voice panel: the eleven expression routes (switch, smoothing and target each), the
// vowel controls, the noise invert and the dynamics of the loudness measurement.

#include "ui/editor/voicepanel/VoicePanelTabs.h"
#include "ui/editor/voicepanel/VoiceSettingsComponent.h"

#include "engine/voice/InputRecorder.h"
#include "engine/voice/VoiceRoutes.h"
#include "engine/voice/VoiceTracker.h"
#include "model/notes/text/NumberText.h"
#include "processor/plugin/sides/EditorSide.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/widgets/Fonts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Holds the two tooltips of one route. Both are plain pointers to string literals, which lets the
// whole table below be constexpr and need no clean-up.
struct RouteTexts
{
    const char* toggleTip;
    const char* smoothTip;
};

// Indexed by route number, so the order must match the pointer tables in routeToggle and
// routeSmoothKnob. Moving an entry here alone would put its tooltips on another route's controls.
// The last entry's second text describes a decay time, because that route's knob is labelled
// "Decay" in the constructor.
constexpr RouteTexts routeTexts[VoicePanelRoutesTab::numRoutes] {
    { "Loudness (dB-mapped) drives MPE channel pressure.",
      "Lag on the Pressure output: low = tight dynamics, high = steady macro control." },
    { "Spectral brightness centroid (oo=0, ee=1) - the simple 1-D vowel dial. Use JAW+TONGUE for the true 2-D vowel "
      "space; all three are mappable at once.",
      "Lag on the Mouth/Slide output: low = fast vowel articulation, high = smooth sweeps." },
    { "LPC formant F1 - jaw openness, ABSOLUTE 250-900 Hz (formants don't follow pitch). Map to a bandpass over that "
      "range, KEYTRACK OFF. Pairs with TONGUE/F2 for the full vowel space.",
      "Lag on the Jaw output. Keep LOW - consonant identity lives in fast formant movement." },
    { "LPC formant F2 - tongue front/back, ABSOLUTE 700-2500 Hz (formants don't follow pitch - that's why vowels "
      "survive a melody). Map to a bandpass sweeping that range, KEYTRACK OFF. With JAW on F1 (250-900 Hz) the two "
      "recreate the vowel space.",
      "Lag on the Tongue output. Keep LOW - consonant identity lives in fast formant movement." },
    { "Voicelessness - breath, /s/ /sh/ /f/, anything loud but unpitched - drives CC2. Map CC2 to your synth's noise "
      "oscillator level; map it INVERTED to osc A/B level for a pitched<->noise crossfade.",
      "Lag on the Noise output: low = crisp consonant bursts, high = washy swells." },
    { "Absolute register: where the performance sits between C2 and C6 (transpose applied). Map to anything that "
      "should follow how HIGH you are - brightness, width, sample morph.",
      "Lag on the Pitch route output." },
    { "Period-doubling depth - vocal fry / false-fold growl. The tracker already measures it (it's what octave-error "
      "logic fights); map to ring-mod amount, FM depth or drive and SNARL.",
      "Lag on the Growl route output." },
    { "Formant prominence: pressed/twangy phonation = sharp resonances (high), breathy/relaxed = wide (low). Map to "
      "your formant filter resonance or the inverse-bed's notch gain - vowels get MORE pronounced exactly when you "
      "pronounce them more.",
      "Lag on the Reso output." },
    { "How far the voice is bent from the note it is sounding, +/-2 semitones with the middle meaning in tune. "
      "Different from PITCH, which is absolute register: PITCH says you are on a low A, BEND says you are pulling it "
      "down a semitone. Vibrato, scoops and falls all become modulation without caring what note they happen on.",
      "Lag on the Bend output." },
    { "How hard you are driving the input into the ceiling - leaning into the mic as a performance gesture. Measured "
      "as the mean excess above a -3 dB knee rather than a clip count, so it rises smoothly instead of switching on. "
      "Our gain is floating point, so driving this parameter does NOT damage the recording: the take stays clean "
      "while the control reads hot. Map it to distortion drive or saturation.",
      "Lag on the Clip output." },
    { "Plosive bursts - the release of /p/ /t/ /k/ - as an impulse. Detected by closure, then a broadband transient, "
      "then a return to silence: a fricative like /s/ is just as bright and just as unvoiced, and is rejected because "
      "it SUSTAINS rather than bursting. Map it to a transient shaper, distortion drive or filter envelope amount and "
      "sing \"puh puh puh\" for percussion with no drum programming. Set this route's record rate to Hard attacks or "
      "faster.",
      "How long each punch rings, 20 ms to 400 ms. An impulse has no meaningful lag-smoothing, so this slot is a "
      "decay rather than a Smooth: short is a click, long is a swell." },
};

// Where each route's target box sits in routeTargetBoxes
constexpr int targetBoxOfRoute[VoicePanelRoutesTab::numRoutes] { 0, 1, 4, 3, 2, 5, 6, 7, 8, 9, 10 };

// Controller number for each item of a target box, where item id n sits at index n - 1 and -1
// stands for pressure. Item 6, for example, is index 5 and gives controller 11. The position
// matters, as fillRouteTargetBox and routeTargetForItem both turn ids into indices this way.
constexpr int targetValues[] { -1, 74, 1, 2, 3, 11, 16, 10, 75, 76 };
// Labels in the same order as targetValues. A new destination needs an entry at the same index in
// both arrays, and the item limits written out in the two functions that read them must grow as
// well.
constexpr const char* targetNames[] { "Pressure (Z)", "Slide CC74 (Y)", "CC1 Mod",  "CC2 Breath", "CC3",
                                      "CC11 Expr",    "CC16",           "CC10 Pan", "CC75",       "CC76" };
} // namespace

// Gives the loops and handlers access by route number to toggles that are separate named members.
// The index is clamped, so -1 yields the pressure toggle and 11 the punch toggle; no route number
// reads outside the table.
juce::ToggleButton& VoicePanelRoutesTab::routeToggle (int route) noexcept
{
    // The table is built on each call from the addresses of this object's own members. It follows
    // the route order, which routeTexts also uses.
    juce::ToggleButton* toggles[] { &pressureRouteToggle, &mouthRouteToggle, &jawRouteToggle,   &tongueRouteToggle,
                                    &noiseRouteToggle,    &pitchRouteToggle, &growlRouteToggle, &resoRouteToggle,
                                    &bendRouteToggle,     &clipRouteToggle,  &punchRouteToggle };
    return *toggles[juce::jlimit (0, numRoutes - 1, route)];
}

// Works like routeToggle, with the same order and the same clamping. Route 10 returns the decay
// knob, which the constructor nevertheless ties to that route's smoothing value like the other
// ten.
VoiceKnob& VoicePanelRoutesTab::routeSmoothKnob (int route) noexcept
{
    VoiceKnob* knobs[] { &pressureSmoothKnob, &mouthSmoothKnob,      &jawSmoothKnob,   &tongueSmoothKnob,
                         &noiseSmoothKnob,    &pitchRouteSmoothKnob, &growlSmoothKnob, &resoSmoothKnob,
                         &bendSmoothKnob,     &clipSmoothKnob,       &punchDecayKnob };
    return *knobs[juce::jlimit (0, numRoutes - 1, route)];
}

// Goes through targetBoxOfRoute because the boxes are not stored in route order: route 2 (jaw)
// uses box 4 and route 4 (noise) uses box 2. Code that indexes routeTargetBoxes directly with a
// route number would swap those two.
juce::ComboBox& VoicePanelRoutesTab::routeTargetBox (int route) noexcept
{
    return routeTargetBoxes[(size_t) targetBoxOfRoute[juce::jlimit (0, numRoutes - 1, route)]];
}

// Turns a selected item id into the controller to store: id 3 reads index 2 and gives controller
// 1. Ids 1 to 9 use the table; id 10 and anything else, including the 0 a ComboBox reports when
// nothing is selected, give 76.
int VoicePanelRoutesTab::routeTargetForItem (int id) noexcept { return id >= 1 && id <= 9 ? targetValues[id - 1] : 76; }

// Rebuilds the item list and selects the entry for the given target. Neither the clearing nor the
// selection notifies, so refilling a box that already has its onChange handler does not write a
// target back to the route.
void VoicePanelRoutesTab::fillRouteTargetBox (juce::ComboBox& box, int target)
{
    box.clear (juce::dontSendNotification);
    box.addSectionHeading ("Per-note (MPE)");
    box.addItem (targetNames[0], 1);
    box.addItem (targetNames[1], 2);
    box.addSectionHeading ("Global CC");

    // Ids carry on from the two per-note items. Section headings have no id, so they don't shift
    // the match between ids and the two tables.
    for (int id = 3; id <= 10; ++id)
        box.addItem (targetNames[id - 1], id);

    // Start value for a target that is missing from the table. It selects CC76, the same entry
    // routeTargetForItem falls back to.
    int selected = 10;

    // Finds the item whose controller equals the target: 74 stands at index 1 and selects id 2.
    // The table values are all different, so at most one id matches.
    for (int id = 1; id <= 10; ++id)
        if (targetValues[id - 1] == target)
            selected = id;

    box.setSelectedId (selected, juce::dontSendNotification);
}

// Shared end of an edit, reached by Return and by loss of focus. It stores the limited number,
// then shows it again in its normal form.
void VoicePanelRoutesTab::applyFormantScaleText()
{
    // Text that holds no readable number counts as 0, which the next line raises to 0.25. In the
    // same way a typed 9 ends up as 4.
    const double typed = readNumber (formantScaleEditor.getText()).value_or (0.0);
    const float scale = (float) juce::jlimit (0.25, 4.0, typed);
    ctx.tracker().formantScale.store (scale);
    // Rewrites the field with two decimals, so the user sees the limited value and not what was
    // typed: "9" turns into "4.00". The false argument keeps the editor from sending a text-change
    // message.
    formantScaleEditor.setText (juce::String (scale, 2), false);
    ctx.repaintPanel(); // what the panel shows of the scale is drawn again
}

// Sets each control from the tracker's current value first and attaches its handler afterwards, so
// building the tab writes nothing back. The handlers capture this, and some also capture
// references to member controls, so they are valid only while this object stays at its address.
VoicePanelRoutesTab::VoicePanelRoutesTab (VoicePanelContext& context)
    : ctx (context)
{
    auto& t = ctx.tracker();

    for (int i = 0; i < numRoutes; ++i)
    {
        const auto route = voiceroutes::route (t, i);
        auto& toggle = routeToggle (i);
        toggle.setTooltip (routeTexts[i].toggleTip);
        toggle.setToggleState (route.on.load(), juce::dontSendNotification);
        // A click stores the new switch state and also selects the route, even when the click
        // switches it off. The handler looks the route up again through ctx at click time instead
        // of keeping the one found above.
        toggle.onClick = [this, i, &toggle]
        {
            voiceroutes::route (ctx.tracker(), i).on.store (toggle.getToggleState());
            // Must be set before onSelectionChanged or layOut runs, since both are there to show
            // the newly selected route.
            selectedRoute = i;

            // The route editor now shows this route's curve and knobs (when it has a row)
            if (onSelectionChanged)
                onSelectionChanged();
            else
                ctx.layOut();

            ctx.repaintPanel();
        };
        ctx.addOnTab (toggle, VoiceSettingsComponent::routesTab);

        // The last route gets another caption because its knob sets how long an impulse rings, not
        // a lag.
        ctx.makeLabel (routeSmoothLabels[(size_t) i], i == 10 ? "Decay" : "Smooth", VoiceSettingsComponent::routesTab);
        auto& knob = routeSmoothKnob (i);
        // The knob works in percent while the route stores a fraction: a stored 0.35 shows as 35,
        // and the handler below divides by 100 on the way back. Both conversions must change
        // together.
        ctx.setupKnob (knob, 0.0, 100.0, 1.0, route.smoothing.load() * 100.0, " %", routeTexts[i].smoothTip,
                       VoiceSettingsComponent::routesTab);
        knob.onValueChange = [this, i, &knob]
        { voiceroutes::route (ctx.tracker(), i).smoothing.store ((float) (knob.getValue() / 100.0)); };

        auto& box = routeTargetBox (i);
        // Filled before onChange is assigned, so the initial selection can't be mistaken for a
        // choice by the user.
        fillRouteTargetBox (box, route.target.load());
        box.setTooltip ("Where this route's value goes - mix and match freely (noise to Slide, mouth to Pressure, "
                        "anything).");
        // What is stored is the controller number, not the item id, so the order of the menu can
        // change without altering the meaning of a stored target.
        box.onChange = [this, i, &box]
        { voiceroutes::route (ctx.tracker(), i).target.store (routeTargetForItem (box.getSelectedId())); };
        ctx.addOnTab (box, VoiceSettingsComponent::routesTab);
    }

    noiseInvertToggle.setButtonText ("Invert CC");
    noiseInvertToggle.setTooltip ("Send 127-value instead, to drive a synth parameter DOWN as the voice gets noisier.");
    noiseInvertToggle.setToggleState (t.noiseInvert.load(), juce::dontSendNotification);
    noiseInvertToggle.onClick = [this] { ctx.tracker().noiseInvert.store (noiseInvertToggle.getToggleState()); };
    ctx.addOnTab (noiseInvertToggle, VoiceSettingsComponent::routesTab);

    ctx.makeLabel (vowelTuneLabel, "Vowel", VoiceSettingsComponent::routesTab);
    ctx.setupKnob (
        vowelTuneKnob, 0.0, 100.0, 1.0, t.vowelTune.load() * 100.0, " %",
        "Autotune for vowels: pulls the measured jaw/tongue point toward the nearest vowel (oo/ee/eh/ah/oh). "
        "Full strength near a vowel, fades between them - glides survive, landings get pronounced. Watch the "
        "map: ghost = sung, bright = sent.",
        VoiceSettingsComponent::routesTab);
    vowelTuneKnob.onValueChange = [this]
    { ctx.tracker().vowelTune.store ((float) (vowelTuneKnob.getValue() / 100.0)); };

    ctx.makeLabel (vowelLockLabel, "Lock", VoiceSettingsComponent::routesTab);
    // This value belongs to the recorder's pitch tracker, not to the voice tracker that holds the
    // other settings on this tab. The start value here and the handler below must therefore use
    // the same path through ctx.recorder().
    ctx.setupKnob (
        vowelLockKnob, 0.0, 100.0, 1.0, ctx.recorder().getPitchTracker().templateLock.load() * 100.0, " %",
        "How far to lean on your CALIBRATED vowel shapes rather than the measured formant peaks. 0 = peaks "
        "only. High does not mean frozen: the shape only takes over on a confidently identified, well-lit, "
        "HELD vowel, and hands straight back to the peaks the moment you move - peaks track glides, shapes "
        "hold sustains. Raise it if a sustained ee or oo sounds scratchy; lower it if vowels feel snapped to "
        "their calibrated positions.",
        VoiceSettingsComponent::routesTab);
    vowelLockKnob.onValueChange = [this]
    { ctx.recorder().getPitchTracker().templateLock.store ((float) (vowelLockKnob.getValue() / 100.0)); };

    // Has neither a label nor a tooltip here; the suffix " % peak" tells the user what the number
    // means. The stored mix is a fraction from 0 to 1.
    ctx.setupKnob (dynamicsKnob, 0.0, 100.0, 1.0, t.loudPeakMix.load() * 100.0, " % peak", {},
                   VoiceSettingsComponent::routesTab);
    dynamicsKnob.onValueChange = [this]
    { ctx.tracker().loudPeakMix.store ((float) (dynamicsKnob.getValue() / 100.0)); };

    formantScaleEditor.setText (juce::String (t.formantScale.load(), 2), false);
    formantScaleEditor.setTooltip (
        "Body size for the SYNTH, not for the measurement. Formants go inversely with vocal tract length, so 2.00 is a "
        "creature twice your size and resonates an octave lower. The CC we send is normalised and is deliberately NOT "
        "rescaled - that would only move the same vowel inside an unchanged range. Type a size and the line below "
        "gives the Hz range to enter in Serum for F1 and F2.");
    formantScaleEditor.setJustification (juce::Justification::centred);
    formantScaleEditor.setFont (makeUiFontSemiBold (11.0f));
    formantScaleEditor.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff111c2b));
    formantScaleEditor.setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff2f4b6f));
    formantScaleEditor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0xff22c55e));
    formantScaleEditor.setColour (juce::TextEditor::textColourId, juce::Colour (0xffe2e8f0));
    formantScaleEditor.setIndents (2, 1);
    // Both ways of leaving the field apply the text, so a typed size is also taken over when the
    // user just clicks elsewhere.
    formantScaleEditor.onReturnKey = [this] { applyFormantScaleText(); };
    formantScaleEditor.onFocusLost = [this] { applyFormantScaleText(); };
    ctx.addHidden (formantScaleEditor); // shown and placed by the panel's own layout
}

} // namespace velmora::ui
