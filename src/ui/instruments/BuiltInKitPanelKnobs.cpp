/*
 * Translates between knob positions in 0..1, the pad fields they edit, and the text shown for
 * them. Reading goes from field to position, while writing clamps the position, changes the pad
 * record, commits it and repaints. The two mappings mirror each other case by case, so a range
 * changed in one has to change in the other, and in the reset positions as well. The master level
 * belongs to the kit rather than a pad, so the panel methods handle it before they reach the
 * per-pad helpers. Modulation targets have a numbering of their own, shared by knobToModTarget and
 * modTargetValueText.
 */
#include "ui/instruments/BuiltInKitPanel.h"

#include "engine/instruments/sampler/KitModulation.h"
#include "engine/instruments/sampler/KitPlayer.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Undoes the cubic taper of the time knobs. Negative input becomes 0, so a drop time below its 5
// ms minimum reads as position 0.
float kitKnobCbrt (double x) { return (float) std::cbrt (juce::jmax (x, 0.0)); }

/** "+" above 0, then the value without its fraction (toward zero), then the unit. */
juce::String kitKnobSignedWhole (double value, const char* unit)
{
    const auto whole = (long long) value;
    return (value > 0.0 ? "+" : "") + juce::String (whole) + unit;
}

juce::String kitKnobPercent (double x) { return juce::String (juce::roundToInt (x * 100.0)) + "%"; }

/** The pad field a knob edits, in its own units (dB, semitones, seconds, Hz, 0..1). */
float kitKnobField (const engine::KitPad& p, int knob)
{
    switch ((KitKnob) knob)
    {
        case KitKnob::level:
            return p.level;
        case KitKnob::pan:
            return p.pan;
        case KitKnob::tune:
            return p.tune;
        case KitKnob::fine:
            return p.fine;
        case KitKnob::vel:
            return p.velocityAmount;
        case KitKnob::atk:
            return p.attack;
        case KitKnob::hold:
            return p.hold;
        case KitKnob::dec:
            return p.decay;
        case KitKnob::sus:
            return p.sustain;
        case KitKnob::rel:
            return p.release;
        case KitKnob::cutoff:
            return p.cutoff;
        case KitKnob::reso:
            return p.resonance;
        case KitKnob::glide:
            return p.glideMs;
        case KitKnob::drop:
            return p.dropSemitones;
        case KitKnob::dropTime:
            return p.dropMs;
        case KitKnob::random:
            return p.randomPitch;
        // The master level is not a pad field; getKnobValue answers for it before calling here.
        case KitKnob::master:
        default:
            return 0.0f;
    }
}

