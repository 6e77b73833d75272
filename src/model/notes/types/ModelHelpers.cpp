/*
 * Looks up controller names and lane colours, resolves a note's base-note rule, searches for
 * simple ratios, copies note lists and finds free ids. Both name functions read one table and fall
 * back on the bare number when it has no entry, and the copy that fills in channels runs the plain
 * copy first. The only mutable state kept between calls is the atomic default rule: it is read on
 * each lookup, so a change reaches the notes that follow it without touching them.
 */
#include "model/notes/types/ModelHelpers.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "model/ModelNamespace.h"

namespace velmora::model
{

std::atomic<int> defaultBaseNoteRule { 0 };

namespace
{
// Returns nullptr for a number without an entry (3, 9, negatives, above 127), so a caller must
// test the result before making a string of it. The names are literals and need no freeing.
const char* standardControllerName (int cc) noexcept
{
    switch (cc)
    {
        case 0:
            return "Bank Select";
        case 1:
            return "Modulation Wheel";
        case 2:
            return "Breath Controller";
        case 4:
            return "Foot Pedal";
        case 5:
            return "Portamento Time";
        case 6:
            return "Data Entry";
        case 7:
            return "Volume";
        case 8:
            return "Balance";
        case 10:
            return "Pan Position";
        case 11:
            return "Expression";
        case 12:
            return "Effect Control 1";
        case 13:
            return "Effect Control 2";
        case 16:
            return "Gen Purpose 1";
        case 17:
            return "Gen Purpose 2";
        case 18:
            return "Gen Purpose 3";
        case 19:
            return "Gen Purpose 4";
        case 32:
            return "Bank Select LSB";
        case 33:
            return "Mod Wheel LSB";
        case 34:
            return "Breath LSB";
        case 36:
            return "Foot Pedal LSB";
        case 37:
            return "Portamento LSB";
        case 38:
            return "Data Entry LSB";
        case 39:
            return "Volume LSB";
        case 40:
            return "Balance LSB";
        case 42:
            return "Pan LSB";
        case 43:
            return "Expression LSB";
        case 44:
            return "Effect 1 LSB";
        case 45:
            return "Effect 2 LSB";
        case 48:
            return "GP 1 LSB";
        case 49:
            return "GP 2 LSB";
        case 50:
            return "GP 3 LSB";
        case 51:
            return "GP 4 LSB";
        case 64:
            return "Sustain Pedal";
        case 65:
            return "Portamento On/Off";
        case 66:
            return "Sostenuto";
        case 67:
            return "Soft Pedal";
        case 68:
            return "Legato Footswitch";
        case 69:
            return "Hold 2";
        case 70:
            return "Sound Variation";
        case 71:
            return "Resonance";
        case 72:
            return "Release Time";
        case 73:
            return "Attack Time";
        case 74:
            return "Brightness";
        case 75:
            return "Decay Time";
        case 76:
            return "Vibrato Rate";
        case 77:
            return "Vibrato Depth";
        case 78:
            return "Vibrato Delay";
        case 79:
            return "Sound Ctrl 10";
        case 80:
            return "GP 5";
        case 81:
            return "GP 6";
        case 82:
            return "GP 7";
        case 83:
            return "GP 8";
        case 84:
            return "Portamento Ctrl";
        case 91:
            return "Reverb Depth";
        case 92:
            return "Tremolo Depth";
        case 93:
            return "Chorus Depth";
        case 94:
            return "Detune Depth";
        case 95:
            return "Phaser Depth";
        case 96:
            return "Data Increment";
        case 97:
            return "Data Decrement";
        case 98:
            return "NRPN LSB";
        case 99:
            return "NRPN MSB";
        case 100:
            return "RPN LSB";
        case 101:
            return "RPN MSB";
        case 126:
            return "All Sound Off";
        case 127:
            return "Reset All Ctrl";
        default:
            return nullptr;
    }
}

// The count of eight is repeated as the modulus in laneColour: change both together.
constexpr std::uint32_t laneColours[8] = { 0xff22c55e, 0xfff59e0b, 0xff8b5cf6, 0xffec4899,
                                           0xff06b6d4, 0xffef4444, 0xff3b82f6, 0xffa3e635 };
} // namespace

juce::String controllerName (int cc)
{
    if (const char* name = standardControllerName (cc))
        return name;

    return "CC" + juce::String (cc);
}

juce::String ccDisplayName (int cc)
{
    auto text = "CC" + juce::String (cc);

    if (const char* name = standardControllerName (cc))
        text << " - " << name;

    return text;
}

std::uint32_t laneColour (int index) noexcept
{
    // In C++ the remainder of a negative number is negative or 0, hence the + 8 and the second
    // remainder: -1 gives -1, then 7, while 8 gives 0, then 8, then 0.
    const int i = ((index % 8) + 8) % 8;
    return laneColours[i];
}

int effectiveBendMode (const NoteData& note) noexcept
{
    // The note's own mode is returned as it stands, without an upper limit; the range check below
    // covers the default rule alone.
    if (note.bendMode >= 0)
        return note.bendMode;

    // Relaxed order is enough because the rule is a single value and no other data is published
    // along with it. A stored number outside 0..2 counts as 0.
    const int rule = defaultBaseNoteRule.load (std::memory_order_relaxed);
    return rule >= 0 && rule <= 2 ? rule : 0;
}

RatioResult approximateRatioForSemitones (double semitones, double tolCents)
{
    RatioResult best;

    if (! std::isfinite (semitones) || ! std::isfinite (tolCents) || tolCents < 0.0)
        return best;

    // The interval as a frequency factor: 7 semitones give about 1.4983.
    const double c = std::pow (2.0, semitones / 12.0);
    double bestScore = 0.0;

    for (int den = 1; den <= 16; ++den)
    {
        for (int num = 1; num <= 64; ++num)
        {
            // The interval minus the candidate num:den, in cents. 7 semitones against 3:2 give 700
            // - 701.955 = -1.955, negative because the interval is the narrower one.
            const double e = 1200.0 * std::log2 ((double) den * c / (double) num);

            // A huge interval can make the factor infinite or 0, and its logarithm is then not
            // finite: no candidate passes and found stays false.
            if (! std::isfinite (e) || std::abs (e) > tolCents)
                continue;

            // Small numbers count for more than accuracy: 50 cents of error cost as much as
            // doubling num x den. For 7 semitones 3:2 scores 2.585 + 0.039 = 2.624, while 6:4 has
            // the same error but scores 2 more, so a ratio beats its own multiples.
            const double score = std::log2 ((double) num * (double) den) + 0.02 * std::abs (e);

            // The strict comparison keeps the earlier candidate on a tie, which is the one with
            // the smaller den, as den is the outer loop.
            if (! best.found || score < bestScore)
            {
                best.found = true;
                best.num = num;
                best.den = den;
                best.cents = e;
                bestScore = score;
            }
        }
    }

    if (best.found)
    {
        const int g = std::gcd (best.num, best.den);
        best.num /= g;
        best.den /= g;
    }

    return best;
}

void copyNotesWithDefaultChannel (const std::vector<NoteData>& notes, std::vector<NoteData>& target)
{
    // Element-wise assignment reuses the capacity the target's notes already hold.
    const size_t common = std::min (notes.size(), target.size());

    for (size_t i = 0; i < common; ++i)
        target[i] = notes[i];

    // Either this erase or the loop below has work to do, never both: the first handles a target
    // that was longer, the second one that was shorter.
    if (target.size() > notes.size())
        target.erase (target.begin() + (std::ptrdiff_t) notes.size(), target.end());

    for (size_t i = common; i < notes.size(); ++i)
        target.push_back (notes[i]);
}

void copyNotesWithDefaultChannel (const std::vector<NoteData>& notes, std::vector<NoteData>& target, int defaultChannel)
{
    copyNotesWithDefaultChannel (notes, target);

    // Runs over the copies, so the source notes keep their unset channel. The default itself is
    // not range-checked.
    for (auto& note : target)
        if (note.channel < 1)
            note.channel = defaultChannel;
}

//==============================================================================
int nextFreeId (int after, std::vector<int> usedIds)
{
    // The list is this function's own copy, so sorting it leaves the caller's ids alone.
    // Duplicates must go because the search below expects each next entry to be one higher: with
    // 1, 1, 2 it would stop at the second 1 and return 2, which is taken.
    std::sort (usedIds.begin(), usedIds.end());
    usedIds.erase (std::unique (usedIds.begin(), usedIds.end()), usedIds.end());

    // Walks the run of consecutive used ids that begins at from and returns the number after it:
    // with 1, 2, 4 used, a search from 1 gives 3. If from itself is unused, it comes back at once.
    const auto firstFreeFrom = [&usedIds] (int from)
    {
        auto id = from;

        for (auto it = std::lower_bound (usedIds.begin(), usedIds.end(), from); it != usedIds.end() && *it == id; ++it)
        {
            // The run reaches the highest int, so counting on would overflow. 0 can mark the
            // failure because both searches start at 1 or above.
            if (id == std::numeric_limits<int>::max())
                return 0;

            ++id;
        }

        return id;
    };

    // At INT_MAX the + 1 would overflow, so that case goes straight to the search from 1, as does
    // a value below 1. With INT_MAX - 1 and only 1 and INT_MAX used, this search gives 0 and the
    // last one gives 2.
    if (after >= 1 && after < std::numeric_limits<int>::max())
        if (const auto id = firstFreeFrom (after + 1); id != 0)
            return id;

    return firstFreeFrom (1);
}

} // namespace velmora::model
