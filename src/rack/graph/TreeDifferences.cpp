/*
 * Compares two XML trees depth first and describes the first difference found, or returns an empty
 * string when there is none. Attribute order does not matter, but child order does.
 */
#include "TreeDifferences.h"

namespace rack::graph
{

juce::String describeTreeDifferences (const juce::XmlElement& a, const juce::XmlElement& b, const juce::String& path)
{
    // The path grows with each level: the second child NODE of a root RACK is reported as
    // /RACK[1]/NODE.
    const auto here = path + "/" + a.getTagName();

    if (a.getTagName() != b.getTagName())
        return here + ": tag " + b.getTagName();

    for (int i = 0; i < a.getNumAttributes(); ++i)
    {
        const auto& name = a.getAttributeName (i);
        const auto& value = a.getAttributeValue (i);

        if (! b.hasAttribute (name))
            return here + ": @" + name + " " + value + " vs (none)";

        const auto other = b.getStringAttribute (name);

        // Values are compared as text, so 1 and 1.0 count as different.
        if (other != value)
            return here + ": @" + name + " " + value + " vs " + other;
    }

    // Shared attributes were compared above, so this pass looks only for names missing from a.
    for (int i = 0; i < b.getNumAttributes(); ++i)
    {
        const auto& name = b.getAttributeName (i);

        if (! a.hasAttribute (name))
            return here + ": extra @" + name + "=" + b.getAttributeValue (i);
    }

    const auto countA = a.getNumChildElements();
    const auto countB = b.getNumChildElements();

    // Equal counts let the loop below reach the end of both lists together.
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
