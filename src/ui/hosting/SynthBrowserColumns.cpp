/*
 * Lays out, paints and hit-tests the rows of a synth list and wraps that list in a titled,
 * scrolling column. Painting also does the layout of the small targets: paint() rebuilds the maps
 * of dots and badges, and the mouse handlers test against those maps, so a hit area matches what
 * was last drawn. rowAt() and getRowBounds() rest on the same row spacing and have to change
 * together. setEntries() hands the rows and the accent to the list and sizes it for the viewport,
 * while clicks leave through callbacks that may be unset.
 */
#include "ui/hosting/SynthBrowserColumns.h"

#include "model/plugins/MpeCompatibility.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "model/plugins/PluginCatalogText.h"
#include "ui/widgets/Fonts.h"
#include "ui/widgets/ThemeOverlayColour.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
float textWidth (const juce::Font& font, const juce::String& text) { return font.getStringWidthFloat (text); }
} // namespace

//==============================================================================
juce::Rectangle<float> SynthListBox::getRowBounds (int row) const
{
    const auto h = rowHeight;
    // Rows repeat every rowHeight + 2 pixels after a top margin of 2: at the default height of 28,
    // row 0 starts at y = 2 and row 1 at y = 32.
    return { 2.0f, 2.0f + (float) row * (h + 2.0f), (float) getWidth() - 4.0f, h };
}

int SynthListBox::rowAt (float y) const
{
    const auto h = rowHeight;
    // The inverse of getRowBounds(). The 2-pixel gap below a row counts as part of that row: at
    // height 28, y = 31 gives 29 / 30 and so row 0, while y = 32 gives row 1.
    const auto position = (y - 2.0f) / (h + 2.0f);

    // The sign is tested before the cast, since a cast to int rounds towards zero and would turn y
    // = 1, a position of about -0.03, into row 0.
    if (position < 0.0f || ! std::isfinite (position))
        return -1;

    const auto row = (int) position;
    return row < entries.size() ? row : -1;
}

juce::Rectangle<float> SynthListBox::getInfoDot (int row) const
{
    const auto found = infoDots.find (row);
    return found != infoDots.end() ? found->second : juce::Rectangle<float>();
}

std::vector<std::pair<juce::Rectangle<float>, int>> SynthListBox::getFormatBadges (int row) const
{
    const auto found = formatBadges.find (row);
    return found != formatBadges.end() ? found->second : std::vector<std::pair<juce::Rectangle<float>, int>>();
}

juce::uint32 SynthListBox::toneForNotes (const juce::String& notes)
{
    const auto text = notes.toLowerCase();

    if (text.isEmpty())
        return 0xff64748b;

    if (text.contains ("effect plugin"))
        return 0xff38bdf8;

    // The bad signs are looked for before the good ones because these are plain substring
    // searches: "No MPE presets" holds both "no mpe" and "mpe presets" and has to come out red,
    // not green.
    for (const auto* word : { "no mpe", "not supported", "basic midi only", "crash" })
        if (text.contains (word))
            return 0xffef4444;

    for (const auto* word : { "ready", "out of the box", "mpe presets" })
        if (text.contains (word))
            return 0xff22c55e;

    // Notes that match none of the phrases get amber, which keeps them apart from the grey of
    // empty notes.
    return 0xfff59e0b;
}

int SynthListBox::badgeAt (int row, juce::Point<float> position) const
{
    int found = -1;

    // The badges lie 3 pixels apart and each grows by 2 on every side, so neighbours overlap by 1
    // pixel. The last match wins, and as paintBadges() stores them from right to left, that is the
    // left one of the two.
    for (const auto& [bounds, index] : getFormatBadges (row))
        if (bounds.expanded (2.0f).contains (position))
            found = index;

    return found;
}

