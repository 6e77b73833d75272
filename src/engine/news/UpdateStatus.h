#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <mutex>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** Whether a newer release of the program than the running one is known, with its version text and the address of
    its download page (both may be empty). One per process (getUpdateStatus); the news feed fills it when the
    release notes list a version newer than the running one, and the update banner and the download page read it.

    The flag is read without a lock from any thread; the two texts are read and written under the status' lock.
*/
class UpdateStatus
{
public:
    UpdateStatus() = default;

    /** True once a newer release has been reported; it stays set for the rest of the process. */
    bool isNewerReleaseAvailable() const noexcept { return newerRelease.load (std::memory_order_acquire); }

    /** The newer release's version text ("1.2.3"); empty while none is known. */
    juce::String getVersionText() const;

    /** The newer release's download page; empty when none was given (the built-in page is then used). */
    juce::String getDownloadAddress() const;

    /** Reports a newer release. An empty version text is ignored; a later report replaces the texts. */
    void setNewerRelease (const juce::String& versionText, const juce::String& downloadAddress = {});

    /** Forgets the report (tests only: the program never takes a reported release back). */
    void resetForTests();

private:
    std::atomic<bool> newerRelease { false };
    mutable std::mutex textLock;
    juce::String version;
    juce::String downloadAddress;

    JUCE_DECLARE_NON_COPYABLE (UpdateStatus)
};

/** The process-wide update status, created on first use (thread-safe). */
UpdateStatus& getUpdateStatus();

} // namespace velmora::engine
