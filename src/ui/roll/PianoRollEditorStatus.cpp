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
    showStatusMessageAt (text, durationMs, juce::Time::getMillisecondCounter());
}

void PianoRollEditor::setHintLine (const juce::String& text) { keys.hintLine = text; }

void PianoRollEditor::showCCLane (int laneId) { exprPanel.showCCLane (laneId); }

void PianoRollEditor::showNoteLane (int kind) { exprPanel.showNoteLane (kind); }

void PianoRollEditor::showStatusMessageAt (const juce::String& text, int durationMs, juce::uint32 nowMs)
{
    statusLine.showAt (text, durationMs, nowMs);
    repaint();
}

juce::String PianoRollEditor::getStatusMessage() { return getStatusMessageAt (juce::Time::getMillisecondCounter()); }

juce::String PianoRollEditor::getStatusText()
{
    const auto message = getStatusMessage();
    return message.isNotEmpty() ? message : pointerHover.getHintLine();
}

juce::String PianoRollEditor::getStatusMessageAt (juce::uint32 nowMs) { return statusLine.readAt (nowMs); }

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

void PianoRollEditor::beginVoiceTrail (int trailLaneKind) { voiceTrail.begin (trailLaneKind); }

void PianoRollEditor::addVoiceTrailPoint (double beat, float pitch, float level, float laneValue, int trailLaneKind,
                                          float pressure, float slide, float pan)
{
    if (! voiceTrail.add ({ (float) beat, pitch, level, laneValue, pressure, slide, pan }, trailLaneKind))
        return;

    const float contentEnd = (float) std::max (1, viewport.getTimelineBeats());
    const float width = (float) (getWidth() - viewport.getKeyWidth());
    const float x = (float) viewport.getKeyWidth()
                    + ((float) beat - viewport.getScrollBeat()) * width / (contentEnd / viewport.getZoomX());

    if (! std::isfinite (x))
        return;

    const int top = (int) viewport.getNoteArea().getY();
    repaint ((int) std::clamp (x, -1.0e6f, 1.0e6f) - 24, top, 48, std::max (0, getHeight() - top));
}

//==============================================================================
void PianoRollEditor::refreshThemeMetric()
{
    auto& themes = getThemeManager();
    const auto& theme = themes.getCurrentTheme();
    const bool light = juce::Colour (theme.bg).getBrightness() > 0.5f;
    float opacity = light ? theme.gridOpacityLight : theme.gridOpacityDark;

    const auto overrides = getAppSettings().getValue ("themeGridOpacity");

    if (auto* map = overrides.getDynamicObject())
        if (const auto name = themes.getCurrentThemeName(); map->hasProperty (name))
            if (const auto& value = map->getProperty (name); value.isDouble() || value.isInt() || value.isInt64())
                opacity = narrowToFloat ((double) value, 0.0f, 1.0f, opacity);

    if (std::isfinite (opacity))
        gridOpacity = juce::jlimit (0.0f, 1.0f, opacity);

    themes.setChanged (false);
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
