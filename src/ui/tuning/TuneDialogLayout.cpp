/*
 * Computes the window's rectangles, paints from them and tests the mouse against them. resized()
 * places the child components and stores the hand-drawn parts in layout; painting and the mouse
 * handlers read those same rectangles, so what is drawn and what reacts to a click agree. List
 * rows are not stored: rowArea() derives them from the list area and scrollOffset on each call, so
 * scrolling needs only a repaint. The stored areas depend on the scale, the categories, the chosen
 * tuning and autoRoot, so resized() has to run again after one of these changes. Clicks end in the
 * class's command methods, such as selectPreset() or importScala().
 */
#include "engine/settings/ThemeManager.h"
#include "ui/tuning/TuneDialog.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// A function rather than a constant like the colours below, so each paint picks up the theme's
// current accent.
juce::Colour tuneAccent() { return juce::Colour (getThemeManager().getAccentColour()); }

const juce::Colour slate (0xff1e293bu);
const juce::Colour slateLine (0xff475569u);
const juce::Colour frameLine (0xff334155u);
const juce::Colour dimText (0xff64748bu);

// Measures one laid-out line of text. The range 0, -1 covers the glyphs to the end, and true
// counts white space too.
float labelWidth (const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    return glyphs.getBoundingBox (0, -1, true).getWidth();
}

void fillAndOutline (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour fill, juce::Colour line, float thickness)
{
    g.setColour (fill);
    g.fillRoundedRectangle (r, 3.0f);
    g.setColour (line);
    g.drawRoundedRectangle (r, 3.0f, thickness);
}
} // namespace

//==============================================================================
juce::Rectangle<float> TuneDialog::rowArea (int row) const
{
    // Row 0 starts 2 units inside the list and scrollOffset moves the rows up. At scale 1 with the
    // list's top at 76 and an offset of 30, row 2 starts at 76 + 2 - 30 + 48 = 96. The result is
    // not clipped, so a scrolled-out row can lie over the tabs or the preview; callers check
    // against layout.list themselves.
    const float s = scale();
    const auto& list = layout.list;
    return { list.getX() + 2.0f * s, list.getY() + 2.0f * s - scrollOffset + (float) (row * rowHeight()),
             list.getWidth() - 4.0f * s, (float) rowHeight() };
}

juce::Rectangle<float> TuneDialog::deleteBoxArea (int row) const
{
    const float s = scale();
    const auto r = rowArea (row);
    // A square of 26 units at the row's right end, centred on its height. With rows of 24 units it
    // sticks out 1 unit above and below, so a click has to be matched to its row first.
    return { r.getRight() - 26.0f * s, r.getCentreY() - 13.0f * s, 26.0f * s, 26.0f * s };
}

