#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    A tooltip window that belongs to one component (a window, a panel or the whole editor) and shows the tips of that
    component's own controls. A control's tips belong to the nearest of its parents (itself included) that has a
    tooltip window of this kind, so a panel with its own tooltip window and its own look keeps its tips to itself
    even inside the editor, and the editor's tips never show twice while such a panel is open. Message thread only.
*/
class PanelTooltipWindow : public juce::TooltipWindow
{
public:
    /** The window for the owner's controls, shown after delayMs; as a child of parent, or on the desktop without. */
    PanelTooltipWindow (juce::Component& owner, int delayMs, juce::Component* parent = nullptr);
    ~PanelTooltipWindow() override;

    /** The control's tip when it belongs to this window's owner, else nothing. */
    juce::String getTipFor (juce::Component& control) override;

    /** The component whose tooltip window shows the control's tips: its nearest owner, or null when it has none. */
    static const juce::Component* findTipOwner (const juce::Component& control);

private:
    juce::Component& owner;

    JUCE_DECLARE_NON_COPYABLE (PanelTooltipWindow)
};

} // namespace velmora::ui
