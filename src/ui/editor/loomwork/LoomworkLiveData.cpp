/*
 * Copies the audio side's meters into one snapshot: the copies of each layer first, then the
 * rack's totals, the channel activity and the MIDI log. The layers and monitors must already be in
 * the snapshot, since they decide what is read. Reading changes the source: a held peak restarts
 * when taken and the log is emptied, so a second reader would take figures away from the first.
 */
#include "ui/editor/loomwork/LoomworkLiveData.h"

#include "processor/plugin/midi/MidiMonitorTap.h"
#include "processor/plugin/shell/ProcessorRacks.h"
#include "processor/plugin/sides/EditorSide.h"

#include <array>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
using Snapshot = LoomworkPageTypes::Snapshot;

/** The largest value since the last read, leaving the value now as the start of the next one. */
float takeHeld (rack::HeldValue& v) noexcept { return v.peak.exchange (v.value.load()); }

void readCopies (EditorSide& side, Snapshot::Layer& layer)
{
    const auto* set = side.getRacks().getRackLayer (layer.index).getCopySet();

    // Without a copy set the layer keeps the figures it came with, cpuMs included.
    if (set == nullptr)
        return;

    double renderMs = 0.0;
    const auto n = (size_t) set->size();
    // The lists only grow. With 4 entries and 2 copies in the set, entries 2 and 3 stay as they
    // were.
    layer.copyValues.resize (juce::jmax (layer.copyValues.size(), n), 0);
    layer.copyLit.resize (juce::jmax (layer.copyLit.size(), n), false);
    layer.copyLevels.resize (juce::jmax (layer.copyLevels.size(), n), 0.0f);

    for (size_t c = 0; c < n; ++c)
    {
        const auto& meter = set->copies[c]->meter;
        layer.copyValues[c] = meter.note.load (std::memory_order_relaxed);
        layer.copyLit[c] = meter.noteOn.load (std::memory_order_relaxed);
        layer.copyLevels[c] = meter.peak.load (std::memory_order_relaxed);
        renderMs += meter.renderMs.load (std::memory_order_relaxed);
    }

    layer.cpuMs = renderMs;
}

void readChannelActivity (rack::RackInputState& input, Snapshot::ChannelActivity& a)
{
    // Indexed by channel number, 1 to 16. Slot 0 belongs to no channel and keeps note -1 and
    // zeros.
    constexpr size_t slots = 17;

    for (auto* list : { &a.note, &a.velocity, &a.bend, &a.pressure, &a.slide, &a.pan })
        list->assign (slots, 0.0f);

    a.noteChannel.assign (slots, 0);
    a.note[0] = -1.0f;

    for (size_t c = 1; c < slots; ++c)
    {
        auto& in = input.channels[c];
        a.note[c] = (float) in.note.load (std::memory_order_relaxed);
        a.velocity[c] = (float) in.velocity.load (std::memory_order_relaxed);
        a.noteChannel[c] = in.tag.load (std::memory_order_relaxed);
        // A bend that peaked at 0.8 and fell back to 0.1 reads 0.8 now, and 0.1 next time if it
        // rests.
        a.bend[c] = takeHeld (in.bend);
        a.pressure[c] = takeHeld (in.pressure);
        a.slide[c] = takeHeld (in.brightness);
        a.pan[c] = takeHeld (in.pan);
    }
}

void drainMidiLog (MidiMonitorTap& tap, Snapshot& s)
{
    bool wanted = false;

    for (const auto& m : s.monitors)
        wanted = wanted || m.kind == 1;

    if (tap.isEnabled() != wanted)
        tap.setEnabled (wanted);

    std::array<MidiMonitorTap::Entry, 256> entries;

    // Reads batches of up to 256 until none are left. Unwanted events are read and dropped, so
    // they don't turn up in a log added later.
    for (int n; (n = tap.read (entries.data(), (int) entries.size())) > 0;)
    {
        if (! wanted)
            continue;

        for (int i = 0; i < n; ++i)
        {
            const auto& e = entries[(size_t) i];
            s.midiEvents.push_back ({ e.time, e.source, e.status, e.data1, e.data2,
                                      e.channelTag == MidiMonitorTap::noChannelTag ? -1 : (int) e.channelTag });
        }
    }
}
} // namespace

void readLoomworkLiveData (EditorSide& side, Snapshot& s, bool flowShown)
{
    for (auto& layer : s.layers)
        readCopies (side, layer);

    auto& renderer = side.getRacks().getRackRenderer();
    s.renderMs = renderer.getRenderTimeMs();
    s.workerThreads = side.getRacks().getRackWorkers().getWorkerCount();

    // While this is skipped the held peaks are not restarted, so the next read covers the whole
    // pause.
    if (flowShown || ! s.monitors.empty())
        readChannelActivity (renderer.input, s.channelActivity);

    drainMidiLog (side.getMidiMonitor(), s);
}

} // namespace velmora::ui
