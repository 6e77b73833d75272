#pragma once

#include "ui/roll/RollGridPainter.h"
#include "ui/roll/RollLayerList.h"
#include "ui/roll/RollPaintFrames.h"
#include "ui/roll/RollPartsForward.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class PianoRollEditor;
struct RollContext;
class RollNotePainter;
class RollNotePictures;
class RollThemeLook;

/**
    The roll's paint pass: the layers it walks, bottom first, its frame counters and capture render, and the
    painters it calls: the grid, the note painter with the note pictures it copies from, the note layer, the
    LFO overlay and the header chrome (the header's, key column's and playhead's painters, which keep the
    rectangles they drew last). The canvas builds it once its painters exist and paints through its layers.
    Message thread only.
*/
class RollPaintPass
{
public:
    /** The layers paint the canvas: each layer's painter takes the canvas and the frame's Graphics. */
    using Layers = RollLayerList<PianoRollEditor>;

    /** The painters the canvas holds; they must outlive the pass. */
    struct Painters
    {
        RollNotePainter& notePainter;
        RollNotePictures& notePictures;
        RollNoteLayer& noteLayer;
        RollLfoOverlay& lfoOverlay;
        RollHeaderChrome& headerChrome;
        const RollThemeLook& themeLook;
    };

    RollPaintPass (const RollContext& context, const Painters& painters) noexcept;

    /** The layers the paint pass walks, bottom first. */
    const Layers& getLayers() const noexcept { return layers; }
    Layers& getLayers() noexcept { return layers; }

    /** The paint pass's counters and the capture render of a scripted diagnostic run. */
    RollPaintFrames& getFrames() noexcept { return frames; }
    const RollPaintFrames& getFrames() const noexcept { return frames; }

    /** The grid's painter and its image. */
    RollGridPainter& getGrid() noexcept { return grid; }
    const RollGridPainter& getGrid() const noexcept { return grid; }

    /** The note painter (the notes' bodies, labels and pitch curves). */
    RollNotePainter& getNotePainter() noexcept { return painters.notePainter; }
    const RollNotePainter& getNotePainter() const noexcept { return painters.notePainter; }

    /** Note pictures (on by default): the note layer copies a kept picture of each note's body and label
        instead of painting it again. Off, every note is painted directly.
    */
    RollNotePictures& getNotePictures() noexcept { return painters.notePictures; }
    const RollNotePictures& getNotePictures() const noexcept { return painters.notePictures; }

    /** The note layer and the LFO overlay over the notes. */
    RollNoteLayer& getNoteLayer() noexcept { return painters.noteLayer; }
    RollLfoOverlay& getLfoOverlay() noexcept { return painters.lfoOverlay; }

    /** The header's, key column's and playhead's painters and what they drew last (RollHeaderChrome.h). */
    RollHeaderChrome& getHeaderChrome() noexcept { return painters.headerChrome; }
    const RollHeaderChrome& getHeaderChrome() const noexcept { return painters.headerChrome; }

private:
    Painters painters;
    Layers layers;
    RollPaintFrames frames;
    RollGridPainter grid;
};

} // namespace velmora::ui
