/*
 * Converts trigger cues to and from their XML elements. Reading fills absent attributes with
 * defaults and clamps several ranges, and writing leaves out many values that equal those
 * defaults, so a default changed on one side must change on the other. A gesture cue is stored
 * with its note's pitch and start, and reading marks its note as unresolved.
 */
#include "processor/plugin/triggers/TriggerCuesXml.h"

#include "engine/notes/InstanceSettingsTable.h"

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

using namespace scrivetvalues;

namespace
{
TriggerCue readCue (const juce::XmlElement& e, int index)
{
    TriggerCue cue;
    cue.note = readInt (e, "note", 60);
    cue.beat = readReal (e, "beat", 0.0);
    cue.loopDur = readReal (e, "loopDur", -1.0);
    cue.endBeat = readReal (e, "endBeat", -1.0);

    // An element with a loop length but no end gets one: beat 4 and loopDur 8 give endBeat 12.
    if (cue.endBeat < 0.0 && cue.loopDur > 0.0)
        cue.endBeat = cue.beat + cue.loopDur;

    cue.allOctaves = readBool (e, "allOctaves", false);
    cue.anyKey = readBool (e, "anyKey", false);
    // en2 wins when present, because the writer sets enabled to false for each cue with a pattern
    // and puts the real flag in en2.
    cue.enabled = e.hasAttribute ("en2") ? readBool (e, "en2", true) : readBool (e, "enabled", true);
    cue.colorIndex = readInt (e, "colorIndex", index % 8);
    cue.loopBack = readReal (e, "loopBack", -1.0);
    // 8 comes from syncAuto alone; a plain sync attribute is held to 0..7.
    cue.sync = readBool (e, "syncAuto", false) ? 8 : juce::jlimit (0, 7, readInt (e, "sync", 0));
    cue.name = e.getStringAttribute ("name");

    if (cue.name.isEmpty())
        cue.name = "Trigger " + juce::String (index + 1);

    cue.pat = juce::jmax (0, readInt (e, "pat", 0));
    cue.launch = juce::jlimit (0, 2, readInt (e, "launch", 0));
    // The stored id is not used, just its presence: gRoot and gAt are what remain to find the note
    // by.
    cue.gNote = e.hasAttribute ("gNote") ? unresolvedGestureNote : -1;
    cue.gRoot = juce::jlimit (0, 127, readInt (e, "gRoot", 60));
    cue.gAt = readReal (e, "gAt", cue.beat);
    cue.gAfter = juce::jlimit (0, 2, readInt (e, "gAfter", 0));
    // This flag and the next are stored inverted, so an element without them reads as true.
    cue.gestureTransposes = ! readBool (e, "gFixed", false);
    cue.gestureKeyVelocity = ! readBool (e, "gNoteVel", false);
    cue.gAdd = readBool (e, "gAdd", false) ? 1 : 0;
    cue.gRel = juce::jlimit (0, 2000, readInt (e, "gRel", 80));
    return cue;
}

const NoteData* findNoteById (const NoteSequence::NoteList* notes, int id)
{
    if (notes != nullptr)
        for (const auto& note : *notes)
            if (note.id == id)
                return &note;

    return nullptr;
}
} // namespace

void readTriggerCuesXml (const juce::XmlElement& element, std::vector<TriggerCue>& cues, int max)
{
    // The index is the list's current size, so cues added to 3 existing ones go on from there: an
    // unnamed one becomes "Trigger 4".
    for (auto* child : element.getChildIterator())
        if (child->getTagName() == "Cue" && (int) cues.size() < max)
            cues.push_back (readCue (*child, (int) cues.size()));
}

std::unique_ptr<juce::XmlElement> writeTriggerCuesXml (const std::vector<TriggerCue>& cues,
                                                       const NoteSequence::NoteList* notes)
{
    if (cues.empty())
        return {};

    auto element = std::make_unique<juce::XmlElement> ("TriggerCues");

    for (const auto& cue : cues)
    {
        auto* e = element->createNewChildElement ("Cue");
        e->setAttribute ("note", cue.note);
        e->setAttribute ("beat", cue.beat);
        e->setAttribute ("endBeat", cue.endBeat);
        e->setAttribute ("allOctaves", boolText (cue.allOctaves));
        e->setAttribute ("anyKey", boolText (cue.anyKey));
        e->setAttribute ("enabled", boolText (cue.pat >= 1 ? false : cue.enabled));

        if (cue.pat >= 1)
            e->setAttribute ("en2", boolText (cue.enabled));

        e->setAttribute ("colorIndex", cue.colorIndex);

        if (cue.loopDur > 0.0)
            e->setAttribute ("loopDur", cue.loopDur);

        if (cue.loopBack >= 0.0)
            e->setAttribute ("loopBack", cue.loopBack);

        if (cue.sync == 8)
            e->setAttribute ("syncAuto", "1");
        else if (cue.sync >= 1 && cue.sync <= 7)
            e->setAttribute ("sync", cue.sync);

        if (cue.name.isNotEmpty())
            e->setAttribute ("name", cue.name);

        if (cue.pat >= 1)
            e->setAttribute ("pat", cue.pat);

        if (cue.launch != 0)
            e->setAttribute ("launch", cue.launch);

        // The attributes below belong to gesture cues, so other cues end here.
        if (cue.gNote < 0)
            continue;

        // The note's present pitch and start are preferred, so a note moved since the cue was made
        // is stored where it is now. The cue's own values serve when the note is not found.
        const auto* note = findNoteById (notes, cue.gNote);
        e->setAttribute ("gNote", cue.gNote);
        e->setAttribute ("gRoot", note != nullptr ? note->pitch : cue.gRoot);
        e->setAttribute ("gAt", note != nullptr ? note->start : cue.gAt);
        e->setAttribute ("gAfter", cue.gAfter);

        if (! cue.gestureTransposes)
            e->setAttribute ("gFixed", "1");

        if (! cue.gestureKeyVelocity)
            e->setAttribute ("gNoteVel", "1");

        if (cue.gAdd == 1)
            e->setAttribute ("gAdd", "1");

        // 80 is what the reader assumes when the attribute is absent.
        if (cue.gRel != 80)
            e->setAttribute ("gRel", cue.gRel);
    }

    return element;
}

} // namespace velmora::processor
