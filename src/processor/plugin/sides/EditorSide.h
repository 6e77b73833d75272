#pragma once

#include "model/notes/sequence/NoteSequence.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>
#include <optional>

#include "processor/ProcessorNamespace.h"

namespace juce
{
class AudioProcessor;
class AudioDeviceManager;
} // namespace juce

namespace velmora::engine
{
struct AudioRenderSettings;
struct InstanceSettings;
class NoteEngine;
} // namespace velmora::engine

namespace velmora::engine::spectral
{
class ScanLayerList;
} // namespace velmora::engine::spectral

namespace velmora::processor
{

class LoomworkActions;
class MidiCapture;
class MidiIo;
class MidiMonitorTap;
class ProcessorMetronome;
class ProcessorPreview;
class ProcessorTransport;
class ProcessorTriggers;
class ScopeCapture;
class RollHost;
class ScrivetState;
class SoundSources;
class HostParameters;
class VelmoraDocument;
class VoiceInput;
class VoiceKitShots;
class BlockStatistics;
struct StageCosts;
struct DisplayValues;
struct MidiPortNotice;
struct MidiPortSelection;
struct OutputSettingsCopy;
struct ProcessorRacks;
struct ReceivedControls;

/**
    Everything the plug-in window asks of the processor, as `RollHost` is for the piano roll: the processor's
    parts (the document, the sound sources, the transport, the rack, the MIDI paths, the voice input, ...), the
    values its timer shows, and the commands: the output switch, New Workspace, the pending rack restore, the
    port switches, the voice input's switch, the selective state read, the audio export and the test tone.

    The processor hands one out with getEditorSide() (it lives as long as the processor). Every call is made on
    the message thread, except renderNotesOffline, which runs on the export's own thread.
*/
class EditorSide
{
public:
    virtual ~EditorSide() = default;

    //==============================================================================
    // The processor's parts
    /** The processor as the framework's plug-in (wrapper type, buses, block format, the host's display). */
    virtual juce::AudioProcessor& getAudioProcessor() = 0;

    /** The live Scrivet: sequences, arrangement, playlist view, save snapshot and the state read and write. */
    virtual VelmoraDocument& getDocument() = 0;

    /** The instance's settings inside the saved state (tempo, metre, output, window size, ...). */
    virtual engine::InstanceSettings& getSettings() = 0;

    /** The saved state's reader and writer and its look and session values. */
    virtual ScrivetState& getScrivetState() = 0;

    /** The hosted synth, effect chain, MIDI generator, built-in instruments, aux outputs and the catalogue. */
    virtual SoundSources& getSoundSources() = 0;

    /** The host parameters: the 128 mappable slots and their bindings (the mapping strip, the synth macros, an effect's
        mix in the mixer). */
    virtual HostParameters& getHostParameters() = 0;

    /** The rack (Loomwork): its layers, records, edits, routing and render. */
    virtual ProcessorRacks& getRacks() = 0;

    /** The loop and play ranges, the host's position and metre and the own clock. */
    virtual ProcessorTransport& getTransport() = 0;

    /** The output bridge, the input devices, the rings the window fills for the block and the MPE allocator. */
    virtual MidiIo& getMidiIo() = 0;

    /** The recording voices, the recording preview and the recorder. */
    virtual MidiCapture& getMidiCapture() = 0;
    /** The trigger cues and the hand-over of recorded notes the window's timer polls (pollAudioToUi). */
    virtual ProcessorTriggers& getTriggers() = 0;

    /** The voice input: recorder, voice bus reader, tracker and routes, control note. */
    virtual VoiceInput& getVoiceInput() = 0;
    /** The voice kit's one-shot slots: the sound pads' samples and the take audition. */
    virtual VoiceKitShots& getVoiceKitShots() = 0;

    /** The metronome's switch and the ring of clicks the header shows. */
    virtual ProcessorMetronome& getMetronome() = 0;

    /** Re-times the trigger cues by factor (a tempo stretch) and publishes them to the audio thread. */
    virtual void scaleTriggerCueTimes (double factor) = 0;

    /** The switch that silences the audio output (the MIDI still goes out); the next block reads it. */
    virtual std::atomic<bool>& getOutputMute() = 0;
    /** The output ring, note frequencies and beats the header scope reads. */
    virtual ScopeCapture& getScopeCapture() = 0;

    /** Previews on the processor's own clock and the own playback's start and stop. */
    virtual ProcessorPreview& getPreviewControl() = 0;

    /** The note engine (the header's live pitch lights read it). */
    virtual engine::NoteEngine& getNoteEngine() = 0;

    /** The copies of the output settings the block reads (the MIDI Settings dialog marks them changed). */
    virtual OutputSettingsCopy& getOutputCopies() = 0;

    /** What the piano roll reaches the processor through: the editor hands it to the roll. */
    virtual RollHost& getRollHost() = 0;

    /** Makes the rack page's actions on this processor's rack (the page's bridge owns them). */
    virtual std::unique_ptr<LoomworkActions> makeLoomworkActions() = 0;

