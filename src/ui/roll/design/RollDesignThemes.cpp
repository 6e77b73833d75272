/*
 * Runs the saved-themes rows of the Design panel, from drawing and hit testing to the library
 * edits behind them. paint() lays out the rectangles that press() and isOverControl() test later,
 * so a press acts on what was last painted. Naming is driven by the shared modal state:
 * beginThemeNameEdit() opens it, commitThemeName() either refuses a name and stays open or saves
 * or renames, and endThemeNaming() resets it. The box's menu reports an id that
 * handleSavedThemeMenuResult() turns back into an action and a library index. A separate inline
 * field edits the design colour as hex text.
 */
#include "ui/roll/design/RollDesignThemes.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "model/platform/DesktopOpen.h"
#include "ui/roll/commands/RollMenuModel.h"
#include "ui/roll/panels/RollPanelFields.h"
#include "ui/widgets/Fonts.h"
#include "ui/widgets/NoteStyle.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Menu ids are a base plus the library index: index 4 is applied by id 5, deleted by 1005 and
// renamed by 2005. The ranges stay clear of each other and of the two folder ids for up to 999
// themes.
constexpr int savedThemeDeleteBase = 1001;
constexpr int savedThemeRenameBase = 2001;
constexpr int openThemesFolderId = 3000;
constexpr int reloadThemesFolderId = 3001;
constexpr int themeNameMaxChars = 32;

const juce::Colour savedThemesDivider { 0xff2c374b };
const juce::Colour savedThemesFieldFill { 0xff0d1117 };
const juce::Colour savedThemesOutline { 0xff334155 };

juce::String savedThemesNewName (const ThemeLibrary& library) { return library.makeUniqueName ("My Theme"); }

// The five colours a saved theme is recognised by: background, header, accent, note and grid.
std::array<std::uint32_t, 5> savedThemeDots (const Theme& theme)
{
    // The order here is the left-to-right order of the dots in the box and in the menu icon, and
    // getPaintKey() mixes in the same five values.
    return { theme.bg, theme.header, theme.accent, theme.note, theme.grid };
}
} // namespace

//==============================================================================
RollDesignThemes::RollDesignThemes (DesignModalState& modalState, RollDesignModalCanvas& canvasSide,
                                    juce::Component& fieldOwner, ThemeLibrary& themeLibrary)
    : state (modalState)
    , canvas (canvasSide)
    , owner (fieldOwner)
    , library (themeLibrary)
{
}

RollDesignThemes::~RollDesignThemes()
{
    // The text fields are children of a component that this object does not own, so they are taken
    // out before the members go.
    removePanelField (nameField);
    removePanelField (hexField);
}

// Builds the section, connects it to the modal in both directions and then hands its ownership to
// the modal. The roll becomes the owner of the fields and the base for their coordinates.
void RollDesignThemes::installIn (RollDesignModal& modal, RollDesignModalCanvas& canvas, juce::Component& roll)
{
    auto part = std::make_unique<RollDesignThemes> (modal.getState(), canvas, roll, ThemeLibrary::getInstance());
    // Taken before the unique_ptr is moved away below; the modal's callbacks keep using this raw
    // pointer.
    auto* themes = part.get();
    themes->reloadColourEditor = [&modal] { modal.reloadDesignColour(); };
    themes->applyDesignColour = [&modal] (juce::Colour colour) { modal.applyDesignColour (colour); };
    // the fields follow the modal into the editor's floating panel while one shows it
    themes->placeField = [&modal, &roll] (juce::Component& field, juce::Rectangle<int> bounds)
    { modal.placeInlineField (field, roll, bounds); };

    // the section lives as long as the modal that owns it
    modal.beginDesignHexEdit = [themes] (juce::Rectangle<float>) { themes->openHexField(); };
    // Ending the edit from the modal's side closes the field without applying its text again.
    modal.endDesignHexEdit = [themes] { themes->closeInlineTextEditor (false); };
    modal.setSection (DesignModalSection::savedThemes, std::move (part));
}

