/*
 * Carries the window's calls to the processor and brings back its answers. A call goes to a method
 * of the processor, to a field behind its parts pointer, or to a free function that takes the
 * processor as an argument, as the voice, MIDI port and selective state commands do. Nothing is
 * cached here, so each call sees the processor as it is at that moment. Requests such as the
 * output mute and the test tone are atomics in the parts, set without a lock. An offline render
 * needs two threads to work together through renderNotesOffline and runWaitingRenderWork.
 */
#include "processor/plugin/sides/ProcessorEditorSide.h"

#include "processor/plugin/loomwork/LoomworkActions.h"
#include "processor/plugin/midi/MidiCapture.h"
#include "processor/plugin/midi/MidiIo.h"
#include "processor/plugin/midi/MidiPortChoices.h"
#include "processor/plugin/shell/HostParameters.h"
#include "processor/plugin/shell/ProcessorTransport.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/state/SelectiveState.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "processor/plugin/triggers/ProcessorTriggers.h"
#include "processor/plugin/voice/VoiceInput.h"
#include "processor/plugin/voice/VoiceLiveInput.h"

#include "engine/io/AudioRender.h"
#include "processor/ProcessorNamespace.h"
#include "processor/plugin/shell/ProcessorParts.h"

namespace velmora::processor
{

juce::AudioProcessor& ProcessorEditorSide::getAudioProcessor() { return processor; }
VelmoraDocument& ProcessorEditorSide::getDocument() { return processor.getDocument(); }
engine::InstanceSettings& ProcessorEditorSide::getSettings() { return processor.getSettings(); }
ScrivetState& ProcessorEditorSide::getScrivetState() { return processor.getScrivetState(); }
SoundSources& ProcessorEditorSide::getSoundSources() { return processor.getSoundSources(); }
ProcessorRacks& ProcessorEditorSide::getRacks() { return processor.getRacks(); }
ProcessorTransport& ProcessorEditorSide::getTransport() { return processor.getTransport(); }
MidiIo& ProcessorEditorSide::getMidiIo() { return processor.getMidiIo(); }
MidiCapture& ProcessorEditorSide::getMidiCapture() { return processor.getMidiCapture(); }
ProcessorTriggers& ProcessorEditorSide::getTriggers() { return processor.getTriggers(); }
VoiceInput& ProcessorEditorSide::getVoiceInput() { return processor.getVoiceInput(); }
VoiceKitShots& ProcessorEditorSide::getVoiceKitShots() { return processor.parts->voiceKitShots; }
ProcessorMetronome& ProcessorEditorSide::getMetronome() { return processor.getMetronome(); }
// Hands out the flag itself, not its value: a store by the window changes the processor's own
// request with no further call.
std::atomic<bool>& ProcessorEditorSide::getOutputMute() { return processor.parts->requests.muteOutput; }

// Scaling comes first and publishing second: the publish hands over the cues as they then stand,
// so in the other order the old times would go out.
void ProcessorEditorSide::scaleTriggerCueTimes (double factor)
{
    processor.getTriggers().getTriggerCues().scaleCueTimes (factor);
    processor.getTriggers().publishTriggerState();
}

ScopeCapture& ProcessorEditorSide::getScopeCapture() { return processor.getScopeCapture(); }
ProcessorPreview& ProcessorEditorSide::getPreviewControl() { return processor.getPreviewControl(); }
engine::NoteEngine& ProcessorEditorSide::getNoteEngine() { return processor.getNoteEngine(); }
OutputSettingsCopy& ProcessorEditorSide::getOutputCopies() { return processor.getOutputCopies(); }
RollHost& ProcessorEditorSide::getRollHost() { return processor.getRollHost(); }

// Every call makes a new object and gives it to the caller; no pointer to it is kept here.
std::unique_ptr<LoomworkActions> ProcessorEditorSide::makeLoomworkActions()
{
    return std::make_unique<LoomworkActions> (processor);
}

// A count rather than a flag: each reader compares it with the number it saw last, so one reader
// noticing a read does not hide it from another.
int ProcessorEditorSide::getStateReadCount() const { return processor.parts->loadGenerations.stateReadCount.load(); }
bool ProcessorEditorSide::reportLatency() { return processor.reportLatency(); }

void ProcessorEditorSide::updateLatency() { processor.updateLatency(); }

HostParameters& ProcessorEditorSide::getHostParameters() { return processor.getHostParameters(); }
// A reference to the live values, not a snapshot: two reads through it may see the work of
// different blocks.
const DisplayValues& ProcessorEditorSide::getDisplayValues() const { return processor.parts->display; }
const ReceivedControls& ProcessorEditorSide::getReceivedControls() const { return processor.parts->receivedControls; }
int ProcessorEditorSide::getHeldInputCount() const { return processor.parts->heldInputNotes.getCount(); }
MidiMonitorTap& ProcessorEditorSide::getMidiMonitor() { return processor.parts->midiMonitor; }
bool ProcessorEditorSide::isOutputEnabled() const { return processor.isOutputEnabled(); }
double ProcessorEditorSide::getCurrentSampleRate() const { return processor.getCurrentSampleRate(); }
BlockStatistics& ProcessorEditorSide::getBlockStatistics() { return processor.parts->blockStatistics; }
// The stage costs belong to the pipeline, unlike the block statistics, which are a part of their
// own.
StageCosts& ProcessorEditorSide::getStageCosts() { return processor.parts->pipeline.getStageCosts(); }

void ProcessorEditorSide::setOutputEnabled (bool shouldBeEnabled) { processor.setOutputEnabled (shouldBeEnabled); }
void ProcessorEditorSide::resetToNewScrivet() { processor.resetToNewScrivet(); }

// A null pointer is passed on as it is and means that no particular state is expected.
void ProcessorEditorSide::applyPendingRackRestore (const juce::XmlElement* expected)
{
    processor.applyPendingRackRestore (expected);
}

bool ProcessorEditorSide::changeBitwigPerNote (bool on) { return processor.changeBitwigPerNote (on); }
void ProcessorEditorSide::setVoiceBus (int bus) { processor.setVoiceBus (bus); }
void ProcessorEditorSide::switchVoiceOnInHost() { voicelive::switchOnInHost (processor); }

bool ProcessorEditorSide::switchVoiceOnStandalone (juce::AudioDeviceManager& manager)
{
    return voicelive::switchOnStandalone (processor, manager);
}

void ProcessorEditorSide::switchVoiceOff() { voicelive::switchOff (processor); }
void ProcessorEditorSide::installVoiceTracker (double rate) { voicelive::installTracker (processor, rate); }
void ProcessorEditorSide::sendLatencyTestNote (bool on) { voicelive::sendLatencyTestNote (processor, on); }

// The caller's own selection is passed on by reference, so what the port function changes in it is
// seen by the caller.
std::optional<MidiPortNotice> ProcessorEditorSide::guardMidiInputPort (const juce::String& name, bool on,
                                                                       MidiPortSelection& selection)
{
    return midiportchoices::guardMidiInputPort (processor, name, on, selection);
}

std::optional<MidiPortNotice> ProcessorEditorSide::guardMidiOutputPort (const juce::String& name,
                                                                        MidiPortSelection& selection)
{
    return midiportchoices::guardMidiOutputPort (processor, name, selection);
}

// The call inside needs its full namespace: a plain applyStateSelectively would find this method
// first and stop there, and with the processor as an extra argument it would not compile.
void ProcessorEditorSide::applyStateSelectively (const void* data, int sizeInBytes, bool applyNotes, bool applySound,
                                                 bool addNotesOnly, bool keepLook)
{
    ::velmora::processor::applyStateSelectively (processor, data, sizeInBytes, applyNotes, applySound, addNotesOnly,
                                                 keepLook);
}

// The class name in front picks the processor's static function; without it this method would call
// itself without end.
bool ProcessorEditorSide::isBitwigHost() const { return VelmoraAudioProcessor::isBitwigHost(); }
void ProcessorEditorSide::startTestTone (int numSamples)
{
    // A negative count becomes 0, so -5 asks for no tone. The store replaces the count instead of
    // adding to it: 48000 asks for one second at 48 kHz, and a call with 4800 right after it
    // leaves 4800, not 52800.
    processor.parts->requests.testToneSamples.store (juce::jmax (0, numSamples));
}

// The settings arrive as a copy, so the window may change its own during the render. The notes are
// a reference and cancel is a pointer: both must outlive the call, and the notes must not be
// changed by another thread meanwhile. The flag is atomic because another thread sets it while
// this one is busy rendering.
bool ProcessorEditorSide::renderNotesOffline (const juce::File& file, const NoteSequence::NoteList& notes,
                                              engine::AudioRenderSettings settings, bool includeEffects,
                                              const std::atomic<bool>* cancel)
{
    return processor.renderNotesOffline (file, notes, settings, includeEffects, cancel);
}

// The counterpart of renderNotesOffline. A message thread that blocks until the render ends
// without calling this can hang: the render waits for work that only the message thread does, and
// the message thread waits for the render. Such a caller therefore has to call it repeatedly, not
// once, as more work may come up later.
bool ProcessorEditorSide::runWaitingRenderWork() { return processor.parts->renderHandOff.runWaiting(); }

// The list sits behind a pointer that is followed here, so it must be set before the first call.
engine::spectral::ScanLayerList& ProcessorEditorSide::getScanLayers() { return *processor.parts->scanLayers; }
std::atomic<bool>& ProcessorEditorSide::getScanAudioOnly() { return processor.parts->scanAudioOnly; }

} // namespace velmora::processor
