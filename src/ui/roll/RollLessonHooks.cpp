/*
 * Connects the lesson overlay to the roll by filling the overlay's callbacks, through which it
 * asks for positions, notes and conditions and changes a few settings. Geometry starts in roll
 * coordinates and is shifted into those of the overlay's parent, since the overlay need not be a
 * child of the roll. Names that belong to the surrounding editor are passed on to the roll's host.
 * Nothing is cached: each callback reads the current state when it is called, so install has to
 * run before the overlay asks its first question.
 */
#include "ui/roll/RollLessonHooks.h"

#include "ui/lessons/LessonLanguages.h"
#include "ui/lessons/TutorialOverlay.h"
#include "ui/roll/KeyMap.h"
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/PianoRollEditorHost.h"
#include "ui/roll/RollComputerKeyboard.h"
#include "ui/roll/RollContext.h"
#include "ui/roll/RollDocument.h"
#include "ui/roll/RollDragOutButton.h"
#include "ui/roll/RollFreeTransform.h"
#include "ui/roll/RollHeaderStripPresses.h"
#include "ui/roll/RollPointerRouter.h"
#include "ui/roll/RollRepeatSpan.h"
#include "ui/roll/RollSelection.h"
#include "ui/roll/RollSelectionBoxes.h"
#include "ui/roll/RollSnapping.h"
#include "ui/roll/RollToolWindows.h"
#include "ui/roll/RollViewport.h"
#include "ui/tools/LFODialog.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "processor/plugin/RollHost.h"

#include <array>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The live note with that id in the store, or null (found under the store's mutex, read at once). */
const NoteData* findLessonNote (const RollDocument& document, int id)
{
    auto* store = document.getStore();

    // Callers pass -1 for "no note", so a negative id is answered without taking the lock.
    if (store == nullptr || id < 0)
        return nullptr;

    NoteSequence::ScopedLock lock (store->getMutex());
    return static_cast<const NoteSequence*> (store)->findNoteLocked (id);
}

/** The rectangle when it has a width and a height, else the empty one. */
juce::Rectangle<float> drawnOrEmpty (juce::Rectangle<float> r) noexcept
{
    return r.getWidth() > 0.0f && r.getHeight() > 0.0f ? r : juce::Rectangle<float>();
}

/** The union of two rectangles, leaving out an empty one. */
juce::Rectangle<float> unionOfDrawn (juce::Rectangle<float> a, juce::Rectangle<float> b) noexcept
{
    // An empty rectangle at the origin would stretch the union to the top left corner: joined with
    // one at (200, 10) of size 30 by 12 it would give (0, 0, 230, 22).
    a = drawnOrEmpty (a);
    b = drawnOrEmpty (b);
    return a.isEmpty() ? b : (b.isEmpty() ? a : a.getUnion (b));
}
} // namespace

LessonKeyNames lessonKeyNamesFor (const KeyMap& keys)
{
    // The selecting modifier can be rebound, so its name comes from the key map like the other
    // bound keys. Alt and Ctrl are fixed words here.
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
    // The result is where the roll's top left corner lies in the overlay's parent: with the roll
    // 80 pixels down in that parent it is (0, 80). An overlay without a parent, or one placed
    // directly on the roll, needs no shift.
    auto* parent = overlay.getParentComponent();

    if (parent == nullptr || parent == &roll)
        return {};

    return parent->getLocalPoint (&roll, juce::Point<float>());
}

bool RollLessonHooks::isRollOnScreen() const
{
    if (! roll.isVisible())
        return false;

    // A visible roll can still sit inside a hidden parent, so the parent is asked too. Without a
    // parent the roll is its own window and must not be minimised.
    if (auto* parent = roll.getParentComponent())
        return parent->isShowing();

    auto* peer = roll.getPeer();
    return peer != nullptr && ! peer->isMinimised();
}

