// The roll's paint trace: the step table, the pixel probe and the paint probe report, alone and on the roll.

#include "ui/roll/playback/RollPaintTrace.h"
#include "engine/settings/AppFolders.h"
#include "engine/settings/AppSettings.h"
#include "support/PianoRollTestSupport.h"
#include "support/TestSupport.h"
#include "support/ThemeTestSupport.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/expression/RollExpressionPanel.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/panels/RollLayerList.h"
#include "ui/roll/panels/RollStatusLine.h"
#include "ui/roll/playback/RollPerfRecords.h"
#include "ui/roll/tools/RollQuickActionRail.h"
#include "ui/roll/view/RollViewport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

using namespace velmora::ui;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace rollpainttracetest
{
namespace
{
/** A stand-in roll: a component whose paint routine walks three layers through the trace. Only "grid" and
    "cursor" touch the pixel at (10, 10); "notes" paints elsewhere.
*/
struct FakeRoll final : juce::Component
{
    FakeRoll()
    {
        // The report's heading: an 88 px header over a 100 x 50 grid right of a 46 px key column, the theme's
        // background and index, the quick action rail open
        viewport.setKeyWidth (46);
        viewport.setHeaderHeight (88);
        viewport.setBottomBarHeight (0);
        viewport.setCanvasSize (146, 138);
        layers.add ("grid", [] (FakeRoll& r, juce::Graphics& g) { g.fillAll (juce::Colour (r.gridArgb)); });
        layers.add ("notes",
                    [] (FakeRoll&, juce::Graphics& g)
                    {
                        g.setColour (juce::Colours::red);
                        g.fillRect (30, 30, 5, 5);
                    });
        layers.add ("cursor",
                    [] (FakeRoll& r, juce::Graphics& g)
                    {
                        if (! r.drawCursor)
                            return;

                        g.setColour (juce::Colour (0xff00ff00));
                        g.fillRect (8, 8, 4, 4);
                    });
    }

    void paint (juce::Graphics& g) override
    {
        if (trace == nullptr)
            return;

        trace->beginPaintSteps (timing, false);
        layers.paintAll (*this, g, *trace);
    }

    RollLayerList<FakeRoll> layers;
    RollPaintTrace* trace = nullptr;
    juce::uint32 gridArgb = 0xff202020;
    bool drawCursor = true;
    bool timing = false;

    RollViewport viewport;
    RollExpressionPanel exprPanel;
    RollQuickActionRail quickActionRail;
};

/** A plain component with a name, for the component walk. */
struct Panel final : juce::Component
{
    explicit Panel (juce::Colour c)
        : colour (c)
    {
    }
    void paint (juce::Graphics& g) override { g.fillAll (colour); }
    juce::Colour colour;
};

/** The roll's processor pointer of a bare roll: no processor, so no performance trace. */
RollHost* const paintTraceNoHost = nullptr;

/** A processor side whose performance-trace switch the test sets. */
struct PerfTraceRollHost final : StubRollHost
{
    bool isPerfTraceOn() const override { return traceOn; }
    bool traceOn = false;
};

/** The lines of a report's section [1], without its heading and final line. */
std::vector<juce::String> passLines (const juce::String& report)
{
    juce::StringArray lines;
    lines.addLines (report);
    std::vector<juce::String> passes;
    bool inside = false;

    for (const auto& line : lines)
    {
        if (line.startsWith ("[1] "))
        {
            inside = true;
            continue;
        }

        if (inside && (line.isEmpty() || line.startsWith ("    roll final")))
            break;

        if (inside)
            passes.push_back (line);
    }

    return passes;
}
} // namespace

//==============================================================================
TEST (RollPaintTrace, StepTableKeepsTheWorstTimeOfEachLabelByAddressUpTo256Labels)
{
    RollPerfRecords perf;
    FakeRoll roll;
    RollPaintTrace trace (perf, roll, roll.viewport, roll.exprPanel, roll.quickActionRail, paintTraceNoHost);

    // Two texts that read the same are two labels: the table matches addresses, not text
    static constexpr char sameTextA[] = "step";
    static constexpr char sameTextB[] = "step";
    trace.recordStepTime (sameTextA, 2.0f);
    trace.recordStepTime (sameTextA, 1.0f);
    trace.recordStepTime (sameTextA, 3.0f);
    trace.recordStepTime (sameTextB, 0.5f);
    ASSERT_EQ (perf.steps.size(), 2u);
    EXPECT_FLOAT_EQ (perf.steps[0].worstMs, 3.0f);
    EXPECT_FLOAT_EQ (perf.steps[1].worstMs, 0.5f);

    // Up to 256 labels; the 257th is not recorded, a known label still is
    static std::array<char, 2> labels[300];

    for (auto& label : labels)
        trace.recordStepTime (label.data(), 1.0f);

    EXPECT_EQ (perf.steps.size(), 256u);
    trace.recordStepTime (sameTextA, 9.0f);
    EXPECT_FLOAT_EQ (perf.steps[0].worstMs, 9.0f);
    EXPECT_TRUE (std::none_of (perf.steps.begin(), perf.steps.end(),
                               [] (const RollPerfRecords::Step& s) { return s.name == labels[254].data(); }));
}

TEST (RollPaintTrace, PerfScopeTimesOnlyWhileTheTraceRuns)
{
    RollPerfRecords perf;
    FakeRoll roll;
    PerfTraceRollHost processor;
    RollHost* host = nullptr;
    RollPaintTrace trace (perf, roll, roll.viewport, roll.exprPanel, roll.quickActionRail, host);

    {
        RollPerfScope scope (trace, rollsteps::mouseDown);
    }

    EXPECT_TRUE (perf.steps.empty());

    // The processor's switch is the trace's one switch: a bare roll, or a processor whose switch is off, times
    // nothing, whatever the paint records say
    perf.recording = true;

    for (RollHost* const side : { (RollHost*) nullptr, (RollHost*) &processor })
    {
        host = side;
        EXPECT_FALSE (trace.isPerfTraceOn());
        RollPerfScope scope (trace, rollsteps::mouseDown);
        scope.finish();
        EXPECT_TRUE (perf.steps.empty());
    }

    processor.traceOn = true;
    EXPECT_TRUE (trace.isPerfTraceOn());

    for (int i = 0; i < 3; ++i)
    {
        RollPerfScope scope (trace, rollsteps::mouseDown);
        juce::Thread::sleep (2);
        scope.finish(); // finishing twice counts once
    }

    RollPerfScope move (trace, rollsteps::mouseMove);
    move.finish();

    ASSERT_EQ (perf.steps.size(), 2u);
    EXPECT_EQ (perf.steps[0].name, rollsteps::mouseDown);
    EXPECT_GE (perf.steps[0].worstMs, 1.5f);
    EXPECT_EQ (perf.steps[1].name, rollsteps::mouseMove);
}

TEST (RollPaintTrace, LayerStepsAreTimedIntoTheirSectionsWhileTimingIsOn)
{
    RollPerfRecords perf;
    FakeRoll roll;
    roll.setSize (50, 50);
    RollPaintTrace trace (perf, roll, roll.viewport, roll.exprPanel, roll.quickActionRail, paintTraceNoHost);
    roll.trace = &trace;
    juce::Image image (juce::Image::ARGB, 50, 50, true);

    {
        juce::Graphics g (image);
        roll.paint (g);
    }

    EXPECT_TRUE (perf.steps.empty());

    roll.timing = true;

    {
        juce::Graphics g (image);
        roll.paint (g);
    }

    ASSERT_EQ (perf.steps.size(), 3u);
    EXPECT_STREQ (perf.steps[0].name, "grid");
    EXPECT_STREQ (perf.steps[2].name, "cursor");
}

TEST (RollPaintTrace, ASlowSectionDecaysByHalfAPercentPerRunAndNeverBelowTheLatestTime)
{
    RollPerfRecords perf;
    perf.addSection (RollPaintSection::notes, 10.0f);

    for (int i = 1; i <= 100; ++i)
    {
        perf.addSection (RollPaintSection::notes, 1.0f);
        EXPECT_NEAR (perf.getSection (RollPaintSection::notes), std::max (1.0, 10.0 * std::pow (0.995, i)), 1.0e-3);
    }

    perf.addSection (RollPaintSection::notes, 12.0f); // a slower frame is followed at once
    EXPECT_FLOAT_EQ (perf.getSection (RollPaintSection::notes), 12.0f);
}

TEST (RollPaintTrace, ProbeMarksTheStepsThatChangedThePixel)
{
    struct Case
    {
        const char* name;
        juce::Point<int> point;
        bool drawCursor;
        std::vector<juce::String> expected;
    };

    const std::vector<Case> cases {
        { "grid then cursor change it",
          { 10, 10 },
          true,
          { "  * grid: FF202020", "    notes: FF202020", "  * cursor: FF00FF00" } },
        { "only the grid touches it",
          { 10, 10 },
          false,
          { "  * grid: FF202020", "    notes: FF202020", "    cursor: FF202020" } },
        { "notes paint it", { 31, 31 }, true, { "  * grid: FF202020", "  * notes: FFFF0000", "    cursor: FFFF0000" } },
        { "outside the image",
          { 80, -3 },
          true,
          { "  * grid: 00000000", "    notes: 00000000", "    cursor: 00000000" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        RollPerfRecords perf;
        FakeRoll roll;
        roll.setSize (50, 50);
        RollPaintTrace trace (perf, roll, roll.viewport, roll.exprPanel, roll.quickActionRail, paintTraceNoHost);
        roll.trace = &trace;
        roll.drawCursor = c.drawCursor;

        const auto report = trace.buildPaintProbeReport (c.point);
        EXPECT_EQ (passLines (report),
                   [&]
                   {
                       std::vector<juce::String> prefixed;

                       for (const auto& line : c.expected)
                           prefixed.push_back ("    " + line);

                       return prefixed;
                   }());
        EXPECT_FALSE (trace.isProbeArmed());
        EXPECT_TRUE (trace.getProbeLines().isEmpty());

        // A paint outside the report leaves no lines
        juce::Image image (juce::Image::ARGB, 50, 50, true);
        juce::Graphics g (image);
        roll.paint (g);
        EXPECT_TRUE (trace.getProbeLines().isEmpty());
    }
}

TEST (RollPaintTrace, ReportHeadingAndComponentWalk)
{
    RollPerfRecords perf;
    FakeRoll roll;
    RollPaintTrace trace (perf, roll, roll.viewport, roll.exprPanel, roll.quickActionRail, paintTraceNoHost);
    roll.trace = &trace;
    roll.exprPanel.setOpen (true);
    // The fourth built-in theme (Graphite) is the current one while the report is built
    getThemeManager().setCurrentThemeIndex (3);

    // The window: a panel behind the roll, the roll, a hidden cover over both and a panel elsewhere
    Panel window (juce::Colours::black);
    Panel behind (juce::Colour (0xff123456));
    Panel hidden (juce::Colours::white);
    Panel elsewhere (juce::Colours::blue);
    Panel inner (juce::Colour (0xff654321));
    window.setSize (300, 200);
    window.setVisible (true);
    behind.setBounds (0, 0, 200, 200);
    behind.setName ("back panel");
    roll.setBounds (20, 30, 100, 100);
    hidden.setBounds (0, 0, 300, 200);
    hidden.setVisible (false);
    hidden.addAndMakeVisible (inner);
    inner.setBounds (0, 0, 300, 200);
    elsewhere.setBounds (250, 0, 50, 50);
    elsewhere.setInterceptsMouseClicks (false, false);
    window.addAndMakeVisible (behind);
    window.addAndMakeVisible (roll);
    window.addChildComponent (hidden);
    window.addAndMakeVisible (elsewhere);

    const auto report = trace.buildPaintProbeReport ({ 10, 10 });
    juce::StringArray lines;
    lines.addLines (report);

    EXPECT_TRUE (lines[0].startsWith ("Velmora paint probe  ")) << lines[0];
    EXPECT_EQ (lines[1], "roll point 10, 10   roll size 100x100   headerHeight 88   grid 46 88 100 50   "
                         "velocityPanelOpen yes");
    EXPECT_EQ (lines[2], "PianoColors::background() = FF1C1D20   theme index 3   quickBarCollapsed no");
    themetest::resetThemeTable();
    EXPECT_TRUE (report.contains ("    roll final: FF00FF00\n\n"));
    EXPECT_TRUE (report.contains ("[2] components whose bounds contain the point (top-level coords 30, 40; listed in "
                                  "paint order, LATER WINS; pixel = that component's own snapshot)\n"));

    // The panel behind the roll is listed with its own pixel, the roll points at [1], the hidden cover and its
    // child are left out, and so is the panel elsewhere
    EXPECT_TRUE (
        report.contains ("    0/4  rollpainttracetest::(anonymous namespace)::Panel \"back panel\"  bounds 0 0 "
                         "200 200  opaque n  alpha 1.00  clickThrough n  pixel FF123456\n"))
        << report;
    EXPECT_TRUE (report.contains ("    1/4  rollpainttracetest::(anonymous namespace)::FakeRoll  bounds 20 30 100 100  "
                                  "opaque n  alpha 1.00  clickThrough n  pixel (the roll - see [1])\n"))
        << report;
    EXPECT_FALSE (report.contains ("2/4")) << report;
    EXPECT_FALSE (report.contains ("3/4")) << report;
    EXPECT_TRUE (report.contains ("    getComponentAt -> rollpainttracetest::(anonymous namespace)::FakeRoll\n\n"))
        << report;
    EXPECT_TRUE (report.endsWith ("[3] full editor composite pixel: FF00FF00\n")) << report;
}

//==============================================================================
/** A roll in a window-sized parent, its files in a private folder. */
class RollPaintProbeFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        parent.setSize (1100, 640);
        parent.addAndMakeVisible (roll);
        roll.setBounds (10, 20, 1046, 588);
    }

    void probe (juce::Point<float> p)
    {
        const auto now = juce::Time::getCurrentTime();
        const juce::ModifierKeys keys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier
                                       | juce::ModifierKeys::shiftModifier | juce::ModifierKeys::altModifier);
        roll.handlePress (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, keys, 0.0f, 0.0f,
                                            0.0f, 0.0f, 0.0f, &roll, &roll, now, p, now, 1, false));
    }

    juce::File probeFile() const { return getUserDocumentsFolder().getChildFile ("paint_probe.txt"); }

    testsupport::TemporaryFolder temp;
    PrivateFolders folders { temp.folder.getChildFile ("Root") };
    NoteSequence store;
    juce::Component parent;
    PianoRollEditor roll { store };
};

