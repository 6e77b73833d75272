// The voice panel's audio-file input: dropping or choosing a file, decoding it in the background, and the pitch
// range read from it.

#include "ui/editor/voicepanel/VoicePanelFileInput.h"

#include "engine/tuning/NoteNames.h"
#include "engine/voice/VoiceTracker.h"
#include "ui/choosers/ChooserTable.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/editor/voicepanel/VoiceCommands.h"
#include "ui/editor/voicepanel/VoicePanelSourceStrip.h"
#include "ui/editor/voicepanel/VoicePanelTabs.h"
#include "ui/editor/voicepanel/VoiceSettingsComponent.h"

#include <algorithm>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

// Takes a file from a path to a playable source through a chain of asynchronous steps: a decode,
// then a switch of the input, then a pitch analysis that may be tried again. The steps keep no
// state in this object; the file and the attempt number travel in the callbacks, which come back
// in through the panel's fileInput(). The pitch range is an extra: when it cannot be told, the
// file stays loaded and the old range stands. The objects passed in are held by reference and must
// outlive this one.
VoicePanelFileInput::VoicePanelFileInput (VoicePanelContext& context, VoiceSettingsComponent& panel,
                                          VoicePanelSourceStrip& source, VoicePanelTuneTab& tune)
    : ctx (context)
    , owner (panel)
    , sourceStrip (source)
    , tuneTab (tune)
{
}

// Goes by the name alone, so a file with a wrong extension passes here and is left for the decoder
// to judge.
bool VoicePanelFileInput::isAudioFile (const juce::File& file) { return file.hasFileExtension (audioExtensions); }

bool VoicePanelFileInput::isInterestedInFileDrag (const juce::StringArray& files)
{
    // The absolute path test comes first because juce::File expects one, and dragged strings need
    // not be paths.
    return std::any_of (files.begin(), files.end(),
                        [] (const juce::String& path)
                        { return juce::File::isAbsolutePath (path) && isAudioFile (juce::File (path)); });
}

void VoicePanelFileInput::filesDropped (const juce::StringArray& files, int x, int y)
{
    // A file dropped on a sound pad of the TRIG page becomes that pad's sample
    for (const auto& path : files)
        if (juce::File::isAbsolutePath (path) && isAudioFile (juce::File (path)))
        {
            // The pads are asked only while the TRIG page shows. When dropFileOnPad returns false
            // the file goes on to be loaded as the voice.
            if (owner.getCurrentTab() == VoiceSettingsComponent::trigTab
                && owner.trigSounds().dropFileOnPad (juce::File (path), { x, y }))
                return;

            loadAudioFile (juce::File (path));
            // Stops at the first audio file: of notes.txt, a.wav and b.mp3, only a.wav is used.
            return;
        }
}

void VoicePanelFileInput::chooseAudioFile()
{
    // The answer can come after the panel has closed, so the callback holds this pointer and not
    // this object.
    juce::Component::SafePointer<VoiceSettingsComponent> safe (&owner);
    const auto request = getChooserRequest (ChooserKind::voiceAudioInput);

    ctx.editor().getServices().launchChooser (request,
                                              [safe] (const juce::File& file)
                                              {
                                                  // A path that does not exist counts as a folder
                                                  if (safe != nullptr && file.existsAsFile())
                                                      safe->fileInput().loadAudioFile (file);
                                              });
}

void VoicePanelFileInput::loadAudioFile (const juce::File& file)
{
    // Tested again here because a chosen file arrives without the test that dropped ones have had.
    if (! isAudioFile (file))
        return;

    ctx.editor().getServices().showToast ("Loading " + file.getFileName() + "...",
                                          "Long files decode in the background.");

    auto& recorder = ctx.recorder();
    // The file is decoded at the recorder's rate; a recorder that has none yet reports 0 or less,
    // and 44100 is used.
    const double rate = recorder.getSampleRate() > 0.0 ? recorder.getSampleRate() : 44100.0;
    juce::Component::SafePointer<VoiceSettingsComponent> safe (&owner);

    // The file is captured by value, since the caller's reference may be gone when the decode
    // answers.
    recorder.decodeFileAsync (file, rate,
                              [safe, file] (bool ok, juce::String message)
                              {
                                  if (safe != nullptr)
                                      safe->fileInput().onAudioFileDecoded (file, ok, message);
                              });
}

