#pragma once

#include "model/notes/types/CurvePoint.h"

#include <optional>
#include <utility>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    How the roll's view follows playback: the follow mode, the camera path, the followed note, and the view
    of the last following frame that is put back once when playback stops.

    Modes: 0 off, 1 follow the playhead, 2 also follow the camera path, 3 also follow one note's pitch.
*/
class RollFollow
{
public:
    int getMode() const noexcept { return mode; }
    void setMode (int newMode) noexcept { mode = newMode; }

    int getNoteId() const noexcept { return noteId; }
    void setNoteId (int id) noexcept { noteId = id; }

    /** Keys of the camera path: t = beat, value = row offset from the base row. */
    const CurvePointList& getCameraPath() const noexcept { return cameraPath; }
    void setCameraPath (CurvePointList keys) { cameraPath = std::move (keys); }

    /** True when mode 2 has a path to follow (two keys or more). */
    bool followsCameraPath() const noexcept { return mode == 2 && cameraPath.size() >= 2; }

    /** True when mode 3 has a note to follow. */
    bool followsNote() const noexcept { return mode == 3 && noteId >= 0; }

    /** The camera path's row offset at a beat: linear between keys without handles, a cubic through the
        keys' vertical handles otherwise; the end keys' values outside the path. Fewer than two keys give 0.
    */
    static double evaluateCameraPath (const CurvePointList& keys, double beat) noexcept;

    /** Keeps the view of a following frame (scroll beat and row) to put back when following stops. */
    void rememberView (float scrollBeat, float scrollRow) noexcept;

    /** The view to put back once after following stopped: nothing while the mode is off (which forgets the
        kept view) or once it has been put back.
    */
    std::optional<std::pair<float, float>> takeViewToRestore() noexcept;

private:
    int mode = 0;
    int noteId = -1;
    CurvePointList cameraPath;
    float savedScrollBeat = 0.0f;
    float savedScrollRow = 55.0f;
    bool viewRestored = true; ///< nothing to put back until a follow has run
};

} // namespace velmora::ui
