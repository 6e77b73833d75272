/*
 * Runs `migrateLegacyWidthSource` on small XML texts and compares the whole result, so an unwanted
 * change elsewhere in the tree fails too.
 */
#include "processor/plugin/state/ScrivetStateInternal.h"

#include <gtest/gtest.h>

using namespace velmora::processor;

namespace
{
juce::String migrated (const juce::String& xml)
{
    auto root = juce::parseXML (xml);
    migrateLegacyWidthSource (*root);
    return root->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
}
} // namespace

TEST (LegacyWidthSource, AnOldSettingMovesOntoEveryListedNoteWithoutOne)
{
    // Setting 2 becomes `wSrc` 5 on notes directly inside a notes list, at any depth and in either
    // letter case. A note with its own `wSrc` keeps it, and the `Note` directly under `Other` is
    // in no list, so it stays bare.
    EXPECT_EQ (migrated ("<Velmora assignWidthSrc=\"2\"><Notes><Note id=\"1\"/><Note wSrc=\"1\"/></Notes>"
                         "<Arrangement><Pattern><notes><NOTE/></notes></Pattern></Arrangement>"
                         "<Other><Note><Notes><Note/></Notes></Note></Other></Velmora>"),
               "<Velmora><Notes><Note id=\"1\" wSrc=\"5\"/><Note wSrc=\"1\"/></Notes>"
               "<Arrangement><Pattern><notes><NOTE wSrc=\"5\"/></notes></Pattern></Arrangement>"
               "<Other><Note><Notes><Note wSrc=\"5\"/></Notes></Note></Other></Velmora>");
}

TEST (LegacyWidthSource, OtherValuesOnlyLoseTheAttribute)
{
    for (const auto* value : { "0", "4", "-1", "x2" })
        EXPECT_EQ (
            migrated (juce::String ("<Velmora assignWidthSrc=\"") + value + "\"><Notes><Note/></Notes></Velmora>"),
            "<Velmora><Notes><Note/></Notes></Velmora>")
            << value;

    // Without the old attribute the tree comes back unchanged.
    EXPECT_EQ (migrated ("<Velmora a=\"1\"><Notes><Note/></Notes></Velmora>"),
               "<Velmora a=\"1\"><Notes><Note/></Notes></Velmora>");
}
