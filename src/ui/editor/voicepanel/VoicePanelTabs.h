#pragma once

#include "ui/editor/voicepanel/VoiceKnob.h"
#include "ui/editor/voicepanel/VoicePanelContext.h"

#include <array>
#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace VoiceStyle
{
class LinkLnF;
} // namespace VoiceStyle

/** The INPUT tab: input gain and filters, the curve preset, the note gate and the loudness range, and the
    voice bus. Each control writes the recorder, the tracker or the editor's panel state at once.
*/
class VoicePanelInputTab
{
public:
    explicit VoicePanelInputTab (VoicePanelContext& context);
    ~VoicePanelInputTab();

    /** Keeps the loudness range at least 6 dB wide above a level x (dB): the top rises when needed, the
        floor follows x.
    */
    void anchorLoudnessRangeToGate (float x);

    float getShownGainDb() const noexcept { return shownGainDb; }

    juce::ToggleButton autoGainToggle;
    VoiceKnob gainKnob { "GAIN" }, lowCutKnob { "LOW CUT" }, highCutKnob { "HIGH CUT" };
    juce::ComboBox curvePresetBox;
    VoiceKnob noteOnKnob { "NOTE ON" }, noteOffKnob { "NOTE OFF" }, levelWindowKnob { "AVERAGING" };
    juce::ComboBox voiceBusBox;
    VoiceKnob quietKnob { "QUIET" }, fullKnob { "FULL" };
    /** The chain-link look of the two link toggles (declared before them so that it outlives them). */
    std::unique_ptr<VoiceStyle::LinkLnF> linkLnF;
    juce::ToggleButton anchorQuietToggle, gateSameToggle;
    juce::Label gainWarningLabel;
    juce::TextButton gainFixButton;

private:
    void setUpLinks();

    VoicePanelContext& ctx;
    float shownGainDb = 0.0f;
};

/** The TUNE tab: the key and scale the tracker corrects towards, the correction presets and knobs, and the
    trusted pitch range.
*/
class VoicePanelTuneTab
{
public:
    explicit VoicePanelTuneTab (VoicePanelContext& context);

    /** The key and scale boxes into the editor's choice: "Roll" follows the piano roll; a root with a scale
        (Chromatic: every pitch class) is what the tracker corrects towards from now on.
    */
    void applyTuneKey();
    /** The pitch classes above the root of a scale box item (1 Chromatic .. 8 Pent Minor). */
    static std::uint16_t scaleMaskOf (int scaleId) noexcept;
    /** The five correction knobs' values (AUTO-TUNE, RETUNE, FLEX, HUMANIZE, SMOOTH) of a preset box item (1..6);
        false for any other id.
    */
    static bool tunePresetValues (int id, double (&values)[5]) noexcept;

    juce::Label keyLabel, tunePresetLabel;
    juce::ComboBox keyBox, scaleBox, tunePresetBox;
    /** The preset box item whose values the five knobs were last set to (0: none yet). A pick from the box's list
        reaches its onChange a turn of the message loop later: until then the knobs still hold what they held.
    */
    int appliedTunePresetId = 0;
    VoiceKnob autoTuneKnob { "AUTO-TUNE" }, retuneKnob { "RETUNE" }, pitchSmoothKnob { "SMOOTH" };
    VoiceKnob flexKnob { "FLEX" }, humanizeKnob { "HUMANIZE" };
    VoiceKnob pitchLowKnob { "LOW" }, pitchHighKnob { "HIGH" };
    juce::Label tuneBindLabel;
    juce::ComboBox tuneBindBox;
    juce::TextButton tuneBindLearnButton;

private:
    void setUpTuneBind();
    void keepRangeInEditor();
    void applyTuneBind (int id);

    VoicePanelContext& ctx;
};

/** The TRACK tab: how the live tracker starts, holds and ends notes. */
class VoicePanelTrackTab
{
public:
    /** The Talk style switches auto-tune off, so the tab shows that on the TUNE tab's knob. */
    VoicePanelTrackTab (VoicePanelContext& context, VoicePanelTuneTab& tune);

    juce::Label styleLabel;
    juce::ComboBox styleBox;
    VoiceKnob splitKnob { "SPLIT" }, releaseKnob { "RELEASE" }, clarityKnob { "CLARITY" }, breathKnob { "BREATH" };
    juce::Label noteEntryLabel;
    juce::ComboBox noteEntryBox;
    VoiceKnob velWindowKnob { "VEL WIN" };
    juce::ToggleButton holdThroughConsonantsToggle, voicelessStartsNotesToggle;

private:
    void updateNoteEntryTooltip();

    VoicePanelContext& ctx;
    VoicePanelTuneTab& tuneTab;
};

/** The ROUTES tab: the eleven expression routes (switch, smoothing and target each, in route order: loud,
    open, jaw, tongue, noise, pitch, growl, reso, bend, clip, punch), the vowel controls, the noise invert and
    the dynamics of the loudness measurement.
*/
class VoicePanelRoutesTab
{
public:
    static constexpr int numRoutes = 11;

    explicit VoicePanelRoutesTab (VoicePanelContext& context);