//==============================================================================
int RollDesignThemes::currentSavedTheme() const
{
    // The current theme is tied to the library by name alone. The result is -1 when a built-in
    // theme is current or when no entry has the custom theme's name, and the first match wins if
    // two entries share it.
    const auto& table = getThemeManager();

    if (! table.isCustomThemeCurrent())
        return -1;

    const auto& name = table.getCustomTheme().name;

    for (int i = 0; i < library.size(); ++i)
        if (library.getTheme (i)->name == name)
            return i;

    return -1;
}

juce::String RollDesignThemes::savedThemesBoxText() const
{
    // The text falls through three cases: an empty library, the name of the current saved theme,
    // or a count such as "1 saved theme" or "3 saved themes".
    if (library.size() == 0)
        return "No saved themes yet";

    if (const auto current = currentSavedTheme(); current >= 0)
        return library.getTheme (current)->name;

    return juce::String (library.size()) + (library.size() == 1 ? " saved theme" : " saved themes");
}

void RollDesignThemes::paint (juce::Graphics& g, juce::Rectangle<float> body, float scale)
{
    // Lengths are logical: the roll's graphics already carry the UI scale
    juce::ignoreUnused (scale);
    constexpr float s = 1.0f;
    // Kept for turning the local rectangles into roll coordinates, which the name field and the
    // popup menu need.
    bodyOrigin = body.getPosition();
    // Emptied on every paint, so the name row's rectangles stay empty and cannot be hit unless the
    // naming block below fills them.
    areas = {};

    const float width = body.getWidth();
    const auto accent = juce::Colour (getThemeManager().getAccentColour());
    float y = 0.0f;

    juce::Graphics::ScopedSaveState saved (g);
    // From here on everything is drawn with the body's top left corner as the origin, the same
    // space in which press() receives its point.
    g.addTransform (juce::AffineTransform::translation (bodyOrigin));

    // divider between the theme grid and the saved themes
    g.setColour (savedThemesDivider);
    g.fillRect (0.0f, y + 6.0f * s, width, 1.0f);
    y += 14.0f * s;

    const float rowHeight = 18.0f * s;
    const auto labelFont = makeUiFontSemiBold (13.0f * s);
    const juce::String label ("SAVED THEMES");
    const float labelWidth = getTextWidthWithFallback (labelFont, label);
    g.setColour (juce::Colour (0xfff1f5f9));
    drawTextWithFallback (g, label, labelFont, { 0.0f, y, labelWidth + 2.0f, rowHeight },
                          juce::Justification::centredLeft, false);

    // "+ Save" at the right edge
    areas.saveButton = { width - 54.0f * s, y, 54.0f * s, rowHeight };
    g.setColour (accent.withAlpha (0.2f));
    g.fillRoundedRectangle (areas.saveButton, 3.0f * s);
    g.setColour (accent);
    g.drawRoundedRectangle (areas.saveButton.reduced (0.5f), 3.0f * s, 1.0f);
    g.setColour (juce::Colours::white);
    drawTextWithFallback (g, "+ Save", makeUiFontSemiBold (10.0f * s), areas.saveButton, juce::Justification::centred,
                          false);

    // the box naming the saved themes, with its chevron
    const float boxLeft = labelWidth + 8.0f * s;
    const float boxRight = areas.saveButton.getX() - 8.0f * s;
    // The box takes what the label and the button leave. With a body 260 wide and a label 100
    // wide, the button starts at 206 and the box runs from 108 to 198. It is never made narrower
    // than 40.
    areas.savedBox = { boxLeft, y, juce::jmax (40.0f * s, boxRight - boxLeft), rowHeight };
    const bool empty = library.size() == 0;
    g.setColour (savedThemesFieldFill);
    g.fillRoundedRectangle (areas.savedBox, 3.0f * s);
    g.setColour (empty ? juce::Colour (0xff1e293b) : savedThemesOutline);
    g.drawRoundedRectangle (areas.savedBox.reduced (0.5f), 3.0f * s, 1.0f);

    // The chevron's strip is cut off the right end first, so the dots and the text share only what
    // remains.
    auto inner = areas.savedBox.reduced (6.0f * s, 0.0f);
    const auto chevronBox = inner.removeFromRight (10.0f * s);
    juce::Path chevron;
    const auto c = chevronBox.getCentre();
    chevron.addTriangle (c.x - 3.5f * s, c.y - 2.0f * s, c.x + 3.5f * s, c.y - 2.0f * s, c.x, c.y + 2.5f * s);
    g.setColour (empty ? juce::Colour (0xff475569) : juce::Colour (0xff94a3b8));
    g.fillPath (chevron);

    if (const auto current = currentSavedTheme(); current >= 0)
    {
        float dotX = inner.getX();

        for (auto colour : savedThemeDots (*library.getTheme (current)))
        {
            g.setColour (juce::Colour (colour));
            g.fillRoundedRectangle ({ dotX, inner.getCentreY() - 5.0f * s, 8.0f * s, 10.0f * s }, 1.5f * s);
            // Each dot is 8 wide with a gap of 1.5. Five of them plus the final 4 move the start
            // of the text 51.5 to the right.
            dotX += 9.5f * s;
        }

        inner.setLeft (dotX + 4.0f * s);
    }

    g.setColour (empty ? juce::Colour (0xff475569) : juce::Colour (0xffcbd5e1));
    drawTextWithFallback (g, savedThemesBoxText(), makeUiFont (9.5f * s), inner.withTrimmedRight (4.0f * s),
                          juce::Justification::centredLeft, true);
    y += rowHeight + 6.0f * s;

    // the name row while naming
    if (state.naming)
    {
        const float nameRowHeight = 22.0f * s;
        areas.confirmButton = { width - 36.0f * s, y, 36.0f * s, nameRowHeight };
        areas.nameField = { 0.0f, y, juce::jmax (20.0f * s, areas.confirmButton.getX() - 6.0f * s), nameRowHeight };

        g.setColour (juce::Colour (0xff1e293b));
        g.fillRoundedRectangle (areas.nameField, 3.0f * s);
        g.setColour (accent.withAlpha (0.85f));
        g.fillRoundedRectangle (areas.confirmButton, 3.0f * s);
        g.setColour (juce::Colours::white);
        drawTextWithFallback (g, state.renameIndex >= 0 ? "Rename" : "OK", makeUiFontSemiBold (10.0f * s),
                              areas.confirmButton, juce::Justification::centred, false);
        y += 26.0f * s;

        // The field is a component of its own and not part of this drawing, so its place is worked
        // out in roll coordinates. The flag set below tells paintLive() that this frame has
        // already placed it.
        nameFieldInRoll = areas.nameField.translated (bodyOrigin.x, bodyOrigin.y);
        placeNameField();
        fieldPlaced = true;
    }

    // The height comes to 14 + 18 + 6 = 38, and to 64 with the 26 of the name row.
    contentHeight = y;
}

