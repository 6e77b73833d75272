#pragma once

#include "engine/notes/NoteOnTable.h"
#include "model/notes/NoteData.h"
#include "model/notes/SharedNoteList.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** Number helpers of the note engine. */
namespace noteengine
{
/** Rounds to the nearest whole number, halves to even; non-finite values give 0. */
inline double roundHalfEven (double v) noexcept { return std::isfinite (v) ? std::nearbyint (v) : 0.0; }

/** Drops the fraction; non-finite values give 0. */
inline double truncate (double v) noexcept { return std::isfinite (v) ? std::trunc (v) : 0.0; }

/** A whole-number value clamped into lo..hi (the double is clamped first, so huge values are safe). */
inline int clampToInt (double v, int lo, int hi) noexcept
{
    if (! (v >= (double) lo))
        return lo;

    return v > (double) hi ? hi : (int) v;
}

/** round (v) clamped into 0..127. */
inline int roundedLaneValue (double v) noexcept { return clampToInt (roundHalfEven (v), 0, 127); }

/** trunc (v) clamped into 0..127. */
inline int truncatedLaneValue (double v) noexcept { return clampToInt (truncate (v), 0, 127); }

/** A linear ramp from a to b at fraction f; 0 when both ends are 0. */
inline double ramp (float a, float b, double f) noexcept
{
    return (a == 0.0f && b == 0.0f) ? 0.0 : (double) a + ((double) b - (double) a) * f;
}
} // namespace noteengine

//==============================================================================
/** What the trigger modulation routes produced for a group of voices. Default values are neutral. */
struct RouteTargets
{
    float pitchOffset = 0.0f; ///< semitones
    float pressureOffset = 0.0f; ///< 0..127 scale
    float slideOffset = 0.0f; ///< 0..127 scale
    float pressureScale = 1.0f;
    float slideScale = 1.0f;
    bool pressureFixed = false;
    float pressureValue = 0.0f;
    bool slideFixed = false;
    float slideValue = 0.0f;
    bool velocityFixed = false;
    float velocityValue = 0.0f;
    float velocityOffset = 0.0f;
};

/** A controller that trigger modulation routes drive on every voice. */
struct ExtraController
{
    bool enabled = false;
    int controller = 1; ///< CC number
    int value = 0; ///< 0..127
    bool absolute = true;
    int rest = 64; ///< the value that means "no change" for a relative controller
};

//==============================================================================
/** Turns the notes of the playing sequence into MIDI, one render at a time.

    Two output modes: MPE on the lower zone (channel 1 master, channels 2 to 15 one sounding note each,
    with per-note pitch bend, channel pressure, slide on CC74 and pan on CC10), and MonoBend (every note
    on channel 1, one pitch-bend stream that follows a lead note).

    The engine runs only on the audio thread. It never allocates, locks or blocks: it reads the notes in
    place (a read-only array of NoteData, normally a published snapshot) and writes raw MIDI bytes into
    the given MidiBuffer, which the caller must have sized beforehand (MidiBuffer::ensureSize).

    The block hands one BlockSettings value to each render. Other threads may only touch the request
    flags, soloCount, holdEditedVoices and keepVoicesOnChase (all atomics) and read the counters.
*/
class NoteEngine
{
public:
    static constexpr int numMemberSlots = 14; ///< member channels 2..15
    static constexpr int numMonoVoices = 16;
    static constexpr int bendCentre = 8192;
    static constexpr int chaseNoteLimit = 256; ///< notes the chase can mark as kept

    enum class OutputMode
    {
        mpe = 0,
        monoBend = 1
    };

    /** One member-channel slot: slot k plays on MIDI channel k + 2. */
    struct MpeVoice
    {
        bool active = false;
        int noteId = -1;
        int note = 0;
        double start = 0.0;
        double end = 0.0;
        int lastBend = bendCentre;
        int lastPressure = 0;
        int lastSlide = 0;
        int lastPan = 0;
        int noteOnSample = -1; ///< note-on inside the current render, -1 outside it
        int refreshAt = -1; ///< sample of the one forced re-send of all values, -1 none
        int noteOffSample = -1; ///< note-off already sent inside this render, -1 none
        std::uint64_t releaseSeq = 0;
        std::uint64_t allocSeq = 0;
        int noteIndexHint = -1; ///< where the note was last found in the list
    };

    /** One note sounding on channel 1 in MonoBend mode. */
    struct MonoVoice
    {
        bool active = false;
        int noteId = -1;
        int note = 0;
        double start = 0.0;
        double end = 0.0;
        int lastPolyPressure = -1;
        int noteIndexHint = -1; ///< where the note was last found in the list
    };

    NoteEngine();