//==============================================================================
void SynthListBox::mouseMove (const juce::MouseEvent& event)
{
    const auto position = event.position;
    const auto row = rowAt (position.y);
    const auto badge = row >= 0 ? badgeAt (row, position) : -1;

    // Mouse moves arrive far more often than the hovered row or badge changes, so the list is
    // repainted only on a change.
    if (row != hoveredRow || badge != hoveredBadge)
    {
        hoveredRow = row;
        hoveredBadge = badge;
        repaint();
    }

    setMouseCursor (row >= 0 ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);

    if (row >= 0 && entries.getReference (row).notes.isNotEmpty())
        setTooltip ("MPE Guide: " + formatNotesForDisplay (entries.getReference (row).notes)
                    + "\n\nRight-click: move this synth to another column");
    else
        setTooltip ({});
}

void SynthListBox::mouseExit (const juce::MouseEvent&)
{
    // hoveredBadge may keep its old value here: paintBadges() heeds it only for the hovered row,
    // and the next mouseMove() brings it up to date.
    if (hoveredRow >= 0)
    {
        hoveredRow = -1;
        repaint();
    }

    setTooltip ({});
}

void SynthListBox::mouseUp (const juce::MouseEvent& event)
{
    const auto row = rowAt (event.position.y);

    if (row < 0)
        return;

    // A copy, not a reference: a callback may refill entries, which would leave a reference into
    // the array dangling while the callback still uses it.
    const auto entry = entries[row];

    // The right button comes first, so a right-click on a badge or on the dot acts on the whole
    // row.
    if (event.mods.isRightButtonDown() || event.mods.isPopupMenu())
    {
        if (onRightClick)
            onRightClick (entry);

        return;
    }

    // The small targets are tested before the row: a badge, then the dot, and a click elsewhere in
    // the row picks the synth. Each branch returns even when its callback is unset, so such a
    // click does not fall through and load something.
    if (const auto badge = badgeAt (row, event.position); badge >= 0)
    {
        if (onFormatPicked)
            onFormatPicked (entry, badge);

        return;
    }

    if (getInfoDot (row).expanded (4.0f).contains (event.position))
    {
        const auto text = entry.notes.isNotEmpty() ? entry.notes : model::unknownMpeNote (entry.name);
        if (onInfo)
            onInfo (entry, text);

        return;
    }

    if (onPick)
        onPick (loadTargetOf (entry));
}

//==============================================================================
float SynthListBox::paintBadges (juce::Graphics& g, int row, juce::Rectangle<float> bounds, bool hovered)
{
    const auto& entry = entries.getReference (row);
    const auto font = makeUiFontSemiBold (8.0f);
    const auto accentColour = juce::Colour (accent);
    auto right = (float) getWidth() - 8.0f;
    // operator[] creates the row's list, which starts empty because paint() has cleared the map.
    // Without that clearing the badges would pile up with each repaint.
    auto& badges = formatBadges[row];

    // Placed from the right edge inwards, last alternative first, so that they read in array order
    // from left to right. In a list 300 wide, a 30-wide last badge covers 262 to 292 and the next
    // one ends at 259.
    for (int i = entry.alternatives.size(); --i >= 0;)
    {
        const auto& alternative = entry.alternatives.getReference (i);
        const auto label = pluginFormatLabel (alternative.format);
        const auto width = textWidth (font, label) + 12.0f;
        const auto height = 15.0f;
        right -= width;
        const juce::Rectangle<float> badge (right, bounds.getCentreY() - height * 0.5f, width, height);
        right = badge.getX() - 3.0f;

        // The format in use is recognised by its load target, so the highlight follows the entry
        // and needs no index of its own.
        const auto selected = loadTargetOf (alternative) == loadTargetOf (entry);
        const auto badgeHovered = hovered && i == hoveredBadge;
        juce::Colour labelColour;

        if (selected)
        {
            g.setColour (accentColour.withAlpha (badgeHovered ? 1.0f : 0.85f));
            g.fillRoundedRectangle (badge, 3.0f);
            // Dark text on a bright accent, white on a dark one, to keep the label readable
            // whatever the accent is.
            labelColour =
                accentColour.getPerceivedBrightness() > 0.55f ? juce::Colour (0xff0b0e14) : juce::Colours::white;
        }
        else
        {
            if (badgeHovered)
            {
                g.setColour (accentColour.withAlpha (0.22f));
                g.fillRoundedRectangle (badge, 3.0f);
            }

            g.setColour (accentColour.withAlpha (hovered ? 0.6f : 0.35f));
            g.drawRoundedRectangle (badge.reduced (0.5f), 3.0f, 1.0f);
            labelColour = juce::Colour (0xffcbd5e1).withAlpha (hovered ? 1.0f : 0.7f);
        }

        g.setColour (labelColour);
        g.setFont (font);
        g.drawText (label, badge.toNearestInt(), juce::Justification::centred, false);
        badges.emplace_back (badge, i);
    }

    // The x where the name's space ends: 3 pixels left of the leftmost badge.
    return right;
}

