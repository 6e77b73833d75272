#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/RollCanvasPaintParts.h"
#include "ui/roll/canvas/RollCanvasStateParts.h"
#include "ui/roll/paint/RollNotePainter.h"
#include "ui/roll/view/RollScrollLimits.h"

#include "engine/settings/AppSettings.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

//==============================================================================
// Sizes the timeline for a frame from the content's end (whole beats). While a note drag runs it only grows;
// otherwise it takes the end, and when "autoExpandTimeline" is off a longer timeline keeps the visible beat span by
// scaling the zoom. The horizontal zoom is then limited to 1..max (timeline, 128).
void PianoRollEditor::updateTimelineForFrame (int contentEndBeats, bool dragInProgress)
{
    // A timeline of no beats would make every beat-to-pixel division infinite
    const int end = std::max (1, contentEndBeats);

    if (dragInProgress)
    {
        // The timeline never shrinks under a drag
        if (end > stateParts->viewport.getTimelineBeats() && stateParts->viewport.getTimelineBeats() > 0)
        {
            stateParts->viewport.setZoomX (stateParts->viewport.getZoomX()
                                           * ((float) end / (float) stateParts->viewport.getTimelineBeats()));
            stateParts->viewport.setTimelineBeats (end);
        }
    }
    else
    {
        // Scaling the zoom keeps the visible beat span while the timeline grows
        if (! paintParts->notePainter->getPaintSettings().autoExpandTimeline
            && end > stateParts->viewport.getTimelineBeats() && stateParts->viewport.getTimelineBeats() > 0)
            stateParts->viewport.setZoomX (stateParts->viewport.getZoomX()
                                           * ((float) end / (float) stateParts->viewport.getTimelineBeats()));

        stateParts->viewport.setTimelineBeats (end);
    }

    stateParts->viewport.setTimelineBeats (std::max (1, stateParts->viewport.getTimelineBeats()));

    if (! std::isfinite (stateParts->viewport.getZoomX()))
        stateParts->viewport.setZoomX (1.0f);

    stateParts->viewport.setZoomX (std::clamp (stateParts->viewport.getZoomX(), 1.0f,
                                               std::max ((float) stateParts->viewport.getTimelineBeats(), 128.0f)));
}

} // namespace velmora::ui
