/*
 * Turns held keys into moving offsets of pitch, pressure and slide, taken from the gesture notes
 * of cues. A block first filters the MIDI buffer, where matching note-ons and note-offs are
 * removed and start or release voices, then walks the active voices and sums their values at the
 * block's start and end into the engine settings. A voice remembers its last sampled values, and
 * its release fades those instead of reading the gesture note further. Voices refer to cues by
 * index, so that index is checked again in each block.
 */
#include "processor/plugin/triggers/GestureVoices.h"

#include "engine/notes/NoteEngine.h"
#include "model/arrangement/TriggerWindows.h"

#include <cmath>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace
{
// Null cues count as none, and a count above maxCues is cut so that loops stay inside the entries
// array.
int cueCountOf (const PublishedTriggerCues* cues) noexcept
{
    return cues != nullptr ? (int) juce::jmin<std::uint64_t> (cues->count, PublishedTriggerCues::maxCues) : 0;
}

bool adds (const PublishedTriggerCue& cue) noexcept { return cue.enabled && cue.gNote >= 0 && cue.gAdd == 1; }
} // namespace

int GestureVoices::findAddCueForKey (const PublishedTriggerCues* cues, int note) noexcept
{
    const auto count = cueCountOf (cues);

    for (int i = 0; i < count; ++i)
    {
        const auto& cue = cues->entries[(size_t) i];

        // With allOctaves only the pitch class has to match: a cue on 48 answers key 60, as both
        // give 0. Adding 12 before the second modulo keeps a negative cue note in 0..11, so -1
        // becomes 11.
        if (adds (cue) && (cue.allOctaves ? (cue.note % 12 + 12) % 12 == note % 12 : cue.note == note))
            return i;
    }

    return -1;
}

void GestureVoices::sampleGestureNote (const NoteData& note, int gAfter, double elapsed, float& pitch, float& pressure,
                                       float& slide) noexcept
{
    // The minimum length keeps fmod from dividing by zero.
    const auto len = juce::jmax (note.length, 0.001);
    // Mode 1 loops, the others hold the end: with length 2 and elapsed 5, a loop reads at beat 1
    // and the others at beat 2.
    const auto at = note.start + (gAfter == 1 ? std::fmod (juce::jmax (elapsed, 0.0), len) : juce::jmin (len, elapsed));
    pitch = (float) note.pitchOffsetAt (at);
    // Pressure and slide count from their value at the note's start, so the addition begins at 0;
    // going from 0.5 to 0.75 gives 31.75. Pitch is used as it stands.
    pressure = note.pressureEdited ? (float) ((note.pressureAt (at) - note.pressureAt (note.start)) * 127.0) : 0.0f;
    slide = note.slideEdited ? (float) ((note.slideAt (at) - note.slideAt (note.start)) * 127.0) : 0.0f;
}

