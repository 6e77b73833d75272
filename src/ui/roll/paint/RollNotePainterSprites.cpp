#include "ui/roll/paint/PianoRollEditorNotePainterInternal.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "engine/tuning/NoteNames.h"
#include "ui/roll/paint/PianoRollEditorNoteLayerShared.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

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
/** At most this many pictures are painted in one frame's batch. */
constexpr int maxParallelPicturesPerFrame = 8192;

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
std::uint64_t RollNotePainter::mixSelectedPoints (std::uint64_t h, int noteId) const noexcept
{
    for (auto it = ctx.selection.getPoints().lower_bound ({ noteId, std::numeric_limits<int>::min() });
         it != ctx.selection.getPoints().end() && it->first == noteId; ++it)
        h = fnvMix (h, (std::uint64_t) (std::int64_t) it->second);

    return fnvMix (h, 0xfffffffful);
}

std::uint64_t RollNotePainter::noteStamp (const NoteData& note) const noexcept
{
    // The working copy changes only through a new version, so a note at the same place in the same version is
    // the same note
    const auto& notes = ctx.document.notes;
    const auto version = ctx.document.getVersion();
    const auto at = reinterpret_cast<std::uintptr_t> (&note);
    const auto first = reinterpret_cast<std::uintptr_t> (notes.data());

    if (version < 0 || notes.empty() || at < first || at >= first + notes.size() * sizeof (NoteData))
        return 0;

    return fnvMix (fnvMix (fnvStart, (std::uint64_t) version), (std::uint64_t) (at - first)) | 1u;
}

juce::Rectangle<float> RollNotePainter::getNotePaintSpan() const noexcept
{
    if (pictures.isPaintingPicture())
        return { -1.0e7f, -1.0e7f, 2.0e7f, 2.0e7f };

    return ctx.viewport.getNoteArea();
}

std::uint64_t RollNotePainter::computeNoteSpriteContext() const
{
    const auto& look = getNoteLook();
    std::uint64_t h = fnvStart;

    // View
    h = mixFloat (h, ctx.viewport.getPixelsPerBeat());
    h = mixFloat (h, ctx.viewport.getRowHeight());
    h = mixFloat (h, defaultNoteLineWidth);
    h = fnvMix (h, ctx.keyScale.usesEdoGrid() ? 1u : 0u);
    h = mixDouble (h, ctx.keyScale.getEdoStepSemitones());
    h = mixDouble (h, ctx.keyScale.getEdoReferencePitch());
    h = fnvMix (h, ctx.viewport.hasFoldedRows() ? 1u : 0u);

    if (ctx.viewport.hasFoldedRows())
        for (int pitch = 0; pitch < 128; ++pitch)
            h = mixDouble (h, ctx.viewport.pitchToRowPosition ((double) pitch));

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
    h = fnvMix (h, look.pitchMapping.fixedRange ? 1u : 0u);
    h = mixDouble (h, look.pitchMapping.rangeA);
    h = mixDouble (h, look.pitchMapping.rangeB);

    // Labels
    h = fnvMix (h, ctx.tools.cleanUi ? 1u : 0u);
    const auto& spelling = ctx.keyScale.getSpelling();

    for (size_t pc = 0; pc < 12; ++pc)
        h = fnvMix (h, (std::uint64_t) (std::int64_t) (spelling.letter[pc] * 8 + spelling.accidental[pc]));

    h = fnvMix (h, spelling.preferFlats ? 1u : 0u);
    h = fnvMix (h, (std::uint64_t) (std::int64_t) effectiveMiddleCOctave());
    h = fnvMix (h, (std::uint64_t) (std::int64_t) ctx.viewport.getKeyWidth());
    h = fnvMix (h, ctx.selection.hasNotes() ? 0u : 1u);
    h = fnvMix (h, canvas.noteInstanceTint());
    h = mixFloat (h, pictures.getScale());
    return h;
}

