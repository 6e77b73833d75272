/*
 * Draws a trackpad layout editor and turns mouse gestures into edits of the panel's copy of the
 * layout. Each paint rebuilds hotSpots and padArea, and the mouse handlers work from those, so
 * they depend on the last paint. A press is tested against the hot spots, then the header strip,
 * then the regions from the topmost down. A region drag changes the layout in place, and the
 * release reports it through commitLayout. A right-click on the pad opens a menu whose answer
 * arrives later. Mouse positions on the pad are handled as fractions from 0 to 1.
 */
#include "ui/media/trackpad/TrackpadPanel.h"

#include "engine/settings/ThemeManager.h"
#include "engine/tuning/NoteNames.h"
#include "ui/UiNamespace.h"
#include "ui/media/trackpad/TrackpadPanelParts.h"
#include "ui/widgets/Fonts.h"

namespace velmora::ui
{

namespace trackpadpanel
{
juce::Colour tpAccentColour() { return juce::Colour (getThemeManager().getAccentColour()); }
} // namespace trackpadpanel

using namespace trackpadpanel;

// A top amount larger than any panel height forbids moving above the parent's top at all, so the
// header, by which the panel is dragged, stays within reach.
TrackpadPanel::Keep::Keep() { setMinimumOnscreenAmounts (0x7FFFFFFF, 60, 60, 60); }

TrackpadPanel::TrackpadPanel (engine::TrackpadEngine& engineToShow)
    : engine (&engineToShow)
{
    layout.name = "Untitled";
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
    rowNotes.reserve (128);
    startTimer (33);
}

TrackpadPanel::~TrackpadPanel() { stopTimer(); }

void TrackpadPanel::timerCallback()
{
    // The finger circles have a radius of up to 19, so a margin of 20 takes in those at the pad's
    // edge. The smaller area only clips the drawing: paint still runs in full and rebuilds the
    // whole hot spot list.
    if (isShowing())
        repaint (padArea.expanded (20.0f).toNearestInt());
}

//==============================================================================
void TrackpadPanel::addHotSpot (juce::Rectangle<float> area, int kind, int value)
{
    hotSpots.push_back ({ area, kind, value });
}

void TrackpadPanel::drawButton (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text, bool accent,
                                int kind, int value)
{
    const auto mouse = getMouseXYRelative();
    const bool hover = (float) mouse.x >= area.getX() && (float) mouse.y >= area.getY()
                       && (float) mouse.x < area.getRight() && (float) mouse.y < area.getBottom();
    const auto accentCol = tpAccentColour();

    g.setColour (accent ? accentCol.withAlpha (hover ? 1.0f : 0.85f)
                        : juce::Colour (hover ? 0xff1b2232u : 0xff0a0d12u));
    g.fillRoundedRectangle (area, 4.0f);

    const juce::Rectangle<float> outline (area.getX() + 0.5f, area.getY() + 0.5f,
                                          juce::jmax (0.0f, area.getWidth() - 1.0f),
                                          juce::jmax (0.0f, area.getHeight() - 1.0f));
    g.setColour (accent ? accentCol : juce::Colour (tpOutlineColour));
    g.drawRoundedRectangle (outline, 4.0f, 1.0f);

    auto box = area.toNearestInt();
    const int inset = area.getWidth() < 26.0f ? 1 : 6;
    box = { box.getX() + inset, box.getY(), juce::jmax (0, box.getWidth() - 2 * inset),
            juce::jmax (0, box.getHeight()) };
    // The labels' arrows and crosses are symbols the UI font lacks: the symbol fallback draws them
    g.setColour (juce::Colour (accent ? 0xff04140au : 0xffc9d1dcu));
    drawTextWithFallback (g, text, makeUiFontSemiBold (11.0f), box.toFloat(), juce::Justification::centred);

    addHotSpot (area, kind, value);
}

juce::Point<float> TrackpadPanel::toPadPoint (juce::Point<float> p) const
{
    // Before the first paint padArea is empty, and a size of 1 avoids a division by zero. Later, a
    // panel x of 204 gives (204 - 12) / 384 = 0.5, and points outside are held at the edges.
    const float w = padArea.getWidth() > 0.0f ? padArea.getWidth() : 1.0f;
    const float h = padArea.getHeight() > 0.0f ? padArea.getHeight() : 1.0f;
    return { juce::jlimit (0.0f, 1.0f, (p.x - padArea.getX()) / w),
             juce::jlimit (0.0f, 1.0f, (p.y - padArea.getY()) / h) };
}

void TrackpadPanel::commitLayout()
{
    // Removing a region can leave the index past the end: with 2 left, index 2 becomes 1. An empty
    // layout gives 0, which is no valid region, so code using the index must check the range.
    selectedRegion = juce::jlimit (0, juce::jmax (0, (int) layout.regions.size() - 1), selectedRegion);
    if (onLayoutChanged)
        onLayoutChanged (layout);
    repaint();
}

//==============================================================================
void TrackpadPanel::paint (juce::Graphics& g)
{
    hotSpots.clear();
    const auto b = getLocalBounds().toFloat();

    g.setColour (juce::Colour (tpDarkFill));
    g.fillRoundedRectangle (b, 8.0f);
    g.setColour (juce::Colour (tpOutlineColour));
    g.drawRoundedRectangle (b.reduced (0.5f), 8.0f, 1.0f);

    g.setFont (makeUiFontSemiBold (14.0f));
    g.setColour (juce::Colour (tpTextBright));
    g.drawText ("Trackpad", juce::Rectangle<float> (14.0f, 8.0f, 90.0f, 22.0f), juce::Justification::centredLeft, true);

    drawButton (g, { 96.0f, 8.0f, 230.0f, 22.0f }, layout.name + juce::String::fromUTF8 ("  \xe2\x96\xbe"), false, 1,
                0);
    const float right = b.getRight();
    drawButton (g, { right - 132.0f, 8.0f, 86.0f, 22.0f }, "PLAY", true, 2, 0);

    const juce::Rectangle<float> closeArea (right - 36.0f, 8.0f, 24.0f, 22.0f);
    addHotSpot (closeArea, 3, 0);
    g.setColour (juce::Colour (0xff8a93a3u));
    drawTextWithFallback (g, juce::String::fromUTF8 ("\xe2\x9c\x95"), makeUiFontSemiBold (13.0f), closeArea,
                          juce::Justification::centred, false);

    // toPadPoint, paintFinger and the timer's repaint all read this area, so it has to be set
    // before the fingers are drawn.
    padArea = { 12.0f, 60.0f, 384.0f, 240.0f };
    g.setColour (juce::Colour (0xff171b23u));
    g.fillRoundedRectangle (padArea, 12.0f);
    g.setColour (juce::Colour (tpOutlineColour));
    g.drawRoundedRectangle (padArea, 12.0f, 1.0f);

    const auto cells = kitPadCells ? kitPadCells() : std::vector<model::trackpad::PadCell> {};
    touches = engine != nullptr ? engine->getTouchSnapshots() : std::vector<engine::TouchSnapshot> {};

    // Later regions cover earlier ones, and mouseDown searches from the end so that a click takes
    // the one on top.
    for (int i = 0; i < (int) layout.regions.size(); ++i)
        paintRegion (g, i, cells);

    if (layout.regions.empty())
    {
        g.setFont (makeUiFont (12.0f));
        g.setColour (juce::Colour (tpTextDim));
        g.drawFittedText ("Empty pad - right-click to add Pads, a Strip or Gestures",
                          padArea.reduced (30.0f).toNearestInt(), juce::Justification::centred, 2, 0.8f);
    }

    if (engine != nullptr)
        for (const auto& s : engine->getTouchSnapshots())
            paintFinger (g, s);

    g.setFont (makeUiFont (10.5f));
    g.setColour (juce::Colour (tpTextDim));
    g.drawFittedText (hintText ? hintText() : juce::String(), juce::Rectangle<int> (12, 306, 384, 66),
                      juce::Justification::topLeft, 4, 0.8f);

    paintInspector (g, { 408.0f, 60.0f, b.getWidth() - 420.0f, b.getHeight() - 70.0f });
}

juce::String TrackpadPanel::fingerLabel (int note, float bend)
{
    const double pitch = (double) note + (double) bend;
    // Note 60 with a bend of 1.7 is 61.7: the nearest note is 62 and the rest -0.30, whose minus
    // sign comes from the number itself. A pitch above 127 keeps note 127 and shows the whole
    // excess.
    const int n = juce::jlimit (0, 127, (int) std::round (pitch));
    const double f = pitch - n;
    auto label = midiNoteName (n, true);
    if (std::abs (f) >= 0.05)
        label << (f > 0.0 ? " +" : " ") << juce::String (f, 2);
    return label;
}

void TrackpadPanel::paintFinger (juce::Graphics& g, const engine::TouchSnapshot& s)
{
    // A size above zero gives a radius of 9 per unit, capped at 12 from about 1.33 up; otherwise
    // the radius is 4.
    const float r = s.size > 0.0f ? juce::jmin (s.size * 9.0f, 12.0f) : 4.0f;
    const float big = r + 7.0f;
    const juce::Point<float> c (padArea.getX() + padArea.getWidth() * s.x, padArea.getY() + padArea.getHeight() * s.y);
    const auto accent = tpAccentColour();

    g.setColour (accent.withAlpha (playing ? 0.55f : 0.25f));
    g.fillEllipse (c.x - big, c.y - big, big * 2.0f, big * 2.0f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 230));
    g.drawEllipse (c.x - big, c.y - big, big * 2.0f, big * 2.0f, 1.2f);

