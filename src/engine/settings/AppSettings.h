#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "engine/settings/AppSettingsLook.h"
#include "engine/settings/AppSettingsPaths.h"
#include "engine/settings/AppSettingsScale.h"

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

//==============================================================================
/** The user's middle-C octave: 3, 4 or 5 is the octave number of MIDI note 60, -1 means automatic.
    Kept in step with the "middleC" setting; safe to read on any thread, including the audio thread.
*/
extern std::atomic<int> middleCSetting;

//==============================================================================
/** Optional per-theme design defaults; a negative value means "no preset value". */
struct ThemeLookPreset
{
    int noteShading = -1; ///< 0..3
    int noteOutline = -1; ///< 0 or 1
    int bentShading = -1; ///< 0..2
    int bentGradient = -1; ///< 0..3
    int mpeOutline = -1; ///< 0 or 1
    float shadowOpacity = -1.0f; ///< 0..2
    float shadowDistance = -1.0f; ///< 0..3
    float shadeStrength = -1.0f; ///< 0..2
    float bendRound = -1.0f; ///< 0..2
};

/** The design preset of a theme name. No built-in theme carries one unless a provider is installed
    with setThemeDesignPresetProvider (the theme table does that); every field is then negative.
*/
ThemeLookPreset themeDesignPreset (const juce::String& themeName);

/** Installs the function that themeDesignPreset asks (an empty function removes it). Thread-safe. */
void setThemeDesignPresetProvider (std::function<ThemeLookPreset (const juce::String&)> provider);

//==============================================================================
/** A process-wide colour hook: asked with a UI colour role (1 bend, 2 pressure, 3 slide, 4 pan,
    5 velocity, 6 ...), it returns an ARGB colour or 0 for "no override". Empty by default.

    Assign a function that captures nothing that can die (the last installer wins and nothing removes it).
    Calls and assignments are thread-safe.
*/
class ColourOverrideHook
{
public:
    using Function = std::function<juce::uint32 (int)>;

    ColourOverrideHook& operator= (Function newFunction);
    void reset();

    /** The hook's colour for the role, or 0 when empty. */
    juce::uint32 operator() (int role) const;
    explicit operator bool() const;

private:
    mutable std::mutex mutex;
    std::shared_ptr<const Function> function;
};

/** The process-wide colour override hook. */
ColourOverrideHook& getColourOverrideHook();

/** The hook's colour for the role when it is set and not 0, else the given default. */
juce::uint32 resolveUiColour (int role, juce::uint32 defaultColour);

//==============================================================================
/**
    The application's settings: one object per process (getAppSettings), held in settings.json in the
    settings folder (getSettingsFolder()), shared by every plug-in instance and the
    Audio Send plug-in.

    Every key has a type, a default and (where it has one) a clamp, applied when the file is read and when
    a setter stores a value. Values are kept as juce::var under their JSON key; typed getters convert.

    Threads: every getter and setter may be called from any thread (an internal lock guards the values),
    but NOT from the audio thread: it locks and allocates. The audio thread reads only middleCSetting and
    the model's defaultBaseNoteRule, which the settings keep in step. Functions that ask the theme name
    provider, the desktop or the key map are for the message thread.

    Saving: a setter saves at once unless it takes a `save` flag. save() takes an inter-process lock,
    re-reads settings.json, keeps every key that another process changed, writes the keys this object
    changed since it last read or wrote the file over them, and replaces the file through a temporary
    file. A failed write leaves the old file untouched and returns false (callers may ignore it).

    In-memory state that is never written: the first-launch flag, the record-debug and raw-and-simplified
    switches, the camera shake and drift, and the groups' own: the UI-scale context (plug-in flag, fitted and
    default plug-in scale) of scale(), the design-theme edit state and the theme name provider of look().
*/
class AppSettings
{
public:
    //==============================================================================
    /** The kind of value a key holds. */
    enum class KeyType
    {
        boolean,
        integer,
        number, ///< a double
        text,
        colour, ///< ARGB, 0..0xffffffff (written as a non-negative integer)
        textList, ///< array of strings
        colourList, ///< array of ARGB values
        object ///< a JSON object kept as a var (maps, records, raw key-map data)
    };

    /** "settings.json" */
    static constexpr const char* settingsFileName = "settings.json";

    /** The file the process-wide object uses: settings.json in getSettingsFolder(). */
    static juce::File getDefaultSettingsFile();

    /** Makes a settings object on the given file: defaults, then the file (when it exists), then a new
        `sessionId` written back when none was stored. Tests use this to stand for separate processes.
    */
    explicit AppSettings (const juce::File& settingsFile);
    ~AppSettings();