bool RollNotePainter::beginNoteSpriteFrame (juce::Graphics& g, std::optional<juce::Graphics>& layerGraphics)
{
    if (! pictures.beginFrame (g, canvas.notePaintBounds(), layerGraphics))
        return false;

    pictures.setContext (computeNoteSpriteContext());
    return true;
}

//==============================================================================
template <typename Bounds, typename Painter>
const NoteSpriteCache::Sprite* RollNotePainter::findOrPaintPicture (int pass, const NoteData& note,
                                                                    std::uint64_t context, float x, float y,
                                                                    Bounds&& localBounds, Painter&& paint)
{
    const std::int64_t key = ((std::int64_t) note.id << 3) | (std::int64_t) (pass & 7);
    const auto stamp = noteStamp (note);
    const auto found = pictures.getCache().lookUp (key, note, context, stamp);

    if (found.sprite != nullptr || ! found.paint)
        return found.sprite;

    const juce::Rectangle<float> local = localBounds();

    if (! (local.getWidth() <= 4096.0f) || ! (local.getHeight() <= 1024.0f))
    {
        pictures.getCache().refuse (key, note, context, stamp);
        return nullptr;
    }

    const auto bounds = (local * pictures.getScale()).getSmallestIntegerContainer();

    if (bounds.isEmpty() || ! pictures.getCache().canStore (bounds.getWidth() * bounds.getHeight()))
        return nullptr;

    std::optional<NoteSpriteCache::Sprite> sprite;

    {
        const juce::ScopedValueSetter<bool> painting (pictures.paintingPictureFlag(), true);
        sprite = pictures.paintSprite (bounds, x, y, paint);
    }

    // A picture painted up to its edge may have lost something there: that note is painted directly
    if (! sprite.has_value())
    {
        pictures.getCache().refuse (key, note, context, stamp);
        return nullptr;
    }

    return pictures.getCache().store (key, note, context, std::move (*sprite), stamp);
}

bool RollNotePainter::chooseNotePictureLook (const NoteData& note, bool selected, const NotePlacement& at,
                                             NotePictureLook& look)
{
    // Notes coloured or shaped by the pattern's controller lanes follow those lanes, and the ribbon painter
    // notes where a pitch LFO's band edges lie on screen: such notes are painted directly
    if (note.exprColourSource == toInt (NoteExprSource::ccLane) || note.widthSource == toInt (NoteExprSource::ccLane)
        || ! note.lfos.empty() || note.hasChop)
        return false;

    if (! (at.w <= 2048.0f) || ! (at.rowHeight <= 256.0f))
        return false;

    const bool bent = ! note.pitchPoints.empty();
    look.labelInside =
        ! ctx.tools.cleanUi && note.ratioFrom <= 0 && at.x + 8.0f >= (float) ctx.viewport.getKeyWidth() + 2.0f;
    const bool shadowDrawn = bent && notePaintPass == 2 && noteShapes.isShadowDrawn (note.id);
    const int joins = bent ? 0 : getNoteJoinFlags (note.id);

    // A selected bent note's handles are part of its picture, except while a drag moves or hides them
    look.mayHaveHandles = bent && (selected || ctx.selection.hasPointsOn (note.id));
    look.handlesInside = look.mayHaveHandles && ! gesture.isNoteDragRunning() && ! gesture.isPointDragRunning();

    std::uint64_t context = pictures.getContext();
    context =
        fnvMix (context, (std::uint64_t) (selected ? 1 : 0) | (look.labelInside ? 2u : 0u) | (shadowDrawn ? 4u : 0u)
                             | (look.handlesInside ? 8u : 0u) | ((std::uint64_t) joins << 4));
    context = fnvMix (context, at.dim.getARGB());
    context = mixFloat (context, at.alpha);

    // A label inside the picture shows the pattern's channel before the pitch of notes on the automatic channel
    if (look.labelInside && note.channel <= 0)
        context = fnvMix (context, (std::uint64_t) canvas.notePatternChannel());

    if (look.handlesInside)
        context =
            mixSelectedPoints (fnvMix (context, (std::uint64_t) toStoredToolValue (ctx.tools.currentTool)), note.id);

    look.context = context;
    return true;
}

