/*
 * Keeps undo and redo as two stacks of whole-kit XML snapshots. A caller takes a capture before a
 * gesture and hands it to commit afterwards; undo and redo then share step, which moves the kit
 * between the stacks.
 */
#include "ui/instruments/KitSliceHistory.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

std::unique_ptr<juce::XmlElement> KitSliceHistory::capture (const KitPlayer& kit)
{
    // No base folder: every sound is kept by its whole path
    return kit.writeKitDocument (juce::File());
}

void KitSliceHistory::commit (std::unique_ptr<juce::XmlElement> before, const KitPlayer& kit)
{
    if (before == nullptr)
        return;

    // A gesture that left the document unchanged adds no step and keeps the redo steps.
    if (const auto now = capture (kit); now != nullptr && now->isEquivalentTo (before.get(), false))
        return;

    undoSteps.push_back (std::move (before));
    redoSteps.clear();

    // A 17th step pushes out the oldest.
    if ((int) undoSteps.size() > maxSteps)
        undoSteps.erase (undoSteps.begin());
}

void KitSliceHistory::restore (KitPlayer& kit, const juce::XmlElement& state)
{
    kit.readKitDocument (state, juce::File());
}

bool KitSliceHistory::step (KitPlayer& kit, std::vector<std::unique_ptr<juce::XmlElement>>& from,
                            std::vector<std::unique_ptr<juce::XmlElement>>& to)
{
    if (from.empty())
        return false;

    auto state = std::move (from.back());
    from.pop_back();

    // The current kit must be captured before restore overwrites it, or the opposite direction
    // would have nothing to return to.
    if (auto now = capture (kit); now != nullptr)
        to.push_back (std::move (now));

    restore (kit, *state);
    return true;
}

bool KitSliceHistory::undo (KitPlayer& kit) { return step (kit, undoSteps, redoSteps); }

bool KitSliceHistory::redo (KitPlayer& kit) { return step (kit, redoSteps, undoSteps); }

} // namespace velmora::ui
