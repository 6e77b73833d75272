/*
 * Builds the built-in tunings, and keeps the user's tunings as one-line JSON files in a folder.
 * Saving turns a preset into text that passes through a temporary file to its target; loading
 * reads each matching file back through userTuningFromJson and sorts the presets. The position in
 * that sorted list, counted on from the built-ins, is a user tuning's index, which shifts as files
 * come and go, so stored choices are resolved by name first. The folder is read afresh on each
 * call. An import calls freeUserTuningName before saveUserTuning, because saving replaces a file
 * of the same name.
 */
#include "model/tuning/TuningLibrary.h"

#include "model/platform/SafeFileCopy.h"
#include "model/platform/SafeJson.h"
#include "model/platform/SafeText.h"
#include "model/tuning/ScalaFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace
{
/** User tuning files are a few hundred bytes; anything far larger is not one. */
constexpr juce::int64 maxUserTuningFileBytes = 1024 * 1024;

// A "-" becomes an empty label instead of being left out, so that every later label stays on its
// own degree.
juce::StringArray labelsOf (std::initializer_list<const char*> labels)
{
    juce::StringArray result;

    for (auto* label : labels)
        result.add (juce::String (label) == "-" ? juce::String() : juce::String (label));

    return result;
}

TuningPreset quarterCommaMeantone()
{
    const double fifth = 1200.0 * std::log2 (std::pow (5.0, 0.25));
    double pitch[12] = {};

    // Each fifth moves seven semitones, and twelve steps in a row of 7 modulo 12 fill each slot
    // once. The added + 12 lifts C++'s negative remainders: i = -3 gives -21 % 12 = -9, so slot 3.
    // The 12000 cents are ten octaves that keep the argument of fmod positive, as fmod keeps the
    // sign of its input: -2089.735 + 12000 = 9910.265, which folds to 310.265.
    for (int i = -3; i <= 8; ++i)
        pitch[((7 * i) % 12 + 12) % 12] = std::fmod (i * fifth + 12000.0, 1200.0);

    TuningPreset preset;
    preset.name = "Meantone (1/4 comma)";
    preset.category = "Historical";

    for (int i = 0; i < 12; ++i)
    {
        // An offset table holds the distance from the 12-TET place, not the pitch: degree 4
        // becomes 386.314 - 400 = -13.686.
        preset.centOffsets.push_back (pitch[i] - 100.0 * i);
        // All twelve labels must exist before the two set calls below, because StringArray::set
        // appends when the index lies past the end.
        preset.ratioLabels.add ({});
    }

    preset.ratioLabels.set (0, "1/1");

    if (std::abs (pitch[4] - 386.3137) < 0.01)
        preset.ratioLabels.set (4, "5/4");

    return preset;
}

// Uses a scale table, since 22 degrees don't fit the one-offset-per-semitone form. The ratios rise
// from 1/1, whose 0 cents is the first entry a scale needs; the octave 2/1 isn't listed because
// the period of 1200 supplies it. 3/2, for example, becomes 701.955 cents.
TuningPreset twentyTwoShruti()
{
    const double ratios[][2] = { { 1, 1 },     { 256, 243 }, { 16, 15 },  { 10, 9 },   { 9, 8 },   { 32, 27 },
                                 { 6, 5 },     { 5, 4 },     { 81, 64 },  { 4, 3 },    { 27, 20 }, { 45, 32 },
                                 { 729, 512 }, { 3, 2 },     { 128, 81 }, { 8, 5 },    { 5, 3 },   { 27, 16 },
                                 { 16, 9 },    { 9, 5 },     { 15, 8 },   { 243, 128 } };
    std::vector<double> cents;

    for (auto& r : ratios)
        cents.push_back (1200.0 * std::log2 (r[0] / r[1]));

    return makeTuningFromScaleCents ("22 Shruti (Indian)", "World", cents, 1200.0, true);
}

// The order of the push_back calls is the stored index: "5-Limit Major" is 0, 12-EDO is 5 and
// 7-EDO is 19. An entry inserted or moved changes what stored indices mean, and one added at the
// end still shifts the user tunings, which start at list.size().
std::vector<TuningPreset> makeBuiltInTunings()
{
    const juce::StringArray major { "1/1",   "16/15", "9/8", "6/5", "5/4",  "4/3",
                                    "45/32", "3/2",   "8/5", "5/3", "16/9", "15/8" };
    auto minor = major;
    minor.set (10, "9/5");
    // From here each list copies the one before and changes single degrees, so edits carry
    // forward: the 7/4 set here on degree 10 also reaches the 11-limit and 13-limit lists, and the
    // 11/8 on degree 6 reaches the 13-limit one.
    auto sevenLimit = major;
    sevenLimit.set (6, "7/5");
    sevenLimit.set (10, "7/4");
    auto elevenLimit = sevenLimit;
    elevenLimit.set (6, "11/8");
    auto thirteenLimit = elevenLimit;
    thirteenLimit.set (8, "13/8");

    std::vector<TuningPreset> list;
    list.push_back (makeRatioPreset ("5-Limit Major", "Just Intonation", major));
    list.push_back (makeRatioPreset ("5-Limit Minor", "Just Intonation", minor));
    list.push_back (makeRatioPreset ("7-Limit", "Just Intonation", sevenLimit));
    list.push_back (makeRatioPreset ("11-Limit", "Just Intonation", elevenLimit));
    list.push_back (makeRatioPreset ("13-Limit", "Just Intonation", thirteenLimit));

    for (int n : { 12, 17, 19, 22, 24, 31, 53 })
        list.push_back (makeEdoTuning (n));

    list.push_back (makeRatioPreset (
        "Pythagorean", "Historical",
        { "1/1", "256/243", "9/8", "32/27", "81/64", "4/3", "729/512", "3/2", "128/81", "27/16", "16/9", "243/128" }));
    list.push_back (quarterCommaMeantone());
    list.push_back (makeCentsPreset (
        "Werckmeister III", "Historical",
        { 0, 90.225, 192.18, 294.135, 390.225, 498.045, 588.27, 696.09, 792.18, 888.27, 996.09, 1092.18 },
        labelsOf ({ "1/1", "256/243", "-", "32/27", "-", "4/3", "1024/729", "-", "128/81", "-", "16/9", "-" })));
    list.push_back (makeCentsPreset (
        "Kirnberger III", "Historical",
        { 0, 90.225, 193.157, 294.135, 386.314, 498.045, 590.224, 696.578, 792.18, 889.735, 996.09, 1088.269 },
        labelsOf ({ "1/1", "256/243", "-", "32/27", "5/4", "4/3", "45/32", "-", "128/81", "-", "16/9", "15/8" })));
    list.push_back (makeTuningFromScaleCents ("Slendro (Gamelan)", "World", { 0, 231, 474, 717, 955 }, 1200, false));
    list.push_back (
        makeTuningFromScaleCents ("Pelog (Gamelan)", "World", { 0, 120, 270, 540, 670, 800, 950 }, 1200, false));
    list.push_back (
        makeCentsPreset ("Maqam Rast", "World", { 0, 100, 204, 300, 351, 498, 600, 702, 800, 906, 1000, 1050 },
                         labelsOf ({ "1/1", "-", "9/8", "-", "-", "4/3", "-", "3/2", "-", "27/16", "-", "-" })));
    list.push_back (makeEdoTuning (7));
    list.push_back (makeRatioPreset (
        "Harmonic Series", "Special",
        { "1/1", "17/16", "9/8", "19/16", "5/4", "21/16", "23/16", "3/2", "25/16", "27/16", "7/4", "15/8" }));
    list.push_back (makeRatioPreset (
        "Carlos Harmonic", "Special",
        { "1/1", "17/16", "9/8", "19/16", "5/4", "21/16", "11/8", "3/2", "13/8", "27/16", "7/4", "15/8" }));
    list.push_back (twentyTwoShruti());
    jassert ((int) list.size() == numBuiltInTunings);
    return list;
}

/** One JSON object on one line, members in the order added. Numbers are written in their shortest form that
    reads back to the same double (whole numbers without a fraction); a number that is not finite is written as 0.
*/
class JsonLine
{
public:
    // Text must arrive as a juce::String: a bare string literal would pick the bool overload,
    // since C++ prefers the built-in pointer-to-bool conversion to one through a class.
    void add (const char* key, const juce::String& text)
    {
        startMember (key);
        writeString (text);
    }

    void add (const char* key, bool value)
    {
        startMember (key);
        out << (value ? "true" : "false");
    }

    void add (const char* key, double value)
    {
        startMember (key);
        writeNumber (value);
    }

    void add (const char* key, const std::vector<double>& values)
    {
        startMember (key);
        out << "[";

        for (size_t i = 0; i < values.size(); ++i)
        {
            if (i > 0)
                out << ", ";

            writeNumber (values[i]);
        }

        out << "]";
    }

    // Only closes the object; the opening brace comes from the first member. Call it once, after
    // at least one add.
    juce::String finish()
    {
        out << "}";
        return out.toUTF8();
    }

private:
    juce::MemoryOutputStream out;
    // Chooses between the opening brace and a comma in startMember.
    bool first = true;

    void startMember (const char* key)
    {
        out << (first ? "{" : ", ");
        first = false;
        writeString (key);
        out << ": ";
    }

    // std::to_chars ignores the locale, so the decimal sign is always a point. It writes no
    // terminating zero, hence the length taken from written.ptr; the shortest form of a double
    // fits easily in 64 bytes.
    void writeNumber (double value)
    {
        char buffer[64];
        // -0 is written as 0, which is how it reads back
        const auto written =
            std::to_chars (buffer, buffer + sizeof (buffer), std::isfinite (value) && value != 0.0 ? value : 0.0);
        out.write (buffer, (size_t) (written.ptr - buffer));
    }

    void writeString (const juce::String& text)
    {
        out << "\"";

        for (auto p = text.getCharPointer(); ! p.isEmpty();)
        {
            const auto c = p.getAndAdvance();

            if (c == '"' || c == '\\')
                out << "\\" << juce::String::charToString (c);
            else if (c < 0x20)
                out << "\\u" << juce::String::toHexString ((int) c).paddedLeft ('0', 4);
            else
                out << juce::String::charToString (c);
        }

        out << "\"";
    }
};

// The conversions of a JSON value as the framework's var makes them (a number given as text reads as that
// number; arrays, objects and null read as 0), kept inside the range of the type they give.
double toNumber (const juce::var& v)
{
    const double value = v.isString()                    ? readLeadingDecimal (v.toString())
                         : (v.isArray() || v.isObject()) ? 0.0
                                                         : (double) v;
    return std::isfinite (value) ? value : 0.0;
}

int toInt (const juce::var& v)
{
    // The limits are applied while the value is still a double, because converting one outside the
    // range of int is undefined in C++. 3.9 gives 3, -3.9 gives -3, and 1e12 gives 2147483647.
    return (int) juce::jlimit ((double) std::numeric_limits<int>::min(), (double) std::numeric_limits<int>::max(),
                               std::trunc (toNumber (v)));
}

juce::String toText (const juce::var& v, const juce::String& fallback)
{
    return v.isVoid() || v.isArray() || v.isObject() ? fallback : v.toString();
}

bool toBool (const juce::var& v)
{
    if (v.isString())
        return v.toString().trim().equalsIgnoreCase ("true") || toNumber (v) != 0.0;

    return toNumber (v) != 0.0;
}

// A value that isn't an array adds nothing. An entry that isn't a number is added as 0, not
// skipped, so the entries after it keep their degree.
void readNumbers (const juce::var& value, std::vector<double>& into)
{
    if (auto* list = value.getArray())
        for (auto& v : *list)
            into.push_back (toNumber (v));
}

/** The preset a user tuning file holds, or nothing when the file doesn't read. */
bool readUserTuningFile (const juce::File& file, TuningPreset& preset)
{
    // The size is checked before loading, so a huge file is refused without being read. The reason
    // for a refusal isn't passed on.
    if (file.getSize() > maxUserTuningFileBytes)
        return false;

    juce::String error;
    return userTuningFromJson (loadTextFileStrictly (file, maxUserTuningFileBytes), preset, error);
}

// Natural order puts "Scale 2" before "Scale 10". The exact comparison then separates names that
// differ only in case, and the file name separates equal names, so the order, and with it the
// index of each user tuning, doesn't depend on how the folder is listed.
bool sortsBefore (const TuningPreset& a, const juce::String& fileA, const TuningPreset& b, const juce::String& fileB)
{
    if (const int byName = a.name.compareNatural (b.name, false); byName != 0)
        return byName < 0;

    if (const int exact = a.name.compare (b.name); exact != 0)
        return exact < 0;

    return fileA.compare (fileB) < 0;
}
} // namespace

