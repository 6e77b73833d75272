/*
 * Paints the User Preferences window and turns mouse input on it into setting changes, scrolling
 * and slider drags. Each paint measures the current page, sizes the frame to it and rebuilds the
 * layout's rectangles; press, drag and move then test the pointer against those rectangles, so
 * input works on what was last painted. Scroll position and drag state live in the members between
 * paints, and the paint clamps the scroll to the page's current height. Handlers change state and
 * ask the roll to repaint instead of drawing themselves.
 */
#include "ui/roll/panels/RollPreferences.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "processor/plugin/sides/RollHost.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/paint/RollPaintPrimitives.h"
#include "ui/roll/panels/RollPreferencesRows.h"
#include "ui/roll/panels/RollSettingsSliders.h"
#include "ui/roll/view/RollKeyboard.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// The position in this list is the page number stored under "prefsTab2", so reordering the names
// changes which page a saved setting opens.
const char* const preferencesTabNames[] = { "GENERAL", "INPUT", "EDITING", "PREVIEWS", "DISPLAY", "FILES" };
// The same six is built into the clamp in currentPage and into the tab width in
// drawPreferencesModal; all three have to change together.
constexpr int preferencesPageCount = 6;

/** The window's fixed metrics (logical units). */
struct PreferencesFrameMetrics
{
    float titleHeight = 0, tabHeight = 0, headerBlock = 0;
};

// Heights come from the fonts but have lower limits: with both at their minimum the header block
// is 18 + 24 + 8 + 22 + 8 = 80, the distance from the frame's top to the viewport.
PreferencesFrameMetrics preferencesFrameMetrics()
{
    constexpr float s = 1.0f;
    PreferencesFrameMetrics m;
    m.titleHeight = std::max (makeUiFontSemiBold (21.0f).getHeight() + 4.0f * s, 24.0f * s);
    m.tabHeight = std::max (makeUiFontSemiBold (14.0f).getHeight() + 8.0f * s, 22.0f * s);
    m.headerBlock = 18.0f * s + m.titleHeight + 8.0f * s + m.tabHeight + 8.0f * s;
    return m;
}

bool preferencesHit (juce::Rectangle<float> r, juce::Point<float> p)
{
    // The right and bottom edges are outside, so two rectangles that share an edge never both
    // claim a point on it. The empty test keeps cleared layout entries from being hit.
    return ! r.isEmpty() && p.x >= r.getX() && p.x < r.getRight() && p.y >= r.getY() && p.y < r.getBottom();
}

/** A tab's outline: rounded top corners, square bottom corners reaching the row's bottom. */
juce::Path preferencesTabShape (juce::Rectangle<float> cell, float inset, float radius)
{
    // The inset is taken from the left, right and top only; the bottom stays on the row's edge,
    // where the tab meets the page.
    const auto r = juce::Rectangle<float> (cell.getX() + inset, cell.getY() + inset,
                                           std::max (cell.getWidth() - 2.0f * inset, 0.0f),
                                           std::max (cell.getHeight() - inset, 0.0f));
    juce::Path p;
    p.addRoundedRectangle (r.getX(), r.getY(), r.getWidth(), r.getHeight(), radius, radius, true, true, false, false);
    return p;
}
} // namespace

//==============================================================================
void PreferencesLayout::reset()
{
    // An empty frame also tells press that nothing has been painted yet, so a press then does not
    // count as outside the window.
    frame = viewport = closeGlyph = scrollTrack = scrollThumb = {};
    tabs.fill ({});
    versionLine.clear();
    resetPage();
}

void PreferencesLayout::resetPage()
{
    notesButtons.fill ({});
    pointsButtons.fill ({});
    // Only the rectangles are cleared; uiScaleValues keeps the percentages that belong to them by
    // index.
    uiScaleButtons.fill ({});
    sliders.fill ({});
    sliderTracks.fill ({});
    elements.clear();
}

//==============================================================================
RollPreferences::RollPreferences (const RollContext& context, juce::Component& rollToCover, Parts partsToChange,
                                  Links linksToUse)
    : clock ([] { return juce::Time::getMillisecondCounterHiRes(); })
    , folderOpener ([] (const juce::File& folder) { folder.revealToUser(); })
    , urlOpener ([] (const juce::URL& url) { url.launchInDefaultBrowser(); })
    , ctx (context)
    , roll (rollToCover)
    , parts (partsToChange)
    , links (std::move (linksToUse))
{
}