    //==============================================================================
    /** What one render plays with besides the notes: the block fills one value and hands it to renderNotes. */
    struct BlockSettings
    {
        /** Optional: indices into the render's list of its notes with a finite start, ordered by start (a
            published snapshot's startOrder). With it the note-on pass reads only the notes that start in the
            window; null reads the whole list. It must belong to the list that is rendered.
        */
        const int* startOrder = nullptr;
        int startOrderSize = 0;

        /** Optional, without a startOrder: each note's start by its place in the render's list, so that the
            note-on pass reads the starts one after another instead of every note. It must belong to that list.
        */
        const double* noteStarts = nullptr;
        bool resendRangesAfterStop = true;
        ExtraController extraControllers[8];
        int numExtraControllers = 0;
        float addPitchFrom = 0.0f, addPitchTo = 0.0f; ///< semitones ramped across the render
        float addPressureFrom = 0.0f, addPressureTo = 0.0f; ///< 0..127 scale
        float addSlideFrom = 0.0f, addSlideTo = 0.0f; ///< 0..127 scale
        bool addActive = false;
        std::uint32_t reservedChannelMask = 0; ///< bit n: channel n is held by live-played notes
        RouteTargets cueRoutes[8];
        RouteTargets globalRoutes;
        bool perCueRoutes = false;
        bool useNoteChannels = false; ///< a note on channel 2..15 plays on that member channel
        int defaultChannel = 0; ///< >= 1: notes on channel 0 count as on this channel
        bool playbackIsAuto = true; ///< playback follows the host or the processor's own clock (not TRIGGER)
        bool monoPolyAftertouch = false;
    };

    //==============================================================================
    // Flags other threads may set (atomics)

    std::atomic<int> soloCount { 0 }; ///< >= 1: only solo notes play
    std::atomic<bool> retriggerRequest { false }; ///< re-evaluate the sounding set at the next render
    std::atomic<bool> reinitRequest { false }; ///< send the set-up again (MIDI settings changed)
    std::atomic<bool> holdEditedVoices { false }; ///< a note drag is in progress in the roll
    std::atomic<bool> keepVoicesOnChase { false };

    //==============================================================================
    // Setters and requests

    void setMemberBendRange (int semitones) noexcept;
    void setMasterBendRange (int semitones) noexcept;
    void setMonoBendRange (int semitones) noexcept;
    void setSendMasterRange (bool shouldSend) noexcept;
    void setOutputMode (OutputMode mode) noexcept;
    void setConfigPolicy (int policy) noexcept;
    void requestRetrigger() noexcept { retriggerRequest.store (true); }
    void requestReinit() noexcept { reinitRequest.store (true); }
    void setSegmentOffset (int offset) noexcept { segmentBase = offset > 0 ? offset : 0; }
    void setPlayedNoteList (NoteOnTable* table) noexcept { noteOnTable = table; }
    void clearLiveBend() noexcept { liveBendCount = 0; }
    void clearMonoBendResetPending() noexcept { monoBendResetPending = false; }

    /** prepareToPlay: idles every slot, sets the sample rate and makes the set-up go out again. */
    void prepare (double newSampleRate) noexcept;

    /** releaseResources: idles every slot without MIDI. */
    void release() noexcept { clearVoices(); }

    //==============================================================================
    /** Renders the beat window [startBeat, endBeat) onto samples 0 .. numSamples - 1 of out, with the block's
        settings (the engine keeps a copy of them until the next render).
    */
    void renderNotes (juce::MidiBuffer& out, notestore::NoteListView notes, double startBeat, double endBeat,
                      int numSamples, bool isPlaying, const BlockSettings& settings) noexcept;

    /** The same with the default settings. */
    void renderNotes (juce::MidiBuffer& out, notestore::NoteListView notes, double startBeat, double endBeat,
                      int numSamples, bool isPlaying) noexcept
    {
        renderNotes (out, notes, startBeat, endBeat, numSamples, isPlaying, BlockSettings {});
    }

    void renderNotes (juce::MidiBuffer& out, const NoteData* notes, int numNotes, double startBeat, double endBeat,
                      int numSamples, bool isPlaying) noexcept
    {
        renderNotes (out, notestore::NoteListView (notes, numNotes), startBeat, endBeat, numSamples, isPlaying,
                     BlockSettings {});
    }

    void renderNotes (juce::MidiBuffer& out, const std::vector<NoteData>& notes, double startBeat, double endBeat,
                      int numSamples, bool isPlaying, const BlockSettings& settings) noexcept
    {
        renderNotes (out, notestore::NoteListView (notes), startBeat, endBeat, numSamples, isPlaying, settings);
    }

    void renderNotes (juce::MidiBuffer& out, const std::vector<NoteData>& notes, double startBeat, double endBeat,
                      int numSamples, bool isPlaying) noexcept
    {
        renderNotes (out, notestore::NoteListView (notes), startBeat, endBeat, numSamples, isPlaying, BlockSettings {});
    }

