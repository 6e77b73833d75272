#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::processor
{
class EditorSide;
class FxChain;
class MidiGeneratorSlot;
} // namespace velmora::processor

namespace velmora::ui
{

class GenFloatWindow;

/**
    The mixer panel that floats over the Piano Roll page: effect slots, generator slot and gains of the
    effect chain. It holds the editor side, the four mapping controls it can borrow, each effect slot's editor
    (docked in a frame on the panel, or floating in a window of its own), the MIDI generator's editor and window,
    one file chooser and the one-line notice it shows for 12 seconds. It registers with the chain for the
    missing-plug-in notice and the closing of slots, and with the generator slot for its unloading.

    The loads, menus, pickers and windows are the panel's callbacks (FxMixerCallbacks.cpp, FxMixerPanelEditors.cpp; the frames and windows in FxEditorWindows.h).
    Message thread only.
*/
class FxMixerPanel : public juce::Component
{
public:
    class FxEditorFrame;
    class FxEditorWindow;
    class FxFloatHost;

    /** Deletes an editor (a plug-in's or a plain component) behind its plug-in's crash guard. */
    struct EditorDeleter
    {
        void operator() (juce::Component* editor) const noexcept;
    };
    using EditorPtr = std::unique_ptr<juce::Component, EditorDeleter>;

    explicit FxMixerPanel (EditorSide& owner);
    ~FxMixerPanel() override;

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

    static constexpr int numSlots = 4;

    /** True for an effect slot's index, 0 to 3. */
    static bool isSlotIndex (int slot) noexcept { return slot >= 0 && slot < numSlots; }
    static constexpr juce::uint32 noticeMilliseconds = 12000;

    //==============================================================================
    // Loads (FxMixerCallbacks.cpp)
    /** Loads the file into effect slot s; when it ends the latency is reported and, on success, the editor opens. */
    void loadEffect (int slot, const juce::String& path);
    /** Loads the file as the MIDI generator; when it ends its window shows, or the notice tells of the failure. */
    void loadMidiGenerator (const juce::String& path);
    void effectLoaded (bool ok, int slot);
    void generatorLoaded (const juce::String& name);

    /** What a picker does with a chosen plug-in file and with its "Browse..." entry. */
    struct PickerActions
    {
        juce::String title;
        int slot = -1; ///< the effect slot, -1 the generator
        std::function<void (const juce::File&)> pick;
        std::function<void()> browse;
    };
    PickerActions makeEffectPickerActions (int slot);
    PickerActions makeGeneratorPickerActions();
    /** Opens the picker that replaces slot s's effect (its actions are currentPicker). */
    void showEffectPicker (int slot);
    /** Opens the picker titled "MIDI generators" of the generator slot. */
    void showGeneratorPicker();
    /** The file chooser of a picker's "Browse...": one at a time, a new one replacing the one before. */
    void launchPluginChooser (const juce::String& title, std::function<void (const juce::String& path)> onChosen);

    //==============================================================================
    // Menus (FxMixerCallbacks.cpp): as data, so that tests read them; id 0 is a separator
    struct MenuItem
    {
        int id = 0;
        juce::String text;
        bool enabled = true;
    };
    std::vector<MenuItem> getSlotMenuItems (int slot) const;
    static std::vector<MenuItem> getMixMenuItems();
    void showSlotMenu (int slot);
    void showMixMenu (int slot);
    void slotMenuResult (int id, int slot);
    void automateMixResult (int id, int slot);

