// The window report's lines about the trackpad panel while it is open: its place, the layout's name and regions, the
// hint line, the pad area, each region's place in the window and its fractions of the pad, and every control the
// last paint drew (kind, value and place), all in the window's coordinates.

#include "ui/editor/report/EditorWindowReport.h"

#include "ui/editor/links/TrackpadLink.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/media/trackpad/TrackpadPanel.h"
#include "ui/platform/HostVisibleArea.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

juce::String writeTrackpadReportLines (const VelmoraAudioProcessorEditor& editor, const juce::Component& window)
{
    juce::String lines;
    const auto* panel = const_cast<VelmoraAudioProcessorEditor&> (editor).getTrackpadLink().getPanel();

    if (panel == nullptr || ! panel->isShowing())
        return lines;

    const auto word = [] (const juce::String& text)
    { return text.isEmpty() ? juce::String ("-") : text.replaceCharacter (' ', '_'); };
    const auto place = [&window, panel] (juce::Rectangle<float> area)
    { return platform::formatRectangleText (window.getLocalArea (panel, area.toNearestInt())); };
    const auto fraction = [] (float v) { return juce::String (v, 4); };

    lines << "\ntrackpad_panel " << place (panel->getLocalBounds().toFloat()) << " layout=" << word (panel->layout.name)
          << " regions=" << (int) panel->layout.regions.size() << " selected=" << panel->selectedRegion
          << " playing=" << (panel->playing ? "yes" : "no");
    lines << "\ntrackpad_hint " << (panel->hintText ? panel->hintText() : juce::String());
    lines << "\ntrackpad_pad " << place (panel->padArea);

    const auto pad = panel->padArea;
    for (int i = 0; i < (int) panel->layout.regions.size(); ++i)
    {
        const auto& region = panel->layout.regions[(size_t) i];
        const auto& r = region.rect;
        const juce::Rectangle<float> shown (pad.getX() + pad.getWidth() * r.x, pad.getY() + pad.getHeight() * r.y,
                                            pad.getWidth() * r.w, pad.getHeight() * r.h);
        lines << "\ntrackpad_region " << i << " " << place (shown) << " kind=" << (int) region.kind
              << " name=" << word (region.name) << " x=" << fraction (r.x) << " y=" << fraction (r.y)
              << " w=" << fraction (r.w) << " h=" << fraction (r.h) << " cols=" << region.cols
              << " rows=" << region.rows;
    }

    for (const auto& spot : panel->hotSpots)
        lines << "\ntrackpad_spot " << spot.kind << " " << spot.value << " " << place (spot.area);

    return lines;
}

} // namespace velmora::ui
