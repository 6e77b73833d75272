/*
 * Cleans and repeats chop rhythms, and carries Chop presets between memory, JSON text and files.
 * Reading runs from readChopPresetFile through the size limits to chopPresetFromJsonText, where
 * the small helpers turn a missing or unusable value into a default and hold numbers in range.
 * Writing runs the other way: chopPresetToVar builds the object, chopPresetToJsonText lays it out
 * as text, and writeChopPresetFile stores text that is already finished. The rhythm functions are
 * separate from the presets and work on plain lists of beats, without shared state.
 */
#include "model/tools/ChopRhythmFiles.h"

#include "model/notes/curves/ShapeEdits.h"
#include "model/notes/curves/ShapeFiles.h"
#include "model/platform/SafeFileCopy.h"
#include "model/platform/SafeJson.h"
#include "model/platform/SafeText.h"

#include <algorithm>
#include <cmath>

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace
{
// A JSON null arrives as a void var, so it counts as missing, just like an absent key. Strings and
// booleans pass and go through var's own conversions.
bool chopPresetHasValue (const juce::var& object, const juce::Identifier& key)
{
    const auto& v = object.getProperty (key, juce::var());
    return ! (v.isVoid() || v.isUndefined() || v.isObject() || v.isArray());
}

double chopPresetNumber (const juce::var& object, const juce::Identifier& key, double fallback)
{
    if (! chopPresetHasValue (object, key))
        return fallback;

    const auto v = static_cast<double> (object.getProperty (key, juce::var()));
    return std::isfinite (v) ? v : fallback;
}

int chopPresetInteger (const juce::var& object, const juce::Identifier& key, int fallback, int low, int high)
{
    // Read as a double first so that "slices": 1e9 or -1e300 clamps instead of wrapping through an int.
    const auto v = chopPresetNumber (object, key, (double) fallback);
    // The fraction is cut off before clamping: 7.9 slices become 7, and 1.9 becomes 1 and is then
    // raised to the low limit of 2. The cast comes last, when the value is known to fit an int.
    return (int) std::clamp (std::trunc (v), (double) low, (double) high);
}

CurvePointList chopPresetCurve (const juce::var& object, const juce::Identifier& key)
{
    auto points = shapefiles::readCurve (object.getProperty (key, juce::var()), 0.0, 1.0);

    for (auto& p : points)
        p.setAuto (false);

    if (points.size() < 2)
        return ChopPreset::flatChopCurve();

    return points;
}
} // namespace

//==============================================================================
double chopRhythmLengthFor (double latestEnd) noexcept
{
    // Infinity or NaN would pass through ceil and come out as the cycle length, so it is caught
    // first.
    if (! std::isfinite (latestEnd))
        return 4.0;

    // An end at 9.5 gives ceil (2.375) = 3 bars, so 12 beats, while an end at exactly 8 stays at
    // 8. An end at -3 gives 0 and falls back to 4.
    const auto length = 4.0 * std::ceil (latestEnd / 4.0);
    return length < 1.0 ? 4.0 : length;
}

std::vector<ChopRhythm::Piece> rhythmFileNotes (std::vector<ChopRhythm::Piece> spans)
{
    // This must come before the sort: a NaN start has no consistent order under <, which
    // std::stable_sort requires.
    spans.erase (std::remove_if (spans.begin(), spans.end(),
                                 [] (const ChopRhythm::Piece& s)
                                 { return ! std::isfinite (s.first) || ! std::isfinite (s.second); }),
                 spans.end());

    std::stable_sort (spans.begin(), spans.end(),
                      [] (const ChopRhythm::Piece& a, const ChopRhythm::Piece& b) { return a.first < b.first; });

    std::vector<ChopRhythm::Piece> kept;
    kept.reserve (spans.size());

    for (const auto& s : spans)
    {
        // The distance is measured from the first start of a group, so near starts do not chain.
        // With starts at 1.0, 1.00005 and 1.00012 the second folds into the first, but the third
        // is 0.00012 away and stays a piece of its own.
        if (! kept.empty() && std::abs (s.first - kept.back().first) < 1.0e-4)
            kept.back().second = std::max (kept.back().second, s.second);
        else
            kept.push_back (s);
    }

    // Relies on the sorted order: (0, 3) followed by (1, 2) becomes (0, 1) and (1, 2). An end that
    // leaves a gap before the next start is not moved.
    for (size_t i = 0; i + 1 < kept.size(); ++i)
        kept[i].second = std::min (kept[i].second, kept[i + 1].first);

    // Lengths are tested after the trimming, since that can shorten a long span to almost nothing.
    // Spans whose end lies before their start go here too.
    kept.erase (std::remove_if (kept.begin(), kept.end(),
                                [] (const ChopRhythm::Piece& s) { return s.second - s.first < 0.001; }),
                kept.end());
    return kept;
}

