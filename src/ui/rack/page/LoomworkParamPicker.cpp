/*
 * Filters a list of strings by the typed words, draws the matches in a centred panel and reports a
 * pick as an index into items, not as a row number. filtered maps each row to its item, and
 * refilter() rebuilds it when the text or the items change. Painting and hit testing share the
 * same bounds methods, so a layout change moves both together. open() resets the state, so option
 * pills, scan buttons and scan state have to be set after it. A pick runs its callback first and
 * then dismiss(), which hides the picker and calls onClose.
 */
#include "ui/rack/page/LoomworkParamPicker.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "ui/rack/canvas/RackStyle.h"
#include "ui/widgets/DialogKeys.h"
#include "ui/widgets/Fonts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// rowBounds() multiplies by this height and rowAt() divides by it, so the row that is drawn and
// the row that is hit stay the same.
constexpr float rowHeight = 26.0f;
// Indexed by scan button. mouseUp() ties 0 to onQuickScan, 1 to onDeepScan and 2 to
// onScanSettings, so the order has to match.
const char* const scanLabels[] = { "QUICK SCAN", "DEEP SCAN", "SCAN SETTINGS" };

juce::Colour playColour() { return juce::Colour (getThemeManager().getPlayColour()); }

/** A scan button: square top-left and bottom-right corners, the other two cut by a chamfer. */
juce::Path chamferedShape (juce::Rectangle<float> r, float chamfer)
{
    juce::Path p;
    p.startNewSubPath (r.getX(), r.getY());
    p.lineTo (r.getRight() - chamfer, r.getY());
    p.lineTo (r.getRight(), r.getY() + chamfer);
    p.lineTo (r.getRight(), r.getBottom());
    p.lineTo (r.getX() + chamfer, r.getBottom());
    p.lineTo (r.getX(), r.getBottom() - chamfer);
    p.closeSubPath();
    return p;
}
} // namespace

LoomworkParamPicker::LoomworkParamPicker()
    : emptyText ("No parameter matches")
{
    search.setComponentID ("rack.picker_search");
    search.setMultiLine (false);
    search.setFont (makeUiFont (13.0f));
    search.setTextToShowWhenEmpty ("Search parameters (cutoff, macro, reverb...)", getRackStyle().textMuted);
    search.addListener (this);
    addAndMakeVisible (search);
    setVisible (false);
}

LoomworkParamPicker::~LoomworkParamPicker() { search.removeListener (this); }

void LoomworkParamPicker::open (const juce::String& newTitle, const juce::StringArray& newItems,
                                const juce::String& hint, const juce::String& newEmptyText)
{
    title = newTitle;
    items = newItems;
    emptyText = newEmptyText;
    // Sends no notification, because the explicit refilter() below filters once, after the rest of
    // the state is reset.
    search.setText ({}, juce::dontSendNotification);
    hoveredRow = hoveredButton = hoveredOption = -1;
    // Options are indexed by item, so those of the previous list would land on the wrong rows. The
    // caller fills both vectors after open().
    itemOptions.clear();
    selectedOption.clear();
    scroll = 0;
    scanRowShown = false;
    scanState.clear();

    const auto& style = getRackStyle();
    search.setColour (juce::TextEditor::backgroundColourId, style.pickerFill);
    search.setColour (juce::TextEditor::outlineColourId, style.panelOutline);
    // The cast picks the 0..255 overload of withAlpha rather than the 0..1 float one; 0xb2 is 178,
    // about 70 percent.
    search.setColour (juce::TextEditor::focusedOutlineColourId, playColour().withAlpha ((juce::uint8) 0xb2));
    search.setColour (juce::TextEditor::textColourId, style.textPrimary);
    search.setColour (juce::CaretComponent::caretColourId, style.textPrimary);
    search.setTextToShowWhenEmpty (hint.isNotEmpty() ? hint : "Search parameters (cutoff, macro, reverb...)",
                                   style.textMuted);
    search.setFont (makeUiFont (13.0f));
    search.applyColourToAllText (style.textPrimary);

    refilter();
    setVisible (true);
    toFront (false);

    // JUCE expects a component to be on screen when it takes the keyboard focus, so this is
    // skipped while a parent is hidden.
    if (isShowing())
        search.grabKeyboardFocus();
}

// Leaves itemOptions and selectedOption as they are. Both are indexed by item, so a caller whose
// new list has another order or length has to replace them as well.
void LoomworkParamPicker::replaceItems (const juce::StringArray& newItems, const juce::String& newEmptyText)
{
    items = newItems;
    emptyText = newEmptyText;
    hoveredRow = hoveredOption = -1;
    refilter();
}

void LoomworkParamPicker::dismiss()
{
    // Hidden before the callback, so onClose already finds the picker invisible.
    setVisible (false);

    if (onClose)
        onClose();
}

