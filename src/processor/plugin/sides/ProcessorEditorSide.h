/*
 * Declares the one concrete EditorSide, through which the window reaches the processor without
 * including its class. It holds nothing but a reference to the processor, so it has no state to
 * keep in step and the answers are as current as the processor's own. The thread rules of
 * EditorSide apply unchanged, since nothing is locked or posted here. A new pure virtual method in
 * EditorSide must be overridden here too, or the processor can no longer create this object.
 */
#pragma once

#include "processor/plugin/sides/EditorSide.h"

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

class VelmoraAudioProcessor;

/** The processor's side of the editor's EditorSide: answers from the processor's block values and runs its
    commands. Owned by the processor. */
class ProcessorEditorSide final : public EditorSide
{
public:
    // Only binds the reference and calls nothing on the owner, so it may run while the owner is
    // still being constructed. The other methods need the owner's parts to exist.
    explicit ProcessorEditorSide (VelmoraAudioProcessor& owner) noexcept
        : processor (owner)
    {
    }

    juce::AudioProcessor& getAudioProcessor() override;
    VelmoraDocument& getDocument() override;
    engine::InstanceSettings& getSettings() override;
    ScrivetState& getScrivetState() override;
    SoundSources& getSoundSources() override;
    ProcessorRacks& getRacks() override;
    ProcessorTransport& getTransport() override;
    MidiIo& getMidiIo() override;
    MidiCapture& getMidiCapture() override;
    ProcessorTriggers& getTriggers() override;
    VoiceInput& getVoiceInput() override;
    VoiceKitShots& getVoiceKitShots() override;
    ProcessorMetronome& getMetronome() override;
    std::atomic<bool>& getOutputMute() override;
    void scaleTriggerCueTimes (double factor) override;
    ScopeCapture& getScopeCapture() override;
    ProcessorPreview& getPreviewControl() override;
    engine::NoteEngine& getNoteEngine() override;
    OutputSettingsCopy& getOutputCopies() override;
    RollHost& getRollHost() override;
    std::unique_ptr<LoomworkActions> makeLoomworkActions() override;

    // The const on this and the getters below covers this object only: the processor behind the
    // reference stays changeable, which is why getBlockStatistics and reportLatency can reach the
    // same object.
    int getStateReadCount() const override;
    bool reportLatency() override;
    void updateLatency() override;
    HostParameters& getHostParameters() override;
    const DisplayValues& getDisplayValues() const override;
    const ReceivedControls& getReceivedControls() const override;
    int getHeldInputCount() const override;
    MidiMonitorTap& getMidiMonitor() override;
    bool isOutputEnabled() const override;
    double getCurrentSampleRate() const override;
    BlockStatistics& getBlockStatistics() override;
    StageCosts& getStageCosts() override;

    void setOutputEnabled (bool shouldBeEnabled) override;
    void resetToNewScrivet() override;
    // Default arguments follow the type the call is made through, not the object, so this null has
    // to stay equal to the one in EditorSide.
    void applyPendingRackRestore (const juce::XmlElement* expected = nullptr) override;
    bool changeBitwigPerNote (bool on) override;
    void setVoiceBus (int bus) override;
    void switchVoiceOnInHost() override;
    bool switchVoiceOnStandalone (juce::AudioDeviceManager& manager) override;
    void switchVoiceOff() override;
    void installVoiceTracker (double rate) override;
    void sendLatencyTestNote (bool on) override;
    std::optional<MidiPortNotice> guardMidiInputPort (const juce::String& name, bool on,
                                                      MidiPortSelection& selection) override;
    std::optional<MidiPortNotice> guardMidiOutputPort (const juce::String& name, MidiPortSelection& selection) override;
    void applyStateSelectively (const void* data, int sizeInBytes, bool applyNotes, bool applySound, bool addNotesOnly,
                                bool keepLook) override;
    bool isBitwigHost() const override;
    void startTestTone (int numSamples) override;
    bool renderNotesOffline (const juce::File& file, const NoteSequence::NoteList& notes,
                             engine::AudioRenderSettings settings, bool includeEffects,
                             const std::atomic<bool>* cancel) override;
    bool runWaitingRenderWork() override;

    engine::spectral::ScanLayerList& getScanLayers() override;
    std::atomic<bool>& getScanAudioOnly() override;

private:
    // Must outlive this object, which holds since the processor owns it. Being a reference it is
    // never reseated, so the class cannot be assigned.
    VelmoraAudioProcessor& processor;
};

} // namespace velmora::processor
