#pragma once

#include "model/notes/curves/LfoRender.h"
#include "model/notes/curves/ShapeFiles.h"
#include "ui/tools/LfoDialogModel.h"
#include "ui/tools/shapes/WaveformCanvas.h"
#include "ui/widgets/GlowButton.h"
#include "ui/widgets/WaveformIconButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The cycles slider: while dragged with Shift held, it snaps to whole cycles of at least 1. */
class LfoCyclesSlider : public juce::Slider
{
public:
    LfoCyclesSlider() = default;
    double snapValue (double attemptedValue, DragMode dragMode) override;
};

/** The floating LFO window of the piano roll. It edits one LFO (wave, depth, speed, modes) in its own controls,
    renders it on every change and hands the points to its launcher through onPreview; APPLY, BAKE, DELETE and
    CANCEL only call back. The launcher owns the window, writes the notes and closes it.
*/
class LFODialog
    : public juce::Component
    , public juce::TooltipClient
    , private juce::Timer
{
public:
    LFODialog();
    ~LFODialog() override;

    /** The look of the window's thin sliders: a thin track, the accent fill up to a small thumb that lightens
        while a pointer is over it; always drawn horizontal.
    */
    class ThinSliderLnF : public juce::LookAndFeel_V4
    {
    public:
        int getSliderThumbRadius (juce::Slider&) override;
        void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                               float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                               juce::Slider&) override;
    };

    /** The look of the window's combo box and its pop-up menus: a dark rounded face with an accent chevron. */
    class HouseComboLnF : public juce::LookAndFeel_V4
    {
    public:
        HouseComboLnF();
        void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                           int buttonW, int buttonH, juce::ComboBox&) override;
        juce::Font getComboBoxFont (juce::ComboBox&) override;
        juce::Font getPopupMenuFont() override;
    };

    // Callbacks the launcher sets.
    std::function<void (CurvePointList)> onPreview;
    std::function<void()> onApply, onBake, onDelete, onCancel;
    std::function<void (int)> onShapeChosen;

    //==============================================================================
    /** The key that repeats the last LFO, shown on APPLY (the roll knows its key bindings). */
    void setApplyKeyText (const juce::String& keyText) { controls.applyButton.setKeyHint (keyText); }
    /** The APPLY button's rectangle in the window (a lesson step points at it). */
    juce::Rectangle<int> getApplyButtonBounds() const { return controls.applyButton.getBounds(); }

    void setSpan (double t0, double p0, double t1, double p1);
    void setLfo (const NoteLfo& lfo);
    void loadLfoShape (const NoteLfo& lfo);
    void setBaseCurve (LfoBaseCurve curve);
    /** The note curve the preview is drawn over (empty until set). */
    const LfoBaseCurve& getBaseCurve() const noexcept { return state.baseCurve; }
    void setTempo (double bpm);
    void setEngineRate (double sampleRate, int blockSize);
    void setNoteBeats (double beats);
    void disableFollowMode();
    void hideKeepFixed();
    void setEditingExisting (bool editing);
    void setTargetCount (int count);
    void setMultiTarget (bool multi);
    void setSelectedShape (int index);
    void updateEndModeTexts();
    void updateReadouts();
    bool isSameSpeed() const;

    int scaledWidth() const;
    int scaledHeight() const;

    /** The settings as the controls hold them. */
    lfowindow::Settings getSettings() const;
    int getSelectedShape() const noexcept { return state.selectedShape; }

    //==============================================================================
    /** 0 SHAPE, 1 DEPTH, 2 SPEED. */
    void setPage (int index);
    int getPage() const noexcept { return state.page; }
    WaveformCanvas& currentCanvas();

    /** The buttons' actions, as a click runs them. */
    void chooseShape (int index);
    void chooseEnvelope (int index);
    void nudgeShape (bool right, const juce::ModifierKeys& mods);
    void setSpeedAnchor (int anchor);
    void setSameSpeed (bool sameSpeed);
    void enterCycles (const juce::String& text);
    void enterDepth (const juce::String& text);
    void setCyclesValue (double cycles);
    void setDepthValue (double depth);

    //==============================================================================
    // Presets and the saved-shape library.
    void refreshPresetList();
    void applyPreset (int id);
    void loadPresetFile (int id);
    juce::Result savePresetTo (const juce::File& chosen);
    juce::Result saveCurrentCurve();
    void loadSavedShape (const shapefiles::SavedShapeEntry& entry);

    /** SAVED's menu: a row per saved shape, then "Import shape from file..." (9001) and "Export current shape..."
        (9002). After a row's delete the menu opens again.
    */
    void showSavedShapesMenu();
    static constexpr int importWaveformItem = 9001, exportWaveformItem = 9002;
    /** The menu's result for an item id (0: dismissed). */
    void savedShapesMenuResult (int itemId, const std::vector<shapefiles::SavedShapeEntry>& entries);

    /** Reads a ".vlwav" file into the showing curve; false (nothing changes) when it gives no usable points. */
    bool importWaveformFrom (const juce::File& file);
    /** Writes the showing curve to a ".vlwav" file. */
    juce::Result exportWaveformTo (const juce::File& file);
    juce::StringArray getPresetNames() const;
    juce::String getStatusText() const { return state.statusText; }

    //==============================================================================
    // The settings history (the roll's undo and redo keys step it while the window shows).
    lfowindow::HistSnap captureSnapshot() const;
    void applySnapshot (const lfowindow::HistSnap& snap);
    void commitHistory();
    bool stepHistory (bool undo);

    //==============================================================================
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    juce::String getTooltip() override;
    /** The window's own tooltip at a point (empty where a child control gives its own). */
    juce::String tooltipAt (juce::Point<int> position) const;

    /** +1, -1 or 0 for a press on a grid stepper: the value part steps up (down for the right button), the arrow
        column up in its upper half and down in its lower half.
    */
    int stepperHit (const juce::MouseEvent&, juce::Rectangle<int> stepper) const;

    /** The text of the quick-LFO command's key, shown in the title's tooltip. */
    void setQuickLfoKeyText (const juce::String& keyText) { viewState.quickLfoKeyText = keyText; }

    //==============================================================================
    // The preset view: a grid of preset cards that replaces the editing controls while it is open.
    void togglePresetView();
    bool isPresetViewOpen() const noexcept { return viewState.presetViewOpen; }
    const std::vector<lfowindow::LfoPresetCard>& getPresetCards() const noexcept { return viewState.presetCards; }
    float getPresetScroll() const noexcept { return viewState.presetScroll; }
    int presetCardHeight() const;
    bool isGridLinesByUser() const noexcept { return state.gridLinesByUser; }

    /** The window's controls, in the order they are made (the looks first, so they outlive the controls that
        use them). */
    struct Controls
    {
        ThinSliderLnF thinSliderLook; ///< before the controls that use them, so it outlives them
        HouseComboLnF comboLook;
        WaveformCanvas shapeCanvas, depthCanvas, speedCanvas;
        LfoCyclesSlider cyclesSlider;
        juce::Slider depthSlider;
        juce::Label cyclesCaption, depthCaption, cyclesEntry, depthEntry, speedReadout, rateLabel;
        GlowButton applyButton { "APPLY" }, bakeButton { "BAKE" }, cancelButton { "CANCEL" }, deleteButton { "DELETE" },
            saveButton { "SAVE" }, savedButton { "SAVED" }, plusButton { "+" };
        /** The icon buttons: shapes 0..7 (Sine, Triangle, Saw, Square, Pluck, Dome, Pulse 25%, Sidechain), envelopes
        0..4, edits 0..3 (nudge left, nudge right, mirror, invert). */
        std::array<WaveformIconButton, 8> shapeButtons;
        std::array<WaveformIconButton, 5> envelopeButtons;
        std::array<WaveformIconButton, 4> editButtons; ///< nudge left, nudge right, mirror, invert
        juce::Label nudgeCaption, flipCaption;
        juce::ComboBox presetsBox;
        juce::Array<juce::File> presetFiles; ///< by combo id - 100
    };
    Controls& getControls() noexcept { return controls; }

    /** The rectangles the layout gives the window's own drawn controls. */
    struct Areas
    {
        juce::Rectangle<int> tabs[3], keepFixed[3], sameCycles, sameSpeed, close, title, grip, targetCount, gridLines,
            gridDivisions, presets, presetGrid, envelopeHeading;
        int separatorX = 0, row2Y = 0, headerBottom = 30, footerY = 0;
    };
    const Areas& getAreas() const noexcept { return viewState.areas; }

