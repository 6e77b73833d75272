/*
 * Lets this instance borrow the notes or the sound of another registered instance and gives its
 * own back when the link ends. Both kinds of link share one backup, which is made by the first
 * link and dropped once neither source is set. Edits to borrowed notes travel back to the source
 * when the main sequence's version differs from linkVersion. The mutex guards the sources, the
 * backup and linkVersion, and is released before notes are pushed to the source or a saved synth
 * is restored.
 */
#include "processor/plugin/shell/InstanceLinks.h"

#include "model/notes/sequence/NoteEdits.h"
#include "processor/plugin/shell/HostParameters.h"
#include "processor/plugin/shell/InstanceRegistry.h"
#include "processor/plugin/shell/MappableParameter.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/state/VelmoraDocument.h"

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace
{
// Null counts as not registered, so callers can pass a link source without testing it first.
bool isRegistered (const VelmoraAudioProcessor* instance)
{
    return instance != nullptr && getInstanceRegistry().isRegistered (instance);
}

// A PLUGIN child in the synth host's saved state is the sign that a plugin is loaded there.
bool hasHostedPlugin (const juce::XmlElement* state)
{
    return state != nullptr && state->getChildByName ("PLUGIN") != nullptr;
}
} // namespace

InstanceLinks::InstanceLinks (VelmoraAudioProcessor& owner)
    : processor (owner)
{
}

InstanceLinks::~InstanceLinks() = default;

const VelmoraAudioProcessor* InstanceLinks::getNotesLinkSource() const
{
    const std::lock_guard<std::recursive_mutex> lock (mutex);
    return notesSource;
}

const VelmoraAudioProcessor* InstanceLinks::getSoundLinkSource() const
{
    const std::lock_guard<std::recursive_mutex> lock (mutex);
    return soundSource;
}

bool InstanceLinks::hasBackup() const
{
    const std::lock_guard<std::recursive_mutex> lock (mutex);
    return backup != nullptr;
}

NoteSequence::NoteList InstanceLinks::getBackupNotes() const
{
    const std::lock_guard<std::recursive_mutex> lock (mutex);
    // The saved notes are handed out only while a notes link runs; otherwise the list is empty.
    return backup != nullptr && backup->hasNotes && notesSource != nullptr ? backup->notes : NoteSequence::NoteList();
}

// The caller must hold the mutex. The backup stays while either link runs, because the other kind
// may still need its half.
void InstanceLinks::dropBackupWhenUnused()
{
    if (backup != nullptr && notesSource == nullptr && soundSource == nullptr)
        backup.reset();
}

//==============================================================================
void InstanceLinks::linkNotesTo (VelmoraAudioProcessor& other)
{
    if (&other == &processor || ! isRegistered (&other))
        return;

    // Two instances may not borrow from each other, so the second link is refused and only
    // refusedLink records it. The other's mutex is free again before this object's own is locked
    // below, so neither is held while waiting for the other.
    if (other.getInstanceLinks().getNotesLinkSource() == &processor)
    {
        refusedLink.store (true);
        return;
    }

    auto copy = other.getDocument().getMainSequence().copyNotes();
    auto& main = processor.getDocument().getMainSequence();

    const std::lock_guard<std::recursive_mutex> lock (mutex);

    if (backup == nullptr)
        backup = std::make_unique<Backup>();

    // Only the first link saves the notes. When moving from one source to another, the main
    // sequence holds borrowed notes, which must not replace the saved ones.
    if (! backup->hasNotes && notesSource == nullptr)
    {
        backup->notes = main.copyNotes();
        backup->hasNotes = true;
    }

    NoteEdits::cancelStateSwitch (main);
    main.pushUndoState();
    main.replaceAllNotes (std::move (copy));

    // Read after the replacement, so that pushWhenChanged does not take the borrowed notes for a
    // local edit.
    linkVersion = main.getVersion();
    notesSource = &other;
}

void InstanceLinks::pushNotesToLinkSource()
{
    VelmoraAudioProcessor* source = nullptr;

    {
        // The pointer is copied out so that the mutex is not held while the source's document is
        // changed.
        const std::lock_guard<std::recursive_mutex> lock (mutex);
        source = notesSource;
    }

    if (! isRegistered (source))
        return;

    auto& main = processor.getDocument().getMainSequence();
    auto& target = source->getDocument().getMainSequence();
    // Pushed before the replacement, so that the source's undo state holds its notes from before.
    target.pushUndoState();
    target.replaceAllNotes (main.copyNotes());

    const std::lock_guard<std::recursive_mutex> lock (mutex);
    // Marks the current notes as handed over; pushWhenChanged stays idle until the version moves
    // again.
    linkVersion = main.getVersion();
}

