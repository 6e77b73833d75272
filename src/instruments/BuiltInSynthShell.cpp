/*
 * Shows one of four panels it does not own, each filling the whole shell. While detached, layout
 * and visibility calls leave the panels alone, and only the chosen tab is remembered.
 */
#include "BuiltInSynthShell.h"

BuiltInSynthShell::BuiltInSynthShell (BuiltInSynthPanel& synth, BuiltInSamplerPanel& sampler,
                                      BuiltInSoundFontPanel& soundFont, BuiltInKitPanel& kit)
    : panels { { &synth, &sampler, &soundFont, &kit } }
{
    for (auto* panel : panels)
        addChildComponent (panel);

    updatePanelVisibility();
}

void BuiltInSynthShell::showTab (int tab)
{
    currentTab = juce::jlimit (0, 3, tab);
    updatePanelVisibility();
    setVisible (true);
    resized();
    repaint();
}

void BuiltInSynthShell::setDetached (bool shouldBeDetached)
{
    if (detached == shouldBeDetached)
        return;

    detached = shouldBeDetached;

    for (auto* panel : panels)
    {
        if (detached)
            removeChildComponent (panel);
        else
            addChildComponent (panel);
    }

    // Needed after putting panels back, because addChildComponent leaves their visibility as it
    // was, and a tab may have been chosen meanwhile.
    updatePanelVisibility();
    resized();
    repaint();
}

void BuiltInSynthShell::updatePanelVisibility()
{
    if (detached)
        return;

    for (size_t i = 0; i < panels.size(); ++i)
        panels[i]->setVisible ((int) i == currentTab);
}

void BuiltInSynthShell::resized()
{
    if (detached)
        return;

    // Hidden panels are sized too, ready for the next tab change.
    for (auto* panel : panels)
        panel->setBounds (getLocalBounds());
}
