/*
 * Works out where the song ends and how many beats the roll's timeline spans, reading the
 * context's notes, metre, loop and viewport without changing them. The song-end queries are
 * computed afresh on each call and build on one another: the marker's beat feeds both the line's x
 * and the flag's. The timeline length is the costly part, so computeContentEndBeat gathers its
 * inputs into one value, compares that with the previous call's and redoes the arithmetic when
 * they differ. Two smaller caches, for the notes' end and for the setting, sit beneath it.
 */
#include "ui/roll/view/RollSongLength.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/scan/RollScan.h"
#include "ui/roll/view/RollHeaderMetrics.h"
#include "ui/roll/view/RollSnapping.h"
#include "ui/roll/view/RollViewport.h"

#include "engine/analysis/spectral/SpectralAnalyzer.h"
#include "engine/settings/AppSettings.h"
#include "processor/plugin/sides/RollHost.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

double RollSongLength::getSongLengthBeats() const noexcept
{
    // Loop markers set by hand end the song
    if (const auto loop = ctx.playback.getPatternLoop(); loop.endSetByHand && loop.handSetEnd > 0.0)
        return loop.handSetEnd;

    const double bar = ctx.snapping.getBeatsPerBar();

    if (ctx.document.notes.empty())
        return bar * 4.0;

    double latestEnd = 0.0;

    for (const auto& note : ctx.document.notes)
        latestEnd = std::max (latestEnd, note.start + note.length);

    // Rounds up to a bar line: in bars of 4 beats a last note ending at 9.5 gives 12, while one
    // ending exactly at 8 stays at 8.
    return std::ceil (latestEnd / bar) * bar;
}

bool RollSongLength::isSongBounded() const noexcept { return ctx.playback.isLoopOn(); }

bool RollSongLength::isSongEndExplicit() const noexcept { return ctx.playback.getPatternLoop().endSetByHand; }

bool RollSongLength::hasSongEndHandle() const noexcept { return isSongEndExplicit() || isSongBounded(); }

double RollSongLength::getSongEndBeat() const noexcept
{
    return isSongEndExplicit() ? ctx.playback.getPatternLoop().handSetEnd : -1.0;
}

double RollSongLength::getSongEndMarkerBeat() const noexcept
{
    // Without a hand-set end this is -1 and falls through to the notes; so does a hand-set end of
    // 0 or one that is not finite.
    if (const double end = getSongEndBeat(); end > 0.0 && std::isfinite (end))
        return end;

    const double bar = ctx.snapping.getBeatsPerBar();
    const double barBeats = std::isfinite (bar) && bar > 0.0 ? bar : 4.0;
    double latestEnd = 0.0;

    for (const auto& note : ctx.document.notes)
        if (const double end = note.start + note.length; std::isfinite (end))
            latestEnd = std::max (latestEnd, end);

    return ctx.document.notes.empty() ? barBeats * 4.0 : std::ceil (latestEnd / barBeats) * barBeats;
}

float RollSongLength::getSongEndLineX() const noexcept { return ctx.viewport.beatToX (getSongEndMarkerBeat()); }

float RollSongLength::getSongEndFlagX() const noexcept
{
    RollHeaderMetrics::SongEnd song;
    song.lengthSet = isSongEndExplicit();
    song.unbounded = ! isSongBounded();
    // Passed as it stands, even when the end was not set by hand; lengthSet tells the two cases
    // apart.
    song.lengthBeats = ctx.playback.getPatternLoop().handSetEnd;
    song.effectiveLengthBeats = getSongEndMarkerBeat();
    song.loopFlagStartBeat = ctx.playback.getLoopStart();
    song.numerator = ctx.snapping.getTimeSigNumerator();
    song.denominator = ctx.snapping.getTimeSigDenominator();
    return RollHeaderMetrics::songEndFlagX (ctx.viewport, song, ctx.document.notes);
}

bool RollSongLength::TimelineInputs::operator== (const TimelineInputs& o) const noexcept
{
    // Every field takes part, so a new input has to be added here too, or a change in it would
    // return the stale length. A NaN field never equals itself, which forces a fresh calculation.
    return notesVersion == o.notesVersion && notesData == o.notesData && noteCount == o.noteCount
           && scanEnd == o.scanEnd && position == o.position && beatsPerBar == o.beatsPerBar
           && timelineBeats == o.timelineBeats && highWater == o.highWater && zoomX == o.zoomX
           && scrollBeat == o.scrollBeat && autoExpand == o.autoExpand;
}

void RollSongLength::resetTimelineHighWater() noexcept
{
    timelineHighWater = 64;
    lastValid = false;
}

bool RollSongLength::readAutoExpand()
{
    const auto& settings = getAppSettings();
    const auto count = settings.getChangeCount();

    // The change count alone can't trigger the first read, because the stored count starts at 0
    // and might already match; settingsRead covers that.
    if (! settingsRead || count != settingsCount)
    {
        settingsRead = true;
        settingsCount = count;
        autoExpandTimeline = settings.getBool ("autoExpandTimeline");
    }

    return autoExpandTimeline;
}

