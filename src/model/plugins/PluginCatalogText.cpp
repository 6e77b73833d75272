/*
 * Converts the plug-in list to and from line-based text, groups the copies of one plug-in, and
 * reads synth guides. The quick scan cache (Base64 fields under a header and a signature) and the
 * plain scan results share one field order. Writing flattens an entry's alternatives to a line
 * each, and reading returns those lines as separate entries, so mergeEntriesByName has to run
 * before they are grouped again. Guides go into a map keyed by lower-case name, with their steps
 * packed into one notes string that formatNotesForDisplay makes readable.
 */
#include "model/plugins/PluginCatalogText.h"

#include "model/platform/SafeJson.h"
#include "model/platform/SafeText.h"
#include "model/tuning/ScalaFile.h"

#include <algorithm>

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace
{
// Divides the steps inside a single notes string; it is neither "|" nor a line break, so it
// doesn't split a cache line into fields.
constexpr juce::juce_wchar stepSeparator = 0x1f;

/** White space skipped, an optional sign, then the leading digits; 0 when there are none. */
int readCacheInteger (const juce::String& text) { return readLeadingInteger (text.trimStart()).value_or (0); }

// The Base64 alphabet has neither "|" nor line breaks, so a name or note holding them still fits
// in one field.
juce::String toBase64Field (const juce::String& text)
{
    return text.isEmpty() ? juce::String() : juce::Base64::toBase64 (text);
}

juce::String fromBase64Field (const juce::String& field)
{
    if (field.isEmpty())
        return {};

    juce::MemoryOutputStream bytes;

    // A field that can't be decoded becomes empty text and doesn't fail the whole line. For a path
    // that means the reader drops the entry; a name or note is just left blank.
    if (! juce::Base64::convertFromBase64 (bytes, field))
        return {};

    return stringFromUtf8Strictly (static_cast<const char*> (bytes.getData()), bytes.getDataSize());
}

/** A path field as a file: only full paths name a plug-in; anything else is no path. */
juce::File pathFromField (const juce::String& text)
{
    // Tested first because juce::File expects a full path. The empty File returned otherwise is
    // what both readers check for when they drop a line.
    return juce::File::isAbsolutePath (text) ? juce::File (text) : juce::File();
}

juce::String entryLine (const PluginListEntry& entry, bool base64)
{
    const auto field = [base64] (const juce::String& text) { return base64 ? toBase64Field (text) : text; };

    // The order is tier, name, path, notes, format. In plain form, a VST3 entry of tier 1 named
    // Foo without notes gives "1|Foo|/p/Foo.vst3||VST3"; the empty notes field keeps its place
    // because readers go by index.
    auto line = juce::String (entry.tier) + "|" + field (entry.name) + "|" + field (entry.path.getFullPathName()) + "|"
                + field (entry.notes) + "|" + pluginFormatToken (entry.format);

    // Identifier and kind only when known, so that a file plug-in's line stays as older readers wrote it.
    if (entry.identifier.isNotEmpty() || entry.kind != PluginListEntry::unknownKind)
        line << "|" << field (entry.identifier) << "|" << juce::String (entry.kind);

    return line + "\r\n";
}

/** The identifier and kind fields after the format (absent in older files: none and unknown). */
void readTrailingFields (PluginListEntry& entry, const juce::StringArray& fields, bool base64)
{
    if (fields.size() > 5)
        entry.identifier = base64 ? fromBase64Field (fields[5]) : fields[5];

    if (fields.size() > 6)
    {
        // Any number other than the instrument and effect values becomes unknownKind, so a damaged
        // field can't put a stray value into the entry.
        const auto kind = readCacheInteger (fields[6]);
        entry.kind = kind == PluginListEntry::instrument || kind == PluginListEntry::effect
                         ? kind
                         : (int) PluginListEntry::unknownKind;
    }
}

/** Guide text never breaks a "|"-separated cache line. */
juce::String cleanGuideText (const juce::String& text)
{
    return text.replaceCharacter ('|', '/').replaceCharacter ('\r', ' ').replaceCharacter ('\n', ' ');
}

// The guides' word "compatible" lands in the basic-MIDI tier; only "verified" reaches the MPE one.
// Case and outer spaces don't matter, and a missing property counts as unknown.
int guideTier (const juce::var& value)
{
    const auto text = value.toString().toLowerCase().trim();

    if (text == "verified")
        return PluginListEntry::mpeCompatible;

    if (text == "compatible")
        return PluginListEntry::basicMidiOnly;

    if (text == "not_synth")
        return PluginListEntry::notCompatible;

    return PluginListEntry::unknown;
}

juce::String guideNotes (const juce::DynamicObject& guide)
{
    const auto& steps = guide.getProperty ("steps");

    // Without a steps array the notes property is used as it is, with no separator added.
    if (! steps.isArray())
        return cleanGuideText (guide.getProperty ("notes").toString());

    juce::StringArray kept;

    for (const auto& step : *steps.getArray())
    {
        const auto text = cleanGuideText (step.toString()).trim();

        if (text.isNotEmpty())
            kept.add (text);
    }

    // Joining a single step would leave no separator at all, so one is appended to keep it
    // recognisable as a step; formatNotesForDisplay trims it off again.
    if (kept.size() == 1)
        return kept[0] + juce::String::charToString (stepSeparator);

    return kept.joinIntoString (juce::String::charToString (stepSeparator));
}
} // namespace

