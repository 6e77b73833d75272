/*
 * Draws a list of shapes given as dynamic objects and reports mouse input back in the same
 * coordinates. setItems turns the list into typed items once, so paint works from parsed without
 * reading properties again. px and py map the ranges from setRanges to pixels, and pointerEvent
 * does the reverse. While an item depends on time, a timer polls the playhead source and repaints
 * when the lit items change or a playhead bar moves. litKey holds the indexes of the lit items in
 * parsed, so the two must be renewed together.
 */
#include "ui/extensions/panel/CanvasField.h"

#include "engine/extensions/FieldFormat.h"
#include "ui/extensions/panel/FieldPalette.h"
#include "ui/widgets/Fonts.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

using namespace fieldpalette;

namespace
{
double canvasNumber (const juce::DynamicObject& object, const juce::Identifier& key, double fallback)
{
    // The fallback covers a missing property and NaN or infinity. A present value of another type
    // goes through juce::var's conversion instead, so the text "12" gives 12. The finite check
    // also keeps NaN away from the jlimit calls in readItem.
    if (! object.hasProperty (key))
        return fallback;

    const auto d = (double) object.getProperty (key);
    return std::isfinite (d) ? d : fallback;
}

/** Each channel moved toward white: 255 - (255 - c) x 10/17, alpha kept. */
juce::Colour lightenCanvasColour (juce::Colour c)
{
    // Black goes to 105 (255 - 150) and white stays at 255, so a colour can't overflow its
    // channel.
    const auto lift = [] (juce::uint8 v) { return (juce::uint8) (255.0f - (255.0f - (float) v) * 0.58823526f); };
    return juce::Colour::fromRGBA (lift (c.getRed()), lift (c.getGreen()), lift (c.getBlue()), c.getAlpha());
}

juce::Colour withCanvasOpacity (juce::Colour c, float alpha)
{
    // Multiplies the colour's own alpha rather than replacing it: a colour at 128 drawn at 0.5
    // ends at 64.
    return c.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt ((float) c.getAlpha() * alpha)));
}
} // namespace

CanvasField::CanvasField() { setMouseCursor (juce::MouseCursor::CrosshairCursor); }

CanvasField::~CanvasField()
{
    // Both are stopped first, so that neither callback can reach a half destroyed object.
    cancelPendingUpdate();
    stopTimer();
}

void CanvasField::setRanges (double newXMin, double newXMax, double newYMin, double newYMax)
{
    xMin = newXMin;
    // Equal or reversed ends are widened to a span of 1e-6 instead of being swapped, which keeps
    // px and py from dividing by zero at ordinary magnitudes: (5, 5) becomes 5 to 5.000001.
    xMax = juce::jmax (newXMax, newXMin + 1e-6);
    yMin = newYMin;
    yMax = juce::jmax (newYMax, newYMin + 1e-6);
    repaint();
}

CanvasField::Colour CanvasField::readColour (const juce::var& value)
{
    Colour colour;

    if (value.isVoid() || value.isUndefined())
        return colour;

    constexpr std::uint32_t marker = 0x00000001u;
    std::uint32_t argb = 0;

    // A value that doesn't parse leaves present unset and so counts as no colour. "accent" is kept
    // as a flag, and drawItem looks the actual colour up at paint time.
    if (engine::extensions::parseCanvasColour (value, marker, argb))
    {
        colour.present = true;
        colour.accent = value.toString().trim().equalsIgnoreCase ("accent");
        colour.argb = argb;
    }

    return colour;
}

