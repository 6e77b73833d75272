/*
 * Shows a list of modulation routes as rows of small controls and edits them in place in a vector
 * that the host owns. Each paint runs layoutRoutes first, and the rectangles it stores serve
 * painting, presses, drags and tooltips alike, so input is matched against the last layout. Routes
 * are addressed by index and looked up afresh, because adding or removing one can move the others
 * in memory; removeRoute also shifts the indices held for learning and for the curve editor. Menus
 * and the curve editor answer through callbacks that hold a weak reference and write to the route,
 * then call notify. timerTick polls the host for a learned source and gives it to the waiting row
 * or to a new route.
 */
#include "ui/midi/TriggerModMatrix.h"

#include "model/notes/curves/CurveEval.h"
#include "processor/plugin/sides/TriggerDialogHost.h"
#include "processor/plugin/triggers/TriggerModRouting.h"
#include "ui/midi/MidiTriggerDialog.h"
#include "ui/tools/shapes/ModCurveEditor.h"
#include "ui/widgets/DrawingHelpers.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr float modRowHeight = 30.0f;
// Four rows of 30 fit; from the fifth on the list scrolls.
constexpr float modListMaxHeight = 120.0f;
constexpr int modCurveEditorWidth = 370, modCurveEditorHeight = 410;

const juce::String modMenuMark = juce::String (" ") + juce::String::charToString ((juce::juce_wchar) 0x25BE);

// The right and bottom edges are excluded, so an empty rectangle contains no point. Cleared or
// skipped areas therefore never react to the mouse.
bool modContains (const juce::Rectangle<float>& r, juce::Point<float> p) noexcept
{
    return p.x >= r.getX() && p.x < r.getRight() && p.y >= r.getY() && p.y < r.getBottom();
}

// Limits both input and output to 0 to 1, and turns a result that is not finite into 0, so the
// curve painting below gets a drawable number.
double modCurveValue (const processor::TriggerModRoute& route, double t)
{
    const auto v = evaluatePointCurve (route.curve, juce::jlimit (0.0, 1.0, t));
    return std::isfinite (v) ? juce::jlimit (0.0, 1.0, v) : 0.0;
}

// forEditor picks the curve editor's wording for the note bend and for an unknown source, which
// reads "Input" there and "Select..." on a row button.
juce::String modSourceName (int source, int cc, bool forEditor)
{
    switch (source)
    {
        case 1:
            return forEditor ? "MPE Note Bend" : "Note Bend";
        case 2:
            return "Pressure";
        case 3:
            return "Slide (CC74)";
        case 4:
            return "Pitch Wheel";
        case 5:
            return "CC " + juce::String (cc);
        case 6:
            return "Velocity";
        default:
            return forEditor ? "Input" : "Select...";
    }
}

/** The More CCs submenu: number and name. */
struct ModNamedController
{
    int number;
    const char* name;
};

// buildSourceMenu uses 100 plus the number as the item ID, so Volume gets ID 107.
constexpr ModNamedController modMoreControllers[] = { { 1, "Mod Wheel" },  { 2, "Breath" },      { 7, "Volume" },
                                                      { 10, "Pan" },       { 11, "Expression" }, { 64, "Sustain" },
                                                      { 71, "Resonance" }, { 74, "Timbre" } };

constexpr ModNamedController modTargetControllers[] = { { 1, "Mod Wheel" },   { 7, "Volume" },     { 10, "Pan" },
                                                        { 11, "Expression" }, { 71, "Resonance" }, { 74, "Brightness" },
                                                        { 91, "Reverb" },     { 93, "Chorus" } };

const char* const modSourceTip =
    "What drives this route.\nVelocity is the trigger key's strike; MPE and controllers are streams you move while "
    "the phrase plays.\nTIP: Learn listens for the next control you touch.";
const char* const modTargetTip =
    "What the source moves - pitch, pressure, slide, a CC, or velocity - across every voice the route covers.";
const char* const modCurveTip = "The transfer curve from input to output.\nClick to shape it.\nThe green dot rides the "
                                "LIVE input, so you can see exactly where you are on the curve while playing.";
const char* const modSwitchTip =
    "Ovr REPLACES what the notes drew with the incoming value.\nAdd BENDS around the drawn value from the anchor "
    "point, so the scrivet stays and your hand leans on it.";
const char* const modAnchorTip = "Add mode's rest point.\nLowest: input only ever pushes up.\nHighest: input only "
                                 "ever pulls down.\nMiddle: bends both ways around the scrivet.";
const char* const modRemoveTip = "Remove this route.";
const char* const modAddTip = "Add a modulation route.\nA source you play drives a playback parameter through a "
                              "shapeable curve, live, while phrases run.";
} // namespace

//==============================================================================
TriggerModMatrix::TriggerModMatrix (Window windowToUse)
    : window (std::move (windowToUse))
{
}

// The curve editor may be a child of a component that outlives this object, so it is detached and
// deleted here.
TriggerModMatrix::~TriggerModMatrix() { closeCurveEditor(); }

// Asks the window each time instead of keeping the pointer, so callers must expect null on any
// call.
processor::TriggerDialogHost* TriggerModMatrix::host() const { return window.getHost ? window.getHost() : nullptr; }

