/*
 * Keeps the settings in memory, reads them from a JSON file and writes them back so that several
 * processes can share that file. Loading fills the values and takes a baseline copy; saving reads
 * the file again, puts only what changed since the baseline over it, replaces the file and adopts
 * the result as the new values and baseline. Setters go through store, which also refreshes the
 * lock-free copies and the key map for the keys concerned. Locks are taken in the order instance
 * mutex, process write mutex, inter-process lock, state lock, and key map callbacks run without
 * the state lock. The end of the code holds the shared settings object and a replaceable hook that
 * can override interface colours.
 */
#include "engine/settings/AppSettingsInternal.h"
#include "model/platform/SafeText.h"

#include "engine/settings/AppFolders.h"
#include "model/notes/text/NumberText.h"
#include "model/notes/types/ModelHelpers.h"
#include "model/platform/PlatformFolders.h"
#include "model/platform/SafeJson.h"

#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

// Stays at -1 until a settings object has loaded and publishAtomics has copied the stored value
// here.
std::atomic<int> middleCSetting { -1 };

namespace
{
using namespace appsettings;

/** What reading settings.json found. */
struct FileContents
{
    // Kept apart from `parsed` because the cases differ: a missing file means a first launch,
    // while a file that exists but cannot be parsed is copied aside by save.
    bool exists = false;
    bool parsed = false; ///< a JSON object was read
    juce::var object;
};

FileContents readSettingsFile (const juce::File& file)
{
    FileContents contents;
    contents.exists = file.existsAsFile();

    if (! contents.exists)
        return contents;

    juce::var parsed;

    // Valid JSON whose top level is not an object, such as an array, counts as unparsed, since the
    // rest of the code looks properties up by name.
    if (parseJsonSafely (loadTextFileStrictly (file), parsed).wasOk() && parsed.getDynamicObject() != nullptr)
    {
        contents.parsed = true;
        contents.object = parsed;
    }

    return contents;
}

/** Writes the text to a temporary sibling and moves it over the target (up to 5 attempts, 100 ms apart).
    On any failure the target is left as it was.
*/
bool writeReplacing (const juce::File& target, const juce::String& text)
{
    if (! target.getParentDirectory().createDirectory())
        return false;

    const auto temp = target.getSiblingFile (target.getFileName() + ".tmp");

    // FileOutputStream appends to an existing file, so a leftover temporary file has to go first
    // or the new text would land behind the old.
    if (temp.exists() && ! temp.deleteFile())
        return false;

    {
        juce::FileOutputStream out (temp);

        if (! out.openedOk())
            return false;

        const bool written = out.writeText (text, false, false, "\n");
        out.flush();

        // The status is checked after the flush, because buffered text may fail to reach the disk
        // only then. The enclosing block closes the stream before the file is moved.
        if (! written || out.getStatus().failed())
        {
            temp.deleteFile();
            return false;
        }
    }

    for (int attempt = 0; attempt < 5; ++attempt)
    {
        // The pause comes before attempts two to five, so a target that stays blocked costs about
        // 400 ms. save holds all its locks during that time, and getters on other threads wait
        // too.
        if (attempt > 0)
            juce::Thread::sleep (100);

        if (temp.replaceFileIn (target))
            return true;
    }

    temp.deleteFile();
    return false;
}

/** One lock per user for every settings file: writes are short, and a lock per file would leave a lock file
    behind for every folder ever used.
*/
juce::String lockName()
{
    // The user name may hold characters that are not allowed in file names, and the lock name can
    // end up as one.
    return "Velmora-settings-" + juce::File::createLegalFileName (juce::SystemStats::getLogonName());
}

/** Serialises writers inside this process (the inter-process lock does not exclude threads of one process). */
std::mutex& processWriteMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Returns void for a missing entry, so callers treat "absent" and "void" alike.
juce::var propertyOrVoid (const juce::var& object, const juce::Identifier& name)
{
    if (auto* dynamicObject = object.getDynamicObject())
        if (dynamicObject->hasProperty (name))
            return dynamicObject->getProperty (name);

    return {};
}

/** Three-way merge of one object-valued key: the entries this object changed since `base` go over `disk`. */
juce::var mergeObject (const juce::var& mine, const juce::var& base, const juce::var& disk)
{
    // All three arguments must hold objects; mergeLocked checks this before calling. With base
    // {a:1, b:2}, mine {a:5} and disk {a:1, b:2, c:3}, a is overwritten, b is removed and c stays,
    // giving {a:5, c:3}.
    auto merged = deepCopy (disk);
    auto* out = merged.getDynamicObject();
    juce::Array<juce::Identifier> names;

    for (auto& entry : mine.getDynamicObject()->getProperties())
        names.addIfNotAlreadyThere (entry.name);

    for (auto& entry : base.getDynamicObject()->getProperties())
        names.addIfNotAlreadyThere (entry.name);

    for (auto& name : names)
    {
        const auto mineValue = propertyOrVoid (mine, name);
        const auto baseValue = propertyOrVoid (base, name);

        // An entry this object did not touch keeps the disk's state, even if another process
        // changed or removed it. If both sides changed it, ours wins.
        if (sameValue (mineValue, baseValue))
            continue;

        if (mineValue.isVoid())
            out->removeProperty (name);
        else
            out->setProperty (name, deepCopy (mineValue));
    }

    return merged;
}

//==============================================================================
std::mutex instanceMutex;
std::unique_ptr<AppSettings> instance;
// Lets getAppSettings return an existing object without a lock. It points to what `instance` owns
// and is cleared before that object is retired.
std::atomic<AppSettings*> instancePointer { nullptr };

/** The objects resetInstanceForTests dropped: kept until the process ends, since a thread that took a reference
    before the reset (a plug-in scan, say) may still be using it.
*/
std::vector<std::unique_ptr<AppSettings>> retiredInstances;

/** The key map's serialiser for every settings object of the process; read and written under instanceMutex. */
std::shared_ptr<const AppSettings::KeyMapSerialiser>& processKeyMapSerialiserSlot()
{
    static std::shared_ptr<const AppSettings::KeyMapSerialiser> slot;
    return slot;
}

std::shared_ptr<const AppSettings::KeyMapSerialiser> processKeyMapSerialiser() { return processKeyMapSerialiserSlot(); }
} // namespace