    /** Panic: silences both paths and makes the ranges go out again. */
    void reset (juce::MidiBuffer& out) noexcept;

    /** Note-off at sample 0 for every active slot, freeing it. */
    void releaseHeldChannels (juce::MidiBuffer& out) noexcept;

    /** Note-off at samplePos for every active member voice whose note id carries that trigger slot (bits 20 to
        22), freeing it; the active-voice count drops by as many. Returns how many stopped.
    */
    int releaseTriggerSlotVoices (juce::MidiBuffer& out, int triggerSlot, int samplePos) noexcept;

    /** Note-off at sample 0 for every active slot, then clearVoices. */
    void silenceVoices (juce::MidiBuffer& out) noexcept;

    /** Idles all 14 slots; no MIDI. */
    void clearVoices() noexcept;

    /** MonoBend: note-off for every voice, All Notes Off on channel 1, lanes forgotten. */
    void monoAllOff (juce::MidiBuffer& out) noexcept;

    /** The 14-bit member-channel bend for a pitch offset in semitones. */
    int bendValue (double semitones) const noexcept;

    //==============================================================================
    // Read-outs

    int countActiveVoices() const noexcept;
    int getActiveVoices() const noexcept { return activeVoices.load (std::memory_order_relaxed); }
    int getMcmSentCount() const noexcept { return mcmSentCount.load (std::memory_order_relaxed); }
    int getBendMessageCount() const noexcept { return bendMessageCount; }
    OutputMode getOutputMode() const noexcept { return outputMode; }
    bool isMonoBendResetPending() const noexcept { return monoBendResetPending; }
    int getMonoBend() const noexcept { return monoBend; }

    /** Bit k + 2 set for every active slot k. */
    std::uint32_t getMemberChannelMask() const noexcept;

    const MpeVoice& getVoice (int slot) const noexcept { return voices[slot]; }
    const MonoVoice& getMonoVoice (int index) const noexcept { return monoVoices[index]; }

private:
    //==============================================================================
    // Shared helpers (NoteEngine.cpp)
    bool plays (const NoteData& note) const noexcept;
    int channelOf (const NoteData& note) const noexcept;
    const NoteData* findPlayingNote (int id, double start, int& indexHint) const noexcept;
    const RouteTargets& velocityRoutesFor (const NoteData& note) const noexcept;
    int velocityFor (const NoteData& note) const noexcept;
    void traceNoteOn (const NoteData& note, int channel, int sample, double startBeat, double endBeat) const noexcept;
    void tracePath (bool mono) noexcept;
    void freeSlot (int slot) noexcept;
    void recountActive() noexcept;
    void appendNoteOn (const NoteData& note, int outChannel) noexcept;

    static bool soundsAt (const NoteData& note, double beat) noexcept
    {
        return note.start <= beat && beat < note.endBeat();
    }

    /** A chase that keeps voices: each note sounding at startBeat takes over a still-active voice of its key
        that no earlier note has taken, is marked handled, and kept (voiceIndex, noteIndex) is called. The
        voices taken over are marked in claimed.
    */
    template <typename Voice, std::size_t numVoices, typename OnKept>
    void keepChasedVoices (Voice (&pool)[numVoices], double startBeat, bool (&handled)[(std::size_t) chaseNoteLimit],
                           bool (&claimed)[numVoices], OnKept&& kept) noexcept
    {
        const int limit = std::min (curNumNotes, chaseNoteLimit);

        for (int i = 0; i < limit; ++i)
        {
            const auto& note = curNotes[(std::size_t) i];

            if (! plays (note) || ! soundsAt (note, startBeat))
                continue;

            for (std::size_t k = 0; k < numVoices; ++k)
            {
                auto& v = pool[k];

                if (! v.active || claimed[k] || v.note != note.pitch)
                    continue;

                claimed[k] = true;
                v.noteId = note.id;
                v.start = note.start;
                v.end = note.endBeat();
                v.noteIndexHint = i;
                handled[(std::size_t) i] = true;
                kept ((int) k, i);
                break;
            }
        }
    }

    static void send3 (juce::MidiBuffer& out, int status, int data1, int data2, int sample) noexcept;
    static void send2 (juce::MidiBuffer& out, int status, int data1, int sample) noexcept;
    static void sendBend (juce::MidiBuffer& out, int channelNibble, int value, int sample) noexcept;
    static void sendRpnRange (juce::MidiBuffer& out, int channelNibble, int range) noexcept;
    static int slotNibble (int slot) noexcept { return slot + 1 > 15 ? 15 : slot + 1; }

