/*
 * Plays scripted steps on the roll canvas: scrolling, zooming, made-up presses and drags, delete
 * pops, and a tour that looks for lasting changes in the picture. runScriptedViewStep takes a kind
 * and a frame number, and finishScriptedViewStep with the same kind clears up what the run left.
 * The press scripts share pressedTarget and targetPos, both set through pickScriptTarget. The tour
 * must begin at frame 0, where it builds its probes and stores a baseline; later frames compare a
 * new render with that baseline and may then run a probe. Tiles that stay different end up in
 * checkLog.
 */
#include "ui/roll/extensions/RollScriptedRun.h"

#include "engine/settings/AppFolders.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/paint/RollCanvasLayers.h"
#include "ui/roll/paint/RollDeletePopAnimation.h"
#include "ui/roll/paint/RollPaintFrames.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/view/RollHeader.h"
#include "ui/roll/view/RollHitTest.h"
#include "ui/roll/view/RollSongLength.h"
#include "ui/roll/view/RollViewZoom.h"
#include "ui/roll/view/RollViewport.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr int scriptTileSide = 16;
constexpr int scriptDifferingPixels = 6; ///< a tile with this many differing pixels has changed
// A colour channel has to differ by more than this, out of 255; a difference of exactly 32 still
// counts as equal.
constexpr int scriptChannelTolerance = 32;
constexpr int scriptStaleChecks = 3; ///< checks in a row a tile stays changed before it is logged
// Counted per tour; later records are still logged, but without a picture.
constexpr int scriptMaxSnapshots = 16;
// Pixels left out on either side of a playhead position, so the band is 56 px wide.
constexpr float scriptSkipBand = 28.0f;
// Each of these notes adds 14 steps, so at most 84 probes.
constexpr int scriptMaxLfoNotes = 6;
// Each of these notes adds four probes, so at most 32.
constexpr int scriptMaxHoverNotes = 8;

double scriptNowMs() noexcept { return juce::Time::getMillisecondCounterHiRes(); }

/** +1 while frame / 90 is even, -1 while odd: a long run swings back and forth instead of drifting. */
float scriptDirection (int frame) noexcept { return ((frame / 90) % 2 == 0) ? 1.0f : -1.0f; }

// The second factor is 1 / 1.015, so 90 steps in, about 3.8 times, are undone by 90 steps out
// unless a zoom limit is met.
float scriptZoomFactor (int frame) noexcept { return ((frame / 90) % 2 == 0) ? 1.015f : 0.9852217f; }

bool scriptPixelDiffers (const juce::PixelARGB& a, const juce::PixelARGB& b) noexcept
{
    // The alpha channel is not compared.
    return std::abs ((int) a.getRed() - (int) b.getRed()) > scriptChannelTolerance
           || std::abs ((int) a.getGreen() - (int) b.getGreen()) > scriptChannelTolerance
           || std::abs ((int) a.getBlue() - (int) b.getBlue()) > scriptChannelTolerance;
}

/** The pixels of a tile that differ between two ARGB images of one size, counted up to scriptDifferingPixels. */
int scriptCountDiffering (const juce::Image::BitmapData& now, const juce::Image::BitmapData& before,
                          juce::Rectangle<int> tile)
{
    int count = 0;

    for (int y = tile.getY(); y < tile.getBottom(); ++y)
    {
        // A row is read as consecutive PixelARGB values, so both images must be ARGB. The pointer
        // already starts at the tile's left edge, hence x from 0 below.
        const auto* a = reinterpret_cast<const juce::PixelARGB*> (now.getPixelPointer (tile.getX(), y));
        const auto* b = reinterpret_cast<const juce::PixelARGB*> (before.getPixelPointer (tile.getX(), y));

        for (int x = 0; x < tile.getWidth(); ++x)
            if (scriptPixelDiffers (a[x], b[x]) && ++count >= scriptDifferingPixels)
                return count;
    }

    return count;
}

// Read by the same index as scriptLfoStepCodes, so the two lists must keep the same length and
// order.
const char* const scriptLfoStepNames[] = {
    "centre view",         "click note (select)",        "release",          "hover amber rail",
    "off rail (above)",    "off rail (empty grid)",      "hover rail again", "off rail (above) again",
    "hover depth handle",  "press handle (arm)",         "release handle",   "hover rail (armed)",
    "hover rail left end", "off rail (empty grid) again"
};
// Codes for runLfoProbeStep. Some come up again, such as 3 and 5, to repeat a move after other
// steps have changed the state.
constexpr int scriptLfoStepCodes[] = { 0, 1, 2, 3, 4, 5, 3, 4, 6, 7, 8, 3, 9, 5 };
} // namespace

