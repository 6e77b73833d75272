#pragma once

#include "model/notes/types/NoteData.h"

#include <juce_core/juce_core.h>

#include <set>
#include <utility>
#include <vector>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** The Adjust Timing panel's settings, in the order in which they are stored ("adjustTimingLast"). */
struct AdjustTimingSettings
{
    int mode = 0; ///< 0 Move by (shift by an amount), 1 Move to (go to a typed position)
    double amount = -10.0; ///< the Move by amount, counted in unit; negative is earlier
    int unit = 0; ///< 0 ms, 1 ticks, 2 grid steps, 3 1/16, 4 1/32, 5 1/64
    int whatMoves = 0; ///< notes: 0 whole note, 1 start only, 2 end only
    int positionFormat = 0; ///< 0 bar.beat.tick, 1 seconds
    juce::String positionText; ///< the Move to position as typed (not stored)

    /** "mode,amount,unit,whatMoves,positionFormat" with six decimals for the amount. */
    juce::String toStoredText() const;

    /** Reads a stored text: with at least five pieces the fields are read and clamped (true); with fewer the
        settings stay as they are (false). The position text is kept.
    */
    bool loadStoredText (const juce::String& text);
};

/** The musical time the rules read: tempo, the metre, the ruler's first bar and the roll's grid step. */
struct AdjustTimingMetre
{
    double tempoBpm = 120.0; ///< 1 BPM or less (or not finite) counts as 120
    int numerator = 4;
    int denominator = 4;
    double rulerFirstBar = 1.0; ///< the bar number the ruler shows at beat 0 (1 or more, fractions allowed)
    double gridStepBeats = 0.25;

    double tempo() const noexcept;
    double beatsPerBar() const noexcept;
    double beatLength() const noexcept; ///< one beat of the bar, in quarter notes
    double rulerOffset() const noexcept; ///< beats before beat 0 that the ruler's bars count
};

/** What the adjustment works on: the notes as they were when the panel opened, and for points the selection. */
struct AdjustTimingTarget
{
    int kind = 0; ///< 0 notes, 1 pitch points, 2 lane points
    int lane = 1; ///< lane points: 1 pressure, 2 slide, 3 pan
    std::vector<NoteData> snapshot;
    std::set<std::pair<int, int>> selectedPoints; ///< (note id, point index)
};

namespace adjusttiming
{
/** The labels of the units, by unit index. */
juce::String unitLabel (int unit);

/** The message of a successful computation that stopped points at their neighbours. */
inline constexpr const char* stoppedMessage = "~";

/** The largest position or shift, in beats, that a typed text may give (about 139 hours at 120 BPM). */
inline constexpr double maxBeats = 1.0e6;

/** The leading decimal number of a text (an optional sign, digits, a point, digits; a lone point or sign reads
    as 0), or 0 when the text starts with none. Its size is at most 1e9, and it is always finite.
*/
double leadingDecimal (const juce::String& text);
} // namespace adjusttiming

/** A position in beats as bar.beat.tick (960 ticks per quarter, bars numbered as the ruler does). */
juce::String formatBarBeatTick (double beats, const AdjustTimingMetre& metre);

/** Reads positionText in positionFormat into beats; false for any text that is not a position at or after beat 0
    (beats is then untouched).
*/
bool parseAdjustPosition (const AdjustTimingSettings& settings, const AdjustTimingMetre& metre, double& beats);

/** The Move by amount in beats, by the unit table. */
double adjustDeltaBeats (const AdjustTimingSettings& settings, const AdjustTimingMetre& metre);

/** The value with that many decimals, trailing zeros and a trailing point dropped ("-0" shows 0). */
juce::String formatNumberTrimmed (double value, int decimals);

/** A position written in the settings' format: bar.beat.tick, or seconds with 3 decimals. */
juce::String formatAdjustPosition (double beats, int positionFormat, const AdjustTimingMetre& metre);

/** Builds adjusted copies of the target's notes. Clears both outputs first; true with the adjusted notes (the
    message "~" when points were stopped at their neighbours, else empty), or false with a message and no notes.
*/
bool computeAdjustedTiming (const AdjustTimingSettings& settings, const AdjustTimingTarget& target,
                            const AdjustTimingMetre& metre, std::vector<NoteData>& notes, juce::String& message);

} // namespace velmora::model
