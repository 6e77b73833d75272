#pragma once

#include "ui/hosting/FxMixerPanel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    What the mixer panel keeps of the windows it opens: one docked frame or one floating window per effect slot (an
    editor lives in exactly one of them), the MIDI generator's editor and window, the picker popup on screen with the
    actions of the picker last opened, and the file chooser of a picker's "Browse...". The panel owns one and does the
    work in its operations (FxMixerPanelEditors.cpp, FxMixerPanelCommands.cpp, FxMixerCallbacks.cpp); this part holds
    the state: storing replaces (and deletes) what a place held, and the slots' entries move together when slots
    change places. Message thread only.
*/
class MixerEditorWindows
{
public:
    using Frame = FxMixerPanel::FxEditorFrame;
    using Window = FxMixerPanel::FxEditorWindow;
    static constexpr int numSlots = FxMixerPanel::numSlots;

    MixerEditorWindows();
    /** closeAll. */
    ~MixerEditorWindows();

    /** Slot s's docked frame or floating window; null for none or a slot outside 0..3. */
    Frame* getFrame (int slot) const noexcept;
    Window* getWindow (int slot) const noexcept;
    /** Stores slot s's frame or window, deleting the one it replaces (null: just deletes it); nothing outside 0..3
        (what was given is deleted). */
    void setFrame (int slot, std::unique_ptr<Frame> frame);
    void setWindow (int slot, std::unique_ptr<Window> window);
    /** The slot whose docked frame or floating window that is; -1 none. */
    int slotOfFrame (const juce::Component* frame) const noexcept;
    int slotOfWindow (const juce::Component* window) const noexcept;
    /** Slots a and b changed places: their frames and windows swap with them. */
    void swapSlots (int a, int b) noexcept;

    /** What a docked frame placed in the host must avoid: the bounds of the host's visible children at least
        160 x 120 (the pages, panels and other frames; buttons and strips are ignored), except the frame itself. */
    static std::vector<juce::Rectangle<int>> dockObstacles (const juce::Component& host, const juce::Component* frame);

    GenFloatWindow* getGeneratorWindow() const noexcept { return generatorWindow.get(); }
    void setGeneratorWindow (std::unique_ptr<GenFloatWindow> window);
    juce::Component* getGeneratorEditor() const noexcept { return generatorEditor.get(); }
    void setGeneratorEditor (FxMixerPanel::EditorPtr editor);

    /** The actions of the picker last opened. */
    const FxMixerPanel::PickerActions& getPicker() const noexcept { return picker; }
    void setPicker (FxMixerPanel::PickerActions actions) { picker = std::move (actions); }
    /** The picker popup on screen (its call-out box owns it), null when none. */
    juce::Component* getPickerPopup() const noexcept { return pickerPopup.getComponent(); }
    void setPickerPopup (juce::Component* popup) { pickerPopup = popup; }
    /** Closes the picker on screen, if any (its box deletes it later). */
    void dismissPicker();

    /** A new file chooser, replacing (and deleting) the one before. */
    juce::FileChooser& makeChooser (const juce::String& title, const juce::String& pattern);

    /** Dismisses the picker and deletes the generator's window and editor, then the floating windows, then the docked
        frames (each with the editor it holds). */
    void closeAll();

private:
    std::array<std::unique_ptr<Frame>, numSlots> dockedFrames;
    std::array<std::unique_ptr<Window>, numSlots> floatWindows;
    std::unique_ptr<GenFloatWindow> generatorWindow;
    FxMixerPanel::EditorPtr generatorEditor;
    FxMixerPanel::PickerActions picker;
    juce::Component::SafePointer<juce::Component> pickerPopup;
    std::unique_ptr<juce::FileChooser> chooser;

    JUCE_DECLARE_NON_COPYABLE (MixerEditorWindows)
};

} // namespace velmora::ui
