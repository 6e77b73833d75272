/*
 * Runs the video window's controls: it wires the buttons, splits the window into bars, strip and
 * picture, and turns clicks, drags and keys into changes on the owning window. Loading, markers
 * and alignment live in that window, which this component reaches through a plain pointer, so the
 * window has to outlive it. Alignment is a pair, anchorBeat and anchorTime, tying one beat to one
 * video time; edits to it are followed by a change notification. Stepping and scrubbing do not
 * seek the player here: they convert a video time to a beat and move the roll's playhead through a
 * hook. The areas computed in resized() also serve as hit areas for the mouse, so layout has to
 * come first.
 */
#include <cmath>

#include "engine/settings/AppSettings.h"
#include "ui/UiNamespace.h"
#include "ui/media/video/VideoWindowContent.h"
#include "ui/widgets/Fonts.h"

namespace velmora::ui
{

namespace
{
/** Lays controls out left to right inside [x, right), each width and gap cut to what is still free. */
struct VideoBarCursor
{
    int x = 0;
    int right = 0;

    // Zero rather than negative when nothing is left, which keeps the limits in take() and gap()
    // in order.
    int free() const noexcept { return juce::jmax (right - x, 0); }

    juce::Rectangle<int> take (int width, int y, int height)
    {
        // A control that no longer fits is narrowed, down to width 0, instead of running past the
        // edge: with 50 px free, a request for 68 gives 50 and the next one gives 0.
        const auto w = juce::jlimit (0, free(), width);
        juce::Rectangle<int> r (x, y, w, height);
        x += w;
        return r;
    }

    void gap (int g) { x += juce::jlimit (0, free(), g); }
};

void videoBarPlace (VideoWindow::Content::ChromeButton& button, VideoBarCursor& bar, int width, int y, int height)
{
    button.setBounds (bar.take (width, y, height));
}

juce::Path videoStepIcon (juce::Rectangle<float> box, bool forward)
{
    const auto x = box.getX();
    const auto y = box.getY();
    const auto w = box.getWidth();
    const auto h = box.getHeight();
    const auto e = juce::jmax (0.16f * w, 1.5f);
    // Leaves 2 px between the triangle's tip and the bar: a box 10 wide gives a bar of 1.6 and a
    // triangle of 6.4.
    const auto f = w - e - 2.0f;

    juce::Path p;

    if (forward)
    {
        p.addTriangle (x, y, x, y + h, x + f, y + h / 2.0f);
        p.addRectangle (x + w - e, y, e, h);
    }
    else
    {
        p.addRectangle (x, y, e, h);
        p.addTriangle (x + w, y, x + w, y + h, x + w - f, y + h / 2.0f);
    }

    return p;
}

// Only a definite answer counts; unknown is treated like absent, so callers that need to tell the
// two apart use videoFileReach.
bool videoFileExists (const juce::String& path) { return videoFileReach (path) == engine::pathquery::Reach::there; }
} // namespace

engine::pathquery::Reach videoFileReach (const juce::String& path)
{
    using namespace engine::pathquery;

    // Settled here without a probe, since such a path names no definite file.
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return Reach::absent;

    return reachOf (probe (path, Kind::isFile));
}

//==============================================================================
VideoWindow::Content::ChromeButton::ChromeButton()
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // The enter and exit handlers repaint for the hover look, so presses and releases cause no
    // repaint of their own.
    setRepaintsOnMouseActivity (false);
}

void VideoWindow::Content::ChromeButton::mouseEnter (const juce::MouseEvent&) { repaint(); }

void VideoWindow::Content::ChromeButton::mouseExit (const juce::MouseEvent&) { repaint(); }

void VideoWindow::Content::ChromeButton::mouseUp (const juce::MouseEvent& e)
{
    // Releasing outside the bounds cancels the click, so a press can be taken back by dragging off
    // the button.
    if (e.mods.isRightButtonDown() || ! getLocalBounds().contains (e.getPosition()))
        return;

    if (onClick)
        onClick();
}