// Null means there is no host or the host has no list to offer. The methods here treat that as no
// routes.
std::vector<processor::TriggerModRoute>* TriggerModMatrix::routes() const
{
    auto* h = host();
    return h != nullptr ? h->getTriggerModRoutes() : nullptr;
}

bool TriggerModMatrix::isOpen() const
{
    // A list implies a host, so the fallback can ask the host without another null check. The
    // window's own callback takes precedence when it is set.
    return routes() != nullptr && (window.isOpen ? window.isOpen() : host()->isModMatrixOpen());
}

int TriggerModMatrix::getRouteCount() const
{
    const auto* list = routes();
    return list != nullptr ? (int) list->size() : 0;
}

// The pointer leads into the host's vector, and adding or erasing a route can invalidate it. Keep
// the index across such changes and look the route up again.
processor::TriggerModRoute* TriggerModMatrix::getRoute (int index) const
{
    auto* list = routes();
    return list != nullptr && juce::isPositiveAndBelow (index, (int) list->size()) ? &(*list)[(size_t) index] : nullptr;
}

// When the window supplies a callback, this method leaves the repainting to it.
void TriggerModMatrix::notify()
{
    if (window.notify)
        window.notify();
    else
        repaint();
}

void TriggerModMatrix::repaint()
{
    if (window.component != nullptr)
        window.component->repaint();
}

double TriggerModMatrix::getRouteLiveInput (int index) const
{
    // A missing route reads as 0, which also covers an index of -1. A route that was found implies
    // a host, so the host is used without a check.
    const auto* route = getRoute (index);
    return route != nullptr ? processor::triggerRouteLiveInput (*route, host()->getLiveRouteSources()) : 0.0;
}

juce::String TriggerModMatrix::routeSourceLabel (const processor::TriggerModRoute& route)
{
    // The mark in front of the name shows the binding: a filled diamond for Follow Trigger, a
    // hollow one for Cue-Bound and none for Global.
    juce::String mark;

    if (route.binding == 2)
        mark = juce::String::charToString ((juce::juce_wchar) 0x25C6) + " ";
    else if (route.binding == 1)
        mark = juce::String::charToString ((juce::juce_wchar) 0x25C7) + " ";

    return mark + modSourceName (route.source, route.cc, false);
}

juce::String TriggerModMatrix::routeTargetLabel (const processor::TriggerModRoute& route)
{
    // A target outside the known numbers takes the nearest one: 9 reads as Velocity and -3 as
    // None.
    switch (juce::jlimit (0, 5, route.target))
    {
        case 1:
            return "Pitch";
        case 2:
            return "Pressure";
        case 3:
            return "Slide";
        case 4:
            return "CC" + juce::String (route.targetCc);
        case 5:
            return "Velocity";
        default:
            return "None";
    }
}

juce::String TriggerModMatrix::curveInputLabel (const processor::TriggerModRoute& route)
{
    return modSourceName (route.source, route.cc, true);
}

juce::String TriggerModMatrix::curveOutputLabel (const processor::TriggerModRoute& route)
{
    // A CC target has no case of its own, so 4 shares the "Output" label with None.
    switch (juce::jlimit (0, 5, route.target))
    {
        case 1:
            return "Pitch (st)";
        case 2:
            return "Pressure";
        case 3:
            return "Slide";
        case 5:
            return "Velocity";
        default:
            return "Output";
    }
}

// Starts as velocity driving None, in ADD mode with the anchor in the middle. timerTick also uses
// this as the base of a learned route.
processor::TriggerModRoute TriggerModMatrix::makeNewRoute()
{
    processor::TriggerModRoute route;
    route.enabled = true;
    route.source = 6;
    route.cc = 1;
    route.target = 0;
    route.targetCc = 1;
    route.override = false;
    route.anchor = 0.5;
    route.binding = 0;
    // -1 stands for no cue; a cue number is stored only together with binding 1.
    route.boundCue = -1;
    route.curve = ModCurveEditor::makeLinearCurve (false);
    // A provisional range: choosing any target but None in the menu replaces it.
    route.outMin = -12.0;
    route.outMax = 12.0;
    return route;
}

double TriggerModMatrix::anchorForFraction (double fraction, bool shift) noexcept
{
    // A fraction that is not finite falls back to the middle.
    auto a = std::isfinite (fraction) ? juce::jlimit (0.0, 1.0, fraction) : 0.5;

    // Shift snaps to the three marked points: 0.2 gives 0, 0.6 gives 0.5 and 0.8 gives 1. Exactly
    // 0.25 or 0.75 still counts as the middle.
    if (shift)
        a = a < 0.25 ? 0.0 : (a > 0.75 ? 1.0 : 0.5);

    return a;
}

//==============================================================================
bool TriggerModMatrix::addRoute()
{
    auto* list = routes();

    // False means nothing was added, either for lack of a list or because it is full.
    if (list == nullptr || (int) list->size() >= maxRoutes)
        return false;

    list->push_back (makeNewRoute());

    // Runs after the push, so a callback that asks for the route count gets the new one.
    if (window.updateSize)
        window.updateSize();

    notify();
    return true;
}

