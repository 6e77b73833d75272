// Feeds arbitrary bytes to the SoundFont 2 reader, as a damaged or hostile .sf2 file reaches the player, and plays
// what it gives back: every preset's notes on a few channels with bends, pedal and pressure-like volume, in both
// pitch modes. Nothing may read outside the font's tables or pool, and the mix stays finite.

#include "engine/instruments/soundfont/Sf2Synth.h"
#include "fuzz/FuzzRequire.h"

#include <cmath>
#include <cstdint>
#include <vector>

using namespace velmora::engine;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > 256 * 1024)
        return 0;

    auto synth = Sf2Synth::loadFromMemory (data, (uint32_t) size);

    if (synth == nullptr)
        return 0;

    for (const auto& preset : synth->presets)
        for (const auto& region : preset.regions)
            require (region.offset <= synth->sampleCount() && region.end <= synth->sampleCount()
                     && region.loopEnd <= synth->sampleCount());

    require (synth->setMaxVoices (32));
    synth->outSampleRate = 48000.0f;
    synth->buildEnergyMap();
    std::vector<float> out (2 * 128);

    for (int crossfade = 0; crossfade < 2; ++crossfade)
    {
        synth->setCrossfade (crossfade == 1, 0.05);

        for (int ch = 0; ch < 3; ++ch)
            if (auto* c = synth->channel (ch))
                c->presetIndex = (uint16_t) (ch % std::max (1, synth->presetCount()));

        const int presets = std::min (synth->presetCount(), 4);

        for (int p = 0; p < presets; ++p)
        {
            synth->channels[0].presetIndex = (uint16_t) p;
            synth->channelNoteOn (0, 40 + 12 * p, 0.9f);
            synth->channelNoteOn (1, 64, 0.4f);
            synth->channels[1].pitchWheel = 16000;
            synth->channels[1].pitchRange = 12.0f;
            synth->applyChannelPitch (1);
            synth->setChannelSustain (0, true);
            synth->setChannelVolume (1, 0.5f);

            for (int block = 0; block < 6; ++block)
            {
                synth->render (out.data(), 128);

                for (float x : out)
                    require (std::isfinite (x));
            }

            synth->channelNoteOff (0, 40 + 12 * p);
            synth->setChannelSustain (0, false);
            synth->allSoundOff (1);
        }
    }

    return 0;
}
