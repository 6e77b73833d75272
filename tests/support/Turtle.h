#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>
#include <vector>

namespace testsupport
{
/** One statement of a Turtle document. IRIs are written out in full (prefixes expanded, relative ones resolved
    against the document's base); literals are their text and blank nodes their label.
*/
struct TurtleStatement
{
    juce::String subject, predicate, object;
    bool objectIsLiteral = false;
};

/** Given a statement, the literal that replaces its object, or nothing to keep the statement as it is. */
using TurtleObjectReplacer = std::function<std::optional<juce::String> (const TurtleStatement&)>;

/** Where a Turtle document comes from. Some writers leave out the prefixes their readers know beforehand (lilv
    does so for the LV2 state it writes as a string), and those are given here.
*/
struct TurtleSource
{
    juce::String text;
    juce::String baseUri;
    juce::StringPairArray knownPrefixes; // name -> namespace IRI
};

/** Reads a Turtle document with serd (the reader JUCE's LV2 host uses for the same text) and writes it out again,
    with the objects the replacer asks for replaced. Known prefixes that the document leaves out are left out
    of the copy too. Nothing when the text is not valid Turtle.
*/
std::optional<juce::String> rewriteTurtle (const TurtleSource& source, const TurtleObjectReplacer& replacer);

/** Every statement of a Turtle document, or nothing when the text is not valid Turtle. */
std::optional<std::vector<TurtleStatement>> readTurtle (const TurtleSource& source);

/** The file: IRI of a local file. */
juce::String fileIri (const juce::File& file);
} // namespace testsupport
