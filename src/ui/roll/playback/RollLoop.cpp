/*
 * Turns menu choices, the loop button and presses on the ruler flags into changes of the pattern's
 * loop, and draws the result over the roll. The loop's state lives in the playback object; what is
 * kept here is the pressed and hovered flag and a copy of the loop taken before a range press. An
 * end set by hand counts as a marker, and without one the end is worked out from the notes in
 * whole bars. A flag gesture runs pressFlag, dragFlag, releaseFlag, and the distance from the
 * press decides whether it was a click or a drag.
 */
#include "ui/roll/playback/RollLoop.h"

#include "model/arrangement/ArrangementTypes.h"
#include "processor/plugin/sides/RollHost.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/commands/RollMenuModel.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/panels/RollTriggers.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/view/RollHeaderBands.h"
#include "ui/roll/view/RollHeaderChrome.h"
#include "ui/roll/view/RollKeyScale.h"
#include "ui/roll/view/RollSnapping.h"
#include "ui/roll/view/RollViewport.h"
#include "ui/widgets/Fonts.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Beats closer than this count as equal, so rounding does not make a selection look different from
// the loop made from it.
constexpr double loopSelectionEpsilon = 1.0e-6;
constexpr int loopRangeMessageMs = 4000, loopButtonMessageMs = 1500;
constexpr int maxLoopMenuTriggerCues = 16;
constexpr float loopFlagWidth = 13.0f, loopFlagHeight = 14.0f, placeholderFlagOffset = 16.0f;
// A flag can be grabbed 3 px behind its line as well as on its body, and a gesture shorter than 4
// px is a click.
constexpr float loopFlagGrabBehind = 3.0f, loopFlagClickDistance = 4.0f;

// Numbering starts at 1 because showLoopMenu treats a result of 0 as nothing chosen.
enum LoopMenuItem
{
    loopToSelection = 1,
    loopOnBar = 2,
    loopBarToEnd = 3,
    loopSwitch = 4,
    loopClear = 5,
    loopTrigger = 6
};

juce::String loopBeats1 (double beats) { return juce::String (beats, 1); }
} // namespace

RollLoop::RollLoop (const RollContext& context, RollPlayback& playbackToUse, juce::Component& menuOwner,
                    const RollHeaderChrome& headerChromeToUse, const RollHeaderBands& headerBandsToUse,
                    RollTriggers& triggersToUse) noexcept
    : ctx (context)
    , playback (playbackToUse)
    , owner (menuOwner)
    , headerChrome (headerChromeToUse)
    , headerBands (headerBandsToUse)
    , triggers (triggersToUse)
{
}

RollLoop::TimeRange RollLoop::loopTimeSelection() const noexcept
{
    const auto& selection = headerChrome.getTimeSelection();
    return { selection.on, selection.startBeat, selection.endBeat };
}

//==============================================================================
bool RollLoop::isLoopOff() const noexcept { return ! playback.isLoopOn(); }

bool RollLoop::areLoopMarkersSet() const noexcept { return playback.getPatternLoop().endSetByHand; }

double RollLoop::getLoopStartBeats() const noexcept { return playback.getLoopStart(); }

// Returns -1 while no end has been set by hand, so callers test for markers or a positive value
// before using it as a beat.
double RollLoop::getLoopEndBeats() const noexcept
{
    return areLoopMarkersSet() ? playback.getPatternLoop().handSetEnd : -1.0;
}

// Sets both ends, marks the end as hand-set and turns the loop on, whatever state it was in
// before.
void RollLoop::setLoopRange (double start, double end)
{
    // Keeps the start at 0 or later and the loop at least one beat long: 3 to 3.25 becomes 3 to 4.
    // A start that is not finite becomes 0, and an end that is not finite becomes one beat after
    // the start.
    const double s = std::isfinite (start) ? std::max (start, 0.0) : 0.0;
    const double e = std::isfinite (end) ? std::max (end, s + 1.0) : s + 1.0;

    auto loop = playback.getPatternLoop();
    loop.start = s;
    loop.handSetEnd = e;
    loop.endSetByHand = true;
    loop.off = false;
    playback.setPatternLoop (loop);

    ctx.services.showStatusMessage ("Loop " + juce::String (s, 2) + " - " + juce::String (e, 2) + " b",
                                    loopRangeMessageMs);
    ctx.services.repaintCanvas();
}

