#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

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
/** A display's size in the framework's logical pixels (the coordinates windows are sized in); 0 x 0 when
    there is no display. The desktop's displays are read by AppSettingsDesktop.h.
*/
struct DisplaySize
{
    int width = 0;
    int height = 0;
};

/** The recommendation for a display of this logical size: the largest of 100, 125, 150, 175 and 200
    at which a 1280 x 800 window takes at most 85 % of the width and 95 % of the height (at least 100).
*/
int recommendedUiScaleFor (DisplaySize display);

/** The fitted plug-in scale for a display: the largest of 200, 175, 150, 125 and 100 for which the display
    is at least 1280 * n / 100 + 280 wide and 640 * n / 100 + 200 high, else 75; a display of 200 x 200
    or less (or none: 0 x 0) gives 100.
*/
int fittedUiScaleFor (DisplaySize display);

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
    switches, the camera shake and drift, the UI-scale context (plug-in flag, fitted and default plug-in
    scale), the design-theme edit state and the theme name provider.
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
    /** @name UI scale */
    ///@{
    /** The effective UI scale in percent, 75..200: in a plug-in window `uiScalePlugin` when >= 0, else
        min(fitted scale, `uiScale`) when `uiScaleChosen` is set, else the plug-in default; outside a
        plug-in window `uiScale`.
    */
    int getUiScalePercent() const;

    /** getUiScalePercent() / 100. */
    float getUiScale() const;

    /** Clamps to 75..200; in a plug-in window stores `uiScalePlugin`, else stores `uiScale` and sets
        `uiScaleChosen`; saves.
    */
    void setUiScalePercent (int percent);

    /** The transient context the editor factory sets when a window opens (never saved). */
    void setPluginContext (bool isPluginWindow);
    bool isPluginContext() const;
    void setFittedPluginScale (int percent);
    int getFittedPluginScale() const;
    void setPluginDefaultScale (int percent);
    int getPluginDefaultScale() const;

    /** Sets the UI-scale defaults for the context. Standalone: when `uiScaleChosen` is off, `uiScale` =
        the recommendation clamped to 100..200 (in memory). Plug-in: the fitted scale n for the display
        and the plug-in default max(75, min(recommended, n)).
    */
    void applyUiScaleDefaults (bool isPluginWindow, int recommendedPercent, DisplaySize display);

    /** How the UI scale was chosen, as one line of the window report: "ui_scale " effective " | plugin_context "
        0/1 " | uiScale " n " chosen " 0/1 " | uiScalePlugin " n " | fit " n " default " n.
    */
    juce::String appendUiScaleReport() const;
    ///@}

    //==============================================================================
    /** @name Files and folders */
    ///@{
    /** "recentScrivets", newest first. */
    juce::StringArray getRecentScrivets() const;

    /** Moves the path to the front of "recentScrivets" (an equal entry further down is removed, compared
        as files), keeps 8 entries and saves.
    */
    void addRecentScrivet (const juce::String& path);

    /** The stored folder when it exists, else the user's Documents folder. */
    juce::File getLastBrowseDirectory() const;

    /** Stores the folder itself, or the parent of a file, as "lastBrowseDirectory"; saves. */
    void setLastBrowseDirectory (const juce::File& fileOrFolder);

    /** The stored folder when it exists; else the "Scrivets" folder of the product's Documents folder,
        created on demand; else the user's Documents folder.
    */
    juce::File getLastScrivetDirectory() const;

    /** Stores the folder itself, or the parent of a file, as "lastScrivetDirectory"; saves. */
    void setLastScrivetDirectory (const juce::File& fileOrFolder);

    /** The "Playhead" folder inside the settings folder (not created). */
    juce::File getPlayheadFolder() const;

    /** The playhead picture: Playhead folder / "playheadImageFile", or an empty File when none is set. */
    juce::File getPlayheadImageFile() const;

    /** Stores the picture's file name. Accepts a plain file name or a file inside the Playhead folder;
        anything else ("..", a path outside the folder) is refused and returns false. "" clears it. Saves.
    */
    bool setPlayheadImageFile (const juce::String& fileNameOrPath);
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

    float getCameraFollowSmoothing() const;
    float getCameraShake() const;

    /** In memory only (clamped 0..1); saves the other settings when asked. */
    void setCameraShake (float value, bool saveNow);

    int getJiRootSource() const;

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
    /** @name Per-theme look maps
        Each map is a JSON object from theme name to a value ("themeExprColour": theme name to an object
        "1".."6" to ARGB). The getters without a name use the current theme (themeNameProvider) and are
        for the message thread.
    */
    ///@{
    /** Yields the current theme's name; empty until the theme code installs it. Message thread. */
    std::function<juce::String()> themeNameProvider;

    /** The current theme's name from themeNameProvider, or "" without one. */
    juce::String getCurrentThemeName() const;

    int getThemeNoteShading() const;
    int getThemeNoteShading (const juce::String& theme) const;
    void setThemeNoteShading (const juce::String& theme, int mode, bool saveNow = true);
    bool getThemeNoteOutline() const;
    bool getThemeNoteOutline (const juce::String& theme) const;
    void setThemeNoteOutline (const juce::String& theme, bool on, bool saveNow = true);
    int getThemeBentShading() const;
    int getThemeBentShading (const juce::String& theme) const;
    void setThemeBentShading (const juce::String& theme, int mode, bool saveNow = true);
    int getThemeBentGradient() const;
    int getThemeBentGradient (const juce::String& theme) const;
    bool getThemeMpeOutline() const;
    bool getThemeMpeOutline (const juce::String& theme) const;
    float getThemeShadingDepth (const juce::String& theme) const;

    /** Clamps 0..2; the first write for a theme without its own MPE depth copies the old depth there. */
    void setThemeShadingDepth (const juce::String& theme, float depth, bool saveNow = true);
    float getThemeMpeShadingDepth (const juce::String& theme) const;
    void setThemeMpeShadingDepth (const juce::String& theme, float depth, bool saveNow = true);
    float getThemeShadeStrength (const juce::String& theme) const;
    void setThemeShadeStrength (const juce::String& theme, float strength, bool saveNow = true);
    float getThemeMpeShadeStrength (const juce::String& theme) const;
    void setThemeMpeShadeStrength (const juce::String& theme, float strength, bool saveNow = true);
    float getThemeBendRound (const juce::String& theme) const;
    void setThemeBendRound (const juce::String& theme, float amount, bool saveNow = true);

    /** The theme's shadow opacity, else its preset, else 0.6818182 on light themes and 1 on dark ones. */
    float getThemeNoteShadow (const juce::String& theme, bool lightTheme) const;
    void setThemeNoteShadow (const juce::String& theme, float opacity, bool saveNow = true);
    float getThemeShadowDist() const;
    float getThemeShadowDist (const juce::String& theme) const;
    void setThemeShadowDist (const juce::String& theme, float distance, bool saveNow = true);
    float getThemeGridOpacity (const juce::String& theme) const;

    /** Clamps 0..1 and stores it for the theme and as "gridOpacity"; saves. */
    void setThemeGridOpacity (const juce::String& theme, float opacity);
    void setThemeGridTone (const juce::String& theme, float tone, bool saveNow = true);

    /** The theme's expression colour for slot 1..6, 0 when none. */
    juce::uint32 getThemeExprColour (const juce::String& theme, int slot) const;
    void setThemeExprColour (const juce::String& theme, int slot, juce::uint32 argb, bool saveNow = true);

    /** A new object with the theme's look values ("noteShading", "noteOutline", "bentShading",
        "bentGradient", "mpeOutline", "shadingDepth", "mpeShadingDepth", "shadeStrength", "mpeShadeStrength",
        "shadowDist", "bendRound", "noteShadow", "gridOpacity", "gridTone", "laneColours"); only stored ones.
    */
    juce::var getThemeLook (const juce::String& theme) const;

    /** Makes the object's values the theme's look: values the object lacks are removed for that name, so
        nothing of an earlier theme of the same name lingers. Nothing for a non-object or an empty name. Saves.
    */
    void setThemeLook (const juce::String& theme, const juce::var& look);

    /** Removes every look value stored under the name; saves when asked; nothing for "". */
    void clearThemeLook (const juce::String& theme, bool saveNow);

    /** Moves every look value from one name to another, clears the design-theme edit state; saves. */
    void renameThemeSettings (const juce::String& oldName, const juce::String& newName);

    /** Shading, outlines and gradient take the preset's values, both strengths become 1, the other
        overrides of the theme are removed; saves.
    */
    void resetThemeLook (const juce::String& theme);

    /** The design modal's transient edit state (never saved). */
    void setDesignThemeEdit (int index, const juce::String& name);
    int getDesignThemeEditIndex() const;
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
    static const KeyDef* findKey (const juce::String& key);
    juce::var readLocked (const juce::String& key) const;
    void store (const juce::String& key, const juce::var& value, bool saveNow);
    void storeLocked (const juce::String& key, const juce::var& value);
    void loadLocked (const juce::var& parsed, bool fileExisted);
    void adoptLocked (const juce::var& merged);
    juce::var mergeLocked (const juce::var& onDisk) const;
    void publishAtomics() const;
    void feedKeyMap();
    juce::var themeEntry (const char* mapKey, const juce::String& theme) const;
    void setThemeEntryLocked (const char* mapKey, const juce::String& theme, const juce::var& value);
    void saveIf (bool saveNow);
    void noteChange() noexcept { changeCount.fetch_add (1, std::memory_order_relaxed); }

    std::unique_ptr<State> state;
    std::atomic<std::uint32_t> changeCount { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AppSettings)
};

//==============================================================================
/** The process-wide settings object, created on first use (thread-safe); never fails. */
AppSettings& getAppSettings();

} // namespace velmora::engine
