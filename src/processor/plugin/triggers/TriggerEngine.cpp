/*
 * Turns the note-ons and note-offs of a block into running cues, and keeps the clock, the held-key
 * table and the voices in step with them. processKeys goes through the input once: a note-on picks
 * a cue and goes to launch, a note-off goes to the release path, and other channel messages go to
 * handleControl; what none of them takes is handed back in the input buffer. In MONO the cue's
 * place is the shared clock position itself, so advanceClock applies its end or loop after the
 * block. In POLY the clock runs on and each slot keeps a base beat that relates its window to it.
 * A wrap of the clock is collected as a shift, which applyRebase must take off the slots before
 * their bases are compared with the clock again.
 */
#include "processor/plugin/triggers/TriggerEngine.h"

#include "engine/notes/NoteEngine.h"
#include "model/arrangement/TriggerWindows.h"

#include <cmath>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace
{
// The values a cue's launch field is compared with: Hold ends with the key's note-off, Once at the
// end of its window, Toggle at the next press of the key.
constexpr int launchHold = 0, launchOnce = 1, launchToggle = 2;

// The doubled modulo brings a negative cue note into 0 to 11 (-1 becomes 11). With allOctaves a
// cue on 60 answers key 72, since both leave 0.
bool keyMatches (const PublishedTriggerCue& cue, int key) noexcept
{
    return cue.allOctaves ? (cue.note % 12 + 12) % 12 == key % 12 : cue.note == key;
}

// A note-on with velocity 0 counts as a note-off, as MIDI defines it. The first byte is read
// before the size is tested, so callers pass at least one byte.
bool isNoteOff (const std::uint8_t* d, int size) noexcept
{
    const auto status = d[0] & 0xf0;
    return size >= 3 && (status == 0x80 || (status == 0x90 && d[2] == 0));
}

bool isNoteOn (const std::uint8_t* d, int size) noexcept { return size >= 3 && (d[0] & 0xf0) == 0x90 && d[2] > 0; }

// Takes the place of a list entry when the cue list is empty, so that launching and the end rule
// can read a cue in both cases.
const PublishedTriggerCue defaultCue {};
} // namespace

// The flag goes down before the fields return to their defaults, the reverse of fillView, which
// raises it last.
void TriggerEngine::TriggerSlotView::clear() noexcept
{
    active.store (false, std::memory_order_release);
    base.store (0.0);
    cueBeat.store (0.0);
    length.store (-1.0);
    loopBackOffset.store (0.0);
    loop.store (true);
    cueIndex.store (-1);
    colorIndex.store (0);
}

//==============================================================================
TriggerEngine::TriggerEngine (HeldKeyTable& heldKeys, NoteEngine& engine, NoteEngine::BlockSettings& settings,
                              TriggerClock c) noexcept
    : held (heldKeys)
    , noteEngine (engine)
    , engineBlock (settings)
    , clock (c)
{
    // Zero is a valid slot number, so an unused key has to hold noSlot instead.
    keyToSlot.fill (noSlot);
}

void TriggerEngine::prepare (int maxWindowNotes)
{
    // Reserved here so that collecting the events of a block need not allocate while they fit.
    passThrough.ensureSize (8192);
    gestures.prepare();
    windowCopies.prepare (maxWindowNotes);
    // The copies were just prepared anew, so the next block may not reuse what an earlier one left
    // in them.
    standingWindows.valid = false;
}

bool TriggerEngine::needsMoreWindowRoom() const noexcept { return windowCopies.needsMoreRoom(); }

void TriggerEngine::requestRoomFor (notestore::NoteListView notes) noexcept { windowCopies.requestRoomFor (notes); }

void TriggerEngine::growWindowCopies()
{
    windowCopies.grow();
    standingWindows.valid = false;
}

// Touches neither slots nor sounding notes; the callers in this class end the notes themselves.
void TriggerEngine::forgetHeldKeys() noexcept
{
    held.resetHeldKeys();
    publishedHeldCount.store (0, std::memory_order_relaxed);
}

