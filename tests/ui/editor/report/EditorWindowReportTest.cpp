/*
 * Checks the plain-text reports a user can send in: the window report, the file that stores it,
 * and the support report on wrapper, device and display, together with the delayed jobs the editor
 * runs after opening. The first tests need no editor, as they pass a bare component, a context or
 * a struct of facts to the writing functions. The later ones use a whole editor from the fixture,
 * act through its menus and status line, and read the clipboard, the file or the collected
 * messages. Timed jobs are driven by replacing their clock and then calling the editor's timer
 * tick, so nothing waits for the real delays.
 */
#include "ui/editor/report/EditorWindowReport.h"
#include "engine/settings/AppFolders.h"
#include "engine/settings/AppSettings.h"
#include "model/platform/BuildInfo.h"
#include "ui/editor/pages/RackPage.h"
#include "ui/editor/report/EditorStartupJobs.h"
#include "ui/editor/shell/EditorMenus.h"
#include "ui/editor/shell/EditorTestSupport.h"
#include "ui/editor/shell/EditorWindowFrame.h"
#include "ui/platform/HostVisibleArea.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/panels/RollStatusLine.h"

#include <gtest/gtest.h>

namespace
{
// Splits at line feeds with no quote characters, so quotation marks in a report cannot join two
// lines. Empty lines are kept, which makes the indexes used below the real line numbers.
juce::StringArray reportLines (const juce::String& report) { return juce::StringArray::fromTokens (report, "\n", ""); }

int countLinesStartingWith (const juce::StringArray& lines, const juce::String& prefix)
{
    int n = 0;

    for (const auto& line : lines)
        n += line.startsWith (prefix) ? 1 : 0;

    return n;
}

// The three texts come back in the report's first lines: host and system together on lines[1], the
// scale text unchanged on lines[2].
WindowReportContext plainContext() { return { "Bitwig Studio", "Linux", "ui_scale 100 | plugin_context 1" }; }
} // namespace

//==============================================================================
TEST (WindowReport, ALoneEditorHasNoParentPeerOrNativeWindowLines)
{
    // A bare component is enough: it has no parent and was never put on the desktop, so the parts
    // of the report that describe those have nothing to list.
    juce::Component editor;
    editor.setBounds (10, 20, 800, 600);
    const auto lines = reportLines (writeWindowReport (editor, plainContext()));

    ASSERT_GE (lines.size(), 5);
    EXPECT_EQ (lines[0], "== Velmora window report ==");
    EXPECT_EQ (lines[1], "host Bitwig Studio | os Linux");
    EXPECT_EQ (lines[2], "ui_scale 100 | plugin_context 1");
    EXPECT_TRUE (lines[3].startsWith ("editor bounds 10,20 800x600 | transform_scale 1.000 | approx_scale 1.000"))
        << lines[3];
    EXPECT_EQ (countLinesStartingWith (lines, "parent["), 0);
    EXPECT_EQ (countLinesStartingWith (lines, "peer bounds"), 0);
    EXPECT_EQ (countLinesStartingWith (lines, "hwnd["), 0);
    EXPECT_TRUE (lines.contains ("host_visible_area unknown (editor coords)")) << "no native window to read";
    // The report itself has no final line feed; composeReportFileText adds one when the text goes
    // into a file.
    EXPECT_FALSE (writeWindowReport (editor, plainContext()).endsWith ("\n"));
}

