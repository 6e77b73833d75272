#pragma once

#include "ui/hosting/FxMixerPanel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The small searchable list of plug-ins the mixer shows in a call-out box when the user chooses an effect for a
    slot or a MIDI generator. Typing filters the list (sorted entries first, then the unsorted ones, each in list
    order); a click or Return picks a row (Return the first, marked "Enter"); the footer line hands over to a file
    chooser. It knows nothing of slots or chains: the owner fills it and sets onPick and onBrowse.

    The call-out box that shows it owns it; a pick, the browse line or Escape dismiss the box first and then call
    the callback, so the callbacks must not rely on the popup still being on screen. Message thread only.
*/
class FxMixerPanel::FxPickerPopup
    : public juce::Component
    , public juce::TextEditor::Listener
{
public:
    /** One row: the text shown, what the plug-in loads by (its catalogue entry's load target: the file, or an LV2
        plug-in's URI), and whether its kind is known (bright, first) or not (dim, with a "?", last). */
    struct Entry
    {
        juce::String name, path;
        bool categorized = true;
    };

    FxPickerPopup (std::vector<Entry> entriesToShow, bool catalogueScanRunning);
    ~FxPickerPopup() override;

    /** Called with the chosen entry's path (empty when the pick was out of range). */
    std::function<void (const juce::String&)> onPick;
    /** Called when the browse line is pressed. */
    std::function<void()> onBrowse;
    /** What the list holds, for its empty-list text ("No effects found"). */
    juce::String kindWord { "effects" };

    /** Shows the popup in a call-out box pointing at an area in screen coordinates; the box owns it. */
    static void launch (std::unique_ptr<FxPickerPopup> popup, juce::Rectangle<int> screenArea);

    /** The mixer's two lists of a catalogue (FxMixerPanelCommands.cpp). The effects: "Serum 2 FX" for each Serum 2
        instrument first (the last listed first), then the effects (tier 2), then the plug-ins of unknown kind (tier 3,
        uncategorized), each in catalogue order. The MIDI generators: the plug-ins whose names hold a known
        generator's name, each once, in catalogue order. Each entry's path is its catalogue entry's load target
        (loadTargetOf). */
    static std::vector<Entry> makeEffectEntries (const juce::Array<PluginListEntry>& catalogue);
    static std::vector<Entry> makeGeneratorEntries (const juce::Array<PluginListEntry>& catalogue);

    //==============================================================================
    /** The rows shown, as indexes into the entries, in display order. */
    const std::vector<int>& getFiltered() const noexcept { return filtered; }
    const std::vector<Entry>& getEntries() const noexcept { return entries; }
    juce::TextEditor& getSearchBox() noexcept { return searchBox; }
    int getScrollY() const noexcept { return scrollY; }
    int getHoveredRow() const noexcept { return hoveredRow; }
    bool isBrowseHovered() const noexcept { return browseHovered; }

    /** The height of one row (24s). */
    static int rowHeight() noexcept;
    /** The rows' area: below the search box, above the footer. */
    juce::Rectangle<float> getListArea() const;
    /** The display row whose hit area holds a point, -1 for none (the last that holds it, as hover finds it). */
    int rowAt (juce::Point<float> p) const;

    /** Hands the entry's path to onPick after dismissing the box. */
    void pickEntry (int entryIndex);
    /** Asks the call-out box around the popup to close (it deletes the popup later); nothing without one. */
    void dismiss();
    void refilter();

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void resized() override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    bool keyPressed (const juce::KeyPress& key) override;

    void textEditorTextChanged (juce::TextEditor&) override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;

private:
    static float uiScale() noexcept;
    juce::String searchText() const;
    bool isOnBrowseLine (juce::Point<float> p) const;
    void rebuildRowAreas();

    std::vector<Entry> entries;
    bool scanRunning = false;
    std::vector<int> filtered;
    std::vector<juce::Rectangle<float>> rowAreas;
    juce::TextEditor searchBox;
    float headerHeight = 40.0f;
    int scrollY = 0;
    int hoveredRow = -1;
    bool browseHovered = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxPickerPopup)
};

} // namespace velmora::ui
