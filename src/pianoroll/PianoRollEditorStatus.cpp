#include "PianoRollEditor.h"

#include "app/AppSettings.h"
#include "app/ThemeManager.h"

#include <algorithm>
#include <cmath>

//==============================================================================
void PianoRollEditor::showStatusMessage (const juce::String& text, int durationMs)
{
    showStatusMessageAt (text, durationMs, juce::Time::getMillisecondCounter());
}

void PianoRollEditor::showStatusMessageAt (const juce::String& text, int durationMs, juce::uint32 nowMs)
{
    statusLine.showAt (text, durationMs, nowMs);
    repaint();
}

juce::String PianoRollEditor::getStatusMessage() { return getStatusMessageAt (juce::Time::getMillisecondCounter()); }

juce::String PianoRollEditor::getStatusMessageAt (juce::uint32 nowMs) { return statusLine.readAt (nowMs); }

//==============================================================================
void PianoRollEditor::setInCanvasPanelOpen (InCanvasPanel panel, bool open) noexcept
{
    if (panel != InCanvasPanel::count)
        openPanels.set ((size_t) panel, open);
}

//==============================================================================
bool PianoRollEditor::getSelectionBeatRange (double& start, double& end) const
{
    if (noteStore == nullptr)
        return false;

    bool found = false;
    double lo = 0.0, hi = 0.0;

    for (const int id : selection.getNoteIds())
    {
        const NoteSequence::ScopedLock lock (noteStore->getMutex());

        if (const auto* note = noteStore->findNoteLocked (id))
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

void PianoRollEditor::setGrooveSettings (const GrooveSettings& settings)
{
    snapping.setGroove (settings);

    if (noteStore == nullptr)
        return;

    NoteSequence::GrooveValues values;
    values.swing = settings.swing;
    values.tighten = settings.tighten;
    values.divisions = settings.divisionsPerBeat;
    values.active = settings.isActive();

    const NoteSequence::ScopedLock lock (noteStore->getMutex());
    noteStore->setGroove (values);
}

void PianoRollEditor::beginVoiceTrail (int trailLaneKind)
{
    voiceTrail.clear();
    voiceTrail.reserve (maxVoiceTrailPoints);
    voiceTrailLaneKind = trailLaneKind;
}

void PianoRollEditor::addVoiceTrailPoint (double beat, float pitch, float level, float laneValue, int trailLaneKind,
                                          float pressure, float slide, float pan)
{
    if (trailLaneKind != voiceTrailLaneKind)
    {
        for (auto& point : voiceTrail)
            point.laneValue = -1.0f;

        voiceTrailLaneKind = trailLaneKind;
    }

    if (voiceTrail.size() >= maxVoiceTrailPoints)
        return;

    voiceTrail.push_back ({ (float) beat, pitch, level, laneValue, pressure, slide, pan });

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
void PianoRollEditor::GamepadCursor::update (float x, float y, double firstVisibleBeat, double lastVisibleBeat,
                                             double lowVisiblePitch, double highVisiblePitch, double speed,
                                             bool stickRecordEnabled, std::int64_t nowMs)
{
    if (std::abs (x) > 0.01f || std::abs (y) > 0.01f)
    {
        lastMoveMs = nowMs;

        if (! active)
        {
            active = true;
            beat = (firstVisibleBeat + lastVisibleBeat) / 2.0;
            pitch = (lowVisiblePitch + highVisiblePitch) / 2.0;
        }
    }

    if (active && nowMs - lastMoveMs > 5000)
        active = false;

    if (! active || ! stickRecordEnabled)
        return;

    const auto sign = [] (double v) { return v > 0.0 ? 1.0 : (v < 0.0 ? -1.0 : 0.0); };
    beat = std::max (0.0, beat + sign (x) * (double) x * (double) x * 0.05 * speed);
    pitch = std::clamp (pitch + sign (y) * (double) y * (double) y * -0.08 * speed, 0.0, 127.0);

    if (! std::isfinite (beat))
        beat = 0.0;

    if (! std::isfinite (pitch))
        pitch = 60.0;

    note = std::clamp ((int) std::lround (pitch), 0, 127);
    phase += 0.02f;

    if (phase > 1.0f)
        phase -= 1.0f;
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
                opacity = (float) (double) value;

    if (std::isfinite (opacity))
        gridOpacity = juce::jlimit (0.0f, 1.0f, opacity);

    themes.setChanged (false);
}
