/*
 * Shows modulation routes on the knobs and lets the user create, edit and remove them by menu or
 * by dragging. Free functions in synthmod name sources and targets, build the menus, decode their
 * results and do the ring geometry; the panel methods add pointer handling and painting. Painting
 * the rings records their depth handles, which later presses are tested against. A press on a
 * handle or ring starts a depth drag, while a press on a grip starts a cable that becomes a new
 * route when dropped on a knob with a target. Routes are addressed by their index in the engine's
 * list, so an index kept from an earlier paint or an open menu is checked against the current
 * count before use.
 */
#include "ui/instruments/BuiltInSynthModulation.h"
#include "ui/instruments/BuiltInSynthPanel.h"

#include "engine/instruments/synth/BuiltInSynthEngine.h"
#include "engine/settings/AppSettings.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace synthmod
{
namespace
{
// Angles run clockwise from the top in radians. The scale goes from 225 degrees at the lower left,
// over the top at 360, to 495 at the lower right, and the full sweep of 270 degrees is the
// difference.
constexpr double synthRouteScaleStart = juce::MathConstants<double>::pi * 1.25;
constexpr double synthRouteScaleEnd = juce::MathConstants<double>::pi * 2.75;
constexpr double synthRouteFullSweep = juce::MathConstants<double>::pi * 1.5;

/** The sources "Modulate by" offers, with their item ids 100 + source. */
constexpr int synthRouteMenuSources[] = { 0, 1, 2, 3, 4, 5, 6, 8 };

// Each route owns a block of ten ids, so the action constants must stay below 10. Route 3 uses
// firstRouteItem + 30 plus the action, which handleRouteMenuResult splits again with a division
// and a remainder.
void addSynthRouteItemsTo (juce::PopupMenu& menu, const engine::SynthModRoute& route, int index)
{
    const int b = firstRouteItem + 10 * index;
    menu.addItem (b + enabledItem, "Enabled", true, route.enabled);
    menu.addItem (b + bipolarItem, "Bipolar (swing around knob)", true, route.bipolar);
    menu.addItem (b + invertItem, "Invert depth");
    menu.addItem (b + depth25Item, "Depth 25%");
    menu.addItem (b + depth50Item, "Depth 50%");
    menu.addItem (b + depth100Item, "Depth 100%");
    menu.addSeparator();
    menu.addItem (b + removeItem, "Remove");
}
} // namespace

// Source 8 is plain "LFO" and 9 to 11 become "LFO 2" to "LFO 4". Any number without a case of its
// own, 7 included, reads "Filter Env".
juce::String sourceName (int source)
{
    switch (source)
    {
        case 0:
        case 1:
        case 2:
        case 3:
            return "Macro " + juce::String (source + 1);
        case 4:
            return "Velocity";
        case 5:
            return "Pressure";
        case 6:
            return "Slide";
        case 8:
            return "LFO";
        case 9:
        case 10:
        case 11:
            return "LFO " + juce::String (source - 7);
        case 12:
            return "Amp Env";
        case 13:
            return "Pan";
        default:
            return "Filter Env";
    }
}

// The array index is the engine's target number, so the order must not change. A number out of
// range falls back to "Filter Mix" instead of reading past the array.
juce::String targetName (int target)
{
    static const char* const names[numPanelTargets] = {
        "Cutoff",      "Resonance",   "Drive",         "Detune",    "Blend",   "Width",     "Level",
        "Filter Mix",  "WT Position", "WT Position B", "Detune B",  "Level A", "Level B",   "Sub Level",
        "Noise Level", "Pan A",       "Pan B",         "Voice Pan", "Sub Pan", "Noise Pan", "Blend B",
        "Width B",     "Pitch A",     "Pitch B",       "Shape A",   "Shape B", "Cross A",   "Cross B"
    };
    return target >= 0 && target < numPanelTargets ? juce::String (names[target]) : juce::String ("Filter Mix");
}

// The four macros share one colour, and sources without a colour of their own share the last one.
juce::Colour sourceColour (int source)
{
    if (source >= 0 && source <= 3)
        return juce::Colour (0xffec4899);
    if (source == 4)
        return juce::Colour (resolveUiColour (5, 0xffff4d3a));
    if (source == 5)
        return juce::Colour (resolveUiColour (2, 0xffffc93c));
    if (source == 6)
        return juce::Colour (resolveUiColour (3, 0xff3ff0a0));
    return juce::Colour (0xff38bdf8);
}

// Connects the panel's knob index to the engine's target number. It returns -1 for knobs that
// cannot be modulated and also for a knob index of -1, so a missed hit test can be passed in
// directly.
int synthKnobToModTarget (int knob) noexcept
{
    switch (knob)
    {
        case 15:
            return 0; // CUTOFF
        case 16:
            return 1; // RES
        case 17:
            return 2; // DRIVE
        case 7:
            return 3; // DETUNE
        case 8:
            return 4; // BLEND
        case 9:
            return 5; // WIDTH
        case 3:
            return 6; // LEVEL
        case 18:
            return 7; // MIX
        default:
            return -1;
    }
}

// The name shown is the other end of the route. A knob menu reads "Macro 1  (50%, bi)" and a
// source menu "-> Cutoff  (-25%, off)".
juce::String routeEntryLabel (const engine::SynthModRoute& route, bool forSourceMenu)
{
    return (forSourceMenu ? "-> " + targetName (route.target) : sourceName (route.source)) + "  ("
           + juce::String (juce::roundToInt (route.depth * 100.0)) + "%" + (route.bipolar ? ", bi" : "")
           + (route.enabled ? "" : ", off") + ")";
}

// An index that is no longer in the list gives an empty menu.
juce::PopupMenu buildRouteMenu (const engine::BuiltInSynthEngine& engine, int routeIndex)
{
    juce::PopupMenu menu;

    if (routeIndex >= 0 && routeIndex < engine.modulation().getNumModRoutes())
        addSynthRouteItemsTo (menu, engine.modulation().getModRoutes()[routeIndex], routeIndex);

    return menu;
}

// Lists the routes that end at this knob, each with a submenu, followed by the sources that can be
// added. A knob without a target gets a single disabled line.
juce::PopupMenu buildKnobMenu (const engine::BuiltInSynthEngine& engine, int knob)
{
    juce::PopupMenu menu;
    const int target = synthKnobToModTarget (knob);

    if (target < 0)
    {
        menu.addItem (infoItem, "Global parameter - one value for all voices", false);
        return menu;
    }

    menu.addItem (infoItem, "Per-voice: MPE pressure / slide / velocity modulate each note", false);
    menu.addSeparator();
    bool anyRoute = false;

    for (int r = 0; r < engine.modulation().getNumModRoutes(); ++r)
    {
        const auto& route = engine.modulation().getModRoutes()[r];

        if (route.target != target)
            continue;

        juce::PopupMenu items;
        // The index passed on is r, the position in the engine's whole list, not the position
        // among the matching routes. The handler has just the item id to find the route again.
        addSynthRouteItemsTo (items, route, r);
        menu.addSubMenu (routeEntryLabel (route, false), items);
        anyRoute = true;
    }

    if (anyRoute)
        menu.addSeparator();

    juce::PopupMenu sources;

    for (const int source : synthRouteMenuSources)
        sources.addItem (firstSourceItem + source, sourceName (source));

    menu.addSubMenu ("Modulate by", sources);
    return menu;
}

// The counterpart of buildKnobMenu, seen from the source. It offers the full target list,
// including targets for which synthKnobToModTarget has no knob.
juce::PopupMenu buildSourceMenu (const engine::BuiltInSynthEngine& engine, int source)
{
    juce::PopupMenu menu;
    bool anyRoute = false;

    for (int r = 0; r < engine.modulation().getNumModRoutes(); ++r)
    {
        const auto& route = engine.modulation().getModRoutes()[r];

        if (route.source != source)
            continue;

        juce::PopupMenu items;
        addSynthRouteItemsTo (items, route, r);
        menu.addSubMenu (routeEntryLabel (route, true), items);
        anyRoute = true;
    }

    if (anyRoute)
        menu.addSeparator();

    juce::PopupMenu targets;

    for (int t = 0; t < numPanelTargets; ++t)
        targets.addItem (firstTargetItem + t, targetName (t));

    menu.addSubMenu ("Assign to", targets);
    return menu;
}

// Decodes an item id from a knob, source or route menu and returns true if the caller should
// repaint. A target or source of -1 says that the menu had no such context, which disables the
// matching "add" branch.
bool handleRouteMenuResult (engine::BuiltInSynthEngine& engine, int result, int target, int source)
{
    // New routes start at depth 0.5 and unipolar. A negative result from addModRoute means that
    // nothing was added, so no repaint is asked for.
    if (result >= firstTargetItem && result < 300 && source >= 0)
        return engine.modulation().addModRoute (source, result - firstTargetItem, 0.5, false) >= 0;

    if (result >= firstSourceItem && result < firstTargetItem && target >= 0)
        return engine.modulation().addModRoute (result - firstSourceItem, target, 0.5, false) >= 0;

    if (result < firstRouteItem || result >= infoItem)
        return false;

    const int r = (result - firstRouteItem) / 10;

    // The id was fixed when the menu was built, so the index is compared with the current count.
    // Too large an index is ignored.
    if (r >= engine.modulation().getNumModRoutes())
        return false;

    // A copy, so the old depth and flags stay readable whatever the calls below do to the list.
    const auto route = engine.modulation().getModRoutes()[r];
    // The depth presets keep the direction of an inverted route: at -0.3, choosing 50% gives -0.5.
    // A depth of exactly 0 counts as positive.
    const double sign = route.depth < 0.0 ? -1.0 : 1.0;

    switch ((result - firstRouteItem) % 10)
    {
        case removeItem:
            engine.modulation().removeModRoute (r);
            return true;
        case bipolarItem:
            engine.modulation().setModRouteBipolar (r, ! route.bipolar);
            return true;
        case invertItem:
            engine.modulation().setModRouteDepth (r, -route.depth);
            return true;
        case depth25Item:
            engine.modulation().setModRouteDepth (r, 0.25 * sign);
            return true;
        case depth50Item:
            engine.modulation().setModRouteDepth (r, 0.5 * sign);
            return true;
        case depth100Item:
            engine.modulation().setModRouteDepth (r, sign);
            return true;
        case enabledItem:
            engine.modulation().setModRouteEnabled (r, ! route.enabled);
            return true;
        default:
            return false;
    }
}

// Moving right or up raises the depth by 0.006 per unit: from 0.2, 50 right and 50 up give 0.2 +
// 100 * 0.006 = 0.8. The distance is taken from the start of the drag, so overshooting a limit and
// coming back returns to the same depth.
double depthAfterDrag (double startDepth, juce::Point<float> start, juce::Point<float> now) noexcept
{
    const double moved = (double) ((now.x - start.x) - (now.y - start.y));
    return juce::jlimit (-1.0, 1.0, startDepth + moved * 0.006);
}

// Turns a depth into a signed angle. Depth 0.5 covers 135 degrees; target 6, the level, is drawn
// at 0.182 of that scale, so its full depth covers about 49 degrees.
double ringSweep (double depth, int target) noexcept
{
    return depth * synthRouteFullSweep * (target == 6 ? 0.182 : 1.0);
}

// Computes the arc for a route and where its handle sits. With the knob pointing straight up at 2
// pi and depth 0.5, a unipolar arc runs from 2 pi to 2.75 pi and a bipolar one from 1.25 pi to
// 2.75 pi.
RingArc ringArc (double valueAngle, double depth, bool bipolar, int target) noexcept
{
    const double k = ringSweep (depth, target);
    RingArc arc;

    if (bipolar)
    {
        // The absolute value keeps from below to for an inverted route, so a bipolar handle is at
        // the clockwise end whatever the sign.
        arc.from = juce::jmax (valueAngle - std::abs (k), synthRouteScaleStart);
        arc.to = juce::jmin (valueAngle + std::abs (k), synthRouteScaleEnd);
    }
    else
    {
        // A negative depth puts the end before the start, and the arc then runs counter-clockwise
        // from the knob's value.
        arc.from = valueAngle;
        arc.to = juce::jlimit (synthRouteScaleStart, synthRouteScaleEnd, valueAngle + k);
    }

    arc.handle = arc.to;
    return arc;
}
} // namespace synthmod