//==============================================================================
void TriggerEngine::resetOutsideTrigger (juce::MidiBuffer& out) noexcept
{
    // A stop asked for outside TRIGGER mode is dropped here, or it would cut off the first keys
    // after the mode is entered again.
    stopRequested.store (false);
    track.reset();

    // Keeps the controller message below from being sent again in each block once nothing is held
    // and the published count is 0.
    if (! held.anyKeyHeld() && publishedHeldCount.load (std::memory_order_relaxed) == 0)
        return;

    forgetHeldKeys();
    active = false;
    currentCue = -1;
    out.addEvent (juce::MidiMessage::controllerEvent (1, 123, 0), 0);
}

// Moves slots along with a clock that jumped back. If the clock wraps from 8.5 to 0.5 the shift is
// 8, and a base of 6 becomes -2: the slot is 2.5 beats in before and after.
void TriggerEngine::applyRebase() noexcept
{
    if (triggerRebaseShift == 0.0)
        return;

    for (size_t i = 0; i < slots.size(); ++i)
    {
        auto& slot = slots[i];

        if (! slot.active)
            continue;

        slot.base -= triggerRebaseShift;
        slot.firedAt -= triggerRebaseShift;
        views[i].base.store (slot.base);
    }

    // Cleared even when no slot was running, so that a later launch is not moved by an old wrap.
    triggerRebaseShift = 0.0;
}

//==============================================================================
bool TriggerEngine::hasTriggerModRoute (int source, int cc) const noexcept
{
    // The list is the one processKeys stored for the block, and may be null.
    if (blockRoutes == nullptr)
        return false;

    for (const auto& route : *blockRoutes)
        if (route.enabled && route.source == source && (source != 5 || route.cc == cc))
            return true;

    return false;
}

void TriggerEngine::takeLearn (int source, int cc) noexcept
{
    if (! routeLearnRequested.load())
        return;

    // Source and controller are stored before the request is withdrawn, so both are in place once
    // this call ends the pending state. One request takes one control.
    learnedCc.store (cc);
    learnedSource.store (source);
    routeLearnRequested.store (false);
}

// Gives how many beats past the last grid line the launch falls, which is how far into the cue it
// starts. With a period of 4 and the host at 9.5 the result is 1.5.
double TriggerEngine::syncOffset (const PublishedTriggerCue& cue, const TriggerBlockContext& context) const noexcept
{
    TriggerCue timing;
    timing.beat = cue.beat;
    timing.endBeat = cue.endBeat;
    timing.loopDur = cue.loopDur;
    const auto period = triggerSyncPeriod (cue.sync, timing, context.barBeats);

    // A period of practically zero means no grid, and would make the remainder below meaningless.
    if (period <= 1.0e-9)
        return 0.0;

    double p = 0.0;

    // A playing host with a position sets the grid; otherwise the processor's own running clock
    // does. With neither there is nothing to line up with, and the cue starts at its beat.
    if (context.hostPlaying && context.hostHasPpq)
        p = context.hostPpq;
    else if (clock.started.load())
        p = clock.position.load();
    else
        return 0.0;

    auto offset = std::fmod (p, period);

    // fmod keeps the sign of its first argument: a host at -1 with a period of 4 gives -1, which
    // becomes 3.
    if (offset < 0.0)
        offset += period;

    // A key played up to a tenth of a beat early counts as on the coming grid line: 3.95 of 4
    // gives 0, not a start at the very end of the period.
    return period - offset < 0.1 ? 0.0 : offset;
}

//==============================================================================
void TriggerEngine::resetSlot (int slot) noexcept
{
    slots[(size_t) slot] = TriggerSlot();
    views[(size_t) slot].clear();
}

void TriggerEngine::fillView (int slot, const PublishedTriggerCue* cue) noexcept
{
    const auto& s = slots[(size_t) slot];
    auto& v = views[(size_t) slot];
    v.base.store (s.base);
    v.cueBeat.store (s.cueBeat);
    v.length.store (s.length);
    v.loopBackOffset.store (s.loopBackOffset);
    v.loop.store (s.loop);
    v.cueIndex.store (s.cueIndex);
    v.colorIndex.store (cue != nullptr ? cue->colorIndex : 0);
    // Stored last with release order, so a reader that loads it as true with acquire order also
    // sees the fields written above.
    v.active.store (true, std::memory_order_release);
}

