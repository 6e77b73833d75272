/*
 * Builds the playlist's context menus as plain models, shows them asynchronously and applies the
 * chosen item. Each build function and its result handler share item numbers, so the two must be
 * changed together. Handlers receive ids, not pointers, and look the objects up again because the
 * arrangement can change while a menu is open. Edits to the arrangement are bracketed by
 * takeEditSnapshot and commitEditSnapshot, with the callbacks that tell the rest of the program
 * after the commit, except for opening a pattern, which can happen inside the bracket.
 */
#include "ui/playlist/PlaylistView.h"

#include "model/arrangement/ArrangementClipOperations.h"
#include "model/arrangement/TriggerBake.h"
#include "model/notes/sequence/NoteEdits.h"
#include "ui/playlist/PlaylistSource.h"

#include <algorithm>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// These ranges share one number space with the small fixed ids in the clip menu. 0 stays free,
// since JUCE reports it when a menu is dismissed.
constexpr int channelFirst = 3000, channelLast = 3015;
// A state's item number is this base plus the state id, so the base itself means state 0, the one
// that follows the pattern.
constexpr int stateBase = 1000;
// The palette has eight entries, so 201 to 208 map to indices 0 to 7, and 200 stands for no colour
// of the clip's own.
constexpr int colourPattern = 200, colourFirst = 201, colourLast = 208;

int countClipsOfPattern (const Arrangement& arrangement, int patternId)
{
    int count = 0;

    for (const auto& track : arrangement.tracks)
        for (const auto& clip : track.clips)
            count += clip.patternId == patternId ? 1 : 0;

    return count;
}

/** The entries of a built PopupMenu, for the submenus other parts build as menus. */
std::vector<PlaylistMenuEntry> entriesOf (const juce::PopupMenu& menu)
{
    std::vector<PlaylistMenuEntry> entries;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        PlaylistMenuEntry entry;
        entry.id = item.itemID;
        entry.label = item.text;
        entry.enabled = item.isEnabled;
        entry.ticked = item.isTicked;
        entry.swatch = item.colour;

        if (item.subMenu != nullptr)
        {
            // A parent entry only opens its submenu, so it gets the number that the handlers
            // ignore.
            entry.id = 0;
            entry.subItems = entriesOf (*item.subMenu);
        }

        entries.push_back (std::move (entry));
    }

    return entries;
}

// Goes through a real PopupMenu because addPatternChannelMenu fills one, and then moves its
// entries over, so both the pattern and clip menus gain the same channel items.
void addChannelSubMenu (PlaylistMenuModel& model, const Arrangement* arrangement, int patternId)
{
    juce::PopupMenu menu;
    addPatternChannelMenu (menu, arrangement, patternId);

    for (auto& entry : entriesOf (menu))
        model.entries.push_back (std::move (entry));
}

void showAsync (const PlaylistMenuModel& model, juce::Component* target, juce::Point<int> position,
                std::function<void (int)> handler)
{
    auto options = juce::PopupMenu::Options();

    // The position is local to the target and has to become a screen position. When the target is
    // not showing, the default options are kept and JUCE places the menu itself.
    if (target != nullptr && target->isShowing())
        options = options.withTargetScreenArea (
            juce::Rectangle<int> (1, 1).withPosition (target->localPointToGlobal (position)));

    model.toPopupMenu().showMenuAsync (options, std::move (handler));
}
} // namespace

//==============================================================================
PlaylistMenuModel PlaylistView::buildNewPatternMenu() const
{
    PlaylistMenuModel model;
    model.item (1, "New Pattern");
    model.item (2, "New Trigger Pattern");
    return model;
}

