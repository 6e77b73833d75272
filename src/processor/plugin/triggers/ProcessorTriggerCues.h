#pragma once

#include "processor/plugin/triggers/TriggerRecords.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "processor/ProcessorNamespace.h"

namespace velmora::model
{
class NoteSequence;
struct TriggerBakeCue;
struct TriggerConfiguration;
} // namespace velmora::model

namespace velmora::processor
{

/** One published cue as the block reads it (the cue's name and pattern stay on the message thread). */
struct PublishedTriggerCue
{
    int note = 60;
    double beat = 0.0, endBeat = -1.0;
    bool allOctaves = false, anyKey = false, enabled = true;
    int colorIndex = 0;
    double loopDur = -1.0, loopBack = -1.0;
    int sync = 0, launch = 0, gNote = -1, gRoot = 60, gAfter = 0;
    bool gestureTransposes = true, gestureKeyVelocity = true;
    double gAt = 0.0;
    int gAdd = 0, gRel = 80;
};

/** The audio thread's copy of the cue list: always 16 entries, the first count of them from the cues. */
struct PublishedTriggerCues
{
    static constexpr int maxCues = 16;

    std::uint64_t version = 0;
    std::array<PublishedTriggerCue, maxCues> entries {};
    std::uint64_t count = 0;
};

/** The audio thread's copy of the route list. */
struct PublishedTriggerModRoutes
{
    std::uint64_t version = 0;
    std::vector<TriggerModRoute> routes;
};

/**
    The processor's trigger cues and modulation routes, their snapshots for the audio thread, and the learning of
    a cue's key.

    The message thread owns both lists and publishes each as an immutable snapshot. The audio thread reads a
    snapshot through a guard that marks it in use (the mark is stored, then the published pointer read again until
    it holds still); a retired snapshot is freed on the message thread only while it is not the one marked. A
    key learn runs as a request the audio thread files and the message thread applies, under a generation that
    each change of the learn target moves twice.
*/
class ProcessorTriggerCues
{
public:
    static constexpr int maxCues = PublishedTriggerCues::maxCues;
    static constexpr int maxRoutes = 16;

    ProcessorTriggerCues();
    ~ProcessorTriggerCues();

    //==============================================================================
    // Message thread: the lists.
    std::vector<TriggerCue>& getCues() noexcept { return cues; }
    const std::vector<TriggerCue>& getCues() const noexcept { return cues; }
    std::vector<TriggerModRoute>& getModRoutes() noexcept { return routes; }
    const std::vector<TriggerModRoute>& getModRoutes() const noexcept { return routes; }

    /** Cuts the cue list to 16 and publishes both lists. prepared, when given and of the list's size, are the cues
        mapped onto the playback (their beats, ends, loop-backs and enabled flags replace the list's).
    */
    void publishTriggerState (const std::vector<TriggerBakeCue>* prepared = nullptr);
    void publishTriggerCues (const std::vector<TriggerBakeCue>* prepared = nullptr);
    void publishTriggerModRoutes();
    void collectRetiredTriggerCues();
    void collectRetiredTriggerModRoutes();
    /** Re-times every cue by factor (above 0): its start (kept at 0 or more), an end above 0, a loop-back at 0 or
        more and a loop length above 0; nothing for a factor not above 0 or not a number. The caller publishes.
    */
    void scaleCueTimes (double factor);
    /** Copies the cues and routes into a bake's configuration; true when any cue exists. */
    bool fillTriggerConfiguration (TriggerConfiguration& configuration) const;

    int numRetired() const noexcept { return (int) (retiredCues.size() + retiredRoutes.size()); }

    /** Message thread: the cue the trigger dialog sounds (-1 none). The index is stored between two steps of a
        sequence counter, so a reader can tell a store it overlapped. */
    void writePreviewCue (int index) noexcept;
    /** Any thread: the preview cue as last stored whole (-1 none); a read torn by a store is retried a few times,
        then answers -1. */
    int readPreviewCue() const noexcept;

    //==============================================================================
    // Saving and state reads.
    /** The cue list as last published, for a save on any thread. */
    std::vector<TriggerCue> copyCuesForSaving() const;

    /** Any thread: queues a state's "TriggerCues" element (null when the state has none); replaces is set when the
        state has notes, whose cues then replace the list instead of being added to it. */
    void queueReadCues (std::unique_ptr<juce::XmlElement> element, bool replaces);
    bool hasQueuedReads() const noexcept { return queuedReads.load() > 0; }

    /** Message thread: applies the queued reads in order (at most 16 cues are kept, later ones dropped); true when
        the cue list changed. The caller publishes the cues; read routes replace the route list and are published
        here. */
    bool applyQueuedReads();

    /** Appends the "TriggerCues" element of the list as last published (nothing for an empty list), with each
        gesture cue's pitch and start from its note among the bound notes; false, writing nothing, while a read's
        cues are not applied yet. Any thread. */
    bool writeCuesInto (juce::XmlElement& root, const NoteSequence& boundNotes) const;

    /** Any thread: queues the routes a state read (they replace the list when the queued reads are applied). */
    void queueReadRoutes (std::vector<TriggerModRoute> read);

    /** Writes the route list as last published into a state root; false, writing nothing, while a read's routes
        are not applied yet. Any thread. */
    bool writeRoutesInto (juce::XmlElement& root) const;

