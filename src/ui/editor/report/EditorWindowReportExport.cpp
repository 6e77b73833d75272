// The window report's line about the roll's Export panel: its page, its tabs and the buttons its last paint laid out
// while it is open, in the window's coordinates.

#include "ui/editor/report/EditorWindowReport.h"

#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/platform/HostVisibleArea.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/panels/RollExportPanel.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

// Builds a single line that begins with its own newline, so it can be appended to other report
// text as it is. A panel that is closed or has no parent gives just open=0; otherwise the places
// come from the areas the panel holds, converted one by one through the onWindow lambda. The
// const_cast is only for reaching the panel, which is then only read.
juce::String writeExportReportLines (const VelmoraAudioProcessorEditor& editor, const juce::Component& window)
{
    auto& e = const_cast<VelmoraAudioProcessorEditor&> (editor);
    auto& panel = e.getPianoRoll().getPanels().getExportPanel();
    juce::String lines;

    const auto onWindow = [&window] (const juce::Component& from, juce::Rectangle<float> area)
    { return platform::formatRectangleText (window.getLocalArea (&from, area.toNearestInt())); };

    if (! panel.exportPanelOpen() || panel.getParentComponent() == nullptr)
    {
        lines << "\nroll_export open=0";
    }
    else
    {
        const auto& areas = panel.getAreas();
        lines << "\nroll_export open=1 page=" << (int) panel.exportPage() << " panel "
              << onWindow (panel, panel.getExportPanelBounds()) << " close " << onWindow (panel, areas.close);

        // These names pair with areas.tabs by index, so both must keep the same order and there
        // must be a name for each tab.
        const char* tabNames[] = { "midi", "audio", "scrivet" };

        for (size_t i = 0; i < areas.tabs.size(); ++i)
            lines << " " << tabNames[i] << " " << onWindow (panel, areas.tabs[i]);

        lines << " export " << onWindow (panel, areas.exportButton) << " render "
              << onWindow (panel, areas.renderButton) << " save " << onWindow (panel, areas.saveButton)
              << " can_render=" << (panel.canRenderAudio() ? 1 : 0);
    }

    return lines;
}

} // namespace velmora::ui
