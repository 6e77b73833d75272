// The mixer panel's commands over the whole processor: the pickers' lists and what a pick loads, the mapping row,
// and the 33 ms tick's meters, clip light, rack rows and size; the learn glow the editor hands the panel.

#include "support/GuiTestHelpers.h"
#include "support/SynthHostTestSupport.h"

#include "engine/settings/AppSettings.h"
#include "model/plugins/PluginListEntry.h"
#include "processor/hosting/FxChain.h"
#include "processor/hosting/MidiGeneratorSlot.h"
#include "processor/hosting/PluginCatalog.h"
#include "processor/plugin/shell/ProcessorSharedState.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/sides/EditorSide.h"
#include "ui/editor/pages/MixerPanelRequests.h"
#include "ui/hosting/FxPickerPopup.h"

#include <gtest/gtest.h>

using namespace velmora::ui;
using namespace testsupport;

namespace fxmixerpanelcommandstest
{
namespace
{
using Entry = velmora::model::PluginListEntry;

Entry listed (const char* name, int tier, const char* path)
{
    Entry e;
    e.name = name;
    e.tier = tier;
    e.path = juce::File (path);
    return e;
}

/** An LV2 plug-in as the catalogue lists it: its bundle folder and the URI it loads by. */
Entry lv2 (const char* name, int tier, const char* bundle, const char* uri)
{
    auto e = listed (name, tier, bundle);
    e.format = Entry::lv2;
    e.identifier = uri;
    return e;
}

juce::String names (const std::vector<FxMixerPanel::FxPickerPopup::Entry>& entries)
{
    juce::StringArray out;
    for (const auto& e : entries)
        out.add (e.name + (e.categorized ? "" : "?") + "="
                 + (juce::File::isAbsolutePath (e.path) ? juce::File (e.path).getFileName() : e.path));
    return out.joinIntoString ("|");
}

struct FxMixerPanelCommandsTest : ::testing::Test
{
    const int keptScale = getAppSettings().scale().getUiScalePercent();
    VelmoraAudioProcessor processor;
    std::unique_ptr<FxMixerPanel> panel;

    FxMixerPanelCommandsTest()
    {
        getAppSettings().scale().setUiScalePercent (100);
        panel = std::make_unique<FxMixerPanel> (processor.getEditorSide());
        panel->setTicking (false); // the tests tick by hand
    }
    ~FxMixerPanelCommandsTest() override
    {
        panel.reset();
        getAppSettings().scale().setUiScalePercent (keptScale);
    }

    FxChain& chain() { return processor.getSoundSources().getFxChain(); }
    static juce::String delayPath() { return testPlugin ("Velmora Test Delay 64").getFullPathName(); }

    void load (int slot)
    {
        panel->loadEffect (slot, delayPath());
        ASSERT_TRUE (pumpUntil ([&] { return chain().getSlot (slot).instance != nullptr; }, 20000)) << slot;
    }

    static void pump (int ms = 50) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

