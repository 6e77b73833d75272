/*
 * Shows the Set Pitch panel over the roll and runs its entry, from opening with the present pitch
 * to applying or cancelling. Painting also does the layout: drawSetPitchModal stores each button's
 * rectangle in areas and positions the text editors, and press and isOverControl test the pointer
 * against those stored rectangles. The editors are children of the owner component but belong to
 * this panel, which creates them on opening and takes them away on closing. Applying copies their
 * texts into the state and leaves the reading and the note edit to RollSetPitch.
 */
#include "ui/roll/tools/RollSetPitchPanel.h"

#include "engine/tuning/NoteNames.h"
#include "model/tuning/Tuning.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/paint/RollPitchLabels.h"
#include "ui/roll/panels/RollOpenPanels.h"
#include "ui/roll/view/RollKeyScale.h"
#include "ui/widgets/DeferredDelete.h"
#include "ui/widgets/DrawingHelpers.h"
#include "ui/widgets/Fonts.h"

#include "engine/settings/ThemeManager.h"

#include <cmath>
#include <utility>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// The content width is the side less a 20 px margin left and right (340 - 2 * 20 = 300);
// drawSetPitchModal starts its content at that same margin, so these numbers change together.
constexpr float setPitchSide = 340.0f, setPitchContentWidth = 300.0f;

/** The frequency text of a pitch: 1 decimal from 1000 Hz up, 2 below. */
juce::String setPitchHzText (double hz) { return juce::String (hz, hz >= 1000.0 ? 1 : 2); }

void drawSetPitchLabel (juce::Graphics& g, const juce::String& text, float x, float y)
{
    g.setColour (juce::Colour (0xff94a3b8));
    g.setFont (makeUiFont (10.0f));
    g.drawText (text, juce::Rectangle<float> (x, y, setPitchContentWidth, 14.0f), juce::Justification::centredLeft,
                false);
}

// The current mode is drawn in a see-through tint of the accent with an accent outline, the other
// in plain slate; hovering strengthens either fill.
void drawSetPitchModeButton (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& text, bool current,
                             bool hovered, juce::Colour accent)
{
    if (current)
        g.setColour (accent.withAlpha (hovered ? 0.28f : 0.18f));
    else
        g.setColour (juce::Colour (hovered ? 0xff2a3548 : 0xff1e293b));

    g.fillRoundedRectangle (r, 6.0f);
    g.setColour (current ? accent : juce::Colour (0xff475569));
    g.drawRoundedRectangle (r, 6.0f, 1.0f);
    g.setColour (current ? juce::Colours::white : juce::Colour (0xff94a3b8));
    g.setFont (makeUiFontSemiBold (11.0f));
    g.drawText (text, r, juce::Justification::centred, false);
}

juce::Colour setPitchDividedColour (juce::Colour c, float by)
{
    return juce::Colour::fromFloatRGBA (c.getFloatRed() / by, c.getFloatGreen() / by, c.getFloatBlue() / by,
                                        c.getFloatAlpha());
}
} // namespace

// Wires the panel component to this object. The accent colour is fetched at each paint rather than
// stored, so a theme change shows at the next repaint.
RollSetPitchPanel::RollSetPitchPanel (const RollContext& context, RollOpenPanels& openPanels,
                                      juce::Component& fieldOwner, Reference rollReference)
    : ctx (context)
    , panels (openPanels)
    , owner (fieldOwner)
    , reference (std::move (rollReference))
{
    RollPanelComponent::Handlers handlers;
    handlers.paint = [this] (juce::Graphics& g, juce::Rectangle<float> roll, juce::Point<float> pointer)
    { drawSetPitchModal (g, roll, juce::Colour (getThemeManager().getAccentColour()), pointer); };
    // Presses arrive with a position in the same coordinates the areas were painted in, so they
    // can be compared directly.
    handlers.press = [this] (const juce::MouseEvent& e) { press (e.position); };
    handlers.isOverControl = [this] (juce::Point<float> p) { return isOverControl (p); };
    // The roll's own places answer a move first; over the rest the panel lights its buttons
    handlers.rollMovesFirst = [this] (const juce::MouseEvent& e)
    { return rollHoverFirst != nullptr && rollHoverFirst (e); };
    // Hover looks are worked out while painting, so a move needs nothing more than a repaint.
    handlers.move = [this] (juce::Point<float>) { panelView.repaint(); };
    handlers.wheel = [] (float) {};
    panelView.setHandlers (std::move (handlers));
}

