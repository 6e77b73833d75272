#pragma once

#include "processor/plugin/triggers/TriggerRecords.h"
#include "ui/tools/ToolWidgets.h"
#include "ui/widgets/PanelTooltipWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::processor
{
class RollHost;
class TriggerDialogHost;
} // namespace velmora::processor

namespace velmora::ui
{

class TriggerRows;
class TriggerModMatrix;

//==============================================================================
/** The trigger window's colours, derived from the current theme at the start of every paint. */
struct TriggerDialogPalette
{
    juce::Colour background, outline, rowFill, rowFillActive, rowOutline, cellFill, cellOutline, cellShade;
    juce::Colour text, text2, text3, accent, accentText, danger;
    bool lightTheme = false;

    /** The palette of the theme getThemeManager() shows now (message thread). */
    static TriggerDialogPalette fromCurrentTheme();
};

/** A cue row's colour: entry colorIndex mod 8 of the eight row colours (negative indices count from the end). */
juce::Colour triggerRowColour (int colorIndex);

/** A value box: rounded (corner 2) in cellFill, or blended toward rowFillActive when hovered; a 1-pixel cellShade
    line along its top; a 1-pixel outline in the colour, or in cellOutline when that is fully transparent.
*/
void drawTriggerValueCell (juce::Graphics& g, const TriggerDialogPalette& palette, juce::Rectangle<float> r,
                           juce::Colour outline, bool hovered);

/** A section caption in semibold 10 and the accent, an optional note right-aligned in 9.5 and text3, and a rule
    in the outline colour at mid-height between them.
*/
void drawTriggerSectionHeader (juce::Graphics& g, const TriggerDialogPalette& palette, juce::Rectangle<float> r,
                               const juce::String& caption, const juce::String& note);

/** A two-part notched switch (left and right tabs): the selected half in the accent with accentText, the other
    with its hover look and text2; both texts centred in semibold at fontHeight.
*/
void drawTriggerSwitch (juce::Graphics& g, const TriggerDialogPalette& palette, juce::Rectangle<float> r,
                        const juce::String& leftText, const juce::String& rightText, bool rightSelected,
                        juce::Point<float> mouse, float fontHeight);

/** A small card button with hover (makeCardPath single, drawCardBackground). */
void drawTriggerCardButton (juce::Graphics& g, const TriggerDialogPalette& palette, juce::Rectangle<float> r,
                            bool hovered);

//==============================================================================
/** Where the window's controls were drawn by its last paint, in its own coordinates. Every row list has one
    entry per cue, an empty rectangle where that row shows no such control.
*/
struct TriggerDialogHitAreas
{
    juce::Rectangle<float> close, popOut, loopWhileHeld, tieAtLoop, monoPoly, addTrigger, listViewport, modMatrixHeader,
        addRoute;

