#pragma once

#include "engine/settings/Theme.h"
#include "ui/roll/design/RollDesignModal.h"
#include "ui/widgets/ThemeLibrary.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The THEMES tab's saved-themes rows of the Design modal: "SAVED THEMES" with the box that opens the saved-themes
    menu and "+ Save", and, while naming, the theme-name row with its field and confirm button. It also owns what
    the rows lead to: the menu's results (apply, rename, delete to the trash, "Open Themes Folder", reload),
    saving a named theme, renaming one, and the colour editor's hex field.

    Naming works on the modal's state (naming, renameIndex, pendingOverwriteName); the name field and the hex
    field are children of the roll placed over their rows. Names are checked against the built-in themes and the
    saved ones; every refusal is a status message and leaves the row open for a correction.

    Message thread only.
*/
class RollDesignThemes : public RollDesignModalSection
{
public:
    /** Opens a folder in the desktop's file browser; true when it was handed over. */
    using FolderOpener = std::function<bool (const juce::File&)>;

    /** Where the last paint put the rows, local to the body (empty when not drawn). */
    struct HitAreas
    {
        juce::Rectangle<float> savedBox, saveButton, nameField, confirmButton;
    };

    /** The library is the user's (ThemeLibrary::getInstance) in the roll; tests hand in one over a folder of
        their own. The field owner is the roll: the text fields become its children.
    */
    RollDesignThemes (DesignModalState& state, RollDesignModalCanvas& canvas, juce::Component& fieldOwner,
                      ThemeLibrary& library);
    ~RollDesignThemes() override;

    /** Makes the saved-themes rows of the user's library and installs them in the modal: applying a saved theme
        reloads the modal's colour editor, a typed colour goes to the modal's edited colour, and the modal's hex
        box opens the hex field.
    */
    static void installIn (RollDesignModal& modal, RollDesignModalCanvas& canvas, juce::Component& roll);

    //==============================================================================
    void paint (juce::Graphics& g, juce::Rectangle<float> body, float scale) override;
    float getContentHeight() const override { return contentHeight; }

    /** A key of what the rows show; the name field (a child of the roll) is placed over its row every frame. */
    std::uint64_t getPaintKey (juce::Rectangle<float> body, float scale) const override;
    void paintLive (juce::Graphics& g, juce::Rectangle<float> body, float scale) override;
    bool press (juce::Point<float> local, const juce::ModifierKeys& mods) override;
    bool isOverControl (juce::Point<float> local) const override;

    /** Naming and the hex field end without saving. */
    void endEditing() override;

    const HitAreas& getHitAreas() const noexcept { return areas; }

    /** The text of the saved-themes box: "No saved themes yet", the saved theme the Custom theme wears, or
        "1 saved theme" / "n saved themes".
    */
    juce::String savedThemesBoxText() const;

    /** The saved theme the Custom theme wears while it is current (its name), -1 when none. */
    int currentSavedTheme() const;

    //==============================================================================
    /** Opens the name row: index names the saved theme to rename; any index outside the library starts a new
        save, whose text is "My Theme" made unique. The current theme is copied as what a new save stores.
    */
    void beginThemeNameEdit (int index);

    /** Return or the confirm button: saves or renames under the field's trimmed text, or answers with one of the
        status messages ("... is a built-in theme's name - pick another", "... exists - Save again to replace
        it", "A saved theme is already called ...") and keeps the row open.
    */
    void commitThemeName();

    /** Leaves naming without saving: the row closes, the overwrite warning is forgotten, the field is deleted. */
    void endThemeNaming();

    bool isNaming() const noexcept { return state.naming; }
    juce::TextEditor* getNameField() const noexcept { return nameField.get(); }

    /** Stores a theme under a name: in place of the library's entry at index when that is a user entry, else as
        a new entry. Its look settings go with it (with the current note-shadow opacity when the look lacks one
        and the theme is the current one) and are stored under the new name; a Custom theme that wore the theme's
        name takes the new one.
    */
    void storeNamedTheme (const Theme& theme, const juce::String& newName, int index);

