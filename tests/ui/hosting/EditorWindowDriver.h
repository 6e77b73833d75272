#pragma once

#include "support/DisplayInputLock.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

// Drives a built plug-in's editor in a real window through the X server, as a user would: the plug-in carries
// its own copy of JUCE, so its components are out of the host's reach and only take what X delivers to them.
namespace editorwindow
{
using testsupport::DisplayInputLock;

/** A test that drives a built plug-in's editor through the display: skipped without a display; it holds the
    display's pointer and keyboard and checks that xdotool is there before the test body runs.
*/
class DisplayInputTest : public ::testing::Test
{
protected:
    void SetUp() override;

private:
    std::optional<DisplayInputLock> inputLock;
};

/** A DisplayInputTest whose body runs in a child run of this executable (testsupport::runsInChild), which the test
    main gives a home and config folder of its own. A built plug-in stays loaded once a process loaded it and reads
    its settings (its scale among them) only then: the child loads it afresh, on settings nothing but the case
    wrote, whatever the cases before it did. The parent only needs a display; the child takes its pointer and
    keyboard.
*/
class ChildDisplayInputTest : public DisplayInputTest
{
protected:
    void SetUp() override;

    /** True in the child. In the parent, runs this case in a child, checks that it passed and gives false. */
    static bool runsInChild();
};

/** Runs the message loop for this long (the plug-in's window events arrive through it). */
void pump (int milliseconds);

/** Runs a command to its end while the message loop keeps going. Returns the command's output, or nothing when
    it failed.
*/
std::optional<juce::String> runKeepingTheLoop (const juce::StringArray& command);

/** Writes the sequence as a one-track MIDI file (960 ticks a beat) and runs a python3-mido script on it (the
    file's path is its sys.argv[1]); gives what the script printed, trimmed, or what went wrong.
*/
juce::String runMidoOn (const juce::MidiMessageSequence& sequence, const juce::File& file, const char* script);

/** Runs xdotool with these arguments, then lets the loop run a little; false when it failed. */
bool xdotool (const juce::StringArray& arguments);

/** Restacks the host's editor window above every other top-level window: a window another test sharing the
    display opened later would otherwise cover it and take the clicks meant for the plug-in. */
void raiseToTheTop (juce::AudioProcessorEditor& editor);

/** Sends a key to the roll in the plug-in's window: each try first gives the plug-in's window the X focus with a
    middle-button click on the middle of the editor (which edits nothing), since other tests sharing the display may
    take it. False when the focus never arrived. */
bool keyOnRoll (juce::AudioProcessorEditor& editor, const juce::String& pluginWindow, const juce::String& key);

/** The X window of the popup menu the plug-in shows (a window of its own, named "menu"), waited for up to 5 s
    with the message loop running; empty when none showed.
*/
juce::String waitForMenuWindow();

/** The X window the plug-in draws its editor into: the deepest window below the host's editor window, going
    down through the child that covers its parent (the key proxy and other helpers are smaller).
*/
juce::String pluginWindowIn (juce::AudioProcessorEditor& editor);

/** The instance's editor, shown at the screen's top left as a window of its own. */
struct ShownEditor
{
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    juce::String pluginWindow; ///< the X window the plug-in draws into; empty when it was not found
};

/** Opens the instance's editor on the desktop, waits until it shows and has settled, and finds the plug-in's
    window below it. The editor is null when the instance has none or it never showed.
*/
ShownEditor showEditor (juce::AudioPluginInstance& instance);

/** The Notes element of the VST3 instance's saved state, as text. */
juce::String savedNotes (juce::AudioPluginInstance& instance);

/** Waits (with the message loop running) until the saved notes pass the check; returns the last text. */
juce::String waitForNotes (juce::AudioPluginInstance& instance, const std::function<bool (const juce::String&)>& done);
/** The roll's place in the plug-in's window (its origin and the scale from its logical pixels to the window's) and
    its note area, in the roll's pixels, from line 2 of paint probe reports.
*/
struct RollGeometry
{
    double originX = 0, originY = 0, scale = 1;
    int width = 0, height = 0, header = 0;
    int gridX = 0, gridY = 0, gridWidth = 0, gridHeight = 0;
    bool valid = false;

    int windowX (double x) const { return juce::roundToInt (originX + x * scale); }
    int windowY (double y) const { return juce::roundToInt (originY + y * scale); }
};

/** A paint probe (Ctrl+Shift+Alt click) at (x, y) of the plug-in's window: the report it wrote, or nothing after
    10 s.
*/
juce::String probeAt (const juce::String& pluginWindow, int x, int y);

/** Two probes a known distance apart on one line give the scale; the second report gives the sizes. */
RollGeometry geometryFrom (const juce::String& first, juce::Point<int> firstAt, const juce::String& second,
                           juce::Point<int> secondAt);

/** "r g b" of one pixel of the plug-in's window (tests/scripts/standalone-picture.py reading xwd's picture). On a
    busy display the window server now and then refuses one picture of a window it has just shown or re-stacked
    (BadDrawable); the read is then tried again for up to 3 s.
*/
juce::String pixelOf (const juce::String& pluginWindow, int x, int y);

/** What tests/scripts/standalone-picture.py reads from an X window's picture as the server has it now, for a query
    of its own ("ink 10 20 0 200"); nothing when the server gave no picture of it.
*/
std::optional<juce::String> readPicture (const juce::String& window, const juce::String& query);

/** A left click at (x, y) of the plug-in's window; the pointer then leaves for the window's corner. */
void clickAt (const juce::String& pluginWindow, int x, int y);
} // namespace editorwindow
