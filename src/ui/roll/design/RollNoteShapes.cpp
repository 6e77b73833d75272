/*
 * Works out which flat notes meet their neighbours and which pieces a chopped note splits into.
 * Both answers are kept by note id until the caller passes a different notes version, or, for
 * pieces, a different zoom. Join flags are rebuilt for the whole list at once, pieces one note at
 * a time.
 */
#include "ui/roll/design/RollNoteShapes.h"

#include "model/notes/sequence/ChopExpansion.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

int RollNoteShapes::getJoinFlags (int noteId, const std::vector<NoteData>& notes, std::int64_t notesVersion)
{
    if (joinFlagsVersion != notesVersion)
    {
        joinFlagsVersion = notesVersion;
        joinFlags.clear();

        // Flat, unchopped, sounding notes of one pitch (to the cent) that meet end to start join up
        std::map<std::pair<int, long>, std::vector<const NoteData*>> groups;

        // The finite checks keep NaN out of lround and out of the sort below, whose comparison
        // needs a consistent order.
        for (const auto& n : notes)
            if (n.pitchPoints.empty() && ! n.hasChop && ! n.ghosted && n.lfos.empty() && std::isfinite (n.start)
                && std::isfinite (n.length) && std::isfinite (n.micro))
                groups[{ n.pitch, std::lround (n.micro * 100.0) }].push_back (&n);

        for (auto& entry : groups)
        {
            auto& group = entry.second;
            std::stable_sort (group.begin(), group.end(),
                              [] (const NoteData* a, const NoteData* b) { return a->start < b->start; });

            for (size_t i = 1; i < group.size(); ++i)
            {
                // Only neighbours in start order are compared: start 1.0 with length 0.5 meets a
                // start of 1.5, the tolerance absorbing rounding.
                if (std::abs (group[i - 1]->start + group[i - 1]->length - group[i]->start) < 1.0e-5)
                {
                    // Or-ing lets a note in the middle of a run hold both flags, 1 + 2 = 3.
                    joinFlags[group[i - 1]->id] |= joinedRight;
                    joinFlags[group[i]->id] |= joinedLeft;
                }
            }
        }
    }

    const auto found = joinFlags.find (noteId);
    return found != joinFlags.end() ? found->second : 0;
}

const std::vector<NoteData>& RollNoteShapes::getChopSlices (const NoteData& note, std::int64_t notesVersion,
                                                            float pixelsPerBeat)
{
    if (chopSlicesVersion != notesVersion || chopSlicesPixelsPerBeat != pixelsPerBeat)
    {
        chopSlices.clear();
        chopSlicesVersion = notesVersion;
        chopSlicesPixelsPerBeat = pixelsPerBeat;
    }

    auto& entry = chopSlices[note.id];

    if (! entry.built)
    {
        entry.slices = chopNoteIntoPieces (note);
        entry.built = true;

        // A piece that still carries the chop would paint itself again and again
        for (auto& slice : entry.slices)
        {
            slice.hasChop = false;
            slice.id = note.id;
        }
    }

    // The reference holds until a call with another version or zoom clears the map.
    return entry.slices;
}

} // namespace velmora::ui
