/*
 * Forwards the editor's queries and commands to the processor one for one, adding no state,
 * locking or checks. Results and threading rules are therefore those of the processor's function
 * of the same name, and a change in behaviour belongs there.
 */
#include "processor/plugin/ProcessorEditorSide.h"

#include "processor/plugin/VelmoraAudioProcessor.h"

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

int ProcessorEditorSide::getStateReadCount() const { return processor.getStateReadCount(); }
bool ProcessorEditorSide::reportLatency() { return processor.reportLatency(); }
// The editor gets a reference to the processor's own values, not a snapshot, so it must not
// outlive the processor.
const DisplayValues& ProcessorEditorSide::getDisplayValues() const { return processor.getDisplayValues(); }
const ReceivedControls& ProcessorEditorSide::getReceivedControls() const { return processor.getReceivedControls(); }
int ProcessorEditorSide::getHeldInputCount() const { return processor.getHeldInputCount(); }
MidiMonitorTap& ProcessorEditorSide::getMidiMonitor() { return processor.getMidiMonitor(); }

void ProcessorEditorSide::setOutputEnabled (bool shouldBeEnabled) { processor.setOutputEnabled (shouldBeEnabled); }
void ProcessorEditorSide::resetToNewScrivet() { processor.resetToNewScrivet(); }

void ProcessorEditorSide::applyPendingRackRestore (const juce::XmlElement* expected)
{
    // The expected element is passed on as it came, including the null that the interface uses by
    // default.
    processor.applyPendingRackRestore (expected);
}

bool ProcessorEditorSide::changeBitwigPerNote (bool on) { return processor.changeBitwigPerNote (on); }
void ProcessorEditorSide::startTestTone (int numSamples) { processor.startTestTone (numSamples); }

bool ProcessorEditorSide::renderNotesOffline (const juce::File& file, const NoteSequence::NoteList& notes,
                                              engine::AudioRenderSettings settings, bool includeEffects,
                                              const std::atomic<bool>* cancel)
{
    // The cancel flag travels as a pointer, so the caller can change it while the render runs and
    // must keep it alive until then.
    return processor.renderNotesOffline (file, notes, settings, includeEffects, cancel);
}

// These two return writable references, so changes made through them land directly in the
// processor's state.
engine::spectral::ScanLayerList& ProcessorEditorSide::getScanLayers() { return processor.getScanLayers(); }
std::atomic<bool>& ProcessorEditorSide::getScanAudioOnly() { return processor.getScanAudioOnly(); }

} // namespace velmora::processor
