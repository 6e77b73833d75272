/*
 * Runs a searchable pop-up list whose search text decides which entries are shown. refilter turns
 * that text into entry indexes, and rebuildRowAreas turns the indexes, the scroll offset and the
 * size into hit rectangles; painting works from the indexes and the mouse from the rectangles. A
 * chosen row or the footer line closes the surrounding box first and then runs the owner's
 * callback. A change to the filter, scroll offset or header height must be followed by
 * rebuildRowAreas, or clicks land on the wrong row.
 */
#include "ui/hosting/FxPickerPopup.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "ui/widgets/DialogKeys.h"
#include "ui/widgets/Fonts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr juce::uint32 background = 0xFF0D1220, footerFill = 0xFF0A0E18, rowText = 0xFFE2E8F0, dimRowText = 0xFF8A97A8,
                       hintText = 0xFF64748B, browseText = 0xFF94A3B8, legendText = 0xFF4A5568;

juce::Colour pickerAccent() { return juce::Colour (getThemeManager().getAccentColour()); }
} // namespace

FxMixerPanel::FxPickerPopup::FxPickerPopup (std::vector<Entry> entriesToShow, bool catalogueScanRunning)
    : entries (std::move (entriesToShow))
    , scanRunning (catalogueScanRunning)
{
    // (a test finds the picker and its search box by them)
    setComponentID ("mixer.picker");
    searchBox.setComponentID ("mixer.picker.search");
    searchBox.setTextToShowWhenEmpty ("Search effects...", juce::Colour (hintText));
    searchBox.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xFF060A12));
    searchBox.setColour (juce::TextEditor::textColourId, juce::Colour (rowText));
    searchBox.setColour (juce::TextEditor::outlineColourId, juce::Colour (0xFF334155));
    searchBox.setColour (juce::TextEditor::focusedOutlineColourId, pickerAccent().withAlpha ((juce::uint8) 0xB2));
    searchBox.setFont (makeUiFont (13.0f));
    searchBox.addListener (this);
    addAndMakeVisible (searchBox);

    // The names a test finds the picker and its search by
    setComponentID ("mixer.picker");
    searchBox.setComponentID ("mixer.picker.search");

    // The hit areas built here are still empty, as the component has no size yet; setSize below
    // leads to resized, which builds the real ones.
    refilter();

    const auto s = uiScale();
    setSize ((int) (272.0f * s), (int) (348.0f * s));
}

FxMixerPanel::FxPickerPopup::~FxPickerPopup() { searchBox.removeListener (this); }

void FxMixerPanel::FxPickerPopup::launch (std::unique_ptr<FxPickerPopup> popup, juce::Rectangle<int> screenArea)
{
    if (popup != nullptr)
        juce::CallOutBox::launchAsynchronously (std::move (popup), screenArea, nullptr);
}

float FxMixerPanel::FxPickerPopup::uiScale() noexcept
{
    return (float) getAppSettings().scale().getUiScalePercent() / 100.0f;
}

int FxMixerPanel::FxPickerPopup::rowHeight() noexcept { return (int) (24.0f * uiScale()); }

// Spaces at both ends are dropped, so a search of blanks alone counts as empty and shows every
// entry. refilter lowers the names in the same way, which makes the match ignore case.
juce::String FxMixerPanel::FxPickerPopup::searchText() const { return searchBox.getText().trim().toLowerCase(); }

//==============================================================================
void FxMixerPanel::FxPickerPopup::refilter()
{
    // Holds indexes, not copies, so pickEntry can go straight back to the entry. With Reverb
    // (sorted), Drive (unsorted) and Delay (sorted), an empty search gives 0, 2, 1 and the search
    // "de" gives only 2.
    filtered.clear();
    const auto text = searchText();

    // The sorted entries first, then the unsorted ones, each in list order: no ranking by where the text matches.
    for (const bool categorized : { true, false })
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].categorized == categorized
                && (text.isEmpty() || entries[i].name.toLowerCase().contains (text)))
                filtered.push_back ((int) i);

    rebuildRowAreas();
}

juce::Rectangle<float> FxMixerPanel::FxPickerPopup::getListArea() const
{
    const auto s = uiScale();
    // What the header, the 40 unit footer and a 6 unit gap leave: at 100 percent 348 - 40 - 6 - 40
    // = 262 pixels, and never a negative height.
    const auto height = juce::jmax (0.0f, (float) getHeight() - 40.0f * s - 6.0f * s - headerHeight);
    return { 0.0f, headerHeight, (float) getWidth(), height };
}