void SynthListBox::paint (juce::Graphics& g)
{
    // Both maps are rebuilt from nothing, so rows that have left entries keep no hit areas. The
    // loop below visits all rows, even those outside the clip; skipping some would leave them
    // without a dot or badges to click.
    infoDots.clear();
    formatBadges.clear();

    const auto width = (float) getWidth();
    const auto accentColour = juce::Colour (accent);

    for (int i = 0; i < entries.size(); ++i)
    {
        const auto& entry = entries.getReference (i);
        const auto row = getRowBounds (i);
        const auto hovered = i == hoveredRow;

        if (hovered)
        {
            g.setColour (juce::Colour (0xff0f1722));
            g.fillRoundedRectangle (row, 3.0f);
            g.setColour (accentColour.withAlpha (0.35f));
            g.drawRoundedRectangle (row.reduced (0.5f), 3.0f, 1.0f);
        }
        else if (i > 0)
        {
            g.setColour (juce::Colour (0xff141b26));
            g.fillRect (10.0f, row.getY() - 1.0f, width - 20.0f, 1.0f);
        }

        g.setColour (accentColour.withAlpha (hovered ? 0.95f : 0.3f));
        g.fillRoundedRectangle (5.0f, row.getY() + 0.28f * row.getHeight(), 2.0f, 0.44f * row.getHeight(), 1.0f);

        // A choice needs at least two formats. With fewer, the row shows one plain pill after the
        // name instead, which is not clickable on its own.
        const auto hasBadges = entry.alternatives.size() >= 2;
        const auto right = hasBadges ? paintBadges (g, i, row, hovered) : width - 8.0f;

        const auto nameFont = makeUiFontSemiBold (nameFontHeight);
        const auto nameLimit = hasBadges ? right - 6.0f : width - 4.0f;
        g.setColour (juce::Colour (0xffe2e8f0));
        g.setFont (nameFont);
        g.drawText (entry.name,
                    juce::Rectangle<float> (14.0f, row.getY(), juce::jmax (20.0f, nameLimit - 14.0f), row.getHeight()),
                    juce::Justification::centredLeft, true);
        // The measured end of the name, held 40 pixels short of the right limit to leave room for
        // the dot, which takes 6 + 18. With badges and right at 259, nameEnd is at most 219 and
        // the dot covers 225 to 243.
        const auto nameEnd = 14.0f + juce::jmin (textWidth (nameFont, entry.name), right - 14.0f - 40.0f);
        auto end = nameEnd;

        // These range tests rest on the order of the format constants: a value outside audioUnit
        // to lv2 gets no pill, and those from clap upwards get the wider one.
        if (! hasBadges && entry.format >= PluginListEntry::audioUnit && entry.format <= PluginListEntry::lv2)
        {
            const auto pillWidth = (entry.format >= PluginListEntry::clap ? 32.0f : 26.0f);
            const auto pillHeight = 14.0f;
            const juce::Rectangle<float> pill (nameEnd + 4.0f, row.getCentreY() - pillHeight * 0.5f, pillWidth,
                                               pillHeight);
            g.setColour (themeOverlayColour (0xff6366f1).withAlpha (0.2f));
            g.fillRoundedRectangle (pill, 3.0f);
            g.setColour (themeOverlayColour (0xff818cf8));
            g.setFont (makeUiFontSemiBold (8.0f));
            g.drawText (pluginFormatLabel (entry.format), pill, juce::Justification::centred, false);
            end = pill.getRight();
        }

        const auto diameter = 18.0f;
        const juce::Rectangle<float> dot (end + 6.0f, row.getCentreY() - diameter * 0.5f, diameter, diameter);
        const auto tone = juce::Colour (toneForNotes (entry.notes));
        g.setColour (tone.withAlpha (hovered ? 0.7f : 0.25f));
        g.fillEllipse (dot);
        g.setColour (tone.withAlpha (hovered ? 1.0f : 0.6f));
        g.drawEllipse (dot, 1.0f);
        g.setColour (themeOverlayColour (0xffffffff).withAlpha (hovered ? 1.0f : 0.7f));
        g.setFont (makeUiFontSemiBold (12.0f).withExtraKerningFactor (0.01f));
        g.drawText ("?", dot, juce::Justification::centred, false);
        infoDots[i] = dot;

        if (entry.name.contains ("Velmora"))
        {
            const auto x = nameEnd + 6.0f + diameter + 6.0f;
            const auto isSynth = entry.name.containsIgnoreCase ("Synth");
            g.setColour (themeOverlayColour (isSynth ? 0xff94a3b8 : 0xfff59e0b));
            g.setFont (makeUiFontSemiBold (9.0f));
            g.drawText (isSynth ? "BASIC SYNTH, SAMPLER, .SF2 LOADER" : "WORK IN PROGRESS",
                        juce::Rectangle<float> (x, row.getY(), juce::jmax (10.0f, width - x - 8.0f), row.getHeight()),
                        juce::Justification::centredLeft, true);
        }
    }
}

