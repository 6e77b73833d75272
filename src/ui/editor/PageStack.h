#pragma once

#include "ui/editor/DesignHostPanel.h"
#include "ui/hosting/AutomationSidePanel.h"
#include "ui/hosting/DetachedSynthWindow.h"
#include "ui/hosting/FloatContentHost.h"
#include "ui/hosting/FxMixerPanel.h"
#include "ui/hosting/HostedPluginEditor.h"
#include "ui/hosting/ParamMappingStrip.h"
#include "ui/instruments/BuiltInInstrumentPanels.h"
#include "ui/instruments/BuiltInSynthShell.h"
#include "ui/playlist/PlaylistArrangementSource.h"
#include "ui/playlist/PlaylistView.h"
#include "ui/rack/LoomworkPage.h"
#include "ui/roll/PianoRollEditor.h"

#include <memory>

class VelmoraAudioProcessor;

/** The window's pages below the header, each the component (or components) that fills it: the Piano Roll page
    (the roll and the floating design panel), the docked playlist, the Sound page (the hosted plug-in's view or
    the built-in instrument shell with its panels, the parameter-mapping strip, the automation side panel and the
    shell's own window when it is popped out), the rack page and the mixer panel. The components are children of
    the editor, which adds them in its order, lays them out and switches between the pages.
*/
struct PageStack
{
    explicit PageStack (VelmoraAudioProcessor& processor);

    // The mixer panel floats over the Piano Roll page; the automation side panel belongs to the Sound page
    FxMixerPanel fxMixerPanel;
    AutomationSidePanel automationSidePanel;

    // The playlist, docked above the roll: it shows the processor's arrangement
    PlaylistArrangementSource playlistSource;
    PlaylistView playlistView;

    // The Piano Roll page
    PianoRollEditor pianoRoll;
    DesignHostPanel designHostPanel;

    // The Sound page and the rack page
    HostedPluginEditor hostedPluginEditor;
    LoomworkPage loomworkPage;
    BuiltInSynthPanel builtInSynthPanel;
    BuiltInSamplerPanel builtInSamplerPanel;
    BuiltInSoundFontPanel builtInSoundFontPanel;
    BuiltInKitPanel builtInKitPanel;
    BuiltInSynthShell builtInSynthShell;
    ParamMappingStrip paramMappingStrip;
    std::unique_ptr<FloatContentHost> detachedShellHost;
    std::unique_ptr<DetachedSynthWindow> detachedShellWindow;

    JUCE_DECLARE_NON_COPYABLE (PageStack)
};