void FxMixerPanel::FxPickerPopup::rebuildRowAreas()
{
    const auto s = uiScale();
    const auto r = (float) rowHeight();
    const auto list = getListArea();
    rowAreas.clear();
    rowAreas.reserve (filtered.size());

    for (size_t n = 0; n < filtered.size(); ++n)
    {
        const juce::Rectangle<float> row (6.0f * s, headerHeight - (float) scrollY + (float) n * r,
                                          (float) getWidth() - 12.0f * s, r);
        // A row scrolled fully out of the list gives an empty rectangle, which holds no point, so
        // it cannot be hovered or clicked. It is still stored so that position n here matches
        // position n in filtered.
        rowAreas.push_back (row.getIntersection (list));
    }
}

int FxMixerPanel::FxPickerPopup::rowAt (juce::Point<float> p) const
{
    for (int n = (int) rowAreas.size(); --n >= 0;)
        if (rowAreas[(size_t) n].contains (p))
            return n;

    return -1;
}

bool FxMixerPanel::FxPickerPopup::isOnBrowseLine (juce::Point<float> p) const
{
    const auto s = uiScale();
    // At 100 percent and a height of 348 the line runs from 308 up to, but not including, 330; the
    // 18 pixels below it hold the legend and do not react.
    const auto top = (float) getHeight() - 40.0f * s;
    return p.x >= 0.0f && p.x < (float) getWidth() && p.y >= top && p.y < top + 22.0f * s;
}

//==============================================================================
void FxMixerPanel::FxPickerPopup::pickEntry (int entryIndex)
{
    // The path is copied along with the callback, since nothing may read a member once dismiss has
    // been called. An index out of range gives an empty path, and the callback still runs.
    const auto path = juce::isPositiveAndBelow (entryIndex, (int) entries.size()) ? entries[(size_t) entryIndex].path
                                                                                  : juce::String();
    // The popup may be gone once the box is dismissed: the callback is taken first.
    auto pick = onPick;
    dismiss();

    if (pick)
        pick (path);
}

void FxMixerPanel::FxPickerPopup::dismiss()
{
    if (auto* box = findParentComponentOfClass<juce::CallOutBox>())
        box->dismiss();
}

//==============================================================================
void FxMixerPanel::FxPickerPopup::paint (juce::Graphics& g)
{
    const auto s = uiScale();
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto r = rowHeight();
    g.fillAll (juce::Colour (background));
    rebuildRowAreas();

    for (size_t n = 0; n < filtered.size(); ++n)
    {
        const auto y = headerHeight - (float) scrollY + (float) n * (float) r;

        if (y + (float) r <= headerHeight - 2.0f || y >= h)
            continue;

        const auto& entry = entries[(size_t) filtered[n]];
        const bool hovered = (int) n == hoveredRow;
        const juce::Rectangle<float> row (6.0f * s, y, w - 12.0f * s, (float) r);

        if (hovered || n == 0)
        {
            g.setColour (hovered ? pickerAccent().withAlpha ((juce::uint8) 0x2E) : juce::Colour (0x10FFFFFFu));
            g.fillRoundedRectangle (row, 4.0f * s);
        }

        g.setFont (makeUiFont (12.0f));
        g.setColour (! entry.categorized ? juce::Colour (dimRowText)
                     : hovered           ? juce::Colours::white
                                         : juce::Colour (rowText));
        g.drawText (entry.name, juce::Rectangle<float> (14.0f * s, y, w - 52.0f * s, (float) r),
                    juce::Justification::centredLeft, true);

        g.setFont (makeUiFont (8.5f));
        g.setColour (juce::Colour (hintText));

        if (! entry.categorized)
            g.drawText ("?", juce::Rectangle<float> (w - 24.0f * s, y, 12.0f * s, (float) r),
                        juce::Justification::centred, false);

        if (n == 0)
            g.drawText ("Enter", juce::Rectangle<float> (w - 52.0f * s, y, 38.0f * s, (float) r),
                        juce::Justification::centredRight, false);
    }

    if (filtered.empty())
    {
        g.setColour (juce::Colour (hintText));
        g.setFont (makeUiFont (11.0f));
        const juce::Rectangle<float> first (0.0f, headerHeight + 8.0f * s, w, (float) (int) (20.0f * s));

        // Only an empty list with an empty search box names the kind of list and, when no scan is
        // running, says how to fill it; any other case reads as a failed search.
        if (searchText().isNotEmpty() || ! entries.empty())
            g.drawText ("No matches", first, juce::Justification::centred, false);
        else
        {
            g.drawText ("No " + kindWord + " found", first, juce::Justification::centred, false);

            if (! scanRunning)
                g.drawText ("Run Deep Scan on the Sound page",
                            juce::Rectangle<float> (0.0f, headerHeight + 26.0f * s, w, (float) (int) (20.0f * s)),
                            juce::Justification::centred, false);
        }
    }

    // The footer covers rows scrolled into it.
    const auto listBottom = getListArea().getBottom();
    g.setColour (juce::Colour (footerFill));
    g.fillRect (juce::Rectangle<float> (0.0f, listBottom, w, juce::jmax (0.0f, h - listBottom)));

    const auto browseTop = h - 40.0f * s;
    g.setFont (makeUiFont (11.5f));
    g.setColour (browseHovered ? juce::Colours::white : juce::Colour (browseText));
    g.drawText ("Browse for effect...",
                juce::Rectangle<float> (0.0f, browseTop, w, 22.0f * s).getSmallestIntegerContainer(),
                juce::Justification::centred, false);

    g.setFont (makeUiFont (8.5f));
    g.setColour (juce::Colour (legendText));
    g.drawText ("? = uncategorized. Deep Scan sorts effects from synths.",
                juce::Rectangle<float> (0.0f, browseTop + 22.0f * s + 1.0f, w, (float) (int) (12.0f * s)),
                juce::Justification::centred, false);
}