juce::Rectangle<float> RollNotePainter::getNotePictureBounds (const NoteData& note, const NotePlacement& at,
                                                              const NotePictureLook& look)
{
    // What the body can cover around the note's own row: shadow below, outline strokes around, for a bent
    // note the stroked outline of its curve, and the handles with the stars at their ends
    const float w = at.w, rowHeight = at.rowHeight;
    juce::Rectangle<float> local (0.0f, 0.0f, w, rowHeight);

    if (! note.pitchPoints.empty())
    {
        const auto outline = getNoteOutlinePath (note).getBounds();

        if (! outline.isEmpty())
            local = local.getUnion (outline.translated (-at.x, -at.y).expanded (rowHeight * 0.5f));
    }

    if (look.handlesInside)
    {
        const float star = std::max (3.5f, 4.8f * getNoteLabelScale()) + 3.0f;

        for (const auto& p : note.pitchPoints)
        {
            const juce::Point<float> point (
                w * (float) p.t, rowHeight * 0.5f + ctx.viewport.pitchSpanToHeight (note.exactPitch(), p.value));

            for (const auto& [hx, hy] : { std::pair (p.inX(), p.inY()), std::pair (p.outX(), p.outY()) })
            {
                const juce::Point<float> end (point.x + (float) hx * w, point.y - (float) hy * rowHeight);

                if (std::isfinite (end.x) && std::isfinite (end.y))
                    local = local.getUnion (juce::Rectangle<float> (end, end).expanded (star));
            }
        }
    }

    return local.expanded (4.0f).withTrimmedBottom (-std::abs (getNoteShadowOffset()));
}

bool RollNotePainter::paintNotePicture (juce::Graphics& sg, const NoteData& note, bool selected,
                                        const NotePlacement& at, const NotePictureLook& look)
{
    if (! drawNoteBody (sg, note, selected, at.alpha, at.dim, at.x, at.y, at.w, at.rowHeight))
        return false;

    if (look.labelInside)
        drawNoteLabel (sg, note, at.x, at.y, at.w, at.rowHeight, selected);

    if (look.handlesInside)
        drawPitchPointHandles (sg, note, selected);

    return true;
}