// Sums up what paint() depends on in one number, so that unchanged rows can be recognised.
// Anything new that paint() reads has to be mixed in here as well, or a change to it would leave
// the key the same.
std::uint64_t RollDesignThemes::getPaintKey (juce::Rectangle<float> body, float scale) const
{
    // Everything the rows read: the body's place, the accent, the library's count and the theme the box names with
    // its dots, and the name row
    juce::ignoreUnused (scale);
    auto key = RollLayerImage::keyStart;
    const auto mixInt = [&key] (std::int64_t v) { key = RollLayerImage::mixKey (key, (std::uint64_t) v); };

    for (const float v : { body.getX(), body.getY(), body.getWidth() })
        key = RollLayerImage::mixKey (key, v);

    const int current = currentSavedTheme();

    // The box text goes in as a hash, so a rename changes the key even though the count and the
    // index stay the same.
    for (const std::int64_t v : { (std::int64_t) getThemeManager().getAccentColour(), (std::int64_t) library.size(),
                                  (std::int64_t) current, (std::int64_t) savedThemesBoxText().hashCode64(),
                                  (std::int64_t) (state.naming ? 1 : 0), (std::int64_t) state.renameIndex })
        mixInt (v);

    // Replacing a theme under its own name changes neither the count, the index nor the text; only
    // the dots can tell the two apart.
    if (current >= 0)
        for (const auto colour : savedThemeDots (*library.getTheme (current)))
            mixInt ((std::int64_t) colour);

    return key;
}

void RollDesignThemes::paintLive (juce::Graphics& g, juce::Rectangle<float> body, float scale)
{
    // The name field is a child of the roll: a frame that only blits the rows keeps it over its row and focused
    juce::ignoreUnused (g, body, scale);

    if (state.naming && ! fieldPlaced)
        placeNameField();

    // Cleared for the next frame, in which paint() may not run.
    fieldPlaced = false;
}