    //==============================================================================
    // Message thread: learning a cue's key.
    /** Starts learning the key of cue index (-1 stops); drops a request not yet applied. */
    void beginTriggerLearn (int index);

    /** Ends a learn and drops a request not yet applied; returns the cue that was being learned, or -1. */
    int cancelTriggerLearn();

    int getLearnTarget() const noexcept { return learnTarget.load(); }

    /** Applies a pending request that still matches the learn (same generation and cue, a valid cue, note 0..127):
        the cue takes the note, loses anyKey, both lists are published and the learn ends. The request is dropped
        in every case. publish runs the processor's full publish (it may rebuild the playback); true when a key
        was learned.
    */
    bool applyTriggerLearn (const std::function<void()>& publish);

    //==============================================================================
    // Audio thread.
    template <typename Snapshot>
    class ReadGuard
    {
    public:
        ReadGuard() = default;
        ReadGuard (const Snapshot* s, std::atomic<const Snapshot*>* mark) noexcept
            : snapshot (s)
            , inUse (mark)
        {
        }
        ReadGuard (ReadGuard&& other) noexcept
            : snapshot (other.snapshot)
            , inUse (other.inUse)
        {
            other.snapshot = nullptr;
            other.inUse = nullptr;
        }
        ReadGuard& operator= (ReadGuard&&) = delete;
        ~ReadGuard() { release(); }

        /** Clears the in-use mark and forgets the snapshot. */
        void release() noexcept
        {
            if (inUse != nullptr)
                inUse->store (nullptr);

            inUse = nullptr;
            snapshot = nullptr;
        }

        const Snapshot* get() const noexcept { return snapshot; }
        const Snapshot* operator->() const noexcept { return snapshot; }

    private:
        const Snapshot* snapshot = nullptr;
        std::atomic<const Snapshot*>* inUse = nullptr;
    };

    using CueGuard = ReadGuard<PublishedTriggerCues>;
    using RouteGuard = ReadGuard<PublishedTriggerModRoutes>;

    CueGuard acquireTriggerCues() noexcept;
    RouteGuard acquireTriggerModRoutes() noexcept;

    /** The number of cues in a guarded snapshot (0 without one). */
    static int cueCount (const CueGuard& guard) noexcept { return guard.get() != nullptr ? (int) guard->count : 0; }

    /** Files a learn request (false while one is pending). generation is the learn generation read with it. */
    bool requestTriggerLearn (int index, int note, int channel, std::uint64_t generation) noexcept;

    /** When a learn of cue 0..15 runs, its generation holds still and no request is pending: files the first
        note-on of the block's input, else the first of the notes given by nextUiNote (called until it returns
        false; each call fills a note and channel).
    */
    template <typename MidiRange, typename NextUiNote>
    void captureTriggerLearn (const MidiRange& input, NextUiNote&& nextUiNote) noexcept
    {
        const auto generation = learnGeneration.load();
        const auto target = learnTarget.load();

        if ((generation & 1u) != 0 || target < 0 || target >= maxCues || pending.load()
            || learnGeneration.load() != generation)
            return;

        for (const auto metadata : input)
        {
            const auto m = metadata.getMessage();

            if (m.isNoteOn())
            {
                requestTriggerLearn (target, m.getNoteNumber(), m.getChannel(), generation);
                return;
            }
        }

        int note = 0, channel = 0;

        if (nextUiNote (note, channel))
            requestTriggerLearn (target, note, channel, generation);
    }

private:
    std::vector<TriggerCue> cues;
    std::vector<TriggerModRoute> routes;

    juce::CriticalSection savingLock;
    std::vector<TriggerCue> savedCues;
    std::vector<std::pair<std::unique_ptr<juce::XmlElement>, bool>> readQueue;
    std::atomic<int> queuedReads { 0 };
    std::vector<TriggerModRoute> savedRoutes;
    std::vector<std::vector<TriggerModRoute>> routeReadQueue;

    std::shared_ptr<const PublishedTriggerCues> currentCues;
    std::vector<std::shared_ptr<const PublishedTriggerCues>> retiredCues;
    std::atomic<const PublishedTriggerCues*> publishedCues { nullptr }, cuesInUse { nullptr };
    std::uint64_t cueVersion = 0;

    std::shared_ptr<const PublishedTriggerModRoutes> currentRoutes;
    std::vector<std::shared_ptr<const PublishedTriggerModRoutes>> retiredRoutes;
    std::atomic<const PublishedTriggerModRoutes*> publishedRoutes { nullptr }, routesInUse { nullptr };
    std::uint64_t routeVersion = 0;

    std::atomic<int> previewCue { -1 };
    std::atomic<std::uint32_t> previewSequence { 0 };

    std::atomic<int> learnTarget { -1 };
    std::atomic<std::uint64_t> learnGeneration { 0 };
    std::atomic<bool> pending { false };
    std::atomic<int> pendingIndex { -1 }, pendingNote { 0 }, pendingChannel { 0 };
    std::atomic<std::uint64_t> pendingGeneration { 0 };

    ProcessorTriggerCues (const ProcessorTriggerCues&) = delete;
    ProcessorTriggerCues& operator= (const ProcessorTriggerCues&) = delete;
};

} // namespace velmora::processor
