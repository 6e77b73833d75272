#pragma once

#include "ui/hosting/EditorWindowDriver.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

// The voice bus between two processes as the hosting tests use it: a child run of this executable hosts the built
// Audio Send VST3 and plays a WAV through it (the test VoiceBusChild.Send), while this process reads the bus as the
// main plug-in does.
namespace voicesendrig
{
/** The child learns the WAV it plays from this variable. */
inline constexpr const char* wavVariable = "VELMORA_VOICE_SEND_WAV";

/** Runs a program to its end; false when it did not start or failed. output gets what it printed. */
bool runTool (const juce::StringArray& args, juce::String& output);

/** Starts this executable's child test that plays wav through the built Audio Send. */
bool startSendChild (juce::ChildProcess& child, const juce::File& wav);

/** Runs the instance's blocks of 512 while the child sends, each once the child has put a whole block on voice bus
    A, and 100 blocks more once it ended (60 s at most); every block's output and MIDI go to onBlock. Between blocks the message loop runs a little (a hosted editor's
    window), or, with runMessageLoop false, the thread sleeps a millisecond (a test that ticks its editor itself).
*/
void playWhileSending (juce::AudioProcessor& instance, juce::ChildProcess& child,
                       const std::function<void (const juce::AudioBuffer<float>&, const juce::MidiBuffer&)>& onBlock,
                       bool runMessageLoop = true);

/** The middle x of the third glyph of the editor's transport group (play, then the mic), read from the plug-in
    window's picture at the scale a plug-in loaded on fresh settings takes (a case that clicks the mic runs in a
    process of its own, editorwindow::ChildDisplayInputTest); -1 for none.
*/
int micButtonX (const juce::String& pluginWindow, const juce::File& folder);

/** Clicks the mic button of the shown editor's header, which switches the voice on and opens the voice settings
    window; the X window of "Voice / Input Settings", or empty when it never opened (failure says why).
*/
juce::String openVoiceSettingsFromMic (editorwindow::ShownEditor& shown, const juce::File& folder,
                                       juce::String& failure);
} // namespace voicesendrig