    /** The file this object reads and writes. */
    juce::File getSettingsFile() const;

    //==============================================================================
    /** Resets every key to its default and reads the file again; changes not yet saved are dropped
        (in-memory state is kept).
    */
    void load();

    /** Merges this object's changes into settings.json (see the class notes). Returns false when the file
        could not be written; the old file is then left as it was.
    */
    bool save();

    /** Moves on with every change of a value (a setter, load(), another process's changes taken in by save())
        and of the in-memory state. Painters keep snapshots of what they read and refresh them when it moved.
    */
    std::uint32_t getChangeCount() const noexcept { return changeCount.load (std::memory_order_relaxed); }

    /** True when settings.json did not exist as a file when the settings were first loaded. */
    bool isFirstLaunch() const;

    /** The random identifier of this installation (not a secret; telemetry is not implemented). */
    juce::String getSessionId() const;

    //==============================================================================
    /** @name Keys by name
        Typed access to any key. A getter converts the stored value to its type; a setter clamps it by the
        key's rule, stores it and saves when `saveNow` is true. Unknown keys are stored as given.
    */
    ///@{
    bool getBool (const juce::String& key) const;
    int getInt (const juce::String& key) const;
    float getFloat (const juce::String& key) const;
    double getDouble (const juce::String& key) const;
    juce::String getString (const juce::String& key) const;
    juce::uint32 getColour (const juce::String& key) const;
    juce::StringArray getStringList (const juce::String& key) const;
    juce::Array<juce::uint32> getColourList (const juce::String& key) const;

    /** A deep copy of the stored value (void when the key is unknown and unset). */
    juce::var getValue (const juce::String& key) const;

    void setBool (const juce::String& key, bool value, bool saveNow = true);
    void setInt (const juce::String& key, int value, bool saveNow = true);
    void setFloat (const juce::String& key, float value, bool saveNow = true);
    void setDouble (const juce::String& key, double value, bool saveNow = true);
    void setString (const juce::String& key, const juce::String& value, bool saveNow = true);
    void setStringList (const juce::String& key, const juce::StringArray& value, bool saveNow = true);

    /** Stores any value through the key's conversion and clamp (a copy is kept). */
    void setValue (const juce::String& key, const juce::var& value, bool saveNow = true);

    /** Every key of the registry, in registry order. */
    static juce::StringArray getKnownKeys();
    ///@}

    //==============================================================================
    /** @name Groups of settings
        Settings with behaviour and state of their own: the per-theme look, the UI scale, and the files and
        folders.
    */
    ///@{
    LookSettings& look() noexcept { return lookPart; }
    const LookSettings& look() const noexcept { return lookPart; }
    UiScaleSettings& scale() noexcept { return scalePart; }
    const UiScaleSettings& scale() const noexcept { return scalePart; }
    PathSettings& paths() noexcept { return pathsPart; }
    const PathSettings& paths() const noexcept { return pathsPart; }
    ///@}

    //==============================================================================
    /** @name Values with behaviour */
    ///@{
    int getMiddleC() const;

    /** Keeps 3..5, else -1; updates middleCSetting; saves. */
    void setMiddleC (int octave);

    int getMpeBaseMode() const;

    /** Clamps to 0..2; updates the process-wide base-note rule; saves. */
    void setMpeBaseMode (int mode);

    bool getRecordDebug() const;

    /** Not written to the file; saves the other settings. */
    void setRecordDebug (bool on);
    bool getRecordRawAndSimplified() const;
    void setRecordRawAndSimplified (bool on);

    void setRecordSimplifyStrength (float value, bool saveNow);
    void setRecordSimplifyStrengthExpr (float value, bool saveNow);

    juce::uint32 getBrushColour() const;

    /** Stores "brushColour"; a colour other than 0 also moves to the front of "brushRecentColours"
        (deduplicated, at most 6). Saves.
    */
    void setBrushColour (juce::uint32 argb);
    juce::Array<juce::uint32> getBrushRecentColours() const;

    /** "cameraRightClickFollow": the note menu offers Follow Note. The setter saves at once. */
    bool getCameraRightClickFollow() const;
    void setCameraRightClickFollow (bool on);

    /** "cameraFollowSmoothing", 0..1: how smoothly the view tracks a followed note. */
    float getCameraFollowSmoothing() const;
    void setCameraFollowSmoothing (float value, bool saveNow);

    float getCameraShake() const;