TEST_F (RollPaintProbeFixture, CtrlShiftAltClickWritesTheReportWithCrLfAndReplacesTheOldOne)
{
    probeFile().getParentDirectory().createDirectory();
    ASSERT_TRUE (probeFile().replaceWithText ("an old report"));

    probe ({ 200.0f, 300.0f });

    juce::MemoryBlock bytes;
    ASSERT_TRUE (probeFile().loadFileAsData (bytes));
    const auto text = bytes.toString();
    EXPECT_FALSE (text.contains ("an old report"));
    EXPECT_TRUE (text.startsWith ("Velmora paint probe  ")); // no byte-order mark
    EXPECT_TRUE (text.contains ("roll point 200, 300   roll size 1046x588   headerHeight "));

    // Every line ends with CRLF: no lone line feed
    EXPECT_EQ (text.replace ("\r\n", "").indexOfChar ('\n'), -1);
    EXPECT_TRUE (text.contains ("[1] roll paint passes, in order (* = this pass CHANGED the pixel)\r\n    "
                                "  * start: "));
    EXPECT_TRUE (text.contains ("  * prep: fillAll(background): "));
    EXPECT_TRUE (text.contains ("prep (background, scroll clamp): "));
    EXPECT_TRUE (text.contains ("    drawGrid: ") || text.contains ("  * drawGrid: "));
    EXPECT_TRUE (text.contains ("    drawNotes: ") || text.contains ("  * drawNotes: "));
    EXPECT_TRUE (text.contains ("  pixel (the roll - see [1])\r\n"));
    EXPECT_TRUE (text.contains ("[3] full editor composite pixel: "));

    EXPECT_EQ (roll.getStatusLine().read(), "Paint probe: copied to clipboard + " + probeFile().getFullPathName());

    // A second probe replaces the file with its own report
    probe ({ 20.0f, 300.0f });
    const auto second = probeFile().loadFileAsString();
    EXPECT_TRUE (second.contains ("roll point 20, 300   ")) << second.substring (0, 200);
    EXPECT_FALSE (second.contains ("roll point 200, 300"));
    EXPECT_TRUE (second.contains ("  pixel (the roll - see [1])\r\n")) << "a probe on the keyboard strip";
    EXPECT_EQ (probeFile().getParentDirectory().findChildFiles (juce::File::findFiles, false, "*.tmp-*").size(), 0);
}