void RollNotePainter::paintNewNotePicturesInParallel (bool withSelected, bool lfoPreview, bool withPoints)
{
    if (! pictures.isFrameActive() || pictures.getParallelism() < 2 || notePaintPass != 0)
        return;

    // Frame after frame with nothing new to picture, the batch isn't looked for again while what decides it
    // stays the same (should a note still want a picture, it gets one in its own turn)
    auto& cache = pictures.getCache();
    std::uint64_t signature = fnvMix (pictures.getContext(), (std::uint64_t) ctx.document.getVersion());
    signature = fnvMix (signature, (withSelected ? 1u : 0u) | (lfoPreview ? 2u : 0u)
                                       | (ctx.playback.isRunning() ? 4u : 0u) | (gesture.isNoteDragRunning() ? 8u : 0u)
                                       | (gesture.isPointDragRunning() ? 16u : 0u) | (withPoints ? 32u : 0u));
    signature = fnvMix (signature, (std::uint64_t) toStoredToolValue (ctx.tools.currentTool));
    signature = mixDouble (mixDouble (signature, ctx.viewport.getScrollBeat()), ctx.viewport.getScrollRow());
    signature = fnvMix (fnvMix (signature, (std::uint64_t) cache.size()), (std::uint64_t) cache.getBytesUsed());

    for (const auto& [noteId, point] : ctx.selection.getPoints())
        signature =
            fnvMix (fnvMix (signature, (std::uint64_t) (std::int64_t) noteId), (std::uint64_t) (std::int64_t) point);

    for (const bool selectedList : { false, true })
    {
        signature = fnvMix (signature, 0x5e1ec7ull);

        for (const auto* note : canvas.noteLayerNotes (selectedList))
            signature = fnvMix (signature, (std::uint64_t) reinterpret_cast<std::uintptr_t> (note));
    }

    if (pictures.isBatchSettled (signature))
    {
        pictures.noteBatch (signature, true);
        return;
    }

    struct Job
    {
        const NoteData* note = nullptr;
        bool selected = false;
        bool points = false; ///< the picture of the note's dots, not of its body
        NotePlacement at;
        NotePictureLook look;
        std::int64_t key = 0;
        std::uint64_t stamp = 0;
        juce::Rectangle<int> bounds;
        std::optional<NoteSpriteCache::Sprite> sprite;
    };

    std::vector<Job> jobs;
    const float scale = pictures.getScale();

    for (const auto* list : { &canvas.noteLayerNotes (false), &canvas.noteLayerNotes (true) })
    {
        const bool selected = list == &canvas.noteLayerNotes (true);

        if (selected && ! withSelected)
            break;

        for (const auto* note : *list)
        {
            if (lfoPreview && canvas.noteHasLfoPreview (note->id))
                continue;

            Job job;
            job.note = note;
            job.selected = selected;

            if (! std::isfinite (note->start) || ! std::isfinite (note->length) || ! std::isfinite (note->exactPitch())
                || ! placeNote (*note, selected, job.at) || ! chooseNotePictureLook (*note, selected, job.at, job.look))
                continue;

            // Text is laid out through the fonts' shared caches: a picture with a label in it is painted in
            // the note's own turn
            if (job.look.labelInside && mayDrawNoteLabelText (*note, job.at.x, job.at.w, job.at.rowHeight))
                continue;

            job.key = ((std::int64_t) note->id << 3);
            job.stamp = noteStamp (*note);

            if (! cache.wantsPicture (job.key, *note, job.look.context, job.stamp))
                continue;

            const auto local = getNotePictureBounds (*note, job.at, job.look);

            if (! (local.getWidth() <= 4096.0f) || ! (local.getHeight() <= 1024.0f))
                continue;

            job.bounds = (local * scale).getSmallestIntegerContainer();

            if (job.bounds.isEmpty() || ! cache.canStore (job.bounds.getWidth() * job.bounds.getHeight()))
                continue;

            jobs.push_back (std::move (job));

            if ((int) jobs.size() >= maxParallelPicturesPerFrame)
                break;
        }
    }

    // The dots the note layer draws after the notes, for every note of the working copy as it draws them
    const auto layout = getPointLayout();

    for (const auto& note : ctx.document.notes)
    {
        if (! withPoints || (int) jobs.size() >= maxParallelPicturesPerFrame)
            break;

        PointsPicturePlan plan;

        if (! choosePitchPointsPicture (note, layout, plan) || ! plan.shows)
            continue;

        Job job;
        job.note = &note;
        job.points = true;
        job.at.x = plan.x;
        job.at.y = plan.y;
        job.look.context = plan.context;
        job.key = ((std::int64_t) note.id << 3) | 4;
        job.stamp = noteStamp (note);

        if (! cache.wantsPicture (job.key, note, plan.context, job.stamp))
            continue;

        const auto local = getPitchPointsPictureBounds (note, layout, plan);

        if (! (local.getWidth() <= 4096.0f) || ! (local.getHeight() <= 1024.0f))
            continue;

        job.bounds = (local * scale).getSmallestIntegerContainer();

        if (job.bounds.isEmpty() || ! cache.canStore (job.bounds.getWidth() * job.bounds.getHeight()))
            continue;

        jobs.push_back (std::move (job));
    }

    pictures.noteBatch (signature, jobs.empty());

    if (jobs.size() < 2)
        return;

    {
        // The message thread waits for the whole batch: the painters read the roll's state as it stands, and
        // each writes only its own picture. The look and the settings they read are brought up to date here,
        // before the jobs start: while the batch runs they are only read
        getNoteLook();
        getPaintSettings();
        const juce::ScopedValueSetter<bool> painting (pictures.paintingPictureFlag(), true);

        pictures.runInParallel ((int) jobs.size(),
                                [this, &jobs, &layout] (int i)
                                {
                                    auto& job = jobs[(size_t) i];
                                    job.sprite = pictures.paintSprite (
                                        job.bounds, job.at.x, job.at.y,
                                        [&] (juce::Graphics& sg)
                                        {
                                            if (! job.points)
                                                return paintNotePicture (sg, *job.note, job.selected, job.at, job.look);

                                            canvas.drawNotePitchPoints (sg, *job.note, layout);
                                            return true;
                                        });
                                });
    }

    for (auto& job : jobs)
    {
        if (job.sprite.has_value())
            cache.store (job.key, *job.note, job.look.context, std::move (*job.sprite), job.stamp);
        else
            cache.refuse (job.key, *job.note, job.look.context, job.stamp);
    }
}