    //==============================================================================
    /** The saved-themes menu: one item per saved theme (id index + 1, with its swatch, ticked for the one the box
        names), "Rename" (2001 + index) and "Delete" (1001 + index) submenus, or a disabled "No saved themes yet";
        then "Open Themes Folder" (3000) and "Reload Themes Folder" (3001).
    */
    juce::PopupMenu buildSavedThemesMenu() const;

    /** Shows the menu under the saved-themes box; its result goes to handleSavedThemeMenuResult. */
    void showSavedThemesMenu();

    /** One result of the saved-themes menu. Ids of an entry that no longer exists change nothing. */
    void handleSavedThemeMenuResult (int id);

    /** Copies saved theme index into the Custom slot, makes it current and recolours the notes that wore the
        previous theme's note colours. Nothing for a bad index.
    */
    void applySavedTheme (int index);

    /** The 17 x 16 icon of a theme in the menu: stripes of its background, header, accent, note and grid colours
        in a faint white frame.
    */
    static std::unique_ptr<juce::Drawable> themeSwatchIcon (const Theme& theme);

    /** Tests hand in their own folder opener and trash; empty = the desktop's. */
    void setFolderOpener (FolderOpener opener) { folderOpener = std::move (opener); }
    void setMoveToTrash (ThemeLibrary::MoveToTrash trash) { moveToTrash = std::move (trash); }

    //==============================================================================
    /** A typed colour: spaces and "#" removed, then one leading "0x"; six hexadecimal digits are an opaque
        RRGGBB, eight are AARRGGBB; anything else gives nothing.
    */
    static std::optional<juce::Colour> readTypedColour (const juce::String& typed);

    /** The typed text after the clean-up of readTypedColour. */
    static juce::String cleanTypedColour (const juce::String& typed);

    /** Applies cleaned hex text of exactly 6 or 8 characters to the edited design colour: the colour editor's
        hue, saturation and brightness move to it, the current theme becomes Custom and the colour is stored
        through applyDesignColour. Other lengths change nothing.
    */
    void applyHexDesignColour (const juce::String& text);

    /** Opens the hex field ("designHex") over the colour editor's hex box with the editor's colour as "#RRGGBB",
        all selected and focused; on a second call selects its text again. Typing six digits previews at once.
    */
    void openHexField();

    /** Ends the hex field: with commit the typed colour (6 or 8 digits) is applied; the field is deleted. */
    void closeInlineTextEditor (bool commit);
    juce::TextEditor* getHexField() const noexcept { return hexField.get(); }

    /** Stores a colour into what the colour editor edits (the Custom theme's colour kind or gradient stop). */
    std::function<void (juce::Colour)> applyDesignColour;

    /** Reloads the colour editor's slot after a theme switch. */
    std::function<void()> reloadColourEditor;

    /** Gives a text field its parent and bounds in roll coordinates (the modal's placeInlineField); without it the
        field is the owner's child at those bounds.
    */
    std::function<void (juce::Component& field, juce::Rectangle<int> boundsInRoll)> placeField;

private:
    DesignModalState& state;
    RollDesignModalCanvas& canvas;
    juce::Component& owner;
    ThemeLibrary& library;

    void placeFieldAt (juce::Component& field, juce::Rectangle<int> boundsInRoll);

    HitAreas areas;
    juce::Point<float> bodyOrigin;
    float contentHeight = 0.0f;

    Theme themeDraft;
    std::unique_ptr<juce::TextEditor> nameField, hexField;
    juce::Rectangle<float> nameFieldInRoll;
    bool fieldPlaced = false; ///< the paint of this frame placed the name field

    FolderOpener folderOpener;
    ThemeLibrary::MoveToTrash moveToTrash;

    void makeNameField (float fontHeight);
    void placeNameField();
    void renameSavedTheme (int index, const juce::String& name);
    void removeSavedTheme (int index);

    JUCE_DECLARE_WEAK_REFERENCEABLE (RollDesignThemes)
    JUCE_DECLARE_NON_COPYABLE (RollDesignThemes)
};

} // namespace velmora::ui
