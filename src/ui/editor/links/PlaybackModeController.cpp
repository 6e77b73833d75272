/*
 * Decides whether playback follows the song timeline or the pattern being edited, and converts
 * positions between the two. The cursor holds the current source. The user's actions flip it,
 * while the timer forces the timeline during host playback and restores the user's choice
 * afterwards. Choices are stored in the processor before it is told to update its playback source,
 * and the window is then told what to show. Selecting a pattern also hands its sequence and loop
 * to the roll, and loop edits come back through rollLoopChanged.
 */
#include "ui/editor/links/PlaybackModeController.h"

#include "model/arrangement/Arrangement.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Absorbs rounding at clip edges, so a beat that falls a hair before a clip's start still counts
// as inside it.
constexpr double coverTolerance = 1.0e-9;
// Wider than the cover tolerance, as it only decides whether a clip is the placement the roll is
// showing.
constexpr double offsetTolerance = 1.0e-6;

// Translates a stored loop into the roll's form. A pattern without a loop gives the default
// RollLoop, whatever its other fields contain.
PlaybackModeController::RollLoop rollLoopOf (const PatternLoop& loop) noexcept
{
    PlaybackModeController::RollLoop roll;

    if (! loop.present)
        return roll;

    roll.start = loop.start;
    roll.handSetEnd = loop.rawEnd;
    roll.endSetByHand = loop.manualEnd;
    roll.off = loop.ghosted;
    roll.repeatCount = loop.count;
    return roll;
}
} // namespace

//==============================================================================
void PlaybackModeController::setPlaybackMode()
{
    // With no clip on any track there is no timeline to switch to, so the call changes nothing.
    if (! anyTrackHoldsClip())
        return;

    if (hostForcedTimeline)
    {
        // The host's transport keeps the timeline; only what comes back at its stop changes.
        patternAfterHostStop = ! patternAfterHostStop;
        window.setTimelineSwitch (! patternAfterHostStop);
        window.repaintRoll();
        window.showRollStatus (patternAfterHostStop ? hostTimelineText : timelineText, hostMessageMs);
        return;
    }

    // Read before the source changes, because the restart below depends on whether playback ran
    // under the old source.
    const bool wasPlaying = processor.isOwnPlaybackRunning();
    cursor.source = cursor.source == timelineMode ? patternMode : timelineMode;
    const bool timeline = cursor.source == timelineMode;

    // The pick and the source are both stored before updatePlaybackSource, so the update works
    // from the new choice.
    processor.storeTimelinePick (timeline);
    processor.storePlaybackSource (cursor.source);
    window.setTimelineSwitch (timeline);
    window.showRollStatus (timeline ? timelineText : patternText, modeMessageMs);
    processor.updatePlaybackSource();

    if (wasPlaying)
    {
        // Going to the timeline, playback continues at the song position of the playhead's beat,
        // or at the timeline's start beat if no clip covers it. Going to the pattern, it starts
        // from the roll's own start position.
        const double start = timeline
                                 ? patternBeatToTimeline (window.getShownPlayheadBeat()).value_or (timelineStartBeat)
                                 : window.getPlayStartBeat();
        restartOwnPlayback (start);
    }

    window.repaintEditor();
}

// Finds where a beat of the edited pattern is heard in the song. A clip at 8 with pattern offset 2
// and length 4 has its placement at 6: pattern beat 3 maps to 9, inside 8 to 12, while beat 1 maps
// to 7 and is not covered. Muted clips are skipped, and no match gives nullopt.
std::optional<double> PlaybackModeController::patternBeatToTimeline (double patternBeat)
{
    if (! std::isfinite (patternBeat))
        return std::nullopt;

    const double rollOffset = window.getShownOffset();
    std::optional<double> firstCovering;

    for (const auto& track : processor.getArrangement().tracks)
    {
        for (const auto& clip : track.clips)
        {
            if (clip.patternId != editedPatternId || clip.muted)
                continue;

            const double placement = clip.start - clip.patternOffset;
            const double t = placement + patternBeat;

            // The end is exclusive, so a beat on the border of two adjoining clips belongs to the
            // later one.
            if (! (clip.start - coverTolerance <= t && t < clip.start + clip.length - coverTolerance))
                continue;

            // A pattern can be placed several times; the placement the roll shows wins over an
            // earlier match.
            if (std::abs (placement - rollOffset) <= offsetTolerance)
                return t;

            if (! firstCovering)
                firstCovering = t;
        }
    }

    return firstCovering;
}

