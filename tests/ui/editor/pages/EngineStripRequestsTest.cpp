// What the hosted view's engine strip and its Macros pill ask of the window: a release over a tile switches the
// instrument or turns the Loomwork rack on and off (the rack tile's light follows the rack), the pill counts the
// macros pinned and opens the macros panel in a call-out box.

#include "ui/editor/pages/RackPage.h"
#include "ui/editor/shell/EditorTestSupport.h"

#include "processor/plugin/shell/HostParameters.h"
#include "processor/plugin/shell/ProcessorParameterMapping.h"
#include "processor/plugin/shell/ProcessorRacks.h"
#include "processor/plugin/shell/SoundSources.h"
#include "support/GuiTestHelpers.h"
#include "ui/editor/pages/EngineStripRequests.h"
#include "ui/editor/pages/SoundPage.h"
#include "ui/editor/shell/EditorDialogs.h"
#include "ui/hosting/SynthMacrosPanel.h"

using namespace velmora::ui;
using namespace editortest;

namespace enginestriprequeststest
{
namespace
{
using Source = VelmoraAudioProcessor::InstrumentSource;

void pump() { juce::MessageManager::getInstance()->runDispatchLoopUntil (30); }

struct EngineStripRequestsFixture : EditorFixture
{
    HostedPluginEditor& view() { return editor->getSoundPage().hostedPluginEditor; }
    BuiltInEngineStrip& strip() { return view().getBrowser().engineStrip; }

    velmora::processor::ProcessorParameterMapping& mapping()
    {
        return processor.getHostParameters().getParameterMapping();
    }

    void releaseOver (int tile)
    {
        strip().setSize (1040, 76);
        const auto centre = strip().getTileBounds (tile).getCentre();
        strip().mouseUp (testsupport::mouseEventAt (strip(), centre));
    }
};
} // namespace

TEST_F (EngineStripRequestsFixture, AReleaseOverATileSwitchesTheInstrument)
{
    ASSERT_TRUE (strip().onPick != nullptr);

    struct Case
    {
        int tile;
        Source source;
    };

    for (const auto& c : { Case { 1, Source::sampler }, Case { 2, Source::soundFont }, Case { 3, Source::kit },
                           Case { 0, Source::builtInSynth } })
    {
        releaseOver (c.tile);
        EXPECT_EQ (processor.getSoundSources().getInstrumentSource(), c.source) << c.tile;
    }
}

TEST_F (EngineStripRequestsFixture, TheRackTileTurnsTheRackOnAndOffAndItsLightFollows)
{
    auto& doc = processor.getRacks().getRackDocument();
    ASSERT_FALSE (doc.rackDrivesSound.load());
    EXPECT_FALSE (strip().rackActive);

    releaseOver (4);
    EXPECT_TRUE (doc.rackDrivesSound.load());
    EXPECT_TRUE (strip().rackActive);

    releaseOver (4);
    EXPECT_FALSE (doc.rackDrivesSound.load());
    EXPECT_FALSE (strip().rackActive);

    // The rack switched elsewhere (a state, the rack page): the window's step lights the tile
    doc.rackDrivesSound.store (true);
    EngineStripRequests::update (*editor);
    EXPECT_TRUE (strip().rackActive);
    doc.rackDrivesSound.store (false);
    EngineStripRequests::update (*editor);
    EXPECT_FALSE (strip().rackActive);
}

TEST_F (EngineStripRequestsFixture, ThePillCountsTheMacrosAndOpensThePanelInACallOutBox)
{
    ASSERT_TRUE (view().getCallbacks().onMacros != nullptr);
    EngineStripRequests::update (*editor);
    EXPECT_EQ (view().getTitleBar().macroCount, 0);

    for (int m = 0; m < 5; ++m)
        ASSERT_EQ (mapping().assignSynthMacro ("Macro " + juce::String (m), "ext.test",
                                               { velmora::processor::MacroTarget { "cut", "Cutoff" } }, 0.5f),
                   m);

    EngineStripRequests::update (*editor);
    EXPECT_EQ (view().getTitleBar().macroCount, 5);

    auto& panel = EngineStripRequests::showSynthMacros (*editor, { 400, 300, 60, 20 });
    juce::Component::SafePointer<SynthMacrosPanel> shown (&panel);
    EXPECT_EQ (panel.getWidth(), 392);
    EXPECT_EQ (panel.getHeight(), 254);
    EXPECT_EQ (panel.getMacroSlots(), (std::vector<int> { 0, 1, 2, 3, 4 }));

    auto* box = panel.findParentComponentOfClass<juce::CallOutBox>();
    ASSERT_NE (box, nullptr);
    EXPECT_TRUE (box->isOnDesktop());

    // The panel removes a macro through the processor, and the pill follows on the window's next step
    panel.handleMenuResult (3, 2);
    EngineStripRequests::update (*editor);
    EXPECT_EQ (view().getTitleBar().macroCount, 4);

    box->dismiss();

    for (int i = 0; i < 5 && shown != nullptr; ++i)
        pump();

    EXPECT_EQ (shown, nullptr) << "the box owns the panel";
}
} // namespace enginestriprequeststest

