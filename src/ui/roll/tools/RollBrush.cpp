/*
 * Turns mouse drags into note or curve edits in two steps: points are collected while the button
 * is down, then shaped and written to the store when the stroke finishes. A pitch stroke gathers
 * (beat, pitch) pairs in the shared strip press record, and a lane stroke gathers (beat, value)
 * pairs in this object. Both finishing methods copy the points and clear the stroke state before
 * any early return, so a stroke that writes nothing still ends. The store is changed inside an
 * edit that must be committed, and the working copy is synced from the store afterwards. The
 * previews read the same points back through the viewport.
 */
#include "ui/roll/tools/RollBrush.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "model/notes/curves/CurveEval.h"
#include "model/notes/curves/LfoRender.h"
#include "model/notes/sequence/NoteEdits.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/playback/RollPreviews.h"
#include "ui/roll/pointer/RollCanvasPresses.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/pointer/RollStripPress.h"
#include "ui/roll/view/RollHeaderChrome.h"
#include "ui/roll/view/RollKeyScale.h"
#include "ui/roll/view/RollRowSettings.h"
#include "ui/roll/view/RollViewport.h"
#include "ui/widgets/NoteStyle.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// MIDI status bytes: the high half names the message (0xe pitch bend, 0x8 note-off) and the low
// half is the zero-based channel, so 0xf is channel 16.
constexpr std::uint8_t brushChannelBend = 0xef, brushChannelOff = 0x8f;

// The floor of one pixel per beat rules out a division by zero and keeps the result at one beat or
// less; at 100 pixels per beat it is 0.01.
double beatsPerPixelOf (const RollViewport& view) noexcept
{
    return 1.0 / std::max ((double) view.getPixelsPerBeat(), 1.0);
}

std::uint32_t mixColours (std::uint32_t a, std::uint32_t b) noexcept
{
    return juce::Colour (a).interpolatedWith (juce::Colour (b), 0.5f).getARGB();
}
} // namespace

RollBrush::RollBrush (const RollContext& context, RollGesture& gestureState, RollPreviews& previewVoices,
                      const RollHeaderChrome& rows, RollStripPress& strip) noexcept
    : ctx (context)
    , gesture (gestureState)
    , previews (previewVoices)
    , headerChrome (rows)
    , stripPress (strip)
{
}

double RollBrush::simplifySetting()
{
    // The finite check has to come before the clamp, because std::clamp hands a NaN straight back.
    const double s = getAppSettings().getDouble ("brushSimplify");
    return std::isfinite (s) ? std::clamp (s, 0.05, 1.0) : 0.3;
}

// Takes the row under y, then adds the distance from that row's centre converted to semitones, so
// the middle of a row is the exact semitone and its edges are fractions. The preview makes the
// reverse trip with pitchSpanToHeight, so the two must keep the same centre. x plays no part.
double RollBrush::pitchAt (float x, float y) const
{
    juce::ignoreUnused (x);
    const int row = ctx.viewport.yToNoteNumber (y);
    return row
           + ctx.viewport.heightToPitchSpan ((double) row,
                                             y - ctx.viewport.noteNumberToY (row) - ctx.viewport.getRowHeight() * 0.5f);
}

//==============================================================================
bool RollBrush::drag (const juce::MouseEvent& e)
{
    // A press on the panel keeps its drag (the title row moves the panel, the slider sets the simplify)
    if (panel.drag (e.position))
    {
        ctx.services.repaintCanvas();
        return true;
    }

    // A pitch stroke is looked at before the armed lane stroke, so while one runs no lane stroke
    // can begin.
    if (stripPress.brushStroke)
    {
        // The lock is read anew from each event, so it can be switched on and off in the middle of
        // a stroke.
        addPitchStrokePoint (e.position.x, e.position.y, e.mods.isRightButtonDown() || e.mods.isShiftDown());
        return true;
    }

    // A lane press only arms the gesture; the stroke starts here on the first drag, from the
    // press's first recorded point or, without one, from the mouse-down position. The gesture
    // stays armed until finishLaneStroke() resets it, and laneActive keeps later drags from
    // starting the stroke over.
    const auto& armed = gesture.laneStroke();

    if (armed.active && ! laneActive)
        beginLaneStroke (armed.points.empty() ? e.mouseDownPosition.x : armed.points.front().x,
                         armed.points.empty() ? e.mouseDownPosition.y : armed.points.front().y, armed.mode,
                         armed.laneId, armed.area);

    // Not an else: the drag that starts a lane stroke also adds its own position, so the stroke
    // can reach the two points it needs with a single drag event.
    if (laneActive)
    {
        addLaneStrokePoint (e.position.x, e.position.y);
        return true;
    }

    return false;
}

