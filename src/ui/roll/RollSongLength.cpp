/*
 * Works out where the song ends, from a set length or the notes, rounding note ends up to whole
 * bars.
 */
#include "ui/roll/RollSongLength.h"
#include "ui/roll/RollDocument.h"
#include "ui/roll/RollSnapping.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

double RollSongLength::getSongLengthBeats() const noexcept
{
    if (lengthSet && lengthBeats > 0.0)
        return lengthBeats;

    const double bar = ctx.snapping.getBeatsPerBar();

    if (ctx.document.notes.empty())
        return bar * 4.0;

    double latestEnd = 0.0;

    for (const auto& note : ctx.document.notes)
        latestEnd = std::max (latestEnd, note.start + note.length);

    // With 4 beats to the bar, a last note ending at 9.5 gives 12.
    return std::ceil (latestEnd / bar) * bar;
}

double RollSongLength::computeContentEndBeat() const
{
    double end = 0.0;

    for (const auto& n : ctx.document.notes)
        end = std::max (end, n.start + n.length);

    if (lengthSet && lengthBeats > 0.0)
        end = std::max (end, lengthBeats);

    const double bar = std::max (1.0e-6, ctx.snapping.getBeatsPerBar());
    // The small subtraction keeps rounding noise just past a bar line from adding a bar; an empty
    // song still gives one bar.
    return std::max (bar, std::ceil (end / bar - 1.0e-9) * bar);
}

} // namespace velmora::ui
