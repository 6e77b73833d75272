/*
 * Turns the kit panel's file commands into calls on the kit and the engine's file functions, and
 * puts the outcome on the status line. Each choose method builds a request, hands it to the
 * chooser callback and returns; the file that comes back goes to a matching method that does the
 * work and can also be called directly. Loading, building and resetting replace the whole kit, so
 * they go through the confirm callback first and tell the owner through kitReplaced before
 * reporting. The callbacks may run after this object is gone, so they hold a weak reference and
 * test it before touching a member.
 */
#include "ui/instruments/KitFileActions.h"

#include "engine/instruments/sampler/KitFiles.h"
#include "ui/choosers/ChooserTable.h"

namespace velmora::ui
{
// The kit is kept by reference and must outlive this object. Any of the three callbacks may be
// empty: without a chooser the choose methods do nothing, without a confirmer the replacing
// actions run at once, and without a status function reports are dropped.
KitFileActions::KitFileActions (KitPlayer& kitToEdit, ChooserFunction chooser, ConfirmFunction confirm,
                                StatusFunction status)
    : kit (kitToEdit)
    , chooseFile (std::move (chooser))
    , confirmDiscardChanges (std::move (confirm))
    , showStatus (std::move (status))
{
}

//==============================================================================
void KitFileActions::chooseKitToLoad()
{
    if (chooseFile == nullptr)
        return;

    juce::WeakReference<KitFileActions> self (this);
    chooseFile (loadKitRequest(),
                [self] (const juce::File& file)
                {
                    if (self != nullptr && file != juce::File())
                        self->loadKitFile (file);
                });
}

// Runs twice when there are changes to lose: the first pass only asks and returns, and the
// confirmed action calls it again with discardConfirmed set so that it goes on to the import. If
// that action is never run, the kit stays as it is.
void KitFileActions::loadKitFile (const juce::File& file)
{
    if (kit.hasUnsavedChanges() && kit.countLoadedPads() > 0 && ! discardConfirmed && confirmDiscardChanges != nullptr)
    {
        juce::WeakReference<KitFileActions> self (this);
        confirmDiscardChanges ("Load kit",
                               [self, file]
                               {
                                   if (self == nullptr)
                                       return;

                                   // The flag lets the nested call past the question, which would
                                   // otherwise be asked again because the kit still has its
                                   // unsaved changes. It is cleared afterwards so the next load
                                   // asks anew.
                                   self->discardConfirmed = true;
                                   self->loadKitFile (file);
                                   self->discardConfirmed = false;
                               });
        return;
    }

    const auto message = engine::importKitPackage (kit, file);
    kitReplaced();

    // An empty message means the import succeeded; the kit is then asked for missing samples, so a
    // load with 3 absent files reports "3 sounds missing" rather than the kit's name.
    if (message.isNotEmpty())
        report (message);
    else if (const int missing = kit.countMissingSamples(); missing == 0)
        report ("Loaded " + kit.getKitName());
    else
        report (juce::String (missing) + " sounds missing - LOCATE one to find the rest");
}

void KitFileActions::buildKitFromFolderOrZip (const juce::File& path)
{
    juce::WeakReference<KitFileActions> self (this);
    auto action = [self, path]
    {
        if (self == nullptr)
            return;

        juce::String message;
        const int count = self->kit.buildKitFromSounds (path, message);
        self->kitReplaced();
        // The message has two uses: with a count of zero or less it is shown as it is, otherwise
        // it completes the sentence that starts with "Built".
        self->report (count <= 0 ? message : "Built " + message);
    };

    if (confirmDiscardChanges != nullptr)
        confirmDiscardChanges ("Build a new kit", std::move (action));
    else
        action();
}

void KitFileActions::chooseFolderToBuild()
{
    if (chooseFile == nullptr)
        return;

    juce::WeakReference<KitFileActions> self (this);
    chooseFile (buildKitRequest(),
                [self] (const juce::File& file)
                {
                    if (self != nullptr && file != juce::File())
                        self->buildKitFromFolderOrZip (file);
                });
}

void KitFileActions::newEmptyKit()
{
    juce::WeakReference<KitFileActions> self (this);
    auto action = [self]
    {
        if (self == nullptr)
            return;

        self->kit.resetToNewKit();
        self->kitReplaced();
        self->report ("New empty kit");
    };

    if (confirmDiscardChanges != nullptr)
        confirmDiscardChanges ("New empty kit", std::move (action));
    else
        action();
}

//==============================================================================
bool KitFileActions::canSaveInPlace() const
{
    const auto path = kit.getKitFilePath();

    // juce::File expects an absolute path, so an empty or relative one is turned away before a
    // File is made from it.
    if (! juce::File::isAbsolutePath (path))
        return false;

    const juce::File file (path);
    return file.existsAsFile() && file.hasFileExtension (".vlkit") && ! engine::isUnpackedPackageKit (file);
}

void KitFileActions::saveKit()
{
    // The menu greys this item out, but the file can vanish between building the menu and picking
    // the item, so the check is repeated here.
    if (! canSaveInPlace())
    {
        report ("Couldn't save the kit");
        return;
    }

    report (engine::saveKitFile (kit, juce::File (kit.getKitFilePath())) ? "Kit saved" : "Couldn't save the kit");
}

juce::File KitFileActions::defaultKitFile (const juce::String& extension) const
{
    auto name = juce::File::createLegalFileName (kit.getKitName().trim());

    if (name.isEmpty())
        name = "Kit";

    return engine::getKitsFolder().getChildFile (name + extension);
}

//==============================================================================
ChooserRequest KitFileActions::loadKitRequest()
{
    return makeChooserRequest ("Load kit", engine::getKitsFolder(), "*.vlkit;*.vlkitz", ChooserMode::open);
}

ChooserRequest KitFileActions::saveKitRequest() const
{
    return getChooserRequest (ChooserKind::kitSaveKit, { {}, defaultKitFile (".vlkit"), {} });
}

ChooserRequest KitFileActions::exportKitRequest() const
{
    return makeChooserRequest ("Export kit with sounds", defaultKitFile (".vlkitz"), "*.vlkitz",
                               ChooserMode::saveConfirmOverwrite);
}

ChooserRequest KitFileActions::buildKitRequest()
{
    auto request = makeChooserRequest ("Choose a folder (or a .zip) of drum sounds", {}, "*.zip", ChooserMode::open);
    request.foldersToo = true;
    return request;
}

ChooserRequest KitFileActions::findMissingRequest()
{
    auto request = makeChooserRequest ("Choose the folder your kit's sounds are in", {}, {}, ChooserMode::open);
    request.foldersOnly = true;
    return request;
}

ChooserRequest KitFileActions::padSoundRequest (int pad) const
{
    // getPad gets the index as it is, so callers check the range first, as chooseSoundForPad does.
    // A relative stored path becomes an empty File instead of reaching the File constructor.
    const auto& p = kit.getPad (pad);
    const auto current = juce::File::isAbsolutePath (p.filePath) ? juce::File (p.filePath) : juce::File();
    return getChooserRequest (ChooserKind::kitPadSound, { p.name, current, {} });
}

ChooserRequest KitFileActions::locateSoundRequest (int pad) const
{
    return getChooserRequest (ChooserKind::kitLocateSound,
                              { {}, engine::kitPathAsFile (kit.getPad (pad).missingFile), {} });
}

void KitFileActions::chooseSaveAs()
{
    if (chooseFile == nullptr)
        return;

    juce::WeakReference<KitFileActions> self (this);
    chooseFile (saveKitRequest(),
                [self] (const juce::File& file)
                {
                    if (self != nullptr && file != juce::File())
                        self->saveKitAs (file);
                });
}

void KitFileActions::saveKitAs (const juce::File& chosen)
{
    // Whatever was typed, the file ends in .vlkit, the extension canSaveInPlace asks for: "Dusty"
    // and "Dusty.txt" both become "Dusty.vlkit".
    const auto file = chosen.withFileExtension (".vlkit");
    report (engine::saveKitFile (kit, file) ? "Saved " + file.getFileName() : juce::String ("Couldn't save the kit"));
}

void KitFileActions::chooseExport()
{
    if (chooseFile == nullptr)
        return;

    juce::WeakReference<KitFileActions> self (this);
    chooseFile (exportKitRequest(),
                [self] (const juce::File& file)
                {
                    if (self != nullptr && file != juce::File())
                        self->exportKit (file);
                });
}

void KitFileActions::exportKit (const juce::File& chosen)
{
    const auto file = chosen.withFileExtension (".vlkitz");
    const int sounds = engine::writeKitPackage (kit, file);
    // Only a negative count means failure; a package with 0 sounds is still reported as exported.
    report (sounds >= 0 ? "Exported " + file.getFileName() + " with " + juce::String (sounds) + " sounds"
                        : juce::String ("Couldn't export the kit"));
}

void KitFileActions::toggleCleanPitching()
{
    report (kit.toggleCleanPitching() ? "Clean pitching on" : "Clean pitching off");
}

juce::PopupMenu KitFileActions::buildSaveMenu (bool kitLabelsRoll, bool canColourNotes, bool canNameRollKeys) const
{
    juce::PopupMenu menu;
    menu.addItem (saveItem, "Save kit", canSaveInPlace());
    menu.addItem (saveAsItem, juce::String (juce::CharPointer_UTF8 ("Save kit as\xe2\x80\xa6")));
    menu.addItem (exportItem, juce::String (juce::CharPointer_UTF8 ("Export kit with sounds\xe2\x80\xa6")));
    menu.addSeparator();
    menu.addItem (buildItem, juce::String (juce::CharPointer_UTF8 ("Build kit from a folder or zip\xe2\x80\xa6")));
    menu.addItem (newKitItem, "New empty kit");
    menu.addSeparator();
    menu.addItem (labelsRollItem, "Name the roll's keys from this kit", canNameRollKeys, kitLabelsRoll);
    menu.addItem (cleanPitchingItem, "Clean pitching (anti-aliased, more memory)", true, kit.isClean());
    // Enabled only while the roll takes its key names from this kit and the owner allows
    // colouring; it never shows a tick.
    menu.addItem (colourNotesItem, "Colour the roll's notes by pad", kitLabelsRoll && canColourNotes, false);
    return menu;
}

bool KitFileActions::applySaveMenuChoice (int result)
{
    switch (result)
    {
        case saveItem:
            saveKit();
            return true;
        case saveAsItem:
            chooseSaveAs();
            return true;
        case exportItem:
            chooseExport();
            return true;
        case newKitItem:
            newEmptyKit();
            return true;
        case buildItem:
            chooseFolderToBuild();
            return true;
        case cleanPitchingItem:
            toggleCleanPitching();
            return true;
        // Reached by the two roll items, which the owner must handle, and by 0, which JUCE returns
        // when a menu is dismissed.
        default:
            return false;
    }
}

//==============================================================================
void KitFileActions::chooseSoundForPad (int pad)
{
    if (chooseFile == nullptr || pad < 0 || pad >= KitPlayer::numPads)
        return;

    juce::WeakReference<KitFileActions> self (this);
    // The pad is captured by value, so the sound goes to the pad that was asked for even if
    // another becomes current while the chooser is open.
    chooseFile (padSoundRequest (pad),
                [self, pad] (const juce::File& file)
                {
                    if (self != nullptr && file != juce::File())
                        self->loadSoundForPad (pad, file);
                });
}

void KitFileActions::loadSoundForPad (int pad, const juce::File& file)
{
    if (pad < 0 || pad >= KitPlayer::numPads || ! kit.loadPadSampleFile (pad, file.getFullPathName()))
        report ("Couldn't read that sound");
}

void KitFileActions::locateMissingSound (int pad)
{
    if (chooseFile == nullptr || pad < 0 || pad >= KitPlayer::numPads)
        return;

    juce::WeakReference<KitFileActions> self (this);
    chooseFile (locateSoundRequest (pad),
                [self, pad] (const juce::File& file)
                {
                    if (self != nullptr && file != juce::File())
                        self->locateSoundForPad (pad, file);
                });
}

void KitFileActions::locateSoundForPad (int pad, const juce::File& file)
{
    engine::KitSampleCache cache (kit);
    // The chosen file is tried first and counts as 1; the search of its folder then adds its own
    // finds, so a relinked pad plus 3 others reports 4. A failed relink counts 0 and the search
    // still runs.
    int found =
        pad >= 0 && pad < KitPlayer::numPads && kit.relinkPadSample (pad, file.getFullPathName(), cache) ? 1 : 0;
    found += kit.locateMissingSamples (file.getParentDirectory(), cache);
    reportSearch (found);
}

void KitFileActions::chooseFolderToFindMissing()
{
    if (chooseFile == nullptr)
        return;

    juce::WeakReference<KitFileActions> self (this);
    chooseFile (findMissingRequest(),
                [self] (const juce::File& folder)
                {
                    if (self != nullptr && folder != juce::File())
                        self->findMissingInFolder (folder);
                });
}

void KitFileActions::findMissingInFolder (const juce::File& folder)
{
    reportSearch (kit.locateMissingSamples (folder));
}

void KitFileActions::reportSearch (int found) const
{
    auto text = "Found " + juce::String (found) + (found == 1 ? " sound" : " sounds");

    // The kit is counted after the search, so the text can read "Found 1 sound" followed by "2
    // still missing"; with nothing left to find the second part is dropped.
    if (const int missing = kit.countMissingSamples(); missing > 0)
        text << juce::String (juce::CharPointer_UTF8 ("  \xc2\xb7  ")) << missing << " still missing";

    report (text);
}

} // namespace velmora::ui