//==============================================================================
RollScriptedRun::RollScriptedRun (const RollContext& context, RollViewport& view, juce::Component& canvasComponent,
                                  const RollHitTest& hitTest, const RollSongLength& songLength,
                                  RollPaintFrames& paintFrames, RollDeletePopAnimation& deletePops) noexcept
    : ctx (context)
    , viewport (view)
    , component (canvasComponent)
    , hits (hitTest)
    , song (songLength)
    , frames (paintFrames)
    , pops (deletePops)
{
}

RollScriptedRun::~RollScriptedRun() = default;

// Names the folder without creating it; writeSnapshot does that when there is a picture to write.
juce::File RollScriptedRun::snapshotFolder()
{
    return getSettingsFolder().getChildFile ("AgentPreviews").getChildFile ("snapshots");
}

//==============================================================================
juce::MouseEvent RollScriptedRun::makeEvent (juce::Point<float> point, bool leftButton, bool dragged) const
{
    auto& desktop = juce::Desktop::getInstance();
    auto source = desktop.getMainMouseSource();

    // Takes the first pointer that is not dragging, which keeps the script apart from a drag the
    // user has under way. The main source is the fallback.
    for (int i = 0; i < desktop.getNumMouseSources(); ++i)
        if (auto* candidate = desktop.getMouseSource (i); candidate != nullptr && ! candidate->isDragging())
        {
            source = *candidate;
            break;
        }

    const auto now = juce::Time::getCurrentTime();
    const auto mods = leftButton ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys();
    // The press position and time are the event's own, so a handler that asks the event for its
    // drag distance gets 0 and has to remember the press itself.
    return juce::MouseEvent (source, point, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component, now, point, now,
                             1, dragged);
}

// Calls the canvas's handler directly, past JUCE's own dispatch, so children lying on top and
// mouse listeners get nothing. dragTo and releaseAt work the same way.
void RollScriptedRun::pressAt (juce::Point<float> point) { component.mouseDown (makeEvent (point, true, false)); }

void RollScriptedRun::dragTo (juce::Point<float> point) { component.mouseDrag (makeEvent (point, true, true)); }

// Sent without a button modifier, so the handler cannot tell from the event which button went up.
void RollScriptedRun::releaseAt (juce::Point<float> point) { component.mouseUp (makeEvent (point, false, true)); }

void RollScriptedRun::sendProbeMouseEvent (juce::Point<float> point, int kind)
{
    // Kept so that a record in checkLog can name the last probe position.
    probeMouse = point;

    if (kind == 0)
        component.mouseMove (makeEvent (point, false, false));
    else if (kind == 1)
        component.mouseDown (makeEvent (point, true, false));
    else
        component.mouseUp (makeEvent (point, false, false));
}

//==============================================================================
int RollScriptedRun::pickScriptTarget (int index)
{
    // Collects the notes a press would hit and takes one by index, wrapping round: with 5
    // candidates, index 7 gives the third. Returns its id and leaves its point in targetPos; a
    // result of -1 leaves targetPos as it was.
    const auto& view = viewport;
    const auto area = view.getNoteArea().reduced (8.0f);
    const float rowHeight = view.getRowHeight();
    std::vector<std::pair<int, juce::Point<float>>> candidates;

    for (const auto& note : ctx.document.notes)
    {
        if (note.ghosted)
            continue;

        const float left = view.beatToX (note.start);
        const float width = (float) note.length * view.getPixelsPerBeat();
        // 30 % into the note but at most 12 px: a width of 20 gives 6, a width of 100 gives 12.
        const juce::Point<float> point { left + std::min (0.3f * width, 12.0f),
                                         view.noteNumberToY (note.pitch) + rowHeight * 0.5f };

        // The hit test has to name this very note, so one that is covered at this point is
        // dropped.
        if (width > 6.0f && area.contains (point) && hits.noteIndexAt (point.x, point.y) == note.id)
            candidates.emplace_back (note.id, point);
    }

    if (candidates.empty())
        return -1;

    // The list depends on the present view, so the same index can mean another note after a
    // scroll.
    const auto& picked = candidates[(size_t) (std::abs (index) % (int) candidates.size())];
    targetPos = picked.second;
    return picked.first;
}

