/*
 * Connects the tutorial overlay to the roll: install fills the overlay's callbacks, through which
 * it asks where things are, which note to point at, whether a step is done and what the settings
 * say. Most positions are worked out in the roll's coordinates and then shifted by offsetFor into
 * those of the overlay's parent. Lesson steps and controls are matched by plain string ids, in
 * anchorBounds for places and in isStepComplete for progress. The callbacks hold raw pointers to
 * these hooks, the roll and the overlay, so all three must outlive any call to them.
 */
#include "ui/roll/panels/RollLessonHooks.h"

#include "ui/lessons/LessonLanguages.h"
#include "ui/lessons/TutorialOverlay.h"
#include "ui/midi/MidiTriggerDialog.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/commands/KeyMap.h"
#include "ui/roll/document/RollRepeatSpan.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/drags/RollSelectionBoxes.h"
#include "ui/roll/pointer/RollHeaderStripPresses.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/view/RollSnapping.h"
#include "ui/roll/view/RollViewport.h"
#include "ui/tools/LFODialog.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "processor/plugin/sides/RollHost.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** A copy of the live note with that id in the store (taken under the store's mutex), or none. */
std::optional<NoteData> findLessonNote (const RollWorkingCopy& document, int id)
{
    auto* store = document.getStore();

    // Callers use a negative id for "no note", so it is turned away before the lock is taken.
    if (store == nullptr || id < 0)
        return std::nullopt;

    NoteSequence::ScopedLock lock (store->getMutex());

    // The copy is made before the lock is released, so the caller never holds a pointer into the
    // store. The cast selects the const lookup.
    if (const auto* note = static_cast<const NoteSequence*> (store)->findNoteLocked (id))
        return *note;

    return std::nullopt;
}

/** The rectangle when it has a width and a height, else the empty one. */
juce::Rectangle<float> drawnOrEmpty (juce::Rectangle<float> r) noexcept
{
    return r.getWidth() > 0.0f && r.getHeight() > 0.0f ? r : juce::Rectangle<float>();
}

/** The union of two rectangles, leaving out an empty one. */
juce::Rectangle<float> unionOfDrawn (juce::Rectangle<float> a, juce::Rectangle<float> b) noexcept
{
    a = drawnOrEmpty (a);
    b = drawnOrEmpty (b);
    return a.isEmpty() ? b : (b.isEmpty() ? a : a.getUnion (b));
}
} // namespace

// Apart from the fixed words for alt and cmd, the names come from the current bindings. The result
// is a snapshot, so a rebound key shows only in a newly built one.
LessonKeyNames lessonKeyNamesFor (const KeyMap& keys)
{
    const auto& selectMode = keys.getModifierMode ((int) KeyMap::ModifierBinding::highlightSelect);

    LessonKeyNames names;
    names.alt = upperCaseText ("Alt");
    names.cmd = upperCaseText ("Ctrl");
    names.erase = upperCaseText (keys.getKeyText (KeyMap::holdErase));
    names.point = upperCaseText (keys.getKeyText (KeyMap::toolPoint));
    names.quick = upperCaseText (keys.getKeyText (KeyMap::quickLFO));
    names.highlightSelect = upperCaseText (KeyMap::getModifierDisplayName (selectMode.modifier));
    names.freeTransform = upperCaseText (keys.getShortcutText (KeyMap::freeTransform));
    return names;
}

//==============================================================================
juce::Point<float> RollLessonHooks::offsetFor (const TutorialOverlay& overlay) const
{
    // The result is where the roll's top-left corner falls in the overlay's parent: a roll at (40,
    // 30) there gives (40, 30). It is zero when the overlay sits directly on the roll or has no
    // parent yet.
    auto* parent = overlay.getParentComponent();

    if (parent == nullptr || parent == &roll)
        return {};

    return parent->getLocalPoint (&roll, juce::Point<float>());
}

bool RollLessonHooks::isRollOnScreen() const
{
    if (! roll.isVisible())
        return false;

    // Inside a parent the whole chain above must be showing; without one, the roll needs a desktop
    // window of its own that is not minimised.
    if (auto* parent = roll.getParentComponent())
        return parent->isShowing();

    auto* peer = roll.getPeer();
    return peer != nullptr && ! peer->isMinimised();
}