//==============================================================================
VideoWindow::Content::Content (VideoWindow& owner)
    : window (&owner)
{
    vblank = std::make_unique<juce::VBlankAttachment> (this, [this] { onVBlank(); });
    // The size has not changed when the answer arrives, so resized() is called directly to choose
    // between the reload and locate buttons again.
    answerWatch.onAnswered = [this]
    {
        resized();
        repaint();
    };
    setWantsKeyboardFocus (true);

    setUpButton (loadButton, "LOAD VIDEO",
                 "Open an MP4 / MOV (H.264 or HEVC; both decode through GStreamer's libav plug-in, "
                 "gstreamer1.0-libav)",
                 [this] { chooseVideoFile (false); });
    setUpButton (reloadButton, {}, "Load the video this scrivet remembers", [this] { pressReload(); });
    setUpButton (locateButton, "LOCATE",
                 "The remembered video is not where it was - point at it (alignment and markers are kept)",
                 [this] { chooseVideoFile (true); });
    setUpButton (unloadButton, "UNLOAD", "Close the video (the scrivet keeps remembering it)",
                 [this] { window->clearVideo(); });
    setUpButton (stepBackButton, {}, "Step the roll playhead back one frame (Left)", [this] { stepFrame (-1); });
    setUpButton (stepForwardButton, {}, "Step the roll playhead forward one frame (Right)", [this] { stepFrame (+1); });
    setUpButton (markButton, "MARK", "Drop a marker at this frame (M). Right-click a marker to remove it",
                 [this] { pressMark(); });
    setUpButton (alignEarlierButton, "ALIGN -1f", "Shift the alignment: this beat shows one frame earlier",
                 [this] { nudgeAlignment (-1); });
    setUpButton (alignLaterButton, "ALIGN +1f", "Shift the alignment: this beat shows one frame later",
                 [this] { nudgeAlignment (+1); });
    setUpButton (anchorButton, "FRAME = PLAYHEAD", "Anchor: the frame on screen plays at the roll's playhead marker",
                 [this] { anchorFrameToPlayhead(); });
    setUpButton (fpsButton, "fps", "Source frame rate (probed from the file; override if it is wrong)",
                 [this] { showFpsMenu(); });
    setUpButton (fitButton, "FIT", "Resize the window to half the video's size / its full size",
                 [this] { pressFit(); });
    setUpButton (onTopButton, "ON TOP", "Keep this window above every other window (system-wide, not just Velmora)",
                 [this] { pressOnTop(); });
    setUpButton (muteButton, "MUTE", "The video's own audio (muted by default: Velmora makes the sound)",
                 [this] { pressMute(); });

    stepBackButton.makeIcon = [] (juce::Rectangle<float> box) { return videoStepIcon (box, false); };
    stepForwardButton.makeIcon = [] (juce::Rectangle<float> box) { return videoStepIcon (box, true); };

    // Sets only the button's state; applyMute() is what carries it to the player.
    muteButton.on = true;
    onTopButton.on = window->alwaysOnTop;

    updateFpsText();
    // Comes last because setSize() runs resized() at once, and that lays out the buttons and reads
    // the window's state.
    setSize (720, 520);
}

VideoWindow::Content::~Content()
{
    // Dropped by hand before the other members go: the refresh callback captures this and must not
    // run on a half-destroyed object.
    chooser.reset();
    vblank.reset();
}

void VideoWindow::Content::setUpButton (ChromeButton& button, const juce::String& label, const juce::String& tooltip,
                                        std::function<void()> onClick)
{
    button.text = label;
    // The palette is fetched on each call instead of being stored, so a button follows a change of
    // theme.
    button.getPalette = [w = window] { return w->palette(); };
    button.onClick = std::move (onClick);
    button.setTooltip (tooltip);
    button.setVisible (true);
    addAndMakeVisible (button);
}

// A window of its own, outside the editor's transform: it takes the UI scale once
float VideoWindow::Content::fontScale() { return juce::jlimit (0.75f, 2.0f, getAppSettings().scale().getUiScale()); }

//==============================================================================
int VideoWindow::Content::topBarHeight (int h) { return juce::jmax (juce::jmin (h, 32), 0); }

