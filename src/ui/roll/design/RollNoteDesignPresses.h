#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/roll/design/RollNoteDesignPainter.h"

#include <functional>
#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollNoteDesign;
struct RollContext;

/**
    The Note Design card's presses, drags, releases and wheel turns. While the card is open the roll gives it every
    press and the handler always takes it.

    The frame and fill handler runs its controls in this order, the first hit winning: "Use the Default design",
    "Save as Default", the header band (a left press moves the card), the tabs, then (with "Use the Default design"
    ticked, on an editing control: one undo step leaving it first) the hue square, the hue bar, "Solid",
    "Gradient", "By expression", the fill bar's markers (last to first), the fill bar, the swatch pairs (and the
    recent brush colours), the colour preset grid, SAVED DESIGNS ("+ Save", "OK", a row's delete, a row), then
    the expression and shape handler, then "Cancel" and "Apply"; a press outside the card cancels it. Every press
    that reaches a control ends with the live preview of the fill.

    The expression and shape handler: LINE THICKNESS (the slider row and "Global" / "Custom"), POINT COLOUR,
    WIDTH ("Fixed", "By expression", the sources, the CC lane, the ranges, "Invert"), the six colour sources, the
    pitch mapping, the colour CC lane, GRADIENT PRESETS, "Reset", the gradient editor's handles and bar, and SAVED
    GRADIENTS. Each writes the design targets at once (one undo step unless a drag step), turns "Use the Default
    design" off and refreshes the working copy; none of it is undone by Cancel.

    The controls of the scrolling area count only inside its visible viewport. Message thread only.
*/
class RollNoteDesignPresses
{
public:
    /** What the card needs of the roll beyond its context. */
    class Canvas
    {
    public:
        virtual ~Canvas() = default;

        /** The roll's global note width factor (what a note that follows it shows). */
        virtual float getGlobalNoteWidth() const = 0;

        /** The component the CC lane menus attach to (null: no menu). */
        virtual juce::Component* getMenuTarget() = 0;

        /** A4 in Hz, for the Hz labels of the pitch range. */
        virtual double getReferencePitchHz() const = 0;
    };

    /** Works on the design state and the context (both must outlive it); owns the canvas side. */
    RollNoteDesignPresses (RollNoteDesign& designState, const RollContext& context, std::unique_ptr<Canvas> canvasSide,
                           RollDesignPanelHits& editingControls);
    ~RollNoteDesignPresses();

    RollNoteDesignPainter& getPainter() noexcept { return painter; }
    const NoteDesignCardHits& getHits() const noexcept { return painter.getHits(); }

    /** The roll's paint layer "drawColorPicker": the card over a roll of that size while it is open, the pointer
        lighting what it is over.
    */
    void paint (juce::Graphics& g, juce::Rectangle<float> roll, juce::Point<float> pointer);

    /** The card is open (it takes the pointer). */
    bool isOpen() const noexcept;

    /** A press while the card is open; always taken. */
    void press (juce::Point<float> p, bool rightButton);

    /** A drag step: the card's move, an inner fill stop, the hue square, the hue bar, the line thickness, an
        expression stop or a Global pitch range line (the pitch under the pointer, whole unless ctrl), whichever the
        press started.
    */
    void drag (juce::Point<float> p, bool ctrl = false);

    /** Ends every drag. */
    void release();

    /** A wheel turn over the card scrolls its lower area (60 per unit); false when p is not over the card. */
    bool wheel (juce::Point<float> p, float deltaY);

    /** The pointer shape over the card (the arrow off its controls). */
    juce::MouseCursor cursorAt (juce::Point<float> p) const;

    /** True on one of the card's editing controls (the roll's isOnDesignControl). */
    bool isOnDesignControl (juce::Point<float> p) const;

    /** The CC lane menus' results: the colour lane of the design note (and the selected notes), or width by that
        lane for every target. One undo step each.
    */
    void chooseColourLane (int laneId);
    void chooseWidthLane (int laneId);

    /** The CC lane menu of the colour (or, forWidth, the width) source as the card shows it for the design note,
        its lane ticked; empty without a design note. Its choice goes to applyLaneMenuResult.
    */
    juce::PopupMenu buildLaneMenu (bool forWidth) const;
    void applyLaneMenuResult (bool forWidth, int result);

    /** Sets a bound of the Global pitch range from typed text (a note name such as "C4 +12"); false, and no
        change, when the text is not a pitch.
    */
    bool setPitchRangeBound (bool high, const juce::String& text);

    /** Opens the in-place field over the MIN or MAX chip (Return and a focus loss commit it, Escape drops it). */
    void editDesignRangeBound (bool high);
    /** Ends the in-place field: with commit, its text sets the bound it edits (an invalid text changes nothing);
        the field goes either way. Nothing without a field, so a focus loss after Return commits only once.
    */
    void commitDesignRangeBound (bool commit);
    juce::TextEditor* getDesignRangeField() const noexcept { return designRangeField.get(); }

private:
    RollNoteDesign& design;
    const RollContext& ctx;
    std::unique_ptr<Canvas> canvasSide;
    Canvas& canvas;
    RollDesignPanelHits& editHits;
    RollNoteDesignPainter painter;
    juce::Point<float> panelGrab;
    std::unique_ptr<juce::TextEditor> designRangeField;
    bool designRangeFieldEditsMax = false;

    bool pressFrameAndFill (juce::Point<float> p, bool rightButton);
    bool pressExpressionAndShape (juce::Point<float> p, bool rightButton);
    bool pressWidthControls (juce::Point<float> p);
    bool pressGradientEditor (juce::Point<float> p, bool rightButton);
    bool isEditingControl (juce::Point<float> p) const;

    /** Runs change on every target inside one edit (an undo step when asked and something changed), then turns
        "Use the Default design" off and refreshes the working copy.
    */
    void editTargets (bool undoStep, const std::function<bool (NoteData&)>& change);

    void setLineWidthFromTrack (float x, bool undoStep);
    void dragExpressionStop (float x);
    void showLaneMenu (bool forWidth);
    const NoteData* designNote() const;
};

} // namespace velmora::ui
