#pragma once

#include "ui/roll/pointer/RollGestureQueries.h"
#include <juce_gui_basics/juce_gui_basics.h>

#include "model/notes/types/NoteData.h"
#include "processor/plugin/midi/RecordingPreview.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/paint/RollNotePainter.h"
#include "ui/roll/view/RollViewport.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollHover;
class RollNoteLayerCanvas;
class RollNotePictures;

/**
    The note layer of the paint pass: collects the visible notes every paint and paints them in order with
    the guide lines under them and the markers over them (pitch points, duplicate marks, solo, chop ranges, end
    grips, old positions, hold rings), through the note painter. Keeps the per-paint note lists and the
    duplicate marks of the selection. Message thread only.
*/
class RollNoteLayer
{
public:
    /** Reads the context's document, view, selection, tools, playback and processor link, the gesture's drags
        and holds and the hover's marks, paints through the note painter into the note pictures' layer, and
        reads the rest of the canvas through its side (all must outlive it).
    */
    RollNoteLayer (const RollContext& context, RollGestureQueries gestureState, const RollHover& hoverState,
                   RollNotePainter& notePainter, RollNotePictures& notePictures,
                   const RollNoteLayerCanvas& canvasSide) noexcept
        : ctx (context)
        , gesture (gestureState)
        , hover (hoverState)
        , painter (notePainter)
        , pictures (notePictures)
        , canvas (canvasSide)
    {
    }

    /** Paints every note of the working copy with the guide lines under them and the markers over them,
        inside the note area (and the reveal clip). Leaves the graphics state as it found it.
    */
    void drawNotes (juce::Graphics& g);

    /** In reveal mode while playing, clips to the part of the note area left of the play position.
        True when it clipped; false when it applied no clip.
    */
    bool applyRevealClip (juce::Graphics& g);

    /** The paint order of notes: higher pitch first, then the earlier start, then the longer note. */
    static bool comparePaintOrder (const NoteData* a, const NoteData* b) noexcept;

    /** Finds the duplicate notes: two notes sounding within 0.35 semitone of each other over the same time (one
        covering the other's whole span within a 32nd of a beat at each end), and which of them lies on top. Runs
        again only when the working notes or the selection changed.
    */
    void updateSelectionInfo();

    /** The same scan without the cache: the notes covered by a duplicate into hiddenIds, the notes that cover one
        and are not covered themselves into coveringIds (both emptied first).
    */
    static void findDuplicates (const std::vector<NoteData>& notes, const RollSelection& selection,
                                std::set<int>& hiddenIds, std::set<int>& coveringIds);

    /** Whether note a lies on top of note b (their selection and their indices in the working notes): a selected
        note over an unselected one, then the lower note number, the later start, the shorter note, the later index.
    */
    static bool stacksAbove (const NoteData& a, bool aSelected, std::size_t aIndex, const NoteData& b, bool bSelected,
                             std::size_t bIndex) noexcept;

    /** Notes covered by a duplicate, and the notes that cover at least one and are not covered themselves. */
    std::set<int> hiddenDuplicateIds;
    std::set<int> coveringDuplicateIds;
    /** The inputs of the last duplicate scan (working notes' version, selection); all bits set before the first. */
    std::uint64_t duplicateScanHash = ~std::uint64_t {};

    /** The dots of one note's pitch points (nothing for a ghosted note, a note without points, or an
        unsoloed note while soloActive).
    */
    void drawPitchPoints (juce::Graphics& g, const NoteData& note, const RollNotePainter::PointLayout& layout,
                          bool soloActive);

    /** The pitch-curve offset that wins the one shared pitch wheel at a beat (0 when nothing sounds). */
    static double sharedBendOffsetAt (const std::vector<NoteData>& noteList, double beat);

    /** A band along the pitch the note really gets on a shared pitch wheel, when that departs from its own curve. */
    void drawPitchWheelConflicts (juce::Graphics& g, const NoteData& note, const std::vector<NoteData>& noteList);

    /** The progress ring of a press-and-hold on a point of layer 0 (pitch), 1 (expression) or 2 (CC lanes). */
    void drawHoldRing (juce::Graphics& g, int layer);

    std::vector<const NoteData*> layerUnselected; ///< visible notes, rebuilt every paint (capacity kept)
    std::vector<const NoteData*> layerSelected;

