/*
 * Gives the listed paint steps of the editor empty bodies, so calls to them link and run without
 * effect. None of them touches the graphics context or the editor, so their order among themselves
 * has no influence on the picture. A working body has to replace the one here, because a second
 * definition of the same member function breaks the build.
 */
#include "PianoRollEditor.h"

// Layers whose painters belong to the lanes, panels, tools, stamps, scan and import parts of the roll.
// The paint pass already calls them in their places; each draws nothing until its part is built.

void PianoRollEditor::drawLinkedGhostNotes (juce::Graphics&) {}
// The parameters stay unnamed because nothing reads them, which avoids unused-parameter warnings.
// A body that draws has to name its context, and should restore any clip it narrows, as the
// painters with a ScopedSaveState do.
void PianoRollEditor::drawPlaybackBar (juce::Graphics&) {}
void PianoRollEditor::drawTimelineBar (juce::Graphics&) {}
void PianoRollEditor::drawLoopMarker (juce::Graphics&) {}
void PianoRollEditor::drawToolIcons (juce::Graphics&) {}
void PianoRollEditor::drawCameraPath (juce::Graphics&) {}
void PianoRollEditor::drawExtractPreview (juce::Graphics&) {}
void PianoRollEditor::drawNoteLfoOverlays (juce::Graphics&) {}
void PianoRollEditor::drawLfoDepthHandles (juce::Graphics&) {}
void PianoRollEditor::drawSelectedPointsOverlay (juce::Graphics&) {}
void PianoRollEditor::drawQuickActionBar (juce::Graphics&) {}
void PianoRollEditor::drawHighlightRect (juce::Graphics&) {}
void PianoRollEditor::drawSelectionBoundingBox (juce::Graphics&) {}
void PianoRollEditor::drawRepeatSpan (juce::Graphics&) {}
void PianoRollEditor::drawPointSelectionBox (juce::Graphics&) {}
void PianoRollEditor::drawPointTransformBox (juce::Graphics&) {}
void PianoRollEditor::drawFreeTransform (juce::Graphics&) {}
void PianoRollEditor::drawQuickDetune (juce::Graphics&) {}
void PianoRollEditor::drawRazorLine (juce::Graphics&) {}
void PianoRollEditor::drawBrushPreview (juce::Graphics&) {}
void PianoRollEditor::drawTracePreview (juce::Graphics&) {}
// Leaves nothing behind for a later step, so drawStampPreview cannot count on any state having
// been set up here.
void PianoRollEditor::prepareStampPreview (juce::Graphics&) {}
void PianoRollEditor::drawStampPreview (juce::Graphics&) {}
void PianoRollEditor::drawChordBuildPreview (juce::Graphics&) {}
void PianoRollEditor::drawCustomStampGhost (juce::Graphics&) {}
void PianoRollEditor::drawStampPanel (juce::Graphics&) {}
void PianoRollEditor::drawBrushPanel (juce::Graphics&) {}
void PianoRollEditor::drawNoteStrikes (juce::Graphics&) {}
void PianoRollEditor::drawPitchPointLabels (juce::Graphics&) {}
void PianoRollEditor::drawPerformOverlay (juce::Graphics&) {}
void PianoRollEditor::drawRunner (juce::Graphics&) {}
void PianoRollEditor::drawScanPanel (juce::Graphics&) {}
void PianoRollEditor::drawVelocityPanel (juce::Graphics&) {}
void PianoRollEditor::drawDockBrushStroke (juce::Graphics&) {}
void PianoRollEditor::drawModePills (juce::Graphics&) {}
void PianoRollEditor::drawRightEdgeControls (juce::Graphics&) {}
void PianoRollEditor::drawImageOverlayPanel (juce::Graphics&) {}
void PianoRollEditor::drawHeaderTip (juce::Graphics&) {}
void PianoRollEditor::drawTimedTip (juce::Graphics&) {}
void PianoRollEditor::drawScanRangeLabels (juce::Graphics&) {}
void PianoRollEditor::drawNavBar (juce::Graphics&) {}
void PianoRollEditor::drawNavPopup (juce::Graphics&) {}
void PianoRollEditor::drawExportModal (juce::Graphics&) {}
void PianoRollEditor::drawPreferencesModal (juce::Graphics&) {}
void PianoRollEditor::drawMpeDefaultsModal (juce::Graphics&) {}
void PianoRollEditor::drawMpeRecordModal (juce::Graphics&) {}
void PianoRollEditor::drawTuningSnapModal (juce::Graphics&) {}
void PianoRollEditor::drawSetPitchModal (juce::Graphics&) {}
void PianoRollEditor::drawStretchBpmModal (juce::Graphics&) {}
void PianoRollEditor::drawPlaybackSettingsModal (juce::Graphics&) {}
// Returns with the context's colour, font and clip as they were, so whatever is painted next
// starts from the same state as before the call.
void PianoRollEditor::drawAdjustTimingPanel (juce::Graphics&) {}