void TriggerModMatrix::removeRoute (int index)
{
    auto* list = routes();

    if (list == nullptr || ! juce::isPositiveAndBelow (index, (int) list->size()))
        return;

    // Later routes move down by one, which is why the indices held below must follow.
    list->erase (list->begin() + index);

    // The learn target and the curve editor stay with their own route when a row above them goes
    if (routeLearnIndex == index)
        routeLearnIndex = -1;
    else if (routeLearnIndex > index)
        --routeLearnIndex;

    // With the editor on route 3, removing row 1 leaves it on route 2. When no editor is in use
    // curveRoute is -1, which matches neither branch.
    if (curveRoute == index)
        closeCurveEditor();
    else if (curveRoute > index)
        --curveRoute;

    // The dragged index could now mean another row, so the drag ends.
    anchorDragRoute = -1;

    if (window.updateSize)
        window.updateSize();

    notify();
}

//==============================================================================
void TriggerModMatrix::clearHitAreas()
{
    routeAreas.clear();
    addRouteHit = {};
    routeList = {};
    scrollThumb = {};

    // The window keeps its own copy of the button's area, which must be emptied along with ours.
    if (window.addRouteArea != nullptr)
        *window.addRouteArea = {};
}

// Works out every rectangle for the current routes and scroll position. A row without areas is how
// painting and hit tests learn that it is out of view.
void TriggerModMatrix::layoutRoutes (float headerY, float width)
{
    // Comes before the open check, so a closed matrix leaves no old areas that could still take
    // presses.
    clearHitAreas();

    if (! isOpen())
        return;

    const auto n = getRouteCount();
    // Must measure the same font and text that paintRoutes draws, or the label no longer fits its
    // card.
    const auto addWidth = makeUiFontSemiBold (9.5f).getStringWidthFloat ("+ ADD ROUTE") + 24.0f;
    addRouteHit = { 14.0f, headerY + 20.0f, addWidth, 20.0f };

    if (window.addRouteArea != nullptr)
        *window.addRouteArea = addRouteHit;

    const auto top = headerY + 46.0f;
    const auto total = modRowHeight * (float) n;
    const auto visible = std::min (modListMaxHeight, total);
    routeList = { 14.0f, top, width - 28.0f, visible };
    // Six routes are 180 high and 120 of that shows, so the scroll runs from 0 to 60. Up to four
    // routes give 0.
    const auto maxScroll = std::max (0.0f, total - modListMaxHeight);
    // Limited again on each layout, because removing a route can leave the old scroll position
    // past the new end.
    routeScroll = juce::jlimit (0.0f, maxScroll, routeScroll);

    if (maxScroll > 0.0f)
    {
        // The thumb's share of the track equals the visible share of the rows. With six routes it
        // is 120 * 120 / 180 = 80 high and has 40 to travel, so a scroll of 30 out of 60 puts it
        // 20 down.
        const auto thumb = visible * visible / total;
        scrollThumb = { width - 10.0f, top + routeScroll / maxScroll * (visible - thumb), 2.0f, thumb };
    }

    routeAreas.resize ((size_t) n);
    // The source button takes what the fixed columns leave. At a width of 400 it gets 113, and
    // from 347 down it stays at 60.
    const auto sourceWidth = std::max (60.0f, width - 28.0f - 259.0f);

    for (int k = 0; k < n; ++k)
    {
        // The top of row k after scrolling; it lies above the list's top for a row that is partly
        // scrolled out.
        const auto r = top + modRowHeight * (float) k - routeScroll;

        // A row wholly above the list or starting below it is not drawn and takes no presses
        if (r + modRowHeight <= top || r >= top + visible)
            continue;

        auto& areas = routeAreas[(size_t) k];
        areas.source = { 14.0f, r + 3.0f, sourceWidth, 24.0f };
        areas.target = { areas.source.getRight() + 14.0f, r + 3.0f, 70.0f, 24.0f };
        areas.curve = { areas.target.getRight() + 5.0f, r + 4.0f, 34.0f, 22.0f };
        areas.mode = { areas.curve.getRight() + 5.0f, r + 3.0f, 60.0f, 24.0f };
        // An OVR route has no anchor slider. The empty rectangle alone tells paintRoute, pressAt
        // and dragTo so.
        areas.anchor = getRoute (k)->override
                           ? juce::Rectangle<float>()
                           : juce::Rectangle<float> (areas.mode.getRight() + 5.0f, r + 3.0f, 40.0f, 24.0f);
        // Measured from the right edge, unlike the other columns, which follow one another from
        // the left.
        areas.remove = { width - 30.0f, r + 7.0f, 16.0f, 16.0f };
    }
}