std::vector<TuningPreset> builtInTunings()
{
    static const std::vector<TuningPreset> list = makeBuiltInTunings();
    return list;
}

//==============================================================================
juce::String userTuningFileName (const juce::String& tuningName)
{
    // Both character strings must have the same length, as characters are replaced by position.
    // Different names can share a file: "A B" and "A_B" both give "A_B.vltune", which is why
    // freeUserTuningName compares file names as well as names.
    return tuningName.replaceCharacters (" /\\:*?\"<>|", "__________") + userTuningExtension;
}

// The scale and keyboard map members are written only when in use, and the reader's defaults stand
// in for them. ratioLabels and mtsPitches aren't written, so a preset read back has neither.
juce::String userTuningToJson (const TuningPreset& preset)
{
    JsonLine line;
    line.add ("name", preset.name);
    line.add ("category", preset.category);
    line.add ("rootDependent", preset.rootDependent);
    // The cast is needed: an int converts equally well to bool and to double, so the call to add
    // would be ambiguous.
    line.add ("numIntervals", (double) preset.numIntervals);
    line.add ("centOffsets", preset.centOffsets);

    if (preset.sourcePath.isNotEmpty())
        line.add ("sourcePath", preset.sourcePath);

    if (! preset.scaleCents.empty())
    {
        line.add ("scaleCents", preset.scaleCents);
        line.add ("periodCents", preset.periodCents);
    }

    if (preset.kbmMiddleNote >= 0)
    {
        line.add ("kbmMiddleNote", (double) preset.kbmMiddleNote);
        line.add ("kbmShiftCents", preset.kbmShiftCents);
        line.add ("kbmName", preset.kbmName);
    }

    return line.finish();
}