TEST (WindowReport, ParentsAreListedUpToSixWithTheirScaleAndTheVisibleAreaIsWhatTheyLeave)
{
    // Eight nested holders; the editor at the bottom, 800 x 600, shown through a 500 x 300 holder
    juce::OwnedArray<juce::Component> holders;

    // Each holder becomes the parent of the one before it, so holders[0] is the innermost and
    // holders[7] the outermost. Only holders[0] is 500 x 300, which makes it recognisable as the
    // editor's direct parent in the report.
    for (int i = 0; i < 8; ++i)
    {
        auto* holder = holders.add (new juce::Component());
        holder->setBounds (0, 0, i == 0 ? 500 : 1000, i == 0 ? 300 : 1000);

        if (i > 0)
            holders[i]->addAndMakeVisible (holders[i - 1]);
    }

    juce::Component editor;
    editor.setBounds (0, 0, 800, 600);
    // The scale sits on the editor alone, so it has to appear on the editor's own line while
    // parent[0] still says 1.000.
    editor.setTransform (juce::AffineTransform::scale (1.5f));
    holders[0]->addAndMakeVisible (editor);

    const auto lines = reportLines (writeWindowReport (editor, plainContext()));
    // Numbering starts at the direct parent and goes outwards: of the eight holders, parent[0] to
    // parent[5] are listed and the two outermost are left out.
    EXPECT_EQ (countLinesStartingWith (lines, "parent["), 6);
    EXPECT_TRUE (lines.contains ("parent[0] juce::Component bounds 0,0 500x300 | transform_scale 1.000 | on_desktop 0"))
        << lines.joinIntoString ("\n");
    EXPECT_EQ (countLinesStartingWith (lines, "parent[5] juce::Component bounds 0,0 1000x1000"), 1);
    EXPECT_TRUE (lines[3].contains ("| transform_scale 1.500 |")) << lines[3];

    // The area the host shows comes from the native windows: a window that is on no desktop cannot tell
    EXPECT_TRUE (lines.contains ("host_visible_area unknown (editor coords)")) << lines.joinIntoString ("\n");
}

TEST (WindowReport, BoundsAreWrittenLeftCommaTopSpaceWidthByHeight)
{
    struct Case
    {
        juce::Rectangle<int> bounds;
        const char* text;
    };

    // Negative positions keep their sign and a zero width or height is written as it is: { -8, 12,
    // 5, 0 } gives "-8,12 5x0". There is no special text for an empty rectangle.
    for (const auto& c : { Case { { 0, 0, 1400, 850 }, "0,0 1400x850" }, Case { { -8, 12, 5, 0 }, "-8,12 5x0" },
                           Case { { -8, -31, 1936, 1056 }, "-8,-31 1936x1056" }, Case { {}, "0,0 0x0" },
                           Case { { 0, 0, 800, 600 }, "0,0 800x600" } })
        EXPECT_EQ (velmora::ui::platform::formatRectangleText (c.bounds), juce::String (c.text));
}

//==============================================================================
TEST (WindowReportFile, EmptyLogsAreWrittenAsNoneAndTheFileEndsWithALineFeed)
{
    struct Case
    {
        const char* fit;
        const char* scale;
        const char* expected;
    };

    // Only an empty log turns into "none". A log with entries is copied as it stands, including
    // the space after its last entry, which is why the expected lines have a space before the line
    // feed.
    for (const auto& c : { Case { "", "", "R\nhost_fit none\nhost_scale_calls none\n" },
                           Case { "fit 800x600 -> view 500x320; ", "1.500 2.000 ",
                                  "R\nhost_fit fit 800x600 -> view 500x320; \nhost_scale_calls 1.500 2.000 \n" } })
        EXPECT_EQ (EditorWindowReport::composeReportFileText ("R", c.fit, c.scale), juce::String (c.expected));
}

TEST (WindowReportFile, ItIsReplacedWholeWithCrLfLinesAndNoByteOrderMark)
{
    testsupport::TemporaryFolder temp;
    // The Settings folder is not created here, so writeReportFile has to make the missing parent
    // before it can write.
    const auto file = temp.folder.getChildFile ("Settings").getChildFile ("window-report.txt");

    ASSERT_TRUE (EditorWindowReport::writeReportFile (file, "a long first report\nline two\r\nthree\n"));
    // The second text is shorter than the first, so anything left of the old report would show at
    // the end. It also mixes both kinds of line end: the lone line feed gains a carriage return,
    // and the one that already has it must not get a second.
    ASSERT_TRUE (EditorWindowReport::writeReportFile (file, "b\nc\r\n"));

    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    // The raw bytes are compared because loadFileAsString would drop a byte order mark and so hide
    // it.
    EXPECT_EQ (bytes.toString(), "b\r\nc\r\n");
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles), 1) << "no temporary left";
}

