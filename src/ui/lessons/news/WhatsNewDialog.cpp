/*
 * Shows the What's New window: a shaded backdrop, a centred card with two tabs, and one scrolling
 * list per tab. The bounds functions work out each control's place from the current window size,
 * and both painting and hit testing call them, so what is drawn and what is clickable stay
 * together. itemAt turns a point into a control, and the mouse handlers act on its answer. Both
 * lists exist and are laid out from the start; changing tabs just swaps which viewport is visible.
 * Seen marks are written through the feed when News becomes active and again on closing.
 */
#include "ui/lessons/news/WhatsNewDialog.h"

#include "ui/lessons/news/NewsDrawing.h"
#include "ui/lessons/news/NewsLinks.h"
#include "ui/lessons/news/WhatsNewContents.h"
#include "ui/widgets/DrawingHelpers.h"
#include "ui/widgets/Fonts.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// SVG path data, shown while the feed has no release notes. In the last part, the second pair
// after M is an implicit line, which draws the slash.
constexpr const char* whatsNewOfflinePath =
    "M10.94 5.274A7 7 0 0 1 15.71 10h1.79a4.5 4.5 0 0 1 4.222 6.057 M18.796 18.81A4.5 4.5 0 0 1 17.5 19H9A7 7 0 0 1 "
    "5.79 5.78 M2 2 22 22";
constexpr const char* whatsNewSyncedPath = "M17.5 19H9a7 7 0 1 1 6.71-9h1.79a4.5 4.5 0 1 1 0 9Z";

/** A 1-pixel rounded outline drawn on the rectangle shrunk by 0.5 on each side. */
void whatsNewOutline (juce::Graphics& g, juce::Rectangle<float> r, float corner, juce::Colour colour)
{
    // A stroke is centred on its path, so the half-pixel inset makes a 1-pixel line fill whole
    // pixels instead of blurring over two.
    g.setColour (colour);
    g.drawRoundedRectangle (r.getX() + 0.5f, r.getY() + 0.5f, std::max (0.0f, r.getWidth() - 1.0f),
                            std::max (0.0f, r.getHeight() - 1.0f), corner, 1.0f);
}

void whatsNewSetUpViewport (juce::Viewport& viewport, juce::Component& content, juce::LookAndFeel& look)
{
    // The false leaves ownership with the dialog's unique_ptrs; the viewport must not delete the
    // list.
    viewport.setViewedComponent (&content, false);
    viewport.setScrollBarsShown (true, false);
    viewport.setScrollBarThickness (9);
    viewport.setLookAndFeel (&look);
    viewport.getVerticalScrollBar().setLookAndFeel (&look);
    // Both viewports start hidden, and applyActiveTab shows the chosen one.
    viewport.setVisible (false);
}
} // namespace

//==============================================================================
void WhatsNewDialog::SlimScrollLnF::drawScrollbar (juce::Graphics& g, juce::ScrollBar&, int x, int y, int width,
                                                   int height, bool vertical, int thumbStart, int thumbSize,
                                                   bool isMouseOver, bool isMouseDown)
{
    // Without a thumb there is nothing to scroll, so the track is left out as well.
    if (thumbSize < 1)
        return;

    const float fx = (float) x, fy = (float) y, fw = (float) width, fh = (float) height;
    g.setColour (juce::Colour (0x0AFFFFFFu));

    if (vertical)
        g.fillRoundedRectangle (fx + 2.0f, fy, fw - 4.0f, fh, fw * 0.5f);
    else
        g.fillRoundedRectangle (fx, fy + 2.0f, fw, fh - 4.0f, fh * 0.5f);

    const juce::Colour accent (getThemeManager().getAccentColour());
    g.setColour (isMouseDown   ? accent
                 : isMouseOver ? accent.withAlpha ((juce::uint8) 0xBF)
                               : juce::Colour (0xFF3D4A5Cu));

    // The thumb is 2 in from both sides: a bar 9 thick gets a thumb 5 thick with a corner radius
    // of 2.5, which makes its ends round.
    if (vertical)
        g.fillRoundedRectangle (fx + 2.0f, (float) thumbStart, fw - 4.0f, (float) thumbSize, (fw - 4.0f) * 0.5f);
    else
        g.fillRoundedRectangle ((float) thumbStart, fy + 2.0f, (float) thumbSize, fh - 4.0f, (fh - 4.0f) * 0.5f);
}