    struct Row
    {
        juce::Rectangle<float> row, mute, note, oct, name, pattern, remove;
        juce::Rectangle<float> start, end, loopBack, sync, play, after, does, release, pitch, velocity;
    };
    std::vector<Row> rows;
};

//==============================================================================
/**
    The "MIDI Trigger Setup" window of the piano roll: the trigger cues (at most 16) with the key that fires each
    one and how it plays (TriggerRows), the window's options and the MOD MATRIX of live modulation routes
    (TriggerModMatrix). It floats over the roll's right side or sits in its own TriggerPopoutWindow.

    It edits its own copy of the processor's cue list and hands it back through onChange, which the roll
    implements; it writes the key learn, the poly mode and the MOD MATRIX state to the processor directly. Lengths
    are logical pixels: the editor's transform (or the pop-out window's desktop scale) applies the UI scale.
    Hit areas are rebuilt by every paint. Message thread only.
*/
class MidiTriggerDialog
    : public juce::Component
    , public juce::TooltipClient
    , private juce::Timer
{
public:
    static constexpr int maxCues = 16;
    static constexpr float dialogWidth = 400.0f, maxHeight = 500.0f;
    static constexpr float rowHeight = 68.0f, rowPitch = 74.0f;

    MidiTriggerDialog();
    ~MidiTriggerDialog() override;

    //==============================================================================
    // What the roll fills in before it shows the window and reads back from it
    processor::RollHost* processor = nullptr; ///< may be null: the window then works on its own data only
    std::vector<processor::TriggerCue> triggers; ///< the working copy of the processor's cue list
    bool triggerEnabled = false; ///< copied from the processor, handed back unchanged
    bool loopWhileHeld = true, tieAtLoop = false;
    int learnRow = -1; ///< the row learning its key, -1 none
    int justLearnedRow = -1; ///< the row whose key was learned last (outlined green), -1 none
    int selectedRow = -1;
    float listScroll = 0.0f;
    double barOffsetBeats = 0.0; ///< (loop start bar - 1) x beats per bar
    bool poppedOut = false;
    bool draggingWindow = false;

    std::function<void()> onClose, onPopOutToggle, onChange;
    /** The processor's patterns in order, as (id, name). */
    std::function<std::vector<std::pair<int, juce::String>>()> getPatternList;
    /** The roll's ruler selection, else the selected notes' span, else (-1, -1). */
    std::function<std::pair<double, double>()> getSelectionRange;

    //==============================================================================
    /** Width 400, height min (500, mod section + max (1, cues) x 74 + 94 + 24), keeping the position. */
    void updateSize();
    /** The MOD MATRIX section's height: 64 closed or without a processor, min (120, 30 x routes) + 94 open. */
    int getModSectionHeight() const;
    /** The processor's beats per bar (numerator x 4 / denominator); 4 without one. */
    double getBeatsPerBar() const;
    /** The beat unit in quarter notes (4 / denominator); 1 without a processor. */
    double getBeatUnit() const;
    /** A beat as bar:beat with one decimal after barOffsetBeats (the first beat of bar 1 reads 1:1.0). */
    juce::String formatBarBeat (double beats) const;
    /** Sets learnRow and hands it to the processor's key learn (-1 stops it). */
    void setLearnRow (int row);
    /** Calls onChange, then repaints. */
    void notify();

    /** The processor's trigger side, or null (no processor, or one without it). */
    processor::TriggerDialogHost* getTriggerHost() const;
    /** Whether the MOD MATRIX shows (a trigger side and its open flag). */
    bool isModMatrixOpen() const;

    const TriggerDialogHitAreas& getHitAreas() const noexcept { return hits; }
    /** The palette and mouse position of the current (or last) paint. */
    const TriggerDialogPalette& getPalette() const noexcept { return palette; }
    juce::Point<float> getPaintMouse() const noexcept { return paintMouse; }
    /** The lesson anchors: "trigkey" the first row's note cell, "trigpat" its pattern button; else empty. */
    juce::Rectangle<int> getTutorialAnchor (const juce::String& name) const;

    TriggerRows& getRows() noexcept { return *rows; }
    TriggerModMatrix& getModMatrix() noexcept { return *modMatrix; }

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    bool keyPressed (const juce::KeyPress& key) override;
    juce::String getTooltip() override;
    /** The tooltip of the control under a point (empty over none). */
    juce::String getTooltipAt (juce::Point<float> p) const;

    /** One step of the 66 ms timer (bar offset, key learn result, route learn result, repaint). */
    void timerTick();

    /** Stops the timer and forgets the processor: a closed window waiting to be deleted asks it nothing more. */
    void detachFromProcessor() noexcept
    {
        stopTimer();
        processor = nullptr;
    }

private:
    friend class TriggerRows;
    friend class TriggerModMatrix;

    void timerCallback() override { timerTick(); }
    void paintHeader (juce::Graphics& g);
    /** Draws the options row; returns its bottom (62, or 88 when the MONO/POLY switch moved down). */
    float paintOptions (juce::Graphics& g);
    void paintModMatrixHeader (juce::Graphics& g, float y);
    void updateHoverCursor (juce::Point<float> p);

    VoiceStyle::TipLnF tipLook;
    PanelTooltipWindow tooltipWindow { *this, 600 };
    juce::ComponentDragger dragger;
    TriggerDialogHitAreas hits;
    TriggerDialogPalette palette;
    juce::Point<float> paintMouse;
    std::unique_ptr<TriggerRows> rows;
    std::unique_ptr<TriggerModMatrix> modMatrix;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiTriggerDialog)
};

//==============================================================================
/** The trigger window's own desktop window, "MIDI Triggers - Velmora": a native title bar with only a close
    button, not resizable, always on top while "detachedSynthOnTop" is on, drawn at the user's UI scale. It shows
    the window as content it does not own; its close button calls onClose (the roll docks the window again).
*/
class TriggerPopoutWindow : public juce::DocumentWindow
{
public:
    TriggerPopoutWindow();

    std::function<void()> onClose;

    void closeButtonPressed() override;
    float getDesktopScaleFactor() const override;

private:
    float uiScale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TriggerPopoutWindow)
};

/** Makes the pop-out window showing content (not owned, sized to fit); its close button calls onClose. */
std::unique_ptr<TriggerPopoutWindow> createTriggerPopoutWindow (juce::Component& content,
                                                                std::function<void()> onClose);

} // namespace velmora::ui