// The drag's counterpart of setLoopRange: it shows no status message, since it runs on each
// pointer move, and it ignores values that are not finite instead of replacing them. The one-beat
// minimum comes from dragFlag; here the end is merely kept from falling before the start.
void RollLoop::setDraggedLoop (double start, double end)
{
    if (! (std::isfinite (start) && std::isfinite (end)))
        return;

    auto loop = playback.getPatternLoop();
    loop.start = std::max (start, 0.0);
    loop.handSetEnd = std::max (end, loop.start);
    loop.endSetByHand = true;
    loop.off = false;
    playback.setPatternLoop (loop);
    ctx.services.repaintCanvas();
}

void RollLoop::clearLoopMarkers()
{
    auto loop = playback.getPatternLoop();
    loop.start = 0.0;
    loop.handSetEnd = -1.0;
    loop.endSetByHand = false;
    loop.off = true;
    playback.setPatternLoop (loop);
    // Besides the pattern's loop, the playing range is reset to the notes' extent with looping
    // off, so neither keeps the old markers.
    playback.setLoop (false, 0.0, getContentEndBeats());

    ctx.services.showStatusMessage ("Loop markers cleared", loopRangeMessageMs);
    ctx.services.repaintCanvas();
}

// Flips looping without touching the markers, so switching off and on again brings the same range
// back. Repainting is left to the callers.
void RollLoop::invertLoopSwitch()
{
    const bool on = ! playback.isLoopOn();
    // Without markers the loop spans the notes, so a loop turned on plays to their end
    const double end = areLoopMarkersSet() ? getLoopEndBeats() : getContentEndBeats();
    playback.setLoop (on, playback.getLoopStart(), end);
}

void RollLoop::flipSongUnbounded()
{
    invertLoopSwitch();
    ctx.services.repaintCanvas();
}

//==============================================================================
double RollLoop::getBeatsPerBar() const noexcept
{
    // Falls back to 4 beats, because the bar length is used as a divisor and must be finite and
    // above 0.
    const double bar = ctx.snapping.getBeatsPerBar();
    return std::isfinite (bar) && bar > 0.0 ? bar : 4.0;
}

// Rounds the latest note end up to a whole bar: with 4-beat bars, a last end at 9.5 gives ceil
// (2.375) * 4 = 12. An empty pattern counts as four bars. Ends that are not finite are skipped.
double RollLoop::notesEndInBars() const noexcept
{
    const double bar = getBeatsPerBar();

    if (ctx.document.notes.empty())
        return 4.0 * bar;

    double latestEnd = 0.0;

    for (const auto& note : ctx.document.notes)
        if (const double end = note.start + note.length; std::isfinite (end))
            latestEnd = std::max (latestEnd, end);

    return std::ceil (latestEnd / bar) * bar;
}

// At least one bar, because notesEndInBars can give 0 when no note ends after beat 0.
double RollLoop::getContentEndBeats() const noexcept { return std::max (notesEndInBars(), getBeatsPerBar()); }

// The length used for playing and comparing: with the loop off the song has no end, so a very
// large model constant stands for it. Use shownEndBeats for drawing.
double RollLoop::getEffectiveSongLengthBeats() const noexcept
{
    if (isLoopOff())
        return model::endlessLoopEndBeats;

    if (areLoopMarkersSet() && getLoopEndBeats() > 0.0)
        return getLoopEndBeats();

    return notesEndInBars();
}

// The end to draw. It differs from getEffectiveSongLengthBeats while the loop is off, where it
// still gives the hand-set end or the notes' end, so the flag and the song strip keep a usable
// position.
double RollLoop::shownEndBeats() const noexcept
{
    if (! isLoopOff())
        return getEffectiveSongLengthBeats();

    if (areLoopMarkersSet() && getLoopEndBeats() > 0.0)
        return getLoopEndBeats();

    return notesEndInBars();
}

// True for a non-empty selection that the loop does not already play. While the loop is off any
// such selection counts as different, so the button takes up the selection before it acts as a
// switch.
bool RollLoop::selectionDiffersFromLoop() const noexcept
{
    const auto selection = loopTimeSelection();

    if (! (selection.on && selection.end > selection.start + loopSelectionEpsilon))
        return false;

    return isLoopOff() || std::abs (getLoopStartBeats() - selection.start) >= loopSelectionEpsilon
           || std::abs (getEffectiveSongLengthBeats() - selection.end) >= loopSelectionEpsilon;
}

