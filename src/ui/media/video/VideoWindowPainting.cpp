/*
 * Draws the video window: its chrome buttons, name label, info pill, timeline, and the picture or
 * a message in its place. Content::paint works from state prepared elsewhere, such as the texts
 * and info lines that updateStatusText fills in, and shares the height out between bars, strip and
 * picture. It calls paintTimeline before the picture, and drawInfoItem for each piece of the pill.
 * Painting also leaves two things behind: the timeline's area, which later partial repaints use,
 * and a watch on a path whose mount did not answer.
 */
#include <cmath>

#include "ui/UiNamespace.h"
#include "ui/media/video/VideoWindowContent.h"
#include "ui/widgets/DrawingHelpers.h"
#include "ui/widgets/Fonts.h"

namespace velmora::ui
{

namespace
{
constexpr juce::uint32 videoHandleGreen = 0xFF22C55E;
constexpr juce::uint32 videoMarkerAmber = 0xE6F59E0B;

// Label heights are given unscaled and multiplied by the shared font scale here, so callers must
// not scale them again.
juce::Font videoLabelFont (float height) { return makeLabelFont (height * VideoWindow::Content::fontScale()); }

juce::Font videoLabelFontSemiBold (float height)
{
    return makeLabelFontSemiBold (height * VideoWindow::Content::fontScale());
}

float videoTextWidth (const juce::Font& font, const juce::String& text) { return font.getStringWidthFloat (text); }

} // namespace

//==============================================================================
void VideoWindow::Content::ChromeButton::paint (juce::Graphics& g)
{
    // A button without a palette callback still paints, with the default colours.
    const auto p = getPalette ? getPalette() : Palette {};
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    // The half-pixel inset keeps the thin outline inside the component; the clamps stop a tiny
    // button from getting a negative size.
    const juce::Rectangle<float> box (0.5f, 0.5f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f));
    const auto hover = isMouseOver();
    const auto active = juce::Colour (p.active);

    const auto outline = makeNotchedRectPath (box, 4.0f, 6.0f);

    juce::Colour top, bottom;

    if (on)
    {
        top = hover ? active.brighter (0.12f) : active;
        bottom = active.darker (0.28f);
    }
    else
    {
        top = hover ? juce::Colour (p.buttonTop).brighter (0.14f) : juce::Colour (p.buttonTop);
        bottom = juce::Colour (p.buttonBottom);
    }

    g.setGradientFill (juce::ColourGradient::vertical (top, 0.5f, bottom, h - 0.5f));
    g.fillPath (outline);

    g.setColour (on ? juce::Colour (0x30FFFFFFu) : juce::Colour (p.buttonHighlight));
    g.fillRect (juce::Rectangle<float> (4.5f, 0.5f, juce::jmax (w - 10.0f, 0.0f), 1.0f));

    g.setColour (on ? active.darker (0.45f) : juce::Colour (p.buttonOutline));
    g.strokePath (outline, juce::PathStrokeType (0.8f));

    juce::Colour ink;

    // The play colour comes from the theme and may be light or dark, so the ink is picked by its
    // brightness: above 0.55 it is dark, otherwise white.
    if (on)
        ink = active.getBrightness() > 0.55f ? juce::Colour (0xFF0A0E1Au) : juce::Colour (0xFFFFFFFFu);
    else
        ink = hover ? juce::Colour (p.text).brighter (0.2f) : juce::Colour (p.text);

    g.setColour (ink);

    if (makeIcon)
    {
        const auto iw = juce::jmax (w - 1.0f, 0.0f);
        const auto ih = juce::jmax (h - 1.0f, 0.0f);
        // The icon takes the middle 44 percent, with 28 percent left on either side. For a width
        // of 51, iw is 50, so the icon starts at 14.5 and is 22 wide.
        g.fillPath (makeIcon ({ 0.5f + 0.28f * iw, 0.5f + 0.28f * ih, 0.44f * iw, 0.44f * ih }));
        return;
    }

    g.setFont (videoLabelFontSemiBold (fontHeight));
    g.drawFittedText (text, { 4, 0, juce::jmax (getWidth() - 9, 0), juce::jmax (getHeight() - 1, 0) },
                      juce::Justification::centred, 1, 0.85f);
}

