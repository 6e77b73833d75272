#pragma once

#include "processor/rack/page/LoomworkMenu.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::processor
{
class LoomworkActions;
}

namespace velmora::ui
{

class LoomworkEffectWindows;
class LoomworkPage;
class LoomworkPageHost;
class VelmoraAudioProcessorEditor;

/**
    The rack page's effects as the editor shows them: the effect search in the page's picker, an effect's menu and
    the effects' own windows. It answers the rack actions' and the module actions' effect hooks; its menus show
    through the page's host (the bridge), so a test answers them there. Message thread.
*/
class LoomworkEffectMenus final
{
public:
    LoomworkEffectMenus (VelmoraAudioProcessorEditor&, LoomworkPage&, processor::LoomworkActions&, LoomworkPageHost&);
    ~LoomworkEffectMenus();

    /** The effect search titled by where the pick goes (a layer 0..7 in use, a bus 100..116), which inserts it. */
    void describeEffectSlot (int target, int slot, bool perNote);
    /** The page's picker over the catalogue's effects; a pick hands its plug-in file on. */
    void showEffectSearch (const juce::String& title, std::function<void (const juce::String& path)> onPick);
    void showEffectMenu (int target, int index, juce::Rectangle<int> area);
    /** Opens or raises an insert effect's window; "This effect has no window" when its plug-in has no editor. */
    void openInsertEffectWindow (int target, int index);
    /** The same for an effect card of the rack graph (its node path); false when the path names no effect. */
    bool openNodeEffectWindow (const juce::String& nodePath);
    LoomworkEffectWindows& getEffectWindows() noexcept { return *windows; }

private:
    void installHooks();

    VelmoraAudioProcessorEditor& editor;
    LoomworkPage& page;
    processor::LoomworkActions& actions;
    LoomworkPageHost& host;
    std::unique_ptr<LoomworkEffectWindows> windows;

    JUCE_DECLARE_WEAK_REFERENCEABLE (LoomworkEffectMenus)
    JUCE_DECLARE_NON_COPYABLE (LoomworkEffectMenus)
};

} // namespace velmora::ui
