#pragma once

#include <atomic>
#include <cstdint>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

struct InstanceSettings;

/** How the notes leave as MIDI: the output mode, the bend ranges and the channels, read together. */
struct MidiOutputSetup
{
    int outputMode = 0; ///< 0 MPE, 1 pitch wheel
    bool multiChannelOut = false;
    int multiChLo = 1, multiChHi = 8;
    int perNoteRange = 48, managerRange = 2, monoRange = 12; ///< semitones, 1..96
    bool wheelEnabled = false, keepChannels = false;
    int bendSetup = 0; ///< 0 every play, 1 once, 2 off

    bool operator== (const MidiOutputSetup& other) const noexcept;
    bool operator!= (const MidiOutputSetup& other) const noexcept { return ! (*this == other); }

    /** The values the settings hold now, the ranges clamped into 1..96. */
    static MidiOutputSetup readFrom (const InstanceSettings& settings) noexcept;
    /** Stores every value into the settings (inside a MidiOutputSetupWrite). */
    void writeTo (InstanceSettings& settings) const noexcept;
};

/** A change of several output values at once: while one is alive, the block keeps the set-up it read before,
    so it never plays with half of a change. Any thread.
*/
class MidiOutputSetupWrite
{
public:
    explicit MidiOutputSetupWrite (InstanceSettings& settings) noexcept;
    ~MidiOutputSetupWrite();

    MidiOutputSetupWrite (const MidiOutputSetupWrite&) = delete;
    MidiOutputSetupWrite& operator= (const MidiOutputSetupWrite&) = delete;

private:
    InstanceSettings& settings;
};

/** The block's copy of the output set-up. read takes the settings' values when no change is under way and none
    happened while reading, else it keeps the set-up of the last read; it never waits. Audio thread only.
*/
class MidiOutputSetupReader
{
public:
    const MidiOutputSetup& read (const InstanceSettings& settings) noexcept;
    /** The set-up of the last read (the settings' own values before the first). */
    const MidiOutputSetup& current() const noexcept { return setup; }

private:
    MidiOutputSetup setup;
    bool readOnce = false;
};

} // namespace velmora::engine
