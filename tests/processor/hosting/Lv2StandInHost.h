#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace testsupport
{
/** One time:Position as a host sends it; a field that is not set is left out of the object. */
struct Lv2Position
{
    std::optional<std::int64_t> frame;
    float speed = 1.0f;
    std::optional<std::int64_t> bar;
    std::optional<float> barBeat;
    std::optional<double> beat; ///< time:beat, an atom:Double (Carla writes the beat within the bar here)
    std::optional<std::int32_t> beatUnit;
    std::optional<float> beatsPerBar;
    std::optional<float> beatsPerMinute;
    bool blank = false; ///< an atom:Blank object (Carla's) rather than an atom:Object
};

struct Lv2MidiEvent
{
    int samplePosition = 0;
    std::vector<std::uint8_t> bytes;
};

/** A small LV2 host over lilv (the copy that JUCE builds into its own LV2 host), for what JUCE's host cannot
    send: it hands the plug-in time:Position objects field by field, as Ardour and jalv write them (bar and beat
    in the meter's beats and no time:beat, or only the frame and the speed when JACK's transport has no
    timebase master) and as Carla writes them (a blank object with a whole-number time:beat), or no position at
    all. It gives the plug-in the features JUCE's wrapper requires, connects
    every port and restores the plug-in's own state text through the state interface.
*/
class Lv2StandInHost
{
public:
    Lv2StandInHost (const juce::File& bundle, double sampleRate, int blockSize);
    ~Lv2StandInHost();

    /** Empty when the plug-in was loaded and activated; otherwise what went wrong. */
    juce::String getError() const;

    /** Gives the plug-in its own state (the text JUCE's wrapper keeps under "<plug-in IRI>:StateString"). */
    bool restoreState (const juce::String& stateText);

    /** Sets the lv2:freeWheeling port, as a host does while it exports faster than real time. */
    void setFreeWheeling (bool on);

    /** Runs one block of numSamples samples (blockSize when 0; never more); the position, when there is one, comes
        first in the block's input, then the MIDI. Returns the MIDI the plug-in put out, in the order of its sequence
        (not sorted again).
    */
    std::vector<Lv2MidiEvent> run (const std::optional<Lv2Position>& position,
                                   const std::vector<Lv2MidiEvent>& midiIn = {}, int numSamples = 0);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};
} // namespace testsupport
