#pragma once

#include "ui/editor/links/PlaybackModeController.h"
#include "ui/editor/shell/EditorSection.h"
#include "ui/playlist/PlaylistArrangementSource.h"
#include "ui/playlist/PlaylistView.h"

#include <memory>
#include <optional>

#include "ui/UiNamespace.h"

namespace velmora::processor
{
class EditorSide;
} // namespace velmora::processor

namespace velmora::ui
{

class VelmoraAudioProcessorEditor;

/** The docked playlist and the playback mode: the playlist's view of the processor's arrangement and what its
    picks do, the processor's own playback between the roll's pattern and the playlist's timeline, and the pattern
    the roll edits (PlaylistPage.cpp). The PageStack holds it; the editor shows it as a whole while the playlist is
    open and it lays itself out above the roll. The view is the page's child and fills it; the page itself takes no
    clicks and paints nothing.
*/
class PlaylistPage : public EditorSection
{
public:
    PlaylistPage (VelmoraAudioProcessorEditor& editor, EditorSide& side);
    ~PlaylistPage() override;

    /** The view fills the page (while it is docked). */
    void resized() override;

    /** The view is shown and hidden with the page (while it is docked). */
    void visibilityChanged() override;

    /** Construction, once the roll and the playlist exist: the playback mode the Scrivet chose (or timeline mode
        while the docked playlist shows), the roll's switch, and the playlist's callbacks.
    */
    void startPlaybackModes();
    /** The playlist shows, or the Scrivet (or the settings) has it open and a coming tick shows it: what picks
        timeline mode when the Scrivet chose no mode.
    */
    bool isPlaylistShownOrDue() const;

    /** Switches the processor's own playback between the roll's pattern and the playlist's timeline. */
    void setPlaybackMode();

    /** The timeline beat at which a beat of the edited pattern plays, or none. */
    std::optional<double> patternBeatToTimeline (double patternBeat);

    /** Makes a pattern the edited one and shows it in the roll at a timeline offset. */
    void selectPattern (int patternId, double offset);

    /** The roll's TIMELINE | PATTERN switch: with an empty timeline it opens the playlist. */
    void requestTimelinePlayback (bool timelineWanted);

    /** Selects the pattern the processor says the roll shows (else the one playing the main sequence); a roll
        left on no pattern's store shows the main sequence. Then frees the patterns a state read retired.
    */
    void showProcessorsPattern (double offset);

    PlaybackModeController& getPlaybackModes() noexcept { return *playbackModes; }

    /** Places the page (the docked playlist) at `top` across `width`, at most `available` high, when it shows docked
        (not popped out): the height set with its handle (unscaled) or the height it asks for, at most half the room and
        at least 40. Returns the height it takes (0 when it takes none).
    */
    int layoutDocked (int top, int width, int available);

    // The playlist, docked above the roll: it shows the processor's arrangement
    PlaylistArrangementSource playlistSource;
    PlaylistView playlistView;

private:
    class PlaybackModeLink;

    void wirePlaylistPlaybackCallbacks();

    VelmoraAudioProcessorEditor& editor;
    EditorSide& side;
    std::unique_ptr<PlaybackModeLink> playbackModeLink;
    std::unique_ptr<PlaybackModeController> playbackModes;

    JUCE_DECLARE_NON_COPYABLE (PlaylistPage)
};

} // namespace velmora::ui
