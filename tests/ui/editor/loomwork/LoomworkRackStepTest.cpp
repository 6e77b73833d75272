// The editor's rack step: which view fills the Sound page, the page switch's label and the guide's first showing.

#include "engine/settings/AppSettings.h"
#include "ui/editor/header/EditorHeader.h"
#include "ui/editor/header/HeaderButtons.h"
#include "ui/editor/loomwork/LoomworkPageBridge.h"
#include "ui/editor/pages/RackPage.h"
#include "ui/editor/pages/SoundPage.h"
#include "ui/editor/shell/RackEditorTestSupport.h"
#include "ui/hosting/HostedPluginEditor.h"
#include "ui/rack/LoomworkPage.h"

using namespace velmora::ui;

namespace
{
// Drives the rack step with the rack flag, the chosen page and timer ticks, without loading a
// synth. The guide hook only counts, so no card covers the page.
struct LoomworkRackStep : editortest::EditorFixture
{
    // How often the step asked for the guide, whether or not a card could have been shown.
    int guidesShown = 0;

    void SetUp() override
    {
        EditorFixture::SetUp();
        editor->setSize (1200, 800);
        bridge().getActions().hooks.showRackGuide = [this] { ++guidesShown; };
    }

    LoomworkPageBridge& bridge() { return editor->getLoomworkBridge(); }
    LoomworkPage& page() { return editor->getLoomworkPage(); }

    // Finds the page switch by its type among the header's children; without one the empty text
    // fails the comparison in the test.
    juce::String switchLabel()
    {
        for (auto* child : editor->getHeader().getChildren())
            if (auto* button = dynamic_cast<SynthTabButton*> (child))
                return button->label;

        return {};
    }

    // The tests use the result directly, so the Sound page must hold a HostedPluginEditor even
    // while the rack hides it.
    juce::Component* hostedView()
    {
        for (auto* child : editor->getSoundPage().getChildren())
            if (auto* view = dynamic_cast<HostedPluginEditor*> (child))
                return view;

        return nullptr;
    }

    // Writes the flag and nothing else; the views follow at the next runTimerTick().
    void setRackOn (bool on) { processor.getRacks().getRackDocument().rackDrivesSound.store (on); }

