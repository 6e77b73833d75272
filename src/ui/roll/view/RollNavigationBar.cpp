/*
 * Draws the miniature of the notes with trigger marks, the view's frame and the playhead, either
 * as the header bar or as the floating window, and records in areas where its controls ended up.
 * With notes given, both paints first refresh pitchRange through updateNavPitchRange, which
 * drawNavViewport then reads, so the frame has to be painted after that call. The bar draws the
 * notes through an image kept between paints and lays marks, frame and playhead over it, so
 * scrolling or playing over unchanged notes needs no new image. The window draws its notes
 * straight into the given context. Each paint leaves the other's control rectangles alone, except
 * the viewport rectangle, which both write.
 */
#include "ui/roll/view/RollNavigationBar.h"

#include "engine/settings/Theme.h"
#include "model/notes/types/NoteData.h"
#include "ui/midi/MidiTriggerDialog.h"
#include "ui/roll/view/RollViewport.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Used both as the scroll buttons' hit width and as the overview's inset at each end, so the two
// can't overlap.
constexpr float scrollButtonWidth = 18.0f;
constexpr double notesOnlyRenderGapMs = 250.0;
// Upper limit in pixels for each side of the cached overview image, which bounds its memory.
constexpr int maxOverviewSide = 8192;
constexpr std::uint32_t outsideShade = 0x40000000;
constexpr std::uint32_t popupFill = 0xf0080d18, popupOutline = 0xff1e293b;
constexpr std::uint32_t popupBoxFill = 0xff0a0f1a, popupBoxOutline = 0xff1a2438, gripColour = 0x40ffffff;

// Above half brightness in the hue, saturation and brightness sense, so only the strongest colour
// channel counts.
bool isLight (juce::Colour c) noexcept { return c.getBrightness() > 0.5f; }
} // namespace

//==============================================================================
juce::Range<int> RollNavigationBar::pitchRangeOf (const RollViewport& view, const std::vector<NoteData>& notes)
{
    // Deliberately inverted bounds: if no note is counted, hi stays below lo and the fallback
    // further down is taken.
    double lo = 1.0e9, hi = -1.0e9;

    for (const auto& n : notes)
    {
        if (n.ghosted)
            continue;

        // Both offsets start at 0, so the note's own pitch is always inside its span even when the
        // curve runs wholly above or below it. Non-finite points are skipped and can't spoil the
        // minimum or maximum.
        double down = 0.0, up = 0.0;

        for (const auto& p : n.pitchPoints)
            if (std::isfinite (p.value))
            {
                down = std::min (down, p.value);
                up = std::max (up, p.value);
            }

        // Offsets are rounded outward to whole rows: pitch 60 with a curve from -0.4 to 1.2 spans
        // 59 to 62.
        lo = std::min (lo, n.pitch + std::floor (down));
        hi = std::max (hi, n.pitch + std::ceil (up));
    }

    // Reached with an empty list and also when every note is ghosted.
    if (hi < lo)
    {
        const double rows = view.getVisibleRowCount();
        const double scroll = view.getScrollRow();

        if (! std::isfinite (rows) || ! std::isfinite (scroll))
            return { 0, 127 };

        // Row 0 is pitch 127, so the visible rows turn into pitches with about two rows of room on
        // each side. With 24 rows visible from row 40, low is 125 - 64 = 61 and high is 129 - 40 =
        // 89. Clamping happens before the cast, which keeps huge scroll values inside the range of
        // int.
        const int low = (int) std::clamp (125.0 - std::trunc (rows + scroll), 0.0, 127.0);
        const int high = (int) std::clamp (129.0 - std::trunc (scroll), 0.0, 127.0);
        return { std::min (low, high), high };
    }

    // Only the inner bounds are clamped here. If the notes lie wholly outside 0..127, e ends up
    // below loClamped and both lines below fall back to the full range.
    const double e = std::min (hi, 127.0);
    const double loClamped = std::max (lo, 0.0);
    // Adds three rows at each end without leaving 0..127. A span of 59 to 62 becomes 56 to 65; a
    // top of 123 gives 126, while 124 and above give 127.
    const int high = (e + 3.0 > 126.0 || e < loClamped) ? 127 : (int) e + 3;
    // The low end mirrors this: a bottom of 4 gives 1, and anything below 4 gives 0.
    const int low = (e < loClamped || lo < 4.0) ? 0 : (int) loClamped - 3;
    return { std::min (low, high), high };
}

