/*
 * Copies the state of the rack into one Snapshot that the page can draw from. The rack lock is
 * held from the first bus read to the return, so the parts of a snapshot belong together. Each
 * layer shown is filled in turn, then the rack-wide values, the shared effect buses and the
 * routing graph. Layers not in use are skipped, so a layer's place in the list is not its number;
 * its index field holds that.
 */
#include "ui/editor/loomwork/LoomworkSnapshotBuilder.h"

#include "ui/editor/loomwork/LoomworkBusOutputs.h"

#include "processor/instruments/BuiltInPluginFormat.h"
#include "processor/platform/PluginGuard.h"
#include "processor/plugin/shell/ProcessorRacks.h"
#include "processor/plugin/sides/EditorSide.h"
#include "processor/rack/layers/InputRouteSlots.h"
#include "processor/rack/layers/RackReadDefaults.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

using Snapshot = LoomworkPageTypes::Snapshot;

namespace
{
// Describes one effect slot, either a layer's own or one on a shared bus. On a bus, perNote is
// false and instances 0 whatever the slot holds. The settings are read without a test, so a slot
// must have them even when its plug-in failed to load.
Snapshot::EffectSlot effectSlotOf (const rack::EffectSlot& slot, bool onBus)
{
    Snapshot::EffectSlot e;
    e.name = slot.description.name;
    e.loaded = slot.instance != nullptr;
    e.failed = slot.failed;
    // One faulted copy is enough to mark the whole slot as faulted.
    e.faulted = pluginguard::hasFaulted (slot.instance.get())
                || std::any_of (slot.copyInstances.begin(), slot.copyInstances.end(),
                                [] (const auto& copy) { return pluginguard::hasFaulted (copy.get()); });
    e.bypassed = slot.settings->bypass.load();
    e.takesNotes = slot.settings->midi.load();
    // The loaded test must come first, as the instance is dereferenced after it.
    e.hasWindow = e.loaded && pluginguard::hasEditor (*slot.instance);
    e.mix = slot.settings->mix.load();
    e.latency = juce::jmax (0, slot.cachedLatency);
    e.perNote = ! onBus && slot.perNote;
    e.instances = onBus ? 0 : (int) slot.copyInstances.size();
    e.notesSource = slot.settings->noteChannel.load();
    return e;
}

// Buses are numbered as stereo pairs, with Main as 1-2: bus 1 reads "Out 3-4" and bus 2 "Out 5-6".
juce::String outputName (int out)
{
    return out == 0 ? juce::String ("Main") : "Out " + juce::String (2 * out + 1) + "-" + juce::String (2 * out + 2);
}

/** A built-in instrument's part of a layer: the kit's sixteen pads (the first number the pad's output bus, the
    second its choke group) and its output cards named after the pads sent to them. */
void describeBuiltInInstrument (const juce::AudioPluginInstance* instrument, Snapshot::Layer& l)
{
    // A dynamic_cast of a null pointer gives null, so a layer without a plug-in simply counts as
    // not built in.
    l.builtInInstrument = dynamic_cast<const builtin::Plugin*> (instrument) != nullptr;
    const auto* kit = rack::kitOfInstrument (instrument);
    l.isKit = kit != nullptr;

    if (kit == nullptr)
        return;

    for (int p = 0; p < KitPlayer::numPads; ++p)
    {
        const auto& pad = kit->getPad (p);
        l.pads.push_back ({ pad.name, pad.note, pad.output, pad.chokeGroup, pad.hasSample() });
    }

    const auto labels = rack::kitOutputLabels (*instrument);

    // Bus 0 keeps the name it has. The loop stops at the shorter list, so it renames only outputs
    // that were described before this call.
    for (size_t b = 1; b < l.outputs.size() && b < labels.size(); ++b)
        l.outputs[b].name = labels[b];
}

// Thins the curve for drawing by taking entries 0, 4, 8 and so on; the table's last entry is left
// out unless it falls on a multiple of four.
std::vector<float> curvePoints (const rack::Route& route)
{
    std::vector<float> points;

    for (int i = 0; i < (int) rack::Route::tableSize; i += 4)
        points.push_back (route.table[(size_t) i]);

    return points;
}
} // namespace

