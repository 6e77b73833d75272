#pragma once

#include "ui/editor/VoicePanelState.h"
#include "ui/editor/voicepanel/VoicePanelCalTab.h"
#include "ui/editor/voicepanel/VoicePanelGeometry.h"
#include "ui/editor/voicepanel/VoicePanelKeyDetect.h"
#include "ui/editor/voicepanel/VoicePanelLayout.h"
#include "ui/editor/voicepanel/VoicePanelRoundTrip.h"
#include "ui/editor/voicepanel/VoicePanelRouteSlots.h"
#include "ui/editor/voicepanel/VoicePanelSourceStrip.h"
#include "ui/editor/voicepanel/VoicePanelTabs.h"
#include "ui/editor/voicepanel/VoicePanelTrigTab.h"
#include "ui/voice/panel/GlyphButton.h"
#include "ui/voice/panel/VoiceLnF.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class VelmoraAudioProcessorEditor;

/** The voice-to-MIDI settings panel: seven tabs (CAL, INPUT, TRACK, TUNE, ROUTES, TRIG, OUT) whose controls
    read their values from, and write every change at once to, the input recorder, the live tracker or the
    editor's voice-panel state. The panel keeps no setting of its own except the gain it shows. Each tab is
    an owned part (VoicePanelTabs.h) sharing the panel's context; the panel itself is the frame around them.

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

    /** A response curve on the unit square (input level along x, output along y): 2 to 12 points with a bend
        per segment. Every change of shape is sampled into a 33-value table for its owner and mirrored into a
        bound point list, so the shape outlives the panel.
    */
    class CurvePad : public juce::Component
    {
    public:
        static constexpr int tableSize = 33;

        CurvePad();

        /** Five points (bend 0), then published. */
        void setPoints (const float (&xs)[5], const float (&ys)[5]);
        /** The identity line. */
        void resetToDefault();
        /** Mirrors an outside list: an empty one takes these points, a filled one replaces them (published). */
        void bindPoints (std::vector<CurvePadPoint>* list);
        /** The curve's output at an input x (clamped to 0..1). */
        float evaluate (float x) const noexcept;
        /** Copies the points into the bound list, then hands the sampled table to onCurveChanged. */
        void publish();
        const std::vector<CurvePadPoint>& getPoints() const noexcept { return points; }

        std::function<void (const float*, int)> onCurveChanged;
        std::function<float()> getInputLevel, getHoldLevel;
        std::function<bool()> isHoldActive;
        std::function<float (int)> getThreshold;
        std::function<void (int, float)> setThreshold;
        bool showAxisTitles = false;

    private:
        std::vector<CurvePadPoint> points;
        std::vector<CurvePadPoint>* boundPoints = nullptr;
    };

    /** A segment's shape at t (0..1): a straight line at bend 0, starting slowly above 0 and quickly below. */
    static float bendShape (float t, float bend) noexcept;

    explicit VoiceSettingsComponent (VelmoraAudioProcessorEditor& editor);
    ~VoiceSettingsComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    bool isInterestedInFileDrag (const juce::StringArray&) override { return false; }
    void filesDropped (const juce::StringArray&, int, int) override {}
    void timerCallback() override;

    /** Shows the controls of one tab (0..6) and hides those of the others. */
    void setTab (int index);
    int getCurrentTab() const noexcept { return currentTab; }
    float getUiScale() const noexcept { return uiScale; }

    /** Keeps the loudness range at least 6 dB wide above a level x (dB) (see the INPUT tab). */
    void anchorLoudnessRangeToGate (float x) { inputPart.anchorLoudnessRangeToGate (x); }

    /** The tracker's live mutes from the monitor switches, voice input, key listening and record-on-play. */
    void applyMonitorSwitches() { outPart.applyMonitorSwitches(); }

    /** The tab parts with their controls. */
    VoicePanelInputTab& input() noexcept { return inputPart; }
    VoicePanelTrackTab& track() noexcept { return trackPart; }
    VoicePanelTuneTab& tune() noexcept { return tunePart; }
    VoicePanelRoutesTab& routes() noexcept { return routesPart; }
    VoicePanelOutTab& out() noexcept { return outPart; }
    VoicePanelKeyDetect& keyDetect() noexcept { return keyDetectPart; }
    VoicePanelRouteSlots& routeSlots() noexcept { return routeSlotsPart; }
    VoicePanelRoundTrip& roundTrip() noexcept { return roundTripPart; }
    VoicePanelTrigTab& trig() noexcept { return trigPart; }
    VoicePanelCalTab& cal() noexcept { return calPart; }
    VoicePanelSourceStrip& source() noexcept { return sourcePart; }

    /** The controls a tab shows, in the order they were made. */
    std::vector<juce::Component*> controlsOfTab (int tab) const { return context.controlsOfTab (tab); }
    /** The editor's voice-panel state the controls work on. */
    VoicePanelState& getPanelState() const noexcept { return context.panelState(); }
    /** What the last layout pass placed for the paint. */
    const VoicePanelGeometry& getGeometry() const noexcept { return geometry; }
    /** The placement functions and the height fit of the layout pass. */
    VoicePanelLayout& layout() noexcept { return layoutPart; }
    /** "C major", "F# minor", ... */
    static juce::String keyName (const SungKey& key);
    /** The voice preset files the preset box lists, sorted by name. */
    const juce::Array<juce::File>& getPresetFiles() const noexcept { return presetFiles; }

    //==============================================================================
    // The frame: tab strip, card buttons and the preview switches
    std::array<juce::TextButton, numTabs> tabButtons;
    juce::TextButton waveCardButton, freqCardButton, rollCardButton, wheelCardButton;
    juce::ToggleButton livePreviewToggle, recordOnPlayToggle, previewDuringPlaybackToggle;
    juce::ComboBox presetBox;
    juce::TextButton savePresetButton;
    /** The input envelope curve (with the note gate on it) and one response curve per expression route. */
    CurvePad inputCurvePad;
    std::array<CurvePad, 11> routeCurvePads;

    /** The curve preset box's point set onto the input curve. */
    void applyCurvePreset();

    /** What the AUDIO card (0 wave, 1 spectrum) and the PITCH card (0 roll, 1 wheel) show. */
    int getAudioCardMode() const noexcept { return audioCardMode; }
    int getPitchCardMode() const noexcept { return pitchCardMode; }

