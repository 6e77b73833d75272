#include "processor/rack/graph/TreeDifferences.h"

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack::graph
{
namespace
{
/** How many attributes before index i of e have its name. */
int occurrenceOf (const juce::XmlElement& e, int i)
{
    int n = 0;

    for (int j = 0; j < i; ++j)
        if (e.getAttributeName (j) == e.getAttributeName (i))
            ++n;

    return n;
}

/** The value of the occurrence-th attribute of e named name (0: the first), or null. */
const juce::String* findAttributeOccurrence (const juce::XmlElement& e, const juce::String& name, int occurrence)
{
    for (int j = 0; j < e.getNumAttributes(); ++j)
        if (e.getAttributeName (j) == name && occurrence-- == 0)
            return &e.getAttributeValue (j);

    return nullptr;
}
} // namespace

juce::String describeTreeDifferences (const juce::XmlElement& a, const juce::XmlElement& b, const juce::String& path)
{
    const auto here = path + "/" + a.getTagName();

    if (a.getTagName() != b.getTagName())
        return here + ": tag " + b.getTagName();

    // An attribute given twice is matched with the same occurrence on the other side, never with the first one.
    for (int i = 0; i < a.getNumAttributes(); ++i)
    {
        const auto& name = a.getAttributeName (i);
        const auto& value = a.getAttributeValue (i);
        const auto* other = findAttributeOccurrence (b, name, occurrenceOf (a, i));

        if (other == nullptr)
            return here + ": @" + name + " " + value + " vs (none)";

        if (*other != value)
            return here + ": @" + name + " " + value + " vs " + *other;
    }

    for (int i = 0; i < b.getNumAttributes(); ++i)
    {
        const auto& name = b.getAttributeName (i);

        if (findAttributeOccurrence (a, name, occurrenceOf (b, i)) == nullptr)
            return here + ": extra @" + name + "=" + b.getAttributeValue (i);
    }

    const auto countA = a.getNumChildElements();
    const auto countB = b.getNumChildElements();

    if (countA != countB)
        return here + ": " + juce::String (countA) + " children vs " + juce::String (countB);

    auto* childA = a.getFirstChildElement();
    auto* childB = b.getFirstChildElement();

    for (int i = 0; childA != nullptr && childB != nullptr; ++i)
    {
        auto report = describeTreeDifferences (*childA, *childB, here + "[" + juce::String (i) + "]");

        if (report.isNotEmpty())
            return report;

        childA = childA->getNextElement();
        childB = childB->getNextElement();
    }

    return {};
}

} // namespace rack::graph

} // namespace velmora::processor
