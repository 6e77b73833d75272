// The rack page's answers to the canvas's card controls: kit pads, effect cards dropped on one another and the
// menus of a layer card's ports.

#include "ui/rack/LoomworkPage.h"

#include "processor/rack/page/RackCardIds.h"
#include "ui/rack/page/LoomworkGraphNodes.h"

#include <optional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** "Out 3-4" up to "Out 31-32" for the output pairs 1 to 15. */
juce::String pairName (int pair) { return "Out " + juce::String (2 * pair + 1) + "-" + juce::String (2 * pair + 2); }

/** The layer number of a layer card ("L"n), else -1. */
int layerOfLayerCard (const juce::String& cardId)
{
    // The letter test matters because cards of other kinds also carry a layer index in their id,
    // and they must not pass for the layer card itself.
    return cardId.startsWith ("L") ? rack::parseCardIndex (cardId) : -1;
}

/** Where an extra output of a layer plays: 1 Main, 2 to 16 the pairs, 30 nowhere, 31 hidden. */
LoomworkMenu extraOutputMenu (const juce::String& outputName, int route)
{
    // The tick shows the current route. A hidden output (-2) matches no ticked item, so the menu
    // then opens without a tick.
    LoomworkMenu menu;
    menu.addHeader ("Where " + (outputName.isNotEmpty() ? outputName : juce::String ("it")) + " plays");
    menu.addItem (1, "Main", true, route == 0);

    // Item ids are the pair plus one, since Main (route 0) takes id 1. Route 3 is item 4 and reads
    // "Out 7-8".
    for (int k = 1; k <= 15; ++k)
        menu.addItem (k + 1, pairName (k), true, route == k);

    menu.addItem (30, "Nowhere  (muted)", true, route == -3);
    menu.addSeparator();
    menu.addItem (31, "Hide  (back into AUDIO)");
    return menu;
}

/** The route an extra output's menu pick stands for; nullopt for anything else. */
std::optional<int> extraOutputRouteOf (int id)
{
    // The inverse of extraOutputMenu, so the ids in both must change together: 1 gives 0, 4 gives
    // 3, 30 gives -3 and 31 gives -2. A dismissed menu (0) falls through to nullopt and changes
    // nothing.
    if (id == 1)
        return 0;

    if (id >= 2 && id <= 16)
        return id - 1;

    if (id == 30)
        return -3;

    if (id == 31)
        return -2;

    return std::nullopt;
}

/** Where one copy of a split AUDIO plays: 100 with the layer, 1 Main, 2 to 16 the pairs, 200 nowhere. */
LoomworkMenu copyOutputMenu (int copy)
{
    // Ids 100 and 200 lie well clear of the 1 to 16 used for Main and the pairs. No item is
    // ticked, because the copy's present target is not passed in.
    LoomworkMenu menu;
    menu.addHeader ("Where copy " + juce::String (copy + 1) + " plays");
    menu.addItem (100, "With the layer  (its output)");
    menu.addItem (1, "Main");

    for (int k = 1; k <= 15; ++k)
        menu.addItem (k + 1, pairName (k));

    menu.addItem (200, "Nowhere  (unplugged)");
    return menu;
}

// The output target a pick in copyOutputMenu stands for: -1 with the layer, -3 unplugged, 0 Main,
// 1 to 15 the pairs. Id 5 gives 4, which is "Out 9-10". Any other id, including 0, gives nullopt.
std::optional<int> copyOutputTargetOf (int id)
{
    if (id == 100)
        return -1;

    if (id == 200)
        return -3;

    if (id >= 1 && id <= 16)
        return id - 1;

    return std::nullopt;
}

