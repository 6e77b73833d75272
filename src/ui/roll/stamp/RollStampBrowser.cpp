/*
 * Paints the stamp library as a searchable, tag-filtered grid of cards in two columns and handles
 * the presses, scrolling and menus on it. Each paint stores its area and a fresh layout; a press
 * lays the same area out again before hit testing, so it needs an earlier paint. Search text, tag
 * filter, scroll offset and chosen file are the lasting state, and changes to them ask the canvas
 * to repaint. Stamps are remembered by file and looked up again when a menu or dialog answers,
 * because the library may have been reloaded meanwhile. Those answers hold weak references to the
 * browser.
 */
#include "ui/roll/stamp/RollStampBrowser.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "model/platform/DesktopOpen.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/commands/RollMenuModel.h"
#include "ui/tools/stamps/StampLibrary.h"
#include "ui/widgets/ConfirmDialog.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr std::uint32_t browserBoxFill = 0xff0a0e15;
constexpr std::uint32_t browserBorder = 0xff252530;
constexpr std::uint32_t browserChipFill = 0xff0f0f14;
constexpr std::uint32_t browserDimText = 0xff94a3b8;

/** The accent with each channel c raised to 255 - (255 - c) / 1.3. */
juce::Colour browserBrightened (juce::Colour c)
{
    // Rounded to the nearest step: 0 becomes 59, 125 becomes 155 and 255 stays as it is.
    const auto lift = [] (juce::uint8 v) { return (juce::uint8) juce::roundToInt (255.0f - (255.0f - v) / 1.3f); };
    return juce::Colour (lift (c.getRed()), lift (c.getGreen()), lift (c.getBlue()), c.getAlpha());
}

float browserTextWidth (const juce::Font& font, const juce::String& text) { return font.getStringWidthFloat (text); }

enum CardMenuId
{
    // The ids start at 1 because JUCE menus report 0 when they are dismissed, and
    // handleCardMenuResult does nothing for an id it does not list.
    cardRename = 1,
    cardEditTags = 2,
    cardDelete = 3
};
} // namespace

// The remainder of n / 2 picks the column and the quotient the row; rows are 128 apart, a card of
// 120 and a gap of 8. At scale 1 with a scroll of 50, card 3 is in the right column of the second
// row, at listTop + 128 - 50 = listTop + 78.
juce::Rectangle<float> RollStampBrowser::Layout::cardBox (int n, float scroll) const
{
    const float s = scale;
    return { list.getX() + (float) (n % 2) * (cardWidth + 8.0f * s), listTop + 128.0f * s * (float) (n / 2) - scroll,
             cardWidth, 120.0f * s };
}

RollStampBrowser::RollStampBrowser (RollCanvasServices& services, juce::Component& ownerComponent,
                                    StampLibrary& library)
    : canvasServices (services)
    , owner (ownerComponent)
    , stampLibrary (library)
{
    // The folder, the delete question and the card menu are reached through these function
    // members, so what is set here is a default that can be replaced without touching press() or
    // deleteStamp().
    openFolder = [] (const juce::File& folder) { return platform::openWithDesktop (folder); };
    askDeleteForGood = [this] (const juce::File& file, std::function<void()> deleteForGood)
    { showDeleteQuestion (file, std::move (deleteForGood)); };
    showMenu = [this] (const RollMenu& menu, juce::Point<float> at, std::function<void (int)> done)
    { menu.show (RollMenu::optionsAt (owner, at), std::move (done)); };
}

RollStampBrowser::~RollStampBrowser()
{
    // The search field and the delete question are owned here but are children of owner, so both
    // are detached before they are destroyed.
    dropSearchField();

    if (deleteQuestion != nullptr)
        owner.removeChildComponent (deleteQuestion.get());
}