//==============================================================================
juce::File AppSettings::getDefaultSettingsFile() { return getSettingsFolder().getChildFile (settingsFileName); }

// Constructing the object may already write the file: when no session ID is stored, a new one is
// made and saved. If that save fails, the ID still holds for the lifetime of this object.
AppSettings::AppSettings (const juce::File& settingsFile)
    : state (std::make_unique<State>())
{
    state->file = settingsFile;
    load();

    if (getSessionId().isEmpty())
    {
        setString ("sessionId", juce::Uuid().toDashedString(), false);
        save();
    }
}

AppSettings::~AppSettings() = default;

juce::File AppSettings::getSettingsFile() const { return state->file; }

bool AppSettings::isFirstLaunch() const
{
    const juce::ScopedLock sl (state->lock);
    return state->firstLaunch;
}

juce::String AppSettings::getSessionId() const { return getString ("sessionId"); }

//==============================================================================
void AppSettings::load()
{
    // The file is read before the state lock is taken, so slow disk access does not block readers.
    const auto contents = readSettingsFile (state->file);

    {
        const juce::ScopedLock sl (state->lock);
        loadLocked (contents.parsed ? contents.object : juce::var(), contents.exists);
    }

    publishAtomics();
    feedKeyMap();
}

// Rebuilds all values from the parsed object, or from the defaults when `parsed` is void. The
// caller holds the state lock. The order matters: whatever is set before the baseline copy counts
// as unchanged, whatever is set after it counts as a change to be saved.
void AppSettings::loadLocked (const juce::var& parsed, bool fileExisted)
{
    noteChange();
    lookPart.dropColourCacheLocked();
    auto& values = state->values;
    values.clear();
    // A file that exists but could not be parsed does not count as a first launch, though the
    // defaults are used all the same.
    state->firstLaunch = ! fileExisted;

    auto* fileObject = parsed.getDynamicObject();

    // Asks the file and not `values`, because after the loop below every known key has a value and
    // a default could not be told from a stored one.
    const auto hasKey = [fileObject] (const char* name)
    { return fileObject != nullptr && fileObject->hasProperty (name); };

    for (int i = 0; i < numKeys(); ++i)
    {
        const auto& def = keyAt (i);
        const auto fallback = defaultValue (def);
        values.set (def.name,
                    hasKey (def.name) ? convertValue (def, fileObject->getProperty (def.name), fallback) : fallback);
    }

    // An older form stored the picture's full path: keep it only when it lies in the Playhead folder.
    if (hasKey ("playheadImageFile"))
    {
        const auto stored = fileObject->getProperty ("playheadImageFile").toString();

        if (juce::File::isAbsolutePath (stored))
        {
            const juce::File picture (stored);

            // A stored path ending in "Playhead/cat.png" beside the settings file becomes
            // "cat.png". For a path elsewhere, the value from convertValue above stays.
            if (picture.getParentDirectory() == state->file.getSiblingFile ("Playhead"))
                values.set ("playheadImageFile", picture.getFileName());
        }
    }

    // Keys of other versions and other subsystems are kept as they were read.
    if (fileObject != nullptr)
        for (auto& entry : fileObject->getProperties())
            if (findKey (entry.name.toString()) == nullptr)
                values.set (entry.name, deepCopy (entry.value));

    // Derives the flag for files without it: a scale of 125 counts as chosen, 100 does not.
    if (! hasKey ("uiScaleChosen"))
        values.set ("uiScaleChosen", (int) values["uiScale"] != 100);

    // An existing file from before the trackpad speed was stored had the older default.
    if (fileExisted && ! hasKey ("trackpadScrollSpeed"))
        values.set ("trackpadScrollSpeed", 3.0);

    // The baseline records what this object knew at its last load or save, and mergeLocked finds
    // changes by comparing with it. The deep copies matter, since a shared object would change
    // along with the value and hide the difference.
    state->baseline.clear();

    for (auto& entry : values)
        state->baseline.set (entry.name, deepCopy (entry.value));

    // Changes made by the load itself: they go to the file with the next save.
    if (fileExisted && ! hasKey ("recordDefaultsV2"))
    {
        // Set after the baseline on purpose: set before it, these would count as unchanged and the
        // file's old values would win at the next save.
        values.set ("recordSimplifyMode", 0);
        values.set ("recordSimplifyStrength", 1.0);
        values.set ("recordSimplifyStrengthExpr", 0.75);
    }

    // Once this flag is in the file, the reset above is not applied again, so later choices of the
    // user survive.
    values.set ("recordDefaultsV2", true);
}

