/*
 * Links the editor window to playbackModes, which decides whether the timeline or a single pattern
 * plays. Requests from the window and the playlist's callbacks are forwarded to it, while
 * PlaybackModeLink covers the other direction with small methods that read and change the
 * processor's document, the roll, the playlist and the window. The chosen source and the timeline
 * pick live in the document's playlist view state, beside the docked height and the song loop.
 * Each writer therefore copies that state, changes its own fields and stores the whole copy back.
 */
#include "ui/editor/PageStack.h"
#include "ui/editor/VelmoraAudioProcessorEditor.h"
#include "ui/editor/VelmoraAudioProcessorEditorNested.h"

#include "engine/settings/AppSettings.h"
#include "model/arrangement/Arrangement.h"
#include "processor/plugin/VelmoraAudioProcessor.h"
#include "processor/plugin/VelmoraDocument.h"

//==============================================================================
// The editor's playback mode and edited pattern
void VelmoraAudioProcessorEditor::setPlaybackMode() { playbackModes->setPlaybackMode(); }

// The result can be empty, so a caller has to test it before using the beat.
std::optional<double> VelmoraAudioProcessorEditor::patternBeatToTimeline (double patternBeat)
{
    return playbackModes->patternBeatToTimeline (patternBeat);
}

// The offset is the timeline beat of the clip the pattern was opened from, or 0.0 when it was
// opened without a clip.
void VelmoraAudioProcessorEditor::selectPattern (int patternId, double offset)
{
    playbackModes->selectPattern (patternId, offset);
}

void VelmoraAudioProcessorEditor::timelineSwitchClicked (bool timelineWanted)
{
    // The click reaches playbackModes first, whether or not the playlist shows. Only when that
    // returns false and the playlist is hidden does the playlist open; with the playlist already
    // visible, a false result changes nothing more.
    if (! playbackModes->timelineSwitchClicked (timelineWanted) && ! pages->playlistView.isVisible())
        setPlaylistOpen (true);
}

// Brings the roll back to the pattern the document calls current. An id that finds nothing, or
// finds a pattern without a sequence, falls back to the bound pattern, and the main sequence at
// offset 0 is the last resort.
void VelmoraAudioProcessorEditor::showProcessorsPattern (double offset)
{
    auto& arrangement = processor.getDocument().getArrangement();
    const auto* pattern = arrangement.findPattern (processor.getDocument().getCurrentPatternId());

    if (pattern == nullptr || pattern->sequence == nullptr)
        pattern = arrangement.findBoundPattern();

    if (pattern != nullptr)
        selectPattern (pattern->id, offset);

    // The roll itself is asked what it shows, so this also catches a selection that did not bring
    // up the pattern's sequence. It has to run before clearPatterns, or the roll could be left on
    // the notes of a pattern that is about to go.
    if (pattern == nullptr || pages->pianoRoll.getNoteSequence() != pattern->sequence)
        pages->pianoRoll.setSequence (processor.getDocument().getMainSequence(), 0.0);

    // The patterns a state read retired may go now that the roll shows none of them
    arrangement.clearPatterns();
}