    void setPeaks (float left, float right)
    {
        // What a rendered block leaves for the editor (the audio thread's stores)
        auto& display = const_cast<velmora::processor::DisplayValues&> (processor.getEditorSide().getDisplayValues());
        display.outPeakLeft.store (left);
        display.outPeakRight.store (right);
    }
};
} // namespace

TEST_F (FxMixerPanelCommandsTest, TheEffectListPutsSerumsEffectFirstThenEffectsThenTheUnsorted)
{
    const juce::Array<Entry> catalogue {
        listed ("Alpha Synth", Entry::mpeCompatible, "/p/Alpha.vst3"),
        listed ("Unknown One", Entry::unknown, "/p/U1.vst3"),
        listed ("Echo", Entry::notCompatible, "/p/Echo.vst3"),
        listed ("Serum 2", Entry::mpeCompatible, "/p/Serum2.vst3"),
        listed ("Verb", Entry::notCompatible, "/p/Verb.vst3"),
        listed ("serum-2", Entry::basicMidiOnly, "/q/Serum2.vst3"),
        listed ("SERUM_2", Entry::unknown, "/r/Serum2.vst3"), // not an instrument's column: no effect entry
        listed ("Serum 2 Beta", Entry::mpeCompatible, "/s/Serum2b.vst3"),
        listed ("Unknown Two", Entry::unknown, "/p/U2.vst3"),
        lv2 ("Plate", Entry::notCompatible, "/l/Plate.lv2", "urn:fx:plate"), // by its URI, not its bundle
    };

    // Of several Serum 2 copies the last listed comes first
    EXPECT_EQ (names (FxMixerPanel::FxPickerPopup::makeEffectEntries (catalogue)),
               "Serum 2 FX=Serum2.vst3|Serum 2 FX=Serum2.vst3|Echo=Echo.vst3|Verb=Verb.vst3|Plate=urn:fx:plate"
               "|Unknown One?=U1.vst3|SERUM_2?=Serum2.vst3|Unknown Two?=U2.vst3");
    EXPECT_EQ (FxMixerPanel::FxPickerPopup::makeEffectEntries (catalogue)[0].path, "/q/Serum2.vst3");

    // Only instruments: nothing to list
    EXPECT_TRUE (FxMixerPanel::FxPickerPopup::makeEffectEntries ({ catalogue[0] }).empty());
}

TEST_F (FxMixerPanelCommandsTest, TheGeneratorListTakesKnownGeneratorNamesOncePerFile)
{
    const juce::Array<Entry> catalogue {
        listed ("Velmora Test Riffer", Entry::unknown, "/g/Riffer.vst3"),
        listed ("Echo", Entry::notCompatible, "/p/Echo.vst3"),
        listed ("Scaler 2", Entry::unknown, "/g/Scaler2.vst3"),
        listed ("Scaler 2 copy", Entry::unknown, "/g/Scaler2.vst3"), // the same file again
        listed ("Orb Producer Suite", Entry::notCompatible, "/g/Orb.vst3"),
        listed ("Orbit", Entry::unknown, "/g/Orbit.vst3"), // "orb" alone names none
        listed ("Cthulhu", Entry::unknown, ""), // no file
        listed ("Chord Prism", Entry::mpeCompatible, "/g/Prism.vst3"),
        lv2 ("Ripchord LV2", Entry::unknown, "/l/Ripchord.lv2", "urn:g:ripchord"), // by its URI
    };

    EXPECT_EQ (names (FxMixerPanel::FxPickerPopup::makeGeneratorEntries (catalogue)),
               "Velmora Test Riffer=Riffer.vst3|Scaler 2=Scaler2.vst3|Orb Producer Suite=Orb.vst3"
               "|Chord Prism=Prism.vst3|Ripchord LV2=urn:g:ripchord");
}

TEST_F (FxMixerPanelCommandsTest, AnEmptySlotsPickerLoadsTheEffectReturnPicks)
{
    auto& catalogue = processor.getSoundSources().getPluginCatalog();

    // Only instruments and no cached scan (an earlier case of the run may have left one): the picker opens empty
    // and says so
    getScanResultsFile().deleteFile();
    ASSERT_FALSE (getScanResultsFile().exists());
    catalogue.deliverEntries ({ listed ("Vital", Entry::mpeCompatible, "/p/Vital.vst3") });
    ASSERT_EQ (catalogue.getEntries().size(), 1);
    ASSERT_EQ (catalogue.getEntries()[0].tier, Entry::mpeCompatible);
    panel->setSize (330, 321);
    panel->showEffectPicker (0);
    pump();
    auto* popup = dynamic_cast<FxMixerPanel::FxPickerPopup*> (panel->getPickerPopup());
    ASSERT_NE (popup, nullptr);
    EXPECT_TRUE (popup->getFiltered().empty());
    EXPECT_EQ (popup->kindWord, "effects");
    EXPECT_NE (popup->findParentComponentOfClass<juce::CallOutBox>(), nullptr);
    popup->textEditorReturnKeyPressed (popup->getSearchBox());
    EXPECT_EQ (chain().getSlot (0).instance, nullptr);
    popup->textEditorEscapeKeyPressed (popup->getSearchBox());
    pump();
    EXPECT_EQ (panel->getPickerPopup(), nullptr);

    // With the test effect listed, Return loads the "Enter" row into the slot the picker was opened for
    auto effect = listed ("Velmora Test Delay 64", Entry::notCompatible, delayPath().toRawUTF8());
    effect.kind = Entry::effect;
    catalogue.deliverEntries ({ effect });
    panel->showEffectPicker (0);
    pump();
    popup = dynamic_cast<FxMixerPanel::FxPickerPopup*> (panel->getPickerPopup());
    ASSERT_NE (popup, nullptr);
    ASSERT_EQ (popup->getFiltered().size(), 1u);
    popup->textEditorReturnKeyPressed (popup->getSearchBox());
    ASSERT_TRUE (pumpUntil ([&] { return chain().getSlot (0).instance != nullptr; }, 20000));
    EXPECT_EQ (chain().getSlot (0).name, "Velmora Test Delay 64");
    pump();
    EXPECT_EQ (panel->getPickerPopup(), nullptr);

    // The generator picker lists no generator here and says so with its own word
    panel->showGeneratorPicker();
    pump();
    popup = dynamic_cast<FxMixerPanel::FxPickerPopup*> (panel->getPickerPopup());
    ASSERT_NE (popup, nullptr);
    EXPECT_EQ (popup->kindWord, "MIDI generators");
    EXPECT_TRUE (popup->getFiltered().empty());
    popup->dismiss();
    pump();
}

TEST_F (FxMixerPanelCommandsTest, TheGeneratorPickerFindsTheRifferByItsNameAndReturnShowsItsWindow)
{
    // Listed as the catalogue lists an unsorted plug-in, beside an effect the generator picker leaves out
    auto& catalogue = processor.getSoundSources().getPluginCatalog();
    const auto riffer = testPlugin ("Velmora Test Riffer").getFullPathName();
    catalogue.deliverEntries ({ listed ("Velmora Test Riffer", Entry::unknown, riffer.toRawUTF8()),
                                listed ("Velmora Test Delay 64", Entry::notCompatible, delayPath().toRawUTF8()) });
    panel->setSize (330, 321);
    panel->showGeneratorPicker();
    pump();
    auto* popup = dynamic_cast<FxMixerPanel::FxPickerPopup*> (panel->getPickerPopup());
    ASSERT_NE (popup, nullptr);
    ASSERT_EQ (popup->getFiltered().size(), 1u);
    EXPECT_EQ (popup->getEntries()[0].name, "Velmora Test Riffer");

    popup->textEditorReturnKeyPressed (popup->getSearchBox());
    auto& generator = processor.getSoundSources().getMidiGenerator();
    ASSERT_TRUE (pumpUntil ([&] { return generator.hasPlugin(); }, 20000));
    EXPECT_EQ (generator.getName(), "Velmora Test Riffer");
    pump();
    EXPECT_NE (panel->getGeneratorWindow(), nullptr);
}

TEST_F (FxMixerPanelCommandsTest, TheMappingRowGivesLearnItsCaptionsWidthAtMostHalfTheRow)
{
    juce::ComboBox box;
    juce::TextButton clear ("x"), learn ("Learn"), help ("?");
    panel->mappingSlots[0] = &box;
    panel->mappingSlots[1] = &clear;
    panel->mappingSlots[2] = &learn;
    panel->mappingSlots[3] = &help;

    // A row at x 12, y 52, 26 high: the help square, the box, the clear square and Learn at the right end, Learn as
    // wide as its widest caption needs (86 at least) but never more than half the row
    const auto font = learn.getLookAndFeel().getTextButtonFont (learn, 26);
    int widest = 0;
    for (const auto* caption : { "Move a knob  12s", "Load a synth first", "No knob move seen" })
        widest = juce::jmax (widest, (int) std::ceil (font.getStringWidthFloat (caption)));

    struct Row
    {
        int panelWidth, learnWidth;
    };
    for (const auto& row : { Row { 324, juce::jmin (150, juce::jmax (86, widest + 22)) }, Row { 160, 68 },
                             Row { 2024, juce::jmax (86, widest + 22) } })
    {
        panel->setSize (row.panelWidth, 321);
        panel->layoutMappingControls();
        const auto right = row.panelWidth - 12;

        EXPECT_EQ (help.getBounds(), juce::Rectangle<int> (12, 52, 26, 26)) << row.panelWidth;
        EXPECT_EQ (learn.getBounds(), juce::Rectangle<int> (right - row.learnWidth, 52, row.learnWidth, 26))
            << row.panelWidth;
        EXPECT_EQ (clear.getBounds(), juce::Rectangle<int> (learn.getX() - 4 - 26, 52, 26, 26)) << row.panelWidth;
        EXPECT_EQ (box.getBounds(), juce::Rectangle<int> (42, 52, clear.getX() - 4 - 42, 26)) << row.panelWidth;
    }

    // Without the parameter box nothing moves
    panel->mappingSlots[0] = nullptr;
    help.setBounds (0, 0, 1, 1);
    panel->layoutMappingControls();
    EXPECT_EQ (help.getBounds(), juce::Rectangle<int> (0, 0, 1, 1));
    for (auto*& slot : panel->mappingSlots)
        slot = nullptr;
}

TEST_F (FxMixerPanelCommandsTest, TheMetersFallSmoothlyHoldTheirPeakAndLatchTheClipLight)
{
    MixerMeterState meter;

    // A burst then silence: the level falls by 14 % of the distance a tick, the peak by 0.5 %
    EXPECT_TRUE (meter.update (0.5f, 0.25f));
    EXPECT_FLOAT_EQ (meter.level[0], 0.5f);
    EXPECT_FLOAT_EQ (meter.peak[1], 0.25f);
    meter.update (0.0f, 0.0f);
    EXPECT_FLOAT_EQ (meter.level[0], 0.43f);
    EXPECT_FLOAT_EQ (meter.peak[0], 0.4975f);
    meter.update (0.1f, 0.0f);
    EXPECT_FLOAT_EQ (meter.level[0], 0.14f * 0.1f + 0.86f * 0.43f);
    EXPECT_FALSE (meter.clipLatched);

    struct Row
    {
        float left, right;
        bool latched;
    };
    for (const auto& row : { Row { 0.998f, 0.0f, false }, Row { 0.999f, 0.0f, true }, Row { 0.0f, 0.999f, true },
                             Row { 0.5f, 1.2f, true } })
    {
        MixerMeterState fresh;
        fresh.update (row.left, row.right);
        fresh.update (0.0f, 0.0f); // silence never clears the light
        EXPECT_EQ (fresh.clipLatched, row.latched) << row.left << " " << row.right;
    }

    // Quiet for long enough, the meter is idle
    MixerMeterState settling;
    settling.update (0.002f, 0.0f);
    int ticks = 0;
    while (settling.update (0.0f, 0.0f) && ticks < 10000)
        ++ticks;
    EXPECT_GT (ticks, 0);
    EXPECT_LT (ticks, 10000);

    // Through the panel's tick, from the processor's output peaks
    juce::Component parent;
    parent.setSize (800, 600);
    parent.addAndMakeVisible (*panel);
    setPeaks (0.999f, 0.2f);
    panel->tick();
    EXPECT_TRUE (panel->meters.clipLatched);
    EXPECT_FLOAT_EQ (panel->meters.level[1], 0.2f);
    setPeaks (0.0f, 0.0f);
    panel->tick();
    EXPECT_FLOAT_EQ (panel->meters.level[1], 0.86f * 0.2f);
    parent.removeChildComponent (panel.get());
}

TEST_F (FxMixerPanelCommandsTest, ThePanelTakesItsSizeAndComesBackInsideItsParentOnlyWhenItChanges)
{
    juce::Component parent;
    parent.setSize (600, 400);
    parent.addAndMakeVisible (*panel);
    panel->setBounds (500, 50, 100, 100);

    int layoutChanges = 0;
    panel->getCallbacks().onLayoutChanged = [&layoutChanges] { ++layoutChanges; };

    // The first tick sizes it (330 × its preferred height), tells the page, and brings it back inside
    panel->tick();
    EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (270, 50, 330, panel->getPreferredHeight()));
    EXPECT_EQ (layoutChanges, 1);
    panel->tick();
    EXPECT_EQ (layoutChanges, 1);

