#pragma once

#include "ui/roll/commands/RollMenuModel.h"
#include "ui/roll/tools/RollSetPitch.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <set>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollClipboard;
struct RollContext;

/** Everything the selection menu's labels and states depend on, gathered from the roll before building. */
struct SelectionMenuFacts
{
    int count = 2; ///< selected notes
    bool thisNoteExists = false;
    bool clipboardHasNotes = false;
    bool anyRatio = false;
    int pitchDivisions = 12;
    juce::String simplifyLaneName; ///< "Pressure", "Slide" or "Pan" when the expression lane shows that curve
    juce::String simplifyShortcut = "Ctrl+Q"; ///< simplifyShortcutText
    bool anyPitchPoints = false;
    bool anyLfos = false;
    int keyswitchPairs = 0;
    int smartCopies = 0; ///< selected notes in a link group
    int attached = 0; ///< selected notes attached or leading an attachment
    bool anySelectedGhost = false;
    juce::String soloLabel = "Solo Note";
    bool channelsMixed = false;
    int channel = 0; ///< the shared channel when not mixed
    bool freeTransformShortcut = false;

    // Key texts of the commands the labels name (gathered from the key map; these are its defaults)
    juce::String tuneKey = "T", strumKey = "S", chopKey = "K", quickJoinKey = "J", unisonKey = "U",
                 adjustTimingShortcut = "Ctrl+Shift+T", freeTransformShortcutText = "Ctrl+T";
};

/** The selection menu's items for these facts, in menu order. */
RollMenu buildSelectionMenu (const SelectionMenuFacts& facts);

/** The facts for a selection menu opened with thisNoteId as its "this note". */
SelectionMenuFacts gatherSelectionMenu (const RollContext& ctx, const RollClipboard& clipboard, int thisNoteId);

} // namespace velmora::ui