void LoomworkParamPicker::setScanButtonsShown (bool shown)
{
    scanRowShown = shown;
    // Changing the row clears the scan state, so setScanState() has to be called after this, not
    // before.
    scanState = {};
    resized();
    repaint();
}

void LoomworkParamPicker::setScanState (const juce::String& state)
{
    scanState = state;
    repaint();
}

// An item passes when its label contains each typed word, in any order and ignoring case: "cut
// fil" finds "Filter Cutoff". With no text there are no words and each item passes. Indices are
// added in ascending order, so the matches keep the order of items.
void LoomworkParamPicker::refilter()
{
    filtered.clear();
    const auto words = juce::StringArray::fromTokens (search.getText().toLowerCase(), " ", "");

    for (int i = 0; i < items.size(); ++i)
    {
        const auto label = items[i].toLowerCase();
        bool passes = true;

        // Doubled spaces yield empty tokens, which are let through instead of ruling anything out.
        for (const auto& word : words)
            passes = passes && (word.isEmpty() || label.contains (word));

        if (passes)
            filtered.push_back (i);
    }

    // The old position could lie past the end of a shorter result, so the view returns to the top.
    scroll = 0;
    repaint();
}

//==================================================================================================================
// Layout and hit testing

juce::Rectangle<float> LoomworkParamPicker::panelBounds() const
{
    // At most 520 x 460, with 20 px left free on each side: a page 400 wide gives a panel of 360.
    // The outer jmax keeps the size from going negative on a page smaller than 40.
    const auto w = juce::jmin (520.0f, (float) getWidth() - 40.0f);
    const auto h = juce::jmin (460.0f, (float) getHeight() - 40.0f);
    return getLocalBounds().toFloat().withSizeKeepingCentre (juce::jmax (0.0f, w), juce::jmax (0.0f, h));
}

juce::Rectangle<float> LoomworkParamPicker::listBounds() const
{
    const auto panel = panelBounds();
    // The list starts 80 px down, below the title and search box, and ends 10 px above the panel's
    // bottom. The scan row takes another 44: in a 460 px panel the list then ends at 406, and the
    // buttons start at 420.
    const auto h = panel.getHeight() - 90.0f - (scanRowShown ? 44.0f : 0.0f);
    return { panel.getX() + 8.0f, panel.getY() + 80.0f, panel.getWidth() - 16.0f, juce::jmax (0.0f, h) };
}

juce::Rectangle<float> LoomworkParamPicker::rowBounds (int filteredRow) const
{
    // scroll counts whole rows, not pixels. With scroll 3, row 5 sits 52 px below the top of the
    // list, and rows before 3 get areas above it.
    const auto list = listBounds();
    return { list.getX(), list.getY() + (float) (filteredRow - scroll) * rowHeight, list.getWidth(), rowHeight };
}

juce::Rectangle<float> LoomworkParamPicker::scanButtonBounds (int button) const
{
    const auto panel = panelBounds();
    // 48 is the 16 px margin on both sides plus two gaps of 8. In a 520 px panel each button is
    // about 157 px wide.
    const auto bw = (panel.getWidth() - 48.0f) / 3.0f;
    return { panel.getX() + 16.0f + (float) button * (bw + 8.0f), panel.getBottom() - 40.0f, bw, 28.0f };
}

std::vector<juce::Rectangle<float>> LoomworkParamPicker::optionRects (int item, juce::Rectangle<float> row) const
{
    std::vector<juce::Rectangle<float>> rects;

    // A single option offers no choice, so it gets no pill. The size check also covers items that
    // have no entry in itemOptions.
    if (item < 0 || (size_t) item >= itemOptions.size() || itemOptions[(size_t) item].size() < 2)
        return rects;

    const auto& options = itemOptions[(size_t) item];
    // Has to match the font paint() uses for the pill text, since the widths are measured with it.
    const auto font = makeLabelFontSemiBold (9.0f);
    float right = row.getRight() - 10.0f;
    rects.resize ((size_t) options.size());

    // Placed from the last option to the first, so the group ends 10 px from the row's right edge,
    // while rects stays in option order.
    for (int k = options.size(); --k >= 0;)
    {
        const auto w = font.getStringWidthFloat (options[k]) + 12.0f;
        rects[(size_t) k] = { right - w, row.getCentreY() - 7.5f, w, 15.0f };
        right -= w + 3.0f;
    }

    return rects;
}

int LoomworkParamPicker::rowAt (juce::Point<float> p) const
{
    const auto list = listBounds();

    // Tested first, so a point above the list cannot turn into a row number and one beside it
    // cannot hit a row.
    if (! list.contains (p))
        return -1;

    // 60 px into the list is 60 / 26, cut to 2, so with scroll 3 this is row 5. The blank area
    // after the last match gives -1.
    const auto row = scroll + (int) ((p.y - list.getY()) / rowHeight);
    return row < (int) filtered.size() ? row : -1;
}

