// The window's tooltips with the real pointer on the display: the editor in a window on the desktop, the Sound page's
// synth browser listing one synth with an MPE guide, and the system's pointer moved onto its row. The window's own
// tooltip window comes up with the row's guide and the right-click note, painted as the look draws that text, and
// goes when the pointer leaves the list. The voice settings window, open beside it with a tooltip window of its own,
// shows no second copy.

#include "ui/editor/shell/EditorTestSupport.h"

#include "model/plugins/PluginListEntry.h"
#include "processor/hosting/PluginCatalog.h"
#include "processor/plugin/shell/SoundSources.h"
#include "support/DisplayInputLock.h"
#include "support/GuiTestHelpers.h"
#include "ui/editor/pages/SoundPage.h"
#include "ui/editor/voicepanel/VoiceCommands.h"
#include "ui/hosting/HostedPluginEditor.h"
#include "ui/hosting/HostedSynthBrowser.h"
#include "ui/hosting/SynthBrowserColumns.h"

namespace
{
using Editor = VelmoraAudioProcessorEditor;

struct EditorTooltip : editortest::EditorFixture
{
    std::unique_ptr<juce::DocumentWindow> window;

    void SetUp() override
    {
        editortest::EditorFixture::SetUp();
        getAppSettings().setBool ("showSynthQuickStart", false); // no set-up card over the Sound page
        getAppSettings().setBool ("mixerPanelOpen", false);
        editor->setSize (1400, 850);
        window = std::make_unique<juce::DocumentWindow> ("Velmora", juce::Colours::black, 0);
        window->setUsingNativeTitleBar (true);
        window->setContentNonOwned (editor.get(), true);
        window->setTopLeftPosition (60, 60);
    }

    void TearDown() override
    {
        if (window != nullptr)
            window->clearContentComponent();

        window.reset();
        editortest::EditorFixture::TearDown();
    }

    static bool pumpUntil (const std::function<bool()>& done, int timeoutMs = 10000)
    {
        for (int waited = 0; ! done() && waited < timeoutMs; waited += 20)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

        return done();
    }

    /** The editor's tooltip window: its one child of that type. */
    juce::TooltipWindow* tooltipWindow() const
    {
        for (auto* child : editor->getChildren())
            if (auto* tip = dynamic_cast<juce::TooltipWindow*> (child))
                return tip;

        return nullptr;
    }

    /** The browser's list that holds the synth, with the synth's row; null when no column lists it. */
    std::pair<SynthListBox*, int> rowOf (const juce::String& name)
    {
        auto& browser = editor->getSoundPage().hostedPluginEditor.getBrowser();

        for (auto* column :
             { &browser.mpeColumn, &browser.basicColumn, &browser.unknownColumn, &browser.notCompatibleColumn })
            for (int i = 0; i < column->list.entries.size(); ++i)
                if (column->list.entries[i].name == name)
                    return { &column->list, i };

        return { nullptr, -1 };
    }
};

TEST_F (EditorTooltip, RestingOnASynthRowShowsItsMpeGuideInTheWindowsTooltip)
{
    testsupport::DisplayInputLock input;
    ASSERT_TRUE (input.isHeld());

    auto* tip = tooltipWindow();
    ASSERT_NE (tip, nullptr) << "the window has no tooltip window";

    // One synth with a guide of two steps in the catalogue, shown on the Sound page
    PluginListEntry entry;
    entry.name = "Zorblax";
    entry.path = juce::File ("/nowhere/Zorblax.vst3");
    entry.notes = juce::String ("Turn on MPE in the settings") + juce::juce_wchar (0x1f) + "Set the bend range to 48";
    processor.getSoundSources().getPluginCatalog().deliverEntries ({ entry });
    editor->setEditorView (Editor::Page::sound);
    editor->getSoundPage().hostedPluginEditor.refreshSynthList();

    ASSERT_TRUE (testsupport::showInFront (*window));
    ASSERT_TRUE (pumpUntil ([this] { return editor->isShowing(); }));

    // The voice settings window, open beside it, has a tooltip window of its own, for its own controls only
    editor->getVoice().showVoiceSettingsDialog();
    ASSERT_NE (editor->getVoice().voicePanelState.voiceSettingsWindow, nullptr);
    const auto otherTipsShowing = []
    {
        int shown = 0;

        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            if (auto* other = dynamic_cast<juce::TooltipWindow*> (juce::Desktop::getInstance().getComponent (i)))
                shown += other->isVisible() ? 1 : 0;

        return shown;
    };

    const auto [list, row] = rowOf ("Zorblax");
    ASSERT_NE (list, nullptr) << "no column lists the synth";
    ASSERT_TRUE (list->isShowing());
    const auto expected = "MPE Guide: Turn on MPE in the settings; Set the bend range to 48"
                          "\n\nRight-click: move this synth to another column";

    // The pointer rests on the row's name, off its dot and badges
    const auto rowBounds = list->getRowBounds (row);
    const auto onRow = list->localPointToGlobal (juce::Point<float> (rowBounds.getX() + 30.0f, rowBounds.getCentreY()));
    juce::Desktop::setMousePosition (onRow.roundToInt() + juce::Point<int> (1, 0));
    juce::Desktop::setMousePosition (onRow.roundToInt());

    ASSERT_TRUE (pumpUntil ([tip] { return tip->isShowing(); })) << "resting on the row showed no tooltip";

    // It shows that text: its size and its picture are what the look makes of it
    auto& look = tip->getLookAndFeel();
    const auto wanted = look.getTooltipBounds (expected, {}, editor->getLocalBounds());
    EXPECT_EQ (tip->getWidth(), wanted.getWidth());
    EXPECT_EQ (tip->getHeight(), wanted.getHeight());
    juce::Image drawn (juce::Image::ARGB, tip->getWidth(), tip->getHeight(), true);
    {
        juce::Graphics g (drawn);
        look.drawTooltip (g, expected, tip->getWidth(), tip->getHeight());
    }
    EXPECT_EQ (testsupport::differingPixels (testsupport::paintComponent (*tip), drawn), 0)
        << "the tooltip shows another text";
    EXPECT_EQ (otherTipsShowing(), 0) << "the synth's guide shows twice";
    EXPECT_TRUE (tip->getBounds().intersects (editor->getLocalArea (list, rowBounds.toNearestInt()).expanded (40)))
        << "the tooltip is not at the pointer";

    // Leaving the list takes it away
    auto* column = list->findParentComponentOfClass<TierPanel>();
    ASSERT_NE (column, nullptr);
    juce::Desktop::setMousePosition (column->localPointToGlobal (juce::Point<int> (column->getWidth() / 2, 6)));
    EXPECT_TRUE (pumpUntil ([tip] { return ! tip->isVisible(); })) << "the tooltip stayed after the pointer left";
}

} // namespace