// Item numbers follow the handler, not the display order: Delete is 3 although it comes last.
PlaylistMenuModel PlaylistView::buildPatternMenu (int patternId) const
{
    PlaylistMenuModel model;
    const auto* arrangement = getArrangement();
    const auto* pattern = arrangement != nullptr ? arrangement->findPattern (patternId) : nullptr;

    model.item (1, "Open in Roll");
    model.item (2, "Duplicate");
    model.item (4, "Rename...");
    addChannelSubMenu (model, arrangement, patternId);
    model.separator();

    // The same conditions are tested again in deletePattern, so a Delete enabled here can still be
    // refused if the arrangement changed meanwhile.
    if (pattern != nullptr && arrangement->patterns.size() >= 2)
    {
        // The count goes into the label to warn that clips vanish too: three clips give "Delete
        // (and its 3 clips)".
        const int clips = countClipsOfPattern (*arrangement, patternId);

        if (! pattern->ownsSequence())
            model.item (3, "Delete  (the scrivet's first pattern stays)", false);
        else if (clips == 0)
            model.item (3, "Delete");
        else
            model.item (3, "Delete  (and its " + juce::String (clips) + (clips == 1 ? " clip)" : " clips)"));
    }
    else
    {
        model.item (3, "Delete  (the only pattern)", false);
    }

    return model;
}

PlaylistMenuModel PlaylistView::buildClipMenu (int clipId) const
{
    PlaylistMenuModel model;
    const auto* arrangement = getArrangement();
    const auto* clip = arrangement != nullptr ? clipops::findClip (*arrangement, clipId) : nullptr;

    // The empty model tells the caller that there is no such clip; clipMenuResult makes the same
    // test.
    if (clip == nullptr)
        return model;

    model.item (7, "Play this pattern from here");
    model.item (1, "Open in Roll");
    model.item (2, "Duplicate");
    // With a single clip on the pattern there is nothing to separate it from, so the item is
    // disabled.
    model.item (3, "Make Unique", countClipsOfPattern (*arrangement, clip->patternId) > 1);
    model.item (4, clip->muted ? "Unmute" : "Mute");
    // Any count other than 1 is ticked as looping, matching the toggle in clipMenuResult.
    model.item (8, "Loop (repeat across its length)", true, clip->loopCount != 1);

    // Baking needs the trigger settings that this callback supplies; without it bakeTriggerClip
    // would return -1, so the item is greyed out.
    if (clip->kind == PlaylistClip::triggerClip)
        model.item (9, "Bake to notes", (bool) callbacks.fillTriggerConfig);

    PlaylistMenuEntry colours;
    colours.label = "Colour";
    {
        PlaylistMenuModel sub;
        sub.item (colourPattern, "Pattern colour", true, clip->colour == 0);

        for (int i = 0; i < 8; ++i)
        {
            const auto argb = playlistClipPalette[i].argb;
            // The clip's colour is cast to unsigned before comparing, since an opaque ARGB value
            // stored through an int is negative.
            sub.item (colourFirst + i, playlistClipPalette[i].name, true, (juce::uint32) clip->colour == argb).swatch =
                juce::Colour (argb);
        }

        colours.subItems = std::move (sub.entries);
    }
    model.entries.push_back (std::move (colours));

    model.item (6, "Rename...");
    addChannelSubMenu (model, arrangement, clip->patternId);

    PlaylistMenuEntry states;
    states.label = "Plays State";
    {
        PlaylistMenuModel sub;
        sub.item (stateBase, "Current (follows the pattern)", true, clip->state == 0);
        const auto* pattern = arrangement->findPattern (clip->patternId);

        // A pattern that is missing or has no sequence leaves only the "Current" item in the
        // submenu.
        if (pattern != nullptr && pattern->sequence != nullptr)
            if (const auto list = pattern->sequence->getNamedStates().list)
                for (const auto& state : *list)
                    sub.item (stateBase + state.id, state.name, true, clip->state == state.id);

        states.subItems = std::move (sub.entries);
    }
    model.entries.push_back (std::move (states));

    model.separator();
    model.item (5, "Delete");
    return model;
}

//==============================================================================
void PlaylistView::showNewPatternMenu (juce::Point<int> position)
{
    // The menu returns at once and its result arrives later, when this view may already be
    // deleted; the SafePointer is then null and the choice is dropped.
    juce::Component::SafePointer<PlaylistView> safe (this);
    showAsync (buildNewPatternMenu(), this, position,
               [safe] (int result)
               {
                   if (safe != nullptr)
                       safe->newPatternMenuResult (result);
               });
}

