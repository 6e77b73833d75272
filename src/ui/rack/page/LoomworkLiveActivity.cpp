/*
 * Turns successive activity snapshots into movement speeds per channel and layer, and into
 * new-note signals per layer. A tick takes its step from takeTimeStep, passes it to
 * updateChannelRates, and then reads getChannelRates or layerRates, which both use the rates that
 * update stored. updateCopyNotes works apart from these on its own stored notes, so a second call
 * with an unchanged layer reports no new note.
 */
#include "ui/rack/page/LoomworkLiveActivity.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
float liveActivityEntry (const std::vector<float>& list, int index, float fallback)
{
    return index < (int) list.size() ? list[(size_t) index] : fallback;
}
} // namespace

double LoomworkLiveActivity::takeTimeStep (double nowMs)
{
    // The lower limit keeps the divisor in updateChannelRates above zero; the upper one covers the
    // first tick or a long pause, so a gap of 3000 ms counts as 0.5 s.
    const double dt = juce::jlimit (0.02, 0.5, (nowMs - lastTickMs) / 1000.0);
    lastTickMs = nowMs;
    return dt;
}

void LoomworkLiveActivity::updateChannelRates (const LoomworkPageTypes::Snapshot::ChannelActivity& a, double dt)
{
    rates = {};

    if (a.note.size() < (size_t) channelSlots || a.bend.size() < (size_t) channelSlots)
        return;

    for (int ch = 1; ch < channelSlots; ++ch)
    {
        const int note = (int) a.note[(size_t) ch];
        const LineRates now { a.bend[(size_t) ch], liveActivityEntry (a.pressure, ch, 0.0f),
                              liveActivityEntry (a.slide, ch, 0.0f), liveActivityEntry (a.pan, ch, 0.0f) };
        auto& previous = previousValues[(size_t) ch];

        // The same note must sound on both ticks, or the jump between two notes' values would show
        // as movement. Bend going from 0.25 to 0.5 within 0.05 s gives 5 per second.
        if (note >= 0 && note == previousNotes[(size_t) ch])
            for (size_t k = 0; k < 4; ++k)
                rates[(size_t) ch][k] = (float) (std::abs (now[k] - previous[k]) / dt);

        previous = now;
        previousNotes[(size_t) ch] = note >= 0 ? note : -1;
    }
}

const LoomworkLiveActivity::LineRates& LoomworkLiveActivity::getChannelRates (int channel) const
{
    return rates[(size_t) juce::jlimit (0, channelSlots - 1, channel)];
}

LoomworkLiveActivity::LineRates
    LoomworkLiveActivity::layerRates (const LoomworkPageTypes::Snapshot::Layer& l,
                                      const LoomworkPageTypes::Snapshot::ChannelActivity& a) const
{
    LineRates best {};

    for (int ch = 1; ch < channelSlots; ++ch)
    {
        const int note = (int) liveActivityEntry (a.note, ch, -1.0f);
        const int velocity = (int) liveActivityEntry (a.velocity, ch, 0.0f);
        // Clamped so that the shift below stays within bits 0..15.
        const int channel = juce::jlimit (0, 15, ch < (int) a.noteChannel.size() ? a.noteChannel[(size_t) ch] : 0);

        if (note < 0 || note < l.keyLow || note > l.keyHigh || velocity < l.velocityLow || velocity > l.velocityHigh
            || (l.channelMask & (1 << channel)) == 0)
            continue;

        for (size_t k = 0; k < 4; ++k)
            best[k] = juce::jmax (best[k], rates[(size_t) ch][k]);
    }

    return best;
}

LoomworkLiveActivity::CopyPlay LoomworkLiveActivity::updateCopyNotes (const LoomworkPageTypes::Snapshot::Layer& l)
{
    auto& stored = copyNotes[l.index];
    const auto count = (size_t) juce::jmax (0, l.copyCount);

    // The list grows but does not shrink; added entries start at -1, so a copy's first note counts
    // as new.
    if (stored.size() < count)
        stored.resize (count, -1);

    CopyPlay play;

    for (size_t n = 0; n < count; ++n)
    {
        const bool lit = n < l.copyLit.size() && l.copyLit[n];
        const int note = lit && n < l.copyValues.size() ? l.copyValues[n] : -1;

        play.playing = play.playing || note >= 0;
        play.newNote = play.newNote || (note >= 0 && note != stored[n]);
        stored[n] = note;
    }

    return play;
}

} // namespace velmora::ui
