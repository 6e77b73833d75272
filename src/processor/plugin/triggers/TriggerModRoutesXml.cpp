/*
 * Converts the list of trigger modulation routes to and from attributes and curve elements on a
 * state root. The reader picks one of three layouts by the attribute that is present, trying the
 * counted one first, while the writer produces only the counted one. Both build their names with
 * routeKey, so a suffix changed on one side must change on the other.
 */
#include "processor/plugin/triggers/TriggerModRoutesXml.h"
#include "model/notes/text/NumberText.h"

#include <cmath>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace
{
// Routes are numbered from 0: index 3 with "Tgt" gives "triggerModRoute3Tgt".
juce::String routeKey (int index, const char* suffix) { return "triggerModRoute" + juce::String (index) + suffix; }

double finiteOr (const juce::XmlElement& e, const juce::String& name, double fallback)
{
    return readNumberAttribute (e, name, fallback);
}

double finitePoint (const juce::XmlElement& e, const char* name) { return readNumberAttribute (e, name, 0.0); }

// Returns an empty curve when the element is absent. The values go to CurvePoint by position:
// time, value, incoming handle, outgoing handle, broken flag.
std::vector<CurvePoint> readCurve (const juce::XmlElement& root, int index)
{
    std::vector<CurvePoint> points;

    if (const auto* curve = root.getChildByName (routeKey (index, "Curve")))
        for (const auto* pt : curve->getChildWithTagNameIterator ("Pt"))
            points.emplace_back (finitePoint (*pt, "t"), finitePoint (*pt, "p"), finitePoint (*pt, "hix"),
                                 finitePoint (*pt, "hiy"), finitePoint (*pt, "hox"), finitePoint (*pt, "hoy"),
                                 pt->getBoolAttribute ("hb", false));

    return points;
}

/** The attributes both the current and the four-route form share. */
void readCommon (const juce::XmlElement& root, int n, TriggerModRoute& r)
{
    // Each field's present value serves as its own fallback, so a missing attribute leaves the
    // default of TriggerModRoute in force.
    r.target = root.getIntAttribute (routeKey (n, "Tgt"), r.target);
    r.targetCc = root.getIntAttribute (routeKey (n, "TgtCC"), r.targetCc);
    r.override = root.getBoolAttribute (routeKey (n, "Ovr"), r.override);
    r.anchor = finiteOr (root, routeKey (n, "Anchor"), r.anchor);
    r.outMin = finiteOr (root, routeKey (n, "OutMin"), r.outMin);
    r.outMax = finiteOr (root, routeKey (n, "OutMax"), r.outMax);
    r.curve = readCurve (root, n);
    // Has to follow readCurve, whose result replaces the whole curve and would discard a point
    // added earlier.
    ensureDefaultModRoutePoint (r);
}

// Turns each switch that is on into one route whose source and target share a number, such as 2
// for pressure to pressure. The pitch switch has no override flag, so its route always moves the
// pitch by an offset.
void readSwitches (const juce::XmlElement& root, std::vector<TriggerModRoute>& routes, int max)
{
    struct Switch
    {
        const char* flag;
        const char* overrideFlag;
        int sourceAndTarget;
    };

    static const Switch switches[] = { { "triggerModPitch", nullptr, 1 },
                                       { "triggerModPressure", "triggerModPressureOvr", 2 },
                                       { "triggerModSlide", "triggerModSlideOvr", 3 } };

    for (const auto& s : switches)
    {
        if (! root.getBoolAttribute (s.flag, false) || (int) routes.size() >= max)
            continue;

        TriggerModRoute r;
        r.source = r.target = s.sourceAndTarget;
        r.override = s.overrideFlag != nullptr && root.getBoolAttribute (s.overrideFlag, false);
        ensureDefaultModRoutePoint (r);
        routes.push_back (std::move (r));
    }
}
} // namespace