bool RollLoop::isHostPlaying() const
{
    const auto* host = ctx.rollHost;
    return host != nullptr && host->transport().isRunningInHost() && host->transport().isHostTransportPlaying();
}

//==============================================================================
RollMenu RollLoop::buildLoopMenu (double beat, LoopMenuFacts& facts) const
{
    const double bar = getBeatsPerBar();
    const double at = std::isfinite (beat) ? std::max (beat, 0.0) : 0.0;
    // Beats left of 0 count as the first bar. In 4/4, beat 9.5 gives k = 2, so the bar starts at
    // beat 8 and the menu calls it bar 3.
    const double k = std::floor (at / bar);
    facts.barStart = k * bar;
    facts.barLength = bar;
    facts.triggerKey = -1;

    const auto selection = loopTimeSelection();
    const bool hasSelection = selection.on && selection.end > selection.start + loopSelectionEpsilon;
    const auto barText = juce::String ((int) k + 1);
    // Switching and clearing are offered when there are markers or the loop is running; otherwise
    // both entries show disabled.
    const bool anyLoop = areLoopMarkersSet() || ! isLoopOff();

    RollMenu menu;

    if (hasSelection)
        menu.addItem (loopToSelection, "Set loop markers to the selection (" + loopBeats1 (selection.start) + " - "
                                           + loopBeats1 (selection.end) + " b)");

    menu.addItem (loopOnBar, "Set loop markers on bar " + barText);
    menu.addItem (loopBarToEnd, "Loop from bar " + barText + " to the end");
    menu.addSeparator();
    menu.addItem (loopSwitch, isLoopOff() ? "Enable loop" : "Disable loop", anyLoop);
    menu.addItem (loopClear, "Clear loop markers", anyLoop);

    if (hasSelection && ctx.rollHost != nullptr)
    {
        menu.addSeparator();
        const int key = triggers.findFreeTriggerKey();

        if (key >= 0 && triggers.getTriggerCueCount() < maxLoopMenuTriggerCues)
        {
            // The key named in the label is stored, so the trigger is made on the key the user
            // read in the menu.
            facts.triggerKey = key;
            menu.addItem (loopTrigger, "Make MIDI trigger from the selection (" + ctx.keyScale.noteName (key) + ")");
        }
        else
        {
            menu.addItem (loopTrigger, "Make MIDI trigger (all " + juce::String (maxLoopMenuTriggerCues) + " in use)",
                          false);
        }
    }

    return menu;
}

void RollLoop::handleLoopMenuResult (int result, const LoopMenuFacts& facts)
{
    switch (result)
    {
        case loopToSelection:
            // The selection is read again here, because it may have changed while the menu was
            // open; the bar comes from facts and stays the one that was clicked.
            if (const auto selection = loopTimeSelection(); selection.on)
                setLoopRange (selection.start, selection.end);
            break;
        case loopOnBar:
            setLoopRange (facts.barStart, facts.barStart + facts.barLength);
            break;
        case loopBarToEnd:
            // To the song's end: the hand-set end, else the notes' end in whole bars
            setLoopRange (facts.barStart,
                          areLoopMarkersSet() && getLoopEndBeats() > 0.0 ? getLoopEndBeats() : notesEndInBars());
            break;
        case loopSwitch:
            invertLoopSwitch();
            ctx.services.repaintCanvas();
            break;
        case loopClear:
            clearLoopMarkers();
            break;
        case loopTrigger:
        {
            const auto selection = loopTimeSelection();

            // The conditions that enabled the entry are checked once more, as the selection and
            // the number of cues can change before the choice arrives.
            if (facts.triggerKey >= 0 && selection.on && selection.end > selection.start + loopSelectionEpsilon
                && triggers.getTriggerCueCount() < maxLoopMenuTriggerCues)
                triggers.addRegionTrigger (facts.triggerKey);
            break;
        }
        default:
            break;
    }
}