void PlaylistView::showPatternMenu (int patternId, juce::Point<int> position)
{
    juce::Component::SafePointer<PlaylistView> safe (this);
    showAsync (buildPatternMenu (patternId), this, position,
               [safe, patternId] (int result)
               {
                   if (safe != nullptr)
                       safe->patternMenuResult (patternId, result);
               });
}

// The beat of the press is captured when the menu opens, because by the time an item is chosen the
// mouse has moved onto the menu.
void PlaylistView::showClipMenu (int clipId, double pressBeat)
{
    juce::Component::SafePointer<PlaylistView> safe (this);
    showAsync (buildClipMenu (clipId), this, getMouseXYRelative(),
               [safe, clipId, pressBeat] (int result)
               {
                   if (safe != nullptr)
                       safe->clipMenuResult (clipId, pressBeat, result);
               });
}

//==============================================================================
void PlaylistView::newPatternMenuResult (int result)
{
    auto* arrangement = getArrangement();

    if (arrangement == nullptr || (result != 1 && result != 2))
        return;

    takeEditSnapshot();
    auto& pattern = arrangement->addPattern (result == 2 ? "Triggers" : "", 4.0);
    pattern.isTrigger = result == 2;
    // The id is copied out so that the callback below does not depend on the reference staying
    // valid.
    const int id = pattern.id;
    arrangement->changed = true;
    commitEditSnapshot();

    // Opened after the commit, so the new pattern is already part of the finished edit when the
    // callback runs.
    if (callbacks.onOpenPattern)
        callbacks.onOpenPattern (id);

    notifyStructureChanged();
    repaint();
}

void PlaylistView::patternMenuResult (int patternId, int result)
{
    auto* arrangement = getArrangement();

    if (result == 0 || arrangement == nullptr || arrangement->findPattern (patternId) == nullptr)
        return;

    // Renaming only opens the text editor here; the name changes later, so no snapshot is taken
    // for it.
    if (result == 4)
    {
        beginRename (patternId);
        return;
    }

    takeEditSnapshot();

    if (result == 1)
    {
        if (callbacks.onOpenPattern)
            callbacks.onOpenPattern (patternId);
    }
    else if (result == 2)
    {
        const auto& pattern = *arrangement->findPattern (patternId);
        const int copyId = arrangement->duplicatePattern (pattern, pattern.name + " copy").id;
        arrangement->changed = true;

        if (callbacks.onOpenPattern)
            callbacks.onOpenPattern (copyId);
    }
    else if (result == 3)
    {
        // Runs inside the snapshot taken above, because deletePattern takes none of its own. A
        // refusal returns false and is not reported.
        deletePattern (patternId);
    }
    else if (result >= channelFirst && result <= channelLast)
    {
        // The offset from the first channel item is the channel index: item 3005 sets channel 5,
        // counted from 0.
        clipops::setPatternChannel (*arrangement, patternId, result - channelFirst);
        arrangement->changed = true;
    }

    commitEditSnapshot();
    notifyStructureChanged();
    repaint();
}

