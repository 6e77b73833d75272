#pragma once

#include "model/arrangement/Arrangement.h"
#include "model/arrangement/ArrangementXml.h"
#include "model/notes/sequence/NoteSequence.h"
#include "processor/plugin/state/ArrangementPlaybackSource.h"
#include "processor/plugin/state/ArrangementSnapshot.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

class VelmoraAudioProcessor;

/** The processor's live Scrivet: the note sequences, the arrangement with its playlist view state, the snapshot of
    the arrangement that saves use, the rebuild of the two arrangement playback sequences, and the state read and
    write. One per processor, which hands it out with `getDocument()`.

    The sequences are the main sequence (the main pattern's notes), the preview and merged-overlay sequences of
    the own clock, and the arrangement playback's note and trigger sequences. The audio thread reads them only
    through their published snapshots; everything else here runs on the message thread, or on a host's thread
    inside a `notestore::NoteSequenceRestoreScope` while it restores the state (the edit entry points check it).
    A save on a host thread writes the cached arrangement element (see docs/architecture.md).
*/
class VelmoraDocument
{
public:
    explicit VelmoraDocument (VelmoraAudioProcessor& owner);
    ~VelmoraDocument();

    //==============================================================================
    NoteSequence& getMainSequence() noexcept { return mainSequence; }
    NoteSequence& getPreviewSequence() noexcept { return previewSequence; }
    NoteSequence& getMergedSequence() noexcept { return mergedSequence; }
    NoteSequence& getArrangementSequence() noexcept { return arrangementSequence; }
    NoteSequence& getArrangementTriggerSequence() noexcept { return arrangementTriggerSequence; }
    Arrangement& getArrangement() noexcept { return arrangement; }

    //==============================================================================
    // The saved state (VelmoraDocument.cpp).
    /** Reads a state block; false with a short message, leaving the processor unchanged, when it is not a usable
        state. The host's thread may call it inside a NoteSequenceRestoreScope; the parts that belong to the
        message thread are posted there.
    */
    bool loadStateBlock (const void* data, int sizeInBytes, juce::String& error);
    /** Writes the state block (the MIDI ports' names first). Any thread, under the processor's lifetime guard. */
    void writeStateBlock (juce::MemoryBlock& destData);

    void beginScrivetRevision (const juce::String& kind);
    void endScrivetRevision (bool commit);
    void markScrivetSaved();

    //==============================================================================
    // The arrangement element and the snapshot of it that saves use (VelmoraDocumentArrangement.cpp).
    /** A new `Arrangement` element of the live model. Message thread. */
    std::unique_ptr<juce::XmlElement> writeArrangementXml() const;
    ArrangementSnapshot buildArrangementSnapshot() const;
    ArrangementSnapshot copyArrangementSnapshot() const;
    void storeArrangementSnapshot (const ArrangementSnapshot& snapshot);
    bool hasArrangementSnapshot() const;
    void resetArrangementSnapshot();
    std::uint64_t computeArrangementSignature() const;

    /** Rebuilds the cached snapshot when the signature moved, or always with force. Message thread. */
    void refreshArrangementSnapshot (bool force);

    /** The `Arrangement` element a save writes: built now on the message thread, else the cached one, else
        the one last read or built (asking the message thread for a fresh snapshot).
    */
    std::unique_ptr<juce::XmlElement> arrangementElementForSave();

    /** The playlist window's saved values; setting them empties the snapshot. Message thread. */
    const PlaylistViewState& getPlaylistViewState() const noexcept { return playlistView; }
    void setPlaylistViewState (const PlaylistViewState& view);
    void setGhostHiddenPatterns (const std::set<int>& ids);
    std::set<int> getGhostHiddenPatterns() const { return playlistView.hiddenGhostPatterns; }
    /** The pop-out playlist window's bounds ("plWin"): stored and read under the playlist window's spin lock,
        which the state writer takes too (21 quick tries, then a yield between tries). Any thread may read them.
    */
    void setPlaylistWindowBounds (juce::Rectangle<int> bounds);
    juce::Rectangle<int> getPlaylistWindowBounds() const noexcept;
    bool hasArrangementClips() const noexcept;

