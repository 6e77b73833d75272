#pragma once

#include "ProcessorTriggerCues.h"
#include "TriggerNotePlayer.h"
#include "playlist/TriggerWindows.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>

/**
    Plays the trigger cues that keys fire. A note-on that matches a published cue launches the cue in a free play
    slot (up to eight at once); each block, every running slot plays its window of the playing notes through the
    window scheduler, and its sounding copies go out on MIDI channel 14 through a note player of its own. A slot
    stops on its key's release ("Hold"), at its window's end ("Once") or on the key's next press ("Toggle"); every
    copy it still holds then gets its note-off in that block.

    The slots run on a beat clock of their own that advances while any slot runs. Audio thread, except
    requestStop; allocates nothing and takes no lock.
*/
class TriggerPlayback
{
public:
    static constexpr int maxSlots = TriggerWindow::slots;

    struct Slot
    {
        bool active = false;
        int cueIndex = -1;
        int key = -1, channel = 0;
        bool stopAtEnd = false;
        TriggerWindow window;
        TriggerNotePlayer player;
    };

    /** What one block needs besides its MIDI. */
    struct Block
    {
        const PublishedTriggerCues* cues = nullptr; ///< the acquired snapshot, or null
        notestore::NoteListView notes; ///< the playing notes (cue beats are measured in them)
        double blockBeats = 0.0;
        int numSamples = 0;
        double barBeats = 4.0;
        int triggerNote = -1; ///< with no cues: the key that plays the sequence (-1 any)
        bool loopWhileHeld = true, tieAtLoop = false;
        TriggerTrace* trace = nullptr; ///< the engine trace while it runs, else null
    };

    /** Any thread: stops every slot at the next block (its notes get their note-offs). */
    void requestStop() noexcept { stopRequested.store (true); }

    TriggerPlayback();

    /** Takes the trigger keys out of input (what no cue takes passes through, and channel 16 always), launches and
        releases slots, and adds the slots' notes to out.
    */
    void processBlock (const Block& block, juce::MidiBuffer& input, juce::MidiBuffer& out) noexcept;

    bool anySlotActive() const noexcept { return anyTriggerSlotActive (slots); }
    const Slot& getSlot (int index) const noexcept { return slots[(size_t) index]; }
    double getClock() const noexcept { return clock; }

private:
    std::array<Slot, maxSlots> slots {};
    std::array<std::int8_t, 128> keyToSlot = makeNoSlots();
    std::array<bool, 128> keyDown {}, swallowOff {};
    std::array<double, maxSlots> releaseAt {};
    double clock = 0.0;
    juce::MidiBuffer passed; ///< the input events no cue takes, sized on construction
    std::atomic<bool> stopRequested { false };

    static std::array<std::int8_t, 128> makeNoSlots() noexcept
    {
        std::array<std::int8_t, 128> a {};
        a.fill (-1);
        return a;
    }

    int chooseCue (const Block& block, int key) const noexcept;
    void launch (const Block& block, int cueIndex, int key, int channel, int velocity, double beat) noexcept;
    void releaseKey (int key, double beat) noexcept;
    void playSlot (const Block& block, int index, juce::MidiBuffer& out) noexcept;
    void stopAll (juce::MidiBuffer& out) noexcept;
};
