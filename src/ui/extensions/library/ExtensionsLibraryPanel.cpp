/*
 * Builds the window's controls and carries changes between them and the owner. A control's handler
 * first stores the new setting in a public field and then calls onViewChanged, so the owner reads
 * current values. In the other direction, setState and setSource write fields and controls
 * silently, which keeps an owner's update from starting another one. Resizing places the controls
 * and ends by laying out the cards, as their width depends on the viewport. The notice, the file
 * drag and the window drag are small states that the event handlers set and the painting or later
 * events read.
 */
#include "ui/extensions/library/ExtensionsLibraryPanel.h"
#include "model/platform/DesktopOpen.h"
#include "ui/widgets/DialogKeys.h"

#include "engine/extensions/ExtensionLibraryIndex.h"
#include "engine/settings/ThemeManager.h"
#include "ui/widgets/Fonts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr juce::uint32 libraryPanelFill = 0xf70a0e16;
constexpr juce::uint32 libraryPanelLine = 0xff334155;
constexpr juce::uint32 libraryFieldFill = 0xf0040810;
constexpr juce::uint32 libraryFieldOutline = 0xff475569;
constexpr juce::uint32 libraryPanelText = 0xffe2e8f0;
constexpr juce::uint32 libraryPanelDim = 0xff64748b;
// Compared with a strict less-than, so a press at y = 51 moves the window and one at y = 52 does
// not.
constexpr int libraryHandleHeight = 52;

// Asks the theme manager on every call, so a repaint uses the accent of that moment.
juce::Colour libraryPanelAccent() { return juce::Colour (getThemeManager().getAccentColour()); }
} // namespace

juce::URL ExtensionsLibraryPanel::getExtensionsPageUrl()
{
    // The maker's extensions page (a setting of the build)
    return juce::URL (extensionsSiteAddress);
}

ExtensionsLibraryPanel::ExtensionsLibraryPanel()
{
    // The names a test finds the window and its cards by
    setComponentID ("library.panel");
    itemsView.setComponentID ("library.items");
    sourceTabs.setComponentID ("library.tabs");
    addAndMakeVisible (searchField);
    searchField.setTextToShowWhenEmpty ("Search extensions", juce::Colour (libraryPanelDim));
    searchField.setFont (makeUiFont (12.0f));
    searchField.setColour (juce::TextEditor::backgroundColourId, juce::Colour (libraryFieldFill));
    searchField.setColour (juce::TextEditor::outlineColourId, juce::Colour (libraryFieldOutline));
    searchField.setColour (juce::TextEditor::focusedOutlineColourId, libraryPanelAccent());
    searchField.setColour (juce::TextEditor::textColourId, juce::Colour (libraryPanelText));
    searchField.onTextChange = [this]
    {
        searchText = searchField.getText();

        if (onViewChanged)
            onViewChanged();
    };

    addAndMakeVisible (viewToggle);
    viewToggle.onChange = [this]
    {
        viewMode = viewToggle.state;
        // Set before the callback, because the owner's layout of the cards depends on the mode.
        itemsView.gridMode = viewMode == 0;

        if (onViewChanged)
            onViewChanged();
    };

    addAndMakeVisible (starFilter);
    starFilter.onChange = [this]
    {
        showFilter = starFilter.getSelected();

        if (onViewChanged)
            onViewChanged();
    };

    addAndMakeVisible (sourceTabs);
    sourceTabs.onChange = [this]
    {
        // Runs before the callback so that a category of the tab just left is already reset when
        // the owner rebuilds the list.
        setSource (sourceTabs.getSelected());

        if (onViewChanged)
            onViewChanged();
    };

    emptyButton.setGlowColour (juce::Colour (libraryPanelDim));
    // Added hidden, unlike its siblings; setEmptyAction shows it once there is a text.
    addChildComponent (emptyButton);
    emptyButton.onClick = [this]
    {
        if (onEmptyAction)
            onEmptyAction();
    };

    addAndMakeVisible (categoryBox);
    categoryBox.setColour (juce::ComboBox::backgroundColourId, juce::Colour (libraryFieldFill));
    categoryBox.setColour (juce::ComboBox::outlineColourId, juce::Colour (libraryFieldOutline));
    categoryBox.setColour (juce::ComboBox::textColourId, juce::Colour (libraryPanelText));
    categoryBox.setColour (juce::ComboBox::arrowColourId, juce::Colour (0xff94a3b8));
    categoryBox.addItem ("All", 1);
    categoryBox.setSelectedId (1, juce::dontSendNotification);
    categoryBox.onChange = [this]
    {
        const int id = categoryBox.getSelectedId();
        // Item ids are the category index plus one, because a ComboBox keeps id 0 for "nothing
        // selected". Id 3 therefore means categories[2], while id 1 ("All") and id 0 both give
        // index 0.
        categoryIndex = id >= 2 ? id - 1 : 0;

        if (onViewChanged)
            onViewChanged();
    };

    addAndMakeVisible (viewport);
    // The false leaves ownership here: itemsView is a member, and the viewport must not delete it.
    viewport.setViewedComponent (&itemsView, false);
    viewport.setScrollBarsShown (true, false);
    viewport.setScrollBarThickness (6);
    viewport.getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, juce::Colour (libraryFieldOutline));

    // Pairs each button with a pointer to the member that holds its callback, not with the
    // callback's present value. The callbacks are still empty during construction; the click
    // handler looks the member up when pressed, so the owner can set or replace it at any later
    // time.
    const std::pair<GlowButton*, std::function<void()> ExtensionsLibraryPanel::*> footer[] = {
        { &installZipButton, &ExtensionsLibraryPanel::onInstallFromZip },
        { &openFolderButton, &ExtensionsLibraryPanel::onOpenFolder },
        { &developerGuideButton, &ExtensionsLibraryPanel::onDeveloperGuide },
        { &reloadButton, &ExtensionsLibraryPanel::onReload },
        { &closeButton, &ExtensionsLibraryPanel::onClose },
    };

    for (const auto& [button, callback] : footer)
    {
        button->setGlowColour (juce::Colour (libraryPanelDim));
        addAndMakeVisible (*button);
        // The pointer is copied into the lambda under its own name because C++17 cannot capture a
        // structured binding directly. The copy also outlives the local footer array.
        button->onClick = [this, callback = callback]
        {
            if (const auto& f = this->*callback)
                f();
        };
    }

    browseOnlineButton.setGlowColour (juce::Colour (libraryPanelDim));
    addAndMakeVisible (browseOnlineButton);
    // Handled right here with no owner callback, and it captures nothing because the address comes
    // from a static method.
    browseOnlineButton.onClick = [] { platform::openAddressWithDesktop (getExtensionsPageUrl().toString (true)); };

    itemsView.onCardPressed = [this] (int index, juce::Rectangle<int> area)
    {
        if (onCardMenu)
            onCardMenu (index, area);
    };
    itemsView.onStarPressed = [this] (int index)
    {
        if (onStarToggled)
            onStarToggled (index);
    };
    itemsView.onActionPressed = [this] (int index)
    {
        if (onCardAction)
            onCardAction (index);
    };

    // Without keyboard focus the panel itself would not receive the Escape key that keyPressed
    // turns into a close.
    setWantsKeyboardFocus (true);
}