// What the playlist picks: a timeline position plays the timeline from there; a pattern opens in the roll, at the
// clip's placement when it comes from a clip; a play position inside a pattern plays that pattern from there.
void VelmoraAudioProcessorEditor::wirePlaylistPlaybackCallbacks()
{
    // The playlist shows and edits the processor's arrangement; its toasts show over the roll
    pages->playlistView.setSource (&pages->playlistSource);
    pages->playlistView.setArrangement (&processor.getDocument().getArrangement());
    pages->playlistView.onShowToast = [this] (const juce::String& title, const juce::String& message)
    { pages->pianoRoll.showToast (title, message, 0); };

    // The playlist's tools, cursors and keys are the roll's: Brush paints clips, Highlight boxes them, Cut cuts
    pages->playlistView.getActiveTool = [this]
    {
        // These numbers are also the indexes of rollTools in getToolCursor: brush 1, highlight 2,
        // cut 3. The other tools give 0, whose cursor there is the pencil's. A change to one list
        // needs the same change in the other.
        switch (pages->pianoRoll.getCurrentTool())
        {
            case RollTool::brush:
                return 1;
            case RollTool::highlight:
                return 2;
            case RollTool::cut:
                return 3;
            case RollTool::pencil:
            case RollTool::point:
            case RollTool::stamp:
            case RollTool::perform:
            case RollTool::shape:
                break;
        }

        return 0;
    };
    pages->playlistView.getToolCursor = [this] (int tool)
    {
        constexpr RollTool rollTools[] = { RollTool::pencil, RollTool::brush, RollTool::highlight, RollTool::cut };
        // -1 stands for erasing and has no entry in the array, so it is answered before the index
        // check.
        if (tool == -1)
            return pages->pianoRoll.getCursors().eraseCursor;

        // The bound of 4 is the length of rollTools and must follow it. Any other number, such as
        // 4 or -2, gets the default mouse cursor.
        return tool >= 0 && tool < 4 ? pages->pianoRoll.getCursors().forTool ((int) rollTools[tool])
                                     : juce::MouseCursor();
    };
    pages->playlistView.isEraseKeyHeld = [this] { return pages->pianoRoll.isHoldShortcutDown(); };
    // The roll's own result is passed back, so the playlist learns whether the key was used.
    pages->playlistView.onKeyPressed = [this] (const juce::KeyPress& key) { return pages->pianoRoll.keyPressed (key); };

    // Each edit rebuilds what the processor plays; a new or removed pattern or track also changes the layout
    pages->playlistView.onChanged = [this] { processor.getDocument().rebuildArrangementPlayback(); };
    pages->playlistView.onStructureChanged = [this]
    {
        processor.getDocument().rebuildArrangementPlayback();
        resized();
    };

    // The docked height from the handle, unscaled (-1: automatic); the song loop from the ruler
    pages->playlistView.onResizeHeight = [this] (int height)
    {
        auto view = processor.getDocument().getPlaylistViewState();
        // Every negative height becomes the one automatic value and 0 is raised to 1: -20 is
        // stored as -1, 0 as 1, and 240 stays 240.
        view.height = height < 0 ? -1 : std::max (1, height);
        processor.getDocument().setPlaylistViewState (view);
        resized();
    };
    pages->playlistView.onSetLoop = [this] (bool on, double start, double end)
    {
        // Starting from the current state keeps the height, source and pick that this callback
        // does not set.
        auto view = processor.getDocument().getPlaylistViewState();
        view.loopOn = on;
        view.loopStart = start;
        view.loopEnd = end;
        processor.getDocument().setPlaylistViewState (view);
        // The view gets the loop at once instead of at the next tick. The store above is still
        // needed, because updatePlaylist copies the stored loop into a visible playlist on each
        // timer tick and would bring the old one back.
        pages->playlistView.setSongLoop (on, start, end);
        pages->playlistView.repaint();
        pages->pianoRoll.showStatusMessage (on ? "Song loop on" : "Song loop off", 1200);
    };

    pages->playlistView.getOpenPatternId = [this] { return playbackModes->getEditedPatternId(); };
    pages->playlistView.onSeek = [this] (double beat) { playbackModes->timelinePositionPicked (beat); };
    pages->playlistView.onOpenPattern = [this] (int patternId) { selectPattern (patternId, 0.0); };
    pages->playlistView.onClipDoubleClicked = [this] (int patternId, double originBeat)
    { selectPattern (patternId, originBeat); };
    pages->playlistView.onPlayPatternFrom = [this] (int patternId, double originBeat, double patternBeat)
    {
        // patternBeat counts inside this pattern, so the pattern is selected and pattern mode set
        // before the cursor is placed. A beat before the pattern's start is raised to 0: -0.5
        // becomes 0.0.
        selectPattern (patternId, originBeat);
        playbackModes->setMode (PlaybackModeController::patternMode);
        pages->pianoRoll.setPlayCursor (std::max (patternBeat, 0.0));

        // The lookup may return null for this id, in which case the message uses a general wording
        // instead of the name.
        const auto* pattern = processor.getDocument().getArrangement().findPattern (patternId);
        pages->pianoRoll.showStatusMessage (
            "Play starts here in " + (pattern != nullptr ? pattern->name : juce::String ("the pattern")), 1800);
    };
}

//==============================================================================
// The processor
Arrangement& VelmoraAudioProcessorEditor::PlaybackModeLink::getArrangement()
{
    return owner.processor.getDocument().getArrangement();
}

// Reports the internal clock only; a playing host does not count here.
bool VelmoraAudioProcessorEditor::PlaybackModeLink::isOwnPlaybackRunning()
{
    return owner.processor.isInternalClockRunning();
}