//==============================================================================
RollStampBrowser::Layout RollStampBrowser::layoutBrowser (juce::Rectangle<float> area, float s,
                                                          const StampLibrary& library, const juce::String& search,
                                                          const juce::String& tagFilter)
{
    // Works from its arguments alone, so paint() and press() get the same boxes for the same area,
    // library and filters.
    Layout l;
    l.scale = s;
    const float x = area.getX(), y = area.getY(), width = area.getWidth();
    l.searchRow = { x, y, width, 24.0f * s };
    // The 22 on the left leaves room for the magnifier and 4 stay free on the right: a row 200
    // wide gives a field from 22 to 196. The lower limit of 0 keeps a very narrow tab from
    // producing a negative width.
    l.searchField = { x + 22.0f * s, y, std::max (0.0f, width - 26.0f * s), 24.0f * s };

    // Stays at -1 when the library has no tags; the list then starts right below the search row.
    float lastRowTop = -1.0f;

    if (! library.tags().isEmpty())
    {
        float cx = x, cy = y + 30.0f * s;
        lastRowTop = cy;
        // An empty tag stands for "All", which is selected while no filter is set. The width is
        // measured in the font the chip is drawn with, so a selected chip is measured in
        // semi-bold. In a width of 200, chips of 60, 70 and 80 start at 0 and 65; the third would
        // end at 220 and moves to a row 27 lower.
        const auto addChip = [&] (const juce::String& tag, bool first)
        {
            const bool selected = tag.isEmpty() ? tagFilter.isEmpty() : tagFilter.equalsIgnoreCase (tag);
            const auto font = selected ? makeUiFontSemiBold (12.0f) : makeUiFont (12.0f);
            const float w = browserTextWidth (font, tag.isEmpty() ? juce::String ("All") : tag) + 16.0f * s;

            if (! first && cx + w > x + width)
            {
                cx = x;
                cy += 27.0f * s;
                lastRowTop = cy;
            }

            l.chips.push_back ({ tag, { cx, cy, w, 24.0f * s }, selected });
            cx += w + 5.0f * s;
        };

        addChip ({}, true);

        for (const auto& tag : library.tags())
            addChip (tag, false);
    }

    // At scale 1 with y at 0, the list starts at 30 without chips and at 30 + 24 + 8 = 62 below
    // one row of them.
    l.listTop = lastRowTop < 0.0f ? y + 30.0f * s : lastRowTop + 24.0f * s + 8.0f * s;
    // The 58 at the bottom is kept for the hint line, 53 above the edge, and the buttons, 36 above
    // it. A tab too short for all this gets a view height of 0.
    l.viewHeight = std::max (0.0f, area.getBottom() - l.listTop - 58.0f * s);
    l.list = { x, l.listTop, width, l.viewHeight };
    l.cardWidth = (width - 8.0f * s) / 2.0f;
    l.shown = library.search (search, tagFilter);
    // Adding 1 before halving rounds an odd count up to a full row: 5 stamps take 3 rows, or 384.
    // In a view 300 high that leaves a maxScroll of 84.
    l.contentHeight = 128.0f * s * (float) (((int) l.shown.size() + 1) / 2);
    l.maxScroll = std::max (0.0f, l.contentHeight - l.viewHeight);

    // With nothing to show, both button boxes stay empty rectangles, which contain no point, so a
    // press can't hit buttons that were not painted.
    if (! l.shown.empty())
    {
        const float bottom = area.getBottom();
        // The two buttons and the gap of 6 take 85% of the width, centred. For a width of 200 each
        // is (170 - 6) / 2 = 82 wide, and they start at 15 and 103.
        const float bw = (0.85f * width - 6.0f * s) / 2.0f;
        const float bx = x + (width - 0.85f * width) / 2.0f;
        l.openFolder = { bx, bottom - 36.0f * s, bw, 28.0f * s };
        l.rescan = { bx + bw + 6.0f * s, bottom - 36.0f * s, bw, 28.0f * s };
    }

    return l;
}

// Repeats the search and the row count of layoutBrowser without needing an area, so a change to
// the height of a row has to be made in both.
float RollStampBrowser::contentHeight() const
{
    const float s = 1.0f; // logical: the editor's transform scales the roll
    return 128.0f * s * (float) (((int) stampLibrary.search (stampSearchText, stampTagFilter).size() + 1) / 2);
}

