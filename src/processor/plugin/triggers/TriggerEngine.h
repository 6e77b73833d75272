#pragma once

#include "model/notes/types/SharedNoteList.h"
#include "processor/plugin/triggers/GestureVoices.h"
#include "processor/plugin/triggers/ProcessorKeyTables.h"
#include "processor/plugin/triggers/ProcessorTriggerCues.h"
#include "processor/plugin/triggers/TriggerModRouting.h"
#include "processor/plugin/triggers/TriggerTrackPlayer.h"
#include "processor/plugin/triggers/TriggerWindowPool.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "processor/ProcessorNamespace.h"

namespace velmora::engine
{
class NoteEngine;
} // namespace velmora::engine

namespace velmora::processor
{

/** The processor's own clock as the trigger keys drive it. */
struct TriggerClock
{
    std::atomic<bool>& started;
    std::atomic<bool>& stopped;
    std::atomic<double>& position;
    std::atomic<int>& startedByTrigger;
    std::atomic<double>& playStartBeat;
};

/** What one block of trigger keys needs to know. */
struct TriggerBlockContext
{
    const PublishedTriggerCues* cues = nullptr;
    const std::vector<TriggerModRoute>* routes = nullptr;
    bool poly = false;
    bool loopWhileHeld = true;
    int triggerNote = -1; ///< -1 any key (only with an empty cue list)
    double barBeats = 4.0;
    bool hostPlaying = false;
    bool hostHasPpq = false;
    double hostPpq = 0.0;
    notestore::NoteListView notes; ///< the playing sequence
};

/**
    The trigger keys of TRIGGER playback mode: note-ons on trigger keys launch cues, note-offs release them. In
    MONO one cue at a time drives the processor's own clock; in POLY up to eight slots play their windows of the
    pattern side by side on that clock. It also keeps the trigger channel's expression for the modulation routes,
    takes the consumed events out of the block's input, and stops everything once no key is held.

    Audio thread only (inside the render lock), except the atomics the editor reads (the slot views, the held
    count, the last velocity, the learned route source) and the route-learn request the editor sets. Nothing here
    allocates in a block: the pass-through buffer and the window copies are sized by prepare.
*/
class TriggerEngine
{
public:
    static constexpr int numSlots = 8;
    static constexpr int noSlot = 255;

    /** One of the eight play slots of POLY trigger mode. */
    struct TriggerSlot
    {
        bool active = false;
        int cueIndex = -1;
        double base = 0.0; ///< clock beat at which the cue's beat would have sounded
        double firedAt = 0.0; ///< clock beat of the launch
        double cueBeat = 0.0;
        double length = -1.0; ///< window length in beats
        double loopBackOffset = 0.0; ///< loop-back point measured from cueBeat
        int key = -1;
        int channel = 0; ///< MIDI channel of the launching note-on (-1 after a full stop)
        bool loop = true;
        bool stopAtEnd = false;
        int bend = 8192, pressure = 0, slide = 64;
        int velocity = 100;
    };

    /** What the editor reads of a slot (written with release order on launch, cleared on a full stop). */
    struct TriggerSlotView
    {
        std::atomic<bool> active { false };
        std::atomic<double> base { 0.0 }, cueBeat { 0.0 }, length { -1.0 }, loopBackOffset { 0.0 };
        std::atomic<bool> loop { true };
        std::atomic<int> cueIndex { -1 }, colorIndex { 0 };

        void clear() noexcept;
    };

    TriggerEngine (HeldKeyTable& heldKeys, NoteEngine& engine, NoteEngine::BlockSettings& engineBlock,
                   TriggerClock clock) noexcept;

    /** Message thread, before playback: room for the pass-through events and the window copies. */
    void prepare (int maxWindowNotes);

    /** True when a block met a note whose curves did not fit the window copies' room (it skipped the note). */
    bool needsMoreWindowRoom() const noexcept;

    /** Message thread: asks for the room the lists of these notes need (growWindowCopies gives it). */
    void requestRoomFor (notestore::NoteListView notes) noexcept;

    /** Message thread, holding the render lock: gives every window copy the room the blocks asked for. */
    void growWindowCopies();

