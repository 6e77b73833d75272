#pragma once

#include "processor/plugin/loomwork/LoomworkClipboard.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/UiNamespace.h"

namespace velmora::processor
{
class LoomworkActions;
}

namespace velmora::ui
{

class LoomworkPage;
class VelmoraAudioProcessorEditor;

/**
    The rack page's keys and the card copies they make: the undo keys, and the card keys that copy, paste,
    duplicate and group the selected cards (a Shift-drag's duplicate comes here too). It listens to the page's keys
    (the page hands on the keys it does not use); new cards become the page's selection once it shows them. Each
    gesture is one undo step. Message thread.
*/
class LoomworkPageKeys final : private juce::KeyListener
{
public:
    LoomworkPageKeys (VelmoraAudioProcessorEditor&, LoomworkPage&, processor::LoomworkActions&);
    ~LoomworkPageKeys() override;

    /** The rack page's undo keys: Ctrl+Z undoes the last rack edit and Ctrl+Shift+Z redoes it (plug-in states
        come back with it); with nothing to undo or redo the status line says so for 4 seconds. The card keys of
        handleCardKey come first. True when the key was one of them. */
    bool handleKey (const juce::KeyPress& key);

    /** The rack page's card keys, with the command key and neither Shift nor Alt: C copies the selected cards (handled
        only when there was a selection), V pastes them at the mouse, D duplicates them below themselves, G groups the
        selected graph node cards into one module named "Module" (the edit's refusal shows on the status line). True
        when the key was one of them. */
    bool handleCardKey (const juce::KeyPress& key);

    /** Duplicates cards by an offset on the canvas (or below themselves), then selects the copies. */
    bool duplicateCards (const juce::StringArray& cardIds, juce::Point<float> offset, bool placeBelow);

private:
    bool keyPressed (const juce::KeyPress& key, juce::Component*) override { return handleKey (key); }
    processor::LoomworkClipboard::PageView clipboardView (const juce::StringArray& cardIds) const;
    /** Makes the page's selection the cards an action made, once the page shows them. */
    void selectNewCards (const juce::StringArray& cardIds);
    void groupSelectedCards();

    VelmoraAudioProcessorEditor& editor;
    LoomworkPage& page;
    processor::LoomworkActions& actions;
    juce::Component::SafePointer<juce::Component> keySource; ///< the page, which hands its unused keys on

    JUCE_DECLARE_NON_COPYABLE (LoomworkPageKeys)
};

} // namespace velmora::ui
