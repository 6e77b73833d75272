#include "ui/editor/header/EditorHeader.h"
#include "ui/editor/links/PlaybackModeController.h"
#include "ui/editor/pages/PlaylistPage.h"
#include "ui/editor/pages/RollPage.h"
#include "ui/editor/shell/PageStack.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditorNested.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditorParts.h"

#include "processor/plugin/shell/ProcessorSharedState.h"
#include "processor/plugin/sides/EditorSide.h"
#include "ui/roll/playback/RollVisualisers.h"
#include "ui/roll/tools/RollTuningPanels.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

void VelmoraAudioProcessorEditor::wireHeaderScope()
{
    auto& scope = parts->header->headerScope;

    scope.getSoundingPitches = [this] { return side.getDisplayValues().soundingPitches(); };

    // The pill on the transport label switches between the whole timeline and the pattern in the roll.
    scope.onPlaybackToggle = [this] (const juce::MouseEvent&)
    {
        const bool timelineNow = getPlaylistPage().getPlaybackModes().getMode() == 1;
        getPlaylistPage().requestTimelinePlayback (! timelineNow);
    };

    scope.onTuningSnap = [this] { parts->pages->roll->pianoRoll.getPanels().getTuningPanels().setPanelOpen (true); };
    scope.onHide = [this] { resized(); };
    // The Visualizer: a click (or the menu's "Open Visualizer  (O)") opens a window over the roll; while one is
    // open the header scope leaves the capture running when it stops
    scope.onClick = [this] { parts->pages->roll->pianoRoll.getTools().getVisualisers().showOscilloscope(); };
    scope.isVisualizerOpen = [this]
    { return parts->pages->roll->pianoRoll.getTools().getVisualisers().getNumOpen() > 0; };
}

processor::EditorSide* VelmoraAudioProcessorEditor::RollLink::getVisualiserProcessor() { return &owner.getSide(); }

} // namespace velmora::ui
