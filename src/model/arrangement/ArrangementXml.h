#pragma once

#include "model/arrangement/Arrangement.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <set>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** The playlist's view state that the Scrivet keeps on the `Arrangement` element. */
struct PlaylistViewState
{
    int open = -1; ///< "plOpen": -1 never set
    int source = -1; ///< "plSrc": 1 the timeline, 0 the pattern in the roll, -1 not chosen
    bool pick = false; ///< "plPick"
    int height = -1; ///< "plH": -1 automatic, else unscaled pixels
    bool undocked = false; ///< "plUndock"
    bool loopOn = false; ///< "plLoop": on flag, start and end beats
    double loopStart = 0.0, loopEnd = 0.0;
    int windowX = 0, windowY = 0, windowWidth = 0, windowHeight = 0; ///< "plWin"
    int ghostMode = 0; ///< "ghMode": 0..2
    std::set<int> hiddenGhostPatterns; ///< "ghHide"

    bool operator== (const PlaylistViewState& o) const noexcept
    {
        return open == o.open && source == o.source && pick == o.pick && height == o.height && undocked == o.undocked
               && loopOn == o.loopOn && loopStart == o.loopStart && loopEnd == o.loopEnd && windowX == o.windowX
               && windowY == o.windowY && windowWidth == o.windowWidth && windowHeight == o.windowHeight
               && ghostMode == o.ghostMode && hiddenGhostPatterns == o.hiddenGhostPatterns;
    }
};

/** Caps and ranges of the arrangement reader (see docs/formats.md, "Arrangement"). */
namespace arrangementxml
{
static constexpr int maxPatterns = 4096;
static constexpr int maxTracks = 1024;
static constexpr int maxClips = 100000; ///< over all tracks
static constexpr int maxMarkers = 4096;
static constexpr int maxTakeCues = 4096; ///< per clip
static constexpr int maxHiddenGhosts = 4096;
static constexpr int maxId = 0x3fffffff; ///< ids of patterns, tracks and clips are 1..maxId
static constexpr double maxBeat = 1.0e9; ///< beats and lengths are read within +-maxBeat
static constexpr int maxNameLength = 256;
static constexpr int maxViewHeight = 4000;
} // namespace arrangementxml

/** Notes and CC lanes written in place of one pattern store's live ones (a tool previews into that store). */
struct HeldPatternNotes
{
    const NoteSequence* sequence = nullptr; ///< the store they stand for; a store of no pattern changes nothing
    NoteSequence::NoteList notes;
    NoteSequence::LaneList lanes;
};

/** The model part of the `Arrangement` element: counters, patterns with their notes, lanes and named
    states, tracks with their clips, and markers. Reads each store under its lock; deterministic. A pattern
    whose store held stands for is written with the held notes and lanes in place of its live ones.
*/
std::unique_ptr<juce::XmlElement> writeArrangementXml (const Arrangement& arrangement,
                                                       const HeldPatternNotes* held = nullptr);

/** Adds the view-state attributes that are set to an `Arrangement` element. */
void writePlaylistViewState (juce::XmlElement& element, const PlaylistViewState& view);

/** Replaces the arrangement and the view state with those of an `Arrangement` element (a null element
    leaves both empty). Takes any input: missing, malformed and non-finite values take their defaults,
    values are clamped, counts are capped, and duplicate or out-of-range ids and counters are
    renumbered. Patterns marked "adopt" are bound to the main sequence. Retired patterns stay alive
    until clearPatterns.
*/
void readArrangementXml (Arrangement& arrangement, const juce::XmlElement* element, NoteSequence& mainSequence,
                         PlaylistViewState& view);

/** True when the arrangement holds nothing (no patterns, tracks or markers, counters at 1, nothing armed). */
bool isEmptyArrangement (const Arrangement& arrangement) noexcept;

} // namespace velmora::model