//==============================================================================
void VideoWindow::Content::paint (juce::Graphics& g)
{
    const auto p = window->palette();
    const auto w = getWidth();
    const auto h = getHeight();
    const auto t = topBarHeight (h);
    const auto b = bottomBarHeight (w, h);
    const auto s = stripHeight (w, h);
    // The picture area gets what the bars and the strip leave over, and never less than zero in a
    // very small window.
    const auto v = juce::jmax (h - t - b - s, 0);

    g.fillAll (juce::Colour (p.background));

    g.setColour (juce::Colour (p.bar));
    g.fillRect (0, 0, w, t);
    g.fillRect (0, h - b, w, b);
    g.setColour (juce::Colour (p.border).withAlpha (0.8f));
    g.fillRect (0, t - 1, w, 1);
    g.fillRect (0, h - b, w, 1);

    if (nameArea.getWidth() > 0 && nameArea.getHeight() > 0)
    {
        const auto& path = window->videoPath;
        juce::String label;
        juce::uint32 colour;

        // The order of the cases matters: a loaded clip shows its name without a probe of the
        // disk, and an empty path is told apart from a missing file only after the reach is known.
        if (window->loaded)
        {
            label = juce::File (path).getFileName();
            colour = p.text;
        }
        else if (const auto reach = videoFileReach (path); reach == engine::pathquery::Reach::there)
        {
            label = "remembered by this scrivet";
            colour = p.textDim;
        }
        else if (path.isNotEmpty())
        {
            // A mount that does not answer, or fails, may still hold the file: it is not called missing, and the
            // label follows once the mount answers.
            label = (reach == engine::pathquery::Reach::unknown ? "not reachable: " : "missing: ") + path;

            // Asked from within paint, so a watch is requested whenever the label is drawn while
            // the mount is silent.
            if (reach == engine::pathquery::Reach::unknown)
                answerWatch.watch (path, engine::pathquery::Kind::isFile);
            colour = p.error;
        }
        else
        {
            label = "no video";
            colour = p.textDim;
        }

        g.setColour (juce::Colour (colour));
        g.setFont (videoLabelFont (11.0f));
        g.drawText (label, nameArea.getX() + 4, nameArea.getY(), juce::jmax (nameArea.getWidth() - 8, 0),
                    nameArea.getHeight(), juce::Justification::centredLeft, true);
    }

    if (infoArea.getWidth() > 0 && infoArea.getHeight() > 0)
    {
        const auto area = infoArea.toFloat();
        g.setColour (juce::Colour (0xD9000000u));
        g.fillRoundedRectangle (area, 4.0f);
        g.setColour (juce::Colour (0x30FFFFFFu));
        g.drawRoundedRectangle (area.reduced (0.5f), 4.0f, 1.0f);

        const juce::Rectangle<int> box (infoArea.getX() + 9, infoArea.getY(), juce::jmax (infoArea.getWidth() - 18, 0),
                                        infoArea.getHeight());
        // The pen is the left edge of the next item; drawInfoItem moves it along, so the calls
        // below have to stay in reading order.
        auto pen = (float) box.getX();

        if (stateText.isNotEmpty())
            drawInfoItem (g, stateText, videoLabelFontSemiBold (10.5f), juce::Colour (p.active), 8.0f, box, pen);

        drawInfoItem (g, timecodeText, videoLabelFontSemiBold (13.0f), juce::Colour (0xFFF1F5F9u), 10.0f, box, pen);
        drawInfoItem (g, frameText, videoLabelFont (10.5f), juce::Colour (0xFFCBD5E1u), 10.0f, box, pen);

        const auto lineFont = videoLabelFont (10.5f);

        for (const auto& line : infoLines)
        {
            // A middle dot goes before each line. The first dot or line that does not fit ends the
            // loop, so later lines are dropped even if they are shorter.
            if (! drawInfoItem (g, juce::String::charToString (0x00B7), lineFont, juce::Colour (0xFF64748Bu), 8.0f, box,
                                pen))
                break;

            if (! drawInfoItem (g, line, lineFont, juce::Colour (0xFFA8B3C4u), 10.0f, box, pen))
                break;
        }
    }

    // Drawn before the early return below, so the strip appears whether or not a picture can be
    // shown.
    paintTimeline (g, { 0, h - b - s, w, s }, p);

    if (videoReady() && errorText.isEmpty())
    {
        // 0 means the playhead is within the clip, 1 before its start and any other value past its
        // end; outside the clip a caption replaces the picture.
        const auto edge = window->sync.lastEdge;

        if (edge == 0)
        {
            if (! playerFailed())
                surface.paint (g, player);
        }
        else
        {
            g.setColour (juce::Colour (p.textDim));
            g.setFont (videoLabelFontSemiBold (11.0f));
            g.drawText (edge == 1 ? "BEFORE THE VIDEO STARTS" : "PAST THE END OF THE VIDEO", 0, t, w,
                        juce::jmin (v, 18), juce::Justification::centred, true);
        }

        return;
    }

    juce::String message;

    // An error outranks the loading text, which in turn outranks the introduction shown while
    // nothing is loaded.
    if (errorText.isNotEmpty())
        message = errorText;
    else if (window->loaded)
        message = "Loading " + juce::File (window->videoPath).getFileName() + "...";
    else
        message = "LOAD VIDEO opens an MP4 or MOV. It locks to the playhead;\n"
                  "ALIGN -1f / +1f and FRAME = PLAYHEAD set the alignment. FIT sizes the window to the picture.\n"
                  "H.264 and HEVC play through GStreamer's libav plug-in (gstreamer1.0-libav).";

    g.setColour (juce::Colour (errorText.isNotEmpty() ? p.error : p.textDim));
    g.setFont (makeUiFont (14.0f * fontScale()));
    g.drawFittedText (message, { 20, t + 20, juce::jmax (w - 40, 0), juce::jmax (v - 40, 0) },
                      juce::Justification::centred, 4, 0.7f);
}

