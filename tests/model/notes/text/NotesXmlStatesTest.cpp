/*
 * Saves a sequence's named states as XML and reads them back, first as a bare list with its
 * current and next ids, then through a whole NoteSequence. Lists made by makeState are compared by
 * content with sameStates after the trip. Other cases feed in missing or bad elements and check
 * that reading replaces what was there and keeps the two ids in line with the states that were
 * accepted.
 */
#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/text/NotesXmlFixtures.h"

#include <gtest/gtest.h>

using namespace velmora::model;

using namespace notesxmltest;

namespace
{
// Notes get ids from 1 and pitches from 60, so a count of 3 gives pitches 60, 61 and 62. A count
// of 0 gives an empty list, not a null one, while lanes stay null unless asked for.
NoteSequence::NamedState makeState (int id, const juce::String& name, bool logged, int noteCount, bool withLanes)
{
    NoteSequence::NamedState state;
    state.id = id;
    state.name = name;
    state.logged = logged;

    NoteSequence::NoteList notes;

    for (int i = 0; i < noteCount; ++i)
    {
        NoteData n;
        n.id = i + 1;
        n.pitch = 60 + i;
        notes.push_back (n);
    }

    state.notes = std::make_shared<const NoteSequence::NoteList> (notes);

    if (withLanes)
        state.lanes = std::make_shared<const NoteSequence::LaneList> (NoteSequence::LaneList { fullLane() });

    return state;
}

// Notes and lanes are held through pointers, so their contents are compared; two equal lists at
// different addresses count as the same. Null matches only null, never an empty list.
bool sameStates (const NoteSequence::StateList& a, const NoteSequence::StateList& b)
{
    if (a.size() != b.size())
        return false;

    for (size_t i = 0; i < a.size(); ++i)
    {
        // The first comparison settles that both pointers are null or both are set, so b's can be
        // followed whenever a's is set.
        auto sameNotes =
            (a[i].notes == nullptr) == (b[i].notes == nullptr) && (a[i].notes == nullptr || *a[i].notes == *b[i].notes);
        auto sameLanes =
            (a[i].lanes == nullptr) == (b[i].lanes == nullptr) && (a[i].lanes == nullptr || *a[i].lanes == *b[i].lanes);

        if (a[i].id != b[i].id || a[i].name != b[i].name || a[i].logged != b[i].logged || ! sameNotes || ! sameLanes)
            return false;
    }

    return true;
}
} // namespace

TEST (NotesXmlStates, StatesRoundTrip)
{
    NoteSequence::StateList states { makeState (2, "A", true, 3, true),
                                     makeState (5, juce::String::fromUTF8 ("Ré"), false, 0, false) };
    states[1].notes = nullptr; // a state without notes

    auto xml = statesToXml (&states, 5, 9);
    ASSERT_NE (xml, nullptr);

    NoteSequence::StateList read;
    // Starting at -1 shows that reading sets both numbers.
    int current = -1, next = -1;
    statesFromXml (xml.get(), read, current, next);

    EXPECT_TRUE (sameStates (read, states));
    EXPECT_EQ (current, 5);
    EXPECT_EQ (next, 9);
    EXPECT_EQ (text (*statesToXml (&read, current, next)), text (*xml));
}

TEST (NotesXmlStates, NoStatesWriteNothingAndNoElementReadsNone)
{
    NoteSequence::StateList empty;
    // A null list and an empty one both give no element at all, rather than an empty States
    // element.
    EXPECT_EQ (statesToXml (nullptr, 0, 1), nullptr);
    EXPECT_EQ (statesToXml (&empty, 0, 1), nullptr);

    // The list and both numbers start with other values, so the checks show that reading from null
    // resets them instead of leaving them alone.
    NoteSequence::StateList read { makeState (1, "A", true, 1, false) };
    int current = 3, next = 7;
    statesFromXml (nullptr, read, current, next);
    EXPECT_TRUE (read.empty());
    EXPECT_EQ (current, 0);
    EXPECT_EQ (next, 1);
}

TEST (NotesXmlStates, BadStatesAreSkippedAndIdsKeptConsistent)
{
    juce::String xml ("<States current=\"4\" next=\"2\">"
                      "<State id=\"3\" name=\"C\"><Notes><Note/></Notes></State>"
                      "<State id=\"0\" name=\"zero\"/>"
                      "<State id=\"3\" name=\"again\"/>"
                      "<State id=\"x\" name=\"bad\"/>"
                      "<Other id=\"6\"/>"
                      "<State id=\"6\" name=\"F\"/>");

    // With ids 3 and 6 from above, these 20 make 22 acceptable states. The size check below relies
    // on maxNamedStates being no more than that.
    for (int i = 10; i < 30; ++i)
        xml << "<State id=\"" << i << "\"/>";

    xml << "</States>";

    NoteSequence::StateList read;
    int current = 0, next = 0;
    statesFromXml (juce::parseXML (xml).get(), read, current, next);

    ASSERT_EQ ((int) read.size(), notesxml::maxNamedStates);
    EXPECT_EQ (read[0].id, 3);
    // The one note shows that the first state with id 3 was kept, since the later one named
    // "again" has none.
    EXPECT_EQ (read[0].notes->size(), 1u);
    EXPECT_EQ (read[0].lanes, nullptr);
    EXPECT_EQ (read[1].id, 6);
    EXPECT_EQ (read[1].notes, nullptr);
    EXPECT_EQ (current, 0); // no state has id 4
    EXPECT_EQ (next, read.back().id + 1); // raised above every state read
}

TEST (NotesXmlStates, SequenceStatesGoThroughTheStore)
{
    NoteSequence source;
    auto states = std::make_shared<const NoteSequence::StateList> (
        NoteSequence::StateList { makeState (1, "A", true, 2, true), makeState (2, "B", false, 1, false) });
    NoteEdits::setNamedStates (source, states, 2, 3);

    auto xml = writeSequenceStatesXml (source);
    ASSERT_NE (xml, nullptr);

    NoteSequence target;
    readSequenceStatesXml (target, xml.get());
    ASSERT_NE (target.getNamedStates().list, nullptr);
    EXPECT_TRUE (sameStates (*target.getNamedStates().list, *states));
    EXPECT_EQ (target.getNamedStates().current, 2);
    EXPECT_EQ (target.getNamedStates().nextId, 3);

    // Without an element the list and the current id are cleared, but the sequence keeps 3 as its
    // next id, where statesFromXml on its own gives 1.
    readSequenceStatesXml (target, nullptr);
    EXPECT_TRUE (target.getNamedStates().list == nullptr || target.getNamedStates().list->empty());
    EXPECT_EQ (target.getNamedStates().current, 0);
    EXPECT_EQ (target.getNamedStates().nextId, 3); // ids are never handed out twice
    EXPECT_EQ (writeSequenceStatesXml (target), nullptr);
}