void TriggerModMatrix::paintRoutes (juce::Graphics& g, float headerY)
{
    const auto width = window.component != nullptr ? (float) window.component->getWidth() : 400.0f;
    // Laying out on each paint keeps the hit areas in step with what is drawn.
    layoutRoutes (headerY, width);

    if (! isOpen() || ! window.getPalette)
        return;

    const auto& palette = window.getPalette();
    // Without a mouse callback the point lies left of and above the controls, so nothing is drawn
    // as hovered.
    const auto mouse = window.getMouse ? window.getMouse() : juce::Point<float> (-1.0f, -1.0f);
    const auto n = getRouteCount();

    // "+ ADD ROUTE", a card with hover only while another route fits
    {
        // With a full list the card stays visible but loses its hover and accent text, matching
        // pressAt, which then ignores it.
        const bool enabled = n < maxRoutes;
        const auto path = makeCardPath (addRouteHit, CardStyle::single, 1.0f);
        drawCardBackground (g, path, addRouteHit, false, palette.accent.getARGB(),
                            enabled && modContains (addRouteHit, mouse));
        g.setFont (makeUiFontSemiBold (9.5f));
        g.setColour (enabled ? palette.accentText : palette.text3);
        g.drawText ("+ ADD ROUTE", addRouteHit, juce::Justification::centred, true);
    }

    {
        // Rows cut by the list's top or bottom edge are painted whole and clipped here. The saved
        // state ends with this block, so the scroll thumb to the right of the list can still be
        // drawn.
        juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (routeList.getSmallestIntegerContainer());

        for (int k = 0; k < n; ++k)
            if (! routeAreas[(size_t) k].remove.isEmpty())
                paintRoute (g, palette, k, mouse);
    }

    if (! scrollThumb.isEmpty())
    {
        g.setColour (palette.text3.withMultipliedAlpha (0.6f));
        g.fillRect (scrollThumb);
    }
}

// Expects a valid index whose row has areas; paintRoutes checks both before calling.
void TriggerModMatrix::paintRoute (juce::Graphics& g, const TriggerDialogPalette& palette, int index,
                                   juce::Point<float> mouse)
{
    const auto& route = *getRoute (index);
    const auto& areas = routeAreas[(size_t) index];
    const auto textColour = route.enabled ? palette.text : palette.text3;
    const auto cardColour = palette.accent.getARGB();
    // Undoes the offset of 3 that layoutRoutes adds to the source button.
    const auto rowTop = areas.source.getY() - 3.0f;

    // Source and target buttons
    g.setFont (makeUiFont (10.5f));

    for (const bool isSource : { true, false })
    {
        const auto& button = isSource ? areas.source : areas.target;
        drawCardBackground (g, makeCardPath (button, CardStyle::single, 1.0f), button, false, cardColour,
                            modContains (button, mouse));
        g.setColour (textColour);
        const auto text = (isSource ? routeSourceLabel (route) : routeTargetLabel (route)) + modMenuMark;
        g.drawFittedText (text, button.reduced (isSource ? 8.0f : 6.0f, 0.0f).toNearestInt(),
                          isSource ? juce::Justification::centredLeft : juce::Justification::centred, 1, 0.8f);
    }

    // The arrow between them
    {
        const auto y = rowTop + 15.0f;
        g.setColour (palette.text3);
        g.drawArrow ({ areas.source.getRight() + 3.0f, y, areas.target.getX() - 3.0f, y }, 1.0f, 5.0f, 3.5f);
    }

    // The curve box: the curve as a polyline and the live input's dot on it
    {
        const auto& box = areas.curve;
        drawTriggerValueCell (g, palette, box, juce::Colours::transparentBlack, modContains (box, mouse));
        // Turns a value into a height with 2 pixels kept free at either end. In a box 22 high, 0
        // lies 2 above the bottom and 1 lies 20 above it.
        const auto yFor = [&box] (double v) { return box.getBottom() - 2.0f - (box.getHeight() - 4.0f) * (float) v; };
        // With fewer than two points no line is drawn, and the dot below uses the input itself as
        // its height.
        const bool hasCurve = route.curve.size() >= 2;

        if (hasCurve)
        {
            // Roughly one sample per pixel: a box 34 wide gives 34 samples with t = i / 33. The
            // minimum of 2 keeps that divisor from being 0.
            const int samples = std::max (2, (int) box.getWidth());
            juce::Path line;

            for (int i = 0; i < samples; ++i)
            {
                const auto t = (double) i / (double) (samples - 1);
                const juce::Point<float> p (box.getX() + (box.getWidth() - 1.0f) * (float) t,
                                            yFor (modCurveValue (route, t)));

                if (i == 0)
                    line.startNewSubPath (p);
                else
                    line.lineTo (p);
            }

            g.setColour (route.enabled ? palette.accent : palette.text3);
            g.strokePath (line, juce::PathStrokeType (1.4f));
        }

        if (route.enabled)
        {
            // Uses the same horizontal and vertical mapping as the line, so the dot lies on the
            // curve.
            const auto input = juce::jlimit (0.0, 1.0, getRouteLiveInput (index));
            const auto value = hasCurve ? modCurveValue (route, input) : input;
            g.setColour (palette.text);
            g.fillEllipse (juce::Rectangle<float> (5.0f, 5.0f)
                               .withCentre ({ box.getX() + (box.getWidth() - 1.0f) * (float) input, yFor (value) }));
        }
    }

    // OVR / ADD
    {
        const auto& sw = areas.mode;
        // The cut corner is 30 percent of the height but at most 6; at 24 high that would be 7.2,
        // so 6 is used.
        const auto cut = std::min (0.3f * sw.getHeight(), 6.0f);
        g.setFont (makeUiFontSemiBold (9.0f));

        for (int half = 0; half < 2; ++half)
        {
            const auto piece =
                half == 0 ? sw.withWidth (sw.getWidth() * 0.5f) : sw.withTrimmedLeft (sw.getWidth() * 0.5f);
            const auto path = makeNotchedTabPath (piece, half + 1, 2.5f, cut);
            // Half 0 is OVR and half 1 is ADD. With override off, half 1 gives false == false and
            // is the selected one.
            const bool selected = (half == 0) == route.override;

            if (selected)
            {
                g.setColour (palette.accent);
                g.fillPath (path);
            }
            else
            {
                drawCardBackground (g, path, piece, false, cardColour, modContains (piece, mouse));
            }

            g.setColour (selected ? palette.accentText : palette.text2);
            g.drawText (half == 0 ? "OVR" : "ADD", piece, juce::Justification::centred, false);
        }
    }

    // The anchor slider, in ADD mode only
    if (! areas.anchor.isEmpty())
    {
        const auto& slider = areas.anchor;
        const auto x = slider.getX();
        const auto anchor = (float) juce::jlimit (0.0, 1.0, route.anchor);
        // The 40 here and below repeats the anchor width set in layoutRoutes, while
        // setAnchorFromPosition reads the area's real width. Changing one means changing the
        // others.
        const juce::Rectangle<float> track (x, slider.getCentreY() - 2.0f, 40.0f, 4.0f);
        drawTriggerValueCell (g, palette, track, juce::Colours::transparentBlack, modContains (slider, mouse));
        g.setColour (palette.accent.withAlpha (0.45f));
        g.fillRect (juce::Rectangle<float> (x + 1.0f, track.getY() + 1.0f, 38.0f * anchor, 2.0f));
        g.setColour (palette.text3);

        // The marks are 1 wide and spread over 39, so the last one ends exactly at the track's
        // end. They stand at the points Shift snaps to.
        for (const auto at : { 0.0f, 0.5f, 1.0f })
            g.fillRect (juce::Rectangle<float> (x + 39.0f * at, track.getBottom() + 1.5f, 1.0f, 2.5f));

        g.setColour (palette.accent);
        // The handle is 5 wide and centred on the anchor: at 0.5 its middle is 20 from the left
        // end.
        g.fillRect (juce::Rectangle<float> (x + 40.0f * anchor - 2.5f, track.getY() - 3.0f, 5.0f, 10.0f));
    }

    // Remove
    {
        const auto c = areas.remove.getCentre();
        g.setColour (modContains (areas.remove, mouse) ? palette.danger : palette.text3);
        g.drawLine (c.x - 3.5f, c.y - 3.5f, c.x + 3.5f, c.y + 3.5f, 1.4f);
        g.drawLine (c.x - 3.5f, c.y + 3.5f, c.x + 3.5f, c.y - 3.5f, 1.4f);
    }
}