bool RollBrush::release (const juce::MouseEvent& e)
{
    if (! stripPress.brushStroke)
        return false;

    // A right-button release alone does not end the stroke
    if (e.mods.isRightButtonDown() && ! e.mods.isLeftButtonDown())
        return false;

    // A negative auditionNote means nothing is sounding. The note-off needs the number, so the
    // field is reset last.
    if (previews.auditionNote >= 0)
    {
        // The note-off goes through the processor's release queue, which never drops one
        previews.sendPreviewMidi (brushChannelOff, (std::uint8_t) previews.auditionNote, 0);
        // Centres the bend again for whatever next sounds on this channel: 0x40 as the high seven
        // bits gives 64 * 128 = 8192, the middle of the 14-bit range.
        previews.sendPreviewMidi (brushChannelBend, 0x00, 0x40);
        previews.auditionNote = -1;
    }

    finishPitchStroke();
    return true;
}

//==============================================================================
void RollBrush::addPitchStrokePoint (float x, float y, bool lockPitch)
{
    if (! std::isfinite (x) || ! std::isfinite (y))
        return;

    auto& points = stripPress.brushPoints;
    const double beat = ctx.viewport.xToBeat (x);
    double pitch = pitchAt (x, y);

    // The lock rounds the last stored pitch and ignores the pointer's height: after 60.4 it holds
    // 60, after 60.6 it holds 61. The first point of a stroke has nothing to lock to and keeps the
    // pointer's pitch.
    if (lockPitch && ! points.empty())
        pitch = std::round (points.back().second);

    if (! std::isfinite (beat) || ! std::isfinite (pitch))
        return;

    // A point is dropped only when it is near the last stored one in both beat and pitch. As the
    // comparison is with the stored point and not the last pointer position, a slow movement still
    // adds up until it is recorded.
    const bool close = ! points.empty() && std::abs (beat - points.back().first) < 0.01
                       && std::abs (pitch - points.back().second) < 0.05;

    if (! close)
        points.emplace_back (beat, pitch);

    // Sent for dropped points too, so the sound follows moves too small to be stored.
    if (previews.auditionNote >= 0)
    {
        // The bend is 14 bits around 8192 and goes out as two 7-bit halves, low first. With 4096
        // units per semitone, one semitone up gives 12288, sent as 0 and 96; two semitones up
        // would be 16384 and is held at 16383. Without the limit the masks would wrap it to the
        // lowest bend.
        const int bend = juce::jlimit (
            0, 16383, 8192 + (int) std::lround (ctx.getBendUnitsPerSemitone() * (pitch - previews.auditionNote)));
        previews.sendPreviewMidi (brushChannelBend, (std::uint8_t) (bend & 0x7f), (std::uint8_t) ((bend >> 7) & 0x7f));
    }

    ctx.services.repaintCanvas();
}

