#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/paint/RollNotePainter.h"

#include "engine/settings/ThemeManager.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

RollPaintPass::RollPaintPass (const RollContext& context, const Painters& paintersToUse) noexcept
    : painters (paintersToUse)
    , grid (context, paintersToUse.notePainter, paintersToUse.themeLook)
{
}

void RollPaintPass::paintBackground (juce::Graphics& g, int width, int height)
{
    // Where the grid's image is about to store opaque pixels, the background would only be painted over
    const auto covered = painters.notePainter.getPaintSettings().useSoftwareRenderer
                             ? juce::Rectangle<int>()
                             : grid.getCache().getOpaqueCover (g, grid.computeGridSignature(), width, height);
    const juce::Graphics::ScopedSaveState saved (g);

    if (! covered.isEmpty())
        g.excludeClipRegion (covered);

    g.fillAll (juce::Colour (getThemeManager().getCurrentTheme().bg));
}

} // namespace velmora::ui
