/*
 * Drives the editor from the thread that owns the message loop: each wait is a chain of short
 * pumps with a time limit, and outside tools run through runKeepingTheLoop, so windows go on
 * handling events meanwhile. showEditor opens the editor and pluginWindowIn turns it into an X
 * window id, kept as decimal text, which the clicking, key, probe and picture helpers pass on to
 * xdotool or xwd. Reports from two probeAt calls go into geometryFrom, whose result maps roll
 * positions back to window pixels for further clicks. Failures come back as empty, false or
 * nullopt values, so callers have to check them.
 */
#include "ui/hosting/EditorWindowDriver.h"

#include "support/HostedPluginFixture.h"
#include "support/TestSupport.h"

#include "engine/settings/AppFolders.h"

#include <cstdlib>

using namespace velmora::model;

namespace editorwindow
{
void pump (int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds); }

std::optional<juce::String> runKeepingTheLoop (const juce::StringArray& command)
{
    juce::ChildProcess process;

    if (! process.start (command))
        return std::nullopt;

    // Only the pumped time counts: 1000 rounds of 10 ms make the limit about 10 s.
    for (int waited = 0; process.isRunning() && waited < 10000; waited += 10)
        pump (10);

    if (process.isRunning())
    {
        process.kill();
        return std::nullopt;
    }

    const auto output = process.readAllProcessOutput();
    // A command that succeeds without printing gives an empty string, not nullopt, so has_value()
    // alone tells success. What a failing command printed is dropped.
    return process.getExitCode() == 0 ? std::optional<juce::String> (output) : std::nullopt;
}

void DisplayInputTest::SetUp()
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "needs a display";

    // Taken only once a display is known to exist, and kept as a member so that it lasts through
    // the test body. A skip or a failed ASSERT in here keeps the body from running.
    inputLock.emplace();
    ASSERT_TRUE (inputLock->isHeld()) << "another test kept the display's pointer and keyboard";
    ASSERT_TRUE (runKeepingTheLoop ({ "xdotool", "version" }).has_value()) << "xdotool is needed";
}

namespace
{
constexpr const char* childDisplayVariable = "VELMORA_DISPLAY_INPUT_CHILD";
} // namespace

void ChildDisplayInputTest::SetUp()
{
    // The variable's presence decides, whatever its value. The parent goes without the lock
    // because the child needs it while the parent waits for that child.
    if (std::getenv (childDisplayVariable) != nullptr)
        DisplayInputTest::SetUp();
    else if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "needs a display";
}

bool ChildDisplayInputTest::runsInChild()
{
    // Null outside a running test, so this may be called only from within one. Suite and name
    // joined by a dot select this single case for the child.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return testsupport::runsInChild (childDisplayVariable,
                                     juce::String (info->test_suite_name()) + "." + juce::String (info->name()));
}

juce::String runMidoOn (const juce::MidiMessageSequence& sequence, const juce::File& file, const char* script)
{
    juce::MidiFile midiFile;
    // The sequence's timestamps are written as ticks, so 480 is half a beat.
    midiFile.setTicksPerQuarterNote (960);
    midiFile.addTrack (sequence);

    {
        // The scope closes the stream, which puts the whole file on disk before Python opens it.
        juce::FileOutputStream stream (file);

        if (! stream.openedOk() || ! midiFile.writeTo (stream))
            return "could not write " + file.getFullPathName();
    }

    const auto output = runKeepingTheLoop ({ "/usr/bin/python3", "-c", script, file.getFullPathName() });
    return output.has_value() ? output->trim() : juce::String ("python3-mido failed");
}

bool xdotool (const juce::StringArray& arguments)
{
    juce::StringArray command { "xdotool" };
    command.addArray (arguments);
    const bool ran = runKeepingTheLoop (command).has_value();
    // Gives the plug-in time to handle the event, so each call costs at least 150 ms, even a
    // failed one.
    pump (150);
    return ran;
}

void raiseToTheTop (juce::AudioProcessorEditor& editor)
{
    // False raises the window without asking for the keyboard focus.
    editor.toFront (false);
    pump (50);
}

bool keyOnRoll (juce::AudioProcessorEditor& editor, const juce::String& pluginWindow, const juce::String& key)
{
    for (int attempt = 0; attempt < 5; ++attempt)
    {
        raiseToTheTop (editor);
        const auto x = juce::String (editor.getWidth() / 2), y = juce::String (editor.getHeight() / 2);

        if (! xdotool ({ "mousemove", "--window", pluginWindow, x, y }) || ! xdotool ({ "click", "2" }))
            continue;

        // A loaded server hands the focus over a moment after the click
        for (int waited = 0; waited < 1000; waited += 100)
        {
            // xdotool prints the id in decimal, the form pluginWindowIn returns, so the texts can
            // be compared directly.
            const auto focus = runKeepingTheLoop ({ "xdotool", "getwindowfocus" });

            // The key is sent without a window argument and goes to whichever window has the
            // focus, hence the check just before it.
            if (focus.has_value() && focus->trim() == pluginWindow)
                return xdotool ({ "key", key });

            pump (100);
        }
    }

    return false;
}