int LoomworkParamPicker::optionAt (int filteredRow, juce::Point<float> p) const
{
    // Accepts the -1 of rowAt(), so callers can pass its result straight on.
    if (filteredRow < 0 || filteredRow >= (int) filtered.size())
        return -1;

    const auto rects = optionRects (filtered[(size_t) filteredRow], rowBounds (filteredRow));

    // Each pill reacts 2 px beyond its edge. The gaps are 3 px, so neighbours overlap by 1 px,
    // where the left one wins.
    for (size_t k = 0; k < rects.size(); ++k)
        if (rects[k].expanded (2.0f).contains (p))
            return (int) k;

    return -1;
}

int LoomworkParamPicker::scanButtonAt (juce::Point<float> p) const
{
    // Without the scan row the list reaches into this area, so clicks there must go to its rows.
    if (! scanRowShown)
        return -1;

    for (int i = 0; i < 3; ++i)
        if (scanButtonBounds (i).contains (p))
            return i;

    return -1;
}

void LoomworkParamPicker::resized()
{
    // The search box is the only child component; the other parts are computed from the panel when
    // they are painted or hit.
    const auto panel = panelBounds();
    search.setBounds (
        juce::Rectangle<float> (panel.getX() + 16.0f, panel.getY() + 40.0f, panel.getWidth() - 32.0f, 30.0f)
            .toNearestInt());
}

//==================================================================================================================
// Painting

void LoomworkParamPicker::paint (juce::Graphics& g)
{
    const auto& style = getRackStyle();
    const auto panel = panelBounds();
    const auto play = playColour();

    g.fillAll (style.pickerScrim);
    g.setColour (style.panelFill);
    g.fillRoundedRectangle (panel, 8.0f);
    g.setColour (style.panelOutline);
    g.drawRoundedRectangle (panel.reduced (0.5f), 8.0f, 1.0f);

    g.setColour (style.textPrimary);
    g.setFont (makeUiFontSemiBold (15.0f));
    g.drawText (title,
                juce::Rectangle<float> (panel.getX() + 16.0f, panel.getY() + 12.0f, panel.getWidth() - 60.0f, 20.0f),
                juce::Justification::centredLeft, true);
    g.setColour (style.textFaint);
    g.setFont (makeLabelFontSemiBold (10.0f));
    g.drawText ("ESC", juce::Rectangle<float> (panel.getRight() - 50.0f, panel.getY() + 12.0f, 34.0f, 20.0f),
                juce::Justification::centredRight, false);

    const auto list = listBounds();
    {
        // Clips the last row where it runs past the list. The clip ends with this block, before
        // the scan buttons are painted below the list.
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (list.toNearestInt());

        for (int row = scroll; row < (int) filtered.size(); ++row)
        {
            const auto area = rowBounds (row);

            if (area.getY() > list.getBottom())
                break;

            const auto item = filtered[(size_t) row];
            const bool hovered = row == hoveredRow;

            if (hovered)
            {
                g.setColour (style.buttonHover);
                g.fillRect (area);
            }

            const auto pills = optionRects (item, area);
            // selectedOption may be shorter than the list; -1 then matches no pill, so none is
            // shown as selected.
            const auto selected = (size_t) item < selectedOption.size() ? selectedOption[(size_t) item] : -1;

            for (size_t k = 0; k < pills.size(); ++k)
            {
                const bool pillHovered = hovered && (int) k == hoveredOption;

                if ((int) k == selected)
                {
                    g.setColour (play.withAlpha (pillHovered ? 1.0f : 0.85f));
                    g.fillRoundedRectangle (pills[k], pills[k].getHeight() / 2.0f);
                    // Near-black text on a bright play colour and white on a dark one, to keep the
                    // label readable.
                    g.setColour (perceivedBrightness (play) > 0.55f ? juce::Colour (0xff0b0e14) : juce::Colours::white);
                }
                else
                {
                    if (pillHovered)
                    {
                        g.setColour (play.withAlpha (0.2f));
                        g.fillRoundedRectangle (pills[k], pills[k].getHeight() / 2.0f);
                    }

                    g.setColour (play.withAlpha (hovered ? 0.6f : 0.35f));
                    g.drawRoundedRectangle (pills[k], pills[k].getHeight() / 2.0f, 1.0f);
                    g.setColour (style.textSecondary);
                }

                g.setFont (makeLabelFontSemiBold (9.0f));
                g.drawText (itemOptions[(size_t) item][(int) k], pills[k], juce::Justification::centred, false);
            }

            const auto left = area.getX() + 10.0f;
            // pills.front() is the leftmost pill, so a long name is shortened 6 px before it.
            const auto right = pills.empty() ? area.getRight() - 10.0f : pills.front().getX() - 6.0f;
            g.setColour (style.textSecondary);
            g.setFont (makeUiFont (12.5f));
            g.drawText (items[item],
                        juce::Rectangle<float> (left, area.getY(), juce::jmax (10.0f, right - left), area.getHeight()),
                        juce::Justification::centredLeft, true);
        }

        if (filtered.empty())
        {
            g.setColour (style.textMuted);
            g.drawText (emptyText, list, juce::Justification::centred, true);
        }
    }

    if (scanRowShown)
        paintScanButtons (g, 1.0f);
}

