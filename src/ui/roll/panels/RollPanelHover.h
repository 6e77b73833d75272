#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/lanes/RollLaneHover.h"

#include "ui/UiNamespace.h"

namespace velmora::model
{
struct NoteData;
} // namespace velmora::model

namespace velmora::ui
{

class RollCanvasLayout;
class RollCursors;
class RollExpressionPanel;
class RollExpressionPanelPainter;
class RollHitTest;
class RollHover;

/**
    The hover walk's place for the expanded expression panel under the notes, asked first by the Pencil
    (and shape tool) canvas: the panel's resize edge, its ruler strip, the header's tabs and buttons (with the
    cards of SNAP, LOCK, REC and SIMP) and the value area, where it marks the velocity stem or the lane point
    under the pointer for the lane views and explains handles, points and segments. Message thread only.
*/
class RollPanelHover
{
public:
    /** Reads the context's document, view, selection and menus; sets the hint line and the card on the pointer
        hover and the marks on the expression panel; the cursors are the canvas's; the ruler strip is the layout's,
        the panel's body the painter's and the velocity stems the hit test's (all must outlive it).
    */
    RollPanelHover (const RollContext& context, RollHover& pointerHover, RollExpressionPanel& expressionPanel,
                    const RollCursors& canvasCursors, const RollCanvasLayout& canvasLayout,
                    const RollExpressionPanelPainter& panelPainter, const RollHitTest& hitTest) noexcept
        : ctx (context)
        , hoverState (pointerHover)
        , panel (expressionPanel)
        , cursors (canvasCursors)
        , canvasLayoutPart (canvasLayout)
        , painter (panelPainter)
        , hits (hitTest)
    {
    }

    /** Sets the cursor, the hint line and the marks for the pointer on the panel. False when the panel is
        collapsed, the pointer lies above it, or a header place hands on to the canvas hover.
    */
    bool hover (const juce::MouseEvent& e);

    /** The tips over one note's pressure, slide or pan curve (tab 1, 2, else pan) in the value area body: a point
        within 10 px (marked in marks) or the curve within 12 px vertically. True when one claimed the pointer.
    */
    bool laneHoverTip (const NoteData& note, int tab, juce::Rectangle<float> body, juce::Point<float> p,
                       RollLaneHover& marks);

    //==============================================================================
    // Texts
    static juce::String rulerHint();
    static juce::String resizeModeHint (int mode); ///< 0 keep, 1 stretch
    static juce::String noteTabHint (int tab); ///< 0 velocity .. 3 pan
    static juce::String ccTabHint();
    static juce::String addLaneHint();
    static juce::String velocitySubTabHint (int subTab); ///< 0 strike, 1 release
    static juce::String tabRowScrollHint();
    static juce::String handleHint();
    static juce::String pointHint();
    static juce::String segmentHint (bool ccLane);

    /** The value area's line before anything under the pointer replaces it. On a note lane it names the Brush,
        the tool that draws the curve by dragging, by its key (brushKey, left out when empty).
    */
    static juce::String bodyHint (int tab, bool hasPrimary, int selectedLanePoints, int selectedNotes,
                                  const juce::String& brushKey = {});

    /** A header button's hint and card. */
    struct ButtonTip
    {
        juce::String hint, title, body, tip;
    };

    enum class StripButton
    {
        snap,
        lock,
        record,
        simplify
    };

    /** on: snapping on, locked or armed (ignored for simplify); simplifyKey: the key text of Simplify. */
    static ButtonTip stripButtonTip (StripButton button, bool on, const juce::String& simplifyKey = "Ctrl+Q");

private:
    bool claim (const juce::String& hint);
    bool hoverHeader (juce::Point<float> p);
    bool hoverBody (juce::Point<float> p, RollLaneHover& marks);

    const RollContext& ctx;
    RollHover& hoverState;
    RollExpressionPanel& panel;
    const RollCursors& cursors;
    const RollCanvasLayout& canvasLayoutPart;
    const RollExpressionPanelPainter& painter;
    const RollHitTest& hits;

    JUCE_DECLARE_NON_COPYABLE (RollPanelHover)
};

} // namespace velmora::ui