void RollLoop::showLoopMenu (float x, float y)
{
    LoopMenuFacts facts;
    const auto menu = buildLoopMenu (ctx.viewport.xToBeat (x), facts);
    juce::Component::SafePointer<juce::Component> safe (&owner);

    // The result comes through a callback, so facts is captured by value. If the owner component
    // has been deleted by then, the safe pointer is null and the choice is dropped.
    menu.show (RollMenu::optionsAt (owner, { x, y }),
               [safe, this, facts] (int result)
               {
                   if (safe != nullptr && result != 0)
                       handleLoopMenuResult (result, facts);
               });
}

// Saves the pattern's loop and the playing range separately, because restoreKeptLoop has to write
// both back. A second call replaces the saved copy.
void RollLoop::keepLoopBeforeRangePress() noexcept
{
    keptLoop.kept = true;
    keptLoop.on = playback.isLoopOn();
    keptLoop.start = playback.getLoopStart();
    keptLoop.end = playback.getLoopEnd();
    keptLoop.pattern = playback.getPatternLoop();
}

void RollLoop::restoreKeptLoop()
{
    if (! keptLoop.kept)
        return;

    // The copy is used up by the first restore, so a second call without a new
    // keepLoopBeforeRangePress does nothing.
    keptLoop.kept = false;
    playback.setPatternLoop (keptLoop.pattern);
    playback.setLoop (keptLoop.on, keptLoop.start, keptLoop.end);
    ctx.services.repaintCanvas();
}

//==============================================================================
juce::String RollLoop::getLoopButtonTooltip() const
{
    if (isHostPlaying())
        return "Loop: your DAW's loop is in charge while it plays";

    // From here the tests follow the order in toggleLoopFromButton, so the tooltip names what a
    // click will do. Change both together.
    if (selectionDiffersFromLoop())
    {
        const auto selection = loopTimeSelection();
        return "Loop the selection (" + loopBeats1 (selection.start) + " - " + loopBeats1 (selection.end) + " b)";
    }

    if (! areLoopMarkersSet() && isLoopOff())
        return "Make a loop (to the last bar - then drag the ruler flags)";

    if (isLoopOff())
        return "Loop on";

    return "Loop off  (" + loopBeats1 (getLoopStartBeats()) + " - " + loopBeats1 (getEffectiveSongLengthBeats())
           + " b)";
}

// Tries three actions in order: loop a differing selection, flip an existing loop, or make a new
// one from the current start to the end of the notes.
void RollLoop::toggleLoopFromButton()
{
    if (selectionDiffersFromLoop())
    {
        const auto selection = loopTimeSelection();
        setLoopRange (selection.start, selection.end);
        return;
    }

    if (areLoopMarkersSet() || ! isLoopOff())
    {
        invertLoopSwitch();
        // The state is read after the flip, so the message tells the new state and, when on, the
        // range now playing.
        ctx.services.showStatusMessage (isLoopOff() ? juce::String ("Loop off")
                                                    : "Loop on  " + loopBeats1 (getLoopStartBeats()) + " - "
                                                          + loopBeats1 (getEffectiveSongLengthBeats()) + " b",
                                        loopButtonMessageMs);
        ctx.services.repaintCanvas();
        return;
    }

    setLoopRange (getLoopStartBeats(), getContentEndBeats());
}

//==============================================================================
RollLoop::FlagPlace RollLoop::getFlagPlace (Flag flag) const
{
    const float left = ctx.viewport.getNoteArea().getX();
    const float width = (float) owner.getWidth();
    const bool markers = areLoopMarkersSet(), off = isLoopOff();
    const float xs = ctx.viewport.beatToX (getLoopStartBeats());
    FlagPlace place;

    switch (flag)
    {
        case Flag::start:
            place.x = xs;
            place.pointsRight = true;
            // One pixel of slack at the left keeps the flag visible when a start on the note
            // area's edge rounds to just outside it.
            place.shown = ! off && xs >= left - 1.0f && xs <= width;
            break;
        case Flag::placeholder:
            place.x = xs + placeholderFlagOffset;
            place.shown = ! markers && off && place.x >= left && place.x <= width;
            break;
        case Flag::end:
            place.x = ctx.viewport.beatToX (shownEndBeats());
            place.shown = (markers || ! off) && place.x >= left && place.x <= width;
            break;
        case Flag::none:
            break;
    }

    return place;
}