// Below a width of 958 the buttons take two rows, hence 66 instead of 36. The same limit appears
// in layoutBottomBar() and the two must agree.
int VideoWindow::Content::bottomBarHeight (int w, int h)
{
    return juce::jmax (juce::jmin (h - topBarHeight (h), w < 958 ? 66 : 36), 0);
}

// Space is granted in the order top bar, bottom bar, strip, picture. At 720 x 520 that is 32, 66,
// 58 and 364; at 720 x 100 the strip gets 2 and the picture nothing.
int VideoWindow::Content::stripHeight (int w, int h)
{
    return juce::jmax (juce::jmin (h - topBarHeight (h) - bottomBarHeight (w, h), 58), 0);
}

void VideoWindow::Content::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto t = topBarHeight (h);
    const auto b = bottomBarHeight (w, h);
    const auto s = stripHeight (w, h);

    videoArea = { 0, t, w, juce::jmax (h - t - b - s, 0) };
    timelineArea = { 0, h - b - s, w, s };

    placeSurface();
    layoutTopBar (w, t);
    layoutBottomBar (w, h, b);
}

void VideoWindow::Content::layoutTopBar (int w, int t)
{
    VideoBarCursor bar { 6, 6 + juce::jmax (w - 12, 0) };
    const auto y = 3;
    const auto bh = juce::jmax (t - 6, 0);

    videoBarPlace (loadButton, bar, 92, y, bh);
    bar.gap (8);

    const auto& path = window->videoPath;
    const auto exists = videoFileExists (path);
    // With a remembered path and no video loaded, exactly one of reload and locate shows. A path
    // whose probe is still open counts as not there, so locate shows until answerWatch triggers a
    // new layout.
    const auto showReload = path.isNotEmpty() && exists && ! window->loaded;
    const auto showLocate = ! window->loaded && path.isNotEmpty() && ! exists;

    reloadButton.setVisible (showReload);
    locateButton.setVisible (showLocate);
    unloadButton.setVisible (window->loaded);

    if (showLocate)
    {
        videoBarPlace (locateButton, bar, 78, y, bh);
        bar.gap (8);
    }

    if (showReload)
    {
        reloadButton.text = "LOAD " + juce::File (path).getFileName().toUpperCase();
        const auto font = makeLabelFontSemiBold (reloadButton.fontHeight * fontScale());
        const auto textWidth = (int) std::ceil (font.getStringWidthFloat (reloadButton.text));
        // Fits the text plus 22 px, but tries to keep 80 px for the file name. With 608 free, a
        // text of 200 gives 222 and one of 600 is cut to 528. The inner maximum keeps the upper
        // limit from dropping below 90 in a narrow bar.
        const auto width = juce::jlimit (90, juce::jmax (bar.free() - 80, 90), textWidth + 22);
        videoBarPlace (reloadButton, bar, width, y, bh);
        bar.gap (8);
        // The text may change while the bounds stay the same, in which case setBounds() alone
        // would not redraw the button.
        reloadButton.repaint();
    }

    auto nameRight = bar.right;

    if (window->loaded)
    {
        // Placed from the right end without moving the cursor; the name gets what lies between the
        // two.
        const auto uw = juce::jmin (70, bar.free());
        unloadButton.setBounds (bar.right - uw, y, uw, bh);
        nameRight = bar.right - uw;
    }

    nameArea = { bar.x, y, juce::jmax (nameRight - bar.x, 0), bh };
}

