#pragma once

#include "ui/rack/canvas/LoomworkCanvas.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The canvas's editing of card values: the minus, plus and typed number of the copies box and the steppers,
    and the rows (toggles and chips clicked, the DRY/WET slider set, knobs and value boxes dragged, any row
    reset by a double-click). It keeps the pressed row, the row under the pointer and the one number editor
    that may be open, and reports every change through the canvas's callbacks by card id. Cards are named by
    their index in the canvas's card list; the canvas sets them again after each rebuild. Message thread only.
*/
class LoomworkCanvas::ValueEdit
{
public:
    explicit ValueEdit (LoomworkCanvas&);
    ~ValueEdit();

    /** The row under a screen point, topmost card first (card -1: none; none below zoom 0.35). */
    Hit rowAt (juce::Point<float> screenPoint) const;

    /** A press on the copies box or a stepper, then on a row; true when it was theirs. */
    bool pressStepper (const juce::MouseEvent&);
    bool pressRow (const juce::MouseEvent&);

    /** A drag and a release while a row is pressed; true when a row was pressed. */
    bool dragRow (const juce::MouseEvent&);
    bool releaseRow (const juce::MouseEvent&);

    /** A double-click on a row other than a chip row resets it; true when the pointer was on a row. */
    bool doubleClickRow (juce::Point<float> screenPoint);

    /** Follows the pointer: the hovered row (repainting the cards whose hover changed). */
    void updateHover (juce::Point<float> screenPoint);

    /** The cursor over the hovered row (the normal cursor when none). */
    juce::MouseCursor hoverCursor (juce::Point<float> screenPoint) const;

    /** The number editor: at most one, over a screen area, committing on Return and focus loss, cancelled by
        Escape; only the first of these acts, and the editor is removed after the event that closed it. */
    void openNumberEditor (juce::Rectangle<int> screenArea, float fontSize, const juce::String& allowed, int maxLength,
                           const juce::String& text, juce::Colour accent,
                           std::function<void (const juce::String&)> onCommit);
    void commitInlineEditor();
    void cancelInlineEditor();
    void deleteRowEditorLater();

    Hit rowPress; ///< card and row of a pressed row
    float rowLastY = 0.0f; ///< the pointer y of the last row step
    juce::Point<float> rowPressPoint;
    Hit hoveredRow; ///< card and row under the pointer
    std::unique_ptr<juce::TextEditor> inlineEditor;
    bool inlineEditorDone = false;

private:
    void setRowMix (const Card&, int row, float x);
    LoomworkCanvas& canvas;
    std::function<void (const juce::String&)> commitAction;

    JUCE_DECLARE_NON_COPYABLE (ValueEdit)
};

} // namespace velmora::ui