//==============================================================================
void RollStampBrowser::makeSearchField()
{
    // Called at each paint, so an existing field is kept together with its caret and focus.
    if (stampSearchField != nullptr)
        return;

    stampSearchField = std::make_unique<juce::TextEditor> ("stampSearch");
    auto& field = *stampSearchField;
    const juce::Colour accent (getThemeManager().getAccentColour());
    field.setMultiLine (false);
    field.setFont (makeUiFont (11.0f));
    field.setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    field.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    field.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    field.setColour (juce::TextEditor::textColourId, juce::Colour (0xffe2e8f0));
    field.setColour (juce::CaretComponent::caretColourId, accent);
    field.setTextToShowWhenEmpty ("Search stamps...", juce::Colour (0xff64748b));
    // Puts back the text of an earlier field. No notification is sent, since this is not a new
    // search and should not reset the scroll.
    field.setText (stampSearchText, false);

    // A plain this is enough here, because the field and its callbacks belong to this object.
    field.onTextChange = [this]
    {
        if (stampSearchField != nullptr)
            setSearchText (stampSearchField->getText());
    };
    // Escape clears the search. The field is emptied silently and setSearchText called once,
    // instead of a second time through onTextChange.
    field.onEscapeKey = [this]
    {
        if (stampSearchField != nullptr)
            stampSearchField->setText ({}, false);

        setSearchText ({});
    };

    owner.addAndMakeVisible (field);
}

void RollStampBrowser::setSearchText (const juce::String& text)
{
    stampSearchText = text;
    // A new search gives a different list, so the old offset would point at unrelated cards.
    stampScroll = 0.0f;
    canvasServices.repaintCanvas();
}

// Only the editor goes; stampSearchText stays, and with it the filter, until makeSearchField shows
// it again.
void RollStampBrowser::dropSearchField()
{
    if (stampSearchField == nullptr)
        return;

    owner.removeChildComponent (stampSearchField.get());
    stampSearchField.reset();
}