// Copies two settings into atomics that can be read without the state lock. It has to run after
// anything that may change them: a load, a store of either key, or a save, which can bring in
// another process's values.
void AppSettings::publishAtomics() const
{
    const juce::ScopedLock sl (state->lock);
    middleCSetting.exchange ((int) state->values["middleC"]);
    defaultBaseNoteRule.exchange ((int) state->values["mpeBaseMode"]);
}

void AppSettings::feedKeyMap()
{
    KeyMapSerialiser serialiser;
    juce::var shortcuts, modifiers;

    {
        const juce::ScopedLock sl (state->lock);
        // The callback and deep copies are taken under the lock but used after it is released, so
        // the callback may read or change settings itself.
        serialiser = state->keyMapSerialiser;
        shortcuts = deepCopy (state->values["shortcuts"]);
        modifiers = deepCopy (state->values["modifiers"]);
    }

    if (serialiser.load)
        serialiser.load (shortcuts, modifiers);
}

void AppSettings::setKeyMapSerialiser (KeyMapSerialiser serialiser)
{
    {
        const juce::ScopedLock sl (state->lock);
        state->keyMapSerialiser = std::move (serialiser);
    }

    // Hands over the stored shortcuts and modifiers at once, as the load in the constructor ran
    // before any serialiser was set.
    feedKeyMap();
}

//==============================================================================
bool AppSettings::save()
{
    // The key map is asked outside the lock: it may read settings itself.
    KeyMapSerialiser serialiser;

    {
        const juce::ScopedLock sl (state->lock);
        serialiser = state->keyMapSerialiser;
    }

    if (serialiser.saveShortcuts || serialiser.saveModifiers)
    {
        const auto shortcuts = serialiser.saveShortcuts ? serialiser.saveShortcuts() : juce::var();
        const auto modifiers = serialiser.saveModifiers ? serialiser.saveModifiers() : juce::var();
        const juce::ScopedLock sl (state->lock);

        // Uses storeLocked because store would feed the same values straight back into the key
        // map.
        if (serialiser.saveShortcuts)
            storeLocked ("shortcuts", shortcuts);

        if (serialiser.saveModifiers)
            storeLocked ("modifiers", modifiers);
    }

    // The process mutex comes first so that threads of this process queue here. Both locks must be
    // held from reading the file to replacing it, or another writer's changes in between would be
    // lost.
    const std::lock_guard<std::mutex> processLock (processWriteMutex());
    juce::InterProcessLock fileLock (lockName());

    // After three seconds without the lock nothing is written. Values and baseline stay as they
    // are, so the changes remain pending for the next save.
    if (! fileLock.enter (3000))
        return false;

    // The file is read again because another process may have written it since this object last
    // did.
    const auto onDisk = readSettingsFile (state->file);

    // A file that cannot be read is kept aside once instead of being lost.
    if (onDisk.exists && ! onDisk.parsed)
        state->file.copyFileTo (state->file.getSiblingFile (state->file.getFileName() + ".bad"));

    bool written = false;

    {
        // The state lock is held from the merge to the adoption. A setter running in between would
        // have its new value overwritten by the merged one.
        const juce::ScopedLock sl (state->lock);
        const auto merged = mergeLocked (onDisk.parsed ? onDisk.object : juce::var (new juce::DynamicObject()));
        written = writeReplacing (state->file, juce::JSON::toString (merged));

        // Only a successful write moves the baseline on; after a failure the same differences are
        // found again next time.
        if (written)
            adoptLocked (merged);
    }

    fileLock.exit();

    if (written)
        publishAtomics();

    return written;
}

