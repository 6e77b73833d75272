#include "processor/plugin/state/TemplateState.h"

#include "model/platform/SafeXml.h"
#include "processor/plugin/state/ScrivetState.h"
#include "processor/plugin/state/SelectiveState.h"

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace
{
// The music of a document, in the order a template takes it from the current state
const char* const templateMusicElements[] {
    "Notes", "TriggerCues", "CCLanes", "Arrangement", "States", "ExtScrivetData"
};
const char* const templateMusicAttributes[] { "boundPattern", "liveState", "patternCount", "noteCount" };

// Who the document is: a template applied to it never makes it another Scrivet (its id, revisions, name, saved
// flag and the digest of its notes stay its own)
const char* const templateIdentityAttributes[] { "scrivetId",    "revisionId",  "parentRevisionId",
                                                 "revisionKind", "createdAt",   "displayName",
                                                 "dirty",        "nativeSha256" };

constexpr const char* templatePathAttribute = "scrivetPath";
constexpr const char* templateMarkAttribute = "isTemplate";

// Every copy of an attribute goes: the parser keeps a repeated attribute, and removing one takes only the first
void templateDropAttribute (juce::XmlElement& root, const char* name)
{
    while (root.hasAttribute (name))
        root.removeAttribute (name);
}

void templateTakeAttribute (juce::XmlElement& target, const juce::XmlElement* source, const char* name)
{
    templateDropAttribute (target, name);

    if (source != nullptr && source->hasAttribute (name))
        target.setAttribute (name, source->getStringAttribute (name));
}
} // namespace

namespace templatestate
{
void stripToTemplate (juce::XmlElement& root)
{
    for (auto* name : templateMusicElements)
        removeChildrenNamed (root, name);

    for (auto* name : templateMusicAttributes)
        templateDropAttribute (root, name);

    templateDropAttribute (root, templatePathAttribute);
    templateDropAttribute (root, templateMarkAttribute);
    root.setAttribute (templateMarkAttribute, "1");
}

juce::String toTemplateText (const juce::XmlElement& root) { return root.toString (juce::XmlElement::TextFormat()); }

std::unique_ptr<juce::XmlElement> parseTemplateText (const juce::String& text)
{
    auto root = parseXmlSafely (text);

    if (root == nullptr || ! root->getTagName().equalsIgnoreCase (ScrivetState::rootTag))
        return nullptr;

    return root;
}

int mergeCurrentMusic (juce::XmlElement& templateRoot, const juce::XmlElement* currentRoot)
{
    int keptNotes = 0;

    if (currentRoot != nullptr)
    {
        for (auto* name : templateMusicElements)
        {
            // Every element of the name goes: the reader takes the first it finds, which must be the document's
            removeChildrenNamed (templateRoot, name);

            if (const auto* current = currentRoot->getChildByName (name))
            {
                templateRoot.addChildElement (new juce::XmlElement (*current));

                if (juce::String (name) == "Notes")
                    keptNotes = current->getNumChildElements();
            }
        }

        for (auto* name : templateMusicAttributes)
            templateTakeAttribute (templateRoot, currentRoot, name);

        for (auto* name : templateIdentityAttributes)
            templateTakeAttribute (templateRoot, currentRoot, name);
    }

    // Never the template's file as the document's, and the document does not become a template
    templateDropAttribute (templateRoot, templatePathAttribute);
    templateDropAttribute (templateRoot, templateMarkAttribute);
    templateRoot.setTagName (ScrivetState::rootTag);
    return keptNotes;
}
} // namespace templatestate

} // namespace velmora::processor
