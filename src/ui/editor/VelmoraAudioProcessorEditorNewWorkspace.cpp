#include "ui/editor/EditorDialogs.h"
#include "ui/editor/PageStack.h"
#include "ui/editor/ScrivetOpenDialog.h"
#include "ui/editor/VelmoraAudioProcessorEditor.h"

#include "engine/analysis/spectral/ScanLayerList.h"
#include "processor/plugin/VelmoraAudioProcessor.h"
#include "ui/editor/ScrivetFileCommands.h"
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
    if (dialogs->inWindowAlert != nullptr)
    {
        removeChildComponent (dialogs->inWindowAlert.get());
        dialogs->inWindowAlert.reset();
    }

    dialogs->inWindowAlert = std::move (dialog);
    dialogs->inWindowAlert->onResult = std::move (onAnswer);
    addAndMakeVisible (*dialogs->inWindowAlert);
    dialogs->inWindowAlert->setBounds (getLocalBounds());
    dialogs->inWindowAlert->toFront (true);
}

void VelmoraAudioProcessorEditor::showNewScrivetConfirmation()
{
    pages->hostedPluginEditor.hidePluginEditor();
    juce::Component::SafePointer<VelmoraAudioProcessorEditor> safeThis (this);
    showInWindowConfirmation (makeNewScrivetConfirmation(),
                              [safeThis] (bool confirmed)
                              {
                                  if (safeThis != nullptr)
                                      safeThis->newScrivet (confirmed);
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

            removeOwnedChildAndDeleteLater (*safeThis, safeThis->dialogs->inWindowAlert);

            if (confirmed)
            {
                safeThis->processor.getScanLayers().clear();
                safeThis->pages->pianoRoll.repaint();
            }
        });
}

void VelmoraAudioProcessorEditor::newScrivet (bool confirmed)
{
    // The confirmation is inside its own callback: it goes once that has returned
    if (dialogs->inWindowAlert != nullptr)
        removeOwnedChildAndDeleteLater (*this, dialogs->inWindowAlert);

    pages->hostedPluginEditor.showPluginEditor();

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
    processor.resetToNewScrivet();
    processor.refreshArrangementSnapshot (true);

    // The roll's view: 64 beats from the start
    pages->pianoRoll.setSongLength (false, newSongBeats);
    auto view = pages->pianoRoll.getViewport();
    view.setTimelineBeats (newSongBeats);
    view.setScrollBeat (0.0f);
    view.setZoomX (std::clamp (view.getZoomX(), 1.0f, 8.0f));
    pages->pianoRoll.setViewport (view);

    // No loop: the marker is ghosted, so playback never wraps
    transport.clearLoop();

    auto& settings = processor.getSettings();
    settings.loopStartBar.store (transport.loopStartBar);
    settings.loopEndBeat.store (transport.loopEndBeat);
    settings.loopEndManual.store (false);
    settings.loopMarkerGhosted.store (true);
    settings.loopCount.store (0.0);
    processor.setLoopRange (0.0, openLoopEndBeats);

    const auto ranges = processor.readTransport();
    processor.setTransportRange (false, ranges.playRangeStart, ranges.playRangeEnd);

    processor.getScanLayers().clear();

    pages->hostedPluginEditor.closeFloatWindow();
    pages->hostedPluginEditor.clearPluginEditor();

    // The built-in synth plays: the mapping strip names it, and the Sound page shows its panel
    pages->paramMappingStrip.setPluginHeader ("Velmora Synth", "Fully MPE compatible out of the box", 0);

    if (currentPage == Page::sound)
    {
        pages->hostedPluginEditor.setVisible (false);
        pages->builtInSynthShell.showSynthTab();
        pages->builtInSynthShell.setBounds (pages->hostedPluginEditor.getBounds());
        pages->builtInSynthShell.setVisible (true);
        placeMappingControls();
        pages->paramMappingStrip.setVisible (false);
    }

    // The empty document counts as saved
    files->setLastStoredVersion (files->editVersion());
    pages->pianoRoll.repaint();
    repaint();
}