// Builds the object to write, starting from what is on disk. With a baseline of 10 and 20 on disk,
// our unchanged 10 yields to 20, while a value we set to 15 replaces it. The caller holds the
// state lock, and `onDisk` must be an object.
juce::var AppSettings::mergeLocked (const juce::var& onDisk) const
{
    auto merged = deepCopy (onDisk);
    auto* out = merged.getDynamicObject();
    const auto& baseline = state->baseline;

    for (auto& entry : state->values)
    {
        const auto* base = baseline.getVarPointer (entry.name);
        // A key without a baseline entry was added since the last load or save, so it counts as
        // changed.
        const bool changed = base == nullptr || ! sameValue (entry.value, *base);
        const bool onFile = out->hasProperty (entry.name);

        if (! changed)
        {
            // Another process may have changed it: the file's value stays. Missing keys get ours.
            if (! onFile && ! entry.value.isVoid())
                out->setProperty (entry.name, deepCopy (entry.value));

            continue;
        }

        // Object values are merged entry by entry only if ours, the baseline's and the file's are
        // all objects. That way two processes can each change a different entry of the same key.
        // In any other case our whole value replaces the file's.
        if (entry.value.isVoid())
            out->removeProperty (entry.name);
        else if (base != nullptr && entry.value.getDynamicObject() != nullptr && base->getDynamicObject() != nullptr
                 && onFile && out->getProperty (entry.name).getDynamicObject() != nullptr)
            out->setProperty (entry.name, mergeObject (entry.value, *base, out->getProperty (entry.name)));
        else
            out->setProperty (entry.name, deepCopy (entry.value));
    }

    // Keys this object removed since it read the file go, unless another process changed them meanwhile.
    for (auto& entry : baseline)
        if (! state->values.contains (entry.name) && out->hasProperty (entry.name)
            && sameValue (out->getProperty (entry.name), entry.value))
            out->removeProperty (entry.name);

    return merged;
}

// Takes the merged object as the new state, so values written by other processes become visible
// here after a save. The caller holds the state lock, and `merged` must be an object.
void AppSettings::adoptLocked (const juce::var& merged)
{
    noteChange();
    lookPart.dropColourCacheLocked();
    auto* object = merged.getDynamicObject();
    auto& values = state->values;

    for (int i = 0; i < numKeys(); ++i)
    {
        const auto& def = keyAt (i);

        // A value of another process passes through convertValue like a loaded one, with our
        // current value in place of the default. An object key without a rule may be absent, so it
        // is removed when the merged object lacks it; other known keys keep their value.
        if (object->hasProperty (def.name))
            values.set (def.name, convertValue (def, object->getProperty (def.name), values[def.name]));
        else if (def.type == KeyType::object && def.rule == Rule::none)
            values.remove (def.name);
    }

    for (auto& entry : object->getProperties())
        if (findKey (entry.name.toString()) == nullptr)
            values.set (entry.name, deepCopy (entry.value));

    // From here on, only changes made after this save differ from the baseline.
    state->baseline.clear();

    for (auto& entry : values)
        state->baseline.set (entry.name, deepCopy (entry.value));
}

//==============================================================================
const AppSettings::KeyDef* AppSettings::findKey (const juce::String& key)
{
    // Built once, at the first call, and then only read. It stores positions in the key table, so
    // that table must not change while the program runs.
    static const auto index = []
    {
        std::unordered_map<juce::String, int> map;

        for (int i = 0; i < numKeys(); ++i)
            map[keyAt (i).name] = i;

        return map;
    }();

    const auto found = index.find (key);
    return found != index.end() ? &keyAt (found->second) : nullptr;
}