bool TriggerEngine::releaseTriggerKey (int key, int samplePos, juce::MidiBuffer& out) noexcept
{
    if (! juce::isPositiveAndBelow (key, 128))
        return false;

    bool released = false;
    // swallowOff is left as it is: a latched key stopped by another key may still be down, and its
    // note-off must still be dropped.
    held.keyDown[(size_t) key] = 0;

    if (held.latchedKey == key)
        held.latchedKey = -1;

    const auto slot = (int) keyToSlot[(size_t) key];

    if (slot != noSlot && slot < numSlots && slots[(size_t) slot].active)
    {
        // The voices are released while the slot is still in use; after the reset it is free for
        // the next launch.
        noteEngine.releaseTriggerSlotVoices (out, slot, samplePos);
        resetSlot (slot);
        keyToSlot[(size_t) key] = noSlot;
        released = true;
    }

    // In MONO a key has no slot, so the held-key table decides whether anything was released.
    if (held.releaseKey (key))
        released = true;

    return released;
}

void TriggerEngine::fullStop() noexcept
{
    // The exchange raises the stopped flag only when the clock was in fact running. No voices are
    // released in this method.
    if (clock.started.exchange (false))
        clock.stopped.store (true);

    active = false;
    currentCue = -1;

    for (int i = 0; i < numSlots; ++i)
    {
        resetSlot (i);
        slots[(size_t) i].channel = -1;
    }

    keyToSlot.fill (noSlot);
    // Bend, pressure and slide go back to rest (8192 is the centre of the 14-bit wheel); the
    // stored controllers and the velocity stay.
    sources.noteBend = 8192;
    sources.pressure = 0;
    sources.slide = 64;
    sources.pitchWheel = 8192;
    // MIDI channels count from 1 here, so -1 matches none and expression is not followed until the
    // next launch.
    triggerChannel = -1;
}

//==============================================================================
void TriggerEngine::launch (int cueIndex, const PublishedTriggerCue& cue, int key, int channel, int velocity,
                            bool fromTrack, const TriggerBlockContext& context, juce::MidiBuffer& out,
                            int samplePos) noexcept
{
    // Trigger-track notes play as Hold whatever the cue says, so the end of the note ends the cue.
    const auto launchMode = fromTrack ? launchHold : cue.launch;
    const auto keyInRange = juce::isPositiveAndBelow (key, 128);

    // A latched key pressed again: a Toggle stops, a Once starts over.
    if (! fromTrack && keyInRange && held.keyDown[(size_t) key] != 0)
    {
        releaseTriggerKey (key, samplePos, out);
        // The note-off of this second press is still to come and must not count as a release or
        // pass through.
        held.swallowOff[(size_t) key] = 1;

        if (launchMode != launchOnce)
            return;
    }

    if (! context.poly)
    {
        // keyDown marks latched keys, so this ends other Once and Toggle keys, while plainly held
        // Hold keys stay in the table.
        for (int k = 0; k < 128; ++k)
            if (k != key && held.keyDown[(size_t) k] != 0)
                releaseTriggerKey (k, samplePos, out);

        monoLaunch = launchMode;
        held.latchedKey = launchMode == launchOnce ? key : -1;
        held.latchedRelease = false;
    }

    // Synced cues line their beat up with the bar grid (a Once cue starts at once); a trigger-track key starts
    // as far into its cue as its note had run.
    const auto offset = fromTrack                  ? track.getStartOffset (key)
                        : launchMode == launchOnce ? 0.0
                                                   : syncOffset (cue, context);

    if (! context.poly)
    {
        // Read before holdKey adds this key, or it would be true on the first press too.
        const auto anyHeld = held.anyKeyHeld();
        const auto previous = currentCue;
        held.holdKey (key, cueIndex);
        currentCue = cueIndex;

        // Another key on the same Hold or Toggle cue joins without a restart; a first key, a
        // change of cue or a Once cue sets the clock anew.
        if (! anyHeld || cueIndex != previous || launchMode == launchOnce)
        {
            clock.position.store (cue.beat + offset);
            clock.stopped.store (false);
            clock.started.store (true);
            clock.startedByTrigger.store (1);
            clock.playStartBeat.store (-1.0);
        }
    }
    else
    {
        int free = -1;

        for (int i = 0; i < numSlots && free < 0; ++i)
            if (! slots[(size_t) i].active)
                free = i;

        // With all slots busy the launch ends before the key is recorded as held.
        if (free < 0)
            return;

        // The clock's position is not moved: slots measure from wherever it stands.
        if (! clock.started.load())
        {
            clock.stopped.store (false);
            clock.started.store (true);
            clock.startedByTrigger.store (1);
        }

        auto& slot = slots[(size_t) free];
        slot = TriggerSlot();
        slot.cueIndex = cueIndex;
        slot.firedAt = clock.position.load();
        // A slot's place is cueBeat plus clock minus base. Fired at 10 with an offset of 1.5, the
        // base is 8.5, so a cue at beat 8 starts from 9.5.
        slot.base = slot.firedAt - offset;
        slot.cueBeat = cue.beat;

        const auto span =
            triggerWindowSpan (context.notes, cue.beat, cue.endBeat, cue.loopDur, cue.loopBack, context.barBeats);
        slot.length = span.length;
        slot.loopBackOffset = span.loopBackOffset;
        slot.key = key;
        slot.channel = channel;
        slot.stopAtEnd = launchMode == launchOnce;
        // Toggle loops until pressed again, Hold follows the block's setting, and Once runs
        // through a single time.
        slot.loop = launchMode == launchToggle ? true : launchMode == launchHold ? context.loopWhileHeld : false;
        slot.velocity = velocity;

        if (keyInRange)
            keyToSlot[(size_t) key] = (std::uint8_t) free;

        held.holdKey (key, cueIndex);
        currentCue = cueIndex;
        lastVelocity.store (velocity, std::memory_order_relaxed);
        slot.active = true;
        fillView (free, &cue);
    }

    // Latches the key after holdKey has recorded it: the coming note-off is swallowed, and keyDown
    // lets the next press be recognised as a repeat.
    if ((launchMode == launchOnce || launchMode == launchToggle) && keyInRange && held.heldCue[(size_t) key] >= 0)
    {
        held.keyDown[(size_t) key] = 1;
        held.swallowOff[(size_t) key] = 1;
    }

    triggerChannel = channel;

    if (! context.poly)
        lastVelocity.store (velocity, std::memory_order_relaxed);

    sources.velocity = velocity;
    active = true;
}

