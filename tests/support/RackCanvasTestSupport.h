#pragma once

#include "ui/rack/canvas/LoomworkCanvas.h"

namespace rackcanvastest
{
/** A rack canvas card named id at (x, y), with `inputs` ports "IN" and `outputs` ports "OUT", all of one kind. */
inline velmora::ui::LoomworkCanvas::Card makeCard (const juce::String& id, float x, float y, int inputs = 1,
                                                   int outputs = 1, int kind = velmora::ui::LoomworkCanvas::audioKind)
{
    velmora::ui::LoomworkCanvas::Card card;
    card.id = card.name = id;
    card.x = x;
    card.y = y;

    for (int i = 0; i < inputs; ++i)
        card.inputs.push_back ({ "IN", kind });

    for (int i = 0; i < outputs; ++i)
        card.outputs.push_back ({ "OUT", kind });

    return card;
}
} // namespace rackcanvastest