    void deliverPosted()
    {
        for (int i = 0; i < 5; ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
};
} // namespace

// The page shows when three things hold together: the rack is on, the Sound page is chosen and the
// rack page is not set aside.
TEST_F (LoomworkRackStep, ThePageFillsTheSoundPageOnlyWhileTheRackDrivesTheSound)
{
    using Page = VelmoraAudioProcessorEditor::Page;

    struct Case
    {
        bool rackOn;
        Page page;
        bool setAside, pageShown;
    };

    // The rows run on one editor, so their order tests the changes as well: the second shows the
    // page, the third must hide it again, and the fourth sets it aside on the Sound page.
    const Case cases[] = {
        { false, Page::sound, false, false },     { true, Page::sound, false, true },
        { true, Page::pianoRoll, false, false },  { true, Page::sound, true, false },
        { false, Page::pianoRoll, false, false },
    };

    for (const auto& c : cases)
    {
        setRackOn (c.rackOn);
        editor->setEditorView (c.page);
        // Set in each round, since the fourth row's true would otherwise carry over into the
        // fifth.
        bridge().getRackStep().setRackPageSetAside (c.setAside);
        editor->runTimerTick();

        const auto where = juce::String (c.rackOn ? "rack on, " : "rack off, ")
                           + (c.page == Page::sound ? "Sound page" : "Piano Roll page")
                           + (c.setAside ? ", set aside" : "");
        EXPECT_EQ (page().isVisible(), c.pageShown) << where;

        if (c.pageShown)
        {
            // A visible page with an empty area would still show nothing, so its size is checked
            // too.
            EXPECT_FALSE (page().getBounds().isEmpty()) << where;
            EXPECT_TRUE (bridge().getRackStep().isHostedViewHiddenByRack()) << where;
            EXPECT_FALSE (hostedView()->isVisible()) << where;
        }
        else
        {
            // The rack has to let go of the hosted view whenever its page is not shown, also in
            // the third row, right after the second hid it.
            EXPECT_FALSE (bridge().getRackStep().isHostedViewHiddenByRack()) << where;
        }
    }
}

TEST_F (LoomworkRackStep, TurningTheRackOffBringsTheSynthViewBack)
{
    setRackOn (true);
    editor->setEditorView (VelmoraAudioProcessorEditor::Page::sound);
    editor->runTimerTick();
    ASSERT_TRUE (page().isVisible());

    // The picture changes only with the tick below, which must both hide the rack page and give
    // the hosted view back.
    setRackOn (false);
    editor->runTimerTick();

    EXPECT_FALSE (page().isVisible());
    EXPECT_FALSE (bridge().getRackStep().isHostedViewHiddenByRack());
    EXPECT_TRUE (hostedView()->isVisible());
}

TEST_F (LoomworkRackStep, ThePageSwitchNamesLoomworkWhileTheRackDrivesTheSound)
{
    // Stays on the Piano Roll page, so the label has to follow the rack flag even while the rack
    // page itself is not showing.
    editor->setEditorView (VelmoraAudioProcessorEditor::Page::pianoRoll);
    setRackOn (true);
    editor->runTimerTick();
    EXPECT_EQ (switchLabel(), "Loomwork");

    setRackOn (false);
    editor->runTimerTick();
    EXPECT_EQ (switchLabel(), "Sound");
}

TEST_F (LoomworkRackStep, TheGuideOpensOnceOnTheFirstShowingOfThePage)
{
    ASSERT_FALSE (getAppSettings().getBool ("rackGuideSeen"));
    editor->setEditorView (VelmoraAudioProcessorEditor::Page::sound);
    editor->runTimerTick();
    deliverPosted();
    // The Sound page is open but the rack is off. This must not use up the first showing, or the
    // count of 1 below would not be reached.
    EXPECT_EQ (guidesShown, 0) << "no guide while the rack is off";

    setRackOn (true);
    editor->runTimerTick();
    deliverPosted();
    EXPECT_EQ (guidesShown, 1);
    // The hook here only counts, so the setting is written without a real card having been shown.
    EXPECT_TRUE (getAppSettings().getBool ("rackGuideSeen"));

    // Hidden and shown again: the guide has been seen.
    editor->setEditorView (VelmoraAudioProcessorEditor::Page::pianoRoll);
    editor->setEditorView (VelmoraAudioProcessorEditor::Page::sound);
    editor->runTimerTick();
    deliverPosted();
    // Still 1: a second showing of the page does not ask for the guide again.
    EXPECT_EQ (guidesShown, 1);
}

TEST_F (LoomworkRackStep, ChoosingTheMainSynthOpensTheSynthPickerOnTheRackPage)
{
    setRackOn (true);
    editor->setEditorView (VelmoraAudioProcessorEditor::Page::sound);
    editor->runTimerTick();
    ASSERT_TRUE (page().isVisible());

    bridge().onChooseSynth();
    editor->runTimerTick();

    // The choice is made on the rack page itself, which is neither set aside nor hidden; its own
    // picker opens with a title for the main synth.
    EXPECT_FALSE (bridge().getRackStep().isRackPageSetAside());
    EXPECT_TRUE (page().isVisible());
    EXPECT_TRUE (page().getParamPicker().isVisible());
    EXPECT_EQ (page().getParamPicker().getTitle(), "Choose a synth for Loomwork");
}

namespace
{
// Gives these cases a suite of their own on RackEditorFixture, whose plugin factory can be told
// which synth crashed; LoomworkRackStep is built on the plain fixture.
struct LoomworkSkippedNotice : editortest::RackEditorFixture
{
};

// A Scrivet whose rack names a synth that closed the app the last time it loaded opens without it, and the window
// says so once, in a toast
TEST_F (LoomworkSkippedNotice, AScrivetWhoseRackSynthClosedTheAppLastTimeOpensWithoutItAndSaysSoOnce)
{
    // Set before the state is loaded, because the load is what consults the factory.
    factory.crashed.add ("Recorder");
    // One line without the XML header, because the text is placed inside the Layer element, where
    // a header would make the whole document unreadable to the parser.
    const auto plugin = racktest::describe ("Recorder")
                            .createXml()
                            ->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
    const auto root = juce::parseXML ("<Velmora><Loomwork on=\"1\"><Layer i=\"2\" copies=\"1\" zlo=\"0\" zhi=\"127\" "
                                      "gain=\"1.0\" out=\"0\" share=\"-1\">"
                                      + plugin + "</Layer></Loomwork></Velmora>");
    ASSERT_NE (root, nullptr);
    // Layer i="2" in the text is the layers[2] checked at the end.
    processor.loadRackState (*root);

    for (int i = 0; i < 5; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    // The first tick may show the toast and the second must not repeat it: the whole list is
    // compared, so two toasts would fail.
    editor->runTimerTick();
    editor->runTimerTick();
    EXPECT_EQ (toasts, juce::StringArray ("Loomwork skipped Recorder|It closed Velmora the last time it loaded, so "
                                          "this scrivet opened without it (it is kept in the rack - saving is safe). "
                                          "Reopen the scrivet, or load it again, to retry."));
    // The skipped layer is not in use, so the notice appears in place of a loaded layer, not
    // beside one.
    EXPECT_FALSE (processor.getRacks().getRackDocument().layers[2].inUse);
}
} // namespace