std::vector<int> RollBrush::finishPitchStroke()
{
    // This must be a copy: the record is cleared on the next line, while the shaping below still
    // needs the points.
    const auto points = stripPress.brushPoints;
    stripPress.brushPoints.clear();
    stripPress.brushStroke = false;
    auto* store = ctx.document.getStore();
    std::vector<int> ids;

    // A press without movement ends here, before the selection is cleared, so it leaves the
    // selected notes alone. The repaint is for the preview, whose stroke is already gone.
    if (store == nullptr || points.size() < 2)
    {
        ctx.services.repaintCanvas();
        return ids;
    }

    const auto& settings = getAppSettings();
    const bool snapFirst = settings.getBool ("brushSnapStart2");
    const auto snap = [this] (double beat) { return ctx.snapBeat (beat, false); };
    // An empty function stands for no snapping, and the conditional needs the std::function
    // written out because a lambda and nullptr have no common type. The lambda captures this and
    // is used only during the call.
    const auto notes = shapeBrushStroke (points, ctx.viewport.getPixelsPerBeat(), simplifySetting(),
                                         snapFirst ? std::function<double (double)> (snap) : nullptr);
    ctx.selection.clearNotes();

    if (! notes.empty())
    {
        const auto colour = (std::uint32_t) settings.getBrushColour();
        // The whole stroke is one edit: one undo step when it adds a note, none otherwise, and one publish
        auto edit = store->edit (NoteSequence::UndoStep::take);

        for (const auto& shaped : notes)
        {
            NoteData note;
            note.pitch = shaped.pitch;
            note.start = shaped.start;
            note.length = shaped.length;
            const int id = store->addNote (note);

            // A note the store refuses is left out of the colouring, the pitch points and the
            // returned ids; the rest of the stroke is still placed.
            if (id < 0)
                continue;

            // Zero means no brush colour is set, so the note takes its colour from the settings of
            // the row it landed on.
            if (colour != 0)
                NoteEdits::setNoteColours (edit, id, colour, colour);
            else
                applyRowColourToNote (headerChrome.getRowSettings(), store, id, shaped.pitch);

            NoteEdits::setPitchPoints (edit, id, shaped.pitchPoints);
            ids.push_back (id);
        }

        edit.commit();
    }

    // Selection waits until the edit is committed, and the last note placed becomes the primary
    // one.
    for (const int id : ids)
        ctx.selection.selectNote (id);

    if (! ids.empty())
        ctx.selection.setPrimaryId (ids.back());

    ctx.document.syncNotesFromStore();
    ctx.services.repaintCanvas();
    return ids;
}

//==============================================================================
void RollBrush::beginLaneStroke (float x, float y, int kind, int lane, juce::Rectangle<float> area)
{
    lanePoints.clear();
    // A kind outside 1 to 4 leaves the stroke inactive, and then addLaneStrokePoint() and
    // finishLaneStroke() do nothing with it. laneId means something for kind 4 alone, so it is -1
    // for the note curves.
    laneActive = kind >= 1 && kind <= 4;
    laneKind = kind;
    laneId = kind == 4 ? lane : -1;
    laneArea = area;

    if (laneActive)
        addLaneStrokePoint (x, y);
}

void RollBrush::addLaneStrokePoint (float x, float y)
{
    if (! laneActive || ! std::isfinite (x) || ! std::isfinite (y))
        return;

    // Left of the first beat the stroke is held at beat 0, so no negative time reaches a curve.
    const double beat = std::max (ctx.viewport.xToBeat (x), 0.0);
    const double value = brushLaneValue (y, laneArea.getY(), laneArea.getHeight());

    // Thins the stroke by what can be seen: half a pixel across and 0.002 in value, both measured
    // from the last stored point. Time is compared in pixels so the spacing follows the zoom.
    if (! lanePoints.empty())
    {
        const float lastX = ctx.viewport.beatToX (lanePoints.back().first);

        if (std::abs (lastX - x) <= 0.5f && std::abs (lanePoints.back().second - value) <= 0.002)
            return;
    }

    lanePoints.emplace_back (beat, value);
    ctx.services.repaintCanvas();
}

bool RollBrush::finishLaneStroke()
{
    const auto stroke = lanePoints;
    const bool wasActive = laneActive;
    lanePoints.clear();
    laneActive = false;
    // Disarms the gesture as well; if it stayed armed, the next drag would begin another lane
    // stroke from the old press.
    gesture.laneStroke() = {};

    if (! wasActive || stroke.size() < 2 || ctx.document.getStore() == nullptr)
        return false;

    // The raster step is one screen pixel in beats, so the detail written depends on the zoom at
    // the moment of release.
    const double p = beatsPerPixelOf (ctx.viewport);
    const auto raster = rasteriseLaneStroke (stroke, p);

    if (raster.size() < 2)
        return false;

    // laneKind survives the reset above, which cleared laneActive alone, so it still tells where
    // the stroke belongs.
    const bool changed = laneKind == 4 ? writeCcLane (raster, p) : writeLaneCurves (raster, p);
    ctx.document.syncNotesFromStore();
    ctx.services.repaintCanvas();
    return changed;
}