//==============================================================================
WhatsNewDialog::WhatsNewDialog (NewsFeed& feedToUse, const juce::String& installed, std::vector<NewsEntry> entries,
                                std::vector<ReleaseNotesVersion> versions, bool openOnNews)
    : feed (feedToUse)
    , installedVersion (installed)
{
    const float s = scale();
    tabRowOffset = 46.0f * s;
    tabHeight = 27.0f * s;
    footerHeight = 62.0f * s;

    // Has to be read before the entries are moved into the list below.
    const bool hasNews = ! entries.empty();
    news = std::make_unique<NewsContent> (std::move (entries), s);
    notes = std::make_unique<NotesContent> (std::move (versions), installedVersion, s);

    whatsNewSetUpViewport (newsViewport, *news, scrollLook);
    whatsNewSetUpViewport (notesViewport, *notes, scrollLook);
    addChildComponent (newsViewport);
    addChildComponent (notesViewport);

    setWantsKeyboardFocus (true);
    // 0 is News and 1 is Release Notes. Without any news items the dialog opens on the notes even
    // when News was asked for.
    activeTab = openOnNews && hasNews ? 0 : 1;
    // When this opens News, the items are marked as seen already during construction.
    applyActiveTab();
}

std::unique_ptr<WhatsNewDialog> WhatsNewDialog::create (NewsFeed& feed, const juce::String& installedVersion,
                                                        bool openOnNews)
{
    // The lists are taken from the feed once, here, and do not follow later changes in it.
    // Painting still asks the feed for the unseen count and the sync state.
    return std::make_unique<WhatsNewDialog> (feed, installedVersion, feed.getEntries(),
                                             feed.getReleaseNotes (installedVersion), openOnNews);
}

WhatsNewDialog::~WhatsNewDialog()
{
    // JUCE needs a look-and-feel to outlive the components using it, so the viewports and their
    // bars let go of scrollLook first. Clearing the viewed component before the resets below keeps
    // the viewports from pointing at deleted lists.
    for (auto* viewport : { &newsViewport, &notesViewport })
    {
        viewport->getVerticalScrollBar().setLookAndFeel (nullptr);
        viewport->getHorizontalScrollBar().setLookAndFeel (nullptr);
        viewport->setLookAndFeel (nullptr);
        viewport->setViewedComponent (nullptr, false);
    }

    news.reset();
    notes.reset();
}

float WhatsNewDialog::scale() const { return getNewsUiScale(); }

juce::String WhatsNewDialog::getProductNotice() const
{
    // The escaped bytes are a middle dot in UTF-8. They need CharPointer_UTF8, because a String
    // made from a plain char pointer expects ASCII.
    return "Velmora " + installedVersion
           + juce::String (juce::CharPointer_UTF8 ("  \xc2\xb7  official downloads only at ")) + getMakerWebDomain();
}

//==============================================================================
juce::Rectangle<float> WhatsNewDialog::getCardBounds() const
{
    const float s = scale();
    const float W = (float) getWidth(), H = (float) getHeight();
    // The fixed size applies until it would pass 92 percent of the window. At s = 1 a window of
    // 1000 x 800 gives 680 x 560 at (160, 120); one of 600 x 500 gives 552 x 460 at (24, 20).
    const float w = std::min (680.0f * s, 0.92f * W), h = std::min (560.0f * s, 0.92f * H);
    return { (W - w) * 0.5f, (H - h) * 0.5f, w, h };
}

juce::Rectangle<float> WhatsNewDialog::getTabBounds (int tab) const
{
    const float s = scale();
    const auto c = getCardBounds();
    // tabRowOffset and tabHeight were scaled in the constructor and are not multiplied again. With
    // the card at (160, 120) and s = 1, the tabs start at x 180 and 302, both at y 161.
    return { c.getX() + 20.0f * s + (116.0f * s + 6.0f * s) * (float) tab, c.getY() + tabRowOffset - 5.0f * s,
             116.0f * s, tabHeight };
}

