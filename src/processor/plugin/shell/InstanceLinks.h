#pragma once

#include "model/notes/sequence/NoteSequence.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

class VelmoraAudioProcessor;

/**
    One instance's links to the other instances of the process: a notes link mirrors another instance's main
    pattern into this one (and writes this one's edits back into it), a sound link takes over another instance's
    hosted synth and host-parameter mappings. Both keep a backup of what they replaced and bring it back when
    they end; the backup lives while at least one link does.

    Message thread, except getNotesForSharing (the registry asks it under its own lock) and the notes-link
    operations a state read calls. The link mutex guards the fields and the backup; it is never held while
    another instance's link mutex is taken.
*/
class InstanceLinks
{
public:
    explicit InstanceLinks (VelmoraAudioProcessor& owner);
    ~InstanceLinks();

    void linkNotesTo (VelmoraAudioProcessor& other);
    void endNotesLink();
    void finishNotesBorrow();
    void pushNotesToLinkSource();
    /** pushNotesToLinkSource when this instance's notes moved since they last matched the source. */
    void pushWhenChanged();
    NoteSequence::NoteList getNotesForSharing() const;

    void linkSoundTo (VelmoraAudioProcessor& other);
    void endSoundLink();

    /** The registry's removal listener: a leaving source ends the links that borrow from it. */
    void instanceRemoved (const void* instance);

    const VelmoraAudioProcessor* getNotesLinkSource() const;
    const VelmoraAudioProcessor* getSoundLinkSource() const;
    bool hasBackup() const;

    /** The notes the notes link replaced (this instance's own); empty while no notes link runs. */
    NoteSequence::NoteList getBackupNotes() const;

    /** Set when a link was refused because the other instance already links to this one the same way. */
    std::atomic<bool> refusedLink { false };

private:
    struct SavedMapping
    {
        int index = -1, fxSlot = -1;
        juce::String name;
    };

    struct Backup
    {
        std::unique_ptr<juce::XmlElement> synthState; ///< none: the sound link saved nothing
        int instrumentSource = 0;
        std::vector<SavedMapping> mappings; ///< 128 when synthState is set
        NoteSequence::NoteList notes;
        bool hasNotes = false;
    };

    void dropBackupWhenUnused(); ///< under the link mutex
    void restoreSynth (const juce::XmlElement& state, int instrumentSource);

    VelmoraAudioProcessor& processor;
    mutable std::recursive_mutex mutex;
    std::unique_ptr<Backup> backup;
    VelmoraAudioProcessor* soundSource = nullptr;
    VelmoraAudioProcessor* notesSource = nullptr;
    std::uint64_t linkVersion = 0;

    JUCE_DECLARE_NON_COPYABLE (InstanceLinks)
};

} // namespace velmora::processor
