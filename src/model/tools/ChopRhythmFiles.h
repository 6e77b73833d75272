#pragma once

#include "model/notes/types/CurvePoint.h"

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** One rhythm of the Chop window's RHYTHM mode: a cycle of `length` beats and the pieces that sound in it,
    each a (start, end) pair of beats within the cycle, in the order they were made.

    Rhythms come from the built-in list and from the user's MIDI files (engine/io/ChopRhythmLibrary.h reads
    and writes those); the Chop window cuts a region to one, the Rhythm window builds a pattern from one.
*/
struct ChopRhythm
{
    using Piece = std::pair<double, double>;

    double length = 4.0;
    std::vector<Piece> slices;

    bool operator== (const ChopRhythm& other) const noexcept
    {
        return length == other.length && slices == other.slices;
    }
};

/** A rhythm with the name the list shows (a built-in name, or a file's name without its extension). */
struct NamedChopRhythm
{
    juce::String name;
    ChopRhythm rhythm;
};

/** A rhythm file larger than this is not read. */
constexpr juce::int64 maxChopRhythmFileBytes = 1024 * 1024;

/** Pieces of one rhythm beyond this many are dropped when a file is read. */
constexpr size_t maxChopRhythmPieces = 4096;

/** The cycle length of a rhythm whose latest piece ends at latestEnd: whole 4-beat bars (4 x ceil (end / 4)),
    4 when that is below 1 (no piece, or none ending after 0). A latest end that is not finite gives 4.
*/
double chopRhythmLengthFor (double latestEnd) noexcept;

/** The notes a rhythm file holds for the given (start, end) spans in beats: sorted by start; a span starting
    within 1e-4 of the previous kept one is folded into it (the kept end becomes the larger); each end is cut
    back to the next start; spans shorter than 0.001 beats, and spans that are not finite, are dropped.
*/
std::vector<ChopRhythm::Piece> rhythmFileNotes (std::vector<ChopRhythm::Piece> spans);

/** The rule of the Rhythm window's pattern: the rhythm repeated from beat 0 while a cycle starts before span,
    each piece (s, e) of a cycle starting at c placed at d = c + s (ending that cycle once d >= span) and
    lasting (1 - gap) x (min (span, c + e) - d), at least 0.01 beats, all shifted by offset. Empty for a rhythm
    without pieces, a cycle shorter than 0.001 beats or a span that is not a positive finite number.
*/
std::vector<ChopRhythm::Piece> buildRhythmPattern (const ChopRhythm& rhythm, double gap, double offset, double span);

/** The name a typed rhythm name is saved under: surrounding white space removed, then made a legal file
    name (the characters " # @ , ; : < > * ^ | ? \ / dropped, the length limited). Empty when nothing is left.
*/
juce::String cleanRhythmName (const juce::String& typed);

//==============================================================================
/** The settings a Chop preset file (".vlchop") keeps. See docs/formats.md. */
struct ChopPreset
{
    int mode = 0; ///< 0 SLICES, 1 RHYTHM
    int slices = 4; ///< 2..256
    double gap = 0.1; ///< 0..0.99
    bool followCurve = true;
    double rate = 1.0; ///< 0.1..8
    juce::String rhythm; ///< the selected rhythm's name; empty: none (not written)
    CurvePointList speedEnv = flatChopCurve();
    CurvePointList gapEnv = flatChopCurve();
    CurvePointList velocityEnv = flatChopCurve();

    /** The flat line at 1.0: (t 0, v 1) and (t 1, v 1) without handles. */
    static CurvePointList flatChopCurve();
};

/** A preset file larger than this is not read: room for three curves of 4,096 points as the writer lays them out
    (about 1.6 MB), and no more.
*/
constexpr juce::int64 maxChopPresetFileBytes = 4 * 1024 * 1024;

/** The preset file's extension, without its dot. */
constexpr const char* chopPresetExtension = "vlchop";

/** The ".vlchop" object: "version" 1, "mode", "slices", "gap", "followCurve", "rate", "rhythm" (left out when
    empty), "speedEnv", "gapEnv", "velocityEnv".
*/
juce::var chopPresetToVar (const ChopPreset& preset);

/** The preset as the file's text: multi-line JSON, numbers with at most 15 decimal places, CR LF line ends. */
juce::String chopPresetToJsonText (const ChopPreset& preset);

/** Reads a ".vlchop" text through the capped JSON reader. False (preset untouched) unless it is a JSON object.
    Missing keys take the defaults; "mode" is clamped to 0..1, "slices" to 2..256, "gap" to 0..0.99 and "rate"
    to 0.1..8 (numbers that are not finite take the defaults); "rhythm" is read only in RHYTHM mode. Each curve
    is made safe (at most 4,096 points, finite, t in 0..1, values in 0..1, sorted, no auto flag); fewer than 2
    points give the flat line.
*/
bool chopPresetFromJsonText (const juce::String& text, ChopPreset& preset);

/** The target of a chosen file: the file with its extension set to ".vlchop". */
juce::File chopPresetTargetFor (const juce::File& chosen);

/** Replaces the target's contents with the preset text (8-bit, no byte-order mark, CR LF line ends) through a
    temporary file beside it that then takes its place; creates the folder when missing. Says why when it could
    not.
*/
juce::Result writeChopPresetFile (const juce::File& target, const juce::String& jsonText);

/** Reads a preset file of at most maxChopPresetFileBytes; false (preset untouched) when it is no file, too large,
    unreadable or no JSON object.
*/
bool readChopPresetFile (const juce::File& file, ChopPreset& preset);

/** The preset files directly in the folder ("*.vlchop", not folders), sorted by full path ignoring case. */
juce::Array<juce::File> listChopPresetFiles (const juce::File& folder);

} // namespace velmora::model
