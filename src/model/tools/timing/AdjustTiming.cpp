/*
 * Works out new note timings from a typed amount or target position, for whole notes or for points
 * on their curves. computeAdjustedTiming is the entry: it turns the settings into beats, then
 * changes copies of the notes in target.snapshot. Times are in beats of a quarter note, while a
 * curve point holds t, its place as a share of the note's length. A failure sets the message and
 * leaves no notes; success can carry a message too, when points were stopped by their neighbours.
 * The other functions convert between beats and the texts for positions, amounts and stored
 * settings.
 */
#include "model/tools/timing/AdjustTiming.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <limits>
#include <locale>
#include <sstream>

namespace velmora::model
{

namespace
{
constexpr double ticksPerQuarter = 960.0;
// In beats, and a hair under 0.015625, so that a length which should equal 1/64 still passes the
// "<" tests after rounding.
constexpr double shortestLength = 0.015624999;
// The least distance in t, not in beats, that shiftPointsWithin keeps between a moved point and an
// unselected neighbour.
constexpr double pointGap = 0.0001;

const char* const beforeStartMessage = "That would move notes before the start of the scrivet.";
const char* const bbtMessage = "Type a position like 3.2.240 (bar.beat.tick).";
const char* const secondsMessage = "Type a time in seconds, like 1.25.";

bool isAsciiDigit (juce::juce_wchar c) noexcept { return c >= '0' && c <= '9'; }

/** The leading integer of a text: an optional sign and the digits that follow (0 when none), clamped to int. */
int leadingInteger (const juce::String& text)
{
    // "12abc" gives 12 and a text without leading digits gives 0, so this function has no failure
    // to report.
    auto p = text.getCharPointer();
    bool negative = false;

    if (*p == '-' || *p == '+')
        negative = p.getAndAdvance() == '-';

    std::int64_t value = 0;

    // The cap is applied after each digit, so the 64-bit product cannot overflow however long the
    // text is.
    for (; isAsciiDigit (*p); ++p)
        value = std::min<std::int64_t> (value * 10 + (*p - '0'), std::numeric_limits<int>::max());

    return (int) (negative ? -value : value);
}

/** A piece of digits as a number; false when it is empty, holds anything else or has more than 9 digits. */
bool readDigits (const juce::String& piece, std::int64_t& value)
{
    // Nine digits reach 999999999 at most. A sign is refused like any other character, and value
    // may be half built when false is returned.
    if (piece.isEmpty() || piece.length() > 9)
        return false;

    value = 0;

    for (auto p = piece.getCharPointer(); ! p.isEmpty(); ++p)
    {
        if (! isAsciiDigit (*p))
            return false;

        value = value * 10 + (*p - '0');
    }

    return true;
}

const CurvePointList& curveOf (const NoteData& note, int kind, int lane)
{
    // Kind 1 is the pitch curve whatever the lane; otherwise the lane chooses, and a lane other
    // than 2 or 3 means pressure.
    if (kind == 1)
        return note.pitchPoints;

    return lane == 2 ? note.slidePoints : lane == 3 ? note.panPoints : note.pressurePoints;
}

CurvePointList& curveOf (NoteData& note, int kind, int lane)
{
    // Dropping const is legitimate here because the note passed in is itself non-const. It keeps
    // the choice of curve in one place.
    return const_cast<CurvePointList&> (curveOf (static_cast<const NoteData&> (note), kind, lane));
}

// Has to follow the same lane numbers as curveOf, or the flag would be set for a curve that was
// not changed.
void markLaneEdited (NoteData& note, int lane)
{
    if (lane == 2)
        note.slideEdited = true;
    else if (lane == 3)
        note.panEdited = true;
    else
        note.pressureEdited = true;
}

bool fail (juce::String& message, const juce::String& text)
{
    message = text;
    return false;
}

// Needs a snapshot with at least one note, which computeAdjustedTiming checks. It stops at the
// first note that can't be adjusted; the notes already added are dropped by the caller. Curve
// points keep their t, so they stretch with a note whose length changes.
bool adjustNotes (const AdjustTimingSettings& settings, const AdjustTimingTarget& target, double position, double delta,
                  std::vector<NoteData>& notes, juce::String& message)
{
    const bool moveTo = settings.mode == 1;
    double earliest = target.snapshot.front().start;

    for (const auto& note : target.snapshot)
        earliest = std::min (earliest, note.start);

    // When whole notes move to a position, the earliest lands on it and the rest keep their
    // distance: starts 4 and 6 with position 8 give d = 4, so 8 and 10.
    const double d = moveTo ? position - earliest : delta;

    for (const auto& note : target.snapshot)
    {
        const double s = note.start, length = note.length, e = s + length;
        double newStart = s, newLength = length;

        switch (settings.whatMoves)
        {
            // Moves the start and holds the end still. With a target position every note gets that
            // same start.
            case 1:
                newStart = moveTo ? position : s + d;
                newLength = e - newStart;
                break;
            // Moves the end and holds the start still: start 2 and position 5 give length 3.
            case 2:
                newLength = (moveTo ? position : e + d) - s;
                break;
            default:
                newStart = s + d;
                break;
        }

        // The small tolerance accepts a start that rounding has pushed just under 0; the max below
        // then sets it to exactly 0.
        if (! std::isfinite (newStart) || ! std::isfinite (newLength) || newStart < -1.0e-9)
            return fail (message, beforeStartMessage);

        if (newLength < shortestLength)
            return fail (message, moveTo ? "Some notes would end before they start - pick a position inside them."
                                         : "That would make a note shorter than 1/64.");

        auto copy = note;
        copy.start = std::max (newStart, 0.0);
        copy.length = newLength;
        notes.push_back (std::move (copy));
    }

    return true;
}

/** Moves the note's start, its end or both with its first and last pitch points. False with a message on failure. */
bool movePitchEnds (const NoteData& note, const std::vector<bool>& selected, double d, NoteData& copy,
                    juce::String& message)
{
    // The caller ensures at least two pitch points, with the first or the last of them selected.
    const double s = note.start, length = note.length, e = s + length;
    const bool first = selected.front(), last = selected.back();

    // With both ends selected the note moves as a whole. Length and t values stay, so the points
    // in between go along whether selected or not.
    if (first && last)
    {
        const double newStart = s + d;

        if (! std::isfinite (newStart) || newStart < -1.0e-9)
            return fail (message, beforeStartMessage);

        copy.start = std::max (newStart, 0.0);
        return true;
    }

    const double newStart = first ? s + d : s;
    const double newEnd = last ? e + d : e;

    if (! std::isfinite (newStart) || newStart < -1.0e-9)
        return fail (message, "That would move the note's start before the start of the scrivet.");

    if (! std::isfinite (newEnd) || newEnd - newStart < shortestLength)
        return fail (message, "That would make the note shorter than 1/64.");

    const double clampedStart = std::max (newStart, 0.0);
    const double newLength = newEnd - clampedStart;
    const double oldLength = std::max (length, 1.0e-9);
    // Passes the start's shift as a share of the old length, and the old length over the new. A
    // 4-beat note whose start moves 1 beat later gives 0.25 and 4/3. oldLength has a floor so that
    // a zero length can't divide.
    copy.remapCurveTimes ((clampedStart - s) / oldLength, oldLength / newLength);
    copy.start = clampedStart;
    copy.length = newLength;

    auto& points = copy.pitchPoints;
    const auto& source = note.pitchPoints;
    const auto count = points.size();

    // The pitch times are worked out anew from the untouched note, replacing what the remap gave
    // them. The loop indexes source and selected by the copy's count, so it relies on the remap
    // keeping the number of pitch points.
    for (size_t i = 0; i < count; ++i)
    {
        if (i == 0)
            points[i].t = 0.0;
        else if (i == count - 1)
            points[i].t = 1.0;
        else
            points[i].t =
                std::clamp ((s + source[i].t * length + (selected[i] ? d : 0.0) - clampedStart) / newLength, 0.0, 1.0);
    }

    return true;
}

/** Shifts the selected points of one curve in t as far as their unselected neighbours allow; true when stopped. */
bool shiftPointsWithin (CurvePointList& points, const std::vector<bool>& selected, double wanted, bool pitch)
{
    // All selected points take one common shift, so their spacing holds. Each of them narrows the
    // range lo to hi. With an unselected point at 0.2, a selected one at 0.5 and an unselected one
    // at 0.6, the range is -0.2999 to 0.0999, and a wanted 0.3 becomes 0.0999.
    const auto count = (int) points.size();
    double hi = std::numeric_limits<double>::infinity(), lo = -std::numeric_limits<double>::infinity();

    for (int i = 0; i < count; ++i)
    {
        if (! selected[(size_t) i])
            continue;

        double prev = 0.0, next = 1.0;

        // Selected neighbours are passed over because they move by the same amount; the nearest
        // unselected one, or the note's edge, sets the limit.
        for (int j = i - 1; j >= 0; --j)
            if (! selected[(size_t) j])
            {
                prev = points[(size_t) j].t;
                break;
            }

        for (int j = i + 1; j < count; ++j)
            if (! selected[(size_t) j])
            {
                next = points[(size_t) j].t;
                break;
            }

        // Points of the other curves may sit exactly on the edges 0 and 1, so no gap is kept
        // there. Pitch points keep the gap from the edges as well.
        const double gapBefore = prev > 0.0 || pitch ? pointGap : 0.0;
        const double gapAfter = next < 1.0 || pitch ? pointGap : 0.0;
        const double t = points[(size_t) i].t;
        hi = std::min (hi, next - t - gapAfter);
        lo = std::max (lo, prev - t + gapBefore);
    }

    double g = wanted;

    // The range is empty when the neighbours are less than two gaps apart. std::clamp is undefined
    // for lo above hi, so this branch limits the shift between hi and lo with their roles swapped.
    if (hi < lo)
        g = wanted < hi ? hi : std::min (lo, wanted);
    else
        g = std::clamp (wanted, lo, hi);

    for (int i = 0; i < count; ++i)
        if (selected[(size_t) i])
        {
            auto& t = points[(size_t) i].t;
            t += g;

            if (! pitch)
                t = std::clamp (t, 0.0, 1.0);
        }

    return std::abs (g - wanted) > 1.0e-9;
}

bool adjustPoints (const AdjustTimingSettings& settings, const AdjustTimingTarget& target, double position,
                   double delta, std::vector<NoteData>& notes, juce::String& message)
{
    const bool pitch = target.kind == 1;
    bool anyPoint = false;
    double earliest = std::numeric_limits<double>::infinity();

    for (const auto& note : target.snapshot)
    {
        const auto& curve = curveOf (note, target.kind, target.lane);

        // selectedPoints is ordered by note id and then point index, so starting from the lowest
        // index visits just this note's entries. Indices beyond the curve and points with a
        // negative t do not count.
        for (auto it = target.selectedPoints.lower_bound ({ note.id, std::numeric_limits<int>::min() });
             it != target.selectedPoints.end() && it->first == note.id; ++it)
            if (it->second >= 0 && it->second < (int) curve.size() && curve[(size_t) it->second].t >= 0.0)
            {
                anyPoint = true;
                earliest = std::min (earliest, note.start + curve[(size_t) it->second].t * note.length);
            }
    }

    if (! anyPoint)
        return fail (message, "Select points to move.");

    // The shift is shared by all notes, so with a target position the earliest selected point is
    // the one aimed at it.
    const double d = settings.mode == 1 ? position - earliest : delta;
    bool stopped = false;

    for (const auto& note : target.snapshot)
    {
        const auto& curve = curveOf (note, target.kind, target.lane);
        std::vector<bool> selected (curve.size(), false);
        bool any = false;

        for (size_t i = 0; i < curve.size(); ++i)
            if (target.selectedPoints.count ({ note.id, (int) i }) != 0)
                selected[i] = any = true;

        // Notes without a selected point are left out of the result.
        if (! any)
            continue;

        auto copy = note;

        // The first and last pitch points mark the ends of the note, so moving one changes the
        // note's start or length. A lone pitch point, or inner points only, just shift in t.
        if (pitch && curve.size() >= 2 && (selected.front() || selected.back()))
        {
            if (! movePitchEnds (note, selected, d, copy, message))
                return false;
        }
        else
        {
            // The call stands left of the "||" on purpose: the other way round, one stopped note
            // would keep later notes from being shifted. Dividing by the length turns beats into
            // t, so 1 beat in a 4-beat note is 0.25.
            stopped = shiftPointsWithin (curveOf (copy, target.kind, target.lane), selected,
                                         d / std::max (note.length, 1.0e-9), pitch)
                      || stopped;

            if (! pitch)
                markLaneEdited (copy, target.lane);
        }

        notes.push_back (std::move (copy));
    }

    if (notes.empty())
        return fail (message, "Select points to move.");

    // True can come with a non-empty message, so callers must go by the return value.
    message = stopped ? adjusttiming::stoppedMessage : "";
    return true;
}
} // namespace

//==============================================================================
double AdjustTimingMetre::tempo() const noexcept
{
    // The fallback keeps the result above 1, so it can be divided by.
    return std::isfinite (tempoBpm) && tempoBpm > 1.0 ? tempoBpm : 120.0;
}

double AdjustTimingMetre::beatsPerBar() const noexcept
{
    // In quarter notes: 6/8 gives 6 * 4 / 8 = 3. The floor of 1 keeps a zero denominator from
    // dividing.
    return (double) std::max (numerator, 1) * 4.0 / (double) std::max (denominator, 1);
}

double AdjustTimingMetre::beatLength() const noexcept { return 4.0 / (double) std::max (denominator, 1); }

double AdjustTimingMetre::rulerOffset() const noexcept
{
    // The beats before the first bar on the ruler: 3 in 4/4 gives 8. formatBarBeatTick adds this
    // and parseAdjustPosition subtracts it, so the two must change together.
    return beatsPerBar() * (std::isfinite (rulerFirstBar) ? std::max (rulerFirstBar, 1.0) - 1.0 : 0.0);
}

//==============================================================================
juce::String AdjustTimingSettings::toStoredText() const
{
    std::ostringstream amountText;
    // The classic locale always writes a decimal point; a decimal comma would clash with the
    // separator between fields.
    amountText.imbue (std::locale::classic());
    amountText << std::fixed << std::setprecision (6) << (std::isfinite (amount) ? amount : 0.0);

    // loadStoredText reads the fields by place, so their order is part of the stored format.
    // positionText is not stored.
    return juce::String (mode) + "," + juce::String (amountText.str()) + "," + juce::String (unit) + ","
           + juce::String (whatMoves) + "," + juce::String (positionFormat);
}

bool AdjustTimingSettings::loadStoredText (const juce::String& text)
{
    const auto pieces = juce::StringArray::fromTokens (text, ",", "");

    // Too few fields leave the settings as they were. After this point nothing fails: each number
    // is clamped to its valid range, and fields past the fifth are ignored.
    if (pieces.size() < 5)
        return false;

    mode = std::clamp (leadingInteger (pieces[0]), 0, 1);
    amount = adjusttiming::leadingDecimal (pieces[1]);
    unit = std::clamp (leadingInteger (pieces[2]), 0, 5);
    whatMoves = std::clamp (leadingInteger (pieces[3]), 0, 2);
    positionFormat = std::clamp (leadingInteger (pieces[4]), 0, 1);
    return true;
}

//==============================================================================
juce::String adjusttiming::unitLabel (int unit)
{
    // The numbers must match the cases of adjustDeltaBeats.
    switch (unit)
    {
        case 0:
            return "ms";
        case 1:
            return "ticks";
        case 2:
            return "Grid";
        case 3:
            return "1/16";
        case 4:
            return "1/32";
        default:
            return "1/64";
    }
}

double adjusttiming::leadingDecimal (const juce::String& text)
{
    auto p = text.getCharPointer();
    bool negative = false;

    if (*p == '-' || *p == '+')
        negative = p.getAndAdvance() == '-';

    std::string digits;

    // The limits on length bound the work for very long input. No exponent is read, so "1e5" gives
    // 1, while ".5" and "5." are both accepted.
    for (; isAsciiDigit (*p) && digits.size() < 40; ++p)
        digits += (char) *p;

    if (*p == '.')
    {
        digits += '.';

        for (++p; isAsciiDigit (*p) && digits.size() < 60; ++p)
            digits += (char) *p;
    }

    if (digits.empty() || digits == ".")
        return 0.0;

    std::istringstream in (digits);
    // Reads the point as the decimal sign whatever the program's global locale is.
    in.imbue (std::locale::classic());
    double value = 0.0;
    in >> value;

    if (! std::isfinite (value))
        return 0.0;

    value = std::min (value, 1.0e9);
    return negative ? -value : value;
}

juce::String formatBarBeatTick (double beats, const AdjustTimingMetre& metre)
{
    // In 4/4 without an offset, 9.25 beats is 2 bars with 1.25 left, then 1 beat with 0.25 left,
    // which is 240 ticks: "3.2.240". Ticks count from 0, bars and beats from 1.
    const double bar = metre.beatsPerBar(), beat = metre.beatLength();
    const auto ticksPerBeat = (long) std::lround (beat * ticksPerQuarter);
    double x = std::max (std::isfinite (beats) ? beats + metre.rulerOffset() : 0.0, 0.0);

    // The small addition lets a value that rounding left just under a bar line count as that bar.
    // The remainder can then be slightly negative, which is why the tick is kept at 0 or above.
    const auto bars = (std::int64_t) std::floor (x / bar + 1.0e-9);
    x -= (double) bars * bar;
    auto beatIndex = (std::int64_t) std::floor (x / beat + 1.0e-9);
    x -= (double) beatIndex * beat;
    auto tick = (long) std::lround (x * ticksPerQuarter);

    if (tick >= ticksPerBeat)
    {
        ++beatIndex;
        tick = 0;
    }

    return juce::String ((juce::int64) bars + 1) + "." + juce::String ((juce::int64) beatIndex + 1) + "."
           + juce::String (std::max (tick, 0L));
}

// Writes beats only on success. An empty text is refused rather than read as 0.
bool parseAdjustPosition (const AdjustTimingSettings& settings, const AdjustTimingMetre& metre, double& beats)
{
    const auto text = settings.positionText.trim();

    if (text.isEmpty())
        return false;

    if (settings.positionFormat == 1)
    {
        if (! text.containsOnly ("0123456789."))
            return false;

        const double seconds = adjusttiming::leadingDecimal (text);
        // 1.5 seconds at tempo 120 is 3 beats. The ruler offset plays no part in this format.
        const double result = metre.tempo() * seconds / 60.0;

        if (! std::isfinite (result) || result < 0.0 || result > adjusttiming::maxBeats)
            return false;

        beats = result;
        return true;
    }

    juce::StringArray pieces;
    juce::String piece;

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        if (*p == '.' || *p == ':')
        {
            pieces.add (piece);
            piece.clear();
        }
        else
        {
            piece += juce::String::charToString (*p);
        }
    }

