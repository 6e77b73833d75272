#pragma once

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollViewport;

/** Zooms the view horizontally by factor, keeping the beat under x in place; an empty timeline is first sized to
    the song (songLengthBeats, at least one beat). The scroll stays within the timeline (a quarter of a screen
    before bar one when the settings allow it). Ignores a factor or position that is not finite and positive.
*/
void zoomHorizontalAt (RollViewport& view, int canvasWidth, double songLengthBeats, float x, float factor);

/** Zooms the view vertically by factor, keeping the row under y in place; the zoom stays within 0.5 to 42 and
    the scroll within a quarter of a screen past the rows.
*/
void zoomVerticalAt (RollViewport& view, int canvasHeight, float y, float factor);

} // namespace velmora::ui
