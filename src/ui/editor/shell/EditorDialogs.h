#pragma once

#include "ui/editor/header/MetronomePopup.h"
#include "ui/hosting/SoundSetupCard.h"
#include "ui/midi/RoutingDialog.h"
#include "ui/rack/LoomworkGuideCard.h"
#include "ui/widgets/ConfirmDialog.h"

#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The cards and dialogs the window shows over itself, one slot each: while present they cover the whole window
    (the Sound page's set-up card, the rack guide, the MIDI Settings dialog with the tab it showed last, the MPE
    set-up guide and check cards, the in-window alert or confirmation) and the look of the header's call-outs.
    The editor and its parts open and close them (MidiSettingsCommands*.cpp, VelmoraAudioProcessorEditorWindow.cpp,
    ...Pages.cpp); the file choosers, the open question, alerts and toasts go through EditorServices.
*/
struct EditorDialogs
{
    ~EditorDialogs()
    {
        // The macros box lives on the desktop and may outlast the window: it gives up the look that goes with it
        if (auto* box = synthMacrosCallout.getComponent())
            box->setLookAndFeel (nullptr);
    }

    std::unique_ptr<SoundSetupCard> soundSetupCard;
    std::unique_ptr<LoomworkGuideCard> guideCard;
    std::unique_ptr<RoutingDialog> routingDialog;
    int lastMidiSettingsTab = 0; ///< the tab the MIDI Settings dialog showed last
    std::unique_ptr<juce::Component> mpeGuideCard, mpeCheckDialog;
    std::unique_ptr<ConfirmDialog> inWindowAlert;
    std::unique_ptr<GlassCallOutLookAndFeel> glassCallOutLookAndFeel;
    juce::Component::SafePointer<juce::CallOutBox> synthMacrosCallout; ///< the open synth macros box, or none
};

} // namespace velmora::ui