bool RollNotePainter::drawNoteFromSprite (juce::Graphics& g, const NoteData& note, bool selected, float alpha,
                                          juce::Colour dim, float x, float y, float w, float rowHeight)
{
    if (! pictures.isFrameActive() || pictures.isPaintingPicture() || pictures.isPaintingChopSlices())
        return false;

    const NotePlacement at { x, y, w, rowHeight, alpha, dim };
    NotePictureLook look;

    if (! chooseNotePictureLook (note, selected, at, look))
        return false;

    const auto* sprite = findOrPaintPicture (
        notePaintPass, note, look.context, x, y, [&] { return getNotePictureBounds (note, at, look); },
        [&] (juce::Graphics& sg) { return paintNotePicture (sg, note, selected, at, look); });

    if (sprite == nullptr)
        return false;

    const auto origin = pictures.originOf (x, y);
    pictures.blit (*sprite, origin);

    // The label (when it isn't in the picture) and the handles (during a drag) go where the picture put the note
    const bool labelLeft = ! look.labelInside && ! ctx.tools.cleanUi;
    const bool handlesLeft = look.mayHaveHandles && ! look.handlesInside;

    if (labelLeft || handlesLeft)
    {
        pictures.notePaintedDirectly();

        // Drawn through the layer's graphics: its rows have to be clear first (a label stays in its row)
        pictures.clearTo (handlesLeft ? pictures.getClip().getBottom()
                                      : (int) origin.y + (int) std::ceil ((rowHeight + 2.0f) * pictures.getScale()));
        const juce::Graphics::ScopedSaveState saved (g);
        g.addTransform (juce::AffineTransform::translation (origin.x / pictures.getScale() - x,
                                                            origin.y / pictures.getScale() - y));

        if (labelLeft)
            drawNoteLabel (g, note, x, y, w, rowHeight, selected);

        if (handlesLeft)
            drawPitchPointHandles (g, note, selected);
    }

    return true;
}

bool RollNotePainter::drawDuplicateMarkFromSprite (const NoteData& note, bool covered)
{
    if (! pictures.isFrameActive() || note.exprColourSource == toInt (NoteExprSource::ccLane))
        return false;

    const float x = ctx.viewport.beatToX (note.start);
    const float y = ctx.viewport.pitchToY (note.exactPitch());
    const float w = ctx.viewport.getPixelsPerBeat() * (float) note.length;

    if (! std::isfinite (x) || ! std::isfinite (y) || ! (w <= 2048.0f))
        return false;

    const auto context = fnvMix (pictures.getContext(), covered ? 1u : 2u);
    auto boundsOfMark = [&] { return getNoteOutlinePath (note).getBounds().translated (-x, -y).expanded (3.0f); };
    const auto* sprite = findOrPaintPicture (3, note, context, x, y, boundsOfMark,
                                             [&] (juce::Graphics& sg)
                                             {
                                                 drawDuplicateMark (sg, note, covered);
                                                 return true;
                                             });

    if (sprite == nullptr)
        return false;

    pictures.blit (*sprite, pictures.originOf (x, y));
    return true;
}

