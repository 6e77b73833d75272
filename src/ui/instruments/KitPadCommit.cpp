/*
 * Brings an edited pad's range back inside its sample and then publishes, in that order, so the
 * audio thread gets the corrected values.
 */
#include "ui/instruments/KitPadCommit.h"

namespace velmora::ui
{
void commitKitPadEdit (engine::KitPlayer& kit, int pad)
{
    if (! juce::isPositiveAndBelow (pad, engine::KitPlayer::numPads))
        return;

    auto& p = kit.getPad (pad);
    p.start = juce::jmax (p.start, 0);

    if (p.hasSample())
    {
        const int n = p.sample->length;
        // With a length of 1000, a start of 1200 becomes 998 and an end of 500 then becomes 999,
        // so the end stays after the start.
        p.start = n < 3 ? 0 : juce::jmin (p.start, n - 2);

        if (p.end > 0)
            p.end = juce::jlimit (p.start + 1, n, p.end);

        p.clampLoopPoints();
    }

    kit.publishPadSnapshot();
}
} // namespace velmora::ui
