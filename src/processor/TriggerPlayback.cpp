/*
 * Launches cues from note-ons and plays each running slot's window into the output MIDI.
 * processBlock first serves a stop request, then sorts the input into launches, releases and
 * passed events, and only then plays the slots, so a release in this block already limits what its
 * slot schedules. keyToSlot leads from a key to its latest slot, and releaseAt carries the stop
 * beat to playSlot, which frees the slot. All these beats are on one clock, which moves only in
 * blocks where a slot is active.
 */
#include "TriggerPlayback.h"

#include <cmath>
#include <limits>

namespace
{
// Stands for "no release yet": std::min with a real beat then picks that beat. As the beat given
// to endHeld it means that each note stops at its own end.
constexpr double never = std::numeric_limits<double>::infinity();

bool keyMatches (const PublishedTriggerCue& cue, int key) noexcept
{
    // The double modulo brings a negative note into 0 to 11 as well: -1 gives 11. With allOctaves,
    // a cue on 60 answers to key 72.
    return cue.allOctaves ? ((cue.note % 12) + 12) % 12 == key % 12 : cue.note == key;
}

/** The length of a cue without an end: whole bars from its beat to the end of the notes that sound after it
    (at least one bar, at most 64 beats). */
double autoLength (notestore::NoteListView notes, double beat, double bar) noexcept
{
    bar = bar > 0.0 ? bar : 4.0;
    auto end = beat + bar;

    for (const auto& note : notes)
        if (note.start + note.length > beat && note.start < beat + 64.0)
            end = std::max (end, note.start + note.length);

    // From beat 8 with bars of 4 and a last note ending at 14, ceil (6 / 4) gives two bars, so 8
    // beats.
    return bar * std::ceil ((std::min (end, beat + 64.0) - beat) / bar);
}

/** Plays the copies a slot's window emits through the slot's note player; nothing starts at or after stop. */
struct SlotEmitter final : TriggerNoteEmitter
{
    TriggerNotePlayer& player;
    juce::MidiBuffer& out;
    double from, blockBeats, stop;
    int numSamples;

    SlotEmitter (TriggerNotePlayer& p, juce::MidiBuffer& o, double f, double length, double s, int n) noexcept
        : player (p)
        , out (o)
        , from (f)
        , blockBeats (length)
        , stop (s)
        , numSamples (n)
    {
    }

    void emit (const TriggerEmittedNote& note) override
    {
        // A copy that would start at the release beat or later is left out, as the slot ends its
        // held notes there.
        if (note.start < stop)
            player.play (note.source.pitch, note.source.velocity, note.start, note.effectiveEnd, from, blockBeats,
                         numSamples, out);
    }
};

/** Note-offs on channel 14 for the held notes that match, at the sample of max (their end, the block start)
    (or at the given beat when given); their records are freed. */
template <typename Match>
void endHeld (TriggerNotePlayer& player, Match&& match, double at, double from, double blockBeats, int numSamples,
              juce::MidiBuffer& out) noexcept
{
    for (auto& h : player.held)
    {
        if (! h.sounding || ! match (h))
            continue;

        if (h.note >= 0 && h.note <= 127)
            out.addEvent (
                juce::MidiMessage::noteOff (TriggerNotePlayer::midiChannel, h.note, (juce::uint8) 0),
                triggerBeatToSample (std::isfinite (at) ? at : std::max (h.end, from), from, blockBeats, numSamples));

        h = TriggerNotePlayer::Held();
    }
}
} // namespace

TriggerPlayback::TriggerPlayback()
{
    passed.ensureSize (16 * 1024);
    releaseAt.fill (never);
}

int TriggerPlayback::chooseCue (const Block& block, int key) const noexcept
{
    if (block.cues == nullptr)
        return -1;

    const auto count = (int) std::min<std::uint64_t> (block.cues->count, PublishedTriggerCues::maxCues);

    // An empty snapshot still yields index 0, and launch then reads that entry. A negative
    // triggerNote accepts every key.
    if (count == 0)
        return block.triggerNote < 0 || block.triggerNote == key ? 0 : -1;

    // Cues bound to a key are searched before any-key cues, so an any-key cue cannot hide a later
    // one made for this key. Within a pass the first match wins.
    for (int i = 0; i < count; ++i)
    {
        const auto& cue = block.cues->entries[(size_t) i];

        if (cue.enabled && ! cue.anyKey && cue.gAdd != 1 && keyMatches (cue, key))
            return i;
    }

    for (int i = 0; i < count; ++i)
    {
        const auto& cue = block.cues->entries[(size_t) i];

        if (cue.enabled && cue.anyKey && cue.gAdd != 1)
            return i;
    }

    return -1;
}