// s scales the chamfer and the font only; the button areas come from scanButtonBounds() as they
// are.
void LoomworkParamPicker::paintScanButtons (juce::Graphics& g, float s)
{
    const auto& style = getRackStyle();
    const auto play = playColour();

    for (int i = 0; i < 3; ++i)
    {
        const auto area = scanButtonBounds (i);
        const bool hovered = i == hoveredButton;
        const auto shape = chamferedShape (area, 6.0f * s);
        g.setColour (hovered ? style.buttonHover : style.buttonFill);
        g.fillPath (shape);
        g.setColour (hovered ? play.withAlpha (0.8f) : style.panelOutline);
        g.strokePath (shape, juce::PathStrokeType (1.0f));

        // Only the first two buttons can show a running scan; the settings button keeps its label.
        const bool scanning = (i == 0 && scanState == "quick") || (i == 1 && scanState == "deep");
        g.setColour (scanning ? play : (hovered ? style.textPrimary : style.textSecondary));
        g.setFont (makeLabelFontSemiBold (10.0f * s));
        g.drawText (scanning ? "SCANNING..." : scanLabels[i], area, juce::Justification::centred, true);
    }
}

//==================================================================================================================
// Mouse and keys

void LoomworkParamPicker::mouseMove (const juce::MouseEvent& e)
{
    const auto row = rowAt (e.position);
    const auto option = optionAt (row, e.position);
    const auto button = scanButtonAt (e.position);

    // Mouse moves come often, so a repaint is asked for only when the row, pill or button under
    // the pointer changes.
    if (row != hoveredRow || option != hoveredOption || button != hoveredButton)
    {
        hoveredRow = row;
        hoveredOption = option;
        hoveredButton = button;
        repaint();
    }
}

void LoomworkParamPicker::mouseUp (const juce::MouseEvent& e)
{
    // A click on the dimmed area around the panel cancels without a pick.
    if (! panelBounds().contains (e.position))
        return dismiss();

    if (const auto button = scanButtonAt (e.position); button >= 0)
    {
        // A scan starts only while none is reported in scanState, and the picker stays open. The
        // settings button works during a scan too.
        if (button == 0 && scanState.isEmpty() && onQuickScan)
            onQuickScan();
        else if (button == 1 && scanState.isEmpty() && onDeepScan)
            onDeepScan();
        else if (button == 2 && onScanSettings)
        {
            // The picker is hidden and onClose has run before the settings open, so closing work
            // cannot affect what onScanSettings shows.
            setVisible (false);

            if (onClose)
                onClose();

            onScanSettings();
        }

        return;
    }

    const auto row = rowAt (e.position);
    const auto option = optionAt (row, e.position);

    if (row < 0)
        return;

    // Copied before the callbacks run, as one of them could change filtered.
    const auto item = filtered[(size_t) row];

    // A click on a pill falls back to a plain pick when onPickOption is unset. With no callback to
    // take the pick, the picker stays open.
    if (option >= 0 && onPickOption)
        onPickOption (item, option);
    else if (onPick)
        onPick (item);
    else
        return;

    dismiss();
}

void LoomworkParamPicker::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // Positive deltaY moves towards the top: 0.25 * 12 is 3 rows up. The limit is the last match,
    // which can therefore be scrolled to the top of the list; an empty result stays at 0.
    scroll =
        juce::jlimit (0, juce::jmax (0, (int) filtered.size() - 1), scroll - juce::roundToInt (wheel.deltaY * 12.0f));
    repaint();
}

bool LoomworkParamPicker::keyPressed (const juce::KeyPress& key)
{
    // Other keys return false, so JUCE offers them to the parent components.
    if (isPlainKey (key, juce::KeyPress::escapeKey))
    {
        dismiss();
        return true;
    }

    return false;
}

void LoomworkParamPicker::textEditorReturnKeyPressed (juce::TextEditor&)
{
    // Return picks the first match, whatever row is hovered, and does so without an option. With
    // no match it does nothing and the picker stays open.
    if (filtered.empty() || ! onPick)
        return;

    onPick (filtered.front());
    dismiss();
}

} // namespace velmora::ui