void VoicePanelFileInput::onAudioFileDecoded (const juce::File& file, bool ok, const juce::String& message)
{
    auto& services = ctx.editor().getServices();

    // A file that was not read leaves the source, the loaded file and the range as they were
    if (! ok)
    {
        services.showToast ("Could not load " + file.getFileName(), message);
        return;
    }

    // Starts the count of tries at 0 for the new file; the answer arrives through the callback, so
    // the source is ready without waiting for it.
    requestRangeFromFile (0);
    // The file strip's label takes its name from loadedFile, so it is set before the input changes
    // over.
    ctx.recorder().loadedFile = file;
    sourceStrip.setInputFromFile (true);
    services.showToast ("Loaded: " + file.getFileName(),
                        "Play + PRINT, or arm record to place sections at the playhead.");
}

void VoicePanelFileInput::requestRangeFromFile (int attempt)
{
    juce::Component::SafePointer<VoiceSettingsComponent> safe (&owner);

    ctx.recorder().analyseTakeAsync (256,
                                     [safe, attempt] (InputRecorder::FrameList frames)
                                     {
                                         if (safe != nullptr)
                                             safe->fileInput().applyRangeFromFile (frames, attempt);
                                     });
}

void VoicePanelFileInput::applyRangeFromFile (const InputRecorder::FrameList& frames, int attempt)
{
    // No frames: the worker was still busy (decoding, or another analysis); a later try finds it free
    if (frames == nullptr || frames->empty())
    {
        // Try 0 schedules try 1 and so on until try 7 schedules try 8, which gives up without a
        // message. That makes eight waits of 900 ms, 7.2 s besides the analyses themselves.
        if (attempt < rangeAttempts)
        {
            juce::Component::SafePointer<VoiceSettingsComponent> safe (&owner);
            juce::Timer::callAfterDelay (rangeRetryMs,
                                         [safe, attempt]
                                         {
                                             if (safe != nullptr)
                                                 safe->fileInput().requestRangeFromFile (attempt + 1);
                                         });
        }

        return;
    }

    std::vector<float> pitches;
    pitches.reserve (frames->size());

    // Keeps confident frames strictly between notes 24 and 108, which with the margin below holds
    // the result between 21 and 111.
    for (const auto& frame : *frames)
        if (frame.pitchConfidence > 0.6f && frame.pitchNote > 24.0f && frame.pitchNote < 108.0f)
            pitches.push_back (frame.pitchNote);

    // Too little confident pitch to tell a range
    if (pitches.size() < 30)
        return;

    // The range is read by index, which needs the pitches in order.
    std::sort (pitches.begin(), pitches.end());
    const auto n = pitches.size();
    // Cutting off both ends keeps a few misread pitches from stretching the range. With 30 pitches
    // the indices are 1 and 28; if those hold 50 and 62, the range is 47 to 65.
    const float lo = pitches[(size_t) (0.04 * (double) n)] - 3.0f;
    const float hi = pitches[std::min ((size_t) (0.96 * (double) n), n - 1)] + 3.0f;

    if (hi - lo < 5.0f)
        return;

    auto& tracker = ctx.tracker();
    tracker.rangeLo.store (lo);
    tracker.rangeHi.store (hi);
    // The editor's voice profile keeps the range too
    auto& profiles = ctx.editor().getVoice().profiles;
    // Both ends are written before the save, so the stored profile gets the matching pair.
    profiles.getCurrent().pitchLoNote = lo;
    profiles.getCurrent().pitchHiNote = hi;
    profiles.saveActiveVoiceProfile();

    // The RANGE knobs show the new range (without storing it again)
    tuneTab.pitchLowKnob.setValue (lo, juce::dontSendNotification);
    tuneTab.pitchHighKnob.setValue (hi, juce::dontSendNotification);

    // The casts drop the fraction for the message alone: a low end of 47.6 is named as note 47,
    // while the tracker and the profile keep 47.6.
    ctx.editor().getServices().showToast ("Range set from file",
                                          midiNoteName ((int) lo, true) + " to " + midiNoteName ((int) hi, true)
                                              + ", with margin. The RANGE knobs on TUNE adjust it.");
}

} // namespace velmora::ui
