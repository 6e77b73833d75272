/*
 * Checks the tempo display in the editor header and its tap pad, from number formatting to painted
 * pixels. Pad tests pass tap times in milliseconds directly, so no real waiting is involved.
 * Display tests call the mouse, menu and text-field handlers themselves and collect what reaches
 * the owner through callbacks. A tempo set by hand ends following the host, whereas in host-driven
 * mode the display hands clicks and wheel moves to the owner and keeps its values.
 */
#include "ui/editor/header/HeaderTestSupport.h"

#include "ui/editor/header/HeaderDisplays.h"

#include "support/GlyphAudit.h"

#include <limits>

using namespace velmora::ui;

using namespace headertest;

// Values that round to a whole number at three decimals print without a point, from either side:
// 120.0004 and 119.9996 both give "120". Others keep as many decimals as they need, such as
// 97.125.
TEST (BpmDisplayText, WholeTemposLoseTheirDecimalsAndOthersTheirTrailingZeros)
{
    const struct
    {
        double bpm;
        const char* text;
    } rows[] = { { 120.0004, "120" },  { 120.25, "120.25" }, { 140.1, "140.1" }, { 120.5, "120.5" },
                 { 97.125, "97.125" }, { 119.9996, "120" },  { 85.0, "85" },     { 999.0, "999" } };

    for (const auto& r : rows)
        EXPECT_EQ (BpmDisplay::formatTempo (r.bpm), r.text) << r.bpm;

    // Not-a-number must still give a printable text.
    EXPECT_EQ (BpmDisplay::formatTempo (std::numeric_limits<double>::quiet_NaN()), "0");
}

namespace
{
/** Taps at the given times; returns every tempo the pad reported. */
std::vector<double> tapAt (std::initializer_list<double> times)
{
    // A new pad for each call, so no tap history carries over from one list of times to the next.
    BpmDisplay::TapTempoComp pad;
    std::vector<double> reported;
    pad.onTempoTapped = [&] (double bpm) { reported.push_back (bpm); };

    for (double t : times)
        pad.tap (t);

    return reported;
}
} // namespace

TEST (BpmDisplayTaps, TapsGiveTheTempoOfTheirMeanIntervalFromTheSecondOn)
{
    EXPECT_EQ (tapAt ({ 1000.0 }), std::vector<double> {});
    // The tempo is 60000 divided by the mean interval in milliseconds: 500 gives 120, and 400
    // below gives 150.
    EXPECT_EQ (tapAt ({ 1000.0, 1500.0 }), std::vector<double> { 120.0 });
    EXPECT_EQ (tapAt ({ 0.0, 400.0, 800.0 }), (std::vector<double> { 150.0, 150.0 }));

    // A pause of more than two seconds starts a new count: that tap alone reports nothing
    EXPECT_EQ (tapAt ({ 0.0, 500.0, 2501.0 }), std::vector<double> { 120.0 });
    // The limit itself still counts. From 500 to 2500 is exactly 2000 ms, so the third tap reports
    // as well, while 2501 above is one millisecond too late.
    EXPECT_EQ (tapAt ({ 0.0, 500.0, 2500.0 }).size(), 2u);

    // With ten taps only the last nine count: 100 ms then eight intervals of 500 ms
    const auto ten = tapAt ({ 0.0, 100.0, 600.0, 1100.0, 1600.0, 2100.0, 2600.0, 3100.0, 3600.0, 4100.0 });
    // The first tap reports nothing, so ten taps give nine tempos. The check also guards back()
    // against an empty list.
    ASSERT_EQ (ten.size(), 9u);
    // The window starts at the tap at 100: 4000 ms over eight intervals is 500 ms, hence 120.
    // Counting all ten taps would give 4100 / 9 ms, about 131.7.
    EXPECT_DOUBLE_EQ (ten.back(), 120.0);

    // Rounded to 0.1 BPM and limited to 20..999
    EXPECT_DOUBLE_EQ (tapAt ({ 0.0, 700.0 }).back(), 85.7);
    // Two milliseconds would be 30000 BPM and is cut to 999. A zero interval ends at the same
    // limit.
    EXPECT_DOUBLE_EQ (tapAt ({ 0.0, 2.0 }).back(), 999.0);
    EXPECT_DOUBLE_EQ (tapAt ({ 0.0, 0.0 }).back(), 999.0);
    // Each gap of 4000 ms starts a new count, so no tap ever has a partner.
    EXPECT_TRUE (tapAt ({ 0.0, 4000.0, 8000.0, 12000.0 }).empty());
    // Times that are not finite must not yield a tempo.
    EXPECT_TRUE (tapAt ({ std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() }).empty());
}