//==============================================================================
void BuiltInSynthPanel::drawModRings (juce::Graphics& g, juce::Point<float> centre, double valueAngle, int target)
{
    if (engine == nullptr || target < 0)
        return;

    // While a cable is dragged its source decides the highlight; hovering counts only when nothing
    // is dragged.
    const int shownSource = pointer.dragSource >= 0 ? pointer.dragSource : pointer.hoverSource;
    int ring = 0;

    // Here r walks the engine's list while ring counts the routes that belong to this knob, so the
    // limit applies to drawn rings and not to the list.
    for (int r = 0; r < engine->modulation().getNumModRoutes() && ring < synthmod::maxRingsPerKnob; ++r)
    {
        const auto& route = engine->modulation().getModRoutes()[r];

        if (route.target != target)
            continue;

        // Rings lie at 28, 31.4 and 34.8 units and so on outwards. modulationMouseDown uses the
        // same two numbers to turn a distance back into a ring.
        const float radius = 28.0f + 3.4f * (float) ring++;
        const auto arc = synthmod::ringArc (valueAngle, route.depth, route.bipolar, target);
        const auto colour = synthmod::sourceColour (route.source);
        float thickness = route.enabled ? 2.2f : 1.2f, alpha = route.enabled ? 0.85f : 0.18f;

        // A highlighted source overrides the enabled and disabled styling, so its routes stand out
        // even when they are switched off.
        if (shownSource >= 0)
        {
            thickness = route.source == shownSource ? 3.0f : 1.6f;
            alpha = route.source == shownSource ? 1.0f : 0.22f;
        }

        // Uses the same convention as addCentredArc, zero at the top and clockwise, so handles and
        // dots fall exactly on the arc.
        const auto pointAt = [&] (double angle)
        {
            return juce::Point<float> (centre.x + radius * (float) std::sin (angle),
                                       centre.y - radius * (float) std::cos (angle));
        };

        juce::Path path;
        path.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, (float) arc.from, (float) arc.to, true);
        g.setColour (colour.withAlpha (alpha));
        g.strokePath (path,
                      juce::PathStrokeType (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

        // A bipolar arc extends to both sides, so a small dot marks the knob's own value in it.
        if (route.bipolar)
        {
            const auto mid = pointAt (valueAngle);
            g.setColour (juce::Colour (0xb2ffffff));
            g.fillEllipse (mid.x - 1.5f, mid.y - 1.5f, 3.0f, 3.0f);
        }

        const auto handle = pointAt (arc.handle);
        // The 8 unit radius matches depthHandleAt, so a handle lights up where a press would take
        // it. The second test keeps it lit while the pointer runs ahead in a drag.
        const bool hovered = handle.getDistanceFrom (pointer.hoverPos) < 8.0f || pointer.dragRoute == r;
        const float hr = hovered ? 5.5f : 4.5f;
        g.setColour (juce::Colour (0xff0d1322));
        g.fillEllipse (handle.x - hr, handle.y - hr, 2.0f * hr, 2.0f * hr);
        g.setColour (colour.withAlpha (hovered ? 1.0f : alpha));
        g.drawEllipse (handle.x - hr, handle.y - hr, 2.0f * hr, 2.0f * hr, 1.6f);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (hovered ? 255 : 204)));
        g.fillEllipse (handle.x - 1.5f, handle.y - 1.5f, 3.0f, 3.0f);
        // This only appends. The list has to be emptied before the knobs are painted again, or
        // handles from earlier paints stay clickable.
        hits.depthHandles.push_back ({ handle, r, route.source });

        // Where each sounding voice's value of the source takes the knob
        double values[16] {};
        const int count = engine->modulation().getModSourceValues (route.source, values);
        const double sweep = synthmod::ringSweep (route.depth, target);

        for (int v = 0; v < count; ++v)
        {
            // Bipolar routes map 0 to 1 onto -1 to 1, so a source at 0.5 leaves the dot on the
            // knob's value and 0.75 moves it half the sweep. The sweep is signed here, so an
            // inverted route moves its dots the other way.
            const double x = route.bipolar ? 2.0 * values[v] - 1.0 : values[v];
            const auto dot = pointAt (
                juce::jlimit (synthmod::synthRouteScaleStart, synthmod::synthRouteScaleEnd, x * sweep + valueAngle));
            g.setColour (juce::Colours::white);
            g.fillEllipse (dot.x - 2.0f, dot.y - 2.0f, 4.0f, 4.0f);
            g.setColour (colour);
            g.drawEllipse (dot.x - 2.6f, dot.y - 2.6f, 5.2f, 5.2f, 1.0f);
        }
    }
}

