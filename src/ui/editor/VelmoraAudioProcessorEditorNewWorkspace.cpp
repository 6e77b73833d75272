#include "ui/editor/ScrivetOpenDialog.h"
#include "ui/editor/VelmoraAudioProcessorEditor.h"

#include "engine/analysis/spectral/ScanLayerList.h"
#include "processor/plugin/VelmoraAudioProcessor.h"
#include "ui/editor/WindowChrome.h"
#include "ui/widgets/ConfirmDialog.h"

#include <algorithm>

namespace
{
/** Where a ghosted loop marker lets playback wrap: nowhere in practice. */
constexpr double openLoopEndBeats = 999999.0;
constexpr int newSongBeats = 64;
} // namespace

//==============================================================================
void VelmoraAudioProcessorEditor::showInWindowConfirmation (std::unique_ptr<ConfirmDialog> dialog,
                                                            std::function<void (bool)> onAnswer)
{
    if (inWindowAlert != nullptr)
    {
        removeChildComponent (inWindowAlert.get());
        inWindowAlert.reset();
    }

    inWindowAlert = std::move (dialog);
    inWindowAlert->onResult = std::move (onAnswer);
    addAndMakeVisible (*inWindowAlert);
    inWindowAlert->setBounds (getLocalBounds());
    inWindowAlert->toFront (true);
}

void VelmoraAudioProcessorEditor::showNewWorkspaceConfirmation()
{
    hostedPluginEditor.hidePluginEditor();
    juce::Component::SafePointer<VelmoraAudioProcessorEditor> safeThis (this);
    showInWindowConfirmation (makeNewScrivetConfirmation(),
                              [safeThis] (bool confirmed)
                              {
                                  if (safeThis != nullptr)
                                      safeThis->newWorkspace (confirmed);
                              });
}

void VelmoraAudioProcessorEditor::showClearScansConfirmation()
{
    juce::Component::SafePointer<VelmoraAudioProcessorEditor> safeThis (this);
    showInWindowConfirmation (
        std::make_unique<ConfirmDialog> (
            "Clear all scan layers?",
            "Every spectrogram layer in this session will be removed. Your notes and synth are not affected.",
            "Clear All", true, "Cancel"),
        [safeThis] (bool confirmed)
        {
            if (safeThis == nullptr)
                return;

            removeOwnedChildAndDeleteLater (*safeThis, safeThis->inWindowAlert);

            if (confirmed)
            {
                safeThis->processor.getScanLayers().clear();
                safeThis->pianoRoll.repaint();
            }
        });
}

void VelmoraAudioProcessorEditor::newWorkspace (bool confirmed)
{
    // The confirmation is inside its own callback: it goes once that has returned
    if (inWindowAlert != nullptr)
        removeOwnedChildAndDeleteLater (*this, inWindowAlert);

    hostedPluginEditor.showPluginEditor();

    if (! confirmed)
        return;

    // The playlist: one empty 16-beat pattern on "MAIN", shown in the roll before the old patterns are freed
    auto& arrangement = processor.getArrangement();
    processor.resetArrangementSnapshot();
    arrangement.clear (16.0);
    processor.ensureDefaultPattern();

    if (const auto* bound = arrangement.findBoundPattern())
        selectPattern (bound->id, 0.0);

    arrangement.clearPatterns();

    // Notes, lanes, cues, the hosted synth, effects, named states, rack, mappings and the document's identity
    processor.resetToNewWorkspace();
    processor.refreshArrangementSnapshot (true);

    // The roll's view: 64 beats from the start
    pianoRoll.setSongLength (false, newSongBeats);
    auto view = pianoRoll.getViewport();
    view.setTimelineBeats (newSongBeats);
    view.setScrollBeat (0.0f);
    view.setZoomX (std::clamp (view.getZoomX(), 1.0f, 8.0f));
    pianoRoll.setViewport (view);

    // No loop: the marker is ghosted, so playback never wraps
    loopStartBar = 0.0;
    loopEndBeat = -1.0;
    loopWrapStart = 0.0;
    loopCount = 0.0;
    loopEndManual = false;
    loopMarkerGhosted = true;

    auto& settings = processor.getSettings();
    settings.loopStartBar.store (loopStartBar);
    settings.loopEndBeat.store (loopEndBeat);
    settings.loopEndManual.store (false);
    settings.loopMarkerGhosted.store (true);
    settings.loopCount.store (0.0);
    processor.setLoopRange (0.0, openLoopEndBeats);

    const auto transport = processor.readTransport();
    processor.setTransportRange (false, transport.playRangeStart, transport.playRangeEnd);

    processor.getScanLayers().clear();

    hostedPluginEditor.closeFloatWindow();
    hostedPluginEditor.clearPluginEditor();

    // The built-in synth plays: the mapping strip names it, and the Sound page shows its panel
    paramMappingStrip.setPluginHeader ("Velmora Synth", "Fully MPE compatible out of the box", 0);

    if (currentPage == Page::sound)
    {
        hostedPluginEditor.setVisible (false);
        builtInSynthShell.showSynthTab();
        builtInSynthShell.setBounds (hostedPluginEditor.getBounds());
        builtInSynthShell.setVisible (true);
        placeMappingControls();
        paramMappingStrip.setVisible (false);
    }

    // The empty document counts as saved
    lastStoredVersion = editVersion();
    pianoRoll.repaint();
    repaint();
}
