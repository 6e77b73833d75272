/*
 * Lets the user choose whether the voice chain hears the microphone or a loaded file, by setting
 * flags on the shared recorder and showing them on the buttons. The recorder's atomics hold the
 * state: a handler changes a flag first, then colours, hides or relabels the controls to match.
 * Construction only prepares the controls, and bindCommands() must follow before play, print and
 * the device button do anything. Changing the source and pausing the file both release the voice's
 * note. Placement is left to the context's layout, which is asked for once visibility is set.
 */
#include "ui/editor/voicepanel/VoicePanelSourceStrip.h"

#include "engine/voice/InputRecorder.h"
#include "processor/plugin/shell/StandaloneAudioDevice.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/editor/voicepanel/VoiceCommands.h"
#include "ui/editor/voicepanel/VoicePanelStatus.h"
#include "ui/widgets/Fonts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** Flips a flag another thread may also write; returns what it was. */
bool flip (std::atomic<bool>& flag) noexcept
{
    bool was = flag.load();

    // On failure compare_exchange_weak() loads the current value into was, so the retry inverts
    // what the other thread wrote. A separate load and store could overwrite that write unseen.
    while (! flag.compare_exchange_weak (was, ! was))
    {
    }

    return was;
}
} // namespace

VoicePanelSourceStrip::VoicePanelSourceStrip (VoicePanelContext& context)
    : ctx (context)
{
    setUpButtons();
    setUpLabels();
}

void VoicePanelSourceStrip::setUpButtons()
{
    // Holds references to the strip's own buttons, so the table can live on the stack and vanish
    // after the loop.
    struct Text
    {
        juce::TextButton& button;
        const char* text;
        const char* tooltip;
    };

    // The device button starts without a text, because its name is known only when
    // refreshDeviceName() has asked the device.
    const Text texts[] {
        { micSourceButton, "MIC", "Live microphone input (default)." },
        { fileSourceButton, "FILE",
          "Feed an audio file through the same chain: drop a file on this panel, play/scrub it, tune every setting "
          "live, then PRINT it to notes at the playhead." },
        { printFileButton, "PRINT to notes",
          "Render the ENTIRE file through the current voice settings and place the notes at the playhead. Adjust, "
          "undo, print again." },
        { inputDeviceButton, "", "Click to change the input device / mic" },
        { takeTrashButton, "Trash",
          "Move this take to the Trash (recoverable). The spectrogram already loaded on the roll is "
          "unaffected." },
    };

    for (const auto& t : texts)
    {
        t.button.setButtonText (t.text);
        t.button.setTooltip (t.tooltip);
    }

    takeTrashButton.setColour (juce::TextButton::textColourOffId, juce::Colour (0xfff87171));
    printFileButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff166534));
    filePlayButton.setTooltip ("Play/pause the file through the chain. Middle-drag on the waveform scrubs.");
    filePlayButton.setGlyph (GlyphButton::play);
    monitorButton.setGlyph (GlyphButton::speaker);

    micSourceButton.onClick = [this] { setInputFromFile (false); };
    fileSourceButton.onClick = [this] { setInputFromFile (true); };
    monitorButton.onClick = [this] { toggleMonitor(); };

    // Which of these show depends on the source and the build; the layout decides
    for (auto* b : { &micSourceButton, &fileSourceButton })
        ctx.addHidden (*b);

    // The casts give the braced list one element type. Without them the differing button classes
    // would leave the list's type undeducible.
    for (juce::Component* c : { (juce::Component*) &printFileButton, (juce::Component*) &inputDeviceButton,
                                (juce::Component*) &takeTrashButton, (juce::Component*) &filePlayButton,
                                (juce::Component*) &monitorButton, (juce::Component*) &hiddenToggle })
        ctx.addHidden (*c);

    micSourceButton.setVisible (true);
    fileSourceButton.setVisible (true);
    monitorButton.setVisible (true);
}

void VoicePanelSourceStrip::setUpLabels()
{
    fileNameLabel.setFont (makeUiFontSemiBold (11.0f));
    fileNameLabel.setColour (juce::Label::textColourId, juce::Colour (0xffcbd5e1));
    spareInfoLabel.setFont (makeUiFont (11.0f));
    spareInfoLabel.setColour (juce::Label::textColourId, juce::Colour (0xff94a3b8));
    spareHintLabel.setFont (makeUiFont (10.5f));
    spareHintLabel.setMinimumHorizontalScale (0.5f);
    spareHintLabel.setJustificationType (juce::Justification::centredLeft);
    spareHintLabel.setColour (juce::Label::textColourId, juce::Colour (0xff64748b));

    for (auto* l : { &fileNameLabel, &spareInfoLabel, &spareHintLabel })
        ctx.addHidden (*l);
}

