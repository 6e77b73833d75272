#include "model/notes/CurveEval.h"
#include "ui/roll/KeyMap.h"
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollCanvasPresses.h"
#include "ui/roll/RollDesignPanelHits.h"
#include "ui/roll/RollHitTest.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

//==============================================================================
int PianoRollEditor::noteStartEdgeAt (float x, float y) const
{
    const float rowHeight = viewport.getRowHeight();

    const auto matches = [&] (const NoteData& note)
    {
        const float startX = viewport.beatToX (note.start);
        const float tolerance = RollCanvasPresses::noteEdgeZone ((float) note.length * viewport.getPixelsPerBeat());

        if (std::abs (x - startX) > tolerance)
            return false;

        const float rowTop = viewport.pitchToY (note.exactPitch());

        if (note.pitchPoints.empty())
            return rowTop <= y && y <= rowTop + rowHeight;

        // The curve's offset where the note starts (from a covering LFO wave, else the pitch curve)
        double t = 0.0;

        if (note.originStart >= 0.0)
            t = note.length < 0.0001 ? 0.0 : juce::jlimit (0.0, 1.0, (note.start - note.originStart) / note.length);

        double offset = evalPitchCurve (note.pitchPoints, t);

        for (const auto& lfo : note.lfos)
            if (! lfo.renderedPoints.empty() && lfo.t0 <= t && t <= lfo.t1)
            {
                offset = evalPitchCurve (lfo.renderedPoints, t);
                break;
            }

        const float centre = rowTop + viewport.pitchSpanToHeight (note.exactPitch(), offset) + rowHeight * 0.5f;
        return std::abs (y - centre) <= rowHeight * 0.5f;
    };

    const auto near = getHitTest().notesNear (x, 6.0f);

    for (int pass = 0; pass < 2; ++pass)
        for (const int index : near)
        {
            const auto& note = document.notes[(size_t) index];
            const bool selected = note.id == selection.getPrimaryId() || selection.containsNote (note.id);

            if (selected == (pass == 0) && ! note.ghosted && ! getHitTest().isNoteHiddenAttached (note)
                && matches (note))
                return note.id;
        }

    return -1;
}

RollDesignPanelHits& PianoRollEditor::getDesignPanelHits()
{
    if (designPanelHits == nullptr)
        designPanelHits = std::make_unique<RollDesignPanelHits>();

    return *designPanelHits;
}

} // namespace velmora::ui