juce::Range<int> RollNavigationBar::updateNavPitchRange (const RollViewport& view, const std::vector<NoteData>& notes,
                                                         std::int64_t notesVersion)
{
    // An empty list is worked out again on every call, because its range follows the view's scroll
    // and not the notes. Otherwise an unchanged version returns the stored range without walking
    // the notes.
    if (notes.empty() || notesVersion != pitchRangeVersion)
    {
        pitchRange = pitchRangeOf (view, notes);
        // Storing -1 for an empty list drops the old version, so notes that come back under that
        // same version are still measured again.
        pitchRangeVersion = notes.empty() ? -1 : notesVersion;
    }

    return pitchRange;
}

//==============================================================================
void RollNavigationBar::drawNavOverview (juce::Graphics& g, const std::vector<NoteData>& notes,
                                         juce::Rectangle<float> box, double endBeat, juce::Range<int> pitches,
                                         juce::Colour colour)
{
    // Both ends of the range are shown, hence the extra one: 56 to 65 is 10 rows.
    const int rows = pitches.getLength() + 1;

    // Written as a negated comparison so that a NaN end beat is rejected too. The lower limit
    // keeps the division by endBeat from giving an enormous scale.
    if (notes.empty() || ! (endBeat >= 0.01) || ! std::isfinite (endBeat) || rows < 1 || box.isEmpty())
        return;

    // Restores the caller's clip and colour on return; the clip cuts off notes that reach past the
    // box.
    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (box.toNearestInt());

    const double a = box.getWidth() / endBeat;
    const float b = box.getHeight() / (float) rows;
    const float bottom = box.getBottom();
    const auto lo = (float) pitches.getStart();
    g.setColour (colour);

    for (const auto& n : notes)
    {
        if (n.ghosted)
            continue;

        const auto x = (float) (box.getX() + n.start * a);
        // At least one pixel wide, so very short notes stay visible in a long song.
        const auto w = (float) std::max (n.length * a, 1.0);

        if (! std::isfinite (x) || ! std::isfinite (w) || x > box.getRight() || x + w < box.getX())
            continue;

        if (n.pitchPoints.empty())
        {
            // Pitches count up from the bottom edge. In a 40 px box with 10 rows from pitch 56, a
            // row is 4 px, so pitch 56 starts 4 px above the bottom and is 2.8 px high, leaving a
            // gap to the row beneath.
            g.fillRect (x, bottom - ((float) n.pitch - lo + 1.0f) * b, w, std::max (0.7f * b, 1.0f));
            continue;
        }

        // About one segment per 3 px, but never fewer than four: a 30 px note gets 10 segments and
        // a 6 px note gets 4. The loop's second condition bounds the number of points for
        // extremely wide notes.
        const int count = std::max ((int) (w / 3.0f), 4);
        juce::Path path;

        for (int j = 0; j <= count && j <= 4096; ++j)
        {
            const double t = (double) j / count;
            const double pitch = n.pitch + n.pitchOffsetAtT (t);
            // The half row puts the line through the middle of its row, whereas the plain bars
            // above are placed by their top edge.
            const juce::Point<float> p (x + w * (float) t, bottom - ((float) pitch - lo + 0.5f) * b);

            if (j == 0)
                path.startNewSubPath (p);
            else
                path.lineTo (p);
        }

        g.strokePath (path, juce::PathStrokeType (std::max (0.5f * b, 1.0f), juce::PathStrokeType::curved,
                                                  juce::PathStrokeType::rounded));
    }
}

