#pragma once

#include "engine/notes/NoteEngine.h"
#include "model/notes/types/SharedNoteList.h"
#include "processor/plugin/triggers/ProcessorTriggerCues.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/**
    The "Adds" gestures: while the key of a cue with a gesture note and gAdd = 1 is held, the pitch, pressure and
    slide movement of its gesture note is added to every sounding voice; on release the addition fades out over
    the cue's gRel milliseconds. Up to eight keys add at once. Runs every block in both playback modes, before the
    trigger keys, and takes its keys' note-ons and note-offs out of the block's input.

    Audio thread only, apart from the count of summed voices; nothing allocates in a block.
*/
class GestureVoices
{
public:
    static constexpr int numVoices = 8;

    struct GestureVoice
    {
        bool active = false, releasing = false, held = false;
        int cueIndex = -1, key = -1, gNote = -1;
        double elapsed = 0.0; ///< beats
        double releaseElapsed = 0.0; ///< milliseconds
        float lastPitch = 0.0f, lastPressure = 0.0f, lastSlide = 0.0f;
    };

    /** Message thread, before playback. */
    void prepare() { passThrough.ensureSize (8192); }

    /** One block: the Adds keys of midi, then the six sums into the engine's added pitch, pressure and slide. */
    void process (juce::MidiBuffer& midi, const PublishedTriggerCues* cues, notestore::NoteListView notes,
                  double blockBeats, double blockMs, NoteEngine::BlockSettings& settings) noexcept;

    /** The first enabled cue with a gesture note that adds and whose key matches; -1 for none. */
    static int findAddCueForKey (const PublishedTriggerCues* cues, int note) noexcept;

    /** The gesture note's pitch offset and its pressure and slide movement (x 127) at elapsed beats. */
    static void sampleGestureNote (const NoteData& note, int gAfter, double elapsed, float& pitch, float& pressure,
                                   float& slide) noexcept;

    const GestureVoice& getVoice (int index) const noexcept { return voices[(size_t) (index & 7)]; }
    int getSummedCount() const noexcept { return summedCount.load (std::memory_order_relaxed); }
    void reset() noexcept { voices = {}; }

private:
    std::array<GestureVoice, numVoices> voices {};
    juce::MidiBuffer passThrough;
    bool summedLastBlock = false;
    std::atomic<int> summedCount { 0 };
};

} // namespace velmora::processor
