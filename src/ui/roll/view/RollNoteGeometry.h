#pragma once

#include <juce_graphics/juce_graphics.h>

#include "model/notes/types/NoteData.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollViewport;

// Screen geometry of a note under a view: pure functions of the view and the note.

/** The x of a note's start. */
float noteScreenX (const RollViewport& view, const NoteData& note) noexcept;

/** The width of a note on screen. */
float noteScreenWidth (const RollViewport& view, const NoteData& note) noexcept;

/** The y of the centre of a note's row. */
float noteRowCentreY (const RollViewport& view, const NoteData& note) noexcept;

/** Screen height of a pitch offset (semitones) at a note; keyboard-map rows when loaded. */
float pitchOffsetHeight (const RollViewport& view, const NoteData& note, double offset) noexcept;

/** Screen position of a pitch point (auto points placed on the curve when asked). */
juce::Point<float> pitchPointScreenPos (const RollViewport& view, const NoteData& note, int index, bool autoOnCurve);

} // namespace velmora::ui