// May be called after construction, since the handler looks at the stored function on each move;
// while none is set the panel handles the move itself.
void RollSetPitchPanel::setRollHoverFirst (std::function<bool (const juce::MouseEvent&)> hover)
{
    rollHoverFirst = std::move (hover);
}

// Takes the editors off their parent before the slots that own them are destroyed. There is no
// deferred deletion here, unlike in removeFields.
RollSetPitchPanel::~RollSetPitchPanel()
{
    for (auto* slot : { &setPitchNoteField, &setPitchFrequencyField, &setPitchReferenceField })
        if (*slot != nullptr)
            if (auto* parent = (*slot)->getParentComponent())
                parent->removeChildComponent (slot->get());
}

// Needs both the entry's flag and the panel component to be open, so closing either one is enough
// to stop painting and presses.
bool RollSetPitchPanel::isOpen() const noexcept { return state.setPitchOpen && panelView.isOpen(); }

// Starts from a clean entry even when the panel is already open: the old editors go first, then
// the state is reset and filled with the new targets. The pitch found here serves for display and
// as the starting text, while the targets themselves are kept as note ids and point indices.
void RollSetPitchPanel::openSetPitchPanel (const RollSelection::PointSet& points, const std::set<int>& notes)
{
    removeFields();
    state = {};
    state.setPitchPoints = points;
    state.setPitchNotes = notes;
    // Without a getter the entry assumes 440 Hz, the same fallback applySetPitch uses when it
    // compares references.
    state.setPitchReferenceHz = reference.get ? reference.get() : 440.0;
    state.setPitchMode = 0;

    // The current pitch: the first point's, else the first note's curve start; 60 when there is none
    bool found = false;
    setPitchCurrent = 60.0;

    // Points take precedence: the notes are looked at only when no point was given, even if the
    // first point turns out to be gone.
    if (! points.empty())
    {
        const auto [id, index] = *points.begin();

        // The note may have been removed or may have fewer points by now, so the lookup and the
        // index are both checked before the point is read.
        if (const auto* note = ctx.document.findWorkingNote (id);
            note != nullptr && index >= 0 && index < (int) note->pitchPoints.size())
        {
            // The point holds an offset from the note: a note at 60 with a point at 1.5 shows
            // 61.5.
            setPitchCurrent = note->exactPitch() + note->pitchPoints[(size_t) index].value;
            found = true;
        }
    }
    else if (! notes.empty())
    {
        if (const auto* note = ctx.document.findWorkingNote (*notes.begin()); note != nullptr)
        {
            setPitchCurrent = note->exactPitch() + (note->pitchPoints.empty() ? 0.0 : note->pitchPoints.front().value);
            found = true;
        }
    }

    // A value that is not finite could be neither named nor turned into a frequency, so the panel
    // falls back as if no target had been found.
    if (! std::isfinite (setPitchCurrent))
    {
        setPitchCurrent = 60.0;
        found = false;
    }

    // Both target fields start from the same pitch, so switching the mode offers the equivalent
    // frequency. A pitch at the A4 reference of 440 Hz fills them with its name and "440.00".
    const double hz = model::midiNoteToHz (setPitchCurrent, state.setPitchReferenceHz);
    setPitchNoteField = makeSetPitchField (found ? formatPitchLabel (ctx.keyScale, setPitchCurrent) : "C5");
    setPitchFrequencyField = makeSetPitchField (juce::String (hz, 2));
    setPitchReferenceField = makeSetPitchField (juce::String (state.setPitchReferenceHz, 1));

    // Return applies from the two target fields; the reference field gets no such handler.
    for (auto* field : { setPitchNoteField.get(), setPitchFrequencyField.get() })
        field->onReturnKey = [this] { applySetPitch(); };

    // Escape typed into any of the fields closes the panel, as Escape on the roll does
    for (auto* field : { setPitchNoteField.get(), setPitchFrequencyField.get(), setPitchReferenceField.get() })
        field->onEscapeKey = [this] { closeSetPitchPanel(); };

    // Both target fields occupy the same place and the panel opens in note mode, so the frequency
    // field starts hidden.
    setPitchFrequencyField->setVisible (false);
    state.setPitchOpen = true;
    panels.open (panelView);
    ctx.services.repaintCanvas();

    // The panel may be gone by then: the token says so
    juce::Timer::callAfterDelay (50,
                                 [this, token = std::weak_ptr<bool> (alive)]
                                 {
                                     // The token has to be tested first: isOpen reads members,
                                     // which is allowed only while this object still exists.
                                     if (token.expired() || ! isOpen())
                                         return;

                                     // The mode is read when the delay ends, since the user may
                                     // have switched it in the meantime.
                                     auto* field = state.setPitchMode == 0 ? setPitchNoteField.get()
                                                                           : setPitchFrequencyField.get();

                                     // JUCE expects a component to be showing when it is asked to
                                     // take the keyboard focus.
                                     if (field != nullptr && field->isShowing())
                                         field->grabKeyboardFocus();
                                 });
}