TEST (BpmDisplayTaps, ThePadPaintsBeforeAndAfterTaps)
{
    BpmDisplay::TapTempoComp pad;
    EXPECT_EQ (pad.getWidth(), 200);
    EXPECT_EQ (pad.getHeight(), 128);
    // A margin of 10 at the left, right and top; the height left below the pad is 44.
    EXPECT_EQ (pad.getPadArea(), juce::Rectangle<float> (10.0f, 10.0f, 180.0f, 74.0f));
    paintInto (pad);
    pad.tap (0.0);
    pad.tap (500.0);
    EXPECT_DOUBLE_EQ (pad.tappedBpm, 120.0);
    paintInto (pad);
    // At 10 by 10 the margins use up the whole width. The pad area has to come out empty, not
    // negative, and painting must still work.
    pad.setSize (10, 10);
    EXPECT_TRUE (pad.getPadArea().isEmpty());
    paintInto (pad);
}

//==============================================================================
namespace
{
struct BpmDisplayFixture : HeaderFixture
{
    BpmDisplay display;
    // Collects each reported tempo, so a test can check both the values and that nothing was
    // reported twice.
    std::vector<double> changes;
    int hostMouse = 0;

    void SetUp() override
    {
        HeaderFixture::SetUp();
        display.setSize (60, 28);
        display.onTempoChange = [this] (double bpm) { changes.push_back (bpm); };
        display.onHostDrivenMouse = [this] (const juce::MouseEvent&) { ++hostMouse; };
        paintInto (display);
    }

    // Follows the path of a user's entry: open the field, fill it, close it with acceptance. The
    // false passed to setText() suppresses the field's change notification.
    void type (const juce::String& text)
    {
        display.showBpmEditor();
        display.bpmEditor.setText (text, false);
        display.finishBpmEdit (true);
    }
};
} // namespace

TEST_F (BpmDisplayFixture, ATypedTempoInRangeIsTakenAndStopsFollowingTheHost)
{
    display.hostBpm = 100.0;
    display.showBpmEditor();
    EXPECT_TRUE (display.bpmEditor.isVisible());
    // A whole tempo is offered without decimals.
    EXPECT_EQ (display.bpmEditor.getText(), "100");
    // Passing false closes the field and drops its text.
    display.finishBpmEdit (false);
    EXPECT_FALSE (display.bpmEditor.isVisible());

    // 1000 and 19.5 lie just outside 20..999; the others are not numbers. A refused text leaves
    // the display following the host and reports nothing.
    for (const auto* refused : { "1000", "19.5", "", "..", "1.2.3", "abc" })
    {
        type (refused);
        EXPECT_TRUE (display.followsHost) << refused;
        EXPECT_TRUE (changes.empty()) << refused;
    }

    // The first accepted entry, so it is also the first in changes.
    type ("85.5");
    EXPECT_FALSE (display.followsHost);
    EXPECT_DOUBLE_EQ (display.userBpm, 85.5);
    EXPECT_EQ (changes, std::vector<double> { 85.5 });

    // The second close (focus lost after Return) does nothing
    display.finishBpmEdit (true);
    EXPECT_EQ (changes.size(), 1u);

    // A fractional tempo is offered with four decimals
    display.showBpmEditor();
    EXPECT_EQ (display.bpmEditor.getText(), "85.5000");
}

