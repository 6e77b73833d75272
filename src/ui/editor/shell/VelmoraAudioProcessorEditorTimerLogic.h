#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::engine
{
class ThemeManager;
} // namespace velmora::engine

namespace velmora::ui
{

/** The decisions of the editor's timer that need no window: its rate, its tick counters, the shared
    theme file, the voice warnings, the status line text and the pop-up menu colours. The editor's
    timerCallback feeds them what it reads each tick and acts on their answers.
*/
namespace editortimer
{
//==============================================================================
constexpr int slowRateHz = 30;
constexpr int fastRateHz = 60;

/** How far the running interval may be from the wanted one before the timer is restarted. */
constexpr int restartToleranceMs = 5;

/** The period juce::Timer::startTimerHz uses for a rate. */
constexpr int periodForRate (int hz) noexcept { return 1000 / hz; }

/** 60 Hz while the Piano Roll page shows and playback runs or a mouse button is held over the roll;
    30 Hz otherwise.
*/
int chooseRateHz (bool rollPageShowing, bool playing, bool mouseDownOverRoll) noexcept;

/** The rate to restart the timer at, or 0 when the running interval is within the tolerance of the
    wanted rate's period.
*/
int rateToRestartAt (int currentIntervalMs, int wantedHz) noexcept;

//==============================================================================
/** Counts ticks and fires on the tick that reaches its period, then starts again at 0. */
class TickCounter
{
public:
    explicit constexpr TickCounter (int periodTicks) noexcept
        : period (periodTicks)
    {
    }

    bool advance() noexcept
    {
        if (++count < period)
            return false;

        count = 0;
        return true;
    }

private:
    int period;
    int count = 0;
};

/** Due on its first query, then whenever intervalMs or more have passed since it was last due. A clock
    that went backwards makes it due at once, so a changed system time never silences it.
*/
class IntervalGate
{
public:
    explicit constexpr IntervalGate (juce::int64 intervalMilliseconds) noexcept
        : intervalMs (intervalMilliseconds)
    {
    }

    bool isDue (juce::int64 nowMs) noexcept
    {
        if (started && nowMs >= stampMs && nowMs - stampMs < intervalMs)
            return false;

        started = true;
        stampMs = nowMs;
        return true;
    }

private:
    juce::int64 intervalMs;
    juce::int64 stampMs = 0;
    bool started = false;
};

//==============================================================================
/** The theme file that every instance of the process and of other processes shares ("current-theme.xml"
    in the settings folder). One poll either adopts a theme that another instance wrote or publishes this
    instance's own theme when it changed; a theme written here is never read back as a change.
*/
class SharedThemeFile
{
public:
    struct Outcome
    {
        bool loaded = false; ///< the file's theme was applied
        bool published = false; ///< this instance's theme was written to the file
        std::uint32_t oldAccent = 0, oldPanel = 0; ///< the colours before a load
    };

    Outcome poll (ThemeManager& themes, const juce::File& file);

private:
    juce::Time lastModified;
    juce::String lastText;
};

//==============================================================================
/** The polyphony and stuck-note warnings; one set of counters serves the whole process. */
struct VoiceWarnings
{
    static constexpr int polyphonyLimit = 15;
    static constexpr int polyphonyCooldownTicks = 180;
    static constexpr int stuckTickLimit = 90;
    static constexpr int stuckCooldownTicks = 300;

    /** One tick; true when the polyphony warning is to be shown. */
    bool polyphonyTick (int soundingVoices) noexcept;

    /** One tick; true when the stuck-note warning is to be shown. */
    bool stuckNoteTick (int soundingVoices, bool playing, int heldInputNotes) noexcept;

    int polyphonyCooldown = 0;
    int stuckCooldown = 0;
    int stuckTicks = 0;
};

//==============================================================================
/** What the status line shows this tick, in order of precedence. */
struct StatusLineInputs
{
    bool overlayCoversRoll = false;
    bool soundPage = false;
    bool rackPage = false; ///< the rack page shows on the Sound page: its timed message is the line there
    bool playing = false;
    bool showChordReadout = false;
    bool playheadChordChanged = false;
    juce::String hoverHint;
    juce::String chordReadout;
    juce::String rollStatus;
    juce::String statusMessage; ///< the timed message alone, without the roll's hints
};

/** The chord shown at the playhead during playback, refreshed at most every few ticks. */
struct ChordCache
{
    static constexpr int refreshTicks = 6;

    juce::String chord;
    int age = 0;
    int countdown = refreshTicks;
    bool edgeCrossed = false; ///< the playhead passed a note edge since the last refresh
};

struct StatusLineText
{
    juce::String text;
    bool chordPrefix = false; ///< the line starts with the eighth-notes mark

    bool operator== (const StatusLineText& other) const noexcept
    {
        return text == other.text && chordPrefix == other.chordPrefix;
    }
};

/** The eighth-notes mark that starts a chord on the status line. */
juce::String chordMark();

/** Chooses the status line; playheadChord is asked only when the cache refreshes. */
StatusLineText chooseStatusLine (const StatusLineInputs& in, ChordCache& cache,
                                 const std::function<juce::String()>& playheadChord);

//==============================================================================
/** The name of the first child above `view` (in z-order) that is visible, at least 5 % opaque and covers
    at least 90 % of the parent's area: its component name, or its class name when it has none. Empty when
    nothing covers the parent.
*/
juce::String findCoverName (const juce::Component& parent, const juce::Component& view);

//==============================================================================
/** The five pop-up menu colours for the current theme: background, text, highlighted background,
    highlighted text and header text.
*/
std::array<std::uint32_t, 5> popupMenuColours (const ThemeManager& themes);
} // namespace editortimer

} // namespace velmora::ui
