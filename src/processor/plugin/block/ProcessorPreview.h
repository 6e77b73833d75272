#pragma once

#include "processor/plugin/shell/ProcessorSharedState.h"

#include "model/notes/sequence/NoteSequence.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <vector>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/**
    The message-thread side of the processor's own playback: previews of a note list (the editor's auditions,
    the chord tool, extension panels), the internal clock's start and stop by hand, and the merged sequence of
    the pattern with a tool window's live result laid over it. The block plays them (choosing the sequence,
    wrapping or ending the preview and moving the clock); a preview's range reaches it as one published record.

    Every operation runs on the message thread.
*/
class ProcessorPreview
{
public:
    using NoteList = NoteSequence::NoteList;

    /** Who owns a running preview: the editor (the only kind that leaves trace lines), the chord tool or an
        extension panel.
    */
    enum Kind
    {
        editorKind = 0,
        chordToolKind = 1,
        extensionKind = 3
    };

    /** What the preview works on; every reference outlives this object. */
    struct Links
    {
        PreviewPlayback& preview;
        NoteSequence& previewSequence;
        NoteSequence& mergedSequence;
        NoteSequence& mainSequence;
        NoteSequence& arrangementSequence;
        const std::atomic<bool>& hostPlaying;
        const std::atomic<bool>& arrangementPlaybackActive;
        std::atomic<int>& clockStartedByTrigger;
        std::atomic<double>& internalPlayStart;
    };

    explicit ProcessorPreview (Links linksToUse) noexcept
        : links (linksToUse)
    {
    }

    //==============================================================================
    /** Plays a copy of the notes from startBeat for lengthBeats (at least 0.25) on the internal clock. False when
        the list is empty, the host transport plays, or audio recording is on and no preview runs.
    */
    bool startPreview (const NoteList& notes, double startBeat, double lengthBeats, bool loops, int kind);

    /** Stops the running preview when kind is negative (any) or its own kind. */
    void stopPreview (int kind);

    /** Replaces the running preview's notes and range without restarting it; false when the list is empty, no
        preview runs or kind is not the running one's.
    */
    bool updatePreviewNotes (const NoteList& notes, double startBeat, double lengthBeats, int kind);

    /** Starts the internal clock at beat, or stops it (ending a preview) when it runs. */
    void togglePreviewPlayback (double beat);

    /** Stops the internal clock when it runs; ends the preview in every case. */
    void stopLocalPlayback();

    //==============================================================================
    /** Builds and publishes the merged sequence: the source's notes (the first arrangement sequence while the
        arrangement plays, else the main sequence) with the overlay notes added under stable ids. An overlay
        that gives the same merge as last time writes nothing.
    */
    void setMergedPreviewNotes (const NoteList& overlay);

    /** Rebuilds the merge from the stored overlay when its source changed (the editor's timer). */
    void refreshMergedPreview();

    /** Ends the merged preview and forgets its overlay (a tool closed). */
    void clearPendingPreviewNotes();

    //==============================================================================
    bool isPreviewActive() const noexcept { return links.preview.record.current().previewActive; }
    bool isMergedPreviewActive() const noexcept { return links.preview.mergedPreviewActive.load(); }
    int getPreviewKind() const noexcept { return previewKind; }

    /** A preview plays on the internal clock and its kind is 2 or 3 (isPreviewPlayingOfKind2or3), or 1 to 3
        (isOtherPreviewPlaying): another owner than the editor plays one.
    */
    bool isPreviewPlayingOfKind2or3() const noexcept { return isPlayingOfKinds (2, 3); }
    bool isOtherPreviewPlaying() const noexcept { return isPlayingOfKinds (1, 3); }
    PreviewRecord getRecord() const noexcept { return links.preview.record.current(); }

    /** Audio recording blocks new previews; turning it on ends the running one. */
    void setAudioRecording (bool on);

    /** Appends "HH:MM:SS" + text as one CR LF line to the load breadcrumb log; failures are ignored. */
    static void writeLoadBreadcrumb (const juce::String& text);

    /** The overlay's ids and the merge signature for the given overlay and source (the merged notes in out). */
    static std::uint64_t buildMerge (const NoteList& source, const NoteList& overlay, std::uint64_t sourceVersion,
                                     bool arrangementSource, NoteList& out);

private:
    void publish (bool active);
    bool isPlayingOfKinds (int lowest, int highest) const noexcept
    {
        return isPreviewActive() && links.preview.previewStarted.load() && previewKind >= lowest
               && previewKind <= highest;
    }
    NoteList previewCopies (const NoteList& notes) const;
    NoteSequence& mergeSource() const noexcept;

    Links links;
    int previewKind = 0;
    bool audioRecording = false;

    // The merged preview.
    NoteList overlayNotes;
    bool sourceIsArrangement = false;
    std::uint64_t sourceVersion = 0;
    std::uint64_t signature = 0;

    JUCE_DECLARE_NON_COPYABLE (ProcessorPreview)
};

} // namespace velmora::processor