void TriggerPlayback::launch (const Block& block, int cueIndex, int key, int channel, int velocity,
                              double beat) noexcept
{
    const auto& cue = block.cues->entries[(size_t) cueIndex];
    int index = 0;

    while (index < maxSlots && slots[(size_t) index].active)
        ++index;

    if (index == maxSlots)
        return; // every slot plays: the launch is dropped

    // A synced cue starts as if launched at the last boundary of its period; its notes appear from now.
    TriggerCue asCue;
    asCue.beat = cue.beat;
    asCue.endBeat = cue.endBeat;
    asCue.loopDur = cue.loopDur;
    // A cue with launch 1 ignores its sync and starts at the press.
    const auto period = cue.launch == 1 ? 0.0 : triggerSyncPeriod (cue.sync, asCue, block.barBeats);
    // A press at beat 9.5 with a period of 4 gives an offset of 1.5: the window starts at 8.0,
    // while appearFloor stays at 9.5.
    auto offset = period > 1.0e-9 ? std::fmod (beat, period) : 0.0;

    // A press just before a boundary counts as on it: at 11.95 with a period of 4 only 0.05 is
    // left, so the window starts at 11.95 and not at 8.0. A period of 0 ends here too, with offset
    // 0.
    if (period - offset < 0.1)
        offset = 0.0;

    auto& slot = slots[(size_t) index];
    slot.player = TriggerNotePlayer();
    slot.active = true;
    slot.cueIndex = cueIndex;
    slot.key = key;
    slot.channel = channel;
    slot.stopAtEnd = cue.launch == 1;

    auto& w = slot.window;
    w.start = beat - offset;
    w.appearFloor = beat;
    w.sourceBeat = cue.beat;
    // An explicit end wins over loopDur, and the notes decide the length only when neither is set.
    w.length = cue.endBeat > cue.beat ? cue.endBeat - cue.beat
               : cue.loopDur > 0.0    ? cue.loopDur
                                      : autoLength (block.notes, cue.beat, block.barBeats);
    // Stored relative to the cue's beat; a loop point at or before that beat becomes 0.
    w.loopBack = cue.loopBack >= 0.0 && cue.loopBack > cue.beat ? cue.loopBack - cue.beat : 0.0;
    w.looping = cue.launch == 2 || (cue.launch == 0 && block.loopWhileHeld);
    w.key = key;
    w.velocity = velocity;
    releaseAt[(size_t) index] = never;
    keyToSlot[(size_t) key] = (std::int8_t) index;
}

void TriggerPlayback::releaseKey (int key, double beat) noexcept
{
    const auto index = keyToSlot[(size_t) key];
    keyToSlot[(size_t) key] = -1;
    keyDown[(size_t) key] = false;

    // Only the beat is noted here; playSlot stops the slot and sends its note-offs. The minimum
    // keeps the earliest release.
    if (index >= 0)
        releaseAt[(size_t) index] = std::min (releaseAt[(size_t) index], beat);
}

void TriggerPlayback::stopAll (juce::MidiBuffer& out) noexcept
{
    for (auto& slot : slots)
    {
        // The block length of 0 makes triggerBeatToSample return 0, so these note-offs land on the
        // block's first sample.
        endHeld (
            slot.player, [] (const auto&) { return true; }, 0.0, 0.0, 0.0, 0, out);
        slot = Slot();
    }

    // swallowOff is left as it is, so a note-off still due from a latched key is consumed later.
    releaseAt.fill (never);
    keyToSlot.fill (-1);
    keyDown.fill (false);
}

