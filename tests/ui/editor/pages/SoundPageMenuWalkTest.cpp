// The Sound page's synth menu, item by item: each enabled pick switches the instrument, opens the chooser or the
// scan prompt, loads a detected synth, or says why it cannot act now.

#include "ui/editor/pages/SoundPage.h"
#include "ui/editor/shell/EditorTestSupport.h"

#include "processor/hosting/PluginCatalog.h"
#include "processor/plugin/shell/SoundSources.h"

using namespace velmora::ui;

using namespace editortest;

namespace soundpagemenuwalktest
{
namespace
{
using Source = VelmoraAudioProcessor::InstrumentSource;

struct SoundPageMenuWalk : EditorFixture
{
    HostedPluginEditor& view()
    {
        for (auto* child : editor->getSoundPage().getChildren())
            if (auto* found = dynamic_cast<HostedPluginEditor*> (child))
                return *found;

        throw std::runtime_error ("no hosted view");
    }

    /** What a pick can leave behind, to compare before and after it. */
    struct Trace
    {
        Source source;
        size_t choosers;
        int toasts;
        bool prompt, placeholder;

        bool operator== (const Trace& o) const
        {
            return source == o.source && choosers == o.choosers && toasts == o.toasts && prompt == o.prompt
                   && placeholder == o.placeholder;
        }
    };

    Trace trace()
    {
        return { processor.getSoundSources().getInstrumentSource(), choosers.size(), toasts.size(),
                 view().getScanStatus().getDeepScanPrompt() != nullptr, view().showsPlaceholder() };
    }

    /** Back to the built-in synth, with no prompt and no loading screen. */
    void resetPage()
    {
        editor->getSoundPage().handleSynthMenuResult (50);

        if (auto* prompt = view().getScanStatus().getDeepScanPrompt())
            view().removeChildComponent (prompt);

        view().setPlaceholder (0, {});
    }
};
} // namespace

TEST_F (SoundPageMenuWalk, EveryEnabledItemAnswers)
{
    PluginListEntry entry;
    entry.name = "Walk Synth";
    entry.path = juce::File ("/nonexistent/Synths/Walk Synth.vst3");
    processor.getSoundSources().getPluginCatalog().deliverEntries ({ entry });
    nextChoice = juce::File(); // the chooser is dismissed: opening it is the answer

    const auto menu = editor->getSoundPage().buildSynthMenu();
    int walked = 0;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();

        if (item.itemID == 0 || ! item.isEnabled || item.text.startsWith (juce::CharPointer_UTF8 ("\xe2\x9c\x93")))
            continue; // a header, separator, or the instrument in use

        resetPage();
        const auto before = trace();
        editor->getSoundPage().handleSynthMenuResult (item.itemID);
        EXPECT_FALSE (trace() == before) << "item " << item.itemID << " \"" << item.text << "\" did nothing";
        ++walked;
    }

    ::testing::Test::RecordProperty ("walked", walked);
    EXPECT_EQ (walked, 6) << "three other instruments, Browse, the detected synth, the scan";
}

TEST_F (SoundPageMenuWalk, TheScanItemSaysSoWhileAScanRuns)
{
    view().startPluginScan (false);
    ASSERT_TRUE (view().getScanStatus().isQuickScanRunning());

    editor->getSoundPage().handleSynthMenuResult (3);
    EXPECT_EQ (view().getScanStatus().getDeepScanPrompt(), nullptr);
    EXPECT_EQ (toasts,
               juce::StringArray ({ "A plug-in scan is running|Scan for all plug-ins again when it has finished." }));

    for (int i = 0; i < 500 && view().getScanStatus().isQuickScanRunning(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
}
} // namespace soundpagemenuwalktest
