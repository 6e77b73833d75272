#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/roll/paint/RollLayerImage.h"
#include "ui/roll/paint/RollPaintPrimitives.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class KeyMap;
struct KeyBinding;
class RollKeys;

/** One row of the shortcut reference: the key text (read from the user's bindings where a command is named), what
    it does and its category 1..7.
*/
struct ShortcutRow
{
    juce::String key;
    const char* action = "";
    int category = 0;
};

/**
    Where everything of the shortcut card lies, for a roll of the given size. The painter draws at these
    rectangles and the press handler tests them, so a hit area can never drift from what is drawn. Lengths are
    logical (the editor scales the whole roll).
*/
struct ShortcutCardLayout
{
    juce::Rectangle<float> card;
    float contentX = 0.0f, contentWidth = 0.0f;

    // The reference (list) page
    juce::Rectangle<float> title, searchBox, columnHeader, footer, closeButton, customizeButton;
    std::array<juce::Rectangle<float>, 8> categoryCells {};
    juce::Rectangle<float> categoryRow; ///< the whole row of the category cells
    float listTop = 0.0f, listBottom = 0.0f;
    float scrollBarX = 0.0f;

    // The editor page
    std::array<juce::Rectangle<float>, 2> editorTabs {};
    float editorListTop = 0.0f, editorListBottom = 0.0f; ///< the Keys list (bottom exclusive)
    float buttonRowY = 0.0f;
    juce::Rectangle<float> doneButton, resetButton;
    float modifierRowsTop = 0.0f;

    static constexpr float referenceRowHeight = 32.0f;
    static constexpr float keyRowHeight = 38.0f;
    static constexpr float modifierRowHeight = 48.0f;

    /** The main and alternate key boxes of a Keys row whose top (scroll applied) is rowTop; wide when the binding
        has modifier flags and a main key (then there is no alternate box).
    */
    struct KeyBoxes
    {
        juce::Rectangle<float> main, alternate;
        bool wide = false;
    };
    KeyBoxes keyBoxes (float rowTop, bool wide) const noexcept;

    /** The modifier button of modifier row a. */
    juce::Rectangle<float> modifierButton (int row) const noexcept;
};

/** The layout of the card in a roll of width x height. */
ShortcutCardLayout layoutShortcutCard (float width, float height) noexcept;

/**
    The shortcut card the roll shows over everything: the reference "VELMORA SHORTCUTS" (99 gestures and keys in
    seven categories, type-to-search, a scrolled list) and its editor page "Customize Shortcuts" (rebinding the
    key-bindable commands, cycling the two modifier actions).

    The open, search, scroll, edit and capture fields are RollKeys' (the keys reach them first); the card adds
    the category, the editor's tab, the list's scroll bar and the button rectangles of the last frame. Paint,
    presses, drags and the wheel all read layoutShortcutCard. Message thread only.
*/
class RollShortcutCard
{
public:
    explicit RollShortcutCard (RollKeys& keysToUse) noexcept;

    //==============================================================================
    int shortcutCategory = 0; ///< 0 All, 1..7 a category
    int shortcutEditorTab = 0; ///< 0 Keys, 1 Modifiers
    RollListScrollbar shortcutScrollBar; ///< the list's scroll bar (its maximum is the list's largest scroll)
    juce::Rectangle<float> customizeButtonBounds, closeButtonBounds, resetDefaultsBounds, shortcutDoneBounds;

    static constexpr int numCategories = 8;
    static const char* categoryLabel (int category) noexcept;

    /** The reference's 99 rows, with the keys of the remappable commands read from map. */
    static std::vector<ShortcutRow> buildShortcutRows (const KeyMap& map);

    /** Category 0 or the row's, and the lower-cased search found in the key or the action text. */
    static bool rowPassesFilter (const ShortcutRow& row, int category, const juce::String& search);

    //==============================================================================
    bool isOpen() const noexcept;
    bool isEditing() const noexcept;

    /** Opens the card on its reference or its editor page: search, status and capture cleared, list at the top. */
    void open (bool editorPage) noexcept;