std::vector<ChopRhythm::Piece> buildRhythmPattern (const ChopRhythm& rhythm, double gap, double offset, double span)
{
    std::vector<ChopRhythm::Piece> pattern;
    const auto length = rhythm.length;

    // A length of 0 would never advance the loop below. NaN makes each comparison false, so
    // finiteness needs its own tests.
    if (rhythm.slices.empty() || ! std::isfinite (length) || length < 0.001 || ! std::isfinite (span) || span <= 0.0
        || ! std::isfinite (offset) || ! std::isfinite (gap))
        return pattern;

    for (double c = 0.0; c < span; c += length)
    {
        for (const auto& [s, e] : rhythm.slices)
        {
            const auto d = c + s;

            if (d >= span)
                break;

            // With length 4, span 6 and gap 0.1, the piece (1, 3) in the second cycle starts at d
            // = 5 and is cut at 6 instead of 7, so it lasts 0.9 x 1 = 0.9 beats. The 0.01 floor
            // applies after that cut, so a piece starting just before span can end slightly past
            // it.
            const auto pieceLength = std::max (0.01, (1.0 - gap) * (std::min (span, c + e) - d));
            pattern.emplace_back (offset + d, offset + d + pieceLength);
        }
    }

    return pattern;
}

juce::String cleanRhythmName (const juce::String& typed) { return juce::File::createLegalFileName (typed.trim()); }

//==============================================================================
CurvePointList ChopPreset::flatChopCurve() { return { CurvePoint (0.0, 1.0), CurvePoint (1.0, 1.0) }; }

juce::var chopPresetToVar (const ChopPreset& preset)
{
    auto* o = new juce::DynamicObject();
    // The var takes a counted reference to the new object and thereby owns it; the raw pointer
    // only serves to fill it in.
    juce::var object (o);
    o->setProperty ("version", 1);
    o->setProperty ("mode", preset.mode);
    o->setProperty ("slices", preset.slices);
    o->setProperty ("gap", preset.gap);
    o->setProperty ("followCurve", preset.followCurve);
    o->setProperty ("rate", preset.rate);

    if (preset.rhythm.isNotEmpty())
        o->setProperty ("rhythm", preset.rhythm);

    o->setProperty ("speedEnv", shapefiles::shapePointsToVar (preset.speedEnv));
    o->setProperty ("gapEnv", shapefiles::shapePointsToVar (preset.gapEnv));
    o->setProperty ("velocityEnv", shapefiles::shapePointsToVar (preset.velocityEnv));
    return object;
}

juce::String chopPresetToJsonText (const ChopPreset& preset)
{
    // One pass over the lines: String::replace copies the rest of the text at every line break it replaces, which
    // takes seconds for a preset of three full curves.
    juce::StringArray lines;
    lines.addLines (juce::JSON::toString (chopPresetToVar (preset), false, 15));
    return lines.joinIntoString ("\r\n");
}

bool chopPresetFromJsonText (const juce::String& text, ChopPreset& preset)
{
    juce::var parsed;

    // Arrays count as objects to the framework's var: only a JSON object is a preset.
    if (parseJsonSafely (text, parsed).failed() || parsed.isArray() || parsed.getDynamicObject() == nullptr)
        return false;

    // Everything is read into a local preset and moved out at the end, so the caller's preset is
    // replaced as a whole.
    ChopPreset read;
    read.mode = chopPresetInteger (parsed, "mode", 0, 0, 1);

    if (read.mode == 1 && chopPresetHasValue (parsed, "rhythm"))
        read.rhythm = parsed.getProperty ("rhythm", juce::var()).toString();

    read.slices = chopPresetInteger (parsed, "slices", 4, 2, 256);
    read.gap = std::clamp (chopPresetNumber (parsed, "gap", 0.1), 0.0, 0.99);

    const auto& follow = parsed.getProperty ("followCurve", juce::var());
    read.followCurve = chopPresetHasValue (parsed, "followCurve") ? static_cast<bool> (follow) : true;

    read.rate = std::clamp (chopPresetNumber (parsed, "rate", 1.0), 0.1, 8.0);
    read.speedEnv = chopPresetCurve (parsed, "speedEnv");
    read.gapEnv = chopPresetCurve (parsed, "gapEnv");
    read.velocityEnv = chopPresetCurve (parsed, "velocityEnv");
    preset = std::move (read);
    return true;
}

juce::File chopPresetTargetFor (const juce::File& chosen) { return chosen.withFileExtension (chopPresetExtension); }

juce::Result writeChopPresetFile (const juce::File& target, const juce::String& jsonText)
{
    return shapefiles::writeJsonText (target, jsonText);
}

bool readChopPresetFile (const juce::File& file, ChopPreset& preset)
{
    // The size is tested before loading, so an oversized file is turned away without being read
    // into memory.
    if (! file.existsAsFile() || file.getSize() > maxChopPresetFileBytes)
        return false;

    const auto text = loadTextFileStrictly (file, maxChopPresetFileBytes);
    return text.isNotEmpty() && chopPresetFromJsonText (text, preset);
}

juce::Array<juce::File> listChopPresetFiles (const juce::File& folder)
{
    auto files = folder.findChildFiles (juce::File::findFiles, false, juce::String ("*.") + chopPresetExtension);
    // findChildFiles promises no order, so the list is sorted here to be the same on each call.
    std::sort (files.begin(), files.end(),
               [] (const juce::File& a, const juce::File& b)
               { return a.getFullPathName().compareIgnoreCase (b.getFullPathName()) < 0; });
    return files;
}

} // namespace velmora::model