bool RollDesignThemes::press (juce::Point<float> local, const juce::ModifierKeys& mods)
{
    // A popup-menu click counts only on the box, where it opens the same menu as a plain click.
    if (mods.isPopupMenu() && ! areas.savedBox.contains (local))
        return false;

    if (areas.saveButton.contains (local))
    {
        // Pressing the button again while a new theme is being named keeps the text typed so far.
        // During a rename it switches to naming a new theme instead.
        if (! (state.naming && state.renameIndex < 0))
            beginThemeNameEdit (-1);

        return true;
    }

    if (state.naming && areas.confirmButton.contains (local))
    {
        commitThemeName();
        return true;
    }

    if (areas.savedBox.contains (local))
    {
        showSavedThemesMenu();
        return true;
    }

    // A press on the name field's row is reported as taken, though nothing is done with it here.
    return state.naming && areas.nameField.contains (local);
}

bool RollDesignThemes::isOverControl (juce::Point<float> local) const
{
    return areas.saveButton.contains (local) || areas.savedBox.contains (local)
           || (state.naming && areas.confirmButton.contains (local));
}

void RollDesignThemes::endEditing()
{
    // Both edits are dropped without a commit: neither the typed name nor the text in the hex
    // field is applied.
    endThemeNaming();
    closeInlineTextEditor (false);
}

//==============================================================================
void RollDesignThemes::makeNameField (float fontHeight)
{
    // A field that is still open is reused; beginThemeNameEdit() replaces its text.
    if (nameField != nullptr)
        return;

    nameField = std::make_unique<juce::TextEditor> ("designThemeName");
    auto& field = *nameField;
    field.setMultiLine (false);
    field.setInputRestrictions (themeNameMaxChars);
    field.setFont (makeUiFont (fontHeight));
    field.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff1e293b));
    field.setColour (juce::TextEditor::textColourId, juce::Colours::white);
    field.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    field.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    field.setColour (juce::TextEditor::highlightColourId, juce::Colour (0xff3b82f6));
    field.setColour (juce::CaretComponent::caretColourId, juce::Colours::white);

    // The callbacks end in deleting the field: nothing of the field's own is touched after the call.
    field.onReturnKey = [this]
    {
        // The lambda is stored in the field and is destroyed along with it, and its captured
        // pointer too. The local copy stays valid to the end of the call.
        auto* self = this;
        self->commitThemeName();
    };
    field.onEscapeKey = [this]
    {
        // The same local copy is needed here, because the canvas is still reached after
        // endThemeNaming() has deleted the field.
        auto* self = this;
        self->endThemeNaming();
        self->canvas.repaintRoll();
    };

    // Added hidden; placeNameField() shows it once its row has a position.
    owner.addChildComponent (field);
}

void RollDesignThemes::placeFieldAt (juce::Component& field, juce::Rectangle<int> boundsInRoll)
{
    // The callback set by installIn() takes precedence, since it can put the field in another
    // parent than the roll. Without it the field goes straight into the owner.
    if (placeField != nullptr)
    {
        placeField (field, boundsInRoll);
        return;
    }

    if (field.getParentComponent() != &owner)
        owner.addChildComponent (field);

    if (field.getBounds() != boundsInRoll)
        field.setBounds (boundsInRoll);
}

void RollDesignThemes::placeNameField()
{
    if (nameField == nullptr)
        return;

    // shown only while its row lies wholly inside the modal's scrolled viewport
    const auto bounds = nameFieldInRoll.getSmallestIntegerContainer();
    // An empty viewport means there is nothing to clip against, so the field counts as in view.
    const bool inView = state.areas.viewport.isEmpty() || state.areas.viewport.contains (nameFieldInRoll);

    placeFieldAt (*nameField, bounds);

    nameField->setVisible (inView && ! bounds.isEmpty());

    if (inView && ! nameField->hasKeyboardFocus (true))
    {
        // This can be reached from painting, so the focus is taken later through the message
        // queue. The safe pointer becomes null if the field is deleted before that message
        // arrives.
        juce::Component::SafePointer<juce::TextEditor> field (nameField.get());
        juce::MessageManager::callAsync (
            [field]
            {
                if (field != nullptr && field->isShowing())
                    field->grabKeyboardFocus();
            });
    }
}