/** The expression lines a layer's EXPRESSION input carries (bits 0 to 3 of the mask), and the split. */
LoomworkMenu expressionLinesMenu (int mask)
{
    LoomworkMenu menu;
    menu.addHeader ("Lines it carries (as MPE)");
    const char* names[] = { "Bend", "Pressure", "Slide", "Pan" };

    // Mask 5 has bits 0 and 2 set, so Bend (11) and Slide (13) are ticked. showPortMenu turns the
    // id back into the bit by subtracting 11.
    for (int line = 0; line < 4; ++line)
        menu.addItem (11 + line, names[line], true, (mask & (1 << line)) != 0);

    menu.addSeparator();
    menu.addItem (20, "Split into separate lines");
    return menu;
}
} // namespace

void LoomworkPage::installCardControlCallbacks()
{
    // The callbacks hold a plain pointer to the page, so they must not be called after it is gone.
    canvas.getCallbacks().onPortMenu = [this] (const juce::String& id, int port, bool isOutput,
                                               juce::Rectangle<int> area) { showPortMenu (id, port, isOutput, area); };

    canvas.getCallbacks().canDropCardOnto = [this] (const juce::String& dragged, const juce::String& target)
    { return canSwapEffectCards (dragged, target); };

    canvas.getCallbacks().onCardDroppedOnto = [this] (const juce::String& dragged, const juce::String& target)
    {
        // The test from the hover is repeated at the drop, because the snapshot may have been
        // replaced in between and the slots may no longer exist.
        if (host != nullptr && canSwapEffectCards (dragged, target))
            host->onMoveEffect (rack::parseOutputOrBusIndex (dragged), rack::parseCardPortIndex (dragged),
                                rack::parseCardPortIndex (target));
    };

    canvas.getCallbacks().onPadPressed = [this] (const juce::String& id, int pad)
    {
        if (const int layer = layerOfLayerCard (id); host != nullptr && layer >= 0)
            host->onKitPad (layer, 0, pad, 0);
    };

    // A pad dragged onto an output of its card plays there: AUDIO is Main, an extra output its own, MORE OUTPUTS
    // the first output no pad takes yet.
    canvas.getCallbacks().onPadToOutput = [this] (const juce::String& id, int pad, int port)
    {
        const int layer = layerOfLayerCard (id);

        if (host == nullptr || layer < 0)
            return;

        const int role = tables.outputPortRole (id, port);

        // The last argument names the output: 0 for AUDIO, 3 for role -1003, and -1 to ask for the
        // first free one. Other roles, such as a split copy's, leave the pad where it is.
        if (role == -1)
            host->onKitPad (layer, 1, pad, 0);
        else if (role <= -1001)
            host->onKitPad (layer, 1, pad, -1000 - role);
        else if (role == -999)
            host->onKitPad (layer, 1, pad, -1);
    };

    canvas.getCallbacks().onPadMenu = [this] (const juce::String& id, int pad, juce::Point<int> screen)
    {
        if (const int layer = layerOfLayerCard (id); host != nullptr && layer >= 0)
            host->onKitPadMenu (layer, pad, screen);
    };

    canvas.getCallbacks().onFilesDroppedOnPad = [this] (const juce::String& id, int pad, const juce::StringArray& files)
    {
        if (const int layer = layerOfLayerCard (id); host != nullptr && layer >= 0)
            host->onKitPadFilesDropped (layer, pad, files);
    };

    canvas.getCallbacks().onPadsExpandToggled = [this] (const juce::String& id, bool expanded)
    {
        if (const int layer = layerOfLayerCard (id); layer >= 0)
        {
            // The state is stored inverted, as collapsed. It belongs to the page, so this works
            // without a host, and the cards must be rebuilt here for the change to show.
            padsCollapsed[layer] = ! expanded;
            rebuildCards();
        }
    };

    canvas.getCallbacks().onBadgeClicked = [this] (const juce::String& id, int port, bool isOutput)
    { togglePortBadge (id, port, isOutput); };
}