void VelmoraAudioProcessorEditor::PlaybackModeLink::togglePreviewPlayback (double beat)
{
    owner.processor.getPreviewControl().togglePlayback (beat);
}

// The view state is only replaced when a value changes: replacing it drops the processor's cached save
// snapshot of the arrangement.
void VelmoraAudioProcessorEditor::PlaybackModeLink::storePlaybackSource (int source)
{
    auto view = owner.processor.getDocument().getPlaylistViewState();

    if (view.source != source)
    {
        view.source = source;
        owner.processor.getDocument().setPlaylistViewState (view);
    }
}

// Keeps the pick where isTimelinePicked reads it back. An unchanged value is not stored, for the
// same reason as in storePlaybackSource.
void VelmoraAudioProcessorEditor::PlaybackModeLink::storeTimelinePick (bool picked)
{
    auto view = owner.processor.getDocument().getPlaylistViewState();

    if (view.pick != picked)
    {
        view.pick = picked;
        owner.processor.getDocument().setPlaylistViewState (view);
    }
}

bool VelmoraAudioProcessorEditor::PlaybackModeLink::isTimelinePicked()
{
    return owner.processor.getDocument().getPlaylistViewState().pick;
}

bool VelmoraAudioProcessorEditor::PlaybackModeLink::hasPlainArrangement()
{
    return owner.processor.getDocument().hasPlainArrangement();
}

void VelmoraAudioProcessorEditor::PlaybackModeLink::updatePlaybackSource()
{
    owner.processor.getDocument().updatePlaybackSource();
}

void VelmoraAudioProcessorEditor::PlaybackModeLink::setHostTimeline (bool held)
{
    // Only this flag changes: the stored source and pick stay as they are, so a host holding the
    // timeline does not overwrite them.
    owner.processor.getArrangementPlayback().songRequested.store (held);
}

void VelmoraAudioProcessorEditor::PlaybackModeLink::setActivePattern (int patternId)
{
    // showProcessorsPattern starts from this id, and after a state read the timer compares it with
    // the edited pattern to decide whether the roll keeps its offset.
    owner.processor.getDocument().setCurrentPatternId (patternId);
}

//==============================================================================
// The roll, the playlist and the window
NoteSequence* VelmoraAudioProcessorEditor::PlaybackModeLink::getShownSequence()
{
    return owner.pages->pianoRoll.getNoteSequence();
}

double VelmoraAudioProcessorEditor::PlaybackModeLink::getShownOffset()
{
    return owner.pages->pianoRoll.getPatternOffset();
}

void VelmoraAudioProcessorEditor::PlaybackModeLink::showSequence (NoteSequence& sequence, double offset)
{
    // The roll hands this sequence out again as a pointer through getNoteSequence, so it must stay
    // alive for as long as it is shown.
    owner.pages->pianoRoll.setSequence (sequence, offset);
}

void VelmoraAudioProcessorEditor::PlaybackModeLink::setRollLoop (const PlaybackModeController::RollLoop& loop)
{
    owner.pages->pianoRoll.setPatternLoop (loop);
}

void VelmoraAudioProcessorEditor::PlaybackModeLink::setTriggerPatternMark (bool isTrigger)
{
    owner.pages->pianoRoll.setTriggerPatternMark (isTrigger);
}

void VelmoraAudioProcessorEditor::PlaybackModeLink::setTimelineSwitch (bool timelineShown)
{
    owner.pages->pianoRoll.setTimelineSwitch (timelineShown);
}

void VelmoraAudioProcessorEditor::PlaybackModeLink::showRollStatus (const juce::String& text, int durationMs)
{
    owner.pages->pianoRoll.showStatusMessage (text, durationMs);
}

double VelmoraAudioProcessorEditor::PlaybackModeLink::getShownPlayheadBeat()
{
    return owner.pages->pianoRoll.getPlayheadBeat();
}

double VelmoraAudioProcessorEditor::PlaybackModeLink::getPlayStartBeat()
{
    return owner.pages->pianoRoll.getPlayStartBeat();
}

// A JUCE repaint only marks the area for a later paint, so these three can be called several times
// during one change.
void VelmoraAudioProcessorEditor::PlaybackModeLink::repaintRoll() { owner.pages->pianoRoll.repaint(); }

void VelmoraAudioProcessorEditor::PlaybackModeLink::repaintPlaylist() { owner.pages->playlistView.repaint(); }

void VelmoraAudioProcessorEditor::PlaybackModeLink::repaintEditor() { owner.repaint(); }