TEST_F (RollPaintProbeFixture, TheReportListsEveryRegisteredLayerOnceInPaintOrder)
{
    probe ({ 300.0f, 200.0f });

    std::vector<juce::String> names;

    // The quick action rail's sub-steps, when it painted rather than blitted its image, are no layers of their own
    for (const auto& line : passLines (probeFile().loadFileAsString().replace ("\r\n", "\n")))
        if (! line.contains ("  qab: "))
            names.push_back (line.substring (8).upToLastOccurrenceOf (": ", false, false));

    // The frame's own steps before its first layer, then the layers
    std::vector<juce::String> registered { "start", "prep: fillAll(background)", "prep (background, scroll clamp)" };

    for (const auto& layer : roll.getPaintPass().getLayers().getLayers())
        registered.push_back (layer.name);

    EXPECT_GE (registered.size(), 13u);
    EXPECT_EQ (names, registered);
}

TEST_F (RollPaintProbeFixture, WhileThePerformanceTraceRunsEveryLayerIsTimedAsAStep)
{
    auto& perf = roll.getPaintPass().getFrames().perf;
    perf.recording = true;

    for (const float scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        perf.clear();
        perf.recording = true;
        juce::Image image (juce::Image::ARGB, (int) (1046 * scale), (int) (588 * scale), true);

        {
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (scale));
            roll.paintEntireComponent (g, false);
        }

        // Every layer is a step, the registered text itself, not a copy; the quick action rail renders its image
        // on these first paints at each scale, and its sub-steps come right before its own step
        std::vector<const char*> expected { rollsteps::paintStart, rollsteps::paintBackground, rollsteps::paintPrep };

        for (const auto& layer : roll.getPaintPass().getLayers().getLayers())
        {
            if (juce::String (layer.name) == "drawQuickActionBar")
                for (const char* sub : { "  qab: after fit rule", "  qab: after 8 buttons", "  qab: after flip pair",
                                         "  qab: after join flyout", "  qab: before chevron" })
                    expected.push_back (sub);

            expected.push_back (layer.name);
        }

        ASSERT_EQ (perf.steps.size(), expected.size());

        for (size_t i = 0; i < expected.size(); ++i)
        {
            if (juce::String (expected[i]).startsWith ("  qab: "))
                EXPECT_STREQ (perf.steps[i].name, expected[i]) << i;
            else
                EXPECT_EQ (perf.steps[i].name, expected[i]) << i;
        }

        EXPECT_EQ (perf.paints.size(), 1u);
        EXPECT_GT (perf.getSection (RollPaintSection::grid) + perf.getSection (RollPaintSection::notes), 0.0f);
    }

    perf.recording = false;
    perf.clear();
}