//==============================================================================
void RollScriptedRun::runScriptedViewStep (int kind, int frame)
{
    // Kinds 4 and 6 can leave a press held between frames, 5 leaves pops and 7 the tour's state,
    // so these need finishScriptedViewStep at the end.
    switch (kind)
    {
        case 0:
        case 1:
        case 2:
        case 3:
            stepView (kind, frame);
            break;
        case 4:
            stepHeldDrag (frame);
            break;
        case 5:
            stepPops (frame);
            break;
        case 6:
            stepPressDrag (frame);
            break;
        case 7:
            stepTour (frame);
            break;
        default:
            break;
    }
}

void RollScriptedRun::stepView (int kind, int frame)
{
    auto& view = viewport;
    const auto area = view.getNoteArea();

    if (kind == 0)
    {
        // With a timeline of 0 beats the step below would be 0 as well, so the length is taken
        // from the song, rounded up and at least 1.
        if (view.getTimelineBeats() <= 0)
            view.setTimelineBeats (std::max (1, (int) std::ceil (song.getSongLengthBeats())));

        // Moves by 0.8 % of the timeline length over the zoom: 64 beats at zoom 2 give 32 * 0.008
        // = 0.256 beats. The 0.01 guards the division.
        view.setScrollBeat (view.getScrollBeat()
                            + (float) view.getTimelineBeats() / std::max (view.getZoomX(), 0.01f)
                                  * scriptDirection (frame) * 0.008f);
    }
    else if (kind == 1)
    {
        // The same share for rows: 128 rows at zoom 4 give 32 * 0.008 = 0.256 rows per frame.
        view.setScrollRow (view.clampVerticalScroll (view.getScrollRow()
                                                     + scriptDirection (frame) * 0.008f * 128.0f / view.getZoomY()));
    }
    else if (kind == 2)
    {
        zoomHorizontalAt (view, component.getWidth(), song.getSongLengthBeats(), area.getCentreX(),
                          scriptZoomFactor (frame));
    }
    else
    {
        zoomVerticalAt (view, component.getHeight(), area.getCentreY(), scriptZoomFactor (frame));
    }

    ctx.services.repaintCanvas();
}

void RollScriptedRun::stepHeldDrag (int frame)
{
    // The first call presses and returns, so dragging starts with the next one. While no note can
    // be pressed, later calls try again.
    if (pressedTarget < 0)
    {
        pressedTarget = pickScriptTarget (0);

        if (pressedTarget >= 0)
            pressAt (targetPos);

        return;
    }

    // x swings once in 120 frames and y once in 240. Frame 30 is 40 px to the right and about 2.1
    // rows down, measured from the press and not from the last drag.
    const float a = (float) frame * juce::MathConstants<float>::twoPi / 120.0f;
    dragTo ({ targetPos.x + 40.0f * std::sin (a), targetPos.y + 3.0f * viewport.getRowHeight() * std::sin (a / 2.0f) });
}

void RollScriptedRun::stepPops (int frame)
{
    if (frame % 8 != 0)
        return;

    // Each burst uses three new indices: frame 16 gives e = 2 and asks for 6, 7 and 8.
    const int e = frame / 8;
    std::vector<int> ids;

    // Indices wrap when there are few notes: with two candidates, 3, 4 and 5 pick 1, 0 and 1. The
    // search drops the repeat, so an id is passed once per burst.
    for (int i = 0; i < 3; ++i)
        if (const int id = pickScriptTarget (3 * e + i); id >= 0 && std::find (ids.begin(), ids.end(), id) == ids.end())
            ids.push_back (id);

    if (! ids.empty())
        ctx.services.spawnDeletePops (ids);
}