//==============================================================================
int parsePluginFormat (const juce::String& token)
{
    // Tokens are matched exactly, case included. Whatever isn't listed here, an empty field too,
    // reads as VST3.
    if (token == "AU")
        return PluginListEntry::audioUnit;

    if (token == "24")
        return PluginListEntry::vst24;

    if (token == "CLAP")
        return PluginListEntry::clap;

    if (token == "LV2")
        return PluginListEntry::lv2;

    return PluginListEntry::vst3;
}

juce::String pluginFormatToken (int format)
{
    switch (format)
    {
        case PluginListEntry::audioUnit:
            return "AU";
        case PluginListEntry::vst24:
            return "24";
        case PluginListEntry::clap:
            return "CLAP";
        case PluginListEntry::lv2:
            return "LV2";
        default:
            return "VST3";
    }
}

juce::String pluginFormatLabel (int format)
{
    // For display only: parsePluginFormat knows "24" but not "2.4", and would read this label back
    // as VST3.
    return format == PluginListEntry::vst24 ? juce::String ("2.4") : pluginFormatToken (format);
}

// A lower rank wins when copies are merged: VST3 and unlisted formats 0, Audio Unit 1, CLAP and
// LV2 level at 2, VST 2.4 last at 3.
int pluginFormatRank (int format)
{
    switch (format)
    {
        case PluginListEntry::audioUnit:
            return 1;
        case PluginListEntry::clap:
        case PluginListEntry::lv2:
            return 2;
        case PluginListEntry::vst24:
            return 3;
        default:
            return 0;
    }
}

// Format preferences are looked up by this key too, so their map must hold names in the same form:
// " Foo " and "foo" both become "foo".
juce::String pluginNameKey (const juce::String& name) { return name.toLowerCase().trim(); }

// Two copies are the same when their paths match, ignoring case, and their identifiers match
// exactly. Format isn't compared, so one file holding two plug-ins gives two alternatives, while a
// repeat under another format is dropped.
void addAlternative (PluginListEntry& entry, int format, const juce::File& path, const juce::String& identifier)
{
    const auto text = path.getFullPathName();

    for (const auto& alternative : entry.alternatives)
        if (alternative.path.getFullPathName().equalsIgnoreCase (text) && alternative.identifier == identifier)
            return;

    entry.alternatives.add ({ format, path, identifier });
}

