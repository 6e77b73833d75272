/*
 * Applies the choice between split and whole shapes to the notes a cut has just made, and shows
 * the chip that lets the user change it. showExprCutChip stores copies of the affected pieces,
 * applies the remembered choice and then places the chip. A click on the chip leads back to
 * applyCutShapeChoice, which starts from the stored copies again. The remembered choice is one
 * variable for the whole process, shared by all instances.
 */
#include "ui/roll/expression/RollExprCutShape.h"

#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/expression/ExprShapeChips.h"
#include "ui/roll/view/RollViewport.h"

#include "engine/settings/AppSettings.h"
#include "model/notes/curves/ShapeRender.h"
#include "model/notes/sequence/NoteEdits.h"

#include <algorithm>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
bool exprCutLastChoice = false;

/** A layer spread over each note on its own that shows only part of its slice. */
bool showsPartOfItsShape (const ExprLayer& layer) noexcept
{
    // The tiny margins absorb rounding: a part ending at 0.9999999999999 still counts as the whole
    // shape.
    return layer.spread == 0 && (layer.partFrom > 1e-12 || layer.partTo < 0.999999999999);
}
} // namespace

RollExprCutShape::RollExprCutShape (const RollContext& context, juce::Component& surfaceComponent) noexcept
    : ctx (context)
    , surface (surfaceComponent)
{
}

RollExprCutShape::~RollExprCutShape() = default;

bool RollExprCutShape::getLastChoice() noexcept { return exprCutLastChoice; }
void RollExprCutShape::setLastChoice (bool split) noexcept { exprCutLastChoice = split; }

void RollExprCutShape::removeChip()
{
    // The member is emptied before the chip is destroyed, so getChip() already returns null while
    // the chip's destructor runs.
    auto chip = std::move (exprCutChip);
    exprCutChip = nullptr;
    chip.reset();
    exprCutNotes.clear();
}

void RollExprCutShape::showExprCutChip (const std::vector<std::pair<int, int>>& pieces, juce::Point<float> cutPoint)
{
    removeChip();
    auto* store = ctx.document.getStore();

    if (store == nullptr)
        return;

    for (const auto& [left, right] : pieces)
    {
        for (const int id : { left, right })
        {
            const auto live = NoteEdits::findNote (*store, id);

            // Copies the live note, layers included, before any choice is applied;
            // applyCutShapeChoice needs these untouched parts to return to "Split".
            if (live && std::any_of (live->exprLayers.begin(), live->exprLayers.end(), showsPartOfItsShape))
                exprCutNotes.push_back (*live);
        }
    }

    if (exprCutNotes.empty())
        return;

    // The notes follow the remembered choice even if the chip is never clicked.
    applyCutShapeChoice (exprCutLastChoice);

    auto chip = std::make_unique<ExprCutChip> (exprCutLastChoice, 1.0f);
    // The callbacks hold a weak reference and do nothing once this object is gone.
    const juce::WeakReference<RollExprCutShape> weak (this);
    chip->onChoice = [weak] (bool split)
    {
        if (auto* self = weak.get())
        {
            exprCutLastChoice = split;
            self->applyCutShapeChoice (split);
        }
    };
    chip->onDismiss = [weak]
    {
        if (auto* self = weak.get())
            self->dismissExprCutChip();
    };

    const float left = (float) ctx.viewport.getKeyWidth();
    const float top = (float) ctx.viewport.getHeaderHeight();
    const float w = (float) chip->getWidth(), h = (float) chip->getHeight();
    float x = cutPoint.x - w / 2.0f;

    if (left + 4.0f > x)
        x = left + 4.0f;
    else
        x = std::min (x, std::max ((float) surface.getWidth() - w - 4.0f, left + 4.0f));

    float y = cutPoint.y - h - 8.0f;

    // Near the top of the note area the chip goes below the cut point
    if (top + 4.0f > y)
        y = cutPoint.y + h + 16.0f;

    chip->setTopLeftPosition ((int) x, (int) y);
    surface.addAndMakeVisible (*chip);
    exprCutChip = std::move (chip);
}

void RollExprCutShape::applyCutShapeChoice (bool split)
{
    auto* store = ctx.document.getStore();

    if (store == nullptr)
        return;

    NoteSequence::NoteList chosen;

    for (const auto& piece : exprCutNotes)
    {
        const auto live = NoteEdits::findNote (*store, piece.id);

        if (! live)
            continue;

        NoteData copy = *live;
        // Only the layers come from the stored piece; the rest of the note is as it stands now. A
        // part of 0..0.5 widened to 0..1 by "Whole each" is therefore back at 0..0.5 after
        // "Split".
        copy.exprLayers = piece.exprLayers;

        if (! split)
        {
            for (auto& layer : copy.exprLayers)
            {
                if (! showsPartOfItsShape (layer))
                    continue;

                layer.partFrom = 0.0;
                layer.partTo = 1.0;
                // The cached curve and its length belong to the old part, so both are renewed
                // along with it.
                layer.renderedCurve = renderShapeSegment (ShapeSpec (layer), layer.from, layer.to, copy.length);
                layer.renderedLength = copy.length;
            }
        }

        chosen.push_back (std::move (copy));
    }

    // One snapshot for every piece; no undo step (the cut's own step covers the choice)
    store->replaceNotesById (chosen);
    ctx.document.syncNotesFromStore();
    ctx.services.repaintCanvas();
}

void RollExprCutShape::dismissExprCutChip()
{
    juce::MessageManager::callAsync (
        [weak = juce::WeakReference<RollExprCutShape> (this)]
        {
            if (auto* self = weak.get())
                self->removeChip();
        });
}

} // namespace velmora::ui
