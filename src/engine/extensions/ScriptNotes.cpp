/*
 * Turns a note and its curves into juce::var trees that a script can read, and writes the plain
 * fields of such a tree back into a note. On the way out, noteToScript builds one dynamic object
 * and fills its nested lists through the helpers in the unnamed namespace. On the way in,
 * applyScriptNoteFields touches a field when its key is present and clamps the numbers it takes.
 * LFOs, layers and chops go out through here but are not read back here, although emptying the
 * pitch curve does clear the pitch LFOs. Nothing is kept between calls, so results depend on the
 * arguments alone.
 */
#include "engine/extensions/ScriptNotes.h"
#include "model/notes/text/NumberText.h"

#include <algorithm>
#include <cmath>

#include "engine/EngineNamespace.h"
#include "model/notes/curves/CurveEval.h"

namespace velmora::engine
{

namespace extensions
{
namespace
{
// Limits both point readers, but at different moments: readPitchPoints stops after this many in
// list order, while readScriptLanePoints sorts first and then cuts, which keeps the smallest t.
constexpr int maxScriptPoints = 4096;

using Object = juce::DynamicObject;

// Clamps the index into the list, so with three names -1 gives the first and 7 the last. The list
// must not be empty. The result points at a string literal, which outlives the initializer_list.
const char* pick (int index, std::initializer_list<const char*> names)
{
    const auto last = (int) names.size() - 1;
    return names.begin()[juce::jlimit (0, last, index)];
}

// A missing key reads as a void value, and whatever readVarNumber gives no number for becomes 0.0,
// so a bad member turns into zero instead of failing the whole point.
double number (const juce::var& object, const juce::Identifier& key)
{
    return readVarNumber (object.getProperty (key, {})).value_or (0.0);
}

/** A whole number from any value, truncated toward zero; numbers past the int range or not finite are held
    inside it rather than cast (a cast of such a double is undefined).
*/
int wholeNumber (const juce::var& value)
{
    if (value.isInt() || value.isInt64() || value.isBool() || value.isString())
        return (int) value;

    // By here the value is usually a double: 60.9 gives 60, -3.7 gives -3, 1e12 gives 2147483647
    // and NaN gives 0.
    const auto d = (double) value;

    if (! std::isfinite (d))
        return 0;

    // Both int limits are exact as doubles, so the clamped value fits the cast.
    return (int) juce::jlimit (-2147483648.0, 2147483647.0, d);
}

// Handles and flags are left out when unset. readPitchPoints takes a missing handle as 0 and a
// missing flag as false, so the shorter form reads back the same.
juce::var pitchPointsToScript (const CurvePointList& points)
{
    juce::Array<juce::var> list;

    for (const auto& point : points)
    {
        // The raw object gets its owner when it is wrapped in a juce::var at the end of the loop
        // body; an early exit in between would leak it.
        auto* object = new Object();
        object->setProperty ("t", point.t);
        object->setProperty ("semi", point.value);

        if (point.hasHandles())
        {
            object->setProperty ("inX", point.inX());
            object->setProperty ("inY", point.inY());
            object->setProperty ("outX", point.outX());
            object->setProperty ("outY", point.outY());
        }

        if (point.isBroken())
            object->setProperty ("broken", true);

        if (point.isAuto())
            object->setProperty ("auto", true);

        list.add (juce::var (object));
    }

    return list;
}

/** The members a pitch LFO and a lane LFO share, in their order: span, cycles, depth, the three curves, tied. */
template <typename Lfo>
void addLfoMembers (Object& object, const Lfo& lfo, double depth)
{
    // Depth comes in as an argument, not from lfo, because a lane LFO is rescaled by its caller
    // while a pitch LFO passes its depth unchanged.
    object.setProperty ("t0", lfo.t0);
    object.setProperty ("t1", lfo.t1);
    object.setProperty ("cycles", lfo.cycles);
    object.setProperty ("depth", depth);
    object.setProperty ("shape", curvePointsToScript (lfo.shape));
    object.setProperty ("depthEnv", curvePointsToScript (lfo.depthEnv));
    object.setProperty ("speedEnv", curvePointsToScript (lfo.speedEnv));
    object.setProperty ("tied", lfo.tied);
}

/** A list of one object per entry, each filled by addMembers (object, entry). */
template <typename Entry, typename AddMembers>
juce::var objectsToScript (const std::vector<Entry>& entries, AddMembers addMembers)
{
    juce::Array<juce::var> list;

    for (const auto& entry : entries)
    {
        // The callback borrows the object by reference; the juce::var made after it takes
        // ownership by reference count.
        auto* object = new Object();
        addMembers (*object, entry);
        list.add (juce::var (object));
    }

    return list;
}

juce::var lfosToScript (const std::vector<NoteLfo>& lfos)
{
    return objectsToScript (lfos,
                            [] (Object& object, const NoteLfo& lfo)
                            {
                                addLfoMembers (object, lfo, lfo.depth);
                                // 0 is "start", 1 is "end" and 2 is "both"; numbers outside that
                                // are clamped by pick.
                                object.setProperty ("speedAnchor", pick (lfo.speedAnchor, { "start", "end", "both" }));
                            });
}

juce::var laneLfosToScript (const std::vector<ExprLfo>& lfos)
{
    return objectsToScript (lfos,
                            [] (Object& object, const ExprLfo& lfo)
                            {
                                object.setProperty ("lane", pick (lfo.type, { "pressure", "slide", "pan" }));
                                // Lane LFO depths are stored on the pitch scale of 12 per full lane
                                addLfoMembers (object, lfo, lfo.depth / 12.0);
                            });
}

// Writes some members conditionally, so a script sees the timing keys with "time" fit and the
// ordering keys with "pitch" spread.
juce::var layersToScript (const std::vector<ExprLayer>& layers)
{
    juce::Array<juce::var> list;

    for (const auto& layer : layers)
    {
        auto* object = new Object();
        object->setProperty ("group", layer.group);
        object->setProperty ("target", pick (layer.target, { "pressure", "slide", "pan", "velocity" }));
        object->setProperty ("combine", pick (layer.combine, { "scale", "add", "replace" }));
        object->setProperty ("spread", pick (layer.spread, { "same", "phrase", "pitch" }));
        object->setProperty ("depth", layer.depth);
        object->setProperty ("cycles", layer.cycles);
        object->setProperty ("shape", curvePointsToScript (layer.shape));
        object->setProperty ("depthEnv", curvePointsToScript (layer.depthEnv));
        object->setProperty ("speedEnv", curvePointsToScript (layer.speedEnv));
        // Any fit other than 1 counts as "stretch", and the test below must agree with this one or
        // the name and the extra members would contradict each other.
        object->setProperty ("fit", layer.fit == 1 ? "time" : "stretch");

        if (layer.fit == 1)
        {
            object->setProperty ("length", layer.length);
            object->setProperty ("loop", layer.loop);
            object->setProperty ("atEnd", layer.atEnd);
        }

        object->setProperty ("anchor", pick (layer.anchor, { "bottom", "middle", "top" }));
        object->setProperty ("direction", pick (layer.direction, { "both", "boost", "cut" }));

        // Repeats the clamp that pick applies to spread, so a stored 5, reported as "pitch", also
        // gets its two ordering members.
        if (juce::jlimit (0, 2, layer.spread) == 2)
        {
            object->setProperty ("byOrder", layer.byOrder);
            object->setProperty ("perStack", layer.perStack);
        }

        object->setProperty ("from", layer.from);
        object->setProperty ("to", layer.to);
        list.add (juce::var (object));
    }

    return list;
}

// Without a chop the result is void, so the note still has a "chop" key and its value is null.
juce::var chopToScript (const NoteData& note)
{
    if (! note.hasChop)
        return {};

    const NoteChop& chop = note.chop;
    auto* object = new Object();
    object->setProperty ("mode", chop.mode != 0 ? "rhythm" : "slices");
    object->setProperty ("slices", chop.slices);
    object->setProperty ("gap", chop.gap);
    object->setProperty ("t0", chop.rangeStart);
    object->setProperty ("t1", chop.rangeEnd);
    object->setProperty ("followCurve", chop.followCurve);
    object->setProperty ("exprWhole", chop.exprWhole);
    object->setProperty ("speedEnv", curvePointsToScript (chop.speedEnv));
    object->setProperty ("velocityEnv", curvePointsToScript (chop.velocityEnv));
    object->setProperty ("gapEnv", curvePointsToScript (chop.gapEnv));
    return juce::var (object);
}

// Reads the list in script order, clamps every number and sorts at the end. An element that lacks
// members still yields a point, with zeros in their place.
CurvePointList readPitchPoints (const juce::Array<juce::var>& list)
{
    CurvePointList points;
    // The reservation is capped as well, so a huge list does not allocate for points that the loop
    // will refuse.
    points.reserve ((size_t) juce::jmin (list.size(), maxScriptPoints));

    for (const auto& element : list)
    {
        if ((int) points.size() >= maxScriptPoints)
            break;

        CurvePoint point;
        point.t = juce::jlimit (0.0, 1.0, number (element, "t"));
        point.value = juce::jlimit (-96.0, 96.0, number (element, "semi"));
        // An in-handle may reach back in time but not forward: -9 becomes -4 and 2.5 becomes 0.
        // The out-handle below mirrors this, with 2.5 kept and -1 becoming 0.
        point.setInX (juce::jmin (0.0, juce::jlimit (-4.0, 4.0, number (element, "inX"))));
        point.setInY (juce::jlimit (-96.0, 96.0, number (element, "inY")));
        point.setOutX (juce::jmax (0.0, juce::jlimit (-4.0, 4.0, number (element, "outX"))));
        point.setOutY (juce::jlimit (-96.0, 96.0, number (element, "outY")));
        point.setBroken ((bool) element.getProperty ("broken", false));
        point.setAuto ((bool) element.getProperty ("auto", false));
        points.push_back (point);
    }

    // Scripts may list points in any order; the note receives them by ascending t.
    std::sort (points.begin(), points.end(), [] (const CurvePoint& a, const CurvePoint& b) { return a.t < b.t; });
    return points;
}

// Has three outcomes: a valid colour makes the note custom coloured, an explicit null returns it
// to the design default, and anything else, such as a misspelt colour, leaves the look alone.
void applyColourFields (NoteData& note, const juce::var& fields)
{
    std::uint32_t top = 0;

    if (parseColourText (fields.getProperty ("color", {}), top))
    {
        // Starts from the top colour because parseColourText leaves its output untouched on
        // failure, so a missing or malformed "colorEnd" gives one solid colour.
        auto bottom = top;
        parseColourText (fields.getProperty ("colorEnd", {}), bottom);
        note.customColours = true;
        note.designDefault = false;
        note.colourTop = top;
        note.colourBottom = bottom;
        note.colourStops.clear();
        note.exprColourSource = 0;
        return;
    }

    // The default of 0 is not void, so a missing key does not match here and the reset needs a
    // null that was really given.
    if (fields.getProperty ("color", 0).isVoid())
    {
        note.customColours = false;
        note.designDefault = true;
        note.colourStops.clear();
    }
}
} // namespace

// Keys whose value may be absent, such as "color" and "chop", are still set, as null. The one
// top-level key that can be missing is "colorEnd".
juce::var noteToScript (const NoteData& note, bool selected)
{
    auto* object = new Object();
    object->setProperty ("id", note.id);
    object->setProperty ("pitch", note.pitch);
    object->setProperty ("micro", note.micro);
    object->setProperty ("start", note.start);
    object->setProperty ("length", note.length);
    object->setProperty ("velocity", note.velocity);
    object->setProperty ("release", note.releaseVelocity);
    object->setProperty ("channel", note.channel);
    object->setProperty ("selected", selected);
    object->setProperty ("ghost", note.ghosted);
    object->setProperty ("solo", note.solo);
    object->setProperty ("pitchPoints", pitchPointsToScript (note.pitchPoints));
    object->setProperty ("pressure", lanePointsToScript (note.pressurePoints));
    object->setProperty ("slide", lanePointsToScript (note.slidePoints));
    object->setProperty ("pan", lanePointsToScript (note.panPoints));

    if (note.customColours && ! note.designDefault)
    {
        object->setProperty ("color", colourToText (note.colourTop));

        // Left out when both ends match; applyColourFields fills the bottom from the top in that
        // case, so the pair survives a round trip.
        if (note.colourBottom != note.colourTop)
            object->setProperty ("colorEnd", colourToText (note.colourBottom));
    }
    else
    {
        // Null is also what applyColourFields reads as "design default", so handing this value
        // back keeps such a note on its default look.
        object->setProperty ("color", {});
    }

    object->setProperty ("lfos", lfosToScript (note.lfos));
    object->setProperty ("laneLfos", laneLfosToScript (note.exprLfos));
    object->setProperty ("layers", layersToScript (note.exprLayers));
    object->setProperty ("chop", chopToScript (note));
    return juce::var (object);
}

// Edits the note in place and leaves storing it to the caller. Values of the wrong kind are not
// reported: most numeric fields fall to 0 and are then clamped, so an unreadable "velocity" ends
// at 1.
void applyScriptNoteFields (NoteData& note, const juce::var& fields)
{
    const auto has = [&fields] (const char* key) { return scriptHasKey (fields, key); };

    if (has ("pitch"))
        note.pitch = juce::jlimit (0, 127, wholeNumber (fields["pitch"]));

    if (has ("micro"))
        note.micro = juce::jlimit (-0.999, 0.999, number (fields, "micro"));

    if (has ("start"))
        note.start = juce::jlimit (0.0, 100000.0, number (fields, "start"));

    // The lower limit keeps zero, negative and unreadable lengths from producing a note shorter
    // than minimumNoteLength.
    if (has ("length"))
        note.length = juce::jlimit (minimumNoteLength, 10000.0, number (fields, "length"));

    if (has ("velocity"))
        note.velocity = juce::jlimit (1, 127, wholeNumber (fields["velocity"]));

    if (has ("release"))
        note.releaseVelocity = juce::jlimit (0, 127, wholeNumber (fields["release"]));

    if (has ("pitchPoints"))
    {
        // A value that is not a list leaves the pitch curve as it was, unlike the lanes further
        // down, which are emptied by one.
        if (const auto* list = fields["pitchPoints"].getArray())
        {
            note.pitchPoints = readPitchPoints (*list);

            // An empty list removes the curve and takes the pitch LFOs with it.
            if (note.pitchPoints.empty())
                note.lfos.clear();

            // Has to follow both the new points and the possible clearing of the LFOs, so that it
            // works on the final pair.
            note.reanchorPitchLfos();
        }
    }

    if (has ("channel"))
        note.channel = juce::jlimit (0, 15, wholeNumber (fields["channel"]));

    if (has ("ghost"))
        note.ghosted = (bool) fields["ghost"];

    // "colorEnd" is looked at inside this call, so giving it without "color" changes nothing.
    if (has ("color"))
        applyColourFields (note, fields);

    // Null or any other value that is not a list reads as no points, which clears the lane. The
    // edited flag is set in that case too; slide and pan below behave alike.
    if (has ("pressure"))
    {
        note.pressurePoints = readScriptLanePoints (fields["pressure"]);
        note.pressureEdited = true;
    }

    if (has ("slide"))
    {
        note.slidePoints = readScriptLanePoints (fields["slide"]);
        note.slideEdited = true;
    }

    if (has ("pan"))
    {
        note.panPoints = readScriptLanePoints (fields["pan"]);
        note.panEdited = true;
    }
}

// Reads t and v and ignores handles. Elements without readable numbers become points at 0 instead
// of being dropped.
CurvePointList readScriptLanePoints (const juce::var& value)
{
    CurvePointList points;
    const auto* list = value.getArray();

    if (list == nullptr)
        return points;

    points.reserve ((size_t) list->size());

    for (const auto& element : *list)
    {
        CurvePoint point;
        point.t = juce::jlimit (0.0, 1.0, number (element, "t"));
        point.value = juce::jlimit (0.0, 1.0, number (element, "v"));
        points.push_back (point);
    }

    // Sorting comes before the cut, so of 5000 points the 4096 with the smallest t remain,
    // wherever they stood in the list.
    sortByT (points);

    if ((int) points.size() > maxScriptPoints)
        points.resize ((size_t) maxScriptPoints);

    return points;
}

juce::var lanePointsToScript (const CurvePointList& points)
{
    juce::Array<juce::var> list;
    list.ensureStorageAllocated ((int) points.size());

    for (const auto& point : points)
    {
        auto* object = new Object();
        object->setProperty ("t", point.t);
        object->setProperty ("v", point.value);
        list.add (juce::var (object));
    }

    return list;
}

// The default maxCount is the largest size_t, so the smaller of it and the list size is the whole
// list.
juce::var curvePointsToScript (const CurvePointList& points, const char* timeKey, size_t maxCount)
{
    juce::Array<juce::var> list;
    const auto count = juce::jmin (points.size(), maxCount);
    list.ensureStorageAllocated ((int) count);
    const juce::Identifier timeId (timeKey);

    for (size_t i = 0; i < count; ++i)
    {
        const auto& point = points[i];
        auto* object = new Object();
        object->setProperty (timeId, point.t);
        object->setProperty ("v", point.value);

        // One non-zero coordinate writes both, so a script that finds "inX" can count on "inY" as
        // well.
        if (point.inX() != 0.0 || point.inY() != 0.0)
        {
            object->setProperty ("inX", point.inX());
            object->setProperty ("inY", point.inY());
        }

        if (point.outX() != 0.0 || point.outY() != 0.0)
        {
            object->setProperty ("outX", point.outX());
            object->setProperty ("outY", point.outY());
        }

        list.add (juce::var (object));
    }

    return list;
}

bool scriptHasKey (const juce::var& value, const juce::Identifier& key)
{
    // Null for arrays, strings and numbers, so callers may ask about any value without testing its
    // kind first.
    const auto* object = value.getDynamicObject();

    if (object == nullptr || ! object->hasProperty (key))
        return false;

    // Void passes on purpose of the null cases: applyColourFields depends on a null "color" being
    // seen as present.
    return ! object->getProperty (key).isMethod();
}

// Works on the text form of the value, so the number 112233 is accepted as well as the string
// "#112233".
bool parseColourText (const juce::var& value, std::uint32_t& colour)
{
    auto text = value.toString().trim();

    while (text.startsWithChar ('#'))
        text = text.substring (1);

    // The full six digits are required, so the short form "#f80" is refused. The check also keeps
    // the hex parse below from skipping over stray characters.
    if (text.length() != 6 || ! text.containsOnly ("0123456789abcdefABCDEF"))
        return false;

    // "#FF8000" becomes 0xffff8000; alpha is forced to opaque.
    colour = 0xff000000u | (std::uint32_t) text.getHexValue32();
    return true;
}

juce::String colourToText (std::uint32_t colour)
{
    // Alpha is masked off and the padding restores leading zeros: 0xff0000ff leaves "ff", which is
    // written as "#0000ff".
    return "#" + juce::String::toHexString ((int) (colour & 0xffffffu)).toLowerCase().paddedLeft ('0', 6);
}
} // namespace extensions

} // namespace velmora::engine