//==============================================================================
juce::Rectangle<float> RollLessonHooks::anchorBounds (const TutorialOverlay& overlay, const juce::String& name) const
{
    // Finds the rectangle a lesson step points at. The branches work in roll coordinates and leave
    // r empty when their part is not drawn; the offset is added once at the end. The known flag
    // keeps "known but not drawn" apart from "not a roll anchor", because only the latter is
    // passed to the host.
    const auto& view = roll.getViewport();
    auto& strip = roll.getPointerRouter().getHeaderStripPresses();
    juce::Rectangle<float> r;
    bool known = true;

    if (name == "dragout")
        r = roll.getDragOutButton().getBounds();
    else if (name == "trigger")
        r = strip.areas.trigger;
    else if (name == "trigcfg")
        r = strip.areas.triggerSettings;
    else if (name == "trigkey" || name == "trigpat")
        r = {}; // waits for the MIDI trigger dialog: its first key and pattern cells
    else if (name == "space")
        r = strip.areas.space;
    else if (name == "tlsource")
        r = unionOfDrawn (strip.areas.source[0], strip.areas.source[1]);
    else if (name == "stretchdrag")
    {
        // Free Transform's lattice comes first here (between its right-hand corners); else the selection frame's handle
        auto& boxes = roll.getPointerRouter().getSelectionBoxes();
        // As used below, box[1] is the right edge in beats, box[2] the lowest pitch and box[3] the
        // highest.
        std::array<double, 4> box {};
        juce::Point<float> latticeEdge;

        if (roll.getFreeTransform().getRightEdgeMidpoint (latticeEdge))
        {
            r = juce::Rectangle<float> (12.0f, 12.0f).withCentre (latticeEdge);
        }
        else if (boxes.wantsNoteBox() && boxes.getSelectedNotesBox (box))
        {
            // Higher pitches lie further up, so the top comes from the highest pitch. A row height
            // is added to reach the lower edge of the lowest row: with y values 100 and 132 and
            // rows of 16, the handle is centred at 124.
            const auto top = view.pitchToY (box[3]);
            const auto bottom = view.pitchToY (box[2]) + view.getRowHeight();
            r = juce::Rectangle<float> (12.0f, 12.0f).withCentre ({ view.beatToX (box[1]), (top + bottom) * 0.5f });
        }
    }
    else if (name == "trigzone")
    {
        // The zone spans the first bar, in a band near the bottom of the header. With a header of
        // 60 pixels it runs from 38 to 56, leaving 4 free below.
        const auto barEnd = roll.getSnapping().getBeatsPerBar();
        const auto left = view.beatToX (0.0);
        r = { left, (float) view.getHeaderHeight() - 22.0f, view.beatToX (barEnd) - left, 18.0f };
    }
    else if (name == "repeatspan" || name == "repeat")
    {
        auto& span = roll.getPointerRouter().getRepeatSpan();
        r = name == "repeat" ? span.repeatSpanDuplicateRect
                             : unionOfDrawn (span.repeatSpanStartHandleRect, span.repeatSpanEndHandleRect);
    }
    else if (name == "lfoapply")
    {
        // The button's rectangle is relative to the dialog, so the dialog's position is added
        // before the common offset.
        if (auto* dialog = roll.getToolWindows().lfoWindow.get(); dialog != nullptr && dialog->isVisible())
            r = (dialog->getApplyButtonBounds() + dialog->getPosition()).toFloat();
    }
    else
        known = false;

    if (! known)
    {
        // The host's rectangle is returned as it is, without the roll's offset.
        return roll.hasHost() ? roll.getHost().getEditorAnchorBounds (name).toFloat() : juce::Rectangle<float>();
    }

    // The size is tested before the offset is added, so an undrawn part gives an empty rectangle
    // at the origin and not one moved to the roll's corner.
    if (! isRollOnScreen() || r.getWidth() <= 0.0f || r.getHeight() <= 0.0f)
        return {};

    return r + offsetFor (overlay);
}

bool RollLessonHooks::isRollConditionMet (const juce::String& name) const
{
    if (name == "bendrange")
        return roll.hasHost() && roll.getHost().isEditorAnchorHidden ("bendrange");

    if (name == "placeclip")
    {
        const auto chip = roll.getPointerRouter().getHeaderStripPresses().areas.source[0];
        // The first source chip has to be drawn and the roll showing, or the step would wait for
        // something the user cannot see.
        return roll.isShowing() && chip.getWidth() > 0.0f && chip.getHeight() > 0.0f;
    }

    // Both trigger conditions need the processor side; without it they count as not met, as does
    // any name not handled here.
    if (auto* host = roll.getContext().rollHost; host != nullptr)
    {
        if (name == "trigzone")
            return host->hasPlacedTriggerCue();

        if (name == "trigplay")
            return host->getSoundingTriggerCueCount() > 0;
    }

    // "trigkey" and "trigpat" wait for the MIDI trigger dialog's cues.
    return false;
}