// The first pass folds entries with the same name key into the earliest one, which keeps its place
// in the list while the best copy supplies its fields. The second orders the alternatives and
// applies the user's preferred format. That last step changes only format, path and identifier;
// tier and notes stay with the copy that won the merge.
void mergeEntriesByName (juce::Array<PluginListEntry>& list, const PluginFormatPreferences& preferences)
{
    juce::Array<PluginListEntry> merged;
    // Holds indices, not pointers, since adding to merged can move its elements.
    std::map<juce::String, int> positions;

    for (const auto& entry : list)
    {
        const auto key = pluginNameKey (entry.name);

        if (const auto found = positions.find (key); found != positions.end())
        {
            auto& earlier = merged.getReference (found->second);

            for (const auto& alternative : entry.alternatives)
                addAlternative (earlier, alternative.format, alternative.path, alternative.identifier);

            addAlternative (earlier, entry.format, entry.path, entry.identifier);

            // Format rank counts before tier: a VST3 copy replaces a CLAP one whatever their
            // tiers, and between two VST3 copies the lower tier number wins. CLAP and LV2 share a
            // rank but differ in format, so neither replaces the other and the earlier stays.
            const auto better = pluginFormatRank (entry.format) < pluginFormatRank (earlier.format)
                                || (entry.format == earlier.format && entry.tier < earlier.tier);

            // What one copy's files say of the plug-in holds for all of them.
            const auto kind = earlier.kind != PluginListEntry::unknownKind ? earlier.kind : entry.kind;

            if (better)
            {
                earlier.name = entry.name;
                earlier.path = entry.path;
                earlier.identifier = entry.identifier;
                earlier.tier = entry.tier;
                earlier.notes = entry.notes;
                earlier.format = entry.format;
            }

            earlier.kind = kind;
            continue;
        }

        positions[key] = merged.size();
        merged.add (entry);
        // The entry is listed among its own alternatives, so that its copy remains selectable
        // after a better or preferred one takes over the main fields.
        addAlternative (merged.getReference (merged.size() - 1), entry.format, entry.path, entry.identifier);
    }

    for (auto& entry : merged)
    {
        // The stable sort keeps equal ranks, such as CLAP and LV2, in the order they were found.
        std::stable_sort (entry.alternatives.begin(), entry.alternatives.end(),
                          [] (const PluginAlternative& a, const PluginAlternative& b)
                          { return pluginFormatRank (a.format) < pluginFormatRank (b.format); });

        const auto preferred = preferences.find (pluginNameKey (entry.name));

        if (preferred == preferences.end())
            continue;

        // The first copy with the preferred token wins. When no copy has that format, the entry
        // keeps the choice made by rank.
        for (const auto& alternative : entry.alternatives)
        {
            if (pluginFormatToken (alternative.format) == preferred->second)
            {
                entry.format = alternative.format;
                entry.path = alternative.path;
                entry.identifier = alternative.identifier;
                break;
            }
        }
    }

    list = std::move (merged);
}

// Gives one entry per copy, the chosen one first. An alternative holds only format, path and
// identifier, so each further copy takes its name, tier, notes and kind from the entry.
juce::Array<PluginListEntry> expandAlternatives (const juce::Array<PluginListEntry>& list)
{
    juce::Array<PluginListEntry> expanded;

    for (const auto& entry : list)
    {
        auto own = entry;
        own.alternatives.clear();
        expanded.add (own);

        for (const auto& alternative : entry.alternatives)
        {
            // The same comparison as in addAlternative; without it the entry's own copy would be
            // written twice.
            if (alternative.path.getFullPathName().equalsIgnoreCase (entry.path.getFullPathName())
                && alternative.identifier == entry.identifier)
                continue;

            auto copy = own;
            copy.path = alternative.path;
            copy.identifier = alternative.identifier;
            copy.format = alternative.format;
            expanded.add (copy);
        }
    }

    return expanded;
}