// Returns true when the message is to be taken out of the input. Values of the trigger channel are
// stored even when no route reads them; then the message passes on unless a slot takes it.
bool TriggerEngine::handleControl (const std::uint8_t* d, int size) noexcept
{
    if (size < 2)
        return false;

    const auto status = d[0] & 0xf0;
    const auto channel = (d[0] & 0x0f) + 1;
    const auto isWheel = status == 0xe0 && size >= 3;
    // The low seven bits come first: bytes 0 and 64 give 8192, the centre.
    const auto wheel = isWheel ? (d[1] | (d[2] << 7)) : 0;
    bool consumed = false;

    if (channel == triggerChannel)
    {
        if (isWheel)
        {
            sources.noteBend = wheel;
            takeLearn (1, 0);
            consumed = hasTriggerModRoute (1, 0);
        }
        else if (status == 0xd0)
        {
            sources.pressure = d[1];
            takeLearn (2, 0);
            consumed = hasTriggerModRoute (2, 0);
        }
        else if (status == 0xb0 && size >= 3)
        {
            sources.controllers[(size_t) (d[1] & 0x7f)] = d[2];

            if (d[1] == 74)
            {
                sources.slide = d[2];
                takeLearn (3, 0);
                // CC 74 can be read by a route as source 3 or as controller 74 of source 5, but it
                // is learned as source 3.
                consumed = hasTriggerModRoute (3, 0) || hasTriggerModRoute (5, 74);
            }
            else
            {
                takeLearn (5, d[1]);
                consumed = hasTriggerModRoute (5, d[1]);
            }
        }
    }

    // The pitch wheel is channel 1's bend, whether or not that is also the trigger channel; a learn catches it
    // whether or not a route reads it yet.
    if (channel == 1 && isWheel)
    {
        sources.pitchWheel = wheel;

        // On the trigger channel this wheel was already offered to the learn as source 1.
        if (channel != triggerChannel)
            takeLearn (4, 0);

        consumed = consumed || hasTriggerModRoute (4, 0);
    }

    // Expression reaches each running slot launched from the same channel; key pressure (0xa0)
    // reaches only the slots of that key. What a slot takes is consumed even without a route.
    for (auto& slot : slots)
    {
        if (! slot.active || slot.channel != channel)
            continue;

        if (status == 0xd0)
            slot.pressure = d[1];
        else if (status == 0xa0 && size >= 3 && d[1] == slot.key)
            slot.pressure = d[2];
        else if (status == 0xb0 && size >= 3 && d[1] == 74)
            slot.slide = d[2];
        else if (isWheel)
            slot.bend = wheel;
        else
            continue;

        consumed = true;
    }

    return consumed;
}

