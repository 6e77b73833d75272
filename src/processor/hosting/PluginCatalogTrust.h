#pragma once

#include <juce_core/juce_core.h>

#include <functional>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/** The rule every plug-in named by a document, a preset, a rack or a link passes before anything of it is loaded:
    the main slot, the rack's layers and effects, the effect slots and the MIDI generator slot all ask it.

    A reference is accepted only in the exact form its format defines: a VST3 bundle (or any plug-in file) by its
    plain absolute path, which must lie inside a scan folder or be one the catalogue lists, compared after
    realpath(3); an LV2 plug-in by its URI, which the LV2 world must know; the built-in format's plug-ins by their
    own identifiers. Anything else is refused with a reason.
*/
namespace plugintrust
{
enum class Form
{
    none, ///< empty, or nothing any format names a plug-in by
    file, ///< an absolute path
    uri, ///< a scheme, then ':' (an LV2 plug-in's URI)
    builtIn ///< one of the built-in format's own identifiers
};

struct Verdict
{
    bool trusted = false;
    Form form = Form::none;
    juce::String reason; ///< why it was refused; empty when trusted
};

struct Sources
{
    /** The scan folders (each taken after realpath). */
    juce::Array<juce::File> folders;

    /** True when the catalogue lists a plug-in whose real path is this (given after realpath). */
    std::function<bool (const juce::File& realFile)> catalogueHolds;

    /** True when the LV2 world knows a plug-in of this URI. */
    std::function<bool (const juce::String& uri)> lv2Knows;
};

/** The form of a reference, by its text alone. */
Form formOf (const juce::String& fileOrIdentifier);

/** True when a format of this name loads plug-ins named in this form: VST3 files, LV2 URIs, the built-in
    format's identifiers ("Velmora"); a format of any other name is not held to a form. A loader asks only the
    formats that take the form, so no format reads a reference in another's form.
*/
bool formatTakes (const juce::String& formatName, Form form);

/** The file's path with every symbolic link, "." and ".." resolved by the system; File() when it does not exist. */
juce::File realFileOf (const juce::String& absolutePath);

/** True when one of files is, after realpath, realFile (given after realpath; File() matches none). */
bool anyIsRealFile (const juce::Array<juce::File>& files, const juce::File& realFile);

/** Judges a reference; formatName is its description's format ("VST3", "LV2", the built-in "Velmora"), or empty
    when any format may take it.
*/
Verdict check (const juce::String& fileOrIdentifier, const juce::String& formatName, const Sources& sources);

/** check, and on a refusal a line "PLUG-IN REFUSED (who): 'reference' - reason" in the hosting breadcrumbs. */
Verdict checkAndLog (const juce::String& fileOrIdentifier, const juce::String& formatName, const Sources& sources,
                     const juce::String& who);

/** A trust check as the slots are handed it: a reference and its format name. */
using Check = std::function<Verdict (const juce::String& fileOrIdentifier, const juce::String& formatName)>;
} // namespace plugintrust

} // namespace velmora::processor
