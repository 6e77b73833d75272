#pragma once

#include "processor/plugin/sides/RollLayerSource.h"

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

class VelmoraAudioProcessor;

/** The processor's RollLayerSource: its document's arrangement and ghost settings, the process's instance
    registry and its InstanceLinks. Owned by the processor's roll host. Message thread only.
*/
class ProcessorLayerSource final : public RollLayerSource
{
public:
    explicit ProcessorLayerSource (VelmoraAudioProcessor& owner) noexcept
        : processor (owner)
    {
    }

    InstanceRegistry& getRegistry() override;
    Id getInstanceId() const override;
    bool isStandaloneBuild() const override;

    model::Arrangement& getArrangement() override;
    int getCurrentPatternId() const override;
    void arrangementEdited() override;

    int getGhostMode() const override;
    void setGhostMode (int mode) override;
    std::set<int> getGhostHiddenPatterns() const override;
    void setGhostHiddenPatterns (const std::set<int>& ids) override;

    Id getLinkEditTarget() const override;
    Id getSynthSource() const override;
    void startLinkEdit (Id other) override;
    void stopLinkEdit() override;
    void useOtherSynth (Id other) override;
    void restoreOwnSynth() override;
    bool takeRefusedLink() override;
    void pushLinkEditBack() override;
    NoteSequence::NoteList getOwnNotesBackup() const override;
    void setInstanceDisplayName (const juce::String& name) override;

private:
    /** The processor registered under that id, or null when the registry no longer holds it. */
    static VelmoraAudioProcessor* registeredProcessor (Id instance);

    VelmoraAudioProcessor& processor;
};

} // namespace velmora::processor
