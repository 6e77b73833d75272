#include "engine/news/NewsFeed.h"

#include "engine/settings/AppFolders.h"
#include "engine/settings/AppSettings.h"
#include "model/platform/SafeJson.h"
#include "model/platform/SafeText.h"

#include <limits>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
// A member of a feed object as text: a string as it is, a number as its decimal text, anything else empty.
juce::String newsFeedMemberText (const juce::var& object, const char* name)
{
    const auto& value = object[name];

    if (value.isString() || value.isInt() || value.isInt64() || value.isDouble())
        return value.toString();

    return {};
}

// An object's array member, or null when the text is no JSON object with that array.
const juce::Array<juce::var>* newsFeedArrayMember (const juce::String& text, const char* name, juce::var& holder)
{
    if (parseJsonSafely (text, holder).failed() || ! holder.isObject())
        return nullptr;

    return holder[name].getArray();
}
} // namespace

//==============================================================================
std::vector<ReleaseNotesSection> parseReleaseNotesBody (const juce::String& body)
{
    std::vector<ReleaseNotesSection> sections;
    ReleaseNotesSection current;
    int itemLines = 0;

    const auto closeCurrent = [&]
    {
        if (current.title.isNotEmpty() || ! current.items.isEmpty())
            sections.push_back (std::move (current));

        current = {};
    };

    for (const auto& rawLine : splitLinesAtAnyBreak (body))
    {
        const auto line = rawLine.trim();

        if (line.isEmpty())
            continue;

        if (line.startsWith ("## "))
        {
            closeCurrent();
            current.title = line.substring (3).trim().substring (0, ReleaseNotesSection::maxTitleLength);

            if ((int) sections.size() >= NewsFeed::maxCompleteSections)
            {
                // A last heading past the limit stays, without items, and ends the body
                sections.push_back (std::move (current));
                return sections;
            }

            continue;
        }

        if (++itemLines > NewsFeed::maxItemLines)
            break;

        const auto item = line.startsWith ("- ") ? line.substring (2).trim() : line;
        current.items.add (item.substring (0, ReleaseNotesSection::maxItemLength));
    }

    closeCurrent();
    return sections;
}

std::vector<ReleaseNotesVersion> parseReleaseNotesVersions (const juce::String& text)
{
    std::vector<ReleaseNotesVersion> list;
    juce::var holder;
    const auto* elements = newsFeedArrayMember (text, "versions", holder);

    if (elements == nullptr)
        return list;

    for (const auto& element : *elements)
    {
        if (! element.isObject())
            continue;

        ReleaseNotesVersion version;
        version.version = newsFeedMemberText (element, "version").substring (0, ReleaseNotesVersion::maxVersionLength);
        version.releasedOn =
            newsFeedMemberText (element, "released_on").substring (0, ReleaseNotesVersion::maxReleasedOnLength);

        if (version.version.isEmpty())
            continue;

        version.sections = parseReleaseNotesBody (
            newsFeedMemberText (element, "body").substring (0, ReleaseNotesVersion::maxBodyLength));

        if (version.sections.empty())
            continue;

        list.push_back (std::move (version));

        if ((int) list.size() >= NewsFeed::maxVersions)
            break;
    }

    return list;
}

std::optional<std::vector<NewsEntry>> parseNewsEntries (const juce::String& text, const NewsAllowList& allowList)
{
    juce::var holder;
    const auto* elements = newsFeedArrayMember (text, "entries", holder);

    if (elements == nullptr)
        return std::nullopt;

    std::vector<NewsEntry> list;

    for (const auto& element : *elements)
    {
        if (! element.isObject())
            continue;

        NewsEntry entry;
        entry.id = newsFeedMemberText (element, "id").substring (0, NewsEntry::maxIdLength);
        entry.title = newsFeedMemberText (element, "title").substring (0, NewsEntry::maxTitleLength);
        entry.body = newsFeedMemberText (element, "body").substring (0, NewsEntry::maxBodyLength);
        entry.dateLabel = newsFeedMemberText (element, "date_label").substring (0, NewsEntry::maxLabelLength);
        entry.ctaLabel = newsFeedMemberText (element, "cta_label").substring (0, NewsEntry::maxLabelLength);
        entry.ctaUrl = newsFeedMemberText (element, "cta_url");

        if (! allowList.allowsLink (entry.ctaUrl))
            entry.ctaUrl = {};

        if (entry.ctaUrl.isEmpty())
            entry.ctaLabel = {};

        entry.ctaDestLabel = newsFeedMemberText (element, "cta_dest_label").substring (0, NewsEntry::maxLabelLength);

        // The address used is the cut one, so that is the one that must pass too
        const auto imageUrl = newsFeedMemberText (element, "image_url");
        const auto cutImageUrl = imageUrl.substring (0, NewsEntry::maxImageUrlLength);

        if (allowList.allowsPicture (imageUrl) && allowList.allowsPicture (cutImageUrl))
            entry.imageUrl = cutImageUrl;

        if (entry.id.isEmpty() || entry.title.isEmpty())
            continue;

        list.push_back (std::move (entry));

        if ((int) list.size() >= NewsFeed::maxEntries)
            break;
    }

    return list;
}