    /** In memory only (clamped 0..1); saves the other settings when asked. */
    void setCameraShake (float value, bool saveNow);

    /** "jiRootSource": 0 BASS (AUTO), 1 SCALE KEY. The setter saves at once. */
    int getJiRootSource() const;
    void setJiRootSource (int source);

    bool getScanGhostNotes() const;
    bool getHideGhostsDuringPlayback() const;
    bool getDimUnselectedNotes() const;
    bool getBentNoteSlices() const;

    /** The chord tool's audition key as a key description; an empty setting means "space". */
    juce::String getStampAuditionKey() const;

    /** Stores "stampAuditionKey" ("" restores the default); saves. */
    void setStampAuditionKey (const juce::String& keyDescription);

    /** Bit n of "lessonsDone" (n clamped to 0..30). */
    bool isLessonDone (int lesson) const;
    void setLessonDone (int lesson, bool done);

    /** Sets the grid keys to their defaults (and `autoGridDensity` to 1); saves. */
    void resetGridDefaults();
    ///@}

    //==============================================================================
    /** @name Hosted synths */
    ///@{
    /** The record stored for a plug-in name under "synthViews" ("docked", "w", "h"); with `create`, an
        empty record is made when none exists, else a void var. The record is shared: change it on the
        message thread and call save().
    */
    juce::var getSynthViewRecord (const juce::String& pluginName, bool create);

    /** Sets one value of a plug-in's view record (thread-safe); saves when asked. */
    void setSynthViewValue (const juce::String& pluginName, const juce::Identifier& property, const juce::var& value,
                            bool saveNow = true);

    /** True when the record's "docked" is false; a missing record or key gives "synthOpensDetached". */
    bool shouldSynthOpenDetached (const juce::String& pluginName) const;

    /** The folders plug-in scans look in: getDefaultScanFolders(), then "customScanPaths" in their stored order
        (folders that don't exist included; entries that are no full path left out).
    */
    juce::Array<juce::File> getScanFolders() const;

    /** The user's tier for a lower-cased, trimmed plug-in name: 0, 1, or -1 when none is stored. */
    int getSynthTierOverride (const juce::String& pluginName) const;
    void setSynthTierOverride (const juce::String& pluginName, int tier);
    ///@}

    //==============================================================================
    /** @name Key map data
        "shortcuts" and "modifiers" are kept as raw JSON values. The key map installs a serialiser: `load`
        is called with both values when it is installed and after every load; `save` is asked for both
        before every write (a void value leaves the member out).
    */
    ///@{
    struct KeyMapSerialiser
    {
        std::function<void (const juce::var& shortcuts, const juce::var& modifiers)> load;
        std::function<juce::var()> saveShortcuts;
        std::function<juce::var()> saveModifiers;
    };

    void setKeyMapSerialiser (KeyMapSerialiser serialiser);

    /** The serialiser every settings object of the process gets: the current one at once, and each one that
        getAppSettings() makes later.
    */
    static void setProcessKeyMapSerialiser (KeyMapSerialiser serialiser);
    ///@}

    //==============================================================================
    /** The process-wide object's file follows getSettingsFolder() at creation time.
        Drops the process-wide object so that the next getAppSettings() makes a new one (tests only). The old
        object stays alive until the process ends, for the threads that still hold a reference to it; it keeps
        its own file.
    */
    static void resetInstanceForTests();

    /** Implementation details (see AppSettingsInternal.h). */
    struct KeyDef;
    struct State;

private:
    friend class LookSettings;
    friend class UiScaleSettings;
    friend class PathSettings;

    static const KeyDef* findKey (const juce::String& key);
    juce::var readLocked (const juce::String& key) const;
    void store (const juce::String& key, const juce::var& value, bool saveNow);
    void storeLocked (const juce::String& key, const juce::var& value);
    void loadLocked (const juce::var& parsed, bool fileExisted);
    void adoptLocked (const juce::var& merged);
    juce::var mergeLocked (const juce::var& onDisk) const;
    void publishAtomics() const;
    void feedKeyMap();
    void saveIf (bool saveNow);
    void noteChange() noexcept { changeCount.fetch_add (1, std::memory_order_relaxed); }

    std::unique_ptr<State> state;
    std::atomic<std::uint32_t> changeCount { 0 };
    LookSettings lookPart { *this };
    UiScaleSettings scalePart { *this };
    PathSettings pathsPart { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AppSettings)
};

//==============================================================================
/** The process-wide settings object, created on first use (thread-safe); never fails. */
AppSettings& getAppSettings();

} // namespace velmora::engine
