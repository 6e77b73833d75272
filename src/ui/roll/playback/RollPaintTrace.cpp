/*
 * Times the steps of a roll paint and, on request, records what each step does to one pixel.
 * beginPaintSteps sets the flags and the starting time of a pass, then every tracePaintStep closes
 * the step that has just run and hands its time to the shared records. The probe report arms the
 * probe around an off-screen paint, then walks the window's components at the same point.
 * RollPerfScope feeds the same step table from code outside the layer sequence.
 */
#include "ui/roll/playback/RollPaintTrace.h"

#include "engine/settings/ThemeManager.h"
#include "model/platform/HighResClock.h"
#include "processor/plugin/sides/RollHost.h"
#include "ui/roll/expression/RollExpressionPanel.h"
#include "ui/roll/playback/RollPerfRecords.h"
#include "ui/roll/tools/RollQuickActionRail.h"
#include "ui/roll/view/RollViewport.h"

#include <typeinfo>

#if __has_include(<cxxabi.h>)
    #include <cstdlib>
    #include <cxxabi.h>
    // Stays undefined where the header is absent, which the #if in typeNameOf reads as 0.
    #define VELMORA_PAINT_TRACE_DEMANGLES 1
#endif

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Nanoseconds to milliseconds: 2,500,000 becomes 2.5.
double paintTraceNowMs() noexcept { return (double) platform::HighResClock::nowNanos() * 1.0e-6; }

juce::String paintTraceRectText (juce::Rectangle<int> r)
{
    return juce::String (r.getX()) + " " + juce::String (r.getY()) + " " + juce::String (r.getWidth()) + " "
           + juce::String (r.getHeight());
}

juce::String paintTraceYesNo (bool yes) { return yes ? "yes" : "no"; }
} // namespace

//==============================================================================
RollPaintTrace::RollPaintTrace (RollPerfRecords& records, juce::Component& rollComponent,
                                const RollViewport& rollViewport, const RollExpressionPanel& expressionPanel,
                                const RollQuickActionRail& rail, RollHost* const& rollHost) noexcept
    : perf (records)
    , roll (rollComponent)
    , viewport (rollViewport)
    , exprPanel (expressionPanel)
    , quickActionRail (rail)
    , host (rollHost)
{
}

// The clock is read here so that the first step is measured from the start of this pass and not
// from the last step of the previous one.
void RollPaintTrace::beginPaintSteps (bool timing, bool nested) noexcept
{
    traceTimingOn = timing;
    nestedPass = nested;

    if (timing)
        lastStepMs = paintTraceNowMs();
}

void RollPaintTrace::tracePaintStep (const char* label)
{
    if (traceTimingOn)
    {
        // A single reading ends this step and begins the next, leaving no gap: a start at 10.0
        // with steps at 10.4 and 11.0 gives 0.4 and 0.6 ms. The bookkeeping and probe work below
        // therefore count towards the following step.
        const auto now = paintTraceNowMs();
        const auto ms = (float) (now - lastStepMs);
        lastStepMs = now;
        recordStepTime (label, ms);
        // The section is looked up by the label's text, whereas the step table matches its
        // address.
        perf.addSection (rollPaintSectionOfLayer (label), ms);
    }

    if (! probeArmed || nestedPass || probeImage == nullptr)
        return;

    const auto pixel = pixelAt (*probeImage, probePoint);
    // The first line is marked as changed because there is no earlier pixel to compare with.
    // Pixels FF202020, FF202020, FF303030 are marked, unmarked, marked.
    const bool changed = probeLines.isEmpty() || pixel != probeLastPixel;
    probeLines.add ((changed ? "  * " : "    ") + juce::String (label) + ": " + pixelText (pixel));
    probeLastPixel = pixel;
}

void RollPaintTrace::recordStepTime (const char* label, float ms) { perf.addStep (label, ms); }

// host refers to the roll's own pointer, so each call sees its present value, including a change
// to or from null.
bool RollPaintTrace::isPerfTraceOn() const { return host != nullptr && host->activity().isPerfTraceOn(); }

