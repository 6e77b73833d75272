#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "ui/hosting/MixerDragState.h"
#include "ui/hosting/MixerMeterState.h"
#include "ui/hosting/MixerNotice.h"
#include "ui/hosting/MixerPanelLayout.h"

#include "ui/UiNamespace.h"

namespace velmora::model
{
struct PluginListEntry;
} // namespace velmora::model

namespace velmora::processor
{
class EditorSide;
class FxChain;
class MidiGeneratorSlot;
} // namespace velmora::processor

namespace velmora::ui
{

class GenFloatWindow;
class MixerEditorWindows;

/**
    The mixer panel that floats over the Piano Roll page: effect slots, generator slot and gains of the
    effect chain. It holds the editor side, the four mapping controls it can borrow, each effect slot's editor
    (docked in a frame on the panel, or floating in a window of its own), the MIDI generator's editor and window,
    one file chooser and the one-line notice it shows for 12 seconds. It registers with the chain for the
    missing-plug-in notice and the closing of slots, and with the generator slot for its unloading.

    The loads, menus, pickers and windows are the panel's own handlers (FxMixerCallbacks.cpp, FxMixerPanelEditors.cpp; the frames and windows in FxEditorWindows.h).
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

    static constexpr int numSlots = 4;

    //==============================================================================
    // Size, layout and hosted card (FxMixerPanelLayout.cpp). Lengths are in the editor's logical units: the editor's
    // content scale (the UI scale) turns them into screen pixels, so the panel's own unit s is 1 inside the editor
    // and in its floating window alike (MixerPage draws it at the editor's scale there).
    /** 330 s. */
    int getPreferredWidth() const noexcept;
    /** s x (247 + 44 x effect rows) + 30 x the unit stored at the last layout, plus s x (2 + 28 x rows) when
        getSourceRows is set (its rows as it returns them now): 321 with nothing loaded and no rows. */
    int getPreferredHeight() const;
    /** The effect rows shown, 1..4: the highest loaded slot + 2 (at most 4), 1 with none; an empty "+ Add effect"
        row always follows the last loaded slot until all four show. */
    int getEffectRowCount() const noexcept;

    /** Places the four borrowed mapping controls on the AUTOMATION row: the help button, the parameter box, the
        clear button and the learn button, as wide as its longest caption needs (FxMixerPanelCommands.cpp). */
    void layoutMappingControls();
    /** Gives the borrowed card back: each control loses its "modalCard" mark and repaints, the slots empty. */
    void releaseHostedCard();

    /** Computes every rectangle for the current size, rack rows and effect rows. */
    void updateLayout();
    const MixerPanelLayout& getLayout() const noexcept { return layout; }
    /** The rectangles for the panel as it is now (panel coordinates); a slot not shown or outside 0..3 is empty. */
    juce::Rectangle<float> getMappingRowArea() const;
    juce::Rectangle<float> getGeneratorStripArea() const;
    juce::Rectangle<float> getSlotArea (int slot) const;
    juce::Rectangle<float> getSlotGainBarArea (int slot) const;
    juce::Rectangle<float> getMasterMeterArea() const;
    juce::Rectangle<float> getChainHeaderArea() const;
    /** The master meter's bars and clip light (not its scale, which never changes): all that an idle tick repaints. */
    juce::Rectangle<int> getMeterRepaintArea() const;
    /** Fetches the rack rows again through getSourceRows, lays out, tells onLayoutChanged when their number
        changed, and repaints. */
    void refreshSources();

    /** One rack layer's row. */
    struct SourceRow
    {
        int id = 0;
        juce::String name;
        juce::uint32 colour = 0xff94a3b8;
        float gain = 1.0f;
        float level = 0.0f;
        bool muted = false;
    };
    const std::vector<SourceRow>& getSourceRowsShown() const noexcept { return sourceRows; }

    /** What the panel asks of its owner (assigned by the owner). */
    struct Callbacks
    {
        /** What the owner hears of: the close button; a press on the source's name; the header dragged (the new
            top-left) and let go; a rack row's gain (row id, linear) and mute toggle; the wanted size changed. */
        std::function<void()> onClose, onSourceClicked, onLayoutChanged;
        std::function<void (juce::Point<int>)> onMoved, onMoveEnded;
        std::function<void (int rowId, float gain)> onSourceRowGain;
        std::function<void (int rowId)> onSourceRowMute;
        /** The rack layers to show; not set, no rows. */
        std::function<std::vector<SourceRow>()> getSourceRows;
        /** The learn glow's level, set by the editor: negative for no glow. */
        std::function<float()> getLearnFlash;