    /** A route's toggle and SMOOTH knob by route index (0..10). */
    juce::ToggleButton& routeToggle (int route) noexcept;
    VoiceKnob& routeSmoothKnob (int route) noexcept;
    /** The target box of a route (its place in routeTargetBoxes follows the route table). */
    juce::ComboBox& routeTargetBox (int route) noexcept;
    /** The MIDI target an item of a route target box stores: -1 pressure, 74 slide, else a CC. */
    static int routeTargetForItem (int id) noexcept;
    /** Fills a route target box and selects the item of a stored target (CC76 for one not listed). */
    static void fillRouteTargetBox (juce::ComboBox& box, int target);
    /** The typed body size, clamped to 0.25..4, into the tracker; shown again with two decimals. */
    void applyFormantScaleText();

    /** The route last switched (the one the route editor shows). */
    int getSelectedRoute() const noexcept { return selectedRoute; }
    void selectRoute (int route) noexcept { selectedRoute = juce::jlimit (0, numRoutes - 1, route); }
    /** After a route's toggle changed the selection: the route editor follows. */
    std::function<void()> onSelectionChanged;

    juce::ToggleButton pressureRouteToggle, mouthRouteToggle, jawRouteToggle, tongueRouteToggle, noiseRouteToggle,
        pitchRouteToggle, growlRouteToggle, resoRouteToggle, bendRouteToggle, clipRouteToggle, punchRouteToggle;
    VoiceKnob pressureSmoothKnob { "SMOOTH" }, mouthSmoothKnob { "SMOOTH" }, jawSmoothKnob { "SMOOTH" },
        tongueSmoothKnob { "SMOOTH" }, noiseSmoothKnob { "SMOOTH" }, pitchRouteSmoothKnob { "SMOOTH" },
        growlSmoothKnob { "SMOOTH" }, resoSmoothKnob { "SMOOTH" }, bendSmoothKnob { "SMOOTH" },
        clipSmoothKnob { "SMOOTH" }, punchDecayKnob { "SMOOTH" };
    std::array<juce::Label, numRoutes> routeSmoothLabels;
    std::array<juce::ComboBox, numRoutes> routeTargetBoxes;
    juce::ToggleButton noiseInvertToggle;
    juce::Label vowelTuneLabel, vowelLockLabel;
    VoiceKnob vowelTuneKnob { "VOWEL" }, vowelLockKnob { "LOCK" }, dynamicsKnob { "DYNAMICS" };
    juce::TextEditor formantScaleEditor;

private:
    VoicePanelContext& ctx;
    int selectedRoute = 0;
};

/** The OUT tab: transposition, what is heard live and what a take prints, print detail, MPE bends or plain
    notes with their switching rules, velocity and 14-bit controllers.
*/
class VoicePanelOutTab
{
public:
    explicit VoicePanelOutTab (VoicePanelContext& context);

    /** The tracker's live mutes from the monitor switches, voice input, key listening and record-on-play. */
    void applyMonitorSwitches();

    /** The rule of applyMonitorSwitches, for the editor while no panel is open: notes and routes play only while
        voice input is on and the key detector does not listen.
    */
    static void applyMonitorRule (const VoicePanelState& state, VoiceTracker& tracker, bool keyDetectListening);

    /** While the key detector listens, the voice plays no notes or routes. */
    void setKeyDetectListening (bool listening);

    /** The Notes / Expression / Sound hits menu of the Monitor (monitor) or the Record set, at a panel area. */
    void showOutputSwitchMenu (bool monitor, juce::Rectangle<int> area);
    /** The monitor's (or the recording's) Notes / Expression / Sound hits switches, ticked while on. */
    juce::PopupMenu buildOutputSwitchMenu (bool monitor) const;
    /** Flips switch item (1..3) of the Monitor or the Record set; any other item does nothing. */
    void toggleOutputSwitch (bool monitor, int item);

    /** The switch step in beats of a timing item (id 1, free, is 0). */
    static double timingStepBeats (int id) noexcept;

    /** A CAPTURE card's press: its output's (0 Notes, 1 Expression, 2 Sound hits) switches move Off, Monitor,
        Record, Both, Off.
    */
    void cycleCaptureCard (int card);

    juce::Label octaveLabel, semitoneLabel;
    juce::Slider octaveSlider, semitoneSlider;
    juce::ToggleButton cc14BitToggle;
    juce::Label printDetailLabel;
    juce::ComboBox printDetailBox;
    juce::Label monitorHeaderLabel, recordHeaderLabel;
    std::array<juce::ToggleButton, 3> monitorToggles;
    juce::ToggleButton recordNotesToggle, recordExpressionToggle, liveTraceToggle, recordSoundHitsToggle, polishToggle;
    juce::ToggleButton plainNotesToggle;
    juce::Label notesModeLabel, switchAtLabel, timingLabel, velocityLabel;
    juce::ComboBox notesModeBox, timingBox, velocitySourceBox;
    juce::Slider switchAtSlider;
    juce::ToggleButton keepInKeyToggle, legatoSwitchToggle, spectrogramToggle;

private:
    void setUpNotes();

    VoicePanelContext& ctx;
    bool keyDetectListening = false;
};

} // namespace velmora::ui
