#pragma once

#include "editor/VoiceKnob.h"
#include "voice/panel/GlyphButton.h"
#include "voice/panel/VoiceLnF.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <functional>
#include <utility>
#include <vector>

class VelmoraAudioProcessorEditor;
class VelmoraAudioProcessor;
class VoiceTracker;
class InputRecorder;
struct VoicePanelState;

/** The voice-to-MIDI settings panel: seven tabs (CAL, INPUT, TRACK, TUNE, ROUTES, TRIG, OUT) whose controls
    read their values from, and write every change at once to, the input recorder, the live tracker or the
    editor's voice-panel state. The panel keeps no setting of its own except the gain it shows.

    Construction sets every control's value without notification and binds the callbacks afterwards, so
    building the panel changes nothing in the engine (apart from releasing a note the tracker still holds).
*/
class VoiceSettingsComponent
    : public juce::Component
    , public juce::SettableTooltipClient
    , public juce::FileDragAndDropTarget
    , public juce::Timer
{
public:
    static constexpr int numTabs = 7;

    enum Tab
    {
        calTab = 0,
        inputTab,
        trackTab,
        tuneTab,
        routesTab,
        trigTab,
        outTab
    };

    explicit VoiceSettingsComponent (VelmoraAudioProcessorEditor& editor);
    ~VoiceSettingsComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    bool isInterestedInFileDrag (const juce::StringArray&) override { return false; }
    void filesDropped (const juce::StringArray&, int, int) override {}
    void timerCallback() override {}

    /** Shows the controls of one tab (0..6) and hides those of the others. */
    void setTab (int index);
    int getCurrentTab() const noexcept { return currentTab; }
    float getUiScale() const noexcept { return uiScale; }

    /** Keeps the loudness range at least 6 dB wide above a level x (dB): the top rises when needed, the
        floor follows x.
    */
    void anchorLoudnessRangeToGate (float x);

    //==============================================================================
    // Controls (their set-up and actions are in VoicePanelInputTab.cpp and VoicePanelTrackTab.cpp)
    std::array<juce::TextButton, numTabs> tabButtons;
    juce::TextButton waveCardButton, freqCardButton, rollCardButton, wheelCardButton;
    int audioCardMode = 0, pitchCardMode = 0;
    juce::ToggleButton livePreviewToggle, recordOnPlayToggle, previewDuringPlaybackToggle;

    // INPUT
    juce::ToggleButton autoGainToggle;
    VoiceKnob gainKnob { "GAIN" }, lowCutKnob { "LOW CUT" }, highCutKnob { "HIGH CUT" };
    juce::ComboBox curvePresetBox;
    VoiceKnob noteOnKnob { "NOTE ON" }, noteOffKnob { "NOTE OFF" }, levelWindowKnob { "AVERAGING" };
    juce::ComboBox voiceBusBox;
    VoiceKnob quietKnob { "QUIET" }, fullKnob { "FULL" };
    juce::ToggleButton anchorQuietToggle, gateSameToggle;
    juce::Label gainWarningLabel;
    juce::TextButton gainFixButton;
    float shownGainDb = 0.0f, gainWarningLevel = 0.0f, recommendedGainCut = 0.0f;

    // TRACK
    juce::Label styleLabel;
    juce::ComboBox styleBox;
    VoiceKnob splitKnob { "SPLIT" }, releaseKnob { "RELEASE" }, clarityKnob { "CLARITY" }, breathKnob { "BREATH" };
    juce::Label noteEntryLabel;
    juce::ComboBox noteEntryBox;
    VoiceKnob velWindowKnob { "VEL WIN" };
    juce::ToggleButton holdThroughConsonantsToggle, voicelessStartsNotesToggle;

    // TUNE
    juce::Label keyLabel, tunePresetLabel;
    juce::ComboBox keyBox, scaleBox, tunePresetBox;
    VoiceKnob autoTuneKnob { "AUTO-TUNE" }, retuneKnob { "RETUNE" }, pitchSmoothKnob { "SMOOTH" };
    VoiceKnob flexKnob { "FLEX" }, humanizeKnob { "HUMANIZE" };
    VoiceKnob pitchLowKnob { "LOW" }, pitchHighKnob { "HIGH" };

    // OUT
    juce::Label octaveLabel, semitoneLabel;
    juce::Slider octaveSlider, semitoneSlider;
    juce::ToggleButton cc14BitToggle;
    juce::Label printDetailLabel;
    juce::ComboBox printDetailBox;
    juce::Label monitorHeaderLabel, recordHeaderLabel;
    std::array<juce::ToggleButton, 3> monitorToggles;
    juce::ToggleButton recordNotesToggle, recordExpressionToggle, liveTraceToggle, recordSoundHitsToggle;
    juce::ToggleButton plainNotesToggle;
    juce::Label notesModeLabel, switchAtLabel, timingLabel, velocityLabel;
    juce::ComboBox notesModeBox, timingBox, velocitySourceBox;
    juce::Slider switchAtSlider;
    juce::ToggleButton keepInKeyToggle, legatoSwitchToggle, spectrogramToggle;
    bool keyDetectListening = false;

    // ROUTES (in route order: loud, open, jaw, tongue, noise, pitch, growl, reso, bend, clip, punch)
    static constexpr int numRoutes = 11;
    juce::ToggleButton pressureRouteToggle, mouthRouteToggle, jawRouteToggle, tongueRouteToggle, noiseRouteToggle,
        pitchRouteToggle, growlRouteToggle, resoRouteToggle, bendRouteToggle, clipRouteToggle, punchRouteToggle;
    VoiceKnob pressureSmoothKnob { "SMOOTH" }, mouthSmoothKnob { "SMOOTH" }, jawSmoothKnob { "SMOOTH" },
        tongueSmoothKnob { "SMOOTH" }, noiseSmoothKnob { "SMOOTH" }, pitchRouteSmoothKnob { "SMOOTH" },
        growlSmoothKnob { "SMOOTH" }, resoSmoothKnob { "SMOOTH" }, bendSmoothKnob { "SMOOTH" },
        clipSmoothKnob { "SMOOTH" }, punchDecayKnob { "SMOOTH" };
    std::array<juce::Label, numRoutes> routeSmoothLabels;
    std::array<juce::ComboBox, numRoutes> routeTargetBoxes;
    int selectedExpressionRoute = 0;
    juce::ToggleButton noiseInvertToggle;
    juce::Label vowelTuneLabel, vowelLockLabel;
    VoiceKnob vowelTuneKnob { "VOWEL" }, vowelLockKnob { "LOCK" }, dynamicsKnob { "DYNAMICS" };
    juce::TextEditor formantScaleEditor;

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

    /** The tracker's live mutes from the monitor switches, voice input, key listening and record-on-play. */
    void applyMonitorSwitches();

    /** The switch step in beats of a timing item (id 1, free, is 0). */
    static double timingStepBeats (int id) noexcept;

private:
    VelmoraAudioProcessor& processor() const noexcept;
    VoiceTracker& tracker() const noexcept;
    InputRecorder& recorder() const noexcept;
    VoicePanelState& panelState() const noexcept;

    /** The knob rule: range, value without notification, suffix, tooltip; added and shown on its tab. */
    void setupKnob (juce::Slider& knob, double minimum, double maximum, double step, double value,
                    const juce::String& suffix, const juce::String& tooltip, int tab);
    /** The label rule: text and the semi-bold font at 13; added and shown on its tab. */
    void makeLabel (juce::Label& label, const juce::String& text, int tab);
    void addOnTab (juce::Component& control, int tab);
    /** The toggle rule: text, tooltip, state without notification; a click hands the new state to store. */
    void setUpToggle (juce::ToggleButton& toggle, const juce::String& text, const juce::String& tooltip, bool state,
                      std::function<void (bool)> store, int tab);
    /** The toggle rule for a toggle that shows and stores one engine flag. */
    void setUpToggle (juce::ToggleButton& toggle, const juce::String& text, const juce::String& tooltip,
                      std::atomic<bool>& flag, int tab);
    int scaled (float v) const noexcept { return juce::roundToInt (v * uiScale); }

    void setUpTabs();
    void setUpCardButtons();
    void setUpPreviewSwitches();
    void setUpInputTab();
    void setUpInputLinks();
    void setUpTrackTab();
    void setUpTuneTab();
    void setUpOutTab();
    void setUpOutNotes();
    void setUpRoutesTab();
    void updateNoteEntryTooltip();

    VelmoraAudioProcessorEditor* editor;
    float uiScale = 1.0f;
    VoiceLnF voiceLnF;
    juce::TooltipWindow tooltipWindow { nullptr, 500 };
    int currentTab = 1;
    std::vector<std::pair<juce::Component*, int>> tabControls; // each control with the tab that shows it

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VoiceSettingsComponent)
};
