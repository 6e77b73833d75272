/*
 * Answers the roll's questions about other instances, the arrangement and the ghost display by
 * forwarding to the one processor held by reference, so no state is kept here. Ids are plain
 * processor addresses: one passed in goes through registeredProcessor before it is used as a
 * processor, and the two link-starting methods do nothing when that gives null or this same
 * processor. Callers change the arrangement through the reference they are given, then call
 * arrangementEdited to have it marked and its playback rebuilt.
 */
#include "processor/plugin/sides/ProcessorLayerSource.h"

#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/state/VelmoraDocument.h"

#include "processor/ProcessorNamespace.h"
#include "processor/plugin/shell/InstanceLinks.h"
#include "processor/plugin/state/ScrivetState.h"

namespace velmora::processor
{

VelmoraAudioProcessor* ProcessorLayerSource::registeredProcessor (Id instance)
{
    // The registry's ids are the processors that registered themselves
    if (instance == nullptr || ! getInstanceRegistry().isRegistered (instance))
        return nullptr;

    // The lookup above must come first, because an address the registry does not hold may belong
    // to a processor that is gone. The cast fits because getInstanceId makes ids from a
    // VelmoraAudioProcessor pointer, not from a base class pointer.
    return static_cast<VelmoraAudioProcessor*> (const_cast<void*> (instance));
}

InstanceRegistry& ProcessorLayerSource::getRegistry() { return getInstanceRegistry(); }

RollLayerSource::Id ProcessorLayerSource::getInstanceId() const { return &processor; }

bool ProcessorLayerSource::isStandaloneBuild() const
{
    return processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone;
}

model::Arrangement& ProcessorLayerSource::getArrangement() { return processor.getDocument().getArrangement(); }

int ProcessorLayerSource::getCurrentPatternId() const { return processor.getDocument().getCurrentPatternId(); }

void ProcessorLayerSource::arrangementEdited()
{
    processor.getDocument().getArrangement().markChanged();
    processor.getDocument().rebuildArrangementPlayback();
}

int ProcessorLayerSource::getGhostMode() const
{
    // Clamped on reading as well as on writing, so a stored mode of 5 reads as 2 and a negative
    // one as 0.
    return juce::jlimit (0, 2, processor.getDocument().getPlaylistViewState().ghostMode);
}

void ProcessorLayerSource::setGhostMode (int mode)
{
    // The whole view state is copied, changed and put back, so its other fields keep their values.
    auto view = processor.getDocument().getPlaylistViewState();
    view.ghostMode = juce::jlimit (0, 2, mode);
    processor.getDocument().setPlaylistViewState (view);
}

std::set<int> ProcessorLayerSource::getGhostHiddenPatterns() const
{
    return processor.getDocument().getGhostHiddenPatterns();
}

void ProcessorLayerSource::setGhostHiddenPatterns (const std::set<int>& ids)
{
    processor.getDocument().setGhostHiddenPatterns (ids);
}

RollLayerSource::Id ProcessorLayerSource::getLinkEditTarget() const
{
    return processor.getInstanceLinks().getNotesLinkSource();
}

RollLayerSource::Id ProcessorLayerSource::getSynthSource() const
{
    return processor.getInstanceLinks().getSoundLinkSource();
}

void ProcessorLayerSource::startLinkEdit (Id other)
{
    // A null id, an unknown id or this processor's own id leaves any present link as it was.
    if (auto* target = registeredProcessor (other); target != nullptr && target != &processor)
        processor.getInstanceLinks().linkNotesTo (*target);
}

void ProcessorLayerSource::stopLinkEdit() { processor.getInstanceLinks().endNotesLink(); }

void ProcessorLayerSource::useOtherSynth (Id other)
{
    if (auto* target = registeredProcessor (other); target != nullptr && target != &processor)
        processor.getInstanceLinks().linkSoundTo (*target);
}

void ProcessorLayerSource::restoreOwnSynth() { processor.getInstanceLinks().endSoundLink(); }

// exchange reads and clears the flag in one step, so a refusal is reported once.
bool ProcessorLayerSource::takeRefusedLink() { return processor.getInstanceLinks().refusedLink.exchange (false); }

void ProcessorLayerSource::pushLinkEditBack() { processor.getInstanceLinks().pushWhenChanged(); }

NoteSequence::NoteList ProcessorLayerSource::getOwnNotesBackup() const
{
    return processor.getInstanceLinks().getBackupNotes();
}

void ProcessorLayerSource::setInstanceDisplayName (const juce::String& name)
{
    processor.getScrivetState().setInstanceName (name);
}

} // namespace velmora::processor
