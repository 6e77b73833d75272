/*
 * Offers the actions that fit one wire and runs the one picked, in two halves joined by a WireMenu
 * record. buildWireMenu derives layers, routes and roles from the wire's two card ids and the
 * page's tables, and those values decide which items appear. showWireMenu hands the items to the
 * host and keeps the rest of the record in the callback. When the pick arrives,
 * handleWireMenuResult works from that record and does not read the snapshot again, so whatever an
 * item needs must be stored while the menu is built.
 */
#include "ui/rack/LoomworkPageMenus.h"

#include "processor/rack/page/RackCardIds.h"
#include "ui/rack/LoomworkPage.h"
#include "ui/rack/page/LoomworkCardParts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The item ids of the wire menu. */
enum WireMenuItem
{
    // Ids must be unique and not 0, which stands for a dismissed menu. Gaps do no harm, and the
    // numbers need not follow the menu order.
    disconnectItem = 1,
    layerOutputItem = 3,
    insertNoteFilterItem = 4,
    noteFilterMenuItem = 5,
    removeNoteFilterItem = 6,
    inputMenuItem = 7,
    splitLinesItem = 8,
    insertUtilityItem = 9,
    removeUtilityItem = 10,
    monitorItem = 11,
    insertTransposerItem = 12,
    midiLogItem = 13,
    insertMixEffectItem = 14,
    insertPerNoteEffectItem = 15,
    insertOutputEffectItem = 16,
    hideOutputItem = 17,
    insertCurveItem = 20,
    insertMathItem = 21,
    removeCurveItem = 22,
    removeMathItem = 23
};

/** The items that watch a wire, in their menu order: a monitor of what goes through it and a log of its every
    message; each asks the host for its card on the wire's source port. */
struct WireWatchItem
{
    WireMenuItem id;
    const char* text;
    void (LoomworkPageHost::*add) (const juce::String& nodeId, int source);
};

// The menu builder and the pick handler both loop over this table, so another watch item takes an
// id and a row here but no case in the switch.
constexpr WireWatchItem wireWatchItems[] = {
    { monitorItem, "Monitor this wire  (see what goes through it)", &LoomworkPageHost::onAddMonitor },
    { midiLogItem, "MIDI log of this wire  (every message)", &LoomworkPageHost::onAddMidiLog },
};

// The letters are a set, not a prefix: "LFT" accepts an id that starts with L, F or T. The match
// is case sensitive, and an empty id matches nothing.
bool wireMenuCardIs (const juce::String& id, const char* letters)
{
    return id.isNotEmpty() && juce::String (letters).containsChar (id[0]);
}
} // namespace