    //==============================================================================
    // Audio thread, once a block.
    /** Outside TRIGGER mode: forgets held keys, publishes a held count of 0 and ends the notes (CC 123 on
        channel 1 into out) when anything was held.
    */
    void resetOutsideTrigger (juce::MidiBuffer& out) noexcept;

    /** Subtracts a pending clock rebase from every running slot. */
    void applyRebase() noexcept;

    /** The clock wrapped back by that many beats. */
    void addTriggerRebaseShift (double beats) noexcept { triggerRebaseShift += beats; }

    /** TRIGGER mode: ends of "Once" slots, then the keys of hostMidi (consumed events are taken out), then the
        full stop when no key is held.
    */
    void processKeys (juce::MidiBuffer& hostMidi, juce::MidiBuffer& out, const TriggerBlockContext& context) noexcept;

    /** Stops a key's slot (note-offs into out at samplePos) and forgets the key; true when anything stopped. */
    bool releaseTriggerKey (int key, int samplePos, juce::MidiBuffer& out) noexcept;

    /** True when an enabled route of the block's list has that source (and, for source 5, that controller). */
    bool hasTriggerModRoute (int source, int cc) const noexcept;

    /** MONO: where the clock goes after a block that advanced it from pos to next (the current cue's end rule;
        the clock may stop here). POLY: next.
    */
    double advanceClock (double pos, double next, const TriggerBlockContext& context) noexcept;

    /** POLY: the notes all running slots play in [blockStart, blockEnd) of the clock, re-timed and tagged with
        their slot and pass; notes without a channel get defaultChannel when that is 1 or more. The tag names the list
        the notes come from (copies of a tagged list are kept for the next block that reads the same one). True when the
        engine should play this list (a slot runs, or the list is not empty), false to play the pattern.
    */
    bool renderWindows (notestore::NoteListView notes, double blockStart, double blockEnd, bool tieAtLoop,
                        int defaultChannel, const PublishedTriggerCues* cues, const TriggerNotesTag& tag = {}) noexcept;

    notestore::NoteListView windowNotes() const noexcept { return windowCopies.notes(); }

    /** The starts of windowNotes by place, when notes is that list; else null. */
    const double* windowStartsFor (notestore::NoteListView notes) const noexcept
    {
        return windowCopies.startsFor (notes);
    }

    /** MONO: when the current cue has a window, the notes that end after its beat and start before its end
        (monoWindowNotes); false to play the whole list.
    */
    bool filterMonoWindow (notestore::NoteListView notes, const TriggerBlockContext& context) noexcept;
    notestore::NoteListView monoWindowNotes() const noexcept { return windowCopies.filteredNotes(); }

    /** Feeds the modulation route stage of the note engine for this block. */
    void evaluateRoutes (const std::vector<TriggerModRoute>* routes, bool poly) noexcept;

    //==============================================================================
    // Any thread: what the editor reads.
    bool isActive() const noexcept { return active; }
    int getHeldCount() const noexcept { return publishedHeldCount.load (std::memory_order_relaxed); }
    int getCurrentCue() const noexcept { return currentCue; }
    int getLastVelocity() const noexcept { return lastVelocity.load (std::memory_order_relaxed); }
    const TriggerSlotView& getSlotView (int slot) const noexcept { return views[(size_t) (slot & 7)]; }
    const TriggerSlot& getSlot (int slot) const noexcept { return slots[(size_t) (slot & 7)]; }
    int getTriggerChannel() const noexcept { return triggerChannel; }
    const TriggerRouteSources& getRouteSources() const noexcept { return sources; }

    /** The editor asks for the next trigger-channel control to become a route's source. */
    void requestRouteLearn() noexcept { routeLearnRequested.store (true); }
    bool isRouteLearnPending() const noexcept { return routeLearnRequested.load(); }
    /** The learned source (1 wheel, 2 pressure, 3 CC74, 4 channel-1 wheel, 5 a CC) and its CC; 0 none yet. */
    int getLearnedRouteSource() const noexcept { return learnedSource.load(); }
    int getLearnedRouteCc() const noexcept { return learnedCc.load(); }
    /** Takes the learned source (0 none) and sets it back to none; cc gets its controller. */
    int takeLearnedRouteSource (int& cc) noexcept
    {
        cc = learnedCc.load();
        return learnedSource.exchange (0);
    }
    /** The editor stops waiting for a route's source. */
    void cancelRouteLearn() noexcept { routeLearnRequested.store (false); }

