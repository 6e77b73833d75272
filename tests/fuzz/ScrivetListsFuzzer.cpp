// Feeds arbitrary bytes, read as a saved state's XML through the capped reader, to the state reader, and checks
// the Scrivet's saved lists: the saved designs' stops are none or at least three, each at a position within 0..1;
// the saved gradients' stops lie within 0..1; the custom rows are MIDI notes; and the lists written from what was
// read read back the same.

#include "fuzz/FuzzRequire.h"
#include "fuzz/FuzzRun.h"
#include "fuzz/FuzzXmlInput.h"
#include "model/notes/sequence/NoteSequence.h"
#include "processor/plugin/state/ScrivetState.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdint>

using namespace velmora::processor;

namespace
{
void requireListsAreSound (const ScrivetLists& lists)
{
    for (const auto& design : lists.designs)
    {
        require (design.stops.empty() || design.stops.size() >= 3);

        for (const auto& stop : design.stops)
            require (std::isfinite (stop.position) && stop.position >= 0.0f && stop.position <= 1.0f);
    }

    for (const auto& gradient : lists.exprGradients)
        for (const auto& stop : gradient.stops)
            require (std::isfinite (stop.position) && stop.position >= 0.0 && stop.position <= 1.0);

    for (const auto& row : lists.customNotes)
        require (row.first >= 0 && row.first <= 127);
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
    requireListsAreSound (lists);

    const auto written = state.createStateXml (sequence);
    require (written != nullptr);

    ScrivetState again;
    NoteSequence againSequence;
    require (again.readStateXml (*written, againSequence, {}, error));

    const auto reread = again.getLists();
    require (reread.designs.size() == lists.designs.size());
    require (reread.exprGradients.size() == lists.exprGradients.size());
    require (reread.customNotes.size() == lists.customNotes.size());

    for (size_t i = 0; i < lists.designs.size(); ++i)
    {
        require (reread.designs[i].name == lists.designs[i].name);
        require (reread.designs[i].colA == lists.designs[i].colA);
        require (reread.designs[i].colB == lists.designs[i].colB);
        require (reread.designs[i].stops.size() == lists.designs[i].stops.size());
    }

    return 0;
}