//==============================================================================
void TriggerEngine::processKeys (juce::MidiBuffer& hostMidi, juce::MidiBuffer& out,
                                 const TriggerBlockContext& context) noexcept
{
    blockRoutes = context.routes;
    blockCues = context.cues;
    // A stop request ends what every slot plays and forgets the keys.
    if (stopRequested.exchange (false))
    {
        for (int i = 0; i < numSlots; ++i)
            if (slots[(size_t) i].active)
                noteEngine.releaseTriggerSlotVoices (out, i, 0);

        forgetHeldKeys();

        if (active)
            fullStop();
    }

    const auto wasActive = active;
    bool changed = false;
    const int count = context.cues != nullptr ? (int) juce::jmin<std::uint64_t> (context.cues->count, 16) : 0;

    // Once slots that reached their end, and a MONO Once cue latched at its end.
    const auto position = clock.position.load();

    for (auto& slot : slots)
        if (slot.active && slot.stopAtEnd && slot.length > 0.0 && position >= slot.base + slot.length)
            changed = releaseTriggerKey (slot.key, 0, out) || changed;

    if (held.latchedRelease)
    {
        // Set by advanceClock after an earlier block. The key may have been cleared to -1 since,
        // which releaseTriggerKey turns down.
        held.latchedRelease = false;
        const auto key = held.latchedKey;
        changed = releaseTriggerKey (key, 0, out) || changed;
    }

    // The keys.
    passThrough.clear();

    for (const auto meta : hostMidi)
    {
        const auto* d = meta.data;
        const auto size = meta.numBytes;
        const auto pos = meta.samplePosition;

        // System messages and channel 16 pass through untouched.
        if (size < 1 || (d[0] & 0xf0) == 0xf0 || (d[0] & 0x0f) == 15)
        {
            passThrough.addEvent (d, size, pos);
            continue;
        }

        const auto channel = (d[0] & 0x0f) + 1;

        if (isNoteOff (d, size))
        {
            const int key = d[1];

            // Channel 14 carries the trigger track's notes. Their note-offs skip the swallow flag,
            // and one whose key matches an enabled cue with gAdd set to 1 is dropped, as such cues
            // are not launched here.
            if (channel == 14)
            {
                bool adds = false;

                for (int i = 0; i < count && ! adds; ++i)
                    adds = context.cues->entries[(size_t) i].gAdd == 1 && context.cues->entries[(size_t) i].enabled
                           && keyMatches (context.cues->entries[(size_t) i], key);

                if (adds)
                    continue;
            }
            else if (held.swallowOff[(size_t) key] != 0)
            {
                // The flag covers one note-off, the one that belongs to the press that latched or
                // stopped the key.
                held.swallowOff[(size_t) key] = 0;
                continue;
            }

            if (context.poly)
            {
                // A note-off that stops nothing belongs to a key not taken here, so it goes on
                // with the rest of the input.
                if (releaseTriggerKey (key, pos, out))
                    changed = true;
                else
                    passThrough.addEvent (d, size, pos);
            }
            else if (held.releaseKey (key))
            {
                changed = true;
            }
            else if (count == 0 && (context.triggerNote < 0 || context.triggerNote == key))
            {
                // Without cues, a trigger key's note-off that the table does not know clears all
                // held keys; changed then brings on the check at the end of the block.
                held.resetHeldKeys();
                changed = true;
            }
            else
            {
                passThrough.addEvent (d, size, pos);
            }

            continue;
        }

        if (isNoteOn (d, size))
        {
            const int key = d[1];
            int chosen = -1;

            if (count == 0)
            {
                if (context.triggerNote < 0 || context.triggerNote == key)
                    chosen = 0;
            }
            else
            {
                // Two passes let a cue for the key itself win over an any-key cue wherever they
                // stand. With an any-key cue at 0 and note 60 at 3, key 60 picks 3 and key 61
                // picks 0.
                for (int i = 0; i < count && chosen < 0; ++i)
                {
                    const auto& c = context.cues->entries[(size_t) i];

                    if (c.enabled && ! c.anyKey && c.gAdd != 1 && keyMatches (c, key))
                        chosen = i;
                }

                for (int i = 0; i < count && chosen < 0; ++i)
                {
                    const auto& c = context.cues->entries[(size_t) i];

                    if (c.enabled && c.anyKey && c.gAdd != 1)
                        chosen = i;
                }
            }

            if (chosen < 0)
            {
                passThrough.addEvent (d, size, pos);
                continue;
            }

            const auto& cue = count == 0 ? defaultCue : context.cues->entries[(size_t) chosen];
            launch (chosen, cue, key, channel, d[2], channel == 14, context, out, pos);
            // Set even when the launch was a Toggle's second press, so that the check below can
            // stop the clock if that was the last key.
            changed = true;
            continue;
        }

        if (! handleControl (d, size))
            passThrough.addEvent (d, size, pos);
    }

    hostMidi.clear();
    // A length of -1 takes all events, so the input now holds just what was not consumed.
    hostMidi.addEvents (passThrough, 0, -1, 0);
    passThrough.clear();
    // The offsets serve this block's launches, so they are cleared after the keys have been read.
    track.clearStartOffsets();
    publishedHeldCount.store (held.heldCount, std::memory_order_relaxed);

    // Nothing held any more: everything stops.
    if ((wasActive || changed) && ! held.anyKeyHeld())
        fullStop();
}

