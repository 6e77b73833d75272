#pragma once

#include <juce_graphics/juce_graphics.h>

#include "model/notes/NoteData.h"

#include <array>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollSelection;
class RollViewport;

/** What the design preview asks of the canvas: its note painter and its hover mark. The canvas implements it. */
class RollDesignPreviewCanvas
{
public:
    virtual ~RollDesignPreviewCanvas() = default;

    /** Draws the note with the roll's note painter, unselected, in roll coordinates. */
    virtual void drawPreviewNote (juce::Graphics& g, const NoteData& note) = 0;

    /** Makes noteId (-1: none) the note the roll shows hovered and returns the one it showed before. */
    virtual int exchangeHoveredNoteId (int noteId) = 0;
};

/**
    The Design modal's preview box: two sample notes on four rows of the grid at the roll's current zoom, the
    second bending up two semitones, drawn by the roll's own note painter so that every look setting shows as on
    the canvas. The notes are drawn at the display's physical resolution into an offscreen image that each paint
    draws anew. Message thread only.
*/
class RollDesignPreview
{
public:
    /** Reads the roll's view and swaps its selection out while the sample notes draw (all must outlive it). */
    RollDesignPreview (const RollViewport& view, RollSelection& selection, RollDesignPreviewCanvas& canvasSide) noexcept
        : viewport (view)
        , rollSelection (selection)
        , canvas (canvasSide)
    {
    }

    /** Draws the preview into box. Nothing at all when the row height, the zoom or the note area is not positive.
        The roll's selection and hover mark are put back afterwards, also when drawing throws.
    */
    void drawDesignPreview (juce::Graphics& g, juce::Rectangle<float> box);

    /** The two sample notes (ids -9001 and -9002) on pitch for a preview m roll pixels wide whose left edge is
        the roll x left, with the roll's pixels per beat, key strip width and first visible beat.
    */
    static std::array<NoteData, 2> makeSampleNotes (int pitch, float m, float left, float keyboardWidth,
                                                    float pixelsPerBeat, float firstVisibleBeat);

    /** Where the last preview put things, for tests: the band's scale u (1 unless zoomed out), its rectangle in
        the box and the offscreen image's pixel size (empty when nothing was drawn).
    */
    struct Layout
    {
        float bandScale = 0.0f;
        juce::Rectangle<float> band;
        juce::Rectangle<int> imageSize;
        bool drawn = false;
    };
    const Layout& getLastLayout() const noexcept { return lastLayout; }

private:
    const RollViewport& viewport;
    RollSelection& rollSelection;
    RollDesignPreviewCanvas& canvas;
    Layout lastLayout;
    juce::Image offscreen; ///< the sample notes' image, painted over by every paint of its size
};

} // namespace velmora::ui