void InstanceLinks::pushWhenChanged()
{
    {
        const std::lock_guard<std::recursive_mutex> lock (mutex);

        if (notesSource == nullptr || processor.getDocument().getMainSequence().getVersion() == linkVersion)
            return;
    }

    pushNotesToLinkSource();
}

// Ends the notes link but keeps the borrowed notes here, after a last push of changes. The saved
// notes are discarded, unlike in endNotesLink, which puts them back.
void InstanceLinks::finishNotesBorrow()
{
    pushWhenChanged();

    const std::lock_guard<std::recursive_mutex> lock (mutex);

    if (notesSource == nullptr)
        return;

    if (backup != nullptr)
    {
        backup->notes.clear();
        backup->hasNotes = false;
    }

    notesSource = nullptr;
    linkVersion = 0;
    // With a sound link still running the backup survives, since it holds the synth state to
    // return to.
    dropBackupWhenUnused();
}

void InstanceLinks::endNotesLink()
{
    {
        // Only a running notes link has notes to give back: a sound link's backup alone holds none.
        const std::lock_guard<std::recursive_mutex> lock (mutex);

        if (backup == nullptr || ! backup->hasNotes)
            return;
    }

    // Must come before the saved notes return: notesSource is still set, and a later push would
    // overwrite the source with this instance's own notes.
    pushNotesToLinkSource();

    const std::lock_guard<std::recursive_mutex> lock (mutex);

    // Asked again because the mutex was free during the push and the link may have ended
    // meanwhile.
    if (backup == nullptr || ! backup->hasNotes)
        return;

    auto& main = processor.getDocument().getMainSequence();
    // Keeps the borrowed notes reachable through undo.
    main.pushUndoState();
    main.replaceAllNotes (std::move (backup->notes));
    backup->notes.clear();
    backup->hasNotes = false;
    notesSource = nullptr;
    linkVersion = 0;
    dropBackupWhenUnused();
}

// While a link runs the main sequence holds the source's notes, so this instance's own come from
// the backup.
NoteSequence::NoteList InstanceLinks::getNotesForSharing() const
{
    const std::lock_guard<std::recursive_mutex> lock (mutex);

    if (notesSource != nullptr && backup != nullptr && backup->hasNotes)
        return backup->notes;

    return processor.getDocument().getMainSequence().copyNotes();
}

//==============================================================================
void InstanceLinks::restoreSynth (const juce::XmlElement& state, int instrumentSource)
{
    // The instrument source is set ahead of the check below, which decides whether a hosted plugin
    // is loaded at all. With the built-in instrument the old plugin is just unloaded.
    processor.getSoundSources().setInstrumentSource (
        static_cast<VelmoraAudioProcessor::InstrumentSource> (instrumentSource));
    auto& host = processor.getSoundSources().getSynthHost();
    host.unloadPlugin();

    if (! processor.getSoundSources().usesBuiltInInstrument())
    {
        host.markLoadFromLink();
        host.restoreState (state);
    }
}

