// The window report's lines about the Scan Audio card: whether it is open and, while it is, the card, its Close
// label, its six buttons with their enabled and on states, the drop zone, the two choices and the render hint; and
// the scan render's choices and whether a render runs, with the progress card's title while it shows; in the
// window's coordinates.

#include "ui/editor/report/EditorWindowReport.h"

#include "ui/editor/files/AudioExporter.h"
#include "ui/editor/scan/ScanAudio.h"
#include "ui/editor/scan/ScanEntryComp.h"
#include "ui/editor/shell/HouseModal.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/platform/HostVisibleArea.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

juce::String writeScanReportLines (const VelmoraAudioProcessorEditor& editor, const juce::Component& window)
{
    auto& e = const_cast<VelmoraAudioProcessorEditor&> (editor);
    auto& exportState = e.getAudioExporter().getAudioExport();
    juce::String lines;

    const auto onWindow = [&window] (const juce::Component& from, juce::Rectangle<int> area)
    { return platform::formatRectangleText (window.getLocalArea (&from, area)); };

    lines << "\nscan_render running=" << (exportState.running ? 1 : 0) << " range=" << exportState.options.scanRange
          << " add_as=" << exportState.options.scanAddAs;

    if (auto* progress = exportState.progressCard)
        lines << " progress_card " << onWindow (*progress, progress->getCardBounds().toNearestInt());

    auto* card = e.getScanAudio().getScanCard();
    auto* entry = e.getScanAudio().getScanEntry();

    if (card == nullptr || entry == nullptr)
    {
        lines << "\nscan_card open=0";
        return lines;
    }

    lines << "\nscan_card open=1 card " << onWindow (*card, card->getCardBounds().toNearestInt()) << " close "
          << onWindow (*card, card->getDismissBounds().toNearestInt());

    const std::pair<const char*, const juce::TextButton*> buttons[] = {
        { "render", &entry->renderButton },      { "load", &entry->loadButton },
        { "loop", &entry->loopButton },          { "whole", &entry->wholeTrackButton },
        { "new_layer", &entry->newLayerButton }, { "replace", &entry->replaceButton },
    };

    for (const auto& [name, button] : buttons)
        lines << " " << name << " " << onWindow (*entry, button->getBoundsInParent()) << " "
              << (button->isEnabled() ? "enabled" : "disabled") << (button->getToggleState() ? ",on" : ",off");

    lines << " drop " << onWindow (*entry, { 0, 170, 520, 64 }) << " drag_over=" << (entry->isDragOver() ? 1 : 0)
          << " hint=" << entry->getRenderHint();
    return lines;
}

} // namespace velmora::ui