LoomworkPageMenus::WireMenu LoomworkPageMenus::buildWireMenu (const LoomworkCanvas::Link& link,
                                                              juce::Point<int> screen) const
{
    const auto& tables = page.tables;
    const auto& snapshot = page.snapshot;
    const auto& from = link.fromCard;
    const auto& to = link.toCard;

    WireMenu w;
    w.link = link;
    w.area = { screen.x, screen.y, 1, 1 };

    // For other wires the role keeps its default, so the items that test for kind 2, 3 or 4 depend
    // on this branch.
    if (from == "in" && wireMenuCardIs (to, "L"))
        w.role = tables.inputPortRole (to, link.toPort);

    const bool fromLayer = wireMenuCardIs (from, "L"), fromUtility = wireMenuCardIs (from, "U");
    const bool toUtility = wireMenuCardIs (to, "U");
    const bool audio = link.kind == LoomworkCanvas::audioKind;
    const int kind = w.role.kind;

    w.sourceLayer = rack::parseCardIndex (from);
    // The receiving card names the layer if it is an L, F or T card; otherwise the source card
    // does, as for a wire that leaves a filter towards another kind of card.
    w.targetLayer = rack::parseCardIndex (wireMenuCardIs (to, "LFT") ? to : from);

    // The line a CURVE or MATH goes on: the layer input's route, or the CURVE or MATH card at either end
    juce::String lineCard;

    if (kind == 4)
    {
        lineCard = to;
        w.lineRoute = w.role.a;
    }
    else if (kind == 3)
    {
        // A kind 3 port carries both a route (c) and a slot (a). The slot is kept because it alone
        // is enough to offer the line items while the route is still negative.
        lineCard = to;
        w.lineRoute = w.role.c;
        w.lineSlot = w.role.a;
    }
    else if (rack::isCurveOrMathCardId (to) || rack::isCurveOrMathCardId (from))
    {
        // On a wire between a CURVE and a MATH card the receiving card wins.
        lineCard = rack::isCurveOrMathCardId (to) ? to : from;
        w.lineRoute = rack::parseIdSuffix (lineCard);
    }

    w.lineLayer = lineCard.isNotEmpty() ? rack::parseCardIndex (lineCard) : -1;
    const bool lineGroup = w.lineLayer >= 0 && (w.lineRoute >= 0 || w.lineSlot >= 0);
    // Without a route there is no record to look up. The line then counts as uncurved and without
    // MATH, so both inserts are offered and neither removal.
    const auto* line = w.lineRoute >= 0 ? findLayerRoute (snapshot, w.lineLayer, w.lineRoute) : nullptr;
    const bool lineCurved = line != nullptr && line->curveOn;
    const int lineMath = line != nullptr ? line->mathOp : -1;

    const int outputRole = fromLayer ? tables.outputPortRole (from, link.fromPort) : 0;

    // Extra outputs are coded as -1000 minus their number: role -1002 gives output 2. Role -1000
    // gives 0, which the tests below treat as no extra output.
    if (fromLayer && outputRole <= -1000)
        w.extraOutput = -1000 - outputRole;

    // The fallback must differ from -1, because -1 means the layer's whole mix and would switch on
    // the mix effect items below.
    w.mixCopy = fromUtility ? rack::parseIdSuffixOrNone (from) : fromLayer ? outputRole : -9;
    // A new effect goes right behind the one the wire leaves: from slot 2 it gets position 3. A
    // wire straight from the layer gives 0, the front of the chain.
    w.effectPosition = wireMenuCardIs (from, "X") ? rack::parseCardPortIndex (from) + 1 : 0;
    w.sourcePortKey = tables.portKey (from, link.fromPort);

    const auto [pair, channel] = rack::parseOutputNodeId (to);
    const bool intoOutput = rack::isOutputNodeId (to);
    w.outputPair = pair;

    // The items, in groups: a separator goes in front of each group that shows
    auto& menu = w.menu;
    bool groupStarted = false;
    // The separator is held back until an item of the group really appears. A group whose items
    // are all absent therefore leaves no stray line, and two empty groups in a row still lead to a
    // single separator.
    const auto add = [&menu, &groupStarted] (bool present, int id, const juce::String& text)
    {
        if (! present)
            return;

        if (groupStarted)
            menu.addSeparator();

        groupStarted = false;
        menu.addItem (id, text);
    };
    const auto group = [&groupStarted, &menu] { groupStarted = ! menu.isEmpty(); };

    add (true, disconnectItem, kind == 4 ? "Remove this input" : "Disconnect");
    add (kind == 3 || kind == 4, inputMenuItem, "The input  (what it is / curve)...");
    add (kind == 2, splitLinesItem, "Split into separate lines");

    group();
    add (lineGroup && ! lineCurved, insertCurveItem, "Insert a CURVE  (shape the line: draw how it responds)");
    add (lineGroup && lineMath < 0, insertMathItem, "Insert MATH  (combine it with another line)");
    add (lineGroup && lineCurved, removeCurveItem, "Remove the CURVE");
    add (lineGroup && lineMath >= 0, removeMathItem, "Remove the MATH");
    // Drops a separator still pending from an empty group, so the output items follow directly on
    // whatever was added last.
    groupStarted = false;

    add (fromLayer && intoOutput && outputRole != -2 && w.extraOutput <= 0, layerOutputItem, "Output...");
    add (w.extraOutput >= 1, hideOutputItem, "Hide this output  (back into AUDIO)");

    group();
    add (audio && fromLayer && ! toUtility, insertUtilityItem, "Insert an audio utility  (gain / pan / mute)");
    add (audio && (fromLayer || fromUtility) && (fromUtility || toUtility), removeUtilityItem,
         "Remove the audio utility");

    group();
    // A mix effect fits behind an effect card, or behind a layer or utility that carries the whole
    // mix (copy -1). A wire of one split copy, with copy 0 or more, does not get it.
    const bool mixEffect = audio && (wireMenuCardIs (from, "X") || ((fromLayer || fromUtility) && w.mixCopy == -1));
    add (mixEffect, insertMixEffectItem, "Insert an effect  (on the layer's mix)...");
    add (mixEffect && fromLayer, insertPerNoteEffectItem,
         "Insert a per-note effect  (one per copy - each note its own)...");
    groupStarted = false;
    // Offered on the wire into channel 0 of the pair, not on wires into its other channel.
    add (audio && intoOutput && pair >= 0 && channel == 0, insertOutputEffectItem,
         "Insert an effect on this output  (after every layer on it)...");

    group();
    const auto* targetRecord = findLayer (snapshot, w.targetLayer);
    // The null test belongs in this condition: the transposer item below dereferences the record
    // only when this is true.
    const bool notesIntoLayer = link.kind == LoomworkCanvas::notesKind && (from == "in" || wireMenuCardIs (from, "FT"))
                                && wireMenuCardIs (to, "LFT") && targetRecord != nullptr;
    add (notesIntoLayer, insertNoteFilterItem, "Insert a note filter  (keys / velocities)");
    add (notesIntoLayer && ! showsTransposeCard (*targetRecord), insertTransposerItem,
         "Insert a transposer  (octaves / semitones)");

    group();
    const bool watchable = ! wireMenuCardIs (to, "M") && ! link.sharedVoices;

    for (const auto& item : wireWatchItems)
        add (watchable, item.id, item.text);

    group();
    // A layer's note filter has no card of its own on the page: it stands where the notes come into the layer, so
    // the NOTES wire into the layer opens the filter's menu as well
    const bool noteFilter = wireMenuCardIs (from, "F") || wireMenuCardIs (to, "F");
    add (noteFilter || notesIntoLayer, noteFilterMenuItem, "Keys / velocities...");
    add (noteFilter, removeNoteFilterItem, "Remove the note filter  (every note again)");
    return w;
}