TEST (WindowReportFile, AFileThatCannotBeWrittenLeavesNothingAndSaysSo)
{
    testsupport::TemporaryFolder temp;
    // An ordinary file stands where the parent folder would have to be. The folder therefore
    // cannot be created whatever rights the test runs with, and the blocking file must keep its
    // content.
    const auto blocker = temp.folder.getChildFile ("NotAFolder");
    ASSERT_TRUE (blocker.replaceWithText ("x"));
    EXPECT_FALSE (EditorWindowReport::writeReportFile (blocker.getChildFile ("window-report.txt"), "r\n"));
    EXPECT_EQ (blocker.loadFileAsString(), "x");
}

//==============================================================================
TEST (SupportReport, LinesFollowTheWrapperTheDeviceAndTheDisplay)
{
    // One set of facts is changed step by step through the test, so each later check also depends
    // on the values set earlier. The display figures are reformatted on the way out: a scale of
    // 1.5 becomes "1.50" and 125 percent becomes "1.25".
    SupportReportFacts facts;
    facts.version = "0.1.0";
    facts.osName = "Linux";
    facts.wrapperType = juce::AudioProcessor::wrapperType_VST3;
    facts.hostDescription = "REAPER";
    facts.sampleRate = 48000.0;
    facts.blockSize = 256;
    facts.latencySamples = 64;
    facts.hasDevice = true; // a plug-in build writes the fixed line even when a device is known
    facts.deviceType = "ALSA";
    facts.deviceName = "hw:0";
    facts.hasMainDisplay = true;
    facts.displayScale = 1.5;
    facts.displayWidth = 2560;
    facts.displayHeight = 1440;
    facts.uiScalePercent = 125;

    auto lines = composeSupportReport (facts);
    ASSERT_EQ (lines.size(), 5);
    EXPECT_TRUE (lines[0].startsWith ("app Velmora 0.1.0 | exe ")) << lines[0];
    EXPECT_TRUE (lines[0].endsWith (" | os Linux")) << lines[0];
    EXPECT_EQ (lines[1], "wrapper VST3 | host REAPER");
    EXPECT_EQ (lines[2], "processor sample_rate 48000.0 | block 256 | plugin_latency_samples 64 (processing latency "
                         "only)");
    EXPECT_EQ (lines[3], "audio_device unknown (plugin: the host owns the device and its output latency)");
    EXPECT_EQ (lines[4], "primary_display scale 1.50 | 2560x1440 logical | refresh unknown | ui_scale 1.25");

    // The standalone program with its device, and without one
    facts.wrapperType = juce::AudioProcessor::wrapperType_Standalone;
    facts.deviceRate = 44100.0;
    facts.deviceBuffer = 512;
    facts.deviceOutputLatency = 1024;
    facts.deviceInputLatency = 768;
    lines = composeSupportReport (facts);
    // hostDescription still says REAPER at this point. The standalone program names itself as its
    // host and ignores that field.
    EXPECT_EQ (lines[1], "wrapper Standalone | host Standalone");
    EXPECT_EQ (lines[3], "audio_device ALSA / hw:0 | rate 44100.0 | buffer 512 | output_latency_samples 1024 | "
                         "input_latency_samples 768");

    // Without a device the standalone program gets the same fixed line as a plug-in, so the
    // audio_device line keeps its place at index 3 in either case.
    facts.hasDevice = false;
    EXPECT_EQ (composeSupportReport (facts)[3],
               "audio_device unknown (plugin: the host owns the device and its output latency)");

    // No display marked as main: four lines
    facts.hasMainDisplay = false;
    // The display line is dropped and not written as unknown, so a reader of the report must not
    // count on a fifth line.
    EXPECT_EQ (composeSupportReport (facts).size(), 4);
}

TEST (SupportReport, WrapperNamesAreTheReportsOwn)
{
    using W = juce::AudioProcessor;
    // The names are spelled out because they are part of the report's text: the two Audio Unit
    // types, for example, are shortened to "AU" and "AUv3".
    const std::pair<W::WrapperType, const char*> cases[] = {
        { W::wrapperType_Undefined, "Undefined" },
        { W::wrapperType_VST, "VST" },
        { W::wrapperType_VST3, "VST3" },
        { W::wrapperType_AudioUnit, "AU" },
        { W::wrapperType_AudioUnitv3, "AUv3" },
        { W::wrapperType_AAX, "AAX" },
        { W::wrapperType_Standalone, "Standalone" },
        { W::wrapperType_Unity, "Unity" },
        { W::wrapperType_LV2, "LV2" },
    };

    for (const auto& [type, name] : cases)
        EXPECT_EQ (wrapperNameForReport (type), juce::String (name));
}