namespace enginestriprequeststest
{
// A host may close the plug-in's window (and then the plug-in) while the box is open on the desktop: the panel then
// leaves the processor alone and closes its box
TEST_F (EngineStripRequestsFixture, ThePanelClosesItsBoxOnceTheWindowIsGone)
{
    mapping().assignSynthMacro ("Bright", "ext.test", { velmora::processor::MacroTarget { "cut", "Cutoff" } }, 0.5f);
    auto& panel = EngineStripRequests::showSynthMacros (*editor, { 400, 300, 60, 20 });
    juce::Component::SafePointer<SynthMacrosPanel> shown (&panel);
    EXPECT_FALSE (panel.isOrphaned());

    editor.reset();
    ASSERT_NE (shown, nullptr);
    EXPECT_TRUE (shown->isOrphaned());

    // Nothing it is asked reaches the processor any more
    shown->handleMenuResult (0, 2);
    EXPECT_TRUE (mapping().isMacroSlotMapped (0));

    for (int i = 0; i < 10 && shown != nullptr; ++i)
        pump();

    EXPECT_EQ (shown, nullptr);
}
} // namespace enginestriprequeststest

namespace enginestriprequeststest
{
// A second click on the pill closes the first box and opens a new one, both in the window's glass call-out look
TEST_F (EngineStripRequestsFixture, ASecondClickOpensOneBox)
{
    auto& first = EngineStripRequests::showSynthMacros (*editor, { 400, 300, 60, 20 });
    juce::Component::SafePointer<juce::CallOutBox> firstBox (first.findParentComponentOfClass<juce::CallOutBox>());
    ASSERT_NE (firstBox, nullptr);
    auto* look = editor->getDialogs().glassCallOutLookAndFeel.get();
    ASSERT_NE (look, nullptr);
    EXPECT_EQ (&firstBox->getLookAndFeel(), look);

    auto& second = EngineStripRequests::showSynthMacros (*editor, { 400, 300, 60, 20 });
    juce::Component::SafePointer<juce::CallOutBox> secondBox (second.findParentComponentOfClass<juce::CallOutBox>());
    ASSERT_NE (secondBox, nullptr);
    EXPECT_EQ (editor->getDialogs().glassCallOutLookAndFeel.get(), look) << "one look, made once";
    EXPECT_EQ (&secondBox->getLookAndFeel(), look);
    EXPECT_EQ (editor->getDialogs().synthMacrosCallout.getComponent(), secondBox.getComponent());

    for (int i = 0; i < 10 && firstBox != nullptr; ++i)
        pump();

    EXPECT_EQ (firstBox, nullptr);
    EXPECT_NE (secondBox, nullptr);
    secondBox->dismiss();

    for (int i = 0; i < 10 && secondBox != nullptr; ++i)
        pump();

    EXPECT_EQ (secondBox, nullptr);
}
} // namespace enginestriprequeststest
