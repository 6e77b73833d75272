#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/UiNamespace.h"

namespace velmora::processor
{
class EditorSide;
} // namespace velmora::processor

namespace velmora::ui
{

/**
    The mixer panel that floats over the Piano Roll page: effect slots, generator slot and gains of the
    effect chain. This frame holds the editor side and the four mapping controls it can borrow; it draws
    nothing yet.
*/
class FxMixerPanel : public juce::Component
{
public:
    explicit FxMixerPanel (EditorSide& owner)
        : side (&owner)
    {
    }

    /** The size the editor gives the panel, in the window's logical units: 330 wide; 277 high plus 44 a row of
        effects, with one row while none is loaded.
    */
    int getPreferredWidth() const noexcept { return 330; }
    int getPreferredHeight() const noexcept { return 277 + 44 * getEffectRowCount(); }
    // The effect rows wait for the mixer's effect strips: until they show, one empty row
    int getEffectRowCount() const noexcept { return 1; }

    /** Lays out the four borrowed mapping controls (nothing while the slots are empty). */
    void layoutMappingControls() {}

    /** Gives the borrowed mapping controls back: clears their marks and empties the slots. */
    void releaseMappingControls()
    {
        for (auto*& slot : mappingSlots)
        {
            if (slot != nullptr)
                slot->getProperties().remove ("modalCard");
            slot = nullptr;
        }
        repaint();
    }

    EditorSide* side = nullptr;
    juce::Component* mappingSlots[4] {};

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxMixerPanel)
};

} // namespace velmora::ui