void VoicePanelSourceStrip::bindCommands()
{
    refreshMonitorButton();
    // Passes the mode the recorder already has. That counts as no change, so nothing is stopped,
    // yet the colours, visibility and layout are all brought up to date.
    setInputFromFile (isFileInput());
    filePlayButton.onClick = [this] { toggleFilePlay(); };
    printFile = [this] { ctx.editor().getVoice().getAudioPrint().printVoiceFile(); };
    // Calls through the member at each click, so an action assigned to printFile later is used at
    // once. The test is needed because calling an empty std::function throws.
    printFileButton.onClick = [this]
    {
        if (printFile)
            printFile();
    };
    inputDeviceButton.onClick = [] { standaloneaudio::showAudioSettings(); };
    refreshDeviceName();
}

bool VoicePanelSourceStrip::isFileInput() const noexcept { return ctx.recorder().fileInputMode.load(); }

void VoicePanelSourceStrip::setInputFromFile (bool fromFile)
{
    auto& recorder = ctx.recorder();

    // exchange() sets the mode and reports the old one in a single step. Clicking the source that
    // is already chosen therefore neither stops a playing file nor cuts the note.
    if (recorder.fileInputMode.exchange (fromFile) != fromFile)
    {
        recorder.filePlaying.store (false);
        ctx.editor().getVoice().releaseVoiceNote();
    }

    micSourceButton.setColour (juce::TextButton::buttonColourId, juce::Colour (fromFile ? otherColour : chosenColour));
    fileSourceButton.setColour (juce::TextButton::buttonColourId, juce::Colour (fromFile ? chosenColour : otherColour));
    // Read after the stop above, so a change of source shows the play glyph.
    filePlayButton.setGlyph (recorder.filePlaying.load() ? GlyphButton::pauseBars : GlyphButton::play);
    filePlayButton.setVisible (fromFile);
    fileNameLabel.setVisible (fromFile);
    fileNameLabel.setText (fromFile ? recorder.loadedFile.getFileName() : juce::String(), juce::dontSendNotification);
    monitorButton.setVisible (true);
    refreshMonitorButton();
    // PRINT needs file input, a chosen file and a length above zero. The strip works this out
    // nowhere else, so a file loaded later shows only when this method runs again.
    printFileButton.setEnabled (fromFile && recorder.loadedFile != juce::File() && recorder.fileLength.load() > 0);
    // Comes after the visibility changes, since the layout depends on what shows.
    ctx.layOut();
    ctx.repaintPanel();
}

void VoicePanelSourceStrip::refreshMonitorButton()
{
    const auto& recorder = ctx.recorder();
    const bool file = isFileInput();
    // The two flags have opposite senses: the file's says muted, the microphone's says heard. Only
    // the file's is inverted, so heard means the same for both.
    const bool heard = file ? ! recorder.fileMonitorMuted.load() : recorder.monitorInput.load();

    monitorButton.setColour (juce::TextButton::buttonColourId,
                             juce::Colour (heard ? monitorOnColour : monitorOffColour));
    monitorButton.setGlyph (heard ? GlyphButton::speaker : GlyphButton::speakerMuted);
    monitorButton.setTooltip (
        file ? "Monitor the file's own audio while it plays. Mute to hear ONLY the synth following it."
             : "Hear your own processed mic in the output. Headphones recommended - speakers + an open mic "
               "can feedback.");
}

void VoicePanelSourceStrip::refreshDeviceName()
{
    inputDeviceButton.setButtonText (VoicePanelStatus::standaloneInputText (standaloneaudio::describeInput()));
}

void VoicePanelSourceStrip::toggleFilePlay()
{
    auto& recorder = ctx.recorder();
    // The glyph and the release follow the value that was replaced and not a second read, which
    // another thread could have changed in between.
    const bool wasPlaying = flip (recorder.filePlaying);

    // Pausing ends the note the file was driving, which would otherwise have no more input to end
    // it.
    if (wasPlaying)
        ctx.editor().getVoice().releaseVoiceNote();

    filePlayButton.setGlyph (wasPlaying ? GlyphButton::play : GlyphButton::pauseBars);
}

void VoicePanelSourceStrip::toggleMonitor()
{
    auto& recorder = ctx.recorder();
    // Both operands are atomics of one type, so the choice yields a reference and flip() changes
    // the recorder's own flag.
    flip (isFileInput() ? recorder.fileMonitorMuted : recorder.monitorInput);
    refreshMonitorButton();
}

} // namespace velmora::ui