TEST_F (BpmDisplayFixture, TheWheelNudgesTheTempoWithinItsRange)
{
    // The first nudge starts from the host's tempo; later rows build on the result of the row
    // before, so their order matters.
    display.hostBpm = 120.0;
    const struct
    {
        float delta;
        bool shift;
        // A full wheel step is 5 BPM, or 2.5 with shift: 120 to 125, then 127.5, then back to
        // 122.5. The two huge deltas stop at 999 and 20.
        double expected;
    } rows[] = { { 1.0f, false, 125.0 },
                 { 1.0f, true, 127.5 },
                 { -1.0f, false, 122.5 },
                 { 1000.0f, false, 999.0 },
                 { -1000.0f, false, 20.0 } };

    for (const auto& r : rows)
    {
        display.mouseWheelMove (mouseAt (display, { 5.0f, 5.0f }, false, r.shift), wheel (r.delta));
        EXPECT_DOUBLE_EQ (display.userBpm, r.expected) << r.delta;
        EXPECT_FALSE (display.followsHost);
    }

    const auto before = display.userBpm;
    // A delta that is not a number must leave the tempo alone, since adding it would spoil the
    // value for good.
    display.mouseWheelMove (mouseAt (display, { 5.0f, 5.0f }), wheel (std::numeric_limits<float>::quiet_NaN()));
    EXPECT_DOUBLE_EQ (display.userBpm, before);
}

TEST_F (BpmDisplayFixture, HostDrivenClicksAndWheelGoToTheOwnerAndChangeNothing)
{
    display.hostDriven = true;
    display.mouseDown (mouseAt (display, { 5.0f, 5.0f }));
    display.mouseDoubleClick (mouseAt (display, { 5.0f, 5.0f }));
    display.mouseWheelMove (mouseAt (display, { 5.0f, 5.0f }), wheel (1.0f));
    // One call for each of the three handlers: press, double click and wheel.
    EXPECT_EQ (hostMouse, 3);
    EXPECT_FALSE (display.bpmEditor.isVisible());
    EXPECT_TRUE (display.followsHost);
    EXPECT_TRUE (changes.empty());

    // A typed tempo is refused too
    type ("90");
    EXPECT_TRUE (changes.empty());
}

TEST_F (BpmDisplayFixture, MenuResultsTypeOrStretch)
{
    int stretches = 0;
    display.onStretchRequest = [&] { ++stretches; };
    // Result 0 is what a menu gives when it is dismissed, and must do nothing.
    display.handleMenuResult (0);
    display.handleMenuResult (3);
    EXPECT_EQ (stretches, 1);
    display.handleMenuResult (1);
    EXPECT_TRUE (display.bpmEditor.isVisible());
}

TEST_F (BpmDisplayFixture, TheNumberGrowsWithoutBeatDotsAndShrinksWithThem)
{
    display.setSize (200, 100);
    // A beat of -1 stands for no dots. The number then gets 1.3 times its base height of 14, which
    // is 18.2.
    display.currentBeat = -1;
    paintInto (display);
    EXPECT_NEAR (display.numberFontHeight, 14.0f * 1.3f, 1.0e-4f);

    display.currentBeat = 0;
    display.beatsPerBar = 4;
    paintInto (display);
    EXPECT_NEAR (display.numberFontHeight, 14.0f, 1.0e-4f);

    // A narrow display never shrinks the number below 0.6 of its base
    display.setSize (20, 28);
    paintInto (display);
    // The floor is 8.4, less a small tolerance for float rounding.
    EXPECT_GE (display.numberFontHeight, 14.0f * 0.6f - 1.0e-4f);
    EXPECT_GE (display.numberArea.getWidth(), 1);
}

