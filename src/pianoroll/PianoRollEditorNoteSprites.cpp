#include "PianoRollEditor.h"

#include "PianoRollEditorNoteLayerShared.h"
#include "app/AppSettings.h"
#include "app/ThemeManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

using namespace notelayer;

// A dense view holds thousands of notes whose bodies are anti-aliased paths with shadows, gradients and
// edge bands. Painting them again every frame is what makes a busy roll slow, while between two frames
// almost none of them changes. Each note's body, label and handles, its pitch-point dots and its duplicate
// mark are therefore painted once into pictures and copied from then on, into a layer image that is
// composited in one go. Layer and pictures are kept in the display's pixels, and pictures sit at whole
// display pixels: a note may sit up to half a pixel from where it would be painted directly, and what is
// drawn over it moves with it.

namespace
{
std::uint64_t mixFloat (std::uint64_t h, float v) noexcept
{
    std::uint32_t bits = 0;
    std::memcpy (&bits, &v, sizeof (bits));
    return fnvMix (h, bits);
}

std::uint64_t mixDouble (std::uint64_t h, double v) noexcept
{
    std::uint64_t bits = 0;
    std::memcpy (&bits, &v, sizeof (bits));
    return fnvMix (h, bits);
}
} // namespace

//==============================================================================
std::uint64_t PianoRollEditor::mixSelectedPoints (std::uint64_t h, int noteId) const noexcept
{
    for (auto it = selection.getPoints().lower_bound ({ noteId, std::numeric_limits<int>::min() });
         it != selection.getPoints().end() && it->first == noteId; ++it)
        h = fnvMix (h, (std::uint64_t) (std::int64_t) it->second);

    return fnvMix (h, 0xfffffffful);
}

juce::Rectangle<float> PianoRollEditor::getNotePaintSpan() const noexcept
{
    if (notePictures.isPaintingPicture())
        return { -1.0e7f, -1.0e7f, 2.0e7f, 2.0e7f };

    return viewport.getNoteArea();
}

std::uint64_t PianoRollEditor::computeNoteSpriteContext() const
{
    const auto& look = getNoteLook();
    const auto& settings = getPaintSettings();
    std::uint64_t h = fnvStart;

    // View
    h = mixFloat (h, viewport.getPixelsPerBeat());
    h = mixFloat (h, viewport.getRowHeight());
    h = mixFloat (h, defaultNoteLineWidth);
    h = fnvMix (h, usesEdoGrid() ? 1u : 0u);
    h = mixDouble (h, getEdoStepSemitones());
    h = mixDouble (h, getEdoReferencePitch());
    h = fnvMix (h, viewport.hasFoldedRows() ? 1u : 0u);

    if (viewport.hasFoldedRows())
        for (int pitch = 0; pitch < 128; ++pitch)
            h = mixDouble (h, viewport.pitchToRowPosition ((double) pitch));

    // Theme and note design
    for (const float v : { look.shadowOpacity, look.shadowDistance, look.noteDepth, look.noteStrength, look.curveDepth,
                           look.curveStrength, look.roundEnds })
        h = mixFloat (h, v);

    for (const int v : { look.noteShading, look.bentShading, look.bentGradient })
        h = fnvMix (h, (std::uint64_t) (std::int64_t) v);

    for (const bool v : { look.noteOutline, look.mpeOutline, look.bentSlices, look.dimUnselected, look.light })
        h = fnvMix (h, v ? 1u : 0u);

    for (const std::uint32_t v : { look.background, look.top, look.bottom, look.selectedFill })
        h = fnvMix (h, v);

    for (const auto& stop : look.stops)
    {
        h = mixFloat (h, stop.position);
        h = fnvMix (h, stop.colour);
    }

    h = mixDouble (h, look.pitchLow);
    h = mixDouble (h, look.pitchHigh);

    // Labels
    h = fnvMix (h, cleanUi ? 1u : 0u);
    h = fnvMix (h, keyScale.spellsWithFlats() ? 1u : 0u);
    h = fnvMix (h, (std::uint64_t) (std::int64_t) settings.middleC);
    h = fnvMix (h, (std::uint64_t) (std::int64_t) viewport.getKeyWidth());
    h = fnvMix (h, selection.hasNotes() ? 0u : 1u);
    h = fnvMix (h, instanceTint);
    h = mixFloat (h, notePictures.getScale());
    return h;
}

