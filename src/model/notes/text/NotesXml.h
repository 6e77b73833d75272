#pragma once

#include "model/notes/sequence/NoteSequence.h"
#include "model/notes/types/CCAutomationLane.h"
#include "model/notes/types/NoteData.h"

#include "model/platform/SafeXml.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>
#include <vector>

/** The XML form of notes, CC lanes and named states, and the notes document (".vlnotes").

    The layout, the number formats, the read ranges and the caps are written down in docs/formats.md
    ("Notes, lanes and states XML"). Writers are deterministic: equal input gives equal bytes, because
    the notes document feeds a SHA-256 digest. Readers take any input, however malformed, and give
    defaults and clamped values: they never throw, never crash and never leave a NaN in a note.

    Every function is safe to call from any thread; none takes a store's lock except
    writeSequenceStatesXml and readSequenceStatesXml, which go through the store's own operations.
*/

#include "model/ModelNamespace.h"

namespace velmora::model
{

//==============================================================================
/** Caps of the readers (see docs/formats.md). */
namespace notesxml
{
static constexpr int maxPointsPerList = 4096;
static constexpr int maxLanePoints = 100000;
static constexpr int maxLfosPerNote = 64;
static constexpr int maxLayersPerNote = 64;
static constexpr int maxColourStops = 64;
static constexpr int maxChopCuts = 1024;
static constexpr int maxNotesPerList = 200000;
static constexpr int maxLanesPerList = 512;
static constexpr int maxRegionsPerLane = 1024;
static constexpr int maxNamedStates = 8;
static constexpr int maxNameLength = 256;
static constexpr int maxHeaderTextLength = 1024;
static constexpr int maxElementDepth = 64;
static constexpr juce::int64 maxNotesFileBytes = 64 * 1024 * 1024;
} // namespace notesxml

//==============================================================================
/** Parses a ratio text into numerator, denominator, value (0 when num/den is exact) and the expression
    text (empty for a plain ratio). Returns false when the text is not a usable ratio.
*/
using RatioTextParser = bool (*) (const juce::String& text, int& numerator, int& denominator, double& value,
                                  juce::String& expression);

/** The parser the note reader re-reads "jix" with. The tuning code installs it; while it is empty the
    reader keeps the stored "jin", "jid" and "jiv".
*/
extern std::atomic<RatioTextParser> ratioTextParserHook;

//==============================================================================
/** Writes one note as a new "Note" element. */
std::unique_ptr<juce::XmlElement> noteToXml (const NoteData& note);

/** Reads a note element (any tag); missing or bad values take the note defaults or are clamped.

    An expression layer read without rendered points but with two or more shape points is rendered
    through exprLayerRenderHook for the note's length. flags is reserved: readers of saved documents
    pass 1, other readers 0; both read the same.
*/
NoteData noteFromXml (const juce::XmlElement& element, int flags = 0);

/** Writes a list of notes as a new "Notes" element, one "Note" per note in order. */
std::unique_ptr<juce::XmlElement> notesToXml (const std::vector<NoteData>& notes);
std::unique_ptr<juce::XmlElement> notesToXml (notestore::NoteListView notes);

/** Reads every child of a "Notes" element as a note (at most notesxml::maxNotesPerList); empty for null. */
std::vector<NoteData> notesFromXml (const juce::XmlElement* notesElement);

//==============================================================================
/** True when the controller code can be stored: 0..127, -1, -2, -500..-999 or -1000..-1127. */
bool isStorableLaneCode (int cc) noexcept;

/** Writes one CC lane as a new "CCLane" element; nothing when its code is not storable. */
std::unique_ptr<juce::XmlElement> laneToXml (const CCAutomationLane& lane);

/** Reads a "CCLane" element into lane. Returns false, leaving a default lane, when the element has no
    storable controller code.
*/
bool laneFromXml (const juce::XmlElement& element, CCAutomationLane& lane);

/** Writes the lanes as a new "CCLanes" element; lanes that laneToXml refuses are skipped. */
std::unique_ptr<juce::XmlElement> lanesToXml (const std::vector<CCAutomationLane>& lanes);

/** Reads the "CCLane" children of a "CCLanes" element (at most notesxml::maxLanesPerList readable
    lanes); empty for null.
*/
std::vector<CCAutomationLane> lanesFromXml (const juce::XmlElement* lanesElement);

//==============================================================================
/** Writes named states as a new "States" element; nothing when the list is null or empty. */
std::unique_ptr<juce::XmlElement> statesToXml (const NoteSequence::StateList* states, int currentId, int nextId);

/** Reads a "States" element. A null element gives no states, current 0 and next 1. */
void statesFromXml (const juce::XmlElement* statesElement, NoteSequence::StateList& states, int& currentId,
                    int& nextId);

/** Writes a sequence's named states (taken under its lock) as a "States" element, or nothing. */
std::unique_ptr<juce::XmlElement> writeSequenceStatesXml (const NoteSequence& sequence);

/** Replaces a sequence's named states with those of a "States" element; a null element empties them. */
void readSequenceStatesXml (NoteSequence& sequence, const juce::XmlElement* statesElement);

//==============================================================================
/** The header of a notes document. */
struct NotesDocumentHeader
{
    juce::String programVersion; ///< "app"
    juce::String patternName; ///< "pattern"
    juce::String info; ///< "info": a second free text
    double tempo = 120.0; ///< "tempo", beats per minute
    int timeSigNumerator = 4; ///< "tsNum"
    int timeSigDenominator = 4; ///< "tsDen"

    bool operator== (const NotesDocumentHeader& o) const noexcept
    {
        return programVersion == o.programVersion && patternName == o.patternName && info == o.info && tempo == o.tempo
               && timeSigNumerator == o.timeSigNumerator && timeSigDenominator == o.timeSigDenominator;
    }
};

/** The file name extension of notes files. */
static constexpr const char* notesFileExtension = ".vlnotes";

/** The notes document's text (root "VelmoraNotes", "format" = "velmora-notes/v1"). Deterministic. */
juce::String writeNotesDocument (const std::vector<NoteData>& notes, const NotesDocumentHeader& header);

/** Reads a notes document. On failure returns false with a short message, and leaves notes and header
    unchanged.
*/
bool readNotesDocument (const juce::String& text, std::vector<NoteData>& notes, NotesDocumentHeader& header,
                        juce::String& error);

/** Writes a notes document to a file (through a temporary file moved over it). */
bool saveNotesFile (const juce::File& file, const std::vector<NoteData>& notes, const NotesDocumentHeader& header,
                    juce::String& error);

/** Reads a notes file (at most notesxml::maxNotesFileBytes). */
bool loadNotesFile (const juce::File& file, std::vector<NoteData>& notes, NotesDocumentHeader& header,
                    juce::String& error);

} // namespace velmora::model

//==============================================================================
/* parseXmlSafely and isXmlTextSafeToParse (platform/SafeXml.h) guard every read of outside XML text. */