//==============================================================================
void RollStampBrowser::paint (juce::Graphics& g, juce::Rectangle<float> area)
{
    const float s = 1.0f; // logical: the editor's transform scales the roll
    const juce::Colour accent (getThemeManager().getAccentColour());
    // Kept for press(), which gets only a point. While it is empty, before the first paint,
    // presses are refused.
    lastArea = area;
    layout = layoutBrowser (area, s, stampLibrary, stampSearchText, stampTagFilter);
    // The upper end of the scroll is limited here, because wheel() checks only the lower one and
    // the list may have become shorter. With a maxScroll of 84, an offset of 120 becomes 84.
    stampScroll = juce::jlimit (0.0f, layout.maxScroll, stampScroll);

    // Search row: the box, the magnifier and the field over it
    g.setColour (juce::Colour (browserBoxFill));
    g.fillRoundedRectangle (layout.searchRow, 3.0f * s);
    g.setColour (juce::Colour (browserBorder));
    g.drawRoundedRectangle (layout.searchRow, 3.0f * s, 0.5f * s);
    {
        const float iconSize = 10.0f * s;
        const float ix = area.getX() + 9.0f * s, iy = area.getY() + (24.0f * s - iconSize) / 2.0f;
        const float r = 0.33f * iconSize;
        const juce::Point<float> centre (ix + 0.44f * iconSize, iy + 0.44f * iconSize);
        juce::Path icon;
        icon.addEllipse (centre.x - r, centre.y - r, 2.0f * r, 2.0f * r);
        // 0.707 is the cosine of 45 degrees, so the handle starts on the rim of the lens and runs
        // to the lower right corner of the icon.
        icon.startNewSubPath (centre.x + 0.707f * r, centre.y + 0.707f * r);
        icon.lineTo (ix + iconSize, iy + iconSize);
        g.setColour (accent.withAlpha (0.45f));
        g.strokePath (icon,
                      juce::PathStrokeType (1.4f * s, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    // Ensures that the field exists before its bounds are set on the next line, also when
    // dropSearchField() has run since the last paint.
    makeSearchField();
    stampSearchField->setBounds (layout.searchField.getSmallestIntegerContainer());

    // Tag chips
    for (const auto& chip : layout.chips)
    {
        const auto text = chip.tag.isEmpty() ? juce::String ("All") : chip.tag;

        if (chip.selected)
        {
            g.setColour (accent.withAlpha (0.2f));
            g.fillRoundedRectangle (chip.box, 3.0f * s);
            g.setColour (accent);
            g.drawRoundedRectangle (chip.box, 3.0f * s, 1.0f * s);
            g.setColour (browserBrightened (accent));
            g.setFont (makeUiFontSemiBold (12.0f));
        }
        else
        {
            g.setColour (juce::Colour (browserChipFill));
            g.fillRoundedRectangle (chip.box, 3.0f * s);
            g.setColour (juce::Colour (browserBorder));
            g.drawRoundedRectangle (chip.box, 3.0f * s, 0.5f * s);
            g.setColour (juce::Colour (browserDimText));
            g.setFont (makeUiFont (12.0f));
        }

        g.drawText (text, chip.box, juce::Justification::centred, false);
    }

    // Returns before the hint line and the buttons, which have no boxes in this case.
    if (layout.shown.empty())
    {
        g.setColour (juce::Colour (browserDimText).withAlpha ((juce::uint8) 0x99));
        g.setFont (makeUiFont (12.0f));
        g.drawText ("No stamps yet",
                    juce::Rectangle<float> (area.getX(), layout.listTop + 20.0f * s, area.getWidth(), 20.0f * s),
                    juce::Justification::centred, false);
        g.setColour (juce::Colour (browserDimText).withAlpha ((juce::uint8) 0x66));
        g.setFont (makeUiFont (10.0f));
        g.drawText ("Select notes > Right Click > Save as Stamp",
                    juce::Rectangle<float> (area.getX(), layout.listTop + 42.0f * s, area.getWidth(), 16.0f * s),
                    juce::Justification::centred, false);
        return;
    }

    drawCards (g, accent);

    // Hint line and buttons
    const float bottom = area.getBottom();
    g.setColour (juce::Colour (browserDimText).withAlpha ((juce::uint8) 0x80));
    g.setFont (makeUiFont (10.0f));
    g.drawText ("Right Click notes > Save as Stamp  |  Drop .vlmstamp files into folder",
                juce::Rectangle<float> (area.getX(), bottom - 53.0f * s, area.getWidth(), 12.0f * s),
                juce::Justification::centred, false);

    // When the mouse is not over owner or one of its children, a point far outside stands in, so
    // that neither button appears hovered.
    const auto pointer =
        owner.isMouseOver (true) ? owner.getMouseXYRelative().toFloat() : juce::Point<float> (-1.0e6f, -1.0e6f);
    drawButton (g, layout.openFolder, "Open Folder", accent, layout.openFolder.contains (pointer));
    drawButton (g, layout.rescan, "Rescan", accent, layout.rescan.contains (pointer));
}

void RollStampBrowser::drawCards (juce::Graphics& g, juce::Colour accent)
{
    const float s = layout.scale;
    // The clip cuts off cards that are scrolled partly out of the list. It is undone when this
    // method returns, so the hint line and buttons painted afterwards are not affected.
    const juce::Graphics::ScopedSaveState clip (g);
    g.reduceClipRegion (layout.list.getSmallestIntegerContainer());

    for (int n = 0; n < (int) layout.shown.size(); ++n)
    {
        const auto card = layout.cardBox (n, stampScroll);

        // Cards outside the view are skipped before their stamp is fetched, which also puts off
        // rendering their previews.
        if (card.getBottom() < layout.listTop || card.getY() > layout.listTop + layout.viewHeight)
            continue;

        auto* stamp = stampLibrary.getStamp (layout.shown[(size_t) n]);

        if (stamp == nullptr)
            continue;

        // An empty file means "nothing chosen", so a stamp without a file must not match it.
        const bool selected = stamp->file != juce::File() && stamp->file == stampPanelSelection;
        g.setColour (selected ? accent.withAlpha (0.12f) : juce::Colour (browserBoxFill));
        g.fillRoundedRectangle (card, 3.0f * s);

        if (selected)
        {
            g.setColour (accent.withAlpha (0.7f));
            g.drawRoundedRectangle (card, 3.0f * s, 1.5f * s);
        }
        else
        {
            g.setColour (juce::Colour (browserBorder).withAlpha (0.4f));
            g.drawRoundedRectangle (card, 3.0f * s, 0.5f * s);
        }

        // The picture takes the top of the card, from 2 to 70 at scale 1; the name starts at 74
        // and the tags at 94.
        const juce::Rectangle<float> picture (card.getX() + 3.0f * s, card.getY() + 2.0f * s,
                                              card.getWidth() - 6.0f * s, 72.0f * s - 4.0f * s);

        // A preview is drawn only for a card that shows, once, and reused until the notes change
        if (stamp->previewDirty)
            stamp->renderPreview (std::max (1, juce::roundToInt (picture.getWidth())),
                                  std::max (1, juce::roundToInt (picture.getHeight())));

        if (stamp->preview.isValid())
            g.drawImage (stamp->preview, picture, juce::RectanglePlacement::stretchToFit);

        g.setColour (juce::Colours::white.withAlpha (selected ? 1.0f : 0.85f));
        g.setFont (makeUiFontSemiBold (14.0f));
        g.drawText (stamp->name,
                    juce::Rectangle<float> (card.getX() + 6.0f * s, card.getY() + 74.0f * s,
                                            card.getWidth() - 12.0f * s, 20.0f * s),
                    juce::Justification::centredLeft, true);

        if (! stamp->tags.isEmpty())
        {
            g.setColour (juce::Colour (browserDimText).withAlpha ((juce::uint8) 0xB2));
            g.setFont (makeUiFont (11.0f));
            g.drawText (stamp->tags.joinIntoString (", "),
                        juce::Rectangle<float> (card.getX() + 6.0f * s, card.getY() + 94.0f * s,
                                                card.getWidth() - 12.0f * s, 18.0f * s),
                        juce::Justification::centredLeft, true);
        }
    }

    // The thumb bears the same relation to the view as the view to the content, but is at least 20
    // long. With a view of 300 and content of 384 it is about 234 and has 66 left to travel, so a
    // scroll of 42 out of 84 puts it 33 below the top. The condition also keeps both divisors
    // above zero.
    if (layout.viewHeight < layout.contentHeight)
    {
        const float thumb = std::max (layout.viewHeight * layout.viewHeight / layout.contentHeight, 20.0f * s);
        const float top =
            layout.listTop + (layout.viewHeight - thumb) * stampScroll / (layout.contentHeight - layout.viewHeight);
        g.setColour (accent.withAlpha ((juce::uint8) 0x4C));
        g.fillRoundedRectangle (layout.list.getRight() - 3.0f * s, top, 3.0f * s, thumb, 1.5f * s);
    }
}

void RollStampBrowser::drawButton (juce::Graphics& g, juce::Rectangle<float> box, const juce::String& text,
                                   juce::Colour accent, bool hovered) const
{
    const float s = layout.scale;
    g.setColour (hovered ? accent.withAlpha ((juce::uint8) 0x2E) : juce::Colour (0xff1e293b));
    g.fillRoundedRectangle (box, 4.0f * s);
    g.setColour (hovered ? accent : juce::Colour (0xff475569));
    g.drawRoundedRectangle (box, 4.0f * s, 1.0f * s);
    g.setColour (hovered ? browserBrightened (accent) : juce::Colour (0xffcbd5e1));
    g.setFont (makeUiFontSemiBold (11.0f));
    g.drawText (text, box, juce::Justification::centred, false);
}

//==============================================================================
int RollStampBrowser::shownAt (juce::Point<float> p) const
{
    // The list is tested first because the box of a half-scrolled card reaches beyond it, under
    // the chips or the buttons. The result is a position in layout.shown, not a library index, and
    // the gaps between cards give -1.
    if (! layout.list.contains (p))
        return -1;

    for (int n = 0; n < (int) layout.shown.size(); ++n)
        if (layout.cardBox (n, stampScroll).contains (p))
            return n;

    return -1;
}

bool RollStampBrowser::wantsPointingHand (juce::Point<float> p) const { return shownAt (p) >= 0; }

bool RollStampBrowser::press (const juce::MouseEvent& e, float x, float y, bool right)
{
    juce::ignoreUnused (e);

    if (lastArea.isEmpty())
        return false;

    // The library may have changed since the last paint (another window's reload): lay the tab out afresh
    layout = layoutBrowser (lastArea, layout.scale, stampLibrary, stampSearchText, stampTagFilter);
    // The boxes are tested from top to bottom, and the first hit uses up the press by returning
    // true.
    const juce::Point<float> p (x, y);

    if (layout.searchRow.contains (p))
    {
        if (stampSearchField != nullptr && stampSearchField->isShowing())
            stampSearchField->grabKeyboardFocus();

        return true;
    }

    for (const auto& chip : layout.chips)
    {
        if (! chip.box.contains (p))
            continue;

        // Pressing "All" or the chip already active clears the filter, and case is ignored. With
        // "bass" active, "Bass" clears it while "Lead" replaces it.
        stampTagFilter = chip.tag.isEmpty() || stampTagFilter.equalsIgnoreCase (chip.tag) ? juce::String() : chip.tag;
        stampScroll = 0.0f;
        canvasServices.repaintCanvas();
        return true;
    }

    if (const int n = shownAt (p); n >= 0)
    {
        const auto* stamp = stampLibrary.getStamp (layout.shown[(size_t) n]);

        // The press did land on a card, so it is used up even without a stamp behind it.
        if (stamp == nullptr)
            return true;

        if (right)
        {
            // The file is copied because the menu answers later, when a reload may have left this
            // stamp pointer dangling. A right press does not change the selection.
            const auto file = stamp->file;
            showMenu (buildCardMenu (*stamp), p,
                      [safe = juce::WeakReference<RollStampBrowser> (this), file] (int result)
                      {
                          if (safe != nullptr)
                              safe->handleCardMenuResult (result, file);
                      });
        }
        else
        {
            stampPanelSelection = stamp->file;
        }

        canvasServices.repaintCanvas();
        return true;
    }

    if (layout.openFolder.contains (p))
    {
        openStampsFolder();
        return true;
    }

    if (layout.rescan.contains (p))
    {
        rescan();
        return true;
    }

    // Gaps and the hint line are left to the caller.
    return false;
}

// Movements of 0.001 or less are refused so that the caller can treat them as unused. One unit
// scrolls by 60, so a deltaY of 0.5 moves the list up by 30.
bool RollStampBrowser::wheel (float deltaY)
{
    if (std::abs (deltaY) <= 0.001f)
        return false;

    stampScroll = std::max (0.0f, stampScroll - deltaY * 60.0f);
    canvasServices.repaintCanvas();
    return true;
}

void RollStampBrowser::onTabShown()
{
    // Reading the folder again picks up files that were added while another tab was showing.
    // Unlike rescan(), this keeps the selection and the scroll.
    stampLibrary.reload();
    canvasServices.repaintCanvas();
}

//==============================================================================
const SavedStamp* RollStampBrowser::getChosenStamp() const
{
    // Looked up at each call instead of keeping a pointer, which a reload could invalidate.
    // Callers have to expect null.
    return stampPanelSelection == juce::File() ? nullptr : stampLibrary.findStamp (stampPanelSelection);
}

void RollStampBrowser::chooseStamp (const juce::File& file)
{
    stampPanelSelection = file;
    canvasServices.repaintCanvas();
}

void RollStampBrowser::chooseSavedStamp (const juce::File& file)
{
    // Chosen before the tab is shown. The selection is held as a file, so the reload in
    // onTabShown() does not clear it.
    chooseStamp (file);

    if (showStampsTab)
        showStampsTab();
}

RollMenu RollStampBrowser::buildCardMenu (const SavedStamp& stamp)
{
    RollMenu menu;
    // Factory stamps show the same menu with its three commands disabled; handleCardMenuResult
    // checks for them again.
    const bool editable = ! stamp.isFactory;
    menu.addItem (cardRename, "Rename...", editable)
        .addItem (cardEditTags, "Edit Tags...", editable)
        .addSeparator()
        .addItem (cardDelete, "Delete", editable);
    return menu;
}

void RollStampBrowser::handleCardMenuResult (int id, const juce::File& file)
{
    // The stamp may have disappeared while the menu was open, so it is looked up again from its
    // file.
    const auto* stamp = stampLibrary.findStamp (file);

    if (stamp == nullptr || stamp->isFactory)
        return;

    // The prompts below answer later still, so they carry the weak reference and the file, not the
    // stamp pointer.
    const auto safe = juce::WeakReference<RollStampBrowser> (this);

    if (id == cardRename)
        canvasServices.showConfirmDialog ("Rename Stamp", "The name shown in the stamp browser.", "Rename", stamp->name,
                                          "Name",
                                          [safe, file] (const juce::String& text)
                                          {
                                              if (safe != nullptr)
                                                  safe->renameStamp (file, text);
                                          });
    else if (id == cardEditTags)
        canvasServices.showConfirmDialog ("Edit Tags", "Separate tags with commas.", "Save",
                                          stamp->tags.joinIntoString (", "), "Tags",
                                          [safe, file] (const juce::String& text)
                                          {
                                              if (safe != nullptr)
                                                  safe->editStampTags (file, text);
                                          });
    else if (id == cardDelete)
        deleteStamp (file);
}

void RollStampBrowser::renameStamp (const juce::File& file, const juce::String& text)
{
    // A refusal that comes without a message passes silently; the toast appears only when there is
    // a reason to show.
    juce::String error;

    if (! stampLibrary.renameStamp (file, text, &error) && error.isNotEmpty())
        canvasServices.showToast ("Couldn't rename the stamp", error, 1.0f);

    canvasServices.repaintCanvas();
}

void RollStampBrowser::editStampTags (const juce::File& file, const juce::String& text)
{
    juce::String error;

    // As with renaming, only a failure that has a message raises a toast. The text goes to the
    // library as typed, commas included.
    if (! stampLibrary.setStampTags (file, text, &error) && error.isNotEmpty())
        canvasServices.showToast ("Couldn't save the tags", error, 1.0f);

    canvasServices.repaintCanvas();
}

void RollStampBrowser::deleteStamp (const juce::File& file)
{
    // The trash is asked first; only when it refuses the file does the user decide, without blocking the roll
    const auto outcome = stampLibrary.deleteStamp (file, {});
    // The selection is dropped whatever the outcome, even if the stamp stays in the library.
    stampPanelSelection = juce::File();

    // Here the stamp is still in place. The question is put and this method returns; the deletion
    // happens in the callback if the user confirms.
    if (outcome == StampRemoval::kept)
    {
        const auto safe = juce::WeakReference<RollStampBrowser> (this);
        askDeleteForGood (file,
                          [safe, file]
                          {
                              if (safe == nullptr)
                                  return;

                              const auto result = safe->stampLibrary.deleteStampForGood (file);

                              // This was the last attempt, so a file that is still kept is
                              // reported as a failure instead of being asked about again.
                              if (result == StampRemoval::failed || result == StampRemoval::kept)
                                  safe->canvasServices.showToast ("Stamp not deleted",
                                                                  "Couldn't delete " + file.getFullPathName(), 1.0f);

                              safe->canvasServices.repaintCanvas();
                          });
    }
    else if (outcome == StampRemoval::failed)
    {
        canvasServices.showToast ("Stamp not deleted", "Couldn't delete " + file.getFullPathName(), 1.0f);
    }

    canvasServices.repaintCanvas();
}

void RollStampBrowser::showDeleteQuestion (const juce::File& file, std::function<void()> deleteForGood)
{
    // There is one question at a time: a new one takes the place of any still open, whose callback
    // is then not called.
    if (deleteQuestion != nullptr)
        owner.removeChildComponent (deleteQuestion.get());

    deleteQuestion = std::make_unique<ConfirmDialog> ("Delete Stamp for Good?",
                                                      "The trash refused " + file.getFileName()
                                                          + ". Delete it for good? This can't be undone.",
                                                      "Delete", true, "Keep");
    auto* dialog = deleteQuestion.get();
    dialog->onResult = [safe = juce::WeakReference<RollStampBrowser> (this), dialog,
                        deleteForGood = std::move (deleteForGood)] (bool confirmed)
    {
        // Runs before the dialog is taken down. Any other answer leaves the file alone.
        if (confirmed && deleteForGood)
            deleteForGood();

        // The card goes on the next message: this answer still runs inside it
        juce::MessageManager::callAsync (
            [safe, dialog]
            {
                // The dialog pointer is only compared until it is known to be the current
                // question. If another has replaced it before this message runs, the newer one
                // stays open.
                if (safe != nullptr && safe->deleteQuestion.get() == dialog)
                {
                    safe->owner.removeChildComponent (dialog);
                    safe->deleteQuestion.reset();
                }
            });
    };
    owner.addAndMakeVisible (*dialog);
    dialog->setBounds (owner.getLocalBounds());
}

void RollStampBrowser::openStampsFolder()
{
    const auto folder = stampLibrary.getFolder();

    // The folder may not exist yet, and the desktop needs a directory to open.
    if (! folder.isDirectory())
        folder.createDirectory();

    if (openFolder)
        openFolder (folder);
}

void RollStampBrowser::rescan()
{
    // Starts the tab over: after reading the folder, the selection and the scroll are reset, while
    // the search text and the tag filter stay.
    stampLibrary.reload();
    stampPanelSelection = juce::File();
    stampScroll = 0.0f;
    canvasServices.repaintCanvas();
}

} // namespace velmora::ui