//==============================================================================
bool TriggerModMatrix::mouseDown (const juce::MouseEvent& e) { return pressAt (e.position, e.mods.isShiftDown()); }

// Returns true when the press was used. The areas come from the last layout, so a press before the
// first paint finds nothing.
bool TriggerModMatrix::pressAt (juce::Point<float> p, bool shift)
{
    if (! isOpen())
        return false;

    if (modContains (addRouteHit, p) && getRouteCount() < maxRoutes)
        return addRoute();

    // The host's list may have changed since the last layout, so the loop stops at the shorter of
    // the two.
    for (int k = 0; k < (int) routeAreas.size() && k < getRouteCount(); ++k)
    {
        const auto& areas = routeAreas[(size_t) k];

        // layoutRoutes fills a row's areas together, so an empty remove button means the entire
        // row is out of view.
        if (areas.remove.isEmpty())
            continue;

        if (modContains (areas.remove, p))
        {
            removeRoute (k);
            // Must return at once: the rows have moved and the areas no longer belong to the same
            // routes.
            return true;
        }

        if (modContains (areas.source, p))
        {
            showRouteSourceMenu (k);
            return true;
        }

        if (modContains (areas.target, p))
        {
            showRouteTargetMenu (k);
            return true;
        }

        if (modContains (areas.curve, p))
        {
            openRouteCurveEditor (k);
            return true;
        }

        if (modContains (areas.mode, p))
        {
            // The left half selects OVR and the right half ADD, as painted. Pressing the half
            // already selected keeps the mode.
            getRoute (k)->override = p.x < areas.mode.getCentreX();
            notify();
            return true;
        }

        if (modContains (areas.anchor, p))
        {
            setAnchorFromPosition (k, p.x, shift);
            // Remembers the row so that dragTo can follow the mouse beyond the slider until
            // mouseUp.
            anchorDragRoute = k;
            notify();
            return true;
        }
    }

    return false;
}

void TriggerModMatrix::setAnchorFromPosition (int index, float x, bool shift)
{
    if (auto* route = getRoute (index))
    {
        // The caller has to make sure that the row has areas and a visible slider, since its width
        // is the divisor. A press 30 into a slider 40 wide gives 0.75, and a position past either
        // end is limited to 0 or 1.
        const auto& slider = routeAreas[(size_t) index].anchor;
        route->anchor = anchorForFraction ((double) ((x - slider.getX()) / slider.getWidth()), shift);
    }
}

bool TriggerModMatrix::mouseDrag (const juce::MouseEvent& e) { return dragTo (e.position, e.mods.isShiftDown()); }