/** The knob position 0..1 of a field value: the inverse of applyKitKnobPosition. */
float kitKnobPosition (int knob, float value)
{
    switch ((KitKnob) knob)
    {
        case KitKnob::level:
            // The range is -60 to +12 dB, so 0 dB sits at 60 / 72 = 0.8333.
            return (value + 60.0f) / 72.0f;
        case KitKnob::pan:
            return (value + 1.0f) / 2.0f;
        case KitKnob::tune:
            return (value + 24.0f) / 48.0f;
        case KitKnob::fine:
            return (value + 100.0f) / 200.0f;
        case KitKnob::vel:
        case KitKnob::sus:
        case KitKnob::reso:
            return value;
        case KitKnob::atk:
        case KitKnob::hold:
            return kitKnobCbrt (value / 2.0);
        case KitKnob::dec:
            return kitKnobCbrt (value / 10.0);
        case KitKnob::rel:
            return kitKnobCbrt (value / 5.0);
        case KitKnob::cutoff:
            // The scale is logarithmic from 20 Hz to 20 kHz: 200 Hz is one decade of three,
            // position 0.333. The small floor keeps a cutoff of 0 away from log (0).
            return (float) (std::log (juce::jmax (value, 1.0e-6f) / 20.0) / std::log (1000.0));
        case KitKnob::glide:
            return kitKnobCbrt (value / 2000.0);
        case KitKnob::drop:
            return (value + 48.0f) / 96.0f;
        case KitKnob::dropTime:
            return kitKnobCbrt ((value - 5.0) / 1995.0);
        case KitKnob::random:
            return value / 100.0f;
        case KitKnob::master:
        default:
            return 0.0f;
    }
}
/** Writes a knob position 0..1 into the pad field the knob edits. */
void applyKitKnobPosition (engine::KitPad& p, int knob, double v)
{
    // The cube gives short times more of the knob's travel: at v = 0.5 the attack is 2 * 0.125 =
    // 0.25 s, not 1 s.
    const double cube = v * v * v;

    switch ((KitKnob) knob)
    {
        case KitKnob::level:
            p.level = (float) (72.0 * v - 60.0);
            break;
        case KitKnob::pan:
            p.pan = (float) (2.0 * v - 1.0);
            break;
        case KitKnob::tune:
            // Whole semitones only: position 0.51 gives 0.48, which rounds to 0 and reads back as
            // 0.5.
            p.tune = (float) std::round (48.0 * v - 24.0);
            break;
        case KitKnob::fine:
            p.fine = (float) std::round (200.0 * v - 100.0);
            break;
        case KitKnob::vel:
            p.velocityAmount = (float) v;
            break;
        case KitKnob::atk:
            p.attack = (float) (2.0 * cube);
            break;
        case KitKnob::hold:
            p.hold = (float) (2.0 * cube);
            break;
        case KitKnob::dec:
            // The floor of 5 ms covers positions below about 0.079, which all read back as that
            // value. Release has a similar floor of 2 ms.
            p.decay = (float) juce::jmax (10.0 * cube, 0.005);
            break;
        case KitKnob::sus:
            p.sustain = (float) v;
            break;
        case KitKnob::rel:
            p.release = (float) juce::jmax (5.0 * cube, 0.002);
            break;
        case KitKnob::cutoff:
            p.cutoff = (float) (20.0 * std::pow (1000.0, v));
            // Setting the cutoff also switches the filter on, even at the top of the range; no
            // knob position switches it off.
            p.filterOn = true;
            break;
        case KitKnob::reso:
            p.resonance = (float) v;
            break;
        case KitKnob::glide:
            p.glideMs = (float) (2000.0 * cube);
            break;
        case KitKnob::drop:
            p.dropSemitones = (float) std::round (96.0 * v - 48.0);
            break;
        case KitKnob::dropTime:
            // Runs from 5 ms to 2000 ms; the offset must match the one subtracted in
            // kitKnobPosition.
            p.dropMs = (float) (1995.0 * cube + 5.0);
            break;
        case KitKnob::random:
            p.randomPitch = (float) std::round (100.0 * v);
            break;
        case KitKnob::master:
        default:
            break;
    }
}

/** The text of a pad's knob value. */
juce::String formatKitPadKnob (const engine::KitPad& p, int knob)
{
    switch ((KitKnob) knob)
    {
        case KitKnob::level:
            return formatDecibels (p.level);
        case KitKnob::pan:
            // Within one percent of the middle the pan reads as centre, which avoids texts such as
            // "L0". A pan of -0.5 gives "L50".
            if (std::abs (p.pan) < 0.01f)
                return "C";
            return (p.pan < 0.0f ? "L" : "R") + juce::String (juce::roundToInt (std::abs (p.pan) * 100.0f));
        case KitKnob::tune:
            return kitKnobSignedWhole (p.tune, " st");
        case KitKnob::fine:
            return kitKnobSignedWhole (p.fine, " ct");
        case KitKnob::vel:
            return kitKnobPercent (p.velocityAmount);
        case KitKnob::atk:
            return formatSeconds (p.attack);
        case KitKnob::hold:
            return formatSeconds (p.hold);
        case KitKnob::dec:
            return formatSeconds (p.decay);
        case KitKnob::sus:
            return kitKnobPercent (p.sustain);
        case KitKnob::rel:
            return formatSeconds (p.release);
        // 1500 Hz gives "1.5k" and 440 Hz gives "440"; no Hz is added here, unlike in
        // modTargetValueText.
        case KitKnob::cutoff:
            if (p.cutoff >= 1000.0f)
                return juce::String (p.cutoff / 1000.0f, 1) + "k";
            return juce::String (juce::roundToInt (p.cutoff));
        case KitKnob::reso:
            return kitKnobPercent (p.resonance);
        case KitKnob::glide:
            return formatSeconds (p.glideMs / 1000.0);
        case KitKnob::drop:
            if (p.dropSemitones == 0.0f)
                return "Off";
            return kitKnobSignedWhole (p.dropSemitones, " st");
        case KitKnob::dropTime:
            return formatSeconds (p.dropMs / 1000.0);
        case KitKnob::random:
            if (p.randomPitch <= 0.0f)
                return "Off";
            return juce::String::fromUTF8 ("\xc2\xb1") + juce::String ((long long) p.randomPitch) + " ct";
        case KitKnob::master:
        default:
            return {};
    }
}
} // namespace

