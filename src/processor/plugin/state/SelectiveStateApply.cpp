/*
 * Loads a state block into the processor in part, by one of three routes: adding its notes
 * straight to the main sequence, handing the untouched block to the state reader, or editing the
 * parsed block against the current state and handing over the result. The last two both end in
 * setStateInformation.
 */
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/state/ScrivetState.h"
#include "processor/plugin/state/SelectiveState.h"
#include "processor/plugin/state/VelmoraDocument.h"

#include "model/notes/text/NotesXml.h"
#include "model/notes/types/NoteLinks.h"

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

void applyStateSelectively (VelmoraAudioProcessor& processor, const void* data, int sizeInBytes, bool applyNotes,
                            bool applySound, bool addNotesOnly, bool keepLook)
{
    if (applyNotes && addNotesOnly)
    {
        // The nested call has applyNotes false, so it cannot enter this branch again. The sound is
        // applied even when the block turns out to have no notes to add.
        if (applySound)
            applyStateSelectively (processor, data, sizeInBytes, false, true, false, keepLook);

        juce::String error;
        const auto root = ScrivetState::parseStateBlock (data, sizeInBytes, error);
        const auto notes = root != nullptr ? savedNotesToAdd (*root, keepLook) : nullptr;

        if (notes == nullptr)
            return;

        // One remapping for the whole paste, so links among the added notes stay among them
        auto& store = processor.getDocument().getMainSequence();
        NoteRemapContext remap;
        remap.store = &store;
        remap.fromOtherStore = true;
        NoteSequence::ScopedBatch batch (store);

        for (auto* element : notes->getChildIterator())
        {
            auto note = noteFromXml (*element);
            // The saved group number is not carried over. This and the link remapping change the
            // local note, so both must come before addNote.
            note.stackGroup = 0;
            remapNoteLinkIds (remap, note);
            store.addNote (note);
        }

        return;
    }

    if (applyNotes && applySound && ! keepLook)
    {
        processor.setStateInformation (data, sizeInBytes);
        return;
    }

    // Saved states come from files: they are read with the capped reader the state reader uses
    juce::String error;
    const auto saved = ScrivetState::parseStateBlock (data, sizeInBytes, error);

    if (saved == nullptr)
    {
        processor.setStateInformation (data, sizeInBytes);
        return;
    }

    juce::MemoryBlock currentBlock;
    processor.getStateInformation (currentBlock);
    const auto current = ScrivetState::parseStateBlock (currentBlock.getData(), (int) currentBlock.getSize(), error);
    // If the current state does not parse, an empty root stands in, and no attributes, kit or
    // macros are copied from it.
    editStateForSelectiveApply (*saved, current != nullptr ? *current : juce::XmlElement ("State"), applyNotes,
                                applySound, keepLook);

    juce::MemoryBlock edited;
    juce::AudioProcessor::copyXmlToBinary (*saved, edited);
    processor.setStateInformation (edited.getData(), (int) edited.getSize());
}

} // namespace velmora::processor
