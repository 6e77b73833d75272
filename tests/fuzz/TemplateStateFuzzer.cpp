// Feeds arbitrary bytes, read as a template file is (strict UTF-8, then the capped reader), to the merge of a
// template with the current document's music and to the strip that makes a template of a state. Checks that the
// merge leaves exactly the document's music (one element of each name it has, none of the others), never the
// template's path or mark, and the writer's root; and that a stripped template holds no music.

#include "fuzz/FuzzRequire.h"
#include "model/platform/SafeText.h"
#include "processor/plugin/state/TemplateState.h"

#include <cstdint>

using namespace velmora::processor;

namespace
{
const char* const fuzzMusicTags[] { "Notes", "TriggerCues", "CCLanes", "Arrangement", "States", "ExtScrivetData" };

int countNamed (const juce::XmlElement& root, const juce::String& tag)
{
    int n = 0;

    for (auto* child : root.getChildIterator())
        if (child->getTagName().equalsIgnoreCase (tag))
            ++n;

    return n;
}

std::unique_ptr<juce::XmlElement> fuzzCurrentDocument (int choice)
{
    auto root = std::make_unique<juce::XmlElement> ("Velmora");
    root->setAttribute ("noteCount", 2);
    root->setAttribute ("scrivetId", "document");
    auto* notes = root->createNewChildElement ("Notes");
    notes->createNewChildElement ("Note");
    notes->createNewChildElement ("Note");

    if ((choice & 2) != 0)
        root->createNewChildElement ("CCLanes");

    root->createNewChildElement ("Arrangement");
    return root;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size < 1 || size > 256 * 1024)
        return 0;

    const int choice = data[0];
    const auto text = stringFromUtf8Strictly (reinterpret_cast<const char*> (data + 1), size - 1);
    const auto parsed = templatestate::parseTemplateText (text);

    if (parsed == nullptr)
        return 0;

    require (parsed->getTagName().equalsIgnoreCase ("Velmora"));

    // The strip: no music left, and marked
    {
        juce::XmlElement stripped (*parsed);
        templatestate::stripToTemplate (stripped);

        for (auto* tag : fuzzMusicTags)
            require (countNamed (stripped, tag) == 0);

        require (! stripped.hasAttribute ("scrivetPath") && stripped.getStringAttribute ("isTemplate") == "1");
    }

    // The merge, with or without a current state
    const bool withCurrent = (choice & 1) != 0;
    const auto current = fuzzCurrentDocument (choice);
    juce::XmlElement merged (*parsed);
    const int kept = templatestate::mergeCurrentMusic (merged, withCurrent ? current.get() : nullptr);

    require (merged.getTagName() == "Velmora");
    require (! merged.hasAttribute ("scrivetPath") && ! merged.hasAttribute ("isTemplate"));

    if (withCurrent)
    {
        require (kept == 2);
        require (merged.getStringAttribute ("scrivetId") == "document");
        require (merged.getIntAttribute ("noteCount") == 2);

        for (auto* tag : fuzzMusicTags)
            require (countNamed (merged, tag) == (current->getChildByName (tag) != nullptr ? 1 : 0));

        require (merged.getChildByName ("Notes") != nullptr
                 && merged.getChildByName ("Notes")->getNumChildElements() == 2);
    }
    else
    {
        require (kept == 0);
    }

    return 0;
}