void RollDesignThemes::beginThemeNameEdit (int index)
{
    // An index outside the library becomes -1, which stands for naming a new theme throughout the
    // naming code.
    state.renameIndex = juce::isPositiveAndBelow (index, library.size()) ? index : -1;
    // The theme is captured as naming starts, and commitThemeName() stores this draft and not the
    // theme current at that later moment.
    themeDraft = getThemeManager().getCurrentTheme();
    state.naming = true;

    makeNameField (12.0f);

    const auto text = state.renameIndex < 0 ? savedThemesNewName (library) : library.getTheme (state.renameIndex)->name;
    // Set without a notification and then selected, so that typing replaces the suggested name at
    // once.
    nameField->setText (text, juce::dontSendNotification);
    nameField->selectAll();
    canvas.repaintRoll();
}

// Each refusal returns before endThemeNaming(), which leaves the field open with its text for
// another try.
void RollDesignThemes::commitThemeName()
{
    if (! state.naming)
        return;

    const auto name = nameField != nullptr ? nameField->getText().trim() : juce::String();

    // Checked for new names and renames alike, because looks are stored by theme name.
    if (getThemeManager().isBuiltInThemeName (name))
    {
        canvas.showStatusMessage ("'" + name + "' is a built-in theme's name - pick another", 3500);
        return;
    }

    if (state.renameIndex < 0)
    {
        // An empty name falls back to the generated one when saving. In a rename it changes
        // nothing and only ends the naming.
        const auto saveName = name.isEmpty() ? savedThemesNewName (library) : name;
        const int existing = library.indexOf (saveName);

        // Replacing takes two commits of the same name. The first "Warm" is remembered and asks,
        // the second goes through; changing the text to another existing name asks afresh.
        if (existing >= 0 && saveName != state.pendingOverwriteName)
        {
            state.pendingOverwriteName = saveName;
            canvas.showStatusMessage ("'" + saveName + "' exists - Save again to replace it", 4000);
            return;
        }

        state.pendingOverwriteName.clear();
        storeNamedTheme (themeDraft, saveName, existing);
    }
    else if (name.isNotEmpty())
    {
        const int existing = library.indexOf (name);

        // Finding the entry being renamed is no clash, so confirming its present name is accepted.
        if (existing >= 0 && existing != state.renameIndex)
        {
            canvas.showStatusMessage ("A saved theme is already called '" + name + "' - pick another name", 3500);
            return;
        }

        renameSavedTheme (state.renameIndex, name);
    }

    endThemeNaming();
    canvas.repaintRoll();
}

void RollDesignThemes::renameSavedTheme (int index, const juce::String& name)
{
    auto* entry = library.getTheme (index);

    if (entry == nullptr)
        return;

    // A copy, because the rename below changes the entry's own name while the old one is still
    // needed.
    const auto oldName = entry->name;
    library.renameTheme (index, name);

    auto& table = getThemeManager();

    // A current custom theme of that name follows the rename, otherwise currentSavedTheme() would
    // no longer find its entry.
    if (table.getCustomTheme().name == oldName)
        table.setCustomName (name);

    // With an unchanged or empty name on either side there is no look to carry over.
    if (oldName == name || oldName.isEmpty() || name.isEmpty())
        return;

    bool namesakeLeft = false;

    for (int i = 0; i < library.size(); ++i)
        if (i != index && library.getTheme (i)->name == oldName)
            namesakeLeft = true;

    auto& settings = getAppSettings();

    // the look belongs to the name: another saved theme that still answers to the old name keeps it
    if (namesakeLeft)
    {
        // The look is copied and not moved. Whatever was stored under the new name is cleared
        // before the copy goes in.
        const auto look = settings.look().getThemeLook (oldName);
        settings.look().clearThemeLook (name, false);
        settings.look().setThemeLook (name, look);
        settings.save();
    }
    else
    {
        // No other entry uses the old name, so its settings can move to the new one as a whole.
        settings.look().renameThemeSettings (oldName, name);
    }
}

