/*
 * Turns the division choice, the triplet and dotted switches and the zoom into grid lines, and
 * moves beats onto them. snap is the outer step: it honours the bypass and the snap switch,
 * handles the groove and leaves the rounding to snapToGrid, which relies on getStepBeats for
 * dotted grids and on getDivisionsPerBeat for the others.
 */
#include "ui/roll/view/RollSnapping.h"

#include "engine/settings/AppSettings.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

void RollSnapping::setGridDivision (int choice, bool triplet, bool dotted) noexcept
{
    // Keeps the shifts below in range; a choice of 9 becomes 5.
    divisionChoice = std::clamp (choice, -1, 5);
    tripletGrid = triplet;
    dottedGrid = dotted;
}

int RollSnapping::getDivisionsPerBeat (float pixelsPerBeat) const
{
    const int n = divisionChoice;

    // A dotted step is three of these divisions: choice 2 gives 4 per beat, and getStepBeats gives
    // 0.75. Dots have no effect on bars or the automatic grid.
    if (dottedGrid && n >= 1)
        return 2 << (n - 1);

    if (n == 0)
        return 0;

    if (n == 1)
        return 1;

    if (n >= 2)
        return tripletGrid ? 3 * (1 << (n - 2)) : 1 << (n - 1);

    // Automatic: finer divisions appear as a beat gets wider on screen
    auto& settings = getAppSettings();
    const float e = pixelsPerBeat * settings.getFloat ("gridDetail");
    const float a0 = settings.getFloat ("gridAppear0");
    const float a1 = settings.getFloat ("gridAppear1");
    const float a2 = settings.getFloat ("gridAppear2");
    const float a3 = settings.getFloat ("gridAppear3");
    const float a4 = settings.getFloat ("gridAppear4");

    // The finest division is tested first and the first match wins, so the gridAppear settings
    // need to rise from 0 to 4.
    if (tripletGrid)
    {
        if (e > a3 * 1.44f)
            return 24;
        if (e > a2 * (16.0f / 11.0f))
            return 12;
        if (e > a1 * (18.0f / 13.0f))
            return 6;
        if (e > a0 * (10.0f / 7.0f))
            return 3;
    }
    else
    {
        if (e > a4)
            return 32;
        if (e > a3)
            return 16;
        if (e > a2)
            return 8;
        if (e > a1)
            return 4;
        if (e > a0)
            return 2;
    }

    return e >= 14.0f ? 1 : 0;
}

double RollSnapping::getStepBeats (float pixelsPerBeat, double beatsPerBar) const
{
    const int n = divisionChoice;

    if (dottedGrid && n >= 1)
        return 1.5 / (double) (1 << (n - 1));

    const int d = getDivisionsPerBeat (pixelsPerBeat);

    if (d > 0)
        return 1.0 / d;

    return beatsPerBar;
}

double RollSnapping::snapToGrid (double x, float pixelsPerBeat, double beatsPerBar) const
{
    if (! std::isfinite (x))
        return x;

    const int n = divisionChoice;
    const double bar = beatsPerBar;

    if (dottedGrid && n >= 1)
    {
        // The dotted grid restarts at every bar line
        const double s = getStepBeats (pixelsPerBeat, beatsPerBar);
        const double barStart = std::floor (x / bar) * bar;
        const double nextBar = barStart + bar;
        const double candidate = std::min (barStart + std::round ((x - barStart) / s) * s, nextBar);
        // The last dotted step of a bar may be cut short, so the bar line competes as well: with a
        // bar of 4 and a step of 1.5, 3.6 rounds to 3 but goes to 4, which is nearer.
        return std::abs (candidate - x) > std::abs (nextBar - x) ? nextBar : candidate;
    }

    const int d = getDivisionsPerBeat (pixelsPerBeat);

    if (d > 0)
        return std::round (d * x) / d;

    return std::round (x / bar) * bar;
}

double RollSnapping::snap (double x, bool bypass, float pixelsPerBeat, double beatsPerBar) const
{
    if (bypass || ! timeSnapEnabled)
        return x;

    // The grid is even only without the groove, so the beat is unwarped, snapped and warped again
    // to land on a grooved line.
    if (groove.isActive())
        return applyGrooveWarp (snapToGrid (removeGrooveWarp (x, groove), pixelsPerBeat, beatsPerBar), groove);

    return snapToGrid (x, pixelsPerBeat, beatsPerBar);
}

void RollSnapping::setChordBassOptions (bool addBass, bool bassBelow) noexcept
{
    chordAddBass = addBass;
    chordBassBelow = bassBelow;
}

} // namespace velmora::ui
