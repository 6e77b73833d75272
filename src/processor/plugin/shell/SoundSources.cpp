#include "processor/plugin/shell/SoundSources.h"

#include "processor/hosting/PluginCatalog.h"
#include "processor/plugin/shell/ProcessorLifetime.h"
#include "processor/plugin/shell/ProcessorRacks.h"

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

SoundSources::SoundSources (std::shared_ptr<ProcessorLifetime> lifetime, InstanceSettings& settingsToUse)
    : settings (settingsToUse)
    , instrumentFiles (std::move (lifetime))
{
    // A saved plug-in the catalogue lists may be restored, as may one in a scan folder; the effect and MIDI
    // generator slots ask the same rule.
    synthHost.isInCatalogue = [this] (const juce::String& realPath)
    { return getPluginCatalog().holdsRealFile (juce::File (realPath)); };
    fxChain.checkTrust = midiGenerator.checkTrust = [this] (const juce::String& reference, const juce::String& format)
    { return synthHost.checkTrust (reference, format); };

    // An instrument that takes no MPE hears the engine's notes rescaled from the bend ranges it sends.
    hostedMidiRouting.setSources (&settings.midiOutputMode, &settings.mpePitchBendRange, &settings.mpeManagerBendRange,
                                  &settings.monoBendRange);

    // The auxiliary outputs go to the kit player and the hosted synth.
    kitPlayer.setMultiOutputBuffer (&auxOutputs);
    synthHost.setMultiOutputBuffer (&auxOutputs);
}

SoundSources::~SoundSources() = default;

void SoundSources::setHostedMidiProfile (const HostedMidiProfile& profile)
{
    hostedMidiRouting.setProfile (profile);

    // One that takes no MPE is told of no zone; an MPE receiver gets the one its load sent.
    if (! profile.takesMpe)
        synthHost.setPendingMpeConfiguration (0);
}

PluginCatalog& SoundSources::getPluginCatalog()
{
    const std::lock_guard<std::mutex> lock (pluginCatalogMutex);

    if (pluginCatalog == nullptr)
        pluginCatalog = std::make_unique<PluginCatalog>();

    return *pluginCatalog;
}

void SoundSources::addAllSoundOff (juce::MidiBuffer& midi, int samplePos)
{
    for (int ch = 1; ch <= 16; ++ch)
    {
        midi.addEvent (juce::MidiMessage::controllerEvent (ch, 120, 0), samplePos);
        midi.addEvent (juce::MidiMessage::controllerEvent (ch, 123, 0), samplePos);
    }
}

//==============================================================================
void SoundSources::renderBuiltInInstrument (InstrumentSource source, juce::AudioBuffer<float>& audio,
                                            juce::MidiBuffer& midi)
{
    switch (source)
    {
        case InstrumentSource::sampler:
            sampler.renderBlock (audio, midi);
            break;
        case InstrumentSource::soundFont:
            soundFontPlayer.renderBlock (audio, midi);
            break;
        case InstrumentSource::kit:
            kitPlayer.renderBlock (audio, midi);
            break;
        case InstrumentSource::builtInSynth:
            builtInSynth->renderBlock (audio, midi);
            break;
        case InstrumentSource::hostedPlugin:
        default:
            break;
    }
}

void SoundSources::render (InstrumentSource source, juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi,
                           const RackPass& rack)
{
    if (synthHost.isPluginReady())
    {
        synthHost.setPlayHead (rack.playHead);
        rack.render (rack.context, audio, midi);
        return;
    }

    if (rack.racks->rackRenderer.anyLayerActive())
    {
        if (source == InstrumentSource::hostedPlugin)
        {
            rack.render (rack.context, audio, midi);
            return;
        }

        auto& scratch = rack.racks->rackScratch;

        if (scratch.getNumSamples() >= audio.getNumSamples() && scratch.getNumChannels() >= audio.getNumChannels())
        {
            juce::AudioBuffer<float> builtIn (scratch.getArrayOfWritePointers(), audio.getNumChannels(),
                                              audio.getNumSamples());
            builtIn.clear();
            renderBuiltInInstrument (source, builtIn, midi);
            rack.render (rack.context, audio, midi);
            // The main layer's own sound lands with the layers: after the rack's latency.
            rack.racks->rackEffects.delayMainSource (builtIn, audio.getNumSamples());

            for (int c = 0; c < audio.getNumChannels(); ++c)
                audio.addFrom (c, 0, builtIn, c, 0, audio.getNumSamples());

            return;
        }
    }

    if (source != InstrumentSource::hostedPlugin)
        renderBuiltInInstrument (source, audio, midi);
}

void SoundSources::sendAllSoundOff (InstrumentSource source, juce::AudioBuffer<float>& audio, juce::MidiBuffer& scratch)
{
    scratch.clear();
    addAllSoundOff (scratch, 0);
    renderBuiltInInstrument (source, audio, scratch);
    scratch.clear();
}

} // namespace velmora::processor
