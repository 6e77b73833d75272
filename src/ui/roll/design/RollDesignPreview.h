#pragma once

#include <juce_graphics/juce_graphics.h>

#include "model/notes/types/NoteData.h"

#include <array>
#include <cstdint>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollHeaderChrome;
class RollNoteLayerView;
class RollNotePainter;
class RollPointerRouter;
class RollSelection;
class RollViewport;
struct RollToolState;

/**
    The Design modal's preview box: two sample notes on four rows of the grid at the roll's current zoom, the
    second bending up two semitones, drawn by the roll's own note painter so that every look setting shows as on
    the canvas. The notes are drawn at the display's physical resolution into an offscreen image that each paint
    draws anew. Message thread only.
*/
class RollDesignPreview
{
public:
    /** Reads the roll's view, draws with its note painter and swaps its selection and the pointer router's hover
        mark out while the sample notes draw; its key reads the point size of the note layer view, the Clean UI
        switch of the tool state and the rows' names and colours in the header chrome (all must outlive it).
    */
    RollDesignPreview (const RollViewport& view, RollSelection& selection, RollNotePainter& notePainter,
                       RollPointerRouter& pointerRouter, const RollNoteLayerView& noteLayerView,
                       const RollToolState& toolState, const RollHeaderChrome& headerChrome) noexcept
        : viewport (view)
        , rollSelection (selection)
        , painter (notePainter)
        , router (pointerRouter)
        , layerView (noteLayerView)
        , tools (toolState)
        , chrome (headerChrome)
    {
    }

    /** Draws the preview into box. Nothing at all when the row height, the zoom or the note area is not positive.
        The roll's selection and hover mark are put back afterwards, also when drawing throws.
    */
    void drawDesignPreview (juce::Graphics& g, juce::Rectangle<float> box);

    /** A key of everything the preview shows: what the note pictures key on (view, theme, note look, labels), with
        the view's place, the point size, the curve thickness, the theme's colours, Clean UI, the rows' own names
        and colours and the settings' change count on top. Never 0.
    */
    std::uint64_t getKey() const;

    /** The two sample notes (ids -9001 and -9002) on pitch for a preview m roll pixels wide whose left edge is
        the roll x left, with the roll's pixels per beat, key strip width and first visible beat.
    */
    static std::array<NoteData, 2> makeSampleNotes (int pitch, float m, float left, float keyboardWidth,
                                                    float pixelsPerBeat, float firstVisibleBeat);

    /** Where the last preview put things, for tests: the box it was given, the band's scale u (1 unless zoomed
        out), its rectangle in the box and the offscreen image's pixel size (empty when nothing was drawn).
    */
    struct Layout
    {
        juce::Rectangle<float> box;
        float bandScale = 0.0f;
        juce::Rectangle<float> band;
        juce::Rectangle<int> imageSize;
        bool drawn = false;
    };
    const Layout& getLastLayout() const noexcept { return lastLayout; }

private:
    const RollViewport& viewport;
    RollSelection& rollSelection;
    RollNotePainter& painter;
    RollPointerRouter& router;
    const RollNoteLayerView& layerView;
    const RollToolState& tools;
    const RollHeaderChrome& chrome;
    Layout lastLayout;
    juce::Image offscreen; ///< the sample notes' image, painted over by every paint of its size
};

} // namespace velmora::ui