    // A negative value draws no ring. 127 closes it, and 64 is about half of it.
    if (s.pressure >= 0)
    {
        juce::Path arc;
        const float ar = big + 4.0f;
        arc.addCentredArc (c.x, c.y, ar, ar, 0.0f, 0.0f,
                           (float) s.pressure * juce::MathConstants<float>::twoPi / 127.0f, true);
        g.setColour (accent);
        g.strokePath (arc, juce::PathStrokeType (2.5f));
    }

    if (s.slide >= 0)
    {
        const juce::Rectangle<float> bar (c.x + big + 8.0f, c.y - 10.0f, 3.0f, 20.0f);
        g.setColour (juce::Colour (0x40ffffffu));
        g.fillRect (bar);
        g.setColour (juce::Colour (0xff38bdf8u));
        g.fillRect (bar.withTop (bar.getBottom() - (float) s.slide * 20.0f / 127.0f));
    }

    if (s.note >= 0)
    {
        const auto label = fingerLabel (s.note, s.bend);

        const auto font = makeUiFont (10.5f);
        const float bw = font.getStringWidthFloat (label) + 8.0f;
        const juce::Rectangle<float> box (c.x - bw / 2.0f, c.y - big - 14.0f - 7.0f, bw, 14.0f);
        g.setColour (juce::Colour (0xcc0e1218u));
        g.fillRect (box);
        g.setFont (font);
        g.setColour (juce::Colours::white);
        g.drawText (label, box.toNearestInt(), juce::Justification::centred, true);
    }
}

