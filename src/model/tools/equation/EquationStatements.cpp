/*
 * Turns the raw UTF-8 text of an equation into a Program. The text is normalised to ASCII, cut
 * into statements, and each statement is sorted as the y line, a condition, a function, a list or
 * a definition. Bodies are compiled only after that sorting, so by then the names from every line
 * are in the Program. Errors travel through program.error: the step that sets or finds one returns
 * at once, and parseEquation clears yRoot at the end. The bracket-aware splitter and the small
 * text helpers serve the sorting step.
 */
#include "model/tools/equation/EquationStatements.h"

#include "model/tools/equation/EquationCommon.h"

#include <cctype>
#include <cstring>

namespace velmora::model::EquationGen
{

namespace
{

/** The Unicode signs a person may type or paste, with their spelling in the language. */
struct Replacement
{
    const char* utf8;
    const char* ascii;
};

// The rows can stand in any order, because each key is one complete UTF-8 character and so none is
// the start of another. Word-like spellings carry blanks to keep them apart from their neighbours:
// "2πx" becomes "2 pi x". The floor and ceiling signs open a bracket that their right-hand sign
// has to close.
constexpr Replacement replacements[] = {
    { "\xCF\x80", " pi " }, // greek small letter pi
    { "\xCF\x84", " tau " }, // greek small letter tau
    { "\xC2\xB7", "*" }, // middle dot
    { "\xC3\x97", "*" }, // multiplication sign
    { "\xE2\x8B\x85", "*" }, // dot operator
    { "\xE2\x88\x99", "*" }, // bullet operator
    { "\xC3\xB7", "/" }, // division sign
    { "\xE2\x88\x92", "-" }, // minus sign
    { "\xE2\x80\x93", "-" }, // en dash
    { "\xE2\x89\xA4", "<=" },      { "\xE2\x89\xA5", ">=" }, { "\xE2\x89\xA0", "!=" },
    { "\xE2\x8C\x8A", " floor(" }, // left floor
    { "\xE2\x8C\x8B", ")" }, // right floor
    { "\xE2\x8C\x88", " ceil(" }, // left ceiling
    { "\xE2\x8C\x89", ")" }, // right ceiling
    { "\xE2\x88\x9A", " sqrt " }, // square root
    { "\xC2\xB2", "^2" }, // superscript two
    { "\xC2\xB3", "^3" }, // superscript three
    { "\xE2\x82\x80", "_0" }, // subscript digits
    { "\xE2\x82\x81", "_1" },      { "\xE2\x82\x82", "_2" }, { "\xE2\x82\x83", "_3" },
    { "\xE2\x82\x84", "_4" },      { "\xE2\x82\x85", "_5" }, { "\xE2\x82\x86", "_6" },
    { "\xE2\x82\x87", "_7" },      { "\xE2\x82\x88", "_8" }, { "\xE2\x82\x89", "_9" },
    { "\xE2\x82\x96", "_k" }, // latin subscript small letter k
    { "\xE2\x82\x99", "_n" }, // latin subscript small letter n
    { "\xE2\x80\x99", "'" }, // right single quotation mark
    { "\xC2\xA0", " " }, // no-break space
};

/** The position of the statement's definition sign, or npos: the first "=" outside brackets that is not part
    of "<=", "==", ">=", "!=" or "==".
*/
std::size_t findDefinitionSign (const std::string& statement)
{
    // One counter serves all three kinds of bracket, so "f(x=1) = 2" yields the second "=", the
    // one met at depth 0.
    int depth = 0;

    for (std::size_t i = 0; i < statement.size(); ++i)
    {
        const char c = statement[i];

        if (c == '(' || c == '[' || c == '{')
        {
            ++depth;
        }
        else if (c == ')' || c == ']' || c == '}')
        {
            // A stray closing bracket leaves the depth at 0 rather than below it, so a later sign
            // still counts as outside.
            depth = depth > 0 ? depth - 1 : 0;
        }
        else if (c == '=' && depth == 0)
        {
            // A blank stands in for the missing neighbour at either end of the text. In "a == b"
            // the first "=" fails on the character after it, the second on the one before it.
            const char before = i > 0 ? statement[i - 1] : ' ';
            const char after = i + 1 < statement.size() ? statement[i + 1] : ' ';

            if (std::strchr ("<=>!", before) == nullptr && after != '=')
                return i;
        }
    }

    return std::string::npos;
}

std::string withoutSpaces (const std::string& text)
{
    std::string out;

    for (const char c : text)
        if (! isSpace (c))
            out += c;

    return out;
}

bool startsWith (const std::string& text, const char* prefix)
{
    // compare clips the length to the text, so a text shorter than the prefix is simply unequal.
    return text.compare (0, std::strlen (prefix), prefix) == 0;
}

/** The loop check over definitions, functions and lists: the name of the thing where a loop closes, or empty. */
std::string findSelfReference (const Program& program)
{
    // All things share one numbering: definitions from 0, then functions, then lists. With 2
    // definitions and 1 function, the first list is thing 3. The collected reference numbers are
    // read in the same numbering, so this order must stay in step with Program::collectReferences.
    const auto definitionCount = program.definitions.size();
    const auto functionCount = program.functions.size();
    const auto count = definitionCount + functionCount + program.lists.size();
    std::vector<std::vector<int>> references (count);

    for (std::size_t i = 0; i < definitionCount; ++i)
        program.collectReferences (program.definitions[i].root, references[i]);

    for (std::size_t i = 0; i < functionCount; ++i)
        program.collectReferences (program.functions[i].root, references[definitionCount + i]);

    for (std::size_t i = 0; i < program.lists.size(); ++i)
        for (const auto root : program.lists[i].itemRoots)
            program.collectReferences (root, references[definitionCount + functionCount + i]);

    const auto nameOf = [&] (std::size_t thing) -> std::string
    {
        if (thing < definitionCount)
            return program.definitions[thing].name;

        if (thing < definitionCount + functionCount)
            return program.functions[thing - definitionCount].name;

        return program.lists[thing - definitionCount - functionCount].name;
    };

    // Depth-first with an explicit stack of (thing, next reference to look at)
    std::vector<std::uint8_t> state (count, 0);

    // State 0 is unseen, 1 is on the current path, 2 is finished. Meeting a 1 closes a loop; a 2
    // was explored without finding one and is skipped. For a = b + 1 and b = a * 2 the path goes
    // from a to b, and b's reference back to a finds state 1, so "a" is returned.
    for (std::size_t start = 0; start < count; ++start)
    {
        if (state[start] != 0)
            continue;

        std::vector<std::pair<std::size_t, std::size_t>> path { { start, 0 } };
        state[start] = 1;

        while (! path.empty())
        {
            // Both names refer into the last element of path, which emplace_back below may move.
            // They are bound afresh on each turn and not used after the push.
            auto& [thing, next] = path.back();

            if (next >= references[thing].size())
            {
                state[thing] = 2;
                path.pop_back();
                continue;
            }

            // The index advances before the step down, so the search resumes with the following
            // reference when it comes back to this thing.
            const int r = references[thing][next++];

            // Numbers outside the range stand for no definition, function or list and are passed
            // over.
            if (r < 0 || (std::size_t) r >= count)
                continue;

            if (state[(std::size_t) r] == 1)
                return nameOf ((std::size_t) r);

            if (state[(std::size_t) r] == 0)
            {
                state[(std::size_t) r] = 1;
                path.emplace_back ((std::size_t) r, 0);
            }
        }
    }

    return {};
}
} // namespace

//==============================================================================
std::string lowercaseCopy (std::string_view text)
{
    std::string out (text);

    // tolower needs a value in the unsigned char range, hence the cast. Working byte by byte keeps
    // the length, so an offset found in the lowercase copy also fits the original text.
    for (auto& c : out)
        c = (char) std::tolower ((unsigned char) c);

    return out;
}

std::string trimSpaces (std::string_view text)
{
    std::size_t first = 0;
    std::size_t last = text.size();

    // In a text of blanks only, first runs up to last and the result is empty; parseStatements
    // drops such pieces.
    while (first < last && isSpace (text[first]))
        ++first;

    while (last > first && isSpace (text[last - 1]))
        --last;

    return std::string (text.substr (first, last - first));
}

// A letter first, then letters, digits or underscores: "x_1" passes, while "2x", "_a" and the
// empty text do not.
bool isIdentifier (std::string_view text)
{
    if (text.empty() || std::isalpha ((unsigned char) text.front()) == 0)
        return false;

    for (const char c : text)
        if (std::isalnum ((unsigned char) c) == 0 && c != '_')
            return false;

    return true;
}

// Makes the two ways of writing a subscript equal: "x_{10}" and "x_10" give the same name.
std::string stripSpacesAndBraces (std::string_view text)
{
    std::string out;

    for (const char c : text)
        if (! isSpace (c) && c != '{' && c != '}')
            out += c;

    return out;
}

// Splitting "a,(b,c),d" at commas gives "a", "(b,c)" and "d". While a bracket is left open the
// depth stays above 0, and no separator after it splits.
std::vector<std::string> splitTopLevel (std::string_view text, std::string_view separators)
{
    std::vector<std::string> pieces;
    std::string piece;
    int depth = 0;

    for (const char c : text)
    {
        if (c == '(' || c == '[' || c == '{')
            ++depth;
        else if (c == ')' || c == ']' || c == '}')
            depth = depth > 0 ? depth - 1 : 0;

        if (depth == 0 && separators.find (c) != std::string_view::npos)
        {
            pieces.push_back (std::move (piece));
            // A moved-from string has an unspecified value, so clear is what guarantees that the
            // next piece starts empty.
            piece.clear();
            continue;
        }

        piece += c;
    }

    pieces.push_back (std::move (piece));
    return pieces;
}

std::string normaliseEquationText (std::string_view text)
{
    std::string out;
    // Only a starting size: a replacement can be longer than its sign, as when the two bytes of π
    // become four characters.
    out.reserve (text.size());
    int depth = 0;

    for (std::size_t i = 0; i < text.size();)
    {
        const auto byte = (unsigned char) text[i];

        if (byte >= 0x80)
        {
            bool replaced = false;

            for (const auto& row : replacements)
            {
                const auto length = std::strlen (row.utf8);

                // substr stops at the end of the text, so a character cut off there compares
                // unequal instead of being read past.
                if (text.substr (i, length) == row.utf8)
                {
                    out += row.ascii;
                    i += length;
                    replaced = true;
                    break;
                }
            }

            if (! replaced)
            {
                out += ' ';
                ++i;

                // Skips the continuation bytes (10xxxxxx) of the unknown character, so it leaves
                // one space however many bytes it had.
                while (i < text.size() && ((unsigned char) text[i] & 0xC0) == 0x80)
                    ++i;
            }

            continue;
        }

        const char c = text[i++];

        if (c == '{')
            ++depth;
        else if (c == '}')
            depth = depth > 0 ? depth - 1 : 0;

        // Turning the break into a comma lets the parts of a braced body stand on separate lines.
        // This depth counts braces only, not the other brackets.
        out += (depth > 0 && (c == '\n' || c == '\r')) ? ',' : c;
    }

    return out;
}

//==============================================================================
Program parseEquation (std::string_view utf8Text)
{
    Program program;

    // The limit is tested on the raw bytes, before the replacements can lengthen the text.
    if (utf8Text.size() > maxTextBytes)
    {
        program.error = "the equation is too long (4000 characters at most)";
        return program;
    }

    parseStatements (program, normaliseEquationText (utf8Text));

    // The y line may have yielded a root although an error was set; -1 keeps it from being taken
    // for a usable result.
    if (! program.error.empty())
        program.yRoot = -1;

    return program;
}

Program parseEquation (const juce::String& text)
{
    // The bytes belong to text, which outlives the call, so the view stays valid throughout.
    const auto* utf8 = text.toRawUTF8();
    return parseEquation (std::string_view (utf8, std::strlen (utf8)));
}

// A string literal could convert to a string_view or to either string class, which would be
// ambiguous; this exact match settles it. A null pointer counts as empty text and ends in the
// "type an equation" error.
Program parseEquation (const char* utf8Text)
{
    return parseEquation (std::string_view (utf8Text != nullptr ? utf8Text : ""));
}

Program parseEquation (const std::string& utf8Text) { return parseEquation (std::string_view (utf8Text)); }

// Commas outside brackets part statements just as line breaks and semicolons do, so "y = a*x, a =
// 2" is two statements. On an error the Program is left partly filled.
void parseStatements (Program& program, const std::string& text)
{
    std::vector<std::string> statements;

    for (const auto& line : splitTopLevel (text, "\n\r;"))
        for (const auto& piece : splitTopLevel (line, ","))
            if (auto statement = trimSpaces (piece); ! statement.empty())
                statements.push_back (std::move (statement));

    if (statements.empty())
    {
        program.error = "type an equation, for example y = sin(x)";
        return;
    }

    // Empty means that no y line has been met, so "y =" with nothing after it ends in the "no y =
    // ... line" error.
    std::string yText;
    std::string domainText;

    // Takes a statement that defines no name as the equation for y. False means the error is set
    // and the caller has to return.
    const auto setBareY = [&] (const std::string& statement)
    {
        if (! yText.empty())
        {
            program.error = "more than one equation for y - define the others with a name";
            return false;
        }

        yText = statement;
        return true;
    };

    for (const auto& statement : statements)
    {
        const auto lower = lowercaseCopy (statement);
        bool isCondition = false;

        // The blank that ends each prefix keeps a name such as "format" from matching "for ".
        // Conditions are picked out before the search for a definition sign, so they are not
        // sorted as definitions.
        for (const auto* prefix : { "defined for ", "for ", "where ", "when " })
        {
            if (startsWith (lower, prefix))
            {
                domainText = statement.substr (std::strlen (prefix));
                isCondition = true;
                break;
            }
        }

        if (isCondition)
            continue;

        const auto sign = findDefinitionSign (statement);

        if (sign == std::string::npos)
        {
            if (! setBareY (statement))
                return;

            continue;
        }

        const auto left = trimSpaces (std::string_view (statement).substr (0, sign));
        const auto right = trimSpaces (std::string_view (statement).substr (sign + 1));
        const auto leftLower = lowercaseCopy (left);
        const auto leftCompact = withoutSpaces (leftLower);

        // Case and spaces are ignored, so "F ( X )" is the y line too. This test has to come
        // before the function branch, which would accept "f(x)" as a user function; "f(u)" does go
        // there.
        if (leftCompact == "y" || leftCompact == "f(x)" || leftCompact == "f(t)" || leftCompact == "y(x)"
            || leftCompact == "pitch")
        {
            if (! yText.empty())
            {
                program.error = "y is defined twice";
                return;
            }

            yText = right;
            continue;
        }

        const auto open = leftLower.find ('(');

        if (open != std::string::npos && leftLower.back() == ')'
            && isIdentifier (stripSpacesAndBraces (leftLower.substr (0, open))))
        {
            UserFunction function;
            function.name = stripSpacesAndBraces (leftLower.substr (0, open));
            function.body = right;

            // For "g(a, b) = a*b" the bracket is at 1 and the left side is 7 long, so the 4
            // characters from position 2, "a, b", are split into the inputs "a" and "b".
            for (const auto& input : splitTopLevel (leftLower.substr (open + 1, leftLower.size() - open - 2), ","))
            {
                auto name = trimSpaces (input);

                // "g() = 1" stops here, since the splitter returns one empty piece for empty
                // brackets.
                if (! isIdentifier (name))
                {
                    program.error = "a function's inputs must be names: " + left;
                    return;
                }

                function.inputs.push_back (std::move (name));
            }

            if (function.inputs.empty() || function.inputs.size() > 4)
            {
                program.error = "a function takes 1 to 4 inputs: " + left;
                return;
            }

            program.functions.push_back (std::move (function));
            continue;
        }

        // Names are stored in lowercase without spaces or braces, so "A_{1}" becomes "a_1".
        const auto key = stripSpacesAndBraces (leftLower);

        if (! isIdentifier (key))
        {
            if (! setBareY (statement))
                return;

            continue;
        }

        // Compared by key, so "Pi" and "{e}" are refused as well, while the message shows the name
        // as typed.
        if (key == "x" || key == "t" || key == "pi" || key == "e" || key == "tau")
        {
            program.error = "'" + left + "' cannot be redefined";
            return;
        }

        // The size test comes first because front, back and the size - 2 below need at least two
        // characters.
        if (right.size() >= 2
            && ((right.front() == '(' && right.back() == ')') || (right.front() == '[' && right.back() == ']')))
        {
            auto items = splitTopLevel (std::string_view (right).substr (1, right.size() - 2), ",");

            // "(1, 2, 3)" makes a list of three. "(a + 1)*(b + 2)" also starts and ends with a
            // bracket but has no comma to split at, so it falls through to the definitions, as
            // does "(max(a, b))", whose comma is nested.
            if (items.size() >= 2)
            {
                NamedList list;
                list.name = key;

                for (auto& item : items)
                    list.items.push_back (trimSpaces (item));

                program.lists.push_back (std::move (list));
                continue;
            }
        }

        program.definitions.push_back ({ key, right, -1 });
    }

    if (yText.empty())
    {
        program.error = "no y = ... line";
        return;
    }

    for (auto& function : program.functions)
    {
        program.context = function.name + "(...)";
        program.currentInputs = &function.inputs;
        function.root = program.compileText (function.body);
        // Reset before the error check, so that no return leaves the pointer aimed into
        // program.functions.
        program.currentInputs = nullptr;

        if (! program.error.empty())
            return;
    }

    for (std::size_t i = 0; i < program.definitions.size(); ++i)
    {
        program.context = program.definitions[i].name;
        const auto root = program.compileText (program.definitions[i].body);
        program.definitions[i].root = root;

        if (! program.error.empty())
            return;
    }

    for (std::size_t i = 0; i < program.lists.size(); ++i)
    {
        program.context = program.lists[i].name;

        for (std::size_t item = 0; item < program.lists[i].items.size(); ++item)
        {
            const auto root = program.compileText (program.lists[i].items[item]);
            // Roots are added in item order, so itemRoots[n] belongs to items[n].
            program.lists[i].itemRoots.push_back (root);

            if (! program.error.empty())
                return;
        }
    }

    // The references are read from compiled roots, so this check has to follow all three loops.
    if (const auto loop = findSelfReference (program); ! loop.empty())
    {
        program.error = "'" + loop + "' refers to itself - a definition can't use its own name";
        return;
    }

    program.context.clear();

    if (! domainText.empty())
    {
        program.context = "defined for";
        program.domainRoot = program.compileText (domainText);
        program.context.clear();

        if (! program.error.empty())
            return;
    }

    program.yRoot = program.compileText (yText);
}

} // namespace velmora::model::EquationGen
