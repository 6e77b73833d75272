/*
 * Keeps the mixer's editor windows in two arrays of owning pointers indexed by slot, so replacing
 * or clearing an entry deletes its window. Slot numbers pass FxMixerPanel::isSlotIndex before they
 * index an array. The picker popup is only watched, through a SafePointer, and is therefore
 * dismissed and not deleted here.
 */
#include "ui/hosting/MixerEditorWindows.h"

#include "ui/hosting/FxEditorWindows.h"
#include "ui/hosting/FxPickerPopup.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

MixerEditorWindows::MixerEditorWindows() = default;

MixerEditorWindows::~MixerEditorWindows() { closeAll(); }

MixerEditorWindows::Frame* MixerEditorWindows::getFrame (int slot) const noexcept
{
    return FxMixerPanel::isSlotIndex (slot) ? dockedFrames[(size_t) slot].get() : nullptr;
}

MixerEditorWindows::Window* MixerEditorWindows::getWindow (int slot) const noexcept
{
    return FxMixerPanel::isSlotIndex (slot) ? floatWindows[(size_t) slot].get() : nullptr;
}

void MixerEditorWindows::setFrame (int slot, std::unique_ptr<Frame> frame)
{
    if (FxMixerPanel::isSlotIndex (slot))
        dockedFrames[(size_t) slot] = std::move (frame);
}

void MixerEditorWindows::setWindow (int slot, std::unique_ptr<Window> window)
{
    if (FxMixerPanel::isSlotIndex (slot))
        floatWindows[(size_t) slot] = std::move (window);
}

int MixerEditorWindows::slotOfFrame (const juce::Component* frame) const noexcept
{
    // Empty slots hold null, so without the null test a null frame would match the first empty
    // slot instead of giving -1.
    for (int i = 0; i < numSlots; ++i)
        if (frame != nullptr && dockedFrames[(size_t) i].get() == frame)
            return i;

    return -1;
}

int MixerEditorWindows::slotOfWindow (const juce::Component* window) const noexcept
{
    for (int i = 0; i < numSlots; ++i)
        if (window != nullptr && floatWindows[(size_t) i].get() == window)
            return i;

    return -1;
}

void MixerEditorWindows::swapSlots (int a, int b) noexcept
{
    if (! FxMixerPanel::isSlotIndex (a) || ! FxMixerPanel::isSlotIndex (b) || a == b)
        return;

    // Only the pointers trade places; the windows themselves stay alive at the same addresses.
    // After swapping 0 and 2, slotOfWindow gives 2 for the window that was in slot 0.
    std::swap (floatWindows[(size_t) a], floatWindows[(size_t) b]);
    std::swap (dockedFrames[(size_t) a], dockedFrames[(size_t) b]);
}

std::vector<juce::Rectangle<int>> MixerEditorWindows::dockObstacles (const juce::Component& host,
                                                                     const juce::Component* frame)
{
    std::vector<juce::Rectangle<int>> obstacles;

    // Both sizes must be reached: a visible child of 400 x 119 is ignored. The bounds are in the
    // host's coordinates.
    for (auto* child : host.getChildren())
        if (child->isVisible() && child != frame && child->getWidth() >= 160 && child->getHeight() >= 120)
            obstacles.push_back (child->getBounds());

    return obstacles;
}

void MixerEditorWindows::setGeneratorWindow (std::unique_ptr<GenFloatWindow> window)
{
    generatorWindow = std::move (window);
}

void MixerEditorWindows::setGeneratorEditor (FxMixerPanel::EditorPtr editor) { generatorEditor = std::move (editor); }

void MixerEditorWindows::dismissPicker()
{
    // The cast gives null when no popup was set, when it has already been deleted or when it is
    // another kind of component; each case does nothing.
    if (auto* popup = dynamic_cast<FxMixerPanel::FxPickerPopup*> (pickerPopup.getComponent()))
        popup->dismiss();
}

juce::FileChooser& MixerEditorWindows::makeChooser (const juce::String& title, const juce::String& pattern)
{
    // The chooser is a member so that it outlives this call; the returned reference holds until
    // the next makeChooser or the end of this object.
    chooser = std::make_unique<juce::FileChooser> (title, juce::File(), pattern);
    return *chooser;
}

void MixerEditorWindows::closeAll()
{
    // Resetting an empty pointer does nothing, so the destructor can run this again after an
    // explicit call.
    dismissPicker();
    generatorWindow.reset();
    generatorEditor.reset();

    for (auto& window : floatWindows)
        window.reset();

    for (auto& frame : dockedFrames)
        frame.reset();
}

} // namespace velmora::ui