int BuiltInSynthPanel::depthHandleAt (juce::Point<float> c) const
{
    // Handles date from the last paint, so an index is checked against the current number of
    // routes. The first match wins where handles overlap.
    for (const auto& h : hits.depthHandles)
        if (h.point.getDistanceFrom (c) < 8.0f && engine != nullptr && h.routeIndex >= 0
            && h.routeIndex < engine->modulation().getNumModRoutes())
            return h.routeIndex;

    return -1;
}

// The caller must pass a valid index and have an engine. The starting depth is kept because
// depthAfterDrag computes from the start and not from the previous move.
void BuiltInSynthPanel::beginRouteDrag (int routeIndex, juce::Point<float> c)
{
    pointer.dragRoute = routeIndex;
    pointer.dragRouteStart = c;
    pointer.dragRouteStartDepth = engine->modulation().getModRoutes()[routeIndex].depth;
    pointer.hoverControl = -1;
}

void BuiltInSynthPanel::dragRouteTo (juce::Point<float> c)
{
    if (engine != nullptr && pointer.dragRoute >= 0)
        engine->modulation().setModRouteDepth (
            pointer.dragRoute, synthmod::depthAfterDrag (pointer.dragRouteStartDepth, pointer.dragRouteStart, c));
}

// Gives the point where the cable begins, as recorded by the last paint. Sources without a grip
// give the origin.
juce::Point<float> BuiltInSynthPanel::sourceGripCentre (int source) const noexcept
{
    if (source >= 0 && source < 4)
        return hits.macroGripBounds[(size_t) source].getCentre();

    if (source >= 4 && source <= 6)
        return hits.sourceGripBounds[(size_t) (source - 4)].getCentre();

    return {};
}