void readTriggerModRoutes (const juce::XmlElement& root, std::vector<TriggerModRoute>& routes, int max)
{
    routes.clear();

    // The presence of the count decides, not its value: a stored 0 means no routes and does not
    // fall through to the older layouts.
    if (root.hasAttribute ("triggerModRouteCount"))
    {
        // The inner jmax keeps the range valid for a negative max. With max 16, a stored 40 is
        // read as 16 and a stored -2 as 0.
        const auto count = juce::jlimit (0, juce::jmax (0, max), root.getIntAttribute ("triggerModRouteCount", 0));

        for (int n = 0; n < count; ++n)
        {
            TriggerModRoute r;
            r.source = root.getIntAttribute (routeKey (n, "Src"), r.source);
            r.cc = root.getIntAttribute (routeKey (n, "CC"), r.cc);
            r.enabled = root.getBoolAttribute (routeKey (n, "En"), r.enabled);
            r.binding = root.getIntAttribute (routeKey (n, "Bind"), r.binding);
            r.boundCue = root.getIntAttribute (routeKey (n, "BndCue"), r.boundCue);
            readCommon (root, n, r);
            routes.push_back (std::move (r));
        }
    }
    else if (root.hasAttribute ("triggerModRoute0En"))
    {
        for (int n = 0; n < 4 && (int) routes.size() < max; ++n)
        {
            TriggerModRoute r;
            // In this layout the position is the source. Disabled routes are dropped, so with only
            // 0 and 2 enabled the list holds two routes with sources 1 and 3; their binding keeps
            // its default.
            r.source = n + 1;
            r.enabled = root.getBoolAttribute (routeKey (n, "En"), false);

            if (! r.enabled)
                continue;

            readCommon (root, n, r);
            routes.push_back (std::move (r));
        }
    }
    else if (root.hasAttribute ("triggerModPitch"))
    {
        readSwitches (root, routes, max);
    }
}

// Leaves attributes of higher-numbered routes in place if root already has them; the count keeps
// the reader from looking at them.
void writeTriggerModRoutes (const std::vector<TriggerModRoute>& routes, juce::XmlElement& root, int max)
{
    const auto count = juce::jmin ((int) routes.size(), juce::jmax (0, max));
    root.setAttribute ("triggerModRouteCount", count);

    for (int n = 0; n < count; ++n)
    {
        const auto& r = routes[(size_t) n];
        root.setAttribute (routeKey (n, "Src"), r.source);
        root.setAttribute (routeKey (n, "CC"), r.cc);
        root.setAttribute (routeKey (n, "En"), r.enabled);
        root.setAttribute (routeKey (n, "Tgt"), r.target);
        root.setAttribute (routeKey (n, "TgtCC"), r.targetCc);
        root.setAttribute (routeKey (n, "Ovr"), r.override);
        root.setAttribute (routeKey (n, "Anchor"), r.anchor);
        root.setAttribute (routeKey (n, "OutMin"), r.outMin);
        root.setAttribute (routeKey (n, "OutMax"), r.outMax);
        root.setAttribute (routeKey (n, "Bind"), r.binding);
        root.setAttribute (routeKey (n, "BndCue"), r.boundCue);

        // A curve takes effect only from two points up, so a shorter one is left out and
        // ensureDefaultModRoutePoint handles it on reading.
        if (r.curve.size() <= 1)
            continue;

        // Appends without searching for an element of this name, and readCurve takes the first
        // match, so root should not yet hold a curve for this route.
        auto* curve = root.createNewChildElement (routeKey (n, "Curve"));

        for (const auto& p : r.curve)
        {
            auto* pt = curve->createNewChildElement ("Pt");
            pt->setAttribute ("t", p.t);
            pt->setAttribute ("p", p.value);
            pt->setAttribute ("hix", p.inX());
            pt->setAttribute ("hiy", p.inY());
            pt->setAttribute ("hox", p.outX());
            pt->setAttribute ("hoy", p.outY());
            pt->setAttribute ("hb", p.isBroken());
        }
    }
}

} // namespace velmora::processor