void VideoWindow::Content::layoutBottomBar (int w, int h, int b)
{
    const auto y0 = h - b;
    const auto right = 6 + juce::jmax (w - 12, 0);
    const auto twoRows = w < 958;

    int y1, h1, y2, h2;

    if (twoRows)
    {
        // The first row is served first when the bar is cut short. A full 66 gives two rows of 33
        // with buttons 26 high; a bar of 40 leaves 7 for the second row and so buttons of height
        // 0.
        const auto r1 = juce::jmin (b, 33);
        const auto r2 = juce::jmin (b - r1, 33);
        y1 = y0 + 5;
        h1 = juce::jmax (r1 - 7, 0);
        y2 = y0 + b - r2 + 2;
        h2 = juce::jmax (r2 - 7, 0);
    }
    else
    {
        y1 = y2 = y0 + 2;
        h1 = h2 = juce::jmax (b - 4, 0);
    }

    VideoBarCursor first { 6, right };
    videoBarPlace (stepBackButton, first, 30, y1, h1);
    first.gap (4);
    videoBarPlace (stepForwardButton, first, 30, y1, h1);
    first.gap (10);
    videoBarPlace (markButton, first, 50, y1, h1);

    // In two rows this cursor starts again at the left edge; in one row it carries on where the
    // first one stopped.
    VideoBarCursor second { 6, right };

    if (! twoRows)
    {
        first.gap (10);
        second.x = first.x;
    }

    videoBarPlace (alignEarlierButton, second, 68, y2, h2);
    second.gap (4);
    videoBarPlace (alignLaterButton, second, 68, y2, h2);
    second.gap (10);
    videoBarPlace (anchorButton, second, 132, y2, h2);
    second.gap (10);
    videoBarPlace (fpsButton, second, 76, y2, h2);
    second.gap (4);
    videoBarPlace (fitButton, second, 40, y2, h2);
    second.gap (10);
    videoBarPlace (onTopButton, second, 68, y2, h2);
    second.gap (4);
    videoBarPlace (muteButton, second, 58, y2, h2);

    // The info strip follows the last button of the upper row when there are two rows, or of the
    // single row otherwise. At width 720 it starts at x 140 and is 574 wide; at 958 it starts at
    // 702 and is 250 wide.
    auto& rest = twoRows ? first : second;
    rest.gap (10);
    infoArea = { rest.x, twoRows ? y1 : y2, rest.free(), twoRows ? h1 : h2 };

    // Too narrow to be useful, so it is emptied and not left as a sliver.
    if (infoArea.getWidth() < 120)
        infoArea = {};
}

//==============================================================================
bool VideoWindow::Content::videoReady() const { return window->loaded && player.ready.load(); }

void VideoWindow::Content::stepFrame (int direction)
{
    if (! videoReady())
        return;

    // Stepping stops at both ends: with frames of 0.04 s, a step back from 0.02 s lands on 0. The
    // inner maximum keeps the limits in order if the duration is negative.
    const auto t = juce::jlimit (0.0, juce::jmax (window->videoDuration(), 0.0),
                                 window->currentVideoTime() + direction * window->frameDuration());

    if (window->hooks.setMarkerBeat)
        window->hooks.setMarkerBeat (window->beatForVideoTime (t));
}

// Moves only the time half of the anchor, so a positive count makes the same beat show a later
// frame. It needs no ready player, and the result is not limited to the video's length.
void VideoWindow::Content::nudgeAlignment (int frames)
{
    window->anchorTime += frames * window->frameDuration();
    window->resetSyncMemory();
    window->notifyChanged();
    updateFpsText();
    updateStatusText();
}

void VideoWindow::Content::anchorFrameToPlayhead()
{
    if (! videoReady())
        return;

    // Both halves of the anchor are replaced together: playhead at beat 16 and picture at 3.2 s
    // ties beat 16 to 3.2 s. Without the hook the beat is taken as 0.
    window->anchorBeat = window->hooks.getMarkerBeat ? window->hooks.getMarkerBeat() : 0.0;
    window->anchorTime = window->currentVideoTime();
    window->resetSyncMemory();
    window->notifyChanged();
    updateFpsText();
    updateStatusText();
}

// Announces an alignment edit and refreshes the texts; unlike nudgeAlignment() it leaves the sync
// memory alone.
void VideoWindow::Content::alignmentChanged()
{
    window->notifyChanged();
    updateFpsText();
    updateStatusText();
}

void VideoWindow::Content::pressFit()
{
    auto scale = 1.0;

    // Toggles between full and half size. For a video 1920 wide, a window of 1918 or more asks for
    // half and a narrower one for full; without a known size it asks for full.
    if (player.ready.load())
        if (auto size = playerNativeSize(); size.has_value() && size->x > 0 && window->getWidth() >= size->x - 2)
            scale = 0.5;

    // Only records the request: the scale is stored and the fitted flag cleared, and no resizing
    // happens in this method.
    window->fitScale = scale;
    window->fittedOnce = false;
}