void RollScriptedRun::stepPressDrag (int frame)
{
    // A cycle of 80 frames: press at 0, drag from 1 to 47, release at 48, then rest until 79.
    const int f = frame % 80;

    if (f == 0)
    {
        // A press still held from an earlier cycle ends before the next one begins
        if (pressedTarget >= 0)
            releaseAt (targetPos);

        // Picking overwrites targetPos, so the old press had to be released before this.
        pressedTarget = pickScriptTarget (frame / 80);

        if (pressedTarget >= 0)
        {
            // Taken before the handler runs, so the handler's own time lies after the stamp.
            pressTimes.push_back (scriptNowMs());
            pressAt (targetPos);
        }

        return;
    }

    // Without a press, the drags and the release are left out until the next cycle begins.
    if (pressedTarget < 0)
        return;

    if (f < 48)
    {
        // Half a sine wave, out and back: f = 24 is furthest, 60 px right and 2 rows down. At f =
        // 48 the offset would be 0, which is where the release goes.
        const float s = std::sin (juce::MathConstants<float>::pi * (float) f / 48.0f);
        dragTo ({ targetPos.x + 60.0f * s, targetPos.y + 2.0f * viewport.getRowHeight() * s });
    }
    else if (f == 48)
    {
        releaseAt (targetPos);
        pressedTarget = -1;
    }
}

void RollScriptedRun::stepTour (int frame)
{
    if (frame == 0)
    {
        buildProbeTour();
        return;
    }

    // Checked before a new label is set, so a finding still belongs to the earlier probe. An
    // action at frame 24 is judged by the checks of frames 25 to 32, enough for the three in a row
    // that logging takes.
    checkStalePaint();

    // Frame 24 runs probes[3]. Past the end of the list the checks go on under the last label.
    if (frame % 8 == 0)
        if (const auto number = (size_t) (frame / 8); number < probes.size())
        {
            probeLabel = probes[number].label;

            if (probes[number].action != nullptr)
                probes[number].action();
        }
}

//==============================================================================
void RollScriptedRun::addHoverProbe (const juce::String& label, juce::Point<float> point)
{
    // The point is fixed when the probe is added and does not follow a note that is scrolled
    // later.
    probes.push_back ({ label, point, [this, point] { sendProbeMouseEvent (point, 0); } });
}

void RollScriptedRun::addNoteProbes (const juce::Rectangle<float>& inner)
{
    const auto& view = viewport;
    const float rowHeight = view.getRowHeight();
    int lfoNotes = 0, hoverNotes = 0;

    for (const auto& note : ctx.document.notes)
    {
        if (note.ghosted)
            continue;

        const juce::String name = "note " + juce::String (note.id);

        // An LFO note beyond the limit falls through and can still get hover probes.
        if (! note.lfos.empty() && lfoNotes < scriptMaxLfoNotes)
        {
            ++lfoNotes;

            for (size_t i = 0; i < std::size (scriptLfoStepCodes); ++i)
            {
                // The id is captured, not the note or its position: code 0 scrolls the view, so
                // runLfoProbeStep finds and measures the note again at each step.
                const int id = note.id, code = scriptLfoStepCodes[i];
                probes.push_back (
                    { name + " lfo: " + scriptLfoStepNames[i], {}, [this, id, code] { runLfoProbeStep (id, code); } });
            }

            continue;
        }

        if (hoverNotes >= scriptMaxHoverNotes)
            continue;

        const float x0 = view.beatToX (note.start);
        const float x1 = x0 + (float) note.length * view.getPixelsPerBeat();
        const float yc = view.noteNumberToY (note.pitch) + rowHeight * 0.5f;
        const juce::Point<float> body { x0 + std::min (0.3f * (x1 - x0), 12.0f), yc };

        // A note hidden under another one at its probe point gets no hover probes
        if (! inner.contains (body) || x1 - x0 < 8.0f || hits.noteIndexAt (body.x, body.y) != note.id)
            continue;

        ++hoverNotes;
        addHoverProbe (name + ": hover body", body);
        // Both edges are probed 2 px inside the note, and the last point lies two and a half rows
        // above its centre.
        addHoverProbe (name + ": hover right edge", { x1 - 2.0f, yc });
        addHoverProbe (name + ": hover left edge", { x0 + 2.0f, yc });
        addHoverProbe (name + ": hover empty above", { body.x, yc - 2.5f * rowHeight });
    }
}

