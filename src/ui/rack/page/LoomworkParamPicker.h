#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The searchable list that floats over the rack page when the user picks one entry out of many: a synth or effect
    parameter, or a synth. A search box, rows of text with optional option pills, and an optional row of scan
    buttons. It knows nothing of what it lists: it shows strings, reports item indices through its callbacks and
    hides itself after a pick. The rack page owns one, as a hidden child covering the page. Message thread.
*/
class LoomworkParamPicker final
    : public juce::Component
    , private juce::TextEditor::Listener
{
public:
    LoomworkParamPicker();
    ~LoomworkParamPicker() override;

    std::function<void (int item)> onPick;
    std::function<void()> onClose;
    std::function<void (int item, int option)> onPickOption;
    std::function<void()> onQuickScan, onDeepScan, onScanSettings;

    /** Per item its option labels (two or more show as pills) and the index of its selected option. */
    std::vector<juce::StringArray> itemOptions;
    std::vector<int> selectedOption;

    /** Shows the list afresh: no search text, no options, no scan row, scrolled to the top, focus in the search. */
    void open (const juce::String& title, const juce::StringArray& items, const juce::String& hint = {},
               const juce::String& emptyText = "No parameter matches");
    /** Replaces the items and the empty text, keeping the search text, and filters them again. */
    void replaceItems (const juce::StringArray& newItems, const juce::String& newEmptyText);
    /** Hides the picker and tells onClose. */
    void dismiss();

    void setScanButtonsShown (bool shown);
    /** "quick" or "deep" while such a scan runs, empty otherwise. */
    void setScanState (const juce::String& state);
    const juce::String& getScanState() const noexcept { return scanState; }

    juce::TextEditor& getSearchBox() noexcept { return search; }
    const std::vector<int>& getFilteredRows() const noexcept { return filtered; }
    const juce::StringArray& getItems() const noexcept { return items; }
    bool isScanRowShown() const noexcept { return scanRowShown; }
    int getScroll() const noexcept { return scroll; }
    const juce::String& getTitle() const noexcept { return title; }
    const juce::String& getEmptyText() const noexcept { return emptyText; }

    juce::Rectangle<float> panelBounds() const;
    juce::Rectangle<float> listBounds() const;
    juce::Rectangle<float> rowBounds (int filteredRow) const;
    juce::Rectangle<float> scanButtonBounds (int button) const;
    /** The pills of an item in a row's area, left to right in option order. */
    std::vector<juce::Rectangle<float>> optionRects (int item, juce::Rectangle<float> row) const;

    /** The filtered row under a point (-1 none), the option of that row under it, the scan button under it. */
    int rowAt (juce::Point<float>) const;
    int optionAt (int filteredRow, juce::Point<float>) const;
    int scanButtonAt (juce::Point<float>) const;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    void refilter();
    void textEditorTextChanged (juce::TextEditor&) override { refilter(); }
    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override { dismiss(); }
    void paintScanButtons (juce::Graphics&, float scale);

    juce::TextEditor search;
    juce::String title, emptyText;
    juce::StringArray items;
    std::vector<int> filtered;
    int scroll = 0, hoveredRow = -1, hoveredOption = -1, hoveredButton = -1;
    bool scanRowShown = false;
    juce::String scanState;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LoomworkParamPicker)
};

} // namespace velmora::ui
