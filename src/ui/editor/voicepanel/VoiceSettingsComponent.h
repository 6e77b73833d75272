#pragma once

#include "ui/editor/voicepanel/VoicePanelCalTab.h"
#include "ui/editor/voicepanel/VoicePanelFileInput.h"
#include "ui/editor/voicepanel/VoicePanelFileView.h"
#include "ui/editor/voicepanel/VoicePanelGeometry.h"
#include "ui/editor/voicepanel/VoicePanelKeyDetect.h"
#include "ui/editor/voicepanel/VoicePanelLayout.h"
#include "ui/editor/voicepanel/VoicePanelPainting.h"
#include "ui/editor/voicepanel/VoicePanelPointer.h"
#include "ui/editor/voicepanel/VoicePanelRoundTrip.h"
#include "ui/editor/voicepanel/VoicePanelRouteSlots.h"
#include "ui/editor/voicepanel/VoicePanelSignalCards.h"
#include "ui/editor/voicepanel/VoicePanelSounds.h"
#include "ui/editor/voicepanel/VoicePanelSourceStrip.h"
#include "ui/editor/voicepanel/VoicePanelState.h"
#include "ui/editor/voicepanel/VoicePanelStatus.h"
#include "ui/editor/voicepanel/VoicePanelTabs.h"
#include "ui/editor/voicepanel/VoicePanelTrigTab.h"
#include "ui/voice/panel/GlyphButton.h"
#include "ui/voice/panel/VoiceLnF.h"
#include "ui/widgets/PanelTooltipWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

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
        bound point list, so the shape outlives the panel. It draws itself with the live input travelling along
        the curve and, where the owner gives them, the two note-gate thresholds and the held output.

        Mouse: a press moves the nearest point there (inner points snap to eighths, 0.02 clear of their
        neighbours), the diamonds bend a segment, the threshold lines and labels drag; a right click deletes an
        inner point or straightens a segment; a double click inserts a point (up to 12) or puts one back on the
        diagonal. Drawing: VoicePanelCurvePadPaint.cpp.
    */
    class CurvePad
        : public juce::Component
        , private juce::Timer
    {
    public:
        static constexpr int tableSize = 33;
        static constexpr int maxPoints = 12;

        CurvePad();
        ~CurvePad() override;

        /** Five points (bend 0), then published. */
        void setPoints (const float (&xs)[5], const float (&ys)[5]);
        /** The identity line. */
        void resetToDefault();
        /** Mirrors an outside list: an empty one takes these points, a filled one replaces them (published). */
        void bindPoints (std::vector<CurvePadPoint>* list);
        /** The curve's output at an input x (clamped to 0..1). */
        float evaluate (float x) const noexcept;
        /** The input at which the curve first reaches y: 0 when it starts at or above y, 1 when it never does. */
        float inputForOutput (float y) const noexcept;
        /** Copies the points into the bound list, then hands the sampled table to onCurveChanged. */
        void publish();
        const std::vector<CurvePadPoint>& getPoints() const noexcept { return points; }

        /** The plot (the pad less the meter strip and, with axis titles, their margins) and its mapping. */
        juce::Rectangle<float> plotArea() const noexcept;
        juce::Point<float> toScreen (float x, float y) const noexcept;
        float xFromScreen (float px) const noexcept;
        float yFromScreen (float py) const noexcept;
        /** The point (or segment, at its bend diamond) nearest to pos within radius pixels; -1 for none. */
        int nearestPoint (juce::Point<float> pos, float radius) const noexcept;
        int nearestBendHandle (juce::Point<float> pos, float radius) const noexcept;
        /** Where a segment's bend diamond sits. */
        juce::Point<float> bendHandle (int segment) const noexcept;
        /** The SNAP / FREE switch in the plot's bottom right corner. */
        juce::Rectangle<float> snapToggleBox() const noexcept;
        /** The hit boxes of the ON and OFF threshold labels, as the last paint placed them. */
        juce::Rectangle<float> thresholdLabelBox (int i) const noexcept
        {
            return thresholdLabelBoxes[(size_t) (i & 1)];
        }
        float getPeakLevel() const noexcept { return peakLevel; }

        void paint (juce::Graphics&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void mouseDoubleClick (const juce::MouseEvent&) override;

        std::function<void (const float*, int)> onCurveChanged;
        std::function<float()> getInputLevel, getHoldLevel;
        std::function<bool()> isHoldActive;
        std::function<float (int)> getThreshold;
        std::function<void (int, float)> setThreshold;
        bool snapToGrid = true;
        bool showAxisTitles = false;

    private:
        void timerCallback() override;
        /** The dragged point follows a position: y always, x only for inner points, snapped and kept apart. */
        void moveDraggedPoint (juce::Point<float> pos);
        bool hasThresholds() const noexcept { return getThreshold != nullptr && setThreshold != nullptr; }
        float thresholdLineY (int i) const;
        void paintThresholds (juce::Graphics&, juce::Rectangle<float> plot, juce::Point<float> mouse);
        void paintOperatingPoint (juce::Graphics&, juce::Rectangle<float> plot, float level);
        void paintMeterAndTitles (juce::Graphics&, juce::Rectangle<float> plot, float level);
        void recordPaintedPoints();

        std::vector<CurvePadPoint> points;
        std::vector<CurvePadPoint>* boundPoints = nullptr;
        std::array<juce::Rectangle<float>, 2> thresholdLabelBoxes;
        int draggedThreshold = -1, draggedPoint = -1, draggedBendSegment = -1;
        float bendAtDragStart = 0.0f, mouseYAtDragStart = 0.0f;
        float peakLevel = 0.0f;
    };

    /** The live vowel map of the VOWEL card (VoicePanelVowelMap.h). */
    class VowelMap;

    /** A segment's shape at t (0..1): a straight line at bend 0, starting slowly above 0 and quickly below. */
    static float bendShape (float t, float bend) noexcept;

    /** The row under the INPUT page that stands for the latest take (VoicePanelTakeDragRow.h). */
    class TakeDragRow;

    explicit VoiceSettingsComponent (VelmoraAudioProcessorEditor& editor);
    ~VoiceSettingsComponent() override;

    void paint (juce::Graphics&) override;
    /** The route list's fades, over the rows' controls. */
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override { pointerPart.mouseDown (e); }
    void mouseMove (const juce::MouseEvent& e) override { pointerPart.mouseMove (e); }
    void mouseExit (const juce::MouseEvent& e) override { pointerPart.mouseExit (e); }
    void mouseDrag (const juce::MouseEvent& e) override { pointerPart.mouseDrag (e); }
    void mouseUp (const juce::MouseEvent& e) override { pointerPart.mouseUp (e); }
    void mouseDoubleClick (const juce::MouseEvent& e) override { pointerPart.mouseDoubleClick (e); }
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool isInterestedInFileDrag (const juce::StringArray& files) override
    {
        return VoicePanelFileInput::isInterestedInFileDrag (files);
    }
    void filesDropped (const juce::StringArray& files, int x, int y) override
    {
        fileInputPart.filesDropped (files, x, y);
    }
    void timerCallback() override;

    /** Shows the controls of one tab (0..6) and hides those of the others. */
    void setTab (int index);
    int getCurrentTab() const noexcept { return currentTab; }
    float getUiScale() const noexcept { return uiScale; }

    /** Keeps the loudness range at least 6 dB wide above a level x (dB) (see the INPUT tab). */
    void anchorLoudnessRangeToGate (float x) { inputPart.anchorLoudnessRangeToGate (x); }

    /** The tracker's live mutes from the monitor switches, voice input, key listening and record-on-play. */
    void applyMonitorSwitches() { outPart.applyMonitorSwitches(); }

    /** The knob help texts (what a knob does, its lowest and highest settings and a tip), once per panel. */
    void applyKnobHelpTexts();
    /** A control's tooltip in the help form: the description, "Lowest: ", "Highest: " and "TIP: " lines. */
    static void setRangedTooltip (juce::SettableTooltipClient& control, const juce::String& description,
                                  const juce::String& lowest, const juce::String& highest,
                                  const juce::String& tip = {});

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
    /** The TRIG page's sound pads: the grid, the hit flash, diagnostics, GUARD from two hits, pad samples. */
    VoicePanelSounds& trigSounds() noexcept { return soundsPart; }
    VoicePanelCalTab& cal() noexcept { return calPart; }
    VoicePanelSourceStrip& source() noexcept { return sourcePart; }
    VoicePanelPointer& pointer() noexcept { return pointerPart; }
    /** The signal cards' views: scope, spectrum, pitch roll and wheel. */
    VoicePanelSignalCards& signalCards() noexcept { return signalCardsPart; }
    VowelMap& vowelMap() noexcept { return *vowelMapLive; }
    VoicePanelStatus& status() noexcept { return statusPart; }
    VoicePanelFileInput& fileInput() noexcept { return fileInputPart; }
    VoicePanelFileView& fileView() noexcept { return fileViewPart; }

    /** The controls a tab shows, in the order they were made. */
    std::vector<juce::Component*> controlsOfTab (int tab) const { return context.controlsOfTab (tab); }
    /** The editor's voice-panel state the controls work on. */
    VoicePanelState& getPanelState() const noexcept { return context.panelState(); }
    /** What the last layout pass placed for the paint. */
    const VoicePanelGeometry& getGeometry() const noexcept { return geometry; }
    /** The placement functions and the height fit of the layout pass. */
    VoicePanelLayout& layout() noexcept { return layoutPart; }
    /** "C major", "F# minor", ... */
    static juce::String keyName (const KeyCandidate& key);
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
    /** The latest take: dragged out as a file, opened by a double click, trashed by the source strip's Trash. */
    std::unique_ptr<TakeDragRow> takeRow;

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
    void setUpTakeRow();
    /** The input runs while the panel is open: live when the preview is on, else (standalone) for the meters. */
    struct Painter;
    /** A press on the top strip's switches or the OUT page's CAPTURE cards; false when it hit none. */

    VelmoraAudioProcessorEditor* editor;
    float uiScale = 1.0f;
    VoiceLnF voiceLnF;
    PanelTooltipWindow tooltipWindow { *this, 500 };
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
    VoicePanelPointer pointerPart;
    VoicePanelSignalCards signalCardsPart;
    std::unique_ptr<VowelMap> vowelMapLive;
    VoicePanelStatus statusPart;
    VoicePanelFileInput fileInputPart;

    VoicePanelGeometry geometry;
    VoicePanelFileView fileViewPart { context, *this, geometry, sourcePart };
    VoicePanelLayout layoutPart { *this, geometry };
    VoicePanelSounds soundsPart { context, trigPart, geometry };
    juce::Array<juce::File> presetFiles;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VoiceSettingsComponent)
};

} // namespace velmora::ui