    //==============================================================================
    // MPE allocation, chase and the note passes (NoteEngineMpe.cpp)
    void renderMpe (juce::MidiBuffer& out, double startBeat, double endBeat, int numSamples) noexcept;
    void sendMpeConfiguration (juce::MidiBuffer& out) noexcept;
    void sendBendRanges (juce::MidiBuffer& out) noexcept;
    int allocateVoice (juce::MidiBuffer& out, const NoteData& note, int sample) noexcept;
    int allocateRoundRobin (juce::MidiBuffer& out, int sample) noexcept;
    void chaseNotes (juce::MidiBuffer& out, double startBeat, int numSamples, bool allowKeep) noexcept;
    void releasePass (juce::MidiBuffer& out, double startBeat, double endBeat, int numSamples) noexcept;
    void noteOnPass (juce::MidiBuffer& out, double windowStart, double startBeat, double endBeat,
                     int numSamples) noexcept;
    int findStartingNotes (double windowStart, double endBeat, int* found, int capacity) const noexcept;
    void startNote (juce::MidiBuffer& out, int index, double windowStart, double startBeat, double endBeat,
                    int numSamples) noexcept;

    //==============================================================================
    // Per-note expression (NoteEngineExpression.cpp)
    void sendNoteOnExpression (juce::MidiBuffer& out, int slot, const NoteData& note, int sample,
                               double fraction) noexcept;
    void sendChaseExpression (juce::MidiBuffer& out, int slot, const NoteData& note, double beat,
                              bool onlyChanged) noexcept;
    void renderContinuousExpression (juce::MidiBuffer& out, double startBeat, double endBeat, int numSamples) noexcept;
    void finishRender (int numSamples) noexcept;

    //==============================================================================
    // MonoBend (NoteEngineMonoBend.cpp)
    void renderMonoBend (juce::MidiBuffer& out, double startBeat, double endBeat, int numSamples) noexcept;
    void monoChase (juce::MidiBuffer& out, double startBeat, int numSamples) noexcept;
    void monoReleasePass (juce::MidiBuffer& out, double startBeat, double endBeat, int numSamples) noexcept;
    int monoNoteOnPass (juce::MidiBuffer& out, double windowStart, double startBeat, double endBeat,
                        int numSamples) noexcept;
    void monoContinuous (juce::MidiBuffer& out, double startBeat, double endBeat, int numSamples,
                         int latestNoteOn) noexcept;
    void monoStopTick (juce::MidiBuffer& out, int numSamples) noexcept;
    bool sendMonoExpression (juce::MidiBuffer& out, int lane, int value, int sample) noexcept;
    void sendMonoNoteExpression (juce::MidiBuffer& out, const NoteData& note, double beat, int sample) noexcept;
    int pickLeadNote() const noexcept;
    int takeMonoVoice (juce::MidiBuffer& out, int sample) noexcept;
    int monoBendFor (double semitones) const noexcept;
    void monoPolyAftertouchAt (juce::MidiBuffer& out, int voice, const NoteData& note, double beat,
                               int sample) noexcept;
    void recountMono() noexcept;
    bool hasMonoVoiceFor (int noteId) const noexcept;

    //==============================================================================
    // The notes of the current render
    notestore::NoteListView curNotes;
    int curNumNotes = 0;

    // Settings
    BlockSettings block; ///< the current render's
    NoteOnTable* noteOnTable = nullptr; ///< every note-on is appended here; null for none
    int configPolicy = 0; ///< 0 ranges at every start, 1 only after re-init, 2 no set-up messages
    int segmentBase = 0;
    double sampleRate = 44100.0;
    OutputMode outputMode = OutputMode::mpe;
    double memberBendRange = 48.0;
    double masterBendRange = 2.0;
    bool sendMasterRange = false;
    double monoBendRange = 12.0;

    // Running state
    MpeVoice voices[numMemberSlots];
    int rrNext = 0;
    std::uint64_t releaseCounter = 0;
    std::uint64_t allocCounter = 0;
    std::uint64_t blockFirstAlloc = 1;
    bool wasPlaying = false;
    double lastEndBeat = -1.0;
    bool mpeConfigSent = false;
    bool rangesSent = false;
    bool reinitPending = false;
    bool modeChanged = false;
    std::uint32_t noteChannelMask = 0;
    std::atomic<int> activeVoices { 0 };
    int bendMessageCount = 0;
    std::atomic<int> mcmSentCount { 0 };
    int liveBendCount = 0;
    std::uint32_t lastMpeTraceMs = 0;
    std::uint32_t lastMonoTraceMs = 0;

    // MonoBend state
    MonoVoice monoVoices[numMonoVoices];
    int monoBend = bendCentre;
    bool monoBendResetPending = false;
    int monoLast[3] = { -1, -1, -1 };
    bool monoNonDefault[3] = { false, false, false };
    std::int64_t monoStopSamples = 0;

    JUCE_DECLARE_NON_COPYABLE (NoteEngine)
};

} // namespace velmora::engine
