/*
 * Turns stamps, which are sets of notes with their curves, into JSON text and back, and reads and
 * writes that text as files. Reading goes from the file to the text, then to notes and their curve
 * points; numbers are brought into fixed ranges, while a list over its cap refuses the whole
 * stamp. Writing leaves out values that the reader's defaults restore. The bounds of a stamp that
 * was read are computed from its notes, not taken from the file.
 */
#include "model/tools/StampFile.h"

#include "model/notes/text/NumberText.h"
#include "model/notes/types/NoteData.h"
#include "model/platform/RegularFile.h"
#include "model/platform/SafeFileCopy.h"
#include "model/platform/SafeJson.h"
#include "model/platform/SafeText.h"

#include <algorithm>
#include <cmath>

#include "model/ModelNamespace.h"
#include "model/notes/curves/CurveEval.h"

namespace velmora::model
{

namespace
{
// Handles whose numbers all lie within this are not written.
constexpr double stampHandleEpsilon = 0.0001;

// The ranges every number read from a stamp file is brought into.
constexpr double stampMaxBeats = 1.0e6;
constexpr double stampPitchValueLimit = 128.0; // semitones a pitch point may bend
constexpr double stampHandleXLimit = 4.0; // t units
constexpr double stampLaneHandleYLimit = 4.0; // lane value units

/** Which kind of curve a list of points is, for its ranges and its keys. */
enum class StampCurveKind
{
    // Pitch values are semitones under the key "p", lane values 0..1 under "v"; only pitch points
    // carry the broken and auto flags.
    pitch,
    lane
};

/** The number a stamp key holds: missing (or null) gives the fallback, a number or a number's text its value (a
    value that is not finite, or a value of another type, 0), brought into lo..hi.
*/
double stampNumber (const juce::var& object, const juce::Identifier& key, double fallback, double lo, double hi)
{
    const auto* dynamic = object.getDynamicObject();

    if (dynamic == nullptr || ! dynamic->hasProperty (key))
        return std::clamp (fallback, lo, hi);

    const auto& value = dynamic->getProperty (key);

    if (value.isVoid() || value.isUndefined())
        return std::clamp (fallback, lo, hi);

    const auto number = readVarNumber (value);
    // The finite test comes first because comparisons with NaN are false, so a clamp can't bring
    // one into range. An infinity becomes 0 before the clamp, not hi. A velocity holding an array
    // ends as 1, the low limit, while a missing one gives 100.
    return std::clamp (number.has_value() && std::isfinite (*number) ? *number : 0.0, lo, hi);
}

int stampInteger (const juce::var& object, const juce::Identifier& key, int fallback, int lo, int hi)
{
    // The clamp comes before the cast, so the cast can't overflow; it cuts toward zero, and 60.9
    // becomes 60.
    return (int) stampNumber (object, key, (double) fallback, (double) lo, (double) hi);
}

bool hasVisibleHandles (const CurvePoint& p)
{
    // One number above the limit is enough for all four to be written; otherwise the handles are
    // read back as 0.
    return std::abs (p.inX()) > stampHandleEpsilon || std::abs (p.inY()) > stampHandleEpsilon
           || std::abs (p.outX()) > stampHandleEpsilon || std::abs (p.outY()) > stampHandleEpsilon;
}

juce::var pointToJson (const CurvePoint& p, StampCurveKind kind)
{
    auto* object = new juce::DynamicObject();
    // The var shares ownership of the object by reference count, so the raw pointer stays valid
    // while result lives.
    juce::var result (object);
    object->setProperty ("t", p.t);
    object->setProperty (kind == StampCurveKind::pitch ? "p" : "v", p.value);

    if (hasVisibleHandles (p))
    {
        object->setProperty ("hix", p.inX());
        object->setProperty ("hiy", p.inY());
        object->setProperty ("hox", p.outX());
        object->setProperty ("hoy", p.outY());

        // Written only along with handles: a broken point without visible ones is read back as not
        // broken.
        if (kind == StampCurveKind::pitch && p.isBroken())
            object->setProperty ("brk", true);
    }

    if (kind == StampCurveKind::pitch && p.isAuto())
        object->setProperty ("org", 1);

    return result;
}

juce::var pointsToJson (const CurvePointList& points, StampCurveKind kind)
{
    juce::Array<juce::var> array;
    array.ensureStorageAllocated ((int) points.size());

    for (const auto& p : points)
        array.add (pointToJson (p, kind));

    return array;
}

CurvePoint pointFromJson (const juce::var& element, StampCurveKind kind)
{
    const bool pitch = kind == StampCurveKind::pitch;
    const double valueLo = pitch ? -stampPitchValueLimit : 0.0;
    const double valueHi = pitch ? stampPitchValueLimit : 1.0;
    const double handleY = pitch ? stampPitchValueLimit : stampLaneHandleYLimit;

    CurvePoint p;
    p.t = stampNumber (element, "t", 0.0, 0.0, 1.0);
    // A lane point without a value sits in the middle of its range, a pitch point at no bend.
    p.value = stampNumber (element, pitch ? "p" : "v", pitch ? 0.0 : 0.5, valueLo, valueHi);
    p.setInX (stampNumber (element, "hix", 0.0, -stampHandleXLimit, stampHandleXLimit));
    p.setInY (stampNumber (element, "hiy", 0.0, -handleY, handleY));
    p.setOutX (stampNumber (element, "hox", 0.0, -stampHandleXLimit, stampHandleXLimit));
    p.setOutY (stampNumber (element, "hoy", 0.0, -handleY, handleY));

    if (pitch)
    {
        p.setBroken ((bool) element.getProperty ("brk", false));
        // The range is wider than the flag so that other numbers aren't clamped onto 1: a 5
        // becomes 2 and reads as not auto, where a range of 0..1 would turn it on.
        p.setAuto (stampInteger (element, "org", 0, -1, 2) == 1);
    }

    return p;
}

/** The points of one curve key; false when the curve is longer than the cap. */
bool pointsFromJson (const juce::var& value, StampCurveKind kind, CurvePointList& points)
{
    points.clear();
    const auto* array = value.getArray();

    // A missing key or a value that is not an array is an empty curve, not a failure.
    if (array == nullptr)
        return true;

    // Checked before the reserve, so a list over the cap costs no memory for points here.
    if (array->size() > maxStampCurvePoints)
        return false;

    points.reserve ((size_t) array->size());

    for (const auto& element : *array)
        points.push_back (pointFromJson (element, kind));

    // A curve is ordered by t; points of equal t keep the order the file gives them.
    sortByT (points);
    return true;
}

juce::var noteToJson (const StampNote& note)
{
    auto* object = new juce::DynamicObject();
    juce::var result (object);
    object->setProperty ("beatOffset", note.beatOffset);
    object->setProperty ("pitchOffset", note.pitchOffset);

    // Left out at exactly 0, which is the reader's fallback; the curves below are left out when
    // empty for the same reason.
    if (note.microPitch != 0.0)
        object->setProperty ("microPitch", note.microPitch);

    object->setProperty ("lengthBeats", note.lengthBeats);
    object->setProperty ("velocity", note.velocity);

    if (! note.pitchPoints.empty())
        object->setProperty ("pitchPoints", pointsToJson (note.pitchPoints, StampCurveKind::pitch));

    if (! note.pressure.empty())
        object->setProperty ("pressure", curveToJson (note.pressure));

    if (! note.slide.empty())
        object->setProperty ("slide", curveToJson (note.slide));

    if (! note.pan.empty())
        object->setProperty ("pan", curveToJson (note.pan));

    return result;
}

/** One note of a file; false when one of its curves is over the cap. An element that is not an object gives a
    note of every default.
*/
bool noteFromJson (const juce::var& element, StampNote& note)
{
    note = {};
    note.beatOffset = stampNumber (element, "beatOffset", 0.0, 0.0, stampMaxBeats);
    note.pitchOffset = stampInteger (element, "pitchOffset", 0, 0, 127);
    note.microPitch = stampNumber (element, "microPitch", 0.0, -0.5, 0.5);
    // A length of 0 or less is raised to minimumNoteLength, while a missing one becomes 1 beat.
    note.lengthBeats = stampNumber (element, "lengthBeats", 1.0, minimumNoteLength, stampMaxBeats);
    note.velocity = stampInteger (element, "velocity", 100, 1, 127);

    // Stops at the first curve over the cap and leaves the later ones empty, so a note that
    // returns false is incomplete and must be dropped.
    return pointsFromJson (element.getProperty ("pitchPoints", {}), StampCurveKind::pitch, note.pitchPoints)
           && pointsFromJson (element.getProperty ("pressure", {}), StampCurveKind::lane, note.pressure)
           && pointsFromJson (element.getProperty ("slide", {}), StampCurveKind::lane, note.slide)
           && pointsFromJson (element.getProperty ("pan", {}), StampCurveKind::lane, note.pan);
}

/** The record a refused file gives: nothing but its file and factory flag. */
StampFileRecord unreadStamp (const StampFileRecord& record)
{
    StampFileRecord empty;
    empty.file = record.file;
    empty.isFactory = record.isFactory;
    return empty;
}
} // namespace

//==============================================================================
void StampFileRecord::updateBounds()
{
    // These fields follow from the notes and have to be renewed after the notes change, since
    // stampToJson writes the stored values. Notes at pitch offsets 0 and 7, starting on beats 0
    // and 1 with lengths 1 and 2, give a count of 2, a span of 7 and a total of 3 beats.
    noteCount = (int) notes.size();

    if (notes.empty())
    {
        totalBeats = 0.0;
        pitchSpan = 0;
        return;
    }

    int lowest = notes.front().pitchOffset;
    int highest = lowest;
    double end = 0.0;

    for (const auto& note : notes)
    {
        lowest = std::min (lowest, note.pitchOffset);
        highest = std::max (highest, note.pitchOffset);
        // The latest end counts, which need not be that of the last note: a long first note can
        // outlast the others.
        end = std::max (end, note.beatOffset + note.lengthBeats);
    }

    pitchSpan = highest - lowest;
    // The max above keeps its old value against a NaN, so an infinite end is what this test turns
    // into 0.
    totalBeats = std::isfinite (end) ? end : 0.0;
}

bool StampFileRecord::hasSameContent (const StampFileRecord& o) const
{
    // The file and the factory flag are not compared, so a copy stored elsewhere still matches.
    // Numbers must be exactly equal.
    return name == o.name && tags == o.tags && notes == o.notes && totalBeats == o.totalBeats
           && pitchSpan == o.pitchSpan && noteCount == o.noteCount && createdDate == o.createdDate;
}

juce::String makeStampDate() { return juce::Time::getCurrentTime().toISO8601 (true); }

juce::var curveToJson (const CurvePointList& curve) { return pointsToJson (curve, StampCurveKind::lane); }

CurvePointList curveFromJson (const juce::var& value)
{
    CurvePointList points;

    // Over the cap gives an empty curve, which the caller can't tell from a missing one; within a
    // stamp the same curve refuses the whole record.
    if (! pointsFromJson (value, StampCurveKind::lane, points))
        points.clear();

    return points;
}

juce::var stampToJson (const StampFileRecord& stamp)
{
    auto* object = new juce::DynamicObject();
    juce::var result (object);
    object->setProperty ("name", stamp.name);
    object->setProperty ("version", 1);
    // Stored as they stand, for whoever reads the JSON; readStampJsonText works out its own values
    // from the notes.
    object->setProperty ("totalBeats", stamp.totalBeats);
    object->setProperty ("pitchSpan", stamp.pitchSpan);
    object->setProperty ("createdDate", stamp.createdDate);

    juce::Array<juce::var> tags;

    for (const auto& tag : stamp.tags)
        tags.add (tag);

    object->setProperty ("tags", tags);

    juce::Array<juce::var> notes;
    notes.ensureStorageAllocated ((int) stamp.notes.size());

    for (const auto& note : stamp.notes)
        notes.add (noteToJson (note));

    object->setProperty ("notes", notes);
    return result;
}

juce::String stampToJsonText (const StampFileRecord& stamp)
{
    // One line of text, with at most 15 decimal places for each number.
    return juce::JSON::toString (stampToJson (stamp), true, 15);
}

// The result shows how far reading got: text that doesn't parse gives a default record without
// even the fallback name, a value that is not an object gives the fallback name alone, and a list
// over its cap gives a default record again. The file and factory flag are left to the caller.
StampFileRecord readStampJsonText (const juce::String& text, const juce::String& fallbackName)
{
    StampFileRecord record;
    juce::var json;

    if (parseJsonSafely (text, json).failed())
        return record;

    record.name = fallbackName;
    const auto* object = json.getDynamicObject();

    if (object == nullptr)
        return record;

    // Tested first because a missing key would turn into empty text and replace the fallback; a
    // name that is present but empty is kept.
    if (object->hasProperty ("name"))
        record.name = object->getProperty ("name").toString();

    record.createdDate = object->getProperty ("createdDate").toString();

    if (const auto* tags = object->getProperty ("tags").getArray())
    {
        // Drops the name and date already read too, so a refused stamp can't pass for a short one.
        if (tags->size() > maxStampTags)
            return unreadStamp (record);

        for (const auto& tag : *tags)
            record.tags.add (tag.toString());
    }

    if (const auto* notes = object->getProperty ("notes").getArray())
    {
        if (notes->size() > maxStampNotes)
            return unreadStamp (record);

        // Sized up front so that each note is filled in place and keeps its position in the file.
        record.notes.resize ((size_t) notes->size());

        for (int i = 0; i < notes->size(); ++i)
            if (! noteFromJson (notes->getReference (i), record.notes[(size_t) i]))
                return unreadStamp (record);
    }

    // Has to come after the last note is read, as it works from the finished list.
    record.updateBounds();
    return record;
}

StampFileRecord readStampJson (const juce::File& file, bool isFactory)
{
    StampFileRecord refused;
    refused.file = file;
    refused.isFactory = isFactory;

    // The size test turns away a large file before it is loaded; the loader gets the same cap in
    // case the file grows in between.
    if (! platform::isRegularFile (file) || file.getSize() > maxStampFileBytes)
        return refused;

    const auto text = loadTextFileStrictly (file, maxStampFileBytes);

    if (text.isEmpty())
        return refused;

    auto record = readStampJsonText (text, file.getFileNameWithoutExtension());
    // Set after parsing, because the text reader returns a new record; even text that fails to
    // parse keeps its link to the file this way.
    record.file = file;
    record.isFactory = isFactory;
    return record;
}

juce::Result writeStampJson (const StampFileRecord& stamp)
{
    if (stamp.file == juce::File())
        return juce::Result::fail ("the stamp has no file");

    const auto folder = stamp.file.getParentDirectory();

    // The folder is not created here, so the caller must have made it.
    if (! folder.isDirectory())
        return juce::Result::fail ("the folder " + folder.getFullPathName() + " doesn't exist");

    if (stamp.file.isDirectory())
        return juce::Result::fail (stamp.file.getFileName() + " is a folder");

    // The full text is built before the call, so the file is not touched until the stamp has been
    // turned into JSON.
    if (! replaceFileWithTextSafely (stamp.file, stampToJsonText (stamp)))
        return juce::Result::fail ("couldn't write " + stamp.file.getFullPathName());

    return juce::Result::ok();
}

} // namespace velmora::model