bool userTuningFromJson (const juce::String& text, TuningPreset& preset, juce::String& error)
{
    juce::var json;

    if (auto parsed = parseJsonSafely (text, json); parsed.failed())
    {
        error = "not JSON (" + parsed.getErrorMessage() + ")";
        return false;
    }

    // JSON that is not an object reads as defaults: every lookup below misses.
    const auto get = [&json] (const char* key, const juce::var& fallback)
    { return json.getDynamicObject() != nullptr ? json.getProperty (key, fallback) : fallback; };

    // Everything is read into a local preset that is moved out only at the end, so a refused text
    // leaves the caller's preset unchanged.
    TuningPreset read;
    read.name = toText (get ("name", {}), "Custom");
    read.category = "Custom";
    read.rootDependent = toBool (get ("rootDependent", true));
    read.numIntervals = toInt (get ("numIntervals", 12));
    read.builtIn = false;
    readNumbers (get ("centOffsets", {}), read.centOffsets);
    read.sourcePath = toText (get ("sourcePath", {}), {});

    const auto scaleCents = get ("scaleCents", {});

    if (scaleCents.isArray())
    {
        readNumbers (scaleCents, read.scaleCents);
        read.periodCents = toNumber (get ("periodCents", 1200.0));

        // Degree 0 must be 0 cents. A file with [120, 270] becomes 0, 120, 270, and numIntervals
        // is then 3, whatever the file gave; the count therefore has to follow the insertion.
        if (! read.scaleCents.empty() && std::abs (read.scaleCents.front()) > 1.0e-9)
            read.scaleCents.insert (read.scaleCents.begin(), 0.0);

        read.numIntervals = (int) read.scaleCents.size();
    }

    if (read.numIntervals < 1)
    {
        error =
            read.scaleCents.empty() && scaleCents.isArray()
                ? juce::String ("\"scaleCents\" is empty: a tuning needs at least one degree")
                : "\"numIntervals\" is " + juce::String (read.numIntervals) + ": a tuning needs at least one degree";
        return false;
    }

    read.kbmMiddleNote = toInt (get ("kbmMiddleNote", -1));
    read.kbmShiftCents = toNumber (get ("kbmShiftCents", 0.0));
    read.kbmName = toText (get ("kbmName", {}), {});

    // A keyboard map ties degree 0 to one MIDI note, so the stored rootDependent is overruled.
    if (read.kbmMiddleNote >= 0)
        read.rootDependent = false;

    preset = std::move (read);
    return true;
}

