/*
 * Loads the built plug-in as VST3 and as LV2 and checks what its saved state keeps across loads
 * and saves. The tests take a state from an instance, unwrap the host format's layer to reach the
 * plug-in's XML, change or replace that XML, wrap it again and load it. They then save once more
 * and compare at the XML level, so the wrapper's own bytes do not matter. Whether unsaved changes
 * are flagged is left out of the text comparisons and has a test of its own.
 */
#include <gtest/gtest.h>

#include "support/HostedPluginFixture.h"
#include "support/SynthHostTestSupport.h"

#include "model/notes/text/NotesXml.h"
#include "support/NoteEngineTestSupport.h"

using namespace velmora::processor;

using testsupport::PluginFormatKind;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace scrivetstatehostingtest
{
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

// A failed load is reported here with EXPECT, since a fatal ASSERT cannot be used in a function
// that returns a value. The null pointer still reaches the caller, which has to ASSERT on it
// before use.
std::unique_ptr<juce::AudioPluginInstance> loadVelmora (PluginFormatKind kind)
{
    juce::String error;
    auto instance = testsupport::loadBuiltPlugin (kind, "Velmora", "Velmora", sampleRate, blockSize, error);
    EXPECT_NE (instance, nullptr) << error;
    return instance;
}

juce::MemoryBlock saveState (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock block;
    instance.getStateInformation (block);
    return block;
}

/** The plug-in's own state inside the host's wrapper, as text without "dirty". */
juce::String innerText (PluginFormatKind kind, const juce::MemoryBlock& hostState)
{
    auto inner = testsupport::unwrapPluginState (kind, hostState);

    if (inner == nullptr)
        return {};

    // The flag tells whether there are unsaved changes, not what the Scrivet holds, so two saves
    // of equal content may differ in it.
    inner->removeAttribute ("dirty");
    // One line without a header lets the tests search for exact fragments such as <MobileLayout
    // w="390"/>.
    return inner->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
}

class ScrivetStateHosting : public testing::TestWithParam<PluginFormatKind>
{
};
} // namespace

TEST_P (ScrivetStateHosting, SavedReloadedAndSavedAgainGivesTheSameScrivet)
{
    const auto kind = GetParam();
    auto first = loadVelmora (kind);
    auto second = loadVelmora (kind);
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);

    // Give the first instance a Scrivet with notes, settings and elements of other owners.
    const auto saved = saveState (*first);
    auto inner = testsupport::unwrapPluginState (kind, saved);
    ASSERT_NE (inner, nullptr);
    ASSERT_EQ (inner->getTagName(), "Velmora");
    EXPECT_EQ (inner->getStringAttribute ("schema"), "velmora-scrivet/1");

    inner->setAttribute ("mpePitchBendRange", 24);
    inner->setAttribute ("editorW", 1200);
    auto* notes = inner->getChildByName ("Notes");
    ASSERT_NE (notes, nullptr);
    auto* note = notes->createNewChildElement ("Note");
    note->setAttribute ("id", 1);
    // createNewChildElement returns the new child, so the chain puts Layer inside Loomwork, not
    // beside it.
    inner->createNewChildElement ("Loomwork")->createNewChildElement ("Layer")->setAttribute ("i", 1);
    inner->createNewChildElement ("MobileLayout")->setAttribute ("w", 390);

    const auto edited = testsupport::rewrapPluginState (kind, saved, *inner);
    first->setStateInformation (edited.getData(), (int) edited.getSize());

    // Save, reload into another instance, save again.
    const auto firstSave = saveState (*first);
    // The second instance never saw the edits, so whatever its save holds of them can only have
    // come through firstSave.
    second->setStateInformation (firstSave.getData(), (int) firstSave.getSize());
    const auto secondSave = saveState (*second);

    const auto firstText = innerText (kind, firstSave);
    // innerText gives an empty string for a state that cannot be unwrapped, and two of those would
    // compare equal below.
    ASSERT_TRUE (firstText.isNotEmpty());
    EXPECT_EQ (innerText (kind, secondSave), firstText);
    EXPECT_TRUE (firstText.contains ("mpePitchBendRange=\"24\""));
    EXPECT_TRUE (firstText.contains ("<MobileLayout w=\"390\"/>"));
    EXPECT_TRUE (firstText.contains ("<Layer i=\"1\"/>"));
}

