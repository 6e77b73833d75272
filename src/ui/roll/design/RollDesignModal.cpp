/*
 * Places, paints and routes input for a tabbed modal panel drawn inside the roll. Each paint
 * clears the rectangles in state.areas and sectionBodies and fills them again, and the pointer
 * methods test against the rectangles of the last paint. Tab content comes from installed
 * sections, which work in coordinates local to their body; the theme grid, Custom Colors and the
 * footer belong to the modal itself. What stays the same between frames is held in frameLayer
 * under a key, with the sections' live parts painted over it. A press records what it took hold
 * of, drag() follows that, and release() or endEditing() lets it go.
 */
#include "ui/roll/design/RollDesignModal.h"

#include "ui/widgets/Fonts.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// The width is fixed; only the height follows the content. With 20 inset on both sides the tab
// strip and the viewport are 440 wide.
constexpr float designModalWidth = 480.0f;
constexpr float designHeaderHeight = 44.0f;
constexpr float designFooterHeight = 44.0f;
constexpr float designSideInset = 20.0f;

/** The tabs in drawing order, by index. */
constexpr std::array<int, DesignModalState::numTabs> designTabDrawOrder { 0, 1, 3, 2 };

// Takes the tab's index, not its column in the strip: index 3 is GRID although it is drawn third.
// Any value outside 0..2 also gives GRID.
const char* designTabLabel (int tab)
{
    switch (tab)
    {
        case 0:
            return "THEMES";
        case 1:
            return "NOTES";
        case 2:
            return "MORE";
        default:
            return "GRID";
    }
}

/** The THEMES tab's rectangles of the theme grid, Custom Colors and the colour editor, copied into a frame's. */
void restoreThemesAreas (const DesignModalState::HitAreas& kept, DesignModalState::HitAreas& a)
{
    // The areas are cleared at the start of each paint and these are filled only while the content
    // is laid out. A frame that reuses the image skips that layout, so without this copy presses
    // and hover would find no theme cell, swatch or stop handle.
    a.themeCells = kept.themeCells;
    a.swatches = kept.swatches;
    a.stopHandles = kept.stopHandles;

    // Pointers to members, so one loop copies the single rectangles. A rectangle added to Custom
    // Colors or the colour editor has to be listed here too, or it stops reacting on frames that
    // reuse the image.
    for (const auto field :
         { &DesignModalState::HitAreas::solidButton, &DesignModalState::HitAreas::gradientButton,
           &DesignModalState::HitAreas::viewButton, &DesignModalState::HitAreas::fullRangeButton,
           &DesignModalState::HitAreas::gradientBar, &DesignModalState::HitAreas::hueTrack,
           &DesignModalState::HitAreas::saturationTrack, &DesignModalState::HitAreas::brightnessTrack,
           &DesignModalState::HitAreas::hexField, &DesignModalState::HitAreas::eyedropperButton })
        a.*field = kept.*field;
}

/** The tab strip's row height: at least 22, else the 10.5 font's height plus 8. */
float designTabRowHeight() { return std::max (22.0f, makeUiFont (10.5f).getHeight() + 8.0f); }

/** The slot of the remembered content heights: MORE and GRID share the last one. */
size_t designHeightSlot (int tab) { return (size_t) juce::jlimit (0, 2, std::min (tab, 2)); }

/** The joined buttons' fills of the footer and the choice rows. */
void fillDesignChoice (juce::Graphics& g, const juce::Path& shape, juce::Rectangle<float> box, bool chosen,
                       juce::Colour accent)
{
    // The gradient runs over box, not over the bounds of shape, so joined buttons of the same row
    // shade alike whichever corners they round.
    if (chosen)
        g.setGradientFill (
            juce::ColourGradient::vertical (accent.darker (0.1f), box.getY(), accent.darker (0.4f), box.getBottom()));
    else
        g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xe0080c14), box.getY(),
                                                           juce::Colour (0xf0040810), box.getBottom()));

    g.fillPath (shape);
    g.setColour (chosen ? accent.darker (0.5f) : juce::Colour (0xff475569));
    g.strokePath (shape, juce::PathStrokeType (1.0f));
}

