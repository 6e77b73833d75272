#pragma once

#include "model/notes/types/NoteData.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "model/ModelNamespace.h"

namespace velmora::model::EquationGen
{

/** What the equation window edits: the text, the parameters, the stretch of beats, the pitch mapping and the
    mode. A plain value; copies copy every field.
*/
struct Settings
{
    juce::String text { "sin(x)" }; ///< one statement per line
    double a = 1.0;
    double b = 1.0;
    double c = 1.0;
    double d = 1.0;
    double xFrom = -6.283185307179586; ///< x at the start of the stretch
    double xTo = 6.283185307179586; ///< x at its end (ignored while beatsMapping is set)
    double startBeat = 0.0; ///< beats from the pattern start
    double lengthBeats = 16.0;
    bool notesMode = false; ///< true: one note per step; false: one gliding note per continuous piece
    double stepBeats = 0.5; ///< the step of Notes mode
    bool fitSpan = true; ///< true: the curve's range fills spanSemitones; false: 1 y = semitonesPerY
    double spanSemitones = 12.0;
    double semitonesPerY = 1.0; ///< may be negative
    double centre = 60.0; ///< the pitch of the middle of the fitted range, or of y = 0
    double clipSemitones = 12.0; ///< how far beyond the span a pitch may lie before it is dropped
    double breakSemitones = 1.0; ///< Glide mode: a larger step between samples is a jump; 0 never breaks
    int snap = 0; ///< 0 off, 1 nearest semitone, 2 through the caller's snap function
    int velocity = 100;
    bool beatsMapping = false; ///< true: x = xFrom + beats since startBeat; false: the stretch maps onto xFrom..xTo
};

/** What equationToNotes gives: the notes in ascending start order, or no notes and one short message. */
struct Result
{
    std::vector<NoteData> notes;
    juce::String error;
};

/** The caller's snapping of a pitch (the roll's scale or grid) for Settings::snap 2; may be empty. */
using SnapFunction = std::function<double (double)>;

/** The node visits one equationToNotes call may make in all, over every sample; past them the call gives
    "the equation is too slow to draw".
*/
constexpr std::int64_t drawBudget = 6000000;

/** The settings' curve made into notes (Notes or Glide mode), or one message. Pure: reads only its inputs. */
Result equationToNotes (const Settings& settings, const SnapFunction& snap = {});

} // namespace velmora::model::EquationGen
