// An LV2 effect from the mixer's effect picker: the test gain's LV2 bundle, listed by the catalogue from the LV2
// path, loads by its URI into the slot the picker was opened for and plays (in * gain + 0.25); the saved state names
// it by that URI and brings it back with its gain, and where the LV2 path lacks it the slot is kept with the
// missing-effect notice. A URI the catalogue does not list loads nothing from a pick.

#include "support/SynthHostTestSupport.h"
#include "support/TestSupport.h"

#include "engine/settings/AppSettings.h"
#include "model/plugins/PluginListEntry.h"
#include "processor/hosting/FxChain.h"
#include "processor/hosting/PluginCatalog.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/state/ScrivetState.h"
#include "ui/hosting/FxPickerPopup.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace velmora::ui;
using namespace testsupport;

namespace fxpickerlv2hostingtest
{
namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;
const juce::String gainUri ("https://velmora.app/tests/VelmoraTestGain");
const juce::String gainName ("Velmora Test Gain");

void pump (int ms = 50) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

/** A processor and its mixer panel, made while LV2_PATH names one folder. */
struct Session
{
    explicit Session (const juce::String& lv2Path)
        : path ("LV2_PATH", lv2Path)
    {
        processor.prepareToPlay (rate, blockSize);
        panel = std::make_unique<FxMixerPanel> (processor.getEditorSide());
        panel->setTicking (false);
        panel->setSize (330, 321);
    }

    FxChain& chain() { return processor.getSoundSources().getFxChain(); }

    /** One block of a steady input through the chain; the first channel's last sample. */
    float play (float input)
    {
        juce::AudioBuffer<float> block (2, blockSize);

        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill (block.getWritePointer (c), input, blockSize);

        chain().processBlock (block, nullptr, nullptr);
        return block.getSample (0, blockSize - 1);
    }

    /** The effect chain's slot element of a saved state, by index. */
    std::unique_ptr<juce::XmlElement> savedSlot (int index)
    {
        juce::MemoryBlock saved;
        processor.getStateInformation (saved);
        juce::String error;
        auto root = ScrivetState::parseStateBlock (saved.getData(), (int) saved.getSize(), error);

        if (auto* chainElement = root != nullptr ? root->getChildByName ("FxChain") : nullptr)
            for (auto* slot : chainElement->getChildWithTagNameIterator ("Slot"))
                if (slot->getIntAttribute ("index", -1) == index)
                    return std::make_unique<juce::XmlElement> (*slot);

        return nullptr;
    }

    const ScopedEnvironmentVariable path;
    VelmoraAudioProcessor processor;
    std::unique_ptr<FxMixerPanel> panel;
};

juce::String testLv2Folder() { return juce::File (VELMORA_TEST_LV2_DIR).getFullPathName(); }

float gainOf (juce::AudioProcessor& instance)
{
    for (auto* parameter : instance.getParameters())
        if (parameter->getName (128) == "Gain")
            return parameter->getValue();

    ADD_FAILURE() << "no Gain parameter";
    return -1.0f;
}

void setGain (juce::AudioProcessor& instance, float value)
{
    for (auto* parameter : instance.getParameters())
        if (parameter->getName (128) == "Gain")
            parameter->setValueNotifyingHost (value);
}
} // namespace