void TuneDialog::resized()
{
    const float s = scale();
    // Each distance is cut to whole pixels on its own, so sums must be built from the same pieces:
    // at scale 1.25, u (26) - u (4) is 32 - 5 = 27, while u (22) is also 27 but u (26) + u (6) is
    // 39 against 40 for u (32).
    const auto u = [s] (float k) { return (int) (k * s); };
    const int w = getWidth();
    const int h = getHeight();
    const int pad = u (12);

    // The fonts follow the scale the window shows at, which its parent decides
    for (auto* label : { &rootLabel, &refLabel })
        label->setFont (makeUiFont (13.0f * s));

    // Changes the text already in the editor as well as text added later; setting only the font
    // for new text would leave the old size on screen.
    referenceField.applyFontToAllText (makeUiFont (13.0f * s));
    previewBox.applyFontToAllText (makeUiFont (12.0f * s));

    layout.titleStrip = { 0.0f, 0.0f, (float) w, 34.0f * s };
    // Tab i belongs to category i, so the list is rebuilt in the order of categories; mouseDown()
    // passes the tab's index straight to selectCategory().
    layout.tabs.clear();
    const auto tabFont = makeUiFont (12.0f * s);
    float tabX = (float) u (12);

    for (const auto& category : categories)
    {
        // 8 units of room on both sides of the name, then a gap of 4 units before the next tab.
        // The width must be measured with the font paint() uses for the tabs.
        const float tabW = labelWidth (tabFont, category) + 16.0f * s;
        layout.tabs.push_back ({ tabX, (float) u (48), tabW, 22.0f * s });
        tabX += tabW + 4.0f * s;
    }

    // From here down each position builds on the one above. At scale 1 the list covers 76 to 166,
    // the first separator is at 170, the root row at 178, the second separator at 210 and the
    // preview starts at 216.
    const int listY = u (48) + u (28);
    const int listH = u (90);
    layout.list = { (float) pad, (float) listY, (float) (w - 2 * pad), (float) listH };
    layout.separator1 = listY + listH + u (4);
    const int rowY = layout.separator1 + u (8);

    // The root controls matter only to a tuning that depends on a root. Otherwise they are hidden,
    // the toggle's area is empty and the reference field moves to the left edge.
    const bool rootDependent = chosenIsRootDependent();
    rootLabel.setVisible (rootDependent);
    rootLabel.setBounds (pad, rowY, u (36), u (26));
    layout.autoToggle = rootDependent
                            ? juce::Rectangle<float> ((float) (pad + u (38)), (float) rowY, 50.0f * s, 22.0f * s)
                            : juce::Rectangle<float>();
    rootBox.setVisible (rootDependent && ! autoRoot);
    rootBox.setBounds (pad + u (38) + u (54), rowY, u (70), u (26));

    // The reference follows whatever is visible to its left. At scale 1 it starts at 12 without
    // root controls, at 106 after the "Auto" toggle (50 to 100), and at 178 after the root box
    // (104 to 174).
    const int refX = ! rootDependent ? pad : autoRoot ? pad + u (38) + u (56) : pad + u (38) + u (74) + u (54);
    refLabel.setVisible (true);
    refLabel.setBounds (refX, rowY, u (30), u (26));
    referenceField.setBounds (refX + u (32), rowY + u (2), u (58), u (26) - u (4));

    layout.separator2 = rowY + u (26) + u (6);
    // The buttons hang from the bottom edge and the preview takes the height left between them and
    // the second separator: at 480 pixels and scale 1, btnY is 434 and the preview is 434 - 8 -
    // 216 = 210 high.
    const int btnY = h - u (14) - u (32);
    const int previewY = layout.separator2 + u (6);
    previewBox.setBounds (pad, previewY, w - 2 * pad, btnY - u (8) - previewY);
    applyButton.setBounds (w - 2 * u (100) - u (6) - pad, btnY, u (100), u (32));
    cancelButton.setBounds (w - u (100) - pad, btnY, u (100), u (32));

    // The width fits the text plus 10 units on both sides, but is at least 90 units. The button is
    // 26 units high and is centred on the 32-unit buttons beside it.
    const float importW = std::max (labelWidth (makeUiFontSemiBold (12.0f * s), "Import .scl") + 20.0f * s, 90.0f * s);
    layout.importButton = { (float) pad, (float) btnY + ((float) u (32) - 26.0f * s) / 2.0f, importW, 26.0f * s };
}