CanvasField::Item CanvasField::readItem (const juce::var& value)
{
    Item item;
    const auto* object = value.getDynamicObject();

    if (object == nullptr)
        return item;

    const auto type = object->getProperty ("type").toString();
    item.kind = type == "rect"       ? Kind::rect
                : type == "line"     ? Kind::line
                : type == "circle"   ? Kind::circle
                : type == "path"     ? Kind::path
                : type == "text"     ? Kind::text
                : type == "playhead" ? Kind::playhead
                                     : Kind::none;

    // An unknown type still takes a place in parsed, but drawItem draws nothing for it.
    if (item.kind == Kind::none)
        return item;

    item.fill = readColour (object->getProperty ("fill"));
    item.stroke = readColour (object->getProperty ("stroke"));
    item.litFill = readColour (object->getProperty ("litFill"));
    item.litStroke = readColour (object->getProperty ("litStroke"));
    item.width = (float) juce::jlimit (0.5, 12.0, canvasNumber (*object, "width", 1.5));
    item.alpha =
        (float) juce::jlimit (0.0, 1.0, canvasNumber (*object, "alpha", item.kind == Kind::playhead ? 0.9 : 1.0));

    // Extra entries are ignored. The start is inside the span and the end is not; see litItemsAt.
    if (const auto* when = object->getProperty ("when").getArray(); when != nullptr && when->size() >= 2)
    {
        item.timed = true;
        item.whenStart = (double) when->getReference (0);
        item.whenEnd = (double) when->getReference (1);
    }

    const auto n = [object] (const char* key, double fallback = 0.0) { return canvasNumber (*object, key, fallback); };

    switch (item.kind)
    {
        case Kind::rect:
            item.a = n ("x"), item.b = n ("y"), item.c = n ("w"), item.d = n ("h");
            break;
        case Kind::line:
            item.a = n ("x1"), item.b = n ("y1"), item.c = n ("x2"), item.d = n ("y2");
            break;
        case Kind::circle:
            item.a = n ("x"), item.b = n ("y");
            // The radius is in pixels, not in range units, so a circle stays round whatever the
            // ranges or the component's shape.
            item.radius = (float) juce::jlimit (0.5, 200.0, n ("r", 4.0));
            break;
        case Kind::path:
            item.closed = (bool) object->getProperty ("closed");

            if (const auto* list = object->getProperty ("points").getArray())
            {
                // The cap counts list entries, including skipped ones, and keeps the first of
                // them, whereas setItems keeps the last.
                for (int i = 0; i < juce::jmin (list->size(), maxPathPoints); ++i)
                {
                    // A point that is not a list of two numbers is skipped
                    const auto* pair = list->getReference (i).getArray();

                    if (pair != nullptr && pair->size() >= 2)
                        item.points.emplace_back ((double) pair->getReference (0), (double) pair->getReference (1));
                }
            }
            break;
        case Kind::text:
            item.a = n ("x"), item.b = n ("y");
            item.text = object->getProperty ("text").toString().substring (0, 120);
            item.colour = readColour (object->getProperty ("color"));
            item.size = (float) juce::jlimit (8.0, 32.0, n ("size", 11.0));
            item.bold = (bool) object->getProperty ("bold");
            {
                const auto align = object->getProperty ("align").toString();
                // A missing or unknown value centres the text.
                item.align = align == "left" ? -1 : align == "right" ? 1 : 0;
            }
            break;
        case Kind::playhead:
            item.a = n ("start"), item.b = n ("end");
            item.colour = readColour (object->getProperty ("color"));
            break;
        case Kind::none:
            break;
    }

    return item;
}

void CanvasField::setItems (const juce::var& list)
{
    juce::Array<juce::var> kept;

    if (const auto* all = list.getArray())
    {
        // An overlong list loses its oldest entries: with maxItems + 5 of them, first is 5. A
        // value that isn't a list empties the canvas.
        const int first = juce::jmax (0, all->size() - maxItems);
        kept.ensureStorageAllocated (all->size() - first);

        for (int i = first; i < all->size(); ++i)
            kept.add (all->getReference (i));
    }

    items = kept;
    parsed.clear();
    parsed.reserve ((size_t) kept.size());
    animated = false;
    hasPlayheadBar = false;

    for (const auto& value : kept)
    {
        parsed.push_back (readItem (value));
        const auto& item = parsed.back();
        hasPlayheadBar = hasPlayheadBar || item.kind == Kind::playhead;
        animated = animated || item.timed || item.kind == Kind::playhead;

        // A "when" that is a list lights nothing unless it has two entries, but still makes the list timed
        if (const auto* object = value.getDynamicObject(); object != nullptr && object->getProperty ("when").isArray())
            animated = true;
    }

    // The timer runs at about 30 ticks a second, and not at all for a still picture.
    if (animated)
        startTimer (33);
    else
        stopTimer();

    // The old litKey points into the previous list, so it is rebuilt here, before the next paint,
    // rather than at the next tick.
    playhead = currentPlayhead();
    litItemsAt (playhead, litKey);
    repaint();
}

double CanvasField::currentPlayhead() const { return playheadSource ? playheadSource() : -1.0; }