// Makes one editor and adds it to the owner component, while the returned pointer keeps the
// ownership. It gets no bounds here: those are set when the panel is painted.
std::unique_ptr<juce::TextEditor> RollSetPitchPanel::makeSetPitchField (const juce::String& text)
{
    auto field = std::make_unique<juce::TextEditor> ("Set Pitch field");
    field->setMultiLine (false);
    field->setFont (makeUiFont (14.0f));
    field->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff0f172a));
    field->setColour (juce::TextEditor::textColourId, juce::Colours::white);
    field->setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff334155));
    field->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0xff00e5ff));
    field->setColour (juce::TextEditor::highlightColourId, juce::Colour (0x4c00e5ff));
    field->setJustification (juce::Justification::centredLeft);
    // Typing right after the field gets the focus replaces the suggested value instead of adding
    // to it.
    field->setSelectAllWhenFocused (true);
    // Filling in the starting text is not an edit by the user, so no change callback is sent.
    field->setText (text, juce::dontSendNotification);
    owner.addAndMakeVisible (*field);
    return field;
}

void RollSetPitchPanel::removeFields()
{
    // Return or Escape in a field may be what closes the panel: the field is taken off the roll at once and
    // deleted on a later message, never inside its own callback
    for (auto* slot : { &setPitchNoteField, &setPitchFrequencyField, &setPitchReferenceField })
    {
        // Empty slots are passed over, so this can be called when no fields exist, as on the first
        // opening.
        if (*slot == nullptr)
            continue;

        if (auto* parent = (*slot)->getParentComponent())
            parent->removeChildComponent (slot->get());

        deleteLater (std::move (*slot));
    }
}

// Collects the texts, takes the panel down, then lets RollSetPitch read and apply them. The panel
// closes whether or not a pitch could be read; the result tells which.
bool RollSetPitchPanel::applySetPitch()
{
    if (! state.setPitchOpen)
        return false;

    // The texts have to be copied before removeFields takes the editors away. All three are handed
    // over, and the mode decides which target text is read.
    if (setPitchNoteField != nullptr)
        state.setPitchNameField = setPitchNoteField->getText();

    if (setPitchFrequencyField != nullptr)
        state.setPitchHzField = setPitchFrequencyField->getText();

    if (setPitchReferenceField != nullptr)
        state.setPitchReferenceField = setPitchReferenceField->getText();

    // The fields go before the store changes, so the repaints and focus moves of the edit never meet them
    removeFields();
    panels.close (panelView);
    // Emptied rectangles contain no point, so isOverControl, which does not ask whether the panel
    // is open, stops reporting buttons.
    areas = {};

    // RollSetPitch writes a changed reference into this local copy, and the roll's setter is
    // called afterwards. With 440 before and "442" typed, the copy comes back as 442 and goes to
    // reference.set.
    double rollReference = reference.get ? reference.get() : 440.0;
    const double before = rollReference;
    // This call also resets the state's fields and targets, on success and on failure alike.
    const bool applied = RollSetPitch::applySetPitch (ctx, state, SetPitchTuning { &rollReference, nullptr });

    // A failed entry leaves the roll's reference alone, and so does one whose reference matches
    // the old value within the tolerance.
    if (applied && std::abs (rollReference - before) > 1.0e-9 && reference.set)
        reference.set (rollReference);

    // The panel is already gone at this point, so the message is what tells the user why no note
    // moved.
    if (! applied)
        ctx.services.showStatusMessage ("Set Pitch: type a note name such as D#4 +25, or a frequency such as 440hz",
                                        4000);

    return applied;
}