// Returns true if the press was used for modulation; on false it is left to the caller. Depth
// handles come first for both buttons. After that a right press looks for a menu, and a left press
// tries grips, then pads, then rings.
bool BuiltInSynthPanel::modulationMouseDown (const juce::MouseEvent& e, juce::Point<float> c)
{
    const bool right = e.mods.isPopupMenu();

    if (const int route = depthHandleAt (c); route >= 0)
    {
        // The route menu holds no items for adding a route, so neither a target nor a source is
        // passed along.
        if (right)
            showRouteMenuAsync (synthmod::buildRouteMenu (*engine, route), -1, -1);
        else
            beginRouteDrag (route, c);

        return true;
    }

    const int pad = padAt (c);

    if (right)
    {
        int source = sourceGripAt (c, 3.0f);
        const int knob = knobIndexAt (c);

        // Knobs 19 to 22 are the macros themselves, so a right press there opens the menu of
        // source 0 to 3 instead of a knob menu.
        if (source < 0 && knob >= 19 && knob <= 22)
            source = knob - 19;

        // A press on a pad stands for its source: 4 for velocity, 5 for pressure and 6 for slide.
        // The pan pad has none and falls through to the knob test.
        if (source < 0 && pad >= 0 && pad != synthmod::panPad)
            source = pad == synthmod::velocityPad ? 4 : pad + 5;

        if (source >= 0)
        {
            showSourceMenu (source);
            return true;
        }

        if (knob >= 0)
        {
            showRouteMenuAsync (synthmod::buildKnobMenu (*engine, knob), synthmod::synthKnobToModTarget (knob), -1);
            return true;
        }

        return false;
    }

    if (! e.mods.isLeftButtonDown())
        return false;

    int source = -1;

    for (int i = 0; i < 3; ++i)
        if (hits.sourceGripBounds[(size_t) i].getWidth() > 0.0f
            && hits.sourceGripBounds[(size_t) i].expanded (3.0f).contains (c))
            source = 4 + i;

    // Runs only if no pad grip was hit. The margin is 2 here, tighter than the 3 used for a right
    // press.
    for (int k = 0; k < 4 && source < 0; ++k)
        if (hits.macroGripBounds[(size_t) k].getWidth() > 0.0f
            && hits.macroGripBounds[(size_t) k].expanded (2.0f).contains (c))
            source = k;

    if (source >= 0)
    {
        pointer.dragSource = source;
        // Set on the press so that the first repaint draws the cable to the pointer and not to an
        // old position.
        pointer.dragSourcePos = c;
        pointer.hoverControl = -1;
        repaint();
        return true;
    }

    if (pad >= 0)
    {
        beginPadDrag (pad, c);
        return true;
    }

    // A press on a target knob's rings (26..30 units out) takes that ring's route
    const int knob = knobIndexAt (c);
    const int target = synthmod::synthKnobToModTarget (knob);

    // This also covers a knob index of -1, which must not reach the array access below.
    if (target < 0)
        return false;

    const float d = hits.knobCentres[(size_t) knob].getDistanceFrom (c);

    // The band taken is more than 26 and less than 38 units from the centre. Closer presses are
    // left for the knob itself.
    if (d <= 26.0f || d >= 38.0f)
        return false;

    // Finds the nearest ring by reversing the radius formula: at d = 31, 3 / 3.4 rounds to ring 1.
    // The limits catch 26.5, which rounds to 0 from below, and 37.9, which would give 3.
    const int ring = juce::jlimit (0, 2, juce::roundToInt ((d - 28.0f) / 3.4f));
    int chosen = -1, seen = 0;

    for (int r = 0; r < engine->modulation().getNumModRoutes(); ++r)
    {
        if (engine->modulation().getModRoutes()[r].target != target)
            continue;

        // Overwritten at each match, so if the knob has fewer rings than the distance suggests,
        // the last route is taken. With a single route the whole band drags that one.
        chosen = r;

        if (seen++ == ring)
            break;
    }

    if (chosen < 0)
        return false;

    beginRouteDrag (chosen, c);
    return true;
}