void RollNavigationBar::drawNavViewport (const RollViewport& view, juce::Graphics& g, const Input& in,
                                         juce::Rectangle<float> box, bool popup)
{
    const double end = in.contentEndBeat;

    if (! (end >= 0.01) || ! std::isfinite (end) || box.isEmpty())
        return;

    const float a = (float) (box.getWidth() / end);
    // Uses the stored pitchRange, not a parameter, so the result depends on the latest
    // updateNavPitchRange call.
    const int rows = pitchRange.getLength() + 1;
    const float b = box.getHeight() / (float) std::max (1, rows);
    const float x0 = std::max (box.getX(), box.getX() + view.getScrollBeat() * a);
    const float x1 = std::min (box.getRight(), box.getX() + (view.getScrollBeat() + view.getVisibleBeatCount()) * a);

    // With the view scrolled past the content the clamped edges meet or cross. Returning here
    // leaves areas.viewport as it was, so no degenerate frame is stored.
    if (! std::isfinite (x0) || ! std::isfinite (x1) || x1 - x0 < 1.0f)
        return;

    float y0 = box.getY(), y1 = box.getBottom();

    if (popup)
    {
        // The box's top row is the range's highest pitch, which is roll row 127 - end. With a
        // range end of 65 that is row 62, so a view scrolled to row 70 starts 8 rows down, or 32
        // px at 4 px a row. The bar skips this and its frame spans the full height.
        const float top = box.getY() + (view.getScrollRow() - (float) (127 - pitchRange.getEnd())) * b;
        y0 = std::max (box.getY(), top);
        y1 = std::min (box.getBottom(), top + view.getVisibleRowCount() * b);

        if (! std::isfinite (y0) || ! std::isfinite (y1) || y1 - y0 < 1.0f)
            return;
    }

    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (box.toNearestInt());

    const juce::Rectangle<float> frame (x0, y0, x1 - x0, y1 - y0);
    areas.viewport = frame;

    // Shades the four parts around the frame separately, so the frame's inside isn't darkened. In
    // the bar the upper and lower parts have no height.
    g.setColour (juce::Colour (outsideShade));
    g.fillRect (box.withRight (x0));
    g.fillRect (box.withLeft (x1));
    g.fillRect (juce::Rectangle<float> (x0, box.getY(), x1 - x0, y0 - box.getY()));
    g.fillRect (juce::Rectangle<float> (x0, y1, x1 - x0, box.getBottom() - y1));

    g.setColour (in.accent.withAlpha ((juce::uint8) 20));
    g.fillRect (frame);
    g.setColour (in.accent.withAlpha ((juce::uint8) 178));
    g.drawRect (frame, 1.0f);

    // A small cross at the frame's centre, with a 1.5 px gap around the middle; its arms shrink
    // with a low box.
    if (popup)
    {
        const auto c = frame.getCentre();
        const float arm = std::min (0.3f * box.getHeight(), 5.0f);
        g.setColour (in.accent.withAlpha ((juce::uint8) 128));
        g.fillRect (c.x + 1.5f, c.y - 0.5f, arm, 1.0f);
        g.fillRect (c.x - 1.5f - arm, c.y - 0.5f, arm, 1.0f);
        g.fillRect (c.x - 0.5f, c.y + 1.5f, 1.0f, arm);
        g.fillRect (c.x - 0.5f, c.y - 1.5f - arm, 1.0f, arm);
    }

    // A NaN beat fails both comparisons and draws nothing. The line is placed against the box, not
    // the frame, so the playhead shows outside the visible part as well.
    if (in.playBeat >= 0.0 && in.playBeat <= end)
    {
        g.setColour (in.playheadColour.withAlpha ((juce::uint8) 204));
        g.fillRect ((float) (box.getX() + in.playBeat * a), box.getY(), 1.0f, box.getHeight());
    }
}

