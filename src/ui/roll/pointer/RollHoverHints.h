#pragma once

#include <juce_core/juce_core.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The texts of the roll's hint line: one plain function per place, reading only what it is given. The
    hover walk picks the place; these say what the line reads there.
*/
namespace RollHoverHints
{
/** What the tool icons' hints read besides the tool's key text. */
struct ToolContext
{
    juce::String key; ///< the key text of the tool's command
    int rightClickMode = 0;
    int rightClickPointsMode = 0;
    juce::String stampFamily, stampChord, holdKey;
    juce::String simplifyKey { "Ctrl+Q" }; ///< the key text of Simplify
};

/** The hint of the header's tool icon 0..6 (Pencil, Point, Select, Cut, Brush, Stamp, Perform). */
juce::String toolIcon (int tool, const ToolContext& context);

/** The curve-layer buttons, top to bottom (0 pitch, 1 pan, 2 slide, 3 pressure). */
juce::String curveLayerButton (int index);

/** Quick action button 0..9; buttons 0..8 ask for a selection while there is none. */
juce::String quickAction (int button, bool hasSelection);

/** The tool-settings chip for the action 0..7 (clamped). */
juce::String toolSettingsChip (int action);

/** Flip button 0 or 1. */
juce::String flipButton (int button, int flipCurvesMode, bool hasSelection);

juce::String toolbarToggle (bool collapsed);
juce::String spaceModeButton (bool spaceBarToHost);
juce::String triggerModeButton (int triggerMode);
juce::String playbackSettingsButton (int triggerMode);
juce::String patternButton();
juce::String playButton (int index);
juce::String gridSettingsButton (const juce::String& gridLabel);
juce::String tuningButton (bool tuningOn, const juce::String& tuningName);
juce::String grooveButton (bool active, double amount, const juce::String& shortcut);
juce::String snappingPill (bool timeSnapOn, bool pitchSnapOn);
juce::String scalePill (bool scaleLockOn, bool scaleSnapOn);
juce::String timeSelectionClose();
juce::String timeSelectionEdge();
juce::String triggerMarker (int index);
juce::String keyColumnEdge();

/** The LFO controls and badges. */
enum class Lfo
{
    addBar,
    stackGroup,
    linkedNotes,
    speedLockStart,
    speedLockEnd,
    phase,
    shape,
    boundTab,
    depthHandleEditing,
    depthHandle,
    speedPoint,
    speedStrip,
    envelopeAlt,
    depthBand,
    segmentLfo,
    segmentChop,
    outerHandles,
    envelopeEdit
};
juce::String lfo (Lfo place);

juce::String recordArm (bool panelOpen);
juce::String expressionHeader (bool expanded);
juce::String statesChip();
juce::String statesLanding();
juce::String scanIdle();

//==============================================================================
// The note area, by tool
/** "Channel n picks a synth ..." for a note on channel n > 0 when notes are not routed by channel. */
juce::String channelPrefix (int channel, bool routedByChannel);

juce::String pencilEmpty (const juce::String& key);
juce::String pencilNote (const juce::String& prefix, const juce::String& key);
juce::String pencilSegment (const juce::String& prefix, const juce::String& key);
juce::String pencilPoint (const juce::String& key);
juce::String endEdge (bool endEdgeChosen);
juce::String startEdge();
juce::String bezierHandle();
juce::String pointBoxMove();
juce::String pointBoxScale();
juce::String collapsedPill (int index); ///< in the strip's order: Pitch Division, Grid, ... Points
juce::String rulerSound (bool on);

/** The loop flag: hostLoop (the host's loop rules), hasHandle (the song end has its own handle). */
juce::String loopFlag (bool hostLoop, bool hasHandle, bool unbounded, bool explicitEnd);
} // namespace RollHoverHints

} // namespace velmora::ui
