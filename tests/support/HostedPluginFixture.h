#pragma once

#include "model/notes/types/NoteData.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

using namespace velmora::model;

namespace testsupport
{
/** A play head that moves forward by one block each time the test advances it. */
class MovingPlayHead : public juce::AudioPlayHead
{
public:
    double bpm = 120.0;
    double sampleRate = 48000.0;
    juce::int64 samplePosition = 0;
    bool playing = true;
    bool recording = false; ///< the host's transport records

    juce::Optional<PositionInfo> getPosition() const override;
    void advance (int numSamples) { samplePosition += numSamples; }
};

enum class PluginFormatKind
{
    vst3,
    lv2
};

/** Loads one built plug-in through JUCE's own hosting (in-process, no display needed). */
std::unique_ptr<juce::AudioPluginInstance> loadBuiltPlugin (PluginFormatKind kind, const juce::String& target,
                                                            const juce::String& productName, double sampleRate,
                                                            int blockSize, juce::String& error);

/** Returns once the built VST3's message thread has run the work posted to it before the call (what a state read
    on the test's thread leaves for it: the playback source, the read's trigger cues and routes). The plug-in's
    instances in a process share that thread, which runs posted work in order, and JUCE's VST3 wrapper takes the
    message manager's lock while an instance is deleted: the lock is granted only after the thread has
    dispatched every message posted before it. So loading and deleting a second instance waits exactly that
    long. False when the second instance could not be loaded. */
bool flushBuiltVst3MessageThread (const juce::String& target, const juce::String& productName, double sampleRate,
                                  int blockSize);

/** The bundle of a built LV2 plug-in. */
juce::File builtLv2Bundle (const juce::String& target, const juce::String& productName);

/** The IRIs of the plug-ins that an LV2 bundle's manifest declares. */
juce::StringArray lv2PluginUris (const juce::File& bundle);

/** The plug-in's own state text (what JUCE's wrapper stores under "<IRI>:StateString") in an LV2 host state,
    or nothing when the host state has none.
*/
std::optional<juce::String> lv2PluginStateText (const juce::MemoryBlock& hostState);

/** What a host saves of a plug-in instance: its state block. */
juce::MemoryBlock hostSavedState (juce::AudioProcessor& instance);

/** The plug-in's own XML state inside what a format's host wraps it in (VST3 component state, LV2 state
    string), or null when it is not found.
*/
std::unique_ptr<juce::XmlElement> unwrapPluginState (PluginFormatKind kind, const juce::MemoryBlock& hostState);

/** The host state with the plug-in's own state replaced by the given XML. */
juce::MemoryBlock rewrapPluginState (PluginFormatKind kind, const juce::MemoryBlock& hostState,
                                     const juce::XmlElement& pluginState);

/** The LV2 host state with the plug-in's own state text (JUCE's wrapper stores its state block as base-64 text)
    replaced; empty when the host state holds none.
*/
juce::MemoryBlock withLv2PluginStateText (const juce::MemoryBlock& hostState, const juce::String& encoded);

/** The bytes a VST3 host hands to the component's setState, taken from JUCE's VST3 host state; empty when the
    host state holds none.
*/
juce::MemoryBlock vst3ComponentState (const juce::MemoryBlock& hostState);

/** The plug-in's own state in a VST3 component's bytes: without what JUCE's wrapper appends (and removes before the
    plug-in reads them).
*/
juce::MemoryBlock withoutWrapperData (const juce::MemoryBlock& componentState);

/** The VST3 host state with the component's bytes replaced. */
juce::MemoryBlock withVst3ComponentState (const juce::MemoryBlock& hostState, const juce::MemoryBlock& componentState);
/** Gives a loaded instance these notes, and these root attributes, through its saved state (the way a host
    restores a project). Returns the host state it set; empty when the instance's state could not be read.
*/
juce::MemoryBlock loadNotesThroughState (juce::AudioPluginInstance& instance, PluginFormatKind kind,
                                         const std::vector<std::pair<juce::String, int>>& rootAttributes,
                                         const std::vector<NoteData>& notes);

/** The built Velmora LV2's own state text holding these notes, as JUCE's LV2 host saves it; nothing (with a test
    failure) when the plug-in did not load or gave no state text.
*/
std::optional<juce::String> builtLv2StateWithNotes (const std::vector<NoteData>& notes, double sampleRate,
                                                    int blockSize);

/** Plays a loaded instance from the timeline's start at 120 BPM for whole blocks covering the given beats, with a
    play head that moves on by each block, and returns the MIDI it put out, timed in ticks (960 a beat). keep picks
    the messages (all when not set). The instance is prepared first and released after.
*/
juce::MidiMessageSequence playAndCaptureMidi (juce::AudioPluginInstance& instance, double sampleRate, int blockSize,
                                              double beats,
                                              const std::function<bool (const juce::MidiMessage&)>& keep = {});

/** Writes a capture as a one-track MIDI file (960 ticks a beat); false when the file cannot be written. */
bool writeMidiCapture (const juce::File& file, const juce::MidiMessageSequence& capture);

/** A3 for four beats at 120 BPM from the beat: level, then one semitone up, then twelve. */
NoteData stepBentNote (double startBeat = 0.0);

/** The fundamental of a stretch of a WAV file's first channel in Hz, by the cumulative mean normalised difference
    (YIN); 0 when it finds none. */
double pitchInWav (const juce::File& wav, double from, double length);

/** The step-bent note as it sounds in a WAV file from the second it starts: A3, then a semitone up, then an octave
    up (in cents). */
void expectStepBendSounds (const juce::File& wav, const juce::String& what, double startSeconds = 0.0);

/** Runs a python3-mido script on a file and returns what it prints, or why it did not run. */
juce::String runMidoScript (const char* script, const juce::File& file);

/** For a test that needs a process of its own (the built plug-in reads the user's folders and settings once per
    process; the test main gives every run a fresh home): outside the child, runs this test alone in a child run
    of this executable, with the environment variable set, expects it to pass and gives false; in the child (the
    variable is set) gives true at once.
*/
bool runsInChild (const char* childVariable, const juce::String& suiteAndTestName);
} // namespace testsupport
