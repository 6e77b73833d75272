/*  The built-in synth's side of the per-voice instruction count (scripts/synth-voice-cost.sh runs it
    under callgrind next to ZynVoiceCost, which plays ZynAddSubFX's default patch the same way).

        velmora_synth_voice_cost <notes> <warm-up blocks> <measured blocks>

    The engine on its default patch, at 48 kHz in 512-sample blocks: <notes> note-ons (channel 1,
    notes 48, 50, 52 ..., velocity 100) in the first block, the warm-up blocks, then the measured
    blocks through measuredRender(), the one function callgrind collects. Prints the RMS of the last
    block so a silent run is noticed.
*/

#include "engine/instruments/synth/BuiltInSynthEngine.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

using namespace velmora::engine;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

BuiltInSynthEngine* engine = nullptr;
} // namespace

/** The only function callgrind collects: one block of the engine. */
extern "C" __attribute__ ((noinline)) void measuredRender (juce::AudioBuffer<float>* buffer,
                                                           const juce::MidiBuffer* midi)
{
    engine->renderBlock (*buffer, *midi);
}

int main (int argc, char** argv)
{
    if (argc < 4)
    {
        std::fprintf (stderr, "usage: %s <notes> <warm-up blocks> <measured blocks>\n", argv[0]);
        return 2;
    }

    const int numNotes = std::atoi (argv[1]);
    const int warmUpBlocks = std::atoi (argv[2]);
    const int measuredBlocks = std::atoi (argv[3]);

    BuiltInSynthEngine synth;
    engine = &synth;
    synth.prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer notes;
    const juce::MidiBuffer none;

    for (int i = 0; i < numNotes; ++i)
        notes.addEvent (juce::MidiMessage::noteOn (1, 48 + 2 * i, (juce::uint8) 100), 0);

    for (int b = 0; b < warmUpBlocks + measuredBlocks; ++b)
    {
        const auto& midi = b == 0 ? notes : none;

        if (b < warmUpBlocks)
            synth.renderBlock (buffer, midi);
        else
            measuredRender (&buffer, &midi);
    }

    double sum = 0.0;

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < blockSize; ++i)
            sum += (double) buffer.getSample (c, i) * buffer.getSample (c, i);

    std::printf ("last block RMS %.6f\n", std::sqrt (sum / (2.0 * blockSize)));
    return 0;
}