juce::Rectangle<float> WhatsNewDialog::getCloseCrossBounds() const
{
    const float s = scale();
    const auto c = getCardBounds();
    return { c.getRight() - 38.0f * s, c.getY() + 11.0f * s, 27.0f * s, 27.0f * s };
}

juce::Rectangle<float> WhatsNewDialog::getCloseButtonBounds() const
{
    const float s = scale();
    const auto c = getCardBounds();
    return { c.getRight() - 96.0f * s, c.getBottom() - 46.0f * s, 78.0f * s, 28.0f * s };
}

juce::Rectangle<float> WhatsNewDialog::getCheckboxBounds() const
{
    const float s = scale();
    const auto c = getCardBounds();
    return { c.getX() + 20.0f * s, c.getBottom() - 44.0f * s, 13.0f * s, 13.0f * s };
}

juce::Rectangle<float> WhatsNewDialog::getCheckboxClickArea() const
{
    const auto box = getCheckboxBounds();
    // Reaches past the box to cover its label, so a press on the text toggles it too: 240 x 21 at
    // s = 1.
    return { box.getX() - 4.0f, box.getY() - 4.0f, 240.0f * scale(), box.getHeight() + 8.0f };
}

int WhatsNewDialog::itemAt (juce::Point<float> p) const
{
    // The first match wins where areas overlap. On a card narrower than about 350 the checkbox
    // area runs under the Close button, and the button takes the press.
    if (getCloseCrossBounds().contains (p))
        return closeCross;
    if (getCloseButtonBounds().contains (p))
        return closeButton;
    if (getCheckboxClickArea().contains (p))
        return checkBox;
    if (getTabBounds (0).contains (p))
        return newsTab;
    if (getTabBounds (1).contains (p))
        return notesTab;
    return none;
}

//==============================================================================
void WhatsNewDialog::close()
{
    // Marks the news as seen even if the News tab was not opened. Both records are written before
    // the callback, so they are up to date when the owner hears of the closing.
    feed.markAllSeen();
    setLastSeenWhatsNewVersion (installedVersion);

    if (onClose != nullptr)
        onClose();
}

void WhatsNewDialog::applyActiveTab()
{
    newsViewport.setVisible (activeTab == 0);
    notesViewport.setVisible (activeTab == 1);

    // Marking here, not on closing alone, is what makes the unseen dot stay away after a switch
    // back to Release Notes.
    if (activeTab == 0)
        feed.markAllSeen();
}

void WhatsNewDialog::resized()
{
    const float s = scale();
    const auto c = getCardBounds();
    const int x = juce::roundToInt (c.getX() + 20.0f);
    const int y = juce::roundToInt (c.getY() + tabRowOffset + tabHeight + 12.0f);
    const int w = juce::roundToInt (c.getWidth() - 40.0f);
    // The list ends 62 above the card's bottom, which leaves the footer free, and is at least 40
    // high. With a card of 680 x 560 at (160, 120) and s = 1, the viewports get x 180, y 205,
    // width 640 and height 413.
    const int h = std::max (40, juce::roundToInt (c.getBottom() - 62.0f * s) - y);

    newsViewport.setBounds (x, y, w, h);
    notesViewport.setBounds (x, y, w, h);

    // Leaves room for the 9-pixel scroll bar and one pixel beside it, whether or not the bar is
    // showing; here 640 gives 630.
    const int listWidth = std::max (1, w - 10);
    // The hidden list is laid out too, so a tab change needs no new layout.
    news->relayout (listWidth);
    notes->relayout (listWidth);
}

