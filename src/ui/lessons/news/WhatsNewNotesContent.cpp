/*
 * Lays out and draws the release notes as versions and sections that open and close, and handles
 * presses on them. relayout walks the open parts, recording a clickable row for each heading, the
 * update buttons and the text layouts; the mouse methods search those lists. paint makes the same
 * walk with its own y and row counter, so both must take equal steps in the same order or the
 * drawing drifts away from its click areas. A press on a heading flips its flag and runs relayout
 * again, as must anything else that changes the flags or the width.
 */
#include "ui/lessons/news/WhatsNewContents.h"

#include "ui/lessons/news/NewsDrawing.h"
#include "ui/lessons/news/NewsLinks.h"
#include "ui/widgets/Fonts.h"

#include "engine/settings/ThemeManager.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Counts over all sections, open or not, for the total shown beside a closed version.
int whatsNewItemCount (const ReleaseNotesVersion& version)
{
    int count = 0;

    for (const auto& section : version.sections)
        count += section.items.size();

    return count;
}
} // namespace

WhatsNewDialog::NotesContent::NotesContent (std::vector<ReleaseNotesVersion> list, const juce::String& installed,
                                            float scale)
    : itemIndent (18.0f * scale)
    , headerHeight (30.0f * scale)
    , expandedGap (22.0f * scale)
    , itemGap (13.0f * scale)
    , updateButtonWidth (132.0f * scale)
    , installedVersion (installed)
    , versions (std::move (list))
    , s (scale)
{
    // Open at first: the installed version, the only version, and the first newer one; in each its first section
    bool newerFound = false;

    for (size_t i = 0; i < versions.size(); ++i)
    {
        bool expanded = versions[i].version == installedVersion || versions.size() == 1;

        // newerFound lets only the first newer version in list order open this way. With 1.4, 1.3
        // and 1.2 listed and 1.2 installed, 1.4 and 1.2 start open and 1.3 closed.
        if (! newerFound && isNewer ((int) i))
        {
            newerFound = true;
            expanded = true;
        }

        versionExpanded.push_back (expanded);

        // Each version gets its section flags even while closed, so they are ready when it opens
        // and survive closing it again.
        std::vector<bool> sections (versions[i].sections.size(), false);

        if (! sections.empty())
            sections.front() = true;

        sectionExpanded.push_back (std::move (sections));
    }
}

WhatsNewDialog::NotesContent::~NotesContent() = default;

bool WhatsNewDialog::NotesContent::isCurrent (int index) const
{
    // An index below zero or past the end gives false instead of reading outside the list.
    return juce::isPositiveAndBelow (index, (int) versions.size())
           && versions[(size_t) index].version == installedVersion;
}

bool WhatsNewDialog::NotesContent::isNewer (int index) const
{
    return juce::isPositiveAndBelow (index, (int) versions.size())
           && isVersionNewer (versions[(size_t) index].version, installedVersion);
}

// Gives a blank layout for text that relayout did not measure, so paint can ask before the first
// layout. The reference points into itemLayouts and holds only until the next relayout; the blank
// one is static so that it can be returned by reference too.
const juce::TextLayout& WhatsNewDialog::NotesContent::itemLayout (size_t version, size_t section, size_t item) const
{
    static const juce::TextLayout none;

    if (version < itemLayouts.size() && section < itemLayouts[version].size()
        && item < itemLayouts[version][section].size())
        return itemLayouts[version][section][item];

    return none;
}

// Rebuilds rows, buttons and text layouts for the width and the current open flags. Returns the
// unrounded content height, while the component itself is rounded and at least 10 high.
float WhatsNewDialog::NotesContent::relayout (int width)
{
    layoutWidth = width;
    const float L = (float) width;
    // Equals the d - itemIndent that paint draws into; a different width there would wrap lines
    // that were measured otherwise.
    const float itemWidth = L - 4.0f - itemIndent;
    float y = 4.0f;

    rows.clear();
    updateButtonBounds.clear();
    itemLayouts.assign (versions.size(), {});

    for (size_t i = 0; i < versions.size(); ++i)
    {
        const auto& version = versions[i];
        // Versions that are not newer add an empty rectangle, so the index in this list is also
        // the version's index.
        updateButtonBounds.push_back (isNewer ((int) i)
                                          ? juce::Rectangle<float> (L - 6.0f - updateButtonWidth, y + 1.0f,
                                                                    updateButtonWidth, headerHeight - 8.0f)
                                          : juce::Rectangle<float>());
        // A section index of -1 marks a version heading. It must be added before the version's
        // sections, because paint counts rows in that order.
        rows.push_back ({ 2.0f, y, L - 6.0f, headerHeight - 6.0f, (int) i, -1 });
        y += headerHeight;

        if (versionExpanded[i])
        {
            // Only open versions get section slots; a closed one keeps an empty list, which
            // itemLayout answers with its blank layout.
            itemLayouts[i].resize (version.sections.size());

            for (size_t j = 0; j < version.sections.size(); ++j)
            {
                const auto& section = version.sections[j];

                // A section without a title has no row to press, so its items show whenever the
                // version is open, whatever its flag says.
                if (section.title.isNotEmpty())
                {
                    rows.push_back ({ 2.0f, y, L - 6.0f, 18.0f, (int) i, (int) j });
                    y += 24.0f;

                    // A closed section takes its 24 pixel heading and nothing more: the continue
                    // also skips the 10 pixel gap below.
                    if (! sectionExpanded[i][j])
                        continue;
                }

                for (const auto& item : section.items)
                {
                    itemLayouts[i][j].push_back (makeReleaseNoteItemLayout (item, itemWidth, s));
                    y += itemLayouts[i][j].back().getHeight() + itemGap;
                }

                y += 10.0f;
            }
        }

        // At s = 1 a closed version takes 30 + 12 = 42, so the next heading after y = 4 is at 46.
        // An open one with a single titled section and one item 16 high takes 30 + 24 + 16 + 13 +
        // 10 + 22 = 115, which puts the next at 119.
        y += versionExpanded[i] ? expandedGap : 12.0f;
    }

    setSize (width, juce::roundToInt (std::max (10.0f, y + 8.0f)));
    return y + 8.0f;
}

