#pragma once

#include "model/tools/equation/EquationProgram.h"

#include <juce_core/juce_core.h>

#include <string>
#include <string_view>
#include <vector>

#include "model/ModelNamespace.h"

namespace velmora::model::EquationGen
{

/** Compiles the whole text of the equation window (UTF-8): the length limit, the replacement of Unicode signs,
    the statements and their bodies, the self-reference check. Never throws: a failure is the Program's error (and
    then yRoot is -1).
*/
Program parseEquation (std::string_view utf8Text);
Program parseEquation (const juce::String& text);
Program parseEquation (const char* utf8Text);
Program parseEquation (const std::string& utf8Text);

/** Fills a new Program from an already normalised (plain ASCII) text; parseEquation's second half. */
void parseStatements (Program& program, const std::string& text);

/** The text with the known Unicode signs replaced by their ASCII spelling, other non-ASCII characters by a space,
    and line breaks inside braces by commas.
*/
std::string normaliseEquationText (std::string_view utf8Text);

//==============================================================================
// Text operations on bytes
std::string lowercaseCopy (std::string_view text);
std::string trimSpaces (std::string_view text);
bool isIdentifier (std::string_view text);
std::string stripSpacesAndBraces (std::string_view text);

/** Splits at the separator characters met outside brackets; the last piece is always there, even when empty. */
std::vector<std::string> splitTopLevel (std::string_view text, std::string_view separators);

} // namespace velmora::model::EquationGen