bool RollBrush::writeCcLane (const brush::Stroke& raster, double beatsPerPixel)
{
    auto& store = *ctx.document.getStore();
    // u and v are the stroke's first and last beat, and g is half a pixel in beats: 0.005 at 100
    // pixels per beat. The merge gets all three to place the new points among the old ones.
    const double u = raster.front().first, v = raster.back().first, g = beatsPerPixel * 0.5;
    const auto fitted = fitStrokeToLaneCurve (raster, u, v, laneStrokeTolerance (simplifySetting()));
    CCAutomationLane before;

    // Checked before the edit is opened, so a lane that does not exist leaves the store untouched.
    if (! store.getCCLanes().getLane (laneId, before))
        return false;

    const auto merged = mergeStrokeIntoLane (before.points, fitted, u, v, g);
    // One edit and one publish of the lanes: the new points, the regions whose two end points are found again
    // (others go) and their waves baked again; one undo step
    auto edit = store.edit (NoteSequence::UndoStep::take);
    store.getCCLanes().findLaneForEdit (laneId,
                                        [&merged] (CCAutomationLane& lane)
                                        {
                                            // The points go in first, because find() searches the
                                            // lane's new points for the regions' ends.
                                            lane.points = merged;
                                            const auto find = [&lane] (double beat)
                                            {
                                                // Beats are matched within a millionth, not exactly,
                                                // so rounding in the merge does not lose an end
                                                // point.
                                                for (int i = 0; i < (int) lane.points.size(); ++i)
                                                    if (std::abs (lane.points[(size_t) i].t - beat) < 1e-6)
                                                        return i;

                                                return -1;
                                            };

                                            // Runs backwards so that erasing a region does not
                                            // shift those still to be visited.
                                            for (int r = (int) lane.regions.size(); --r >= 0;)
                                            {
                                                auto& region = lane.regions[(size_t) r];
                                                // A region keeps its ends both as beats and as point
                                                // indices, and the merge makes the indices stale. If
                                                // three points are added ahead of a region on points
                                                // 1 and 2, the beats find it again at 4 and 5.
                                                const int a = find (region.t0), b = find (region.t1);

                                                if (a >= 0 && b >= 0)
                                                {
                                                    region.ai0 = a;
                                                    region.ai1 = b;
                                                }
                                                else
                                                {
                                                    lane.regions.erase (lane.regions.begin() + r);
                                                }
                                            }

                                            // Has to follow the loop, which leaves regions with
                                            // valid indices only.
                                            rebakeLaneLfoRegions (lane);
                                        });
    store.getCCLanes().publishLanesIfChanged();
    edit.commit();
    return true;
}

