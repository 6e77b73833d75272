#pragma once

#include "model/notes/NoteSequence.h"

#include <juce_core/juce_core.h>

#include <atomic>

#include "processor/ProcessorNamespace.h"

namespace velmora::engine
{
struct AudioRenderSettings;
} // namespace velmora::engine

namespace velmora::engine::spectral
{
class ScanLayerList;
} // namespace velmora::engine::spectral

namespace velmora::processor
{

class MidiMonitorTap;
struct DisplayValues;
struct ReceivedControls;

/**
    What the plug-in window asks of the processor beyond its parts (the document, the sound sources, the
    transport, the rack, ...): the values its timer shows, the output switch, New Workspace, the pending rack
    restore, the audio export and the voice panel's test tone, as `RollHost` is for the piano roll.

    The processor hands one out with getEditorSide() (it lives as long as the processor). Every call is made on
    the message thread, except renderNotesOffline, which runs on the export's own thread.
*/
class EditorSide
{
public:
    virtual ~EditorSide() = default;

    //==============================================================================
    // What the editor's timer shows
    /** How many state blocks were read so far (the timer reloads its views when it changes). */
    virtual int getStateReadCount() const = 0;

    /** Reports the latency total without waiting for the effect chain; true when the host was told. */
    virtual bool reportLatency() = 0;

    /** What the block last wrote for the editor: sounding notes, channel pitches, output peaks. */
    virtual const DisplayValues& getDisplayValues() const = 0;

    /** The controllers, pitch bends and pressure the block last received. */
    virtual const ReceivedControls& getReceivedControls() const = 0;

    /** How many notes are held at the MIDI input after the last block. */
    virtual int getHeldInputCount() const = 0;

    /** The MIDI monitors' tap of the block output. */
    virtual MidiMonitorTap& getMidiMonitor() = 0;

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

    /** Adds a 1 kHz test tone to the output for the given number of samples (the voice panel's latency test). */
    virtual void startTestTone (int numSamples) = 0;

    /** Renders notes through the current instrument (and the effect chain when includeEffects) into file, on the
        calling thread, never the audio thread; false when the render fails, throws or is cancelled. */
    virtual bool renderNotesOffline (const juce::File& file, const NoteSequence::NoteList& notes,
                                     engine::AudioRenderSettings settings, bool includeEffects,
                                     const std::atomic<bool>* cancel) = 0;

    //==============================================================================
    // Scan layers
    /** The roll's audio scan layers: the editor hands them to the roll. */
    virtual engine::spectral::ScanLayerList& getScanLayers() = 0;

    /** Set while a scan layer is heard as audio only (the scan panel sets it). */
    virtual std::atomic<bool>& getScanAudioOnly() = 0;
};

} // namespace velmora::processor