//==============================================================================
void TrackpadPanel::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.position;

    // Where areas overlap, the one added last wins. The spot is copied before the call, so its
    // values hold even if the action changes the list.
    for (int i = (int) hotSpots.size() - 1; i >= 0; --i)
    {
        if (hotSpots[(size_t) i].area.contains (p))
        {
            const auto spot = hotSpots[(size_t) i];
            handleHotSpot (spot.kind, spot.value);
            return;
        }
    }

    // The header buttons lie inside this strip and were tested above, so only the free part of the
    // header moves the panel.
    if (p.y < 34.0f)
    {
        dragMode = DragMode::MovePanel;
        dragger.startDraggingComponent (this, e);
        return;
    }

    if (! padArea.contains (p))
        return;

    const auto q = toPadPoint (p);
    int hit = -1;
    for (int i = (int) layout.regions.size() - 1; i >= 0; --i)
    {
        if (tpRectOf (layout.regions[(size_t) i]).contains (q))
        {
            hit = i;
            break;
        }
    }

    // Comes before the test for a miss, so the menu also opens on an empty spot, with hit -1.
    // Neither the selection nor the drag mode changes.
    if (e.mods.isRightButtonDown())
    {
        showRegionMenu (hit, q);
        return;
    }

    if (hit < 0)
        return;

    selectedRegion = hit;
    const auto r = tpRectOf (layout.regions[(size_t) hit]);
    // The corner grip is measured in pad fractions, so 0.05 reaches about 19 units across but only
    // 12 down.
    dragMode = q.getDistanceFrom (r.getBottomRight()) < 0.05f ? DragMode::ResizeRegion : DragMode::MoveRegion;
    dragStartPoint = q;
    dragStartRect = r;
    repaint();
}

void TrackpadPanel::mouseDrag (const juce::MouseEvent& e)
{
    if (dragMode == DragMode::MovePanel)
    {
        dragger.dragComponent (this, e, &keep);
        return;
    }

    if (dragMode == DragMode::None || selectedRegion < 0 || selectedRegion >= (int) layout.regions.size())
        return;

    const auto q = toPadPoint (e.position);
    auto& region = layout.regions[(size_t) selectedRegion];
    auto r = tpRectOf (region);
    const auto snap = [] (float v) { return (float) (tpRoundAway ((double) v * 16.0) / 16.0); };

    if (dragMode == DragMode::MoveRegion)
    {
        // Adding the distance from the press to the starting rectangle keeps the region from
        // jumping to the mouse, and rounding cannot add up over the drag.
        auto x = snap (q.x + dragStartRect.getX() - dragStartPoint.x);
        auto y = snap (q.y + dragStartRect.getY() - dragStartPoint.y);
        x = x < 0.0f ? 0.0f : juce::jmin (x, 1.0f - dragStartRect.getWidth());
        y = y < 0.0f ? 0.0f : juce::jmin (y, 1.0f - dragStartRect.getHeight());
        r.setPosition (x, y);
    }
    else
    {
        const float step = 1.0f / 16.0f;
        const float right = snap (q.x);
        const float bottom = snap (q.y);
        // The size never falls below one grid step: with the left edge at 0.5, the right edge
        // stays at 0.5625 or more.
        const float newRight = r.getX() + step > right ? r.getX() + step : juce::jmin (1.0f, right);
        const float newBottom = r.getY() + step > bottom ? r.getY() + step : juce::jmin (1.0f, bottom);
        r.setSize (newRight - r.getX(), newBottom - r.getY());
    }

    // The layout changes at once but is reported only in mouseUp, so the owner gets one change per
    // gesture.
    tpSetRect (region, r);
    repaint();
}

