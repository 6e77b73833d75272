/*
 * Decides what an editor's periodic tick should do: how fast to run, when to exchange theme state
 * with a shared file, when to warn about voices, and which text the status line shows. The
 * tick-based functions measure time in calls, so a change of timer rate stretches or shrinks their
 * delays. State between ticks lives in SharedThemeFile, VoiceWarnings and the caller's ChordCache;
 * the remaining functions depend only on their arguments and the objects passed in.
 */
#include "ui/editor/shell/VelmoraAudioProcessorEditorTimerLogic.h"

#include "engine/settings/ThemeManager.h"
#include "model/platform/SafeText.h"
#include "model/platform/SafeXml.h"

#include <cstdlib>
#include <typeinfo>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace editortimer
{
//==============================================================================
int chooseRateHz (bool rollPageShowing, bool playing, bool mouseDownOverRoll) noexcept
{
    // A hidden roll page gets the slow rate even during playback.
    return rollPageShowing && (playing || mouseDownOverRoll) ? fastRateHz : slowRateHz;
}

int rateToRestartAt (int currentIntervalMs, int wantedHz) noexcept
{
    // Zero means the running timer is near enough to the wanted period to be left alone.
    return std::abs (currentIntervalMs - periodForRate (wantedHz)) > restartToleranceMs ? wantedHz : 0;
}

//==============================================================================
SharedThemeFile::Outcome SharedThemeFile::poll (ThemeManager& themes, const juce::File& file)
{
    Outcome outcome;

    // A changed file is handled before local changes, and this branch returns on every path, so
    // one poll never both loads and publishes.
    if (file.existsAsFile() && file.getLastModificationTime() != lastModified)
    {
        // Recorded before the size and parse checks, so a rejected file is not read again until
        // its time changes.
        lastModified = file.getLastModificationTime();

        if (file.getSize() > ThemeManager::maxStateFileBytes)
            return outcome;

        auto xml = parseXmlSafely (loadTextFileStrictly (file, ThemeManager::maxStateFileBytes));

        if (xml != nullptr && xml->toString() != lastText)
        {
            // The old colours must be captured before readState replaces the state they come from.
            outcome.oldAccent = themes.getAccentColour();
            outcome.oldPanel = themes.getPanelColour();
            themes.readState (*xml);
            // Takes the text as the manager now reports it, not as the file spelled it; otherwise
            // a difference in form would look like a local edit and be written back.
            lastText = themes.getStateText();
            outcome.loaded = true;
        }

        return outcome;
    }

    auto text = themes.getStateText();

    if (text == lastText)
        return outcome;

    // The text is kept only once it is on disk, so a failed write is tried again at the next poll.
    juce::String error;

    if (themes.saveStateFile (file, error))
    {
        lastText = text;
        // Picks up the new file time so that the next poll does not take this write for an outside
        // change.
        lastModified = file.getLastModificationTime();
        outcome.published = true;
    }

    return outcome;
}

//==============================================================================
bool VoiceWarnings::polyphonyTick (int soundingVoices) noexcept
{
    if (polyphonyCooldown > 0)
        --polyphonyCooldown;

    // After a warning the next can come polyphonyCooldownTicks calls later at the earliest,
    // however often the limit is reached in between.
    if (soundingVoices < polyphonyLimit || polyphonyCooldown != 0)
        return false;

    polyphonyCooldown = polyphonyCooldownTicks;
    return true;
}

bool VoiceWarnings::stuckNoteTick (int soundingVoices, bool playing, int heldInputNotes) noexcept
{
    if (stuckCooldown > 0)
        --stuckCooldown;

    if (soundingVoices <= 0 || playing || heldInputNotes > 0)
    {
        stuckTicks = 0;
        return false;
    }

    // The increment comes first, so ticks count during the cooldown too. The first warning needs
    // stuckTickLimit + 1 unbroken ticks, and a note that keeps sounding warns again as soon as the
    // cooldown ends.
    if (++stuckTicks <= stuckTickLimit || stuckCooldown != 0)
        return false;

    stuckCooldown = stuckCooldownTicks;
    return true;
}

//==============================================================================
juce::String chordMark() { return juce::String::charToString ((juce::juce_wchar) 0x266b); }

// Returns the first text that applies, in order of priority; the flag is true when the text is a
// chord. The cache advances only when playback is reached, so a hover hint or an overlay freezes
// it.
StatusLineText chooseStatusLine (const StatusLineInputs& in, ChordCache& cache,
                                 const std::function<juce::String()>& playheadChord)
{
    if (in.overlayCoversRoll)
        return {};

    if (in.hoverHint.isNotEmpty())
        return { in.hoverHint, false };

    if (in.chordReadout.isNotEmpty())
        return { in.chordReadout, true };

    // The Sound page shows no roll hints; over the rack page the messages of its cards still need a line
    if (in.soundPage)
        return in.rackPage ? StatusLineText { in.statusMessage, false } : StatusLineText {};

    if (in.playing)
    {
        ++cache.age;

        if (in.showChordReadout)
        {
            --cache.countdown;
            // The edge is latched because it may arrive while the chord is still too young to be
            // replaced.
            cache.edgeCrossed = cache.edgeCrossed || in.playheadChordChanged;

            // With age reset to 0, a crossed edge can refresh on the third tick after a lookup;
            // without an edge the countdown forces one after refreshTicks.
            if ((cache.edgeCrossed && cache.age > 2) || cache.countdown <= 0)
            {
                cache.chord = playheadChord != nullptr ? playheadChord() : juce::String();
                cache.countdown = ChordCache::refreshTicks;
                cache.age = 0;
                cache.edgeCrossed = false;
            }

            if (cache.chord.isNotEmpty())
                return { cache.chord, true };
        }
    }

    return { in.rollStatus, false };
}

//==============================================================================
juce::String findCoverName (const juce::Component& parent, const juce::Component& view)
{
    const auto bounds = parent.getLocalBounds();
    const auto area = (double) bounds.getWidth() * (double) bounds.getHeight();

    if (area <= 0.0)
        return {};

    const auto& children = parent.getChildren();

    // JUCE draws later children in front, so the search starts just after the view. If view is not
    // a child, indexOf gives -1, i starts at 0 and the loop is skipped.
    for (int i = children.indexOf (const_cast<juce::Component*> (&view)) + 1; i > 0 && i < children.size(); ++i)
    {
        const auto* child = children.getUnchecked (i);

        if (! child->isVisible() || child->getAlpha() < 0.05f)
            continue;

        const auto covered = child->getBounds().getIntersection (bounds);

        // One child must cover the share alone, counting only its part inside the parent: in a
        // 1000 by 600 parent, 1000 by 550 qualifies and 1000 by 500 does not.
        if ((double) covered.getWidth() * (double) covered.getHeight() >= 0.9 * area)
            return child->getName().isNotEmpty() ? child->getName() : juce::String (typeid (*child).name());
    }

    return {};
}

//==============================================================================
std::array<std::uint32_t, 5> popupMenuColours (const ThemeManager& themes)
{
    // Both branches must keep the same slot order, since the array identifies colours by index
    // alone.
    if (themes.isLightTheme())
        return { 0xfff0f0f0u, 0xff111111u, 0xff333333u, 0xffffffffu, 0xff444444u };

    return { themes.getPanelColour(), themes.getTextColour(), themes.getAccentColour(), 0xffffffffu,
             themes.getSecondaryTextColour() };
}
} // namespace editortimer

} // namespace velmora::ui
