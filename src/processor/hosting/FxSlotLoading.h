#pragma once

#include "processor/hosting/PluginCatalogTrust.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/** What the effect chain and the MIDI-generator slot share: the spin flag that guards their plug-in
    pointers, finding a file's plug-in descriptions behind the scan sentinel and the dead-man record, and the trust rule
    a document's plug-in passes before it is opened.
*/
namespace fxslots
{
/** One compare-and-swap from 0 to 1; the audio thread's only way to take the flag. */
inline bool tryTake (std::atomic<int>& flag) noexcept
{
    int expected = 0;
    return flag.compare_exchange_strong (expected, 1, std::memory_order_acquire);
}

/** Spins: 21 tries at once, then a yield between tries. Never on the audio thread. */
void take (std::atomic<int>& flag) noexcept;

inline void release (std::atomic<int>& flag) noexcept { flag.store (0, std::memory_order_release); }

/** Holds the flag, spinning, for one scope. */
struct ScopedTake
{
    explicit ScopedTake (std::atomic<int>& f) noexcept
        : flag (f)
    {
        take (flag);
    }
    ~ScopedTake() { release (flag); }
    std::atomic<int>& flag;
};

/** Asks each format that takes the reference's form, in order, for its descriptions, stopping at the first that
    yields any, behind the scan sentinel: a file whose last scan took the process down is refused once. False with
    a message when no format finds a plug-in or the sentinel refuses.
*/
bool findDescriptions (const juce::String& path, juce::AudioPluginFormatManager& formats,
                       juce::OwnedArray<juce::PluginDescription>& found, juce::String& error);

/** What a load says of a plug-in whose scan or creation crashed in this session (pluginguard::moduleFaulted). */
inline constexpr const char* faultedModuleMessage =
    "This plugin crashed while loading. It stays unloaded until the host starts again.";

/** Writes the dead-man record before an instance is created (the next restore of a plug-in that takes the
    process down is refused once); returns the token that endCreation clears. */
juce::String beginCreation (const juce::PluginDescription& description);
void endCreation (const juce::String& token);

/** The part of a path after its last slash or backslash. */
juce::String fileNamePart (const juce::String& path);

/** True when a document's plug-in reference passes the trust rule: check when it is given (the synth host's, with
    the catalogue and the LV2 world), else plugintrust::check over the folders alone; a refusal is logged.
*/
bool isTrustedDocumentPlugin (const juce::String& path, const juce::Array<juce::File>& folders,
                              const plugintrust::Check& check);

/** The state block as the framework's own size-prefixed text; empty when it does not decode or is too large. */
juce::MemoryBlock decodeState (const juce::String& text);
} // namespace fxslots

} // namespace velmora::processor
