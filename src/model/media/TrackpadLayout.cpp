/*
 * Turns trackpad layouts into JSON and back, and reads, saves and lists them as files. Reading
 * runs from file to text to JSON value to Layout, and writing runs the other way through the same
 * stages. A document is refused when it doesn't parse, has another format number, or has no region
 * list or too long a one. Inside an accepted region, bad values are clamped or replaced by
 * fallbacks instead, so one odd field doesn't lose the layout. The small read helpers carry that
 * rule, and no state is kept between calls.
 */
#include "model/media/TrackpadLayout.h"

#include "model/platform/SafeFileCopy.h"
#include "model/platform/SafeJson.h"
#include "model/platform/SafeText.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/ModelNamespace.h"

namespace velmora::model::trackpad
{

// Indexed by a route's source number, which is also what gets saved as "src". Changing the order
// here would relabel the routes of saved layouts.
const char* const kGestureSourceNames[numGestureSources] = {
    "X",        "Y",        "Fingers",    "Pinch / spread", "Rotate", "2-finger drag X", "2-finger drag Y",
    "Centre X", "Centre Y", "Finger size"
};

// Numbers 0 to 127 are MIDI controllers, so 74 gives "CC 74 (slide)"; the special targets are
// matched by constant, and a number that is neither gives "?".
juce::String gestureTargetName (int target)
{
    if (target >= 0 && target <= 127)
    {
        juce::String name ("CC " + juce::String (target));

        if (target == 1)
            name << " (mod)";
        else if (target == 11)
            name << " (expression)";
        else if (target == 74)
            name << " (slide)";

        return name;
    }

    switch (target)
    {
        case RouteTarget::pitchWheel:
            return "Pitch wheel";
        case RouteTarget::channelPressure:
            return "Channel pressure";
        case RouteTarget::keyboardBend:
            return "Keyboard notes: bend";
        case RouteTarget::keyboardSlide:
            return "Keyboard notes: slide";
        case RouteTarget::keyboardPressure:
            return "Keyboard notes: pressure";
        default:
            return "?";
    }
}

namespace
{
//==============================================================================
// Conversions of outside values. The framework's var casts a double to int without a range check, which is
// undefined for large values; these cut toward zero and stop at the int range, and read a non-finite number as 0.
int trackpadDoubleToInt (double value) noexcept
{
    if (! std::isfinite (value))
        return 0;

    // Both int limits are exact as doubles, so the clamped value always fits the cast: 3.9 gives
    // 3, -3.9 gives -3 and 1e12 gives 2147483647.
    const auto limited =
        juce::jlimit ((double) std::numeric_limits<int>::min(), (double) std::numeric_limits<int>::max(), value);
    return (int) limited;
}

int trackpadVarToInt (const juce::var& value) noexcept
{
    if (value.isDouble())
        return trackpadDoubleToInt ((double) value);

    // Clamped while still 64 bits wide. A plain cast would keep only the low 32 bits, so
    // 4294967297 would read as 1 and could pass for a valid small number.
    if (value.isInt64())
        return (int) juce::jlimit ((juce::int64) std::numeric_limits<int>::min(),
                                   (juce::int64) std::numeric_limits<int>::max(), (juce::int64) value);

    return (int) value;
}

// Turns NaN into 0 because it would slip through the callers' jlimit, whose comparisons are all
// false for it. Infinity is let through, since the clamp handles it.
double trackpadVarToDouble (const juce::var& value) noexcept
{
    const auto d = (double) value;
    return std::isnan (d) ? 0.0 : d;
}

// The fallback is for a missing key or a value that isn't an object, and is returned unclamped. A
// key that is present but null counts as 0 and is then clamped: "cols": null gives 1, the low
// limit, not the fallback 4.
int trackpadReadInt (const juce::var& object, const char* key, int fallback, int low, int high)
{
    if (auto* o = object.getDynamicObject(); o != nullptr && o->hasProperty (key))
        return juce::jlimit (low, high, trackpadVarToInt (o->getProperty (key)));

    return fallback;
}

// The clamp runs in double before the narrowing, so a huge number such as 1e300 becomes the high
// limit rather than overflowing the float.
float trackpadReadFloat (const juce::var& object, const char* key, float fallback, float low, float high)
{
    if (auto* o = object.getDynamicObject(); o != nullptr && o->hasProperty (key))
        return (float) juce::jlimit ((double) low, (double) high, trackpadVarToDouble (o->getProperty (key)));

    return fallback;
}

bool trackpadReadBool (const juce::var& object, const char* key, bool fallback)
{
    if (auto* o = object.getDynamicObject(); o != nullptr && o->hasProperty (key))
        return (bool) o->getProperty (key);

    return fallback;
}

juce::var trackpadNumber (float value) { return juce::var ((double) value); }

//==============================================================================
juce::var trackpadWriteRegion (const TrackpadRegion& r)
{
    auto* o = new juce::DynamicObject();
    // The var takes shared ownership of the object, which keeps the raw pointer o valid until the
    // return.
    juce::var result (o);

    o->setProperty ("type",
                    r.kind == RegionKind::Strip ? "strip" : (r.kind == RegionKind::Gestures ? "gesture" : "pads"));

    if (r.name.isNotEmpty())
        o->setProperty ("name", r.name);

    juce::Array<juce::var> rect { trackpadNumber (r.rect.x), trackpadNumber (r.rect.y), trackpadNumber (r.rect.w),
                                  trackpadNumber (r.rect.h) };
    o->setProperty ("rect", rect);

    // Only the fields of the region's own kind are saved. Settings left over from another kind are
    // dropped here and come back as the reader's fallbacks.
    if (r.kind == RegionKind::Pads)
    {
        o->setProperty ("cols", r.cols);
        o->setProperty ("rows", r.rows);
        o->setProperty ("fromKit", r.fromKit);
        o->setProperty ("baseNote", r.baseNote);
        o->setProperty ("velMode", r.velMode);
        o->setProperty ("fixedVel", r.fixedVel);
        o->setProperty ("padBends", r.padBends);
        o->setProperty ("padBendSt", trackpadNumber (r.padBendSt));

        // A list without any set note is left out and reads back as empty. Once one note is set,
        // the -1 entries are written too, because a note's cell is given by its position in the
        // list.
        if (std::any_of (r.cellNotes.begin(), r.cellNotes.end(), [] (int n) { return n >= 0; }))
        {
            juce::Array<juce::var> notes;

            for (auto n : r.cellNotes)
                notes.add (n);

            o->setProperty ("cellNotes", notes);
        }
    }
    else if (r.kind == RegionKind::Strip)
    {
        // Shares the key "rows" with the pad grid; the type tells the two apart.
        o->setProperty ("rows", r.stripRows);
        o->setProperty ("root", r.root);
        o->setProperty ("semis", r.semis);
        o->setProperty ("rowInterval", r.rowInterval);
        o->setProperty ("keyMode", r.keyMode);
        o->setProperty ("keyRoot", r.keyRoot);
        o->setProperty ("keyMask", r.keyMask);
        o->setProperty ("slide", r.slide);
        o->setProperty ("snapZone", trackpadNumber (r.snapZone));
    }

    o->setProperty ("sizeToPressure", r.sizeToPressure);

    juce::Array<juce::var> routes;

    for (const auto& route : r.routes)
    {
        auto* ro = new juce::DynamicObject();
        ro->setProperty ("src", route.source);
        ro->setProperty ("tgt", route.target);
        ro->setProperty ("depth", trackpadNumber (route.depth));
        routes.add (juce::var (ro));
    }

    // Set only after the loop, since the var takes a copy of the array and later additions would
    // not reach it.
    o->setProperty ("routes", routes);
    return result;
}

Route trackpadReadRoute (const juce::var& v)
{
    Route route;
    route.source = trackpadReadInt (v, "src", 0, 0, numGestureSources - 1);
    // The upper limit is RouteTarget::last rather than 127, so that the special targets beyond the
    // controllers survive reading.
    route.target = trackpadReadInt (v, "tgt", 74, 0, RouteTarget::last);
    route.depth = trackpadReadFloat (v, "depth", 1.0f, -48.0f, 48.0f);
    return route;
}

TrackpadRegion trackpadReadRegion (const juce::var& v)
{
    TrackpadRegion r;
    auto* o = v.getDynamicObject();

    // An entry that isn't an object still yields a default region, so it keeps its place in the
    // layout's list.
    if (o == nullptr)
        return r;

    const auto type = o->getProperty ("type");
    const bool isStripType = type.isString() && type.toString() == "strip";

    if (isStripType)
        r.kind = RegionKind::Strip;
    else if (type.isString() && type.toString() == "gesture")
        r.kind = RegionKind::Gestures;

    if (o->hasProperty ("name"))
        r.name = o->getProperty ("name").toString().substring (0, maxRegionNameLength);

    // Anything but exactly four entries leaves the default rectangle. Entries that aren't numbers
    // count as 0, and width and height are at least 0.02 so that the region keeps an area: [0.5,
    // 2, 0, "a"] gives x 0.5, y 1, w 0.02, h 0.02.
    if (const auto* rect = o->getProperty ("rect").getArray(); rect != nullptr && rect->size() == 4)
    {
        float parts[4] {};

        for (int i = 0; i < 4; ++i)
        {
            const auto& entry = rect->getReference (i);
            const double d = entry.isInt() || entry.isInt64() || entry.isDouble() ? trackpadVarToDouble (entry) : 0.0;
            parts[i] = (float) juce::jlimit (0.0, 1.0, d);
        }

        r.rect = { parts[0], parts[1], std::max (parts[2], 0.02f), std::max (parts[3], 0.02f) };
    }

    r.cols = trackpadReadInt (v, "cols", 4, 1, 8);
    // The one "rows" value fills both row counts, each with its own limit: 8 for the grid, 6 for
    // strips.
    r.rows = trackpadReadInt (v, "rows", isStripType ? 1 : 4, 1, 8);
    r.stripRows = trackpadReadInt (v, "rows", 1, 1, 6);
    r.fromKit = trackpadReadBool (v, "fromKit", true);
    r.baseNote = trackpadReadInt (v, "baseNote", 36, 0, 127);
    r.velMode = trackpadReadInt (v, "velMode", 0, 0, 1);
    r.fixedVel = trackpadReadInt (v, "fixedVel", 100, 1, 127);
    r.padBends = trackpadReadBool (v, "padBends", false);
    r.padBendSt = trackpadReadFloat (v, "padBendSt", 2.0f, 0.0f, 48.0f);
    r.root = trackpadReadInt (v, "root", 48, 0, 127);
    r.semis = trackpadReadInt (v, "semis", 24, 1, 96);
    r.rowInterval = trackpadReadInt (v, "rowInterval", 12, 0, 24);
    r.sizeToPressure = trackpadReadBool (v, "sizeToPressure", true);

    if (const auto* notes = o->getProperty ("cellNotes").getArray())
        for (const auto& n : *notes)
        {
            // Surplus entries are ignored and the region is kept, unlike surplus regions, which
            // make the whole layout fail.
            if ((int) r.cellNotes.size() >= maxCellNotes)
                break;

            r.cellNotes.push_back (juce::jlimit (-1, 127, trackpadVarToInt (n)));
        }

    r.keyMode = trackpadReadInt (v, "keyMode", 0, 0, 2);
    r.keyRoot = trackpadReadInt (v, "keyRoot", 0, 0, 11);

    // Keeps the low twelve bits, one per semitone, and forces bit 0 on, so the mask is never
    // empty: 4100 (0x1004) becomes 4, then 5. Without the key the default mask stays.
    if (o->hasProperty ("keyMask"))
        r.keyMask = (trackpadVarToInt (o->getProperty ("keyMask")) & 0xFFF) | 1;

    r.slide = trackpadReadInt (v, "slide", 0, 0, 2);
    r.snapZone = trackpadReadFloat (v, "snapZone", 0.4f, 0.0f, 1.0f);

    if (const auto* routes = o->getProperty ("routes").getArray())
        for (const auto& route : *routes)
        {
            if ((int) r.routes.size() >= maxRoutes)
                break;

            r.routes.push_back (trackpadReadRoute (route));
        }

    return r;
}
} // namespace

//==============================================================================
juce::var writeTrackpadLayout (const Layout& layout)
{
    auto* o = new juce::DynamicObject();
    juce::var result (o);

    o->setProperty ("format", 1);
    o->setProperty ("kind", layoutDocumentKind);
    o->setProperty ("name", layout.name);

    if (layout.description.isNotEmpty())
        o->setProperty ("description", layout.description);

    juce::Array<juce::var> regions;

    for (const auto& region : layout.regions)
        regions.add (trackpadWriteRegion (region));

    o->setProperty ("regions", regions);
    return result;
}

// Resets the layout first, so nothing of its former content survives a failure. When the region
// list is refused, the name and description already read remain; callers should go by the return
// value.
bool readTrackpadLayout (const juce::var& json, Layout& layout, juce::String& error)
{
    layout = Layout();

    // The full int range is passed so that clamping can't turn another format number into 1. A
    // missing number reads as 0 and fails.
    if (trackpadReadInt (json, "format", 0, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()) != 1)
    {
        error = formatMessage;
        return false;
    }

    // Trimmed again after the cut, which may end inside the name's spaces: the name a layout is saved with reads back
    // as itself
    layout.name = json.getProperty ("name", {}).toString().trim().substring (0, maxLayoutNameLength).trimEnd();

    // Tested after trimming, so a name of spaces alone also ends up here.
    if (layout.name.isEmpty())
        layout.name = "Untitled";

    layout.description = json.getProperty ("description", {}).toString().substring (0, maxDescriptionLength);

    const auto* regions = json.getProperty ("regions", {}).getArray();

    if (regions == nullptr || regions->size() > maxRegions)
    {
        error = regionsMessage;
        return false;
    }

    for (const auto& entry : *regions)
        layout.regions.push_back (trackpadReadRegion (entry));

    return true;
}

juce::String trackpadLayoutText (const Layout& layout)
{
    // Line ends are made plain "\n", so the same layout gives the same text whichever ends the
    // JSON writer uses.
    return juce::JSON::toString (writeTrackpadLayout (layout), false).replace ("\r\n", "\n");
}

bool readTrackpadLayoutText (const juce::String& text, Layout& layout, juce::String& error)
{
    juce::var json;
    const auto parsed = parseJsonSafely (text, json);

    if (parsed.failed())
    {
        layout = Layout();
        error = parsed.getErrorMessage();
        return false;
    }

    return readTrackpadLayout (json, layout, error);
}

bool readTrackpadLayoutFile (const juce::File& file, juce::int64 maxBytes, Layout& layout, juce::String& error)
{
    // The size is checked before the file is loaded, so an oversized one is never read into memory
    // here.
    if (! file.existsAsFile() || file.getSize() > maxBytes)
    {
        layout = Layout();
        error = file.existsAsFile() ? "the layout file is too large" : "the layout file is missing";
        return false;
    }

    return readTrackpadLayoutText (loadTextFileStrictly (file, maxBytes), layout, error);
}

bool writeTrackpadLayoutFile (const Layout& layout, const juce::File& file)
{
    // The temporary file takes the target's place with up to 5 attempts 100 ms apart
    // (juce::TemporaryFile::overwriteTargetFileWithTemporary).
    return replaceFileWithTextSafely (file, trackpadLayoutText (layout), "\r\n");
}

std::vector<Layout> listUserTrackpadLayouts (const juce::File& folder)
{
    std::vector<Layout> result;

    if (! folder.isDirectory())
        return result;

    for (const auto& file :
         folder.findChildFiles (juce::File::findFiles, false, juce::String ("*") + layoutFileExtension))
    {
        Layout layout;
        juce::String error;

        // A file that can't be read is left out and its error dropped, so one bad file doesn't
        // hide the others.
        if (readTrackpadLayoutFile (file, maxLayoutFileBytes, layout, error))
        {
            layout.filePath = file.getFullPathName();
            result.push_back (std::move (layout));
        }
    }

    // Natural order without regard to case puts "Pad 2" before "pad 10". Layouts whose names
    // compare equal stay in the order in which the folder search found them.
    std::stable_sort (result.begin(), result.end(),
                      [] (const Layout& a, const Layout& b) { return a.name.compareNatural (b.name, false) < 0; });
    return result;
}

} // namespace velmora::model::trackpad
