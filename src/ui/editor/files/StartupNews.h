#pragma once

#include "ui/lessons/news/UpdateBanner.h"

#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::engine
{
class NewsFeed;
} // namespace velmora::engine

namespace velmora::ui
{

class VelmoraAudioProcessorEditor;
class WhatsNewDialog;

/**
    The window's news at start-up and on request: the update banner, the feed's one fetch per process, the What's
    New dialog (opened by itself once per window for a new version or unseen news, or from File > Help) and the
    lesson start for a new user. The editor's timer calls timerTick on every tick:

    - the banner shows (and the window is laid out again) once the update status reports a newer release;
    - the feed starts fetching (only the process' first call does anything);
    - from 1400 ms after the window was built, while nothing covers it and "showWhatsNewOnStartup" is on, the
      What's New check: on the very first launch the running version is only recorded as seen; later a running
      version other than "lastSeenWhatsNewVersion", or unseen news, opens the dialog (on News when there are
      unseen news), once; otherwise the check repeats, so news that arrive later still open it;
    - then, from 1400 ms and while no What's New dialog shows, the roll's pending start-up prompt (once per
      process): the lesson welcome card while "tutorialSeen" is off, else the Quick Start card.

    The dialog is a child over the whole window, owned here, and goes after the message that closed it. The
    running version is the build's (getBuildVersion). Message thread only.
*/
class StartupNews
{
public:
    static constexpr int startupDelayMs = 1400;

    /** Records the window's start time (its services' clock) and adds the hidden banner to the window. */
    explicit StartupNews (VelmoraAudioProcessorEditor& editor);
    ~StartupNews();

    /** One tick of the window's timer (see above). */
    void timerTick();

    /** Opens What's New over the whole window with the keyboard focus; nothing while one is open. It starts on
        News when preferNews is set and there are news, else on Release Notes.
    */
    void showWhatsNew (bool preferNews);
    /** Takes an open dialog off the window (it is deleted after the current message). */
    void closeWhatsNew();

    /** True while a What's New dialog is open. */
    bool isWhatsNewShowing() const noexcept { return whatsNewDialog != nullptr; }
    WhatsNewDialog* getWhatsNewDialog() const noexcept { return whatsNewDialog.get(); }

    UpdateBanner& getBanner() noexcept { return banner; }
    /** The banner's height and the gap under it for the room left below the header (0, 0 while it is hidden). */
    std::pair<int, int> getBannerHeightAndGap (int remainingHeight) const;

    bool isWhatsNewChecked() const noexcept { return whatsNewChecked; } ///< the start-up decision is made
    bool isLessonStartHandled() const noexcept { return lessonHandled; } ///< this window offered its prompt
    juce::int64 getStartTime() const noexcept { return startMs; }

    /** The feed the window reads (the process-wide one unless a test gives its own, which must outlive this). */
    void useFeed (engine::NewsFeed& feedToUse) noexcept { feed = &feedToUse; }
    engine::NewsFeed& getFeed() const noexcept { return *feed; }

    /** The running version the window compares and records (the build's). */
    static juce::String getRunningVersion();

private:
    juce::int64 now() const;
    void checkWhatsNewAtStartup();
    void startLessonWhenDue();

    VelmoraAudioProcessorEditor& editor;
    engine::NewsFeed* feed;
    UpdateBanner banner;
    std::unique_ptr<WhatsNewDialog> whatsNewDialog;
    juce::int64 startMs = 0;
    bool whatsNewChecked = false;
    bool lessonHandled = false;

    JUCE_DECLARE_NON_COPYABLE (StartupNews)
};

} // namespace velmora::ui