// Stores the position and play state in the cursor before asking it, so the answer belongs to this
// call's beat.
std::optional<double> PlaybackModeController::patternPositionAt (double timelineBeat, bool playing)
{
    cursor.timelineBeat = timelineBeat;
    cursor.playing = playing;
    return cursor.patternBeatAt (editedPatternId, processor.getArrangement());
}

bool PlaybackModeController::followsTimeline (bool arrangementPlays)
{
    return cursor.source == timelineMode && arrangementPlays && ! processor.hasPlainArrangement();
}

// An unknown pattern leaves the current selection as it was, since the checks come before any
// change.
void PlaybackModeController::selectPattern (int patternId, double offset)
{
    auto* pattern = processor.getArrangement().findPattern (patternId);

    // A pattern without a store has nothing the roll could show: treated as no pattern.
    if (pattern == nullptr || pattern->sequence == nullptr)
        return;

    if (! std::isfinite (offset))
        offset = 0.0;

    editedPatternId = patternId;
    processor.setActivePattern (patternId);

    window.setRollLoop (rollLoopOf (pattern->loop));
    window.setTriggerPatternMark (pattern->isTrigger);
    window.repaintRoll();

    // Showing is skipped when the roll already has this sequence at this offset, so selecting the
    // same pattern again does not reload it.
    if (window.getShownSequence() != pattern->sequence || window.getShownOffset() != offset)
        window.showSequence (*pattern->sequence, offset);

    window.showRollStatus ("Editing " + pattern->name, editingMessageMs);
    window.repaintPlaylist();
}

bool PlaybackModeController::rollLoopChanged (const RollLoop& loop)
{
    auto& arrangement = processor.getArrangement();
    auto* pattern = arrangement.findPattern (editedPatternId);

    // An equal loop is not a change. The roll can therefore report the loop it was just given
    // without marking the arrangement as changed, and a pattern without a loop does not gain one
    // from default values.
    if (pattern == nullptr || rollLoopOf (pattern->loop) == loop)
        return false;

    pattern->loop.present = true;
    pattern->loop.start = loop.start;
    pattern->loop.rawEnd = loop.handSetEnd;
    pattern->loop.manualEnd = loop.endSetByHand;
    pattern->loop.ghosted = loop.off;
    pattern->loop.count = loop.repeatCount;
    arrangement.markChanged();
    return true;
}

//==============================================================================
int PlaybackModeController::initialMode (int storedSource, bool playlistVisible) noexcept
{
    // A stored 1 means the timeline and 0 the pattern, whatever is visible. Only a negative value,
    // with no stored choice, falls back on whether the playlist shows.
    return storedSource == 1 || (storedSource < 0 && playlistVisible) ? timelineMode : patternMode;
}

void PlaybackModeController::resetAfterStateLoad (int storedSource, bool playlistVisible) noexcept
{
    timelineStartBeat = 0.0;
    cursor.source = initialMode (storedSource, playlistVisible);
}