void CanvasField::litItemsAt (double position, std::vector<int>& out) const
{
    out.clear();

    // Written as a negated test so that NaN is refused along with the negative position that
    // stands for no playhead source.
    if (! (position >= 0.0))
        return;

    // A span of 1 to 2 is lit at 1 and at 1.5 but not at 2, so back to back spans don't light
    // together. The indexes come out in ascending order, which paint relies on.
    for (size_t i = 0; i < parsed.size(); ++i)
        if (parsed[i].timed && parsed[i].whenStart <= position && position < parsed[i].whenEnd)
            out.push_back ((int) i);
}

bool CanvasField::refreshPlayhead()
{
    const double p = currentPlayhead();
    litItemsAt (p, scratchKey);
    // Movement inside the same spans needs no repaint unless a playhead bar has to follow it. On
    // the early return litKey already equals scratchKey; otherwise the swap keeps both buffers'
    // storage for the next tick.
    const bool repaintNeeded = scratchKey != litKey || (hasPlayheadBar && p != playhead);
    playhead = p;

    if (! repaintNeeded)
        return false;

    std::swap (litKey, scratchKey);
    repaint();
    return true;
}

void CanvasField::timerCallback() { refreshPlayhead(); }

// With a range of 0 to 4 over 200 px, x = 1 lands at 50. py also turns the axis over, since y
// grows upward in the ranges: with 0 to 10 over 100 px, y = 2 lands at 80.
float CanvasField::px (double x) const { return (float) ((x - xMin) / (xMax - xMin) * getWidth()); }

float CanvasField::py (double y) const { return (float) (getHeight() - (y - yMin) / (yMax - yMin) * getHeight()); }

void CanvasField::paint (juce::Graphics& g)
{
    g.fillAll (well());
    {
        const juce::Graphics::ScopedSaveState saved (g);
        // Items are clipped to 1 px inside the edge. The saved state ends with this block, so the
        // border below can be drawn over the full bounds.
        g.reduceClipRegion (1, 1, juce::jmax (0, getWidth() - 2), juce::jmax (0, getHeight() - 2));
        ItemPaint paint { g, accent(), {} };
        size_t next = 0;

        for (size_t i = 0; i < parsed.size() && i < (size_t) maxItems; ++i)
        {
            // Both sequences ascend, so one cursor is enough: with litKey { 2, 5 } it waits at 2,
            // then at 5, and no search is needed per item.
            const bool lit = next < litKey.size() && litKey[next] == (int) i;

            if (lit)
                ++next;

            drawItem (paint, parsed[i], lit);
        }
    }

    g.setColour (edge());
    g.drawRect (getLocalBounds(), 1);
}

const juce::Font& CanvasField::ItemPaint::font (float size, bool bold)
{
    // Each pair of size and weight is created once per paint and then shared by the texts that use
    // it.
    const auto key = std::make_pair (size, bold);
    const auto found = fonts.find (key);

    if (found != fonts.end())
        return found->second;

    return fonts.emplace (key, bold ? makeUiFontSemiBold (size) : makeUiFont (size)).first->second;
}

