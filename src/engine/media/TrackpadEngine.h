#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "model/media/TrackpadLayout.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** One finger of the last scan as the panel draws it. */
struct TouchSnapshot
{
    int id = 0;
    float x = 0.0f, y = 0.0f, size = 0.0f; ///< the touch's current values
    int region = -1; ///< the region it landed in, -1 for none
    int note = -1; ///< its note, -1 for none
    float bend = 0.0f; ///< semitones of the last bend sent
    int slide = -1; ///< the last controller 74 value sent, -1 for none
    int pressure = -1; ///< the last channel pressure sent, -1 for none
};

/**
    Turns touch scans into MIDI after the current trackpad layout.

    Every finger that lands in a Pads or Strip region plays one note on a channel of its own (2 to 15, walked by
    a rotor, skipping those in busyChannels), followed while it is held by pitch bend, controller 74 ("slide") and
    channel pressure on that channel. Every region with gesture routes turns ten measures of its fingers into
    controller, pitch-wheel or pressure messages; only values that changed are sent. While playing is off no
    note-on, bend, slide, pressure or route message goes out (note-offs of sounding notes still do).

    One lock (mutex, not recursive) guards every member. setLayout, processTouchFrame, getTouchSnapshots and
    getRouteValues take it for their whole run; releaseAll and collectScaleNotes expect the caller to hold it, and
    so does whoever writes output, bendRange, busyChannels, rollKeyRoot, rollKeyMask, kitPads or playing.
    output runs with the lock held, so it must never call back into the engine.
*/
class TrackpadEngine
{
public:
    /** The engine's state of one finger, from the scan that first holds its id to the first one without it. */
    struct TouchContact
    {
        int region = -1;
        int channel = 0; ///< 2..15; 0 for none
        int note = -1;
        float startX = 0.0f, startY = 0.0f; ///< where it landed (not clamped)
        float pitch = 0.0f; ///< Strip: the fractional note at landing
        int lastBend = 8192; ///< last 14-bit bend sent; -1 forces the next send
        int lastSlide = -1;
        int lastPressure = -1;
        bool sounding = false; ///< a note-on for note went out
    };

    /** The gesture baseline and the last route values of one region with routes. */
    struct GestureState
    {
        bool active = false; ///< a two-finger baseline is set
        float baseDistance = 0.0f, baseAngle = 0.0f, baseCentreX = 0.0f, baseCentreY = 0.0f;
        float lastAngle = 0.0f; ///< the angle of the two fingers' line at the last scan
        float turn = 0.0f; ///< their turn since the baseline, followed from scan to scan (radians)
        std::map<int, int> lastValues; ///< route index -> last value sent (0..127, 0..16383 for the bend targets)
    };

    TrackpadEngine();
    ~TrackpadEngine();

    /** releaseAll, then the engine plays a copy of the layout. Takes the lock. */
    void setLayout (const model::trackpad::Layout& newLayout);

    /** One scan of the fingers. Takes the lock. */
    void processTouchFrame (const model::trackpad::Frame& frame);

    /** A copy of the last scan's snapshots, in ascending touch id. Takes the lock. */
    std::vector<TouchSnapshot> getTouchSnapshots();

    /** For each route of the region, the value last sent on it, or -1 when none was; empty outside the layout.
        Takes the lock.
    */
    std::vector<int> getRouteValues (int regionIndex);

    /** The caller holds the lock: sends the note-off of every sounding finger (even muted) and forgets every
        contact, snapshot and gesture state.
    */
    void releaseAll();

    /** The caller holds the lock: the key notes of a strip row, ascending (the roll's key in key mode 1, the
        region's own otherwise); the row's first note alone when none is in the key.
    */
    void collectScaleNotes (const model::trackpad::TrackpadRegion& region, int row, std::vector<int>& out) const;

    //==============================================================================
    std::map<int, GestureState> gestureStates;
    std::mutex mutex;
    std::function<void (const juce::MidiMessage&)> output; ///< may be empty: messages are then dropped
    model::trackpad::Layout layout;
    std::vector<model::trackpad::PadCell> kitPads; ///< the Kit's pads in pad order; only note is read
    std::map<int, TouchContact> contacts;
    std::vector<TouchSnapshot> snapshots;
    int bendRange = 48; ///< 1..96 semitones
    int nextChannel = 0; ///< rotor 0..13 of the channel search
    int rollKeyRoot = 0; ///< 0..11
    int rollKeyMask = 0xAB5; ///< 12 bits relative to the root, bit 0 set
    std::uint32_t busyChannels = 0; ///< bit n: channel n (1-based) is held by a keyboard note
    bool playing = false;
    bool muted = false;

private:
    /** Up to 128 key notes, on the stack. */
    struct KeyNotes
    {
        std::array<int, 128> notes {};
        int count = 0;
    };

    void land (const model::trackpad::Touch& touch, TouchContact& contact);
    void move (const model::trackpad::Touch& touch, TouchContact& contact);
    void runGestures (const model::trackpad::Touch* const* touches, int count);
    void fillKeyNotes (const model::trackpad::TrackpadRegion& region, int row, KeyNotes& out) const noexcept;
    float nearestKeyNote (const model::trackpad::TrackpadRegion& region, int row, float pitch) const noexcept;
    float stripPitch (const model::trackpad::TrackpadRegion& region, float x, float y) const noexcept;
    int stripRow (const model::trackpad::TrackpadRegion& region, float y) const noexcept;
    float snapPitch (const model::trackpad::TrackpadRegion& region, float a) const noexcept;
    void sendBend (TouchContact& contact, float semitones, bool force);
    void sendSlide (TouchContact& contact, float level, bool force);
    void sendPressure (TouchContact& contact, int value, bool force);
    void sendNoteOff (TouchContact& contact);
    void emit (const juce::MidiMessage& message);
    int bendValue (float semitones) const noexcept;

    JUCE_DECLARE_NON_COPYABLE (TrackpadEngine)
};

} // namespace velmora::engine