int WhatsNewDialog::NotesContent::updateButtonAt (juce::Point<float> position) const
{
    for (size_t i = 0; i < updateButtonBounds.size(); ++i)
        if (const auto& r = updateButtonBounds[i]; r.getWidth() > 0.0f && r.getHeight() > 0.0f && r.contains (position))
            return (int) i;

    return -1;
}

void WhatsNewDialog::NotesContent::mouseMove (const juce::MouseEvent& e)
{
    const int button = updateButtonAt (e.position);
    int row = -1;

    // The update button lies on top of its version's row, so rows are searched only when no button
    // was hit. That way the two never light up together.
    if (button == -1)
        for (size_t i = 0; i < rows.size() && row == -1; ++i)
            if (rows[i].contains (e.position))
                row = (int) i;

    if (button == hoveredButton && row == hoveredRow)
        return;

    hoveredButton = button;
    hoveredRow = row;
    setMouseCursor (button != -1 || row != -1 ? juce::MouseCursor::PointingHandCursor
                                              : juce::MouseCursor::NormalCursor);
    repaint();
}

void WhatsNewDialog::NotesContent::mouseExit (const juce::MouseEvent&)
{
    hoveredButton = hoveredRow = -1;
    repaint();
}

void WhatsNewDialog::NotesContent::mouseDown (const juce::MouseEvent& e)
{
    // Tested before the rows, since the button overlaps its heading and a press on it would
    // otherwise fold the version. Every update button opens the same page; the index is not passed
    // on.
    if (updateButtonAt (e.position) != -1)
    {
        openDownloadPage();
        return;
    }

    for (const auto& row : rows)
    {
        if (! row.contains (e.position))
            continue;

        const auto v = (size_t) row.versionIndex;

        if (row.sectionIndex < 0)
            versionExpanded[v] = ! versionExpanded[v];
        else
            sectionExpanded[v][(size_t) row.sectionIndex] = ! sectionExpanded[v][(size_t) row.sectionIndex];

        // hoveredRow is an index into rows, and folding renumbers the rows after this one, so the
        // old value could light up the wrong heading until the mouse moves.
        hoveredRow = -1;
        relayout (layoutWidth);
        repaint();
        // Leaving here is required: relayout has cleared and refilled rows, so the loop's
        // iterators and the row reference are no longer valid.
        return;
    }
}

