#pragma once

#include "model/notes/types/NoteData.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** One length the Join Settings window offers for a transition, with its label. */
struct JoinLengthStop
{
    double length = 0.0; ///< beats
    const char* label = "";
};

/** The eight transition lengths of the join, shortest first. */
inline constexpr std::array<JoinLengthStop, 8> joinLengthStops { { { 0.01, "Inst" },
                                                                   { 0.0625, "1/16" },
                                                                   { 0.125, "1/8" },
                                                                   { 0.25, "1/4" },
                                                                   { 0.5, "1/2" },
                                                                   { 1.0, "1" },
                                                                   { 2.0, "2" },
                                                                   { 4.0, "4" } } };

/** The label of stop index, or "?" outside 0..7. */
const char* lengthStopLabel (int index) noexcept;

/** The index of the stop nearest to a length; a length halfway between two stops keeps the lower one. */
int nearestJoinStep (double length) noexcept;

/** How the join lays its transitions and splits the notes into voices. */
struct JoinSettings
{
    double transitionLength = 0.5; ///< beats
    bool randomize = false; ///< every transition draws its length from randomMin..randomMax
    double randomMin = 0.01;
    double randomMax = 1.0;
    bool smartVoices = true; ///< true: one joined note per voice; false: the whole selection into one note
    int seed = 42;
};

/** The transition length of event number eventIndex of one join: the settings' length, or with randomize a
    length from the range hashed from the event index and the seed (the same notes and seed give the same curve).
*/
double joinTransitionFor (const JoinSettings& settings, std::uint32_t eventIndex, std::uint32_t seed) noexcept;

/** The seed of voice v of a Smart join. */
std::uint32_t joinVoiceSeed (int voice, int joinSeed) noexcept;

/** One moment of the join sweep: a note's start (kind 0) or end (1), or one of its pitch points (2). */
struct JoinEvent
{
    double time = 0.0; ///< beats
    double value = 0.0; ///< semitones over the base pitch
    int kind = 0;
    int noteIndex = 0; ///< into the sorted source list
    int pointIndex = -1;
};

/** A point of the joined pitch curve; fromSource when copied from a source note's pitch point. */
struct JoinPoint
{
    CurvePoint point;
    bool fromSource = false;
};

/** The joined note of a list of notes: one note from the earliest start to the latest end whose pitch curve walks
    through the sources' pitches with a transition before each change, with their lanes, expression layers and
    pitch LFOs merged, the velocity and look of the earliest note and the release velocity of the last. Nothing
    with fewer than two notes or an empty span. baked is set when expression layers had to be written into the
    lanes. The note has no id; the caller stores it in place of the sources.
*/
std::optional<NoteData> buildJoinedNote (std::vector<NoteData> notes, const JoinSettings& settings, std::uint32_t seed,
                                         bool& baked);

/** Splits notes sorted by start (equal starts low pitch first) into voices: onset groups are matched with the
    voices that have ended by then, each note continuing the voice whose last pitch and end lie nearest, or
    starting a new voice. Returns the voices in the order they were opened, each with its notes in order.
*/
std::vector<std::vector<NoteData>> assignJoinVoices (const std::vector<NoteData>& sortedNotes);

/** The notes a join works on in its order: by start, equal starts by pitch (lower first). */
void sortNotesForJoin (std::vector<NoteData>& notes);

/** The result of joining notes with the settings: one joined note (Plain) or one per voice (Smart; a voice of
    one note is that note unchanged, flagged by joined false).
*/
struct JoinedVoice
{
    NoteData note;
    bool joined = false; ///< false: a lone note of its voice, left as it is
    std::vector<int> sourceIds; ///< the ids the joined note replaces
};

/** The whole join of a selection (sorted as sortNotesForJoin does inside); baked as in buildJoinedNote. */
std::vector<JoinedVoice> joinNotesBySettings (std::vector<NoteData> notes, const JoinSettings& settings, bool& baked);

/** The point a connecting join takes as a note's end: its last pitch point, or the one before it when the last is
    an auto point; -1 without points.
*/
int joinLastPointIndex (const NoteData& note) noexcept;

/** The note that connects note e, whose end point (index j) is selected, with note f, whose first point is
    selected: e's points before j, one joint point at the mean time and pitch of the two selected points, then f's
    points after its first, over the span from e's start to f's end; lanes, layers and pitch LFOs merged (anchors
    kept on the joined curve). jointT is the joint point's t. Nothing when the span is empty or j is not a point of
    e. baked as in buildJoinedNote.
*/
struct ConnectedJoin
{
    NoteData note;
    double jointT = 0.0;
};

std::optional<ConnectedJoin> connectJoinedNotes (const NoteData& e, const NoteData& f, int j, bool& baked);

/** Decides lane by lane (pressure, slide, pan, velocity) whether the notes' expression layers live on as one
    layer over the joined note (every note has one of the same group of 1 or more) or are baked into the notes'
    own lane curves first (changing the notes in place). Returns the layers of the joined note; baked is set when
    any layer was written into a lane or a velocity layer was removed.
*/
std::vector<ExprLayer> mergeJoinedExprLayers (std::vector<NoteData>& notes, double joinedLength, bool& baked);

} // namespace velmora::model