// Leaves without applying. The editors and the panel component are dealt with here, while
// RollSetPitch clears the state and repaints the canvas.
void RollSetPitchPanel::closeSetPitchPanel()
{
    removeFields();
    panels.close (panelView);
    areas = {};
    RollSetPitch::closeSetPitchPanel (ctx, state);
}

// Switches which target field shows. Each field keeps its own text and nothing is converted
// between them, so a value typed in one mode does not carry over to the other.
void RollSetPitchPanel::setMode (int mode)
{
    state.setPitchMode = mode;
    auto* shown = mode == 0 ? setPitchNoteField.get() : setPitchFrequencyField.get();
    auto* hidden = mode == 0 ? setPitchFrequencyField.get() : setPitchNoteField.get();

    // Hiding comes first so that a focused field gives up the keyboard before the other one asks
    // for it. Both pointers may be null when the panel has no fields.
    if (hidden != nullptr)
        hidden->setVisible (false);

    if (shown != nullptr)
    {
        shown->setVisible (true);

        if (shown->isShowing())
            shown->grabKeyboardFocus();
    }

    ctx.services.repaintCanvas();
}

juce::String RollSetPitchPanel::hintText() const
{
    if (state.setPitchMode == 1)
        return "e.g. 440.0, 261.63";

    const auto& keys = ctx.keyScale;

    if (! keys.usesEdoGrid())
        return "e.g. G#5, C4 +40, Eb3 -20";

    // The examples are built from the current grid so that they name steps it really has: the step
    // nearest 62, and the one just below the step nearest 64. With 31 divisions the text ends in
    // "31-EDO names; C4 +40 works too".
    return "e.g. " + formatPitchLabel (keys, keys.snapPitchToEdo (62.0)) + ", "
           + formatPitchLabel (keys, keys.snapPitchToEdo (64.0) - keys.getEdoStepSemitones()) + " +10  ("
           + juce::String (keys.getEdoDivisions()) + "-EDO names; C4 +40 works too)";
}

