#pragma once

#include "model/notes/types/CurvePoint.h"

#include <juce_core/juce_core.h>

#include <vector>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** The saved-shape library (".vshape" files) and the LFO preset files (".vllfop"): one JSON object each, written
    through a temporary file that then takes the target's place, and read through the capped JSON reader. Points
    read from a file are sanitised (finite, times 0..1, values in the curve's range, sorted) before anyone uses
    them. See docs/formats.md.
*/
namespace shapefiles
{
/** Files larger than this are not read. */
constexpr juce::int64 maxShapeFileBytes = 1024 * 1024;

/** Points beyond this many are dropped when a file is read. */
constexpr size_t maxShapeFilePoints = 4096;

/** The point array: one object per point with "t", "v", "hix", "hiy", "hox", "hoy", "hb"; an empty list is a
    null value.
*/
juce::var shapePointsToVar (const CurvePointList& points);

/** Reads a point array as written by shapePointsToVar, in array order: numbers convert as a JSON value does (text
    read as a number, booleans 0 or 1, a missing key 0); "hb" only when readBroken. Anything but an array gives
    no points. Nothing is sorted or clamped here (see readCurve).
*/
CurvePointList shapePointsFromVar (const juce::var& value, bool readBroken = true);

/** shapePointsFromVar, then at most maxShapeFilePoints points, made safe to use with shapeedits::sanitise in
    [minValue, maxValue].
*/
CurvePointList readCurve (const juce::var& value, double minValue, double maxValue);

/** prefix + " " + n with at least two digits + ".vshape" ("Shape 01.vshape"). */
juce::String makeShapeFileName (const juce::String& prefix, int n);

/** True when the file's extension is the given one (".vshape"), ignoring case. */
bool hasExtension (const juce::File& file, const juce::String& extensionWithDot);

/** The first folder / makeShapeFileName (prefix, n), n = 1, 2, ..., that names nothing at all (a folder of that
    name is taken too); an empty File when none is free below 10000.
*/
juce::File nextFreeShapeFile (const juce::File& folder, const juce::String& prefix);

/** Writes the object as multi-line JSON (CR LF line ends, UTF-8 without a byte-order mark) to a temporary file
    beside the target, which then takes the target's place. Says why when it could not.
*/
juce::Result writeJsonFile (const juce::File& target, const juce::var& object);

/** Writes JSON text (its line breaks made CR LF, UTF-8 without a byte-order mark) as writeJsonFile does: through a
    temporary file beside the target, which then takes its place, making the folder when needed. Says why when it
    could not.
*/
juce::Result writeJsonText (const juce::File& target, const juce::String& jsonText);

/** Reads a file of at most maxShapeFileBytes through the capped JSON reader; void when that fails. */
juce::var readJsonFile (const juce::File& file);

//==============================================================================
/** One curve of the library, as listed from its folder. */
struct SavedShapeEntry
{
    juce::File file;
    juce::String name; ///< the file name without its extension
    CurvePointList points; ///< at least 2, sanitised for the curve's scale
    bool range01 = false; ///< true: values 0..1 (an envelope); false: -1..1 (a wave)
};

/** The ".vshape" object: {"points": ..., "range01": ...}. */
juce::var shapeToVar (const CurvePointList& points, bool range01);

/** Reads a ".vshape" object from JSON text into an entry's points and range01: false when the text is not a
    JSON object or gives fewer than 2 points.
*/
bool shapeFromJsonText (const juce::String& text, SavedShapeEntry& entry);

/** Saves the curve as the next free "<prefix> NN.vshape" of the folder (created when missing). The written
    file, or the reason it could not be written.
*/
juce::Result saveShapeToLibrary (const juce::File& folder, const CurvePointList& points, bool range01,
                                 const juce::String& prefix, juce::File& written);

/** Every readable curve directly in the folder whose name ends ".vshape" in any case, sorted by full path
    ignoring case. Unreadable files, and files with fewer than 2 points, are left out.
*/
std::vector<SavedShapeEntry> listSavedShapes (const juce::File& folder);

/** Converts a curve between the scales: to bipolar v -> 2v - 1 and handle heights x 2, to unipolar
    v -> 0.5v + 0.5 and handle heights x 0.5; unchanged when the scales agree. Values are then clamped to
    [minValue, maxValue].
*/
CurvePointList convertCurveScale (CurvePointList points, bool fromRange01, bool toRange01, double minValue,
                                  double maxValue);

//==============================================================================
/** The settings an LFO preset keeps. */
struct LfoPreset
{
    double cycles = 4.0;
    double depth = 2.0;
    double noteBeats = 4.0; ///< shown on the preset cards; not loaded into the window
    bool tied = true;
    bool followEnd = false;
    bool perp = false;
    int speedAnchor = 0; ///< 0 START, 1 END, 2 BOTH
    CurvePointList shape; ///< empty: the file had no usable shape (the window keeps its own)
    CurvePointList depthEnv; ///< the flat envelope when the file had none
    CurvePointList speedEnv; ///< the flat envelope when the file had none
};

/** The flat envelope (0, 1), (1, 1). */
CurvePointList flatEnvelope();

/** The ".vllfop" object, "version" 2 first. */
juce::var lfoPresetToVar (const LfoPreset& preset);

/** Reads a ".vllfop" object from JSON text. False (preset untouched) unless the text is a JSON object or array; an
    array, which has no keys, gives the defaults. Cycles and depth that are not finite take their defaults,
    speedAnchor is clamped to 0..2, the shape to -1..1 and the envelopes to 0..1.
*/
bool lfoPresetFromJsonText (const juce::String& text, LfoPreset& preset);

/** The file with its extension made ".vllfop" (kept as it is when it already is one in any case). */
juce::File withPresetExtension (const juce::File& chosen);

/** Writes the preset to the file (after withPresetExtension). */
juce::Result saveLfoPreset (const juce::File& chosen, const LfoPreset& preset);

/** Reads a preset file: false when it is no file, can't be read or holds no JSON object or array. */
bool loadLfoPreset (const juce::File& file, LfoPreset& preset);

/** The files directly in the folder whose extension is ".vllfop" in any case, in the order the folder lists them. */
juce::Array<juce::File> listLfoPresetFiles (const juce::File& folder);

//==============================================================================
// Waveform files (".vlwav"): one curve, {"points": [...], "version": 1}, without a record of which curve it was.

/** The ".vlwav" object: "points" (an empty curve gives an empty array), then "version" 1. */
juce::var waveformToVar (const CurvePointList& points);

/** Reads a ".vlwav" object from JSON text: false (points untouched) unless the text is an object whose "points" is
    an array with at least one usable point; the points are made safe with readCurve in [minValue, maxValue].
*/
bool waveformFromJsonText (const juce::String& text, double minValue, double maxValue, CurvePointList& points);

/** Writes the curve to the file with its extension made ".vlwav". */
juce::Result saveWaveformFile (const juce::File& chosen, const CurvePointList& points);

/** Reads a waveform file: false when it is no file, can't be read or holds no usable points. */
bool loadWaveformFile (const juce::File& file, double minValue, double maxValue, CurvePointList& points);
} // namespace shapefiles

} // namespace velmora::model