// Resets every part of the naming state, including the remembered overwrite name, so the next save
// of an existing name has to ask again. Calling it while nothing is being named is harmless.
void RollDesignThemes::endThemeNaming()
{
    state.naming = false;
    state.pendingOverwriteName.clear();
    state.renameIndex = -1;
    areas.nameField = {};
    areas.confirmButton = {};
    nameFieldInRoll = {};

    if (nameField != nullptr)
    {
        // Read while the field still exists; afterwards the roll repaints the area that it
        // covered.
        const auto area = nameField->getBounds();
        removePanelField (nameField);
        owner.repaint (area);
    }
}

// Stores a theme in the library and its look in the settings under the new name. The look is read
// under the name the theme has now, before anything is written.
void RollDesignThemes::storeNamedTheme (const Theme& theme, const juce::String& newName, int index)
{
    auto& settings = getAppSettings();
    auto& table = getThemeManager();
    auto look = settings.look().getThemeLook (theme.name);

    // A look without a noteShadow value gets the present opacity, but only if the theme is the
    // current one, since the opacity in use says nothing about other themes.
    if (auto* object = look.getDynamicObject())
        if (object->getProperty ("noteShadow").isVoid() && theme.name == table.getCurrentThemeName())
            object->setProperty ("noteShadow", (double) getNoteShadowOpacity());

    // Only an existing entry that may be written is replaced. With no entry at the index, or a
    // read-only one, the theme is added as a new entry.
    if (const auto* entry = library.getTheme (index); entry != nullptr && ! entry->readOnly)
        library.overwriteTheme (index, theme, newName, look);
    else
        library.addTheme (theme, newName, look);

    if (newName.isNotEmpty())
    {
        settings.look().clearThemeLook (newName, false);
        settings.look().setThemeLook (newName, look);
        settings.save();
    }

    // The current custom theme takes the name it was saved under, which lets the box show it as
    // the current saved theme.
    if (table.isCustomThemeCurrent() && table.getCustomTheme().name == theme.name && newName != theme.name)
        table.setCustomName (newName);
}

//==============================================================================
std::unique_ptr<juce::Drawable> RollDesignThemes::themeSwatchIcon (const Theme& theme)
{
    // Five bars of 3 pixels start at x = 1, 4, 7, 10 and 13 and end at 16, which leaves one pixel
    // on each side for the frame in the 17-pixel image.
    juce::Image image (juce::Image::ARGB, 17, 16, true);

    {
        // The graphics context ends with this block, so the drawing is complete before the image
        // is handed to the drawable.
        juce::Graphics g (image);
        int x = 1;

        for (auto colour : savedThemeDots (theme))
        {
            g.setColour (juce::Colour (colour));
            g.fillRect (x, 2, 3, 12);
            x += 3;
        }

        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x59));
        g.drawRect (0, 1, 17, 14, 1);
    }

    auto drawable = std::make_unique<juce::DrawableImage>();
    drawable->setImage (image);
    return drawable;
}

juce::PopupMenu RollDesignThemes::buildSavedThemesMenu() const
{
    juce::PopupMenu menu;
    const int current = currentSavedTheme();

    if (library.size() == 0)
    {
        menu.addItem (-1, "No saved themes yet", false);
    }
    else
    {
        for (int i = 0; i < library.size(); ++i)
        {
            const auto& theme = *library.getTheme (i);
            // The id starts at 1 because a popup menu reports 0 when it is dismissed without a
            // choice.
            menu.addItem (i + 1, theme.name, true, i == current, themeSwatchIcon (theme));
        }

        menu.addSeparator();
        juce::PopupMenu rename, remove;

        for (int i = 0; i < library.size(); ++i)
        {
            const auto& name = library.getTheme (i)->name;
            rename.addItem (savedThemeRenameBase + i, "Rename \"" + name + "\"...");
            remove.addItem (savedThemeDeleteBase + i, "Delete \"" + name + "\"");
        }

        menu.addSubMenu ("Rename", rename);
        menu.addSubMenu ("Delete", remove);
    }

    menu.addSeparator();
    menu.addItem (openThemesFolderId, "Open Themes Folder");
    menu.addItem (reloadThemesFolderId, "Reload Themes Folder");
    return menu;
}

