#pragma once

#include "ui/editor/header/HeaderButtons.h"
#include "ui/editor/header/HeaderDisplays.h"
#include "ui/editor/header/HeaderScope.h"
#include "ui/editor/shell/EditorSection.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The header across the top of the window: every header widget, the record of the last layout pass and the
    measurements painting writes back. The header is a component at the window's top edge whose children are the
    widgets (and the editor's output-mode pill); the tip that points at the page switch reaches below it and stays
    the editor's. The header takes no clicks itself and paints nothing: the editor paints it behind the widgets and
    wires their actions (VelmoraAudioProcessorEditorHeaderActions.cpp); the header lays them out itself
    (layOutWidgets, EditorHeaderLayout.cpp).
*/
struct EditorHeader : public EditorSection
{
    /** What the last layout pass decided about the header; read by painting and hit testing. */
    struct HeaderLayout
    {
        bool longTitle = true;
        bool scopeShown = true;
        bool shortStatus = false;
        bool statusShown = true;
        bool compactPill = false;
        bool undoRedoShown = true;
        bool wordmarkShown = true;
        int viewSwitchWidth = 0;
        int rightGroupLeft = 0;
        bool playingTimeline = false;
        float scopeWidth = 56.0f; ///< the scope's width before the first layout measures it
        float statusX = 0.0f;
        float statusWidth = 0.0f;
        float statusTextBox = 0.0f;
        float leftBlockEnd = 0.0f;
        bool followRevealShown = true;
    };

    /** The header's fixed metrics, in logical units. */
    struct Metrics
    {
        int headerHeight = 48;
        int buttonSize = 28;
        int buttonTop = 10; ///< (48 - 28) / 2
        int gap = 4;
        int margin = 10;
    };

    static Metrics getMetrics() noexcept { return {}; }

    /** What the layout takes from the window. */
    struct LayoutInput
    {
        int width = 0; ///< the window's width, in logical units
        bool playingTimeline = false; ///< the docked playlist shows: the status reads "PLAYING TIMELINE"
        bool scopeShown = true; ///< the "headerScopeShown" setting
        juce::String pillText, pillCompactText; ///< the output-mode pill's full and compact texts
    };

    /** Lays the widgets and the output-mode pill out across the window's width, dropping and narrowing parts
        until they fit (EditorHeaderLayout.cpp), and records the pass in `layout`. The header sits at the window's
        top edge, so the widgets' bounds are the window's coordinates too. Returns true when the painted parts
        moved: the window then repaints its header strip.
    */
    bool layOutWidgets (const LayoutInput& in, juce::Component& pill);

    // The page switch, its tip and the left group
    SynthTabButton synthTabButton;
    ViewSwitchTip viewSwitchTip;
    FileButton fileButton;
    UndoRedoButton undoButton, redoButton;
    SettingsButton settingsButton;
    FullscreenButton fullscreenButton;
    MixerNavButton mixerNavButton;
    PlaylistNavButton playlistNavButton;

    // The transport group
    FollowButton followButton;
    RevealButton revealButton;
    HeaderScope headerScope;
    RecordButton recordButton;
    MicButton micButton;
    PlayButton playButton;
    SoundButton soundButton;
    BpmDisplay bpmDisplay;
    MetronomeButton metronomeButton;
    LoopButton loopButton;

    // The layout record and the measurements painting writes back
    HeaderLayout layout;
    float titleEnd = 0.0f, logoEnd = 0.0f;
    juce::Rectangle<int> transportGroupArea;
};

} // namespace velmora::ui
