/*
 * Turns a card id into a menu, then turns the number picked from that menu back into a rack edit.
 * buildCardMenu reads the id's prefix and fills a CardMenu with the kind, the parsed numbers and
 * the items; handleCardMenuResult switches on that kind, so the item numbers on both sides must
 * stay in step. Ids starting with G get their kind in buildGraphNodeMenu, because it depends on
 * the node's type in the rack and not on the id. The CardMenu carries what the pick needs, so
 * nothing is remembered here between building and picking.
 */
#include "processor/plugin/loomwork/LoomworkCardMenus.h"

#include "model/notes/types/ModelHelpers.h"
#include "processor/plugin/loomwork/LoomworkActions.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "processor/rack/layers/InputRouteSlots.h"
#include "processor/rack/page/RackCardIds.h"

#include "processor/ProcessorNamespace.h"
#include "processor/plugin/shell/ProcessorRacks.h"

namespace velmora::processor
{

namespace
{
/** One pick: a single undo step of the rack, however many settings it changes. */
struct PickGroup
{
    explicit PickGroup (VelmoraAudioProcessor& p)
        : processor (p)
    {
        processor.getRacks().beginRackEditGroup();
    }
    ~PickGroup() { processor.getRacks().endRackEditGroup(); }
    VelmoraAudioProcessor& processor;
};

/** A copy of the rack graph's node with this id (its attributes only), read under the rack lock; null when the
    rack has no XML form or no such node. */
std::unique_ptr<juce::XmlElement> copyGraphNode (VelmoraAudioProcessor& processor, const juce::String& id)
{
    auto& racks = processor.getRacks();
    // The lock is held until the copy is made. The caller then reads the copy's attributes without
    // holding it, whatever happens to the routing meanwhile.
    const juce::ScopedLock sl (racks.getRackLock());

    if (const auto& routing = racks.getRackDocument().rackRouting)
        for (const auto* node : routing->getChildWithTagNameIterator ("Node"))
            if (node->getStringAttribute ("id") == id)
                return std::make_unique<juce::XmlElement> (*node);

    return nullptr;
}
} // namespace

LoomworkCardMenus::LoomworkCardMenus (VelmoraAudioProcessor& processorToUse, LoomworkActions& actionsToUse)
    : processor (processorToUse)
    , actions (actionsToUse)
{
}

//==================================================================================================================
// Building

LoomworkCardMenus::CardMenu LoomworkCardMenus::buildCardMenu (const juce::String& cardId) const
{
    CardMenu result;
    result.cardId = cardId;
    auto& menu = result.menu;

    // The tests below run in order and the first match wins, so a new prefix must be placed with
    // the earlier ones in mind. The graph node branch leaves number at -1, since its picks go by
    // cardId.
    if (cardId.startsWith ("G"))
    {
        buildGraphNodeMenu (result);
        return result;
    }

    if (cardId.startsWith ("miss"))
    {
        result.kind = Kind::missingPlugin;
        // "miss3" gives 3. An id with no digits after the prefix gives 0, which the pick handler
        // refuses because it accepts 1 to 7.
        result.number = cardId.substring (4).getIntValue();
        menu.addHeader ("Missing plug-in  -  kept in the scrivet, with its sound and settings");
        menu.addItem (1, "Remove it from the scrivet");
        return result;
    }

    // A negative index means the id carries no usable one. The branches that need a layer test n
    // >= 0 themselves; the others parse their own number.
    const auto n = rack::parseCardIndex (cardId);
    const auto first = cardId.substring (0, 1);
    result.number = n;

    if (n >= 0 && first == "L")
    {
        result.kind = Kind::layer;
        // The item numbers here belong to LoomworkActions, and the pick goes back to its
        // handleLayerMenuResult undecoded.
        menu = actions.buildLayerMenu (n, true);
        return result;
    }

    if (n >= 0 && first == "F")
    {
        result.kind = Kind::noteFilter;
        menu = actions.getInputs().buildNoteFilterMenu (n);
        return result;
    }

    if (first == "Z")
    {
        result.kind = Kind::notesCard;
        result.number = cardId.substring (1).getIntValue();
        menu.addHeader ("Notes card");
        // The first two items are disabled and serve as hints; item 3 is the one the handler acts
        // on.
        menu.addItem (1, "Double-click a zone: split it by key  (Shift: by velocity)", false);
        menu.addItem (2, "Double-click a line between zones: merge them", false);
        menu.addSeparator();
        menu.addItem (3, "Remove the notes card  (its layers take every note)");
        return result;
    }

    if (n >= 0 && rack::isCurveOrMathCardId (cardId))
    {
        // Kind, number and index must all be set before buildInputStepMenu runs, as it reads the
        // three of them from the result.
        result.kind = first == "Q" ? Kind::mathInput : Kind::curveInput;
        result.index = rack::parseIdSuffix (cardId);
        buildInputStepMenu (result);
        return result;
    }

    if (n >= 0 && first == "T")
    {
        result.kind = Kind::transposer;
        menu.addItem (1, "No shift  (0)");
        menu.addItem (2, "Remove the transposer");
        return result;
    }

    if ((first == "X" || first == "B") && rack::parseOutputOrBusIndex (cardId) >= 0)
    {
        // The menu stays empty here; the caller recognises the card by kind and uses number and
        // index to find the effect.
        result.kind = Kind::effectCard;
        result.number = rack::parseOutputOrBusIndex (cardId);
        result.index = rack::parseCardPortIndex (cardId);
        return result;
    }

    if (cardId == "ret")
    {
        result.kind = Kind::fxReturn;
        menu.addItem (1, "Add an effect to the return...");
        menu.addSeparator();
        menu.addItem (2, "Remove the FX return  (the sends go)");
        return result;
    }

    // This test has to come before the wider isOutputNodeId test further down, which would
    // otherwise take "out" and the "out_p" ids and offer to remove them. "out" itself becomes
    // number 0, and the others take the first part of the parsed id.
    if (rack::isOutputNodeId (cardId) && (cardId == "out" || cardId.startsWith ("out_p")))
    {
        result.kind = Kind::outputEffect;
        result.number = cardId == "out" ? 0 : rack::parseOutputNodeId (cardId).first;
        menu.addItem (1, "Add an effect to this output  (after every layer on it)...");
        return result;
    }

    if (first == "M")
    {
        result.kind = Kind::monitor;
        result.number = cardId.substring (1).getIntValue();
        menu.addItem (1, "Remove this monitor");
        return result;
    }

    if (n >= 0 && first == "U")
    {
        result.kind = Kind::utility;
        result.index = rack::parseIdSuffixOrNone (cardId);
        menu.addItem (1, "Reset  (0 dB, centre, on)");
        menu.addItem (2, "Remove the audio utility");
        return result;
    }

    if (rack::isOutputNodeId (cardId))
    {
        result.kind = Kind::outputPort;
        menu.addItem (1, "Remove this output  (layers on it go back to Main)");
        menu.addItem (2, "How to use outputs in your DAW...");
        return result;
    }

    // An id that matched nothing above ends here with an empty menu. Its number may still hold the
    // index parsed earlier, so the caller should go by kind.
    result.kind = Kind::addMenu;
    return result;
}

// Fills the menu for a node of the rack graph from a copy of that node. Returns false when the
// graph has no such node, yet the result still holds a mix or effect menu in that case;
// buildCardMenu ignores the return value.
bool LoomworkCardMenus::buildGraphNodeMenu (CardMenu& result) const
{
    auto& menu = result.menu;
    const auto& cardId = result.cardId;
    const auto node = copyGraphNode (processor, cardId);
    // A missing node gives an empty type, which matches none of the types below, so the branches
    // that read attributes through the pointer are never entered with null.
    const auto type = node != nullptr ? node->getStringAttribute ("type") : juce::String();

    if (type == "module")
    {
        result.kind = Kind::module;
        menu = actions.moduleActions.buildModuleCardMenu (cardId);
        return true;
    }

    if (type == "devin")
    {
        result.kind = Kind::deviceInput;
        const auto device = node->getStringAttribute ("dev");
        menu.addHeader ("Input  -  " + (device.isNotEmpty() ? device : juce::String ("on its own card")));
        menu.addItem (1, "Remove  (it goes back into Velmora's card)");
        return true;
    }

    if (type == "ccin")
    {
        result.kind = Kind::controllerInput;
        // The controller number is taken now and kept in the result. If another knob moves while
        // the menu is open, the pick still assigns the number shown in the item. Without the hook
        // the value is -1 and the item is disabled.
        result.value = actions.hooks.lastControllerNumber ? actions.hooks.lastControllerNumber() : -1;
        menu.addHeader ("Controller  -  a MIDI CC coming in");

        if (result.value >= 0)
            menu.addItem (1, "Use the last CC you moved:  " + model::ccDisplayName (result.value));
        else
            menu.addItem (1, "Use the last CC you moved  (move a knob on your controller first)", false);

        menu.addItem (2, "Remove");
        return true;
    }

    if (type == "lane")
    {
        result.kind = Kind::rollLane;
        // A node without a lane attribute gives -1, and the handler then ignores "Show it in the
        // roll".
        result.value = node->getIntAttribute ("lane", -1);
        menu.addHeader ("Lane from the roll  -  wire it into a module's macro");
        menu.addItem (1, "Show it in the roll");
        menu.addItem (2, "Remove  (the lane in the roll stays)");
        return true;
    }

    // Any other node, and an id the graph does not know: an effect when a plug-in runs for it, else a mix
    const auto& effects = processor.getRacks().routingCompiler.getModuleEffects();
    const auto found = effects.find (cardId);
    const bool live = found != effects.end() && found->second.plugin != nullptr;
    // The kind follows whether a plug-in is running for the node at this moment, so the same card
    // can be an effect at one time and a mix at another.
    result.kind = live ? Kind::graphEffect : Kind::graphMix;
    menu.addHeader (live ? "Effect  -  any layer can feed it" : "Mix  -  everything wired in, summed");

    if (live)
        menu.addItem (1, "Open its window");

    // Remove is number 2 even when no item 1 was added, because handleGraphNodeResult takes 2 as
    // removal for effects and mixes alike.
    menu.addItem (2, "Remove");
    return node != nullptr;
}

// Builds the menu of a MATH or CURVE card from the kind, layer and route already in the result.
// MATH lists its operations with the current one ticked, while CURVE offers its editor.
void LoomworkCardMenus::buildInputStepMenu (CardMenu& result) const
{
    auto& menu = result.menu;
    const bool math = result.kind == Kind::mathInput;
    const auto layer = result.number;
    const auto route = result.index;
    int current = -1;

    // The operation is read for a valid layer and routes 3 to 10. Outside that range current stays
    // -1, which equals no operation number, so nothing is ticked.
    if (LoomworkActions::isLayerIndex (layer) && route >= 3 && route <= 10)
    {
        rack::RouteSet routes;
        processor.getRacks().getRackLayer (layer).readRouteSet (routes);
        current = routes[(size_t) route].op;
    }

    // Operations 0 to 7 become items 10 to 17, clear of the remove item's 2. Operation 3 is item
    // 13, and the handler gets it back as 13 - 10 = 3.
    if (math)
        for (int m = 0; m < 8; ++m)
            menu.addItem (10 + m, rack::mathOperationName (m), true, m == current);
    else
        menu.addItem (1, "Edit the curve...");

    menu.addSeparator();
    menu.addItem (2, math ? "Remove the MATH  (A straight into the input)" : "Remove the CURVE  (straight again)");
}

//==================================================================================================================
// Picks

void LoomworkCardMenus::handleCardMenuResult (const CardMenu& menu, int id)
{
    if (id <= 0)
        return;

    const auto n = menu.number;
    const auto k = menu.index;

    // Every Kind has its own case and there is no default, so a compiler that warns about
    // unhandled enum values will point here when a kind is added.
    switch (menu.kind)
    {
        case Kind::module:
            return actions.moduleActions.handleModuleCardResult (menu.cardId, id);
        case Kind::layer:
            return actions.handleLayerMenuResult (n, id);
        case Kind::noteFilter:
            return actions.getInputs().handleNoteFilterResult (n, id);
        case Kind::deviceInput:
        case Kind::controllerInput:
        case Kind::rollLane:
        case Kind::graphEffect:
        case Kind::graphMix:
            return handleGraphNodeResult (menu, id);
        case Kind::missingPlugin:
        {
            // The range keeps the index within layers 1 to 7; layer 0 is never cleared this way.
            if (id != 1 || n < 1 || n > 7)
                return;

            // The group is declared before the lock, so on leaving the scope the lock is released
            // first and the edit group is closed without this lock held.
            const PickGroup group (processor);
            const juce::ScopedLock sl (processor.getRacks().getRackLock());
            processor.getRacks().getRackDocument().layers[(size_t) n].stored.reset();
            return;
        }
        case Kind::notesCard:
            if (id == 3)
                actions.applyZoneCommand (n, 6, 0, 0, 0);
            return;
        case Kind::mathInput:
        case Kind::curveInput:
        {
            const bool math = menu.kind == Kind::mathInput;

            // Item 1 exists for CURVE and items 10 to 17 for MATH, while 2 removes either. The
            // flag from math to wireInputRoute tells which of the two steps is being taken out.
            if (id == 1 && ! math && actions.hooks.editInputCurve)
                actions.hooks.editInputCurve (n, k);
            else if (id == 2)
                actions.wireInputRoute (n, k, -1, math ? 1 : 0, false);
            else if (math && id >= 10 && id <= 17)
                actions.setInputRouteParam (n, k, 0, (float) (id - 10));

            return;
        }
        case Kind::transposer:
            if (id == 1)
                actions.setTranspose (n, 0);
            else if (id == 2)
                actions.setTransposeOn (n, false);
            return;
        case Kind::fxReturn:
            if (id == 1)
                openEffectPicker (116);
            else if (id == 2)
                actions.setFxReturn (false);
            return;
        case Kind::outputEffect:
            // Picker targets for outputs start at 100: "out" has number 0 and opens target 100, an
            // output with number 3 opens 103.
            if (id == 1)
                openEffectPicker (100 + n);
            return;
        case Kind::monitor:
            if (id == 1)
                actions.removeMonitor (n);
            return;
        case Kind::utility:
            if (id == 1)
            {
                // Three separate values are written, and the group makes them one undo step.
                // Without it the reset could take several undos to revert.
                const PickGroup group (processor);

                for (int which = 0; which < 3; ++which)
                    actions.setMixValue (n, k, which, 0.0f);
            }
            else if (id == 2)
            {
                actions.setMixOverride (n, k, false);
            }
            return;
        case Kind::outputPort:
            if (id == 1)
                actions.removeOutputPort (menu.cardId);
            else if (id == 2 && hooks.showOutputsGuide)
                hooks.showOutputsGuide (LoomworkActions::getOutputCardGuideText());
            return;
        // These kinds carry no menu from here, so there is no pick to decode.
        case Kind::effectCard:
        case Kind::addMenu:
            return;
    }
}

// Carries out picks on graph nodes other than modules. Removal is settled first; what remains is
// item 1 of the controller, lane and effect menus.
void LoomworkCardMenus::handleGraphNodeResult (const CardMenu& menu, int id)
{
    auto& commands = processor.getRacks().getRackCommands();
    // The device input menu has a single item, so removal is 1 there and 2 for the other kinds.
    // Renumbering any of those menus means changing this line too.
    const bool remove = (id == 1 && menu.kind == Kind::deviceInput) || (id == 2 && menu.kind != Kind::deviceInput);

    if (remove)
        return commands.removeRackNode (menu.cardId);

    if (menu.kind == Kind::controllerInput && id == 1 && menu.value >= 0)
    {
        const PickGroup group (processor);
        commands.setRackNodeProperty (menu.cardId, "cc", menu.value);
    }
    else if (menu.kind == Kind::rollLane && id == 1 && menu.value >= 0)
    {
        // A lane the roll has already keeps its value; a missing one is made
        auto& modules = actions.moduleActions;
        // Macro lanes are stored under controller numbers that count down from
        // firstMacroLaneController: lane 0 uses that number itself, and lane 2 uses the number two
        // below it.
        const auto controller = LoomworkModuleActions::firstMacroLaneController - menu.value;
        int laneId = -1;

        // The search runs over a copy of the lanes and does not stop at a match, so if several
        // lanes share the controller the last one is used.
        for (const auto& lane : processor.getDocument().getMainSequence().getCCLanes().copyLanes())
            if (lane.cc == controller)
                laneId = lane.id;

        if (laneId < 0)
            modules.ensureMacroLane (menu.value, {}, 0.0f);
        else if (modules.hooks.showLaneInRoll)
            modules.hooks.showLaneInRoll (laneId);

        // The roll is brought up in both cases, after the lane has been made or selected.
        if (hooks.showPianoRoll)
            hooks.showPianoRoll();
    }
    else if (menu.kind == Kind::graphEffect && id == 1 && hooks.openNodeWindow)
    {
        hooks.openNodeWindow (menu.cardId);
    }
}

// Asks the effect slot hook to open for a target, passing slot -1 as no particular slot is meant.
// Nothing happens when the hook is not set.
void LoomworkCardMenus::openEffectPicker (int target) const
{
    if (actions.hooks.describeEffectSlot)
        actions.hooks.describeEffectSlot (target, -1, false);
}

} // namespace velmora::processor