    //==============================================================================
    // What plays: the main sequence, the roll's pattern with its trigger patterns, or the whole playlist, and the
    // rebuild of the two arrangement sequences (VelmoraDocumentPlayback.cpp). Message thread.
    /** True when the playlist plays nothing but the main pattern once from beat 0 (or holds no clip at all). */
    bool hasPlainArrangement();
    bool wantsArrangementPlayback() { return ! hasPlainArrangement() || playlistView.pick; }
    /** Decides whether playback follows the playlist, then rebuilds the arrangement playback. */
    void updatePlaybackSource();
    /** Refills the arrangement sequences when what they play changed; a cheap check when nothing did. */
    void rebuildArrangementPlayback();
    /** The distinct patterns (in cue order) of the enabled trigger cues, other than the roll's pattern. */
    std::vector<int> collectTriggerPatternIds() const;
    /** The trigger cues moved to where their patterns sit in the playback sequence. */
    std::vector<TriggerBakeCue> cuesForPlayback();
    /** Makes sure a pattern plays the main sequence. */
    void ensureDefaultPattern();
    /** The notes an export renders: the main sequence's, or in song mode the playlist flattened. */
    NoteSequence::NoteList getNotesForExport();
    /** After a state read: the cues that play one note's gesture find their note again; publishes on a change. */
    void resyncGestureNotes();

    /** The pattern the roll shows, and the editor's song flag (it asks for the playlist when "plSrc" does not). */
    int getCurrentPatternId() const noexcept { return playbackRebuild.currentPatternId; }
    void setCurrentPatternId (int patternId) noexcept { playbackRebuild.currentPatternId = patternId; }
    const std::map<int, double>& getPatternOffsets() const noexcept { return playbackRebuild.patternOffsets; }
    PlaybackLinks& getPlaybackLinks() noexcept { return playbackRebuild.links; }

    void setStateSwitchingPaused (bool paused) noexcept { playbackRebuild.stateSwitchingPaused = paused; }
    bool isStateSwitchingPaused() const noexcept { return playbackRebuild.stateSwitchingPaused; }
    int getLastAppliedState() const noexcept { return playbackRebuild.lastAppliedStateId; }
    void setLastAppliedState (int stateId) noexcept { playbackRebuild.lastAppliedStateId = stateId; }
    void clearLastAppliedState() noexcept { playbackRebuild.lastAppliedStateId = 0; }

    /** True the first time it is asked (message thread): the first editor of this instance may apply the default
        template, a reopened one never does. */
    bool takeDefaultTemplateTurn() noexcept { return ! std::exchange (defaultTemplateTaken, true); }

    //==============================================================================
    /** Starts the 100 ms timer that refreshes the snapshot and hands the audio thread's requests over (the
        processor calls it once it is built, when a message manager exists). */
    void startTimer();
    /** Stops the timer and cancels the posted refreshes (the processor's destructor, before its parts go). */
    void stopTimerAndAsyncs();

private:
    class ArrSaveTimer;
    class RefreshAsync;
    class PlaybackSourceAsync;

    void readArrangementElement (const juce::XmlElement* element);
    void storePlaylistWindowBounds (const PlaylistViewState& view) noexcept;
    /** Asks the message thread for a forced snapshot refresh. */
    void postSnapshotRefresh();
    /** After a state read, on the message thread: the roll's pattern, the read cues, and the playback source. */
    void adoptReadPlayback();

    VelmoraAudioProcessor& processor;

    // The sequences, in the order they were always made: the preview and merged-overlay sequences, the main one.
    NoteSequence previewSequence;
    NoteSequence mergedSequence;
    NoteSequence mainSequence;

    // The arrangement, its sequences, and the snapshot of it that a message-thread timer keeps for saving.
    Arrangement arrangement;
    NoteSequence arrangementSequence;
    NoteSequence arrangementTriggerSequence;
    PlaylistViewState playlistView;
    // The copy of the view's "plWin" bounds that the spin lock guards (kept equal to the view's)
    mutable std::atomic<int> playlistBoundsLock { 0 };
    juce::Rectangle<int> playlistWindowBounds;
    mutable juce::CriticalSection snapshotLock; // guards the two below
    ArrangementSnapshot arrangementSnapshot;
    std::unique_ptr<juce::XmlElement> lastArrangementElement; // last read or built; never null
    std::atomic<bool> arrangementLoading { false };
    PlaybackRebuildState playbackRebuild; // message thread only
    bool defaultTemplateTaken = false; // message thread only

    std::unique_ptr<ArrSaveTimer> arrSaveTimer;
    std::unique_ptr<RefreshAsync> refreshAsync;
    std::unique_ptr<PlaybackSourceAsync> playbackSourceAsync;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelmoraDocument)
};

} // namespace velmora::processor