juce::Rectangle<float> RollLoop::getFlagHitArea (Flag flag) const
{
    const auto place = getFlagPlace (flag);

    // An empty area contains no point, so hidden flags cannot be hovered or pressed.
    if (! place.shown || ! std::isfinite (place.x))
        return {};

    const float y0 = ctx.viewport.getNoteArea().getY();
    // The area reaches from 3 px behind the line to the flag's tip. For a line at x = 100 that is
    // 97 to 113 when pointing right and 87 to 103 when pointing left.
    const float left = place.pointsRight ? place.x - loopFlagGrabBehind : place.x - loopFlagWidth;
    return { left, y0, loopFlagWidth + loopFlagGrabBehind, loopFlagHeight };
}

RollLoop::Flag RollLoop::flagAt (juce::Point<float> p) const
{
    Flag found = Flag::none;
    float nearest = 0.0f;

    for (const auto flag : { Flag::end, Flag::start, Flag::placeholder })
    {
        if (! getFlagHitArea (flag).contains (p))
            continue;

        // Where areas overlap, the flag whose line is nearer wins. With the start at 100 and the
        // end at 110, a press at 103 is 3 px from the start and 7 px from the end, so it takes the
        // start. On a tie the flag listed first stays.
        const float distance = std::abs (p.x - getFlagPlace (flag).x);

        if (found == Flag::none || distance < nearest)
        {
            found = flag;
            nearest = distance;
        }
    }

    return found;
}

// Returns whether the hover changed, so the caller can repaint just then; nothing is repainted
// here.
bool RollLoop::hoverFlagAt (juce::Point<float> p)
{
    const auto under = flagAt (p);
    FlagHover hover;
    hover.start = under == Flag::start;
    hover.end = under == Flag::end;
    hover.placeholder = under == Flag::placeholder;

    if (hover == flagHover)
        return false;

    flagHover = hover;
    return true;
}

bool RollLoop::pressFlag (juce::Point<float> p)
{
    // Remembered until releaseFlag, so the drag keeps its flag even when the pointer leaves the
    // hit area. The return value tells the caller whether the press was taken.
    pressedFlag = flagAt (p);

    if (pressedFlag == Flag::none)
        return false;

    flagHover = {};
    flagHover.start = pressedFlag == Flag::start;
    flagHover.end = pressedFlag == Flag::end;
    flagHover.placeholder = pressedFlag == Flag::placeholder;
    ctx.services.repaintCanvas();
    return true;
}

bool RollLoop::dragFlag (juce::Point<float> p, float distanceFromPress, bool alt)
{
    if (pressedFlag == Flag::none)
        return false;

    // Under the click distance the press stays a click, and the loop stays as it was
    if (distanceFromPress < loopFlagClickDistance || ! std::isfinite (p.x))
        return true;

    if (pressedFlag == Flag::start)
    {
        // The start stays on the grid, at 0 or later and at least a beat before the song's end
        const double beat = ctx.snapBeatClamped (ctx.viewport.xToBeat (p.x), alt);
        auto loop = playback.getPatternLoop();
        // The end, endSetByHand and off are left alone, so an end that comes from the notes keeps
        // following them. With the end at beat 8 the start stops at 7; the inner max keeps the
        // upper bound from dropping below 0.
        loop.start = std::clamp (beat, 0.0, std::max (0.0, shownEndBeats() - 1.0));
        playback.setPatternLoop (loop);
        flagHover = {};
        flagHover.start = true;
    }
    else
    {
        // The end is placed by hand, inside the visible beats, on the grid and at least a beat after the start; the
        // placeholder's drag makes the loop
        const double rightEdge = ctx.viewport.xToBeat (ctx.viewport.getNoteArea().getRight());
        // The outer max keeps the bounds of the clamp in order when the view's right edge lies
        // before beat 1.
        const double pointer = std::clamp (ctx.viewport.xToBeat (p.x), 1.0, std::max (1.0, rightEdge));
        // The minimum is applied after snapping, so the grid cannot pull the end closer than one
        // beat: with the start at 4, a pointer snapped to 4.25 gives 5.
        const double end = std::max (getLoopStartBeats() + 1.0, ctx.snapBeatClamped (pointer, alt));

        if (pressedFlag == Flag::placeholder)
        {
            setDraggedLoop (getLoopStartBeats(), end);
        }
        else
        {
            // A dragged end is explicit, and the song ends there
            auto loop = playback.getPatternLoop();
            loop.handSetEnd = end;
            loop.endSetByHand = true;
            loop.off = false;
            playback.setPatternLoop (loop);
        }

        flagHover = {};
        flagHover.end = true;
    }

    ctx.services.repaintCanvas();
    return true;
}

