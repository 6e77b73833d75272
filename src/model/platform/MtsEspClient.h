#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace platform
{
/** A client of an MTS-ESP tuning master: loads the master's shared library (libMTS.so), registers with it for the
    client's lifetime, and reads the master's tuning.

    The library is looked for in the system's library folders (defaultLibraryPaths); a client built with other
    candidates tries those instead, in order, and the first that loads with all of its calls wins. Without a
    library, or while no master runs, the client reports no master: no pitches, an empty scale name, fingerprint 0,
    which callers take as plain 12-TET.

    The library's calls, all C functions, are used as follows: MTS_RegisterClient () and MTS_DeregisterClient ()
    once each, by the constructor and the destructor; MTS_HasMaster () -> bool; MTS_GetScaleName () -> a UTF-8
    text; MTS_GetTuningTable () -> the 128 note frequencies in Hz; MTS_UseMultiChannelTuning (char channel) -> bool
    and MTS_GetMultiChannelTuningTable (char channel) -> 128 frequencies, asked for the first MIDI channel, which
    stands for all since notes are retuned for no particular channel.

    Message thread only. Not copyable: one registration per client.
*/
class MtsEspClient
{
public:
    /** Looks in the system's library folders. */
    MtsEspClient();

    /** Looks at these library files only, in order. */
    explicit MtsEspClient (const juce::StringArray& libraryCandidates);

    /** Deregisters from the master and closes the library. */
    ~MtsEspClient();

    MtsEspClient (const MtsEspClient&) = delete;
    MtsEspClient& operator= (const MtsEspClient&) = delete;

    /** /usr/local/lib/libMTS.so, then /usr/lib/libMTS.so. */
    static juce::StringArray defaultLibraryPaths();

    /** True when a library was loaded and the client registered with it. */
    bool hasLibrary() const noexcept { return calls != nullptr; }

    /** The file the library was loaded from, or empty. */
    const juce::String& getLibraryPath() const noexcept { return libraryPath; }

    /** True while a master runs. */
    bool hasMaster() const;

    /** The master's name for its scale, or empty (also without a master). */
    juce::String getScaleName() const;

    /** The master's retuning of a MIDI note (0..127) in semitones against 12-TET at A4 = 440 Hz; 0 without a master or
        for a frequency that is not above 0.
    */
    double getRetuningSemitones (int note) const;

    /** The 128 sounding pitches as fractional MIDI pitches (note + its retuning), or none without a master. */
    std::vector<double> getPitches() const;

    /** A number that changes when the master's tuning changes: over the notes i = 0..127 in order,
        sum = (i + 1) x retuning of i + sum x 1.000001. 0 without a library or a master, and for plain 12-TET.
    */
    double getFingerprint() const;

private:
    struct Calls;

    const double* tuningTable() const;
    bool load (const juce::String& path);

    juce::DynamicLibrary library;
    std::unique_ptr<Calls> calls;
    juce::String libraryPath;
};
} // namespace platform

} // namespace velmora::model
