#include "ui/editor/pages/PlaylistPage.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/panels/RollPatternSwitch.h"
#include "ui/roll/pointer/RollCursors.h"
#include "ui/roll/pointer/RollHeaderStripPresses.h"
#include "ui/roll/pointer/RollPointerRouter.h"

#include "ui/editor/pages/RollPage.h"
#include "ui/editor/shell/PageStack.h"
#include "ui/editor/shell/PanelWindows.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"

#include "engine/settings/AppSettings.h"
#include "model/arrangement/Arrangement.h"
#include "processor/plugin/block/ProcessorPreview.h"
#include "processor/plugin/shell/ProcessorTransport.h"
#include "processor/plugin/sides/EditorSide.h"
#include "processor/plugin/state/VelmoraDocument.h"

#include "ui/UiNamespace.h"
#include "ui/roll/commands/KeyMap.h"
#include "ui/roll/pointer/RollHoldEraseControl.h"
#include "ui/roll/tools/RollTool.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/view/RollHeaderChrome.h"

namespace velmora::ui
{

namespace
{
/** The song beat at which the first clip that plays a pattern places the pattern's beat 0; 0 when none plays it. */
double firstPlacementOf (const Arrangement& arrangement, int patternId)
{
    for (const auto& track : arrangement.tracks)
        for (const auto& clip : track.clips)
            if (clip.patternId == patternId)
                return clip.start - clip.patternOffset;

    return 0.0;
}
} // namespace

//==============================================================================
/** What the playback mode and the edited pattern reach the processor, the roll and the playlist through.
    It keeps nothing of its own: the shown store, its offset, loop and marks are the roll's.
*/
class PlaylistPage::PlaybackModeLink final
    : public PlaybackModeController::Processor
    , public PlaybackModeController::Window
{
public:
    explicit PlaybackModeLink (PlaylistPage& ownerPage) noexcept
        : owner (ownerPage)
    {
    }

    // Processor
    Arrangement& getArrangement() override;
    bool isOwnPlaybackRunning() override;
    void togglePreviewPlayback (double beat) override;
    void storePlaybackSource (int source) override;
    void storeTimelinePick (bool picked) override;
    bool isTimelinePicked() override;
    bool hasPlainArrangement() override;
    void updatePlaybackSource() override;
    void setHostTimeline (bool held) override;
    void setActivePattern (int patternId) override;

    // Window
    NoteSequence* getShownSequence() override;
    double getShownOffset() override;
    void showSequence (NoteSequence& sequence, double offset) override;
    void setRollLoop (const PlaybackModeController::RollLoop& loop) override;
    void setTriggerPatternMark (bool isTrigger) override;
    void setTimelineSwitch (bool timelineShown) override;
    void showRollStatus (const juce::String& text, int durationMs) override;
    double getShownPlayheadBeat() override;
    double getPlayStartBeat() override;
    void repaintRoll() override;
    void repaintPlaylist() override;
    void repaintEditor() override;

private:
    PlaylistPage& owner;

    JUCE_DECLARE_NON_COPYABLE (PlaybackModeLink)
};

//==============================================================================
PlaylistPage::PlaylistPage (VelmoraAudioProcessorEditor& ownerEditor, EditorSide& p)
    : playlistSource (p.getDocument().getArrangement())
    , editor (ownerEditor)
    , side (p)
{
    addChildComponent (playlistView);
}

PlaylistPage::~PlaylistPage() = default;

void PlaylistPage::resized()
{
    if (playlistView.getParentComponent() == this)
        playlistView.setBounds (getLocalBounds());
}

// The view follows the page while it is docked; popped out it follows its own window
void PlaylistPage::visibilityChanged()
{
    if (playlistView.getParentComponent() == this)
        playlistView.setVisible (isVisible());
}

void PlaylistPage::startPlaybackModes()
{
    // Timeline mode when the Scrivet chose it, or chose nothing and the playlist shows or is saved open (the first
    // tick shows a playlist the Scrivet has open: it is not visible yet here)
    playbackModeLink = std::make_unique<PlaybackModeLink> (*this);
    playbackModes = std::make_unique<PlaybackModeController> (*playbackModeLink, *playbackModeLink);
    playbackModes->setMode (
        PlaybackModeController::initialMode (side.getDocument().getPlaylistViewState().source, isPlaylistShownOrDue()));
    editor.getPianoRoll().getPointerRouter().getHeaderStripPresses().setTimelineSwitch (
        playbackModes->getMode() == PlaybackModeController::timelineMode);
    wirePlaylistPlaybackCallbacks();
}

bool PlaylistPage::isPlaylistShownOrDue() const
{
    return playlistView.isVisible() || editor.getPanelWindows().isPlaylistOpen();
}

int PlaylistPage::layoutDocked (int top, int width, int available)
{
    if (! isVisible() || playlistView.isInPopOutWindow())
        return 0;

    // The docked height set with the playlist's handle, in unscaled pixels, or the height it asks for
    const int stored = side.getDocument().getPlaylistViewState().height;
    const int e = stored > 0 ? stored : playlistView.getPreferredHeight();
    const int cap = std::max (available / 2, 40);
    const int height = std::min (e < 40 ? 40 : std::min (e, cap), available);
    setBounds (0, top, width, height);
    return height;
}

// The editor's playback mode and edited pattern
void PlaylistPage::setPlaybackMode() { playbackModes->setPlaybackMode(); }

std::optional<double> PlaylistPage::patternBeatToTimeline (double patternBeat)
{
    return playbackModes->patternBeatToTimeline (patternBeat);
}

void PlaylistPage::selectPattern (int patternId, double offset) { playbackModes->selectPattern (patternId, offset); }

void PlaylistPage::requestTimelinePlayback (bool timelineWanted)
{
    if (! playbackModes->requestTimelinePlayback (timelineWanted) && ! playlistView.isVisible())
        editor.getPanelWindows().setPlaylistOpen (true);
}

void PlaylistPage::showProcessorsPattern (double offset)
{
    auto& arrangement = side.getDocument().getArrangement();
    const auto* pattern = arrangement.findPattern (side.getDocument().getCurrentPatternId());

    if (pattern == nullptr || pattern->sequence == nullptr)
        pattern = arrangement.findBoundPattern();

    if (pattern != nullptr)
        selectPattern (pattern->id, offset);

    if (pattern == nullptr || editor.getPages().roll->pianoRoll.getWorkingCopy().getStore() != pattern->sequence)
        editor.getPages().roll->pianoRoll.getPatternSwitch().setSequence (side.getDocument().getMainSequence(), 0.0);

    // The patterns a state read retired may go now that the roll shows none of them
    arrangement.clearPatterns();
}

// What the playlist picks: a timeline position plays the timeline from there; a pattern opens in the roll, at the
// clip's placement when it comes from a clip; a play position inside a pattern plays that pattern from there.
void PlaylistPage::wirePlaylistPlaybackCallbacks()
{
    // The playlist shows and edits the processor's arrangement; its toasts show over the roll
    playlistView.setSource (&playlistSource);
    playlistView.setArrangement (&side.getDocument().getArrangement());
    playlistView.getCallbacks().onShowToast = [this] (const juce::String& title, const juce::String& message)
    { editor.getPages().roll->pianoRoll.getServices().showToast (title, message, 0); };
    // A trigger clip's "Bake to notes" plays its hits through a copy of the processor's trigger cues; a cue bound to
    // no pattern plays the one the roll shows
    playlistView.getCallbacks().fillTriggerConfig = [this] (TriggerConfiguration& configuration)
    {
        auto& document = side.getDocument();
        const auto& fill = document.getPlaybackLinks().triggerConfiguration;

        if (fill == nullptr || ! fill (configuration))
            return false;

        configuration.defaultPatternId = document.getCurrentPatternId();
        return true;
    };

    // The playlist's tools, cursors and keys are the roll's: Brush paints clips, Highlight boxes them, Cut cuts
    playlistView.getCallbacks().getActiveTool = [this]
    {
        switch (editor.getPages().roll->pianoRoll.getToolState().currentTool)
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
    playlistView.getCallbacks().getToolCursor = [this] (int tool)
    {
        constexpr RollTool rollTools[] = { RollTool::pencil, RollTool::brush, RollTool::highlight, RollTool::cut };
        if (tool == -1)
            return editor.getPages().roll->pianoRoll.getPainters().getCursors().eraseCursor;

        return tool >= 0 && tool < 4
                   ? editor.getPages().roll->pianoRoll.getPainters().getCursors().forTool ((int) rollTools[tool])
                   : juce::MouseCursor();
    };
    playlistView.getCallbacks().isEraseKeyHeld = [this]
    { return editor.getPages().roll->pianoRoll.getTools().getHoldEraseControl().isHoldShortcutDown(); };
    playlistView.getCallbacks().isSelectModifierHeld = [] (const juce::ModifierKeys& mods)
    { return KeyMap::isModifierHeld (KeyMap::ModifierBinding::highlightSelect, mods); };
    playlistView.getCallbacks().onKeyPressed = [this] (const juce::KeyPress& key)
    { return static_cast<juce::Component&> (editor.getPages().roll->pianoRoll).keyPressed (key); };
    // Releases too: a computer-keyboard note started through the playlist (also in its own window) ends there
    playlistView.getCallbacks().onKeyStateChanged = [this] (bool isKeyDown)
    { return static_cast<juce::Component&> (editor.getPages().roll->pianoRoll).keyStateChanged (isKeyDown); };

    // Each edit rebuilds what the processor plays; a new or removed pattern or track also changes the layout
    playlistView.getCallbacks().onChanged = [this] { side.getDocument().rebuildArrangementPlayback(); };
    playlistView.getCallbacks().onStructureChanged = [this]
    {
        side.getDocument().rebuildArrangementPlayback();
        editor.resized();
    };

    // The docked height from the handle, unscaled (-1: automatic); the song loop from the ruler
    playlistView.getCallbacks().onResizeHeight = [this] (int height)
    {
        auto view = side.getDocument().getPlaylistViewState();
        view.height = height < 0 ? -1 : std::max (1, height);
        side.getDocument().setPlaylistViewState (view);
        editor.resized();
    };
    playlistView.getCallbacks().onSetLoop = [this] (bool on, double start, double end)
    {
        auto view = side.getDocument().getPlaylistViewState();
        view.loopOn = on;
        view.loopStart = start;
        view.loopEnd = end;
        side.getDocument().setPlaylistViewState (view);
        playlistView.setSongLoop (on, start, end);
        playlistView.repaint();
        editor.getPages().roll->pianoRoll.getServices().showStatusMessage (on ? "Song loop on" : "Song loop off", 1200);
    };

    playlistView.getCallbacks().getOpenPatternId = [this] { return playbackModes->getEditedPatternId(); };
    playlistView.getCallbacks().onSeek = [this] (double beat) { playbackModes->timelinePositionPicked (beat); };
    // A pattern opened from the list or a menu lines up with the first clip that plays it
    playlistView.getCallbacks().onOpenPattern = [this] (int patternId)
    { selectPattern (patternId, firstPlacementOf (side.getDocument().getArrangement(), patternId)); };
    playlistView.getCallbacks().onClipDoubleClicked = [this] (int patternId, double originBeat)
    { selectPattern (patternId, originBeat); };
    playlistView.getCallbacks().onPlayPatternFrom = [this] (int patternId, double originBeat, double patternBeat)
    {
        selectPattern (patternId, originBeat);
        playbackModes->setMode (PlaybackModeController::patternMode);
        editor.getPages().roll->pianoRoll.getPlayback().setCursor (std::max (patternBeat, 0.0));

        const auto* pattern = side.getDocument().getArrangement().findPattern (patternId);
        editor.getPages().roll->pianoRoll.getServices().showStatusMessage (
            "Play starts here in " + (pattern != nullptr ? pattern->name : juce::String ("the pattern")), 1800);
    };
}

//==============================================================================
// The processor
Arrangement& PlaylistPage::PlaybackModeLink::getArrangement() { return owner.side.getDocument().getArrangement(); }

bool PlaylistPage::PlaybackModeLink::isOwnPlaybackRunning()
{
    return owner.side.getTransport().isInternalClockRunning();
}

void PlaylistPage::PlaybackModeLink::togglePreviewPlayback (double beat)
{
    owner.side.getPreviewControl().togglePreviewPlayback (beat);
}

// The view state is only replaced when a value changes: replacing it drops the processor's cached save
// snapshot of the arrangement.
void PlaylistPage::PlaybackModeLink::storePlaybackSource (int source)
{
    auto view = owner.side.getDocument().getPlaylistViewState();

    if (view.source != source)
    {
        view.source = source;
        owner.side.getDocument().setPlaylistViewState (view);
    }
}

void PlaylistPage::PlaybackModeLink::storeTimelinePick (bool picked)
{
    auto view = owner.side.getDocument().getPlaylistViewState();

    if (view.pick != picked)
    {
        view.pick = picked;
        owner.side.getDocument().setPlaylistViewState (view);
    }
}

bool PlaylistPage::PlaybackModeLink::isTimelinePicked() { return owner.side.getDocument().getPlaylistViewState().pick; }

bool PlaylistPage::PlaybackModeLink::hasPlainArrangement() { return owner.side.getDocument().hasPlainArrangement(); }

void PlaylistPage::PlaybackModeLink::updatePlaybackSource() { owner.side.getDocument().updatePlaybackSource(); }

void PlaylistPage::PlaybackModeLink::setHostTimeline (bool held)
{
    owner.side.getTransport().getArrangementPlayback().songRequested.store (held);
}

void PlaylistPage::PlaybackModeLink::setActivePattern (int patternId)
{
    owner.side.getDocument().setCurrentPatternId (patternId);
}

//==============================================================================
// The roll, the playlist and the window
NoteSequence* PlaylistPage::PlaybackModeLink::getShownSequence()
{
    return owner.editor.getPages().roll->pianoRoll.getWorkingCopy().getStore();
}

double PlaylistPage::PlaybackModeLink::getShownOffset()
{
    return owner.editor.getPages().roll->pianoRoll.getPatternSwitch().getPatternOffset();
}

void PlaylistPage::PlaybackModeLink::showSequence (NoteSequence& sequence, double offset)
{
    owner.editor.getPages().roll->pianoRoll.getPatternSwitch().setSequence (sequence, offset);
}

void PlaylistPage::PlaybackModeLink::setRollLoop (const PlaybackModeController::RollLoop& loop)
{
    owner.editor.getPages().roll->pianoRoll.getPatternSwitch().setPatternLoop (loop);
}

void PlaylistPage::PlaybackModeLink::setTriggerPatternMark (bool isTrigger)
{
    owner.editor.getPages().roll->pianoRoll.getPatternSwitch().setTriggerPatternMark (isTrigger);
}

void PlaylistPage::PlaybackModeLink::setTimelineSwitch (bool timelineShown)
{
    owner.editor.getPages().roll->pianoRoll.getPointerRouter().getHeaderStripPresses().setTimelineSwitch (
        timelineShown);
}

void PlaylistPage::PlaybackModeLink::showRollStatus (const juce::String& text, int durationMs)
{
    owner.editor.getPages().roll->pianoRoll.getServices().showStatusMessage (text, durationMs);
}

double PlaylistPage::PlaybackModeLink::getShownPlayheadBeat()
{
    return owner.editor.getPages().roll->pianoRoll.getPlayback().getPlayheadBeat();
}

double PlaylistPage::PlaybackModeLink::getPlayStartBeat()
{
    // The start marker, or the start of the ruler's time selection when the marker lies outside it
    auto& roll = owner.editor.getPages().roll->pianoRoll;
    const double marker = roll.getPlayback().getPlayStartBeat();
    const auto& selection = roll.getPaintPass().getHeaderChrome().getTimeSelection();

    if (selection.on && selection.startBeat < selection.endBeat
        && (marker < selection.startBeat || marker >= selection.endBeat))
        return selection.startBeat;

    return marker;
}

void PlaylistPage::PlaybackModeLink::repaintRoll() { owner.editor.getPages().roll->pianoRoll.repaint(); }

void PlaylistPage::PlaybackModeLink::repaintPlaylist() { owner.playlistView.repaint(); }

void PlaylistPage::PlaybackModeLink::repaintEditor() { owner.editor.repaint(); }

} // namespace velmora::ui
