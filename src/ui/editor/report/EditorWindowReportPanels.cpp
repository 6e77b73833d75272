// The window report's lines about the built-in instrument panels of the Sound page: the synth's modulation routes,
// what its expression pads say they reach and the places of its route knobs, the sampler's sample, root, LOAD and
// ROOT, the SoundFont player's font, its error line and LOAD, in the window's coordinates while a panel shows.

#include "ui/editor/report/EditorWindowReport.h"
#include "ui/editor/report/EditorWindowReportLines.h"

#include "engine/instruments/sampler/BuiltInSampler.h"
#include "engine/instruments/soundfont/SoundFontPlayer.h"
#include "engine/instruments/synth/BuiltInSynthEngine.h"
#include "ui/editor/pages/SoundPage.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/instruments/BuiltInSynthModulation.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

juce::String writeBuiltInPanelReportLines (const VelmoraAudioProcessorEditor& editor, const juce::Component& window)
{
    auto& page = const_cast<VelmoraAudioProcessorEditor&> (editor).getSoundPage();
    juce::String lines;

    if (const auto& synth = page.builtInSynthPanel; synth.getEngine() != nullptr)
    {
        const auto& engine = *synth.getEngine();
        lines << "\nbuiltin_synth shown=" << (reportlines::showsIn (synth, window) ? 1 : 0)
              << " routes=" << engine.modulation().getNumModRoutes();

        if (reportlines::showsIn (synth, window))
            for (int k = 0; k < synth.getKnobCount(); ++k)
                if (const int target = synthmod::synthKnobToModTarget (k); target >= 0)
                    lines << "\nbuiltin_synth_knob " << synthmod::targetName (target).replace (" ", "_") << " at "
                          << reportlines::canvasAreaIn (
                                 synth, window,
                                 juce::Rectangle<float> (1.0f, 1.0f).withCentre (synth.getKnobCentre (k)));

        for (int r = 0; r < engine.modulation().getNumModRoutes(); ++r)
        {
            const auto& route = engine.modulation().getModRoutes()[r];
            lines << "\nbuiltin_synth_route " << r << " source=" << route.source << " target=" << route.target
                  << " depth=" << juce::String (route.depth, 4) << " bipolar=" << (route.bipolar ? 1 : 0)
                  << " enabled=" << (route.enabled ? 1 : 0);
        }

        // What each expression pad says it reaches (0 pressure, 1 slide, 2 pan, 3 velocity)
        for (int pad = synthmod::pressurePad; pad <= synthmod::velocityPad; ++pad)
            lines << "\nbuiltin_synth_pad " << pad << " " << synthmod::padTargetText (engine, pad).replace ("\n", " ");
    }

    if (const auto& sampler = page.builtInSamplerPanel; sampler.getSampler() != nullptr)
    {
        const auto* sample = sampler.getSampler()->getSample();
        lines << "\nbuiltin_sampler shown=" << (reportlines::showsIn (sampler, window) ? 1 : 0)
              << " loaded=" << (sample != nullptr ? 1 : 0) << " root=" << (sample != nullptr ? sample->rootNote : 60);

        if (reportlines::showsIn (sampler, window))
            lines << " load at " << reportlines::canvasAreaIn (sampler, window, sampler.getLoadButtonBounds())
                  << " root_box at " << reportlines::canvasAreaIn (sampler, window, sampler.getRootBoxBounds());
    }

    if (const auto& soundFont = page.builtInSoundFontPanel; soundFont.getPlayer() != nullptr)
    {
        const auto& player = *soundFont.getPlayer();
        lines << "\nbuiltin_soundfont shown=" << (reportlines::showsIn (soundFont, window) ? 1 : 0)
              << " loaded=" << (player.isLoaded() ? 1 : 0)
              << " presets=" << (player.isLoaded() ? player.getPresetCount() : 0);

        if (reportlines::showsIn (soundFont, window))
            lines << " load at " << reportlines::canvasAreaIn (soundFont, window, soundFont.getLoadButtonBounds())
                  << " gear at " << reportlines::canvasAreaIn (soundFont, window, soundFont.getGearBounds());

        // The preset the list marks as selected, and each row the list drew with the preset it stands for
        lines << "\nbuiltin_soundfont_presets selected=" << (player.isLoaded() ? player.getSelectedPreset() : -1);

        if (reportlines::showsIn (soundFont, window))
            for (size_t i = 0; i < soundFont.getPresetRowBounds().size(); ++i)
                lines << "\nbuiltin_soundfont_row " << soundFont.getScrollOffset() + (int) i << " at "
                      << reportlines::canvasAreaIn (soundFont, window, soundFont.getPresetRowBounds()[i]);

        lines << "\nbuiltin_soundfont_error "
              << (soundFont.getStatusText().isEmpty() ? "-" : soundFont.getStatusText());
    }

    return lines;
}

} // namespace velmora::ui
