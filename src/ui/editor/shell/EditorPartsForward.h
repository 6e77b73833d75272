/*
 * Forward declarations alone: a header that includes this can name these types in pointers,
 * references and function signatures, while code that creates, destroys or calls one needs its
 * full definition.
 */
#pragma once

// The editor's parts, declared for the headers that hand them out (VelmoraAudioProcessorEditor's accessors).

#include "ui/UiNamespace.h"

namespace velmora::processor
{
class EditorSide;
class VelmoraAudioProcessor;
} // namespace velmora::processor

namespace velmora::ui
{
class AudioExporter;
class ConfirmDialog;
class EditorDiagnostics;
class EditorStartupJobs;
// The struct and class keywords follow the definitions, since Microsoft's compiler builds the
// keyword into linker names and a mismatch can fail to link.
struct EditorDialogs;
struct EditorHeader;
class EditorMenus;
class FolderMoveNotice;
class EditorWindowFrame;
class HeaderPaintControl;
class HeaderPainter;
class LessonAnchors;
class LoomworkPage;
class LoomworkPageBridge;
class MidiDeviceNotices;
class MidiSettingsCommands;
class MpeCheckRun;
struct PageStack;
class PanelWindows;
class PianoRollEditor;
class PlaylistPage;
class RecipeActions;
class RecordDrain;
class ScanAudio;
class ScrivetAutosave;
class ScrivetFileCommands;
class SoundPage;
class StartupNews;
class SynthAdvice;
class SynthQuickStartCard;
class Templates;
class TrackpadLink;
class VideoLink;
class ViewStateMirror;
class VoiceCommands;
} // namespace velmora::ui
