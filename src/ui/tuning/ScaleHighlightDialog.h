#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The Scale Highlight window, a self-drawn child of the piano roll: the key root and one of the twelve scales,
    flats or sharps, the scale switches ("Scale", "Lock to Scale", "Predictor", "Fold to Scale", "Name rows 1-7",
    "Lock live input"), the highlight's brightness and, on a 12-step pitch grid, the count of the notes outside the
    scale with "Snap to scale" and "Delete".

    The window keeps no model: its fields are a working copy that the opener fills, every change of the user calls
    onChange so the roll previews it at once, and "Done" (or the close box) calls onDone. The layout is worked out
    at each paint from the size (360 wide at scale 1) and the switches; the mouse handlers test the areas of the
    last layout. Message thread only.
*/
class ScaleHighlightDialog : public juce::Component
{
public:
    ScaleHighlightDialog();
    ~ScaleHighlightDialog() override;

    //==============================================================================
    // Fields set by the opener
    bool scaleHighlight = false; ///< "Scale": the highlight is on
    int scaleRoot = 0; ///< 0..11
    int scaleMode = 0; ///< row of the scale table, 0..11
    bool scaleFlats = false; ///< spell the key and name the root buttons with flats
    bool scalePredictor = false;
    bool scaleLock = false;
    bool liveScaleLock = false;
    bool scaleFold = false;
    bool nameRows = false;
    float brightness = 1.0f; ///< 0..3, shown as 0..300 %
    bool keyGuessed = false; ///< the root and scale shown were guessed from the notes
    bool showOutOfScaleSection = false; ///< the roll's pitch grid has 12 steps

    //==============================================================================
    // Callbacks (an empty one is skipped)
    std::function<void()> onChange;
    std::function<void()> onDone;
    /** How many notes lie outside the key (root, scale row); ofSelection says whether that is of the selection. */
    std::function<int (int root, int scaleRow, bool& ofSelection)> countOutOfScale;
    /** Snaps the notes outside the scale into it (false) or deletes them (true). */
    std::function<void (bool deleteNotes)> fixOutOfScale;
    /** The "Scale" switch changed; the owner resizes the window. */
    std::function<void (bool on)> onScaleToggled;

    //==============================================================================
    /** The window's height at scale 1: 176 with the highlight off, 436 with it on, 488 with the out-of-scale
        section shown too.
    */
    static int heightFor (bool highlightOn, bool outOfScaleSection) noexcept;
    static constexpr int baseWidth = 360;

    /** The window's areas for its current size and switches. Lengths are those of scale 1 times width / 360. */
    struct Layout
    {
        float scale = 1.0f;
        float contentWidth = 0.0f;
        juce::Rectangle<float> title, closeBox, titleBand, subtitle, message;
        juce::Rectangle<float> scaleRow, lockRow; ///< whole rows; their switches lie right of their label columns
        float scaleLabelColumn = 0.0f, lockLabelColumn = 0.0f, labelColumn = 0.0f;
        juce::Rectangle<float> sharpButton, flatButton;
        std::array<juce::Rectangle<float>, 12> rootButtons, scaleButtons;
        std::array<juce::Rectangle<float>, 4> switchRows; ///< Predictor, Fold to Scale, Name rows 1-7, Lock live input
        juce::Rectangle<float> brightnessLabel, brightnessTrack, brightnessValue, brightnessArea;
        juce::Rectangle<float> outOfScaleHeader, snapButton, deleteButton;
        juce::Rectangle<float> doneButton;
    };

    Layout computeLayout() const;

    /** The sentence shown with the highlight off: the guess (when keyGuessed) and the hint. */
    juce::String messageText() const;

    /** The count text of the out-of-scale section: "3 of selection", "0 in pattern". */
    static juce::String countText (int count, bool ofSelection);

    /** The last count the section painted, and whether its buttons act. */
    int getLastCount() const noexcept { return lastCount; }
    bool areActionsEnabled() const noexcept { return actionsEnabled; }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    void changed();
    void setBrightnessFromX (float x);
    bool isPointerArea (juce::Point<float> p) const;

    Layout layout;
    int hoveredRoot = -1, hoveredScale = -1, hoveredAction = -1;
    bool closeHovered = false, doneHovered = false;
    bool actionsEnabled = false;
    int lastCount = 0;
    bool lastOfSelection = false;
    bool draggingBrightness = false, draggingWindow = false;
    juce::ComponentDragger dragger;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScaleHighlightDialog)
};

} // namespace velmora::ui
