/*
 * Converts the state's lists between their structs and XML, with a writer and a reader for each. A
 * writer hands its new element to the caller, or null where an empty list needs none. A reader
 * takes an element that the caller has already found, replaces values it cannot use with defaults
 * or leaves the entry out, and reports no error. ScrivetState::stage calls the readers and apply
 * swaps their results in. Lookups over an arrangement's patterns follow, then the conversion of
 * the old width source, which changes the tree and so has to run before notes are read from it.
 */
#include "engine/notes/InstanceSettingsTable.h"
#include "processor/plugin/state/ScrivetStateInternal.h"

#include "processor/ProcessorNamespace.h"

#include <cmath>

namespace velmora::processor
{

namespace
{
using namespace scrivetvalues;

// Limits designs, gradients and video markers on reading; entries past it are dropped and the
// earlier ones kept.
constexpr int maxListEntries = 4096;
constexpr int maxStops = 64;

// Colours are stored as signed decimal numbers: 0xFF22C55E is written as -14498466, and the cast
// back to unsigned restores the same bits. Text that parseInt refuses gives the fallback.
std::uint32_t readColour (const juce::XmlElement& e, const char* name, std::uint32_t fallback)
{
    int v = 0;
    return parseInt (e.getStringAttribute (name), v) ? (std::uint32_t) v : fallback;
}

juce::String hexText (std::uint32_t colour) { return juce::String::toHexString ((int) colour); }
} // namespace

namespace scrivetxml
{
//==============================================================================
juce::String colourStopsToText (const std::vector<ColourStop>& stops)
{
    // A stop at 0.5 in 0xFF22C55E becomes 0.5000:ff22c55e. Four decimals are kept, so 0.33333
    // comes back as 0.3333.
    juce::StringArray tokens;

    for (auto& stop : stops)
        tokens.add (juce::String ((double) stop.position, 4) + ":" + hexText (stop.colour));

    return tokens.joinIntoString (",");
}

std::vector<ColourStop> colourStopsFromText (const juce::String& text)
{
    std::vector<ColourStop> stops;

    for (auto& token : juce::StringArray::fromTokens (text, ",", ""))
    {
        if ((int) stops.size() >= maxStops)
            break;

        const auto colon = token.indexOfChar (':');

        // Covers a token without a colon (-1) and one with nothing before it (0).
        if (colon < 1)
            continue;

        // A stop whose position is no number is left out rather than read as a stop at 0
        double position = 0.0;

        // The finite test has to come before the clamp: NaN fails both of jlimit's comparisons and
        // would pass through unchanged.
        if (! parseReal (token.substring (0, colon).trim(), position) || ! std::isfinite (position))
            continue;

        ColourStop stop;
        stop.position = (float) juce::jlimit (0.0, 1.0, position);
        stop.colour = parseHex (token.substring (colon + 1));
        stops.push_back (stop);
    }

    return stops;
}

//==============================================================================
std::unique_ptr<juce::XmlElement> designsToXml (const std::vector<ScrivetDesign>& designs)
{
    // ScrivetState::apply leaves the current designs in place when a state has no element for
    // them.
    if (designs.empty())
        return nullptr;

    auto list = std::make_unique<juce::XmlElement> ("SavedDesigns");

    for (auto& d : designs)
    {
        auto* e = list->createNewChildElement ("Design");
        e->setAttribute ("name", d.name);
        e->setAttribute ("colA", (int) d.colA);
        e->setAttribute ("colB", (int) d.colB);
        e->setAttribute ("grad", boolText (d.gradient));

        // Matches the reader, which clears a list of fewer than three stops.
        if (d.stops.size() > 2)
            e->setAttribute ("colStops", colourStopsToText (d.stops));
    }

    return list;
}

std::vector<ScrivetDesign> designsFromXml (const juce::XmlElement& element)
{
    std::vector<ScrivetDesign> designs;

    for (auto* e : element.getChildWithTagNameIterator ("Design"))
    {
        if ((int) designs.size() >= maxListEntries)
            break;

        ScrivetDesign d;
        d.name = e->getStringAttribute ("name", "Design");
        d.colA = readColour (*e, "colA", 0xFF22C55Eu);
        d.colB = readColour (*e, "colB", 0xFF16A34Au);
        d.gradient = readBool (*e, "grad", false);
        d.stops = colourStopsFromText (e->getStringAttribute ("colStops"));

        // The text 0:ff0000,bad,1:ff yields two stops, which count as none, so a design read here
        // has either no stops or 3 to 64.
        if (d.stops.size() < 3)
            d.stops.clear();

        designs.push_back (std::move (d));
    }

    return designs;
}

//==============================================================================
std::unique_ptr<juce::XmlElement> exprGradientsToXml (const std::vector<ScrivetExprGradient>& gradients)
{
    if (gradients.empty())
        return nullptr;

    auto list = std::make_unique<juce::XmlElement> ("SavedExprGrads");

    for (auto& g : gradients)
    {
        auto* e = list->createNewChildElement ("ExprGrad");
        e->setAttribute ("name", g.name);

        for (auto& stop : g.stops)
        {
            auto* s = e->createNewChildElement ("S");
            s->setAttribute ("p", stop.position);
            s->setAttribute ("c", (int) stop.colour);
        }
    }

    return list;
}

std::vector<ScrivetExprGradient> exprGradientsFromXml (const juce::XmlElement& element)
{
    std::vector<ScrivetExprGradient> gradients;

    for (auto* e : element.getChildWithTagNameIterator ("ExprGrad"))
    {
        if ((int) gradients.size() >= maxListEntries)
            break;

        ScrivetExprGradient g;
        g.name = e->getStringAttribute ("name", "Gradient");

        for (auto* s : e->getChildIterator())
        {
            if ((int) g.stops.size() >= maxStops)
                break;

            // Positions outside 0..1 are clamped, as the design stops' are
            g.stops.push_back ({ juce::jlimit (0.0, 1.0, readReal (*s, "p", 0.0)), readColour (*s, "c", 0xFFFFFFFFu) });
        }

        // Unlike a design, a gradient is kept with however few stops it has, even none.
        gradients.push_back (std::move (g));
    }

    return gradients;
}

//==============================================================================
std::unique_ptr<juce::XmlElement> videoMarkersToXml (const std::vector<VideoMarker>& markers)
{
    // An empty list still gives an element. Read back, that is the same as no element, since apply
    // replaces the markers either way.
    auto list = std::make_unique<juce::XmlElement> ("videoMarkers");

    for (auto& m : markers)
    {
        auto* e = list->createNewChildElement ("m");
        e->setAttribute ("t", m.time);
        e->setAttribute ("label", m.label);
    }

    return list;
}

std::vector<VideoMarker> videoMarkersFromXml (const juce::XmlElement& element)
{
    std::vector<VideoMarker> markers;

    for (auto* e : element.getChildWithTagNameIterator ("m"))
    {
        if ((int) markers.size() >= maxListEntries)
            break;

        markers.push_back ({ readReal (*e, "t", 0.0), e->getStringAttribute ("label") });
    }

    return markers;
}

//==============================================================================
std::unique_ptr<juce::XmlElement> customNotesToXml (const std::map<int, ScrivetCustomNote>& notes)
{
    // Leaving the element out still clears the notes on reading, as apply swaps the custom notes
    // in whatever the state holds.
    if (notes.empty())
        return nullptr;

    auto list = std::make_unique<juce::XmlElement> ("CustomNoteSettings");

    for (auto& [pitch, settings] : notes)
    {
        auto* e = list->createNewChildElement ("CNS");
        e->setAttribute ("nn", pitch);

        if (settings.name.isNotEmpty())
            e->setAttribute ("name", settings.name);

        // With autoColour off the colour is not stored; the reader then gives the note its
        // defaultColour.
        if (settings.autoColour)
        {
            e->setAttribute ("autoCol", "1");
            e->setAttribute ("col", (int) settings.colour);
        }
    }

    return list;
}

std::map<int, ScrivetCustomNote> customNotesFromXml (const juce::XmlElement& element, std::uint32_t defaultColour)
{
    std::map<int, ScrivetCustomNote> notes;

    for (auto* e : element.getChildIterator())
    {
        // Without a pitch the fallback of -1 fails the range test below; 0 would pass as a real
        // pitch.
        const auto pitch = readInt (*e, "nn", -1);

        if (pitch < 0 || pitch > 127)
            continue;

        ScrivetCustomNote n;
        n.name = e->getStringAttribute ("name");
        n.autoColour = readBool (*e, "autoCol", false);
        // A col that does not parse gives defaultColour, not colA, which is read only when col is
        // absent.
        n.colour =
            e->hasAttribute ("col") ? readColour (*e, "col", defaultColour) : readColour (*e, "colA", defaultColour);
        notes[pitch] = n;
    }

    return notes;
}

//==============================================================================
std::unique_ptr<juce::XmlElement> extensionDataToXml (const std::map<juce::String, juce::String>& data)
{
    if (data.empty())
        return nullptr;

    auto list = std::make_unique<juce::XmlElement> ("ExtScrivetData");

    // From the last entry to the first, each put in front: the framework appends a child by walking the children
    // before it, which would make many entries quadratic to write.
    for (auto it = data.rbegin(); it != data.rend(); ++it)
    {
        auto e = std::make_unique<juce::XmlElement> ("E");
        e->setAttribute ("id", it->first);
        e->addTextElement (it->second);
        // The list takes ownership. Keys a, b, c go in as c, b, a and so stand in ascending order.
        list->prependChildElement (e.release());
    }

    return list;
}

std::map<juce::String, juce::String> extensionDataFromXml (const juce::XmlElement& element)
{
    std::map<juce::String, juce::String> data;

    for (auto* e : element.getChildWithTagNameIterator ("E"))
    {
        const auto id = e->getStringAttribute ("id");
        const auto text = e->getAllSubText();

        // The limit counts characters, and a text of exactly that length is kept. A later entry of
        // the same id wins, unless it is itself refused.
        if (id.isNotEmpty() && text.length() <= ScrivetState::maxExtensionDataLength)
            data[id] = text;
    }

    return data;
}

//==============================================================================
int countPatterns (const juce::XmlElement* arrangement)
{
    int n = 0;

    if (arrangement != nullptr)
        for (auto* p : arrangement->getChildWithTagNameIterator ("Pattern"))
            n += p != nullptr ? 1 : 0;

    return n;
}

// A pattern without an id counts as 1, as in ScrivetState::stage. The first match wins, and the
// pointer stays owned by the arrangement's tree.
const juce::XmlElement* findPattern (const juce::XmlElement* arrangement, int patternId)
{
    if (arrangement != nullptr)
        for (auto* p : arrangement->getChildWithTagNameIterator ("Pattern"))
            if (readInt (*p, "id", 1) == patternId)
                return p;

    return nullptr;
}

const juce::XmlElement* firstMainPattern (const juce::XmlElement* arrangement)
{
    if (arrangement != nullptr)
        for (auto* p : arrangement->getChildWithTagNameIterator ("Pattern"))
            if (readBool (*p, "adopt", false))
                return p;

    return nullptr;
}
} // namespace scrivetxml

namespace
{
/** Gives every note directly inside a notes list (tags compared without case) without a width source this one. */
void setWidthSourceOfNotes (juce::XmlElement& element, int widthSource)
{
    const bool isNotes = element.hasTagName ("Notes");

    for (auto* child : element.getChildIterator())
    {
        if (isNotes && child->hasTagName ("Note"))
        {
            if (! child->hasAttribute ("wSrc"))
                child->setAttribute ("wSrc", widthSource);

            continue;
        }

        // Notes lists may lie at any depth, so every other element is searched as well.
        setWidthSourceOfNotes (*child, widthSource);
    }
}
} // namespace

void migrateLegacyWidthSource (juce::XmlElement& root)
{
    // Only 1, 2 and 3 carried a setting; the old attribute goes whatever it held.
    const auto widthSource = root.getIntAttribute ("assignWidthSrc", 0);
    // Removed so that a second run over the same tree changes nothing.
    root.removeAttribute ("assignWidthSrc");

    // Old 1, 2 and 3 become 4, 5 and 6; any other value, such as 0 or 7, changes no note.
    if (widthSource >= 1 && widthSource <= 3)
        setWidthSourceOfNotes (root, widthSource + 3);
}

} // namespace velmora::processor