void BuiltInSynthPanel::dropSource (juce::Point<float> c)
{
    if (engine == nullptr || pointer.dragSource < 0)
        return;

    // Dropping the cable where there is no knob with a target changes nothing. The new route has
    // the same starting depth and polarity as one added by menu.
    if (const int target = synthmod::synthKnobToModTarget (knobIndexAt (c)); target >= 0)
        engine->modulation().addModRoute (pointer.dragSource, target, 0.5, false);
}

// Draws in two stages: first the knobs already routed from the source, also on mere hovering,
// then, during a drag, the possible drop knobs and the cable.
void BuiltInSynthPanel::paintSourceDrag (juce::Graphics& g)
{
    const int shown = pointer.dragSource >= 0 ? pointer.dragSource : pointer.hoverSource;

    if (shown < 0 || engine == nullptr)
        return;

    const auto colour = synthmod::sourceColour (shown);

    for (int r = 0; r < engine->modulation().getNumModRoutes(); ++r)
    {
        const auto& route = engine->modulation().getModRoutes()[r];

        if (route.source != shown)
            continue;

        for (int k = 0; k < hits.knobCount; ++k)
        {
            // The mapping exists only from knob to target, so the knob is found by trying each
            // one. Routes to a target without a knob get no circle.
            if (synthmod::synthKnobToModTarget (k) != route.target)
                continue;

            const auto p = hits.knobCentres[(size_t) k];
            g.setColour (colour.withAlpha (0.55f));
            g.drawEllipse (p.x - 29.0f, p.y - 29.0f, 58.0f, 58.0f, 1.6f);
        }
    }

    if (pointer.dragSource < 0)
        return;

    for (int k = 0; k < hits.knobCount; ++k)
    {
        if (synthmod::synthKnobToModTarget (k) < 0)
            continue;

        const auto p = hits.knobCentres[(size_t) k];
        // The stronger circle goes by distance from the centre, whereas dropSource relies on
        // knobIndexAt, so the two areas have to be kept similar by hand.
        const bool near = p.getDistanceFrom (pointer.dragSourcePos) < 30.0f;
        g.setColour (colour.withAlpha (near ? 0.95f : 0.28f));
        g.drawEllipse (p.x - 29.0f, p.y - 29.0f, 58.0f, 58.0f, near ? 2.4f : 1.2f);
    }

    const auto from = sourceGripCentre (pointer.dragSource);
    juce::Path cable;
    cable.startNewSubPath (from);
    // The control point lies halfway across and 24 units above the higher end, so the cable arches
    // upwards whichever way it is dragged.
    cable.quadraticTo (
        { (from.x + pointer.dragSourcePos.x) / 2.0f, juce::jmin (from.y, pointer.dragSourcePos.y) - 24.0f },
        pointer.dragSourcePos);
    g.setColour (colour.withAlpha (0.9f));
    g.strokePath (cable, juce::PathStrokeType (2.0f));
    g.setColour (colour);
    g.fillEllipse (pointer.dragSourcePos.x - 3.5f, pointer.dragSourcePos.y - 3.5f, 7.0f, 7.0f);
}

void BuiltInSynthPanel::showSourceMenu (int source)
{
    // Passing the source and no target makes the handler accept the "Assign to" items for this
    // source.
    if (engine != nullptr)
        showRouteMenuAsync (synthmod::buildSourceMenu (*engine, source), -1, source);
}

// Opens the menu and returns at once. Target and source are copied into the callback because the
// item id alone tells just one end of a new route.
void BuiltInSynthPanel::showRouteMenuAsync (juce::PopupMenu menu, int target, int source)
{
    juce::Component::SafePointer<BuiltInSynthPanel> safe (this);
    showMenu (std::move (menu),
              [safe, target, source] (int result)
              {
                  // Both can change while the menu is open: the panel may be gone, or it may no
                  // longer have an engine.
                  if (safe == nullptr || safe->engine == nullptr)
                      return;

                  if (synthmod::handleRouteMenuResult (*safe->engine, result, target, source))
                      safe->repaint();
              });
}

} // namespace velmora::ui
