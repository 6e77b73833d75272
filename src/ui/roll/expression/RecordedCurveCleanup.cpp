/*
 * Cleans one note's recorded curve and writes it back as a single replacement. Up to
 * replaceNoteById it works on a copy, in the order LFO detection, simplification and optional
 * polish; the LFO refresh at the end acts on the stored note instead.
 */
#include "ui/roll/expression/RecordedCurveCleanup.h"

#include "engine/settings/AppSettings.h"
#include "model/notes/curves/PitchCurvePolish.h"
#include "model/notes/curves/PitchLfoDetect.h"
#include "model/notes/sequence/NoteEdits.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

int cleanNoteCurve (NoteSequence& store, int noteId, bool precise, bool captureLfos)
{
    auto found = NoteEdits::findNote (store, noteId);

    if (! found.has_value())
        return 0;

    auto& settings = getAppSettings();
    NoteData note = *found;
    int lfos = 0;

    // Detection has to come first, because simplifyPitchCurve is told through lfos > 0 whether any
    // were found.
    if (captureLfos && settings.getBool ("recordCaptureLFOs"))
        lfos = detectPitchLfos (note, precise ? LfoDetectParams::strong()
                                              : LfoDetectParams { 0.12, 3, 0.3, 3.0, 3, 0.08, 0.55 });

    const int mode = juce::jlimit (0, 2, settings.getInt ("recordSimplifyMode"));
    const double strength = settings.getDouble ("recordSimplifyStrength");
    note.rawCapture = true;
    note.simplifyPitchCurve (false, mode, 0.25, strength, settings.getDouble ("recordSimplifyStrengthExpr"), lfos > 0);

    // Musical at full strength: onto the 12-TET pitch grid
    if (mode == 0 && strength >= 0.999)
    {
        // The limit of 0.999 lets a strength a rounding error below 1 still count as full.
        PolishSettings polish;
        polish.snapTolerance = precise ? 0.0 : 0.35;
        polish.step = 1.0;
        polish.offset = 0.0;
        polishPitchCurve (note, 0.25, polish);
    }

    store.replaceNoteById (note);

    // The captured LFOs are laid on the curve as it now stands
    if (lfos > 0)
        NoteEdits::refreshPitchLfos (store, noteId);

    return lfos;
}

} // namespace velmora::ui