void FxMixerPanel::FxPickerPopup::resized()
{
    const auto s = uiScale();
    searchBox.setBounds ((int) (8.0f * s), (int) (8.0f * s), (int) ((float) getWidth() - 16.0f * s), (int) (26.0f * s));
    // The header height must be set before the areas are rebuilt, as both the list area and the
    // row positions start from it.
    headerHeight = 40.0f * s;
    rebuildRowAreas();
}

void FxMixerPanel::FxPickerPopup::visibilityChanged()
{
    // Keyboard focus can only be taken by a component that is on screen. The popup may be shown
    // before or after it is put into its box, so parentHierarchyChanged tries as well.
    if (isVisible() && isShowing())
        searchBox.grabKeyboardFocus();
}

void FxMixerPanel::FxPickerPopup::parentHierarchyChanged()
{
    if (isShowing())
        searchBox.grabKeyboardFocus();
}

//==============================================================================
void FxMixerPanel::FxPickerPopup::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // A positive wheel delta scrolls towards the top. With 20 rows of 24 in a 262 pixel list the
    // limit is 480 - 262 = 218; a delta of 0.5 moves by 45, so an offset of 30 becomes -15 and is
    // held at 0. A list that fits has limit 0.
    const auto wanted = scrollY - (int) (wheel.deltaY * 90.0f);
    const auto limit = juce::jmax (0, rowHeight() * (int) filtered.size() - (int) getListArea().getHeight());
    scrollY = wanted < 0 ? 0 : juce::jmin (wanted, limit);
    rebuildRowAreas();
    repaint();
}

void FxMixerPanel::FxPickerPopup::mouseMove (const juce::MouseEvent& e)
{
    const auto row = rowAt (e.position);
    const auto overBrowse = isOnBrowseLine (e.position);

    if (row != hoveredRow || overBrowse != browseHovered)
    {
        hoveredRow = row;
        browseHovered = overBrowse;
        repaint();
    }
}

void FxMixerPanel::FxPickerPopup::mouseDown (const juce::MouseEvent& e)
{
    if (isOnBrowseLine (e.position))
    {
        // Copied for the same reason as in pickEntry: dismiss may lead to the deletion of the
        // popup and its members.
        auto browse = onBrowse;
        dismiss();

        if (browse)
            browse();

        return;
    }

    // Areas and filtered share their index, so the row that was hit leads to its entry. A press
    // that hits no row leaves the popup open.
    for (size_t n = 0; n < rowAreas.size() && n < filtered.size(); ++n)
    {
        if (rowAreas[n].contains (e.position))
        {
            pickEntry (filtered[n]);
            return;
        }
    }
}

bool FxMixerPanel::FxPickerPopup::keyPressed (const juce::KeyPress& key)
{
    // Handles Escape when the key reaches the popup itself; while the search box has the focus,
    // its own Escape callback below does the work. Other keys are passed on by returning false.
    if (isPlainKey (key, juce::KeyPress::escapeKey))
    {
        dismiss();
        return true;
    }

    return false;
}

void FxMixerPanel::FxPickerPopup::textEditorTextChanged (juce::TextEditor&)
{
    // The offset is reset before the refilter because refilter builds the hit areas from it, and
    // an old offset could lie beyond the end of a shorter list.
    scrollY = 0;
    refilter();
    repaint();
}

void FxMixerPanel::FxPickerPopup::textEditorReturnKeyPressed (juce::TextEditor&)
{
    // Row 0 is the one marked Enter. With no matches Return does nothing and the popup stays open.
    if (! filtered.empty())
        pickEntry (filtered.front());
}

void FxMixerPanel::FxPickerPopup::textEditorEscapeKeyPressed (juce::TextEditor&) { dismiss(); }

} // namespace velmora::ui
