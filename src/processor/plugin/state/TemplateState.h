#pragma once

#include <juce_core/juce_core.h>

#include <memory>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/** Templates: a Scrivet state with its music taken out, written as XML text (".vlt"). The music is the main notes,
    the trigger cues, the CC lanes, the arrangement, the named note states and the extensions' data, with the root
    attributes that describe them; a template keeps every other element and attribute (the sound, the rack, tuning,
    theme, MIDI set-up...). Applying one keeps the current document's music and identity and takes the rest from
    the template. Plain XML work, any thread; nothing here touches a processor.
*/
namespace templatestate
{
/** The extension of template files, without its dot. */
constexpr const char* fileExtension = "vlt";

/** The largest template file that is read. */
constexpr juce::int64 maxFileBytes = 64 * 1024 * 1024;

/** Strips a state root to a template: every child element of the music (matched ignoring case), the music
    attributes and "scrivetPath" go, and "isTemplate" is set to "1".
*/
void stripToTemplate (juce::XmlElement& root);

/** The template's text: the framework's default XML format (a declaration, lines wrapped at 60 characters, CR LF). */
juce::String toTemplateText (const juce::XmlElement& root);

/** Parses template text with the capped safe reader; null unless it parses and its root is "Velmora" (in any
    case). Any saved Scrivet state's XML serves, with or without "isTemplate"; the legacy root is not a template.
*/
std::unique_ptr<juce::XmlElement> parseTemplateText (const juce::String& text);

/** Puts the current document's music and identity into a parsed template so that the state reader, given the
    result, changes only the settings. For each music element in turn the template's own go and the current
    state's first one (a copy) is appended; the music and identity attributes take the current state's values or go
    when it has none; "scrivetPath" and "isTemplate" go and the root takes the writer's tag. With no current state
    the template's own music stays. Returns how many notes the current state's `Notes` element held (0 without one).
*/
int mergeCurrentMusic (juce::XmlElement& templateRoot, const juce::XmlElement* currentRoot);
} // namespace templatestate

} // namespace velmora::processor
