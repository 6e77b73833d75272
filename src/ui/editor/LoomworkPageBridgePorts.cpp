/*
 * Handles kit pads, output ports, wires and effect inserts on the rack page. Kit calls look up the
 * layer's kit afresh and do nothing if the layer has none; the other calls pass their values to
 * the rack or the actions after simple range checks. Effect inserts don't open the search
 * themselves but go through the describeEffectSlot hook, and they are ignored until that hook is
 * set.
 */
#include "ui/editor/LoomworkPageBridge.h"

#include "processor/instruments/BuiltInPluginFormat.h"
#include "processor/plugin/EditorSide.h"
#include "processor/plugin/ProcessorRacks.h"
#include "ui/editor/VelmoraAudioProcessorEditor.h"
#include "ui/rack/LoomworkPage.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The kit that plays a layer (0 the hosted synth), or null when the layer plays no kit. */
KitPlayer* kitOfLayer (EditorSide& side, int layer)
{
    // The cast gives null both for a layer without a plugin and for a plugin of another type, so
    // one test covers both.
    auto* plugin = dynamic_cast<builtin::Plugin*> (side.getRacks().getLayerPlugin (layer));
    return plugin != nullptr && plugin->getKind() == builtin::Plugin::Kind::kit ? plugin->getKitPlayer() : nullptr;
}

/** The first output 1 to 15 that no pad of the kit plays into; 0 (Main) when every one is taken. */
int firstFreePadOutput (const KitPlayer& kit)
{
    // Starts at 1 because 0 is Main. With pads on 1, 2 and 4 the answer is 3.
    for (int out = 1; out <= 15; ++out)
    {
        bool used = false;

        for (int p = 0; p < KitPlayer::numPads && ! used; ++p)
            used = kit.getPad (p).output == out;

        if (! used)
            return out;
    }

    return 0;
}
} // namespace

// Action 0 plays a pad briefly and action 1 sets its output; other values do nothing. A pad number
// outside the kit is refused first, as it indexes the pads below.
void LoomworkPageBridge::onKitPad (int layer, int action, int pad, int output)
{
    auto* kit = kitOfLayer (editor.getSide(), layer);

    if (kit == nullptr || ! juce::isPositiveAndBelow (pad, KitPlayer::numPads))
        return;

    if (action == 0)
    {
        kit->queuePadTrigger (pad, true, 0.85f);
        juce::WeakReference<LoomworkPageBridge> safe (this);
        // The release follows 350 ms after the hit. The kit is looked up again then, and not kept,
        // because the layer may have lost or changed its plugin in the meantime.
        juce::Timer::callAfterDelay (350,
                                     [safe, layer, pad]
                                     {
                                         if (auto* bridge = safe.get())
                                             if (auto* k = kitOfLayer (bridge->editor.getSide(), layer))
                                                 k->queuePadTrigger (pad, false, 0.0f);
                                     });
        return;
    }

    if (action == 1)
    {
        // A negative output asks for the first free one; other values are held to 0 to 15, so 20
        // becomes 15.
        const auto out = output < 0 ? firstFreePadOutput (*kit) : juce::jlimit (0, 15, output);
        kit->getPad (pad).output = out;
        // Published after the write, so the snapshot carries the new output.
        kit->publishPadSnapshot();

        // An output the layer sends nowhere yet plays where the layer plays, as a read kit's outputs do.
        const auto& rack = editor.getSide().getRacks().getRackLayer (layer);

        // Only an output from 1 up that goes nowhere (-2) is given a target, so existing routing
        // is kept. A negative layer output is raised to 0 before it is used.
        if (out >= 1 && rack.getBusDest (out) == -2)
            actions.setChannelTarget (layer, out, juce::jmax (0, rack.settings.out.load()));

        page.repaint();
    }
}

void LoomworkPageBridge::onKitPadFilesDropped (int layer, int firstPad, const juce::StringArray& paths)
{
    auto* kit = kitOfLayer (editor.getSide(), layer);

    if (kit == nullptr || firstPad < 0)
        return;

    // The pad moves on only after a file loads, so a bad file leaves no gap. Three files dropped
    // on pad 4 with the second unreadable fill pads 4 and 5 and count one failure.
    int pad = firstPad, failed = 0;

    for (const auto& path : paths)
    {
        // Files left over after the last pad are skipped and not counted as failures.
        if (pad >= KitPlayer::numPads)
            break;

        if (kit->loadPadSampleFile (pad, path))
            ++pad;
        else
            ++failed;
    }

    if (failed > 0)
        onStatus (juce::String (failed) + (failed == 1 ? " file is" : " files are") + " not audio this kit can load");

    page.repaint();
}

void LoomworkPageBridge::onKitPadMenu (int, int, juce::Point<int>) { notAvailableYet ("the kit pad menu"); }

void LoomworkPageBridge::onOutputPortsMenu (int layer, juce::Rectangle<int> area)
{
    showMenu (actions.buildOutputsMenu (layer), area,
              [this, layer] (int id) { actions.handleOutputsResult (layer, id); });
}

void LoomworkPageBridge::onWireInputRoute (int layer, int route, int expression, int kind, bool insert)
{
    const auto curve = actions.wireInputRoute (layer, route, expression, kind, insert);
    page.repaint();

    // wireInputRoute returns the route whose curve should open, or a negative number for none.
    if (curve >= 0)
        onEditInputCurve (layer, curve);
}

void LoomworkPageBridge::onPendingDest (int, const LoomworkPageTypes::PendingDest&)
{
    notAvailableYet ("layer inputs");
}

// The effect search goes through the actions' hook, as the Add menu's and the wheel's do (the bridge sets it)
void LoomworkPageBridge::onInsertLayerEffect (int layer, int position, juce::Rectangle<int>)
{
    if (actions.hooks.describeEffectSlot)
        actions.hooks.describeEffectSlot (layer, position, false);
}

void LoomworkPageBridge::onInsertPerNoteEffect (int layer)
{
    // Per-note effects take no position from the caller, so the slot is -1 and the last argument
    // marks the insert as per note.
    if (actions.hooks.describeEffectSlot)
        actions.hooks.describeEffectSlot (layer, -1, true);
}

void LoomworkPageBridge::onInsertOutputEffect (int bus, int position)
{
    // Outputs share the target numbers with layers by starting at 100: bus 3 becomes target 103.
    // Buses 0 to 16 are accepted, both ends included.
    if (juce::isPositiveAndNotGreaterThan (bus, 16) && actions.hooks.describeEffectSlot)
        actions.hooks.describeEffectSlot (100 + bus, position, false);
}

void LoomworkPageBridge::onSetWireLevel (const juce::String& node, int port, float level)
{
    // Port 0 is valid; an empty node or a negative port is ignored. The level is passed on without
    // being limited here.
    if (node.isNotEmpty() && port >= 0)
        editor.getSide().getRacks().setRackEdgeLevel (node, port, level);
}

void LoomworkPageBridge::onSetModuleLevel (const juce::String& modulePath, const juce::String& control, float value)
{
    // Both the module path and the control name are needed to find the macro, so a call lacking
    // either is dropped.
    if (modulePath.isNotEmpty() && control.isNotEmpty())
        editor.getSide().getRacks().setModuleMacroValue (modulePath, control, value);
}

} // namespace velmora::ui
