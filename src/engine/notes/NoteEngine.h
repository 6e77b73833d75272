#pragma once

#include "engine/notes/NoteEngineMidi.h"
#include "engine/notes/NoteOnTable.h"
#include "model/notes/types/NoteData.h"
#include "model/notes/types/SharedNoteList.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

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

    //==============================================================================
    /** The member-channel slots and the order they are handed out in: a free slot released longest ago from
        the round-robin position on, else the oldest voice started before the current render is stolen.
    */
    class MpeVoicePool
    {
    public:
        MpeVoice& operator[] (int slot) noexcept { return voices[slot]; }
        const MpeVoice& operator[] (int slot) const noexcept { return voices[slot]; }
        MpeVoice* begin() noexcept { return voices; }
        MpeVoice* end() noexcept { return voices + numMemberSlots; }
        const MpeVoice* begin() const noexcept { return voices; }
        const MpeVoice* end() const noexcept { return voices + numMemberSlots; }
        auto slots() noexcept -> MpeVoice (&)[numMemberSlots] { return voices; }

        /** Idles every slot and starts the round robin at slot 0. */
        void clear() noexcept;

        /** Idles one slot and stamps it as the latest released. */
        void free (int slot) noexcept;

        /** Marks the allocations from here on as this render's: they are not stolen in it. */
        void beginRender() noexcept { blockFirstAlloc = allocCounter + 1; }

        /** The allocation stamp of a voice that starts now. */
        std::uint64_t nextAllocSeq() noexcept { return ++allocCounter; }

        /** The round robin goes on from the slot after this one. */
        void continueAfter (int slot) noexcept { rrNext = (slot + 1) % numMemberSlots; }

        /** A slot for a new note, or -1: a free one not in blocked (bit k + 2 for slot k), else a stolen one
            (its note-off at sample) that noteChannels does not hold.
        */
        int allocateRoundRobin (juce::MidiBuffer& out, int sample, std::uint32_t blocked,
                                std::uint32_t noteChannels) noexcept;

        /** After a render: the forced re-sends move on by numSamples and no note-on is inside a render. */
        void finishRender (int numSamples) noexcept;

        int countActive() const noexcept;

        /** Bit k + 2 set for every active slot k. */
        std::uint32_t channelMask() const noexcept;

    private:
        MpeVoice voices[numMemberSlots];
        int rrNext = 0;
        std::uint64_t releaseCounter = 0;
        std::uint64_t allocCounter = 0;
        std::uint64_t blockFirstAlloc = 1;
    };

    //==============================================================================
    /** The MonoBend voices on channel 1 and the channel's shared streams: the bend and the last pressure,
        slide and pan values sent.
    */
    class MonoBendVoices
    {
    public:
        MonoVoice& operator[] (int index) noexcept { return monoVoices[index]; }
        const MonoVoice& operator[] (int index) const noexcept { return monoVoices[index]; }
        MonoVoice* begin() noexcept { return monoVoices; }
        MonoVoice* end() noexcept { return monoVoices + numMonoVoices; }
        const MonoVoice* begin() const noexcept { return monoVoices; }
        const MonoVoice* end() const noexcept { return monoVoices + numMonoVoices; }
        auto slots() noexcept -> MonoVoice (&)[numMonoVoices] { return monoVoices; }
        auto slots() const noexcept -> const MonoVoice (&)[numMonoVoices] { return monoVoices; }

        int bend() const noexcept { return currentBend; }
        void setBend (int value) noexcept { currentBend = value; }
        bool isBendResetPending() const noexcept { return monoBendResetPending; }
        void clearBendResetPending() noexcept { monoBendResetPending = false; }

        /** The value last sent on a lane (pressure, slide, pan), -1 when forgotten. */
        int lastSent (int lane) const noexcept { return monoLast[lane]; }
        bool isOffRest (int lane) const noexcept { return monoNonDefault[lane]; }

        /** Sends a lane's value on channel 1 and remembers it; true when it is off the lane's rest value. */
        bool sendMonoExpression (juce::MidiBuffer& out, int lane, int value, int sample) noexcept;

        /** A voice for a new note: a free one, else the oldest is stolen (its note-off at sample). */
        int takeMonoVoice (juce::MidiBuffer& out, int sample) noexcept;

        /** Note-off for every voice, All Notes Off, the bend centred (a reset is pending when it was not) and
            the lanes forgotten.
        */
        void allOff (juce::MidiBuffer& out) noexcept;

        /** While stopped: after 1.5 seconds the lanes left off their rest go back to it. */
        void stopTick (juce::MidiBuffer& out, int numSamples, double sampleRate) noexcept;
        void restartStopCount() noexcept { monoStopSamples = 0; }

        bool holds (int noteId) const noexcept;
        int countActive() const noexcept;

    private:
        MonoVoice monoVoices[numMonoVoices];
        int currentBend = bendCentre;
        bool monoBendResetPending = false;
        int monoLast[3] = { -1, -1, -1 };
        bool monoNonDefault[3] = { false, false, false };
        std::int64_t monoStopSamples = 0;
    };

    //==============================================================================
    /** What the output is set up with: the bend ranges, when the set-up messages go out, the sample rate,
        the sample offset of the render grid and the list every note-on is appended to.
    */
    class OutputSettings
    {
    public:
        /** Each range setter clamps to 1..96 semitones and says whether the value changed. */
        bool setMemberBendRange (int semitones) noexcept;
        bool setMasterBendRange (int semitones) noexcept;
        bool setMonoBendRange (int semitones) noexcept;
        bool setSendMasterRange (bool shouldSend) noexcept;
        bool setConfigPolicy (int policy) noexcept;
        void setSampleRate (double rate) noexcept;
        void setSegmentOffset (int offset) noexcept { segmentBase = offset > 0 ? offset : 0; }
        void setPlayedNoteList (NoteOnTable* table) noexcept { playedNotes = table; }

        double memberBendRange() const noexcept { return memberRange; }
        double masterBendRange() const noexcept { return masterRange; }
        double monoBendRange() const noexcept { return monoRange; }
        bool sendsMasterRange() const noexcept { return sendMasterRange; }

        /** 0 ranges at every start, 1 only after re-init, 2 no set-up messages. */
        int configPolicy() const noexcept { return policy; }
        double sampleRate() const noexcept { return rate; }
        int segmentOffset() const noexcept { return segmentBase; }
        NoteOnTable* playedNoteList() const noexcept { return playedNotes; }

    private:
        NoteOnTable* playedNotes = nullptr; ///< null for none
        int policy = 0;
        int segmentBase = 0;
        double rate = 44100.0;
        double memberRange = 48.0;
        double masterRange = 2.0;
        bool sendMasterRange = false;
        double monoRange = 12.0;
    };

    //==============================================================================
    /** The counters other threads read and the path trace's stamps. */
    class Counters
    {
    public:
        int activeVoices() const noexcept { return active.load (std::memory_order_relaxed); }
        void setActiveVoices (int n) noexcept { active.store (n); }
        int configMessages() const noexcept { return mcmSentCount.load (std::memory_order_relaxed); }
        void countConfigMessage() noexcept { mcmSentCount.fetch_add (1); }
        int bendMessages() const noexcept { return bendMessageCount; }
        void countBendMessage() noexcept { ++bendMessageCount; }
        void clearBendMessages() noexcept { bendMessageCount = 0; }
        void clearLiveBend() noexcept { liveBends = 0; }

        /** Writes which path renders to the trace log, each path at most once a second. */
        void tracePath (bool mono) noexcept;

        /** Writes a note-on's line to the trace log while the log is on. */
        static void traceNoteOn (const NoteData& note, int channel, int sample, double startBeat,
                                 double endBeat) noexcept;

    private:
        std::atomic<int> active { 0 };
        std::atomic<int> mcmSentCount { 0 };
        int bendMessageCount = 0;
        int liveBends = 0;
        std::uint32_t lastMpeTraceMs = 0;
        std::uint32_t lastMonoTraceMs = 0;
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
    void setSegmentOffset (int offset) noexcept { output.setSegmentOffset (offset); }
    void setPlayedNoteList (NoteOnTable* table) noexcept { output.setPlayedNoteList (table); }
    void clearLiveBend() noexcept { counters.clearLiveBend(); }
    void clearMonoBendResetPending() noexcept { mono.clearBendResetPending(); }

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
    int bendValue (double semitones) const noexcept
    {
        return noteengine::bendFor (semitones, output.memberBendRange());
    }

    //==============================================================================
    // Read-outs

    int countActiveVoices() const noexcept { return voices.countActive(); }
    int getActiveVoices() const noexcept { return counters.activeVoices(); }
    int getMcmSentCount() const noexcept { return counters.configMessages(); }
    int getBendMessageCount() const noexcept { return counters.bendMessages(); }
    OutputMode getOutputMode() const noexcept { return outputMode; }
    bool isMonoBendResetPending() const noexcept { return mono.isBendResetPending(); }
    int getMonoBend() const noexcept { return mono.bend(); }

    /** Bit k + 2 set for every active slot k. */
    std::uint32_t getMemberChannelMask() const noexcept { return voices.channelMask(); }

    const MpeVoice& getVoice (int slot) const noexcept { return voices[slot]; }
    const MonoVoice& getMonoVoice (int index) const noexcept { return mono[index]; }

private:
    //==============================================================================
    // Shared helpers (NoteEngine.cpp)
    bool plays (const NoteData& note) const noexcept;
    int channelOf (const NoteData& note) const noexcept;
    const NoteData* findPlayingNote (int id, double start, int& indexHint) const noexcept;
    const RouteTargets& velocityRoutesFor (const NoteData& note) const noexcept;
    int velocityFor (const NoteData& note) const noexcept;
    void recountActive() noexcept { counters.setActiveVoices (voices.countActive()); }
    void appendNoteOn (const NoteData& note, int outChannel) noexcept;

    /** A chase that keeps voices: each note sounding at startBeat takes over a still-active voice of its key
        that no earlier note has taken, is marked handled, and kept (voiceIndex, noteIndex) is called. The
        voices taken over are marked in claimed.
    */
    template <typename Voice, std::size_t numVoices, typename OnKept>
    void keepChasedVoices (Voice (&pool)[numVoices], double startBeat, bool (&handled)[(std::size_t) chaseNoteLimit],
                           bool (&claimed)[numVoices], OnKept&& kept) noexcept;

    //==============================================================================
    // MPE allocation, chase and the note passes (NoteEngineMpe.cpp)
    void renderMpe (juce::MidiBuffer& out, double startBeat, double endBeat, int numSamples) noexcept;
    void sendMpeConfiguration (juce::MidiBuffer& out) noexcept;
    void sendBendRanges (juce::MidiBuffer& out) noexcept;
    int allocateVoice (juce::MidiBuffer& out, const NoteData& note, int sample) noexcept;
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

    //==============================================================================
    // MonoBend (NoteEngineMonoBend.cpp)
    void renderMonoBend (juce::MidiBuffer& out, double startBeat, double endBeat, int numSamples) noexcept;
    void monoChase (juce::MidiBuffer& out, double startBeat, int numSamples) noexcept;
    void monoReleasePass (juce::MidiBuffer& out, double startBeat, double endBeat, int numSamples) noexcept;
    int monoNoteOnPass (juce::MidiBuffer& out, double windowStart, double startBeat, double endBeat,
                        int numSamples) noexcept;
    void monoContinuous (juce::MidiBuffer& out, double startBeat, double endBeat, int numSamples,
                         int latestNoteOn) noexcept;
    void sendMonoNoteExpression (juce::MidiBuffer& out, const NoteData& note, double beat, int sample) noexcept;
    int pickLeadNote() const noexcept;
    void monoPolyAftertouchAt (juce::MidiBuffer& out, int voice, const NoteData& note, double beat,
                               int sample) noexcept;
    void recountMono() noexcept { counters.setActiveVoices (mono.countActive()); }

    //==============================================================================
    // The notes of the current render
    notestore::NoteListView curNotes;
    int curNumNotes = 0;

    BlockSettings block; ///< the current render's
    OutputSettings output;
    OutputMode outputMode = OutputMode::mpe;

    // Running state
    MpeVoicePool voices;
    MonoBendVoices mono;
    Counters counters;
    std::uint32_t noteChannelMask = 0;
    bool wasPlaying = false;
    double lastEndBeat = -1.0;
    bool mpeConfigSent = false;
    bool rangesSent = false;
    bool reinitPending = false;
    bool modeChanged = false;

    JUCE_DECLARE_NON_COPYABLE (NoteEngine)
};

} // namespace velmora::engine
