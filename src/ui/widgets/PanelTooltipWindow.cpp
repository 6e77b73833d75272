/*
 * Marks the owner with a property for as long as the window lives, and shows a control's tip only
 * if the nearest marked component above it is that owner.
 */
#include "ui/widgets/PanelTooltipWindow.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The property that marks a component whose controls' tips its own tooltip window shows. */
const juce::Identifier ownsTooltipsProperty ("velmoraOwnsTooltips");
} // namespace

PanelTooltipWindow::PanelTooltipWindow (juce::Component& ownerToUse, int delayMs, juce::Component* parent)
    : juce::TooltipWindow (parent, delayMs)
    , owner (ownerToUse)
{
    owner.getProperties().set (ownsTooltipsProperty, true);
}

// The owner must outlive this window. The mark is a flag, not a count, so an owner takes one such
// window.
PanelTooltipWindow::~PanelTooltipWindow() { owner.getProperties().remove (ownsTooltipsProperty); }

juce::String PanelTooltipWindow::getTipFor (juce::Component& control)
{
    return findTipOwner (control) == &owner ? juce::TooltipWindow::getTipFor (control) : juce::String();
}

const juce::Component* PanelTooltipWindow::findTipOwner (const juce::Component& control)
{
    for (auto* c = &control; c != nullptr; c = c->getParentComponent())
        if (c->getProperties().contains (ownsTooltipsProperty))
            return c;

    return nullptr;
}

} // namespace velmora::ui