void VideoWindow::Content::pressOnTop()
{
    window->alwaysOnTop = ! window->alwaysOnTop;
    onTopButton.on = window->alwaysOnTop;
    window->applyAlwaysOnTop();
    window->notifyChanged();
    updateFpsText();
    updateStatusText();
}

void VideoWindow::Content::pressMute()
{
    // The button's state is the mute setting itself, so it has to flip before applyMute() reads
    // it.
    muteButton.on = ! muteButton.on;
    applyMute();
    muteButton.repaint();
}

void VideoWindow::Content::pressReload()
{
    // Asked again at the click, as the file may have gone since the layout showed the button.
    if (videoFileExists (window->videoPath))
        window->open (window->videoPath);
}

void VideoWindow::Content::pressMark()
{
    if (videoReady())
        window->addMarker (window->currentVideoTime(), {});
}

void VideoWindow::Content::removeNearestMarker()
{
    const auto now = window->currentVideoTime();
    auto best = -1;
    auto bestDistance = 0.0;

    for (int i = 0; i < (int) window->markers.size(); ++i)
    {
        const auto d = std::abs (window->markers[(size_t) i].time - now);

        // The strict comparison keeps the earlier marker in the list when two are equally far
        // away.
        if (best < 0 || d < bestDistance)
        {
            best = i;
            bestDistance = d;
        }
    }

    // With the video at 10.0 s and markers at 9.5, 10.4 and 12.0, the one at 10.4 goes. A marker
    // exactly 1 s away stays.
    if (best >= 0 && bestDistance < 1.0)
        window->removeMarker (best);
}

//==============================================================================
float VideoWindow::Content::timelineX (double t, double duration) const
{
    const auto frac = duration > 0.0 ? juce::jlimit (0.0, 1.0, t / duration) : 0.0;
    return (float) (timelineArea.getX() + 6 + frac * (timelineArea.getWidth() - 12));
}

// The inverse of timelineX(): x 183 in that strip gives 177 / 708 * 60 = 15 s. The two must use
// the same inset, or a dragged handle would not stay under the pointer.
double VideoWindow::Content::timelineTime (int x, double duration) const
{
    const auto span = (double) (timelineArea.getWidth() - 12);

    if (duration <= 0.0 || span <= 0.0)
        return 0.0;

    return juce::jlimit (0.0, duration, (x - timelineArea.getX() - 6) / span * duration);
}

bool VideoWindow::Content::hitAnchorHandle (juce::Point<int> p) const
{
    const auto duration = window->videoDuration();

    if (duration <= 0.0 || ! timelineArea.contains (p))
        return false;

    // An anchor time outside the video is drawn at the strip's end, so the handle can still be
    // grabbed there.
    return std::abs ((float) p.x - timelineX (window->anchorTime, duration)) <= 9.0f;
}

// Looks at x alone; the caller checks that the pointer is inside the strip.
int VideoWindow::Content::markerNear (int x) const
{
    const auto duration = window->videoDuration();

    if (duration <= 0.0)
        return -1;

    auto best = -1;
    auto bestDistance = 0.0f;

    for (int i = 0; i < (int) window->markers.size(); ++i)
    {
        const auto d = std::abs ((float) x - timelineX (window->markers[(size_t) i].time, duration));

        if (d < 8.0f && (best < 0 || d < bestDistance))
        {
            best = i;
            bestDistance = d;
        }
    }

    return best;
}

void VideoWindow::Content::dragAnchorHandle (const juce::MouseEvent& e)
{
    const auto duration = window->videoDuration();

    if (duration <= 0.0)
        return;

    // Limited to the video's length by timelineTime(), unlike the one-frame nudges. The frame rate
    // text waits for mouseUp().
    window->anchorTime = timelineTime (e.x, duration);
    window->resetSyncMemory();
    window->notifyChanged();
    updateStatusText();
}

