#pragma once

#include "engine/instruments/sampler/KitPlayer.h"
#include "ui/choosers/ChooserRequest.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace velmora::ui
{
using velmora::engine::KitPlayer;

/** The kit panel's file actions: loading, saving and exporting whole kits, building kits from a folder
    or zip, a new empty kit, and loading, replacing and locating the sounds of single pads. Choosers,
    confirmations and the status line come from the panel, so tests hand results straight to the
    callbacks; every callback first checks that these actions still exist. File names and extensions
    always come from juce::File.
*/
class KitFileActions
{
public:
    /** Opens a file chooser; the result is an empty File when cancelled. */
    using ChooserFunction =
        std::function<void (const ChooserRequest& request, std::function<void (const juce::File&)> result)>;
    /** Runs the action at once when the kit has nothing to lose, else after the user confirms. */
    using ConfirmFunction = std::function<void (const juce::String& title, std::function<void()> action)>;
    using StatusFunction = std::function<void (const juce::String& text)>;

    enum SaveMenuItem
    {
        saveItem = 1,
        saveAsItem = 2,
        exportItem = 3,
        newKitItem = 4,
        buildItem = 5,
        labelsRollItem = 6,
        colourNotesItem = 7,
        cleanPitchingItem = 8
    };

    KitFileActions (KitPlayer& kitToEdit, ChooserFunction chooser, ConfirmFunction confirm, StatusFunction status);

    /** Called after the whole kit was replaced (load, build, new kit), so the owner makes pad 1 current. */
    std::function<void()> onKitReplaced;

    //==============================================================================
    void chooseKitToLoad();
    /** Asks once before unsaved changes are lost, then loads a .vlkit or .vlkitz. */
    void loadKitFile (const juce::File& file);
    void buildKitFromFolderOrZip (const juce::File& path);
    void chooseFolderToBuild();
    void newEmptyKit();

    /** "Save kit": only for a kit whose file is an existing .vlkit document that no package was unpacked into. */
    bool canSaveInPlace() const;
    void saveKit();
    void chooseSaveAs();
    void saveKitAs (const juce::File& file);
    void chooseExport();
    void exportKit (const juce::File& file);
    void toggleCleanPitching();

    /** The "SAVE ▾" menu; items 6 and 7 belong to the owner's settings and roll (disabled while the owner has
        no roll to name or colour).
    */
    juce::PopupMenu buildSaveMenu (bool kitLabelsRoll, bool canColourNotes, bool canNameRollKeys = true) const;
    /** Runs items 1 to 5 and 8; false for any other result. */
    bool applySaveMenuChoice (int result);

    /** The kit's name (or "Kit"), made a legal file name, with the extension, in the Kits folder. */
    juce::File defaultKitFile (const juce::String& extension) const;

    //==============================================================================
    // The choosers these actions open.
    static ChooserRequest loadKitRequest();
    ChooserRequest saveKitRequest() const;
    ChooserRequest exportKitRequest() const;
    static ChooserRequest buildKitRequest();
    static ChooserRequest findMissingRequest();
    ChooserRequest padSoundRequest (int pad) const;
    ChooserRequest locateSoundRequest (int pad) const;

    //==============================================================================
    void chooseSoundForPad (int pad);
    void loadSoundForPad (int pad, const juce::File& file);
    void locateMissingSound (int pad);
    /** Relinks the pad to the file, then looks for the other missing sounds beside it. */
    void locateSoundForPad (int pad, const juce::File& file);
    /** "FIND MISSING…": looks for every missing sound in a folder the user picks. */
    void chooseFolderToFindMissing();
    void findMissingInFolder (const juce::File& folder);

private:
    void report (const juce::String& text) const
    {
        if (showStatus != nullptr)
            showStatus (text);
    }

    void reportSearch (int found) const;
    void kitReplaced() const
    {
        if (onKitReplaced != nullptr)
            onKitReplaced();
    }

    KitPlayer& kit;
    ChooserFunction chooseFile;
    ConfirmFunction confirmDiscardChanges;
    StatusFunction showStatus;
    bool discardConfirmed = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (KitFileActions)
    JUCE_DECLARE_NON_COPYABLE (KitFileActions)
};

} // namespace velmora::ui
