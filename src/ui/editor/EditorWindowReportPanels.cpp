// The window report's lines about the built-in instrument panels of the Sound page: the synth's modulation routes and
// the places of its route knobs, the sampler's sample, root, LOAD and ROOT, the SoundFont player's font, its error
// line and LOAD, in the window's coordinates while a panel shows.

#include "ui/editor/EditorWindowReport.h"

#include "engine/instruments/BuiltInSampler.h"
#include "engine/instruments/BuiltInSynthEngine.h"
#include "engine/instruments/SoundFontPlayer.h"
#include "ui/editor/SoundPage.h"
#include "ui/editor/VelmoraAudioProcessorEditor.h"
#include "ui/instruments/BuiltInSynthModulation.h"
#include "ui/platform/HostVisibleArea.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** A canvas area of a panel whose toCanvas maps component points with one scale and offset, in the window. */
template <typename Panel>
juce::String panelReportArea (const Panel& panel, const juce::Component& window, juce::Rectangle<float> canvas)
{
    // Finds the inverse of toCanvas from two probes, 100 pixels apart. If 0 maps to -10 and 100
    // maps to 40, the difference is 50, the scale is 100 / 50 = 2 pixels per canvas unit, and
    // canvas x 0 lies at (0 + 10) * 2 = 20 in the panel. The same scale serves both axes.
    const auto origin = panel.toCanvas ({ 0.0f, 0.0f });
    const float unitsPerPixel = panel.toCanvas ({ 100.0f, 0.0f }).x - origin.x;

    // A panel without a usable scale, for instance before it has a size, would otherwise divide by
    // zero.
    if (unitsPerPixel <= 0.0f)
        return "none";

    const float scale = 100.0f / unitsPerPixel;
    const auto local = juce::Rectangle<float> ((canvas.getX() - origin.x) * scale, (canvas.getY() - origin.y) * scale,
                                               canvas.getWidth() * scale, canvas.getHeight() * scale);
    return platform::formatRectangleText (window.getLocalArea (&panel, local.toNearestInt()));
}

bool panelReportShows (const juce::Component& panel, const juce::Component& window)
{
    // A panel can be showing in a different top-level window, where its rectangle would mean
    // nothing in this window's coordinates.
    return panel.isShowing() && panel.getTopLevelComponent() == &window;
}
} // namespace

juce::String writeBuiltInPanelReportLines (const VelmoraAudioProcessorEditor& editor, const juce::Component& window)
{
    // The getter is not const; the page is only read here.
    auto& page = const_cast<VelmoraAudioProcessorEditor&> (editor).getSoundPage();
    juce::String lines;

    if (const auto& synth = page.builtInSynthPanel; synth.getEngine() != nullptr)
    {
        const auto& engine = *synth.getEngine();
        lines << "\nbuiltin_synth shown=" << (panelReportShows (synth, window) ? 1 : 0)
              << " routes=" << engine.getNumModRoutes();

        // Places are written only while the panel shows, but the routes below are written whenever
        // there is an engine. A knob with a negative target has no route and is skipped. Each
        // place is a one-unit box around the knob's centre, and spaces in a name become
        // underscores so that it stays one word.
        if (panelReportShows (synth, window))
            for (int k = 0; k < synth.getKnobCount(); ++k)
                if (const int target = synthmod::knobTarget (k); target >= 0)
                    lines << "\nbuiltin_synth_knob " << synthmod::targetName (target).replace (" ", "_") << " at "
                          << panelReportArea (synth, window,
                                              juce::Rectangle<float> (1.0f, 1.0f).withCentre (synth.getKnobCentre (k)));

        for (int r = 0; r < engine.getNumModRoutes(); ++r)
        {
            const auto& route = engine.getModRoutes()[r];
            lines << "\nbuiltin_synth_route " << r << " source=" << route.source << " target=" << route.target
                  << " depth=" << juce::String (route.depth, 4) << " bipolar=" << (route.bipolar ? 1 : 0)
                  << " enabled=" << (route.enabled ? 1 : 0);
        }
    }

    if (const auto& sampler = page.builtInSamplerPanel; sampler.getSampler() != nullptr)
    {
        // Without a sample the line still carries a root, 60, so root says something about a
        // sample only together with loaded=1.
        const auto* sample = sampler.getSampler()->getSample();
        lines << "\nbuiltin_sampler shown=" << (panelReportShows (sampler, window) ? 1 : 0)
              << " loaded=" << (sample != nullptr ? 1 : 0) << " root=" << (sample != nullptr ? sample->rootNote : 60);

        if (panelReportShows (sampler, window))
            lines << " load at " << panelReportArea (sampler, window, sampler.getLoadButtonBounds()) << " root_box at "
                  << panelReportArea (sampler, window, sampler.getRootBoxBounds());
    }

    if (const auto& soundFont = page.builtInSoundFontPanel; soundFont.getPlayer() != nullptr)
    {
        const auto& player = *soundFont.getPlayer();
        // The preset count is asked for only once a font is loaded; until then it reads 0.
        lines << "\nbuiltin_soundfont shown=" << (panelReportShows (soundFont, window) ? 1 : 0)
              << " loaded=" << (player.isLoaded() ? 1 : 0)
              << " presets=" << (player.isLoaded() ? player.getPresetCount() : 0);

        if (panelReportShows (soundFont, window))
            lines << " load at " << panelReportArea (soundFont, window, soundFont.getLoadButtonBounds());

        // The status text may contain spaces, so it gets a line of its own, and "-" marks an empty
        // one.
        lines << "\nbuiltin_soundfont_error "
              << (soundFont.getStatusText().isEmpty() ? "-" : soundFont.getStatusText());
    }

    // Empty when none of the three panels has its engine, sampler or player.
    return lines;
}

} // namespace velmora::ui
