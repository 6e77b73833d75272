/*
 * Carries the page's edits of outputs, wires and module levels to the rack, and its requests for a
 * new effect to one hook. The three effect requests differ only in the target, the position and
 * the per-note flag they give that hook, and do nothing while it is empty. Levels skip the actions
 * and go straight to the editor side's racks.
 */
#include "ui/editor/loomwork/LoomworkPageBridge.h"

#include "processor/plugin/shell/ProcessorRacks.h"
#include "processor/plugin/sides/EditorSide.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/rack/LoomworkPage.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

void LoomworkPageBridge::onOutputPortsMenu (int layer, juce::Rectangle<int> area)
{
    showMenu (actions->buildOutputsMenu (layer), area,
              [this, layer] (int id) { actions->handleOutputsResult (layer, id); });
}

void LoomworkPageBridge::onWireInputRoute (int layer, int route, int expression, int kind, bool insert)
{
    const auto curve = actions->wireInputRoute (layer, route, expression, kind, insert);
    page.repaint();

    // A result of 0 or more is the route whose curve is opened next, so route 0 counts; a negative
    // result opens nothing.
    if (curve >= 0)
        onEditInputCurve (layer, curve);
}

// A picked source turns on the layer's matching separate expression input, else takes the first free input slot
void LoomworkPageBridge::onPendingDest (int layer, const LoomworkPageTypes::PendingDest& dest)
{
    actions->getInputs().addInput (layer, dest.kind, dest.param, dest.number);
}

// The effect search goes through the actions' hook, as the Add menu's and the wheel's do (the bridge sets it)
void LoomworkPageBridge::onInsertLayerEffect (int layer, int position, juce::Rectangle<int>)
{
    if (actions->hooks.describeEffectSlot)
        actions->hooks.describeEffectSlot (layer, position, false);
}

void LoomworkPageBridge::onInsertPerNoteEffect (int layer)
{
    // A per-note effect is asked for without a position: -1 goes in its place, and true marks it
    // as per note.
    if (actions->hooks.describeEffectSlot)
        actions->hooks.describeEffectSlot (layer, -1, true);
}

void LoomworkPageBridge::onInsertOutputEffect (int bus, int position)
{
    // Buses 0 to 16 are taken, both ends included, and become targets 100 to 116, so bus 3 asks
    // for target 103. The offset keeps them apart from layer numbers below 100, which go to the
    // same hook.
    if (juce::isPositiveAndNotGreaterThan (bus, 16) && actions->hooks.describeEffectSlot)
        actions->hooks.describeEffectSlot (100 + bus, position, false);
}

void LoomworkPageBridge::onSetWireLevel (const juce::String& node, int port, float level)
{
    // A wire is named by a node and a port together, so an empty node or a negative port names
    // none and the level is dropped.
    if (node.isNotEmpty() && port >= 0)
        editor.getSide().getRacks().setRackEdgeLevel (node, port, level);
}

void LoomworkPageBridge::onSetModuleLevel (const juce::String& modulePath, const juce::String& control, float value)
{
    // Both the module's path and the control's name are needed to find the value; with either one
    // empty, nothing is set.
    if (modulePath.isNotEmpty() && control.isNotEmpty())
        editor.getSide().getRacks().setModuleMacroValue (modulePath, control, value);
}

} // namespace velmora::ui