bool PianoRollEditor::beginNoteSpriteFrame (juce::Graphics& g, std::optional<juce::Graphics>& layerGraphics)
{
    if (! notePictures.beginFrame (g, getLocalBounds(), layerGraphics))
        return false;

    notePictures.setContext (computeNoteSpriteContext());
    return true;
}

//==============================================================================
template <typename Bounds, typename Painter>
const NoteSpriteCache::Sprite* PianoRollEditor::findOrPaintPicture (int pass, const NoteData& note,
                                                                    std::uint64_t context, float x, float y,
                                                                    Bounds&& localBounds, Painter&& paint)
{
    const std::int64_t key = ((std::int64_t) note.id << 3) | (std::int64_t) (pass & 7);
    const auto found = notePictures.getCache().lookUp (key, note, context);

    if (found.sprite != nullptr || ! found.paint)
        return found.sprite;

    const juce::Rectangle<float> local = localBounds();

    if (! (local.getWidth() <= 4096.0f) || ! (local.getHeight() <= 1024.0f))
    {
        notePictures.getCache().refuse (key, note, context);
        return nullptr;
    }

    const auto bounds = (local * notePictures.getScale()).getSmallestIntegerContainer();

    if (bounds.isEmpty() || ! notePictures.getCache().canStore (bounds.getWidth() * bounds.getHeight()))
        return nullptr;

    juce::Image image (juce::Image::ARGB, bounds.getWidth(), bounds.getHeight(), true, juce::SoftwareImageType());
    bool painted = false;

    {
        juce::Graphics sg (image);
        sg.addTransform (juce::AffineTransform::scale (notePictures.getScale())
                             .translated (-(float) bounds.getX() - x * notePictures.getScale(),
                                          -(float) bounds.getY() - y * notePictures.getScale()));
        const juce::ScopedValueSetter<bool> painting (notePictures.paintingPictureFlag(), true);
        painted = paint (sg);
    }

    // A picture painted up to its edge may have lost something there: that note is painted directly
    auto sprite = NoteSpriteCache::fromImage (image, bounds.getPosition());

    if (! painted || NoteSpriteCache::touchesEdge (sprite))
    {
        notePictures.getCache().refuse (key, note, context);
        return nullptr;
    }

    return notePictures.getCache().store (key, note, context, std::move (sprite));
}

