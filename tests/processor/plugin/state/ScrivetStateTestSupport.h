#pragma once

#include "engine/notes/InstanceSettingsTable.h"
#include "model/notes/sequence/NoteSequence.h"
#include "processor/plugin/state/ScrivetState.h"

#include <juce_core/juce_core.h>

using namespace velmora::processor;

namespace scrivettest
{
/** The value a settings row's field holds, as a double (texts are not compared this way). */
inline double valueOf (const InstanceSettings& s, const InstanceSettingSpec& spec)
{
    if (spec.intField != nullptr)
        return spec.intField.of (s).load();

    if (spec.boolField != nullptr)
        return spec.boolField.of (s).load() ? 1.0 : 0.0;

    if (spec.floatField != nullptr)
        return spec.floatField.of (s).load();

    return spec.doubleField.of (s).load();
}

/** The XML text of a root with its "dirty" attribute taken out (it tells the session, not the document). */
inline juce::String withoutDirty (const juce::XmlElement& root)
{
    juce::XmlElement copy (root);
    copy.removeAttribute ("dirty");
    return copy.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
}

/** The block's XML text without "dirty"; empty when the block does not parse. */
inline juce::String blockText (const juce::MemoryBlock& block)
{
    juce::String error;
    const auto root = ScrivetState::parseStateBlock (block.getData(), (int) block.getSize(), error);
    return root != nullptr ? withoutDirty (*root) : juce::String();
}

/** A state with elements of owners this build does not have, unknown children and "Mobile" children. */
inline const char* seedStateXml()
{
    return R"(<Velmora schema="velmora-scrivet/1" scrivetId="0d6c3c1e-5f7a-4b7e-9c1e-3a1f2b4c5d6e"
                 revisionId="rev-2" parentRevisionId="rev-1" revisionKind="save" createdAt="2026-01-02T03:04:05.000+01:00"
                 boundPattern="2" triggerModRouteCount="1" triggerModRoute0Src="2" triggerModRoute0Tgt="3"
                 bisSynthCutoff="0.25" bisSynthOsc="2" futureAttribute="kept">
          <HostedPlugin name="Some Synth" format="VST3"><State>AAEC</State></HostedPlugin>
          <ParamMappings><Slot index="3" hostedParam="7" fxSlot="-1" name="Cutoff" value="0.5"/></ParamMappings>
          <FxChain><Slot i="0" bypass="1"/></FxChain>
          <VoiceRoutes><Route src="1" dst="2"/></VoiceRoutes>
          <Notes/>
          <Loomwork><Layer i="0"/><Layer i="1" gain="0.5"/></Loomwork>
          <triggerModRoute0Curve><Pt t="0" p="0" hix="0" hiy="0" hox="0" hoy="0" hb="0"/></triggerModRoute0Curve>
          <TriggerCues><Cue note="60" beat="0" endBeat="4"/><Cue note="62" beat="4" endBeat="8"/></TriggerCues>
          <BisKit kitFile="/nowhere/kit.vlkit"><Pad i="0"/></BisKit>
          <BisModRoutes><R s="1" d="2"/></BisModRoutes>
          <Arrangement fmt="1" nextPat="3" nextClip="1" nextTrack="1" armed="0" plOpen="1" plH="200">
            <Pattern id="1" name="Main" len="16" adopt="1"/>
            <Pattern id="2" name="Verse" len="8"><Notes><Note id="1" p="67" s="0" l="1"/></Notes></Pattern>
          </Arrangement>
          <FutureThing a="1"><Inner b="2"/></FutureThing>
          <MobileLayout w="390"/>
          <MobileSync token="x"/>
        </Velmora>)";
}
} // namespace scrivettest
