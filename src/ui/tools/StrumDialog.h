#pragma once

#include "model/notes/types/CurvePoint.h"
#include "ui/tools/SettingsHistory.h"
#include "ui/tools/shapes/WaveformCanvas.h"
#include "ui/widgets/GlowButton.h"
#include "ui/widgets/PitchPointSliderLookAndFeel.h"
#include "ui/widgets/WaveformIconButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The Strum tool window ("Strum Generator"), a child of the piano roll: how the starts inside each selected chord
    are staggered (Amount in beats, Direction Up / Down / Random, End Mode Maintain / Extend and a timing shape
    across the chord). It holds settings only and calls onPreview after every change; the roll's Strum launcher
    writes the notes. Apply and Cancel only call back.
*/
class StrumDialog : public juce::Component
{
public:
    StrumDialog();
    ~StrumDialog() override;

    std::function<void()> onPreview;
    std::function<void()> onApply;
    std::function<void()> onCancel;

    int direction = 0; ///< 0 Up, 1 Down, 2 Random
    int endMode = 0; ///< 0 Maintain, 1 Extend
    double amount = 0.125; ///< the spread across a chord, in beats
    bool amountFree = false; ///< the amount came from the slider: no amount preset is lit
    double tempoBpm = 120.0;
    int seed = 42; ///< the seed of the Random direction
    int shapePreset = 0;

    struct HistSnap
    {
        int direction = 0;
        int endMode = 0;
        double amount = 0.125;
        bool amountFree = false;
        int seed = 42;
        CurvePointList shape;
        int shapePreset = 0;
    };

    SettingsHistory<HistSnap> history;

    /** The window's size in base units. */
    static constexpr int baseWidth = 480, baseHeight = 430;

    /** The amount presets' values in beats and their labels. */
    static constexpr std::array<double, 6> amountPresets { 0.03125, 0.0625, 0.125, 0.25, 0.5, 1.0 };

    /** A time in ms as the amount label shows it: "63ms", "1.0s", "1.25s", "12.0s". */
    static juce::String amountTimeText (double milliseconds);

    /** The amount as a time at the window's tempo, in the amount value label; repaints. */
    void updateAmountLabel();

    /** Lights shape preset button index (0..2) alone. */
    void selectShapePreset (int index);

    /** The controls, as their clicks run them. */
    void chooseDirection (int index);
    void chooseEndMode (int index);
    void chooseAmountPreset (int index);
    void chooseShapePreset (int index);

    /** The text of the key bound to the roll's Strum command, shown after the title. */
    void setStrumKeyText (const juce::String& keyText);

    /** Whether amount preset i is lit. */
    bool isAmountPresetLit (int index) const noexcept;

    const CurvePointList& getShape() const noexcept { return shapeCanvas.points; }

    juce::Slider& getAmountSlider() noexcept { return amountSlider; }
    juce::Label& getAmountLabel() noexcept { return amountValue; }
    WaveformCanvas& getShapeCanvas() noexcept { return shapeCanvas; }
    WaveformIconButton& getShapePresetButton (int index) noexcept { return shapeButtons[(std::size_t) index]; }
    GlowButton& getApplyButton() noexcept { return applyButton; }
    GlowButton& getCancelButton() noexcept { return cancelButton; }

    // The drawn cells, laid out by resized
    juce::Rectangle<float> getDirectionCell (int index) const noexcept { return directionCells[(std::size_t) index]; }
    juce::Rectangle<float> getEndModeCell (int index) const noexcept { return endModeCells[(std::size_t) index]; }
    juce::Rectangle<float> getAmountPresetCell (int index) const noexcept { return presetCells[(std::size_t) index]; }
    const std::array<float, 3>& getDividerYs() const noexcept { return dividerY; }

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    void bindHistory();
    void changed();
    void loadShapePoints (CurvePointList points);

    PitchPointSliderLookAndFeel sliderLook; ///< before the slider, so it outlives it
    juce::String strumKeyText;

    WaveformCanvas shapeCanvas;
    std::array<WaveformIconButton, 3> shapeButtons;
    juce::Label amountCaption, amountValue;
    juce::Slider amountSlider;
    GlowButton applyButton { "Apply" }, cancelButton { "Cancel" };

    std::array<juce::Rectangle<float>, 3> directionCells;
    std::array<juce::Rectangle<float>, 2> endModeCells;
    std::array<juce::Rectangle<float>, 6> presetCells;
    float directionRowY = 64.0f;
    juce::Rectangle<float> endModeCaption;
    std::array<float, 3> dividerY { 218.0f, 264.0f, 310.0f };
    juce::ComponentDragger dragger;
    bool dragging = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StrumDialog)
};

} // namespace velmora::ui