    // The last piece has no separator after it and is added here. "3." therefore yields an empty
    // second piece, which readDigits refuses.
    pieces.add (piece);

    if (pieces.size() < 1 || pieces.size() > 3)
        return false;

    // A missing beat counts as 1 and a missing tick as 0, so "3" means 3.1.0.
    std::int64_t values[3] = { 0, 1, 0 };

    for (int i = 0; i < pieces.size(); ++i)
        if (! readDigits (pieces[i], values[i]))
            return false;

    if (values[0] < 1 || values[1] < 1)
        return false;

    // "3.2.240" in 4/4 gives 8 + 1 + 0.25 = 9.25 beats before the offset. The beat isn't limited
    // to the bar: "1.6" is 5 beats.
    const double result = metre.beatsPerBar() * (double) (values[0] - 1) + metre.beatLength() * (double) (values[1] - 1)
                          + (double) values[2] / ticksPerQuarter - metre.rulerOffset();

    if (! std::isfinite (result) || result < -1.0e-9 || result > adjusttiming::maxBeats)
        return false;

    beats = std::max (result, 0.0);
    return true;
}

double adjustDeltaBeats (const AdjustTimingSettings& settings, const AdjustTimingMetre& metre)
{
    // The sign is kept, so a negative amount moves things earlier.
    const double amount = std::isfinite (settings.amount) ? settings.amount : 0.0;

    switch (settings.unit)
    {
        case 0:
            // 250 ms at tempo 120 is 0.25 * 120 / 60 = 0.5 beats.
            return amount * 0.001 * metre.tempo() / 60.0;
        case 1:
            return amount / ticksPerQuarter;
        case 2:
            return amount * (std::isfinite (metre.gridStepBeats) ? metre.gridStepBeats : 0.0);
        case 3:
            // A beat is a quarter note, so a sixteenth is 0.25 beats, and the two shorter units
            // halve it in turn.
            return amount * 0.25;
        case 4:
            return amount * 0.125;
        default:
            return amount * 0.0625;
    }
}