//==============================================================================
double TriggerEngine::monoCueEnd (const TriggerBlockContext& context) const noexcept
{
    const auto count = context.cues != nullptr ? (int) context.cues->count : 0;

    // The list can have become shorter since the launch. The caller treats -1 as a cue without an
    // end.
    if (currentCue < 0 || (count > 0 && currentCue >= count))
        return -1.0;

    const auto& cue = count == 0 ? defaultCue : context.cues->entries[(size_t) currentCue];

    // The loop length comes before the end beat, and that before the automatic length: beat 4 with
    // a loop of 2 and an end of 12 ends at 6.
    if (cue.loopDur > 0.0)
        return cue.beat + cue.loopDur;

    if (cue.endBeat > cue.beat)
        return cue.endBeat;

    return cue.beat + triggerAutoLength (context.notes, cue.beat, context.barBeats);
}

double TriggerEngine::advanceClock (double pos, double next, const TriggerBlockContext& context) noexcept
{
    juce::ignoreUnused (pos);

    // POLY slots keep their own windows, so the shared clock is not bent to any cue.
    if (context.poly || currentCue < 0)
        return next;

    const auto end = monoCueEnd (context);

    if (end <= 0.0 || next < end)
        return next;

    const auto count = context.cues != nullptr ? (int) context.cues->count : 0;
    // A positive end means monoCueEnd has found the index within the list.
    const auto& cue = count == 0 ? defaultCue : context.cues->entries[(size_t) currentCue];

    if (monoLaunch == launchOnce)
    {
        // There is no MIDI buffer here to end the notes, so the clock waits at the end and the
        // next processKeys releases the key.
        held.latchedRelease = true;
        return end;
    }

    if (monoLaunch == launchToggle || context.loopWhileHeld)
    {
        // The loop-back point counts only when strictly between the cue's beat and its end;
        // otherwise the loop returns to the beat.
        const auto back =
            cue.loopBack >= 0.0 && cue.loopBack > cue.beat && cue.loopBack < end ? cue.loopBack : cue.beat;
        const auto length = end - back;
        // The overshoot is kept: from 4 to 8, a next of 8.25 gives 4.25. The remainder also covers
        // a block longer than the loop, as 17 gives 5.
        const auto wrapped = length > 1.0e-9 ? back + std::fmod (next - back, length) : back;
        // Added up rather than set, so that several wraps before the next applyRebase are all
        // counted.
        triggerRebaseShift += next - wrapped;
        return wrapped;
    }

    // A Hold cue that does not loop plays on, and stops half a beat after the sequence's last note.
    double last = 0.0;

    for (const auto& note : context.notes)
        last = juce::jmax (last, note.endBeat());

    if (next >= last + 0.5)
    {
        if (clock.started.exchange (false))
            clock.stopped.store (true);

        // The keys and the current cue are kept; the later note-off leads to the full stop in
        // processKeys.
        active = false;
    }

    return next;
}

} // namespace velmora::processor