ExtensionsLibraryPanel::~ExtensionsLibraryPanel() = default;

void ExtensionsLibraryPanel::setState (int newViewMode, int newShowFilter, const juce::StringArray& newCategories,
                                       int newCategoryIndex)
{
    viewMode = newViewMode;
    showFilter = newShowFilter;
    categories = newCategories;
    // An index from a longer, older list is pulled back into range: with 4 categories, 7 becomes
    // 3. An empty list gives 0, since the inner jmax keeps the upper limit from being -1.
    categoryIndex = juce::jlimit (0, juce::jmax (0, categories.size() - 1), newCategoryIndex);
    viewToggle.state = viewMode;
    itemsView.gridMode = viewMode == 0;
    starFilter.setSelected (showFilter);

    categoryBox.clear (juce::dontSendNotification);

    // Blank names are left out because ComboBox does not accept empty item texts, but they still
    // use up their id. For "All", "", "Synth" the ids are 1 and 3, so choosing "Synth" still leads
    // back to index 2.
    for (int i = 0; i < categories.size(); ++i)
        if (categories[i].isNotEmpty())
            categoryBox.addItem (categories[i], i + 1);

    // Silent, or the box's onChange would call onViewChanged and the owner's update would trigger
    // itself again.
    categoryBox.setSelectedId (categoryIndex + 1, juce::dontSendNotification);
    viewToggle.repaint();
    starFilter.repaint();
}

void ExtensionsLibraryPanel::setSource (int newSource)
{
    // Compared before source is overwritten; choosing the tab already shown keeps the category.
    if (newSource != source)
        categoryIndex = 0;

    source = newSource;
    sourceTabs.setSelected (newSource);
    sourceTabs.repaint();
    // The star filter belongs to the Installed tab. Hiding it leaves showFilter as it was, so the
    // choice is there again on return.
    starFilter.setVisible (newSource == 0);
}

