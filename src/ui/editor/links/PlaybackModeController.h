#pragma once

#include <juce_core/juce_core.h>

#include "ui/editor/header/TimelineCursor.h"
#include "ui/editor/links/PlayheadFollower.h"
#include "ui/roll/playback/RollPlayback.h"

#include <optional>

#include "ui/UiNamespace.h"

namespace velmora::model
{
class Arrangement;
class NoteSequence;
} // namespace velmora::model

namespace velmora::ui
{

/** The editor's playback mode and its edited pattern.

    The processor's own playback plays either the pattern the roll shows (pattern mode, 0) or the playlist's
    timeline with every clip (timeline mode, 1). Switching restarts a running own playback at the place in the
    new mode that matches what the roll shows. While the host's transport plays the mode is held on the
    timeline, and a switch only chooses whether pattern mode comes back when the host stops.

    Selecting a pattern makes it the edited one: the roll shows its notes at a timeline offset, with its loop.

    Nothing here changes the arrangement, so none of it is an undo step. Message thread only; the processor
    stores what its audio thread reads atomically.
*/
class PlaybackModeController
{
public:
    static constexpr int patternMode = TimelineCursor::patternSource;
    static constexpr int timelineMode = TimelineCursor::timelineSource;

    /** What the controller asks of the processor. */
    class Processor
    {
    public:
        virtual ~Processor() = default;

        virtual Arrangement& getArrangement() = 0;

        /** True while the processor's own playback (not the host's) runs. */
        virtual bool isOwnPlaybackRunning() = 0;

        /** Stops the own playback when it runs (ending an internal preview); otherwise starts it at beat. */
        virtual void togglePreviewPlayback (double beat) = 0;

        /** Stores "plSrc" (1 timeline, 0 pattern) and "plPick" (the timeline was chosen). */
        virtual void storePlaybackSource (int source) = 0;
        virtual void storeTimelinePick (bool picked) = 0;
        virtual bool isTimelinePicked() = 0;

        /** True when the playlist plays no more than the main pattern once from beat 0. */
        virtual bool hasPlainArrangement() = 0;

        /** Decides again what the processor's playback follows. */
        virtual void updatePlaybackSource() = 0;

        /** The processor's copy of whether the host's transport holds the timeline. */
        virtual void setHostTimeline (bool held) = 0;

        /** The pattern the processor treats as the edited one. */
        virtual void setActivePattern (int patternId) = 0;
    };

    /** A pattern's loop as the roll takes it. */
    using RollLoop = RollPatternLoop;

    /** What the controller asks of the window: the roll, the playlist and the editor itself. */
    class Window
    {
    public:
        virtual ~Window() = default;

        /** The store the roll shows and the timeline beat at which its beat 0 sits. */
        virtual NoteSequence* getShownSequence() = 0;
        virtual double getShownOffset() = 0;

        /** Hands a store and its offset to the roll; the roll ends the transient edits of the old one first. */
        virtual void showSequence (NoteSequence& sequence, double offset) = 0;

        virtual void setRollLoop (const RollLoop& loop) = 0;
        virtual void setTriggerPatternMark (bool isTrigger) = 0;

        /** The roll's TIMELINE | PATTERN switch: which side shows as chosen. */
        virtual void setTimelineSwitch (bool timelineShown) = 0;

        virtual void showRollStatus (const juce::String& text, int durationMs) = 0;

        /** The roll's shown playhead, a beat of the shown pattern. */
        virtual double getShownPlayheadBeat() = 0;

        /** Where pattern playback starts: the roll's play cursor, or the start of its loop (the ruler's time
            selection) when the loop is on and the cursor lies outside it.
        */
        virtual double getPlayStartBeat() = 0;

        virtual void repaintRoll() = 0;
        virtual void repaintPlaylist() = 0;
        virtual void repaintEditor() = 0;
    };

    PlaybackModeController (Processor& processorToUse, Window& windowToUse) noexcept
        : processor (processorToUse)
        , window (windowToUse)
    {
    }

    //==============================================================================
    /** Toggles the mode (or, while the host holds the timeline, what comes back at the host's stop) and
        restarts a running own playback in the new mode. Nothing happens while no track holds a clip.
    */
    void setPlaybackMode();

    /** The timeline beat at which a beat of the edited pattern plays: through the first unmuted clip of that
        pattern that covers it, preferring a clip placed at the roll's offset. None when no clip covers it.
    */
    std::optional<double> patternBeatToTimeline (double patternBeat);