double RollSongLength::notesEndOf (const TimelineInputs& in)
{
    // Cached apart from the full answer, so a moving playhead or a scroll doesn't walk all the
    // notes again. The data pointer is only compared, never read through.
    if (in.notesVersion != notesEndVersion || in.notesData != notesEndData || in.noteCount != notesEndCount)
    {
        double end = 0.0;

        for (const auto& n : ctx.document.notes)
            end = std::max (end, n.start + n.length);

        notesEnd = end;
        notesEndVersion = in.notesVersion;
        notesEndData = in.notesData;
        notesEndCount = in.noteCount;
    }

    return notesEnd;
}

double RollSongLength::scanLayersEnd() const
{
    const auto* list = scanSource != nullptr ? scanSource->getScanLayers() : nullptr;

    if (list == nullptr)
        return 0.0;

    // Runs on each call, before the cached length is tested. Hidden layers and layers without a
    // snapshot add nothing.
    double end = 0.0;

    for (const auto& layer : list->getLayers())
        if (layer.visible && layer.analyser != nullptr)
            if (const auto snapshot = layer.analyser->getSnapshot(); snapshot != nullptr)
                end = std::max (end, std::max (snapshot->sourceEndBeat, snapshot->lastFrameEndBeat));

    return end;
}

int RollSongLength::computeContentEndBeat()
{
    const auto& view = ctx.viewport;
    // The divisions by bpb below need it above zero; a zero, negative or NaN metre becomes 0.001.
    const double bpb = std::max (1.0e-3, ctx.snapping.getBeatsPerBar());

    TimelineInputs in;
    in.notesVersion = ctx.document.getVersion();
    in.notesData = ctx.document.notes.data();
    in.noteCount = ctx.document.notes.size();
    in.scanEnd = scanLayersEnd();
    in.beatsPerBar = bpb;
    in.timelineBeats = view.getTimelineBeats();
    in.zoomX = view.getZoomX();
    in.scrollBeat = view.getScrollBeat();
    in.autoExpand = readAutoExpand();
    in.highWater = timelineHighWater;

    // The playhead, or the stopped host's position, counts unless the pattern plays by its trigger
    if (auto* host = ctx.rollHost; host != nullptr && host->transport().getPlaybackMode() != 1)
    {
        // Host beats are shifted so that the start bar falls on beat 0: host beat 20 with start
        // bar 3 in 4/4 gives 20 - 4 * 2 = 12. A negative outcome loses to the 0.0 in the maximum
        // below.
        if (ctx.playback.isRunning())
            in.position = ctx.playback.getPlayheadBeat();
        else if (const double hostBeat = host->transport().getLastHostBeat(); hostBeat >= 0.0)
            in.position = hostBeat - bpb * (ctx.playback.getStartBar() - 1.0);
    }

    if (lastValid && in == lastInputs)
        return lastLength;

    double content = std::max ({ 0.0, notesEndOf (in), in.scanEnd, in.position });

    if (! std::isfinite (content))
        content = 0.0;

    // Bounds the content before bars are added, just as the final minimum keeps the result within
    // the range of int.
    content = std::min (content, 1.0e7);

    // The content plus 8 bars, raised to a whole bar; never less than 64 beats
    const double e = std::ceil (std::ceil ((std::ceil (8.0 * bpb) + std::ceil (content)) / bpb) * bpb);
    // In 4/4, content of 10 gives 32 + 10 = 42, raised to 44 and then to the floor of 64; content
    // of 41 gives 73, raised to 76. The outermost ceil matters for bars of 3.5 beats, where 21
    // bars make 73.5 and become 74.
    const double padded = std::max (64.0, e);

    // The view's right edge plus 4 beats, raised to a whole bar, capped at 1024 bars unless the content is longer
    const double base = ! in.autoExpand && in.timelineBeats > 0 ? (double) in.timelineBeats : padded;
    const float zoom = in.zoomX > 0.0f && std::isfinite (in.zoomX) ? in.zoomX : 1.0f;
    // A scroll never lies beyond the timeline (a broken one is taken as the nearest end)
    const float scroll = std::isfinite (in.scrollBeat) ? std::clamp (in.scrollBeat, (float) -base, (float) base) : 0.0f;
    const float rightEdge = std::ceil ((float) base / zoom + scroll);
    // With a base of 128, zoom 2 and scroll 64, the right edge is 128 and this yields 132 in 4/4.
    const double g = std::ceil (std::ceil (((double) rightEdge + 4.0) / bpb) * bpb);
    const double h = std::ceil (1024.0 * bpb);

    const double length = std::max ({ 64.0, e, std::min (g, std::max (e, h)) });
    int result = (int) std::min (length, 1.0e7);

    if (! in.autoExpand)
    {
        if (result > timelineHighWater)
            timelineHighWater = result;
        else
            result = timelineHighWater;
    }

    // Stored after the high water may have risen; with the old value the next identical call would
    // miss the cache.
    in.highWater = timelineHighWater;
    lastInputs = in;
    lastLength = result;
    lastValid = true;
    return result;
}

} // namespace velmora::ui
