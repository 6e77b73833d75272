#pragma once

#include "model/notes/sequence/NoteSequence.h"
#include "model/notes/types/CCAutomationLane.h"
#include "processor/platform/FreedMemory.h"
#include "processor/plugin/state/ScrivetState.h"

#include <optional>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/** From this size of state block on, what its read or its save left freed is handed back to the system after it
    (releaseFreedMemoryLater), when the host's own copies of the block are freed too.
*/
constexpr int releaseAfterBytes = 8 << 20;

/** The values of one state, checked and ready to apply. Building it changes nothing. */
struct ScrivetState::Staged
{
    InstanceSettings settings; // starts as a copy of the current settings

    Identity identity;
    std::optional<juce::String> instanceName;
    std::optional<std::uint32_t> instanceTint;
    std::optional<int> voiceBus;
    std::optional<juce::File> scrivetFile; // set when "scrivetPath" is present (none for an unusable path)
    std::optional<int> boundPattern;
    bool arrangementRead = false; // the arrangement slot holds what the state says (else it was kept)
    bool unsavedChanges = false; // the state was written with changes not saved ("dirty")

    bool hasNotes = false;
    std::vector<NoteData> notes;
    NoteSequence::StateList states;
    int currentStateId = 0, nextStateId = 1;

    enum class LaneAction
    {
        keep,
        clear,
        replace
    };
    LaneAction laneAction = LaneAction::keep;
    std::vector<CCAutomationLane> lanes;

    std::optional<std::vector<ScrivetDesign>> designs;
    std::optional<std::vector<ScrivetExprGradient>> exprGradients;
    std::vector<VideoMarker> videoMarkers;
    std::map<int, ScrivetCustomNote> customNotes;
    std::map<juce::String, juce::String> extensionData;

    std::vector<ElementList> carried; // the lists to keep after the read, one per slot
    std::string carriedUnknownText;
    std::vector<std::pair<juce::String, juce::String>> carriedAttributes;
    std::optional<ElementList> preserved; // replaced only by a state with `Notes`

    std::unique_ptr<juce::XmlElement> theme; // applied to the theme table when set
};

/** XML of the lists that the state keeps itself. Readers take any input and give defaults. */
/** Moves an old state's document-wide width source ("assignWidthSrc" 1 to 3) onto every note of every notes
    list that has none ("wSrc" 4 to 6) and removes the attribute; run on a read root before its notes are read. */
void migrateLegacyWidthSource (juce::XmlElement& root);

namespace scrivetxml
{
std::unique_ptr<juce::XmlElement> designsToXml (const std::vector<ScrivetDesign>& designs);
std::vector<ScrivetDesign> designsFromXml (const juce::XmlElement& element);

std::unique_ptr<juce::XmlElement> exprGradientsToXml (const std::vector<ScrivetExprGradient>& gradients);
std::vector<ScrivetExprGradient> exprGradientsFromXml (const juce::XmlElement& element);

std::unique_ptr<juce::XmlElement> videoMarkersToXml (const std::vector<VideoMarker>& markers);
std::vector<VideoMarker> videoMarkersFromXml (const juce::XmlElement& element);

std::unique_ptr<juce::XmlElement> customNotesToXml (const std::map<int, ScrivetCustomNote>& notes);
std::map<int, ScrivetCustomNote> customNotesFromXml (const juce::XmlElement& element, std::uint32_t defaultColour);

std::unique_ptr<juce::XmlElement> extensionDataToXml (const std::map<juce::String, juce::String>& data);
std::map<juce::String, juce::String> extensionDataFromXml (const juce::XmlElement& element);

/** The colour stops text of a design ("0.5000:ff22c55e,..."). */
juce::String colourStopsToText (const std::vector<ColourStop>& stops);
std::vector<ColourStop> colourStopsFromText (const juce::String& text);

/** Converts the legacy width source: every `Note` directly inside a `Notes` element without "wSrc"
        gets "wSrc" = value + 3 (value 1..3).
    */

/** The pattern children of an arrangement element. */
int countPatterns (const juce::XmlElement* arrangement);
const juce::XmlElement* findPattern (const juce::XmlElement* arrangement, int patternId);
const juce::XmlElement* firstMainPattern (const juce::XmlElement* arrangement);
} // namespace scrivetxml

} // namespace velmora::processor
