#pragma once

#include "ui/extensions/ExtensionPanel.h"
#include "ui/extensions/library/LibraryItemsView.h"
#include "ui/extensions/panel/PillRow.h"
#include "ui/widgets/GlowButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The Extensions Library window, shown over the piano roll: the installed extensions (Installed tab) or the
    online catalogue (Online tab) as cards, with search, categories, a starred filter, a grid or list view, and
    the footer's install, folder, guide and reload buttons. A zip dropped on it is handed on to install.

    The panel decides nothing about extensions: it holds the view settings, shows the list its owner gives it, and
    reports every action through a callback (an unset callback does nothing). A setting change calls onViewChanged;
    the owner then rebuilds the list and calls setState and layoutItems. Moves by its top 52 pixels. Message thread.
*/
class ExtensionsLibraryPanel
    : public juce::Component
    , public juce::FileDragAndDropTarget
{
public:
    /** The extensions web page "Browse Online" opens (the catalogue's site, as the empty Online tab's button). */
    static juce::URL getExtensionsPageUrl();

    ExtensionsLibraryPanel();
    ~ExtensionsLibraryPanel() override;

    std::function<void()> onClose;
    std::function<void()> onOpenFolder;
    std::function<void()> onDeveloperGuide;
    std::function<void()> onReload;
    std::function<void()> onViewChanged;
    std::function<void()> onInstallFromZip;
    std::function<void()> onEmptyAction;
    std::function<void (const juce::File&)> onFileDropped;
    std::function<void (int index, juce::Rectangle<int> screenArea)> onCardMenu;
    std::function<void (int index)> onStarToggled;
    std::function<void (int index)> onCardAction;

    juce::String searchText;
    /** Index into categories; 0 = "All". */
    int categoryIndex = 0;
    /** 0 grid, 1 list. */
    int viewMode = 0;
    /** 0 all, 1 starred only. */
    int showFilter = 0;
    /** 0 Installed tab, 1 Online tab. */
    int source = 0;
    juce::StringArray categories { "All" };
    LibraryItemsView itemsView;
    /** The header line under the title, and the notice that replaces it for 3 seconds. */
    juce::String subtitle;
    juce::String notice;
    int noticeSerial = 0;

    /** The owner's saved view: stores it and shows it, calling nothing. */
    void setState (int newViewMode, int newShowFilter, const juce::StringArray& newCategories, int newCategoryIndex);
    /** Switches the tab (a different tab resets the category to "All"); calls nothing. */
    void setSource (int newSource);
    /** Lays the cards out for the viewport's visible width and sizes the view to them. */
    void layoutItems();
    /** Replaces the header line with text for 3 seconds (a later notice keeps its own full 3 seconds). */
    void showMessage (const juce::String& text);
    /** The centred button over an empty list: hidden for an empty text. */
    void setEmptyAction (const juce::String& text);

    /** The children, for the owner's tests and the journeys. */
    juce::TextEditor& getSearchField() noexcept { return searchField; }
    ViewToggle& getViewToggle() noexcept { return viewToggle; }
    PillRow& getStarFilter() noexcept { return starFilter; }
    PillRow& getSourceTabs() noexcept { return sourceTabs; }
    GlowButton& getEmptyButton() noexcept { return emptyButton; }
    juce::ComboBox& getCategoryBox() noexcept { return categoryBox; }
    juce::Viewport& getViewport() noexcept { return viewport; }
    GlowButton& getInstallZipButton() noexcept { return installZipButton; }
    GlowButton& getOpenFolderButton() noexcept { return openFolderButton; }
    GlowButton& getDeveloperGuideButton() noexcept { return developerGuideButton; }
    GlowButton& getReloadButton() noexcept { return reloadButton; }
    GlowButton& getBrowseOnlineButton() noexcept { return browseOnlineButton; }
    GlowButton& getCloseButton() noexcept { return closeButton; }
    bool isFileDragActive() const noexcept { return fileDragActive; }

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

private:
    ExtensionTooltipHost tooltipHost { *this };
    juce::TextEditor searchField;
    ViewToggle viewToggle;
    PillRow starFilter { { "All", juce::String::fromUTF8 ("\xe2\x98\x85 Starred") }, 0 };
    PillRow sourceTabs { { "Installed", "Online" }, 0 };
    GlowButton emptyButton;
    juce::ComboBox categoryBox;
    juce::Viewport viewport;
    GlowButton installZipButton { juce::String::fromUTF8 ("Install from Zip\xe2\x80\xa6") };
    GlowButton openFolderButton { "Open Folder" };
    GlowButton developerGuideButton { "Developer Guide" };
    GlowButton reloadButton { "Reload" };
    GlowButton browseOnlineButton { "Browse Online" };
    GlowButton closeButton { "Close" };
    bool fileDragActive = false;
    juce::ComponentDragger dragger;
    bool dragging = false;

    JUCE_DECLARE_NON_COPYABLE (ExtensionsLibraryPanel)
};

} // namespace velmora::ui
