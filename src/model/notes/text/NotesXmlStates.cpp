/*
 * Stores a sequence's named states, with the current id and the counter for new ids, as XML and
 * reads them back. Writing takes the list and both numbers under the sequence's lock and formats
 * them afterwards. Reading builds a new list, drops entries it cannot use, repairs the two numbers
 * and hands the result over through NoteEdits. The notes and lanes of a state go through their own
 * converters.
 */
#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/text/NotesXml.h"
#include "model/notes/text/NotesXmlInternal.h"

#include <algorithm>
#include <climits>

#include "model/ModelNamespace.h"

namespace velmora::model
{

using namespace notesxml;

//==============================================================================
std::unique_ptr<juce::XmlElement> statesToXml (const NoteSequence::StateList* states, int currentId, int nextId)
{
    // No states means no element, and statesFromXml reads a null element as an empty list.
    if (states == nullptr || states->empty())
        return nullptr;

    auto e = std::make_unique<juce::XmlElement> (key::States);
    setInt (*e, key::current, currentId);
    setInt (*e, key::next, nextId);

    ChildList children;

    for (auto& state : *states)
    {
        auto& s = children.add (key::State);
        setInt (s, key::id, state.id);
        s.setAttribute (key::name, state.name);

        if (state.logged)
            setFlag (s, key::logged);

        ChildList content;

        // A missing list writes no child, and the reader leaves the pointer null where the child
        // is missing.
        if (state.notes != nullptr)
            content.add (notesToXml (*state.notes));

        if (state.lanes != nullptr)
            content.add (lanesToXml (*state.lanes));

        content.moveInto (s);
    }

    children.moveInto (*e);
    return e;
}

void statesFromXml (const juce::XmlElement* statesElement, NoteSequence::StateList& states, int& currentId, int& nextId)
{
    // The outputs are reset before the null test, so old contents never survive a call.
    states.clear();
    currentId = 0;
    nextId = 1;

    if (statesElement == nullptr)
        return;

    for (auto* child : statesElement->getChildIterator())
    {
        // The cap counts states accepted, not children seen; skipped children use up no place.
        if ((int) states.size() >= maxNamedStates)
            break;

        if (child->getTagName() != key::State.toString())
            continue;

        auto id = readInt (*child, key::id, 0, 0, INT_MAX);
        auto taken = std::any_of (states.begin(), states.end(), [id] (auto& s) { return s.id == id; });

        // A missing id reads as 0 and is skipped here. Of two states with the same id, the first
        // is kept.
        if (id < 1 || taken)
            continue;

        NoteSequence::NamedState state;
        state.id = id;
        state.name = readText (*child, key::name, maxNameLength);
        state.logged = readFlag (*child, key::logged);

        if (auto* notes = child->getChildByName (key::Notes))
            state.notes = std::make_shared<const NoteSequence::NoteList> (notesFromXml (notes));

        if (auto* lanes = child->getChildByName (key::CCLanes))
            state.lanes = std::make_shared<const NoteSequence::LaneList> (lanesFromXml (lanes));

        states.push_back (std::move (state));
    }

    auto highestId = 0;

    for (auto& state : states)
        highestId = std::max (highestId, state.id);

    // ids only grow: the next one stays above every state read
    nextId = readInt (*statesElement, key::next, 1, 1, INT_MAX);
    // With states 2 and 7, a stored counter of 5 becomes 8, while 12 stays 12. The test against
    // INT_MAX avoids signed overflow.
    nextId = std::max (nextId, highestId < INT_MAX ? highestId + 1 : INT_MAX);

    auto current = readInt (*statesElement, key::current, 0, 0, INT_MAX);
    auto exists = std::any_of (states.begin(), states.end(), [current] (auto& s) { return s.id == current; });
    // 0 means no current state. No state can have that id, so a current id that is not in the list
    // also becomes 0.
    currentId = exists ? current : 0;
}

//==============================================================================
std::unique_ptr<juce::XmlElement> writeSequenceStatesXml (const NoteSequence& sequence)
{
    NoteSequence::StateListPtr states;
    int currentId = 0, nextId = 1;

    {
        // One lock covers all three reads, so the ids belong to the list. The shared pointer keeps
        // that list alive once the lock is released.
        NoteSequence::ScopedLock lock (sequence.getMutex());
        states = sequence.getNamedStates().list;
        currentId = sequence.getNamedStates().current;
        nextId = sequence.getNamedStates().nextId;
    }

    // the list is immutable, so it is written outside the lock
    return statesToXml (states.get(), currentId, nextId);
}

void readSequenceStatesXml (NoteSequence& sequence, const juce::XmlElement* statesElement)
{
    auto states = std::make_shared<NoteSequence::StateList>();
    int currentId = 0, nextId = 1;
    statesFromXml (statesElement, *states, currentId, nextId);

    // state ids never repeat within a store, so its counter is never lowered
    nextId = std::max (nextId, sequence.getNamedStates().nextId);

    // An empty list is handed over as null. The emptiness test runs before the move, so the
    // pointer is still valid there.
    NoteEdits::setNamedStates (sequence, states->empty() ? nullptr : NoteSequence::StateListPtr (std::move (states)),
                               currentId, nextId);
}

} // namespace velmora::model