std::vector<TuningPreset> loadUserTunings (const juce::File& folder)
{
    struct Entry
    {
        TuningPreset preset;
        juce::String fileName;
    };

    std::vector<Entry> entries;

    for (auto& file : folder.findChildFiles (juce::File::findFiles, false, juce::String ("*") + userTuningExtension))
    {
        TuningPreset preset;

        if (readUserTuningFile (file, preset))
            entries.push_back ({ std::move (preset), file.getFileName() });
    }

    std::sort (entries.begin(), entries.end(),
               [] (const Entry& a, const Entry& b)
               { return sortsBefore (a.preset, a.fileName, b.preset, b.fileName); });

    std::vector<TuningPreset> list;
    list.reserve (entries.size());

    for (auto& e : entries)
        list.push_back (std::move (e.preset));

    return list;
}

juce::Result saveUserTuning (const TuningPreset& preset, const juce::File& folder)
{
    const auto fail = [&preset] (const juce::String& why)
    { return juce::Result::fail ("Couldn't save the tuning \"" + preset.name + "\": " + why); };

    if (folder == juce::File())
        return fail ("there is no tunings folder");

    if (auto created = folder.createDirectory(); created.failed())
        return fail (created.getErrorMessage());

    // The text goes to a sibling that the listing doesn't match, then takes the target's place.
    const auto target = folder.getChildFile (userTuningFileName (preset.name));
    // The temporary file sits in the target's own folder, so taking its place needs no copy
    // between volumes. Its name ends in ".tmp", which "*.vltune" doesn't match, and is one not yet
    // in use. TemporaryFile deletes it when it goes out of scope, on the failure returns too.
    juce::TemporaryFile temporary (target, folder.getNonexistentChildFile (target.getFileName() + ".tmp", {}, false));

    if (! writeTextChecked (temporary.getFile(), userTuningToJson (preset), "\n"))
        return fail ("the file " + target.getFullPathName() + " can't be written");

    if (! temporary.overwriteTargetFileWithTemporary())
        return fail ("the file " + target.getFullPathName() + " can't be replaced");

    return juce::Result::ok();
}

