/*
 * Places notes on screen by combining the view's scroll, zoom and row layout with a note's start,
 * length and pitch. The helpers build on one another, so pitchPointScreenPos follows the note's
 * own x, width and row centre.
 */
#include "ui/roll/view/RollNoteGeometry.h"

#include "model/notes/curves/CurveEval.h"
#include "ui/roll/view/RollViewport.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

float noteScreenX (const RollViewport& view, const NoteData& note) noexcept
{
    // The scroll is subtracted in double before narrowing to float, so a late note keeps its
    // precision.
    return (float) view.getKeyWidth() + (float) (note.start - (double) view.getScrollBeat()) * view.getPixelsPerBeat();
}

float noteScreenWidth (const RollViewport& view, const NoteData& note) noexcept
{
    return (float) note.length * view.getPixelsPerBeat();
}

float noteRowCentreY (const RollViewport& view, const NoteData& note) noexcept
{
    return view.pitchToY (note.exactPitch()) + view.getRowHeight() * 0.5f;
}

float pitchOffsetHeight (const RollViewport& view, const NoteData& note, double offset) noexcept
{
    // Folded rows need not be evenly spaced by semitone, so the height is the difference of two
    // mapped pitches.
    if (view.hasFoldedRows())
        return view.pitchToY (note.exactPitch() + offset) - view.pitchToY (note.exactPitch());

    // Y grows downwards: +2 semitones at 10 px rows gives -20.
    return (float) -offset * view.getRowHeight();
}

juce::Point<float> pitchPointScreenPos (const RollViewport& view, const NoteData& note, int index, bool autoOnCurve)
{
    const auto& p = note.pitchPoints[(size_t) index];
    const double value = (autoOnCurve && p.isAuto()) ? evalPitchCurve (note.pitchPoints, p.t) : p.value;
    return { noteScreenX (view, note) + (float) p.t * noteScreenWidth (view, note),
             noteRowCentreY (view, note) + pitchOffsetHeight (view, note, value) };
}

} // namespace velmora::ui
