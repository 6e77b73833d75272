// The processor's accessors: each hands out one of its owned parts (ProcessorParts), whose types its header only
// names.
#include "processor/plugin/shell/VelmoraAudioProcessor.h"

#include "processor/plugin/midi/MidiCapture.h"
#include "processor/plugin/midi/MidiIo.h"
#include "processor/plugin/shell/HostParameters.h"
#include "processor/plugin/shell/ProcessorParts.h"
#include "processor/plugin/shell/ProcessorTransport.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "processor/plugin/triggers/ProcessorTriggers.h"
#include "processor/plugin/voice/VoiceInput.h"

namespace velmora::processor
{

ScrivetState& VelmoraAudioProcessor::getScrivetState() noexcept { return parts->scrivetState; }

// The document is reached through a pointer that is not checked here, so it must exist before the
// first call. The same goes for the other accessors that dereference a part.
VelmoraDocument& VelmoraAudioProcessor::getDocument() noexcept { return *parts->document; }

SoundSources& VelmoraAudioProcessor::getSoundSources() noexcept { return *parts->sources; }

// The same object as getScrivetState().settings: a change made through either accessor shows in
// both.
InstanceSettings& VelmoraAudioProcessor::getSettings() noexcept { return parts->scrivetState.settings; }

MidiIo& VelmoraAudioProcessor::getMidiIo() noexcept { return *parts->midiIo; }

// Reads the atomic afresh at each call, so code that needs one answer throughout a block should
// keep the result.
bool VelmoraAudioProcessor::isOutputEnabled() const noexcept
{
    return parts->scrivetState.settings.outputEnabled.load();
}

ProcessorTransport& VelmoraAudioProcessor::getTransport() noexcept { return *parts->transport; }

// The const must stand in the return type, since a const processor's pointer would still give a
// changeable transport.
const ProcessorTransport& VelmoraAudioProcessor::getTransport() const noexcept { return *parts->transport; }

ProcessorTriggers& VelmoraAudioProcessor::getTriggers() noexcept { return *parts->triggers; }

MidiCapture& VelmoraAudioProcessor::getMidiCapture() noexcept { return *parts->capture; }

HostParameters& VelmoraAudioProcessor::getHostParameters() noexcept { return *parts->hostParameters; }

const MidiLearnSlot& VelmoraAudioProcessor::getControllerLearn() const noexcept
{
    return parts->liveInput.controllerLearn;
}

// Takes no lock: a caller that reads the rack document holds getRackLock() while it does, as
// RackSaveScope does.
ProcessorRacks& VelmoraAudioProcessor::getRacks() noexcept { return parts->rackSet; }

const ProcessorRacks& VelmoraAudioProcessor::getRacks() const noexcept { return parts->rackSet; }

NoteEngine& VelmoraAudioProcessor::getNoteEngine() noexcept { return parts->noteEngine; }

// The rate last given to prepareToPlay, stored as it came. An offline render does not change it:
// at 96000 in a 48000 session this still gives 48000. The render itself falls back to 44100 when
// the value is not above zero, so callers must expect that case too.
double VelmoraAudioProcessor::getCurrentSampleRate() const noexcept { return parts->currentSampleRate.load(); }

ProcessorMetronome& VelmoraAudioProcessor::getMetronome() noexcept { return parts->metronome; }

ScopeCapture& VelmoraAudioProcessor::getScopeCapture() noexcept { return parts->scopeCapture; }

// Only raises a flag, so it neither waits nor takes a lock; several calls before the flag is taken
// count as one.
void VelmoraAudioProcessor::requestPanic() noexcept { parts->requests.panicPending.store (true); }

VoiceInput& VelmoraAudioProcessor::getVoiceInput() noexcept { return *parts->voiceInput; }

VoiceKitShots& VelmoraAudioProcessor::getVoiceKitShots() noexcept { return parts->voiceKitShots; }

OutputSettingsCopy& VelmoraAudioProcessor::getOutputCopies() noexcept { return parts->outputCopies; }

RollHost& VelmoraAudioProcessor::getRollHost() noexcept { return parts->rollHost; }

// Read-only for callers; prepareToPlay resets these notes under the render lock.
const HeldInputNotes& VelmoraAudioProcessor::getHeldInputNotes() const noexcept { return parts->heldInputNotes; }

ProcessorPreview& VelmoraAudioProcessor::getPreviewControl() noexcept { return parts->previewControl; }

InstanceLinks& VelmoraAudioProcessor::getInstanceLinks() noexcept { return *parts->instanceLinks; }

// The slot is passed on as given, with no range check at this level.
float VelmoraAudioProcessor::getBuiltInLaneParameter (int slot) const noexcept
{
    return parts->laneAutomation.getBuiltInParameter (slot);
}

// Stored separately from the sample rate, so reading both may pair an old value with a new one
// while prepareToPlay runs.
int VelmoraAudioProcessor::getCurrentBlockSize() const noexcept { return parts->currentBlockSize.load(); }

bool VelmoraAudioProcessor::getBitwigPerNote() const noexcept
{
    return parts->scrivetState.settings.bitwigPerNote.load();
}

const BlockCounters& VelmoraAudioProcessor::getBlockCounters() const noexcept { return parts->pipeline.getCounters(); }

} // namespace velmora::processor