void TrackpadPanel::mouseUp (const juce::MouseEvent&)
{
    // The mode is cleared first, so the owner's callback runs with the gesture already ended. A
    // plain click on a region commits too, so an unchanged layout can be reported.
    const auto was = dragMode;
    dragMode = DragMode::None;
    if (was == DragMode::MoveRegion || was == DragMode::ResizeRegion)
        commitLayout();
}

//==============================================================================
int TrackpadPanel::padCellAt (int regionIndex, juce::Point<float> q) const
{
    if (regionIndex < 0 || regionIndex >= (int) layout.regions.size())
        return -1;

    const auto& region = layout.regions[(size_t) regionIndex];
    if (tpKindOf (region) != tpKindPads)
        return -1;

    const auto r = tpRectOf (region);
    // The cap below 1 keeps the far edge in the last cell: with 4 columns, 0.9999 gives column 3,
    // where 1 would give 4.
    const float fx = juce::jlimit (0.0f, 0.9999f, (q.x - r.getX()) / r.getWidth());
    const float fy = juce::jlimit (0.0f, 0.9999f, (q.y - r.getY()) / r.getHeight());
    const int column = (int) ((float) region.cols * fx);
    const int rowFromTop = (int) ((float) region.rows * fy);
    // In a 4 by 4 region the top-left cell is 4 * (4 - 0 - 1) + 0 = 12, and the bottom row holds 0
    // to 3.
    return region.cols * (region.rows - rowFromTop - 1) + column;
}

juce::PopupMenu TrackpadPanel::buildRegionMenu (int hit, int cell) const
{
    const TpRegion* region = hit >= 0 && hit < (int) layout.regions.size() ? &layout.regions[(size_t) hit] : nullptr;
    int override = -1;

    if (region != nullptr && cell >= 0 && cell < (int) region->cellNotes.size())
        override = region->cellNotes[(size_t) cell];

    juce::PopupMenu menu;
    menu.addItem (1, "Add Pads here");
    menu.addItem (2, "Add a Strip here");
    menu.addItem (3, "Add Gestures here");
    menu.addItem (6, "Add a single note here");

    if (region != nullptr && tpKindOf (*region) == tpKindPads)
    {
        menu.addSeparator();
        juce::PopupMenu notes;
        // The last group holds only 120 to 127, where the notes end. Note ids start at 1000 to
        // stay clear of the action ids 1 to 7.
        for (int k = 0; k <= 10; ++k)
        {
            juce::PopupMenu octave;
            for (int n = 12 * k; n <= juce::jmin (12 * k + 11, 127); ++n)
                octave.addItem (1000 + n, midiNoteName (n, true), true, n == override);
            notes.addSubMenu (midiNoteName (12 * k, true) + " - " + midiNoteName (juce::jmin (12 * k + 11, 127), true),
                              octave);
        }
        menu.addSubMenu ("Note for this pad", notes);
        if (override >= 0)
            menu.addItem (7, "This pad: back to its default note");
    }

    if (region != nullptr)
    {
        menu.addSeparator();
        menu.addItem (4, "Bring to front");
        menu.addItem (5, "Remove this region");
    }

    return menu;
}

void TrackpadPanel::showRegionMenu (int hit, juce::Point<float> q)
{
    const int cell = padCellAt (hit, q);
    // The menu answers after this method has returned, and the panel may be gone by then; the safe
    // pointer then reads null. A result of 0 means the menu was dismissed. Region, point and cell
    // are captured as they were at the click.
    juce::Component::SafePointer<TrackpadPanel> safe (this);
    buildRegionMenu (hit, cell).showMenuAsync (juce::PopupMenu::Options().withMousePosition(),
                                               [safe, hit, qx = q.x, qy = q.y, cell] (int result)
                                               {
                                                   if (safe == nullptr || result == 0)
                                                       return;
                                                   safe->applyRegionMenuChoice (result, hit, qx, qy, cell);
                                               });
}

} // namespace velmora::ui