// Rename, play and bake return early, as they either change nothing here or take their own
// snapshot. The rest share the snapshot and notification at the end.
void PlaylistView::clipMenuResult (int clipId, double pressBeat, int result)
{
    auto* arrangement = getArrangement();
    auto* clip = arrangement != nullptr ? clipops::findClip (*arrangement, clipId) : nullptr;

    if (result == 0 || clip == nullptr)
        return;

    if (result == 6)
    {
        beginClipRename (clipId);
        return;
    }

    if (result == 7)
    {
        if (callbacks.onPlayPatternFrom)
        {
            // The press is clamped into the clip. For a clip at beat 8 with length 4 and pattern
            // offset 1, a press at beat 10 gives o = 2 and pattern beat 3, and the pattern's own
            // start lies at beat 7.
            const double o = juce::jlimit (0.0, clip->length, pressBeat - clip->start);
            double patternBeat = clip->patternOffset + o;

            // The plain sum is only a fallback: when the pattern can map the arrangement beat
            // itself, its answer wins.
            if (auto* pattern = arrangement->findPattern (clip->patternId))
                if (const auto at = pattern->patternBeatAt (*clip, clip->start + o))
                    patternBeat = *at;

            callbacks.onPlayPatternFrom (clip->patternId, clip->start - clip->patternOffset, patternBeat);
        }

        return;
    }

    // Handled before the shared snapshot because bakeTriggerClip opens and commits one itself.
    if (result == 9)
    {
        if (bakeTriggerClip (clipId) >= 0)
        {
            juce::Component::SafePointer<PlaylistView> safe (this);
            // The structure callback is posted to the message queue, so it runs after this handler
            // has finished with the view. The SafePointer covers the view being deleted in
            // between.
            juce::MessageManager::callAsync (
                [safe]
                {
                    if (safe != nullptr)
                        safe->notifyStructureChanged();
                });
        }

        notifyChanged();
        repaint();
        return;
    }

    takeEditSnapshot();
    clip = clipops::findClip (*arrangement, clipId); // the snapshot may have made rows concrete

    if (result == 1)
    {
        if (callbacks.onOpenPattern)
            callbacks.onOpenPattern (clip->patternId);
    }
    else if (result == 2)
    {
        for (auto& track : arrangement->tracks)
        {
            const auto it = std::find_if (track.clips.begin(), track.clips.end(),
                                          [clipId] (const PlaylistClip& c) { return c.id == clipId; });

            if (it == track.clips.end())
                continue;

            // Copied by value, since adding a clip to the same track can move its clips and
            // invalidate the iterator.
            const auto original = *it;
            auto& copy =
                arrangement->addClip (track, original.patternId, original.start + original.length, original.length);
            const int copyId = copy.id;
            // The whole clip is copied to carry over colour, state, mute and the rest, and then
            // the new id and start are put back. A clip at beat 4 with length 4 gets its copy at
            // beat 8.
            copy = original;
            copy.id = copyId;
            copy.start = original.start + original.length;
            parts.selection.setPrimaryClipId (copyId);
            break;
        }
    }
    else if (result == 3)
    {
        if (const auto* pattern = arrangement->findPattern (clip->patternId))
        {
            const int copyId = arrangement->duplicatePattern (*pattern, pattern->name + " copy").id;
            // Only this clip is pointed at the new pattern; other clips keep the old one. The clip
            // is looked up afresh after the arrangement has been changed.
            clipops::findClip (*arrangement, clipId)->patternId = copyId;

            if (callbacks.onOpenPattern)
                callbacks.onOpenPattern (copyId);
        }
    }
    else if (result == 4)
    {
        clip->muted = ! clip->muted;
    }
    else if (result == 5)
    {
        // The ghosts are spawned before the erase because they are made from the clip's hit area
        // and source data, which must still describe it.
        if (parts.source != nullptr)
            parts.clipEditor.getGhosts().spawn (
                { clipId }, parts.clipHitList, *parts.source,
                [this] (const PlaylistClipInfo& c) { return colourOfClip (c); }, PlaylistDeleteGhosts::isAnimationOn());

        clipops::eraseClip (*arrangement, clipId);
        // The erased id is taken out of the selection while the other selected clips stay
        // selected. The primary clip is reset, so nothing refers to the removed clip.
        auto ids = parts.selection.getSelectedIds();
        ids.erase (clipId);
        parts.selection.selectAll (std::move (ids));
        parts.selection.setPrimaryClipId (-1);
    }
    else if (result == 8)
    {
        // Turning looping off always gives 1 and turning it on gives 0, so a clip with a count of
        // 3 goes to 1 and then to 0, not back to 3.
        clip->loopCount = clip->loopCount != 1 ? 1 : 0;
    }
    else if (result >= colourPattern && result <= colourLast)
    {
        const int colour = result == colourPattern ? 0 : (int) playlistClipPalette[result - colourFirst].argb;
        // The colour goes to the set that operatedSet derives from the selection, and the clicked
        // clip is inserted so that it is coloured even when it is not in that set.
        auto ids = clipops::operatedSet (parts.selection.getSelectedIds(), parts.selection.getPrimaryClipId());
        ids.insert (clipId);

        for (const int id : ids)
            if (auto* c = clipops::findClip (*arrangement, id))
                c->colour = colour;
    }
    else if (result >= channelFirst && result <= channelLast)
    {
        // The channel belongs to the pattern, so this affects the clip's pattern and not just this
        // one clip.
        clipops::setPatternChannel (*arrangement, clip->patternId, result - channelFirst);
    }
    else if (result >= stateBase)
    {
        clip->state = result - stateBase;
    }

    arrangement->changed = true;
    commitEditSnapshot();
    notifyChanged();
    repaint();
}