TEST (FxPickerLv2Hosting, TheLv2EntryLoadsByItsUriPlaysAndComesBackFromTheSavedState)
{
    ASSERT_TRUE (juce::File (testLv2Folder()).getChildFile (gainName + ".lv2").isDirectory());
    getAppSettings().setStringList ("customScanPaths", {});
    juce::MemoryBlock saved;
    std::unique_ptr<juce::XmlElement> savedSlot;

    {
        Session session (testLv2Folder());
        auto& catalogue = session.processor.getSoundSources().getPluginCatalog();

        // A URI the catalogue does not list is not loaded from a pick (it lists one effect, so no cached scan is read).
        PluginListEntry delay;
        delay.name = "Velmora Test Delay 64";
        delay.path = testPlugin (delay.name);
        delay.tier = PluginListEntry::notCompatible;
        delay.kind = PluginListEntry::effect;
        catalogue.deliverEntries ({ delay });
        session.panel->showEffectPicker (2);
        pump();
        auto* popup = dynamic_cast<FxMixerPanel::FxPickerPopup*> (session.panel->getPickerPopup());
        ASSERT_NE (popup, nullptr);
        popup->onPick (gainUri);
        pump (300);
        EXPECT_EQ (session.chain().getSlot (2).instance, nullptr);
        popup->dismiss();
        pump();

        // The catalogue lists the bundle as an LV2 effect that loads by its URI; the picker's row hands that on.
        catalogue.runDeepScan();
        const auto entries = catalogue.getEntries();
        const auto* listed =
            std::find_if (entries.begin(), entries.end(), [] (const PluginListEntry& e) { return e.name == gainName; });
        ASSERT_NE (listed, entries.end());
        EXPECT_EQ (listed->format, PluginListEntry::lv2);
        EXPECT_EQ (listed->tier, PluginListEntry::notCompatible);
        EXPECT_EQ (loadTargetOf (*listed), gainUri);

        session.panel->showEffectPicker (1);
        pump();
        popup = dynamic_cast<FxMixerPanel::FxPickerPopup*> (session.panel->getPickerPopup());
        ASSERT_NE (popup, nullptr);
        popup->getSearchBox().setText ("test gain", true);
        pump();
        ASSERT_EQ (popup->getFiltered().size(), 1u);
        EXPECT_EQ (popup->getEntries()[(size_t) popup->getFiltered()[0]].path, gainUri);
        popup->textEditorReturnKeyPressed (popup->getSearchBox());

        auto& slot = session.chain().getSlot (1);
        ASSERT_TRUE (pumpUntil ([&] { return slot.instance != nullptr; }, 20000));
        EXPECT_EQ (slot.name, gainName);
        EXPECT_EQ (slot.file, gainUri);
        EXPECT_EQ (slot.instance->getPluginDescription().pluginFormatName, "LV2");

        // Its audio: 0.8 in, at gain 0.5, gives 0.65.
        setGain (*slot.instance, 0.5f);
        session.play (0.8f);
        EXPECT_NEAR (session.play (0.8f), 0.65f, 1.0e-4f);

        // The saved slot names the plug-in by its URI.
        savedSlot = session.savedSlot (1);
        ASSERT_NE (savedSlot, nullptr);
        EXPECT_EQ (savedSlot->getStringAttribute ("file"), gainUri);
        EXPECT_EQ (savedSlot->getStringAttribute ("name"), gainName);
        session.processor.getStateInformation (saved);
    }

    TemporaryFolder emptyLv2Path;

    struct Case
    {
        const char* what;
        juce::String lv2Path;
        bool loads;
        const char* notice;
    };

    for (const auto& c : { Case { "on the LV2 path", testLv2Folder(), true, "" },
                           Case { "not on the LV2 path", emptyLv2Path.folder.getFullPathName(), false,
                                  "Slot 2: Velmora Test Gain not found - kept, will re-save" } })
    {
        Session session (c.lv2Path);
        session.processor.setStateInformation (saved.getData(), (int) saved.getSize());
        auto& slot = session.chain().getSlot (1);

        if (c.loads)
        {
            ASSERT_TRUE (pumpUntil ([&] { return slot.instance != nullptr && ! slot.missing; }, 20000)) << c.what;
            session.play (0.8f);
            EXPECT_NEAR (session.play (0.8f), 0.65f, 1.0e-4f) << c.what;
            pump (200); // the host's value of the parameter follows the plug-in once blocks have run
            EXPECT_NEAR (gainOf (*slot.instance), 0.5f, 1.0e-4f) << c.what;
        }
        else
        {
            pump (300);
            EXPECT_EQ (slot.instance, nullptr) << c.what;
            EXPECT_TRUE (slot.missing) << c.what;
        }

        EXPECT_EQ (session.panel->getNotice().getText(), c.notice) << c.what;
        EXPECT_EQ (slot.file, gainUri) << c.what;

        // Saved again: the same slot, by the same URI, with the same state.
        const auto again = session.savedSlot (1);
        ASSERT_NE (again, nullptr) << c.what;
        EXPECT_EQ (again->getStringAttribute ("file"), gainUri) << c.what;
        EXPECT_EQ (again->getStringAttribute ("name"), gainName) << c.what;

        if (! c.loads)
            EXPECT_EQ (again->getStringAttribute ("state"), savedSlot->getStringAttribute ("state")) << c.what;
    }
}

} // namespace fxpickerlv2hostingtest