// Switches units at one second: 0.25 gives "250 ms" and 1.5 gives "1.50 s".
juce::String formatSeconds (double seconds)
{
    if (seconds < 1.0)
        return juce::String (juce::roundToInt (seconds * 1000.0)) + " ms";

    return juce::String (seconds, 2) + " s";
}

juce::String formatDecibels (double db)
{
    // The knobs bottom out at -60 dB, so roughly the lowest 1/72 of their travel reads as "-inf".
    if (db <= -59.0)
        return "-inf";

    return juce::String (db, 1) + " dB";
}

juce::String BuiltInKitPanel::knobLabel (int knob)
{
    // Indexed by the numeric value of KitKnob, so the order must follow that enum. An entry left
    // out at the end would be a null pointer, because the array size is fixed by numKitKnobs.
    static const char* const labels[numKitKnobs] = { "LEVEL",  "PAN",   "TUNE", "FINE",      "VEL",    "ATK",
                                                     "HOLD",   "DEC",   "SUS",  "REL",       "CUTOFF", "RESO",
                                                     "MASTER", "GLIDE", "DROP", "DROP TIME", "RANDOM" };
    return juce::isPositiveAndBelow (knob, numKitKnobs) ? juce::String (labels[knob]) : juce::String();
}

// Returns -1 for knobs that can't be modulated, which drawKnobRoutes takes as nothing to draw. The
// numbers are compared with the targets stored in pad routes and select the unit in
// modTargetValueText, so they can't be reordered on their own.
int BuiltInKitPanel::knobToModTarget (int knob) noexcept
{
    switch ((KitKnob) knob)
    {
        case KitKnob::level:
            return 0;
        case KitKnob::pan:
            return 1;
        case KitKnob::tune:
            return 2;
        case KitKnob::cutoff:
            return 3;
        case KitKnob::reso:
            return 4;
        case KitKnob::atk:
            return 5;
        case KitKnob::hold:
            return 6;
        case KitKnob::dec:
            return 7;
        case KitKnob::sus:
            return 8;
        case KitKnob::rel:
            return 9;
        case KitKnob::fine:
        case KitKnob::vel:
        case KitKnob::master:
        case KitKnob::glide:
        case KitKnob::drop:
        case KitKnob::dropTime:
        case KitKnob::random:
        default:
            return -1;
    }
}

// Gives positions, not field values, so each number has to be read through the mapping in
// applyKitKnobPosition.
float BuiltInKitPanel::knobResetPosition (int knob) noexcept
{
    switch ((KitKnob) knob)
    {
        case KitKnob::level:
        case KitKnob::master:
            // 72 * 0.8333 - 60 gives 0 dB.
            return 0.8333333f;
        case KitKnob::pan:
        case KitKnob::tune:
        case KitKnob::fine:
        case KitKnob::drop:
            return 0.5f;
        case KitKnob::vel:
        case KitKnob::sus:
        case KitKnob::cutoff:
            return 1.0f;
        case KitKnob::dec:
            // The cube root cancels the taper, leaving a fraction of the range: 10 * 0.2 is a 2 s
            // decay. In the same way release resets to 5 * 0.016 = 0.08 s, glide to 2000 * 0.04 =
            // 80 ms and drop time to 1995 * 0.027568921 + 5 = 60 ms.
            return kitKnobCbrt (0.2);
        case KitKnob::rel:
            return kitKnobCbrt (0.016);
        case KitKnob::glide:
            return kitKnobCbrt (0.04);
        case KitKnob::dropTime:
            return kitKnobCbrt (0.027568921);
        case KitKnob::atk:
        case KitKnob::hold:
        case KitKnob::reso:
        case KitKnob::random:
        default:
            return 0.0f;
    }
}