// Returns false only if the timeline is wanted and there are no clips. Asking for the mode already
// in force succeeds without a change, so a repeated request does not flip it back.
bool PlaybackModeController::requestTimelinePlayback (bool wanted)
{
    if (wanted && ! anyTrackHoldsClip())
    {
        window.showRollStatus (emptyTimelineText, hostMessageMs);
        return false;
    }

    // While the host forces the timeline, the comparison is with what returns at its stop, since
    // that is all the user can change then.
    const bool current =
        hostForcedTimeline ? ! patternAfterHostStop : cursor.source == timelineMode && isTimelineWorthPlaying();

    if (wanted == current)
        return true;

    if (! wanted || hostForcedTimeline || cursor.source != timelineMode)
    {
        setPlaybackMode();
        return true;
    }

    // Timeline mode already, but the plain playlist plays as the pattern: choosing it makes it play as a song.
    processor.storeTimelinePick (true);
    processor.updatePlaybackSource();
    window.showRollStatus (timelineText, modeMessageMs);
    return true;
}

void PlaybackModeController::timerTick (const TickInputs& in)
{
    // The host takes over only while the program's own playback is stopped, so a preview the user
    // started is not pulled onto the timeline.
    if (in.hostPlaying && ! in.ownPlaying && isTimelineWorthPlaying())
    {
        if (! hostForcedTimeline)
        {
            // The user's choice is remembered on the first tick only; later ticks would see the
            // forced timeline and lose it.
            hostForcedTimeline = true;
            patternAfterHostStop = cursor.source != timelineMode;
            cursor.followTimeline();
        }
        else if (cursor.source != timelineMode)
        {
            // The source was turned to the pattern during host playback, as startMarkerMoved can
            // do. That counts as a wish for after the stop, and the cursor goes back to the
            // timeline for now.
            patternAfterHostStop = true;
            cursor.followTimeline();
        }
    }
    else if (hostForcedTimeline)
    {
        hostForcedTimeline = false;

        if (patternAfterHostStop)
            cursor.source = patternMode;

        patternAfterHostStop = false;
    }

    processor.setHostTimeline (hostForcedTimeline);
    // What is stored is the user's choice, not the forced one: with the pattern due back after the
    // stop, patternMode is stored although the cursor follows the timeline.
    processor.storePlaybackSource (cursor.source == timelineMode && ! patternAfterHostStop ? timelineMode
                                                                                           : patternMode);
    processor.updatePlaybackSource();
}

// Returns the song beat when the marker lies under a clip and the timeline is in use. Otherwise
// playback turns to the pattern, and nullopt tells the caller that no timeline position was set.
std::optional<double> PlaybackModeController::startMarkerMoved (double markerBeat)
{
    if (cursor.source == timelineMode && isTimelineWorthPlaying())
    {
        if (const auto beat = patternBeatToTimeline (markerBeat))
        {
            setTimelineStartBeat (*beat);

            if (processor.isOwnPlaybackRunning())
                restartOwnPlayback (timelineStartBeat);

            return timelineStartBeat;
        }
    }

    cursor.source = patternMode;
    return std::nullopt;
}

void PlaybackModeController::timelinePositionPicked (double beat)
{
    cursor.followTimeline();
    setTimelineStartBeat (beat);

    if (processor.isOwnPlaybackRunning())
        restartOwnPlayback (timelineStartBeat);
}

void PlaybackModeController::setTimelineStartBeat (double beat) noexcept
{
    // NaN and infinity leave the previous beat in place, and a negative beat becomes 0: -2 is
    // stored as 0.
    if (std::isfinite (beat))
        timelineStartBeat = std::max (0.0, beat);
}

//==============================================================================
bool PlaybackModeController::anyTrackHoldsClip()
{
    for (const auto& track : processor.getArrangement().tracks)
        if (! track.clips.empty())
            return true;

    return false;
}

bool PlaybackModeController::isTimelineWorthPlaying()
{
    // A plain arrangement plays as the pattern unless the user has picked the timeline explicitly.
    return ! processor.hasPlainArrangement() || processor.isTimelinePicked();
}

void PlaybackModeController::restartOwnPlayback (double beat)
{
    // The toggle stops running playback, so a restart takes two calls; without this check a
    // stopped transport would be started and at once stopped again.
    if (processor.isOwnPlaybackRunning())
        processor.togglePreviewPlayback (beat); // stops it

    processor.togglePreviewPlayback (beat);
}

} // namespace velmora::ui
