#include "ui/roll/canvas/PianoRollEditor.h"

#include "ui/roll/canvas/RollCanvasPaintParts.h"
#include "ui/roll/canvas/RollCanvasStateParts.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/paint/PianoRollEditorNotePainterInternal.h"
#include "ui/roll/paint/RollPitchLabels.h"
#include "ui/roll/view/RollHeaderChrome.h"

#include "engine/tuning/NoteNames.h"
#include "model/tuning/EdoPitchNames.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

juce::String notepaint::noteLabelText (const RollCanvasServices& canvas, const NoteData& note)
{
    return rowLabelWithCents (canvas, note.exactPitch());
}

juce::String notepaint::notePitchText (const RollContext& ctx, const NoteData& note, bool withRatio)
{
    if (ctx.keyScale.usesEdoGrid())
        return formatPitchLabel (ctx.keyScale, note.exactPitch());

    if (withRatio)
        return ctx.services.getRowLabel ((int) std::lround (note.exactPitch()));

    return noteLabelText (ctx.services, note);
}

// The key label of a row: its custom name, else the note name spelled in the roll's key (with the octave that
// middle C carries), behind the row's scale degree while rows are named by degree.
juce::String PianoRollEditor::Services::getRowLabel (int noteNumber) const
{
    const auto& chrome = *canvas.paintParts->headerChrome;

    if (const auto row = chrome.getRowSettings().find (noteNumber);
        row != chrome.getRowSettings().end() && row->second.customName.isNotEmpty())
        return row->second.customName;

    const auto& keyScale = canvas.stateParts->keyScale;
    const auto name = formatNoteName (keyScale, noteNumber);

    if (! chrome.getNameRowsByDegree())
        return name;

    return scaleDegreeRowLabel (keyScale.getScaleMask(), keyScale.intervalAboveRoot (noteNumber), name);
}

juce::String PianoRollEditor::Services::formatPitchName (double pitch) const
{
    if (! std::isfinite (pitch))
        return {};

    if (! canvas.stateParts->keyScale.usesEdoGrid())
        return getRowLabel ((int) std::lround (pitch));

    // Equal divisions: the nearest step's up-and-down name with its octave
    const auto& keyScale = canvas.stateParts->keyScale;
    return spellEdoPitch (pitch, keyScale.getEdoDivisions(), keyScale.getEdoReferencePitch(),
                          engine::middleCOctaveOffset());
}

} // namespace velmora::ui
