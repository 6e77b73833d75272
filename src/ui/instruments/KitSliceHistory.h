#pragma once

#include "engine/instruments/sampler/KitPlayer.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace velmora::ui
{
using velmora::engine::KitPlayer;

/** The undo steps of the kit's slicing. Each step holds the whole kit as a kit document, as it was before one
    slicing gesture (a new sound sliced, AUTO, EVEN, RANDOM, a cut added or removed), so an undo brings back the
    pads the slices replaced, their sounds and the slice source as they were. Message thread.
*/
class KitSliceHistory
{
public:
    static constexpr int maxSteps = 16;

    /** The kit as it is now, kept for a gesture that is about to change it. */
    static std::unique_ptr<juce::XmlElement> capture (const KitPlayer& kit);

    /** After a gesture: keeps the kit as it was before it as one undo step, unless the gesture changed nothing, and
        forgets the steps that were undone.
    */
    void commit (std::unique_ptr<juce::XmlElement> before, const KitPlayer& kit);

    bool canUndo() const noexcept { return ! undoSteps.empty(); }
    bool canRedo() const noexcept { return ! redoSteps.empty(); }

    /** Puts the kit back as it was before the newest step (or as the newest undone step left it); false when there
        is no such step.
    */
    bool undo (KitPlayer& kit);
    bool redo (KitPlayer& kit);

    /** Puts the kit back as captured without keeping a step (a gesture given up half-way). */
    static void restore (KitPlayer& kit, const juce::XmlElement& state);

private:
    static bool step (KitPlayer& kit, std::vector<std::unique_ptr<juce::XmlElement>>& from,
                      std::vector<std::unique_ptr<juce::XmlElement>>& to);

    std::vector<std::unique_ptr<juce::XmlElement>> undoSteps, redoSteps;
};

} // namespace velmora::ui
