/*
 * Decides whether a plug-in reference may be loaded and gives a reason when it may not. The text
 * alone picks the form, the form is held against the format name, and then the source for that
 * form is asked: the file system and the scan folders for a path, the LV2 world for a URI. A
 * built-in identifier needs no further question. Nothing is loaded or remembered here, and paths
 * are looked up through pathquery, so the same judgement can run first on a loader thread and
 * again in the restore.
 */
#include "processor/hosting/PluginCatalogTrust.h"

#include "engine/settings/PathQuery.h"

#include "processor/hosting/HostLoadFiles.h"
#include "processor/instruments/BuiltInPluginFormat.h"

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace plugintrust
{
namespace
{
/** RFC 3986: a letter, then letters, digits, '+', '-' or '.', then ':'; the rest printable and without spaces. */
bool looksLikeUri (const juce::String& text)
{
    const auto colon = text.indexOfChar (':');

    // A colon at 0 or none at all (-1) fails, and so does a scheme with nothing after it: "urn:"
    // has its colon at 3 and a length of 4.
    if (colon <= 0 || ! juce::CharacterFunctions::isLetter (text[0]) || colon + 1 >= text.length())
        return false;

    for (int i = 1; i < colon; ++i)
        if (! juce::CharacterFunctions::isLetterOrDigit (text[i]) && text[i] != '+' && text[i] != '-' && text[i] != '.')
            return false;

    // Refuses spaces, control characters and DEL anywhere in the text; characters above 0x7f pass.
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        if (*p <= ' ' || *p == 0x7f)
            return false;

    return true;
}

bool isBuiltInIdentifier (const juce::String& text)
{
    return text == builtin::Format::kitIdentifier || text == builtin::Format::soundFontIdentifier;
}

/** The form JUCE itself writes: absolute, no empty, "." or ".." component, no separator at the end. */
bool isPlainAbsolutePath (const juce::String& path)
{
    if (! path.startsWithChar ('/') || path.length() < 2 || path.endsWithChar ('/'))
        return false;

    // The leading '/' is dropped first, as it would give an empty first part. "/a//b" splits into
    // "a", "" and "b" and is refused.
    for (const auto& part : juce::StringArray::fromTokens (path.substring (1), "/", {}))
        if (part.isEmpty() || part == "." || part == "..")
            return false;

    // A path that JUCE would rewrite is refused, so the text judged is the very path that is later
    // opened.
    return juce::File (path).getFullPathName() == path;
}

Verdict refused (Form form, const juce::String& reason) { return { false, form, reason }; }

Verdict checkFile (const juce::String& path, const Sources& sources)
{
    if (! isPlainAbsolutePath (path))
        return refused (Form::file, "not a plain absolute path (empty, \".\" or \"..\" parts)");

    // A mount that errs or does not answer says nothing of whether the plug-in is there: the refusal says so.
    const auto answer = pathquery::ask (path, pathquery::Kind::realPath);

    if (pathquery::reachOf (answer) == pathquery::Reach::unknown)
        return refused (Form::file, pathquery::notAnsweringText() + ", so it cannot be checked");

    if (pathquery::reachOf (answer) == pathquery::Reach::absent)
        return refused (Form::file, "no such file");

    // Past the two refusals above the answer is the resolved path itself.
    const juce::File real (answer);

    for (const auto& folder : sources.folders)
    {
        // The folder is resolved as well. With /plugs a link to /data/plugs, the file
        // /plugs/A.vst3 resolves to /data/plugs/A.vst3, which lies only in the resolved folder. A
        // folder that does not resolve is skipped.
        const auto root = realFileOf (folder.getFullPathName());

        if (root != juce::File() && real.isAChildOf (root))
            return { true, Form::file, {} };
    }

    // The second chance for a plug-in outside the scan folders. The function may be unset, and
    // calling an empty std::function throws.
    if (sources.catalogueHolds && sources.catalogueHolds (real))
        return { true, Form::file, {} };

    return refused (Form::file, "its real path " + real.getFullPathName()
                                    + " is in no scan folder and the catalogue does not list it");
}
} // namespace

// The exact identifiers are compared first, so one of them is never taken for a path or a URI,
// whatever its shape.
Form formOf (const juce::String& text)
{
    if (isBuiltInIdentifier (text))
        return Form::builtIn;

    if (text.startsWithChar ('/'))
        return Form::file;

    return looksLikeUri (text) ? Form::uri : Form::none;
}

bool formatTakes (const juce::String& formatName, Form form)
{
    // A format of another name (none in this host's manager) is not held to one form.
    if (formatName != "VST3" && formatName != "LV2" && formatName != "Velmora")
        return true;

    switch (form)
    {
        case Form::file:
            return formatName == "VST3";
        case Form::uri:
            return formatName == "LV2";
        case Form::builtIn:
            return formatName == "Velmora";
        case Form::none:
            break;
    }

    // Form::none ends here too: text of no known shape is taken by none of the three formats.
    return false;
}

// Through the state paths' one door: a restore on the message thread reads what a loader thread found.
juce::File realFileOf (const juce::String& absolutePath) { return pathquery::realFileOf (absolutePath); }

bool anyIsRealFile (const juce::Array<juce::File>& files, const juce::File& realFile)
{
    // File() also stands for a listed file that no longer resolves, so without this test two
    // missing files would count as the same one.
    if (realFile == juce::File())
        return false;

    for (const auto& file : files)
        if (realFileOf (file.getFullPathName()) == realFile)
            return true;

    return false;
}

Verdict check (const juce::String& reference, const juce::String& formatName, const Sources& sources)
{
    const auto form = formOf (reference);
    const auto anyFormat = formatName.isEmpty();

    // This must come before the switch: formatTakes says true for a format name it does not know,
    // which would let such a name through. After it, a name that is not empty is one of the three.
    if (! anyFormat && formatName != "VST3" && formatName != "LV2" && formatName != "Velmora")
        return refused (form, "no format here loads " + formatName + " plug-ins");

    switch (form)
    {
        case Form::builtIn:
            if (anyFormat || formatTakes (formatName, form))
                return { true, form, {} };

            return refused (form, "a built-in identifier in a " + formatName + " description");

        case Form::file:
            if (! anyFormat && ! formatTakes (formatName, form))
                return refused (form, "a " + formatName + " plug-in is not named by a file here");

            return checkFile (reference, sources);

        case Form::uri:
            if (! anyFormat && ! formatTakes (formatName, form))
                return refused (form, "a " + formatName + " plug-in is not named by a URI");

            // Without an lv2Knows function every URI is refused.
            if (sources.lv2Knows && sources.lv2Knows (reference))
                return { true, form, {} };

            return refused (form, "no LV2 plug-in of this URI is installed");

        case Form::none:
            break;
    }

    return refused (form, reference.isEmpty() ? "no plug-in named" : "neither a full path nor a plug-in URI");
}

// The verdict is passed on unchanged; an accepted reference leaves no line.
Verdict checkAndLog (const juce::String& reference, const juce::String& formatName, const Sources& sources,
                     const juce::String& who)
{
    auto verdict = check (reference, formatName, sources);

    if (! verdict.trusted)
        writeHostBreadcrumb ("PLUG-IN REFUSED (" + who + "): '" + reference + "' - " + verdict.reason);

    return verdict;
}
} // namespace plugintrust

} // namespace velmora::processor
