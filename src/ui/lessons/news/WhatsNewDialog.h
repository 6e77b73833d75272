#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "engine/news/NewsFeed.h"

#include <functional>
#include <memory>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    What's New: the news and the release notes of the feed on a card over the whole editor. Two tabs, "News" and
    "Release Notes", switch between two scrolling lists (NewsContent: one card per item with its date, picture,
    title, text and link button; NotesContent: one collapsible block per version, with collapsible sections and an
    "Update to" button on versions newer than the installed one). The card also carries the sync indicator
    ("Synced" / "Offline"), the "Show new items on startup" box, the reopen hint, a product notice, a close cross and
    "Close". The lists keep the copies they were given; the tabs' dot and the indicator read the feed as it is now.

    Closing (the cross, "Close", a press outside the card, Escape) marks every news item seen, records the installed
    version as the last seen one and calls onClose, which the editor sets to take the dialog away after the current
    message. Lengths are multiplied by the UI scale s. Message thread.
*/
class WhatsNewDialog : public juce::Component
{
public:
    class NewsContent;
    class NotesContent;

    /** The lists' thin scroll bar: a faint track and a rounded thumb (accent while held, accent at 0xBF under the
        mouse, else #FF3D4A5C). */
    class SlimScrollLnF : public juce::LookAndFeel_V4
    {
    public:
        void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height, bool vertical,
                            int thumbStart, int thumbSize, bool isMouseOver, bool isMouseDown) override;
    };

    /** The item ids of hoveredItem and itemAt. */
    enum Item
    {
        none = 0,
        closeButton = 1,
        checkBox = 3,
        closeCross = 9,
        newsTab = 100,
        notesTab = 101
    };

    /** Opens on lists taken from the feed: the news, and the release notes for the installed version. It starts on
        News when openOnNews is set and there are news (marking them seen at once), else on Release Notes. The feed
        is asked for its state (the unseen count, whether notes are known) and told what was seen; it must outlive
        the dialog.
    */
    WhatsNewDialog (NewsFeed& feed, const juce::String& installedVersion, std::vector<NewsEntry> entries,
                    std::vector<ReleaseNotesVersion> versions, bool openOnNews);

    /** The dialog on copies of the feed's lists as they are now. */
    static std::unique_ptr<WhatsNewDialog> create (NewsFeed& feed, const juce::String& installedVersion,
                                                   bool openOnNews);
    ~WhatsNewDialog() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    /** Escape closes as Close does; every other key goes on to the editor. */
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

    /** Marks every news item seen, records the installed version as the last seen one, then onClose. */
    void close();
    /** Shows the active tab's list and hides the other; entering News marks the feed's items seen. */
    void applyActiveTab();
    /** The item under a point (see Item); 0 for none. */
    int itemAt (juce::Point<float> position) const;

    juce::Rectangle<float> getCardBounds() const;
    juce::Rectangle<float> getTabBounds (int tab) const;
    juce::Rectangle<float> getCloseCrossBounds() const;
    juce::Rectangle<float> getCloseButtonBounds() const;
    juce::Rectangle<float> getCheckboxBounds() const; ///< the box itself
    juce::Rectangle<float> getCheckboxClickArea() const; ///< the box and its label, where a press toggles it

    std::function<void()> onClose; ///< set by the editor: removes and deletes the dialog

    const juce::String& getInstalledVersion() const noexcept { return installedVersion; }
    int getActiveTab() const noexcept { return activeTab; } ///< 0 News, 1 Release Notes
    int getHoveredItem() const noexcept { return hoveredItem; }
    NewsContent& getNews() noexcept { return *news; }
    NotesContent& getNotes() noexcept { return *notes; }
    juce::Viewport& getNewsViewport() noexcept { return newsViewport; }
    juce::Viewport& getNotesViewport() noexcept { return notesViewport; }

    /** The product notice line of the footer. */
    juce::String getProductNotice() const;

private:
    float scale() const;

    NewsFeed& feed;
    float tabRowOffset = 46.0f; ///< card top to the tab row, x s
    float tabHeight = 27.0f; ///< x s
    float footerHeight = 62.0f; ///< space below the lists, x s
    juce::String installedVersion;
    int activeTab = 1;
    int hoveredItem = none;

    SlimScrollLnF scrollLook; ///< outlives both viewports; detached from them first
    juce::Viewport newsViewport, notesViewport;
    std::unique_ptr<NewsContent> news;
    std::unique_ptr<NotesContent> notes;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WhatsNewDialog)
};

} // namespace velmora::ui