/** One tab of the strip: the current one raised with its bottom edge open to the content, a hovered one lit. */
void paintDesignTab (juce::Graphics& g, juce::Rectangle<float> box, int tab, bool current, bool hovered)
{
    if (current)
    {
        // Only the top corners are rounded, and the shape reaches 2 below the row towards the
        // content.
        juce::Path raised;
        raised.addRoundedRectangle (box.getX(), box.getY(), box.getWidth(), box.getHeight() + 2.0f, 4.0f, 4.0f, true,
                                    true, false, false);
        g.setColour (juce::Colour (0xff10141f));
        g.fillPath (raised);
        g.setColour (juce::Colour (0xff2c374b));
        g.strokePath (raised, juce::PathStrokeType (1.0f));
        g.setColour (juce::Colour (0xff10141f));
        // Painted after the outline so that it covers the lower edge; the inset of 1 on each side
        // leaves the side lines standing.
        g.fillRect (box.getX() + 1.0f, box.getBottom(), box.getWidth() - 2.0f, 2.0f);
    }
    else
    {
        g.setColour (juce::Colour (hovered ? 0xff141a28 : 0xff0b0e17));
        g.fillRoundedRectangle (box, 4.0f);
        g.setColour (juce::Colour (hovered ? 0xff3b4a63 : 0xff212a3a));
        g.drawRoundedRectangle (box, 4.0f, 1.0f);
    }

    g.setColour (current ? juce::Colours::white : juce::Colour (hovered ? 0xffc7d2e2 : 0xff7f8ea6));
    g.setFont (makeUiFontBold (10.5f));
    g.drawText (designTabLabel (tab), box, juce::Justification::centred, false);
}
} // namespace

//==============================================================================
RollDesignModal::RollDesignModal (RollDesignModalCanvas& canvas)
    : canvasSide (canvas)
{
}

RollDesignModal::~RollDesignModal() = default;

// Starts centred, scrolled to the top and with no colour being edited. The tab and the remembered
// tab heights are not reset, so the modal comes back on the tab it was left on.
void RollDesignModal::open()
{
    state.open = true;
    state.offset = {};
    state.scroll = 0.0f;
    state.headerDrag = false;
    state.designColourId = -1;
    reloadDesignColour();
}

// A null host puts the modal back into the roll. The event flag is cleared in both cases, so a
// flag set for the former host cannot let input through for the new one.
void RollDesignModal::setDesignHost (juce::Component* host)
{
    designHost = host;
    eventFromDesignHost = false;

    // The panel places itself: the modal goes back to its centred place in the roll, with no header drag
    if (host != nullptr)
    {
        state.offset = {};
        state.headerDrag = false;
        state.headerDragOffset = {};
    }
}

// With a host set, input counts only while eventFromDesignHost is true, so a press that reaches
// the modal from the roll is refused by press() and left to the roll.
bool RollDesignModal::acceptsInput() const noexcept
{
    return state.open && (designHost == nullptr || eventFromDesignHost);
}

// Uses the panel of the last paint. Before the first paint and after close() the panel is empty
// and contains no point.
bool RollDesignModal::takesPointerAt (juce::Point<float> p) const noexcept
{
    return acceptsInput() && state.areas.panel.contains (p);
}

// Puts an inline editor into whichever component shows the modal. The bounds arrive in roll
// coordinates and are shifted for a host: with designHostOrigin at (100, 50), a field at (130, 70)
// goes to (30, 20).
void RollDesignModal::placeInlineField (juce::Component& field, juce::Component& roll,
                                        juce::Rectangle<int> boundsInRoll)
{
    auto* parent = designHost != nullptr ? designHost.getComponent() : &roll;
    const auto bounds = parent == &roll ? boundsInRoll : boundsInRoll - designHostOrigin;

    // addChildComponent takes the field away from its former parent and does not make it visible;
    // showing it stays with the caller. The test avoids adding it again on each call.
    if (field.getParentComponent() != parent)
        parent->addChildComponent (field);

    if (field.getBounds() != bounds)
        field.setBounds (bounds);
}

// Ends the edits first, while the sections and the state they belong to are still in place, then
// drops the rectangles and the kept image. It does not ask for a repaint: press() and escape() do
// that after calling it.
void RollDesignModal::close()
{
    endEditing();
    canvasSide.showEyedropper (false);
    state.designColourId = -1;
    themeCrossFade.stop();
    state.open = false;
    state.headerDrag = false;
    state.areas = {};
    sectionBodies = {};
    frameLayer.reset();
}

// Drops edits and drags in progress without calling release() on the pressed section. Later drag()
// calls then find no section, because count stands for none.
void RollDesignModal::endEditing()
{
    for (auto& part : sections)
        if (part != nullptr)
            part->endEditing();

    // These belong together: the rename index and the name waiting to be overwritten have a
    // meaning only while naming is on, and escape() resets the same three.
    state.naming = false;
    state.renameIndex = -1;
    state.pendingOverwriteName.clear();
    state.draggedStop = -1;
    state.draggedGridRow = -1;
    draggedChannel = -1;
    pressedSection = DesignModalSection::count;
}

