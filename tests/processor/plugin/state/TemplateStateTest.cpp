#include "processor/plugin/state/TemplateState.h"

#include <gtest/gtest.h>

using namespace velmora::processor;

namespace
{
/** A document's state as the writer gives it: music, identity, path and a few settings. */
std::unique_ptr<juce::XmlElement> templateDocumentRoot (int notes, bool withLanes)
{
    auto root = std::make_unique<juce::XmlElement> ("Velmora");
    root->setAttribute ("mpePitchBendRange", 24);
    root->setAttribute ("monoBendRange", 2);
    root->setAttribute ("boundPattern", 3);
    root->setAttribute ("liveState", 1);
    root->setAttribute ("patternCount", 2);
    root->setAttribute ("noteCount", notes);
    root->setAttribute ("scrivetPath", "/home/someone/Song.vl");
    root->setAttribute ("scrivetId", "doc-id");
    root->setAttribute ("revisionId", "doc-revision");
    root->setAttribute ("displayName", "Song");

    auto* noteList = root->createNewChildElement ("Notes");

    for (int i = 0; i < notes; ++i)
        noteList->createNewChildElement ("Note")->setAttribute ("p", 60 + i);

    root->createNewChildElement ("Theme")->setAttribute ("name", "Night");
    root->createNewChildElement ("TriggerCues");

    if (withLanes)
        root->createNewChildElement ("CCLanes")->createNewChildElement ("CCLane");

    root->createNewChildElement ("Arrangement");
    root->createNewChildElement ("States");
    root->createNewChildElement ("ExtScrivetData");
    return root;
}

juce::StringArray templateChildTags (const juce::XmlElement& root)
{
    juce::StringArray tags;

    for (auto* child : root.getChildIterator())
        tags.add (child->getTagName());

    return tags;
}
} // namespace

TEST (TemplateState, StrippingTakesEveryMusicElementAndAttributeAndMarksTheTemplate)
{
    auto root = templateDocumentRoot (3, true);
    // Two of a name and another spelling: every one goes
    root->createNewChildElement ("notes")->createNewChildElement ("Note");
    root->createNewChildElement ("ARRANGEMENT");

    templatestate::stripToTemplate (*root);

    EXPECT_EQ (templateChildTags (*root), juce::StringArray ("Theme"));

    for (auto* gone : { "boundPattern", "liveState", "patternCount", "noteCount", "scrivetPath" })
        EXPECT_FALSE (root->hasAttribute (gone)) << gone;

    EXPECT_EQ (root->getStringAttribute ("isTemplate"), "1");
    EXPECT_EQ (root->getIntAttribute ("mpePitchBendRange"), 24);
    EXPECT_EQ (root->getStringAttribute ("scrivetId"), "doc-id"); // the merge puts the document's own back
}

TEST (TemplateState, TheTextIsTheFrameworksDefaultFormat)
{
    auto root = templateDocumentRoot (0, false);
    templatestate::stripToTemplate (*root);
    const auto text = templatestate::toTemplateText (*root);

    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    EXPECT_TRUE (text.contains ("\r\n"));
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));

    auto back = templatestate::parseTemplateText (text);
    ASSERT_NE (back, nullptr);
    EXPECT_TRUE (back->isEquivalentTo (root.get(), false));
}

TEST (TemplateState, OnlyAProductRootInAnyCaseIsATemplate)
{
    struct Case
    {
        const char* text;
        bool accepted;
    };

    const Case cases[] {
        { "<Velmora isTemplate=\"1\"/>", true },
        { "<velmora mpePitchBendRange=\"12\"/>", true }, // any saved state, no mark needed
        { "<VELMORA/>", true },
        { "<Corvane/>", false }, // the processor's legacy root is no template
        { "<VelmoraModule/>", false },
        { "not xml at all", false },
        { "", false },
        { "<!DOCTYPE v [<!ENTITY a \"aaaa\">]><Velmora>&a;</Velmora>", false }, // the capped reader refuses it
    };

    for (const auto& c : cases)
        EXPECT_EQ (templatestate::parseTemplateText (c.text) != nullptr, c.accepted) << c.text;

    juce::String deep;

    for (int i = 0; i < 200; ++i)
        deep << "<a>";

    EXPECT_EQ (templatestate::parseTemplateText ("<Velmora>" + deep + "</Velmora>"), nullptr);
}