TEST_F (RollPaintProbeFixture, ThePointerStepsAreTimedWhileTheProcessorsTraceSwitchIsOn)
{
    auto& perf = roll.getPaintPass().getFrames().perf;
    PerfTraceRollHost processor;
    roll.setRollHost (&processor);
    juce::Component& canvas = roll; // the pointer slots as the component's owner calls them
    const juce::Point<float> p (300.0f, 200.0f);
    const auto now = juce::Time::getCurrentTime();
    const juce::MouseEvent move (juce::Desktop::getInstance().getMainMouseSource(), p, juce::ModifierKeys(), 0.0f, 0.0f,
                                 0.0f, 0.0f, 0.0f, &roll, &roll, now, p, now, 0, false);
    const auto timedSteps = [&perf]
    {
        return std::count_if (perf.steps.begin(), perf.steps.end(),
                              [] (const RollPerfRecords::Step& s) { return s.name == rollsteps::mouseMove; });
    };

    // The paint records alone do not start the step timing
    perf.recording = true;
    canvas.mouseMove (move);
    EXPECT_EQ (timedSteps(), 0);

    processor.traceOn = true;
    canvas.mouseMove (move);
    EXPECT_EQ (timedSteps(), 1);

    processor.traceOn = false;
    perf.clear();
    canvas.mouseMove (move);
    EXPECT_EQ (timedSteps(), 0);

    perf.recording = false;
    roll.setRollHost (nullptr);
}

TEST_F (RollPaintProbeFixture, AFailedWriteIsShownAndNeverReportedAsCopied)
{
    // A folder where the report would go: the write fails and the folder stays
    ASSERT_TRUE (probeFile().createDirectory());

    probe ({ 200.0f, 300.0f });

    EXPECT_TRUE (probeFile().isDirectory());
    const auto message = roll.getStatusLine().read();
    EXPECT_TRUE (message.startsWith ("Paint probe: could not write " + probeFile().getFullPathName())) << message;
    EXPECT_FALSE (message.contains ("copied"));
}

} // namespace rollpainttracetest