private:
    /** The settings history and the 100 ms timer that commits the settings to it. */
    struct History : juce::Timer
    {
        lfowindow::SettingsHistory steps;
        std::function<void()> tick;
        void timerCallback() override { tick(); }
    };

    void timerCallback() override;
    void buildControls();
    void configureCanvas (WaveformCanvas& canvas);
    void applyDepthRule (bool fromSlider);
    void refreshRate (double multiplier);
    double selectedSpeedValue() const;
    void updatePageVisibility();
    void setCurvePoints (WaveformCanvas& canvas, CurvePointList points);
    void paintPresetView (juce::Graphics&);
    void drawGridStepper (juce::Graphics&, juce::Rectangle<int>, bool horizontal, int value);
    /** A row of adjacent pills, the selected one filled in its own colour. */
    static void drawPills (juce::Graphics&, const juce::Rectangle<int>* rects, int count, int selected,
                           const char* const* labels, const juce::Colour* colours, const juce::Font& font);
    /** One slider row: caption at the left, value entry at the right edge, the slider between them. */
    void layoutValueRow (juce::Label& caption, juce::Slider& slider, juce::Label& entry, int y);
    bool pressPresetView (juce::Point<int>);

    /** The settings that are not held by a control. */
    struct EditState
    {
        lfowindow::Settings held;
        LfoBaseCurve baseCurve;
        int selectedShape = 0;
        bool gridLinesByUser = false;
        int targetCount = 1;
        bool multiTarget = false;
        bool editingExisting = false;
        int page = 0;
        juce::String statusText;
    };
    EditState state;

    Controls controls;

    /** What the window's own drawn parts show: their rectangles, hovers, the preset view and the title drag. */
    struct ViewState
    {
        Areas areas;
        bool closeHovered = false, presetsHovered = false;
        bool presetViewOpen = false;
        float presetScroll = 0.0f;
        std::vector<lfowindow::LfoPresetCard> presetCards;
        bool draggingWindow = false;
        juce::String quickLfoKeyText;
    };
    ViewState viewState;

    History history;
    std::unique_ptr<juce::FileChooser> chooser;
    juce::ComponentDragger dragger;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LFODialog)
};

} // namespace velmora::ui
