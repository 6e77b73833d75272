#pragma once

#include "model/notes/types/NoteData.h"
#include "model/tools/ArpEngine.h"
#include "ui/tools/SettingsHistory.h"
#include "ui/tools/ToolWidgets.h"
#include "ui/tools/ToolWindowFrame.h"
#include "ui/widgets/GlowButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The Arp tool window ("Arpeggiate"), a self-drawn child of the piano roll: four knobs (rate, gate,
    glide, swing) and five chip rows. Every change re-runs arpeggiateNotes over the source notes and
    hands the result to onPreview; Apply and Cancel end it. The window never edits the pattern.
*/
class ArpDialog : public juce::Component
{
public:
    ArpDialog();

    std::function<void (std::vector<NoteData>)> onPreview;
    std::function<void()> onApply;
    std::function<void()> onCancel;

    double barLength = 4.0; ///< beats per bar; set by the launcher
    std::vector<NoteData> sourceNotes; ///< the selected notes in pattern order

    enum class Knob
    {
        rate,
        gate,
        glide,
        swing
    };

    enum class Row
    {
        type,
        velocity,
        steps,
        expression,
        octaves
    };

    struct HistSnap
    {
        double rate = 0.0, gate = 0.0, glide = 0.0, swing = 0.0;
        int noteType = 0, order = 0, expressionMode = 1, velocityMode = 0, octaves = 1, seed = 42;
    };

    SettingsHistory<HistSnap> history;

    /** Assigns the history's capture and restore to this window's state. */
    void bindHistory();

    double getKnob (Knob) const;
    /** The knob's slider (rotary, vertical drag; a 200-unit drag sweeps its range). */
    juce::Slider& getKnobSlider (Knob) noexcept;
    /** The label under a knob that names it, and the one under that which shows its value. */
    juce::Label& getCaptionLabel (Knob k) noexcept { return captionLabels[(std::size_t) k]; }
    juce::Label& getValueLabel (Knob k) noexcept { return valueLabels[(std::size_t) k]; }
    GlowButton& getApplyButton() noexcept { return applyGlow; }
    GlowButton& getCancelButton() noexcept { return cancelGlow; }
    /** Sets a knob (clamped to its range, whole steps) and regenerates unless told not to. */
    void setKnob (Knob, double value, bool notify = true);

    /** The chosen cell of a row (OCT: the octave count 1..4). */
    int getChoice (Row) const noexcept;
    int getSeed() const noexcept { return seed; }

    /** The step length in beats of a Rate index (0 = one bar; negative counts as 0, above 6 as 6). */
    static double rateBeats (int index, double barLength) noexcept;
    static juce::String rateName (int index);
    static juce::String knobValueText (Knob, double value);

    /** The generator's settings for the current controls. */
    ArpSettings makeSettings() const;

    /** Re-runs the arpeggio and previews it. */
    void regenerate();

    const ArpReport& getLastReport() const noexcept { return lastReport; }

    /** The window's size in base units. */
    static constexpr int baseWidth = 460, baseHeight = 342;

    enum class Hit
    {
        none,
        cancel,
        apply,
        knob,
        chip
    };

    struct HitResult
    {
        Hit what = Hit::none;
        int group = -1; ///< the knob or the row
        int index = -1; ///< the cell within its row
    };

    /** What lies under a point in base units. */
    HitResult hitAt (juce::Point<float> baseUnits) const;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void layOut (float width);
    void choose (Row, int cell);
    void updateValueLabels();

    struct ChipRow
    {
        juce::Rectangle<float> caption;
        std::vector<juce::Rectangle<float>> cells;
        int hovered = -1;
    };

    ArpKnobLookAndFeel knobLook;
    std::array<juce::Slider, 4> knobs;
    std::array<juce::Label, 4> captionLabels, valueLabels;
    std::array<int, 5> choices { 0, 0, 0, 1, 0 }; ///< TYPE, VEL, STEPS, EXPR, OCT cell
    int seed = 42;
    ArpReport lastReport;

    std::array<juce::Rectangle<float>, 4> knobBoxes;
    std::array<ChipRow, 5> rows;
    juce::Rectangle<float> cancelButton, applyButton; ///< the buttons' places in base units
    GlowButton applyGlow { "Apply" }, cancelGlow { "Cancel" };
    juce::Point<float> hoverPoint { -1.0f, -1.0f };

    toolframe::WindowDrag windowDrag;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArpDialog)
};

} // namespace velmora::ui