    /** The arrangement's trigger track, which plays into the keys' input before them in TRIGGER mode. */
    TriggerTrackPlayer& getTriggerTrack() noexcept { return track; }

    /** The "Adds" gestures, which run before the keys in both playback modes. */
    GestureVoices& getGestureVoices() noexcept { return gestures; }

    /** State load, or leaving trigger mode: held keys and latches forgotten. */
    void forgetHeldKeys() noexcept;

    /** Any thread (a state read replaced the cues): the next block ends every slot's notes, forgets the held keys
        and stops the clock.
    */
    void requestStop() noexcept { stopRequested.store (true); }

private:
    void launch (int cueIndex, const PublishedTriggerCue& cue, int key, int channel, int velocity, bool fromTrack,
                 const TriggerBlockContext& context, juce::MidiBuffer& out, int samplePos) noexcept;
    bool handleControl (const std::uint8_t* data, int size) noexcept;
    void fullStop() noexcept;
    void resetSlot (int slot) noexcept;
    void fillView (int slot, const PublishedTriggerCue* cue) noexcept;
    double syncOffset (const PublishedTriggerCue& cue, const TriggerBlockContext& context) const noexcept;
    double monoCueEnd (const TriggerBlockContext& context) const noexcept;
    void takeLearn (int source, int cc) noexcept;
    void scheduleWindowSlot (int i, const TriggerSlot& slot, const TriggerWindow& window, notestore::NoteListView notes,
                             double blockStart, double blockEnd, bool tieAtLoop, const PublishedTriggerCues* cues,
                             const TriggerNotesTag& tag, TriggerNoteEmitter& emitter, TriggerTrace* trace,
                             TriggerScheduleStanding& record) noexcept;
    bool listStands (notestore::NoteListView notes, int defaultChannel, const TriggerNotesTag& tag) const noexcept;
    bool slotStands (int slot, double blockStart, double blockEnd, bool tieAtLoop,
                     const PublishedTriggerCues* cues) const noexcept;

    HeldKeyTable& held;
    NoteEngine& noteEngine;
    NoteEngine::BlockSettings& engineBlock; ///< the block's settings of the next render (routes)
    TriggerClock clock;

    std::array<TriggerSlot, numSlots> slots {};
    std::array<TriggerSlotView, numSlots> views {};
    std::array<std::uint8_t, 128> keyToSlot {};
    bool active = false;
    int currentCue = -1;
    int monoLaunch = 0;
    int triggerChannel = -1;
    double triggerRebaseShift = 0.0;
    const std::vector<TriggerModRoute>* blockRoutes = nullptr;
    const PublishedTriggerCues* blockCues = nullptr;
    TriggerRouteSources sources;
    std::atomic<int> publishedHeldCount { 0 };
    std::atomic<int> lastVelocity { 100 };
    std::atomic<bool> routeLearnRequested { false };
    std::atomic<bool> stopRequested { false };
    std::atomic<int> learnedSource { 0 }, learnedCc { 0 };

    GestureVoices gestures;
    TriggerTrackPlayer track;
    juce::MidiBuffer passThrough;
    TriggerWindowPool windowCopies;

    /** What the last block's windows leave standing: while every running slot's schedule stands over the same
        notes, a block plays the copies the last one made as they are; a slot whose schedule stands takes its
        copies again as they are while the others are scheduled.
    */
    struct StandingWindows
    {
        bool valid = false; ///< the list was made from these notes, for this channel, without the trace
        bool result = false;
        TriggerNotesTag tag;
        std::size_t numNotes = 0;
        int defaultChannel = 0;
        std::array<bool, numSlots> active {};
        std::array<TriggerScheduleStanding, numSlots> slots {};
        std::array<int, numSlots> segmentBegin {}, segmentEnd {}; ///< each slot's places in the list
    } standingWindows;
};

} // namespace velmora::processor