TEST (SupportReport, TimesAreLocalIsoWithMillisecondsAndTheirOffset)
{
    // Time 0 falls on a different local hour, and west of Greenwich on a different day, depending
    // on the machine. The expected text is therefore built from the local fields; getMonth()
    // counts from 0, hence the + 1.
    const juce::Time epoch (0);
    const auto text = formatReportTime (0);
    const auto expectedStart =
        juce::String::formatted ("%04d-%02d-%02dT%02d:%02d:00.000", epoch.getYear(), epoch.getMonth() + 1,
                                 epoch.getDayOfMonth(), epoch.getHours(), epoch.getMinutes());
    EXPECT_TRUE (text.startsWith (expectedStart)) << text;

    // The sign is written separately and the digits come from the absolute value. For -12600
    // seconds that gives '-', 12600 / 3600 = 3 and 1800 / 60 = 30, so "-03:30". An offset of zero
    // is written "Z" and not "+00:00".
    const int offset = epoch.getUTCOffsetSeconds();
    const auto suffix = text.substring (expectedStart.length());

    if (offset == 0)
        EXPECT_EQ (suffix, "Z");
    else
        EXPECT_EQ (suffix, juce::String::formatted ("%c%02d:%02d", offset < 0 ? '-' : '+', std::abs (offset) / 3600,
                                                    (std::abs (offset) % 3600) / 60));

    // Milliseconds stay three decimals of the seconds
    EXPECT_TRUE (formatReportTime (12'345).contains (":12.345")) << formatReportTime (12'345);
}

//==============================================================================
TEST (EditorWindowReportJobs, TheBitwigTipIsDueOnlyUnderClapInBitwigWhileNeitherSettingIsOn)
{
    using W = juce::AudioProcessor;

    struct Case
    {
        W::WrapperType type;
        bool bitwig, shown, clapExpressions, due;
    };

    // CLAP appears here as wrapperType_Undefined. The first row is the one case where the tip is
    // due; the next three each change one flag of it, and the last two change only the wrapper.
    const Case cases[] = {
        { W::wrapperType_Undefined, true, false, false, true },
        { W::wrapperType_Undefined, true, true, false, false },
        { W::wrapperType_Undefined, true, false, true, false },
        { W::wrapperType_Undefined, false, false, false, false },
        { W::wrapperType_VST3, true, false, false, false },
        { W::wrapperType_Standalone, true, false, false, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (EditorWindowReport::shouldScheduleBitwigTip (c.type, c.bitwig, c.shown, c.clapExpressions), c.due)
            << (int) c.type << c.bitwig << c.shown << c.clapExpressions;
}

using EditorWindowReportWindow = editortest::EditorFixture;

TEST_F (EditorWindowReportWindow, TheBitwigTipIsSavedAsShownBeforeItShows)
{
    // Called directly, so neither the wrapper, the host nor the delay has a say in this test.
    EditorWindowReport::showBitwigTip (*editor);
    EXPECT_TRUE (getAppSettings().getBool ("bitwigTipShown"));
    // The value in memory is not enough: settings.json on disk must already hold the key when
    // showBitwigTip returns, without waiting for a later save.
    EXPECT_TRUE (getSettingsFolder().getChildFile ("settings.json").loadFileAsString().contains ("bitwigTipShown"));
    EXPECT_TRUE (toasts.contains ("Driving Polymer or another Bitwig synth?|Turn on Per-note bends in MIDI Settings > "
                                  "MIDI OUT so each note bends there."))
        << toasts.joinIntoString ("\n");
}

TEST_F (EditorWindowReportWindow, TheFileCarriesTheReportTheHostFitLogAndTheScaleCalls)
{
    // This single call is what the scale log holds later: "1.500 " with three decimals and the
    // separating space. No fit was logged, so host_fit says none.
    editor->setScaleFactor (1.5f);
    ASSERT_TRUE (EditorWindowReport::writeReportFileNow (*editor, {}));

    const auto text = EditorWindowReport::getReportFile().loadFileAsString();
    EXPECT_TRUE (text.startsWith ("== Velmora window report ==\r\nhost ")) << text;
    EXPECT_TRUE (text.contains ("\r\nui_scale ")) << text;
    EXPECT_TRUE (text.contains ("\r\nhost_fit none\r\nhost_scale_calls 1.500 \r\n")) << text;
    EXPECT_TRUE (text.endsWith ("\r\n"));
}

namespace
{
/** The window's jobs on a clock the test moves, "after" milliseconds from start, run by the window's own timer. */
void runJobsAfter (VelmoraAudioProcessorEditor& editor, juce::uint32 start, juce::uint32 after)
{
    // Both numbers are captured by value because the clock is kept after this function returns. It
    // stands still at start + after until the next call replaces it, and the unsigned sum wraps
    // round just as JUCE's millisecond counter does.
    editor.getStartupJobs().clock = [start, after] { return start + after; };
    editor.runTimerTick();
}
} // namespace

TEST_F (EditorWindowReportWindow, AHostedWindowWritesItFourSecondsAfterOpeningAndEachOpeningRewritesIt)
{
    const auto file = EditorWindowReport::getReportFile();
    EXPECT_FALSE (file.existsAsFile());

    // The window opened before this moment: its report is due at most 4 s from now
    const auto start = juce::Time::getMillisecondCounter();
    runJobsAfter (*editor, start, 3000);
    EXPECT_FALSE (file.existsAsFile()) << "not before 4 s";
    runJobsAfter (*editor, start, (juce::uint32) EditorWindowReport::reportDelayMs);
    ASSERT_TRUE (file.existsAsFile());
    const auto first = file.loadFileAsString();
    EXPECT_EQ (first.indexOf ("== Velmora window report =="), 0);

    // A second window replaces the report; it never accumulates
    ASSERT_TRUE (file.deleteFile());
    // The first editor is destroyed before the second one is made for the same processor. The
    // services were installed on the old editor, so the new one needs them installed again.
    editor.reset();
    editor = std::make_unique<VelmoraAudioProcessorEditor> (processor);
    services.install (*editor);
    const auto reopened = juce::Time::getMillisecondCounter();
    runJobsAfter (*editor, reopened, 3000);
    EXPECT_FALSE (file.existsAsFile()) << "the second window's report is not before its own 4 s";
    runJobsAfter (*editor, reopened, (juce::uint32) EditorWindowReport::reportDelayMs);
    const auto second = file.loadFileAsString();
    EXPECT_EQ (second.indexOf ("== Velmora window report =="), 0);
    // The search starts at index 1, past the heading at the very beginning, so -1 proves that the
    // heading occurs just once.
    EXPECT_EQ (second.indexOf (1, "== Velmora window report =="), -1);
    EXPECT_EQ (editor->getStartupJobs().countWaiting(), 0) << "each job runs once";
}

TEST_F (EditorWindowReportWindow, AWindowClosedWithinFourSecondsWritesNoReport)
{
    // The jobs are the window's own: with the window gone, nothing is left to write the report
    EXPECT_GT (editor->getStartupJobs().countWaiting(), 0);
    editor.reset();
    // Lets messages already posted be delivered, so that a callback outliving the editor would run
    // here.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    EXPECT_FALSE (EditorWindowReport::getReportFile().existsAsFile());
}

TEST_F (EditorWindowReportWindow, CopyWindowReportPutsTheReportOnTheClipboard)
{
    // A known text goes in first, so a copy that does nothing cannot pass on what an earlier test
    // left on the clipboard.
    juce::SystemClipboard::copyTextToClipboard ("before");
    editor->getMenus().handleFileMenuResult (46);
    // Result 46 is the File menu's copy command. The clipboard text keeps plain line feeds, unlike
    // the file, where the same heading ends with a carriage return and a line feed.
    EXPECT_TRUE (juce::SystemClipboard::getTextFromClipboard().startsWith ("== Velmora window report ==\nhost "))
        << juce::SystemClipboard::getTextFromClipboard();
    EXPECT_TRUE (statuses.contains ("Window report copied - paste it to us (Discord or email)"));
}

TEST_F (EditorWindowReportWindow, AReportTakenWhileTheLastCopysNoticeIsUpGivesTheMessageItCovered)
{
    auto& line = editor->getPianoRoll().getStatusLine();
    const auto now = [] { return juce::Time::getMillisecondCounter(); };
    // The leading line feed ties the match to the start of a line. What remains up to the next
    // line feed is the status text, or an empty string if the report has no such line.
    const auto statusOf = [this]
    {
        const auto report = writeWindowReport (*editor);
        return report.fromFirstOccurrenceOf ("\nstatus_line ", false, false).upToFirstOccurrenceOf ("\n", false, false);
    };

    line.showAt ("Loomwork: copied 1 card  -  Cmd+V pastes", 6000, now());
    editor->runTimerTick();
    ASSERT_EQ (statusOf(), "Loomwork: copied 1 card  -  Cmd+V pastes");

    // The copy's notice reaches the line as a status message does
    const auto copyAndShowNotice = [&]
    {
        editor->getMenus().handleFileMenuResult (46);
        ASSERT_TRUE (statuses.contains ("Window report copied - paste it to us (Discord or email)"));
        line.showAt ("Window report copied - paste it to us (Discord or email)", 5000, now());
        editor->runTimerTick();
    };

    copyAndShowNotice();
    EXPECT_EQ (statusOf(), "Loomwork: copied 1 card  -  Cmd+V pastes");
    // Looks at the whole report and not just status_line, since the notice must not slip in
    // through another line either.
    EXPECT_FALSE (writeWindowReport (*editor).contains ("Window report copied"));
    // Now the notice itself is what the line shows when the copy is made. Taking that as the
    // covered message would lose the Loomwork text, so the first covered message has to be carried
    // over.
    copyAndShowNotice(); // a second copy under the first notice keeps what the first covered
    EXPECT_EQ (statusOf(), "Loomwork: copied 1 card  -  Cmd+V pastes");

    // A message after the notice is the line's own again
    line.showAt ("Loomwork: empty - choose a synth to start", 3000, now());
    editor->runTimerTick();
    EXPECT_EQ (statusOf(), "Loomwork: empty - choose a synth to start");
}

TEST_F (EditorWindowReportWindow, UnderTheCopysNoticeTheReportFollowsTheLineAsItWouldBeNow)
{
    auto& line = editor->getPianoRoll().getStatusLine();
    const auto now = [] { return juce::Time::getMillisecondCounter(); };
    const auto report = [this] { return writeWindowReport (*editor); };
    const auto statusOf = [&report] {
        return report()
            .fromFirstOccurrenceOf ("\nstatus_line ", false, false)
            .upToFirstOccurrenceOf ("\n", false, false);
    };

    // An empty message of 0 ms clears the line, so the text read next is what the roll shows by
    // itself. It is the value the report must return to once the message has ended.
    line.showAt ({}, 0, now());
    editor->runTimerTick();
    const auto hints = statusOf(); // the roll's own line without a message
    ASSERT_NE (hints, "(none)");

    // A message of 3 s under a notice that outlasts it (the notice of the copy lasts 3 s; here it is made longer,
    // so that the checks need not race the clock on a loaded machine)
    const auto shownAt = now();
    // The message's start is kept in shownAt, and both waits below are measured from it and not
    // from the time of the copy.
    line.showAt ("Saved", 3000, shownAt);
    editor->runTimerTick();
    editor->getMenus().handleFileMenuResult (46);
    line.showAt ("Window report copied - paste it to us (Discord or email)", 60000, now());
    editor->runTimerTick();

    // The message ends at 3000 ms, so checks made before 2500 leave 500 ms to spare. On a machine
    // slower than that they are skipped instead of failing.
    if (now() - shownAt < 2500)
    {
        EXPECT_EQ (statusOf(), "Saved");
        EXPECT_TRUE (report().contains ("\nstatus_message Saved\n"));
    }

    // The message ends while the notice is still up: the report gives the hints it would have given back
    while (now() - shownAt < 3100)
        juce::Thread::sleep (50);

    // At least 3100 ms have passed since the message began, 100 ms more than it lasts, while the
    // 60 s notice is still up. Sleeping blocks the message thread, so the window's timer could not
    // run meanwhile and the tick is made by hand.
    editor->runTimerTick();
    EXPECT_EQ (statusOf(), hints);
    EXPECT_FALSE (report().contains ("\nstatus_message Saved"));
    EXPECT_FALSE (report().contains ("Window report copied"));
}

TEST_F (EditorWindowReportWindow, TheSupportReportNamesThisBuildsVersionAndIsEmptyOnceTheWindowIsGone)
{
    const auto lines = writeSupportReport (editor.get());
    // Four lines are sure; a fifth comes only when the machine has a main display, which a build
    // server may lack.
    ASSERT_GE (lines.size(), 4);
    EXPECT_TRUE (lines[0].startsWith ("app Velmora " + getBuildVersion() + " | exe ")) << lines[0];
    // The expected version comes in as a macro from the build, so the test needs no change when
    // the number goes up.
    EXPECT_EQ (getBuildVersion(), VELMORA_TEST_PROJECT_VERSION);
    EXPECT_NE (getBuildVersion(), "unknown");
    EXPECT_TRUE (lines[1].startsWith ("wrapper Undefined | host ")) << lines[1];
    EXPECT_EQ (lines[3], "audio_device unknown (plugin: the host owns the device and its output latency)");

    // A SafePointer turns null when its component is deleted. A caller that held one while the
    // window closed thus gets an empty report and no access to a dead editor.
    juce::Component::SafePointer<VelmoraAudioProcessorEditor> gone (editor.get());
    editor.reset();
    EXPECT_TRUE (writeSupportReport (gone).isEmpty());
}

// The Standalone window's "Options" button goes shortly after the editor opens (the gear's "Audio Settings..." and the
// File menu's Scrivets offer its items); inside a host the window's buttons stay
TEST_F (EditorWindowReportWindow, TheStandaloneOptionsButtonGoesSoonAfterOpeningAndAHostsButtonsStay)
{
    // JUCE reads this type while the processor is being constructed, so it is set just before and
    // put back right after. Left as Standalone, it would also apply to processors made later on
    // this thread.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    VelmoraAudioProcessor standaloneProcessor;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    // The job was scheduled at some moment between beforeOpening and opened. Counting from the
    // earlier time shows that the button is not hidden too soon, and counting from the later one
    // that the delay has surely passed.
    const auto beforeOpening = juce::Time::getMillisecondCounter();
    auto standalone = std::make_unique<VelmoraAudioProcessorEditor> (standaloneProcessor);
    const auto opened = juce::Time::getMillisecondCounter();

    juce::Component standaloneWindow, hostWindow;
    // Both buttons carry the same text, so the wrapper type and not the name decides which one
    // goes.
    juce::TextButton standaloneOptions ("Options"), hostOptions ("Options");
    standaloneWindow.addAndMakeVisible (standaloneOptions);
    standaloneWindow.addAndMakeVisible (standalone.get());
    hostWindow.addAndMakeVisible (hostOptions);
    hostWindow.addAndMakeVisible (editor.get()); // its own jobs were scheduled when it opened

    // The windows' timers run what is due on a clock the test moves
    constexpr auto hideDelay = (juce::uint32) EditorWindowReport::optionsButtonHideDelayMs;
    runJobsAfter (*standalone, beforeOpening, hideDelay - 1);
    EXPECT_TRUE (standaloneOptions.isVisible()) << "the button stays while the window lays itself out";
    runJobsAfter (*standalone, opened, hideDelay);
    // The hosted editor gets the same late clock, so its button stays because of the wrapper and
    // not because its time has not come.
    runJobsAfter (*editor, opened, hideDelay);
    EXPECT_FALSE (standaloneOptions.isVisible());
    EXPECT_TRUE (hostOptions.isVisible());

    // The gear holds the device settings the button opened
    bool audioSettings = false;

    // The iterator does not enter submenus by default, so the item has to be at the top level of
    // the gear's menu.
    const auto gear = standalone->getMenus().buildSettingsMenu();

    for (juce::PopupMenu::MenuItemIterator item (gear); item.next();)
        audioSettings = audioSettings || item.getItem().text == "Audio Settings...";

    EXPECT_TRUE (audioSettings);
    // The editors are taken out before the plain components that hold them are destroyed at the
    // end of the test. The hosted one belongs to the fixture and lives on after hostWindow.
    standaloneWindow.removeChildComponent (standalone.get());
    hostWindow.removeChildComponent (editor.get());
}
