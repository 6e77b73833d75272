#pragma once

// The vlm natives that query the song and keep data for a script: included only by the extension runtime's sources.
#include "engine/extensions/ScriptValues.h"

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** Sets a native function of the given declared argument count as object[name]. */
void setFunction (JSContext* context, JSValueConst object, const char* name, JSCFunction* fn, int length);

/** A store key as both stores keep it: only a-z, A-Z, 0-9, "_" and "-", its first 64 of those, then "_". */
juce::String storeKey (const juce::String& key);

/** Installs pitchAt, laneAt, ccAt, patternNotes, the names, vlm.scrivet, vlm.clipboard and vlm.synth on vlm. */
void installQueryNatives (JSContext* context, JSValueConst vlm);

/** Installs vlm.midi (write, read: the MIDI file codec) on vlm. */
void installMidiNatives (JSContext* context, JSValueConst vlm);

/** Installs vlm.store on vlm. */
void installStoreNatives (JSContext* context, JSValueConst vlm);

} // namespace velmora::engine
