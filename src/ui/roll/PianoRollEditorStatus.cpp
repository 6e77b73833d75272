/*
 * Manages the short texts the roll shows: timed status messages, the hint line and a hint card
 * about Pitch mode. A status message goes into statusLine with its start time, and getStatusText
 * reads it back, falling back to the hover hint when there is none.
 */
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollCanvasPaintParts.h"
#include "ui/roll/RollCanvasPressParts.h"
#include "ui/roll/RollCanvasStateParts.h"
#include "ui/roll/RollExportPanel.h"
#include "ui/roll/RollTuningPanels.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "model/notes/NumberText.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

//==============================================================================
void PianoRollEditor::showStatusMessage (const juce::String& text, int durationMs)
{
    // The start time is passed along with the duration, so the line can work out when the message
    // has run its time.
    stateParts->statusLine.showAt (text, durationMs, juce::Time::getMillisecondCounter());
    repaint();
}

void PianoRollEditor::setHintLine (const juce::String& text) { pressParts->keys.hintLine = text; }

void PianoRollEditor::showCCLane (int laneId) { stateParts->exprPanel.showCCLane (laneId); }

void PianoRollEditor::showNoteLane (int kind) { stateParts->exprPanel.showNoteLane (kind); }

juce::String PianoRollEditor::getStatusText()
{
    const auto message = stateParts->statusLine.read();
    return message.isNotEmpty() ? message : paintParts->pointerHover.getHintLine();
}

//==============================================================================
void PianoRollEditor::showPitchLayerHint()
{
    RollHover::Card card;
    card.title = "Switch to Pitch mode to place notes";
    card.body = "Press Alt+1 or click the Pitch lane button";
    card.anchor = getCanvasBodyBounds();
    // The card is centred and at most 320 wide: a 900 wide canvas gives 320, a 250 wide one gives
    // 250.
    card.placement = card.anchor.withSizeKeepingCentre (std::min (card.anchor.getWidth(), 320.0f), 64.0f);
    // Setting the current time asks for the card without a delay.
    card.showAtMs = juce::Time::getMillisecondCounterHiRes();
    paintParts->pointerHover.setCard (card);
    repaint();
}

} // namespace velmora::ui