TEST_P (ScrivetStateHosting, ARackElementSurvivesItsPostedRestore)
{
    const auto kind = GetParam();
    auto instance = loadVelmora (kind);
    ASSERT_NE (instance, nullptr);

    const auto saved = saveState (*instance);
    auto inner = testsupport::unwrapPluginState (kind, saved);
    ASSERT_NE (inner, nullptr);

    // Racks the running rack cannot load here (no such plug-ins): kept and written back as read.
    const juce::StringArray racks { "<Loomwork><Layer i=\"1\"/></Loomwork>",
                                    "<Loomwork on=\"1\"><Layer i=\"0\" copies=\"4\" zlo=\"0\" zhi=\"127\" gain=\"1.0\" "
                                    "out=\"0\"/><Layer i=\"2\" copies=\"2\"/></Loomwork>" };

    for (const auto& rackText : racks)
    {
        // The same XML tree serves both rounds. Without this the second round would hold two
        // racks, and getChildByName returns the first.
        inner->deleteAllChildElementsWithTagName ("Loomwork");
        // addChildElement takes ownership of the raw pointer, hence the release.
        inner->addChildElement (juce::parseXML (rackText).release());
        const auto edited = testsupport::rewrapPluginState (kind, saved, *inner);
        instance->setStateInformation (edited.getData(), (int) edited.getSize());

        // Give the posted restore every chance to run before the save.
        testsupport::pumpUntil ([] { return false; }, 100);

        const auto again = testsupport::unwrapPluginState (kind, saveState (*instance));
        ASSERT_NE (again, nullptr);
        const auto* rack = again->getChildByName ("Loomwork");
        ASSERT_NE (rack, nullptr) << rackText;
        // The comparison is by text, so the racks above must be spelled as JUCE prints them: same
        // attribute order, and no space before "/>".
        EXPECT_EQ (rack->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()), rackText);
    }
}

TEST_P (ScrivetStateHosting, ForeignStateLeavesTheInstanceAsItWas)
{
    const auto kind = GetParam();
    auto instance = loadVelmora (kind);
    ASSERT_NE (instance, nullptr);

    const auto saved = saveState (*instance);
    const auto before = innerText (kind, saved);

    juce::XmlElement foreign ("SomeOtherPlugin");
    // This attribute also exists in a real Scrivet, so a load that ignored the root tag could show
    // up as a changed value.
    foreign.setAttribute ("mpePitchBendRange", 3);
    const auto wrapped = testsupport::rewrapPluginState (kind, saved, foreign);
    instance->setStateInformation (wrapped.getData(), (int) wrapped.getSize());

    EXPECT_EQ (innerText (kind, saveState (*instance)), before);
}

// A host saves a project right after it loaded it (or the plug-in): nothing was changed, so the Scrivet is saved
// as clean; a state that came with unsaved changes keeps saying so.
TEST_P (ScrivetStateHosting, AStateSavedRightAfterALoadIsAsCleanAsTheLoadedOne)
{
    const auto kind = GetParam();
    auto instance = loadVelmora (kind);
    ASSERT_NE (instance, nullptr);

    // The host prepares, plays a little and lets the message thread run, as a host does between load and save.
    const auto settle = [&instance]
    {
        instance->prepareToPlay (sampleRate, blockSize);
        // At least two channels, even if the instance reports fewer outputs.
        juce::AudioBuffer<float> buffer (juce::jmax (2, instance->getTotalNumOutputChannels()), blockSize);

        for (int block = 0; block < 20; ++block)
        {
            juce::MidiBuffer midi;
            buffer.clear();
            instance->processBlock (buffer, midi);
        }

        instance->releaseResources();
        testsupport::pumpUntil ([] { return false; }, 300);
    };

    const auto dirtyOf = [kind] (const juce::MemoryBlock& state)
    {
        const auto inner = testsupport::unwrapPluginState (kind, state);
        // The fallback text matches neither "0" nor "1", so a state that cannot be unwrapped fails
        // the comparison.
        return inner != nullptr ? inner->getStringAttribute ("dirty") : juce::String ("no state");
    };

    settle();
    const auto plain = saveState (*instance);
    EXPECT_EQ (dirtyOf (plain), "0") << "a plain load";

    auto inner = testsupport::unwrapPluginState (kind, plain);
    ASSERT_NE (inner, nullptr);
    // Added once, before the loop, so both loads carry exactly one note.
    inner->getChildByName ("Notes")->addChildElement (noteToXml (enginetest::makeNote (7, 64, 1.0, 0.5)).release());

    // The clean state goes first and the one with unsaved changes second, on the same instance, so
    // the flag has to follow each load.
    for (const auto* dirty : { "0", "1" })
    {
        inner->setAttribute ("dirty", dirty);
        const auto edited = testsupport::rewrapPluginState (kind, plain, *inner);
        instance->setStateInformation (edited.getData(), (int) edited.getSize());
        settle();

        const auto again = saveState (*instance);
        EXPECT_EQ (dirtyOf (again), dirty) << "a load of a state saved with dirty=\"" << dirty << "\"";
        // The note shows that the edited state was really taken in. The flag alone would not: an
        // ignored load with "0" would still read "0" from the plain instance.
        EXPECT_EQ (testsupport::unwrapPluginState (kind, again)->getChildByName ("Notes")->getNumChildElements(), 1);
    }
}

// The last argument names the runs, as in
// "BuiltPlugins/ScrivetStateHosting.ARackElementSurvivesItsPostedRestore/LV2". Whatever is not
// VST3 is named LV2, so a third format needs its own name here, as GoogleTest refuses duplicates.
INSTANTIATE_TEST_SUITE_P (BuiltPlugins, ScrivetStateHosting,
                          testing::Values (PluginFormatKind::vst3, PluginFormatKind::lv2),
                          [] (const testing::TestParamInfo<PluginFormatKind>& info)
                          { return std::string (info.param == PluginFormatKind::vst3 ? "VST3" : "LV2"); });
} // namespace scrivetstatehostingtest