//==============================================================================
void TuneDialog::paint (juce::Graphics& g)
{
    // What the window shows, for a test to read: the category, the chosen tuning and the rows in view (their names
    // and rectangles)
    {
        // The juce::var made at the end of this block takes shared ownership of the object, so it
        // is not deleted here; setting the property again releases the previous one.
        auto* shown = new juce::DynamicObject();
        shown->setProperty ("category", categories[currentCategory]);
        const auto* chosen = getChosenTuning();
        shown->setProperty ("chosen", chosen != nullptr ? chosen->name : juce::String());
        juce::Array<juce::var> names;
        const auto& items = currentCategoryItems();

        // A row counts as in view when its centre is inside the list, which is stricter than
        // paintList(), where a visible sliver is enough to draw it. The key holds the row's index
        // in the category, so it stays the same while scrolling.
        for (size_t i = 0; i < items.size(); ++i)
            if (const auto r = rowArea ((int) i); layout.list.contains (r.getCentre()))
            {
                names.add (items[i].name);
                shown->setProperty ("row_" + juce::String ((int) i),
                                    juce::Array<juce::var> { r.getX(), r.getY(), r.getWidth(), r.getHeight() });
            }

        shown->setProperty ("rows", names);
        getProperties().set ("state", juce::var (shown));
    }

    const float s = scale();
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const float pad = (float) (int) (12.0f * s);
    const auto a = tuneAccent();

    g.setColour (juce::Colour (0xf0101828u));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 6.0f);
    g.setColour (frameLine);
    g.drawRoundedRectangle (0.5f, 0.5f, w - 1.0f, h - 1.0f, 6.0f, 1.0f);

    g.setColour (juce::Colours::white);
    g.setFont (makeUiFontSemiBold (18.0f * s));
    g.drawText ("Tune Points",
                juce::Rectangle<float> (pad, (float) (int) (8.0f * s), w - 2.0f * pad, (float) (int) (22.0f * s)),
                juce::Justification::centredLeft, true);

    g.setColour (juce::Colour (0x40ffffffu));

    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j)
            g.fillRect ((w - 36.0f * s) + 8.0f * s * (float) i, 12.0f * s + 6.0f * s * (float) j, 3.0f * s, 3.0f * s);

    g.setColour (a);
    g.setFont (makeUiFont (12.0f * s));
    g.drawText ("Apply microtonal tuning to selected notes",
                juce::Rectangle<float> (pad, (float) (int) (30.0f * s), w - 2.0f * pad, (float) (int) (16.0f * s)),
                juce::Justification::centredLeft, true);

    // Both sizes are checked because the tabs date from the last resized(), while categories may
    // have been read again since.
    for (int i = 0; i < (int) layout.tabs.size() && i < categories.size(); ++i)
    {
        const auto r = layout.tabs[(size_t) i];
        const bool current = i == currentCategory;

        // The cast picks the withAlpha() overload that takes 0 to 255; the other one takes a float
        // from 0 to 1.
        if (current)
            fillAndOutline (g, r, a.withAlpha ((juce::uint8) 0x40), a, 1.0f);
        else
            fillAndOutline (g, r, slate, slateLine, 0.5f);

        g.setColour (current ? juce::Colours::white : juce::Colour (0xffcbd5e1u));
        g.setFont (makeUiFont (12.0f * s));
        g.drawText (categories[i], r, juce::Justification::centred, true);
    }

    paintList (g, s);

    if (chosenIsRootDependent())
    {
        const auto r = layout.autoToggle;

        if (autoRoot)
            fillAndOutline (g, r, a.withAlpha ((juce::uint8) 0x40), a, 1.0f);
        else
            fillAndOutline (g, r, slate, slateLine, 0.5f);

        g.setColour (autoRoot ? juce::Colours::white : juce::Colour (0xff94a3b8u));
        g.setFont (makeUiFont (12.0f * s));
        g.drawText ("Auto", r, juce::Justification::centred, true);
    }

    g.setColour (a.withAlpha ((juce::uint8) 0x33));

    for (const int y : { layout.separator1, layout.separator2 })
        if (y >= 1)
            for (const int line : { y, y + (int) (2.0f * s) })
                g.fillRect (pad, (float) line, w - 2.0f * pad, 1.0f);

    const auto r = layout.importButton;
    fillAndOutline (g, r, slate, a.withAlpha ((juce::uint8) 0x99), 1.0f);
    g.setColour (a);
    g.setFont (makeUiFontSemiBold (12.0f * s));
    g.drawText ("Import .scl", r, juce::Justification::centred, true);
}

// Draws the list's frame, then either a hint for an empty category or the rows, clipped to the
// list. It runs in the middle of paint(), so the clip must not outlast it.
void TuneDialog::paintList (juce::Graphics& g, float s)
{
    const auto list = layout.list;
    g.setColour (juce::Colour (0xff0f172au));
    g.fillRoundedRectangle (list, 3.0f);
    g.setColour (frameLine);
    g.drawRoundedRectangle (list, 3.0f, 0.5f);

    const auto& items = currentCategoryItems();
    const bool custom = inCustomCategory();

    if (items.empty())
    {
        g.setColour (dimText);
        g.setFont (makeUiFont (10.0f * s));
        g.drawText (custom ? "No custom tunings. Import a .scl file below." : "No presets in this category.", list,
                    juce::Justification::centred, true);
        return;
    }

    // Restores the graphics state when the function returns; without it the tabs' neighbours drawn
    // later in paint() would be clipped to the list as well.
    juce::Graphics::ScopedSaveState clip (g);
    g.reduceClipRegion (list.getSmallestIntegerContainer());
    const auto a = tuneAccent();

    for (int j = 0; j < (int) items.size(); ++j)
    {
        const auto row = rowArea (j);

        if (! row.intersects (list))
            continue;

        // Items carry their index into the presets, which differs from the row number j, so the
        // selection is compared through index. The striping below uses j.
        const bool chosen = items[(size_t) j].index == selectedPreset;

        if (chosen)
            fillAndOutline (g, row, a.withAlpha ((juce::uint8) 0x33), a, 0.5f);
        else if (j % 2 == 1)
        {
            g.setColour (juce::Colour (0x08ffffffu));
            g.fillRoundedRectangle (row, 3.0f);
        }

        g.setColour (chosen ? juce::Colours::white : juce::Colour (0xffe2e8f0u));
        g.setFont (makeUiFont (12.0f * s));
        // In the "Custom" category the name ends 26 units before the right edge, the width of
        // deleteBoxArea(), so it does not run under the cross.
        g.drawText (items[(size_t) j].name,
                    row.withTrimmedLeft (8.0f * s).withTrimmedRight ((custom ? 26.0f : 8.0f) * s),
                    juce::Justification::centredLeft, true);

        if (custom)
        {
            // 13 units from the right edge is the centre of the 26-unit delete box; the two must
            // change together.
            const auto centre = juce::Point<float> (row.getRight() - 13.0f * s, row.getCentreY());
            const float half = 4.0f * s;
            g.setColour (dimText);
            g.drawLine (centre.x - half, centre.y - half, centre.x + half, centre.y + half, 1.2f * s);
            g.drawLine (centre.x - half, centre.y + half, centre.x + half, centre.y - half, 1.2f * s);
        }
    }
}