juce::Point<float> RollPreferences::mousePosition() const
{
    // The far-off point lies in no rectangle of the window, so nothing is drawn as hovered when
    // the pointer is elsewhere.
    return isPointerOverRollOrKeys (roll) ? roll.getMouseXYRelative().toFloat() : juce::Point<float> (-1.0e6f, -1.0e6f);
}

void RollPreferences::repaintAfter (int delayMs)
{
    // The callback holds a SafePointer to the roll and not this object, so it does nothing if the
    // roll is deleted before the delay ends.
    juce::Timer::callAfterDelay (delayMs,
                                 [safe = juce::Component::SafePointer<juce::Component> (&roll)]
                                 {
                                     if (safe != nullptr)
                                         safe->repaint();
                                 });
}

void RollPreferences::repaintWindowTop()
{
    roll.repaint();

    // When the roll is itself the top-level component, the first repaint already covers it.
    if (auto* top = roll.getTopLevelComponent(); top != nullptr && top != &roll)
        top->repaint();
}

void RollPreferences::setCursor (bool pointingHand)
{
    // The open state decides here, not the argument: once the window is closed, the cursor goes
    // back to the one for the roll's tool.
    if (! preferencesOpen())
    {
        if (links.restoreToolCursor != nullptr)
            links.restoreToolCursor();
    }
    else
    {
        roll.setMouseCursor (pointingHand ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    }
}

// A stored value outside the range still gives a valid page, for example 9 shows page 5.
int RollPreferences::currentPage() { return juce::jlimit (0, 5, getAppSettings().getInt ("prefsTab2")); }

void RollPreferences::open()
{
    // The page is remembered in the settings but its scroll position is not; the window opens at
    // the top.
    prefsScroll = 0.0f;
    panelView.openOver (roll);
    roll.repaint();
}

void RollPreferences::close()
{
    backdropLayer.reset();
    // Has to come before setCursor, which restores the tool cursor only when the window no longer
    // counts as open.
    panelView.close();
    prefsScroll = 0.0f;
    prefsThumbDragging = false;
    prefsSliderDrag = -1;
    setCursor (false);
    roll.repaint();
}

//==============================================================================
void RollPreferences::drawPreferencesModal (juce::Graphics& g)
{
    constexpr float s = 1.0f;
    const float L = std::max (s, 1.0f);
    const auto bounds = roll.getLocalBounds().toFloat();
    const auto mouse = mousePosition();
    const auto accent = juce::Colour (getThemeManager().getAccentColour());
    const auto m = preferencesFrameMetrics();
    const int page = currentPage();

    // Clears the previous paint's rectangles before any are set, so a control that is not drawn
    // this time cannot be hit.
    layout.reset();

    // Geometry
    const float wf = std::min (std::max (bounds.getWidth() - 32.0f * s, 240.0f), 580.0f * s);
    // Centres the frame on a whole unit. A roll 1000 wide gives wf = 580, fx = 210, left = 236 and
    // cw = 528; a roll 200 wide keeps the minimum of 240 and fx = -20, so the frame overhangs both
    // sides.
    const float fx = std::floor ((bounds.getWidth() - wf) / 2.0f);
    const float left = fx + 26.0f * s;
    const float cw = std::max (wf - 52.0f * s, 40.0f);

    // The old-folder list is brought up to date before the measure pass, so both passes lay out the same rows
    if (page == 5)
        refreshOldFolders();

    float content = 0.0f;
    std::uint64_t pageShapes = 0;
    {
        const juce::Graphics::ScopedSaveState saved (g);
        // The measure pass needs a Graphics but must leave no marks, hence the empty clip.
        g.reduceClipRegion (juce::Rectangle<int>());
        content = drawPagePass (g, 0.0f, left, cw, false, false, &pageShapes);
    }

    // The frame fits its content until the roll's height limits it. With a header block of 80 in a
    // roll 600 high, a 300 high page gives a frame of 396 and no scrolling; a 900 high page gives
    // 568, a viewport of 472 and a scroll range of 428.
    const float hf =
        std::min (std::max (bounds.getHeight() - 32.0f * s, 160.0f * s), content + m.headerBlock + 16.0f * s);
    const float fy = std::floor ((bounds.getHeight() - hf) / 2.0f);
    layout.frame = { fx, fy, wf, hf };
    layout.viewport = { fx, fy + m.headerBlock, wf, std::max (hf - m.headerBlock - 16.0f * s, 0.0f) };
    prefsScrollMax = std::max (content - layout.viewport.getHeight(), 0.0f);
    // Clamped on every paint because a resize or a change of rows can shorten the range below the
    // current scroll.
    prefsScroll = juce::jlimit (0.0f, prefsScrollMax, prefsScroll);

    // Tabs
    const float titleY = fy + 18.0f * s;
    const float rowTop = titleY + m.titleHeight + 8.0f * s;
    const float rowBottom = rowTop + m.tabHeight;
    // Six tabs with five gaps of 3 fill the content width: cw = 528 gives (528 - 15) / 6 = 85.5
    // each.
    const float tw = (cw - 15.0f * s) / 6.0f;
    int hoveredTab = -1;

    for (int i = 0; i < preferencesPageCount; ++i)
    {
        layout.tabs[(size_t) i] = { left + (float) i * (tw + 3.0f * s), rowTop, tw, m.tabHeight };

        // The selected tab is never marked hovered, so moving over it does not change the layer's
        // key.
        if (i != page && preferencesHit (layout.tabs[(size_t) i], mouse))
            hoveredTab = i;
    }

    // The still layer: backdrop, frame, border and sheen, the tab shapes and the page's shapes under its texts.
    // Its key holds everything it reads; the page's part is the signature of the shapes the measure pass laid out.
    const float pageTop = layout.viewport.getY() - prefsScroll;
    // A value the layer's drawing starts to depend on must be mixed in here too, or the old image
    // stays on screen. Scrolling enters through pageTop, so each scroll step draws the image anew.
    auto key = RollLayerImage::keyStart;

    for (const float v :
         { bounds.getWidth(), bounds.getHeight(), fx, fy, wf, hf, cw, pageTop, layout.viewport.getHeight() })
        key = RollLayerImage::mixKey (key, v);

    for (const auto v :
         { (std::uint64_t) accent.getARGB(), (std::uint64_t) page, (std::uint64_t) (hoveredTab + 1), pageShapes })
        key = RollLayerImage::mixKey (key, v);

    // Outside the frame the backdrop is one solid fill; under it, the image holds backdrop and frame together
    const auto backdrop = juce::Colour (0xCC0A0F1A);
    // The same integer rectangle is excluded below and filled in the image. The backdrop is
    // translucent, so an overlap would darken it twice and a gap would leave a bright seam.
    const auto frameArea = layout.frame.getSmallestIntegerContainer();
    {
        const juce::Graphics::ScopedSaveState outside (g);
        g.excludeClipRegion (frameArea);
        g.setColour (backdrop);
        g.fillRect (bounds);
    }

    backdropLayer.draw (
        g, frameArea, key,
        [&] (juce::Graphics& lg)
        {
            lg.setColour (backdrop);
            lg.fillRect (frameArea);
            // The frame is solid: the notes under the window do not show through it
            fillBandedRoundedGradient (lg, layout.frame, 5.0f * s, juce::Colour (0xFF0E1220),
                                       juce::Colour (0xFF060A12));
            lg.setColour (juce::Colour (0xFF334155));
            lg.drawRoundedRectangle (layout.frame.reduced (L / 2.0f), 5.0f * s, L);
            lg.setColour (juce::Colour (0x12FFFFFF));
            lg.fillRect (juce::Rectangle<float> (fx + 5.0f * s, fy, wf - 10.0f * s, L));

            lg.setColour (juce::Colour (0xFF2A3446));
            lg.fillRect (juce::Rectangle<float> (fx, rowBottom - s / 2.0f, wf, s));
            // Limits the corner radius to half the tab shape's height and width, less the same
            // 0.75 inset the shape is built with.
            const float radius = std::min ({ 5.0f * s, (m.tabHeight - 0.75f * s) / 2.0f, (tw - 1.5f * s) / 2.0f });

            for (int i = 0; i < preferencesPageCount; ++i)
            {
                const auto cell = layout.tabs[(size_t) i];
                const auto shape = preferencesTabShape (cell, 0.75f * s, std::max (radius, 0.0f));
                const bool selected = i == page;
                const bool hovered = i == hoveredTab;

                lg.setColour (juce::Colour (selected ? 0xFF0D1120 : hovered ? 0xFF141A2A : 0xFF0A0D16));
                lg.fillPath (shape);
                lg.setColour (selected  ? accent.withAlpha ((juce::uint8) 140)
                              : hovered ? juce::Colour (0xFF3B4A63)
                                        : juce::Colour (0xFF222B3C));
                lg.strokePath (shape, juce::PathStrokeType (selected ? 1.4f * s : 0.8f * s));

                if (selected)
                {
                    lg.setColour (juce::Colour (0xFF0D1120));
                    // Covers the divider under the selected tab, from 2 above the row's bottom to
                    // 1 below, so the tab opens into the page. One unit is left free on each side
                    // for the outline.
                    lg.fillRect (
                        juce::Rectangle<float> (cell.getX() + s, rowBottom - 2.0f * s, tw - 2.0f * s, 3.0f * s));
                }
            }

            const juce::Graphics::ScopedSaveState clipped (lg);
            // Keeps rows that are partly scrolled out from painting over the tabs or the frame's
            // lower margin.
            lg.reduceClipRegion (layout.viewport.getSmallestIntegerContainer());
            drawPagePass (lg, pageTop, left, cw, false, true, nullptr);
        });

    // Title and close glyph
    g.setColour (juce::Colours::white);
    g.setFont (makeUiFontSemiBold (21.0f));
    g.drawText ("User Preferences",
                juce::Rectangle<float> (left, titleY, std::max (cw - m.titleHeight - 8.0f * s, 20.0f), m.titleHeight),
                juce::Justification::centredLeft, true);

    // A square whose right edge lines up with the content's; the title's width above leaves room
    // for it. Its hover colour is drawn outside the cached layer, so it needs no part in the key.
    layout.closeGlyph = { fx + wf - 26.0f * s - m.titleHeight, titleY, m.titleHeight, m.titleHeight };
    g.setColour (preferencesHit (layout.closeGlyph, mouse) ? juce::Colours::white : juce::Colour (0xFF64748B));
    // The UI family has no "✕": the symbol face draws it
    g.setFont (makeSymbolFallbackFont (makeUiFontSemiBold (16.0f)));
    g.drawText (juce::String::fromUTF8 ("\xe2\x9c\x95"), layout.closeGlyph, juce::Justification::centred, false);

    // Tab labels
    g.setFont (makeLabelFontSemiBold (14.5f));

    for (int i = 0; i < preferencesPageCount; ++i)
    {
        const bool selected = i == page;
        g.setColour (selected ? juce::Colours::white : juce::Colour (i == hoveredTab ? 0xFFC7D2E2 : 0xFF7F8EA6));
        g.drawText (preferencesTabNames[i], layout.tabs[(size_t) i], juce::Justification::centred, false);
    }

    // The page's texts over its shapes, clipped to the viewport
    {
        const juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (layout.viewport.getSmallestIntegerContainer());
        // Runs on every paint, also when the layer is only blitted, and comes last, so the page's
        // hit rectangles are left at the current scroll position and not at the measure pass's top
        // of 0.
        drawPagePass (g, pageTop, left, cw, true, false, nullptr);
    }

    const auto& vp = layout.viewport;

    // Scrollbar
    if (prefsScrollMax > 0.0f && vp.getHeight() > 0.0f)
    {
        const float b = std::max (3.0f * s, 3.0f);
        const float barX = fx + wf - 13.0f * s - b / 2.0f;
        g.setColour (juce::Colour (0x15FFFFFF));
        g.fillRoundedRectangle ({ barX, vp.getY(), b, vp.getHeight() }, b / 2.0f);

        // The thumb takes the share of the track that the viewport takes of the content, but at
        // least 20. A viewport of 400 over content of 800 gives a thumb of 200, and a scroll of
        // 200 out of 400 puts it 100 below the track's top.
        const float th = std::max (vp.getHeight() / std::max (content, 1.0f) * vp.getHeight(), 20.0f * s);
        const float thumbY = vp.getY() + prefsScroll / prefsScrollMax * (vp.getHeight() - th);
        g.setColour (accent.withAlpha (prefsThumbDragging ? 0.85f : 0.55f));
        g.fillRoundedRectangle ({ barX, thumbY, b, th }, b / 2.0f);

        // The hit area reaches 5 past the thin bar on each side, which makes it easier to grab
        // than it looks.
        layout.scrollTrack = { barX - 5.0f * s, vp.getY(), b + 10.0f * s, vp.getHeight() };
        layout.scrollThumb = { barX, thumbY, b, th };

        // Fades at the ends that hold more
        const float f = std::min (vp.getHeight() * 0.25f, 14.0f * s);

        // Half a unit of tolerance keeps rounding from leaving a fade at an end that is already
        // reached. The fades use the colours of the frame's gradient, so they blend into it.
        if (prefsScroll < prefsScrollMax - 0.5f)
        {
            g.setGradientFill (juce::ColourGradient (juce::Colour (0x00060A12), 0.0f, vp.getBottom() - f,
                                                     juce::Colour (0xE0060A12), 0.0f, vp.getBottom(), false));
            g.fillRect (juce::Rectangle<float> (fx + L, vp.getBottom() - f, wf - 2.0f * L, f));
        }

        if (prefsScroll > 0.5f)
        {
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xE00E1220), 0.0f, vp.getY(),
                                                     juce::Colour (0x000E1220), 0.0f, vp.getY() + f, false));
            g.fillRect (juce::Rectangle<float> (fx + L, vp.getY(), wf - 2.0f * L, f));
        }
    }
    else
    {
        layout.scrollTrack = layout.scrollThumb = {};
        // With nothing to scroll there is no track left to convert a pointer position, so a drag
        // in progress ends.
        prefsThumbDragging = false;
    }
}

