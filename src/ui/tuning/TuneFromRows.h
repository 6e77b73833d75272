#pragma once

#include "ui/tuning/TuneFromPanel.h"

#include <functional>
#include <set>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** What the Tune from card needs of one of the roll's working notes. */
struct TuneFromNote
{
    int id = 0;
    double start = 0.0, end = 0.0;
    double soundingPitch = 0.0;
    int ratioFrom = 0; ///< the link key of the note it is tuned from; 0 or less = not tuned by a ratio
    int ratioNum = 1, ratioDen = 1;
    juce::String ratioExpr;
};

/** The rows the card opens with, and the notes whose links it leaves alone (their root is not among the rows). */
struct TuneFromRows
{
    std::vector<TuneFromPanel::Row> rows;
    std::set<int> keptLinks;
    /** More than 24 notes: the first 24 are shown ("Tune from... shows the first 24 notes"). */
    bool truncated = false;
};

/** The card's most rows. */
constexpr int maxTuneFromRows = 24;

/**
    Builds the card's rows for the notes of ids among working (in working order): the roots of those notes (and
    roots of roots, up to 64 notes) come in too; rows are sorted by start, then sounding pitch, and cut at 24. A
    linked note whose root is a row keeps its link; every other note gets a proposed root (the lowest note sounding
    at its start, else the nearest earlier start) and suggestJustRatio's ratio. rootOf gives the id of a note's
    root (-1 none); rowName names a row from its sounding pitch and whether the note has a root. Empty rows when
    no id is among the working notes.
*/
TuneFromRows makeTuneFromRows (const std::vector<TuneFromNote>& working, std::set<int> ids,
                               const std::function<int (int noteId)>& rootOf,
                               const std::function<juce::String (double pitch, bool hasRoot)>& rowName);

/** The card's edits less the root edits of notes whose links were kept (what the roll applies). */
std::vector<jilink::Edit> withoutKeptLinks (std::vector<jilink::Edit> edits, const std::set<int>& keptLinks);

} // namespace velmora::ui
