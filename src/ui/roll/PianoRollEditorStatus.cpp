#include "ui/roll/PianoRollEditor.h"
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
    statusLine.showAt (text, durationMs, juce::Time::getMillisecondCounter());
    repaint();
}

void PianoRollEditor::setHintLine (const juce::String& text) { keys.hintLine = text; }

void PianoRollEditor::showCCLane (int laneId) { exprPanel.showCCLane (laneId); }

void PianoRollEditor::showNoteLane (int kind) { exprPanel.showNoteLane (kind); }

juce::String PianoRollEditor::getStatusText()
{
    const auto message = statusLine.read();
    return message.isNotEmpty() ? message : pointerHover.getHintLine();
}

//==============================================================================
bool PianoRollEditor::isOverlayOpen() const noexcept
{
    return openPanels.any() || exportPanel->isOpen() || isTuningSnapPanelOpen();
}

bool PianoRollEditor::isTuningSnapPanelOpen() const noexcept
{
    return tuningPanels != nullptr && tuningPanels->isPanelOpen();
}

void PianoRollEditor::setInCanvasPanelOpen (InCanvasPanel panel, bool open) noexcept
{
    if (panel != InCanvasPanel::count)
        openPanels.set ((size_t) panel, open);
}

//==============================================================================
bool PianoRollEditor::getSelectionBeatRange (double& start, double& end) const
{
    if (document.getStore() == nullptr)
        return false;

    bool found = false;
    double lo = 0.0, hi = 0.0;

    for (const int id : selection.getNoteIds())
    {
        const NoteSequence::ScopedLock lock (document.getStore()->getMutex());

        if (const auto* note = document.getStore()->findNoteLocked (id))
        {
            lo = found ? std::min (lo, note->start) : note->start;
            hi = found ? std::max (hi, note->start + note->length) : note->start + note->length;
            found = true;
        }
    }

    if (found)
    {
        start = lo;
        end = hi;
    }

    return found;
}

//==============================================================================
void PianoRollEditor::showLayerHint()
{
    RollHover::Card card;
    card.title = "Switch to Pitch mode to place notes";
    card.body = "Press Alt+1 or click the Pitch lane button";
    card.anchor = getCanvasBodyBounds();
    card.placement = card.anchor.withSizeKeepingCentre (std::min (card.anchor.getWidth(), 320.0f), 64.0f);
    card.showAtMs = juce::Time::getMillisecondCounterHiRes();
    pointerHover.setCard (card);
    repaint();
}

} // namespace velmora::ui