// The modal owns the part; installing another for the same place destroys the former one, and null
// leaves the place empty. For count nothing is stored and the part is destroyed on return.
void RollDesignModal::setSection (DesignModalSection where, std::unique_ptr<RollDesignModalSection> part)
{
    if (where != DesignModalSection::count)
        sections[(size_t) where] = std::move (part);
}

// Returns null for count as well as for an empty place, so callers can pass pressedSection or an
// unused tabSections entry without checking it first. The pointer stays owned by the modal.
RollDesignModalSection* RollDesignModal::getSection (DesignModalSection where) const noexcept
{
    return where == DesignModalSection::count ? nullptr : sections[(size_t) where].get();
}

// Choosing the current tab again returns early and leaves an open edit untouched. On a real change
// switchTab() has already set the scroll to 0 and ended the colour edit, so the sections' edits
// and the eyedropper remain to be ended here.
void RollDesignModal::setDesignTab (int tab)
{
    if (! state.switchTab (tab))
        return;

    endEditing();
    canvasSide.showEyedropper (false);
    canvasSide.repaintRoll();
}

// Index 0 gives 75, 2 gives 125 and 5 gives 200; an index outside 0..5 gives the nearest end.
int RollDesignModal::scaleButtonValue (int index) noexcept { return 75 + 25 * juce::jlimit (0, 5, index); }