void ExtensionsLibraryPanel::layoutItems()
{
    // The width beside the scroll bar, which shows once the cards are taller than the viewport
    int width = viewport.getWidth();
    int height = itemsView.layout (width);

    // The first pass assumed no scroll bar. If the cards overflow, they are laid out again beside
    // it: a viewport 700 pixels wide with the 6-pixel bar leaves 694. The height is taken again
    // too, as narrower cards may need more of it.
    if (height > viewport.getHeight())
    {
        width = juce::jmax (0, width - viewport.getScrollBarThickness());
        height = itemsView.layout (width);
    }

    itemsView.setSize (width, height);
    itemsView.repaint();
    repaint();
}

void ExtensionsLibraryPanel::showMessage (const juce::String& text)
{
    notice = text;
    repaint();
    // Numbers the notices so that a timer clears just its own. If a second text arrives one second
    // after the first, the first timer finds serial 2 instead of 1 and does nothing; the second
    // clears the line at four seconds.
    const int serial = ++noticeSerial;
    // The panel may be deleted while the timer is pending; the SafePointer then reads null and the
    // callback ends.
    juce::Component::SafePointer<ExtensionsLibraryPanel> safe (this);

    juce::Timer::callAfterDelay (3000,
                                 [safe, serial]
                                 {
                                     if (auto* panel = safe.getComponent();
                                         panel != nullptr && panel->noticeSerial == serial)
                                     {
                                         panel->notice.clear();
                                         panel->repaint();
                                     }
                                 });
}

void ExtensionsLibraryPanel::setEmptyAction (const juce::String& text)
{
    emptyButton.setVisible (text.isNotEmpty());

    if (text.isNotEmpty())
        emptyButton.setButtonText (text);

    resized();
}

//==============================================================================
void ExtensionsLibraryPanel::resized()
{
    const int w = getWidth();
    const int h = getHeight();

    sourceTabs.setBounds (w / 2 - 100, 14, 200, 26);
    searchField.setBounds (18, 58, juce::jmin (w / 3, 260), 28);
    categoryBox.setBounds (searchField.getRight() + 10, 58, 140, 28);
    starFilter.setBounds (categoryBox.getRight() + 10, 58, 150, 28);
    viewToggle.setBounds (w - 90, 56, 72, 32);
    // Leaves 98 pixels above for the header and 56 below for the footer. At h = 600 the cards take
    // y 98 to 544, and the footer buttons sit at 556 to 586.
    viewport.setBounds (0, 98, w, h - 154);
    emptyButton.setBounds (w / 2 - 100, viewport.getY() + 90, 200, 30);

    juce::FlexBox left;
    left.flexDirection = juce::FlexBox::Direction::row;
    left.flexWrap = juce::FlexBox::Wrap::noWrap;
    left.justifyContent = juce::FlexBox::JustifyContent::flexStart;
    const std::pair<GlowButton*, float> leftButtons[] = { { &installZipButton, 140.0f },
                                                          { &openFolderButton, 128.0f },
                                                          { &developerGuideButton, 128.0f },
                                                          { &reloadButton, 80.0f } };

    for (const auto& [button, width] : leftButtons)
        left.items.add (juce::FlexItem (*button).withWidth (width).withHeight (30.0f).withMargin (
            juce::FlexItem::Margin (0.0f, 8.0f, 0.0f, 0.0f)));

    // Ends at w - 246, exactly where the right group starts, so the groups' areas do not overlap.
    // The four buttons and their margins need 508 pixels, which is reached at w = 772; in a
    // narrower window they shrink.
    left.performLayout (juce::Rectangle<int> (18, h - 44, w - 264, 30));

    juce::FlexBox right;
    right.flexDirection = juce::FlexBox::Direction::row;
    right.flexWrap = juce::FlexBox::Wrap::noWrap;
    right.justifyContent = juce::FlexBox::JustifyContent::flexEnd;
    right.items.add (juce::FlexItem (browseOnlineButton)
                         .withWidth (132.0f)
                         .withHeight (30.0f)
                         .withMargin (juce::FlexItem::Margin (0.0f, 0.0f, 0.0f, 8.0f)));
    right.items.add (juce::FlexItem (closeButton)
                         .withWidth (80.0f)
                         .withHeight (30.0f)
                         .withMargin (juce::FlexItem::Margin (0.0f, 0.0f, 0.0f, 8.0f)));
    // 228 is the exact sum of both buttons and their margins (132 + 80 + 2 * 8), leaving 18 pixels
    // at the right edge. Widening a button means changing this and the left group's width.
    right.performLayout (juce::Rectangle<int> (w - 246, h - 44, 228, 30));

    // Has to come after the viewport's new bounds, which it measures.
    layoutItems();
}