Snapshot buildLoomworkSnapshot (EditorSide& side,
                                const std::function<juce::String (int, const rack::Route&)>& nameParameterInput)
{
    Snapshot s;
    auto& doc = side.getRacks().getRackDocument();
    // The lock stays held until the function returns, so nameParameterInput runs under it too and
    // must not wait for a thread that needs the rack.
    const juce::ScopedLock lock (side.getRacks().getRackLock());

    // Bit j stands for output bus j, so buses 1 and 3 give binary 1010. Bit 0 stays clear because
    // the main bus is not tested, and a bus without channels counts as off.
    for (int j = 1; j < 16 && j < side.getAudioProcessor().getBusCount (false); ++j)
        if (const auto* bus = side.getAudioProcessor().getBus (false, j);
            bus != nullptr && bus->getNumberOfChannels() > 0)
            s.enabledOutputBuses |= 1 << j;

    // The range is tested before the shift, so a bus number of -1 or above 15 is just not enabled.
    const auto enabled = [&s] (int bus) { return bus >= 1 && bus <= 15 && (s.enabledOutputBuses & (1 << bus)) != 0; };

    for (int i = 0; i < rack::RackDocument::numLayers; ++i)
    {
        const auto& rec = doc.layers[(size_t) i];
        const auto& runtime = side.getRacks().getRackLayer (i);

        // Layer 0 is always listed. Another layer stays listed while its runtime is active, even
        // if its record is no longer in use.
        if (i > 0 && ! rec.inUse && ! runtime.isActive())
            continue;

        const auto& set = runtime.settings;
        Snapshot::Layer l;
        l.index = i;
        l.synthName = side.getRacks().getLayerSynthName (i);
        const auto* copies = runtime.getCopySet();
        l.copies = copies != nullptr ? copies->size() : 0;
        // While no copies are running, the count comes from the document, so the card can still
        // show how many the layer is set to.
        l.copyCount = l.copies > 0 ? l.copies : (i == 0 ? doc.mainCopies : rec.copies);
        l.faulted = runtime.hasFaulted() || pluginguard::hasFaulted (rec.plugin.get());

        // At least one copy is assumed, so the output text and check below also work for a layer
        // whose synth is not loaded.
        const int out = set.out.load(), midi = set.midi.load(), n = juce::jmax (l.copies, 1);

        // A MIDI channel takes precedence over the audio output. Copies take successive channels
        // and wrap after 16: from channel 15 with four copies the last is ((14 + 3) % 16) + 1 = 2,
        // giving "MIDI ch 15–2".
        if (midi >= 1 && midi <= 16)
            l.outputText = "MIDI ch " + juce::String (midi) + juce::String::fromUTF8 ("\xe2\x80\x93")
                           + juce::String (((midi - 1 + n - 1) % 16) + 1);
        else if (out == -1)
            l.outputText = "Each copy";
        else
            l.outputText = outputName (out);

        if (midi >= 1 && midi <= 16)
            l.outputUnavailable = ! s.midiOutputOn;
        else if (out == -1)
            for (int k = 1; k <= n; ++k)
                l.outputUnavailable = l.outputUnavailable || ! enabled (k);
        else
            l.outputUnavailable = out >= 1 && ! enabled (out);

        // A plug-in that faulted is asked nothing: its format is the one it was loaded as.
        if (auto* plugin = side.getRacks().getLayerPlugin (i))
        {
            juce::PluginDescription d;
            l.pluginFormat =
                pluginguard::getDescription (*plugin, d) ? d.pluginFormatName : rec.description.pluginFormatName;
        }

        l.transposeOn = rec.flags.transposer;
        l.noteFilterOn = rec.flags.noteFilter;
        l.expressionSplit = rec.flags.split;
        l.channelMask = (int) (set.chans.load() & 0xffff);
        l.channelMask2 = (int) (set.srcs.load() & 0xffff);
        l.eachCopyOwnOutput = out == -1;
        l.mixOverride = rec.flags.util;
        l.copyMixMask = rec.flags.copyUtil;

        // The bits live in an int, so states of copies past 31 have no bit and are passed over.
        for (const auto& [copy, state] : rec.copyStates)
            if (copy >= 0 && copy < 32)
                l.ownSettingsCopyBits |= 1 << copy;

        l.glideNotes = set.glide.load();

        for (int c = 0; c < l.copies; ++c)
        {
            // A rack keeps output slots for its first copies; the ones past them play at 0 dB, centred, with the
            // layer.
            const bool slot = c < rack::LayerSettings::maxCopies;
            // The index is clamped so that the reference is valid even for a copy past the last
            // slot; such a copy's values are then not taken from it, as slot is false.
            const auto& audio = set.copyAudio[(size_t) juce::jmin (c, rack::LayerSettings::maxCopies - 1)];
            const float gain = slot ? audio.gain.load() : 1.0f;
            // Gain becomes decibels with a floor of -60: 0.5 gives about -6 dB and 0.0005, about
            // -66 dB, is raised to -60. Zero is caught first, as its logarithm has no finite
            // value.
            l.copyGainsDb.push_back (gain > 0.0f ? juce::jmax (-60.0f, 20.0f * std::log10 (gain)) : -60.0f);
            l.copyPans.push_back (slot ? audio.pan.load() : 0.0f);
            l.copyOff.push_back (slot && audio.mute.load());
            l.copyMixFlags.push_back (c < 32 && (rec.flags.copyUtil & (1 << c)) != 0);
            l.copyOutputs.push_back (slot ? audio.out.load() : -1);
            // These three get neutral values here, one per copy, so that they can be indexed like
            // the other copy lists.
            l.copyValues.push_back (0);
            l.copyLit.push_back (false);
            l.copyLevels.push_back (0.0f);
        }

        l.outputBus = out;
        l.midiOutChannel = midi;
        l.keyLow = set.zlo.load();
        l.keyHigh = set.zhi.load();
        // The main layer has no link to another, which is written as -1.
        l.linkedLayer = i == 0 ? -1 : rec.share;
        const float gain = set.gain.load();
        l.gainDb = gain > 0.0f ? juce::jmax (-60.0f, 20.0f * std::log10 (gain)) : -60.0f;
        l.muted = set.mute.load();
        l.bendRange = set.bend.load();
        l.mpeBendRange = set.sourceBendRange.load();
        l.transpose = set.tr.load();
        l.velocityLow = set.vlo.load();
        l.velocityHigh = set.vhi.load();
        l.notesIn = set.notes.load();
        l.audible = set.audio.load();
        l.expressionMask = set.lines.load();
        l.expressionPortBits = rec.flags.defIns;
        l.oneInstance = set.singleInstrument.load();

        rack::RouteSet routes;
        runtime.readRouteSet (routes);

        // Routes are listed from slot 3 on, which is why the fallback name subtracts 2: slot 3
        // reads "Input 1".
        for (int slot = 3; slot < (int) routes.size(); ++slot)
        {
            const auto& r = routes[(size_t) slot];

            // Only a route with neither destination nor source is left out; one that is half set
            // up still shows.
            if (r.dest == rack::Route::off && r.src < 0)
                continue;

            Snapshot::RouteInfo info;
            info.slot = slot;
            info.source = r.src;
            info.name = r.dest == rack::Route::controller        ? "CC " + juce::String (r.cc)
                        : r.dest == rack::Route::channelPressure ? juce::String ("Aftertouch")
                        : r.dest == rack::Route::pitchBend       ? juce::String ("Pitch bend")
                                                                 : juce::String();

            // Parameter names come from the caller. Without a naming function, or when it returns
            // nothing, the numbered name below is used.
            if (r.dest == rack::Route::parameter && nameParameterInput)
                info.name = nameParameterInput (i, r);

            if (info.name.isEmpty())
                info.name = "Input " + juce::String (slot - 2);

            // The split expression ports of the layer card find the input that stands in for their line by this.
            info.routeType = rack::routeTypeOfSlot (r);
            info.curveOn = r.useTable;
            info.mathOp = r.op;
            info.bSource = r.src2;
            info.bAmount = r.amount;

            if (r.useTable)
                info.curve = curvePoints (r);

            l.routes.push_back (info);
        }

        for (const auto& slot : rec.effects)
            l.effects.push_back (effectSlotOf (slot, false));

        l.sendLevel = set.send.load();
        l.pan = set.pan.load();
        l.peakLevel = runtime.getPeak();

        if (const auto* plugin = side.getRacks().getLayerPlugin (i);
            plugin != nullptr && plugin->getBusCount (false) > 1)
        {
            juce::StringArray busNames;

            // A missing bus still adds a blank name, so that the position in the list stays equal
            // to the bus number.
            for (int b = 0; b < plugin->getBusCount (false); ++b)
                busNames.add (plugin->getBus (false, b) != nullptr ? plugin->getBus (false, b)->getName()
                                                                   : juce::String());

            const auto& layerRack = side.getRacks().getRackLayer (i);
            l.outputs = describeLayerOutputBuses (
                busNames, i, [&] (int b) { return layerRack.getBusDest (b); },
                [&] (int b) { return layerRack.getBusPeak (b); }, LoomworkBusActivityTimes::shared(),
                juce::Time::getMillisecondCounterHiRes());
        }

        // This must follow the block above, because a kit's pad names are written over the outputs
        // described there.
        describeBuiltInInstrument (side.getRacks().getLayerPlugin (i), l);

        // Stored plug-in state on a layer past the main one is reported as a missing plug-in. Its
        // name comes from the PLUGIN element and is blank when there is none.
        if (rec.stored != nullptr && i > 0)
        {
            const auto* plugin = rec.stored->getChildByName ("PLUGIN");
            s.missingPlugins.emplace_back (i, plugin != nullptr ? plugin->getStringAttribute ("name") : juce::String());
        }

        // The layer is moved into the list, so anything more to fill in must come before this
        // line.
        s.layers.push_back (std::move (l));
    }

    s.multicore = doc.multicore.load();
    s.outputNodeIds = doc.outNodes;
    s.notesSplitByChannel = doc.byChan;
    s.fxReturnOn = doc.fxReturn;
    s.zones = doc.zoneCards;

    // The loop is bounded by both lists, so buses beyond what the snapshot has room for are
    // ignored.
    for (size_t b = 0; b < doc.busEffects.size() && b < s.busEffects.size(); ++b)
        for (const auto& slot : doc.busEffects[b])
            s.busEffects[b].push_back (effectSlotOf (slot, true));

    for (const auto& m : doc.monitors)
        s.monitors.push_back ({ m.id, m.from, m.port, m.type });

    // This has to run before the loop below, which marks faults on the nodes in s.
    readLoomworkGraphPart (doc.rackRouting.get(), s);

    // The fault test is a hook that may be unset; the nodes then keep the faulted value they
    // already have.
    if (doc.graphEffectFaulted != nullptr)
        for (auto& node : s.nodes)
            node.faulted = doc.graphEffectFaulted (node.id);

    s.sampleRate = side.getAudioProcessor().getSampleRate();
    s.blockSize = side.getAudioProcessor().getBlockSize();
    return s;
}

} // namespace velmora::ui