void LoomworkPage::togglePortBadge (const juce::String& id, int port, bool isOutput)
{
    // Badges act at the top level of the rack; inside an opened module a click does nothing.
    if (host == nullptr || ! modulePath.empty())
        return;

    if (const auto* node = findTopNode (snapshot, id); node != nullptr && node->type == "devin")
    {
        // Back to one wire: every per-channel wire leaving the device becomes a notes wire to the same card
        if (node->byChannel)
            for (const auto& edge : snapshot.edges)
                if (edge.from == id && edge.fromPort.startsWith ("notesch"))
                {
                    // A wire from "notesch3" to some card is taken out by its own target port,
                    // then put back from "notes" to that card's "notes" port. Edges from the
                    // device's other ports are left alone.
                    host->onDisconnectNodes (id, edge.to, edge.toPort);
                    host->onConnectNodes (id, "notes", edge.to, "notes");
                }

        // Runs for both directions. Switching to per-channel changes just this property, while
        // switching back has rewired the edges first.
        host->onSetNodeProperty (id, "bychan", ! node->byChannel);
        return;
    }

    if (id == "in")
    {
        const auto& ports = tables.inputsCardPorts;

        // The range test comes first because it guards the index. A port outside the list counts
        // as the notes port and toggles the channel split.
        if (! juce::isPositiveAndBelow (port, (int) ports.size()) || ports[(size_t) port].first == 0)
            setNotesSplitByChannel (! tables.notesSplitByChannel);
        else
            for (const auto& l : snapshot.layers)
                host->onSetExpressionSplit (l.index, ! tables.expressionSplit);

        return;
    }

    const int layer = rack::parseCardIndex (id);

    if (layer < 0)
        return;

    // The clicked port decides the direction: the joined AUDIO port (role -1) splits into one
    // output per copy, and another output joins them again. Inputs work the same way, with kind 2
    // as the joined port.
    if (isOutput && id.startsWith ("L"))
        host->onSetEachCopyOwnOutput (layer, tables.outputPortRole (id, port) == -1);
    else
        host->onSetExpressionSplit (layer, tables.inputPortRole (id, port).kind == 2);
}

// Used for the hover and for the drop. Two effect cards can trade places if they are different
// slots of one chain, at the top level, and both are per-note or both are not.
bool LoomworkPage::canSwapEffectCards (const juce::String& draggedId, const juce::String& targetId) const
{
    if (! modulePath.empty() || draggedId == targetId || draggedId.isEmpty()
        || draggedId.substring (0, 1) != targetId.substring (0, 1))
        return false;

    // The first letters already match here, so equal numbers mean the same chain; without that
    // test a layer and a bus of equal number could be mixed up.
    const int chain = rack::parseOutputOrBusIndex (draggedId);

    if (chain < 0 || chain != rack::parseOutputOrBusIndex (targetId))
        return false;

    const auto* a = findEffectSlot (snapshot, chain, rack::parseCardPortIndex (draggedId));
    const auto* b = findEffectSlot (snapshot, chain, rack::parseCardPortIndex (targetId));
    return a != nullptr && b != nullptr && a != b && a->perNote == b->perNote;
}

