// The window report's lines for playing the Sound page's instruments from outside: the hosted instrument once it is
// ready, the built-in card's tab and close button, the synth browser's Browse... and rows, every knob of the synth,
// sampler and kit panels with the value a drag changes, the header's mixer button and the mixer page's master fader
// with its gain, in the window's coordinates while they show.

#include "ui/editor/report/EditorWindowReport.h"
#include "ui/editor/report/EditorWindowReportLines.h"

#include "engine/instruments/sampler/BuiltInSampler.h"
#include "engine/instruments/sampler/KitPlayer.h"
#include "engine/instruments/synth/BuiltInSynthEngine.h"
#include "processor/hosting/FxChain.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/sides/EditorSide.h"
#include "ui/editor/header/EditorHeader.h"
#include "ui/editor/pages/MixerPage.h"
#include "ui/editor/pages/SoundPage.h"
#include "ui/editor/shell/PageStack.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/hosting/FxMixerPanel.h"
#include "ui/hosting/HostedSynthBrowser.h"
#include "ui/instruments/BuiltInKitPanel.h"
#include "ui/instruments/BuiltInSynthShell.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

juce::String writeSoundReportLines (const VelmoraAudioProcessorEditor& editor, const juce::Component& window)
{
    auto& e = const_cast<VelmoraAudioProcessorEditor&> (editor);
    auto& page = e.getSoundPage();
    juce::String lines;

    if (const auto& mixerButton = e.getHeader().mixerNavButton; reportlines::showsIn (mixerButton, window))
        lines << "\nheader_mixer " << reportlines::areaIn (mixerButton, window, mixerButton.getLocalBounds().toFloat());

    // The hosted instrument once it is ready to play (the page switch's menu then offers it to the rack)
    if (auto& host = e.getSide().getSoundSources().getSynthHost(); host.isPluginReady())
        lines << "\nhosted_synth ready " << host.getPluginName();

    if (const auto& browse = page.hostedPluginEditor.getBrowser().browseButton; reportlines::showsIn (browse, window))
        lines << "\nsynth_browse at " << reportlines::areaIn (browse, window, browse.getLocalBounds().toFloat());

    // The browser's rows, by column (mpe, basic, unknown, none) and index, with the plug-in each one picks
    {
        const auto& browser = page.hostedPluginEditor.getBrowser();
        const std::pair<const TierPanel*, const char*> columns[] = { { &browser.mpeColumn, "mpe" },
                                                                     { &browser.basicColumn, "basic" },
                                                                     { &browser.unknownColumn, "unknown" },
                                                                     { &browser.notCompatibleColumn, "none" } };

        for (const auto& [column, key] : columns)
            if (const auto& list = column->list; reportlines::showsIn (list, window))
                for (int row = 0; row < list.entries.size(); ++row)
                    lines << "\nsynth_row " << key << " " << row << " at "
                          << reportlines::areaIn (list, window, list.getRowBounds (row)) << " "
                          << list.entries[row].name;
    }

    if (const auto& shell = page.builtInSynthShell; reportlines::showsIn (shell, window))
        lines << "\nbuiltin_shell tab=" << shell.getCurrentTab() << " close at "
              << reportlines::areaIn (shell, window, shell.getCloseButtonBounds());

    // The synth's knobs by their index (0 WAVE, 3 LEVEL, 15 CUTOFF, ...) and the first oscillator's wave
    if (const auto& synth = page.builtInSynthPanel;
        synth.getEngine() != nullptr && reportlines::showsIn (synth, window))
    {
        lines << "\nbuiltin_synth_state wave=" << synth.getEngine()->wavetables().getWaveType (0);

        for (int k = 0; k < synth.getKnobCount(); ++k)
            lines << "\nbuiltin_synth_dial " << k << " at "
                  << reportlines::canvasAreaIn (
                         synth, window, juce::Rectangle<float> (1.0f, 1.0f).withCentre (synth.getKnobCentre (k)));
    }

    // The sampler's knobs by their control id (5 LEVEL, 10 ATTACK, ...) and its envelope's attack
    if (const auto& sampler = page.builtInSamplerPanel;
        sampler.getSampler() != nullptr && reportlines::showsIn (sampler, window))
    {
        lines << "\nbuiltin_sampler_state attack=" << juce::String (sampler.getSampler()->getSettings().getAttack(), 4);

        for (const auto& region : sampler.getKnobRegions())
            lines << "\nbuiltin_sampler_knob " << region.id << " at "
                  << reportlines::canvasAreaIn (sampler, window, region.bounds);
    }

    // The kit panel's knobs by their index (0 the current pad's LEVEL, ...) and each loaded pad's level
    if (const auto& kitPanel = page.builtInKitPanel;
        kitPanel.getKit() != nullptr && reportlines::showsIn (kitPanel, window))
    {
        const auto& kit = *kitPanel.getKit();
        lines << "\nbuiltin_kit_state pad=" << kitPanel.getCurrentPad();

        for (int p = 0; p < KitPlayer::numPads; ++p)
            if (const auto& pad = kit.getPad (p); pad.hasSample())
                lines << "\nbuiltin_kit_pad " << p << " level=" << juce::String (pad.level, 2)
                      << " mute=" << (pad.mute ? 1 : 0);

        for (const auto& region : kitPanel.getHitRegions())
            if (region.id == KitRegion::knob || region.id == KitRegion::mixerTab || region.id == KitRegion::padsTab)
                lines << "\nbuiltin_kit_hit " << region.id << " " << region.index << " at "
                      << reportlines::canvasAreaIn (kitPanel, window, region.bounds);
    }

    // The mixer page's master fader and the gain it sets
    if (const auto& mixer = e.getPages().getMixerPage().fxMixerPanel; reportlines::showsIn (mixer, window))
        lines << "\nmixer_master fader at " << reportlines::areaIn (mixer, window, mixer.getLayout().masterFader)
              << " gain=" << juce::String (e.getSide().getSoundSources().getFxChain().masterGain.load(), 4);

    return lines;
}

} // namespace velmora::ui