// The image is kept by address and must outlive the armed probe. Old lines are dropped here and
// not on disarming, so that they can still be read after the pass.
void RollPaintTrace::armProbe (juce::Image& image, juce::Point<int> point)
{
    probeLines.clear();
    probeLastPixel = 0;
    probeImage = &image;
    probePoint = point;
    probeArmed = true;
}

void RollPaintTrace::disarmProbe() noexcept
{
    probeArmed = false;
    probeImage = nullptr;
}

//==============================================================================
juce::String RollPaintTrace::pixelText (juce::uint32 argb)
{
    // The hex conversion drops leading zeros, so padding restores them: 0 becomes 00000000.
    return juce::String::toHexString ((juce::int64) argb).toUpperCase().paddedLeft ('0', 8);
}

juce::uint32 RollPaintTrace::pixelAt (const juce::Image& image, juce::Point<int> point)
{
    // A point outside gives the same 0 as a fully transparent pixel; callers can't tell the two
    // apart.
    if (! image.isValid() || ! image.getBounds().contains (point))
        return 0;

    return image.getPixelAt (point.x, point.y).getARGB();
}

juce::String RollPaintTrace::typeNameOf (const juce::Component& component)
{
    const char* raw = typeid (component).name();

#if VELMORA_PAINT_TRACE_DEMANGLES
    int status = 0;

    // With a null buffer the function allocates the text itself, and the caller must free it. It
    // returns null on failure, which leads to the raw name below.
    if (char* readable = abi::__cxa_demangle (raw, nullptr, nullptr, &status))
    {
        juce::String name (readable);
        std::free (readable);

        if (status == 0)
            return name;
    }
#endif

    return juce::String (raw);
}

//==============================================================================
juce::String RollPaintTrace::buildPaintProbeReport (juce::Point<int> point)
{
    const auto& themes = getThemeManager();
    juce::String report;

    report << "Velmora paint probe  " << juce::Time::getCurrentTime().toString (true, true, true, false) << "\n";
    report << "roll point " << point.x << ", " << point.y << "   roll size " << roll.getWidth() << "x"
           << roll.getHeight() << "   headerHeight " << viewport.getHeaderHeight() << "   grid "
           << paintTraceRectText (viewport.getNoteArea().toNearestInt()) << "   velocityPanelOpen "
           << paintTraceYesNo (exprPanel.isOpen()) << "\n";
    report << "PianoColors::background() = " << pixelText (themes.getCurrentTheme().bg) << "   theme index "
           << themes.getCurrentThemeIndex() << "   quickBarCollapsed "
           << paintTraceYesNo (quickActionRail.isCollapsed()) << "\n\n";

    // The roll painted once more into an image of its own, with the probe recording every pass
    juce::Image image (juce::Image::ARGB, juce::jmax (1, roll.getWidth()), juce::jmax (1, roll.getHeight()), true,
                       juce::SoftwareImageType());
    // There is one probe state, so a probe armed elsewhere ends here and its lines are lost.
    disarmProbe();
    armProbe (image, point);

    {
        // The block ends the Graphics before the image is read. The roll is painted with its
        // children, and the true argument ignores the roll's own alpha.
        juce::Graphics g (image);
        roll.paintEntireComponent (g, true);
    }

    disarmProbe();

    report << "[1] roll paint passes, in order (* = this pass CHANGED the pixel)\n";

    for (const auto& line : probeLines)
        report << "    " << line << "\n";

    // Child components paint after the roll's own passes, so this pixel can differ from the last
    // line above.
    report << "    roll final: " << pixelText (pixelAt (image, point)) << "\n\n";
    probeLines.clear();
    probeLines.minimiseStorageOverheads();

    auto* topLevel = roll.getTopLevelComponent();
    // The walk and the composite work in the window's coordinates, so the point is converted once
    // here.
    const auto topPoint = topLevel->getLocalPoint (&roll, point);
    report << "[2] components whose bounds contain the point (top-level coords " << topPoint.x << ", " << topPoint.y
           << "; listed in paint order, LATER WINS; pixel = that component's own snapshot)\n";

    ComponentWalk walk { *topLevel, topPoint, roll, report };
    listComponentsAtPoint (walk, *topLevel, 0);

    // This goes by hit testing, which respects click-through settings, so it may name another
    // component than the last one listed.
    if (auto* hit = topLevel->getComponentAt (topPoint))
        report << "    getComponentAt -> " << typeNameOf (*hit) << "\n";

    report << "\n";

    // A window without area is not snapshotted; the invalid image prints as "(no snapshot)".
    const auto composite = topLevel->getWidth() > 0 && topLevel->getHeight() > 0
                               ? topLevel->createComponentSnapshot (topLevel->getLocalBounds(), true, 1.0f)
                               : juce::Image();
    report << "[3] full editor composite pixel: "
           << (composite.isValid() ? pixelText (pixelAt (composite, topPoint)) : juce::String ("(no snapshot)"))
           << "\n";

    return report;
}