    void drawNoteBaselines (juce::Graphics& g, const juce::Rectangle<float>& area);
    void drawLfoBaseCurves (juce::Graphics& g);
    void collectVisibleNotes (juce::Graphics& g, const juce::Rectangle<float>& area);
    void paintNoteList (juce::Graphics& g, const std::vector<const NoteData*>& list, bool selected, bool lfoPreview);
    void drawDuplicateMarks (juce::Graphics& g, const std::vector<const NoteData*>& list);
    void drawSoloNotes (juce::Graphics& g, const std::vector<const NoteData*>& soloList);
    void drawChopRanges (juce::Graphics& g);
    void drawEndGrips (juce::Graphics& g);
    void drawOldPositionOutlines (juce::Graphics& g);
    void clipToNoteLayer (juce::Graphics& g);
    bool isSoloActive() const noexcept;

private:
    /** Everything the note layer's image shows beyond the note pictures' context, hashed (never 0): the layer
        composed under a key is composited as it is by the next frame with that key.
    */
    std::uint64_t computeLayerKey() const;

    /** The Equation window's preview notes: their outlines filled and dashed in green, whatever the theme. */
    void drawEquationPreview (juce::Graphics& g);

    /** The notes being recorded, over the others: each shown slot at least 0.01 beats long, with its pitch,
        pressure and slide so far. */
    void drawRecordingTraces (juce::Graphics& g, const processor::RecordingPreviewSlots* slots);

    const RollContext& ctx;
    RollGestureQueries gesture;
    const RollHover& hover;
    RollNotePainter& painter;
    RollNotePictures& pictures;
    const RollNoteLayerCanvas& canvas;

    JUCE_DECLARE_NON_COPYABLE (RollNoteLayer)
};

/**
    What the note layer reads of the canvas beyond its context: the canvas's bounds, the view switches the
    keys set (dot size, hidden points, reveal), the previews of the LFO and Expression tool windows, the end
    grip boxes, the timing tools' old positions, the hold clock and the expression panel's body. The canvas
    implements it. Message thread only.
*/
class RollNoteLayerCanvas
{
public:
    virtual ~RollNoteLayerCanvas() = default;

    /** The canvas's own bounds. */
    virtual juce::Rectangle<int> noteLayerBounds() const = 0;

    /** The pitch-point dot size in pixels. */
    virtual float noteLayerPointSize() const noexcept = 0;

    /** True while the pitch points are hidden. */
    virtual bool noteLayerPointsHidden() const noexcept = 0;

    /** True in reveal mode (notes right of the play position stay hidden while playing). */
    virtual bool noteLayerRevealMode() const noexcept = 0;

    /** The transient mark's beat (negative: unset). */
    virtual double noteLayerTransientMarkBeat() const noexcept = 0;

    /** True while the LFO window is open on a note. */
    virtual bool noteLayerLfoWindowShown() const = 0;

    /** The LFO window's preview per note id. */
    virtual const std::map<int, std::vector<NoteLfo>>& noteLayerLfoPreviews() const = 0;

    /** The notes the Expression tool would change while its window shows (nullptr: it doesn't show). */
    virtual const std::set<int>* noteLayerExpressionPlan() const = 0;

    /** The colour of the Expression tool window's lane. */
    virtual juce::Colour noteLayerExpressionColour() const = 0;

    /** The end grip of a note and the box its hit test uses; false when the note has none. */
    virtual bool noteLayerEndGrip (const NoteData& note, juce::Rectangle<float>& box,
                                   juce::Rectangle<float>& hitBox) const = 0;

    /** The notes of a timing tool as they were before it moved them (nullptr: no tool shows them). */
    virtual const std::vector<NoteData>* noteLayerOldPositions() const = 0;

    /** The clock the point holds are timed by, in milliseconds. */
    virtual juce::uint32 noteLayerHoldNow() const = 0;

    /** The expression panel's body (lane point holds are drawn in it). */
    virtual juce::Rectangle<float> noteLayerExpressionPanelBounds() const = 0;

    /** The notes the open Equation window would place (empty while it is closed), and a count that moves on
        whenever they change.
    */
    virtual const std::vector<NoteData>& noteLayerEquationPreview() const
    {
        static const std::vector<NoteData> none;
        return none;
    }
    virtual std::uint64_t noteLayerEquationPreviewGeneration() const { return 0; }
};

} // namespace velmora::ui
