#include "ui/roll/PianoRollEditor.h"

#include "ui/roll/PianoRollEditorNotePainterInternal.h"
#include "ui/roll/RollCanvasPaintParts.h"
#include "ui/roll/RollCanvasStateParts.h"
#include "ui/roll/RollHeaderChrome.h"
#include "ui/roll/RollPitchLabels.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

juce::String notepaint::noteLabelText (const RollCanvasServices& canvas, const NoteData& note)
{
    return rowLabelWithCents (canvas, note.exactPitch());
}

// The key label of a row: the note name spelled in the roll's key, with the octave that middle C carries.
juce::String PianoRollEditor::getRowLabel (int noteNumber) const
{
    if (const auto row = paintParts->headerChrome->getRowSettings().find (noteNumber);
        row != paintParts->headerChrome->getRowSettings().end() && row->second.customName.isNotEmpty())
        return row->second.customName;

    return stateParts->keyScale.noteName (noteNumber);
}

juce::String PianoRollEditor::formatPitchName (double pitch) const
{
    if (! std::isfinite (pitch))
        return {};

    if (! stateParts->keyScale.usesEdoGrid())
        return getRowLabel ((int) std::lround (pitch));

    // Equal divisions: the step number from the grid's reference, with the nearest key's name
    const double step = stateParts->keyScale.getEdoStepSemitones();
    const double steps = step > 1.0e-9 ? (pitch - stateParts->keyScale.getEdoReferencePitch()) / step : 0.0;
    const int whole = (int) std::lround (steps);
    const int divisions = std::max (1, (int) std::lround (12.0 / std::max (1.0e-9, step)));
    const int degree = ((whole % divisions) + divisions) % divisions;
    return juce::String (degree) + "\\" + juce::String (divisions) + " " + getRowLabel ((int) std::lround (pitch));
}

} // namespace velmora::ui
