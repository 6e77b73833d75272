#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::processor
{
class LoomworkActions;
}

namespace velmora::ui
{

class LoomworkInputCurve;
class LoomworkPage;
class LoomworkPageHost;
class VelmoraAudioProcessorEditor;

/**
    The layer inputs as the editor shows them: an input's menu, the curve editor of an input and the page's
    parameter picker for a learn. It answers the rack actions' input hooks; its menus show through the page's host
    (the bridge). Message thread.
*/
class LoomworkInputMenus final
{
public:
    LoomworkInputMenus (VelmoraAudioProcessorEditor&, LoomworkPage&, processor::LoomworkActions&, LoomworkPageHost&);
    ~LoomworkInputMenus();

    /** The menu of a layer input (LoomworkInputs::buildInputMenu), below a screen area. */
    void showInputMenu (int layer, int slot, int source, int routeType, juce::Rectangle<int> area);
    /** The open curve editor of a layer input. */
    LoomworkInputCurve* getInputCurve() const noexcept { return inputCurve.get(); }

private:
    void installHooks();

    VelmoraAudioProcessorEditor& editor;
    LoomworkPage& page;
    processor::LoomworkActions& actions;
    LoomworkPageHost& host;
    std::unique_ptr<LoomworkInputCurve> inputCurve;

    JUCE_DECLARE_NON_COPYABLE (LoomworkInputMenus)
};

} // namespace velmora::ui
