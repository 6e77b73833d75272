/*  A bare LV2 host for ZynAddSubFX (the Debian zynaddsubfx-lv2 package), used only to count the
    instructions its default patch spends per voice and sample under callgrind. No GUI, no state:
    the plug-in starts on its default patch.

        ZynVoiceCost <plugin.so> <notes> <warm-up blocks> <measured blocks>

    Sends <notes> note-ons (channel 1, notes 48, 50, 52 ..., velocity 100) in the first block, runs
    the warm-up blocks, then the measured blocks through measuredRun(), the one function callgrind
    collects (--collect-atstart=no --toggle-collect=measuredRun). 48 kHz, 512-sample blocks. Prints
    the RMS of the last block so a silent run is noticed. See scripts/synth-voice-cost.sh.
*/

#include "../support/ZynLv2Host.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

ZynLv2Host host;
} // namespace

/** The only function callgrind collects: one block of the plug-in. */
extern "C" __attribute__ ((noinline)) void measuredRun (uint32_t frames)
{
    host.descriptor->run (host.instance, frames);
}

int main (int argc, char** argv)
{
    if (argc < 5)
    {
        std::fprintf (stderr, "usage: %s <plugin.so> <notes> <warm-up blocks> <measured blocks>\n", argv[0]);
        return 2;
    }

    const int numNotes = std::atoi (argv[2]);
    const int warmUpBlocks = std::atoi (argv[3]);
    const int measuredBlocks = std::atoi (argv[4]);

    if (const auto error = host.open (argv[1], sampleRate, blockSize); ! error.empty())
    {
        std::fprintf (stderr, "%s\n", error.c_str());
        return 1;
    }

    for (int b = 0; b < warmUpBlocks + measuredBlocks; ++b)
    {
        host.beginBlock();

        if (b == 0)
            for (int i = 0; i < numNotes; ++i)
                host.addNoteOn (48 + 2 * i, 100);

        if (b < warmUpBlocks)
            host.descriptor->run (host.instance, blockSize);
        else
            measuredRun (blockSize);

        host.runWork();
    }

    double sum = 0.0;

    for (int i = 0; i < blockSize; ++i)
        sum += (double) host.left[(size_t) i] * host.left[(size_t) i]
               + (double) host.right[(size_t) i] * host.right[(size_t) i];

    std::printf ("last block RMS %.6f\n", std::sqrt (sum / (2.0 * blockSize)));
    host.close();
    return 0;
}