void RollScriptedRun::buildProbeTour()
{
    probes.clear();
    // endTour leaves this log alone, so the findings can be read until the next tour empties it
    // here.
    checkLog.clear();
    snapshotCount = 0;
    probeLabel = {};
    baseline = {};
    tileCounts.clear();

    const auto& view = viewport;
    const auto area = view.getNoteArea();
    labelPrefix = "grid " + area.toString() + ": ";

    auto inner = area.reduced (10.0f);
    inner.setSize (std::max (0.0f, inner.getWidth()), std::max (0.0f, inner.getHeight()));

    addNoteProbes (inner);

    // Six points on a diagonal, from 10 % across and 15 % down to 90 % across and 80 % down.
    for (int i = 0; i < 6; ++i)
        addHoverProbe ("grid point " + juce::String (i),
                       { inner.getX() + (0.1f + 0.16f * (float) i) * inner.getWidth(),
                         inner.getY() + (0.15f + 0.13f * (float) i) * inner.getHeight() });

    addHoverProbe ("piano keys", { (float) view.getKeyWidth() * 0.5f, inner.getCentreY() });
    addHoverProbe ("ruler", { inner.getCentreX(), area.getY() - 6.0f });
    addHoverProbe ("grid centre", inner.getCentre());

    // The capture keeps the playhead's x of every frame painted from now on: the positions the check skips
    frames.captureImage =
        juce::Image (juce::Image::ARGB, std::max (1, component.getWidth()), std::max (1, component.getHeight()), true);
    frames.captureArmed = true;
    frames.capturePlayheadXs.clear();

    runActive = true;
    // The baseline was emptied above, so this first check stores its render and compares nothing.
    checkStalePaint();
}

//==============================================================================
void RollScriptedRun::checkStalePaint()
{
    if (component.getWidth() <= 0 || component.getHeight() <= 0)
        return;

    juce::Image render (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);

    {
        juce::Graphics g (render);
        // Raised for this block only; the setter puts the old value back at its end.
        const juce::ScopedValueSetter<bool> forCheck (frames.paintRecursing, true);

        // The layers under the keys: the roll's own paint, then its header and the canvas layers over the header
        component.paint (g);

        // A component's own paint does not draw its children, so the two wanted kinds are picked
        // by type. Other children are missing from the render.
        for (auto* child : component.getChildren())
            if (dynamic_cast<RollHeader*> (child) != nullptr || dynamic_cast<RollCanvasLayers*> (child) != nullptr)
                child->paint (g);
    }

    const bool playing = ctx.playback.isRunning();
    std::vector<int> skipXs;
    // The swap takes the positions and leaves an empty list, so a check gets those gathered since
    // the last one.
    skipXs.swap (frames.capturePlayheadXs);

    if (playing)
        skipXs.push_back ((int) std::lround (viewport.beatToX (ctx.playback.getPlayheadBeat())));

    compareWithBaseline (render, skipXs, playing);
}