bool TriggerModMatrix::dragTo (juce::Point<float> p, bool shift)
{
    const auto k = anchorDragRoute;

    // During a drag the route can vanish, switch to OVR or scroll out of view, so each of these is
    // checked on every move.
    if (k < 0 || getRoute (k) == nullptr || k >= (int) routeAreas.size() || routeAreas[(size_t) k].anchor.isEmpty())
        return false;

    setAnchorFromPosition (k, p.x, shift);
    notify();
    return true;
}

void TriggerModMatrix::mouseUp() { anchorDragRoute = -1; }

bool TriggerModMatrix::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // The list starts 32 below the header's bottom
    return scrollBy (e.position, wheel.deltaY, routeList.getY() - 32.0f);
}

bool TriggerModMatrix::scrollBy (juce::Point<float> p, float deltaY, float listTop)
{
    const auto n = getRouteCount();

    // With four routes or fewer there is nothing to scroll and false reports the wheel as unused.
    // Only the top is tested, so the wheel also works below the list.
    if (! isOpen() || p.y < listTop || modRowHeight * (float) n <= modListMaxHeight)
        return false;

    // A positive delta moves towards the first row; 0.5 moves by 30, which is one row.
    routeScroll = juce::jlimit (0.0f, modRowHeight * (float) n - modListMaxHeight, routeScroll - deltaY * 60.0f);
    repaint();
    return true;
}

juce::String TriggerModMatrix::getTooltipAt (juce::Point<float> p) const
{
    if (! isOpen())
        return {};

    // Rows out of view have empty areas and so never match.
    for (const auto& areas : routeAreas)
    {
        if (modContains (areas.source, p))
            return modSourceTip;
        if (modContains (areas.target, p))
            return modTargetTip;
        if (modContains (areas.curve, p))
            return modCurveTip;
        if (modContains (areas.mode, p))
            return modSwitchTip;
        if (modContains (areas.anchor, p))
            return modAnchorTip;
        if (modContains (areas.remove, p))
            return modRemoveTip;
    }

    return modContains (addRouteHit, p) ? juce::String (modAddTip) : juce::String();
}

//==============================================================================
void TriggerModMatrix::showRouteSourceMenu (int index)
{
    if (getRoute (index) == nullptr)
        return;

    // The menu answers later, when this object may be gone. The callback therefore holds a weak
    // reference and an index, and the handler looks the route up again.
    juce::WeakReference<TriggerModMatrix> safe (this);
    buildSourceMenu (index).showMenuAsync (juce::PopupMenu::Options().withMousePosition(),
                                           [safe, index] (int result)
                                           {
                                               if (auto* self = safe.get())
                                                   self->handleSourceMenuResult (index, result);
                                           });
}

// The item IDs are a contract with handleSourceMenuResult: 1 for Learn, 10 to 13 and 20 to 22 for
// sources, 50 and 51 for bindings, 60 up for cues and 100 up for controllers. Change both methods
// together.
juce::PopupMenu TriggerModMatrix::buildSourceMenu (int index) const
{
    const auto* route = getRoute (index);

    if (route == nullptr)
        return {};

    auto* learnHost = host();
    const bool armed = learnHost != nullptr && learnHost->isRouteLearnArmed();
    juce::PopupMenu menu;
    menu.addItem (1, armed ? "Cancel Learn" : "Learn...", true, armed);
    menu.addSeparator();

    juce::PopupMenu binding;
    binding.addItem (50, "Global (all voices)", true, route->binding == 0);
    binding.addItem (51, "Follow Trigger (per-cue)", true, route->binding == 2);

    if (window.getCueNames)
    {
        if (const auto cues = window.getCueNames(); ! cues.isEmpty())
        {
            juce::PopupMenu bound;

            // Twenty cues at most take the IDs 60 to 79, the exact span the handler accepts.
            for (int j = 0; j < cues.size() && j < 20; ++j)
                bound.addItem (60 + j, cues[j].isNotEmpty() ? cues[j] : "Trigger " + juce::String (j + 1), true,
                               route->binding == 1 && route->boundCue == j);

            binding.addSubMenu ("Cue-Bound", bound);
        }
    }

    menu.addSubMenu ("Binding", binding);
    menu.addSeparator();
    menu.addItem (13, "Velocity (trigger key)", true, route->source == 6);

    juce::PopupMenu mpe;
    mpe.addItem (10, "Note Bend", true, route->source == 1);
    mpe.addItem (11, "Pressure (Aftertouch)", true, route->source == 2);
    mpe.addItem (12, "Slide (CC74)", true, route->source == 3);
    menu.addSubMenu ("MPE", mpe);

    juce::PopupMenu controller;
    controller.addItem (20, "Pitch Wheel", true, route->source == 4);
    controller.addItem (21, "Mod Wheel (CC1)", true, route->source == 5 && route->cc == 1);
    controller.addItem (22, "Expression (CC11)", true, route->source == 5 && route->cc == 11);
    juce::PopupMenu more;

    // CC74 chosen here is source 5 with cc 74, while Slide is source 3, so only one of the two is
    // ticked.
    for (const auto& c : modMoreControllers)
        more.addItem (100 + c.number, juce::String (c.name) + " (CC" + juce::String (c.number) + ")", true,
                      route->source == 5 && route->cc == c.number);

    controller.addSubMenu ("More CCs...", more);
    menu.addSubMenu ("Controller", controller);
    return menu;
}

