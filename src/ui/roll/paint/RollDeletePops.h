#pragma once

#include "ui/roll/view/RollViewport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** One pop: a snapshot of a deleted note that shrinks and fades, with a swelling outline. */
struct RollDeletePop
{
    juce::Image snapshot, outline;
    double startBeat = 0.0, pitch = 0.0;
    float offsetX = 0.0f, offsetY = 0.0f, width = 0.0f, height = 0.0f;
    float pixelsPerBeat = 1.0f, rowHeight = 1.0f, alpha = 1.0f;
    double startMs = 0.0;
    juce::Rectangle<int> lastRect;

    /** The pop's rectangle under a view: it follows scroll and zoom from where it was taken. */
    juce::Rectangle<float> rectIn (const RollViewport& view) const noexcept
    {
        const float sy = view.getRowHeight() / rowHeight;
        const float sx = view.getPixelsPerBeat() / pixelsPerBeat;
        return { view.beatToX (startBeat) + sx * offsetX, view.pitchToY (pitch) + sy * offsetY, sx * width,
                 sy * height };
    }
};

/**
    The running pops of deleted notes, oldest first, and the display-refresh attachment that steps them.
*/
class RollDeletePops
{
public:
    const std::vector<RollDeletePop>& getPops() const noexcept { return pops; }

    /** The pops, for the display-refresh step to move and retire them. */
    std::vector<RollDeletePop>& getPops() noexcept { return pops; }

    bool isEmpty() const noexcept { return pops.empty(); }

    void add (RollDeletePop pop) { pops.push_back (std::move (pop)); }

    /** Drops the oldest pops beyond maxCount; repaint gets each dropped pop's last rectangle. */
    void dropOldestBeyond (size_t maxCount, const std::function<void (juce::Rectangle<int>)>& repaint)
    {
        while (pops.size() > maxCount)
        {
            repaint (pops.front().lastRect);
            pops.erase (pops.begin());
        }
    }

    /** Empties the list; repaint gets each pop's last rectangle that is not empty. */
    void clear (const std::function<void (juce::Rectangle<int>)>& repaint)
    {
        for (const auto& pop : pops)
            if (! pop.lastRect.isEmpty())
                repaint (pop.lastRect);

        pops.clear();
    }

    /** Attaches onFrame to owner's display refresh, once, while there are pops. */
    void startRefresh (juce::Component* owner, std::function<void()> onFrame)
    {
        if (! pops.empty() && refresh == nullptr)
            refresh = std::make_unique<juce::VBlankAttachment> (owner, std::move (onFrame));
    }

private:
    std::vector<RollDeletePop> pops; ///< oldest first
    std::unique_ptr<juce::VBlankAttachment> refresh;
};

} // namespace velmora::ui