bool RollBrush::writeLaneCurves (const brush::Stroke& raster, double beatsPerPixel)
{
    auto& store = *ctx.document.getStore();
    const double u = raster.front().first, v = raster.back().first, g = beatsPerPixel * 0.5;
    const double tolerance = laneStrokeTolerance (simplifySetting());
    const int lane = laneKind - 1; // 0 pressure, 1 slide, 2 pan
    // With notes selected the stroke changes those alone; with an empty set it changes every note
    // it crosses.
    std::set<int> targets (ctx.selection.getNoteIds().begin(), ctx.selection.getNoteIds().end());

    if (ctx.selection.getPrimaryId() >= 0)
        targets.insert (ctx.selection.getPrimaryId());

    const auto notes = store.copyNotes();
    // One edit for the whole stroke: one undo step when a curve changed, one publish
    auto edit = store.edit (NoteSequence::UndoStep::take);
    bool changed = false;

    for (const auto& note : notes)
    {
        // Written as a negated comparison so that a NaN length is skipped along with zero and
        // negative ones; the length is a divisor below.
        if (note.ghosted || ! (note.length > 0.0) || (! targets.empty() && targets.count (note.id) == 0))
            continue;

        // The part of the note under the stroke, in beats, then as fractions of the note. A note
        // at beat 4 with length 2 under a stroke from 5 to 9 gives lo 5, hi 6, a 0.5 and b 1.0.
        // Notes that merely touch the stroke are passed over.
        const double lo = std::max (note.start, u), hi = std::min (note.start + note.length, v);

        if (hi - lo < 1e-6)
            continue;

        const double a = (lo - note.start) / note.length, b = (hi - note.start) / note.length;
        const auto& old = lane == 0 ? note.pressurePoints : lane == 1 ? note.slidePoints : note.panPoints;
        // Handed to the merge as the level of an empty curve: full for pressure, the middle for
        // slide and pan.
        const double emptyValue = lane == 0 ? 1.0 : 0.5;
        // Fitted again for each note over its own overlap, so one stroke across several notes
        // gives each its own points.
        const auto fitted = fitStrokeToLaneCurve (raster, lo, hi, tolerance);

        if (fitted.empty())
            continue;

        const auto curve = mergeStrokeIntoNoteCurve (old, fitted, note.start, note.length, lo, hi, g, emptyValue);

        // The lane LFOs of this lane that meet the stroke go; the others lose their anchors
        std::vector<ExprLfo> lfos;

        for (auto lfo : note.exprLfos)
        {
            if (lfo.type == lane)
            {
                // Touching counts as meeting. For a stroke over 0.25 to 0.5, an LFO from 0.5 to
                // 0.75 goes, while one from 0.6 to 0.9 stays with both anchors at -1. LFOs of the
                // other lanes are copied unchanged.
                if (lfo.t0 <= b && lfo.t1 >= a)
                    continue;

                lfo.ai0 = lfo.ai1 = -1;
            }

            lfos.push_back (lfo);
        }

        // The reduced list is stored even when it is empty, which is how the last LFO gets
        // removed. It goes in before the new points, and the refresh comes after both so that it
        // works on the final state.
        if (! note.exprLfos.empty())
            NoteEdits::setExprLfos (edit, note.id, lfos);

        NoteEdits::setExpressionPoints (edit, note.id, lane, curve);
        NoteEdits::refreshExprLfos (edit, note.id);
        NoteEdits::updateStackGroup (edit, note.id);
        changed = true;
    }

    edit.commit();
    return changed;
}

//==============================================================================
std::uint32_t RollBrush::brushColourForPitch (int pitch) const
{
    if (const auto colour = (std::uint32_t) getAppSettings().getBrushColour(); colour != 0)
        return colour;

    // The loaded row table's colour of a row that takes colour
    const auto& rows = headerChrome.getRowSettings();

    // The pitch is limited to 0 to 127 for the lookup, since a stroke can run past the outermost
    // rows. A row counts only if it has automatic colour on and a colour other than zero.
    if (const auto row = rows.find (juce::jlimit (0, 127, pitch));
        row != rows.end() && row->second.autoColour && row->second.colour != 0)
        return row->second.colour;

    return mixColours (getThemeNoteTopColour(), getThemeNoteBottomColour());
}

