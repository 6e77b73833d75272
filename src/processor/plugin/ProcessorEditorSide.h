/*
 * Lets the editor work against the EditorSide interface while the calls reach the concrete
 * processor. The object holds nothing but a reference to its owner, which the constructor binds
 * and each override uses.
 */
#pragma once

#include "processor/plugin/EditorSide.h"

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

// A forward declaration is enough for the reference member, which keeps the processor's full
// header out of this one.
class VelmoraAudioProcessor;

/** The processor's side of the editor's EditorSide: answers from the processor's block values and runs its
    commands. Owned by the processor. */
class ProcessorEditorSide final : public EditorSide
{
public:
    explicit ProcessorEditorSide (VelmoraAudioProcessor& owner) noexcept
        : processor (owner)
    {
    }

    int getStateReadCount() const override;
    bool reportLatency() override;
    const DisplayValues& getDisplayValues() const override;
    const ReceivedControls& getReceivedControls() const override;
    int getHeldInputCount() const override;
    MidiMonitorTap& getMidiMonitor() override;

    void setOutputEnabled (bool shouldBeEnabled) override;
    void resetToNewScrivet() override;
    void applyPendingRackRestore (const juce::XmlElement* expected = nullptr) override;
    bool changeBitwigPerNote (bool on) override;
    void startTestTone (int numSamples) override;
    bool renderNotesOffline (const juce::File& file, const NoteSequence::NoteList& notes,
                             engine::AudioRenderSettings settings, bool includeEffects,
                             const std::atomic<bool>* cancel) override;

    engine::spectral::ScanLayerList& getScanLayers() override;
    std::atomic<bool>& getScanAudioOnly() override;

private:
    // It cannot be null or rebound, so this object must not be used after the processor is gone.
    VelmoraAudioProcessor& processor;
};

} // namespace velmora::processor