void GestureVoices::process (juce::MidiBuffer& midi, const PublishedTriggerCues* cues, notestore::NoteListView notes,
                             double blockBeats, double blockMs, NoteEngine::BlockSettings& settings) noexcept
{
    const auto count = cueCountOf (cues);
    bool anyAddCue = false, anyActive = false;

    for (int i = 0; i < count && ! anyAddCue; ++i)
        anyAddCue = adds (cues->entries[(size_t) i]);

    // Voices still active need their note-offs even when no cue adds any more.
    for (const auto& v : voices)
        anyActive = anyActive || v.active;

    // The Adds keys.
    if (anyAddCue || anyActive)
    {
        passThrough.clear();
        bool consumedAny = false;

        for (const auto meta : midi)
        {
            const auto* d = meta.data;
            const auto status = meta.numBytes >= 3 ? d[0] & 0xf0 : 0;
            const auto isOff = status == 0x80 || (status == 0x90 && d[2] == 0);
            const auto isOn = status == 0x90 && d[2] > 0;
            bool consumed = false;

            // Events on channel 16 (low nibble 15) pass through untouched.
            if ((d[0] & 0x0f) != 15 && isOff)
            {
                for (auto& v : voices)
                {
                    if (v.active && v.held && v.key == d[1])
                    {
                        consumed = true;
                        v.held = false;

                        // A fade that is already running goes on from where it is; the key-up
                        // doesn't restart it.
                        if (! v.releasing)
                        {
                            v.releasing = true;
                            v.releaseElapsed = 0.0;
                        }
                    }
                }
            }
            else if ((d[0] & 0x0f) != 15 && isOn)
            {
                const auto cue = findAddCueForKey (cues, d[1]);

                if (cue >= 0)
                {
                    consumed = true;
                    GestureVoice* target = nullptr;

                    // The key's own voice comes first, even while it fades, so a key never holds
                    // two voices. Only then is a free one taken; with none free the note-on is
                    // still removed.
                    for (auto& v : voices)
                        if (target == nullptr && v.active && v.key == d[1])
                            target = &v;

                    for (auto& v : voices)
                        if (target == nullptr && ! v.active)
                            target = &v;

                    if (target != nullptr)
                    {
                        *target = GestureVoice();
                        target->active = target->held = true;
                        target->cueIndex = cue;
                        target->key = d[1];
                        // Kept to notice later that this index now holds a cue with another
                        // gesture note.
                        target->gNote = cues->entries[(size_t) cue].gNote;
                    }
                }
            }

            if (consumed)
                consumedAny = true;
            else
                passThrough.addEvent (d, meta.numBytes, meta.samplePosition);
        }

        // The buffer is rewritten only when an event was taken out; -1 copies passThrough to its
        // end.
        if (consumedAny)
        {
            midi.clear();
            midi.addEvents (passThrough, 0, -1, 0);
        }

        passThrough.clear();
    }

    // The sums over the voices.
    float pitchFrom = 0.0f, pitchTo = 0.0f, pressureFrom = 0.0f, pressureTo = 0.0f, slideFrom = 0.0f, slideTo = 0.0f;
    int summed = 0;

    for (auto& v : voices)
    {
        if (! v.active)
            continue;

        const auto valid = juce::isPositiveAndBelow (v.cueIndex, count);
        const auto* cue = valid ? &cues->entries[(size_t) v.cueIndex] : nullptr;
        const auto unchanged = cue != nullptr && cue->gNote == v.gNote;

        // A cue that is gone, disabled, no longer adding or changed releases its voice although
        // the key is down.
        if (cue == nullptr || ! cue->enabled || cue->gAdd != 1 || ! unchanged)
        {
            if (! v.releasing)
            {
                v.releasing = true;
                v.releaseElapsed = 0.0;
            }
        }

        // A vanished or changed cue has no release time of its own to use, so its voice ends in
        // this block.
        const auto releaseMs = unchanged ? juce::jmax (0.0, (double) cue->gRel) : 0.0;
        const auto* g = cue != nullptr ? findGestureNote (notes, cue->gNote, cue->gRoot, cue->gAt) : nullptr;

        if (v.releasing)
        {
            const auto gainAt = [releaseMs] (double ms)
            { return releaseMs > 0.0 ? (float) juce::jmax (0.0, 1.0 - ms / releaseMs) : 0.0f; };
            // The end gain of one block is the start gain of the next, which keeps the fade
            // continuous. With gRel 100 and 10 ms blocks the first block goes from 1.0 to 0.9.
            const auto startGain = gainAt (v.releaseElapsed);
            v.releaseElapsed += blockMs;
            const auto endGain = gainAt (v.releaseElapsed);

            pitchFrom += v.lastPitch * startGain;
            pitchTo += v.lastPitch * endGain;
            pressureFrom += v.lastPressure * startGain;
            pressureTo += v.lastPressure * endGain;
            slideFrom += v.lastSlide * startGain;
            slideTo += v.lastSlide * endGain;
            ++summed;

            if (endGain <= 0.0f)
                v = GestureVoice();

            continue;
        }

        // Without its gesture note the voice stays active but adds nothing, and its elapsed time
        // stands still.
        if (g == nullptr)
            continue;

        float p0 = 0.0f, pr0 = 0.0f, s0 = 0.0f;
        sampleGestureNote (*g, cue->gAfter, v.elapsed, p0, pr0, s0);
        // Advancing between the two samples makes them the block's start and end; the second pair
        // also stays in the voice for a later fade.
        v.elapsed += blockBeats;
        sampleGestureNote (*g, cue->gAfter, v.elapsed, v.lastPitch, v.lastPressure, v.lastSlide);

        // Mode 2 releases by itself at the note's end. This block still adds the full values, and
        // the fade starts with the next.
        if (cue->gAfter == 2 && v.elapsed >= g->length)
        {
            v.releasing = true;
            v.releaseElapsed = 0.0;
        }

        pitchFrom += p0;
        pitchTo += v.lastPitch;
        pressureFrom += pr0;
        pressureTo += v.lastPressure;
        slideFrom += s0;
        slideTo += v.lastSlide;
        ++summed;
    }

    settings.addPitchFrom = pitchFrom;
    settings.addPitchTo = pitchTo;
    settings.addPressureFrom = pressureFrom;
    settings.addPressureTo = pressureTo;
    settings.addSlideFrom = slideFrom;
    settings.addSlideTo = slideTo;
    // Stays true for one block after the last voice, so that the zero sums are delivered too.
    settings.addActive = summed > 0 || summedLastBlock;
    summedLastBlock = summed > 0;
    summedCount.store (summed, std::memory_order_relaxed);
}

} // namespace velmora::processor