//==============================================================================
void TuneDialog::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.position;
    draggingWindow = false;

    // The title strip comes first and spans the full width, so a press in it starts a window drag
    // and goes no further.
    if (p.y < layout.titleStrip.getHeight())
    {
        draggingWindow = true;
        dragger.startDraggingComponent (this, e);
        return;
    }

    for (int i = 0; i < (int) layout.tabs.size(); ++i)
        if (layout.tabs[(size_t) i].contains (p))
        {
            selectCategory (i);
            return;
        }

    // The list is tested before its rows because rows scrolled out of view still have areas, which
    // may cover other controls.
    if (layout.list.contains (p))
    {
        const auto& items = currentCategoryItems();

        for (int j = 0; j < (int) items.size(); ++j)
            if (rowArea (j).contains (p))
            {
                // Copied before the call, since deleting reads the library again and replaces the
                // lists that items refers to. For the same reason the loop is left at once
                // afterwards.
                const int index = items[(size_t) j].index;

                // In the "Custom" category a right click anywhere on the row deletes, just like a
                // click on the cross.
                if (inCustomCategory() && (deleteBoxArea (j).contains (p) || e.mods.isPopupMenu()))
                    deleteUserTuning (index);
                else
                    selectPreset (index);

                return;
            }
    }

    if (chosenIsRootDependent() && layout.autoToggle.contains (p))
    {
        toggleAutoRoot();
        return;
    }

    if (layout.importButton.contains (p))
        importScala();
}

void TuneDialog::mouseDrag (const juce::MouseEvent& e)
{
    // Needs the start position taken in mouseDown(), hence the flag. Small movements that still
    // count as a click do not move the window.
    if (draggingWindow && e.mouseWasDraggedSinceMouseDown())
        dragger.dragComponent (this, e, nullptr);
}

void TuneDialog::mouseMove (const juce::MouseEvent& e)
{
    const auto p = e.position;
    const bool onTab =
        std::any_of (layout.tabs.begin(), layout.tabs.end(), [p] (const auto& r) { return r.contains (p); });

    if (p.y < layout.titleStrip.getHeight())
        setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    else if (onTab || layout.list.contains (p) || (chosenIsRootDependent() && layout.autoToggle.contains (p))
             || layout.importButton.contains (p))
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
    else
        setMouseCursor (juce::MouseCursor::NormalCursor);
}

void TuneDialog::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (! layout.list.contains (e.position))
        return;

    const float s = scale();
    const float next = scrollOffset - wheel.deltaY * 60.0f * s;
    // The 4 units are the 2-unit margins above and below the rows. Ten rows at scale 1 give 240 -
    // 90 + 4 = 154, which leaves the last row 2 units above the list's end; a category that fits
    // gives 0 and does not scroll.
    const float largest = std::max (0.0f, (float) (rowHeight() * (int) currentCategoryItems().size())
                                              - layout.list.getHeight() + 4.0f * s);
    scrollOffset = next < 0.0f ? 0.0f : std::min (next, largest);
    repaint();
}

} // namespace velmora::ui