        /** Called with a host parameter and its label after "Automate Mix in Expression Lane" mapped it. */
        std::function<void (int parameterIndex, const juce::String& label)> onAutomateParameter;

        /** How the panel's choosers are launched (the editor's chooser service, in open mode with files and folders
            selectable): the title, the pattern and what to call with the chosen file (an empty File when dismissed).
            When not set, the panel's own chooser. */
        std::function<void (const juce::String& title, const juce::String& pattern,
                            std::function<void (const juce::File&)>)>
            launchChooser;
    };
    Callbacks& getCallbacks() noexcept { return callbacks; }
    const Callbacks& getCallbacks() const noexcept { return callbacks; }

    /** What a header drag moves when the panel is the child that fills it (the editor's mixer page); the panel
        itself when null. */
    juce::Component* moveTarget = nullptr;

    /** The master meter's levels, peaks and clip light. */
    MixerMeterState meters;

    //==============================================================================
    // Paint (FxMixerPanelPaint.cpp)
    void paint (juce::Graphics&) override;
    void resized() override;
    /** The sound source's name as the source strip shows it ("Loomwork  -  3 layers" with rack rows); hasSource
        is false for the "Add a synth..." invitation. */
    juce::String getSourceLabel (bool& hasSource) const;

    //==============================================================================
    // Gestures (FxMixerPanelGestures.cpp)
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    /** The wheel's reorder at a time (milliseconds): deltas gathered within 600 ms on one slot move it one place
        once they reach 0.9 (up for positive, down for negative). */
    void wheelMoveAt (juce::Point<float> position, float deltaY, juce::uint32 now);

    const MixerDragState& getDragState() const noexcept { return drag; }

    /** Sets effect slot s's gain from a mouse x on its gain bar: -24 dB at the left inner edge, +6 dB at the right;
        nothing for an empty slot or one outside the chain. */
    void setSlotGainFromX (int slot, float x);
    /** The gain a position along a gain bar gives (t 0..1: -24 dB .. +6 dB). */
    static float gainForBarPosition (float t) noexcept;

    /** True for an effect slot's index, 0 to 3. */
    static bool isSlotIndex (int slot) noexcept { return slot >= 0 && slot < numSlots; }

    //==============================================================================
    // Loads (FxMixerCallbacks.cpp)
    /** Loads the plug-in (a file, or an LV2 plug-in's URI) into effect slot s; when it ends the latency is reported and,
        on success, the editor opens. */
    void loadEffect (int slot, const juce::String& path);
    /** Loads the plug-in (a file, or an LV2 plug-in's URI) as the MIDI generator; when it ends its window shows, or the
        notice tells of the failure. */
    void loadMidiGenerator (const juce::String& path);
    void effectLoaded (bool ok, int slot);
    void generatorLoaded (const juce::String& name);

    /** What a picker does with a chosen plug-in (its catalogue load target: a file, or an LV2 plug-in's URI) and
        with its "Browse..." entry. */
    struct PickerActions
    {
        juce::String title;
        int slot = -1; ///< the effect slot, -1 the generator
        std::function<void (const juce::String&)> pick;
        std::function<void()> browse;
    };
    PickerActions makeEffectPickerActions (int slot);
    PickerActions makeGeneratorPickerActions();
    /** Opens the picker that replaces slot s's effect (its actions become getCurrentPicker). */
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
    /** The slot's menu and its mix knob's menu, opening at the press (a point of the panel). */
    void showSlotMenu (int slot, juce::Point<float> at);
    void showMixMenu (int slot, juce::Point<float> at);
    juce::PopupMenu::Options menuOptionsAt (juce::Point<float> at);
    void slotMenuResult (int id, int slot);
    void automateMixResult (int id, int slot);

