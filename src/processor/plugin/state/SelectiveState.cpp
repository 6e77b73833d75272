/*
 * Rewrites a parsed state root so that a reader loading it whole changes just the chosen sections.
 * Unwanted child elements are cut from the saved root, then attributes of the current root are
 * laid over it, guided by name lists that split root attributes into a notes side, a sound side
 * and looks. Cutting has to come first, because the current kit and macros are put back later
 * under tags that the cutting removes. A separate path copies the saved notes out on their own, to
 * be added to a sequence.
 */
#include "processor/plugin/state/SelectiveState.h"

#include "processor/plugin/state/ScrivetStateInternal.h"

#include <algorithm>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace
{
// Root attributes that travel with the notes. A name in neither this list nor soundSideNames takes
// the current root's value whenever just one section is applied.
const char* const patternSideNames[] { "loopStartBar",
                                       "loopEndBeat",
                                       "loopEndManual",
                                       "loopMarkerGhosted",
                                       "loopWrapStart",
                                       "loopCount",
                                       "triggerNote",
                                       "triggerEnabled",
                                       "triggerLoopWhileHeld",
                                       "triggerTieAtLoop",
                                       "triggerPolyMode",
                                       "triggerModRouteCount",
                                       "grooveOn",
                                       "grooveSwing",
                                       "grooveAmount",
                                       "grooveTighten",
                                       "grooveAccent",
                                       "grooveDiv",
                                       "tempoBpm",
                                       "schema",
                                       "scrivetId",
                                       "revisionId",
                                       "parentRevisionId",
                                       "revisionKind",
                                       "createdAt",
                                       "displayName",
                                       "boundPattern",
                                       "liveState",
                                       "patternCount",
                                       "noteCount",
                                       "nativeSha256",
                                       "dirty" };

const char* const soundSideNames[] {
    "useBuiltInSynth",   "useSamplerMode",       "useSoundFontMode",    "useKitMode",
    "mpePitchBendRange", "midiOutputMode",       "multiChannelOut",     "multiChLo",
    "multiChHi",         "monoBendRange",        "outputEnabled",       "pwPressureMode",
    "midiOutputEnabled", "internalAudioEnabled", "mpeManagerBendRange", "mpeWheelEnabled"
};

const char* const lookNames[] { "noteWidthFactor", "assignWidthSrc",  "pitchPointSize",
                                "playheadColor",   "playheadOpacity", "playheadThickness",
                                "uiGridVis",       "uiGridFixed",     "uiTriplet" };

const char* const noteLookNames[] { "colA",       "colB", "desDef", "ptCol", "exprCol", "exprGrad",
                                    "exprCCLane", "wSrc", "wCC",    "wRng",  "wInv" };

const char* const soundChildren[] { "HostedPlugin", "FxChain",     "ParamMappings", "BisModRoutes",
                                    "BisKit",       "SynthMacros", "MidiGenerator" };

const char* const rackTag = "Loomwork";
const char* const arrangementTag = "Arrangement";

template <size_t n>
bool listed (const char* const (&names)[n], const juce::String& name)
{
    return std::any_of (std::begin (names), std::end (names),
                        [&] (const char* listedName) { return name == listedName; });
}

// The prefix admits names beyond the list: triggerModRoute2 counts as notes side too.
bool isPatternSide (const juce::String& name)
{
    return listed (patternSideNames, name) || name.startsWith ("triggerModRoute");
}
bool isSoundSide (const juce::String& name) { return listed (soundSideNames, name) || name.startsWith ("bis"); }
} // namespace

void removeChildrenNamed (juce::XmlElement& element, const juce::String& name)
{
    // Runs backwards because each removal shifts the later children down. The removed child is
    // deleted, so a pointer to it must not be used afterwards.
    for (int i = element.getNumChildElements(); --i >= 0;)
        if (auto* child = element.getChildElement (i); child->getTagName().equalsIgnoreCase (name))
            element.removeChildElement (child, true);
}

void stripNoteLook (juce::XmlElement& notes)
{
    for (auto* note : notes.getChildIterator())
    {
        for (auto* name : noteLookNames)
            note->removeAttribute (name);

        removeChildrenNamed (*note, "ExprGS");
    }
}