juce::StringArray AppSettings::getKnownKeys()
{
    juce::StringArray keys;

    for (int i = 0; i < numKeys(); ++i)
        keys.add (keyAt (i).name);

    return keys;
}

// The caller holds the state lock. Void stands for a missing key, and the result may share its
// object or array with the stored value, so it must not be changed or handed out.
juce::var AppSettings::readLocked (const juce::String& key) const
{
    if (auto* value = state->values.getVarPointer (key))
        return *value;

    return {};
}

// Changes one value in memory under the caller's lock. Known keys go through convertValue with the
// current value as fallback, while unknown ones are kept as given.
void AppSettings::storeLocked (const juce::String& key, const juce::var& value)
{
    noteChange();

    if (key == "themeExprColour")
        lookPart.dropColourCacheLocked();

    if (auto* def = findKey (key))
    {
        const auto current = readLocked (key);
        auto converted = convertValue (*def, value, current);

        // Void removes such a key outright. mergeLocked then finds it in the baseline but not in
        // the values and drops it from the file, unless another process changed it meanwhile.
        if (def->type == KeyType::object && def->rule == Rule::none && value.isVoid())
            state->values.remove (key);
        else
            state->values.set (key, converted);
    }
    else if (value.isVoid())
    {
        state->values.remove (key);
    }
    else
    {
        state->values.set (key, deepCopy (value));
    }
}

void AppSettings::store (const juce::String& key, const juce::var& value, bool saveNow)
{
    {
        // The lock ends before the steps below: feedKeyMap calls outside code, and save takes the
        // process and file locks first, so holding the state lock here would reverse the lock
        // order.
        const juce::ScopedLock sl (state->lock);
        storeLocked (key, value);
    }

    if (key == "middleC" || key == "mpeBaseMode")
        publishAtomics();

    if (key == "shortcuts" || key == "modifiers")
        feedKeyMap();

    saveIf (saveNow);
}

void AppSettings::saveIf (bool saveNow)
{
    // The result of the save is dropped, so a caller that must know whether the file was written
    // has to call save itself.
    if (saveNow)
        save();
}

//==============================================================================
juce::var AppSettings::getValue (const juce::String& key) const
{
    const juce::ScopedLock sl (state->lock);
    // Objects and arrays inside a var are shared by reference, so without the deep copy a caller
    // could alter the stored value past the lock and the change tracking.
    return deepCopy (readLocked (key));
}

bool AppSettings::getBool (const juce::String& key) const
{
    const juce::ScopedLock sl (state->lock);
    return (bool) readLocked (key);
}

int AppSettings::getInt (const juce::String& key) const
{
    const juce::ScopedLock sl (state->lock);
    return (int) readLocked (key);
}

float AppSettings::getFloat (const juce::String& key) const { return narrowToFloat (getDouble (key), 0.0f); }

double AppSettings::getDouble (const juce::String& key) const
{
    const juce::ScopedLock sl (state->lock);
    // A missing key or a value that cannot be read as a number gives 0.0, and getFloat inherits
    // this.
    return readVarNumber (readLocked (key)).value_or (0.0);
}

juce::String AppSettings::getString (const juce::String& key) const
{
    const juce::ScopedLock sl (state->lock);
    const auto value = readLocked (key);
    // Nothing is converted: a stored number gives an empty string, not its digits.
    return value.isString() ? value.toString() : juce::String();
}

juce::uint32 AppSettings::getColour (const juce::String& key) const
{
    const juce::ScopedLock sl (state->lock);
    juce::uint32 argb = 0;
    // Returns 0 for a missing or unreadable colour, which looks the same as a stored colour of 0.
    return readColour (readLocked (key), argb) ? argb : 0u;
}

juce::StringArray AppSettings::getStringList (const juce::String& key) const
{
    const juce::ScopedLock sl (state->lock);
    juce::StringArray result;

    // The pointer outlives the temporary var because the stored value shares the same array and
    // the lock keeps it in place. Entries that are not strings are skipped, so the result can be
    // shorter than the stored list and positions can shift.
    if (auto* array = readLocked (key).getArray())
        for (auto& item : *array)
            if (item.isString())
                result.add (item.toString());

    return result;
}

juce::Array<juce::uint32> AppSettings::getColourList (const juce::String& key) const
{
    const juce::ScopedLock sl (state->lock);
    juce::Array<juce::uint32> result;

    if (auto* array = readLocked (key).getArray())
        for (auto& item : *array)
            if (juce::uint32 argb = 0; readColour (item, argb))
                result.add (argb);

    return result;
}

