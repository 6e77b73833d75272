/*
 * Turns gestures and menu picks into edits of a pad's modulation routes. A chip drag holds only
 * its source until the release, then makes a route through the same function as the menu's
 * "Modulate by" items. A handle drag runs pressHandle, dragHandle, releaseHandle: the press stores
 * the pad, source, target and starting geometry, and the later calls write depth or the bipolar
 * flag to that stored route. The menu is stateless, with the source and action packed into the
 * item id that applyRouteMenuChoice decodes.
 */
#include "ui/instruments/KitRouteDrag.h"

#include "ui/instruments/KitPadCommit.h"

#include <array>
#include <cmath>

namespace velmora::ui
{
namespace
{
constexpr int kitRouteBendSource = (int) engine::PadRouteSource::bend;

bool isKitRoutePadIndex (int pad) noexcept { return pad >= 0 && pad < KitPlayer::numPads; }
} // namespace

juce::String KitRouteDrag::sourceName (int source)
{
    static const std::array<const char*, 4> names { "Velocity", "Pressure", "Slide", "Bend" };
    return source >= 0 && source < 4 ? juce::String (names[(size_t) source]) : juce::String();
}

juce::String KitRouteDrag::sourceChipName (int source)
{
    static const std::array<const char*, 4> names { "VEL", "PRESS", "SLIDE", "BEND" };
    return source >= 0 && source < 4 ? juce::String (names[(size_t) source]) : juce::String();
}

juce::String KitRouteDrag::addRouteFromSource (KitPlayer& kit, int pad, int source, int target,
                                               const juce::String& knobLabel)
{
    // The target is checked first because a knob without one earns a message, while a bad pad or
    // source ends silently with an empty text.
    if (target < 0 || target >= engine::numPadRouteTargets)
        return "That knob can't be modulated";

    if (! isKitRoutePadIndex (pad) || source < 0 || source > kitRouteBendSource)
        return {};

    const bool bipolar = source == kitRouteBendSource || target == (int) engine::PadRouteTarget::pan;

    if (! kit.setPadRoute (pad, source, target, 0.5f, bipolar))
        return "This pad has 8 routes already";

    auto& p = kit.getPad (pad);

    // A route to the cutoff or resonance would not be heard with the filter off, so the filter is
    // switched on too. A cutoff of 20000 drops to 1200 to leave room for movement; one of 8000
    // stays as it is.
    if ((target == (int) engine::PadRouteTarget::cutoff || target == (int) engine::PadRouteTarget::resonance)
        && ! p.filterOn)
    {
        p.filterOn = true;

        if (p.cutoff > 19000.0f)
            p.cutoff = 1200.0f;

        // The filter fields were changed directly on the pad rather than through setPadRoute, so
        // they need their own commit.
        commitKitPadEdit (kit, pad);
    }

    return sourceName (source) + " " + juce::String (juce::CharPointer_UTF8 ("\xe2\x86\x92 "))
           + knobLabel.toLowerCase();
}

juce::String KitRouteDrag::releaseSourceDrag (KitPlayer& kit, int pad, bool overKnob, int target,
                                              const juce::String& knobLabel)
{
    // The source is cleared before any early return, so a release away from a knob also ends the
    // drag.
    const int source = dragSource;
    dragSource = -1;

    if (! overKnob || source < 0)
        return {};

    return addRouteFromSource (kit, pad, source, target, knobLabel);
}

bool KitRouteDrag::pressHandle (const KitPlayer& kit, int pad, int knob, int source, int target,
                                juce::Point<float> press, juce::Point<float> knobCentre, float knobValue)
{
    activeRoute = -1;

    if (! isKitRoutePadIndex (pad) || target < 0)
        return false;

    const int index = kit.findPadRoute (pad, source, target);

    if (index < 0)
        return false;

    const auto& route = kit.getPad (pad).routes[(size_t) index];
    // Knob and source share one number, which stays unique because sources are below 16: knob 3
    // with source 2 gives 50.
    activeRoute = knob * 16 + source;
    handlePad = pad;
    handleSource = source;
    handleTarget = target;
    dragMoved = false;
    dragStart = press;
    dragCentre = knobCentre;
    dragStartValue = knobValue;
    dragBipolar = route.bipolar;
    // The sign is kept from the press because dragHandle rebuilds the depth from a magnitude; a
    // depth of zero counts as positive.
    dragSign = route.depth < 0.0f ? -1.0f : 1.0f;
    return true;
}

void KitRouteDrag::dragHandle (KitPlayer& kit, juce::Point<float> mouse)
{
    if (activeRoute < 0)
        return;

    // Movement under 3 pixels still counts as a click, which releaseHandle turns into a bipolar
    // toggle. Once the limit is passed, dragMoved stays set, so returning to the start point does
    // not make it a click again.
    if (! dragMoved && mouse.getDistanceFrom (dragStart) < 3.0f)
        return;

    dragMoved = true;
    const auto pi = juce::MathConstants<float>::pi;
    // Swapping the usual atan2 arguments puts zero straight up and makes clockwise positive. The
    // arc runs from -135 to +135 degrees, so a mouse directly above the centre gives position 0.5;
    // with a knob value of 0.3 the depth is 0.2. In the gap at the bottom the position clamps to 1
    // on the right side and 0 on the left.
    const float angle = std::atan2 (mouse.x - dragCentre.x, dragCentre.y - mouse.y);
    const float position = juce::jlimit (0.0f, 1.0f, (angle + 0.75f * pi) / (1.5f * pi));
    float depth = position - dragStartValue;

    // For a swing to both sides, only the distance from the knob's value matters: a position 0.2
    // above or below it gives -0.2 if the route was negative at the press.
    if (dragBipolar || handleSource == kitRouteBendSource)
        depth = std::abs (depth) * dragSign;

    kit.setPadRoute (handlePad, handleSource, handleTarget, juce::jlimit (-1.0f, 1.0f, depth), dragBipolar);
}

void KitRouteDrag::releaseHandle (KitPlayer& kit)
{
    // The route is looked up again because it may have been removed from the pad since the press.
    if (activeRoute >= 0 && ! dragMoved && handleSource != kitRouteBendSource)
        if (const int index = kit.findPadRoute (handlePad, handleSource, handleTarget); index >= 0)
        {
            const auto route = kit.getPad (handlePad).routes[(size_t) index];
            kit.setPadRoute (handlePad, handleSource, handleTarget, route.depth, ! route.bipolar);
        }

    activeRoute = -1;
}

juce::PopupMenu KitRouteDrag::buildRouteMenu (const KitPlayer& kit, int pad, int target)
{
    juce::PopupMenu menu;

    if (target < 0)
        return menu;

    const int p = juce::jlimit (0, KitPlayer::numPads - 1, pad);
    juce::PopupMenu sources;

    // Sources that already have a route to this target are greyed out, since adding one again
    // would reset its depth to 0.5. Ids start at 1 because a result of 0 means the menu was closed
    // without a pick.
    for (int s = 0; s <= kitRouteBendSource; ++s)
        sources.addItem (s + 1, sourceName (s), kit.findPadRoute (p, s, target) < 0);

    menu.addSubMenu ("Modulate by", sources);

    for (const auto& route : kit.getPad (p).routes)
    {
        if (route.target != target)
            continue;

        // Each source gets a block of ten ids above routeMenuBase, clear of the small ids for
        // adding. Source 2 starts at 120, so its "100%" item is 123.
        const int base = routeMenuBase + 10 * route.source;
        const float magnitude = std::abs (route.depth);
        juce::PopupMenu sub;
        // The tick compares magnitudes with a small tolerance, so an inverted route at -0.25 still
        // ticks "25%".
        sub.addItem (base + 1, "25%", true, std::abs (magnitude - 0.25f) <= 0.01f);
        sub.addItem (base + 2, "50%", true, std::abs (magnitude - 0.5f) <= 0.01f);
        sub.addItem (base + 3, "100%", true, std::abs (magnitude - 1.0f) <= 0.01f);
        sub.addItem (base + 4, "Invert", true, route.depth < 0.0f);

        if (route.source != kitRouteBendSource)
            sub.addItem (base + 5, "Bipolar", true, route.bipolar);

        sub.addSeparator();
        sub.addItem (base + 6, "Remove");
        menu.addSubMenu (
            sourceName (route.source) + "  " + juce::String (juce::roundToInt (route.depth * 100.0f)) + "%", sub);
    }

    return menu;
}

juce::String KitRouteDrag::applyRouteMenuChoice (KitPlayer& kit, int pad, int target, const juce::String& knobLabel,
                                                 int result)
{
    if (result <= 0 || ! isKitRoutePadIndex (pad) || target < 0)
        return {};

    if (result <= kitRouteBendSource + 1)
        return addRouteFromSource (kit, pad, result - 1, target, knobLabel);

    if (result < routeMenuBase)
        return {};

    // Reverses the numbering of buildRouteMenu: 123 gives source 2 and item 3.
    const int source = (result - routeMenuBase) / 10, item = (result - routeMenuBase) % 10;
    const int index = kit.findPadRoute (pad, source, target);

    // A menu can be answered after its route has gone, in which case the pick is ignored.
    if (index < 0)
        return {};

    auto& routes = kit.getPad (pad).routes;
    const auto route = routes[(size_t) index];
    const float sign = route.depth < 0.0f ? -1.0f : 1.0f;
    float depth = route.depth;
    bool bipolar = route.bipolar;

    switch (item)
    {
        case 1:
            // The presets change only the magnitude: -0.5 becomes -0.25, so an inverted route
            // stays inverted.
            depth = 0.25f * sign;
            break;
        case 2:
            depth = 0.5f * sign;
            break;
        case 3:
            depth = sign;
            break;
        case 4:
            depth = -depth;
            break;
        case 5:
            bipolar = ! bipolar;
            break;
        case 6:
            // Erasing edits the pad's list directly, so it is committed here and returns before
            // the setPadRoute below, which would write the route back.
            routes.erase (routes.begin() + index);
            commitKitPadEdit (kit, pad);
            return {};
        default:
            return {};
    }

    kit.setPadRoute (pad, source, target, depth, bipolar);
    return {};
}

} // namespace velmora::ui
