// Feeds arbitrary bytes, read as a saved state's XML through the capped reader, to the state reader, and checks the
// saved designs, expression gradients and row table it read: a design keeps no stops or three to 64, each within
// 0..1; a gradient's stops are at most 64 and finite; rows are MIDI notes 0..127. What was read, written and read
// again keeps its lists' sizes and the row table whole.

#include "fuzz/FuzzRequire.h"
#include "fuzz/FuzzRun.h"
#include "fuzz/FuzzXmlInput.h"
#include "processor/plugin/ScrivetState.h"

#include <cmath>
#include <cstdint>

using namespace velmora::processor;

namespace
{
void requireSoundLists (const ScrivetLists& lists)
{
    for (const auto& design : lists.designs)
    {
        require (design.stops.empty() || (design.stops.size() >= 3 && design.stops.size() <= 64));

        for (const auto& stop : design.stops)
            require (std::isfinite (stop.position) && stop.position >= 0.0f && stop.position <= 1.0f);
    }

    for (const auto& gradient : lists.exprGradients)
    {
        require (gradient.stops.size() <= 64);

        for (const auto& stop : gradient.stops)
            require (std::isfinite (stop.position));
    }

    for (const auto& [note, row] : lists.customNotes)
        require (note >= 0 && note <= 127);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    fuzzrun::keepFrameworkForTheRun();
    const auto root = xmlOfFuzzInput (data, size);

    if (root == nullptr)
        return 0;

    ScrivetState state;
    NoteSequence sequence;
    juce::String error;

    if (! state.readStateXml (*root, sequence, {}, error))
        return 0;

    const auto lists = state.getLists();
    requireSoundLists (lists);

    const auto written = state.createStateXml (sequence);
    require (written != nullptr);

    ScrivetState again;
    NoteSequence againSequence;
    require (again.readStateXml (*written, againSequence, {}, error));

    const auto reread = again.getLists();
    requireSoundLists (reread);
    require (reread.designs.size() == lists.designs.size());
    require (reread.exprGradients.size() == lists.exprGradients.size());
    require (reread.customNotes.size() == lists.customNotes.size());

    for (const auto& [note, row] : lists.customNotes)
    {
        // A colour is kept only while the row takes it
        const auto found = reread.customNotes.find (note);
        require (found != reread.customNotes.end());
        require (found->second.name == row.name && found->second.autoColour == row.autoColour);
        require (! row.autoColour || found->second.colour == row.colour);
    }

    return 0;
}
