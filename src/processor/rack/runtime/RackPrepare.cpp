/*
 * Gets a layer ready for one block before its copies render. prepareBlock opens the busy bracket,
 * takes over routes and forwarded parameters, and fills each copy's MIDI input either by spreading
 * notes over the copies or by feeding one multi-channel instrument. The result is adapted for
 * instruments without MPE, then goes to the rack's MIDI output or on to updateSleep, the context
 * and the handover that renderLayerTask and mixBlock read. On that second path the bracket stays
 * open until mixBlock closes it.
 */
#include "processor/rack/Rack.h"
#include "processor/rack/runtime/CopyAllocator.h"
#include "processor/rack/runtime/RackEffects.h"

#include "processor/platform/PluginGuard.h"

#include <cmath>
#include <cstring>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack
{

/** The settings of one block, read once. */
struct Rack::BlockSettings
{
    std::uint32_t zones[LayerSettings::maxZones] {};
    int zoneCount = 0;
    int zlo = 0, zhi = 127, vlo = 1, vhi = 127;
    // A total of 0 means the layer shares its notes with no group; otherwise the offset is the
    // group index of this layer's first copy.
    int groupTotal = 0, groupOffset = 0;
    float gain = 1.0f;
    // lines is a bit mask of the expression let through: 1 for bend, 2 for pressure, 4 for
    // controller 74 and 8 for controller 10, so 15 passes all four. A bend of 0 leaves the wheel
    // unscaled.
    int bend = 0, sourceBendRange = 48, tr = 0, lines = 15;
    bool glide = false;
    int numCopies = 0;

    // The note must lie inside the outer limits, ends included, and also in at least one zone if
    // there are zones.
    bool inZones (int note, int velocity) const noexcept
    {
        if (note < zlo || note > zhi || velocity < vlo || velocity > vhi)
            return false;

        if (zoneCount == 0)
            return true;

        for (int z = 0; z < zoneCount; ++z)
            if (zoneHolds (zones[z], note, velocity))
                return true;

        return false;
    }
};

namespace
{
void addShort (juce::MidiBuffer& midi, int b0, int b1, int b2, int time, int size = 3) noexcept
{
    const juce::uint8 bytes[3] = { (juce::uint8) b0, (juce::uint8) b1, (juce::uint8) b2 };
    midi.addEvent (bytes, size, time);
}

void allNotesOff (juce::MidiBuffer& midi, int channel, int time = 0) noexcept
{
    addShort (midi, 0xb0 | ((channel - 1) & 0x0f), 123, 0, time);
}

// Notes, key pressure, program changes and system exclusive wake a sleeping copy. Controllers,
// bend and channel pressure do not; updateSleep stores them instead. A clock byte, 0xf8, does not
// match either, since 0xf0 is compared unmasked.
bool wakesCopy (const juce::MidiMessageMetadata& meta) noexcept
{
    if (meta.numBytes < 1)
        return false;

    const auto status = meta.data[0] & 0xf0;
    return status == 0x90 || status == 0x80 || status == 0xa0 || status == 0xc0 || meta.data[0] == 0xf0;
}
} // namespace

// Bit n of sourceMask says that source n changed. Each MIDI route that reads a changed source adds
// one message on channel 1, the channel on which a spread copy hears its note.
void Rack::sendRouteMidi (Copy& copy, unsigned sourceMask, int time, int firstRoute) noexcept
{
    for (int r = firstRoute; r < (int) workingRoutes.size(); ++r)
    {
        const auto& route = workingRoutes[(size_t) r];

        // Relies on the order of the destinations: whatever lies between controller and pitchBend
        // is sent as channel pressure by the last branch.
        if (route.dest < Route::controller || route.dest > Route::pitchBend)
            continue;

        bool reads = false;

        for (int src = 0; src < numRouteSources; ++src)
            reads = reads || (((sourceMask >> src) & 1u) != 0 && route.reads (r, src));

        if (! reads)
            continue;

        const auto out = routeValue (r, route, copy.sources);

        if (route.dest == Route::pitchBend)
        {
            // Spreads 0 to 1 over 14 bits; 0.5 gives 8191.5, which rounds to 8192, the wheel's
            // centre.
            const auto v = juce::jlimit (0, 16383, (int) std::lround (out * 16383.0f));
            addShort (copy.input, 0xe0, v & 0x7f, (v >> 7) & 0x7f, time);
        }
        else if (route.dest == Route::controller)
        {
            addShort (copy.input, 0xb0, juce::jlimit (0, 127, route.cc),
                      juce::jlimit (0, 127, (int) std::lround (out * 127.0f)), time);
        }
        else
        {
            addShort (copy.input, 0xd0, juce::jlimit (0, 127, (int) std::lround (out * 127.0f)), 0, time, 2);
        }

        copy.lastSent[(size_t) r] = out;
    }
}

// Posts a value for applyMailbox to pick up at the next block, without a lock. A newer value for
// the same parameter replaces one not yet read.
void Rack::forwardParameter (int index, float value) noexcept
{
    if (index < 0 || ! isActive())
        return;

    std::uint32_t bits;
    std::memcpy (&bits, &value, sizeof (bits));
    // Index and value travel in one 64-bit word, so the reader cannot see one without the other.
    // The index is stored plus one because 0 means an empty cell: parameter 0 at value 0 would
    // otherwise look empty.
    parameterForwarding[(size_t) (index % 256)].store (((std::uint64_t) (index + 1) << 32) | bits);
}

void Rack::applyMailbox (CopySet& set) noexcept
{
    for (auto& cell : parameterForwarding)
    {
        // A plain load passes over empty cells cheaply. The exchange then reads and empties a cell
        // in one step, so a value posted in between is taken now or kept for the next block, not
        // erased.
        if (cell.load (std::memory_order_relaxed) == 0)
            continue;

        const auto packed = cell.exchange (0);

        if (packed == 0)
            continue;

        const auto index = (int) (packed >> 32) - 1;
        const auto bits = (std::uint32_t) (packed & 0xffffffffu);
        float value;
        std::memcpy (&value, &bits, sizeof (value));
        bool routeOwned = false;

        // A parameter that a route drives belongs to the route; a forwarded value would be
        // overwritten in the next render.
        for (const auto& r : workingRoutes)
            routeOwned = routeOwned || (r.dest == Route::parameter && r.fx == -1 && r.param == index);

        // The copies of a layer whose instrument faulted are never called again.
        if (routeOwned || index < 0 || set.faulted.load (std::memory_order_relaxed))
            continue;

        // Sleeping copies are set as well, so they do not wake with an old value.
        for (auto& copy : set.copies)
        {
            auto& instance = *copy->instance;
            const auto& params = instance.getParameters();

            if (index < params.size() && pluginguard::getValue (instance, *params[index]) != value)
                pluginguard::setValue (instance, *params[index], value);
        }
    }
}

// Returns 0 when there is nothing to play, 1 when the MIDI went to the rack's output, and 2 when
// the copies must be rendered. After 2 the caller has to finish with mixBlock, because the busy
// bracket is still open.
int Rack::prepareBlock (const juce::MidiBuffer& layerMidi, juce::MidiBuffer* rackMidiOut,
                        const CopyAllocator* allocation, juce::AudioPlayHead* playHead, int blockLength) noexcept
{
    // Cleared first, so that an early return leaves no copies for mixBlock to add.
    handover.copiesToRender = 0;
    audioBusy.store (true);

    // The copy set is read only inside the busy bracket, so a writer that saw the bracket closed may free the old one.
    auto* set = copySet.load();

    if (set == nullptr || set->copies.empty())
    {
        leaveBlock();
        return 0;
    }

    // An empty input is left as it is: the copy's render read it, and clearing it would take its line back.
    for (auto& copy : set->copies)
        if (! copy->input.isEmpty())
            copy->input.clear();

    takeRouteSet();
    // Follows takeRouteSet, since it checks the working routes to see which parameters are theirs.
    applyMailbox (*set);

    BlockSettings s;
    s.zoneCount = getZones (s.zones);
    s.zlo = settings.zlo.load (std::memory_order_relaxed);
    s.zhi = settings.zhi.load (std::memory_order_relaxed);
    s.vlo = settings.vlo.load (std::memory_order_relaxed);
    s.vhi = settings.vhi.load (std::memory_order_relaxed);
    s.groupTotal = settings.groupTotal.load (std::memory_order_relaxed);
    s.groupOffset = settings.groupOffset.load (std::memory_order_relaxed);
    // Mute becomes a gain of 0 and does not stop the layer: the copies go on rendering, so notes
    // are in the right state when the mute ends.
    s.gain = settings.mute.load (std::memory_order_relaxed) ? 0.0f : settings.gain.load (std::memory_order_relaxed);
    // An instrument that takes no MPE gets its bends from the adapter, which reaches past its wheel: the layer's
    // own bend range then says the instrument's range, and the spreading rules leave the wheel as it came.
    const auto takesMpe = settings.instrumentMidi.takesMpe.load (std::memory_order_relaxed);
    s.bend = takesMpe ? settings.bend.load (std::memory_order_relaxed) : 0;
    s.sourceBendRange = settings.sourceBendRange.load (std::memory_order_relaxed);
    s.tr = settings.tr.load (std::memory_order_relaxed);
    s.glide = settings.glide.load (std::memory_order_relaxed);
    s.lines = settings.lines.load (std::memory_order_relaxed);
    s.numCopies = set->size();
    const auto pan = settings.pan.load (std::memory_order_relaxed);

    const auto accepts =
        settings.notes.load (std::memory_order_relaxed) || settings.forcedSources.load (std::memory_order_relaxed) != 0;

    // Notes are released in the block where the layer stops accepting them, or on request through
    // updateFlag; otherwise their note-offs would no longer arrive and they would hang.
    if ((! accepts && acceptedLastBlock) || updateFlag.exchange (false))
    {
        for (auto& copy : set->copies)
        {
            // A single instrument can hold notes on all 16 channels, while a spread copy plays its
            // note on channel 1.
            if (set->singleInstrument)
                for (int ch = 1; ch <= 16; ++ch)
                    allNotesOff (copy->input, ch);
            else
                allNotesOff (copy->input, 1);

            copy->releaseHeld();
        }

        // 255 marks an empty slot in the note table that routeSingleInstrument keeps.
        for (auto& row : channelNotes)
            row.fill (255);
    }

    acceptedLastBlock = accepts;

    const auto midiBase = settings.midi.load (std::memory_order_relaxed);

    // Notes started under the old base would not get their note-offs at the new place, so the old
    // one is silenced first: the rack's output if the base was above 0, the copies' own
    // instruments if it was 0.
    if (midiBase != midiBaseInUse)
    {
        if (midiBaseInUse > 0 && rackMidiOut != nullptr)
        {
            // Covers the copies of the last block as well as today's. An old base of 15 with four
            // copies clears channels 15, 16, 1 and 2.
            for (int i = 0; i < juce::jmax (midiChannelsInUse, s.numCopies); ++i)
                allNotesOff (*rackMidiOut, ((midiBaseInUse - 1 + i) % 16) + 1);
        }
        else if (midiBaseInUse == 0)
        {
            for (auto& copy : set->copies)
                allNotesOff (copy->input, 1);
        }

        for (auto& copy : set->copies)
        {
            copy->releaseHeld();
            copy->held.channel = 0;
        }

        midiBaseInUse = midiBase;
    }

    midiChannelsInUse = s.numCopies;

    if (accepts)
    {
        if (set->singleInstrument)
            routeSingleInstrument (layerMidi, *set, allocation, s);
        else
            routeSpreading (layerMidi, *set, allocation, s);
    }

    // Runs after the routing because it replaces each copy's finished input as a whole.
    if (! takesMpe)
        adaptForInstrument (*set, s);

    if (midiBase > 0 && rackMidiOut != nullptr)
    {
        // Each copy's events go out on a channel of its own, counted from the base and wrapping
        // after 16: with base 15, the third copy sends on channel 1. No audio is rendered on this
        // path.
        for (int n = 0; n < s.numCopies; ++n)
        {
            auto& copy = *set->copies[(size_t) n];
            const auto channel = ((midiBase - 1 + n) % 16) + 1;

            for (const auto meta : copy.input)
            {
                if (meta.numBytes >= 1 && meta.numBytes <= 3 && meta.data[0] >= 0x80 && meta.data[0] < 0xf0)
                    addShort (*rackMidiOut, (meta.data[0] & 0xf0) | (channel - 1), meta.numBytes > 1 ? meta.data[1] : 0,
                              meta.numBytes > 2 ? meta.data[2] : 0, meta.samplePosition, meta.numBytes);
                else
                    rackMidiOut->addEvent (meta.data, meta.numBytes, meta.samplePosition);
            }

            copy.asleep = false;
        }

        leaveBlock();
        return 1;
    }

    // Needs the final input, because whether a copy wakes depends on the events it will really
    // receive.
    updateSleep (*set, set->sampleRate);

    for (auto& copy : set->copies)
        copy->meter.publishNotes (copy->held, copy->hadMidi);

    // The copies' renders read the context; it is written only when it changed.
    assignIfChanged (context.copies, set);
    assignIfChanged (context.routes, static_cast<const RouteSet*> (&workingRoutes));
    assignIfChanged (context.blockLength, blockLength);
    assignIfChanged (context.gain, s.gain);
    assignIfChanged (context.pan, pan);
    // The pan lowers the opposite side and leaves the other at full level: 0.25 gives 0.75 left
    // and 1 right, -0.5 gives 1 left and 0.5 right.
    assignIfChanged (context.leftGain, pan > 0.0f ? 1.0f - pan : 1.0f);
    assignIfChanged (context.rightGain, pan < 0.0f ? pan + 1.0f : 1.0f);
    assignIfChanged (context.layer, this);
    assignIfChanged (context.playHead, playHead);
    // Loaded inside the busy bracket, like the copy set.
    assignIfChanged (context.effects, effectSet.load());

    handover.copiesToRender = s.numCopies;
    handover.blockLength = blockLength;
    handover.out = settings.out.load (std::memory_order_relaxed);
    // Three tenths of a second in samples, 14400 at 48000 Hz; mixBlock lengthens it for effects
    // with a longer tail.
    handover.sleepThreshold = (int) (set->sampleRate * 0.3);
    handover.groupTotal = s.groupTotal;
    handover.groupOffset = s.groupOffset;
    handover.sleepEnabled = settings.sleepEnabled.load (std::memory_order_relaxed);
    handover.gain = s.gain;
    return 2;
}

// Sets up each copy's adapter, then rewrites the copy's input through it. The layer's own bend
// range, when above 0, takes precedence over the range in the instrument's profile.
void Rack::adaptForInstrument (CopySet& set, const BlockSettings& s) noexcept
{
    const auto& profile = settings.instrumentMidi;
    const auto generation = profile.generation.load (std::memory_order_relaxed);
    const auto userRange = settings.bend.load (std::memory_order_relaxed);
    const auto range = userRange > 0 ? (double) userRange : profile.bendRange.load (std::memory_order_relaxed);
    const auto channelOne = profile.channelOneRange.load (std::memory_order_relaxed);

    for (auto& copyPtr : set.copies)
    {
        auto& copy = *copyPtr;

        const auto channel = profile.channel.load (std::memory_order_relaxed);

        // A new generation means the profile changed, so what the adapter remembers about earlier
        // events is dropped before it is configured again.
        if (copy.adapterGeneration != generation)
        {
            copy.midiAdapter.reset();
            copy.adapterGeneration = generation;
        }

        if (copy.midiAdapter.getOutputChannel() != channel || copy.midiAdapter.getOutputRange() != range)
            copy.midiAdapter.setOutput (channel, range);

        // A copy of the spreading rules hears its note on channel 1 at the engine's member range; the whole
        // instrument hears the engine's channels, channel 1 at the manager's range (or the one channel's).
        copy.midiAdapter.setInputRange (0, set.singleInstrument ? channelOne : s.sourceBendRange);

        for (int c = 1; c < 16; ++c)
            copy.midiAdapter.setInputRange (c, s.sourceBendRange);

        // Tested after the setup, so the adapter has the current ranges even when no events
        // arrived.
        if (copy.input.isEmpty())
            continue;

        copy.adaptedInput.clear();
        copy.midiAdapter.process (copy.input, copy.adaptedInput);
        // Swapping exchanges the two buffers' storage, so the events are not copied back.
        copy.input.swapWith (copy.adaptedInput);
    }
}

// Decides which copies render this block. A sleeping copy keeps the last controller, bend and
// pressure values it is sent, and gets them back ahead of the event that wakes it.
void Rack::updateSleep (CopySet& set, double) noexcept
{
    const auto sleepEnabled = settings.sleepEnabled.load (std::memory_order_relaxed);

    for (auto& copyPtr : set.copies)
    {
        auto& copy = *copyPtr;
        assignIfChanged (copy.hadMidi, ! copy.input.isEmpty());

        if (copy.hadMidi && sleepEnabled && copy.sleeping)
        {
            // While a note is held any event wakes the copy, even one that would otherwise be
            // stored.
            bool wakes = copy.held.holding;

            for (const auto meta : copy.input)
                wakes = wakes || wakesCopy (meta);

            if (wakes)
            {
                // The stored values go in first, at sample 0, and the block's own events follow,
                // so the note starts with the controllers, bend and pressure already in place.
                copy.replay.clear();

                if (copy.hasCached)
                {
                    // -1 means that controller was not moved during sleep, so just the ones that
                    // changed are sent.
                    for (int cc = 0; cc < 128; ++cc)
                        if (copy.cachedControllers[(size_t) cc] >= 0)
                            addShort (copy.replay, 0xb0, cc, copy.cachedControllers[(size_t) cc], 0);

                    if (copy.cachedBend >= 0)
                        addShort (copy.replay, 0xe0, copy.cachedBend & 0x7f, (copy.cachedBend >> 7) & 0x7f, 0);

                    if (copy.cachedPressure >= 0)
                        addShort (copy.replay, 0xd0, copy.cachedPressure, 0, 0, 2);

                    copy.cachedControllers.fill (-1);
                    copy.cachedBend = copy.cachedPressure = -1;
                    copy.hasCached = false;
                }

                for (const auto meta : copy.input)
                    if (meta.samplePosition >= 0)
                        copy.replay.addEvent (meta.data, meta.numBytes, meta.samplePosition);

                copy.input.swapWith (copy.replay);
            }
            else
            {
                // Keeps the last value of each kind: fifty moves of one controller during sleep
                // come back as a single message.
                for (const auto meta : copy.input)
                {
                    if (meta.numBytes < 2)
                        continue;

                    const auto status = meta.data[0] & 0xf0;

                    if (status == 0xb0 && meta.numBytes > 2)
                        copy.cachedControllers[meta.data[1] & 0x7f] = (std::int16_t) meta.data[2];
                    else if (status == 0xe0 && meta.numBytes > 2)
                        copy.cachedBend = meta.data[1] | (meta.data[2] << 7);
                    else if (status == 0xd0)
                        copy.cachedPressure = meta.data[1];
                    else
                        continue;

                    copy.hasCached = true;
                }

                // Emptying the input and clearing hadMidi keeps the copy asleep, as any remaining
                // event would wake it below.
                copy.input.clear();
                copy.hadMidi = false;
            }
        }

        if (copy.hadMidi)
        {
            copy.sleeping = false;
            copy.silence = 0;
        }

        if (sleepEnabled && copy.sleeping)
        {
            assignIfChanged (copy.render, false);
            assignIfChanged (copy.asleep, true);
        }
        else
        {
            assignIfChanged (copy.render, true);
            assignIfChanged (copy.asleep, false);
        }
    }
}

// Sends each of the channels 2 to 15 to one copy, which hears it on channel 1 and holds one note
// at a time. System messages and channel 1 go to all copies.
void Rack::routeSpreading (const juce::MidiBuffer& midi, CopySet& set, const CopyAllocator* allocation,
                           const BlockSettings& s) noexcept
{
    const auto n = s.numCopies;
    int eventIndex = -1;

    for (const auto meta : midi)
    {
        // Counted before the skips, so the number matches the allocator's numbering of the same
        // buffer.
        ++eventIndex;

        if (meta.numBytes < 1)
            continue;

        const auto time = meta.samplePosition;
        const auto b0 = (int) meta.data[0];

        if (b0 >= 0xf0 || b0 < 0x80)
        {
            for (auto& copy : set.copies)
                copy->input.addEvent (meta.data, meta.numBytes, time);

            continue;
        }

        const auto status = b0 & 0xf0;
        const auto c = (b0 & 0x0f) + 1;
        const auto d1 = meta.numBytes > 1 ? (int) meta.data[1] : 0;
        const auto d2 = meta.numBytes > 2 ? (int) meta.data[2] : 0;

        if (c == 1)
        {
            // With glide on, bends are played as notes, so a wheel move for all copies is held
            // back.
            if (! (status == 0xe0 && s.glide))
                for (auto& copy : set.copies)
                    copy->input.addEvent (meta.data, meta.numBytes, time);

            continue;
        }

        if (c == 16)
            continue;

        // All notes off or all sound off on one channel reaches just the copies holding that
        // channel's note. The note-off names the note really sounding, then the controller
        // follows.
        if (status == 0xb0 && (d1 == 123 || d1 == 120))
        {
            for (auto& copy : set.copies)
            {
                if (copy->held.holding && copy->held.channel == c)
                {
                    addShort (copy->input, 0x80, copy->held.note, 0, time);
                    addShort (copy->input, 0xb0, d1, d2, time);
                    copy->releaseHeld();
                }
            }

            continue;
        }

        int index;

        if (allocation != nullptr && eventIndex < CopyAllocator::maxEvents && allocation->hasRun())
        {
            index = allocation->copyOf (eventIndex);

            if (index < 0)
                continue;
        }
        else
        {
            // Without an allocator's answer the channels take turns: with four copies, channel 2
            // goes to copy 0 and channel 7 to copy 1.
            const auto total = s.groupTotal >= 1 ? s.groupTotal : n;
            index = total > 0 ? (c - 2) % total : -1;
        }

        // Turns a group index into one of this layer's copies. With offset 4, index 6 is copy 2
        // here, while index 1 becomes negative and is left to another layer.
        if (s.groupTotal > 0)
            index -= s.groupOffset;

        if (index < 0 || index >= n)
            continue;

        auto& copy = *set.copies[(size_t) index];
        const auto isNoteOn = status == 0x90 && d2 > 0;
        const auto isNoteOff = status == 0x80 || (status == 0x90 && d2 == 0);

        // Note-offs are not tested against the zones, so a note that was let in can still end if
        // the zones change while it sounds.
        if (isNoteOn && ! s.inZones (d1, d2))
            continue;

        // An event from a different channel means the copy now belongs to that channel, so the
        // note it still holds is ended first.
        if (copy.held.holding && copy.held.channel > 0 && copy.held.channel != c)
        {
            addShort (copy.input, 0x80, copy.held.note, 0, time);
            copy.releaseHeld();
        }

        if (isNoteOn)
        {
            copy.sources[3] = (float) d2 / 127.0f;
            copy.sources[4] = (float) d1 / 127.0f;

            for (int r = 3; r < (int) workingRoutes.size(); ++r)
            {
                const auto& route = workingRoutes[(size_t) r];

                // Resets the smoothing, so renderLayerTask takes the new note's value at once
                // instead of gliding to it.
                if (route.dest == Route::parameter && (route.reads (r, 3) || route.reads (r, 4)))
                    copy.smoothed[(size_t) r] = copy.lastSent[(size_t) r] = -1.0f;
            }

            // Added before the note-on, so controllers derived from velocity or pitch reach the
            // instrument ahead of the note.
            sendRouteMidi (copy, (1u << 3) | (1u << 4), time, 3);
        }

        int note = d1;

        if (isNoteOff && copy.held.holding && copy.held.channel == c)
        {
            // The sounding note may differ from the incoming one after a glide or a change of
            // transposition: if 60 has glided to 64, the note-off for 60 must stop 64.
            note = copy.held.note;
        }
        else if (s.tr != 0 && (isNoteOn || isNoteOff || status == 0xa0))
        {
            note = d1 + s.tr;

            // A note moved outside 0 to 127 is dropped, not clamped: 120 moved up by 12 is not
            // played.
            if (note < 0 || note > 127)
                continue;
        }

        // The status is written without its channel bits, which puts the event on channel 1.
        juce::uint8 out[3] = { (juce::uint8) status, (juce::uint8) note, (juce::uint8) d2 };
        const auto size = meta.numBytes;

        if (status == 0xe0)
        {
            const auto value = d1 | (d2 << 7);
            copy.sources[5] = (float) value / 16383.0f;
            sendRouteMidi (copy, 1u << 5, time, 3);

            if (s.glide)
            {
                if ((s.lines & 1) != 0 && copy.held.holding && copy.held.glideBase >= 0)
                {
                    const auto semis = (double) (value - 8192) / 8192.0 * s.sourceBendRange;

                    // The margin of 0.6 semitones stops flicker between two notes: from 60 the
                    // bend must pass 0.6 to reach 61, then fall below 0.4 to return. With a range
                    // of 48, value 8533 is about 2 semitones and gives 62.
                    if (std::abs (semis - (copy.held.note - copy.held.glideBase)) > 0.6)
                    {
                        const auto newNote = juce::jlimit (0, 127, copy.held.glideBase + (int) std::lround (semis));

                        if (newNote != copy.held.note)
                        {
                            // The new note starts before the old one ends, so the two overlap. The
                            // velocity is kept at 1 or more, since a note-on with 0 would be a
                            // note-off.
                            addShort (copy.input, 0x90, newNote, juce::jlimit (1, 127, copy.held.velocity), time);
                            addShort (copy.input, 0x80, copy.held.note, 0, time);
                            copy.held.note = newNote;
                        }
                    }
                }

                continue;
            }

            if (s.bend > 0 && s.bend != s.sourceBendRange)
            {
                // Converts the bend from the sender's range to the instrument's. From 48 to 12
                // semitones, 9216 means 6 semitones and becomes 12288; bends past 12 semitones
                // stop at the end of the wheel.
                const auto scaled = juce::jlimit (
                    0, 16383,
                    (int) std::lround ((double) (value - 8192) / 8192.0 * s.sourceBendRange / s.bend * 8192.0) + 8192);
                out[1] = (juce::uint8) (scaled & 0x7f);
                out[2] = (juce::uint8) ((scaled >> 7) & 0x7f);
            }
        }

        int source = -1;

        if (status == 0xd0)
            source = 0;
        else if (status == 0xb0 && d1 == 74)
            source = 1;
        else if (status == 0xb0 && d1 == 10)
            source = 2;

        if (source >= 0)
        {
            const auto value = status == 0xd0 ? d1 : d2;
            copy.sources[(size_t) source] = (float) value / 127.0f;
            sendRouteMidi (copy, 1u << source, time, 0);

            // A source with a route of its own is replaced by that route, so the original message
            // is not passed on as well.
            if (workingRoutes[(size_t) source].dest != Route::off)
                continue;
        }

        const auto needs = status == 0xe0                       ? 1
                           : (status == 0xd0 || status == 0xa0) ? 2
                           : (status == 0xb0 && d1 == 74)       ? 4
                           : (status == 0xb0 && d1 == 10)       ? 8
                                                                : 0;

        // The matching bit in lines must be set: with 14, bends are dropped and the other three
        // kinds pass. Notes need no bit.
        if (needs != 0 && (s.lines & needs) == 0)
            continue;

        if (isNoteOn)
        {
            // A repeated note on the same channel ends the earlier one first, keeping the copy at
            // one note.
            if (copy.held.holding && copy.held.channel == c)
                addShort (copy.input, 0x80, copy.held.note, 0, time);

            copy.held = { note, c, note, d2, true };
        }
        else if (isNoteOff)
        {
            copy.releaseHeld();
        }

        copy.input.addEvent (out, size, time);
    }
}

// Feeds one instrument and keeps the channels as they came. For up to four notes a channel, a row
// in channelNotes holds the incoming note and, four places on, the note sent, so a note-off finds
// its partner even if the transposition changed in between.
void Rack::routeSingleInstrument (const juce::MidiBuffer& midi, CopySet& set, const CopyAllocator* allocation,
                                  const BlockSettings& s) noexcept
{
    auto& copy = *set.copies[0];
    int eventIndex = -1;

    for (const auto meta : midi)
    {
        ++eventIndex;

        if (meta.numBytes < 1)
            continue;

        const auto b0 = (int) meta.data[0];
        const auto c = b0 < 0xf0 ? (b0 & 0x0f) + 1 : 1;

        if (b0 >= 0xf0 || b0 < 0x80 || c == 1)
        {
            copy.input.addEvent (meta.data, meta.numBytes, meta.samplePosition);
            continue;
        }

        if (c == 16)
            continue;

        const auto status = b0 & 0xf0;
        const auto d1 = meta.numBytes > 1 ? (int) meta.data[1] : 0;
        const auto d2 = meta.numBytes > 2 ? (int) meta.data[2] : 0;
        auto& row = channelNotes[(size_t) c + 1];
        juce::uint8 out[3] = { meta.data[0], (juce::uint8) d1, (juce::uint8) d2 };

        if (status == 0x90 && d2 > 0)
        {
            // An answer of -2 blocks the note; copy numbers do not matter here, since there is one
            // copy.
            const auto blocked = allocation != nullptr && allocation->copyOf (eventIndex) == -2;
            const auto outNote = d1 + s.tr;
            const auto ok = ! blocked && s.inZones (d1, d2) && outNote >= 0 && outNote <= 127;
            int slot = 0;

            for (int i = 0; i < 4; ++i)
                if (row[(size_t) i] == d1 || row[(size_t) i] == 255)
                {
                    slot = i;
                    break;
                }

            row[(size_t) slot] = (std::uint8_t) d1;
            // A refused note is recorded as 254, so its note-off and its expression can be held
            // back too.
            row[(size_t) slot + 4] = (std::uint8_t) (ok ? outNote : 254);

            if (! ok)
                continue;

            out[1] = (juce::uint8) outNote;
        }
        else if (status == 0x80 || status == 0x90)
        {
            // Used when the note has no entry in the table, for example after the rows were reset;
            // a recorded note overrides it.
            int outNote = juce::jlimit (0, 127, d1 + s.tr);

            for (int i = 0; i < 4; ++i)
            {
                if (row[(size_t) i] == d1)
                {
                    outNote = row[(size_t) i + 4];
                    row[(size_t) i] = row[(size_t) i + 4] = 255;
                    break;
                }
            }

            if (outNote == 254)
                continue;

            out[1] = (juce::uint8) outNote;
        }
        else
        {
            bool anyHeld = false, allBlocked = true;

            for (int i = 0; i < 4; ++i)
                if (row[(size_t) i] != 255)
                {
                    anyHeld = true;
                    allBlocked = allBlocked && row[(size_t) i + 4] == 254;
                }

            // Expression is dropped when every note held on the channel was refused. With no note
            // held it passes, so values sent ahead of a note arrive.
            if (anyHeld && allBlocked)
                continue;

            const auto needs = status == 0xe0                       ? 1
                               : (status == 0xd0 || status == 0xa0) ? 2
                               : (status == 0xb0 && d1 == 74)       ? 4
                               : (status == 0xb0 && d1 == 10)       ? 8
                                                                    : 0;

            if (needs != 0 && (s.lines & needs) == 0)
                continue;
        }

        copy.input.addEvent (out, meta.numBytes, meta.samplePosition);
    }

    // Rebuilds the held state from the table for updateSleep and the note display. Where several
    // channels hold notes, the highest channel is shown.
    copy.held.holding = false;

    for (int ch = 2; ch <= 15; ++ch)
    {
        const auto& row = channelNotes[(size_t) ch + 1];

        for (int i = 3; i >= 0; --i)
        {
            // Values of 128 and above are the marks for a refused note or an empty slot, not notes
            // that sound.
            if (row[(size_t) i] != 255 && row[(size_t) i + 4] < 128)
            {
                copy.held.note = row[(size_t) i + 4];
                copy.held.holding = true;
                break;
            }
        }
    }
}

} // namespace rack

} // namespace velmora::processor