//==============================================================================
TierPanel::TierPanel()
{
    // The false leaves the list owned by this panel. It is a member, so the viewport must not
    // delete it.
    viewport.setViewedComponent (&list, false);
    viewport.setScrollBarsShown (true, false);
    viewport.setScrollBarThickness (6);
    addAndMakeVisible (viewport);
}

// Set accent and the list's rowHeight before this call: the row positions published below, the
// list's colour and its height are all worked out here from their current values.
void TierPanel::setEntries (const juce::Array<PluginListEntry>& entries)
{
    list.entries = entries;

    // The rows the column lists, for a test to read (the list's "state"): each one's name and the middle of its
    // height in the list
    juce::Array<juce::var> rows;

    for (int i = 0; i < entries.size(); ++i)
        rows.add (juce::Array<juce::var> { entries.getReference (i).name, list.getRowBounds (i).getCentreY() });

    // The juce::var made from this pointer below takes a counted reference, so the object needs no
    // delete.
    auto* shown = new juce::DynamicObject();
    shown->setProperty ("rows", rows);
    list.getProperties().set ("state", juce::var (shown));
    // The list keeps its own copy, so a later change of the panel's accent recolours the header at
    // its next paint but reaches the rows only with the next setEntries().
    list.accent = accent;
    // Called directly because a new number of rows changes the list's height while the panel's own
    // size stays the same, and then JUCE would not call it.
    resized();
    list.repaint();
}

void TierPanel::resized()
{
    const auto header = 28;
    viewport.setBounds (0, header, getWidth(), juce::jmax (0, getHeight() - header));
    const auto rows = list.entries.size();
    // Five rows of height 28 give 30 * 5 + 4 = 154, and the last row ends at 150. The 8 pixels
    // taken off the width leave room for the 6-pixel scroll bar, and the minimum of 20 keeps an
    // empty list from having no height.
    list.setSize (getWidth() - 8, juce::jmax (20, (int) (list.rowHeight + 2.0f) * rows + 4));
}