void InstanceLinks::linkSoundTo (VelmoraAudioProcessor& other)
{
    if (&other == &processor || ! isRegistered (&other))
        return;

    if (other.getInstanceLinks().getSoundLinkSource() == &processor)
    {
        refusedLink.store (true);
        return;
    }

    // Tells the failure path whether this call took the sound backup or found one from an earlier
    // link.
    bool savedNow = false;

    {
        const std::lock_guard<std::recursive_mutex> lock (mutex);

        if (backup == nullptr)
            backup = std::make_unique<Backup>();

        // Saved once, as with the notes: linking to a further source must not save the borrowed
        // sound as this instance's own.
        if (backup->synthState == nullptr)
        {
            savedNow = true;
            backup->synthState = processor.getSoundSources().getSynthHost().saveState();
            backup->instrumentSource = (int) processor.getSoundSources().getInstrumentSource();
            // One entry for each slot, so index i matches slot i on the way back. Macro slots and
            // missing ones keep the default entry.
            backup->mappings.assign ((size_t) VelmoraAudioProcessor::numMappableParameters, {});

            for (int i = 0; i < VelmoraAudioProcessor::numMappableParameters; ++i)
                if (auto* slot = processor.getHostParameters().getMappableParameter (i);
                    slot != nullptr && ! slot->isMacro())
                {
                    const auto binding = slot->getBinding();
                    backup->mappings[(size_t) i] = { binding.mappedIndex, binding.fxSlot, slot->getMappedName() };
                }
        }
    }

    const auto otherState = other.getSoundSources().getSynthHost().saveState();

    // When the other has no hosted plugin, the synth here stays as it is, but the mappings are
    // still copied and the link is made.
    if (hasHostedPlugin (otherState.get()))
    {
        try
        {
            restoreSynth (*otherState, (int) other.getSoundSources().getInstrumentSource());
        }
        catch (...)
        {
            // The link is not made; a backup taken for it alone goes again.
            const std::lock_guard<std::recursive_mutex> lock (mutex);

            // A backup belonging to a sound link that already runs is kept, since endSoundLink
            // needs it.
            if (savedNow && soundSource == nullptr && backup != nullptr)
            {
                backup->synthState.reset();
                backup->mappings.clear();
            }

            dropBackupWhenUnused();
            return;
        }
    }

    // Takes over the other's layout slot by slot: what is mapped there is mapped here, what is not
    // is unmapped here, except for macros.
    for (int i = 0; i < VelmoraAudioProcessor::numMappableParameters; ++i)
    {
        auto* theirs = other.getHostParameters().getMappableParameter (i);
        auto* mine = processor.getHostParameters().getMappableParameter (i);

        if (theirs == nullptr || mine == nullptr)
            continue;

        if (theirs->isMapped())
            processor.getHostParameters().getParameterMapping().mapParameter (i, theirs->getMappedIndex(),
                                                                              theirs->getMappedName(), -1);
        else if (! mine->isMacro())
            processor.getHostParameters().getParameterMapping().unmapParameter (i);
    }

    const std::lock_guard<std::recursive_mutex> lock (mutex);
    // Set last, so that a failed restore above returns without a new link.
    soundSource = &other;
}

void InstanceLinks::endSoundLink()
{
    std::unique_ptr<juce::XmlElement> state;
    std::vector<SavedMapping> mappings;
    int instrumentSource = 0;

    {
        const std::lock_guard<std::recursive_mutex> lock (mutex);

        if (backup == nullptr || backup->synthState == nullptr)
            return;

        // Everything needed is moved out and the link cleared under the mutex, so the slow part
        // below works on local data. An emptied synthState also makes a second call return early.
        state = std::move (backup->synthState);
        mappings = std::move (backup->mappings);
        backup->mappings.clear();
        instrumentSource = backup->instrumentSource;
        soundSource = nullptr;
        dropBackupWhenUnused();
    }

    // An exception ends here, so that the mappings below are given back even when the synth could
    // not be restored.
    try
    {
        restoreSynth (*state, instrumentSource);
    }
    catch (...)
    {
    }

    for (int i = 0; i < (int) mappings.size(); ++i)
    {
        auto* slot = processor.getHostParameters().getMappableParameter (i);

        if (slot == nullptr)
            continue;

        const auto& saved = mappings[(size_t) i];

        // The slot had no mapping when the link was made, so one taken from the source is removed;
        // macros are left alone.
        if (saved.index == MappableParameter::noMapping)
        {
            if (! slot->isMacro())
                processor.getHostParameters().getParameterMapping().unmapParameter (i);
        }
        else
            processor.getHostParameters().getParameterMapping().mapParameter (i, saved.index, saved.name, saved.fxSlot);
    }
}

//==============================================================================
void InstanceLinks::instanceRemoved (const void* instance)
{
    const VelmoraAudioProcessor* sound = nullptr;
    const VelmoraAudioProcessor* notes = nullptr;

    {
        // Copied first because the calls below lock the mutex themselves and clear these fields.
        const std::lock_guard<std::recursive_mutex> lock (mutex);
        sound = soundSource;
        notes = notesSource;
    }

    if (instance != nullptr && instance == sound)
        endSoundLink();

    // The same instance can be the source of both links, so both are tested. If it has already
    // left the registry, the push inside endNotesLink does nothing and only the saved notes come
    // back.
    if (instance != nullptr && instance == notes)
        endNotesLink();
}

} // namespace velmora::processor
