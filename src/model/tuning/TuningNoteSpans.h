#pragma once

#include "model/notes/types/NoteData.h"

#include <vector>

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace tuningsnap
{
/** Finds, by start, the notes of a list that may sound within a span: a note's root is looked for only within its
    own span, so the notes found for it serve as its whole context. The list must outlive the window.
*/
class NoteWindow
{
public:
    explicit NoteWindow (const std::vector<NoteData>& notes);

    /** The notes that overlap from..to (a margin of 1e-6 beat either side), in list order. */
    std::vector<NoteData> around (double from, double to) const;

private:
    const std::vector<NoteData>& notes;
    std::vector<size_t> byStart;
    double longest = 0.0;
};
} // namespace tuningsnap

} // namespace velmora::model