void RollDesignThemes::showSavedThemesMenu()
{
    // The box goes from local to roll coordinates here and on to screen coordinates below, where
    // the menu is anchored.
    const auto boxInRoll = areas.savedBox.translated (bodyOrigin.x, bodyOrigin.y).getSmallestIntegerContainer();
    auto options = juce::PopupMenu::Options()
                       .withTargetScreenArea (owner.localAreaToGlobal (boxInRoll))
                       .withMinimumWidth (boxInRoll.getWidth());

    // The answer arrives through a callback, and the section may be gone by then; the weak
    // reference turns that case into no action.
    juce::WeakReference<RollDesignThemes> self (this);
    RollMenu::show (buildSavedThemesMenu(), options,
                    [self] (int id)
                    {
                        if (auto* themes = self.get())
                            themes->handleSavedThemeMenuResult (id);
                    });
}

void RollDesignThemes::handleSavedThemeMenuResult (int id)
{
    // Covers a dismissed menu and the disabled placeholder entry, whose id is -1.
    if (id <= 0)
        return;

    if (id == openThemesFolderId)
    {
        const auto folder = library.getFolder();

        // A missing folder is created first, and it is opened only if it is a directory in the
        // end.
        if (folder != juce::File() && (folder.isDirectory() || folder.createDirectory().wasOk())
            && folder.isDirectory())
        {
            // An opener that has been set replaces the desktop's own.
            if (folderOpener)
                folderOpener (folder);
            else
                platform::openWithDesktop (folder);
        }

        return;
    }

    if (id == reloadThemesFolderId)
    {
        // Done before the reload, because a rename holds a library index that may point to another
        // theme afterwards.
        endThemeNaming();
        library.reload();
        canvas.repaintRoll();
        return;
    }

    // The ranges are tested from the highest base down, as a rename id also passes the delete
    // test. Id 2003 renames index 2, id 1003 deletes it and id 3 applies it.
    if (id >= savedThemeRenameBase)
    {
        // Checked against the library as it is now, which may have changed while the menu was
        // open.
        if (juce::isPositiveAndBelow (id - savedThemeRenameBase, library.size()))
            beginThemeNameEdit (id - savedThemeRenameBase);

        return;
    }

    if (id >= savedThemeDeleteBase)
    {
        removeSavedTheme (id - savedThemeDeleteBase);
        return;
    }

    applySavedTheme (id - 1);
}

// Deletes one entry and keeps a rename in progress on its theme: with entry 5 being renamed,
// deleting entry 2 moves the rename to 4, while deleting entry 5 itself ends it.
void RollDesignThemes::removeSavedTheme (int index)
{
    const auto* entry = library.getTheme (index);

    if (entry == nullptr)
        return;

    // Copied for the message, so the text does not depend on the entry after the removal was
    // tried.
    const auto name = entry->name;

    if (! library.removeTheme (index, moveToTrash))
    {
        canvas.showStatusMessage ("'" + name + "' could not be moved to the trash - the theme was kept", 4000);
        return;
    }

    // a rename under way follows its theme's place in the list
    if (state.naming && state.renameIndex == index)
        endThemeNaming();
    else if (state.naming && state.renameIndex > index)
        --state.renameIndex;

    canvas.repaintRoll();
}

void RollDesignThemes::applySavedTheme (int index)
{
    if (library.getTheme (index) == nullptr)
        return;

    // This is a reference to the current theme, so the note colours are copied out before
    // applyTheme() changes what is current.
    const auto& previous = getThemeManager().getCurrentTheme();
    const auto previousStops = previous.getNoteColour();
    const auto oldNote = previous.note;
    // A theme with a single colour stop uses that stop as its second colour too, so at least one
    // stop has to exist.
    const auto oldSecond = previousStops.size() > 1 ? previousStops[1].colour : previousStops.front().colour;

    library.applyTheme (index);
    canvas.themeSwitched ((int) oldNote, (int) oldSecond);

    // The switch changes the colours the editor works on, so it reloads once the new theme is in
    // place.
    if (reloadColourEditor)
        reloadColourEditor();
}

//==============================================================================
juce::String RollDesignThemes::cleanTypedColour (const juce::String& typed)
{
    // Spaces and # signs go first, so the 0x test sees the start of the digits: "# 0xFF8800"
    // becomes "FF8800".
    auto text = typed.removeCharacters (" #");

    if (text.startsWithIgnoreCase ("0x"))
        text = text.substring (2);

    return text;
}