// Paints the panel and lays it out in one pass, top to bottom, each row placed from the one above.
// Measured from the panel's top, the mode buttons start at 136, the target field at 188, the
// reference field at 254 and the footer at 292 of 340 px. The footer hangs from the bottom edge,
// so there are 14 px to spare above it; a further row needs a taller panel.
void RollSetPitchPanel::drawSetPitchModal (juce::Graphics& g, juce::Rectangle<float> roll, juce::Colour accent,
                                           juce::Point<float> pointer)
{
    if (! isOpen())
        return;

    // The whole roll is dimmed, not just the part behind the panel, as a press anywhere outside
    // the panel closes it.
    g.setColour (juce::Colour (0x80000000));
    g.fillRect (roll);

    // The panel is centred afresh at each paint, so it follows a resized roll, and the areas and
    // editors move along with it.
    const auto panel = juce::Rectangle<float> (setPitchSide, setPitchSide).withCentre (roll.getCentre());
    areas.panel = panel;
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff0e1220), panel.getY(),
                                                       juce::Colour (0xff060a12), panel.getBottom()));
    g.fillRoundedRectangle (panel, 10.0f);
    g.setColour (juce::Colour (0xff39465e));
    g.drawRoundedRectangle (panel, 10.0f, 1.0f);

    const float left = panel.getX() + 20.0f, width = setPitchContentWidth;

    // Title and close cross
    const float titleTop = panel.getY() + 16.0f;
    g.setColour (juce::Colours::white);
    g.setFont (makeUiFontSemiBold (17.0f));
    g.drawText ("Set Pitch", juce::Rectangle<float> (left, titleTop, width, 22.0f), juce::Justification::centredLeft,
                false);
    // The box is 26 px wide and starts 42 px from the right edge, which leaves a 16 px margin.
    areas.closeBox = { panel.getRight() - 42.0f, panel.getY() + 14.0f, 26.0f, 26.0f };
    drawCloseCross (g, areas.closeBox, areas.closeBox.contains (pointer));

    // The current pitch
    const float currentTop = titleTop + 34.0f;
    drawSetPitchLabel (g, "CURRENT PITCH", left, currentTop);
    const juce::Rectangle<float> box (left, currentTop + 16.0f, width, 44.0f);
    g.setColour (juce::Colour (0xff1e293b));
    g.fillRoundedRectangle (box, 6.0f);
    const auto inBox = box.reduced (10.0f, 2.0f);
    g.setColour (juce::Colours::white);
    g.setFont (makeUiFontSemiBold (15.0f));
    areas.currentText = formatPitchLabel (ctx.keyScale, setPitchCurrent);
    g.drawText (areas.currentText, inBox, juce::Justification::centredLeft, false);
    g.setColour (juce::Colour (0xff64748b));
    g.setFont (makeUiFont (12.0f));
    // Uses the reference the panel was opened with: text typed into the reference field reaches
    // the state on applying, so this number does not change while typing.
    g.drawText (setPitchHzText (model::midiNoteToHz (setPitchCurrent, state.setPitchReferenceHz)) + " Hz", inBox,
                juce::Justification::centredRight, false);

    // Input mode
    const float modeTop = box.getY() + 52.0f;
    drawSetPitchLabel (g, "INPUT MODE", left, modeTop);
    // Two buttons and an 8 px gap fill the content width exactly: 300 / 2 - 4 = 146, and 146 + 8 +
    // 146 = 300.
    const float buttonWidth = width / 2.0f - 4.0f;
    areas.noteMode = { left, modeTop + 18.0f, buttonWidth, 28.0f };
    areas.frequencyMode = areas.noteMode.withX (left + buttonWidth + 8.0f);
    drawSetPitchModeButton (g, areas.noteMode, "Note + Cents", state.setPitchMode == 0,
                            areas.noteMode.contains (pointer), accent);
    drawSetPitchModeButton (g, areas.frequencyMode, "Frequency", state.setPitchMode == 1,
                            areas.frequencyMode.contains (pointer), accent);

    // The target field (the note and frequency fields share its place; only the mode's shows)
    const float targetTop = areas.noteMode.getY() + 36.0f;
    drawSetPitchLabel (g, state.setPitchMode == 0 ? "TARGET PITCH" : "TARGET FREQUENCY", left, targetTop);
    areas.field = { left, targetTop + 16.0f, width, 28.0f };

    // Both editors get the same rectangle, rounded to whole pixels because component bounds are
    // integers. The hidden one is placed too, so it is already in position when the mode changes.
    for (auto* field : { setPitchNoteField.get(), setPitchFrequencyField.get() })
        if (field != nullptr)
            field->setBounds (areas.field.toNearestInt());

    // Visibility is brought in line with the mode at each paint, which matches what setMode has
    // already done after a click.
    if (setPitchNoteField != nullptr && setPitchFrequencyField != nullptr)
    {
        setPitchNoteField->setVisible (state.setPitchMode == 0);
        setPitchFrequencyField->setVisible (state.setPitchMode == 1);
    }

    const float hintTop = areas.field.getY() + 30.0f;
    g.setColour (juce::Colour (0xff475569));
    g.setFont (makeUiFont (9.0f));
    g.drawText (hintText(), juce::Rectangle<float> (left, hintTop, width, 12.0f), juce::Justification::centredLeft,
                false);

    // The reference pitch
    const float referenceTop = hintTop + 20.0f;
    // The reference is the A above middle C, named in the user's octave numbering like every other note
    areas.referenceLabel = "REFERENCE PITCH (" + engine::midiNoteName (69, true) + ")";
    drawSetPitchLabel (g, areas.referenceLabel, left, referenceTop);
    // Narrower than the content so that the unit fits beside it: the "Hz" text starts 6 px after
    // the field, 86 px from the left margin.
    areas.referenceField = { left, referenceTop + 16.0f, 80.0f, 24.0f };

    if (setPitchReferenceField != nullptr)
        setPitchReferenceField->setBounds (areas.referenceField.toNearestInt());

    g.setColour (juce::Colour (0xff64748b));
    g.setFont (makeUiFont (12.0f));
    g.drawText ("Hz", areas.referenceField.withX (areas.referenceField.getRight() + 6.0f).withWidth (40.0f),
                juce::Justification::centredLeft, false);

    // Footer
    const float footerTop = panel.getBottom() - 48.0f, footerWidth = (width - 10.0f) / 2.0f;
    // Cancel and Apply share the width with a 10 px gap: (300 - 10) / 2 = 145 each.
    areas.cancel = { left, footerTop, footerWidth, 32.0f };
    areas.apply = areas.cancel.withX (left + footerWidth + 10.0f);
    const bool cancelHot = areas.cancel.contains (pointer), applyHot = areas.apply.contains (pointer);

    g.setColour (juce::Colour (cancelHot ? 0xff2a3548 : 0xff1e293b));
    g.fillRoundedRectangle (areas.cancel, 6.0f);
    g.setColour (juce::Colour (cancelHot ? 0xff64748b : 0xff475569));
    g.drawRoundedRectangle (areas.cancel, 6.0f, 1.0f);
    g.setColour (cancelHot ? juce::Colours::white : juce::Colour (0xff94a3b8));
    g.setFont (makeUiFontSemiBold (12.0f));
    g.drawText ("Cancel", areas.cancel, juce::Justification::centred, false);

    // Smaller divisors while hovered make the button lighter: the top goes from accent / 1.4 to
    // accent / 1.3, and the bottom from accent / 1.05 to the plain accent.
    g.setGradientFill (juce::ColourGradient::vertical (
        setPitchDividedColour (accent, applyHot ? 1.3f : 1.4f), areas.apply.getY(),
        applyHot ? accent : setPitchDividedColour (accent, 1.05f), areas.apply.getBottom()));
    g.fillRoundedRectangle (areas.apply, 6.0f);
    g.setColour (setPitchDividedColour (accent, 1.55f));
    g.drawRoundedRectangle (areas.apply, 6.0f, 1.0f);
    g.setColour (juce::Colours::white);
    // Drawn in the font set for "Cancel" above, so the two labels match as long as no other font
    // is chosen in between.
    g.drawText ("Apply", areas.apply, juce::Justification::centred, false);
}

// Matches the press against the areas of the last paint. A press on the panel that hits no button
// falls through and does nothing, while one outside the panel cancels the entry.
void RollSetPitchPanel::press (juce::Point<float> p)
{
    if (! isOpen())
        return;

    if (areas.closeBox.contains (p) || areas.cancel.contains (p))
        closeSetPitchPanel();
    else if (areas.apply.contains (p))
        applySetPitch();
    else if (areas.noteMode.contains (p))
        setMode (0);
    else if (areas.frequencyMode.contains (p))
        setMode (1);
    else if (! areas.panel.contains (p))
        closeSetPitchPanel();
}

bool RollSetPitchPanel::isOverControl (juce::Point<float> p) const noexcept
{
    // The two field areas are left out because a text editor covers each of them and handles its
    // own mouse input.
    for (const auto& r : { areas.closeBox, areas.noteMode, areas.frequencyMode, areas.cancel, areas.apply })
        if (r.contains (p))
            return true;

    return false;
}

} // namespace velmora::ui
