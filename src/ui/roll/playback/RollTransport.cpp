/*
 * Decides what a press does and keeps the count-in's clock, with no calls to the host or the user
 * interface. Times are passed in as milliseconds, so start() and advance() must be given the same
 * clock.
 */
#include "ui/roll/playback/RollTransport.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

RollSpaceAction decideRollSpaceAction (const RollSpaceFacts& f) noexcept
{
    if (! f.outputEnabled)
        return RollSpaceAction::outputDisabled;

    const bool hostSpace = ! f.fromHeader && f.spaceGoesToDaw && ! f.standalone;
    const bool hostInTheWay = ! f.fromHeader && ! f.triggerPlayback && f.hostPlaying;

    // Own playback and a running count-in come first, so a press can end them whatever the Space
    // switch says.
    if (f.processorPlaying)
        return RollSpaceAction::stop;

    if (f.countInActive)
        return RollSpaceAction::cancelCountIn;

    if (f.countInWanted)
        return ! hostSpace && hostInTheWay ? RollSpaceAction::stoppedDaw : RollSpaceAction::startCountIn;

    if (hostSpace)
        return RollSpaceAction::handToHost;

    return hostInTheWay ? RollSpaceAction::stoppedDaw : RollSpaceAction::play;
}

double rollTransportStartBeat (double playStartBeat, bool following, double followOffset) noexcept
{
    if (following && followOffset > 0.0)
        return juce::jmax (0.0, playStartBeat - followOffset);

    return playStartBeat;
}

void RollCountIn::start (double fromBeat, double tempoBpm, int numerator, int denominator, bool toHost,
                         juce::int64 nowMs)
{
    const auto tempo = tempoBpm > 0.0 ? tempoBpm : 120.0;
    // A beat is the denominator's note: in 6/8 at 120 it lasts 4 / 8 x 60000 / 120 = 250 ms.
    beatMs = (4.0 / (double) juce::jmax (1, denominator)) * 60000.0 / tempo;
    active = true;
    handsToHost = toHost;
    startBeat = fromBeat;
    nextTickMs = nowMs + (juce::int64) std::llround (beatMs);
    beatsLeft = juce::jmax (0, numerator - 1);
    beatsPerBar = juce::jmax (1, numerator);
}

void RollCountIn::cancel() noexcept
{
    active = false;
    beatsLeft = 0;
    handsToHost = false;
}

RollCountIn::Tick RollCountIn::advance (juce::int64 nowMs) noexcept
{
    if (! active || nowMs < nextTickMs)
        return Tick::none;

    if (beatsLeft > 0)
    {
        --beatsLeft;
        // Steps from the planned time, not nowMs, so a late timer call does not stretch the bar.
        nextTickMs += (juce::int64) std::llround (beatMs);
        return Tick::beat;
    }

    active = false;
    return Tick::finished;
}

} // namespace velmora::ui
