#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The count-based Simplify window, a child of the piano roll: how many points (2 up to maxTarget) the pressure,
    slide or pan curves of the selected notes, or one CC lane, may keep. It reduces nothing itself: onChange gets every
    new target, Apply and Enter call onApply, Cancel, the close cross and Esc call onCancel.

    The "Remove Beziers" and "Round to Semitone" toggles are shown as they stand for every reduction this window
    makes, and take no press: the reduction keeps no handles (so the first is always on), and these curves run from
    0 to 1, not in semitones (so the second never applies). Each says why in its tooltip.

    Lengths are in units of the UI scale (setUiScale); the hit rectangles are in units too.
*/
class SimplifyDialog
    : public juce::Component
    , public juce::TooltipClient
{
public:
    SimplifyDialog();
    ~SimplifyDialog() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    juce::String getTooltip() override;

    /** The tooltip at a point in units: the reason a toggle takes no press, over that toggle. */
    juce::String tooltipAt (juce::Point<float> units) const;

    std::function<void (int)> onChange;
    std::function<void()> onApply;
    std::function<void()> onCancel;

    int target = 8; ///< points to keep, 2..maxTarget
    int maxTarget = 64; ///< the slider's largest target
    int noteCount = 0; ///< notes under simplify (1 for a lane)
    int totalPoints = 0; ///< their points in all
    static constexpr bool removeBeziers = true; ///< the reduction keeps no handles
    static constexpr bool roundToSemitone = false; ///< these curves are not in semitones

    static constexpr int baseWidth = 340, baseHeight = 196;

    /** The slider's target at a mouse x (in units): onChange and a repaint when it differs from target. */
    void setTargetFromX (float x);

    /** The subtitle: "N points on 1 note" or "N points across M notes". */
    juce::String subtitleText() const;

    struct HitRects
    {
        juce::Rectangle<float> close, slider, removeBeziers, roundToSemitone, apply, cancel;
    };

    const HitRects& getHitRects() const noexcept { return hits; }

    /** Lays the hit rectangles out for the current width (paint does it too). */
    void layOut();

    void setUiScale (float newScale);
    float getUiScale() const noexcept { return scale; }

private:
    juce::Point<float> toUnits (juce::Point<float> pixels) const noexcept { return pixels / scale; }
    float widthUnits() const noexcept { return (float) getWidth() / scale; }
    void paintToggle (juce::Graphics&, juce::Rectangle<float> row, const juce::String& label, bool on) const;

    bool sliderDrag = false;
    bool windowDrag = false;
    juce::Point<int> dragMouseStart, dragWindowStart;
    juce::Point<float> hover { -1.0f, -1.0f };
    HitRects hits;
    float scale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SimplifyDialog)
};

} // namespace velmora::ui
