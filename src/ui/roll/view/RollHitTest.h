#pragma once

#include <juce_graphics/juce_graphics.h>

#include "model/notes/types/NoteData.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/pointer/RollGestureQueries.h"
#include "ui/roll/view/RollNoteGeometry.h"

#include <utility>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollExpressionPanel;
class RollLfoEdit;
class RollNotePainter;

/**
    Hit testing of the working copy under the context's view: notes, pitch points and their handles, curve
    segments, end and stack badges, pitch LFOs with their rails and depth handles, and the velocity stems of the
    expression panel. Reads the document, the
    view, the selection, the tool and the key; changes nothing but the LFO rails' remembered sides. Message thread
    only.
*/
class RollHitTest
{
public:
    /** Each part must outlive it: the pitch LFO edited on the canvas (its boxes and the rails' placement it
        remembers), the gesture under way, the note painter (its label scale and line width), the canvas component
        (its width) and the expression panel.
    */
    RollHitTest (const RollContext& context, const RollLfoEdit& lfoEditPart, RollGestureQueries gestureState,
                 const RollNotePainter& notePainterPart, const juce::Component& canvasComponent,
                 const RollExpressionPanel& expressionPanel) noexcept
        : ctx (context)
        , lfoEdit (lfoEditPart)
        , gesture (gestureState)
        , notePainter (notePainterPart)
        , canvas (canvasComponent)
        , exprPanel (expressionPanel)
    {
    }

    //==============================================================================
    // Notes, pitch points and badges (-1 / (-1, -1) when nothing is hit)

    /** Indices of the working-copy notes that may reach within margin px of x, in the working copy's order. */
    std::vector<int> notesNear (float x, float margin) const;

    /** True for a note attached to another while the settings hide attached notes. */
    bool isNoteHiddenAttached (const NoteData& note) const;

    /** The id of the note under (x, y): the primary note first, then selected notes, then the lowest pitch, the
        latest start and the shortest; ghosted notes only when asked.
    */
    int noteIndexAt (float x, float y, bool bodyOnly = false, bool includeGhosted = false) const;

    /** The id of the note whose start edge lies under (x, y), selected notes first; -1 when none. */
    int noteStartEdgeAt (float x, float y) const;
    bool noteContains (const RollViewport& view, const NoteData& note, float x, float y, bool bodyOnly) const;
    int pitchPointAt (const RollViewport& view, int noteId, float x, float y, bool& isInHandle) const;
    bool handlesShown (const NoteData& note, int index) const;
    std::pair<int, int> pitchPointHit (float x, float y) const;
    std::pair<int, int> segmentHit (float x, float y) const;

    /** The pitch segment under a pitch LFO's wave (the plain curve, without the LFO), within 12 px. */
    std::pair<int, int> curveSegmentHit (float x, float y) const;
    bool curveEndBadgeRect (const RollViewport& view, const NoteData& note, juce::Rectangle<float>& badge,
                            juce::Rectangle<float>& hitRect) const;
    int nearestEndBadgeAt (float x, float y) const;
    int endBadgeAt (float x, float y) const;
    int noteBadgeAt (float x, float y) const;
    bool isPitchCellOccupied (double pitch, double beat) const;

    //==============================================================================
    // Pitch LFOs (lfo = index into note.lfos)
    bool isLfoRailBelow (const NoteData& note, int lfo) const;
    bool lfoRailPeak (const RollViewport& view, const NoteData& note, int lfo, float& x, float& y, double& t) const;
    bool lfoRail (const RollViewport& view, const NoteData& note, int lfo, float& x0, float& x1, float& y) const;
    float lfoBandEdgeY (const RollViewport& view, const NoteData& note, int lfo, float x) const;
    bool lfoDepthHandle (const RollViewport& view, const NoteData& note, int lfo, float& x, float& top,
                         float& bottom) const;
    std::pair<int, int> pitchLfoAt (float x, float y) const;
    std::pair<int, int> activePitchLfoAt (float x, float y) const;
    std::pair<int, int> lfoDepthHandleAt (float x, float y) const;
    bool isLfoHighlighted (const NoteData& note, int lfo) const;
    bool isOverActiveLfoZone (float x, float y) const;

    //==============================================================================
    // Velocity stems of the expression panel
    /** The note whose velocity stem lies within 10 px of x (selected notes only while some are), or -1. */
    int velocityStemAtX (float x) const;

    /** The note whose velocity stem top lies near (x, y) in the panel's body, selected notes first, or -1. */
    int velocityStemAt (float x, float y) const;

private:
    const RollContext& ctx;
    const RollLfoEdit& lfoEdit;
    RollGestureQueries gesture;
    const RollNotePainter& notePainter;
    const juce::Component& canvas;
    const RollExpressionPanel& exprPanel;
};

} // namespace velmora::ui
