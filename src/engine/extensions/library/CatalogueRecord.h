#pragma once

#include <juce_core/juce_core.h>

#include "engine/extensions/ExtensionLibraryIndex.h"

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** The online extension catalogue's index as the program reads it: which index is accepted, what one installed
    extension's entry says (its page, a withdrawal, whether its files are a reviewed release, an update on offer),
    what one entry gives the Library's list, how versions order and which digests and addresses count. Pure
    functions: nothing here downloads or touches a file.
*/
namespace extensions
{
/** The API level of the releases this program can run; a release asking for more needs a newer Velmora. */
constexpr int catalogueApiLevel = 3;

/** What the catalogue says about one installed extension. Fields the entry does not give keep their values. */
struct CatalogueRecord
{
    juce::String page;
    juce::String withdrawn;
    bool reviewed = false;
    juce::String updateVersion;
    juce::String updateDownload;
    juce::String updateSha256;
};

/** One catalogue entry as the Library's list shows it: trimmed, cut to its limits, addresses kept only when they
    begin with "https://", digests normalised (empty when not 64 hex digits).
*/
struct CatalogueListing
{
    juce::String id, name, author, category, description;
    juce::String page, thumbnailUrl, iconUrl;
    juce::String withdrawn;
    juce::String version, download, sha256, fingerprint;
    int api = 0;
};

/** The document itself when it is an object whose "format" reads as 1 and whose "extensions" is an array; else void. */
juce::var validateCatalogueIndex (const juce::var& document);

/** Fills the record from the first entry of the index whose "id" equals the id exactly; nothing when there is none.
    pagesAddress is the address an extension id is appended to when the entry has no "https://" page.
*/
void readCatalogueRecord (const juce::var& index, const juce::String& extensionId,
                          const juce::String& installedFingerprint, const juce::String& installedVersion,
                          CatalogueRecord& record, const juce::String& pagesAddress = extensionsPageAddress);

/** True when the first entry with the id is not withdrawn (no "withdrawn" text, even an empty one) and its latest
    release or one of its "versions" has the fingerprint.
*/
bool isReviewedRelease (const juce::var& index, const juce::String& extensionId, const juce::String& fingerprint);

/** False for an empty fingerprint; else whether the release's normalised "fingerprint" equals it exactly. */
bool releaseMatchesFingerprint (const juce::String& fingerprint, const juce::var& release);

/** The value as text, trimmed and lower-cased, when that is exactly 64 characters of 0-9 and a-f; else empty. */
juce::String normalizeSha256 (const juce::var& value);

/** Whether version a comes after version b: the cores before the first "-" compare part by part as numbers, then a
    release comes after its pre-releases, and two pre-release suffixes compare character by character.
*/
bool isNewerVersion (const juce::String& a, const juce::String& b);

/** True exactly when the address begins with "https://" (case counts): the one test of every catalogue address. */
bool isAllowedCatalogueUrl (const juce::String& address);

/** A catalogue member as a whole number: numbers and number texts truncated and held to int's range, anything else
    (and a number that is not finite) 0.
*/
int catalogueInteger (const juce::var& value);

/** A catalogue member as text: strings as they are, numbers written out, anything else empty. */
juce::String catalogueText (const juce::var& value);

/** Reads one element of "extensions" for the Library's list; false (listing untouched) when it is not an object or
    its trimmed id is not a valid extension id.
*/
bool readCatalogueListing (const juce::var& entry, CatalogueListing& listing,
                           const juce::String& pagesAddress = extensionsPageAddress);
} // namespace extensions

} // namespace velmora::engine