void RollNavigationBar::drawNavScrollButton (juce::Graphics& g, const Input& in, juce::Rectangle<float> r, bool left,
                                             bool highlighted)
{
    // The sizes follow the height up to a limit, so a low bar still gets a proportionate button. A
    // 20 px high one gets an inset of 2, a corner of 3 and a chevron half height of 4.
    const float inset = std::min (0.12f * r.getHeight(), 2.0f);
    const auto box = r.reduced (inset);
    const float corner = std::min (0.25f * box.getHeight(), 3.0f);

    if (box.isEmpty())
        return;

    g.setGradientFill (juce::ColourGradient (highlighted ? in.buttonTop.brighter (0.2f) : in.buttonTop, 0.0f,
                                             box.getY(), in.buttonBottom, 0.0f, box.getBottom(), false));
    g.fillRoundedRectangle (box, corner);
    g.setColour (in.buttonHighlight);
    g.fillRect (box.getX() + corner, box.getY(), box.getWidth() - 2.0f * corner, 1.0f);
    g.setColour (highlighted ? in.accent : in.buttonOutline);
    g.drawRoundedRectangle (box, corner, 0.8f);

    const float gsz = std::min (0.28f * box.getHeight(), 4.0f);
    const auto c = box.getCentre();
    // The chevron is centred by moving its tip half its depth to one side: with a size of 4, the
    // left arrow's tip is 2 px left of the centre and its ends 2 px right of it.
    const float tip = left ? c.x - gsz * 0.5f : c.x + gsz * 0.5f;
    const float back = left ? tip + gsz : tip - gsz;
    juce::Path chevron;
    chevron.startNewSubPath (back, c.y - gsz);
    chevron.lineTo (tip, c.y);
    chevron.lineTo (back, c.y + gsz);

    const auto colour = in.brightButtons ? juce::Colour (highlighted ? 0xff0d1513 : 0xff3d4a47)
                                         : (highlighted ? in.accent : juce::Colour (0xffdbe4f0));
    g.setColour (colour);
    g.strokePath (chevron, juce::PathStrokeType (1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

//==============================================================================
void RollNavigationBar::paintBar (const RollViewport& view, juce::Graphics& g, const Input& in)
{
    // Only the bar's rectangles are to be reset here. The window's are owned by paintPopup and
    // have to survive a repaint of the bar.
    const auto keepPopup = areas.popup;
    const auto keepPopupDock = areas.popupDock;
    const auto keepPopupOverview = areas.popupOverview;
    areas = {};
    areas.popup = keepPopup;
    areas.popupDock = keepPopupDock;
    areas.popupOverview = keepPopupOverview;

    const auto bar = in.bar;
    const float width = (float) view.getCanvasWidth();
    const float keys = (float) view.getKeyWidth();

    // A hidden bar has no height and leaves here with all its control rectangles empty, so none of
    // them can be hit.
    if (bar.getHeight() <= 0.0f || ! (width > 0.0f))
        return;

    areas.popupButton = { 0.0f, bar.getY(), keys, bar.getHeight() };

    // Two pixels of margin around the band, so a clip touching just its border still paints it.
    const juce::Rectangle<float> touched (keys - 2.0f, bar.getY() - 2.0f, width - keys + 4.0f, bar.getHeight() + 4.0f);

    if (! g.getClipBounds().toFloat().intersects (touched))
        return;

    // Band
    const bool light = isLight (in.navColour);
    areas.strip = { keys, bar.getY(), std::max (0.0f, width - keys), bar.getHeight() };
    g.setColour (in.navColour);
    g.fillRect (0.0f, bar.getY(), width, bar.getHeight());

    // On a light band the keyboard column takes the toolbar's colour, with a one-pixel line
    // dividing it from the overview.
    if (light)
    {
        g.setColour (in.toolbarColour);
        g.fillRect (0.0f, bar.getY(), keys, bar.getHeight());
        g.setColour (juce::Colour (colourmath::scaled (in.navColour.getARGB(), 0.6896551f)));
        g.fillRect (keys - 1.0f, bar.getY(), 1.0f, bar.getHeight());
    }

    g.setColour (
        light ? juce::Colour (colourmath::scaled (in.navColour.getARGB(), 0.8f))
              : juce::Colour (colourmath::lifted (in.navColour.getARGB(), 0.5263158f)).withAlpha ((juce::uint8) 153));
    // Truncated to a whole pixel so the one-pixel line isn't smeared over two rows.
    g.fillRect (0.0f, std::trunc (bar.getY() + bar.getHeight() - 1.0f), width, 1.0f);

    // Pop-out button
    {
        const auto c = areas.popupButton.getCentre();
        const auto colour = light ? in.accentOnLight : in.accent.withAlpha ((juce::uint8) 178);
        // A quarter turn per beat and a full turn every four: beat 5.5 leaves 1.5, which is 135
        // degrees. Stopped, or with a non-finite beat, the icon stands upright.
        const float turn = in.playing && std::isfinite (in.playBeat)
                               ? (float) (std::fmod (in.playBeat, 4.0) * juce::MathConstants<double>::halfPi)
                               : 0.0f;
        juce::Path icon;

        // Four diagonal strokes from 1.5 to 5.5 px off the centre; d is the cosine of 45 degrees,
        // which turns those distances into x and y steps.
        for (const float dx : { -1.0f, 1.0f })
            for (const float dy : { -1.0f, 1.0f })
            {
                const float d = juce::MathConstants<float>::sqrt2 * 0.5f;
                icon.startNewSubPath (c.x + dx * 1.5f * d, c.y + dy * 1.5f * d);
                icon.lineTo (c.x + dx * 5.5f * d, c.y + dy * 5.5f * d);
            }

        const auto rotate = juce::AffineTransform::rotation (turn, c.x, c.y);
        g.setColour (colour);
        g.strokePath (icon, juce::PathStrokeType (1.2f), rotate);

        juce::Path square;
        square.addRectangle (c.x - 2.5f, c.y - 2.5f, 5.0f, 5.0f);
        g.strokePath (square, juce::PathStrokeType (0.8f), rotate);
    }

    // Scroll buttons
    areas.scrollLeft = { keys, bar.getY(), scrollButtonWidth, bar.getHeight() };
    areas.scrollRight = { width - scrollButtonWidth, bar.getY(), scrollButtonWidth, bar.getHeight() };
    drawNavScrollButton (g, in, areas.scrollLeft, true, in.scrollHover < 0);
    drawNavScrollButton (g, in, areas.scrollRight, false, in.scrollHover > 0);

    // Overview
    const juce::Rectangle<float> box (keys + scrollButtonWidth, bar.getY() + 1.0f,
                                      width - keys - 2.0f * scrollButtonWidth, bar.getHeight() - 2.0f);

    // The buttons are already drawn by now, so a bar too narrow for an overview, or one without
    // notes, still has them.
    if (box.getWidth() <= 0.0f || box.getHeight() <= 0.0f || in.notes == nullptr)
        return;

    areas.overview = box;
    // Has to come before the image key, which holds the range, and before drawNavViewport, which
    // reads it from the member.
    const auto range = updateNavPitchRange (view, *in.notes, in.notesVersion);
    const auto overviewColour = light ? juce::Colour (colourmath::scaled (in.accent.getARGB(), 0.625f))
                                      : in.accent.withAlpha ((juce::uint8) 166);

    ImageKey key;
    key.width = std::clamp ((int) std::ceil (box.getWidth()), 1, maxOverviewSide);
    key.height = std::clamp ((int) std::ceil (box.getHeight()), 1, maxOverviewSide);
    key.low = range.getStart();
    key.high = range.getEnd();
    key.end = in.contentEndBeat;
    // The light flag is folded into one bit because it also alters the overview's colour:
    // switching between a light and a dark band with the same accent must still render again.
    key.colour = in.accent.getARGB() ^ (light ? 0x01000000u : 0u);
    key.notesVersion = in.notesVersion;

    const bool missing = ! navOverviewImage.isValid();
    // The key's equality leaves notesVersion out, so a change of the notes alone shows up only in
    // notesChanged and can be held back.
    const bool keyChanged = ! (key == imageKey);
    const bool notesChanged = key.notesVersion != imageKey.notesVersion;

    // During a drag, edits 100 and 200 ms after the last render reuse the old image and one at 300
    // ms renders. An edit that shifts the pitch range changes the key and renders at once. Since
    // imageKey is stored only on a render, a held-back change stays pending and is picked up by a
    // later paint.
    if (missing || keyChanged
        || (notesChanged && (! in.notesChanging || in.nowMs - lastRenderMs >= notesOnlyRenderGapMs)))
    {
        // The image is reallocated only when its size changes; otherwise it is wiped to
        // transparent, or the old notes would show through.
        if (missing || key.width != imageKey.width || key.height != imageKey.height)
            navOverviewImage = juce::Image (juce::Image::ARGB, key.width, key.height, true);
        else
            navOverviewImage.clear (navOverviewImage.getBounds());

        juce::Graphics ig (navOverviewImage);
        // The image has its own origin, so the notes are drawn from 0, 0 and not at the bar's
        // position.
        drawNavOverview (ig, *in.notes, { 0.0f, 0.0f, (float) key.width, (float) key.height }, in.contentEndBeat, range,
                         overviewColour);
        imageKey = key;
        lastRenderMs = in.nowMs;
        ++renderCount;
    }

    // Images are composited with the context's current opacity, here left by the colour last set
    // for the scroll buttons. A translucent colour set just before this would fade the overview.
    g.drawImageAt (navOverviewImage, (int) box.getX(), (int) box.getY());
    paintTriggerMarks (g, in, box, false);
    drawNavViewport (view, g, in, box, false);
}

// A line at each enabled trigger's start inside the box; in the pop-up with a pill naming its key on top
void RollNavigationBar::paintTriggerMarks (juce::Graphics& g, const Input& in, juce::Rectangle<float> box, bool popup)
{
    // Guards the division by contentEndBeat below; a NaN fails the test as well.
    if (in.triggers == nullptr || ! (in.contentEndBeat > 0.0))
        return;

    const auto font = makeUiFontSemiBold (8.0f);

    for (const auto& cue : *in.triggers)
    {
        if (! cue.enabled)
            continue;

        // Beat 8 of 32 in a 400 px box lies 100 px from its left edge.
        const float x = box.getX() + (float) (cue.beat / in.contentEndBeat) * box.getWidth();

        if (! std::isfinite (x) || x < box.getX() || x > box.getRight())
            continue;

        const auto colour = triggerRowColour (cue.colorIndex);
        g.setColour (colour.withAlpha ((juce::uint8) (popup ? 128 : 153)));
        g.fillRect (x, box.getY(), 1.0f, box.getHeight());

        if (! popup)
            continue;

        // A trigger for any key gets a fixed symbol, and the label callback is asked only for
        // triggers bound to one key.
        const auto text = cue.anyKey               ? juce::String::fromUTF8 ("\xe2\x98\x85")
                          : in.rowLabel != nullptr ? in.rowLabel (cue.note)
                                                   : juce::String (cue.note);
        const float w = getTextWidthWithFallback (font, text) + 6.0f;
        const juce::Rectangle<float> pill { x - w / 2.0f, box.getY() + 1.0f, w, 11.0f };
        g.setColour (colour.withAlpha ((juce::uint8) 178));
        g.fillRoundedRectangle (pill, 2.5f);
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 204));
        drawTextWithFallback (g, text, font, pill, juce::Justification::centred);
    }
}

void RollNavigationBar::paintPopup (const RollViewport& view, juce::Graphics& g, const Input& in,
                                    juce::Rectangle<float>& popup)
{
    // Cleared before the early return, so a closed window leaves nothing to hit.
    areas.popup = areas.popupDock = areas.popupOverview = {};

    const float width = (float) view.getCanvasWidth();
    const float height = (float) view.getCanvasHeight();

    if (popup.isEmpty() || ! std::isfinite (popup.getX()) || ! std::isfinite (popup.getY()))
        return;

    // Writes the corrected position back to the caller. In an 800 px wide roll a 300 px window
    // goes no further right than 448. The outer maximum wins when the window doesn't fit, pinning
    // it to 0; std::clamp would not do here, as its upper bound could fall below its lower one.
    popup.setX (std::max (std::min (popup.getX(), width - popup.getWidth() - 52.0f), 0.0f));
    popup.setY (std::max (std::min (popup.getY(), height - popup.getHeight()), 0.0f));
    areas.popup = popup;

    const auto p = popup;
    g.setColour (juce::Colour (popupFill));
    g.fillRoundedRectangle (p, 8.0f);
    g.setColour (juce::Colour (popupOutline));
    g.drawRoundedRectangle (p, 8.0f, 1.0f);

    // Inset by the corner radius on both sides, so the accent line stays on the straight part of
    // the top edge.
    if (p.getWidth() > 16.0f)
    {
        g.setColour (in.accent.withAlpha ((juce::uint8) 76));
        g.fillRect (p.getX() + 8.0f, std::trunc (p.getY() + 1.0f), p.getWidth() - 16.0f, 1.0f);
    }

    const auto titleFont = makeUiFontSemiBold (11.0f);
    g.setFont (titleFont);
    g.setColour (juce::Colours::white);
    g.drawText ("Navigation",
                juce::Rectangle<float> (std::trunc (p.getX() + 10.0f), std::trunc (p.getY() + 2.0f),
                                        std::ceil (titleFont.getStringWidthFloat ("Navigation") + 4.0f),
                                        std::trunc (22.0f)),
                juce::Justification::centredLeft, false);

    g.setColour (juce::Colour (gripColour));
    const float dot = 2.5f;

    // The title bar's grip: two rows of three dots, 6 px apart across and centred on the window.
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col)
            g.fillEllipse (p.getCentreX() + (float) (col - 1) * 6.0f - dot / 2.0f, p.getY() + 7.0f + (float) row * 5.0f,
                           dot, dot);

    areas.popupDock = { p.getRight() - 56.0f, p.getY() + 5.0f, 50.0f, 16.0f };
    g.setColour (in.accent.withAlpha ((juce::uint8) 51));
    g.fillRoundedRectangle (areas.popupDock, 3.0f);
    g.setColour (in.accent);
    g.drawRoundedRectangle (areas.popupDock, 3.0f, 0.8f);
    g.setFont (makeUiFontSemiBold (9.0f));
    g.drawText ("DOCK", areas.popupDock, juce::Justification::centred, false);

    // Leaves 24 px at the top for the title bar, 2 px at the bottom and 6 px on each side.
    const juce::Rectangle<float> box (p.getX() + 6.0f, p.getY() + 24.0f, p.getWidth() - 12.0f, p.getHeight() - 26.0f);

    if (box.getWidth() > 0.0f && box.getHeight() > 0.0f)
    {
        areas.popupOverview = box;
        g.setColour (juce::Colour (popupBoxFill));
        g.fillRoundedRectangle (box, 4.0f);
        g.setColour (juce::Colour (popupBoxOutline));
        g.drawRoundedRectangle (box, 4.0f, 0.6f);

        if (in.notes != nullptr)
        {
            const auto range = updateNavPitchRange (view, *in.notes, in.notesVersion);
            // Two more rows at each end, held within 0..127: 56 to 65 is shown as 54 to 67. The
            // stored pitchRange isn't altered, so the bar's image key is unaffected.
            const juce::Range<int> shown (range.getStart() < 3 ? 0 : range.getStart() - 2,
                                          std::min (range.getEnd() + 2, 127));
            drawNavOverview (g, *in.notes, box, in.contentEndBeat, shown, in.accent.withAlpha ((juce::uint8) 166));
        }

        paintTriggerMarks (g, in, box, true);
        drawNavViewport (view, g, in, box, true);
    }

    const float z = std::min (10.0f, 12.0f);
    const float gx = p.getRight() - z - 2.0f, gy = p.getBottom() - z - 2.0f;
    g.setColour (juce::Colour (gripColour));

    // The corner grip: three parallel diagonals that get shorter towards the window's bottom right
    // corner, each starting 3 px further in.
    for (int i = 0; i < 3; ++i)
        g.drawLine (gx + 0.3f * (float) i * z, gy + z, gx + z, gy + 0.3f * (float) i * z, 0.8f);
}

} // namespace velmora::ui