    //==============================================================================
    // What the editor's timer shows
    /** How many state blocks were read so far (the timer reloads its views when it changes). */
    virtual int getStateReadCount() const = 0;

    /** Reports the latency total without waiting for the effect chain; true when the host was told. */
    virtual bool reportLatency() = 0;

    /** Sums the effect chain's latency (waiting for it) and reports the total to the host. */
    virtual void updateLatency() = 0;

    /** What the block last wrote for the editor: sounding notes, channel pitches, output peaks. */
    virtual const DisplayValues& getDisplayValues() const = 0;

    /** The controllers, pitch bends and pressure the block last received. */
    virtual const ReceivedControls& getReceivedControls() const = 0;

    /** How many notes are held at the MIDI input after the last block. */
    virtual int getHeldInputCount() const = 0;

    /** The MIDI monitors' tap of the block output. */
    virtual MidiMonitorTap& getMidiMonitor() = 0;

    /** The header's output dot. */
    virtual bool isOutputEnabled() const = 0;

    /** The sample rate of the last prepareToPlay. */
    virtual double getCurrentSampleRate() const = 0;

    /** The blocks' timing, overruns, peak and clicks, and the stages' costs: what the performance trace reads
        (both gather only while switched on). */
    virtual BlockStatistics& getBlockStatistics() = 0;
    virtual StageCosts& getStageCosts() = 0;

    //==============================================================================
    // Commands
    /** Switching off fades the next block out and then sends an all-notes-off; switching on fades in. */
    virtual void setOutputEnabled (bool shouldBeEnabled) = 0;

    /** Everything New Workspace empties: notes, lanes, cues, the hosted synth, the effects and the mappings; the
        built-in synth plays and the Scrivet is new and saved. */
    virtual void resetToNewScrivet() = 0;

    /** Runs a read rack state's restore now when it still waits (only the one read as expected, when given), for
        hosts that pump no messages before they open the editor. */
    virtual void applyPendingRackRestore (const juce::XmlElement* expected = nullptr) = 0;

    /** Stores the per-note expression flag and sets its switch; true when the own sound changed, so the caller
        refreshes its controls. */
    virtual bool changeBitwigPerNote (bool on) = 0;

    /** Chooses the voice bus (0..7, clamped) the voice input reads. */
    virtual void setVoiceBus (int bus) = 0;

    /** Inside a host: the voice input goes live at the processor's rate and bend range. */
    virtual void switchVoiceOnInHost() = 0;

    /** The standalone application: the voice input goes live on the device's input; false when none attached. */
    virtual bool switchVoiceOnStandalone (juce::AudioDeviceManager& manager) = 0;

    /** Releases the voice tracker's note and stops the live analysis. */
    virtual void switchVoiceOff() = 0;

    /** A voice take's tracking: the tracker begins at rate (the live hop, the bend range, the timed MIDI queue)
        and the recorder's frame sink is installed.
    */
    virtual void installVoiceTracker (double rate) = 0;

    /** The latency test's note on channel 16 (on: a centred bend then the note; off: its note-off). */
    virtual void sendLatencyTestNote (bool on) = 0;

    /** Turns a MIDI input port on or off (the MIDI Settings dialog); what to tell the user, if anything. */
    virtual std::optional<MidiPortNotice> guardMidiInputPort (const juce::String& name, bool on,
                                                              MidiPortSelection& selection) = 0;

    /** Closes the MIDI output port and opens the named one instead (empty: none). */
    virtual std::optional<MidiPortNotice> guardMidiOutputPort (const juce::String& name,
                                                               MidiPortSelection& selection) = 0;

    /** Reads a saved state, taking only the chosen sections (notes, sound; notes added; the look kept). */
    virtual void applyStateSelectively (const void* data, int sizeInBytes, bool applyNotes, bool applySound,
                                        bool addNotesOnly, bool keepLook) = 0;

    /** True when the host is Bitwig Studio. */
    virtual bool isBitwigHost() const = 0;

    /** Adds a 1 kHz test tone to the output for the given number of samples (the voice panel's latency test). */
    virtual void startTestTone (int numSamples) = 0;

    /** Renders notes through the current instrument (and the effect chain when includeEffects) into file, on the
        calling thread, never the audio thread; false when the render fails, throws or is cancelled. */
    virtual bool renderNotesOffline (const juce::File& file, const NoteSequence::NoteList& notes,
                                     engine::AudioRenderSettings settings, bool includeEffects,
                                     const std::atomic<bool>* cancel) = 0;

    /** On the message thread: does at once the message-thread work a running offline render waits for (the hosted
        synth and the effects prepare there), which otherwise waits its turn in the message queue; true when there
        was some. A caller that waits for the render on the message thread calls it meanwhile.
    */
    virtual bool runWaitingRenderWork() = 0;

    //==============================================================================
    // Scan layers
    /** The roll's audio scan layers: the editor hands them to the roll. */
    virtual engine::spectral::ScanLayerList& getScanLayers() = 0;

    /** Set while a scan layer is heard as audio only (the scan panel sets it). */
    virtual std::atomic<bool>& getScanAudioOnly() = 0;
};

} // namespace velmora::processor