std::optional<juce::Colour> RollDesignThemes::readTypedColour (const juce::String& typed)
{
    const auto text = cleanTypedColour (typed);
    const int length = text.length();

    // The length and the digits are checked before the conversion, so a half-typed value gives no
    // colour instead of a wrong one.
    if ((length != 6 && length != 8) || ! text.containsOnly ("0123456789abcdefABCDEF"))
        return std::nullopt;

    const auto value = (std::uint32_t) text.getHexValue32();
    // Six digits are made fully opaque, so "3b82f6" gives 0xff3b82f6. With eight digits the first
    // two are the alpha.
    return juce::Colour (length == 6 ? (0xff000000u | value) : value);
}

void RollDesignThemes::applyHexDesignColour (const juce::String& text)
{
    const auto colour = readTypedColour (text);

    // Only text that is already cleaned is accepted, so both callers run cleanTypedColour() first.
    if (! colour.has_value() || cleanTypedColour (text) != text)
        return;

    // The modal keeps its colour as hue, saturation and brightness, so these are updated along
    // with the theme and openHexField() starts from the same colour.
    state.designHue = colour->getHue();
    state.designSaturation = colour->getSaturation();
    state.designBrightness = colour->getBrightness();

    makeCurrentThemeCustom();

    if (applyDesignColour)
        applyDesignColour (*colour);

    canvas.repaintRoll();

    // The roll's repaint does not reach outside the roll, so the whole window is repainted when
    // the roll sits inside one.
    if (auto* top = owner.getTopLevelComponent(); top != nullptr && top != &owner)
        top->repaint();
}

void RollDesignThemes::openHexField()
{
    // An open field keeps its text and position; a second call only selects the text and takes the
    // focus.
    if (hexField == nullptr)
    {
        hexField = std::make_unique<juce::TextEditor> ("designHex");
        auto& field = *hexField;
        field.setMultiLine (false);
        // The 0 sets no length limit. The x and the space are allowed so that a pasted "0x3B82F6"
        // survives until it is cleaned.
        field.setInputRestrictions (0, "#0123456789abcdefABCDEFxX ");
        field.setFont (makeUiFontSemiBold (13.5f));
        field.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff0d1117));
        field.setColour (juce::TextEditor::textColourId, juce::Colour (0xfff1f5f9));
        field.setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff60a5fa));
        field.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0xff60a5fa));
        field.setColour (juce::TextEditor::highlightColourId, juce::Colour (0xff3b82f6));
        field.setColour (juce::CaretComponent::caretColourId, juce::Colours::white);

        const auto colour =
            juce::Colour::fromHSV (state.designHue, state.designSaturation, state.designBrightness, 1.0f);
        // The alpha is left out, so the field starts with # and six digits.
        field.setText ("#" + colour.toDisplayString (false).toUpperCase(), juce::dontSendNotification);

        field.onReturnKey = [this]
        {
            auto* self = this;
            self->closeInlineTextEditor (true);
        };
        field.onEscapeKey = [this]
        {
            auto* self = this;
            self->closeInlineTextEditor (false);
        };
        // a whole six-digit colour previews as it is typed
        field.onTextChange = [this]
        {
            // Eight digits do not preview: they apply only when Return commits them.
            if (const auto typed = cleanTypedColour (hexField->getText()); typed.length() == 6)
                applyHexDesignColour (typed);
        };

        placeFieldAt (field, state.areas.hexField.getSmallestIntegerContainer());
        field.setVisible (true);
    }

    hexField->selectAll();

    // A component that is not showing cannot take the keyboard focus.
    if (hexField->isShowing())
        hexField->grabKeyboardFocus();
}

void RollDesignThemes::closeInlineTextEditor (bool commit)
{
    if (hexField == nullptr)
        return;

    // The text has to be read before the field is removed below. Text that is no valid colour
    // changes nothing, and the field closes all the same.
    if (commit)
        applyHexDesignColour (cleanTypedColour (hexField->getText()));

    removePanelField (hexField);
    canvas.repaintRoll();
}

} // namespace velmora::ui
