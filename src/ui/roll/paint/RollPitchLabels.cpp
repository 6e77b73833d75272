/*
 * Builds the text for pitches in the roll: row and note names with their distance in cents,
 * frequencies, the EDO root and scale degrees. Most labels round the pitch to a named step and add
 * the remainder when it is large enough to show. RollKeyScale decides between the twelve-key and
 * the EDO form where both exist.
 */
#include "ui/roll/paint/RollPitchLabels.h"

#include "engine/tuning/NoteNames.h"
#include "model/tuning/EdoPitchNames.h"
#include "model/tuning/KeySpelling.h"
#include "model/tuning/TuningSnap.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/view/RollKeyScale.h"

#include <array>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

juce::String rowLabelWithCents (const RollCanvasServices& services, double exact)
{
    const double nearest = std::round (exact);
    auto text = services.getRowLabel ((int) nearest);
    const double cents = (exact - nearest) * 100.0;

    // Below half a cent the number would round to 0, so it is left out. A pitch of 60.37 gives row
    // 60 and +37. A negative number brings its own sign, so only a space is added.
    if (std::abs (cents) >= 0.5)
        text << (cents > 0.0 ? " +" : " ") << juce::String ((int) std::lround (cents))
             << juce::String (juce::CharPointer_UTF8 ("\xc2\xa2"));

    return text;
}

juce::String formatRatioRowLabel (const RollContext& ctx, double pitch)
{
    if (! std::isfinite (pitch))
        return {};

    return ctx.keyScale.usesEdoGrid() ? ctx.services.formatPitchName (pitch) : rowLabelWithCents (ctx.services, pitch);
}

juce::String formatEdoRootName (const RollContext& ctx)
{
    // fmod keeps the sign of its input, so 12 is added and the remainder taken again: a reference
    // of 57.25 gives -2.75, then 9.25, which is class 9 and +25.0 c.
    const double pc = std::fmod (std::fmod (ctx.keyScale.getEdoReferencePitch() - 60.0, 12.0) + 12.0, 12.0);
    const double nearest = std::round (pc);
    const double cents = (pc - nearest) * 100.0;
    auto text = sharpPitchClassName ((int) nearest);

    if (std::abs (cents) >= 0.05)
        text << (cents > 0.0 ? " +" : " ") << juce::String (cents, 1) << " c";

    return text;
}

juce::String formatNoteName (const RollKeyScale& keyScale, int note) { return keyScale.noteName (note); }

juce::String formatPitchLabel (const RollKeyScale& keyScale, double pitch, bool inHz, double referenceHz)
{
    if (! std::isfinite (pitch))
        return {};

    if (inHz)
    {
        // Pitch 69 is referenceHz and 12 steps double it: with 440, pitch 57 gives 220 Hz and
        // pitch 33 gives 55.0 Hz.
        const double hz = std::pow (2.0, (pitch - 69.0) / 12.0) * referenceHz;
        return (hz < 100.0 ? juce::String (hz, 1) : juce::String (std::round (hz), 0)) + " Hz";
    }

    const double nearest = std::floor (pitch + 0.5);
    auto text = keyScale.noteName ((int) juce::jlimit (0.0, 127.0, nearest));
    const double cents = (pitch - nearest) * 100.0;

    if (std::abs (cents) >= 0.5)
        text << (cents > 0.0 ? " +" : " ") << juce::String ((int) std::lround (cents)) << "c";

    return text;
}

juce::String formatPitchLabel (const RollKeyScale& keyScale, double pitch)
{
    if (! std::isfinite (pitch))
        return {};

    if (keyScale.usesEdoGrid())
    {
        auto text = spellEdoPitch (pitch, keyScale.getEdoDivisions(), keyScale.getEdoReferencePitch(),
                                   engine::middleCOctaveOffset());
        // Measured from the nearest EDO step, not from a twelve-tone key. It is rounded first, so
        // the test against 0 is enough.
        const auto cents = std::lround ((pitch - keyScale.snapPitchToEdo (pitch)) * 100.0);

        if (cents != 0)
            text << (cents > 0 ? " +" : " ") << juce::String ((int) cents);

        return text;
    }

    const double nearest = std::round (pitch);
    auto text = keyScale.noteName ((int) juce::jlimit (0.0, 127.0, nearest));
    const double cents = (pitch - nearest) * 100.0;

    if (std::abs (cents) >= 0.5)
        text << (cents > 0.0 ? " +" : " ") << juce::String ((int) std::lround (cents))
             << juce::String (juce::CharPointer_UTF8 ("\xc2\xa2"));

    return text;
}

int edoRootDegree (const RollKeyScale& keyScale)
{
    // Without an EDO grid or a highlighted scale the degree is 0.
    if (! keyScale.usesEdoGrid() || ! keyScale.isHighlighted())
        return 0;

    tuningsnap::Grid grid;
    grid.divisions = keyScale.getEdoDivisions();
    grid.referencePitch = keyScale.getEdoReferencePitch();
    return grid.degreeOfPitchClass (keyScale.getRoot());
}

juce::String scaleDegreeRowLabel (std::uint16_t relativeMask, int rel, const juce::String& name)
{
    std::array<int, 12> degree {};
    int count = 0;

    // Numbers the scale's notes upwards from the root: in a major scale (bits 0, 2, 4, 5, 7, 9,
    // 11) position 4 gets degree 3. Notes outside the scale keep 0.
    for (int k = 0; k < 12; ++k)
        if ((relativeMask >> k) & 1)
            degree[(size_t) k] = ++count;

    // Wraps around the octave, so looking one above 11 finds the root and one below 0 finds 11.
    const auto at = [&degree] (int k) { return degree[(size_t) (((k % 12) + 12) % 12)]; };
    rel = ((rel % 12) + 12) % 12;
    juce::String prefix;

    // A note outside the scale is named after the nearest degree above it, up to two semitones
    // away, and only then after one below. In a major scale position 6 therefore takes the 5 above
    // it, not the 4 below. With no degree in reach the plain position counted from 1 is used.
    if (at (rel) > 0)
        prefix = juce::String (at (rel));
    else if (const int above = at (rel + 1) > 0 ? at (rel + 1) : at (rel + 2); above > 0)
        prefix = juce::String (juce::CharPointer_UTF8 ("\xe2\x99\xad")) + juce::String (above);
    else if (const int below = at (rel - 1) > 0 ? at (rel - 1) : at (rel - 2); below > 0)
        prefix = juce::String (juce::CharPointer_UTF8 ("\xe2\x99\xaf")) + juce::String (below);
    else
        prefix = juce::String (rel + 1);

    return prefix + juce::String (juce::CharPointer_UTF8 ("\xc2\xb7")) + name;
}

} // namespace velmora::ui