    // Moved over the edge by hand: left there until the size or the chain changes
    panel->setTopLeftPosition (400, -20);
    panel->tick();
    EXPECT_EQ (panel->getPosition(), juce::Point<int> (400, -20));
    ++chain().version;
    panel->tick();
    EXPECT_EQ (panel->getPosition(), juce::Point<int> (270, 0));
    EXPECT_EQ (layoutChanges, 1); // a chain change that keeps the size tells nobody

    // A parent narrower than the panel puts it at x 0
    parent.setSize (200, 400);
    ++chain().version;
    panel->tick();
    EXPECT_EQ (panel->getX(), 0);
    parent.removeChildComponent (panel.get());
}

TEST_F (FxMixerPanelCommandsTest, TheTickTakesTheRackRowsValuesButLeavesANewCountToRefreshSources)
{
    std::vector<FxMixerPanel::SourceRow> rows { { 0, "Layer 1", 0xff38bdf8, 0.5f, 0.1f, false },
                                                { 1, "Layer 2", 0xff38bdf8, 0.5f, 0.1f, false } };
    int layoutChanges = 0;
    panel->getCallbacks().getSourceRows = [&rows] { return rows; };
    panel->getCallbacks().onLayoutChanged = [&layoutChanges] { ++layoutChanges; };
    panel->refreshSources();
    EXPECT_EQ (layoutChanges, 1);
    panel->setSize (panel->getPreferredWidth(), panel->getPreferredHeight());

    // Same count: the tick shows the new gains and mutes
    rows[1].gain = 0.25f;
    rows[1].muted = true;
    EXPECT_TRUE (panel->tick().sourceRows);
    EXPECT_FLOAT_EQ (panel->getSourceRowsShown()[1].gain, 0.25f);
    EXPECT_TRUE (panel->getSourceRowsShown()[1].muted);

    // A third layer: the tick leaves the rows as they were (its taller size goes to the page), refreshSources
    // takes them
    rows.push_back ({ 2, "Layer 3", 0xff38bdf8, 1.0f, 0.0f, false });
    EXPECT_FALSE (panel->tick().sourceRows);
    EXPECT_EQ (panel->getSourceRowsShown().size(), 2u);
    EXPECT_EQ (panel->getHeight(), panel->getPreferredHeight());
    EXPECT_EQ (layoutChanges, 2);
    panel->refreshSources();
    EXPECT_EQ (panel->getSourceRowsShown().size(), 3u);
    EXPECT_EQ (layoutChanges, 3);
}

TEST_F (FxMixerPanelCommandsTest, APickerOnScreenClosesWithThePanelAndASecondReplacesIt)
{
    panel->setSize (330, 321);
    panel->showEffectPicker (0);
    pump();
    juce::Component::SafePointer<juce::Component> first (panel->getPickerPopup());
    ASSERT_NE (first.getComponent(), nullptr);

    panel->showGeneratorPicker();
    pump();
    EXPECT_EQ (first.getComponent(), nullptr);
    juce::Component::SafePointer<juce::Component> second (panel->getPickerPopup());
    ASSERT_NE (second.getComponent(), nullptr);

    panel.reset();
    pump();
    EXPECT_EQ (second.getComponent(), nullptr);
}

TEST_F (FxMixerPanelCommandsTest, TheTickRepaintsTheLearnGlowOnlyWhileALearnRuns)
{
    // The tick repaints the glow's area only while the level is 0 or more
    float level = -1.0f;
    panel->getCallbacks().getLearnFlash = [&level] { return level; };
    panel->setSize (330, 321);
    EXPECT_FALSE (panel->tick().learnGlow);
    level = 0.0f;
    EXPECT_TRUE (panel->tick().learnGlow);
}

} // namespace fxmixerpanelcommandstest
