/*
 * Builds the paint pass, which keeps the painter references and hands two of them to its grid.
 */
#include "ui/roll/RollPaintPass.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

RollPaintPass::RollPaintPass (const RollContext& context, const Painters& paintersToUse) noexcept
    : painters (paintersToUse)
    , grid (context, paintersToUse.notePainter, paintersToUse.themeLook)
{
}

} // namespace velmora::ui