void TriggerPlayback::playSlot (const Block& block, int index, juce::MidiBuffer& out) noexcept
{
    auto& slot = slots[(size_t) index];
    const auto from = clock, to = clock + block.blockBeats;
    auto release = releaseAt[(size_t) index];

    // A slot that stops at its end uses the same path as a key release, whichever beat comes
    // first.
    if (slot.stopAtEnd && slot.window.length > 0.0)
        release = std::min (release, slot.window.start + slot.window.length);

    const auto stop = std::min (release, to);
    auto& player = slot.player;
    player.beginBlock();

    // Copies whose end is the block's start end first, so that a repeat of the same key starts after them.
    endHeld (
        player, [from] (const TriggerNotePlayer::Held& h) { return h.end <= from; }, never, from, block.blockBeats,
        block.numSamples, out);

    if (stop > slot.window.start)
    {
        SlotEmitter emitter (player, out, from, block.blockBeats, stop, block.numSamples);
        // A window that starts inside the block is scheduled from its own start, one that is
        // already running from the block's start.
        scheduleTriggerWindow (index, slot.window, block.notes, std::max (from, slot.window.start), stop,
                               block.tieAtLoop, emitter, block.trace);
    }

    // Not inclusive: a note ending exactly at the block's end stays held, and the next block's
    // first endHeld ends it at sample 0.
    player.release (to, false, from, block.blockBeats, block.numSamples, out);

    // A copy the window no longer plays (its gate closed at the block's start) still gets its note-off.
    endHeld (
        player, [] (const TriggerNotePlayer::Held& h) { return ! h.startedThisBlock; }, never, from, block.blockBeats,
        block.numSamples, out);

    if (release >= to)
        return;

    endHeld (
        player, [] (const auto&) { return true; }, std::max (release, from), from, block.blockBeats, block.numSamples,
        out);

    // A second press of a "Once" key may already have given the key a newer slot; the index test
    // keeps that slot's entry from being cleared.
    if (slot.key >= 0 && slot.key < 128 && keyToSlot[(size_t) slot.key] == index)
    {
        keyToSlot[(size_t) slot.key] = -1;
        keyDown[(size_t) slot.key] = false;
    }

    slot = Slot();
    releaseAt[(size_t) index] = never;
}

void TriggerPlayback::processBlock (const Block& block, juce::MidiBuffer& input, juce::MidiBuffer& out) noexcept
{
    // Served before the input is read, so a key pressed in this same block still launches.
    if (stopRequested.exchange (false))
        stopAll (out);

    const auto from = clock;
    const auto samples = std::max (1, block.numSamples);
    passed.clear();

    for (const auto meta : input)
    {
        const auto m = meta.getMessage();
        const auto key = m.isNoteOnOrOff() ? m.getNoteNumber() : -1;
        // Sample 256 of 512 in a block of 0.5 beats from clock 10.0 is beat 10.25.
        const auto beat = from + block.blockBeats * juce::jlimit (0, samples, meta.samplePosition) / samples;

        if (key < 0 || m.getChannel() == 16)
        {
            passed.addEvent (m, meta.samplePosition);
            continue;
        }

        if (m.isNoteOn())
        {
            const auto cue = chooseCue (block, key);

            if (cue < 0)
            {
                passed.addEvent (m, meta.samplePosition);
                continue;
            }

            const auto launchMode = block.cues->entries[(size_t) cue].launch;

            if (keyDown[(size_t) key])
            {
                // A second press of a latched key stops it; a "Once" key starts again.
                releaseKey (key, beat);
                // The note-off of the first press has used up the earlier flag, so this press
                // needs its own.
                swallowOff[(size_t) key] = true;

                if (launchMode != 1)
                    continue;
            }

            launch (block, cue, key, m.getChannel(), m.getVelocity(), beat);

            // Latched keys ignore their note-off. A "Hold" key sets neither flag, so its note-off
            // reaches the release branch below.
            if (launchMode == 1 || launchMode == 2)
                keyDown[(size_t) key] = swallowOff[(size_t) key] = true;

            continue;
        }

        if (swallowOff[(size_t) key])
        {
            swallowOff[(size_t) key] = false;
            continue;
        }

        if (keyToSlot[(size_t) key] >= 0)
        {
            releaseKey (key, beat);
            continue;
        }

        // A note-off without a slot passes on, which ends a note whose note-on was passed through
        // earlier.
        passed.addEvent (m, meta.samplePosition);
    }

    input.clear();
    input.addEvents (passed, 0, -1, 0);

    if (! anySlotActive())
        return;

    for (int i = 0; i < maxSlots; ++i)
        if (slots[(size_t) i].active)
            playSlot (block, i, out);

    // Advanced after the last slot, because playSlot takes the block's start from clock.
    clock += block.blockBeats;
}