bool RollNotePainter::choosePitchPointsPicture (const NoteData& note, const PointLayout& layout,
                                                PointsPicturePlan& plan) const
{
    if (! pictures.isFrameActive() || note.ghosted || note.pitchPoints.empty())
        return false;

    // A hovered or dragged point is drawn as it changes
    if (note.id == gesture.hoveredNoteId() || note.id == hover.getPointNoteId() || gesture.isPointDragRunning()
        || note.exprColourSource == toInt (NoteExprSource::ccLane))
        return false;

    const bool sel = ctx.selection.isNoteSelected (note.id);

    // Dots show on selected notes, notes with selected points and every note under the Point tool
    plan.shows = sel || ctx.tools.currentTool == RollTool::point || ctx.selection.hasPointsOn (note.id);

    if (! plan.shows)
        return true;

    plan.x = ctx.viewport.beatToX (note.start);
    plan.y = ctx.viewport.pitchToY (note.exactPitch());
    plan.w = layout.pixelsPerBeat * (float) note.length;

    if (! std::isfinite (plan.x) || ! std::isfinite (plan.y) || ! (plan.w <= 2048.0f)
        || plan.x + plan.w < (float) layout.canvasX - 16.0f
        || plan.x > (float) (layout.canvasX + layout.canvasWidth) + 16.0f)
        return false;

    std::uint64_t context = fnvMix (pictures.getContext(), sel ? 1u : 2u);
    context = fnvMix (context, (std::uint64_t) toStoredToolValue (ctx.tools.currentTool));
    context = fnvMix (context, getPaintSettings().showPitchPoints ? 1u : 0u);
    context = mixFloat (context, layout.labelScale);
    context = mixFloat (context, layout.labelFade);
    context = mixFloat (context, canvas.notePointSize());
    context = fnvMix (context, (std::uint64_t) getThemeManager().getCurrentTheme().note);
    plan.context = mixSelectedPoints (context, note.id);
    return true;
}

juce::Rectangle<float> RollNotePainter::getPitchPointsPictureBounds (const NoteData& note, const PointLayout& layout,
                                                                     const PointsPicturePlan& plan) const
{
    const float reach = layout.labelScale * canvas.notePointSize() + 6.0f;
    juce::Rectangle<float> local (0.0f, 0.0f, 1.0f, 1.0f);

    for (const auto& p : note.pitchPoints)
    {
        const double v = p.isAuto() ? note.pitchOffsetAtT (p.t) : p.value;
        const juce::Point<float> centre (
            plan.w * (float) p.t, layout.rowHeight * 0.5f + ctx.viewport.pitchSpanToHeight (note.exactPitch(), v));

        if (std::isfinite (centre.x) && std::isfinite (centre.y))
            local = local.getUnion (juce::Rectangle<float> (centre, centre).expanded (reach));
    }

    return local;
}

bool RollNotePainter::drawPitchPointsFromSprite (const NoteData& note, const PointLayout& layout)
{
    PointsPicturePlan plan;

    if (! choosePitchPointsPicture (note, layout, plan))
        return false;

    if (! plan.shows)
        return true;

    const auto* sprite = findOrPaintPicture (
        4, note, plan.context, plan.x, plan.y, [&] { return getPitchPointsPictureBounds (note, layout, plan); },
        [&] (juce::Graphics& sg)
        {
            canvas.drawNotePitchPoints (sg, note, layout);
            return true;
        });

    if (sprite == nullptr)
        return false;

    pictures.blit (*sprite, pictures.originOf (plan.x, plan.y));
    return true;
}

} // namespace velmora::ui