void WhatsNewDialog::NotesContent::paint (juce::Graphics& g)
{
    const float d = (float) getWidth() - 4.0f;
    const juce::Colour accent (getThemeManager().getAccentColour());
    const juce::Colour dim (0xFF7385A0u);
    const auto rightFont = makeUiFont (12.5f * s);
    int rowCounter = 0;
    float y = 4.0f;

    for (size_t i = 0; i < versions.size(); ++i)
    {
        const auto& version = versions[i];
        const bool current = isCurrent ((int) i), newer = isNewer ((int) i), expanded = versionExpanded[i];
        // The counter must advance for every version, hovered or not, to stay equal to the index
        // relayout gave this heading in rows.
        const bool headerHovered = rowCounter++ == hoveredRow;

        if (i > 0)
        {
            g.setColour (juce::Colour (0x14FFFFFFu));
            // The divider sits 8 above the heading, inside the gap of at least 12 that follows the
            // previous version.
            g.fillRect (2.0f, y - 8.0f, d, 1.0f);
        }

        drawDisclosureTriangle (
            g, 8.0f, y + 10.0f, expanded,
            (headerHovered || current ? juce::Colours::white : dim).withAlpha (headerHovered ? 1.0f : 0.8f));

        // "Version ...", with "NEW" after a newer one
        const auto title = "Version " + version.version;
        const auto titleFont = newer || current ? makeUiFontSemiBold (15.0f * s) : makeUiFont (13.5f * s);
        g.setColour (newer ? accent : current || headerHovered ? juce::Colours::white : juce::Colour (0xFF8A99ADu));
        drawTextWithFallback (g, title, titleFont, { 20.0f, y, d - 220.0f, 20.0f }, juce::Justification::centredLeft,
                              true);

        if (newer)
        {
            // Places the mark 8 after the title, but no further than the title's box allows. With
            // d = 500 the box is 280 wide: a title of 90 puts the mark at 118, one of 400 at 308.
            // The max keeps the width from going negative on a narrow list.
            const float tw = std::min (getTextWidthWithFallback (titleFont, title), std::max (0.0f, d - 220.0f));
            const juce::Rectangle<float> mark (20.0f + tw + 8.0f, y + 2.0f, 38.0f, 16.0f);
            g.setColour (accent);
            g.fillRoundedRectangle (mark, 2.5f);
            g.setColour (juce::Colour (0xFF07101Cu));
            drawTextWithFallback (g, "NEW", makeUiFontSemiBold (9.5f * s), mark, juce::Justification::centred, true);
        }

        // The date on the right, or on a closed version how many changes it holds
        auto right = version.releasedOn;

        if (! expanded)
        {
            right = juce::String (whatsNewItemCount (version)) + " changes";

            if (version.releasedOn.isNotEmpty())
                right << "   " << version.releasedOn;
        }

        g.setColour (dim);
        // Before the first relayout the list is empty, and the blank rectangle sends a newer
        // version to the plain right-hand text below.
        const auto& button = i < updateButtonBounds.size() ? updateButtonBounds[i] : juce::Rectangle<float>();

        if (newer && ! button.isEmpty())
        {
            drawNewsActionBox (g, button, hoveredButton == (int) i);
            g.setColour (juce::Colours::white);
            drawTextWithFallback (g, "Update to " + version.version, makeUiFontSemiBold (12.0f * s), button,
                                  juce::Justification::centred, true);

            if (right.isNotEmpty())
            {
                g.setColour (dim);
                // Right-aligned to end 10 short of the button: 222 to the left of it, 212 wide.
                drawTextWithFallback (g, right, rightFont, { button.getX() - 222.0f, y, 212.0f, 20.0f },
                                      juce::Justification::centredRight, true);
            }
        }
        else if (right.isNotEmpty())
        {
            drawTextWithFallback (g, right, rightFont, { d - 212.0f, y, 210.0f, 20.0f },
                                  juce::Justification::centredRight, true);
        }

        y += headerHeight;

        if (expanded)
        {
            for (size_t j = 0; j < version.sections.size(); ++j)
            {
                const auto& section = version.sections[j];
                const bool sectionOpen = sectionExpanded[i][j];

                if (section.title.isNotEmpty())
                {
                    // Counted inside the title test because relayout adds no row for an untitled
                    // section; counting one here would shift the hover of all later rows.
                    const bool rowHovered = rowCounter++ == hoveredRow;
                    drawDisclosureTriangle (g, 8.0f, y + 8.0f, sectionOpen,
                                            accent.withAlpha (rowHovered ? 1.0f : 0.75f));

                    auto text = section.title.toUpperCase();

                    // The separator is a non-ASCII character, so its bytes go through
                    // CharPointer_UTF8 instead of the plain char constructor. The number after it
                    // is the section's own item count.
                    if (! sectionOpen)
                        text << juce::String (juce::CharPointer_UTF8 ("  \xc2\xb7  ")) << section.items.size();

                    g.setColour (rowHovered || current ? accent : accent.withAlpha (0.62f));
                    drawTextWithFallback (g, text, makeUiFontSemiBold (10.5f * s), { 20.0f, y, d - 20.0f, 16.0f },
                                          juce::Justification::centredLeft, true);
                    y += 24.0f;

                    if (! sectionOpen)
                        continue;
                }

                for (int k = 0; k < section.items.size(); ++k)
                {
                    const auto& paragraph = itemLayout (i, j, (size_t) k);
                    // The cast picks the overload that takes 0 to 255: 0x8C is 140, about 0.55
                    // opaque. The other withAlpha takes a float from 0 to 1.
                    g.setColour (accent.withAlpha ((juce::uint8) 0x8C));
                    g.fillEllipse (6.0f, y + 6.5f, 3.5f, 3.5f);
                    paragraph.draw (g, { itemIndent, y, d - itemIndent, paragraph.getHeight() });
                    // Steps by the stored layout's height, the same value relayout added, so the
                    // bullets and the headings below stay on their measured positions.
                    y += paragraph.getHeight() + itemGap;
                }

                y += 10.0f;
            }
        }

        y += expanded ? expandedGap : 12.0f;
    }
}

} // namespace velmora::ui
