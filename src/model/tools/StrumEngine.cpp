/*
 * Delays the selected notes of each chord one after another so that they sound strummed.
 * strumMoves gathers the selected notes, findStrumChords sorts them and splits them at wide gaps,
 * and strumShare or a seeded draw turns a note's place into a part of the amount. The input notes
 * stay untouched: the result lists new starts and lengths by id.
 */
#include "model/tools/StrumEngine.h"

#include "model/notes/curves/CurveEval.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "model/ModelNamespace.h"

namespace velmora::model
{

StrumDirection strumDirectionFromIndex (int index) noexcept
{
    return index == 0 ? StrumDirection::up : index == 1 ? StrumDirection::down : StrumDirection::random;
}

double strumChordThreshold (const std::vector<StrumEntry>& entriesByStart)
{
    constexpr double widest = 0.18;
    std::vector<double> gaps;

    for (std::size_t i = 1; i < entriesByStart.size(); ++i)
        gaps.push_back (entriesByStart[i].start - entriesByStart[i - 1].start);

    double threshold = widest;

    if (! gaps.empty())
    {
        std::sort (gaps.begin(), gaps.end());
        // Gaps of 0.01, 0.01 and 0.5 have the median 0.01, so the threshold becomes 0.035 and the
        // 0.5 opens a new chord.
        const double median = gaps[gaps.size() / 2];

        // A median near zero (most starts equal) says nothing about the playing, so the widest
        // threshold stays.
        if (median > 1.0e-6 && 3.5 * median < widest)
            threshold = 3.5 * median;
    }

    return std::max (threshold, 0.02);
}

std::vector<std::vector<StrumEntry>> findStrumChords (std::vector<StrumEntry> entries)
{
    std::stable_sort (entries.begin(), entries.end(),
                      [] (const StrumEntry& a, const StrumEntry& b)
                      { return a.start < b.start || (a.start == b.start && a.pitch < b.pitch); });

    const double threshold = strumChordThreshold (entries);
    std::vector<std::vector<StrumEntry>> chords;

    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        // The gap counts from the previous note, not from the chord's first, so a chord may span
        // more than the threshold: starts 0, 0.1 and 0.2 form one chord.
        if (i == 0 || entries[i].start - entries[i - 1].start > threshold)
            chords.emplace_back();

        chords.back().push_back (entries[i]);
    }

    return chords;
}

double strumShare (int index, int count, const CurvePointList& shape)
{
    const double place = count > 1 ? (double) index / (double) (count - 1) : 0.0;

    if (shape.empty())
        return place;

    // A shape value of -0.25 gives a share of 0.75.
    return std::clamp (evalPitchCurve (shape, place) + 1.0, 0.0, 1.0);
}

namespace
{
/** A draw in 0..1 (1 excluded) from two 32-bit outputs, a first: 53 random bits as a double. */
double strumUniformDraw (std::mt19937& generator)
{
    // Two statements fix which output comes first; within one expression the order of the calls
    // would be open.
    const double a = (double) generator();
    const double b = (double) generator();
    return (b * 2097152.0 + std::floor (a / 2048.0)) / 9007199254740992.0;
}

std::uint32_t strumChordSeed (std::uint32_t seed, double chordStart)
{
    const double millis = std::trunc (chordStart * 1000.0);
    // Clamped before the cast, because converting a double outside the integer's range is
    // undefined. A start of 1.5 with seed 42 gives 1542.
    const auto wide = std::isfinite (millis) ? (long long) std::clamp (millis, -4.0e15, 4.0e15) : 0LL;
    return seed + (std::uint32_t) (unsigned long long) wide;
}
} // namespace

std::vector<StrumMove> strumMoves (const std::vector<NoteData>& notes, const std::set<int>& selectedIds,
                                   const StrumOptions& options)
{
    std::vector<StrumMove> moves;

    // Written as a negated comparison so that a NaN amount is refused too.
    if (selectedIds.empty() || ! (options.amount >= 0.001))
        return moves;

    std::vector<StrumEntry> entries;

    for (const auto& n : notes)
        if (selectedIds.count (n.id) != 0)
            entries.push_back ({ n.id, n.pitch, n.start, n.length });

    if (entries.size() < 2)
        return moves;

    for (auto& chord : findStrumChords (std::move (entries)))
    {
        const int count = (int) chord.size();

        if (count < 2)
            continue;

        if (options.direction == StrumDirection::up)
            std::stable_sort (chord.begin(), chord.end(),
                              [] (const StrumEntry& a, const StrumEntry& b) { return a.pitch < b.pitch; });
        else if (options.direction == StrumDirection::down)
            std::stable_sort (chord.begin(), chord.end(),
                              [] (const StrumEntry& a, const StrumEntry& b) { return a.pitch > b.pitch; });

        // Each chord has its own generator, so its random offsets do not depend on how many notes
        // the chords before it hold.
        std::mt19937 generator (strumChordSeed (options.seed, chord.front().start));

        for (int i = 0; i < count; ++i)
        {
            const auto& entry = chord[(std::size_t) i];
            const double offset = options.direction == StrumDirection::random
                                      ? strumUniformDraw (generator) * options.amount
                                      : strumShare (i, count, options.shape) * options.amount;
            // With an offset of 0.125 a length of 1 becomes 0.875 and the end stays; a note cut to
            // the minimum ends later than before.
            const double length =
                options.maintainEnds ? std::max (entry.length - offset, minimumStrummedLength) : entry.length;
            moves.push_back ({ entry.id, entry.start + offset, length });
        }
    }

    return moves;
}

} // namespace velmora::model