void RollLoop::releaseFlag (float distanceFromPress)
{
    // The press is cleared before anything else runs, so the gesture is over whichever way this
    // returns.
    const auto flag = std::exchange (pressedFlag, Flag::none);

    if (flag == Flag::none)
        return;

    // A click on the placeholder makes a loop to the end of the notes, and a click on a real flag
    // flips the loop. After a drag there is nothing left to apply, because dragFlag has already
    // set the loop on each move.
    if (distanceFromPress < loopFlagClickDistance)
    {
        if (flag == Flag::placeholder)
        {
            setLoopRange (getLoopStartBeats(), getContentEndBeats());
        }
        else
        {
            invertLoopSwitch();
            ctx.services.showStatusMessage (isLoopOff() ? "Loop off" : "Loop on", loopButtonMessageMs);
        }
    }

    flagHover = {};
    ctx.services.repaintCanvas();
}

//==============================================================================
juce::RectangleList<float> RollLoop::getLoopDimRegion() const
{
    juce::RectangleList<float> region;

    if (isLoopOff())
        return region;

    const auto area = ctx.viewport.getNoteArea();
    const float left = area.getX(), top = area.getY();
    const float width = (float) owner.getWidth();
    const float height = (float) owner.getHeight() - top;

    if (height <= 0.0f)
        return region;

    // An end scrolled off to the left is held at the note area's edge, so the shade covers the
    // notes but not the keys.
    const float xEnd = std::max (left, ctx.viewport.beatToX (getEffectiveSongLengthBeats()));

    if (width > xEnd)
        region.addWithoutMerging ({ xEnd, top, width - xEnd, height });

    if (getLoopStartBeats() > 0.001)
    {
        const float xStart = juce::jlimit (left, std::max (left, width), ctx.viewport.beatToX (getLoopStartBeats()));

        // The list's add takes in just the parts it does not hold yet, so an overlap with the
        // shade after the end is not painted twice by the translucent fill.
        if (xStart > left)
            region.add ({ left, top, xStart - left, height });
    }

    return region;
}

// Draws a triangle whose upright edge stands on x, with a shadow beneath and a light upper and
// dark lower edge. The alpha scales all but the outline, which the caller fades itself; a
// thickness of 0 leaves the outline out.
void RollLoop::drawLoopFlag (juce::Graphics& g, float x, bool pointsRight, float alpha, bool hovered,
                             juce::Colour fillColour, juce::Colour outlineColour, float outlineThickness) const
{
    const float y0 = ctx.viewport.getNoteArea().getY();
    const float s = pointsRight ? 1.0f : -1.0f;
    const juce::Point<float> top (x, y0), tip (x + loopFlagWidth * s, y0 + loopFlagHeight * 0.5f),
        bottom (x, y0 + loopFlagHeight);

    juce::Path flag;
    flag.addTriangle (top, tip, bottom);

    g.setColour (juce::Colours::black.withAlpha (0.35f * alpha));
    g.fillPath (flag, juce::AffineTransform::translation (1.0f, 1.5f));

    g.setColour (fillColour.withAlpha ((hovered ? 1.0f : 0.9f) * alpha));
    g.fillPath (flag);

    g.setColour (juce::Colours::white.withAlpha (0.55f * alpha));
    g.drawLine ({ top, tip }, 1.2f);
    g.setColour (juce::Colours::black.withAlpha (0.45f * alpha));
    g.drawLine ({ tip, bottom }, 1.2f);

    if (outlineThickness > 0.0f)
    {
        g.setColour (outlineColour);
        g.strokePath (flag, juce::PathStrokeType (outlineThickness));
    }
}