void sortEntriesByName (juce::Array<PluginListEntry>& list)
{
    // Names that differ only in case compare as equal and keep their order, thanks to the stable
    // sort.
    std::stable_sort (list.begin(), list.end(),
                      [] (const PluginListEntry& a, const PluginListEntry& b)
                      { return a.name.compareIgnoreCase (b.name) < 0; });
}

//==============================================================================
juce::StringArray splitCacheFields (const juce::String& line)
{
    // Empty fields are kept because readers address fields by index: "a||b" gives three, and an
    // empty line gives one empty field.
    juce::StringArray fields;
    auto p = line.getCharPointer();
    auto fieldStart = p;

    for (;; ++p)
    {
        const auto c = *p;

        if (c == 0 || c == '|')
        {
            fields.add (juce::String (fieldStart, p));

            if (c == 0)
                return fields;

            fieldStart = p + 1;
        }
    }
}

juce::String formatQuickScanCacheText (const juce::String& signature, const juce::Array<PluginListEntry>& entries)
{
    juce::String text;
    // With the signature in Base64 it takes exactly one line, whatever it holds, so entries start
    // at the third line.
    text << quickScanCacheHeader << "\r\n" << juce::Base64::toBase64 (signature) << "\r\n";

    for (const auto& entry : expandAlternatives (entries))
        text << entryLine (entry, true);

    return text;
}

QuickScanCacheText readQuickScanCacheText (const juce::String& text, const juce::String& signature, bool checkSignature)
{
    QuickScanCacheText result;
    const auto lines = splitLinesAtAnyBreak (text);

    if (lines.size() < 2 || lines[0] != quickScanCacheHeader)
        return result;

    // The encoded forms are compared, so the stored signature needs no decoding. With
    // checkSignature false a cache with any signature is read.
    if (checkSignature && lines[1] != juce::Base64::toBase64 (signature))
    {
        result.status = QuickScanCacheText::Status::signatureDiffers;
        return result;
    }

    result.status = QuickScanCacheText::Status::read;

    for (int i = 2; i < lines.size(); ++i)
    {
        if (lines[i].isEmpty())
            continue;

        // Counted before the line is checked, so entryLines can exceed the number of entries when
        // lines are dropped below.
        ++result.entryLines;
        const auto fields = splitCacheFields (lines[i]);

        // Five fields reach up to the format; the identifier and kind after it are optional.
        if (fields.size() < 5)
            continue;

        PluginListEntry entry;
        entry.tier = readCacheInteger (fields[0]);
        entry.name = fromBase64Field (fields[1]);
        entry.path = pathFromField (fromBase64Field (fields[2]));
        entry.notes = fromBase64Field (fields[3]);
        entry.format = parsePluginFormat (fields[4]);
        readTrailingFields (entry, fields, true);

        if (entry.path != juce::File())
            result.entries.add (entry);
    }

    return result;
}

juce::String formatScanResultsText (const juce::Array<PluginListEntry>& entries)
{
    juce::String text;

    for (const auto& entry : expandAlternatives (entries))
        text << entryLine (entry, false);

    return text;
}

juce::Array<PluginListEntry> readScanResultsText (const juce::String& text)
{
    juce::Array<PluginListEntry> entries;

    for (const auto& line : splitLinesAtAnyBreak (text))
    {
        if (line.isEmpty())
            continue;

        const auto fields = splitCacheFields (line);

        // More lenient than the quick scan cache: tier, name and path are enough. A line without
        // notes gets empty ones, and one without a format counts as VST3.
        if (fields.size() < 3)
            continue;

        PluginListEntry entry;
        entry.tier = readCacheInteger (fields[0]);
        entry.name = fields[1];
        entry.path = pathFromField (fields[2]);
        entry.notes = fields.size() > 3 ? fields[3] : juce::String();
        entry.format = fields.size() > 4 ? parsePluginFormat (fields[4]) : (int) PluginListEntry::vst3;
        readTrailingFields (entry, fields, false);

        if (entry.path != juce::File())
            entries.add (entry);
    }

    return entries;
}

