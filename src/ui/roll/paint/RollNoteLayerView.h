#pragma once

#include "model/notes/types/NoteData.h"
#include "model/notes/types/NoteLfo.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The view state the note layer reads, written by the key handler, the grid menu, the transport and the
    editor's header: the size of the pitch-point dots, whether the points are hidden (Shift+P), reveal mode
    (notes right of the play position stay hidden while playing), the transient play mark, the LFO window's
    preview per note. Plain values, message thread only.
*/
class RollNoteLayerView
{
public:
    /** The pitch-point dot size in pixels. */
    float getPointSize() const noexcept { return pointSize; }
    /** Sets the dot size, clamped to 0..24 px (a value that is not finite is ignored). */
    void setPointSize (float size) noexcept
    {
        if (std::isfinite (size))
            pointSize = std::clamp (size, 0.0f, 24.0f);
    }

    bool arePitchPointsHidden() const noexcept { return pitchPointsHidden; }
    void setPitchPointsHidden (bool hidden) noexcept { pitchPointsHidden = hidden; }

    bool isRevealMode() const noexcept { return revealMode; }
    void setRevealMode (bool on) noexcept { revealMode = on; }

    /** The beat of the transient play mark; negative while unset. */
    double getTransientMarkBeat() const noexcept { return transientMarkBeat; }
    void setTransientMarkBeat (double beat) noexcept { transientMarkBeat = beat; }

    /** The LFO window's preview LFOs, by note id. */
    const std::map<int, std::vector<NoteLfo>>& getLfoPreviews() const noexcept { return lfoPreviewByNote; }
    void clearLfoPreviews() noexcept { lfoPreviewByNote.clear(); }

private:
    float pointSize = 8.0f;
    bool pitchPointsHidden = false;
    bool revealMode = false;
    double transientMarkBeat = -1.0;
    std::map<int, std::vector<NoteLfo>> lfoPreviewByNote;
};

} // namespace velmora::ui
