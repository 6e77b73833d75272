#include "ui/roll/PianoRollEditor.h"

#include "model/tuning/KeySpelling.h"
#include "ui/roll/PianoRollEditorNotePainterInternal.h"
#include "ui/roll/RollHeaderChrome.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The row label of the nearest key, then the cents off it from half a cent ("C4 +25¢"). */
juce::String rowLabelWithCents (const RollCanvasServices& canvas, double exact)
{
    const double nearest = std::round (exact);
    auto text = canvas.getRowLabel ((int) nearest);
    const double cents = (exact - nearest) * 100.0;

    if (std::abs (cents) >= 0.5)
        text << (cents > 0.0 ? " +" : " ") << juce::String ((int) std::lround (cents))
             << juce::String (juce::CharPointer_UTF8 ("\xc2\xa2"));

    return text;
}
} // namespace

juce::String notepaint::noteLabelText (const RollCanvasServices& canvas, const NoteData& note)
{
    return rowLabelWithCents (canvas, note.exactPitch());
}

juce::String PianoRollEditor::formatEdoRootName() const
{
    const double pc = std::fmod (std::fmod (getEdoReferencePitch() - 60.0, 12.0) + 12.0, 12.0);
    const double nearest = std::round (pc);
    const double cents = (pc - nearest) * 100.0;
    auto text = sharpPitchClassName ((int) nearest);

    if (std::abs (cents) >= 0.05)
        text << (cents > 0.0 ? " +" : " ") << juce::String (cents, 1) << " c";

    return text;
}

juce::String PianoRollEditor::formatRatioRowLabel (double pitch) const
{
    if (! std::isfinite (pitch))
        return {};

    return usesEdoGrid() ? formatPitchName (pitch) : rowLabelWithCents (*this, pitch);
}

juce::String PianoRollEditor::getRowLabel (int noteNumber) const
{
    if (const auto row = headerChrome->getRowSettings().find (noteNumber);
        row != headerChrome->getRowSettings().end() && row->second.customName.isNotEmpty())
        return row->second.customName;

    return keyScale.noteName (noteNumber);
}

juce::String PianoRollEditor::formatPitchName (double pitch) const
{
    if (! std::isfinite (pitch))
        return {};

    if (! usesEdoGrid())
        return getRowLabel ((int) std::lround (pitch));

    // Equal divisions: the step number from the grid's reference, with the nearest key's name
    const double step = getEdoStepSemitones();
    const double steps = step > 1.0e-9 ? (pitch - getEdoReferencePitch()) / step : 0.0;
    const int whole = (int) std::lround (steps);
    const int divisions = std::max (1, (int) std::lround (12.0 / std::max (1.0e-9, step)));
    const int degree = ((whole % divisions) + divisions) % divisions;
    return juce::String (degree) + "\\" + juce::String (divisions) + " " + getRowLabel ((int) std::lround (pitch));
}

} // namespace velmora::ui
