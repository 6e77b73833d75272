// The window report's lines about the playlist: whether it shows, in the editor's window or its own, the pattern the
// roll edits, and its own window's placement.

#include "ui/editor/report/EditorWindowReport.h"

#include "ui/editor/links/PlaybackModeController.h"
#include "ui/editor/pages/PlaylistPage.h"
#include "ui/editor/shell/PanelWindows.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/playlist/PlaylistWindow.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

juce::String writePlaylistReportLines (const VelmoraAudioProcessorEditor& editor)
{
    auto& e = const_cast<VelmoraAudioProcessorEditor&> (editor);
    auto& page = e.getPlaylistPage();
    const bool docked = page.playlistView.getTopLevelComponent() == editor.getTopLevelComponent();
    juce::String lines;
    lines << "\nplaylist_view shown=" << (page.playlistView.isShowing() ? 1 : 0)
          << " open_pattern=" << page.getPlaybackModes().getEditedPatternId() << " docked=" << (docked ? 1 : 0);

    // The playlist's own window while it exists: whether it shows, and whether it still holds its place against the
    // window manager (a placement waiting for the frame, or the watch for the manager's late moves after it)
    if (const auto* window = e.getPanelWindows().getPlaylistWindow())
        lines << "\nplaylist_window shown=" << (window->isShowing() ? 1 : 0)
              << " placing=" << (window->isPlacementPending() || window->isPlacementWatched() ? 1 : 0);

    return lines;
}

} // namespace velmora::ui
