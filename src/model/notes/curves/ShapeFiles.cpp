/*
 * Turns curves and LFO presets into JSON files and back. Saving builds a juce::var tree and passes
 * it through writeJsonFile to writeJsonText, which replaces the target file. Loading checks the
 * file size, parses the text and sends each point array through readCurve, which caps and
 * sanitises it. The readers that fill a caller's object build their result in locals first, so a
 * rejected text leaves that object unchanged. Each format sets its own value range and its own
 * fewest points.
 */
#include "model/notes/curves/ShapeFiles.h"

#include "model/notes/curves/ShapeEdits.h"
#include "model/platform/SafeFileCopy.h"
#include "model/platform/SafeJson.h"
#include "model/platform/SafeText.h"

#include <algorithm>
#include <cmath>

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace shapefiles
{
namespace
{
// Void values and containers give the fallback; the rest goes through juce::var's own conversion,
// so the text "2.5" reads as 2.5 and true as 1.
double numberOf (const juce::var& object, const juce::Identifier& key, double fallback = 0.0)
{
    const auto& v = object.getProperty (key, juce::var());

    if (v.isVoid() || v.isUndefined() || v.isObject() || v.isArray())
        return fallback;

    return static_cast<double> (v);
}

// Filters the same kinds of value as numberOf before converting, so a list or object under the key
// counts as missing.
bool boolOf (const juce::var& object, const juce::Identifier& key, bool fallback)
{
    const auto& v = object.getProperty (key, juce::var());

    if (v.isVoid() || v.isUndefined() || v.isObject() || v.isArray())
        return fallback;

    return static_cast<bool> (v);
}

juce::var makeObject() { return juce::var (new juce::DynamicObject()); }

// The object must hold a DynamicObject, as one from makeObject does, because the pointer is used
// without a test.
void set (juce::var& object, const juce::Identifier& key, const juce::var& value)
{
    object.getDynamicObject()->setProperty (key, value);
}

double finiteOr (double v, double fallback) { return std::isfinite (v) ? v : fallback; }
} // namespace

juce::var shapePointsToVar (const CurvePointList& points)
{
    // An empty curve becomes a void value, which JSON writes as null and shapePointsFromVar reads
    // back as no points.
    if (points.empty())
        return {};

    juce::Array<juce::var> list;

    for (const auto& p : points)
    {
        auto o = makeObject();
        set (o, "t", p.t);
        set (o, "v", p.value);
        set (o, "hix", p.inX());
        set (o, "hiy", p.inY());
        set (o, "hox", p.outX());
        set (o, "hoy", p.outY());
        set (o, "hb", p.isBroken());
        list.add (o);
    }

    return list;
}

CurvePointList shapePointsFromVar (const juce::var& value, bool readBroken)
{
    CurvePointList points;
    const auto* array = value.getArray();

    if (array == nullptr)
        return points;

    // The cap limits only the memory reserved up front. The loop still reads each element, and
    // readCurve cuts the surplus.
    points.reserve ((size_t) std::min (array->size(), (int) maxShapeFilePoints));

    for (const auto& element : *array)
    {
        CurvePoint p;
        p.t = numberOf (element, "t");
        p.value = numberOf (element, "v");
        p.setInX (numberOf (element, "hix"));
        p.setInY (numberOf (element, "hiy"));
        p.setOutX (numberOf (element, "hox"));
        p.setOutY (numberOf (element, "hoy"));
        // With readBroken false the flag is cleared whatever the file says.
        p.setBroken (readBroken && boolOf (element, "hb", false));
        points.push_back (p);
    }

    return points;
}

CurvePointList readCurve (const juce::var& value, double minValue, double maxValue)
{
    auto points = shapePointsFromVar (value);

    // Cutting before the sort keeps the first 4096 points in array order, not the 4096 earliest in
    // time.
    if (points.size() > maxShapeFilePoints)
        points.resize (maxShapeFilePoints);

    shapeedits::sanitise (points, minValue, maxValue);
    return points;
}

juce::String makeShapeFileName (const juce::String& prefix, int n)
{
    // Padding only adds digits: 7 gives "07", while 123 stays "123".
    return prefix + " " + juce::String (n).paddedLeft ('0', 2) + ".vshape";
}

bool hasExtension (const juce::File& file, const juce::String& extensionWithDot)
{
    return file.getFileExtension().equalsIgnoreCase (extensionWithDot);
}

juce::File nextFreeShapeFile (const juce::File& folder, const juce::String& prefix)
{
    for (int n = 1; n < 10000; ++n)
    {
        // Counting from 1 each time reuses gaps: with 01 and 03 present, the next file is 02.
        const auto candidate = folder.getChildFile (makeShapeFileName (prefix, n));

        if (! candidate.exists())
            return candidate;
    }

    return {};
}

juce::Result writeJsonFile (const juce::File& target, const juce::var& object)
{
    // The false asks for multi-line text, and 15 is the largest number of decimal places written
    // for a double.
    return writeJsonText (target, juce::JSON::toString (object, false, 15));
}

juce::Result writeJsonText (const juce::File& target, const juce::String& jsonText)
{
    // The order of the tests decides which reason the caller sees. An empty File has to be caught
    // first, as it has no folder to create.
    if (target == juce::File())
        return juce::Result::fail ("no file was given");

    const auto folder = target.getParentDirectory();

    // createDirectory also succeeds when the folder is already there, so this fails only when
    // there is no usable folder afterwards.
    if (auto created = folder.createDirectory(); created.failed())
        return juce::Result::fail ("the folder " + folder.getFullPathName() + " can't be made");

    if (target.isDirectory())
        return juce::Result::fail (target.getFullPathName() + " is a folder");

    if (! replaceFileWithTextSafely (target, jsonText, "\r\n"))
        return juce::Result::fail ("the file " + target.getFullPathName() + " can't be written");

    return juce::Result::ok();
}

juce::var readJsonFile (const juce::File& file)
{
    // The size is tested before loading, so an oversized file is turned away without its text
    // being read into memory.
    if (! file.existsAsFile() || file.getSize() > maxShapeFileBytes)
        return {};

    const auto text = loadTextFileStrictly (file, maxShapeFileBytes);
    juce::var parsed;

    if (parseJsonSafely (text, parsed).failed())
        return {};

    return parsed;
}

//==============================================================================
juce::var shapeToVar (const CurvePointList& points, bool range01)
{
    auto o = makeObject();
    set (o, "points", shapePointsToVar (points));
    set (o, "range01", range01);
    return o;
}

bool shapeFromJsonText (const juce::String& text, SavedShapeEntry& entry)
{
    juce::var parsed;

    if (parseJsonSafely (text, parsed).failed() || ! parsed.isObject())
        return false;

    // Has to be known before the points are read, since it picks the lower limit: a value of -0.5
    // becomes 0 with range01 set and stays -0.5 without it.
    const bool range01 = boolOf (parsed, "range01", false);
    auto points = readCurve (parsed.getProperty ("points", {}), range01 ? 0.0 : -1.0, 1.0);

    // Counted after sanitising, so three points of which two are not finite fail here.
    if (points.size() < 2)
        return false;

    // Only the curve and its scale are filled in; listSavedShapes adds the file and the name.
    entry.points = std::move (points);
    entry.range01 = range01;
    return true;
}

juce::Result saveShapeToLibrary (const juce::File& folder, const CurvePointList& points, bool range01,
                                 const juce::String& prefix, juce::File& written)
{
    // Cleared first and set only after a successful write, so a caller never finds a path from an
    // earlier save in it after a failure.
    written = juce::File();

    if (auto created = folder.createDirectory(); created.failed())
        return juce::Result::fail ("the folder " + folder.getFullPathName() + " can't be made");

    const auto target = nextFreeShapeFile (folder, prefix);

    if (target == juce::File())
        return juce::Result::fail ("there is no free name left in " + folder.getFullPathName());

    auto result = writeJsonFile (target, shapeToVar (points, range01));

    if (result.wasOk())
        written = target;

    return result;
}

std::vector<SavedShapeEntry> listSavedShapes (const juce::File& folder)
{
    std::vector<SavedShapeEntry> entries;

    if (! folder.isDirectory())
        return entries;

    auto files = folder.findChildFiles (juce::File::findFiles, false, "*");
    // Filtering with hasExtension instead of a search pattern keeps names such as "A.VSHAPE" as
    // well.
    files.removeIf ([] (const juce::File& f) { return ! hasExtension (f, ".vshape"); });
    // Compares character by character, not by number, so "Shape 100" comes before "Shape 99".
    std::sort (files.begin(), files.end(),
               [] (const juce::File& a, const juce::File& b)
               { return a.getFullPathName().toUpperCase().compare (b.getFullPathName().toUpperCase()) < 0; });

    for (const auto& file : files)
    {
        if (file.getSize() > maxShapeFileBytes)
            continue;

        // A new entry for each file keeps the values of one file from reaching the next.
        SavedShapeEntry entry;

        if (! shapeFromJsonText (loadTextFileStrictly (file, maxShapeFileBytes), entry))
            continue;

        entry.file = file;
        entry.name = file.getFileNameWithoutExtension();
        entries.push_back (std::move (entry));
    }

    return entries;
}

// The list comes in by value, so the conversion works on its own copy and the caller's curve keeps
// its scale.
CurvePointList convertCurveScale (CurvePointList points, bool fromRange01, bool toRange01, double minValue,
                                  double maxValue)
{
    for (auto& p : points)
    {
        // Handle heights are offsets from the point, so they are scaled but not shifted. A value
        // of 0.25 becomes -0.5 with its heights doubled, and the other branch turns -0.5 back into
        // 0.25 and halves them.
        if (fromRange01 && ! toRange01)
        {
            p.value = 2.0 * p.value - 1.0;
            p.setInY (p.inY() * 2.0);
            p.setOutY (p.outY() * 2.0);
        }
        else if (! fromRange01 && toRange01)
        {
            p.value = 0.5 * p.value + 0.5;
            p.setInY (p.inY() * 0.5);
            p.setOutY (p.outY() * 0.5);
        }

        // Runs even when the two scales agree, so the limits hold for values that were not
        // converted. Handle heights are not limited.
        p.value = std::clamp (p.value, minValue, maxValue);
    }

    return points;
}

//==============================================================================
CurvePointList flatEnvelope() { return { CurvePoint (0.0, 1.0), CurvePoint (1.0, 1.0) }; }

// The key names must match those in lfoPresetFromJsonText, which quietly takes a default for a key
// it can't find. Two differ from their fields: tied is stored as "tiedEndpoints" and perp as
// "perpMode".
juce::var lfoPresetToVar (const LfoPreset& preset)
{
    auto o = makeObject();
    set (o, "version", 2);
    set (o, "cycles", preset.cycles);
    set (o, "depth", preset.depth);
    set (o, "noteBeats", preset.noteBeats);
    set (o, "tiedEndpoints", preset.tied);
    set (o, "followEnd", preset.followEnd);
    set (o, "perpMode", preset.perp);
    set (o, "speedAnchor", preset.speedAnchor);
    set (o, "shape", shapePointsToVar (preset.shape));
    set (o, "depthEnv", shapePointsToVar (preset.depthEnv));
    set (o, "speedEnv", shapePointsToVar (preset.speedEnv));
    return o;
}

bool lfoPresetFromJsonText (const juce::String& text, LfoPreset& preset)
{
    juce::var parsed;

    if (parseJsonSafely (text, parsed).failed() || ! (parsed.isObject() || parsed.isArray()))
        return false;

    LfoPreset read;
    // Two fallbacks work together: numberOf covers a missing key or a container, and finiteOr
    // covers a number that converts to infinity or NaN.
    read.cycles = finiteOr (numberOf (parsed, "cycles", 4.0), 4.0);
    read.depth = finiteOr (numberOf (parsed, "depth", 2.0), 2.0);
    read.noteBeats = finiteOr (numberOf (parsed, "noteBeats", 4.0), 4.0);
    read.tied = boolOf (parsed, "tiedEndpoints", true);
    read.followEnd = boolOf (parsed, "followEnd", false);
    read.perp = boolOf (parsed, "perpMode", false);

    const double anchor = numberOf (parsed, "speedAnchor", 0.0);
    // The finite test has to come before the cast, because a NaN passes through std::clamp and its
    // conversion to int is undefined. The cast drops the fraction: 1.9 gives 1, and 7 is clamped
    // to 2.
    read.speedAnchor = std::isfinite (anchor) ? (int) std::clamp (anchor, 0.0, 2.0) : 0;

    // May stay empty, which tells the caller that no shape was read; the envelopes are filled in
    // below instead.
    read.shape = readCurve (parsed.getProperty ("shape", {}), -1.0, 1.0);
    read.depthEnv = readCurve (parsed.getProperty ("depthEnv", {}), 0.0, 1.0);
    read.speedEnv = readCurve (parsed.getProperty ("speedEnv", {}), 0.0, 1.0);

    // Empty covers a missing key, a null and a list whose points were all dropped by sanitise.
    if (read.depthEnv.empty())
        read.depthEnv = flatEnvelope();

    if (read.speedEnv.empty())
        read.speedEnv = flatEnvelope();

    preset = std::move (read);
    return true;
}

juce::File withPresetExtension (const juce::File& chosen)
{
    // An empty choice goes back unchanged so that writeJsonText can report it. Any other extension
    // is replaced: "a.txt" becomes "a.vllfop".
    if (chosen == juce::File() || hasExtension (chosen, ".vllfop"))
        return chosen;

    return chosen.withFileExtension ("vllfop");
}

juce::Result saveLfoPreset (const juce::File& chosen, const LfoPreset& preset)
{
    return writeJsonFile (withPresetExtension (chosen), lfoPresetToVar (preset));
}

bool loadLfoPreset (const juce::File& file, LfoPreset& preset)
{
    if (! file.existsAsFile() || file.getSize() > maxShapeFileBytes)
        return false;

    return lfoPresetFromJsonText (loadTextFileStrictly (file, maxShapeFileBytes), preset);
}

juce::Array<juce::File> listLfoPresetFiles (const juce::File& folder)
{
    if (! folder.isDirectory())
        return {};

    auto files = folder.findChildFiles (juce::File::findFiles, false, "*");
    files.removeIf ([] (const juce::File& f) { return ! hasExtension (f, ".vllfop"); });
    // The files share one folder, so comparing names alone is enough to order them, here ignoring
    // case.
    std::sort (files.begin(), files.end(),
               [] (const juce::File& a, const juce::File& b)
               { return a.getFileName().compareIgnoreCase (b.getFileName()) < 0; });
    return files;
}

//==============================================================================
juce::var waveformToVar (const CurvePointList& points)
{
    // The var returned at the end takes shared ownership of this object through its reference
    // count, so nothing here deletes it.
    auto* o = new juce::DynamicObject();
    // shapePointsToVar would give a void value for an empty curve; the array made here keeps
    // "points" a list in the file. Such a file still doesn't load, as waveformFromJsonText needs a
    // point.
    o->setProperty ("points", points.empty() ? juce::var (juce::Array<juce::var>()) : shapePointsToVar (points));
    o->setProperty ("version", 1);
    return juce::var (o);
}

bool waveformFromJsonText (const juce::String& text, double minValue, double maxValue, CurvePointList& points)
{
    juce::var parsed;

    if (parseJsonSafely (text, parsed).failed() || ! parsed.isObject())
        return false;

    const auto list = parsed.getProperty ("points", {});

    if (! list.isArray())
        return false;

    auto read = readCurve (list, minValue, maxValue);

    // One point is enough here, unlike the two that shapeFromJsonText asks for.
    if (read.empty())
        return false;

    points = std::move (read);
    return true;
}

juce::Result saveWaveformFile (const juce::File& chosen, const CurvePointList& points)
{
    if (chosen == juce::File())
        return juce::Result::fail ("No file chosen");

    // A name that already ends in the extension keeps its own spelling, so "A.VLWAV" is written
    // under that name.
    const auto target = hasExtension (chosen, ".vlwav") ? chosen : chosen.withFileExtension ("vlwav");
    return writeJsonFile (target, waveformToVar (points));
}

bool loadWaveformFile (const juce::File& file, double minValue, double maxValue, CurvePointList& points)
{
    if (! file.existsAsFile() || file.getSize() > maxShapeFileBytes)
        return false;

    // The file doesn't record its value range, so the caller has to supply the limits of the curve
    // it is loading into.
    return waveformFromJsonText (loadTextFileStrictly (file, maxShapeFileBytes), minValue, maxValue, points);
}
} // namespace shapefiles

} // namespace velmora::model