// Paints the shade first and the lines and flags over it, so they stay clear where the shade
// touches them.
void RollLoop::drawLoopMarker (juce::Graphics& g) const
{
    const auto& themes = getThemeManager();
    const auto& theme = themes.getCurrentTheme();
    const auto accent = juce::Colour (theme.accent);
    const float y0 = ctx.viewport.getNoteArea().getY();
    const float bottom = (float) owner.getHeight();
    const bool markers = areLoopMarkersSet(), off = isLoopOff();

    const bool darkPlayable =
        juce::Colour (theme.bg).getBrightness() < 0.5f && getAppSettings().getBool ("darkPlayable");
    g.setColour (juce::Colour (darkPlayable ? 0x2b7a808cu : 0x50000000u));

    for (const auto& r : getLoopDimRegion())
        g.fillRect (r);

    if (const auto start = getFlagPlace (Flag::start); start.shown)
    {
        g.setColour (accent.withAlpha (flagHover.start ? 0.8f : 0.5f));
        g.fillRect (juce::Rectangle<float> (start.x, y0, 1.0f, bottom - y0));
        drawLoopFlag (g, start.x, true, 1.0f, flagHover.start, accent, {}, 0.0f);
    }

    if (! markers && off)
    {
        // Only a placeholder flag to drag out a loop
        if (const auto placeholder = getFlagPlace (Flag::placeholder); placeholder.shown)
        {
            const float t = flagHover.placeholder ? 1.0f : 0.62f;
            drawLoopFlag (g, placeholder.x, false, t, flagHover.placeholder, accent,
                          juce::Colour (0xff64748bu).withAlpha (0.5f * t), 1.0f);
        }

        return;
    }

    const auto end = getFlagPlace (Flag::end);

    if (! end.shown)
        return;

    const float xb = end.x;
    // An end line whose loop is off stays visible at a fifth of its strength, so its markers can
    // still be found and clicked.
    const float l = off ? 0.2f : 1.0f;
    g.setColour (accent.withAlpha ((flagHover.end ? 0.8f : 0.5f) * l));
    g.fillRect (juce::Rectangle<float> (xb, y0, 1.0f, bottom - y0));

    // Half strength is left for a running loop whose end comes from the notes while neither flag
    // is hovered. The case of no markers with the loop off has already returned above.
    const float b = (markers || off || flagHover.start || flagHover.end) ? 1.0f : 0.5f;

    if (off)
        drawLoopFlag (g, xb, false, b * l, flagHover.end, accent, juce::Colour (0x5964748bu), 1.0f);
    else if (markers)
        drawLoopFlag (g, xb, false, b * l, flagHover.end, accent, {}, 0.0f);
    else
        drawLoopFlag (g, xb, false, b * l, flagHover.end, accent,
                      juce::Colours::white.withAlpha ((flagHover.end ? 1.0f : 0.85f) * b), 1.6f);

    // While the host plays, a label in the ruler above the end flag says so, matching the button's
    // tooltip.
    if (isHostPlaying())
    {
        const float rulerHeight = (float) headerBands.getStripHeight();
        g.setColour (juce::Colour (0xe694a3b8u));
        g.setFont (makeLabelFontSemiBold (8.0f));
        g.drawText ("HOST", juce::Rectangle<float> (xb + 4.0f, y0 - rulerHeight, 34.0f, rulerHeight),
                    juce::Justification::centredLeft, false);
    }
}

void RollLoop::drawSongSpan (juce::Graphics& g) const
{
    const auto area = ctx.viewport.getNoteArea();
    // Uses the shown end, so a loop that is off still gets a muted strip over its range instead of
    // one running to the endless end.
    const float endX = std::min (ctx.viewport.beatToX (shownEndBeats()), (float) owner.getWidth());
    const float startX = std::max (ctx.viewport.beatToX (getLoopStartBeats()), area.getX());

    // Skips strips of a pixel or less, and through the negated test also positions that are NaN.
    if (! (endX > startX + 1.0f))
        return;

    const auto& themes = getThemeManager();
    const auto& theme = themes.getCurrentTheme();
    const bool on = ! isLoopOff();
    // The strip fills the 5 px directly above the note area, and its top pixel is then lightened
    // as a highlight.
    const juce::Rectangle<float> strip (startX, area.getY() - 5.0f, endX - startX, 5.0f);

    g.setColour (on ? juce::Colour (theme.accent).withAlpha (0.9f)
                    : juce::Colour (theme.bg).contrasting (0.35f).withAlpha (0.45f));
    g.fillRect (strip);
    g.setColour (juce::Colour (themes.getHighlightLineColour (0xffffffffu)).withAlpha (on ? 0.22f : 0.08f));
    g.fillRect (strip.withHeight (1.0f));
}

} // namespace velmora::ui