    /** Opens the card on its editor page (the settings menu's "Customize Shortcuts"). */
    void openEditorPage() noexcept;

    /** Closes the card: search cleared, scroll 0, editing and capture off. */
    void close() noexcept;

    /** Refuses to leave the editor while the two modifier actions clash: shows their tab and says so. */
    void showModifierConflicts() noexcept;

    //==============================================================================
    /** Draws the card when it is open (nothing otherwise) over a roll of width x height. */
    void paint (juce::Graphics& g, float width, float height, juce::Colour accent);

    /** The card's frame and still parts as one image, blitted while they stay the same. */
    RollLayerImage& getCardLayer() noexcept { return cardLayer; }

    /** How many rows the last painted reference listed. */
    int getListedCount() const noexcept { return listedCount; }

    /** A press while the card is open; it always takes the press (the caller repaints). */
    void press (juce::Point<float> p, bool rightButton, float width, float height);

    /** A drag after a press the card took (it moves the list while the scroll bar is held); false when the card
        took no press.
    */
    bool drag (float y) noexcept;

    /** Ends a press the card took and its scroll bar drag; true when the card took the press (the release is
        then the card's too).
    */
    bool release() noexcept;

    /** Hover over the scroll bar's thumb; true when that changed what is drawn. */
    bool hover (juce::Point<float> p) noexcept;

    /** The wheel scrolls the list by deltaY (a wheel notch is about 0.1); true when the card is open. */
    bool wheel (float deltaY) noexcept;

private:
    void paintCardFrame (juce::Graphics& g, const ShortcutCardLayout& layout, float width, float height) const;
    static void paintCardBackdrop (juce::Graphics& g, juce::Rectangle<float> card, float width, float height);

    /** The dim and shadow around the card, then the card's frame with paintChrome over it from the layer image
        (painted again when key, the size or the display scale changes).
    */
    void paintCardLayer (juce::Graphics& g, const ShortcutCardLayout& layout, float width, float height,
                         std::uint64_t key, const std::function<void (juce::Graphics&)>& paintChrome);
    void paintReference (juce::Graphics& g, const ShortcutCardLayout& layout, juce::Colour accent, float width,
                         float height);
    /** The reference page's title, search box, categories, column header, count and buttons. */
    void paintReferenceChrome (juce::Graphics& g, const ShortcutCardLayout& layout, juce::Colour accent,
                               float keyColumn, float actionX, float actionWidth) const;
    void paintEditor (juce::Graphics& g, const ShortcutCardLayout& layout, juce::Colour accent);
    void paintKeysTab (juce::Graphics& g, const ShortcutCardLayout& layout, juce::Colour accent);
    void paintModifiersTab (juce::Graphics& g, const ShortcutCardLayout& layout);
    void paintEditorButtons (juce::Graphics& g, const ShortcutCardLayout& layout, juce::Colour accent);
    void paintEditorHeader (juce::Graphics& g, const ShortcutCardLayout& layout, juce::Colour accent);

    void pressEditor (const ShortcutCardLayout& layout, juce::Point<float> p, bool rightButton);
    void pressKeyRow (const ShortcutCardLayout& layout, juce::Point<float> p, bool rightButton);
    void pressModifierRow (const ShortcutCardLayout& layout, juce::Point<float> p);
    void pressReference (const ShortcutCardLayout& layout, juce::Point<float> p);

    /** The key pills' widths of the last built rows, measured once per key text (the key map changes rarely). */
    const std::vector<float>& measureKeyWidths (const std::vector<ShortcutRow>& rows);

    RollKeys& keys;
    std::vector<juce::String> measuredKeys; ///< the keys measuredKeyWidths belongs to, in row order
    std::vector<float> measuredKeyWidths;
    RollLayerImage cardLayer; ///< the card's frame and still texts of the last frame
    int listedCount = 0;
    bool pressTaken = false;

    JUCE_DECLARE_NON_COPYABLE (RollShortcutCard)
};

} // namespace velmora::ui