bool PianoRollEditor::drawNoteFromSprite (juce::Graphics& g, const NoteData& note, bool selected, float alpha,
                                          juce::Colour dim, float x, float y, float w, float rowHeight)
{
    if (! notePictures.isFrameActive() || notePictures.isPaintingPicture() || notePictures.isPaintingChopSlices())
        return false;

    // Notes coloured or shaped by the pattern's controller lanes follow those lanes, and the ribbon painter
    // notes where a pitch LFO's band edges lie on screen: such notes are painted directly
    if (note.exprColourSource == toInt (NoteExprSource::ccLane) || note.widthSource == toInt (NoteExprSource::ccLane)
        || ! note.lfos.empty())
        return false;

    if (! (w <= 2048.0f) || ! (rowHeight <= 256.0f))
        return false;

    const bool bent = ! note.pitchPoints.empty();
    const bool labelInside = ! cleanUi && note.ratioFrom <= 0 && x + 8.0f >= (float) viewport.getKeyWidth() + 2.0f;
    const bool shadowDrawn = bent && notePaintPass == 2 && noteShapes.isShadowDrawn (note.id);
    const int joins = bent ? 0 : getNoteJoinFlags (note.id);

    // A selected bent note's handles are part of its picture, except while a drag moves or hides them
    const bool mayHaveHandles = bent && (selected || selection.hasPointsOn (note.id));
    const bool handlesInside = mayHaveHandles && ! isNoteDragActive() && ! isPointDragActive();

    std::uint64_t context = notePictures.getContext();
    context = fnvMix (context, (std::uint64_t) (selected ? 1 : 0) | (labelInside ? 2u : 0u) | (shadowDrawn ? 4u : 0u)
                                   | (handlesInside ? 8u : 0u) | ((std::uint64_t) joins << 4));
    context = fnvMix (context, dim.getARGB());
    context = mixFloat (context, alpha);

    if (handlesInside)
        context = mixSelectedPoints (fnvMix (context, (std::uint64_t) toStoredToolValue (currentTool)), note.id);

    // What the body can cover around the note's own row: shadow below, outline strokes around, for a bent
    // note the stroked outline of its curve, and the handles with the stars at their ends
    auto boundsOfBody = [&]
    {
        juce::Rectangle<float> local (0.0f, 0.0f, w, rowHeight);

        if (bent)
        {
            const auto outline = getNoteOutlinePath (note).getBounds();

            if (! outline.isEmpty())
                local = local.getUnion (outline.translated (-x, -y).expanded (rowHeight * 0.5f));
        }

        if (handlesInside)
        {
            const float star = std::max (3.5f, 4.8f * getNoteLabelScale()) + 3.0f;

            for (const auto& p : note.pitchPoints)
            {
                const juce::Point<float> point (
                    w * (float) p.t, rowHeight * 0.5f + viewport.pitchSpanToHeight (note.exactPitch(), p.value));

                for (const auto& [hx, hy] : { std::pair (p.inX, p.inY), std::pair (p.outX, p.outY) })
                {
                    const juce::Point<float> end (point.x + (float) hx * w, point.y - (float) hy * rowHeight);

                    if (std::isfinite (end.x) && std::isfinite (end.y))
                        local = local.getUnion (juce::Rectangle<float> (end, end).expanded (star));
                }
            }
        }

        return local.expanded (4.0f).withTrimmedBottom (-std::abs (getNoteShadowOffset()));
    };

    auto paintPicture = [&] (juce::Graphics& sg)
    {
        if (! drawNoteBody (sg, note, selected, alpha, dim, x, y, w, rowHeight))
            return false;

        if (labelInside)
            drawNoteLabel (sg, note, x, y, w, rowHeight, selected);

        if (handlesInside)
            drawPitchPointHandles (sg, note, selected);

        return true;
    };

    const auto* sprite = findOrPaintPicture (notePaintPass, note, context, x, y, boundsOfBody, paintPicture);

    if (sprite == nullptr)
        return false;

    const auto origin = notePictures.originOf (x, y);
    notePictures.blit (*sprite, origin);

    // The label (when it isn't in the picture) and the handles (during a drag) go where the picture put the note
    const bool labelLeft = ! labelInside && ! cleanUi;
    const bool handlesLeft = mayHaveHandles && ! handlesInside;

    if (labelLeft || handlesLeft)
    {
        // Drawn through the layer's graphics: its rows have to be clear first (a label stays in its row)
        notePictures.clearTo (handlesLeft
                                  ? notePictures.getClip().getBottom()
                                  : (int) origin.y + (int) std::ceil ((rowHeight + 2.0f) * notePictures.getScale()));
        const juce::Graphics::ScopedSaveState saved (g);
        g.addTransform (juce::AffineTransform::translation (origin.x / notePictures.getScale() - x,
                                                            origin.y / notePictures.getScale() - y));

        if (labelLeft)
            drawNoteLabel (g, note, x, y, w, rowHeight, selected);

        if (handlesLeft)
            drawPitchPointHandles (g, note, selected);
    }

    return true;
}

