#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class ConfirmDialog;
class RollCanvasServices;
class RollMenu;
struct SavedStamp;
class StampLibrary;

/**
    The Stamp tool's Stamps tab: a search field, a row of tag chips, a two-column grid of stamp cards (preview,
    name, tags) with a scroll bar, a hint line and the buttons "Open Folder" and "Rescan". Choosing a card chooses
    the stamp the Stamp tool places.

    The library is the process-wide StampLibrary, which every roll of every instance in the process shares and any
    of them may reload at any time: the chosen stamp is therefore kept by its file, never by its place in the list,
    and each edit of the card menu (Rename, Edit Tags, Delete) finds its stamp again by file and does nothing when
    it is gone. Delete moves the file to the desktop's trash.

    Paint and press lay the tab out with the same function (layoutBrowser) in the area the side panel gives; the
    only child component is the search field, made on the first paint and dropped by dropSearchField. Message
    thread only.
*/
class RollStampBrowser
{
public:
    /** The tab's controls as laid out in an area (all in the owner's coordinates). */
    struct Layout
    {
        struct Chip
        {
            juce::String tag; ///< empty for "All"
            juce::Rectangle<float> box;
            bool selected = false;
        };

        juce::Rectangle<float> searchRow, searchField;
        std::vector<Chip> chips; ///< "All" first; empty when the library knows no tag
        std::vector<int> shown; ///< the library indices the search and tag filter let through, in library order
        float listTop = 0.0f, viewHeight = 0.0f, cardWidth = 0.0f, contentHeight = 0.0f, maxScroll = 0.0f;
        juce::Rectangle<float> list; ///< the visible list area
        juce::Rectangle<float> openFolder, rescan; ///< empty in the empty state
        float scale = 1.0f;

        /** Card n of the shown list at a scroll (column n mod 2, row n / 2). */
        juce::Rectangle<float> cardBox (int n, float scroll) const;
    };

    /** services repaints and asks for text; owner is the roll: the search field's parent and the menus' target. */
    RollStampBrowser (RollCanvasServices& services, juce::Component& owner, StampLibrary& library);
    ~RollStampBrowser();

    //==============================================================================
    // What the side panel calls
    /** Paints the tab into area (owner coordinates) and keeps the layout the presses use; makes the search field
        when it is absent and places it.
    */
    void paint (juce::Graphics& g, juce::Rectangle<float> area);

    /** The height of the card grid for the current search and filter (whole rows of 128 s). */
    float contentHeight() const;

    /** A press in the owner's coordinates; right is a popup-menu press. True when it hit one of the tab's controls
        (it is then used up); false elsewhere.
    */
    bool press (const juce::MouseEvent& e, float x, float y, bool right);

    /** A vertical wheel step over the tab: scrolls the grid; false when the step is too small to count. */
    bool wheel (float deltaY);

    /** The Stamps tab was chosen: the library is read again from disk (the chosen stamp stays chosen while its file
        is still listed).
    */
    void onTabShown();

    /** Removes the search field from the owner and destroys it (the tab is no longer shown). */
    void dropSearchField();

    /** True where the pointer shows the pointing hand: over a card of the visible list. */
    bool wantsPointingHand (juce::Point<float> p) const;

    /** The chosen stamp found again by its file, null when none is chosen or its file is no longer listed. */
    const SavedStamp* getChosenStamp() const;

    /** Chooses the stamp of that file (an empty file: none). */
    void chooseStamp (const juce::File& file);

    /** A stamp just saved through the Save as Stamp card while the Stamp tool is active: it becomes the chosen one
        and the side panel shows the Stamps tab.
    */
    void chooseSavedStamp (const juce::File& file);

    //==============================================================================
    // The card menu and its edits (the menu's handler calls these; tests call them directly)
    /** "Rename..." (1), "Edit Tags..." (2), a separator and "Delete" (3), all disabled for a factory stamp. */
    static RollMenu buildCardMenu (const SavedStamp& stamp);
    /** Acts on a menu choice for the stamp of that file (nothing when it is gone or id is 0). */
    void handleCardMenuResult (int id, const juce::File& file);
    /** The answers of the two prompts: found again by file; nothing when it is gone. */
    void renameStamp (const juce::File& file, const juce::String& text);
    void editStampTags (const juce::File& file, const juce::String& text);
    /** Moves the stamp's file to the trash and takes it out of the list; nothing is chosen afterwards. When the
        trash refuses the file, askDeleteForGood asks whether to delete it for good; until then file and stamp stay.
    */
    void deleteStamp (const juce::File& file);

    /** "Open Folder": creates the Stamps folder when missing and opens it in the desktop's file browser. */
    void openStampsFolder();
    /** "Rescan": reads the library again; nothing is chosen and the grid returns to the top. */
    void rescan();

    const Layout& getLayout() const noexcept { return layout; }
    juce::TextEditor* getSearchField() const noexcept { return stampSearchField.get(); }

    /** Lays the tab out in area for a library, search text and tag filter at UI scale s. */
    static Layout layoutBrowser (juce::Rectangle<float> area, float s, const StampLibrary& library,
                                 const juce::String& search, const juce::String& tagFilter);

    // The tab's state: lives as long as the roll, not saved
    juce::String stampSearchText; ///< the search text
    juce::String stampTagFilter; ///< the chosen tag chip; empty means "All"
    float stampScroll = 0.0f; ///< the grid's vertical scroll in pixels, never below 0
    juce::File stampPanelSelection; ///< the chosen stamp's file; none when it does not exist as a path

    /** Shows the side panel's Stamps tab (set by the side panel). */
    std::function<void()> showStampsTab;
    /** Opens a folder in the desktop's file browser; by default xdg-open with the folder as its one argument. */
    std::function<bool (const juce::File&)> openFolder;
    /** Asks whether a file the trash refused is to be deleted for good, calling deleteForGood on a yes; by default
        a card over the owner ("Delete Stamp for Good?", "Delete" / "Keep").
    */
    std::function<void (const juce::File&, std::function<void()> deleteForGood)> askDeleteForGood;
    /** Shows the card menu at a point of the owner and hands its choice back; by default the roll's popup menu. */
    std::function<void (const RollMenu&, juce::Point<float>, std::function<void (int)>)> showMenu;

private:
    void makeSearchField();
    void setSearchText (const juce::String& text);
    void drawCards (juce::Graphics& g, juce::Colour accent);
    void drawButton (juce::Graphics& g, juce::Rectangle<float> box, const juce::String& text, juce::Colour accent,
                     bool hovered) const;
    int shownAt (juce::Point<float> p) const;
    void showDeleteQuestion (const juce::File& file, std::function<void()> deleteForGood);

    RollCanvasServices& canvasServices;
    juce::Component& owner;
    StampLibrary& stampLibrary;
    std::unique_ptr<juce::TextEditor> stampSearchField;
    std::unique_ptr<ConfirmDialog> deleteQuestion;
    Layout layout;
    juce::Rectangle<float> lastArea;

    JUCE_DECLARE_WEAK_REFERENCEABLE (RollStampBrowser)
    JUCE_DECLARE_NON_COPYABLE (RollStampBrowser)
};

} // namespace velmora::ui
