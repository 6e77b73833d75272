#pragma once

#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The window's parts and its own state. They are made in the order declared here (the constructor) and go in
    the reverse order, after the window's destructor has run; the window holds them through one pointer, so its
    header names none of them. */
struct VelmoraAudioProcessorEditor::Parts
{
    Parts();
    ~Parts();

    std::unique_ptr<WindowServices> windowServices;
    EditorServices* services = nullptr;

    // The commands' parts
    std::unique_ptr<ScrivetFileCommands> files;
    std::unique_ptr<ScrivetAutosave> autosave;
    std::unique_ptr<AudioExporter> audioExporter;
    std::unique_ptr<VoiceCommands> voice;
    std::unique_ptr<RecordDrain> recordDrain; ///< recorded notes and controller takes, drained by the timer
    std::unique_ptr<EditorMenus> menus;
    std::unique_ptr<MidiSettingsCommands> midiSettings;
    std::unique_ptr<MpeCheckRun> mpeCheck;
    std::unique_ptr<RecipeActions> recipeActions; ///< the recipe state; its dialog goes before the window
    std::unique_ptr<Templates> templates; ///< saving and applying templates, "Default.vlt" at the first window

    juce::String soundName { "Sound" };
    VelmoraAudioProcessorEditor::Page currentPage = VelmoraAudioProcessorEditor::Page::pianoRoll;
    std::unique_ptr<EditorWindowFrame> windowFrame;

    // The processor's transport, loop and metre as the timer last read them; the header
    TransportView transport;
    std::unique_ptr<PillCalloutHit> pillCalloutHit;
    std::unique_ptr<EditorHeader> header;
    std::unique_ptr<OutputModePill> outputModePill;
    juce::Rectangle<int> pageArea, statusAnchor;

    std::unique_ptr<StatusBar> statusBar;
    juce::String hoverHint;
    juce::OwnedArray<juce::MouseListener> hoverListeners;

    std::unique_ptr<RollLink> rollLink; ///< the roll's owner; declared before the pages, so it outlives the roll
    std::unique_ptr<PageStack> pages;
    std::unique_ptr<ViewStateMirror> viewStateMirror; ///< after the pages: it holds the roll
    std::unique_ptr<MidiDeviceNotices> midiDeviceNotices;
    std::unique_ptr<LoomworkPageBridge> loomworkBridge; ///< the page's host: snapshots and rack actions
    std::unique_ptr<SmartZOrderListener> smartZOrderListener;

    std::unique_ptr<EditorDialogs> dialogs; ///< the cards and dialogs over the whole window
    std::unique_ptr<PanelWindows> panelWindows; ///< the playlist's pop-out window, the mixer panel's own window
    // The performance trace and overlay (after the pages: it reads the roll until it goes)
    std::unique_ptr<EditorDiagnostics> diagnostics;
    std::unique_ptr<EditorStartupJobs> startupJobs; ///< the one-shot jobs after opening, run by the timer
    std::unique_ptr<StartupNews> startupNews; ///< the update banner, What's New and the lesson start
    std::unique_ptr<FolderMoveNotice> folderMoveNotice; ///< the notice that the start-up folder move moved files
    std::unique_ptr<ScanAudio> scanAudio; ///< the Scan Audio card and its chooser

    // The painted header, its hover and power switch, the Synth Section card
    std::unique_ptr<HeaderPainter> headerPainter;
    std::unique_ptr<SynthQuickStartCard> synthQuickStartCard;
    std::unique_ptr<HeaderPaintControl> headerControl;

    std::unique_ptr<SynthAdvice, SynthAdviceDeleter> synthAdvice;

    std::unique_ptr<DeviceStateSaver> deviceStateSaver; ///< the standalone's device set-up, kept as it changes
    std::unique_ptr<TrackpadLink> trackpadLink; ///< the trackpad engine and panel; goes before the pages it reads
    std::unique_ptr<LessonAnchors> lessonAnchors; ///< the lesson overlay's answers; goes before the roll it sets up
    std::unique_ptr<VideoLink> videoLink; ///< the video window; goes first, before the roll its hooks read

    // Keys and clicks reach the window while it paints without pause
    juce::SharedResourcePointer<platform::WindowEventPump> windowEventPump;
    bool wheelHookInstalled = false;

    /** The tooltips of the window's controls; made last, so it goes first. */
    std::unique_ptr<juce::TooltipWindow> tooltipWindow;

    JUCE_DECLARE_NON_COPYABLE (Parts)
};

} // namespace velmora::ui