juce::String waitForMenuWindow()
{
    juce::String menu;

    for (int waited = 0; menu.isEmpty() && waited < 5000; waited += 100)
    {
        // The search fails while no menu is there, which counts as empty and keeps the loop going.
        // With several matches the first line is taken.
        menu = runKeepingTheLoop ({ "xdotool", "search", "--onlyvisible", "--name", "^menu$" })
                   .value_or (juce::String())
                   .trim()
                   .upToFirstOccurrenceOf ("\n", false, false);
        pump (100);
    }

    return menu;
}

juce::String pluginWindowIn (juce::AudioProcessorEditor& editor)
{
    // For an editor placed inside another component this is the peer of the window around it;
    // there is none until that is on the desktop.
    auto* peer = editor.getPeer();

    if (peer == nullptr)
        return {};

    auto window = juce::String ((juce::int64) (juce::pointer_sized_int) peer->getNativeHandle());
    // Takes the size out of a child's line: '0x1e00003 "name": ("a" "b")  800x600+0+0  +10+10'
    // gives "800x600".
    const auto sizeOf = [] (const juce::String& line)
    { return line.fromLastOccurrenceOf (")", false, false).trim().upToFirstOccurrenceOf ("+", false, false); };
    const auto size = juce::String (editor.getWidth()) + "x" + juce::String (editor.getHeight());

    for (int depth = 0; depth < 8; ++depth)
    {
        const auto listing = runKeepingTheLoop ({ "xwininfo", "-children", "-id", window });

        if (! listing.has_value())
            return {};

        juce::String next;

        // Only a child of exactly the editor's size is followed; of several such siblings the last
        // one listed wins.
        for (const auto& line : juce::StringArray::fromLines (*listing))
            if (line.trim().startsWith ("0x") && sizeOf (line) == size)
                next = line.trim().upToFirstOccurrenceOf (" ", false, false);

        if (next.isEmpty())
            break;

        // Hex to decimal for the next round and for the caller: 0x1e00003 becomes 31457283.
        window = juce::String (next.getHexValue64());
    }

    return window;
}

ShownEditor showEditor (juce::AudioPluginInstance& instance)
{
    ShownEditor shown;
    shown.editor.reset (instance.createEditorIfNeeded());

    if (shown.editor == nullptr)
        return shown;

    shown.editor->setTopLeftPosition (0, 0);
    shown.editor->addToDesktop (0);
    shown.editor->setVisible (true);

    // The plug-in maps its own window inside the host's once both exist.
    for (int waited = 0; ! shown.editor->isShowing() && waited < 5000; waited += 50)
        pump (50);

    if (! shown.editor->isShowing())
    {
        shown.editor.reset();
        return shown;
    }

    // The plug-in's window has to reach its final size first, since pluginWindowIn finds it by
    // size.
    pump (1500);
    shown.pluginWindow = pluginWindowIn (*shown.editor);
    return shown;
}

juce::String savedNotes (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock saved;
    instance.getStateInformation (saved);

    if (auto inner = testsupport::unwrapPluginState (testsupport::PluginFormatKind::vst3, saved))
        if (auto* notes = inner->getChildByName ("Notes"))
            return notes->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());

    return {};
}

juce::String waitForNotes (juce::AudioPluginInstance& instance, const std::function<bool (const juce::String&)>& done)
{
    auto text = savedNotes (instance);

    // The first check comes before any waiting. After the time limit the text is returned although
    // it did not pass, so callers test it again.
    for (int waited = 0; ! done (text) && waited < 10000; waited += 50)
    {
        pump (50);
        text = savedNotes (instance);
    }

    return text;
}

namespace
{
/** The point in the roll a probe report names. */
juce::Point<int> probedRollPoint (const juce::String& report)
{
    // The second line holds the point: "roll point 412, 96" gives (412, 96). A report without that
    // line gives (0, 0).
    const auto point = juce::StringArray::fromLines (report)[1].fromFirstOccurrenceOf ("roll point ", false, false);
    return { point.getIntValue(), point.fromFirstOccurrenceOf (", ", false, false).getIntValue() };
}
} // namespace

