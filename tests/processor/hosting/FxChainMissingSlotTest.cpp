// A slot whose plug-in file is missing keeps everything it was saved with: a save after the restore writes the
// slot as it was read, and the next restore starts from empty slots.

#include "processor/hosting/FxChain.h"

#include <gtest/gtest.h>

using namespace velmora::processor;

namespace
{
// Finds the slot by its "index" attribute, not by its position among the children, and gives its
// XML as one line without the header, so two documents can be compared slot by slot. A slot that
// isn't there gives an empty string.
juce::String slotText (const juce::XmlElement& chainElement, int index)
{
    for (auto* slot : chainElement.getChildWithTagNameIterator ("Slot"))
        if (slot->getIntAttribute ("index", -1) == index)
            return slot->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());

    return {};
}
} // namespace

TEST (FxChainMissingSlot, ASaveAfterTheRestoreWritesTheSlotUnchanged)
{
    juce::AudioPluginFormatManager formats; // a missing file never reaches a format
    // 11 is the length of "state bytes" without its terminating null.
    const auto stateText = juce::MemoryBlock ("state bytes", 11).toBase64Encoding();

    struct Row
    {
        int index;
        const char *file, *name, *reported;
        bool bypass, recvMidi;
        double mix, gain;
    };
    // Row 1 has no name, so the reported one comes from the file name without its extension; in
    // row 2 the saved name "Verb" wins over "Gone". Row 3 has neither file nor name and still
    // counts as missing, reported with an empty name.
    const Row rows[] = {
        { 1, "/nowhere/Echo Box.vst3", "", "Echo Box", true, true, 0.25, 2.0 },
        { 2, "/nowhere/Gone.vst3", "Verb", "Verb", false, true, 0.5, 0.5 },
        { 3, "", "", "", true, false, 1.0, 1.0 },
    };

    FxChain chain;
    // With no folders to scan, the result doesn't hang on the plug-ins installed on the machine.
    chain.getScanFolders = [] { return juce::Array<juce::File>(); };
    juce::StringArray reported;
    chain.onPluginMissing = [&] (int slot, const juce::String& name)
    { reported.add (juce::String (slot) + ":" + name); };

    // The chain's own save of the kept slots is what a later save must reproduce byte for byte
    juce::XmlElement document ("FxChain");
    for (const auto& row : rows)
    {
        auto* slot = document.createNewChildElement ("Slot");
        // The slots are compared as text, so the order of these attributes and the "1" or "0" of
        // the flags must match what writeState writes.
        slot->setAttribute ("index", row.index);
        slot->setAttribute ("file", row.file);
        slot->setAttribute ("name", row.name);
        slot->setAttribute ("bypass", row.bypass ? "1" : "0");
        slot->setAttribute ("recvMidi", row.recvMidi ? "1" : "0");
        slot->setAttribute ("mix", row.mix);
        slot->setAttribute ("gain", row.gain);
        slot->setAttribute ("state", stateText);
    }

    chain.restoreState (document, formats, {});
    const auto firstSave = chain.writeState();
    EXPECT_EQ (reported.joinIntoString (","), "1:Echo Box,2:Verb,3:");

    for (const auto& row : rows)
    {
        EXPECT_TRUE (chain.getSlot (row.index).missing) << row.index;
        EXPECT_EQ (slotText (*firstSave, row.index), slotText (document, row.index)) << row.index;
    }

    // The chain still holds the slots of the first restore here, so equal texts also show that
    // restoring over them neither adds nor loses anything.
    chain.restoreState (*firstSave, formats, {});
    const auto secondSave = chain.writeState();
    EXPECT_EQ (secondSave->toString(), firstSave->toString());

    // A document without those slots leaves none of them behind
    chain.restoreState (juce::XmlElement ("FxChain"), formats, {});
    EXPECT_EQ (chain.writeState()->getNumChildElements(), 0);
    for (const auto& row : rows)
        EXPECT_FALSE (chain.getSlot (row.index).missing) << row.index;
}

TEST (FxChainMissingSlot, SwappingSlotsMovesTheirSettings)
{
    juce::AudioPluginFormatManager formats;
    FxChain chain;
    chain.getScanFolders = [] { return juce::Array<juce::File>(); };

    juce::XmlElement document ("FxChain");
    for (const auto& [index, name, mix] : { std::tuple { 0, "A", 0.25 }, std::tuple { 1, "B", 0.75 } })
    {
        auto* slot = document.createNewChildElement ("Slot");
        slot->setAttribute ("index", index);
        slot->setAttribute ("file", juce::String ("/nowhere/") + name + ".vst3");
        slot->setAttribute ("name", name);
        slot->setAttribute ("mix", mix);
    }
    chain.restoreState (document, formats, {});

    // One index past the last slot, one slot with itself, one negative index: none of these may
    // move anything, so "A" stays in slot 0.
    for (const auto [a, b] : { std::pair { 0, 4 }, std::pair { 1, 1 }, std::pair { -1, 0 } })
        chain.swapSlots (a, b);
    EXPECT_EQ (chain.getSlot (0).name, "A");

    // A valid swap with the higher index first: "A" goes to slot 1 with its mix of 0.25 and its
    // file, "B" to slot 0 with 0.75.
    chain.swapSlots (1, 0);
    EXPECT_EQ (chain.getSlot (0).name, "B");
    EXPECT_EQ (chain.getSlot (1).name, "A");
    EXPECT_FLOAT_EQ (chain.getSlot (0).mix.load(), 0.75f);
    EXPECT_FLOAT_EQ (chain.getSlot (1).mix.load(), 0.25f);
    EXPECT_EQ (chain.getSlot (1).file, "/nowhere/A.vst3");
    EXPECT_TRUE (chain.getSlot (0).missing);
}
