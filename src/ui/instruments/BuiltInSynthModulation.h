#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/UiNamespace.h"

namespace velmora::engine
{
class BuiltInSynthEngine;
struct SynthModRoute;
} // namespace velmora::engine

namespace velmora::ui
{

/** How the synth panel names, colours and edits the engine's modulation routes and expression pads. */
namespace synthmod
{
constexpr int numPanelTargets = 28;
constexpr int maxRingsPerKnob = 3;

/** Menu ids: "Modulate by" 100 + source, "Assign to" 200 + target, route items 1000 + 10 x route + item. */
enum MenuId
{
    infoItem = 9000,
    firstSourceItem = 100,
    firstTargetItem = 200,
    firstRouteItem = 1000
};

enum RouteItem
{
    removeItem = 1,
    bipolarItem = 2,
    invertItem = 3,
    depth25Item = 4,
    depth50Item = 5,
    depth100Item = 6,
    enabledItem = 7
};

/** The expression pads, in the order the mouse tests them. */
enum Pad
{
    pressurePad = 0,
    slidePad = 1,
    panPad = 2,
    velocityPad = 3
};

juce::String sourceName (int source);
juce::String targetName (int target);
juce::Colour sourceColour (int source);

/** The route target a knob (0..23) modulates, -1 for a knob that carries no rings. */
int synthKnobToModTarget (int knob) noexcept;

/** "Pressure  (-50%, bi, off)" in a knob's menu, "-> Cutoff  (50%)" in a source's. */
juce::String routeEntryLabel (const engine::SynthModRoute& route, bool forSourceMenu);

/** The right-click menu of a knob: its routes and "Modulate by", or the global-parameter note. */
juce::PopupMenu buildKnobMenu (const engine::BuiltInSynthEngine& engine, int knob);

/** The menu of a source: its routes and "Assign to" with the 28 targets. */
juce::PopupMenu buildSourceMenu (const engine::BuiltInSynthEngine& engine, int source);

/** The menu of one route's depth handle. */
juce::PopupMenu buildRouteMenu (const engine::BuiltInSynthEngine& engine, int routeIndex);

/** Carries out a route-menu result for the knob target (or -1) and the source (or -1). False when it did nothing:
    0 (dismissed), an id that needs the target or source not held, or a route that no longer exists.
*/
bool handleRouteMenuResult (engine::BuiltInSynthEngine& engine, int result, int target, int source);

/** The depth after a handle drag from start to now (right and up raise it, 0.006 per unit). */
double depthAfterDrag (double startDepth, juce::Point<float> start, juce::Point<float> now) noexcept;

/** The angle a route's ring sweeps (Level routes a 0.182 share of it). */
double ringSweep (double depth, int target) noexcept;

/** The angles a ring runs between and the angle of its depth handle, for a knob at value angle a. */
struct RingArc
{
    double from = 0.0, to = 0.0, handle = 0.0;
};
RingArc ringArc (double valueAngle, double depth, bool bipolar, int target) noexcept;

/** Whether a press at a share of a pad's width takes its end handle rather than its curve. */
bool padTakesEndHandle (int pad, float relativeX) noexcept;

/** The pad's response at input x (0..1). */
double padCurve (const engine::BuiltInSynthEngine& engine, int pad, double x) noexcept;

/** Applies a pad drag at canvas point p over the pad's inner area. */
void applyPadDrag (engine::BuiltInSynthEngine& engine, int pad, bool endHeld, juce::Rectangle<float> inner,
                   juce::Point<float> p);

/** A pad's double-click: back to a straight 1:1 response (PAN: centred). */
void resetPad (engine::BuiltInSynthEngine& engine, int pad);

/** What a pad's expression reaches: the routes (and the filter's own cutoff amount) that are heard, those the
    patch keeps silent (a route into a section that is off) and why the first of those is silent.
*/
struct PadReach
{
    int heard = 0, silent = 0;
    juce::String onlyTarget; ///< the target's name in capitals when one is heard
    juce::String reason; ///< "FILTER OFF", "OSC B OFF", ...
};
PadReach padReach (const engine::BuiltInSynthEngine& engine, int pad);

/** The text in a pad's corner: "-> CUTOFF", "-> VOICE PAN", "NOT MAPPED", "-> 3 TARGETS", or "NOT HEARD" over the
    reason when everything the expression is mapped to is silent in the current patch.
*/
juce::String padTargetText (const engine::BuiltInSynthEngine& engine, int pad);
} // namespace synthmod

} // namespace velmora::ui
