/*
 * Turns the live arrangement and playlist view into the XML element that a save writes, and
 * rebuilds both from the element a state gives. A save on another thread must not walk the live
 * model, so a copy of the element is cached under snapshotLock; view changes empty it and
 * refreshes build it again. arrangementElementForSave goes from a fresh build to the cached copy,
 * then to the element last read or built. While a read rebuilds the model, arrangementLoading
 * keeps refreshes and fresh builds away from it.
 */
#include "model/notes/sequence/NoteSequenceThread.h"
#include "processor/plugin/state/VelmoraDocument.h"

#include "processor/plugin/shell/MessageThread.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"

#include "processor/ProcessorNamespace.h"
#include "processor/plugin/shell/ProcessorParts.h"

namespace velmora::processor
{

std::unique_ptr<juce::XmlElement> VelmoraDocument::writeArrangementXml() const
{
    return ::velmora::model::writeArrangementXml (arrangement);
}

ArrangementSnapshot VelmoraDocument::buildArrangementSnapshot() const
{
    ArrangementSnapshot snapshot;
    snapshot.boundPatternId = processor.parts->scrivetState.boundPattern.load();

    // If the bound id names no pattern, the loop falls through and bound, the name and isMain keep
    // their defaults.
    for (const auto& pattern : arrangement.patterns)
    {
        if (pattern->id != snapshot.boundPatternId)
            continue;

        snapshot.bound = true;
        snapshot.boundPatternName = pattern->name;
        // Compared by address: the main pattern is the one that plays mainSequence itself,
        // whatever its id.
        snapshot.isMain = pattern->sequence == &mainSequence;
        break;
    }

    snapshot.patternCount = (int) arrangement.patterns.size();

    // A Scrivet that never had a playlist keeps the bare element it has always saved.
    if (isEmptyArrangement (arrangement) && playlistView == PlaylistViewState {})
    {
        snapshot.element = std::make_unique<juce::XmlElement> ("Arrangement");
    }
    else
    {
        // A tool previewing into a pattern's own store leaves the notes it opened with in the save
        const auto held = processor.parts->rollHost.getHeldPatternNotes();
        snapshot.element = ::velmora::model::writeArrangementXml (arrangement, held.get());
        // The window's bounds as the spin lock holds them
        auto view = playlistView;
        const auto bounds = getPlaylistWindowBounds();
        view.windowX = bounds.getX();
        view.windowY = bounds.getY();
        view.windowWidth = bounds.getWidth();
        view.windowHeight = bounds.getHeight();
        writePlaylistViewState (*snapshot.element, view);
    }

    snapshot.signature = computeArrangementSignature();
    return snapshot;
}

ArrangementSnapshot VelmoraDocument::copyArrangementSnapshot() const
{
    const juce::ScopedLock sl (snapshotLock);
    return arrangementSnapshot.clone();
}

void VelmoraDocument::storeArrangementSnapshot (const ArrangementSnapshot& snapshot)
{
    // Both deep copies are made before the lock is taken, so a saving thread doesn't wait for the
    // XML to be cloned.
    auto copy = snapshot.clone();
    auto last = copy.element != nullptr ? std::make_unique<juce::XmlElement> (*copy.element) : nullptr;

    const juce::ScopedLock sl (snapshotLock);
    arrangementSnapshot = std::move (copy);

    // A snapshot without an element leaves the last one in place, because
    // arrangementElementForSave dereferences it unchecked.
    if (last != nullptr)
        std::swap (lastArrangementElement, last);
}

bool VelmoraDocument::hasArrangementSnapshot() const
{
    const juce::ScopedLock sl (snapshotLock);
    return arrangementSnapshot.element != nullptr;
}

void VelmoraDocument::resetArrangementSnapshot()
{
    ArrangementSnapshot empty;
    const juce::ScopedLock sl (snapshotLock);
    // The old snapshot ends up in the local declared before the lock, so its XML is freed after
    // the lock is released. lastArrangementElement stays as the fallback for a save that comes
    // before the next refresh.
    std::swap (arrangementSnapshot, empty);
}

// Takes in the arrangement and the bound pattern id but not the playlist view, so a view change
// has to empty the snapshot instead.
std::uint64_t VelmoraDocument::computeArrangementSignature() const
{
    return ::velmora::processor::computeArrangementSignature (arrangement,
                                                              processor.parts->scrivetState.boundPattern.load());
}

void VelmoraDocument::refreshArrangementSnapshot (bool force)
{
    notestore::assertEditThread();

    if (processor.parts->scrivetState.isLoading() || arrangementLoading.load())
        return;

    bool cached = false;
    std::uint64_t cachedSignature = 0;

    {
        const juce::ScopedLock sl (snapshotLock);
        cached = arrangementSnapshot.element != nullptr;
        cachedSignature = arrangementSnapshot.signature;
    }

    // With a cached signature of 7 and a computed 7, an unforced call stops here; an emptied cache
    // or force rebuilds even though the signatures match.
    if (! force && cached && cachedSignature == computeArrangementSignature())
        return;

    storeArrangementSnapshot (buildArrangementSnapshot());
}

void VelmoraDocument::setPlaylistViewState (const PlaylistViewState& view)
{
    notestore::assertEditThread();

    if (view == playlistView)
        return;

    playlistView = view;
    storePlaylistWindowBounds (view);
    resetArrangementSnapshot();
}

std::unique_ptr<juce::XmlElement> VelmoraDocument::arrangementElementForSave()
{
    if (isMessageThread() && ! arrangementLoading.load())
    {
        auto snapshot = buildArrangementSnapshot();
        storeArrangementSnapshot (snapshot);
        // The store kept its own clone, so this element can be moved out to the caller.
        return std::move (snapshot.element);
    }

    {
        const juce::ScopedLock sl (snapshotLock);

        if (arrangementSnapshot.element != nullptr)
            return std::make_unique<juce::XmlElement> (*arrangementSnapshot.element);
    }

    // No snapshot yet: the live model belongs to the message thread, so this save writes the element last read
    // or built, and the message thread is asked for a fresh snapshot for the next one.
    std::unique_ptr<juce::XmlElement> last;

    {
        const juce::ScopedLock sl (snapshotLock);
        last = std::make_unique<juce::XmlElement> (*lastArrangementElement);
    }

    postSnapshotRefresh();

    return last;
}

void VelmoraDocument::readArrangementElement (const juce::XmlElement* element)
{
    notestore::assertEditThread();
    arrangementLoading.store (true);

    PlaylistViewState view;
    ::velmora::model::readArrangementXml (arrangement, element, mainSequence, view);
    // The view was filled from a default one, so no value of the previous view survives the read.
    playlistView = view;
    storePlaylistWindowBounds (view);
    arrangement.markChanged();

    auto last = element != nullptr ? std::make_unique<juce::XmlElement> (*element)
                                   : std::make_unique<juce::XmlElement> ("Arrangement");

    {
        const juce::ScopedLock sl (snapshotLock);
        std::swap (lastArrangementElement, last);
    }

    // Cleared before the refresh is posted, since a refresh that runs while the flag is set
    // returns without building.
    arrangementLoading.store (false);

    postSnapshotRefresh();
}

} // namespace velmora::processor
