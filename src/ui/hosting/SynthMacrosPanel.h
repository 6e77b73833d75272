#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::processor
{
class EditorSide;
class ProcessorParameterMapping;
} // namespace velmora::processor

namespace juce
{
class AudioProcessor;
} // namespace juce

namespace velmora::ui
{

/**
    The pop-up panel of the synth macros extensions pinned: one knob a macro, four to a row, each moving several
    settings of the hosted synth at once. Dragging a knob up or down turns it (shift for fine steps), one host
    gesture per step; a double click on the name, or "Rename..." on the right-click menu, renames it (the host lists
    it as "Macro: " and the name, at most 40 characters); "Remove this macro" removes it. The right-click menu also
    lists the settings the macro moves with their ranges.

    The macros belong to the processor; the panel keeps the list of pinned slots, refreshed every 50 ms, so values
    that extensions or host automation change show within that time. Its size follows the number of macros pinned
    when it opens and stays.
*/
class SynthMacrosPanel
    : public juce::Component
    , private juce::Timer
{
public:
    explicit SynthMacrosPanel (processor::EditorSide& side);
    ~SynthMacrosPanel() override;

    /** Refills the list of pinned slots (every slot 0..7 a macro is mapped to a host slot), in ascending order. */
    void rebuildMacroList();
    const std::vector<int>& getMacroSlots() const noexcept { return macroSlots; }

    static juce::Rectangle<int> cellBounds (int cell) noexcept;
    static juce::Rectangle<int> knobBounds (juce::Rectangle<int> cell) noexcept;
    static juce::Rectangle<int> labelBounds (juce::Rectangle<int> cell) noexcept;

    /** The cell whose knob, or whose name, contains the point; -1 when none. */
    int knobAt (juce::Point<float> p) const noexcept;
    int labelAt (juce::Point<float> p) const noexcept;

    /** The number of a pinned slot's targets the plug-in has no parameter for (0 for an unpinned slot, a slot
        outside 0..7 or no plug-in). */
    int countMissingMacroTargets (int slot, juce::AudioProcessor* plugin) const;

    /** The text under a knob: its rounded percentage, or how many of its settings this synth lacks. */
    juce::String valueText (int slot) const;

    /** The right-click menu of a slot: the settings it moves (disabled rows), "Rename..." (1), "Remove this
        macro" (2); and its result. */
    juce::PopupMenu buildMacroMenu (int slot) const;
    void handleMenuResult (int slot, int result);

    /** Opens a text editor over the cell's name (replacing one already open); Return or leaving it commits,
        Escape cancels. */
    void beginRename (int slot, int cell);

    /** Ends the running rename: a commit of a text that is not blank renames the macro through the processor
        (trimmed, cut to 40 characters). The editor goes on the next message, never inside its own callback. */
    void finishRename (bool commit);

    /** Ties the panel to the window it was opened from: once that window is gone (a host closing the plug-in's
        editor, then perhaps the plug-in) the panel touches the processor no more and closes its call-out box. */
    void closeWith (juce::Component& window) noexcept;
    bool isOrphaned() const noexcept { return tiedToWindow && window == nullptr; }

    juce::TextEditor* getRenameEditor() const noexcept { return renameEditor.get(); }
    int getDragIndex() const noexcept { return dragIndex; }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    void timerCallback() override;
    void keepShownState();
    std::vector<int> pinnedSlots() const;
    processor::ProcessorParameterMapping& mapping() const noexcept;
    juce::AudioProcessor* hostedPlugin() const noexcept;
    void paintKnob (juce::Graphics&, juce::Rectangle<int> knob, float value, juce::Colour accent) const;

    processor::EditorSide& side;
    std::vector<int> macroSlots;
    int dragIndex = -1;
    float dragStartY = 0.0f, dragStartValue = 0.0f;
    std::unique_ptr<juce::TextEditor> renameEditor;
    int renameSlot = -1;
    bool renameFinished = false;
    juce::Component::SafePointer<juce::Component> window;
    bool tiedToWindow = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (SynthMacrosPanel)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SynthMacrosPanel)
};

} // namespace velmora::ui
