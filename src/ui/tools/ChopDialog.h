#pragma once

#include "model/notes/types/CurvePoint.h"
#include "model/tools/ChopEngine.h"
#include "ui/tools/LFODialog.h"
#include "ui/tools/SettingsHistory.h"
#include "ui/tools/ToolWidgets.h"
#include "ui/tools/shapes/WaveformCanvas.h"
#include "ui/widgets/GlowButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The Chop tool window, a self-drawn child of the piano roll: cuts a note (or a stretch of its pitch curve, the
    region) into SLICES, equal or bunched by the Speed curve, or to a RHYTHM repeated at a rate. The Speed, Gap and
    Velocity curves and the gap shape the pieces; Follow curve decides whether they keep the note's pitch curve.

    The window computes the cut list and the rhythm pieces (every change hands the cut list to onPreview) but never
    writes notes: the launcher reads its settings back into each note's chop. APPLY keeps the chop live, BAKE
    splits the notes, CANCEL (and the close box) takes it back. Ctrl+Z / Ctrl+Y step the settings history.
*/
class ChopDialog
    : public juce::Component
    , public juce::TooltipClient
{
public:
    ChopDialog();
    ~ChopDialog() override;

    std::function<void (std::vector<double>)> onPreview;
    std::function<void()> onApply;
    std::function<void()> onBake;
    std::function<void()> onCancel;

    struct HistSnap
    {
        int mode = 0;
        int slices = 4;
        double gap = 0.1;
        bool followCurve = true;
        double rate = 1.0;
        int selectedRhythm = 0;
        CurvePointList speed, gapCurve, velocity;
    };

    /** The rhythm list shown in RHYTHM mode: one 22-unit row per rhythm, a click selects it. */
    class RhythmListContent : public juce::Component
    {
    public:
        ChopDialog* owner = nullptr;
        int hoveredRow = -1;

        int rowAt (float y) const;
        void paint (juce::Graphics&) override;
        void mouseMove (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseDown (const juce::MouseEvent&) override;
    };

    //==============================================================================
    // Inputs the launcher sets before it shows the window
    bool hasVelocityExpression = false;
    bool showShapeRow = false;
    double regionBeats = 4.0;
    double tempoBpm = 120.0;
    bool wholeEach = true;
    bool followCurve = true;

    // Window state
    int mode = 0; ///< 0 SLICES, 1 RHYTHM
    int curveTab = 0; ///< 0 SPEED, 1 GAP, 2 VELOCITY
    int noteKind = 0; ///< 0 NORM, 1 TRIP, 2 DOT
    int selectedRhythm = 0;
    double rate = 1.0;
    juce::String currentPresetName;
    std::vector<NamedChopRhythm> rhythms; ///< the built-in rhythms, then the user's
    int builtInRhythmCount = 0;
    std::vector<double> lastCuts;

    SettingsHistory<HistSnap> history;

    //==============================================================================
    void setSlices (int n);
    void setGap (double fraction);
    void setRate (double r);
    int getSlices() const;
    double getGapFraction() const; ///< the gap slider / 100
    const CurvePointList& getSpeedPoints() const noexcept { return controls.speedCanvas.points; }
    const CurvePointList& getGapPoints() const noexcept { return controls.gapCanvas.points; }
    const CurvePointList& getVelocityPoints() const noexcept { return controls.velocityCanvas.points; }

    /** The selected rhythm, or null when the index is not valid. */
    const NamedChopRhythm* getSelectedRhythm() const noexcept;

    /** The built-in rhythms, then the user's; lays the list out. */
    void loadRhythmLibrary();

    /** Reads the Rhythms folder again in place of the user rhythms. */
    void loadUserRhythms();

    /** Re-reads the user rhythms, keeping the selected rhythm by name (else the first); regenerates in RHYTHM
        mode.
    */
    void rescanRhythmsKeepingSelection();

    void updateModeVisibility();
    void updateCurveVisibility();

    /** The one change path: marks the history dirty, recomputes the cut list and previews it. */
    void regenerate();

    /** The cut list for the current settings (SLICES: slices + 1 boundaries; RHYTHM: the pieces flattened). */
    std::vector<double> computeCutPositions() const;

    /** The rhythm pieces; empty unless in RHYTHM mode with a valid rhythm. */
    std::vector<ChopRhythm::Piece> computeRhythmSlices() const;

    /** 337 units in SLICES mode, 373 in RHYTHM mode, at the UI scale. */
    int windowHeightForMode() const;

    /** The slice count Divide chip i (0 .. 3) works out to for the region and the note kind. */
    int divideCountFor (int chip) const;

    /** The highlighted Divide chip: the last whose count equals the slice count, -1 when none. */
    int highlightedDivideChip() const;

    /** The info line under the Divide row. */
    juce::String infoLineText() const;

    /** What the value labels do with typed text (invalid text leaves the value and shows it again). */
    void slicesTextEntered (const juce::String& text);
    void gapTextEntered (const juce::String& text);
    void rateTextEntered (const juce::String& text);

    //==============================================================================
    // Chop presets (".vlchop" files in the Chop Presets folder)
    /** The window's settings as a preset (the selected rhythm by name when the index is valid). */
    ChopPreset presetFromWindow() const;

    /** Takes a read preset's settings (a RHYTHM preset's rhythm found by name, the user rhythms re-read once when
        it is missing), names the window after the preset and regenerates.
    */
    void applyPreset (const ChopPreset& preset, const juce::String& presetName);

    /** Reads a preset file and applies it; false (nothing changed) when it is not a preset. */
    bool loadPresetFile (const juce::File& file);

    /** The presets menu's two items after the preset files (whose ids are 1, 2, ...). */
    static constexpr int savePresetMenuId = 9001, openPresetsFolderMenuId = 9002;

    /** The presets menu: one item per file (its name without the extension, ticked when it is the current
        preset's), or the disabled "No presets yet - set up a chop and hit Save"; a separator, "Save current as
        preset..." and "Open presets folder".
    */
    static juce::PopupMenu buildPresetsMenu (const juce::Array<juce::File>& files, const juce::String& currentName);

    /** Shows buildPresetsMenu for the Chop Presets folder's files under the presets button. */
    void openPresetsMenu();

    /** What a presets menu result does: savePresetMenuId saves, openPresetsFolderMenuId opens the folder, 1..n
        loads that file.
    */
    void presetsMenuResult (int result, const juce::Array<juce::File>& files);

    /** How a save asks and reports; by default the "Save Chop Preset" chooser in the Chop Presets folder (save
        mode, with its own overwrite warning), the "Replace preset?" question (OK / Cancel) and the "Couldn't save
        preset" warning. Tests answer them.
    */
    struct PresetPrompts
    {
        /** Asks for the file to save to; an empty File: nothing was chosen. */
        std::function<void (std::function<void (const juce::File& chosen)>)> chooseFile;
        std::function<void (const juce::String& message, std::function<void (bool replace)>)> askReplace;
        std::function<void (const juce::String& message)> showWriteFailure;
    };

    static PresetPrompts makeDefaultPresetPrompts (juce::Component::SafePointer<ChopDialog> window);

    PresetPrompts presetPrompts;

    /** Asks where to save the settings (presetPrompts.chooseFile), then "Replace preset?" when the ".vlchop" the
        chosen name becomes is another file that exists (the chooser warned only about the one it returned).
    */
    void savePresetAs();

    /** Writes the text over the target; names the window after it, or says why it could not (the window's
        showWriteFailure, the default warning once the window has gone: the file is written all the same).
    */
    static void writePresetForWindow (juce::Component::SafePointer<ChopDialog> window, const juce::File& target,
                                      const juce::String& text);

    /** The first rhythm of that name (exact), or -1. */
    int findRhythmByName (const juce::String& name) const;

    /** The Chop key's text, shown on APPLY and in the title's tooltip. */
    void setChopKeyText (const juce::String& keyText);

    /** The Shift snaps of the gap and rate sliders. */
    static double snapGapPercent (double value);
    static double snapRate (double value);

    //==============================================================================
    // Layout, in pixels of the window (made by resized)
    struct Layout
    {
        juce::Rectangle<float> title, closeBox, grip, divideLabel, info, shapeLabel, presets;
        std::array<juce::Rectangle<float>, 2> modeChips, shapeChips;
        std::array<juce::Rectangle<float>, 3> curveTabs, kindChips;
        std::array<juce::Rectangle<float>, 4> divideChips;
        juce::Rectangle<float> followToggle;
        float headerHeight = 0.0f, separatorY = 0.0f;
    };

    const Layout& getLayout() const noexcept { return layout; }

    juce::Slider& getSlicesSlider() noexcept { return controls.slicesSlider; }
    juce::Slider& getGapSlider() noexcept { return controls.gapSlider; }
    juce::Slider& getRateSlider() noexcept { return controls.rateSlider; }
    juce::Label& getSlicesLabel() noexcept { return controls.slicesValue; }
    juce::Label& getGapLabel() noexcept { return controls.gapValue; }
    juce::Label& getRateLabel() noexcept { return controls.rateValue; }
    juce::Label& getVelocityHint() noexcept { return controls.velocityHint; }
    WaveformCanvas& getSpeedCanvas() noexcept { return controls.speedCanvas; }
    WaveformCanvas& getGapCanvas() noexcept { return controls.gapCanvas; }
    WaveformCanvas& getVelocityCanvas() noexcept { return controls.velocityCanvas; }
    GlowButton& getApplyButton() noexcept { return controls.applyButton; }
    GlowButton& getBakeButton() noexcept { return controls.bakeButton; }
    GlowButton& getCancelButton() noexcept { return controls.cancelButton; }
    GlowButton& getScanButton() noexcept { return controls.scanButton; }
    GlowButton& getOpenButton() noexcept { return controls.openButton; }
    GlowButton& getSaveButton() noexcept { return controls.saveButton; }
    juce::Viewport& getRhythmViewport() noexcept { return controls.rhythmViewport; }
    RhythmListContent& getRhythmList() noexcept { return controls.rhythmList; }

    /** Points the list at the window and sizes it to its rows. */
    void layoutRhythmList();

    /** The window's width in base units (the launcher scales it). */
    static constexpr int baseWidth = 360;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void parentHierarchyChanged() override;
    juce::String getTooltip() override;

    /** The tooltip for a pointer at p (window coordinates). */
    juce::String tooltipAt (juce::Point<float> p) const;

private:
    void bindHistory();
    float scale() const;
    void paintChips (juce::Graphics&, float s);
    void updateHover (juce::Point<float> position);

    LFODialog::ThinSliderLnF sliderLook; ///< before the sliders, so it outlives them
    juce::String chopKeyText;

    /** The window's sliders, labels, curve canvases, buttons and rhythm list (children of the window). */
    struct Controls
    {
        MachinedParts::ShiftSnapSlider slicesSlider, gapSlider, rateSlider;
        juce::Label slicesCaption, slicesValue, gapCaption, gapValue, rateCaption, rateValue, velocityHint;
        WaveformCanvas speedCanvas, gapCanvas, velocityCanvas;
        GlowButton applyButton { "APPLY" }, bakeButton { "BAKE" }, cancelButton { "CANCEL" };
        GlowButton scanButton { "SCAN" }, openButton { "OPEN" }, saveButton { "SAVE" };
        juce::Viewport rhythmViewport;
        RhythmListContent rhythmList;
    };
    Controls controls;

    Layout layout;
    /** What the pointer rests on (chips, close box, presets, follow toggle), the open presets menu and a window drag. */
    struct Pointer
    {
        int hoveredMode = -1, hoveredTab = -1, hoveredDivide = -1, hoveredKind = -1;
        bool closeHovered = false, presetsHovered = false, followHovered = false;
        bool presetsMenuOpen = false;
        bool dragging = false;
        juce::ComponentDragger dragger;
    };
    Pointer pointer;
    std::unique_ptr<juce::FileChooser> presetChooser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChopDialog)
};

} // namespace velmora::ui