//==============================================================================
void RollPreferences::press (juce::Point<float> p)
{
    // The order of tests sets the priority: close glyph, scrollbar, tabs, page controls, then the
    // area outside the frame. A press inside the frame that meets none of them does nothing.
    if (preferencesHit (layout.closeGlyph, p))
    {
        close();
        return;
    }

    if (prefsScrollMax > 0.0f && preferencesHit (layout.scrollTrack, p))
    {
        const auto track = layout.scrollTrack;
        const auto thumb = layout.scrollThumb;
        const float th = thumb.getHeight();

        // A press beside the thumb centres it on the pointer. With a track of 400 from y = 0, a
        // thumb of 200 and a range of 400, a press at 250 gives (250 - 100) / 200 * 400 = 300.
        if (! preferencesHit (thumb, p))
            prefsScroll = juce::jlimit (0.0f, prefsScrollMax,
                                        (p.y - th / 2.0f - track.getY()) / std::max (1.0f, track.getHeight() - th)
                                            * prefsScrollMax);

        prefsThumbGrab = juce::jlimit (0.0f, th, p.y - thumb.getY());
        prefsThumbDragging = true;
        roll.repaint();
        return;
    }

    for (int i = 0; i < (int) layout.tabs.size(); ++i)
    {
        // The layout's seventh tab stays empty and so is never hit, which keeps the stored index
        // within the six pages.
        if (preferencesHit (layout.tabs[(size_t) i], p))
        {
            getAppSettings().setInt ("prefsTab2", i);
            // The old offset belongs to another page, so the new one starts at its top.
            prefsScroll = 0.0f;
            roll.repaint();
            return;
        }
    }

    // Page elements count only inside the viewport, so rows scrolled out of view never react
    if (preferencesHit (layout.viewport, p))
    {
        for (int i = 0; i < 2; ++i)
        {
            // The button's index is the stored value: 0 for the menu, 1 for quick delete. Notes
            // and points have separate keys.
            if (preferencesHit (layout.notesButtons[(size_t) i], p))
                getAppSettings().setInt ("rightClickMode", i);
            else if (preferencesHit (layout.pointsButtons[(size_t) i], p))
                getAppSettings().setInt ("rightClickPointsMode", i);
            else
                continue;

            roll.repaint();
            return;
        }

        for (size_t i = 0; i < layout.uiScaleButtons.size(); ++i)
        {
            if (preferencesHit (layout.uiScaleButtons[i], p))
            {
                // Buttons and percentages are matched by index, so the third button passes on 125.
                links.setUiScalePercent (layout.uiScaleValues[i]);
                roll.repaint();
                return;
            }
        }

        for (int i = 0; i < 4; ++i)
        {
            if (preferencesHit (layout.sliders[(size_t) i], p))
            {
                // Remembers the slider so that later moves keep changing it even when the pointer
                // leaves its rectangle.
                prefsSliderDrag = i;
                const auto& track = layout.sliderTracks[(size_t) i];
                setPrefsSliderValue (i, (p.x - track.getX()) / std::max (1.0f, track.getWidth()));
                roll.repaint();
                return;
            }
        }

        // Copied out first: an action may close the window or repaint, which rebuilds the list
        for (const auto& element : layout.elements)
        {
            if (preferencesHit (element.area, p))
            {
                const auto action = element.action;
                const bool repaintAfter = element.repaintAfter;

                if (action != nullptr)
                    action();

                if (repaintAfter)
                    roll.repaint();

                // The action may have rebuilt the list this loop walks, so the loop must not go on
                // to the next element.
                return;
            }
        }
    }

    // Outside the frame closes; before the first paint there is no frame to be outside of
    if (! layout.frame.isEmpty() && ! preferencesHit (layout.frame, p))
        close();
}