//==============================================================================
juce::Rectangle<float> RollLessonHooks::anchorBounds (const TutorialOverlay& overlay, const juce::String& name) const
{
    const auto& view = ctx.viewport;
    auto& strip = router.getHeaderStripPresses();
    juce::Rectangle<float> r;
    // Separates a name handled here whose control is not up, which gives an empty rectangle, from
    // a name not handled here, which is passed on to the canvas.
    bool known = true;

    if (name == "dragout")
        r = canvas.lessonDragOutBounds();
    else if (name == "trigger")
        r = strip.areas.trigger;
    else if (name == "trigcfg")
        r = strip.areas.triggerSettings;
    else if (name == "trigkey" || name == "trigpat")
    {
        // The trigger window's first row (its key cell, its pattern button), while the window is docked on the roll
        if (auto* dialog = canvas.lessonTriggerDialog();
            dialog != nullptr && ! dialog->poppedOut && dialog->isVisible())
            r = roll.getLocalArea (dialog, dialog->getTutorialAnchor (name)).toFloat();
    }
    else if (name == "space")
        r = strip.areas.space;
    else if (name == "tlsource")
        r = unionOfDrawn (strip.areas.source[0], strip.areas.source[1]);
    else if (name == "stretchdrag")
    {
        // Free Transform's lattice comes first here (between its right-hand corners); else the selection frame's handle
        auto& boxes = router.getSelectionBoxes();
        std::array<double, 4> box {};
        juce::Point<float> latticeEdge;

        if (canvas.lessonFreeTransformRightEdge (latticeEdge))
        {
            r = juce::Rectangle<float> (12.0f, 12.0f).withCentre (latticeEdge);
        }
        else if (boxes.wantsNoteBox() && boxes.getSelectedNotesBox (box))
        {
            // box[2] and box[3] are the lowest and highest pitch and box[1] the right-hand beat.
            // pitchToY gives a row's top, hence the extra row height: with 10 px rows, a top of
            // 100 and the lowest row at 140, the span is 100 to 150 and the handle is centred at
            // 125.
            const auto top = view.pitchToY (box[3]);
            const auto bottom = view.pitchToY (box[2]) + view.getRowHeight();
            r = juce::Rectangle<float> (12.0f, 12.0f).withCentre ({ view.beatToX (box[1]), (top + bottom) * 0.5f });
        }
    }
    else if (name == "trigzone")
    {
        // Covers the first bar in an 18 px strip inside the header: with a header 60 high it runs
        // from 38 to 56, stopping 4 short of the notes.
        const auto barEnd = ctx.snapping.getBeatsPerBar();
        const auto left = view.beatToX (0.0);
        r = { left, (float) view.getHeaderHeight() - 22.0f, view.beatToX (barEnd) - left, 18.0f };
    }
    else if (name == "repeatspan" || name == "repeat")
    {
        auto& span = router.getRepeatSpan();
        r = name == "repeat" ? span.repeatSpanDuplicateRect
                             : unionOfDrawn (span.repeatSpanStartHandleRect, span.repeatSpanEndHandleRect);
    }
    else if (name == "lfoapply")
    {
        if (auto* dialog = canvas.lessonLfoWindow(); dialog != nullptr && dialog->isVisible())
            r = (dialog->getApplyButtonBounds() + dialog->getPosition()).toFloat();
    }
    else
        known = false;

    if (! known)
    {
        // The canvas's rectangle is returned as it is, without the offset or the on-screen test
        // below.
        return canvas.lessonEditorAnchorBounds (name).toFloat();
    }

    // Tested before the offset is added, so an undrawn control yields a plain empty rectangle
    // instead of one that carries a position.
    if (! isRollOnScreen() || r.getWidth() <= 0.0f || r.getHeight() <= 0.0f)
        return {};

    return r + offsetFor (overlay);
}