void VideoWindow::Content::scrubTo (const juce::MouseEvent& e)
{
    // A press has to land in the strip, but a drag counts wherever the pointer is, so scrubbing
    // goes on when the hand drifts off the strip.
    if (! timelineArea.contains (e.getPosition()) && ! e.mouseWasDraggedSinceMouseDown())
        return;

    const auto duration = window->videoDuration();

    if (duration > 0.0 && window->hooks.setMarkerBeat)
        window->hooks.setMarkerBeat (window->beatForVideoTime (timelineTime (e.x, duration)));

    // Brings the keyboard here after a click, so that the arrow keys and M reach keyPressed().
    grabKeyboardFocus();
}

void VideoWindow::Content::mouseMove (const juce::MouseEvent& e)
{
    const auto over = hitAnchorHandle (e.getPosition());
    setMouseCursor (over ? juce::MouseCursor::LeftRightResizeCursor : juce::MouseCursor::NormalCursor);

    // Repaints the strip only when the hover state flips, not on every mouse move.
    if (over != hoverAnchor)
    {
        hoverAnchor = over;
        repaint (timelineArea);
    }
}

void VideoWindow::Content::mouseExit (const juce::MouseEvent&)
{
    if (hoverAnchor)
    {
        hoverAnchor = false;
        repaint (timelineArea);
    }
}

void VideoWindow::Content::mouseDown (const juce::MouseEvent& e)
{
    const auto right = e.mods.isRightButtonDown();
    // The handle is tested before the markers, so it wins where the two overlap, for either
    // button.
    const auto overHandle = hitAnchorHandle (e.getPosition());

    if (right && overHandle)
    {
        showHandleMenu();
        return;
    }

    if (overHandle)
    {
        draggingAnchor = true;
        // Applied on the press already, so the anchor jumps to the pointer, by up to 9 px, before
        // any drag.
        dragAnchorHandle (e);
        return;
    }

    if (! right)
    {
        scrubTo (e);
        return;
    }

    // A right click that hits neither handle nor marker, on the picture as well as in the strip,
    // opens the diagnostics menu.
    const auto marker = timelineArea.contains (e.getPosition()) ? markerNear (e.x) : -1;

    if (marker >= 0)
        showMarkerMenu (marker);
    else
        showDiagnosticsMenu();
}

void VideoWindow::Content::mouseDrag (const juce::MouseEvent& e)
{
    if (draggingAnchor)
        dragAnchorHandle (e);
    else
        scrubTo (e);
}

void VideoWindow::Content::mouseUp (const juce::MouseEvent&)
{
    // Buttons act on their own mouse-up, so only a handle drag has anything to finish here.
    if (! draggingAnchor)
        return;

    draggingAnchor = false;
    window->notifyChanged();
    updateFpsText();
    updateStatusText();
}

bool VideoWindow::Content::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers().withoutMouseButtons();
    const auto code = key.getKeyCode();
    // Codes from 128 up give no letter, so special keys cannot match the letter shortcuts.
    const auto letter = code < 128 ? juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) code) : 0;
    const auto ctrlShift = mods.getRawFlags() == (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier);

    // The trace shortcuts come before the ready check, so they also work with no video open. The
    // flags must match exactly: adding Alt turns them off.
    if (ctrlShift && letter == 'T')
    {
        window->setTraceEnabled (! window->isTraceEnabled());
        return true;
    }

    if (ctrlShift && letter == 'E')
    {
        window->exportTrace();
        return true;
    }

    // Returning false leaves the key unhandled, so that a parent component can still use it.
    if (! videoReady())
        return false;

    const auto plain = ! mods.isShiftDown() && ! mods.isCtrlDown() && ! mods.isAltDown();

    if (plain && code == juce::KeyPress::leftKey)
    {
        stepFrame (-1);
        return true;
    }

    if (plain && code == juce::KeyPress::rightKey)
    {
        stepFrame (+1);
        return true;
    }

    if (mods.getRawFlags() == 0 && letter == 'M')
    {
        window->addMarker (window->currentVideoTime(), {});
        return true;
    }

    if (plain && (code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey))
    {
        removeNearestMarker();
        return true;
    }

    return false;
}

} // namespace velmora::ui
