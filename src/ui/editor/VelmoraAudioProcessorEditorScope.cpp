#include "ui/editor/EditorHeader.h"
#include "ui/editor/PageStack.h"
#include "ui/editor/PlaybackModeController.h"
#include "ui/editor/PlaylistPage.h"
#include "ui/editor/RollPage.h"
#include "ui/editor/VelmoraAudioProcessorEditor.h"
#include "ui/editor/VelmoraAudioProcessorEditorNested.h"
#include "ui/editor/VelmoraAudioProcessorEditorParts.h"

#include "processor/plugin/EditorSide.h"
#include "processor/plugin/ProcessorSharedState.h"
#include "ui/roll/RollTuningPanels.h"
#include "ui/roll/RollVisualisers.h"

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
        getPlaylistPage().timelineSwitchClicked (! timelineNow);
    };

    scope.onTuningSnap = [this] { parts->pages->roll->pianoRoll.getPanels().getTuningPanels().setPanelOpen (true); };
    scope.onHide = [this] { resized(); };
    // The Visualizer: a click (or the menu's "Open Visualizer  (O)") opens a window over the roll; while one is
    // open the header scope leaves the capture running when it stops
    scope.onClick = [this] { parts->pages->roll->pianoRoll.getTools().getVisualisers().open(); };
    scope.isVisualizerOpen = [this]
    { return parts->pages->roll->pianoRoll.getTools().getVisualisers().getNumOpen() > 0; };
}

processor::EditorSide* VelmoraAudioProcessorEditor::RollLink::getVisualiserProcessor() { return &owner.getSide(); }

} // namespace velmora::ui