bool PianoRollEditor::drawDuplicateMarkFromSprite (const NoteData& note, bool covered)
{
    if (! notePictures.isFrameActive() || note.exprColourSource == toInt (NoteExprSource::ccLane))
        return false;

    const float x = viewport.beatToX (note.start);
    const float y = viewport.pitchToY (note.exactPitch());
    const float w = viewport.getPixelsPerBeat() * (float) note.length;

    if (! std::isfinite (x) || ! std::isfinite (y) || ! (w <= 2048.0f))
        return false;

    const auto context = fnvMix (notePictures.getContext(), covered ? 1u : 2u);
    auto boundsOfMark = [&] { return getNoteOutlinePath (note).getBounds().translated (-x, -y).expanded (3.0f); };
    const auto* sprite = findOrPaintPicture (3, note, context, x, y, boundsOfMark,
                                             [&] (juce::Graphics& sg)
                                             {
                                                 drawDuplicateMark (sg, note, covered);
                                                 return true;
                                             });

    if (sprite == nullptr)
        return false;

    notePictures.blit (*sprite, notePictures.originOf (x, y));
    return true;
}

bool PianoRollEditor::drawPitchPointsFromSprite (const NoteData& note, const PointLayout& layout)
{
    if (! notePictures.isFrameActive() || note.ghosted || note.pitchPoints.empty())
        return false;

    // A hovered or dragged point is drawn as it changes
    if (note.id == gesture.hover().noteId || note.id == pointerHover.getPointNoteId() || gesture.pointMove().active
        || note.exprColourSource == toInt (NoteExprSource::ccLane))
        return false;

    const bool sel = selection.isNoteSelected (note.id);

    // Dots show on selected notes, notes with selected points and every note under the Point tool
    if (! sel && currentTool != RollTool::point && ! selection.hasPointsOn (note.id))
        return true;

    const float x = viewport.beatToX (note.start);
    const float y = viewport.pitchToY (note.exactPitch());
    const float w = layout.pixelsPerBeat * (float) note.length;

    if (! std::isfinite (x) || ! std::isfinite (y) || ! (w <= 2048.0f) || x + w < (float) layout.canvasX - 16.0f
        || x > (float) (layout.canvasX + layout.canvasWidth) + 16.0f)
        return false;

    std::uint64_t context = fnvMix (notePictures.getContext(), sel ? 1u : 2u);
    context = fnvMix (context, (std::uint64_t) toStoredToolValue (currentTool));
    context = fnvMix (context, getPaintSettings().showPitchPoints ? 1u : 0u);
    context = mixFloat (context, layout.labelScale);
    context = mixFloat (context, layout.labelFade);
    context = mixFloat (context, pointSize);
    context = fnvMix (context, (std::uint64_t) getThemeManager().getCurrentTheme().note);
    context = mixSelectedPoints (context, note.id);

    auto boundsOfPoints = [&]
    {
        const float reach = layout.labelScale * pointSize + 6.0f;
        juce::Rectangle<float> local (0.0f, 0.0f, 1.0f, 1.0f);

        for (const auto& p : note.pitchPoints)
        {
            const double v = p.isAuto ? note.pitchOffsetAtT (p.t) : p.value;
            const juce::Point<float> centre (w * (float) p.t, layout.rowHeight * 0.5f
                                                                  + viewport.pitchSpanToHeight (note.exactPitch(), v));

            if (std::isfinite (centre.x) && std::isfinite (centre.y))
                local = local.getUnion (juce::Rectangle<float> (centre, centre).expanded (reach));
        }

        return local;
    };

    auto paintPicture = [&] (juce::Graphics& sg)
    {
        drawPitchPoints (sg, note, layout, false);
        return true;
    };

    const auto* sprite = findOrPaintPicture (4, note, context, x, y, boundsOfPoints, paintPicture);

    if (sprite == nullptr)
        return false;

    notePictures.blit (*sprite, notePictures.originOf (x, y));
    return true;
}