void RollBrush::drawBrushPreview (juce::Graphics& g) const
{
    const auto& points = stripPress.brushPoints;

    if (! stripPress.brushStroke || points.size() < 2)
        return;

    const auto& view = ctx.viewport;
    const auto area = view.getNoteArea();
    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (area.getSmallestIntegerContainer());

    const auto pointAt = [&view] (const brush::StrokePoint& p)
    {
        // Only the row is limited, not the pitch: the remainder is measured from the limited row,
        // so a point beyond the last row is still drawn where the pen was. For 60.25 the row is 60
        // and the remainder 0.25.
        const int row = juce::jlimit (0, 127, (int) std::lround (p.second));
        const float y = view.noteNumberToY (row) + view.getRowHeight() * 0.5f
                        + view.pitchSpanToHeight ((double) row, p.second - row);
        return juce::Point<float> (view.beatToX (p.first), y);
    };

    // A long stroke is drawn through points at least 1.5 px apart (the last one always)
    juce::Path path;
    auto drawn = pointAt (points.front());
    path.startNewSubPath (drawn);

    for (size_t i = 1; i < points.size(); ++i)
    {
        const auto p = pointAt (points[i]);

        // 2.25 is 1.5 squared, which spares a square root per point. The distance is taken from
        // the last point drawn, so skipped points add up.
        if (i + 1 == points.size() || p.getDistanceSquaredFrom (drawn) >= 2.25f)
        {
            path.lineTo (p);
            drawn = p;
        }
    }

    // The colour follows the newest point, so the whole path can change colour as the pen crosses
    // rows.
    const auto colour = juce::Colour (brushColourForPitch ((int) std::lround (points.back().second)));
    const juce::PathStrokeType wide (6.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    const juce::PathStrokeType thin (2.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    // The wide, faint stroke goes down first as a halo and the narrow, stronger one on top; the
    // dot below reuses the stronger colour.
    g.setColour (colour.withAlpha ((juce::uint8) 64));
    g.strokePath (path, wide);
    g.setColour (colour.withAlpha ((juce::uint8) 217));
    g.strokePath (path, thin);

    const auto last = pointAt (points.back());
    g.fillEllipse (juce::Rectangle<float> (10.0f, 10.0f).withCentre (last));

    // The pitch under the pen: its name and the cents off the semitone
    const double pitch = points.back().second;
    // The label names the nearest semitone and gives the signed rest: 60.25 reads as note 60 with
    // +25, 59.6 as note 60 with -40. A negative number brings its own sign, so just the plus is
    // added by hand. Below half a cent the rest would round to 0 and is left out.
    const int rounded = juce::jlimit (0, 127, (int) std::lround (pitch));
    auto text = ctx.keyScale.noteName (rounded);
    const double cents = (pitch - rounded) * 100.0;

    if (std::abs (cents) >= 0.5)
        text << (cents > 0 ? " +" : " ") << juce::String ((int) std::lround (cents))
             << juce::String::fromUTF8 ("\xc2\xa2");

    const juce::Font font (12.0f);
    const float width = font.getStringWidthFloat (text) + 14.0f;
    // Starts 14 pixels right of the pen, with its bottom edge level with the pen's centre, so the
    // dot stays uncovered.
    const juce::Rectangle<float> label (last.x + 14.0f, last.y - 10.0f - 10.0f, width, 20.0f);
    g.setColour (juce::Colour (0xdd0a0f1au));
    g.fillRoundedRectangle (label, 4.0f);
    g.setColour (juce::Colour (getThemeManager().getAccentColour()).withAlpha ((juce::uint8) 128));
    g.drawRoundedRectangle (label, 4.0f, 1.0f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 242));
    g.setFont (font);
    g.drawText (text, label, juce::Justification::centred, false);
}

void RollBrush::drawLaneStrokePreview (juce::Graphics& g) const
{
    if (! laneActive || lanePoints.size() < 2)
        return;

    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (laneArea.getSmallestIntegerContainer());
    const auto pointAt = [this] (const brush::StrokePoint& p)
    {
        // Height is measured up from the lane's bottom edge while y grows downwards, hence the
        // subtraction. No thinning is needed here, as addLaneStrokePoint() has already done it.
        return juce::Point<float> (ctx.viewport.beatToX (p.first),
                                   laneArea.getBottom()
                                       - (float) brushLaneHeightShare (p.second) * laneArea.getHeight());
    };

    juce::Path path;
    path.startNewSubPath (pointAt (lanePoints.front()));

    for (size_t i = 1; i < lanePoints.size(); ++i)
        path.lineTo (pointAt (lanePoints[i]));

    g.setColour (juce::Colour (getThemeManager().getAccentColour()).withAlpha ((juce::uint8) 230));
    g.strokePath (path, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

} // namespace velmora::ui