//==============================================================================
void WhatsNewDialog::mouseMove (const juce::MouseEvent& e)
{
    const int item = itemAt (e.position);

    // Repaints only when the pointer enters or leaves a control, not at each move.
    if (item == hoveredItem)
        return;

    hoveredItem = item;
    setMouseCursor (item != none ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

void WhatsNewDialog::mouseExit (const juce::MouseEvent&)
{
    hoveredItem = none;
    repaint();
}

void WhatsNewDialog::mouseDown (const juce::MouseEvent& e)
{
    const int item = itemAt (e.position);

    if (item == newsTab || item == notesTab)
    {
        // Relies on notesTab being newsTab + 1, as the tab loop in paint does.
        activeTab = item - newsTab;
        applyActiveTab();
        repaint();
    }
    else if (item == checkBox)
    {
        auto& settings = getAppSettings();
        // The setting itself is the only state of the checkbox; paint reads it again.
        settings.setBool ("showWhatsNewOnStartup", ! settings.getBool ("showWhatsNewOnStartup"));
        repaint();
    }
    else if (item == closeCross || item == closeButton || ! getCardBounds().contains (e.position))
    {
        // A press on the shade around the card closes too, while one on an empty part of the card
        // does nothing.
        close();
    }
}

bool WhatsNewDialog::keyPressed (const juce::KeyPress& key)
{
    // Returning false lets other keys go on to the parent component.
    if (key.getKeyCode() != juce::KeyPress::escapeKey)
        return false;

    close();
    return true;
}

//==============================================================================
void WhatsNewDialog::paint (juce::Graphics& g)
{
    const float s = scale();
    const auto c = getCardBounds();
    const juce::Colour accent (getThemeManager().getAccentColour());

    // Shade and card
    g.fillAll (juce::Colour (0xB8060A12u));
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xF20E1220u), c.getY(), juce::Colour (0xF2060A12u),
                                                       c.getBottom()));
    g.fillRoundedRectangle (c, 6.0f);
    whatsNewOutline (g, c, 6.0f, juce::Colour (0xFF334155u));
    g.setColour (juce::Colour (0x12FFFFFFu));
    g.fillRect (c.getX() + 6.0f, c.getY(), c.getWidth() - 12.0f, 1.0f);

    // Title and close cross
    g.setColour (juce::Colours::white);
    drawTextWithFallback (g, "What's New", makeUiFontSemiBold (17.0f * s),
                          { c.getX() + 20.0f, c.getY() + 13.0f, c.getWidth() - 70.0f, 22.0f },
                          juce::Justification::centredLeft, true);
    drawCloseCross (g, getCloseCrossBounds(), hoveredItem == closeCross);

    // Tabs
    const char* const tabNames[] = { "News", "Release Notes" };

    for (int i = 0; i < 2; ++i)
    {
        const auto tab = getTabBounds (i);
        const bool hovered = hoveredItem == newsTab + i;

        // The active tab ignores hovering; only the other one lights up under the pointer.
        if (i == activeTab)
        {
            g.setColour (accent.withAlpha ((juce::uint8) 0x24));
            g.fillRoundedRectangle (tab, 4.0f);
            whatsNewOutline (g, tab, 4.0f, accent.withAlpha ((juce::uint8) 0x8C));
            g.setColour (juce::Colours::white);
            drawTextWithFallback (g, tabNames[i], makeUiFontSemiBold (12.5f * s), tab, juce::Justification::centred,
                                  true);
        }
        else
        {
            if (hovered)
            {
                g.setColour (juce::Colour (0x0BFFFFFFu));
                g.fillRoundedRectangle (tab, 4.0f);
            }

            g.setColour (juce::Colour (hovered ? 0xFFCBD5E1u : 0xFF64748Bu));
            drawTextWithFallback (g, tabNames[i], makeUiFont (12.5f * s), tab, juce::Justification::centred, true);
        }
    }

    // A dot on the News tab while items are unseen. It is not needed on News itself, since opening
    // that tab marks them.
    if (activeTab != 0 && feed.countUnseen() > 0)
    {
        const auto tab = getTabBounds (0);
        g.setColour (accent);
        g.fillEllipse (tab.getRight() - 15.0f, tab.getY() + 6.0f, 7.0f, 7.0f);
    }

    // Sync indicator
    const auto tab0 = getTabBounds (0);
    const juce::Rectangle<float> icon (c.getRight() - 34.0f * s, tab0.getY() + 5.0f * s, 16.0f * s, 16.0f * s);
    // This tells whether the feed holds release notes, not whether a connection exists at the
    // moment.
    const bool synced = feed.hasReleaseNotes();
    drawIconPath (g, synced ? whatsNewSyncedPath : whatsNewOfflinePath, icon, synced ? 0xFF5B6B82u : 0xFF47566Du, 2.0f);
    g.setColour (juce::Colour (0xFF44536Bu));
    // The text box ends 6 pixels left of the icon, and the text is aligned to that end.
    drawTextWithFallback (g, synced ? "Synced" : "Offline", makeUiFont (10.0f * s),
                          { icon.getX() - 62.0f, icon.getY(), 56.0f, 16.0f * s }, juce::Justification::centredRight,
                          true);

    // Divider
    g.setColour (juce::Colour (0x14FFFFFFu));
    g.fillRect (c.getX() + 20.0f, tab0.getBottom() + 5.0f, c.getWidth() - 40.0f, 1.0f);

    // "Show new items on startup"
    const auto box = getCheckboxBounds();
    const bool startupOn = getAppSettings().getBool ("showWhatsNewOnStartup");
    whatsNewOutline (g, box, 3.0f, startupOn ? accent : juce::Colour (0xFF3D4A5Cu));

    if (startupOn)
    {
        g.setColour (accent);
        // At s = 1 the box is 13 wide, so taking 3.5 off each side leaves a mark of 6 x 6.
        g.fillRoundedRectangle (box.reduced (3.5f), 1.5f);
    }

    g.setColour (juce::Colour (hoveredItem == checkBox ? 0xFFCBD5E1u : 0xFF6B7C94u));
    drawTextWithFallback (g, "Show new items on startup", makeUiFont (11.5f * s),
                          { box.getRight() + 7.0f, box.getY() - 3.0f, 220.0f * s, 20.0f * s },
                          juce::Justification::centredLeft, true);

    // Footer
    const auto closeBox = getCloseButtonBounds();
    const auto footerFont = makeUiFont (10.5f * s);
    const float footerX = c.getX() + 20.0f * s, footerY = c.getBottom() - 24.0f * s;
    g.setColour (juce::Colour (0xFF44536Bu));
    drawTextWithFallback (g, "Reopen any time from  File  >  What's New", footerFont,
                          { footerX, footerY, c.getWidth() - 40.0f * s, 16.0f * s }, juce::Justification::centredLeft,
                          true);
    // Shares its row with the hint above, one aligned left and the other right. The notice ends 12
    // before the Close button: with the card from x 160 to 840 its box runs from 180 to 732. The
    // maximum stops a narrow card from giving a negative width.
    drawTextWithFallback (g, getProductNotice(), footerFont,
                          { footerX, footerY, std::max (0.0f, closeBox.getX() - 12.0f * s - footerX), 16.0f * s },
                          juce::Justification::centredRight, true);

    // Close button
    const bool closeHovered = hoveredItem == closeButton;
    g.setColour (juce::Colour (closeHovered ? 0x18FFFFFFu : 0x0CFFFFFFu));
    g.fillRoundedRectangle (closeBox, 4.0f);
    whatsNewOutline (g, closeBox, 4.0f, juce::Colour (closeHovered ? 0xFF4A5A70u : 0xFF33415Au));
    g.setColour (closeHovered ? juce::Colours::white : juce::Colour (0xFF94A3B8u));
    drawTextWithFallback (g, "Close", makeUiFont (12.5f * s), closeBox, juce::Justification::centred, true);
}

// Fades out the lower edge of the visible list. It has to be painted after the children, because
// the viewports would cover it if paint drew it.
void WhatsNewDialog::paintOverChildren (juce::Graphics& g)
{
    auto& viewport = newsViewport.isVisible() ? newsViewport : notesViewport;
    const auto v = viewport.getBounds().toFloat();
    const auto* content = viewport.getViewedComponent();

    // A list that fits entirely gets no fade. A longer one keeps it at any scroll position, the
    // end included.
    if (v.getWidth() < 1.0f || v.getHeight() < 1.0f || content == nullptr
        || content->getHeight() <= viewport.getViewHeight())
        return;

    // Both ends have the same RGB and differ in alpha alone, so the list darkens into the card's
    // bottom colour without a change of tint.
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0x00060A12u), v.getBottom() - 26.0f,
                                                       juce::Colour (0xF2060A12u), v.getBottom()));
    g.fillRect (v.getX(), v.getBottom() - 26.0f, v.getWidth(), 26.0f);
}

} // namespace velmora::ui
