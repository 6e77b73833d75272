#pragma once

#include "model/notes/sequence/NoteSequence.h"
#include "processor/plugin/shell/InstanceRegistry.h"

#include <juce_core/juce_core.h>

#include <set>

#include "processor/ProcessorNamespace.h"

namespace velmora::model
{
class Arrangement;
} // namespace velmora::model

namespace velmora::processor
{

/**
    What the roll's Layers card and ghost notes ask of the processor: the registry the instance is listed in and
    its identity there, the arrangement with the open pattern, the saved ghost mode and hidden patterns, and the
    links to other instances (edit their notes here, play through their synth).

    The processor's roll host hands one out (RollPatterns::getLayerSource); a bare roll has none. Message thread only.
*/
class RollLayerSource
{
public:
    using Id = InstanceRegistry::Id;

    virtual ~RollLayerSource() = default;

    virtual InstanceRegistry& getRegistry() = 0;
    virtual Id getInstanceId() const = 0;

    /** True in the standalone application (one instance, no name line). */
    virtual bool isStandaloneBuild() const = 0;

    virtual model::Arrangement& getArrangement() = 0;
    virtual int getCurrentPatternId() const = 0;

    /** Tells the owner that the arrangement changed (the playback schedule is rebuilt from it). */
    virtual void arrangementEdited() = 0;

    /** 0 Song, 1 Beats, 2 Off; saved as "ghMode". */
    virtual int getGhostMode() const = 0;
    virtual void setGhostMode (int mode) = 0;

    /** The ids of the patterns whose ghosts are hidden; saved as "ghHide". */
    virtual std::set<int> getGhostHiddenPatterns() const = 0;
    virtual void setGhostHiddenPatterns (const std::set<int>& ids) = 0;

    /** The instance whose notes this one edits (none: nullptr), and the one whose synth it plays. */
    virtual Id getLinkEditTarget() const = 0;
    virtual Id getSynthSource() const = 0;

    /** Link operations; an instance no longer registered changes nothing. */
    virtual void startLinkEdit (Id other) = 0;
    virtual void stopLinkEdit() = 0;
    virtual void useOtherSynth (Id other) = 0;
    virtual void restoreOwnSynth() = 0;

    /** Reads and clears the flag set when the last link was refused (the other already links back). */
    virtual bool takeRefusedLink() = 0;

    /** Writes the edited notes back to the link-edit target when they changed. */
    virtual void pushLinkEditBack() = 0;

    /** This instance's own notes from before the link edit; empty while none runs. */
    virtual NoteSequence::NoteList getOwnNotesBackup() const = 0;

    /** The instance's display name, saved with the Scrivet. */
    virtual void setInstanceDisplayName (const juce::String& name) = 0;
};

} // namespace velmora::processor