FxCacheKind lookUpFxCacheText (const juce::String& text, const juce::String& pluginPath)
{
    // Only the wanted path is lowered, so the lines must already hold lower-case paths to match.
    // The closing "|" keeps "/p/foo" from matching a line for "/p/foobar".
    const auto key = pluginPath.toLowerCase() + "|";
    auto answer = FxCacheKind::notListed;

    for (const auto& line : splitLinesAtAnyBreak (text))
    {
        if (! line.startsWith (key))
            continue;

        const auto kind = line.fromFirstOccurrenceOf ("|", false, false).trim();

        // An "fx" line is only remembered while "instrument" ends the search, so a path listed as
        // both is an instrument in either order.
        if (kind == "fx")
            answer = FxCacheKind::effect;
        else if (kind == "instrument")
            return FxCacheKind::instrument;
    }

    return answer;
}

//==============================================================================
bool parseSynthGuides (const juce::String& text, RemoteGuideMap& map)
{
    juce::var root;

    if (parseJsonSafely (text, root).failed())
        return false;

    // Accepts a bare array or an object with an "entries" array. The const reference keeps the
    // chosen value alive for the loop below.
    const auto& list = root.isArray() ? root : root.getProperty ("entries", {});

    // A failure up to here leaves the map untouched. After this point unusable elements are
    // skipped one by one, and the result is true even if none was usable.
    if (! list.isArray())
        return false;

    for (const auto& element : *list.getArray())
    {
        auto* guide = element.getDynamicObject();

        if (guide == nullptr)
            continue;

        const auto name = guide->getProperty ("name").toString().toLowerCase().trim();

        if (name.isEmpty())
            continue;

        const RemoteGuide value { guideTier (guide->getProperty ("tier")), guideNotes (*guide) };
        // The map isn't cleared first, and a later guide replaces an earlier one under the same
        // key. Aliases follow the same rule, so an alias can take over a name seen before.
        map[name] = value;

        if (const auto* aliases = guide->getProperty ("aliases").getArray())
        {
            for (const auto& alias : *aliases)
            {
                const auto key = alias.toString().toLowerCase().trim();

                if (key.isNotEmpty())
                    map[key] = value;
            }
        }
    }

    return true;
}

juce::String formatNotesForDisplay (const juce::String& notes)
{
    const auto separator = juce::String::charToString (stepSeparator);
    // Trimming comes first so that a single step, stored with a separator at its end, doesn't show
    // a trailing "; ".
    return notes.trimCharactersAtEnd (separator).replace (separator, "; ");
}

bool moduleInfoNamesEffect (const juce::String& moduleInfoText)
{
    static const char* const effectWords[] = { "fx",          "effect",    "analyzer",   "delay",      "reverb",
                                               "eq",          "dynamics",  "distortion", "modulation", "pitch shift",
                                               "restoration", "mastering", "filter",     "spatial" };
    static const char* const instrumentWords[] = { "instrument", "synth", "drum", "sampler", "piano", "generator" };

    const auto text = moduleInfoText.toLowerCase();
    // The quotes make a word count only as a whole JSON string: "Fx" matches, "Fx Chain" doesn't.
    const auto contains = [&text] (const char* word) { return text.contains ("\"" + juce::String (word) + "\""); };

    // One instrument word outweighs any number of effect words, so a list of "Instrument" and
    // "Filter" gives false, as does text with neither.
    return std::any_of (std::begin (effectWords), std::end (effectWords), contains)
           && std::none_of (std::begin (instrumentWords), std::end (instrumentWords), contains);
}

int majorVersionOf (const juce::String& versionText)
{
    const auto major = readCacheInteger (versionText);
    // Zero stands for no usable version: "2.1" gives 2, while "v2", "0.9" and "100" give 0.
    return major >= 1 && major <= 99 ? major : 0;
}

} // namespace velmora::model