private:
    void setUpTabs();
    void setUpCardButtons();
    void setUpPreviewSwitches();
    void setUpPresets();
    void setUpCurvePads();
    void bindCurvePads();
    /** The input runs while the panel is open: live when the preview is on, else (standalone) for the meters. */
    void ensureVoiceInputRunning();
    void paintBusStatus (juce::Graphics&);
    void paintHeightGrip (juce::Graphics&);
    void paintInputMeter (juce::Graphics&);
    void paintKeyResults (juce::Graphics&);
    int scaled (float v) const noexcept { return context.scaled (v); }

    VelmoraAudioProcessorEditor* editor;
    float uiScale = 1.0f;
    VoiceLnF voiceLnF;
    juce::TooltipWindow tooltipWindow { nullptr, 500 };
    int currentTab = 1;
    int audioCardMode = 0, pitchCardMode = 0;

    VoicePanelContext context;
    VoicePanelInputTab inputPart;
    VoicePanelTuneTab tunePart;
    VoicePanelTrackTab trackPart;
    VoicePanelRoutesTab routesPart;
    VoicePanelOutTab outPart;
    VoicePanelKeyDetect keyDetectPart;
    VoicePanelRouteSlots routeSlotsPart;
    VoicePanelRoundTrip roundTripPart;
    VoicePanelTrigTab trigPart;
    VoicePanelCalTab calPart;
    VoicePanelSourceStrip sourcePart;

    VoicePanelGeometry geometry;
    VoicePanelLayout layoutPart { *this, geometry };
    juce::Array<juce::File> presetFiles;
    std::int64_t lastSenderBlocks = 0;
    int senderQuietTicks = 0, deviceNameTicks = 0;
    bool busSenderAlive = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VoiceSettingsComponent)
};

} // namespace velmora::ui
