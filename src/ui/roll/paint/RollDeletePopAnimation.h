#pragma once

#include "model/notes/types/NoteData.h"
#include "ui/roll/canvas/RollContext.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollDeletePops;
class RollNoteLayer;
class RollNoteLayerView;
class RollNotePainter;
struct RollDeletePop;

/**
    The pops of deleted notes: a picture of each note taken as it goes, shrinking and fading for 260 ms under a
    swelling outline in the accent colour, following scroll and zoom. Spawns them (at most 64 notes a call, 128
    pops at once, 12 ms apart, only with the "deleteAnimation" setting on), steps them on the display refresh
    (repainting each pop's area through the context's services) and paints them.

    Keeps no state of its own: the running pops are the canvas's RollDeletePops. Message thread only.
*/
class RollDeletePopAnimation
{
public:
    /** Paints each pop's note as the note layer shows it (the painter's body, then the layer's pitch points
        unless the view hides them; faint beside a soloed note), clips to the canvas's height and steps on the
        canvas's display refresh; all must outlive it.
    */
    RollDeletePopAnimation (const RollContext& context, RollDeletePops& pops, RollNotePainter& notePainter,
                            RollNoteLayer& noteLayer, const RollNoteLayerView& noteLayerView,
                            juce::Component& canvas) noexcept;

    /** Starts the pops of notes about to be deleted (ids still in the working copy), unless the canvas is not
        on screen.
    */
    void spawnDeletePops (const std::vector<int>& ids);

    /** The same at a given millisecond time, whether or not the canvas is on screen. */
    void spawnDeletePopsAt (const std::vector<int>& ids, double nowMs);

    /** The display-refresh step: repaints the pops' areas and retires pops older than 260 ms. */
    void tickDeletePops();
    void tickDeletePopsAt (double nowMs);

    /** Draws the running pops (the paint pass calls it right after the note layer). */
    void drawDeletePops (juce::Graphics& g);
    void drawDeletePopsAt (juce::Graphics& g, double nowMs);

    /** Repaints every pop's last rectangle and empties the list. */
    void clearDeletePops();

    /** The running pops, oldest first. */
    const std::vector<RollDeletePop>& getPops() const noexcept;

private:
    /** Paints a note into a pop's picture: its body and, unless the pitch points are hidden, its points. */
    void paintNote (juce::Graphics& g, const NoteData& note, bool selected, bool soloActive);

    const RollContext& ctx;
    RollDeletePops& pops;
    RollNotePainter& painter;
    RollNoteLayer& layer;
    const RollNoteLayerView& layerView;
    juce::Component& canvas;
};

} // namespace velmora::ui