//==============================================================================
void RollDesignModal::drawDesignModal (juce::Graphics& g, juce::Rectangle<float> roll, float scale,
                                       juce::Point<float> pointer)
{
    // Cleared before the early return, so a closed modal or an empty roll leaves no rectangle from
    // an earlier frame to be hit.
    auto& a = state.areas;
    a = {};
    sectionBodies = {};

    if (! state.open || roll.isEmpty())
        return;

    const float rowH = designTabRowHeight();
    const float fixedPart = 4.0f + designHeaderHeight + rowH + 8.0f;
    // The height is worked out before the content is laid out, so it rests on what the last paint
    // of this tab measured. With a content of 300 and a row of 22 it is 430, which gives a
    // viewport of 308: 8 more than the content, so no scroll bar appears.
    const float wanted = state.tabHeights[designHeightSlot (state.tab)] + fixedPart + 8.0f + designFooterHeight;
    const float rollW = roll.getWidth(), rollH = roll.getHeight();

    // Centres on at most 580, so a tall tab grows downwards rather than pushing its top up. In a
    // roll 800 high, a wanted height of 900 centres as 580: the top is at 110 and the panel may be
    // 740 - 110 = 630 high.
    const float centring = std::min ({ wanted, 580.0f, 0.85f * rollH });
    float top = std::max (12.0f, rollH / 2.0f - centring / 2.0f) + state.offset.y;
    // Keeps the whole header, 44 high, above the roll's bottom so that the panel can be dragged
    // back. The inner max keeps the upper limit from falling below the lower one in a very short
    // roll.
    top = juce::jlimit (4.0f, std::max (4.0f, rollH - 44.0f), top);

    // Never less than header, tabs and footer together, even when the panel was dragged close to
    // the bottom.
    const float available = std::max (designHeaderHeight + rowH + designFooterHeight, 0.925f * rollH - top);
    // The lower limit is 200 unless less is available, which keeps the two limits in order.
    const float height = juce::jlimit (std::min (200.0f, available), available, wanted);
    // Leaves at least 60 of the panel within the roll's width on either side. In a roll 1000 wide
    // the left edge runs from -420 to 940 and is 260 when centred. Only the position is limited;
    // state.offset keeps its value.
    const float left = juce::jlimit (60.0f - designModalWidth, std::max (60.0f - designModalWidth, rollW - 60.0f),
                                     rollW / 2.0f + state.offset.x - designModalWidth / 2.0f);

    a.panel = { roll.getX() + left, roll.getY() + top, designModalWidth, height };
    const auto panel = a.panel;

    a.header = panel.withHeight (designHeaderHeight);
    a.closeButton = { panel.getRight() - 10.0f - 26.0f, panel.getY() + 9.0f, 26.0f, 26.0f };

    // The tab strip: four equal tabs 3 apart, drawn THEMES, NOTES, GRID, MORE
    const float stripY = panel.getY() + designHeaderHeight;
    const float stripW = panel.getWidth() - 2.0f * designSideInset;
    // Three gaps of 3 leave (440 - 9) / 4 = 107.75 for each tab.
    const float tabW = (stripW - 3.0f * 3.0f) / 4.0f;
    const juce::Rectangle<float> viewport (
        panel.getX() + designSideInset, stripY + rowH + 8.0f, stripW,
        std::max (0.0f, panel.getBottom() - designFooterHeight - 4.0f - (stripY + rowH + 8.0f)));
    // Stays -1 when no tab is hovered. The current tab does not count, as it has no hovered look
    // and would only cause the image to be drawn again.
    int hoveredTab = -1;

    for (size_t column = 0; column < designTabDrawOrder.size(); ++column)
    {
        const int tab = designTabDrawOrder[column];
        const juce::Rectangle<float> box (panel.getX() + designSideInset + (float) column * (tabW + 3.0f), stripY, tabW,
                                          rowH);
        // Stored by tab index, not by column, so that press() can pass its loop index straight to
        // setDesignTab().
        a.tabs[(size_t) tab] = box;

        if (tab != state.tab && box.contains (pointer))
            hoveredTab = tab;
    }

    // Needed on each frame, outside the image's callback: the areas were just cleared, and the
    // scale buttons must be hittable even when the image is reused.
    layOutFooter();
    a.viewport = viewport;
    // Kept for layOutSection(), which is not given the pointer.
    paintPointer = pointer;

    // The sections of the tab, top to bottom; the THEMES tab also draws its theme grid and Custom Colors here
    std::array<DesignModalSection, 2> tabSections { DesignModalSection::count, DesignModalSection::count };

    switch (state.tab)
    {
        case 0:
            tabSections[0] = DesignModalSection::savedThemes;
            break;
        case 1:
            tabSections[0] = DesignModalSection::notes;
            break;
        case 3:
            tabSections[0] = DesignModalSection::grid;
            break;
        default:
            tabSections = { DesignModalSection::more, DesignModalSection::playhead };
            break;
    }

    // The still layer: body, frame, header, tab strip and UI Scale footer, and the content of a tab whose sections
    // all tell their key. Its key holds everything they read; what is drawn over it stays inside the viewport.
    const juce::Colour accent (getThemeManager().getAccentColour());
    // Part of the key because the footer inside the image marks the chosen button; without it a
    // scale change could leave the old button lit.
    const int effectiveScale = juce::jlimit (75, 200, getAppSettings().scale().getUiScalePercent());
    auto key = RollLayerImage::keyStart;

    for (const float v : { panel.getX(), panel.getY(), panel.getWidth(), panel.getHeight(), rowH, scale })
        key = RollLayerImage::mixKey (key, v);

    // The hovered tab is shifted by 1 so that -1 becomes 0 before it is made unsigned.
    for (const auto v : { (std::uint64_t) accent.getARGB(), (std::uint64_t) state.tab, (std::uint64_t) (hoveredTab + 1),
                          (std::uint64_t) effectiveScale })
        key = RollLayerImage::mixKey (key, v);

    // Scrolling moves the content up by changing this start. It reaches the key through the
    // sections' areas and the themes key rather than as a value of its own.
    const float contentTop = viewport.getY() - state.scroll;
    const float x = viewport.getX(), w = viewport.getWidth(), bottom = viewport.getBottom();
    const bool themesTab = state.tab == (int) DesignModalTab::themes;
    bool contentKept = true;

    // The sections' places from the heights of the last paint (a paint that lays them out otherwise changes their
    // keys, so the next frame draws the image again)
    {
        // Mirrors the order in which paintSections stacks the content: the theme grid comes first
        // on the THEMES tab. The two must agree, or the live parts and the presses would miss what
        // the image shows.
        float y = contentTop + (themesTab ? themeGridHeight() : 0.0f);

        for (const auto where : tabSections)
        {
            auto* part = getSection (where);

            if (part == nullptr)
                continue;

            const juce::Rectangle<float> bodyArea (x, y, w, std::max (0.0f, bottom - y));
            // Set before the key is asked for, so that the key is made with this frame's hover. A
            // pointer outside the viewport becomes a point far away, since a scrolled section can
            // extend under the tabs or the footer.
            part->setHoverPoint (viewport.contains (pointer) ? pointer - bodyArea.getPosition()
                                                             : juce::Point<float> (-1.0e6f, -1.0e6f));
            const auto partKey = part->getPaintKey (bodyArea, scale);
            const float used = std::max (0.0f, part->getContentHeight());
            sectionBodies[(size_t) where] = bodyArea.withHeight (used);
            // A key of 0 means the section cannot tell what it depends on. One such section is
            // enough to have the whole content of the tab painted every frame; the frame around it
            // still uses the image.
            contentKept = contentKept && partKey != 0;
            key = RollLayerImage::mixKey (key, partKey);
            y += used;
        }

        // The THEMES tab's theme grid above its sections and Custom Colors under them
        if (themesTab)
            key = RollLayerImage::mixKey (key, themesPaintKey (contentTop, y, w));
    }

    // An image with content and one without must not share a key, or a frame could show the
    // content missing or drawn twice.
    key = RollLayerImage::mixKey (key, (std::uint64_t) (contentKept ? 1 : 0));

    // Lays out and paints the content from the scrolled top and returns the y below it. It serves
    // both the image and direct painting, and also fills sectionBodies and the theme rectangles on
    // the way.
    const auto paintSections = [&] (juce::Graphics& cg)
    {
        float y = contentTop;
        juce::Graphics::ScopedSaveState clip (cg);
        cg.reduceClipRegion (viewport.getSmallestIntegerContainer());

        if (state.tab == (int) DesignModalTab::themes)
            y = layOutThemes (cg, x, y, w, scale);

        for (const auto where : tabSections)
        {
            // The second entry is unused on the THEMES tab. Going on would lay out Custom Colors a
            // second time, because they follow each pass of this loop on that tab. On other tabs
            // an unused entry just takes no room.
            if (state.tab == (int) DesignModalTab::themes && where == DesignModalSection::count)
                break;

            y = layOutSection (cg, where, x, y, w, bottom, scale);

            if (state.tab == (int) DesignModalTab::themes)
                y = layOutCustomColours (cg, x, y, w, scale);
        }

        return y;
    };

    float contentBottom = contentTop;
    bool contentPainted = false;

    // The callback runs only when the image has to be drawn again, so whatever it computes must be
    // kept for the frames in between. The bounds are widened by 1 because the outline is centred
    // on the panel's edge and reaches outside it.
    frameLayer.draw (g, panel.getSmallestIntegerContainer().expanded (1), key,
                     [&] (juce::Graphics& lg)
                     {
                         // The body (solid: the notes under the panel do not show through), its top highlight,
                         // the title and the close button
                         juce::Path body;
                         body.addRoundedRectangle (panel, 4.0f);
                         lg.setGradientFill (juce::ColourGradient::vertical (
                             juce::Colour (0xff0a0a0e), panel.getY(), juce::Colour (0xff141418), panel.getBottom()));
                         lg.fillPath (body);
                         lg.setColour (juce::Colour (0xff334155));
                         lg.strokePath (body, juce::PathStrokeType (1.0f));
                         lg.setColour (juce::Colour (0x12ffffff));
                         lg.fillRect (panel.getX() + 4.0f, panel.getY() + 1.0f, panel.getWidth() - 8.0f, 1.0f);

                         lg.setColour (juce::Colours::white);
                         lg.setFont (makeUiFontBold (20.0f));
                         lg.drawText ("Design", a.header.withTrimmedLeft (20.0f), juce::Justification::centredLeft,
                                      false);
                         lg.setColour (juce::Colour (0x99ffffff));
                         drawTextWithFallback (lg, juce::String::fromUTF8 ("\xe2\x9c\x95"), makeUiFont (14.0f),
                                               a.closeButton, juce::Justification::centred, false);

                         for (const int tab : designTabDrawOrder)
                             paintDesignTab (lg, a.tabs[(size_t) tab], tab, tab == state.tab, tab == hoveredTab);

                         paintFooter (lg);

                         if (contentKept)
                         {
                             // While the flag is set layOutSection() leaves out the live parts,
                             // which would otherwise be frozen into the image.
                             paintingStillLayer = true;
                             keptThemesHeight = paintSections (lg) - contentTop;
                             paintingStillLayer = false;
                             // Copied after paintSections, when the theme rectangles have been
                             // filled, for later frames that skip the layout.
                             keptThemesAreas = a;
                             contentPainted = true;
                         }
                     });

    if (contentKept)
    {
        // Over the kept content: what its sections draw every frame
        juce::Graphics::ScopedSaveState clip (g);
        // The live parts are painted straight onto the frame, so they need their own clip to stay
        // off the tabs and the footer.
        g.reduceClipRegion (viewport.getSmallestIntegerContainer());

        for (const auto where : tabSections)
        {
            if (auto* part = getSection (where))
            {
                const auto bodyArea = sectionBodies[(size_t) where];
                // Gets the area down to the viewport's bottom, as paint() and getPaintKey() do,
                // not the body trimmed to the used height.
                part->paintLive (g, bodyArea.withHeight (std::max (0.0f, bottom - bodyArea.getY())), scale);
                contentBottom = bodyArea.getBottom();
            }
        }

        // The theme grid and Custom Colors are all in the image: a frame that only blits it keeps their rectangles
        if (themesTab)
        {
            if (! contentPainted)
                restoreThemesAreas (keptThemesAreas, a);

            // Replaces the bottom of the last section, because Custom Colors lie below it and are
            // counted only in the kept height.
            contentBottom = contentTop + keptThemesHeight;
        }
    }
    else
    {
        // The content, clipped to the viewport and shifted up by the scroll
        contentBottom = paintSections (g);
    }

    const float y = contentBottom;

    // The panel follows its content: a height that changed by more than 1 is remembered and painted again
    state.contentHeight = y - contentTop;
    // If 300 was remembered and 340 is measured, the next frame makes the panel up to 40 taller.
    // The tolerance of 1 keeps tiny differences from asking for repaints without end. MORE and
    // GRID share an entry, so changing between them may cost one extra paint.
    auto& remembered = state.tabHeights[designHeightSlot (state.tab)];

    if (std::abs (state.contentHeight - remembered) > 1.0f)
    {
        remembered = state.contentHeight;
        canvasSide.repaintRoll();
    }

    // The upper limit is known only once the content has been measured, so wheel() limits the
    // scroll at 0 only and leaves the other end to this line.
    state.scroll = juce::jlimit (0.0f, std::max (0.0f, state.contentHeight - viewport.getHeight()), state.scroll);

    if (state.contentHeight > viewport.getHeight() && viewport.getHeight() > 0.0f)
    {
        const juce::Rectangle<float> track (panel.getRight() - 6.0f - 3.0f, viewport.getY(), 3.0f,
                                            viewport.getHeight());
        g.setColour (juce::Colour (0x15ffffff));
        g.fillRect (track);
        // With a viewport of 300 and a content of 600 the thumb is 150 long; at scroll 150 of a
        // travel of 300 it sits 75 below the top. The minimum of 20 keeps it visible for long
        // content.
        const float thumbH = std::max (20.0f, viewport.getHeight() / state.contentHeight * viewport.getHeight());
        const float travel = std::max (1.0f, state.contentHeight - viewport.getHeight());
        const float thumbY = track.getY() + state.scroll / travel * (viewport.getHeight() - thumbH);
        g.setColour (juce::Colour (getThemeManager().getAccentColour()).withMultipliedAlpha (0.5f));
        g.fillRoundedRectangle (track.getX(), thumbY, 3.0f, thumbH, 1.5f);
    }
}