void TriggerModMatrix::handleSourceMenuResult (int index, int result)
{
    auto* route = getRoute (index);

    // JUCE reports 0 when a menu is dismissed without a choice.
    if (result == 0 || route == nullptr)
        return;

    if (result == 1)
    {
        if (auto* learnHost = host())
        {
            // Read before the state is flipped, since it also decides below whether a row waits
            // for the learned source.
            const bool wasArmed = learnHost->isRouteLearnArmed();
            int cc = 0;
            // The result is dropped on purpose here: it belongs to whatever was touched before
            // this choice, not to the row now being armed.
            learnHost->takeLearnedRouteSource (cc);
            learnHost->setRouteLearnArmed (! wasArmed);
            // Names the row timerTick will write to; cancelling leaves no row waiting.
            routeLearnIndex = wasArmed ? -1 : index;
        }

        repaint();
        return;
    }

    // 10, 11 and 12 become sources 1, 2 and 3.
    if (result >= 10 && result <= 12)
        route->source = result - 9;
    else if (result == 13)
        route->source = 6;
    else if (result == 20)
        route->source = 4;
    else if (result == 21 || result == 22)
    {
        route->source = 5;
        route->cc = result == 21 ? 1 : 11;
    }
    else if (result == 50 || result == 51)
    {
        route->binding = result == 50 ? 0 : 2;
        // Neither of these bindings uses a cue, so the old cue number is cleared.
        route->boundCue = -1;
    }
    else if (result >= 60 && result <= 79)
    {
        route->binding = 1;
        route->boundCue = result - 60;
    }
    else if (result >= 100 && result <= 227)
    {
        route->source = 5;
        // The controller number is the ID less 100, so 174 gives 74 and the upper limit of 227
        // gives 127.
        route->cc = result - 100;
    }
    else
        return;

    notify();
}

void TriggerModMatrix::showRouteTargetMenu (int index)
{
    if (getRoute (index) == nullptr)
        return;

    juce::WeakReference<TriggerModMatrix> safe (this);
    buildTargetMenu (index).showMenuAsync (juce::PopupMenu::Options().withMousePosition(),
                                           [safe, index] (int result)
                                           {
                                               if (auto* self = safe.get())
                                                   self->handleTargetMenuResult (index, result);
                                           });
}

// The IDs are the target number plus one, read back by handleTargetMenuResult. Number 5 is skipped
// because target 4, a controller, uses 100 plus its number instead.
juce::PopupMenu TriggerModMatrix::buildTargetMenu (int index) const
{
    const auto* route = getRoute (index);

    if (route == nullptr)
        return {};

    juce::PopupMenu menu;
    menu.addItem (1, "None", true, route->target == 0);
    menu.addSeparator();
    menu.addItem (2, "Pitch", true, route->target == 1);
    menu.addItem (3, "Pressure", true, route->target == 2);
    menu.addItem (4, "Slide (CC74)", true, route->target == 3);
    menu.addItem (6, "Velocity", true, route->target == 5);
    menu.addSeparator();

    // A controller can stand in both the short list and the full one. They share the same ID and
    // tick, so CC7 is 107 in either and is ticked in both.
    const auto ticked = [route] (int n) { return route->target == 4 && route->targetCc == n; };
    juce::PopupMenu controllers;

    for (const auto& c : modTargetControllers)
        controllers.addItem (100 + c.number, "CC" + juce::String (c.number) + " " + c.name, true, ticked (c.number));

    controllers.addSeparator();
    juce::PopupMenu all;

    for (int n = 0; n < 128; ++n)
        all.addItem (100 + n, "CC" + juce::String (n), true, ticked (n));

    controllers.addSubMenu ("All CCs...", all);
    menu.addSubMenu ("CC", controllers);
    return menu;
}

void TriggerModMatrix::handleTargetMenuResult (int index, int result)
{
    auto* route = getRoute (index);

    if (result == 0 || route == nullptr)
        return;

    if (result >= 1 && result <= 4)
    {
        // Undoes the plus one of the menu: 2 gives target 1, Pitch.
        route->target = result - 1;

        // None keeps the range the route had
        if (result >= 2)
            route->resetOutputRange();
    }
    else if (result == 6)
    {
        route->target = 5;
        route->resetOutputRange();
    }
    else if (result >= 100 && result <= 227)
    {
        route->target = 4;
        route->targetCc = result - 100;
        // The output spans the whole range of a MIDI controller value.
        route->outMin = 0.0;
        route->outMax = 127.0;
    }
    else
        return;

    notify();
}