void LoomworkPageMenus::showWireMenu (const LoomworkCanvas::Link& link, juce::Point<int> screen)
{
    if (page.host == nullptr)
        return;

    // The items are moved out and the member reset before the callback copies the record, so what
    // waits for the pick is the wire's data without a second copy of the menu.
    auto wire = buildWireMenu (link, screen);
    const auto menu = std::move (wire.menu);
    wire.menu = {};

    // The callback reaches this object through the guarded page pointer. Capturing this instead
    // would dangle if the page were deleted while the menu is open.
    page.host->showMenu (menu, wire.area,
                         [safe = juce::Component::SafePointer<LoomworkPage> (&page), wire] (int id)
                         {
                             if (safe != nullptr)
                                 safe->menus.handleWireMenuResult (wire, id);
                         });
}

void LoomworkPageMenus::handleWireMenuResult (const WireMenu& w, int resultId)
{
    auto* host = page.host;

    // Handled ahead of the host check because disconnecting goes through the canvas callback and
    // works without a host.
    if (resultId == disconnectItem)
    {
        if (auto& disconnect = page.canvas.getCallbacks().onDisconnect)
            disconnect (w.link);

        return;
    }

    if (host == nullptr)
        return;

    for (const auto& item : wireWatchItems)
        if (resultId == item.id)
        {
            (host->*item.add) (w.link.fromCard, w.sourcePortKey);
            return;
        }

    // One host call serves four items: the number picks CURVE (0) or MATH (1), the flag picks
    // insert or remove. Route and slot are both passed, as a line may have just one of them.
    const auto wireInputRoute = [host, &w] (bool math, bool insert)
    { host->onWireInputRoute (w.lineLayer, w.lineRoute, w.lineSlot, math ? 1 : 0, insert); };

    switch (resultId)
    {
        case inputMenuItem:
            // The third argument differs by kind: b for kind 4, c for kind 3.
            // LoomworkPage::showPortMenu passes the same fields, so the wire and its port open the
            // same menu.
            if (w.role.kind == 4)
                host->onInputMenu (w.targetLayer, w.role.a, w.role.b, w.area);
            else if (w.role.kind == 3)
                host->onInputRouteMenu (w.targetLayer, w.role.a, w.role.c, w.area);
            break;
        case splitLinesItem:
            host->onSetExpressionSplit (w.targetLayer, true);
            break;
        case insertCurveItem:
            wireInputRoute (false, true);
            break;
        case insertMathItem:
            wireInputRoute (true, true);
            break;
        case removeCurveItem:
            wireInputRoute (false, false);
            break;
        case removeMathItem:
            wireInputRoute (true, false);
            break;
        case layerOutputItem:
            host->onLayerOutputMenu (w.sourceLayer, w.area);
            break;
        case hideOutputItem:
            // Route -2 is the hidden state, the same value the "Hide" item of the extra output's
            // port menu stands for.
            host->onSetExtraOutputRoute (w.sourceLayer, w.extraOutput, -2);
            break;
        case insertUtilityItem:
            host->onSetMixOverride (w.sourceLayer, w.mixCopy, true);
            break;
        case removeUtilityItem:
            host->onSetMixOverride (w.sourceLayer, w.mixCopy, false);
            break;
        case insertMixEffectItem:
            host->onInsertLayerEffect (w.sourceLayer, w.effectPosition, w.area);
            break;
        case insertPerNoteEffectItem:
            host->onInsertPerNoteEffect (w.sourceLayer);
            break;
        case insertOutputEffectItem:
            host->onInsertOutputEffect (w.outputPair, -1);
            break;
        case insertNoteFilterItem:
            host->onZoneEdit (-1, 5, -1, w.targetLayer, 0);
            break;
        case insertTransposerItem:
            host->onSetTransposeOn (w.targetLayer, true);
            break;
        case noteFilterMenuItem:
            host->onNoteFilterMenu (w.targetLayer, w.area);
            break;
        case removeNoteFilterItem:
            host->onSetNoteFilterOn (w.targetLayer, false);
            break;
        default:
            break;
    }
}

//==============================================================================
void LoomworkPage::showWireMenu (const LoomworkCanvas::Link& link, juce::Point<int> screen)
{
    menus.showWireMenu (link, screen);
}

} // namespace velmora::ui