TEST (TemplateState, MergingKeepsTheDocumentsMusicAndIdentityAndTakesTheSettings)
{
    // A template with music of its own (a saved Scrivet used as one), from another document
    auto templ = templateDocumentRoot (5, true);
    templ->setTagName ("velmora");
    templ->setAttribute ("mpePitchBendRange", 96);
    templ->setAttribute ("scrivetId", "template-id");
    templ->setAttribute ("isTemplate", "1");
    templ->createNewChildElement ("Notes")->createNewChildElement ("Note"); // a second one: the reader's first

    auto current = templateDocumentRoot (12, false);
    current->setAttribute ("mpePitchBendRange", 48);
    current->removeAttribute ("liveState");
    current->removeAttribute ("revisionId");

    EXPECT_EQ (templatestate::mergeCurrentMusic (*templ, current.get()), 12);

    EXPECT_EQ (templ->getTagName(), "Velmora");
    EXPECT_EQ (templ->getIntAttribute ("mpePitchBendRange"), 96); // the template's setting
    EXPECT_EQ (templ->getStringAttribute ("scrivetId"), "doc-id"); // the document stays itself
    EXPECT_FALSE (templ->hasAttribute ("revisionId"));
    EXPECT_EQ (templ->getIntAttribute ("noteCount"), 12);
    EXPECT_EQ (templ->getIntAttribute ("boundPattern"), 3);
    EXPECT_FALSE (templ->hasAttribute ("liveState")); // the document has none
    EXPECT_FALSE (templ->hasAttribute ("scrivetPath"));
    EXPECT_FALSE (templ->hasAttribute ("isTemplate"));

    // The document has no lanes: the template's go and none come; the rest are the document's, appended in order
    EXPECT_EQ (templateChildTags (*templ),
               juce::StringArray ({ "Theme", "Notes", "TriggerCues", "Arrangement", "States", "ExtScrivetData" }));
    EXPECT_EQ (templ->getChildByName ("Notes")->getNumChildElements(), 12);
}

TEST (TemplateState, WithoutACurrentStateTheTemplateGoesInAsItIs)
{
    auto templ = templateDocumentRoot (4, true);
    const auto before = templateChildTags (*templ);

    EXPECT_EQ (templatestate::mergeCurrentMusic (*templ, nullptr), 0);
    EXPECT_EQ (templateChildTags (*templ), before);
    EXPECT_EQ (templ->getIntAttribute ("noteCount"), 4);
    EXPECT_FALSE (templ->hasAttribute ("scrivetPath")); // never the template's own file
}

TEST (TemplateState, AnEmptyDocumentKeepsNoNotes)
{
    auto templ = std::make_unique<juce::XmlElement> ("Velmora");
    templ->setAttribute ("isTemplate", "1");
    const juce::XmlElement current ("Velmora");

    EXPECT_EQ (templatestate::mergeCurrentMusic (*templ, &current), 0);
    EXPECT_EQ (templ->getNumChildElements(), 0);
}

TEST (TemplateState, ARepeatedAttributeInATemplateFileGoesWithEveryCopy)
{
    // A template file that repeats an attribute is not well-formed XML, and is refused whole
    const juce::String repeated (
        "<?xml version=\"1.0\"?>\n<Velmora isTemplate=\"1\" isTemplate=\"1\" scrivetPath=\"/a.vl\" "
        "scrivetPath=\"/b.vl\" scrivetId=\"other\" scrivetId=\"other2\" noteCount=\"9\" noteCount=\"8\"/>");
    EXPECT_EQ (templatestate::parseTemplateText (repeated), nullptr);

    // The framework's parser keeps both copies of a repeated attribute; a template element holding them must not
    // bring a second path in either
    const auto templ = juce::parseXML (repeated);
    ASSERT_NE (templ, nullptr);

    auto stripped = std::make_unique<juce::XmlElement> (*templ);
    templatestate::stripToTemplate (*stripped);
    EXPECT_FALSE (stripped->hasAttribute ("scrivetPath"));
    EXPECT_FALSE (stripped->hasAttribute ("noteCount"));
    EXPECT_FALSE (stripped->toString().contains ("isTemplate=\"1\" isTemplate"));

    const auto current = templateDocumentRoot (2, false);
    templatestate::mergeCurrentMusic (*templ, current.get());
    const auto text = templ->toString();
    EXPECT_FALSE (templ->hasAttribute ("scrivetPath"));
    EXPECT_FALSE (templ->hasAttribute ("isTemplate"));
    EXPECT_FALSE (text.contains ("other")) << text;
    EXPECT_EQ (templ->getIntAttribute ("noteCount"), 2);
    EXPECT_FALSE (text.contains ("noteCount=\"8\"")) << text;
}