//==============================================================================
void TriggerModMatrix::openRouteCurveEditor (int index)
{
    auto* route = getRoute (index);

    if (route == nullptr)
        return;

    // Must come before curveRoute is set, because closing resets it to -1. The list itself is not
    // touched, so the route pointer still holds.
    closeCurveEditor();

    // Done before the copy below is taken, so Cancel on a route without a curve restores the
    // straight line, not the empty curve.
    if (route->curve.empty())
        route->curve = ModCurveEditor::makeLinearCurve (false);

    curveRoute = index;
    // Edits go straight into the route while the editor is open, so Cancel needs these copies to
    // undo them.
    curveAtOpen = route->curve;
    outMinAtOpen = route->outMin;
    outMaxAtOpen = route->outMax;

    curveEditor = std::make_unique<ModCurveEditor>();
    // Gives each editor its own number, by which closeCurveEditorLater recognises the one it was
    // asked to delete.
    ++curveEditorSerial;
    auto& editor = *curveEditor;
    editor.setCurve (route->curve, route->outMin, route->outMax);
    // Pitch routes count their steps in semitones
    editor.mode = route->target == 1 ? 1 : 2;
    editor.setOutputRange (route->outMin, route->outMax);
    editor.inputName = curveInputLabel (*route);
    editor.outputName = curveOutputLabel (*route);
    // The anchor is passed on as the editor's rest input, read once at opening.
    editor.restInput = juce::jlimit (0.0, 1.0, route->anchor);
    editor.absoluteReadout = route->override;

    // The callbacks read curveRoute when they run instead of capturing the index, so they follow
    // the route when a row above it is removed.
    juce::WeakReference<TriggerModMatrix> safe (this);
    editor.liveInput = [safe]
    {
        auto* self = safe.get();
        return self != nullptr && self->curveEditor != nullptr ? self->getRouteLiveInput (self->curveRoute) : 0.0;
    };
    editor.onCurveChanged = [safe]
    {
        auto* self = safe.get();

        if (self == nullptr || self->curveEditor == nullptr)
            return;

        // After a delayed close has begun curveRoute is -1, no route is found and nothing more is
        // written.
        if (auto* r = self->getRoute (self->curveRoute))
        {
            r->curve = self->curveEditor->getPoints();
            r->outMin = self->curveEditor->getOutputMin();
            r->outMax = self->curveEditor->getOutputMax();
            self->notify();
        }
    };
    editor.onApply = [safe]
    {
        if (auto* self = safe.get())
        {
            // The route already holds the edited curve from onCurveChanged, so Apply only has to
            // close.
            self->closeCurveEditorLater();
            self->repaint();
        }
    };
    editor.onCancel = [safe]
    {
        auto* self = safe.get();

        if (self == nullptr)
            return;

        if (auto* r = self->getRoute (self->curveRoute))
        {
            r->curve = self->curveAtOpen;
            r->outMin = self->outMinAtOpen;
            r->outMax = self->outMaxAtOpen;
        }

        // Comes after the restore, because it sets curveRoute to -1 and the route could no longer
        // be found.
        self->closeCurveEditorLater();
        self->notify();
    };

    if (auto* owner = window.component)
    {
        // Placed in the owner's parent when there is one, so the editor is centred there and is
        // not clipped to the owner's bounds.
        auto* parent = owner->getParentComponent() != nullptr ? owner->getParentComponent() : owner;
        editor.setBounds (juce::Rectangle<int> (modCurveEditorWidth, modCurveEditorHeight)
                              .withCentre (parent->getLocalBounds().getCentre()));
        parent->addAndMakeVisible (editor);
        editor.toFront (true);
    }
}

void TriggerModMatrix::closeCurveEditor()
{
    if (curveEditor == nullptr)
        return;

    // The parent holds only a plain pointer to its child, so the editor is taken out before it is
    // deleted.
    if (auto* parent = curveEditor->getParentComponent())
        parent->removeChildComponent (curveEditor.get());

    curveEditor.reset();
    curveRoute = -1;
}

void TriggerModMatrix::closeCurveEditorLater()
{
    // The editor is inside its own button's callback: hide it now, delete it once that has returned
    if (curveEditor == nullptr)
        return;

    curveEditor->setVisible (false);
    // Ends the link to the route at once, though the editor object lives on until the message
    // below runs.
    curveRoute = -1;
    juce::WeakReference<TriggerModMatrix> safe (this);
    // If another editor opens before the message arrives, say number 5 after 4, the numbers differ
    // and the new one is left alone.
    const auto serial = curveEditorSerial;
    juce::MessageManager::callAsync (
        [safe, serial]
        {
            if (auto* self = safe.get())
                if (self->curveEditorSerial == serial)
                    self->closeCurveEditor();
        });
}

//==============================================================================
void TriggerModMatrix::timerTick()
{
    auto* learnHost = host();

    if (learnHost == nullptr)
        return;

    int cc = 0;
    // A negative result means that nothing has been learned.
    const auto source = learnHost->takeLearnedRouteSource (cc);

    if (source < 0)
        return;

    // With no row waiting the index is -1, no route is found and the source goes to a new route
    // instead, provided the list has room.
    if (auto* route = getRoute (routeLearnIndex))
    {
        route->source = source;

        // Other sources leave the row's controller number as it was.
        if (source == 5)
            route->cc = juce::jlimit (0, 127, cc);
    }
    else if (auto* list = routes(); list != nullptr && (int) list->size() < maxRoutes)
    {
        auto learned = makeNewRoute();
        learned.source = source;
        learned.cc = source == 5 ? juce::jlimit (0, 127, cc) : 1;
        list->push_back (std::move (learned));
    }

    // One learned source serves one row. Without this reset the next one would overwrite the same
    // route.
    routeLearnIndex = -1;
    notify();
}

} // namespace velmora::ui
