#include "ui/roll/PianoRollEditor.h"

#include "processor/plugin/RollHost.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

bool PianoRollEditor::isViewFollowingPlayhead() const noexcept
{
    return follow.getMode() > 0 && (isPlaybackRunning() || (rollHost != nullptr && rollHost->getLastHostBeat() >= 0.0));
}

float PianoRollEditor::getMaxHorizontalScroll() const noexcept
{
    return std::max (0.0f, (float) viewport.getTimelineBeats() * (1.0f - 1.0f / viewport.getZoomX()));
}

void PianoRollEditor::scrollByBeats (float beats)
{
    if (isViewFollowingPlayhead())
        return;

    viewport.setScrollBeat (clampHorizontalScroll (viewport.getScrollBeat() + beats, getMaxHorizontalScroll()));
    repaint();
}

juce::Range<int> PianoRollEditor::getNavDockPitchRange() const
{
    if (document.notes.empty())
        return { 0, 127 };

    double lo = 127.0, hi = 0.0;

    for (const auto& n : document.notes)
    {
        double down = 0.0, up = 0.0;

        for (const auto& p : n.pitchPoints)
        {
            down = std::min (down, p.value);
            up = std::max (up, p.value);
        }

        for (const auto& lfo : n.lfos)
        {
            down = std::min (down, -std::abs ((double) lfo.depth));
            up = std::max (up, std::abs ((double) lfo.depth));
        }

        lo = std::min (lo, n.pitch + std::floor (down));
        hi = std::max (hi, n.pitch + std::ceil (up));
    }

    return { (int) std::clamp (lo - 5.0, 0.0, 127.0), (int) std::clamp (hi + 5.0, 0.0, 127.0) };
}

// namespace

//==============================================================================
double PianoRollEditor::computeContentEndBeat() const
{
    double end = 0.0;

    for (const auto& n : document.notes)
        end = std::max (end, n.start + n.length);

    if (hasSongLength && songLengthBeats > 0.0)
        end = std::max (end, songLengthBeats);

    const double bar = std::max (1.0e-6, getBeatsPerBar());
    return std::max (bar, std::ceil (end / bar - 1.0e-9) * bar);
}

} // namespace velmora::ui