// Draws one item at the pen if it fits and returns whether it did. With the box ending at 200 and
// the pen at 150, a text 60 wide would reach 210, so nothing is drawn and the pen stays put; one
// 40 wide with a gap of 10 is drawn and moves the pen to 200.
bool VideoWindow::Content::drawInfoItem (juce::Graphics& g, const juce::String& itemText, const juce::Font& font,
                                         juce::Colour colour, float gap, juce::Rectangle<int> box, float& pen)
{
    const auto width = videoTextWidth (font, itemText);

    if (pen + width > (float) box.getRight())
        return false;

    g.setColour (colour);
    g.setFont (font);
    // Two extra pixels keep rounding in the measured width from cutting the text off with an
    // ellipsis.
    g.drawText (itemText, juce::Rectangle<float> (pen, (float) box.getY(), width + 2.0f, (float) box.getHeight()),
                juce::Justification::centredLeft, true);
    pen += width + gap;
    return true;
}

//==============================================================================
void VideoWindow::Content::paintTimeline (juce::Graphics& g, juce::Rectangle<int> strip, const Palette& p)
{
    // Kept so that updateStatusText can repaint just the strip as the position moves.
    timelineArea = strip;

    const auto x = strip.getX();
    const auto y = strip.getY();
    const auto w = strip.getWidth();
    const auto s = strip.getHeight();
    // The top 15 pixels are the ruler and the rest is the lane: a strip 55 high has a lane of 40
    // with its centre 35 below the top.
    const auto lane = juce::jmax (s - 15, 0);
    const auto centre = y + 15 + lane / 2;

    g.setColour (juce::Colour (p.background).darker (0.15f));
    g.fillRect (x, y + 15, w, lane);
    g.setColour (juce::Colour (p.ruler));
    g.fillRect (x, y, w, juce::jmin (15, s));
    g.setColour (juce::Colour (p.border).withAlpha (0.9f));
    g.fillRect (x, y + 14, w, 1);

    const auto playerDuration = window->videoDuration();
    // videoDuration gives 0 until the player is ready; the waveform's own length lets the ruler
    // and markers appear before that.
    const auto duration = playerDuration > 0.0 ? playerDuration : wave.getDuration();

    // Without a length there is no scale, and xOf would divide by zero.
    if (duration <= 0.0)
        return;

    // Maps a time to a pixel with a margin of 6 at both ends. With x at 0, a width of 212 and 10 s
    // of video, 5 s lands on 6 + 0.5 * 200 = 106. Times outside the clip are pinned to the nearer
    // end.
    const auto xOf = [&] (double time)
    { return (float) (x + 6 + juce::jlimit (0.0, 1.0, time / duration) * (double) (w - 12)); };

    // Longer clips get wider spacing: 45 s is ruled every 10 s, from 0 to 40. The limits are
    // exclusive, so exactly 40 s still uses 5 s steps. All steps are whole seconds, which keeps
    // the integer labels exact.
    const auto step = duration > 120.0 ? 30.0 : duration > 40.0 ? 10.0 : duration > 12.0 ? 5.0 : 1.0;
    const auto rulerFont = videoLabelFont (9.5f);
    g.setFont (rulerFont);

    for (int i = 0;; ++i)
    {
        const auto time = i * step;

        // The small tolerance keeps a tick that falls right on the end of the clip.
        if (time > duration + 1e-9)
            break;

        const auto tx = xOf (time);
        g.setColour (juce::Colour (p.border).withAlpha (0.35f));
        g.fillRect (juce::Rectangle<float> (tx, (float) (y + 15), 1.0f, (float) lane));
        g.setColour (juce::Colour (p.rulerText).withAlpha (0.9f));
        g.drawText (juce::String ((juce::int64) time) + "s", (int) tx + 3, y + 1, 40, 13,
                    juce::Justification::centredLeft, false);
        g.setColour (juce::Colour (p.rulerText).withAlpha (0.5f));
        g.fillRect (juce::Rectangle<float> (tx, (float) (y + 10), 1.0f, 4.0f));
    }

    if (const auto& waveform = wave.getPeaks(); ! waveform.empty())
    {
        g.setColour (juce::Colour (p.accent).withAlpha (0.6f));
        const auto n = (int) (w - 12);
        const auto count = (int) waveform.size();

        for (int i = 0; i < n; ++i)
        {
            // Each pixel column shows the loudest peak in its share of the data: with 1000 peaks
            // over 100 columns, column 0 covers peaks 0 to 9.
            const auto j0 = (int) ((double) i / n * count);
            // At least one peak is read per column. With 50 peaks over 100 columns, column 0 would
            // otherwise span 0 to 0 and come out empty.
            const auto j1 = juce::jmax (j0 + 1, (int) ((double) (i + 1) / n * count));
            auto m = 0.0f;

            for (int j = j0; j < j1 && j < count; ++j)
                m = juce::jmax (m, waveform[(size_t) j]);

            const auto half = juce::jmax (m * ((float) lane * 0.5f - 3.0f), 1.0f);
            g.fillRect (juce::Rectangle<float> ((float) (x + 6 + i), (float) centre - half, 1.0f, 2.0f * half));
        }
    }
    else
    {
        g.setColour (juce::Colour (p.border).withAlpha (0.7f));
        g.fillRect (juce::Rectangle<float> ((float) (x + 6), (float) centre - 0.5f, (float) (w - 12), 1.0f));
    }

    const auto highlighted = hoverAnchor || draggingAnchor;
    const auto green = juce::Colour (videoHandleGreen);
    // The handle marks the video time that is tied to the anchor beat; the badge below names that
    // beat.
    const auto hx = xOf (window->anchorTime);
    const auto lineWidth = highlighted ? 2.0f : 1.5f;

    g.setColour (green.withAlpha (highlighted ? 1.0f : 0.85f));
    g.fillRect (juce::Rectangle<float> (hx - lineWidth / 2.0f, (float) (y + 15), lineWidth, (float) lane));
    juce::Path handle;
    handle.addTriangle (hx, (float) (y + 26), hx - 8.0f, (float) (y + 15), hx + 8.0f, (float) (y + 15));
    g.fillPath (handle);

    const auto badgeFont = videoLabelFontSemiBold (9.5f);
    // Compared with a tolerance, since a beat reached through arithmetic may miss zero by a
    // rounding error.
    const auto badgeText = std::abs (window->anchorBeat) < 1e-6 ? juce::String ("ROLL START")
                                                                : "BEAT " + juce::String (window->anchorBeat, 2);
    const auto bw = videoTextWidth (badgeFont, badgeText) + 10.0f;
    // The badge sits just right of the handle, but is pulled back near the end so that it stays
    // inside the strip.
    const juce::Rectangle<float> badge (juce::jmin ((float) (x + w) - bw, hx + 4.0f),
                                        (float) (y + juce::jmax (s, 15) - 17), bw, 14.0f);
    g.setColour (green.withAlpha (highlighted ? 1.0f : 0.9f));
    g.fillRoundedRectangle (badge, 2.0f);
    g.setColour (juce::Colour (0xFF052E12u));
    g.setFont (badgeFont);
    g.drawText (badgeText, badge, juce::Justification::centred, true);

    for (const auto& marker : window->markers)
    {
        const auto mx = xOf (marker.time);
        // The tag grows with its label but has a minimum width, so an empty label still leaves
        // something visible. The text uses the badge's font, which is still set and is the one
        // measured here.
        const auto mw = juce::jmax (videoTextWidth (badgeFont, marker.label) + 8.0f, 22.0f);

        g.setColour (juce::Colour (videoMarkerAmber));
        g.fillRect (juce::Rectangle<float> (mx - 0.5f, (float) (y + 15), 1.0f, (float) lane));
        g.fillRoundedRectangle (juce::Rectangle<float> (mx, (float) (y + 18), mw, 12.0f), 3.0f);
        g.setColour (juce::Colour (0xFF1A1205u));
        g.drawText (marker.label, (int) mx + 4, y + 18, (int) mw - 4, 12, juce::Justification::centredLeft, true);
    }

    // Drawn last so that the playhead lies over the waveform, the handle and the markers.
    if (videoReady())
    {
        const auto px = xOf (window->currentVideoTime());
        g.setColour (juce::Colour (p.position));
        g.fillRect (juce::Rectangle<float> (px - 1.0f, (float) (y + 15), 2.0f, (float) lane));
        juce::Path head;
        head.addTriangle (px - 5.0f, (float) (y + 2), px + 5.0f, (float) (y + 2), px, (float) (y + 16));
        g.fillPath (head);
    }
}

} // namespace velmora::ui