void CanvasField::drawItem (ItemPaint& paint, const Item& item, bool lit) const
{
    auto& g = paint.g;
    const auto& tone = paint.accent;
    const auto resolve = [&tone] (const Colour& c) { return c.accent ? tone : juce::Colour (c.argb); };
    const float alpha = lit ? 1.0f : item.alpha;
    bool hasFill = item.fill.present, hasStroke = item.stroke.present;
    juce::Colour fill = hasFill ? resolve (item.fill) : juce::Colour(),
                 stroke = hasStroke ? resolve (item.stroke) : juce::Colour();

    // A lit shape takes its own lit colour if it has one, else a lighter form of its normal
    // colour. Text and playhead bars keep their colours, though lit text is still drawn at full
    // alpha.
    if (lit && item.kind != Kind::text && item.kind != Kind::playhead)
    {
        if (item.litFill.present)
            fill = resolve (item.litFill), hasFill = true;
        else if (hasFill)
            fill = lightenCanvasColour (fill);

        if (item.litStroke.present)
            stroke = resolve (item.litStroke), hasStroke = true;
        else if (hasStroke)
            stroke = lightenCanvasColour (stroke);

        // A shape without colours is given a lighter accent, so that a rect or circle differs from
        // its unlit accent fill.
        if (! hasFill && ! hasStroke)
            fill = lightenCanvasColour (tone), hasFill = true;
    }

    const juce::PathStrokeType strokeType (item.width, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    const auto fillAndStroke = [&] (const juce::Path& shape, bool accentWhenBare)
    {
        if (hasFill)
            g.setColour (withCanvasOpacity (fill, alpha)), g.fillPath (shape);
        else if (! hasStroke && accentWhenBare)
            g.setColour (withCanvasOpacity (tone, alpha)), g.fillPath (shape);

        if (hasStroke)
            g.setColour (withCanvasOpacity (stroke, alpha)), g.strokePath (shape, strokeType);
    };

    switch (item.kind)
    {
        case Kind::rect:
        {
            // The corners are sorted because the y axis is turned over and w or h may be negative.
            // With 0 to 10 over 100 px, y = 2 and h = 3 give a top of 50 and a bottom of 80.
            const auto box = juce::Rectangle<float>::leftTopRightBottom (
                juce::jmin (px (item.a), px (item.a + item.c)), juce::jmin (py (item.b + item.d), py (item.b)),
                juce::jmax (px (item.a), px (item.a + item.c)), juce::jmax (py (item.b + item.d), py (item.b)));

            // A rect with a stroke and no fill stays hollow; with neither it is filled in the
            // accent.
            if (hasFill || ! hasStroke)
                g.setColour (withCanvasOpacity (hasFill ? fill : tone, alpha)), g.fillRect (box);

            if (hasStroke)
            {
                juce::Path shape;
                shape.addRectangle (box);
                g.setColour (withCanvasOpacity (stroke, alpha));
                g.strokePath (shape, strokeType);
            }
            break;
        }
        case Kind::circle:
        {
            const juce::Rectangle<float> box (px (item.a) - item.radius, py (item.b) - item.radius, item.radius * 2.0f,
                                              item.radius * 2.0f);

            if (hasFill || ! hasStroke)
                g.setColour (withCanvasOpacity (hasFill ? fill : tone, alpha)), g.fillEllipse (box);

            if (hasStroke)
            {
                juce::Path shape;
                shape.addEllipse (box);
                g.setColour (withCanvasOpacity (stroke, alpha));
                g.strokePath (shape, strokeType);
            }
            break;
        }
        case Kind::line:
        {
            // A segment filled as a quad is the segment stroked with flat ends; a grid line along an axis is a
            // rectangle, which needs no edge table
            const juce::Line<float> segment (px (item.a), py (item.b), px (item.c), py (item.d));
            // Lines ignore fill, and one without a stroke takes the muted colour rather than the
            // accent.
            g.setColour (withCanvasOpacity (hasStroke ? stroke : muted(), alpha));
            const float half = item.width / 2.0f;

            if (segment.getStartX() == segment.getEndX())
            {
                g.fillRect (juce::Rectangle<float>::leftTopRightBottom (
                    segment.getStartX() - half, juce::jmin (segment.getStartY(), segment.getEndY()),
                    segment.getStartX() + half, juce::jmax (segment.getStartY(), segment.getEndY())));
            }
            else if (segment.getStartY() == segment.getEndY())
            {
                g.fillRect (juce::Rectangle<float>::leftTopRightBottom (
                    juce::jmin (segment.getStartX(), segment.getEndX()), segment.getStartY() - half,
                    juce::jmax (segment.getStartX(), segment.getEndX()), segment.getStartY() + half));
            }
            else
            {
                juce::Path shape;
                shape.addLineSegment (segment, item.width);
                g.fillPath (shape);
            }
            break;
        }
        case Kind::path:
        {
            if (item.points.size() < 2)
                break;

            juce::Path shape;
            // juce::Path stores a marker and two coordinates per point, hence three values each;
            // 100 points reserve 304.
            shape.preallocateSpace ((int) item.points.size() * 3 + 4);
            shape.startNewSubPath (px (item.points[0].x), py (item.points[0].y));

            for (size_t i = 1; i < item.points.size(); ++i)
                shape.lineTo (px (item.points[i].x), py (item.points[i].y));

            // A fill closes the outline by itself, but the stroke would lack its last edge without
            // this.
            if (item.closed)
                shape.closeSubPath();

            if (! hasFill && ! hasStroke)
            {
                g.setColour (withCanvasOpacity (tone, alpha));
                g.strokePath (shape, strokeType);
                break;
            }

            fillAndStroke (shape, false);
            break;
        }
        case Kind::text:
        {
            const auto colour = item.colour.present ? resolve (item.colour) : ink();
            g.setColour (withCanvasOpacity (colour, alpha));
            // The box is 400 px wide, and the item's x is its left edge, right edge or centre. For
            // x at 300 px it spans 300 to 700, -100 to 300 or 100 to 500.
            const float left = item.align < 0   ? px (item.a)
                               : item.align > 0 ? px (item.a) - 400.0f
                                                : px (item.a) - 200.0f;
            const auto justification = item.align < 0   ? juce::Justification::centredLeft
                                       : item.align > 0 ? juce::Justification::centredRight
                                                        : juce::Justification::centred;
            const juce::Rectangle<float> box (left, py (item.b) - item.size, 400.0f, item.size * 2.0f);

            // The glyphs are laid out once per place: the framework's own text cache is keyed by every text's box
            if (box != item.glyphBox || item.glyphs.getNumGlyphs() == 0)
            {
                // The glyphs are kept in the item between paints and laid out again when a resize
                // or new ranges move the box. New text or size needs no check here, because
                // setItems builds new items. Text wider than the box is cut off without an
                // ellipsis.
                item.glyphs.clear();
                item.glyphs.addCurtailedLineOfText (paint.font (item.size, item.bold), item.text, box.getX(), 0.0f,
                                                    box.getWidth(), false);
                item.glyphs.justifyGlyphs (0, item.glyphs.getNumGlyphs(), box.getX(), box.getY(), box.getWidth(),
                                           box.getHeight(), justification);
                item.glyphBox = box;
            }

            item.glyphs.draw (g);
            break;
        }
        case Kind::playhead:
        {
            // The bar shows from start up to but not including end. Requiring end to be above
            // start also protects the division below.
            if (! (playhead >= 0.0) || ! (item.b > item.a) || playhead < item.a || playhead >= item.b)
                break;

            // The bar crosses the whole width over its own span, whatever the x range: from 0 to 4
            // over 200 px, a playhead at 1 puts it at 50.
            const auto x = (float) ((playhead - item.a) / (item.b - item.a) * getWidth());
            g.setColour (withCanvasOpacity (item.colour.present ? resolve (item.colour) : ink(), item.alpha));
            g.fillRect (x - item.width / 2.0f, 0.0f, item.width, (float) getHeight());
            break;
        }
        case Kind::none:
            break;
    }
}

juce::var CanvasField::pointerEvent (const juce::MouseEvent& e, const char* phase) const
{
    // A component without size would divide by zero, so each side counts as at least 1.
    const double w = getWidth() < 2 ? 1.0 : getWidth(), h = getHeight() < 2 ? 1.0 : getHeight();
    auto* event = new juce::DynamicObject();
    event->setProperty ("phase", phase);
    // A drag can leave the component, so the position is clamped: with 0 to 4 over 200 px, 50
    // gives 1 and 250 gives 4. y is turned over to match py.
    event->setProperty ("x", xMin + (xMax - xMin) * juce::jlimit (0.0, 1.0, e.position.x / w));
    event->setProperty ("y", yMin + (yMax - yMin) * juce::jlimit (0.0, 1.0, 1.0 - e.position.y / h));
    event->setProperty ("button", e.mods.isRightButtonDown() || e.mods.isPopupMenu() ? "right" : "left");
    event->setProperty ("shift", e.mods.isShiftDown());
    event->setProperty ("alt", e.mods.isAltDown());
    return juce::var (event);
}

void CanvasField::deliverPending()
{
    // Delivers a waiting drag at once, so that it reaches onEvent before the press or release that
    // follows it.
    cancelPendingUpdate();
    handleAsyncUpdate();
}

void CanvasField::handleAsyncUpdate()
{
    // The event is taken out before the call, so a handler that causes another delivery doesn't
    // receive it twice.
    const auto event = pendingEvent;
    pendingEvent = juce::var();

    if (! event.isVoid() && onEvent)
        onEvent (event);
}

void CanvasField::mouseDown (const juce::MouseEvent& e)
{
    deliverPending();

    if (onEvent)
        onEvent (pointerEvent (e, "down"));
}

void CanvasField::mouseDrag (const juce::MouseEvent& e)
{
    // Drags arriving before the message loop gets to the update overwrite each other, so a slow
    // handler sees the latest position and not a backlog.
    pendingEvent = pointerEvent (e, "drag");
    triggerAsyncUpdate();
}

void CanvasField::mouseUp (const juce::MouseEvent& e)
{
    deliverPending();

    if (onEvent)
        onEvent (pointerEvent (e, "up"));
}

} // namespace velmora::ui