//==============================================================================
bool PlaylistView::deletePattern (int patternId)
{
    auto* arrangement = getArrangement();
    auto* pattern = arrangement != nullptr ? arrangement->findPattern (patternId) : nullptr;

    if (pattern == nullptr || arrangement->patterns.size() < 2 || ! pattern->ownsSequence())
        return false;

    // The open pattern must be left before it is removed. The bound pattern is the first choice;
    // if that is the one being deleted, the first other pattern is used.
    if (openPatternId() == patternId)
    {
        const Pattern* other = arrangement->findBoundPattern();

        if (other == nullptr || other->id == patternId)
        {
            other = nullptr;

            for (const auto& p : arrangement->patterns)
                if (p->id != patternId)
                {
                    other = p.get();
                    break;
                }
        }

        if (other != nullptr && callbacks.onOpenPattern)
            callbacks.onOpenPattern (other->id);

        // Asked again because the callback may be unset or may not have switched. Giving up here
        // is still harmless to the clips, as nothing has been erased yet.
        if (openPatternId() == patternId)
            return false;
    }

    // Clips go before their pattern, so no clip is left with the id of a removed pattern.
    for (auto& track : arrangement->tracks)
        track.clips.erase (std::remove_if (track.clips.begin(), track.clips.end(),
                                           [patternId] (const PlaylistClip& c) { return c.patternId == patternId; }),
                           track.clips.end());

    parts.selection.clear();

    auto& patterns = arrangement->patterns;
    const auto it = std::find_if (patterns.begin(), patterns.end(),
                                  [patternId] (const std::unique_ptr<Pattern>& p) { return p->id == patternId; });
    // Ownership is moved out before the slot is erased, which keeps the pattern alive to be handed
    // to discardPattern instead of being destroyed by the erase.
    auto removed = std::move (*it);
    patterns.erase (it);
    arrangement->discardPattern (std::move (removed));

    // 0 stands for no armed pattern; otherwise the id of the removed pattern would stay armed.
    if (arrangement->armedPatternId == patternId)
        arrangement->armedPatternId = 0;

    arrangement->changed = true;
    return true;
}

// Returns the id of the baked clip, or a negative value when nothing was baked. Notifying is left
// to the caller.
int PlaylistView::bakeTriggerClip (int clipId)
{
    auto* arrangement = getArrangement();

    if (arrangement == nullptr || ! callbacks.fillTriggerConfig)
        return -1;

    takeEditSnapshot();
    // The full qualification is needed: inside the class the bare name would find this member
    // function and not the model's.
    const auto baked = ::velmora::model::bakeTriggerClip (*arrangement, clipId, callbacks.fillTriggerConfig);
    commitEditSnapshot();

    if (baked.clipId >= 0)
        parts.selection.selectAll ({ baked.clipId });

    // Shown whether or not the bake succeeded, so a failure that carries a text is reported as
    // well.
    if (callbacks.onShowToast && (baked.title.isNotEmpty() || baked.message.isNotEmpty()))
        callbacks.onShowToast (baked.title, baked.message);

    return baked.clipId;
}

} // namespace velmora::ui