// Returns the y where the next section starts. The body is first given all the room down to the
// viewport's bottom and is trimmed to the section's own height after painting, so a press below
// the content does not reach the section.
float RollDesignModal::layOutSection (juce::Graphics& g, DesignModalSection where, float x, float y, float width,
                                      float bottom, float scale)
{
    auto* part = getSection (where);

    // A section whose part is not installed takes no room
    if (part == nullptr)
        return y;

    const juce::Rectangle<float> bodyArea (x, y, width, std::max (0.0f, bottom - y));
    sectionBodies[(size_t) where] = bodyArea;
    part->setHoverPoint (state.areas.viewport.contains (paintPointer) ? paintPointer - bodyArea.getPosition()
                                                                      : juce::Point<float> (-1.0e6f, -1.0e6f));
    part->paint (g, bodyArea, scale);

    // Drawn every frame: into a kept image only the still part goes, the modal draws the live part over it
    if (! paintingStillLayer)
        part->paintLive (g, bodyArea, scale);
    const float used = std::max (0.0f, part->getContentHeight());
    sectionBodies[(size_t) where] = bodyArea.withHeight (used);
    return y + used;
}

// Only computes rectangles, so that it can run on frames where paintFooter() does not. The buttons
// are joined, 42 wide each, and end flush with the footer's right edge.
void RollDesignModal::layOutFooter()
{
    auto& a = state.areas;
    a.footer = a.panel.withTop (a.panel.getBottom() - designFooterHeight).reduced (designSideInset, 0.0f);

    const float buttonW = 42.0f, buttonH = 24.0f;
    const float startX = a.footer.getRight() - buttonW * (float) DesignModalState::numScaleButtons;
    const float buttonY = a.footer.getCentreY() - buttonH / 2.0f;

    for (int i = 0; i < DesignModalState::numScaleButtons; ++i)
        a.scaleButtons[(size_t) i] = { startX + (float) i * buttonW, buttonY, buttonW, buttonH };
}