void LoomworkPage::showPortMenu (const juce::String& cardId, int port, bool isOutput, juce::Rectangle<int> area)
{
    const int layer = layerOfLayerCard (cardId);

    if (host == nullptr || layer < 0)
        return;

    // The picks reach the rack later, through the page if it is still there; what they change is fixed now.
    const auto show = [this, area] (const LoomworkMenu& menu, std::function<void (LoomworkPageHost&, int)> pick)
    {
        // The host is read again from the page when the pick arrives, because it may have been
        // detached while the menu was open.
        host->showMenu (menu, area,
                        [page = juce::Component::SafePointer<LoomworkPage> (this), pick] (int id)
                        {
                            if (page != nullptr && page->host != nullptr)
                                pick (*page->host, id);
                        });
    };

    if (isOutput)
    {
        // The order of tests follows the role codes: -999 is MORE OUTPUTS, -1001 and below are
        // extra outputs, 0 and up are split copies. What remains, such as -1, opens the layer's
        // own output menu.
        const int role = tables.outputPortRole (cardId, port);
        const auto* l = findLayer (snapshot, layer);

        if (role == -999)
        {
            host->onOutputPortsMenu (layer, area);
        }
        else if (role <= -1001)
        {
            const int output = -1000 - role;
            // The output is at least 1 here, so the upper bound is enough. If the record is
            // missing or shorter, the menu still opens, with "it" for the name and no tick.
            const bool known = l != nullptr && output < (int) l->outputs.size();
            const auto name = known ? l->outputs[(size_t) output].name : juce::String();
            show (extraOutputMenu (name, known ? l->outputs[(size_t) output].bus : -2),
                  [layer, output] (LoomworkPageHost& h, int id)
                  {
                      if (const auto route = extraOutputRouteOf (id))
                          h.onSetExtraOutputRoute (layer, output, *route);
                  });
        }
        else if (role >= 0)
        {
            show (copyOutputMenu (role),
                  [layer, role] (LoomworkPageHost& h, int id)
                  {
                      if (const auto target = copyOutputTargetOf (id))
                          h.onSetCopyOutput (layer, role, *target);
                  });
        }
        else
        {
            host->onLayerOutputMenu (layer, area);
        }

        return;
    }

    const auto role = tables.inputPortRole (cardId, port);

    switch (role.kind)
    {
        case 1:
            host->onLayerChannelsMenu (layer, area);
            break;
        case 2:
            // Without a layer record there is no mask to show, so no menu opens.
            if (const auto* l = findLayer (snapshot, layer))
                show (expressionLinesMenu (l->expressionMask),
                      [layer, mask = l->expressionMask] (LoomworkPageHost& h, int id)
                      {
                          // A pick flips the line as it was ticked when the menu opened, since the
                          // mask is captured. With mask 5, id 13 tests bit 2, finds it set and
                          // switches input 3 off.
                          if (id >= 11 && id <= 14)
                              h.onSetLayerInput (layer, id - 10, (mask & (1 << (id - 11))) == 0);
                          else if (id == 20)
                              h.onSetExpressionSplit (layer, true);
                      });
            break;
        case 3:
            // Takes the role's c where kind 4 takes b.
            host->onInputRouteMenu (layer, role.a, role.c, area);
            break;
        case 4:
            host->onInputMenu (layer, role.a, role.b, area);
            break;
        case 5:
            host->onAddInputMenu (layer, area);
            break;
        default:
            break;
    }
}

void LoomworkPage::showLineMapMenu (int source, juce::Rectangle<int> area)
{
    if (host == nullptr)
        return;

    // Source 1 is BEND, source n from 2 on the line n - 2 of the stored codes (the input menu's numbering); ids
    // 100 to 107 are the eight layers
    static const char* const lineNames[] = { "PRESSURE", "SLIDE", "PAN", "VELOCITY", "KEY", "BEND" };
    // Source 1 gives 5 (BEND), 3 gives 1 (SLIDE) and 6 gives 4 (KEY). Any other source gives -1,
    // which must not index lineNames, so the header below tests for it first.
    const int code = source == 1 ? 5 : source >= 2 && source <= 6 ? source - 2 : -1;
    LoomworkMenu menu;
    menu.addHeader (code < 0 ? juce::String ("Map a line on...") : "Map " + juce::String (lineNames[code]) + " on...");

    for (const auto& layer : snapshot.layers)
        menu.addItem (100 + layer.index, "Layer " + juce::String (layer.index + 1));

    // The pick does not map anything by itself: it opens the chosen layer's input menu at the same
    // place, with the line's code handed on. Id 102 is the layer with index 2, shown as "Layer 3".
    host->showMenu (menu, area,
                    [page = juce::Component::SafePointer<LoomworkPage> (this), code, area] (int id)
                    {
                        if (page != nullptr && page->host != nullptr && id >= 100 && id < 108)
                            page->host->onInputMenu (id - 100, -1, code, area);
                    });
}

} // namespace velmora::ui
