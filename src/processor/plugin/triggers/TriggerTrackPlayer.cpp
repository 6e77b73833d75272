/*
 * Turns one block of the trigger track into channel-14 note-ons and note-offs, with a table of 16
 * voices as the memory between blocks. A playing block runs in a fixed order: voices left from
 * earlier blocks are matched to the note list and released where they end, the notes that begin
 * are gathered and sorted, then they are started and the short ones released again. The block's
 * end is stored so that the next call can tell steady playback from a jump.
 */
#include "processor/plugin/triggers/TriggerTrackPlayer.h"

#include <algorithm>
#include <cmath>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace
{
constexpr int trackChannel = 14;
// A voice knows its note by pitch and start, not by address, so it can be found again in a changed
// list; a start moved by more than this counts as another note.
constexpr double sameStart = 1.0e-6;

double noteEnd (const NoteData& note) noexcept { return note.gateEnd > 0.0 ? note.gateEnd : note.start + note.length; }

void addNoteOff (juce::MidiBuffer& midi, int note, int sample)
{
    midi.addEvent (juce::MidiMessage::noteOff (trackChannel, note, (juce::uint8) 0), sample);
}
} // namespace

// Truncates to a whole sample: in a block of 0.5 beats and 512 samples that starts at beat 4, beat
// 4.125 lies a quarter in and gives 128.
int TriggerTrackPlayer::beatToSampleOffset (double beat, double blockStart, double blockBeats, int numSamples) noexcept
{
    if (blockBeats <= 1.0e-12 || numSamples <= 1)
        return 0;

    const auto offset = (beat - blockStart) / blockBeats * numSamples;
    return (int) std::clamp (offset, 0.0, (double) (numSamples - 1));
}

bool TriggerTrackPlayer::anyVoiceActive() const noexcept
{
    return std::any_of (voices.begin(), voices.end(), [] (const auto& v) { return v.active; });
}

void TriggerTrackPlayer::reset() noexcept
{
    voices.fill ({});
    startedNow.fill (false);
    havePrevious = false;
    previousEnd = 0.0;
}

void TriggerTrackPlayer::playTriggerTrack (bool playing, double blockStart, double blockBeats, int numSamples,
                                           notestore::NoteListView notes, juce::MidiBuffer& midiIn) noexcept
{
    const auto sampleOf = [&] (double beat) { return beatToSampleOffset (beat, blockStart, blockBeats, numSamples); };

    if (! playing)
    {
        for (auto& voice : voices)
        {
            if (voice.active)
                addNoteOff (midiIn, voice.note, 0);

            voice = {};
        }

        // With the position unknown, the next playing block counts as a jump and picks up notes
        // already under way.
        havePrevious = false;
        return;
    }

    const auto blockEnd = blockStart + blockBeats;
    // Small drift in either direction is tolerated: the limit is 0.02 beats for blocks of 0.01,
    // and 0.15 for blocks of 0.1.
    const auto jumped = ! havePrevious || std::abs (blockStart - previousEnd) > std::max (1.5 * blockBeats, 0.02);
    startedNow.fill (false);

    // The sounding notes follow their notes' ends; a jump, or a note that is gone, ends them.
    for (auto& voice : voices)
    {
        if (! voice.active)
            continue;

        const NoteData* found = nullptr;

        for (const auto& note : notes)
        {
            if (note.pitch == voice.note && std::abs (note.start - voice.start) <= sameStart)
            {
                found = &note;
                break;
            }
        }

        if (found != nullptr && ! jumped)
        {
            // The end is read anew in each block, so a note lengthened or shortened while it
            // sounds is released at its new end.
            voice.end = noteEnd (*found);
        }
        else
        {
            addNoteOff (midiIn, voice.note, 0);
            voice = {};
        }
    }

    // An end exactly at blockEnd stays for the next block. Running this before the starts frees
    // voices and puts the note-off of a key ahead of its next note-on.
    for (auto& voice : voices)
    {
        if (voice.active && voice.end < blockEnd)
        {
            addNoteOff (midiIn, voice.note, sampleOf (std::max (blockStart, voice.end)));
            voice = {};
        }
    }

    // The notes that start in the block (after a jump also those sounding at its start), by start.
    std::array<const NoteData*, numVoices> candidates {};
    int numCandidates = 0;

    for (const auto& note : notes)
    {
        if (numCandidates >= numVoices)
            break;

        const auto end = noteEnd (note);

        if (note.pitch < 0 || note.pitch >= 128 || end <= note.start)
            continue;

        // Matters when the position slips back without counting as a jump: the start lies in the
        // block again, but the key is already down.
        const auto playingAlready =
            std::any_of (voices.begin(), voices.end(),
                         [&note] (const auto& v)
                         { return v.active && v.note == note.pitch && std::abs (v.start - note.start) <= sameStart; });

        if (playingAlready)
            continue;

        const auto startsInside = note.start >= blockStart && note.start < blockEnd;
        const auto soundsAtStart = jumped && note.start <= blockStart && blockStart < end;

        if (startsInside || soundsAtStart)
            candidates[(size_t) numCandidates++] = &note;
    }

    std::stable_sort (candidates.begin(), candidates.begin() + numCandidates,
                      [] (const NoteData* a, const NoteData* b) { return a->start < b->start; });

    for (int c = 0; c < numCandidates; ++c)
    {
        const auto& note = *candidates[(size_t) c];
        const auto cut = std::max (note.start, blockStart);

        for (size_t v = 0; v < voices.size(); ++v)
        {
            auto& voice = voices[v];

            // Only voices started in this block can still end inside it here. If one key plays 0
            // to 0.25 and again from 0.25, its note-off must enter the buffer before the second
            // note-on, as events at one sample keep the order they were added in.
            if (voice.active && startedNow[v] && voice.end <= cut)
            {
                addNoteOff (midiIn, voice.note, sampleOf (std::max (blockStart, voice.end)));
                voice = {};
                startedNow[v] = false;
            }
        }

        const auto free = std::find_if (voices.begin(), voices.end(), [] (const auto& v) { return ! v.active; });

        // With all 16 voices sounding the note is dropped; no sounding voice is cut for it.
        if (free == voices.end())
            continue;

        free->active = true;
        free->note = note.pitch;
        free->start = note.start;
        free->end = noteEnd (note);
        startedNow[(size_t) (free - voices.begin())] = true;

        const auto velocity = (juce::uint8) std::clamp (note.velocity, 1, 127);

        if (jumped && note.start <= blockStart)
        {
            midiIn.addEvent (juce::MidiMessage::noteOn (trackChannel, note.pitch, velocity), 0);
            // A jump to beat 6 into a note that began at beat 4 stores 2.
            startOffset[(size_t) note.pitch] = blockStart - note.start;
        }
        else
        {
            midiIn.addEvent (juce::MidiMessage::noteOn (trackChannel, note.pitch, velocity), sampleOf (note.start));
            startOffset[(size_t) note.pitch] = 0.0;
        }
    }

    // Notes that both start and end in this block get their note-off here, unless a later start
    // already released them.
    for (size_t v = 0; v < voices.size(); ++v)
    {
        auto& voice = voices[v];

        if (voice.active && startedNow[v] && voice.end < blockEnd)
        {
            addNoteOff (midiIn, voice.note, sampleOf (std::max (voice.end, blockStart)));
            voice = {};
        }
    }

    previousEnd = blockEnd;
    havePrevious = true;
}

} // namespace velmora::processor