    /** The timeline cursor moves to the beat (live while playing), and the beat of the edited pattern under it is
        returned (TimelineCursor::patternBeatAt). None when no clip of the pattern answers there (the pattern is
        silent at that beat) or when not playing.
    */
    std::optional<double> patternPositionAt (double timelineBeat, bool playing = true);

    /** True when the roll follows the timeline through the edited pattern's clips: timeline mode, a timeline
        worth playing, and the arrangement playing.
    */
    bool followsTimeline (bool arrangementPlays);

    /** Makes the pattern with that id the edited one and shows it in the roll at the offset (a timeline beat).
        An unknown id changes nothing.
    */
    void selectPattern (int patternId, double offset);

    /** The roll's loop as it is now goes into the edited pattern's loop record (which the state saves), so that
        the pattern opens with it again; true when the record changed. Not an undo step.
    */
    bool rollLoopChanged (const RollLoop& loop);

    //==============================================================================
    /** The mode a new editor or a reloaded state starts in: the timeline when "plSrc" is 1, or when it is not
        set (-1) and the docked playlist shows.
    */
    static int initialMode (int storedSource, bool playlistVisible) noexcept;

    /** After the processor's state was reloaded: the start beat goes back to 0 and the mode is chosen anew. */
    void resetAfterStateLoad (int storedSource, bool playlistVisible) noexcept;

    /** The roll's TIMELINE | PATTERN switch was clicked (wanted: TIMELINE). With no clip at all it says so
        and returns false (the editor then opens the playlist); otherwise it switches when the wanted side is not
        the current one, and returns true.
    */
    bool requestTimelinePlayback (bool wanted);

    /** What the editor's timer reads each tick. */
    struct TickInputs
    {
        bool hostPlaying = false;
        bool ownPlaying = false;
    };

    /** One tick of the timer's host rule: while the host plays (and the own playback does not) with a
        timeline worth playing, the mode is held on the timeline; when that ends, pattern mode comes back when it
        was chosen meanwhile. Then "plSrc" is stored and the playback source decided.
    */
    void timerTick (const TickInputs& in);

    /** The roll's start marker moved: in timeline mode with a timeline worth playing it maps to a new start
        beat (and a running own playback restarts there); otherwise, or when it maps to no clip, pattern mode.
        Returns the new start beat when there is one.
    */
    std::optional<double> startMarkerMoved (double markerBeat);

    /** A timeline position picked in the playlist: timeline mode from there (a running playback restarts). */
    void timelinePositionPicked (double beat);

    //==============================================================================
    int getMode() const noexcept { return cursor.source; }
    void setMode (int newMode) noexcept { cursor.source = newMode == timelineMode ? timelineMode : patternMode; }

    /** The playback source (the mode) and the timeline playhead the timer last handed over. */
    const TimelineCursor& getTimelineCursor() const noexcept { return cursor; }

    double getTimelineStartBeat() const noexcept { return timelineStartBeat; }

    /** Never below 0; a beat that is not finite is ignored. */
    void setTimelineStartBeat (double beat) noexcept;

    int getEditedPatternId() const noexcept { return editedPatternId; }
    bool isHostForcedTimeline() const noexcept { return hostForcedTimeline; }
    bool isPatternAfterHostStop() const noexcept { return patternAfterHostStop; }

    /** The roll's playhead between the processor's positions: prediction, wrap and display frames. */
    PlayheadFollower& getPlayheadFollower() noexcept { return playheadFollower; }

    /** The status line's texts. */
    static constexpr const char* timelineText = "Playback: the timeline (every clip)";
    static constexpr const char* patternText = "Playback: the pattern in the roll";
    static constexpr const char* hostTimelineText =
        "DAW playback always plays the timeline  |  PATTERN is for Velmora's own play";
    static constexpr const char* emptyTimelineText =
        "The timeline is empty  |  Click in the Playlist to place this pattern as a clip";
    static constexpr int modeMessageMs = 1600;
    static constexpr int hostMessageMs = 2600;
    static constexpr int editingMessageMs = 1400;

private:
    bool anyTrackHoldsClip();
    bool isTimelineWorthPlaying();
    void restartOwnPlayback (double beat);

    Processor& processor;
    Window& window;

    TimelineCursor cursor; ///< its source is the mode
    double timelineStartBeat = 0.0;
    int editedPatternId = 1;
    bool hostForcedTimeline = false;
    bool patternAfterHostStop = false;
    PlayheadFollower playheadFollower;

    JUCE_DECLARE_NON_COPYABLE (PlaybackModeController)
};

} // namespace velmora::ui
