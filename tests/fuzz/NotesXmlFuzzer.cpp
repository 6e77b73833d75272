// Feeds arbitrary bytes to the notes, lanes and states readers, the way a damaged or hostile plug-in
// state or notes file reaches them, and checks what they give back: no crash, no NaN, and output that
// is a fixed point of writing and reading.

#include "fuzz/FuzzRequire.h"
#include "model/notes/text/NotesXml.h"
#include "model/platform/SafeText.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

using namespace velmora::model;

namespace
{
bool finite (const CurvePointList& points)
{
    for (auto& p : points)
        if (! std::isfinite (p.t + p.value + p.inX() + p.inY() + p.outX() + p.outY()))
            return false;

    return true;
}

void checkNote (const NoteData& n)
{
    require (std::isfinite (n.micro + n.start + n.length + n.getRatioValue() + n.lineWidth + n.opacity));
    require (n.pitch >= 0 && n.pitch <= 127 && n.velocity >= 1 && n.velocity <= 127);
    require (n.length >= minimumNoteLength);
    require (finite (n.pitchPoints) && finite (n.pressurePoints) && finite (n.slidePoints) && finite (n.panPoints));

    for (auto& l : n.lfos)
        require (std::isfinite (l.t0 + l.t1 + l.p0 + l.p1 + l.cycles + l.depth + l.followOffset) && finite (l.shape)
                 && finite (l.renderedPoints));

    for (auto& l : n.exprLfos)
        require (std::isfinite (l.t0 + l.t1 + l.v0 + l.v1 + l.cycles + l.depth) && finite (l.renderedPoints));

    for (auto& l : n.exprLayers)
        require (std::isfinite (l.depth + l.cycles + l.length + l.from + l.to) && finite (l.shape)
                 && finite (l.renderedCurve));

    require (std::isfinite (n.chop->gap + n.chop->rangeStart + n.chop->rangeEnd + n.chop->rhythmLength));

    // what a reader gives must read back to the same bytes
    auto once = noteToXml (n)->toString();
    require (noteToXml (noteFromXml (*noteToXml (n)))->toString() == once);
}

void checkLane (const CCAutomationLane& lane)
{
    require (isStorableLaneCode (lane.cc) && std::isfinite (lane.defaultValue) && finite (lane.points));

    auto xml = laneToXml (lane);
    require (xml != nullptr);

    CCAutomationLane again;
    require (laneFromXml (*xml, again) && laneToXml (again)->toString() == xml->toString());
}

void readEverything (const juce::XmlElement& e)
{
    checkNote (noteFromXml (e));

    for (auto& note : notesFromXml (&e))
        checkNote (note);

    CCAutomationLane lane;

    if (laneFromXml (e, lane))
        checkLane (lane);

    for (auto& l : lanesFromXml (&e))
        checkLane (l);

    NoteSequence::StateList states;
    int current = 0, next = 0;
    statesFromXml (&e, states, current, next);
    require ((int) states.size() <= notesxml::maxNamedStates && next >= 1);

    for (auto& state : states)
        if (state.notes != nullptr)
            for (auto& note : *state.notes)
                checkNote (note);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > 256 * 1024)
        return 0;

    // Outside bytes always reach the readers through the strict decoder.
    auto text = stringFromUtf8Strictly (reinterpret_cast<const char*> (data), size);

    std::vector<NoteData> notes;
    NotesDocumentHeader header;
    juce::String error;

    if (readNotesDocument (text, notes, header, error))
        for (auto& note : notes)
            checkNote (note);

    if (auto xml = parseXmlSafely (text))
    {
        readEverything (*xml);

        for (auto* child : xml->getChildIterator())
            readEverything (*child);
    }

    return 0;
}
