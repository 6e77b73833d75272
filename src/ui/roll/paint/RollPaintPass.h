#pragma once

#include "ui/roll/canvas/RollPartsForward.h"
#include "ui/roll/paint/RollGridPainter.h"
#include "ui/roll/paint/RollPaintFrames.h"
#include "ui/roll/panels/RollLayerList.h"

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
    LFO overlay, the header chrome (the header's, key column's and playhead's painters, which keep the
    rectangles they drew last) and the canvas chrome (playback bar, tool buttons, quick action rail, mode pills,
    link badges). The canvas builds it once its painters exist and paints through its layers.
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
        RollHeaderChromePainter& headerPainter;
        RollCanvasChrome& canvasChrome;
        RollExpressionPanelPainter& expressionPanelPainter;
        const RollThemeLook& themeLook;
    };

    RollPaintPass (const RollContext& context, const Painters& painters) noexcept;

    /** Adds the layers of the canvas, bottom first: grid, rulers and header bars, notes and what sits on them,
        cursor and keys, the expression panel and mode pills, then the panels, the toast and the file drop overlay
        (the canvas's constructor calls it once, RollPaintPassLayers.cpp).
    */
    void registerPaintLayers();

    /** The frame's background under the first layer: the theme's background colour, except where the grid's image
        is about to store opaque pixels (with the software renderer everywhere).
    */
    void paintBackground (juce::Graphics& g, int width, int height);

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

    /** The header chrome's painters: scroll apron, beat numbers, timeline bar, navigation bar and pop-up, playback
        cursor, piano keys and their ticks, the key column's and header's shadows (RollHeaderChromePainter.h).
    */
    RollHeaderChromePainter& getHeaderPainter() noexcept { return painters.headerPainter; }
    const RollHeaderChromePainter& getHeaderPainter() const noexcept { return painters.headerPainter; }

    /** The canvas chrome's painters: the playback bar and tool buttons, the quick action rail (and its presses),
        the mode pills and the link badges (RollCanvasChrome.h).
    */
    RollCanvasChrome& getCanvasChrome() noexcept { return painters.canvasChrome; }
    const RollCanvasChrome& getCanvasChrome() const noexcept { return painters.canvasChrome; }

    /** The expression panel's painter: its header row, tabs, ruler and lane view (RollExpressionPanelPainter.h). */
    RollExpressionPanelPainter& getExpressionPanelPainter() noexcept { return painters.expressionPanelPainter; }
    const RollExpressionPanelPainter& getExpressionPanelPainter() const noexcept
    {
        return painters.expressionPanelPainter;
    }

private:
    Painters painters;
    Layers layers;
    RollPaintFrames frames;
    RollGridPainter grid;
};

} // namespace velmora::ui