TEST_F (BpmDisplayFixture, TwentyBeatsPerBarShowSixteenDotsColouredByTheCurrentBeat)
{
    // The colours expected below belong to this theme, so it has to be chosen before painting.
    useTheme (false);
    display.setSize (200, 28);
    display.currentBeat = 2;
    display.beatsPerBar = 20;
    const auto image = paintInto (display);

    // w = 199: the dots fill 10.5 .. 189.5, gap 1, 16 dots of (179 - 15) / 16
    const float dotWidth = (179.0f - 15.0f) / 16.0f;
    const int y = (int) (27.0f + 0.5f - 5.0f);
    const auto dotPixel = [&] (int i)
    { return image.getPixelAt ((int) (10.5f + (float) i * (dotWidth + 1.0f) + dotWidth / 2.0f), y); };

    // Dot 0 has a colour of its own even when it is not the current beat; dot 2 is current and dot
    // 15 is an ordinary one.
    EXPECT_EQ (dotPixel (0), juce::Colour (0xff475569));
    EXPECT_EQ (dotPixel (2), juce::Colour (0xffe2e8f0));
    EXPECT_EQ (dotPixel (15), juce::Colour (0xff2a3446));
}

TEST (BpmDisplayTaps, ThePadAsksForTapsThenReadsOutTheTappedTempo)
{
    BpmDisplay::TapTempoComp pad;
    // Paints the pad into a recording context and returns it, so the test can ask which texts were
    // drawn instead of comparing pixels.
    const auto written = [&pad]
    {
        juce::Image image (juce::Image::ARGB, pad.getWidth(), pad.getHeight(), true);
        auto recorder = std::make_unique<testsupport::GlyphRecorder> (image);
        {
            juce::Graphics g (*recorder);
            pad.paint (g);
        }
        return recorder;
    };

    auto before = written();
    EXPECT_TRUE (before->wrote ("TAP"));
    EXPECT_TRUE (before->wrote ("tap in rhythm..."));
    EXPECT_FALSE (before->wrote ("BPM"));

    // Two taps half a second apart
    pad.tap (0.0);
    pad.tap (500.0);
    auto after = written();
    EXPECT_TRUE (after->wrote ("TAP"));
    // The pad keeps one decimal even for a whole tempo, unlike formatTempo().
    EXPECT_TRUE (after->wrote ("120.0 BPM"));
    EXPECT_FALSE (after->wrote ("tap in rhythm..."));
}

TEST_F (BpmDisplayFixture, TheRightClickMenuGreysTypingAndTappingWhileTheHostDrivesTheTempo)
{
    EXPECT_EQ (display.getTooltip(), "Tempo - click the number to type one");
    // A handler is set, so stretching is on offer; its item is expected enabled in both modes.
    display.onStretchRequest = [] {};
    juce::PopupMenu::dismissAllActiveMenus(); // none left open from before
    // Runs the message loop briefly so that the dismissal is finished before a new menu is shown.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    for (const bool host : { false, true })
    {
        display.hostDriven = host;
        std::vector<std::tuple<int, juce::String, bool>> items;

        const auto menu = display.buildMenu();

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            items.emplace_back (it.getItem().itemID, it.getItem().text, it.getItem().isEnabled);

        // The entry with id 0 and no text is the separator, which the iterator reports like any
        // item.
        const std::vector<std::tuple<int, juce::String, bool>> expected { { 1, "Type BPM...", ! host },
                                                                          { 2, "Tap Tempo...", ! host },
                                                                          { 0, "", true },
                                                                          { 3, "Stretch MIDI to BPM...", true } };
        EXPECT_EQ (items, expected) << (host ? "host-driven" : "free");

        // A right press shows it and reaches neither the owner nor the text field
        display.mouseDown (mouseAt (display, { 5.0f, 5.0f }, true));
        // Returns true only if a menu was open, which proves that the press showed one.
        EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        // Matters most in the host-driven round, where a left press would have gone to the owner.
        EXPECT_EQ (hostMouse, 0);
        EXPECT_FALSE (display.bpmEditor.isVisible());
    }
}