std::vector<ReleaseNotesSection> makeBuiltInHighlights()
{
    std::vector<ReleaseNotesSection> sections (3);
    sections[0].title = "Highlights";
    sections[0].items = {
        "Microtonal overhaul: exact-ratio tunings, Scala keyboard maps (.kbm), an editable reference pitch, EDO chosen "
        "in the Tuning Snap modal, one-click undoable Retune, and MTS-ESP support.",
        "VST3, LV2 and Standalone: Velmora and Velmora Audio Send for Linux - play the built-in and hosted "
        "instruments, or send MPE or single-channel MIDI to another track.",
        "Dotted and triplet snap from the status bar, with an Auto density choice for how soon finer lines appear.",
        "Hold X and drag to erase notes; duplicate before a selection by dragging the duplicate button left."
    };
    sections[1].title = "Improved";
    sections[1].items = {
        "Chords built on a bent note keep its MPE; the LFO dialog applies to every selected note.",
        "Save a rhythm drawn in the roll as a Chop rhythm, and save Chop settings as presets.",
        "Brush strokes and simplified recordings follow what you drew or played - no invented humps.",
        "Scale modal: snap or delete notes outside the scale. Mouse-wheel and middle-drag zoom speed preferences.",
        "The red time selection loops playback; a two-line chord / key readout; a cleaner header scope."
    };
    sections[2].title = "Fixed";
    sections[2].items = {
        "SoundFont and Sampler played the Synth sound.",
        "Scrivets reopen at their saved tempo, and MIDI import takes the file's tempo (standalone).",
        "Reopening the plugin window returns to your pattern; LFO end-arrow shortening; stuck keyboard notes on the "
        "Synth tab."
    };
    return sections;
}

//==============================================================================
juce::String NewsAllowList::getHttpsHost (const juce::String& address)
{
    const auto lower = address.toLowerCase();

    if (! lower.startsWith ("https://"))
        return {};

    // The host ends where a browser ends it: at a path, query or fragment, or at a backslash, which browsers
    // read as a path separator in web addresses
    auto host = lower.substring (8);
    const auto end = host.indexOfAnyOf ("/?#\\");

    if (end >= 0)
        host = host.substring (0, end);

    if (host.containsChar ('@'))
        host = host.fromLastOccurrenceOf ("@", false, false);

    if (host.containsChar (':'))
        host = host.upToFirstOccurrenceOf (":", false, false);

    // Plain host names only: anything else (spaces, control or non-ASCII look-alike characters) is no host of ours
    if (! host.containsOnly ("abcdefghijklmnopqrstuvwxyz0123456789.-"))
        return {};

    return host;
}

bool NewsAllowList::allowsLink (const juce::String& address) const
{
    const auto host = getHttpsHost (address);

    if (host.isEmpty())
        return false;

    for (const auto& domain : linkDomains)
        if (domain.isNotEmpty() && (host == domain || host.endsWith ("." + domain)))
            return true;

    return false;
}

bool NewsAllowList::allowsPicture (const juce::String& address) const
{
    if (allowsLink (address))
        return true;

    const auto host = getHttpsHost (address);
    return host.isNotEmpty() && pictureDomain.isNotEmpty() && host.endsWith ("." + pictureDomain);
}

bool isAllowedNewsLink (const juce::String& address) { return NewsAllowList::fromBuild().allowsLink (address); }

bool isAllowedNewsImageUrl (const juce::String& address) { return NewsAllowList::fromBuild().allowsPicture (address); }

//==============================================================================
std::array<int, 4> parseVersionNumber (const juce::String& version)
{
    std::array<int, 4> numbers { 0, 0, 0, 0 };
    const auto parts = juce::StringArray::fromTokens (version, ".", {});

    for (int i = 0; i < juce::jmin (4, parts.size()); ++i)
    {
        auto p = parts[i].getCharPointer();

        while (juce::CharacterFunctions::isWhitespace (*p))
            ++p;

        bool negative = false;

        if (*p == '-' || *p == '+')
            negative = (p.getAndAdvance() == '-');

        juce::int64 value = 0;

        while (*p >= '0' && *p <= '9')
        {
            value = juce::jmin<juce::int64> (value * 10 + (int) (*p - '0'), std::numeric_limits<int>::max());
            ++p;
        }

        numbers[(size_t) i] = (int) (negative ? -value : value);
    }

    return numbers;
}

bool isVersionNewer (const juce::String& a, const juce::String& b)
{
    const auto left = parseVersionNumber (a);
    const auto right = parseVersionNumber (b);

    for (size_t i = 0; i < left.size(); ++i)
        if (left[i] != right[i])
            return left[i] > right[i];

    return false;
}

void setLastSeenWhatsNewVersion (const juce::String& version)
{
    getAppSettings().setString ("lastSeenWhatsNewVersion", version);
}

//==============================================================================
juce::String getNewsImageCacheFileName (const NewsEntry& entry)
{
    juce::uint64 hash = 0;

    for (const auto c : entry.id + "|" + entry.imageUrl)
        hash = hash * 101u + (juce::uint64) c;

    return "news_img_" + juce::String ((juce::int64) hash) + ".bin";
}

juce::File getReleaseNotesCacheFile() { return getAppDataFolder().getChildFile ("release_notes_cache.json"); }

juce::File getNewsImageCacheFile (const NewsEntry& entry)
{
    return getAppDataFolder().getChildFile (getNewsImageCacheFileName (entry));
}

} // namespace velmora::engine