void RollDesignModal::paintFooter (juce::Graphics& g) const
{
    const auto& a = state.areas;
    g.setColour (juce::Colour (0xffcbd5e1));
    g.setFont (makeUiFont (11.0f));
    g.drawText ("UI Scale", a.footer.withWidth (a.footer.getWidth() / 2.0f), juce::Justification::centredLeft, false);

    const juce::Colour accent (getThemeManager().getAccentColour());
    // A scale between two steps, such as 110, lights no button; one above 200 lights the 200
    // button.
    const int effective = juce::jlimit (75, 200, getAppSettings().scale().getUiScalePercent());

    for (int i = 0; i < DesignModalState::numScaleButtons; ++i)
    {
        const auto box = a.scaleButtons[(size_t) i];
        const bool first = i == 0, last = i == DesignModalState::numScaleButtons - 1;
        const bool chosen = scaleButtonValue (i) == effective;

        juce::Path shape;
        // Rounds only the outer corners of the row, so that the buttons read as one joined
        // control.
        shape.addRoundedRectangle (box.getX(), box.getY(), box.getWidth(), box.getHeight(), 2.5f, 2.5f, first, last,
                                   first, last);
        fillDesignChoice (g, shape, box, chosen, accent);

        g.setColour (chosen ? juce::Colours::white : juce::Colour (0xff94a3b8));
        g.setFont (makeUiFont (11.0f));
        g.drawText (juce::String (scaleButtonValue (i)) + "%", box, juce::Justification::centred, false);
    }
}