void ExtensionsLibraryPanel::paint (juce::Graphics& g)
{
    // The tab shown, for a test to read (0 Installed, 1 Online)
    if (! getProperties().contains ("state") || (int) getProperties()["state"]["source"] != source)
    {
        // Replaced just when the tab differs, so ordinary repaints allocate nothing. The var
        // shares ownership by reference count, so there is no delete.
        auto* shown = new juce::DynamicObject();
        shown->setProperty ("source", source);
        getProperties().set ("state", juce::var (shown));
    }

    const int w = getWidth();
    const auto accent = libraryPanelAccent();

    g.fillAll (juce::Colour (libraryPanelFill));
    g.setColour (juce::Colour (libraryPanelLine));
    g.drawRect (getLocalBounds(), 1);

    g.setColour (juce::Colour (libraryPanelText));
    g.setFont (makeUiFontSemiBold (15.0f));
    g.drawText ("Extensions", juce::Rectangle<int> (18, 12, 120, 22), juce::Justification::centredLeft, true);

    g.setColour (accent);
    g.setFont (notice.isNotEmpty() ? makeUiFontSemiBold (10.5f) : makeUiFont (10.5f));
    g.drawText (notice.isNotEmpty() ? notice : subtitle,
                juce::Rectangle<int> (18, 34, juce::jmax (160, w / 2 - 120), 16), juce::Justification::centredLeft,
                true);

    g.setColour (juce::Colour (0x40ffffff));

    // Six dots in three columns and two rows, a grip in the strip the window is dragged by.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j)
            g.fillEllipse ((float) (w - 44 + 10 * i), (float) (16 + 8 * j), 4.0f, 4.0f);

    g.setColour (juce::Colour (libraryPanelLine));
    g.fillRect (0, viewport.getY() - 1, w, 1);
    g.fillRect (0, viewport.getBottom(), w, 1);
}

// Drawn after the children, as the cards and fields would otherwise cover the drop overlay.
void ExtensionsLibraryPanel::paintOverChildren (juce::Graphics& g)
{
    if (! fileDragActive)
        return;

    const auto accent = libraryPanelAccent();
    const juce::Rectangle<int> area (6, 6, juce::jmax (0, getWidth() - 12), juce::jmax (0, getHeight() - 12));
    g.setColour (juce::Colour (0xe00a0e16));
    g.fillRect (area);
    g.setColour (accent);
    g.drawRect (area, 2);
    g.setFont (makeUiFontSemiBold (15.0f));
    g.drawText ("Drop to install", area, juce::Justification::centred, true);
}

void ExtensionsLibraryPanel::mouseMove (const juce::MouseEvent& e)
{
    setMouseCursor (e.y < libraryHandleHeight ? juce::MouseCursor::DraggingHandCursor
                                              : juce::MouseCursor::NormalCursor);
}

void ExtensionsLibraryPanel::mouseDown (const juce::MouseEvent& e)
{
    // Decided once at the press: a drag that starts lower down does not move the window even if
    // the pointer enters the strip later.
    dragging = e.y < libraryHandleHeight;

    if (dragging)
        dragger.startDraggingComponent (this, e);
}

void ExtensionsLibraryPanel::mouseDrag (const juce::MouseEvent& e)
{
    // The null constrainer sets no limits on where the window can be dragged.
    if (dragging)
        dragger.dragComponent (this, e, nullptr);
}

void ExtensionsLibraryPanel::mouseUp (const juce::MouseEvent&) { dragging = false; }

bool ExtensionsLibraryPanel::keyPressed (const juce::KeyPress& key)
{
    if (isPlainKey (key, juce::KeyPress::escapeKey))
    {
        if (onClose)
            onClose();

        // Escape counts as used even with no onClose set, so it does not travel on to the parent.
        return true;
    }

    return false;
}

bool ExtensionsLibraryPanel::isInterestedInFileDrag (const juce::StringArray& files)
{
    // Judged by count and name alone: "Pack.ZIP" is taken, two zips together are not.
    return files.size() == 1 && juce::File (files[0]).getFileName().endsWithIgnoreCase (".zip");
}

void ExtensionsLibraryPanel::fileDragEnter (const juce::StringArray&, int, int)
{
    fileDragActive = true;
    repaint();
}

void ExtensionsLibraryPanel::fileDragExit (const juce::StringArray&)
{
    fileDragActive = false;
    repaint();
}

void ExtensionsLibraryPanel::filesDropped (const juce::StringArray& files, int, int)
{
    // A drop ends the drag as well, so the overlay is taken down here, before the owner's callback
    // starts its work.
    fileDragActive = false;
    repaint();

    if (onFileDropped && files.size() == 1)
        onFileDropped (juce::File (files[0]));
}

} // namespace velmora::ui
