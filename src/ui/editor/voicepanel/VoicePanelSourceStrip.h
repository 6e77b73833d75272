#pragma once

#include "ui/editor/voicepanel/VoicePanelContext.h"
#include "ui/voice/panel/GlyphButton.h"

#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The panel's input source line: MIC or FILE, the file's play button, its name and PRINT, the monitor
    switch (the microphone heard through, or the file's own audio), and the standalone's input device. It also
    holds the take's Trash button and the two spare info lines that the layout places on its own.
*/
class VoicePanelSourceStrip
{
public:
    /** The MIC and FILE button colours: the chosen source and the other one. */
    static constexpr juce::uint32 chosenColour = 0x4022c55e, otherColour = 0xff1a2235;
    /** The monitor button while something is heard through, and while nothing is. */
    static constexpr juce::uint32 monitorOnColour = 0xff14532d, monitorOffColour = 0xff1a2235;

    explicit VoicePanelSourceStrip (VoicePanelContext& context);

    /** Binds the play, print and device buttons and shows the recorder's current source (the panel's last
        construction step).
    */
    void bindCommands();

    /** The recorder reads a file (true) or the microphone. A change stops the file and ends the voice's
        note; the buttons, what shows and the monitor switch follow.
    */
    void setInputFromFile (bool fromFile);
    bool isFileInput() const noexcept;

    /** Lights the monitor button while the file's audio is heard (file input) or the microphone is
        monitored, with the tooltip of the source.
    */
    void refreshMonitorButton();

    /** The device button names the standalone's input device. */
    void refreshDeviceName();

    /** PRINT's action: the whole file through the current settings to notes at the playhead. */
    std::function<void()> printFile;

    juce::TextButton micSourceButton, fileSourceButton, printFileButton, inputDeviceButton, takeTrashButton;
    GlyphButton filePlayButton, monitorButton;
    juce::Label fileNameLabel, spareInfoLabel, spareHintLabel;
    juce::ToggleButton hiddenToggle;

private:
    void setUpButtons();
    void setUpLabels();
    void toggleFilePlay();
    void toggleMonitor();

    VoicePanelContext& ctx;
};

} // namespace velmora::ui