void RollPreferences::setPrefsSliderValue (int index, float fraction)
{
    RollSettingsSliders::setSpeedSlider (index, fraction, ctx.rollHost);
}

void RollPreferences::drag (juce::Point<float> p)
{
    if (prefsThumbDragging)
    {
        const auto track = layout.scrollTrack;
        const float th = layout.scrollThumb.getHeight();
        // Turns the thumb's placement around: the grab offset keeps the held spot under the
        // pointer. With a track of 400 from y = 0, a thumb of 200, a range of 400 and a grab of
        // 50, y = 150 gives 100 / 200 * 400 = 200. The lower limit of 1 prevents a division by
        // zero when the thumb fills the track.
        prefsScroll = juce::jlimit (0.0f, prefsScrollMax,
                                    (p.y - prefsThumbGrab - track.getY()) / std::max (1.0f, track.getHeight() - th)
                                        * prefsScrollMax);
        roll.repaint();
        return;
    }

    if (prefsSliderDrag >= 0 && prefsSliderDrag < 4)
    {
        const auto& track = layout.sliderTracks[(size_t) prefsSliderDrag];
        // A track from 100 to 300 gives 0.25 at x = 150. Beyond its ends the fraction leaves 0..1,
        // for example 1.25 at x = 350, and is passed on as it is.
        setPrefsSliderValue (prefsSliderDrag, (p.x - track.getX()) / std::max (1.0f, track.getWidth()));
        roll.repaint();
    }
}