void AppSettings::setBool (const juce::String& key, bool value, bool saveNow) { store (key, value, saveNow); }
void AppSettings::setInt (const juce::String& key, int value, bool saveNow) { store (key, value, saveNow); }
void AppSettings::setFloat (const juce::String& key, float value, bool saveNow)
{
    store (key, (double) value, saveNow);
}
void AppSettings::setDouble (const juce::String& key, double value, bool saveNow) { store (key, value, saveNow); }
void AppSettings::setString (const juce::String& key, const juce::String& value, bool saveNow)
{
    store (key, value, saveNow);
}
void AppSettings::setValue (const juce::String& key, const juce::var& value, bool saveNow)
{
    store (key, value, saveNow);
}

void AppSettings::setStringList (const juce::String& key, const juce::StringArray& value, bool saveNow)
{
    juce::Array<juce::var> array;

    for (auto& item : value)
        array.add (item);

    store (key, array, saveNow);
}

//==============================================================================
AppSettings& getAppSettings()
{
    // The acquire load pairs with the release store below, so a thread that sees the pointer also
    // sees the fully constructed object.
    if (auto* existing = instancePointer.load (std::memory_order_acquire))
        return *existing;

    const std::lock_guard<std::mutex> lock (instanceMutex);

    // Checked again under the lock, since another thread may have created the object while this
    // one waited.
    if (instance == nullptr)
    {
        instance = std::make_unique<AppSettings> (AppSettings::getDefaultSettingsFile());
        // Published before the serialiser is set: its load callback may call getAppSettings, which
        // then returns here early instead of locking the mutex this thread already holds.
        instancePointer.store (instance.get(), std::memory_order_release);

        if (const auto serialiser = processKeyMapSerialiser())
            instance->setKeyMapSerialiser (*serialiser);
    }

    return *instance;
}

void AppSettings::setProcessKeyMapSerialiser (KeyMapSerialiser serialiser)
{
    {
        // The block releases the mutex before getAppSettings, which may lock it itself. The slot
        // is filled first so that objects created after a reset get the serialiser too.
        const std::lock_guard<std::mutex> lock (instanceMutex);
        processKeyMapSerialiserSlot() = std::make_shared<const KeyMapSerialiser> (serialiser);
    }

    getAppSettings().setKeyMapSerialiser (std::move (serialiser));
}

void AppSettings::resetInstanceForTests()
{
    const std::lock_guard<std::mutex> lock (instanceMutex);
    // The next getAppSettings call builds a new object from the file. Changes not yet saved in the
    // old one are not carried over, but the process-wide serialiser is.
    instancePointer.store (nullptr, std::memory_order_release);

    if (instance != nullptr)
        retiredInstances.push_back (std::move (instance));
}

//==============================================================================
ColourOverrideHook& ColourOverrideHook::operator= (Function newFunction)
{
    // An empty function is stored as a null pointer, so the hook then tests false and returns 0
    // for every role.
    auto replacement = newFunction ? std::make_shared<const Function> (std::move (newFunction)) : nullptr;
    const std::lock_guard<std::mutex> lock (mutex);
    function = std::move (replacement);
    return *this;
}

void ColourOverrideHook::reset() { *this = Function(); }

juce::uint32 ColourOverrideHook::operator() (int role) const
{
    std::shared_ptr<const Function> current;

    {
        // Only the pointer is copied under the lock and the function runs outside it. It may
        // therefore replace the hook itself, and it stays alive until it returns even if another
        // thread replaces it.
        const std::lock_guard<std::mutex> lock (mutex);
        current = function;
    }

    return current != nullptr ? (*current) (role) : 0u;
}

ColourOverrideHook::operator bool() const
{
    // The answer can be out of date by the time the hook is called; the call operator checks for
    // an empty hook itself, so no test is needed first.
    const std::lock_guard<std::mutex> lock (mutex);
    return function != nullptr;
}

ColourOverrideHook& getColourOverrideHook()
{
    static ColourOverrideHook hook;
    return hook;
}

juce::uint32 resolveUiColour (int role, juce::uint32 defaultColour)
{
    const auto colour = getColourOverrideHook() (role);
    // Zero means "no override", so a hook cannot ask for fully transparent black: if it returns 0,
    // the default colour is used.
    return colour != 0 ? colour : defaultColour;
}

} // namespace velmora::engine