float BuiltInKitPanel::getKnobValue (int knob) const
{
    if (kit == nullptr || ! juce::isPositiveAndBelow (knob, numKitKnobs))
        return 0.0f;

    if (knob == (int) KitKnob::master)
        return (kit->getMasterLevelDb() + 60.0f) / 72.0f;

    // Reading clamps the pad index, so an out-of-range currentPad shows the nearest pad's values.
    return kitKnobPosition (knob, kitKnobField (kit->getPad (juce::jlimit (0, 15, currentPad)), knob));
}

// Limits the value to 0..1 before use. The master level goes straight to the kit, without a pad
// commit.
void BuiltInKitPanel::setKnobValue (int knob, float value)
{
    if (kit == nullptr || ! juce::isPositiveAndBelow (knob, numKitKnobs))
        return;

    const double v = juce::jlimit (0.0, 1.0, (double) value);

    if (knob == (int) KitKnob::master)
    {
        kit->setMasterLevelDb ((float) (72.0 * v - 60.0));
        repaint();
        return;
    }

    // Writing refuses a bad pad index where reading clamps it, so an edit can't land on a
    // neighbouring pad.
    if (! juce::isPositiveAndBelow (currentPad, 16))
        return;

    // The record has to change before commitPadEdit is called for that pad, and the repaint comes
    // last so that it follows the edit.
    applyKitKnobPosition (currentPadRecord(), knob, v);
    commitPadEdit (currentPad);
    repaint();
}

juce::String BuiltInKitPanel::formatKnobValue (int knob) const
{
    if (kit == nullptr || ! juce::isPositiveAndBelow (knob, numKitKnobs))
        return {};

    if (knob == (int) KitKnob::master)
        return formatDecibels (kit->getMasterLevelDb());

    return formatKitPadKnob (currentPadRecord(), knob);
}

juce::String BuiltInKitPanel::formatKnobValueAt (int knob, float position) const
{
    if (kit == nullptr || ! juce::isPositiveAndBelow (knob, numKitKnobs))
        return {};

    if (knob == (int) KitKnob::master)
        return formatDecibels (72.0 * juce::jlimit (0.0, 1.0, (double) position) - 60.0);

    // Plain auto makes a copy, so the kit's own pad stays untouched. The sample and routes are
    // dropped from the copy because no knob text depends on them.
    auto pad = kit->getPad (juce::jlimit (0, 15, currentPad));
    pad.sample.reset();
    pad.routes.clear();
    applyKitKnobPosition (pad, knob, juce::jlimit (0.0, 1.0, (double) position));
    return formatKitPadKnob (pad, knob);
}

// Takes a value in the target's own units, not a 0..1 position. Precision differs from the knob
// texts: pitch keeps one decimal instead of whole semitones, and 1500 Hz gives "1.50 kHz" instead
// of "1.5k".
juce::String BuiltInKitPanel::modTargetValueText (int target, float value)
{
    switch (target)
    {
        case 0:
            return value <= -59.0f ? juce::String ("-inf dB") : juce::String (value, 1) + " dB";
        case 1:
            if (std::abs (value) < 0.01f)
                return "C";

            return juce::String (value < 0.0f ? "L" : "R")
                   + juce::String (juce::roundToInt (std::abs (value) * 100.0f));
        case 2:
            return (value > 0.0f ? "+" : "") + juce::String (value, 1) + " st";
        case 3:
            if (value >= 1000.0f)
                return juce::String (value / 1000.0f, 2) + " kHz";

            return juce::String (juce::roundToInt (value)) + " Hz";
        case 4:
        case 8:
            return juce::String (juce::roundToInt (value * 100.0f)) + "%";
        // Attack, hold, decay and release (5, 6, 7 and 9) end up here, with values in seconds.
        default:
            return formatSeconds (value);
    }
}

} // namespace velmora::ui