void RollPreferences::release()
{
    // Slider drags change their settings in memory only, so the file is written once here and not
    // on every step.
    if (prefsSliderDrag >= 0)
        getAppSettings().save();

    prefsSliderDrag = -1;
    prefsThumbDragging = false;
    roll.repaint();
}

void RollPreferences::move (juce::Point<float> p)
{
    if (prefsSliderDrag >= 0)
        drag (p);

    bool overControl = preferencesHit (layout.closeGlyph, p) || preferencesHit (layout.scrollTrack, p);

    for (const auto& tab : layout.tabs)
        overControl = overControl || preferencesHit (tab, p);

    // The same viewport condition as in press, so the pointing hand does not appear over rows that
    // are scrolled out of view.
    if (! overControl && preferencesHit (layout.viewport, p))
    {
        for (const auto& element : layout.elements)
            overControl = overControl || preferencesHit (element.area, p);

        for (const auto* group : { &layout.notesButtons, &layout.pointsButtons })
            for (const auto& r : *group)
                overControl = overControl || preferencesHit (r, p);

        for (const auto& r : layout.uiScaleButtons)
            overControl = overControl || preferencesHit (r, p);

        for (const auto& r : layout.sliders)
            overControl = overControl || preferencesHit (r, p);
    }

    setCursor (overControl);
    roll.repaint();
}

void RollPreferences::wheel (float deltaY)
{
    // Drops NaN and infinite deltas, which would spoil the scroll position, and movements too
    // small to matter.
    if (! std::isfinite (deltaY) || std::abs (deltaY) <= 0.001f)
        return;

    // A positive delta scrolls towards the top: 0.5 moves the page by 30 units. The range is the
    // one the last paint measured.
    prefsScroll = juce::jlimit (0.0f, prefsScrollMax, prefsScroll - deltaY * 60.0f);
    roll.repaint();
}

} // namespace velmora::ui