    //==============================================================================
    // Effect editor frames and windows, the generator's window (FxMixerPanelEditors.cpp; the classes in
    // FxEditorWindows.h)
    /** Brings slot s's docked or floating editor to the front, or makes its plug-in's editor and docks it. */
    void openEffectEditor (int slot);
    /** Puts an editor of slot s into a new docked frame where it covers the least of the host's larger children (the
        frame before is deleted); without a host or a plug-in the editor is deleted. */
    void dockEditor (int slot, EditorPtr editor);
    /** Moves slot s's docked editor into a floating window (pinned, at least 220 units wide). */
    void floatEditor (int slot);
    /** Moves slot s's floating editor back into a docked frame, or deletes it when the slot lost its plug-in. */
    void redockEditor (int slot);
    void deleteFloatWindow (int slot);
    void deleteDockedFrame (int slot);
    /** PINNED / AUTO of slot s's floating window: whether it stays above all windows. */
    void setFloatWindowPinned (int slot, bool pinned);
    /** Slots a and b changed places: their frames and windows follow their plug-ins. */
    void swapSlotWindows (int a, int b);
    /** Shows the loaded generator's window, made with its editor, or brings it to the front. */
    void showGeneratorWindow();
    void deleteGeneratorWindow();
    /** The generator unloaded: its window and its editor are deleted. */
    void dropGeneratorEditor();

    /** True when slot s (0..3) holds a plug-in that takes MIDI; the setter changes only a loaded slot. */
    bool slotReceivesMidi (int slot) const;
    void setSlotReceivesMidi (int slot, bool on);

    /** The slot whose docked frame or float window that is (they follow their effects when slots move); -1 none. */
    int slotOfFrame (const juce::Component* frame) const noexcept;
    int slotOfWindow (const juce::Component* window) const noexcept;

    /** Runs a step on the message thread later, when the panel still exists (a button's handler may not delete
        the button it belongs to). */
    static void post (FxMixerPanel& panel, std::function<void (FxMixerPanel&)> step);

    FxEditorFrame* getDockedFrame (int slot) const;
    FxEditorWindow* getFloatWindow (int slot) const;
    GenFloatWindow* getGeneratorWindow() const noexcept { return generatorWindow.get(); }
    juce::Component* getGeneratorEditor() const noexcept { return generatorEditor.get(); }
    /** Where docked effect editors float (the editor's content); when unset or hidden, the panel's parent. */
    juce::Component::SafePointer<juce::Component> editorHost;
    /** The component docked frames go into now: editorHost while it shows, else the panel's parent (or null). */
    juce::Component* getDockHost() const;
    // End of the effect editor frames and windows

    //==============================================================================
    // The notice
    /** "Slot n: <name or effect> not found - kept, will re-save". */
    static juce::String missingSlotNotice (int slot, const juce::String& name);
    void setNotice (const juce::String& text);
    const juce::String& getNoticeText() const noexcept { return noticeText; }
    juce::uint32 getNoticeTime() const noexcept { return noticeTime; }
    bool isNoticeShowing (juce::uint32 now) const noexcept
    {
        return noticeText.isNotEmpty() && now - noticeTime < noticeMilliseconds;
    }

    //==============================================================================
    EditorSide* side = nullptr;
    juce::Component* mappingSlots[4] {};

    /** Called with a host parameter and its label after "Automate Mix in Expression Lane" mapped it. */
    std::function<void (int parameterIndex, const juce::String& label)> onAutomateParameter;

    /** How the panel's choosers are launched (the editor's chooser service, in open mode with files and folders
        selectable): the title, the pattern and what to call with the chosen file (an empty File when dismissed).
        When not set, the panel's own chooser. */
    std::function<void (const juce::String& title, const juce::String& pattern,
                        std::function<void (const juce::File&)>)>
        launchChooser;

    /** The actions of the picker last opened (the picker's popup waits for the mixer's slot rows). */
    PickerActions currentPicker;

private:
    processor::FxChain& chain() const;
    processor::MidiGeneratorSlot& generator() const;
    bool isSlotLoaded (int slot) const;

    std::array<std::unique_ptr<FxEditorFrame>, numSlots> dockedFrames;
    std::array<std::unique_ptr<FxEditorWindow>, numSlots> floatWindows;
    std::unique_ptr<GenFloatWindow> generatorWindow;
    EditorPtr generatorEditor;
    std::unique_ptr<juce::FileChooser> chooser;
    juce::String noticeText;
    juce::uint32 noticeTime = 0;

    JUCE_DECLARE_WEAK_REFERENCEABLE (FxMixerPanel)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxMixerPanel)
};

} // namespace velmora::ui