juce::String freeUserTuningName (const TuningPreset& imported, const juce::File& folder)
{
    const auto users = loadUserTunings (folder);

    const auto isFree = [&] (const juce::String& name)
    {
        const auto fileName = userTuningFileName (name);

        // A tuning blocks the name only when it came from another source. With "Slendro" imported
        // from a.scl, a "Slendro" from b.scl becomes "Slendro 2", while importing a.scl again
        // keeps the name and replaces the file.
        for (auto& user : users)
            if ((user.name == name || userTuningFileName (user.name) == fileName)
                && user.sourcePath != imported.sourcePath)
                return false;

        // A file whose name doesn't match the tuning it holds is still taken.
        const auto file = folder.getChildFile (fileName);
        TuningPreset held;
        // A file that doesn't read is missing from users, so it is caught here: it counts as taken
        // and isn't overwritten.
        return ! file.exists() || (readUserTuningFile (file, held) && held.sourcePath == imported.sourcePath);
    };

    if (isFree (imported.name))
        return imported.name;

    for (int n = 2;; ++n)
        if (const auto name = imported.name + " " + juce::String (n); isFree (name))
            return name;
}

//==============================================================================
int findTuningIndexByName (const std::vector<TuningPreset>& builtIns, const std::vector<TuningPreset>& users,
                           const juce::String& name)
{
    // Built-ins are searched first, so one of them wins over a user tuning of the same name. With
    // 23 built-ins, the first user tuning has index 23.
    for (size_t i = 0; i < builtIns.size(); ++i)
        if (builtIns[i].name == name)
            return (int) i;

    for (size_t i = 0; i < users.size(); ++i)
        if (users[i].name == name)
            return (int) (builtIns.size() + i);

    return -1;
}

int resolveStoredTuningIndex (int storedIndex, const juce::String& storedName,
                              const std::vector<TuningPreset>& builtIns, const std::vector<TuningPreset>& users)
{
    if (storedIndex == followMtsEspTuningIndex || storedName.isEmpty())
        return storedIndex;

    const int found = findTuningIndexByName (builtIns, users, storedName);
    // When the name is gone, the stored index comes back without a range check, and it may lie
    // past the end of both lists.
    return found >= 0 ? found : storedIndex;
}

} // namespace velmora::model
