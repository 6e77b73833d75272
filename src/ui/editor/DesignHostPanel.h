#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class PianoRollEditor;

/**
    A floating panel that lifts the roll's Design modal out of the canvas. The editor builds it with
    the roll and shows it from its menus; this frame only holds the roll and its close callback.
*/
class DesignHostPanel : public juce::Component
{
public:
    explicit DesignHostPanel (PianoRollEditor& rollToHost)
        : roll (&rollToHost)
    {
    }

    std::function<void()> onClose;
    PianoRollEditor* roll = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DesignHostPanel)
};

} // namespace velmora::ui