juce::String formatNumberTrimmed (double value, int decimals)
{
    std::ostringstream out;
    out.imbue (std::locale::classic());
    out << std::fixed << std::setprecision (std::clamp (decimals, 0, 17)) << (std::isfinite (value) ? value : 0.0);
    auto text = out.str();

    // Strips zeros only while a decimal point is present, so "1.250" becomes "1.25" and "2.000"
    // becomes "2", but the zeros of a whole number such as "100" stay.
    while (text.find ('.') != std::string::npos)
    {
        if (text.back() == '.')
        {
            text.pop_back();
            break;
        }

        if (text.back() != '0')
            break;

        text.pop_back();
    }

    // A small negative value such as -0.0001 with 3 decimals is trimmed down to "-0".
    if (text == "-0")
        text = "0";

    return text;
}

juce::String formatAdjustPosition (double beats, int positionFormat, const AdjustTimingMetre& metre)
{
    if (positionFormat == 1)
        return formatNumberTrimmed (beats * 60.0 / metre.tempo(), 3);

    return formatBarBeatTick (beats, metre);
}

bool computeAdjustedTiming (const AdjustTimingSettings& settings, const AdjustTimingTarget& target,
                            const AdjustTimingMetre& metre, std::vector<NoteData>& notes, juce::String& message)
{
    notes.clear();
    message.clear();

    if (target.snapshot.empty())
        return fail (message, "Nothing selected.");

    double position = 0.0;

    // The position text is read only in mode 1, so a bad text there can't block a move by an
    // amount.
    if (settings.mode == 1 && ! parseAdjustPosition (settings, metre, position))
        return fail (message, settings.positionFormat == 1 ? secondsMessage : bbtMessage);

    const double delta = settings.mode == 1 ? 0.0 : adjustDeltaBeats (settings, metre);
    const bool done = target.kind == 0 ? adjustNotes (settings, target, position, delta, notes, message)
                                       : adjustPoints (settings, target, position, delta, notes, message);

    // Drops the copies made before the failing note, so the caller gets either a full result or
    // none.
    if (! done)
        notes.clear();

    return done;
}

} // namespace velmora::model