bool RollLessonHooks::isStepComplete (const juce::String& id) const
{
    // This step and "placeclip" need no host, so they are decided before the host check that would
    // refuse them. Ids not named in this method give false.
    if (id == "bendrange")
        return bendRangeDone != nullptr && bendRangeDone();

    if (id == "placeclip")
    {
        const auto& source = router.getHeaderStripPresses().areas.source;
        const auto chips = unionOfDrawn (source[0], source[1]);
        // Counts as done once at least one source chip has been laid out with a real size while
        // the roll is showing.
        return roll.isShowing() && chips.getWidth() > 0.0f && chips.getHeight() > 0.0f;
    }

    auto* host = ctx.rollHost;

    if (host == nullptr || ! (id == "trigkey" || id == "trigpat" || id == "trigzone" || id == "trigplay"))
        return false;

    if (id == "trigplay")
        return host->triggers().getSoundingTriggerCueCount() > 0;

    const auto cues = host->triggers().copyTriggerCues();
    // One matching cue is enough, whichever it is; the test runs on a copy of the cues.
    return std::any_of (cues.begin(), cues.end(),
                        [&id] (const TriggerCue& cue)
                        {
                            if (id == "trigkey")
                                return ! cue.anyKey;

                            if (id == "trigpat")
                                return cue.pat > 0;

                            // "trigzone": a region of its own, or a key of its own
                            const auto length = cue.endBeat >= 0.0 ? cue.endBeat - cue.beat : cue.loopDur;
                            // A negative endBeat means no end is set, and loopDur is used instead.
                            // Beat 4 to 8 gives 4 and passes; endBeat -1 with loopDur 0 gives 0
                            // and passes only if the cue has its own key.
                            return length > 1.0e-6 || ! cue.anyKey;
                        });
}

// Works through the overlay's own beatToX and pitchToY, which already include the offset, so none
// is added here. It gives an empty rectangle without a focus note, an LFO on it or those two
// callbacks.
juce::Rectangle<float> RollLessonHooks::vibratoRegionBounds (const TutorialOverlay& overlay) const
{
    const auto note = overlay.getFocusNote != nullptr ? overlay.getFocusNote() : std::optional<NoteData>();

    if (! note.has_value() || note->lfos.empty() || overlay.beatToX == nullptr || overlay.pitchToY == nullptr)
        return {};

    const auto edit = canvas.lessonPitchLfoEditIndex();
    // The clamp makes an index of -1 pick the first LFO and one past the end the last; the list
    // was found non-empty above.
    const auto& lfo = note->lfos[(size_t) juce::jlimit (0, (int) note->lfos.size() - 1, edit)];
    // t0 and t1 are fractions of the note's length, p0 and p1 offsets from its pitch. A note at
    // beat 4, 2 long, with t0 = 0.5 starts the region at beat 5; pitch 60 with zero offsets and
    // depth 0.5 spans 59.5 to 60.5.
    const auto left = overlay.beatToX (note->start + lfo.t0 * note->length);
    const auto right = overlay.beatToX (note->start + lfo.t1 * note->length);
    const auto centre = (double) note->pitch + (lfo.p0 + lfo.p1) * 0.5;
    const auto top = overlay.pitchToY (centre + std::abs (lfo.depth));
    const auto bottom = overlay.pitchToY (centre - std::abs (lfo.depth));
    // Sorting the edges keeps width and height from going negative when t0 is after t1 or the y
    // axis runs against pitch.
    return juce::Rectangle<float>::leftTopRightBottom (juce::jmin (left, right), juce::jmin (top, bottom),
                                                       juce::jmax (left, right), juce::jmax (top, bottom));
}

juce::Rectangle<float> RollLessonHooks::domeButtonBounds (const TutorialOverlay& overlay) const
{
    auto* dialog = canvas.lessonLfoWindow();

    if (dialog == nullptr || ! dialog->isShowing())
        return {};

    // The index depends on the order of the shape buttons, so reordering them moves the highlight
    // to another shape.
    auto& dome = dialog->getControls().shapeButtons.at ((size_t) 5); // Sine, Triangle, Saw, Square, Pluck, Dome, ...

    if (! dome.isShowing())
        return {};

    // Converted straight into the overlay's own coordinates, so offsetFor is not involved.
    return overlay.getLocalArea (&dome, dome.getLocalBounds()).toFloat();
}