//==============================================================================
bool RollDesignModal::press (juce::Point<float> p, const juce::ModifierKeys& mods)
{
    const auto& a = state.areas;

    if (! acceptsInput())
        return false;

    // Before its first paint the panel has no rectangle yet: the press ends there
    if (a.panel.isEmpty())
        return true;

    if (! a.panel.contains (p))
        return false;

    // 1. The close button
    if (a.closeButton.contains (p))
    {
        // close() clears state.areas, which a refers to, so a must not be read after this call.
        close();
        canvasSide.repaintRoll();
        return true;
    }

    // 2. The header strip moves the panel
    if (a.header.contains (p))
    {
        state.headerDrag = true;
        state.headerDragStart = p;
        // The start point and offset are both kept, so that drag() works from the press rather
        // than from the previous move.
        state.headerDragOffset = state.offset;
        return true;
    }

    // 3. The tabs
    for (int tab = 0; tab < DesignModalState::numTabs; ++tab)
    {
        if (a.tabs[(size_t) tab].contains (p))
        {
            setDesignTab (tab);
            canvasSide.repaintRoll();
            return true;
        }
    }

    // 4. The controls of the content, only inside the viewport; then the UI Scale footer
    if (a.viewport.contains (p))
    {
        // Content rectangles may reach beyond the viewport when scrolled, which is why they are
        // tested only inside it. The modal's own theme controls come before the sections.
        if (state.tab == (int) DesignModalTab::themes && pressThemes (p, mods))
        {
            canvasSide.repaintRoll();
            return true;
        }

        if (pressSections (p, mods))
        {
            canvasSide.repaintRoll();
            return true;
        }
    }

    // The result is not needed: a press inside the panel is consumed whether or not it hit a
    // button.
    pressScaleButtons (p);

    // 5. Any other press inside the panel is consumed
    canvasSide.repaintRoll();
    return true;
}

// Hands the press on in the section's own coordinates. A section that declines it does not end the
// search, and only the one that accepts is remembered for drag() and release(). Sections of other
// tabs have empty bodies and are skipped.
bool RollDesignModal::pressSections (juce::Point<float> p, const juce::ModifierKeys& mods)
{
    for (size_t i = 0; i < sections.size(); ++i)
    {
        auto* part = sections[i].get();
        const auto bodyArea = sectionBodies[i];

        if (part == nullptr || bodyArea.isEmpty() || ! bodyArea.contains (p))
            continue;

        if (part->press (p - bodyArea.getPosition(), mods))
        {
            pressedSection = (DesignModalSection) i;
            return true;
        }
    }

    return false;
}

bool RollDesignModal::pressScaleButtons (juce::Point<float> p)
{
    const int effective = juce::jlimit (75, 200, getAppSettings().scale().getUiScalePercent());

    for (int i = 0; i < DesignModalState::numScaleButtons; ++i)
    {
        if (! state.areas.scaleButtons[(size_t) i].contains (p))
            continue;

        // The button of the effective scale changes nothing
        if (scaleButtonValue (i) != effective)
            canvasSide.setUiScalePercent (scaleButtonValue (i));

        return true;
    }

    return false;
}