// Depth first: a component's line comes before those of its children. One that is hidden or misses
// the point is skipped together with everything inside it.
void RollPaintTrace::listComponentsAtPoint (ComponentWalk& walk, juce::Component& parent, int depth)
{
    const int count = parent.getNumChildComponents();

    for (int i = 0; i < count; ++i)
    {
        // An index past the end gives null, which covers a child list that shrinks while the
        // snapshots run paint code.
        auto* child = parent.getChildComponent (i);

        if (child == nullptr || ! child->isVisible())
            continue;

        // Converted to the window's coordinates at any depth, to be comparable with walk.point.
        const auto bounds = walk.topLevel.getLocalArea (child, child->getLocalBounds());

        if (! bounds.contains (walk.point))
            continue;

        juce::String pixel;

        // The roll's passes are already in the report, so it gets no snapshot, but its children
        // are still walked.
        if (child == &walk.roll)
        {
            pixel = "(the roll - see [1])";
        }
        else
        {
            const auto snapshot = child->getWidth() > 0 && child->getHeight() > 0
                                      ? child->createComponentSnapshot (child->getLocalBounds(), true, 1.0f)
                                      : juce::Image();
            // A snapshot starts at the child's own top-left corner: for a child at 100, 50 in the
            // window, point 130, 70 reads its pixel 30, 20.
            pixel = snapshot.isValid()
                        ? pixelText (pixelAt (snapshot, child->getLocalPoint (&walk.topLevel, walk.point)))
                        : juce::String ("-");
        }

        // Filled in by reference. Only the component's own flag is printed, inverted as
        // clickThrough.
        bool clicks = true;
        bool childClicks = true;
        child->getInterceptsMouseClicks (clicks, childClicks);

        walk.report << "    " << juce::String::repeatedString ("  ", depth) << i << "/" << count << "  "
                    << typeNameOf (*child)
                    << (child->getName().isNotEmpty() ? " \"" + child->getName() + "\"" : juce::String()) << "  bounds "
                    << paintTraceRectText (bounds) << "  opaque " << (child->isOpaque() ? "Y" : "n") << "  alpha "
                    << juce::String (child->getAlpha(), 2) << "  clickThrough " << (clicks ? "n" : "Y") << "  pixel "
                    << pixel << "\n";

        listComponentsAtPoint (walk, *child, depth + 1);
    }
}

//==============================================================================
RollPerfScope::RollPerfScope (RollPaintTrace& paintTrace, const char* stepLabel) noexcept
    : trace (paintTrace)
    , label (stepLabel)
    , active (paintTrace.isPerfTraceOn())
    , startMs (active ? paintTraceNowMs() : 0.0)
{
}

// The trace switch was read at construction, so a scope begun while it was off records nothing
// even if it is turned on meanwhile.
void RollPerfScope::finish()
{
    if (! active)
        return;

    // Cleared before recording, so the destructor's call after an explicit finish() does not
    // record the step twice.
    active = false;
    // Goes to the step table alone; section times come only from tracePaintStep.
    trace.recordStepTime (label, (float) (paintTraceNowMs() - startMs));
}

} // namespace velmora::ui
