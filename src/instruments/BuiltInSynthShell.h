#pragma once

#include "BuiltInInstrumentPanels.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

/**
    The Sound page's shell for the built-in instruments: one tab per instrument (0 synth, 1 sampler,
    2 SoundFont loader, 3 kit), showing only the selected panel. Detached, the panels leave the shell
    for a window of their own.
*/
class BuiltInSynthShell : public juce::Component
{
public:
    BuiltInSynthShell (BuiltInSynthPanel& synth, BuiltInSamplerPanel& sampler, BuiltInSoundFontPanel& soundFont,
                       BuiltInKitPanel& kit);

    void showSynthTab() { showTab (0); }
    void showSamplerTab() { showTab (1); }
    void showSoundFontTab() { showTab (2); }
    void showKitTab() { showTab (3); }

    int getCurrentTab() const noexcept { return currentTab; }

    /** Takes the panels out of the shell (true) or puts them back (false). */
    void setDetached (bool shouldBeDetached);
    bool isDetached() const noexcept { return detached; }

    /** The panel of a tab (0..3). */
    juce::Component& getPanel (int tab) const noexcept { return *panels[(size_t) juce::jlimit (0, 3, tab)]; }

    void resized() override;

private:
    void showTab (int tab);
    void updatePanelVisibility();

    std::array<juce::Component*, 4> panels;
    int currentTab = 0;
    bool detached = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BuiltInSynthShell)
};
