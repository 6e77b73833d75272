/*
 * Keeps the video window's status up to date: the state, timecode, frame and info lines that paint
 * draws, the rate button's text, and small queries about the player. updateStatusText compares the
 * present state with the values in seen and redoes layout or full repaints only where something
 * changed. It then rebuilds the texts and, while a clip is ready, repaints just the timeline and
 * info areas.
 */
#include <cmath>

#include "ui/UiNamespace.h"
#include "ui/media/video/VideoWindowContent.h"

namespace velmora::ui
{

namespace
{
/** A figure in its shortest general form, up to six significant digits ("%g"). */
juce::String videoStatusFigure (double value)
{
    char buffer[64] {};
    std::snprintf (buffer, sizeof (buffer), "%g", value);
    return juce::String (buffer);
}

// Sums up the trace in one line. A count of 42, a drift of 0.0125, two seeks in slot 1 and one in
// slot 4 begin "trace 42 | drift 12.5 ms | seeks start 2 drift 1".
juce::String videoStatusTraceLine (const SyncTrace& trace)
{
    juce::String line = "trace " + juce::String (trace.count) + " | drift "
                        + videoStatusFigure (trace.lastPlayingDrift * 1000.0) + " ms | seeks";

    static constexpr const char* names[] = { " start ", " scrub ", " jump ", " drift ", " edge " };
    auto any = false;

    for (int reason = 1; reason <= 5; ++reason)
    {
        if (trace.seekCounts[reason] > 0)
        {
            // Slots are numbered from 1 but the names from 0, so a new reason needs its name at
            // the matching place.
            line << names[reason - 1] << juce::String (trace.seekCounts[reason]);
            any = true;
        }
    }

    if (trace.seekCounts[8] > 0)
        line << " ext " << juce::String (trace.seekCounts[8]);
    else if (! any)
        line << " 0";

    const auto dropped = trace.stats[1];
    line << (std::isfinite (dropped) ? " | dropped " + videoStatusFigure (dropped) : juce::String (" | dropped ?"));
    return line;
}
} // namespace

//==============================================================================
bool VideoWindow::Content::playerFailed() const { return player.failed.load(); }

bool VideoWindow::Content::playerSeeking()
{
    auto* engine = player.getEngine();
    // There may be no engine, for instance before a clip is opened, and that counts as not
    // seeking.
    return engine != nullptr && engine->isSeeking();
}

bool VideoWindow::Content::playerPlaying() { return player.isPlaying(); }

std::optional<juce::Point<int>> VideoWindow::Content::playerNativeSize()
{
    int w = 0, h = 0;

    if (! player.getNativeVideoSize (w, h))
        return std::nullopt;

    return juce::Point<int> { w, h };
}

void VideoWindow::Content::applyMute()
{
    // The button holds the setting and the player gets a copy, so open() calls this again after
    // making a new engine.
    player.muted = muteButton.on;
    player.setMuted (player.muted);
}

//==============================================================================
void VideoWindow::Content::updateFpsText()
{
    onTopButton.on = window->alwaysOnTop;
    fpsButton.text = window->fps > 0.0 ? formatVideoRate (window->fps) + " fps" : juce::String ("fps ?");
    fpsButton.repaint();
    onTopButton.repaint();
}

void VideoWindow::Content::updateStatusText()
{
    const auto ready = player.ready.load();

    if (ready != seen.ready)
    {
        // The new value is noted before the work starts, so the next call finds no difference and
        // does not repeat it.
        seen.ready = ready;
        placeSurface();
        player.updateVideoStream();
        repaint();
    }

    const auto shown = window->loaded && errorText.isEmpty() && ! playerFailed();
    auto scale = 1.0f;

    // Without a peer the component is not on a desktop window, and the scale stays at 1.
    if (auto* peer = getPeer())
        scale = (float) peer->getPlatformScaleFactor();

    if (shown != seen.shown || scale != seen.scale)
    {
        seen.shown = shown;
        seen.scale = scale;
        placeSurface();
        repaint();
    }

    if (window->loaded != seen.loaded || window->videoPath != seen.path)
    {
        seen.loaded = window->loaded;
        seen.path = window->videoPath;
        resized();
        repaint();
    }

    const auto background = window->palette().background;

    if (background != seen.background)
    {
        seen.background = background;
        repaint();

        // Child components paint themselves with the palette too, so they are refreshed along with
        // the parent.
        for (auto* child : getChildren())
            child->repaint();
    }

    infoLines.clear();

    if (! videoReady())
    {
        if (! window->loaded)
            stateText = "NO VIDEO";
        else if (errorText.isNotEmpty() || playerFailed())
            stateText = "FAILED";
        else
            stateText = "LOADING";

        timecodeText = "--:--:--.---";
        frameText = {};
        repaint();
        return;
    }

    const auto t = window->currentVideoTime();
    const auto ms = (juce::int64) std::llround (t * 1000.0);
    // Splits whole milliseconds into fields: 3725500 gives 1 hour, 62 % 60 = 2 minutes, 3725 - 60
    // * 62 = 5 seconds and 500 ms, so "01:02:05.500".
    timecodeText = juce::String::formatted ("%02d:%02d:%02d.%03d", (int) (ms / 3600000), (int) ((ms / 60000) % 60),
                                            (int) (ms / 1000 - 60 * (ms / 60000)), (int) (ms % 1000));

    // Rounds to the nearest frame: at 0.04 s per frame, 1.03 s is 25.75 frames and shows as 26.
    const auto frame = (juce::int64) std::floor (t / window->frameDuration() + 0.5);
    frameText = "f " + juce::String (frame);

    const auto edge = window->sync.lastEdge;

    if (playerSeeking())
        stateText = "SEEKING";
    else if (edge == 1)
        stateText = "BEFORE START";
    else if (edge == 2)
        stateText = "PAST END";
    else
        stateText = {};

    // An unknown rate is shown as 30, the same fallback that currentVideoTime uses.
    infoLines.add (formatVideoRate (window->fps > 0.0 ? window->fps : 30.0) + " fps");

    const auto atRollStart = std::abs (window->anchorBeat) < 1e-6;
    infoLines.add ("video " + juce::String (window->anchorTime, 3) + " s plays at "
                   + (atRollStart ? juce::String ("the roll start") : "beat " + juce::String (window->anchorBeat, 2)));

    if (window->getClockLabel().isNotEmpty())
        infoLines.add ("clock: " + window->getClockLabel());

    if (window->isTraceEnabled())
    {
        const auto now = juce::Time::getMillisecondCounterHiRes() * 0.001;

        // The trace line is rebuilt at most four times a second; calls in between show the stored
        // one.
        if (now - lastTraceRefresh > 0.25)
        {
            lastTraceRefresh = now;
            traceLine = videoStatusTraceLine (window->syncTrace);
        }

        infoLines.add (traceLine);
    }

    repaint (timelineArea);
    repaint (infoArea);

    // Crossing an edge swaps the picture for a caption or back, which lies outside the two areas
    // repainted above.
    if (edge != seen.edge)
    {
        seen.edge = edge;
        repaint();
    }
}

} // namespace velmora::ui