juce::Rectangle<float> RollLessonHooks::keepOutBounds (const TutorialOverlay& overlay) const
{
    // An open LFO window takes precedence; the bend range control is the area to avoid only when
    // that window is not visible.
    if (auto* dialog = canvas.lessonLfoWindow(); dialog != nullptr && dialog->isVisible())
        return overlay.getLocalArea (dialog, dialog->getLocalBounds()).toFloat();

    return canvas.lessonBendRangeAnchorBounds().toFloat();
}

bool RollLessonHooks::isBlocked() const
{
    auto& strip = router.getHeaderStripPresses();
    return strip.helpPanelOpen || canvas.lessonRollCardOpen() || canvas.lessonEditorDialogOpen();
}

//==============================================================================
void RollLessonHooks::install (TutorialOverlay& overlay)
{
    // The lambdas read through these pointers on each call, so scrolling, zooming and resizing
    // take effect without installing again.
    auto* self = this;
    auto* component = &roll;
    auto* o = &overlay;

    overlay.beatToX = [self, o] (double beat) { return self->ctx.viewport.beatToX (beat) + self->offsetFor (*o).x; };

    overlay.pitchToY = [self, o] (double pitch)
    {
        const auto& view = self->ctx.viewport;
        // Half a row is added to aim at the middle of the note's row instead of its top edge;
        // yToPitch below takes the same half row off again.
        return view.pitchToY (pitch) + view.getRowHeight() * 0.5f + self->offsetFor (*o).y;
    };

    overlay.getRowHeight = [self] { return self->ctx.viewport.getRowHeight(); };

    overlay.getNoteArea = [self, component, o]
    {
        const auto& view = self->ctx.viewport;
        const auto key = (float) view.getKeyWidth();
        const auto header = (float) view.getHeaderHeight();
        // The widths are floored at 0, since a roll narrower than its key column would otherwise
        // give a negative area.
        const juce::Rectangle<float> r { key, header, juce::jmax ((float) component->getWidth() - key, 0.0f),
                                         juce::jmax ((float) component->getHeight() - header, 0.0f) };
        return r + self->offsetFor (*o);
    };

    overlay.getFocusNote = [self]() -> std::optional<NoteData>
    {
        const auto& document = self->ctx.document;

        // The lesson's own note comes first. If it has been deleted, the first selected note that
        // still exists takes over, and with neither there is no focus.
        if (self->lessonNoteId >= 0)
            if (auto note = findLessonNote (document, self->lessonNoteId))
                return note;

        for (auto id : self->ctx.selection.getNoteIds())
            if (auto note = findLessonNote (document, id))
                return note;

        return std::nullopt;
    };

    overlay.getNewestNote = [self]() -> std::optional<NoteData>
    {
        const auto& document = self->ctx.document;
        // The highest id counts as the newest. An empty list leaves -1, which findLessonNote
        // answers with none; otherwise the note is read again from the store, so one present only
        // in the working copy gives none as well.
        int newest = -1;

        for (const auto& n : document.notes)
            newest = juce::jmax (newest, n.id);

        return findLessonNote (document, newest);
    };

    overlay.isPointSelected = [self] { return ! self->ctx.selection.getPoints().empty(); };

    overlay.getViewCentrePitch = [self, component]
    {
        const auto& view = self->ctx.viewport;
        const auto header = (float) view.getHeaderHeight();
        // Slightly above the middle of the note area: a height of 500 with a header of 60 samples
        // y = 60 + 440 * 0.45 = 258.
        return view.yToPitch (header + ((float) component->getHeight() - header) * 0.45f);
    };

    overlay.getViewCentreBeat = [self, component]
    {
        const auto& view = self->ctx.viewport;
        const auto key = (float) view.getKeyWidth();
        return view.xToBeat (key + ((float) component->getWidth() - key) * 0.5f);
    };

    overlay.getVibratoRegionBounds = [self, o] { return self->vibratoRegionBounds (*o); };

    overlay.getDomeButtonBounds = [self, o] { return self->domeButtonBounds (*o); };

    overlay.getKeepOutBounds = [self, o] (float, float) { return self->keepOutBounds (*o); };

    overlay.xToBeat = [self, o] (float x) { return self->ctx.viewport.xToBeat (x - self->offsetFor (*o).x); };

    overlay.yToPitch = [self, o] (float y)
    {
        const auto& view = self->ctx.viewport;
        const auto rowH = view.getRowHeight();

        // Avoids dividing by a zero row height by answering for the top visible row: a scroll row
        // of 30 gives 97.
        if (rowH <= 0.0f)
            return 127.0 - (double) view.getScrollRow();

        // Undoes pitchToY step by step. With no offset, 20 px rows, a header of 60 and a scroll
        // row of 30, y = 110 gives (110 - 10 - 60) / 20 + 30 = row 32.
        const auto row = (double) ((y - self->offsetFor (*o).y - rowH * 0.5f - (float) view.getHeaderHeight()) / rowH)
                         + (double) view.getScrollRow();
        return view.rowPositionToPitch (row);
    };

    overlay.getControlBounds = [self, o] (const juce::String& stepId) { return self->anchorBounds (*o, stepId); };

    overlay.isStepAlreadySatisfied = [self] (const LessonStep& step)
    { return self->canvas.lessonEditorStepReached (step.id); };

    overlay.isStepAvailable = [self] (const LessonStep& step)
    {
        // Only the "space" step has a condition: it is offered while the host's transport is
        // running.
        if (step.id != "space")
            return true;

        auto* host = self->ctx.rollHost;
        return host != nullptr && host->transport().isRunningInHost();
    };

    overlay.isBlocked = [self] { return self->isBlocked(); };

    overlay.isStepComplete = [self] (const LessonStep& step) { return self->isStepComplete (step.id); };

    // The user's own drag on the roll keeps only the highlight: the card comes back when the press ends
    overlay.isBubbleHidden = [component]
    {
        // Both tests are needed: a press that has not moved keeps the card up, and it hides only
        // once the press becomes a drag.
        return component->isMouseButtonDown()
               && juce::Desktop::getInstance().getMainMouseSource().hasMovedSignificantlySincePressed();
    };

    overlay.onClosed = [component]
    {
        auto& settings = getAppSettings();

        // Written only the first time, so closing later lessons does not touch the setting.
        if (! settings.getBool ("tutorialSeen"))
            settings.setBool ("tutorialSeen", true);

        if (auto* top = component->getTopLevelComponent())
            top->repaint();
    };

    overlay.openQuickStart = [self] { self->canvas.lessonShowQuickStart(); };

    overlay.showLessonList = [o] { o->restartLesson(); };

    overlay.onLessonCompleted = [] (int lesson)
    {
        auto& settings = getAppSettings();

        if (! settings.isLessonDone (lesson))
            settings.setLessonDone (lesson, true);
    };

    overlay.isLightLook = [] { return getThemeManager().isLightTheme(); };

    overlay.setLightLook = [component] (bool light)
    {
        auto& themes = getThemeManager();

        if (light == themes.isLightTheme())
            return;

        // The switch goes by position, 1 for light and 0 for dark, so the theme list must keep
        // that order. With a single theme, asking for light changes nothing.
        if (const int index = light ? 1 : 0; themes.getNumThemes() > index)
            themes.setCurrentThemeIndex (index);

        if (auto* top = component->getTopLevelComponent())
            top->repaint();
    };

    overlay.getUiScalePercent = [] { return getAppSettings().scale().getUiScalePercent(); };

    overlay.setUiScalePercent = [self] (int percent) { self->canvas.lessonSetUiScalePercent (percent); };

    overlay.getLessonsDone = [] { return getAppSettings().getInt ("lessonsDone"); };

    // Built afresh on each request from the current key map, so a key rebound during a lesson is
    // named correctly the next time.
    overlay.getLessonKeyNames = [] { return lessonKeyNamesFor (getKeyBindingMap()); };
}

} // namespace velmora::ui
