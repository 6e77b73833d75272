#pragma once

#include <array>
#include <cstddef>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The Design panel's sliders that a release commits to the settings: each slider's live value and whether
    it was dragged since the last commit, and which of the panel's two toggles changed.

    The panel fills the values in while it is dragged; commitDesignSliders() writes the dragged ones under the current
    theme's name.
*/
class RollDesignSliders
{
public:
    enum Slider
    {
        gridTone,
        notesDepth,
        shadowOpacity,
        shadowDistance,
        curveNotesDepth,
        noteThickness,
        pointSize,
        notesStrength,
        curveNotesStrength,
        curveRoundEnds,
        sliderCount
    };

    /** One slider: its live value and whether it was dragged since the last commit. */
    struct Value
    {
        float value = 0.0f;
        bool dragged = false;
    };

    const Value& get (Slider slider) const noexcept { return values[(std::size_t) slider]; }
    void set (Slider slider, Value newValue) noexcept { values[(std::size_t) slider] = newValue; }

    /** Marks toggle 0 or 1 of the panel as changed: the next commit saves the settings once more. */
    void markToggleChanged (int toggle) noexcept;

    /** Writes every dragged slider to the settings under the current theme's name (saving after each
        write), then clears the dragged flags; a changed panel toggle saves once more.
    */
    void commitDesignSliders();

private:
    std::array<Value, sliderCount> values {};
    std::array<bool, 2> toggleChanged {};
};

} // namespace velmora::ui