void RollScriptedRun::compareWithBaseline (const juce::Image& render, const std::vector<int>& skipXs, bool playing)
{
    if (! render.isValid())
        return;

    const int width = render.getWidth(), height = render.getHeight();

    // At the start of a tour, or after a resize, there is nothing of equal size to compare with.
    // The render becomes the baseline and all counts start at 0.
    if (! baseline.isValid() || baseline.getBounds() != render.getBounds())
    {
        // The copy has its own pixels, so later drawing on the render cannot change the baseline.
        baseline = render.convertedToFormat (juce::Image::ARGB).createCopy();
        // Rounded up so that a cut tile at the edge counts: 100 px need 7 tiles, the last one 4 px
        // wide.
        tilesAcross = (width + scriptTileSide - 1) / scriptTileSide;
        tilesDown = (height + scriptTileSide - 1) / scriptTileSide;
        tileCounts.assign ((size_t) (tilesAcross * tilesDown), 0);
        return;
    }

    // Both are read as ARGB pixels
    const auto current =
        render.getFormat() == juce::Image::ARGB ? render : render.convertedToFormat (juce::Image::ARGB);
    const juce::Image::BitmapData now (current, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData before (baseline, juce::Image::BitmapData::readOnly);
    const auto& view = viewport;
    const float canvasTop = view.getNoteArea().getY();
    const int keyEdge = view.getKeyWidth() + 8;
    juce::Rectangle<int> stale;

    for (int ty = 0; ty < tilesDown; ++ty)
    {
        for (int tx = 0; tx < tilesAcross; ++tx)
        {
            const auto tile =
                juce::Rectangle<int> (tx * scriptTileSide, ty * scriptTileSide, scriptTileSide, scriptTileSide)
                    .getIntersection ({ 0, 0, width, height });
            auto& counter = tileCounts[(size_t) (ty * tilesAcross + tx)];

            bool leftOut = false;

            if (playing)
            {
                // During playback, tiles that begin in the key column or the 8 px after it, or
                // that end above the note area, do not count.
                leftOut = tile.getX() < keyEdge || (float) tile.getBottom() <= canvasTop;

                // Drops tiles that touch the band around a position: with one at x = 200, the five
                // tiles that start at 160 to 224 are left out.
                for (const int skip : skipXs)
                    leftOut = leftOut
                              || ((float) tile.getRight() > (float) skip - scriptSkipBand
                                  && (float) tile.getX() < (float) skip + scriptSkipBand);
            }

            if (leftOut || scriptCountDiffering (now, before, tile) < scriptDifferingPixels)
            {
                // One check without a difference breaks the row, so short changes are not logged.
                counter = 0;
                continue;
            }

            if (counter < 255)
                ++counter;

            // Tests for equality so that a lasting change is logged once, and again only after its
            // count has gone back to 0. Tiles found in the same check share one enclosing
            // rectangle.
            if (counter == scriptStaleChecks)
                stale = stale.isEmpty() ? tile : stale.getUnion (tile);
        }
    }

    if (stale.isEmpty())
        return;

    // The object is reference-counted and gets its owner with the juce::var on the last line. A
    // return added before that would leak it.
    auto* record = new juce::DynamicObject();
    record->setProperty ("where", probeLabel);
    record->setProperty ("mouse", juce::String (juce::roundToInt (probeMouse.x)) + ","
                                      + juce::String (juce::roundToInt (probeMouse.y)));
    record->setProperty ("rect", juce::String (stale.getX()) + "," + juce::String (stale.getY()) + " "
                                     + juce::String (stale.getWidth()) + "x" + juce::String (stale.getHeight()));

    if (snapshotCount < scriptMaxSnapshots)
        writeSnapshot (stale, render, *record);

    checkLog.add (juce::var (record));
}

void RollScriptedRun::writeSnapshot (const juce::Rectangle<int>& stale, const juce::Image& render,
                                     juce::DynamicObject& record)
{
    // 24 px of surroundings are added, cut at the edges of the render.
    const auto crop = stale.expanded (24).getIntersection (render.getBounds());
    // The number goes up even if writing fails below, so the limit counts attempts. A new tour
    // starts at 0 and uses the same names again.
    const auto file = snapshotFolder().getChildFile ("stale-" + juce::String (snapshotCount++) + ".png");
    record.setProperty ("shot", file.getFullPathName());

    // Baseline on the left, new render on the right, 6 px of fill colour between them. The image
    // is not cleared on creation, so the fill has to come first.
    juce::Image shot (juce::Image::ARGB, 2 * crop.getWidth() + 6, crop.getHeight(), false);
    {
        juce::Graphics g (shot);
        g.fillAll (juce::Colour (0xffff00ff));
        g.drawImageAt (baseline.getClippedImage (crop), 0, 0);
        g.drawImageAt (render.getClippedImage (crop), crop.getWidth() + 6, 0);
    }

    // Written beside the file and moved over it, so a failed write keeps the earlier snapshot; a snapshot that
    // cannot be written is skipped and its record keeps the path
    if (! file.getParentDirectory().createDirectory())
        return;

    // Deletes its file when it goes out of scope, so the early returns below leave no partial
    // file.
    juce::TemporaryFile temporary (file);

    {
        // The block closes the stream before the move, since some platforms refuse to move an open
        // file.
        juce::FileOutputStream out (temporary.getFile(), 16384);

        if (! out.openedOk())
            return;

        juce::PNGImageFormat png;

        if (! png.writeImageToStream (shot, out))
            return;

        // Writes out the buffered bytes, so that a full disk shows in the status before the
        // earlier snapshot is replaced.
        out.flush();

        if (out.getStatus().failed())
            return;
    }

    temporary.overwriteTargetFileWithTemporary();
}

//==============================================================================
void RollScriptedRun::runLfoProbeStep (int noteId, int code)
{
    // Positions are measured from the present view at each step. A note that is gone, has no LFO
    // left or gives no handle turns the step into nothing.
    const auto* note = ctx.document.findWorkingNote (noteId);

    if (note == nullptr || note->lfos.empty())
        return;

    auto& view = viewport;
    float hx = 0.0f, top = 0.0f, bottom = 0.0f;

    if (! hits.lfoDepthHandle (view, *note, 0, hx, top, bottom))
        return;

    const juce::Point<float> handle { hx, (top + bottom) * 0.5f };
    const auto area = view.getNoteArea();

    if (code == 0)
    {
        // Brings the handle to the middle across and 80 px above the middle down, as far as the
        // scroll limits allow. The point for code 5, 150 px below the middle, then lies 230 px
        // under the handle.
        view.setScrollBeat (std::max (
            0.0f, view.getScrollBeat() + (handle.x - area.getCentreX()) / std::max (view.getPixelsPerBeat(), 1.0f)));
        view.setScrollRow (view.clampVerticalScroll (
            view.getScrollRow() + (handle.y + 80.0f - area.getCentreY()) / std::max (view.getRowHeight(), 1.0f)));
        ctx.document.syncNotesFromStore();
        ctx.services.repaintCanvas();
        return;
    }

    // A point of the note's body: the first of the columns across it where the hit test finds the note
    const float left = view.beatToX (note->start);
    const float width = (float) note->length * view.getPixelsPerBeat();
    const float rowCentre = view.noteNumberToY (note->pitch) + view.getRowHeight() * 0.5f;
    auto bodyPoint = handle;
    bool found = false;

    // Tries 23 columns inside the note and 81 heights in each, up to 80 px from the row's centre,
    // because a bent curve can leave its row. Without a hit the point stays on the handle. Codes 1
    // and 2 use it.
    for (int i = 1; i < 24 && ! found; ++i)
    {
        const float x = left + width * (float) i / 24.0f;

        for (float y = rowCentre - 80.0f; y <= rowCentre + 80.0f && ! found; y += 2.0f)
            if (hits.noteIndexAt (x, y) == noteId)
            {
                bodyPoint = { x, y };
                found = true;
            }
    }

    float railStart = 0.0f, railEnd = 0.0f, railY = handle.y;
    hits.lfoRail (view, *note, 0, railStart, railEnd, railY);
    // Half way between the handle and the rail's end, so the pointer is on the rail but clear of
    // the handle.
    const float middle = (railEnd + handle.x) * 0.5f;

    switch (code)
    {
        case 1:
            // Press and release are separate steps, eight frames apart in the tour, so the checks
            // between them see the pressed state. Codes 7 and 8 do the same on the handle.
            sendProbeMouseEvent (bodyPoint, 1);
            break;
        case 2:
            sendProbeMouseEvent (bodyPoint, 2);
            break;
        case 3:
            sendProbeMouseEvent ({ middle, railY }, 0);
            break;
        case 4:
            sendProbeMouseEvent ({ middle, railY - 40.0f }, 0);
            break;
        case 5:
            sendProbeMouseEvent ({ area.getCentreX(), area.getCentreY() + 150.0f }, 0);
            break;
        case 6:
            sendProbeMouseEvent (handle, 0);
            break;
        case 7:
            sendProbeMouseEvent (handle, 1);
            break;
        case 8:
            sendProbeMouseEvent (handle, 2);
            break;
        case 9:
            sendProbeMouseEvent ({ handle.x + 4.0f, railY }, 0);
            break;
        default:
            break;
    }
}

//==============================================================================
void RollScriptedRun::endTour()
{
    // Frees the two canvas-sized images and the probes with their captured actions, and stops the
    // capture. checkLog and the snapshot files stay as the tour's result.
    runActive = false;
    frames.captureArmed = false;
    frames.captureImage = {};
    frames.capturePlayheadXs.clear();
    baseline = {};
    tileCounts.clear();
    tilesAcross = tilesDown = 0;
    probes.clear();
    pressTimes.clear();
}

void RollScriptedRun::finishScriptedViewStep (int kind)
{
    if (kind == 7)
    {
        endTour();
        return;
    }

    if (kind == 4 || kind == 6)
    {
        // A run can stop in the middle of a drag, and without this release the canvas would never
        // get the end of it. targetPos is still the point of that press, as no new target is
        // picked while one is held.
        if (pressedTarget >= 0)
            releaseAt (targetPos);

        pressedTarget = -1;
        return;
    }

    // Kinds 0 to 3 hold nothing, so nothing is cleared up for them and the view stays where it was
    // moved.
    if (kind == 5)
        pops.clearDeletePops();
}

} // namespace velmora::ui