/** A paint probe at (x, y) of the plug-in's window: the report it wrote, or nothing after 10 s. */
juce::String probeAt (const juce::String& pluginWindow, int x, int y)
{
    const auto file = velmora::engine::getUserDocumentsFolder().getChildFile ("paint_probe.txt");
    // An older report would end the wait below at once and be taken for this one.
    file.deleteFile();

    if (! xdotool ({ "mousemove", "--window", pluginWindow, juce::String (x), juce::String (y) })
        || ! xdotool ({ "keydown", "ctrl" }) || ! xdotool ({ "keydown", "shift" }) || ! xdotool ({ "keydown", "alt" }))
        return {};

    xdotool ({ "click", "1" });
    xdotool ({ "keyup", "alt" });
    xdotool ({ "keyup", "shift" });
    xdotool ({ "keyup", "ctrl" });

    for (int waited = 0; waited < 10000 && ! file.existsAsFile(); waited += 100)
        pump (100);

    return file.loadFileAsString();
}

/** Two probes a known distance apart on one line give the scale; the second report gives the sizes. */
RollGeometry geometryFrom (const juce::String& first, juce::Point<int> firstAt, const juce::String& second,
                           juce::Point<int> secondAt)
{
    // "roll point X, Y   roll size WxH   headerHeight H   grid X Y W H"
    const auto line = juce::StringArray::fromLines (second)[1];
    RollGeometry g;
    const auto a = probedRollPoint (first), b = probedRollPoint (second);

    // Equal x values would divide by zero; the result stays marked invalid.
    if (a.x == b.x)
        return g;

    // Clicks at window x 200 and 500 that report roll x 100 and 300 give 300 / 200 = 1.5. The
    // origin is then 500 - 300 * 1.5 = 50, and windowX (100) leads back to 200.
    g.scale = (double) (secondAt.x - firstAt.x) / (double) (b.x - a.x);
    g.originX = secondAt.x - b.x * g.scale;
    g.originY = secondAt.y - b.y * g.scale;
    const auto size = line.fromFirstOccurrenceOf ("roll size ", false, false);
    g.width = size.getIntValue();
    g.height = size.fromFirstOccurrenceOf ("x", false, false).getIntValue();
    g.header = line.fromFirstOccurrenceOf ("headerHeight ", false, false).getIntValue();
    const auto grid = juce::StringArray::fromTokens (line.fromFirstOccurrenceOf ("grid ", false, false), " ", {});

    if (grid.size() < 4 || g.width <= 0)
        return g;

    g.gridX = grid[0].getIntValue();
    g.gridY = grid[1].getIntValue();
    g.gridWidth = grid[2].getIntValue();
    g.gridHeight = grid[3].getIntValue();
    // Set last, so each early return leaves it false even where some fields are already filled;
    // read the others only when it is true.
    g.valid = g.gridWidth > 0 && g.gridHeight > 0 && g.scale > 0.5;
    return g;
}

/** "r g b" of one pixel of the plug-in's window. On a busy display the window server now and then refuses one
    picture of a window it has just shown or re-stacked (BadDrawable); the read is then tried again for up to 3 s.
*/
juce::String pixelOf (const juce::String& pluginWindow, int x, int y)
{
    const auto script = testsupport::sourceFolder().getChildFile ("tests/scripts/standalone-picture.py");
    juce::String pixel;

    for (int attempt = 0; attempt < 10; ++attempt)
    {
        pixel = runKeepingTheLoop ({ "bash", "-c",
                                     "xwd -silent -id " + pluginWindow + " 2>/dev/null | python3 "
                                         + script.getFullPathName().quoted() + " pixel " + juce::String (x) + " "
                                         + juce::String (y) + " 2>/dev/null" })
                    .value_or ("no picture")
                    .trim();

        // The pipe's exit code is the script's alone, so the text itself is checked: "12 34 56"
        // passes, "no picture" does not.
        if (juce::StringArray::fromTokens (pixel, " ", "").size() == 3 && pixel.containsOnly ("0123456789 "))
            return pixel;

        pump (300);
    }

    return "no picture: " + pixel;
}

std::optional<juce::String> readPicture (const juce::String& window, const juce::String& query)
{
    const auto script = testsupport::sourceFolder().getChildFile ("tests/scripts/standalone-picture.py");
    // With pipefail a failed xwd fails the whole command, whatever the script makes of its empty
    // input. The query is left unquoted so that its words arrive as separate arguments. Unlike
    // pixelOf, this tries once.
    const auto read = runKeepingTheLoop ({ "bash", "-c",
                                           "set -o pipefail; xwd -silent -id " + window + " 2>/dev/null | python3 "
                                               + script.getFullPathName().quoted() + " " + query + " 2>/dev/null" });
    return read.has_value() ? std::optional<juce::String> (read->trim()) : std::nullopt;
}

void clickAt (const juce::String& pluginWindow, int x, int y)
{
    xdotool ({ "mousemove", "--window", pluginWindow, juce::String (x), juce::String (y) });
    xdotool ({ "click", "1" });
    pump (200);
    // Moving away ends any hover at the clicked spot before a picture is taken. With the pauses
    // inside xdotool the whole click takes at least 1.45 s.
    xdotool ({ "mousemove", "--window", pluginWindow, "5", "5" });
    pump (800);
}
} // namespace editorwindow