//==============================================================================
void RollLessonHooks::install (TutorialOverlay& overlay)
{
    // The callbacks keep plain pointers to these hooks, the roll and the overlay, so all three
    // must stay alive for as long as a callback can run.
    auto* self = this;
    auto* canvas = &roll;
    auto* o = &overlay;

    // The offset is worked out inside the call and not captured, so the lessons stay aligned after
    // the layout changes.
    overlay.beatToX = [self, canvas, o] (double beat)
    { return canvas->getViewport().beatToX (beat) + self->offsetFor (*o).x; };

    overlay.rowHeight = [canvas] { return canvas->getViewport().getRowHeight(); };

    overlay.pitchToY = [self, canvas, o] (double pitch)
    {
        const auto& view = canvas->getViewport();
        // Half a row is added so that a pitch maps to the middle of its row and not to its top
        // edge.
        return view.pitchToY (pitch) + view.getRowHeight() * 0.5f + self->offsetFor (*o).y;
    };

    overlay.xToBeat = [self, canvas, o] (float x)
    { return canvas->getViewport().xToBeat (x - self->offsetFor (*o).x); };

    overlay.yToPitch = [self, canvas, o] (float y)
    {
        const auto& view = canvas->getViewport();
        const auto rowH = view.getRowHeight();

        // Without a row height the division below has no meaning, so the answer falls back to the
        // scroll position alone.
        if (rowH <= 0.0f)
            return 127.0 - (double) view.getScrollRow();

        // Undoes the steps of pitchToY in reverse, including the half row. With rows of 20, a
        // header of 60, no offset and scroll row 10, y = 110 gives (110 - 10 - 60) / 20 + 10 = row
        // 12.
        const auto row = (double) ((y - self->offsetFor (*o).y - rowH * 0.5f - (float) view.getHeaderHeight()) / rowH)
                         + (double) view.getScrollRow();
        return view.rowPositionToPitch (row);
    };

    overlay.canvasBounds = [self, canvas, o]
    {
        const auto& view = canvas->getViewport();
        const auto key = (float) view.getKeyWidth();
        const auto header = (float) view.getHeaderHeight();
        // The canvas is what remains beside the keys and below the header. The limits at 0 keep a
        // very small roll from giving a negative size.
        const juce::Rectangle<float> r { key, header, juce::jmax ((float) canvas->getWidth() - key, 0.0f),
                                         juce::jmax ((float) canvas->getHeight() - header, 0.0f) };
        return r + self->offsetFor (*o);
    };

    overlay.focusPitch = [canvas]
    {
        const auto& view = canvas->getViewport();
        const auto header = (float) view.getHeaderHeight();
        // The point lies a little above the middle of the note area: with a header of 60 and a
        // height of 460 it is y = 240, where the exact middle would be 260.
        return view.yToPitch (header + ((float) canvas->getHeight() - header) * 0.45f);
    };

    overlay.centreBeat = [canvas]
    {
        const auto& view = canvas->getViewport();
        const auto key = (float) view.getKeyWidth();
        return view.xToBeat (key + ((float) canvas->getWidth() - key) * 0.5f);
    };

    overlay.newestNote = [canvas]() -> const NoteData*
    {
        const auto& document = canvas->getDocument();
        // The highest id is taken as the newest note. With no notes it stays at -1 and the lookup
        // returns null.
        int newest = -1;

        for (const auto& n : document.notes)
            newest = juce::jmax (newest, n.id);

        return findLessonNote (document, newest);
    };

    overlay.focusNote = [self, canvas]() -> const NoteData*
    {
        const auto& document = canvas->getDocument();

        // The note a lesson has claimed comes before the selection. If it has been deleted, the
        // search goes on with the first selected note that still exists in the store.
        if (self->lessonNoteId >= 0)
            if (auto* note = findLessonNote (document, self->lessonNoteId))
                return note;

        for (auto id : canvas->getSelection().getNoteIds())
            if (auto* note = findLessonNote (document, id))
                return note;

        return nullptr;
    };

    overlay.hasSelectedPoints = [canvas] { return ! canvas->getSelection().getPoints().empty(); };

    // waits for the pitch LFO's depth handles to keep their rail's rectangle for the lessons
    overlay.lfoDepthHandleBounds = [] { return juce::Rectangle<float>(); };

    // waits for the LFO window to keep the rectangle of the part a lesson step points at
    overlay.lfoDialogPartBounds = [] { return juce::Rectangle<float>(); };

    overlay.dialogBounds = [self, canvas, o]() -> juce::Rectangle<float>
    {
        // A visible LFO dialog comes first and is shifted like the roll's other parts; otherwise
        // the host's bend range anchor is used as it is.
        if (auto* dialog = canvas->getToolWindows().lfoWindow.get(); dialog != nullptr && dialog->isVisible())
            return dialog->getBounds().toFloat() + self->offsetFor (*o);

        return canvas->hasHost() ? canvas->getHost().getBendRangeAnchorBounds().toFloat() : juce::Rectangle<float>();
    };

    overlay.anchorBounds = [self, o] (const juce::String& name) { return self->anchorBounds (*o, name); };

    overlay.isEditorConditionMet = [canvas] (const juce::String& name)
    { return canvas->hasHost() && canvas->getHost().isEditorStepReached (name); };

    overlay.isRollConditionMet = [self] (const juce::String& name) { return self->isRollConditionMet (name); };

    overlay.getLessonKeyNames = [] { return lessonKeyNamesFor (getKeyBindingMap()); };

    overlay.isAnchorAvailable = [canvas] (const juce::String& name)
    {
        // Only "space" can be unavailable, as it depends on running inside a host; every other
        // anchor is reported as available.
        if (name != "space")
            return true;

        auto* host = canvas->getContext().rollHost;
        return host != nullptr && host->isRunningInHost();
    };

    overlay.isCanvasBusy = [canvas]
    {
        // Any one of these is enough to count as busy: computer keyboard playing, the open help
        // panel, or a dialog of the editor.
        return canvas->getComputerKeyboard().keyboardMidiOn
               || canvas->getPointerRouter().getHeaderStripPresses().helpPanelOpen
               || (canvas->hasHost() && canvas->getHost().isEditorDialogOpen());
    };

    overlay.isSoundPageReady = [canvas] { return canvas->hasHost() && canvas->getHost().isSoundPageReady(); };

    overlay.markTutorialSeen = [canvas]
    {
        auto& settings = getAppSettings();

        // The setting is written only when it would change, so repeated calls do not set it again.
        if (! settings.getBool ("tutorialSeen"))
            settings.setBool ("tutorialSeen", true);

        // The repaint starts at the top level component, because parts outside the roll may show
        // the change too.
        if (auto* top = canvas->getTopLevelComponent())
            top->repaint();
    };

    overlay.markLessonDone = [] (int lesson)
    {
        auto& settings = getAppSettings();

        if (! settings.isLessonDone (lesson))
            settings.setLessonDone (lesson, true);
    };

    overlay.getLessonsDone = [] { return getAppSettings().getInt ("lessonsDone"); };

    overlay.openQuickGuide = [canvas]
    {
        canvas->getPointerRouter().getHeaderStripPresses().helpPanelOpen = true;
        canvas->repaint();
    };

    // The restart of a lesson waits for the lesson overlay's own lesson engine.

    overlay.isLightTheme = [] { return getThemeManager().isLightTheme(); };

    overlay.setLightTheme = [canvas] (bool light)
    {
        auto& themes = getThemeManager();

        // Asking for the theme already in use changes nothing and causes no repaint.
        if (light == themes.isLightTheme())
            return;

        // Index 1 is used for light and 0 for dark. If the list is too short for the index, the
        // current theme stays.
        if (const int index = light ? 1 : 0; themes.getNumThemes() > index)
            themes.setCurrentThemeIndex (index);

        if (auto* top = canvas->getTopLevelComponent())
            top->repaint();
    };

    overlay.getUiScalePercent = [] { return getAppSettings().getUiScalePercent(); };

    overlay.setUiScalePercent = [canvas] (int percent) { canvas->setUiScalePercent (percent); };
}

} // namespace velmora::ui