    //==============================================================================
    // Effect editor frames and windows, the generator's window (FxMixerPanelEditors.cpp; the classes in
    // FxEditorWindows.h)
    /** Brings slot s's docked or floating editor to the front, or makes its plug-in's editor and docks it. */
    void openSlotEditor (int slot);
    /** Puts an editor of slot s into a new docked frame where it covers the least of the host's larger children (the
        frame before is deleted); without a host or a plug-in the editor is deleted. */
    void dockEditor (int slot, EditorPtr editor);
    /** Moves slot s's docked editor into a floating window (pinned, at least 220 units wide). */
    void floatSlotEditor (int slot);
    /** Moves slot s's floating editor back into a docked frame, or deletes it when the slot lost its plug-in. */
    void reDockSlotEditor (int slot);
    void closeFloatWindow (int slot);
    void closeDockedEditor (int slot);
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

    /** Runs a step on the message thread later, when the panel still exists (a button's handler may not delete
        the button it belongs to). */
    static void post (FxMixerPanel& panel, std::function<void (FxMixerPanel&)> step);

    FxEditorFrame* getDockedFrame (int slot) const;
    FxEditorWindow* getFloatWindow (int slot) const;
    GenFloatWindow* getGeneratorWindow() const noexcept;
    juce::Component* getGeneratorEditor() const noexcept;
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
    /** The notice shown now (its text, when it was set, whether it still shows). */
    const MixerNotice& getNotice() const noexcept { return notice; }

    //==============================================================================
    EditorSide* side = nullptr;
    juce::Component* mappingSlots[4] {};

    /** The actions of the picker last opened. */
    const PickerActions& getCurrentPicker() const noexcept;

    //==============================================================================
    // Commands and the 33 ms tick (FxMixerPanelCommands.cpp)
    class FxPickerPopup;

    /** The catalogue's list for the effect picker; reads the cached scan results when it lists no effect yet. */
    juce::Array<PluginListEntry> copyCatalogueForEffects();
    /** The picker popup on screen (its call-out box owns it), null when none. */
    juce::Component* getPickerPopup() const noexcept;

    /** What one tick repainted. */
    struct TickRepaints
    {
        bool learnGlow = false, sourceRows = false, resized = false, meter = false, notice = false, generator = false,
             whole = false;
    };
    /** The 33 ms work: the learn glow, the rack rows' values, the size after a chain change, the master meter, the
        notice's end, the generator strip and, after a chain change, the whole panel. */
    TickRepaints tick();
    /** Starts or stops the 33 ms timer that runs tick (it runs from construction; tests and benchmarks that call
        tick themselves stop it). */
    void setTicking (bool on)
    {
        if (on)
            tickTimer.startTimer (33);
        else
            tickTimer.stopTimer();
    }

private:
    /** Shows the popup pointing at an area of the panel (the whole panel when empty); it replaces the one on
        screen. */
    void launchPicker (std::unique_ptr<FxPickerPopup> popup, juce::Rectangle<float> anchor);

    /** What the last tick saw, so the next one repaints only what changed. */
    struct TickMemory
    {
        int revisionAtSizeCheck = -1, revisionAtRepaint = -1;
        bool noticeShownAtTick = false;
        int generatorStateAtTick = -1;
    };
    /** The 33 ms timer and what the last tick saw. */
    struct TickTimer : juce::Timer
    {
        explicit TickTimer (FxMixerPanel& p)
            : panel (p)
        {
            startTimer (33);
        }
        void timerCallback() override { panel.tick(); }
        FxMixerPanel& panel;
        TickMemory memory;
    };
    TickTimer tickTimer { *this };
    // End of the commands and the tick

private:
    processor::FxChain& chain() const;
    processor::MidiGeneratorSlot& generator() const;
    bool isSlotLoaded (int slot) const;
    Callbacks callbacks;

    /** The effect editors' frames and windows, the generator's editor and window, the picker and its chooser
        (MixerEditorWindows.h). */
    std::unique_ptr<MixerEditorWindows> windows;
    MixerNotice notice;

    // Face and gestures
    MixerPanelLayout currentLayout() const;
    struct Painter; ///< the drawing of the panel's parts (FxMixerPanelPaint.cpp)
    void pressSlot (const juce::MouseEvent&, int slot);
    void movePanel (const juce::MouseEvent&);
    void swapSlotsAndWindows (int a, int b);
    void setHover (int part, int slot);

    MixerPanelLayout layout;
    MixerDragState drag;
    std::vector<SourceRow> sourceRows;

    JUCE_DECLARE_WEAK_REFERENCEABLE (FxMixerPanel)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxMixerPanel)
};

} // namespace velmora::ui