// Follows what the press took hold of: the header first, then the colour editor, then the pressed
// section. The point is not tested against the panel, so a drag that leaves it goes on.
void RollDesignModal::drag (juce::Point<float> p)
{
    if (! state.open)
        return;

    if (state.headerDrag)
    {
        // An open hex field does not travel with the panel: moving the panel closes it
        if (endDesignHexEdit != nullptr)
            endDesignHexEdit();

        // An offset of (10, 0) pressed at (200, 50) and dragged to (230, 40) becomes (40, -10).
        // The limits are applied when the panel is painted, not here.
        state.offset = state.headerDragOffset + (p - state.headerDragStart);
        canvasSide.repaintRoll();
        return;
    }

    if (dragColourEditor (p))
    {
        canvasSide.repaintRoll();
        return;
    }

    if (auto* part = getSection (pressedSection))
    {
        // The index is valid here, because getSection() returns null for count.
        part->drag (p - sectionBodies[(size_t) pressedSection].getPosition());
        canvasSide.repaintRoll();
    }
}

// Ends the drag but not a text edit: naming and the rename index stay as they are.
void RollDesignModal::release()
{
    state.headerDrag = false;
    state.draggedStop = -1;
    draggedChannel = -1;

    if (auto* part = getSection (pressedSection))
        part->release();

    pressedSection = DesignModalSection::count;
}

bool RollDesignModal::wheel (juce::Point<float> p, float deltaY)
{
    // The finite test is needed besides the size test, because a comparison with NaN is false and
    // would let it through into the scroll.
    if (! takesPointerAt (p) || std::abs (deltaY) < 0.001f || ! std::isfinite (deltaY))
        return false;

    // The section under the pointer may use the wheel first; the modal scrolls only when it
    // declines.
    for (size_t i = 0; i < sections.size(); ++i)
        if (auto* part = sections[i].get(); part != nullptr && sectionBodies[i].contains (p))
            if (part->wheel (p - sectionBodies[i].getPosition(), deltaY))
                return true;

    // A delta of 0.5 scrolls 30 up and -0.5 scrolls 30 down. The wheel counts as used even when
    // the scroll already stands at an end.
    state.scroll = std::max (0.0f, state.scroll - deltaY * 60.0f);
    canvasSide.repaintRoll();
    return true;
}

// Tells whether the point lies on something that can be pressed. The header is not counted, though
// it can be dragged. The tabs, close button and scale buttons are tested before the viewport,
// since they lie outside it.
bool RollDesignModal::isOverControl (juce::Point<float> p) const
{
    const auto& a = state.areas;

    if (! takesPointerAt (p))
        return false;

    const auto inAny = [p] (const auto& list)
    { return std::any_of (std::begin (list), std::end (list), [p] (const auto& r) { return r.contains (p); }); };

    if (a.closeButton.contains (p) || inAny (a.tabs) || inAny (a.scaleButtons))
        return true;

    if (! a.viewport.contains (p))
        return false;

    if (inAny (a.themeCells) || inAny (a.swatches) || inAny (a.stopHandles) || a.solidButton.contains (p)
        || a.gradientButton.contains (p) || a.viewButton.contains (p) || a.fullRangeButton.contains (p)
        || a.gradientBar.contains (p) || a.hueTrack.contains (p) || a.saturationTrack.contains (p)
        || a.brightnessTrack.contains (p) || a.hexField.contains (p) || a.eyedropperButton.contains (p))
        return true;

    for (size_t i = 0; i < sections.size(); ++i)
        if (const auto* part = sections[i].get(); part != nullptr && sectionBodies[i].contains (p))
            if (part->isOverControl (p - sectionBodies[i].getPosition()))
                return true;

    return false;
}

// Returns true when the key was used. During a name edit it takes two presses to close the modal:
// the first ends the edit, the second closes.
bool RollDesignModal::escape()
{
    if (! state.open)
        return false;

    // While a theme name is being edited the first Escape only ends the name edit
    if (state.naming)
    {
        if (auto* part = getSection (DesignModalSection::savedThemes))
            part->endEditing();

        state.naming = false;
        state.renameIndex = -1;
        state.pendingOverwriteName.clear();
        canvasSide.repaintRoll();
        return true;
    }

    close();
    canvasSide.repaintRoll();
    return true;
}

} // namespace velmora::ui
