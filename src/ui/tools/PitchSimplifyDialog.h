#pragma once

#include "model/notes/curves/NoteCurveSimplify.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The pitch Simplify window, a child of the piano roll: it edits one PitchSimplifySettings record (MUSICAL or
    GEOMETRIC, CURVE FIT, a strength preset or slider and, under ADVANCED, the pitch quantize, LEVELS ONLY, the time
    snap and its reach) and shows what the owner's last preview did. It computes nothing: every control calls
    onChange, and the owner runs the simplification, writes the notes and fills the stat fields. APPLY and Enter
    call onApply; CANCEL, the close cross and Esc call onCancel.

    Lengths are in units of the UI scale (setUiScale); the hit rectangles are in units too.
*/
class PitchSimplifyDialog : public juce::Component
{
public:
    PitchSimplifyDialog();
    ~PitchSimplifyDialog() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;

    PitchSimplifySettings settings;
    std::function<void()> onChange;
    std::function<void()> onApply;
    std::function<void()> onCancel;

    int timeSnapIndex = 0; ///< 0 off, 1..5: 1/32, 1/16, 1/8, 1/4, 1/2
    double reachFraction = 0.5; ///< REACH slider 0..1 (of half a grid step)

    // The owner's results of the last preview
    int statNotes = 0;
    int statPointsBefore = 0;
    int statPointsAfter = 0;
    double statMaxCents = 0.0;
    double statRmsCents = 0.0;

    double edoStep = 1.0; ///< one pitch-grid step in semitones
    bool edoMode = false; ///< the roll uses an equal-division grid other than 12

    /** Whether the ADVANCED section shows; shared by every pitch window of the process, never saved. */
    static bool advancedOpen;

    /** The window's height in pixels at the current UI scale: 308 units with ADVANCED open, else 216. */
    /** The window's height at a UI scale (1 inside the editor, whose transform holds the scale). */
    static int preferredHeight (float uiScale);

    /** The window's width in units as the owner places it. */
    static constexpr int baseWidth = 440;

    /** timeSnapIndex and reachFraction from settings (after the owner copied a saved record in), then
        applyTimeSnapChoice.
    */
    void syncTimeSnapFromSettings();

    /** The time grid and reach of settings from timeSnapIndex and reachFraction. */
    void applyTimeSnapChoice();

    /** The quantize choice that settings.quantizeStep names: 0 off, -1 when no choice matches. */
    int quantizeIndex() const;

    /** The label of quantize choice index ("OFF" below 0, the last label past the end). */
    juce::String quantizeLabel (int index) const;

    /** How many quantize choices the grid offers (five, or three on an equal-division grid), and their steps. */
    int numQuantizeChoices() const noexcept { return edoMode ? 3 : 5; }
    double quantizeChoiceStep (int index) const noexcept;

    /** Repaints and calls onChange. */
    void notifyChanged();

    /** The time grid in beats of a time-snap entry (0 for off). */
    static double timeSnapGridOf (int index) noexcept;

    // The texts the window shows
    juce::String toleranceText() const;
    juce::String reachText() const;
    juce::String pointsBeforeText() const;
    juce::String pointsAfterText() const;
    juce::String deviationText() const;
    juce::String advancedSummary() const;

    /** The deviation colour: amber above 25 cents, else slate. */
    juce::Colour deviationColour() const noexcept;

    /** The preset segment lit by the strength (0 LEAN, 1 BALANCED, 2 DETAIL), -1 for none. */
    int presetIndex() const noexcept;

    /** The rectangles paint stores and the mouse handlers test, in units. */
    struct HitRects
    {
        juce::Rectangle<float> close, apply, cancel, curveFit, levelsOnly, advanced, strengthTrack, reachTrack;
        std::array<juce::Rectangle<float>, 2> mode;
        std::array<juce::Rectangle<float>, 3> preset;
        std::array<juce::Rectangle<float>, 6> quantize;
        std::array<juce::Rectangle<float>, 6> timeSnap;
    };

    const HitRects& getHitRects() const noexcept { return hits; }

    /** Lays the hit rectangles out for the current width and ADVANCED state (paint does it too). */
    void layOut();

    void setUiScale (float newScale);
    float getUiScale() const noexcept { return scale; }

private:
    juce::Point<float> toUnits (juce::Point<float> pixels) const noexcept { return pixels / scale; }
    float widthUnits() const noexcept { return (float) getWidth() / scale; }
    void setSliderFromX (int slider, float x);
    void toggleAdvanced();
    void paintContent (juce::Graphics&);

    int sliderDrag = 0; ///< 0 none, 1 STRENGTH, 2 REACH
    bool windowDrag = false;
    juce::Point<int> dragMouseStart, dragWindowStart;
    juce::Point<float> hover { -1.0f, -1.0f };
    HitRects hits;
    float scale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PitchSimplifyDialog)
};

} // namespace velmora::ui
