#pragma once

#include "model/notes/types/NoteData.h"
#include "ui/media/scope/Oscilloscope.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

struct RollContext;

/**
    The answers the roll gives a visualiser window: the frequency of a note, the note it follows, the level and
    the groove hits of the sounding notes, and the pitches it aims at. Each is a pure function of the notes handed
    in (the roll's working notes, or the sounding notes during arrangement playback) and the beat; the window asks
    them on the message thread, through callables that hold a safe pointer to the roll.
*/
namespace RollScopeFeeds
{
/** The most target pitches a visualiser is given. */
constexpr std::size_t maxTargetPitches = 8;

/** The frequency in Hz of the note with this id at the beat: 440 x 2^((pitch + its pitch-curve offset at the beat
    - 69) / 12), the note's integer pitch without its micro offset; 0 when no note has the id.
*/
float noteFrequency (const std::vector<NoteData>& notes, int id, double beat);

/** The focused note's id and pitch when it is among the notes; else the first selected id's; else (-1, -1). */
std::pair<int, int> focusNote (const std::vector<NoteData>& notes, int focusedId, const std::set<int>& selection);

/** While playing: the largest pressure at the beat x velocity / 127 over the notes covering the beat (ghost notes
    left out); 0.5 when none covers it or playback is stopped.
*/
float level (const std::vector<NoteData>& notes, double beat, bool playing);

/** A hit for every note (ghost notes left out) starting after from and at or before to, in the list's order. */
std::vector<Oscilloscope::GrooveHit> grooveHits (const std::vector<NoteData>& notes, double from, double to);

/** The pitches sorted, those within 0.0001 of the one before dropped, and the first maxTargetPitches kept. */
std::vector<double> orderTargetPitches (std::vector<double> pitches);

/** The pitches of the chord notes a tool would place: pitch + micro + the curve offset at each note's start, in the
    order of orderTargetPitches.
*/
std::vector<double> chordTargetPitches (const std::vector<NoteData>& chordNotes);
/** The callables a visualiser window is handed. Each holds a safe pointer to the roll and gives its empty answer
    (0 Hz, (-1, -1), beat 0, no pitches, level 0.5, no hits) once the roll is gone.
*/
struct Callbacks
{
    std::function<float (int)> noteFrequency;
    std::function<std::pair<int, int>()> focusNote;
    std::function<double()> currentBeat;
    std::function<std::vector<double>()> targetPitches;
    std::function<float()> level;
    std::function<std::vector<Oscilloscope::GrooveHit> (double, double)> grooveHits;
};

/** The notes a visualiser follows in place of the roll's own, with their play position and playing flag: the
    whole timeline's while the processor plays it (the notes stay owned by the one who fills the record).
*/
struct NoteSource
{
    const std::vector<NoteData>* notes = nullptr;
    double beat = 0.0;
    bool playing = false;
};

/** The roll's callables over its working notes, playhead and transport flag (the sounding notes outside
    arrangement playback; timelineNow, when given and it answers true, names the notes, beat and playing flag that
    the beat, the level, the groove hits and the sounding pitches then follow; note frequencies and the focused
    note stay the roll's). The target pitches are the chord a tool would place now (chordPitchesNow, when given and
    not empty), else the pitches sounding now: while playing the notes under the playhead with their curves at it,
    then the pitches held on the live channels (heldPitchesNow, when given); else, while stopped, the selected notes
    at their starts, else the primary note at its start; each in the order of orderTargetPitches. The roll component
    must own the context.
*/
Callbacks makeCallbacks (const RollContext& ctx, juce::Component& roll,
                         std::function<std::vector<double>()> chordPitchesNow = {},
                         std::function<bool (NoteSource&)> timelineNow = {},
                         std::function<std::vector<double>()> heldPitchesNow = {});
} // namespace RollScopeFeeds

} // namespace velmora::ui