void TierPanel::refreshScrollBarColours()
{
    const auto themeAccent = getThemeManager().getAccentColour();

    // Runs on each paint, so a new theme accent is picked up without a listener; the remembered
    // value keeps the colours from being set again when nothing changed.
    if (themeAccent == lastScrollAccent)
        return;

    lastScrollAccent = themeAccent;
    auto& bar = viewport.getVerticalScrollBar();
    // The cast picks the overload that takes alpha from 0 to 255; 0xa6 is about 65 percent.
    bar.setColour (juce::ScrollBar::thumbColourId, juce::Colour (themeAccent).withAlpha ((juce::uint8) 0xa6));
    bar.setColour (juce::ScrollBar::trackColourId, juce::Colours::transparentBlack);
    bar.setColour (juce::ScrollBar::backgroundColourId, juce::Colours::transparentBlack);
}

void TierPanel::paint (juce::Graphics& g)
{
    refreshScrollBarColours();

    const auto width = (float) getWidth();
    // The frame starts 2 pixels above the viewport, which resized() puts at 28, so the rows do not
    // cover its top line.
    const auto top = (float) 26;
    const juce::Rectangle<float> body (0.0f, top, width, juce::jmax (0.0f, (float) getHeight() - top));
    g.setColour (juce::Colour (0xff070b12));
    g.fillRoundedRectangle (body, 4.0f);
    g.setColour (juce::Colour (0xff1f2937));
    g.drawRoundedRectangle (body.reduced (0.5f), 4.0f, 1.0f);

    const auto headerHeight = 24;
    const auto labelFont = makeLabelFontSemiBold (12.5f);
    const auto accentColour = juce::Colour (accent);
    // Measured with the trailing space, which becomes the gap between the slashes and the title.
    const auto w = textWidth (labelFont, "// ");

    g.setFont (labelFont);
    g.setColour (accentColour.withAlpha ((juce::uint8) 140));
    g.drawText ("//", juce::Rectangle<float> (4.0f, 0.0f, w + 2.0f, (float) headerHeight),
                juce::Justification::centredLeft, true);

    const auto titleX = (float) (int) w + 4.0f;
    const auto titleWidth = textWidth (labelFont, title) + w + 12.0f;
    g.setColour (accentColour);
    g.drawText (title, juce::Rectangle<float> (titleX, 0.0f, titleWidth, (float) headerHeight),
                juce::Justification::centredLeft, true);

    if (subtitle.isNotEmpty())
    {
        // With w = 15.6 and a title 60 wide, titleX is 19 and titleWidth 87.6, so the subtitle
        // starts at 110. In a panel 300 wide it gets 133 pixels and ends at 243, which leaves the
        // right end to the count.
        const auto x = (float) (int) (titleX + titleWidth) + 4.0f;
        g.setColour (juce::Colour (0xff94a3b8));
        g.setFont (makeUiFont (10.0f));
        g.drawText (subtitle,
                    juce::Rectangle<float> (x, 0.0f, (float) (int) (width - 60.0f - (titleX + titleWidth)),
                                            (float) headerHeight),
                    juce::Justification::centredLeft, true);
    }

    const auto countFont = makeLabelFontSemiBold (9.5f);
    const auto count = juce::String (list.entries.size());
    const auto pillWidth = textWidth (countFont, count) + 12.0f;
    const auto pillHeight = 15.0f;
    const juce::Rectangle<float> pill (width - 2.0f - pillWidth, (24.0f - pillHeight) * 0.5f, pillWidth, pillHeight);
    g.setColour (juce::Colour (0xff0b1018));
    g.fillRoundedRectangle (pill, 3.0f);
    g.setColour (juce::Colour (0xff1f2937));
    g.drawRoundedRectangle (pill.reduced (0.5f), 3.0f, 1.0f);
    g.setColour (juce::Colour (0xff94a3b8));
    g.setFont (countFont);
    g.drawText (count, pill, juce::Justification::centred, false);
}

} // namespace velmora::ui
