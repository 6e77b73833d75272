#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/** What a state's reader keeps of its root without knowing it, taken from the text before the rest goes through
    the framework's parser (which would build a tree of it, at a cost that grows with it, only for it to be written
    back as it was).
*/
namespace scrivetcarry
{
struct CarriedText
{
    /** The attributes taken out, with their values as the parser reads them, and their places among all of the
        root's attributes (0 for the first).
    */
    std::vector<std::pair<juce::String, juce::String>> attributes;
    std::vector<size_t> attributePlaces;

    /** The places of the attributes left in the text, in their order. */
    std::vector<size_t> keptAttributePlaces;

    /** The children taken out, their text as it was, one after the other. */
    std::string children;
};

/** Copies XML text that a strict scan has found well-formed into kept, without the root's attributes and children
    that the predicates pick, which go into carried. False when the text is in a form this does not take (an
    attribute value with a reference that is not plain); kept and carried are then unspecified.
*/
bool cutRootUnknowns (const std::string& text, const std::function<bool (const juce::String&)>& isUnknownAttribute,
                      const std::function<bool (const juce::String&)>& isUnknownChild, std::string& kept,
                      CarriedText& carried);

/** The elements of children's text (CarriedText::children), in one parse. */
std::vector<std::unique_ptr<juce::XmlElement>> parseChildren (const std::string& children);
} // namespace scrivetcarry

} // namespace velmora::processor
