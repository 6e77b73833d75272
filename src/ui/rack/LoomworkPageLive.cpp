// The rack page between rebuilds: the values of a snapshot of the same shape written into the shown cards, and
// each tick's live activity (levels, note flashes, line flows).

#include "ui/rack/LoomworkPage.h"

#include "processor/rack/page/RackCardIds.h"
#include "ui/rack/page/LoomworkCardBuilder.h"
#include "ui/rack/page/LoomworkCardParts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** Whether a freshly built card can take the place of a shown one by its values alone. */
bool sameLiveCardShape (const LoomworkCanvas::Card& fresh, const LoomworkCanvas::Card& shown)
{
    // Ids and counts must match, but cell texts, levels and other values may differ, since those
    // are what gets written over.
    return fresh.id == shown.id && fresh.cells.size() == shown.cells.size()
           && fresh.inputs.size() == shown.inputs.size() && fresh.outputs.size() == shown.outputs.size()
           && fresh.pads.size() == shown.pads.size() && fresh.rows.size() == shown.rows.size()
           && fresh.hasPads == shown.hasPads && fresh.padsExpanded == shown.padsExpanded
           && fresh.monitor.kind == shown.monitor.kind && fresh.noteModule.kind == shown.noteModule.kind;
}
} // namespace

// Builds the cards afresh from the snapshot and moves their values into the shown ones. False
// means the values could not all be written; if a setter refused, the cards before it already hold
// their new values.
bool LoomworkPage::refreshCardsInPlace()
{
    // The builder is handed a copy, so the page's own port tables stay as they are even when this
    // attempt is given up.
    LoomworkPortTables scratch = tables;
    LoomworkCardBuilder builder (snapshot, scratch, padsCollapsed, monitors);

    if (const auto* def = modulePath.empty() ? nullptr : currentModuleDef())
        builder.rebuildModuleView (*def, modulePath);
    else
        builder.buildTopLevel();

    const auto& shown = canvas.getCards();

    if (shown.size() != builder.cards.size())
        return false;

    // All shapes are compared before anything is written, so a mismatch leaves the canvas
    // untouched. Cards are paired by position, so the same cards in another order also count as a
    // different shape.
    for (size_t i = 0; i < shown.size(); ++i)
        if (! sameLiveCardShape (builder.cards[i], shown[i]))
            return false;

    // Every zone card shows the notes held now
    const auto held = heldNotesList (snapshot);

    for (const auto& zone : snapshot.zones)
        canvas.setCardHeldNotes ("Z" + juce::String (zone.id), held);

    for (auto& card : builder.cards)
    {
        for (size_t port = 0; port < card.outputs.size(); ++port)
            canvas.setCardOutputLabel (card.id, (int) port, card.outputs[port].name);

        // The fresh cards are emptied as they are moved over; only the id is still needed by the
        // later calls, and it is not moved.
        if (! canvas.setCardCells (card.id, std::move (card.cells), std::move (card.cellOn), std::move (card.cellDim))
            || ! canvas.setCardPads (card.id, card.hasPads, card.padsExpanded, std::move (card.pads))
            || ! canvas.setCardControls (card.id, std::move (card.rows))
            || ! canvas.setCardPanel (card.id, std::move (card.monitor)))
            return false;
    }

    return true;
}

void LoomworkPage::animateActivity()
{
    if (! canvas.isLiveDisplay())
        return;

    const auto& activity = snapshot.channelActivity;
    // The time step is taken once per tick and only while the display is live; the channel rates
    // are brought up to date before the layers below ask for theirs.
    liveActivity.updateChannelRates (activity, liveActivity.takeTimeStep (canvas.nowMs()));
    float overall = 0.0f;

    // The four rates go into entries 1 to 4 of the flow; entry 0 stays at zero.
    const auto flowTo = [this] (const juce::String& id, const LoomworkLiveActivity::LineRates& r) {
        canvas.setCardLineFlow (id, { 0.0f, r[0], r[1], r[2], r[3] });
    };

    for (const auto& l : snapshot.layers)
    {
        const auto layer = juce::String (l.index);
        // Called once per layer, and the result is shared by that layer's cards, so a new note
        // flashes on all of them in the same tick.
        const auto play = liveActivity.updateCopyNotes (l);
        const float level = l.muted ? 0.0f : meterLevel (l.peakLevel);
        // Collects the loudest unmuted layer for the cards after the loop: levels of 0.3 and a
        // muted 0.7 give 0.3.
        overall = juce::jmax (overall, level);

        canvas.setCardActivity ("L" + layer, level, play.newNote, play.playing);

        const auto rates = liveActivity.layerRates (l, activity);
        flowTo ("L" + layer, rates);

        for (const auto& route : l.routes)
        {
            // A route can have two cards, one for its second source and one for its curve, so both
            // are tested separately and either, both or neither is animated.
            if (route.bSource >= 0)
            {
                const auto id = routeCardId (true, l.index, route.slot);
                flowTo (id, rates);
                canvas.setCardActivity (id, 0.0f, play.newNote, play.playing);
            }

            if (route.curveOn)
            {
                const auto id = routeCardId (false, l.index, route.slot);
                flowTo (id, rates);
                canvas.setCardActivity (id, 0.0f, play.newNote, play.playing);
            }
        }

        canvas.setCardActivity ("F" + layer, 0.0f, play.newNote, play.playing);
        canvas.setCardActivity ("T" + layer, 0.0f, play.newNote, play.playing);

        for (size_t k = 0; k < l.effects.size(); ++k)
            canvas.setCardActivity (rack::layerEffectCardId (l.index, (int) k), level, false, false);

        canvas.setCardActivity ("U" + layer, level, false, false);

        for (size_t n = 0; n < l.copyLevels.size(); ++n)
            canvas.setCardActivity ("U" + layer + "_" + juce::String ((int) n), meterLevel (l.copyLevels[n]), false,
                                    false);
    }

    // Bus effects have no level of their own here and show the overall one, so this has to follow
    // the layer loop.
    for (size_t b = 0; b < snapshot.busEffects.size(); ++b)
        for (size_t k = 0; k < snapshot.busEffects[b].size(); ++k)
            canvas.setCardActivity (rack::busEffectCardId ((int) b, (int) k), overall, false, false);

    // Shows zero while the return is off, even if layers are sounding.
    canvas.setCardActivity ("ret", snapshot.fxReturnOn ? overall : 0.0f, false, false);
}

} // namespace velmora::ui