void editStateForSelectiveApply (juce::XmlElement& saved, const juce::XmlElement& current, bool applyNotes,
                                 bool applySound, bool keepLook)
{
    if (! applySound)
    {
        for (auto* name : soundChildren)
            removeChildrenNamed (saved, name);

        removeChildrenNamed (saved, rackTag);
        saved.setAttribute ("keepLoomwork", 1);
    }

    if (! applyNotes)
    {
        for (auto* name : { "Notes", "States", "CCLanes", "TriggerCues", arrangementTag })
            removeChildrenNamed (saved, name);

        saved.setAttribute ("keepArrangement", 1);
    }

    if (keepLook)
    {
        removeChildrenNamed (saved, "Theme");
        removeChildrenNamed (saved, "SavedDesigns");
        // The copy loop below can overwrite but not remove, so a saved value would survive if the
        // current root had none. Dropped here, it returns just when the current root has it.
        saved.removeAttribute ("assignWidthSrc");

        // Notes are looked for in three places: under the root, under its Pattern children and
        // under the children of the arrangement. Sections already cut above are simply not found.
        if (auto* notes = saved.getChildByName ("Notes"))
            stripNoteLook (*notes);

        for (auto* pattern : saved.getChildWithTagNameIterator ("Pattern"))
            if (auto* notes = pattern->getChildByName ("Notes"))
                stripNoteLook (*notes);

        if (auto* arrangement = saved.getChildByName (arrangementTag))
            for (auto* child : arrangement->getChildIterator())
                if (auto* notes = child->getChildByName ("Notes"))
                    stripNoteLook (*notes);
    }

    for (int i = 0; i < current.getNumAttributes(); ++i)
    {
        const auto name = current.getAttributeName (i);
        // With notes alone, tempoBpm stays as saved and mpePitchBendRange is copied from current;
        // with sound alone it is the reverse. With neither section everything is copied, with both
        // nothing is.
        bool copy = applyNotes ? (! applySound && ! isPatternSide (name)) : ! (applySound && isSoundSide (name));

        // Decides the outcome when both sections are applied; with one or none, these names are
        // copied already, being on neither side.
        if (keepLook && listed (lookNames, name))
            copy = true;

        if (copy)
            saved.setAttribute (name, current.getAttributeValue (i));
    }

    if (! applySound)
    {
        // Deep copies, which saved then owns. Its own elements of these names were removed above,
        // so neither tag is doubled.
        for (auto* name : { "BisKit", "SynthMacros" })
            if (auto* child = current.getChildByName (name))
                saved.addChildElement (new juce::XmlElement (*child));
    }

    if (! applyNotes)
    {
        // If saved has triggerModRoute3 and current does not, the copy loop leaves it behind, and
        // a kept set of notes would gain a foreign route attribute. Backwards again, as removal
        // shifts the indexes.
        for (int i = saved.getNumAttributes(); --i >= 0;)
        {
            const auto name = saved.getAttributeName (i);

            if (name.startsWith ("triggerModRoute") && ! current.hasAttribute (name))
                saved.removeAttribute (name);
        }
    }

    // Part of another state applied to the open Scrivet is a change to it that no file holds yet.
    saved.setAttribute ("dirty", 1);
}

std::unique_ptr<juce::XmlElement> savedNotesToAdd (const juce::XmlElement& savedRoot, bool keepLook)
{
    juce::XmlElement root (savedRoot);

    // Works on a private copy, since savedRoot is const, and before Notes is taken out, so that
    // the returned element carries the converted values.
    migrateLegacyWidthSource (root);

    auto* notes = root.getChildByName ("Notes");

    if (notes == nullptr)
        return nullptr;

    // The found element belongs to the local root, which dies on return, so the caller gets its
    // own copy. An empty Notes element still gives a non-null result.
    auto taken = std::make_unique<juce::XmlElement> (*notes);

    if (keepLook)
        stripNoteLook (*taken);

    return taken;
}

} // namespace velmora::processor
