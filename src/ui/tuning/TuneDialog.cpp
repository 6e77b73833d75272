/*
 * Lets the user pick a tuning, a root and a reference pitch for a set of notes, and lists as text
 * what that choice does to them. Built-in and user tunings are joined into one list; the selection
 * is an index into it, and the categories hold such indices too. Picking a category or preset,
 * toggling the automatic root, deleting and importing change this state and then go through
 * afterCommand, which renews preview, layout and painting together. Deleting and importing also
 * reread the user tunings from the folder and rebuild the lists before they select again. No note
 * is changed here: Apply and Cancel only call the owner's callbacks.
 */
#include "ui/tuning/TuneDialog.h"

#include "ui/widgets/AppSettingsDesktop.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "engine/tuning/NoteNames.h"
#include "engine/tuning/UserTunings.h"
#include "model/tuning/TuningImport.h"
#include "model/tuning/TuningLibrary.h"
#include "model/tuning/TuningSnap.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Indexed by pitch class, 0 = C to 11 = B; the root box and the preview headers share this table.
const char* const rootNames[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

// True allows the permanent delete. The box gets no callback, so it blocks until answered and can
// return the answer directly.
bool askWithQuestionBox (const juce::File& file)
{
#if JUCE_MODAL_LOOPS_PERMITTED
    return juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::WarningIcon, "Delete tuning",
                                               "The trash refused \"" + file.getFileName() + "\". Delete it for good?",
                                               "Delete", "Keep", nullptr, nullptr);
#else
    // Without modal loops no answer can be waited for, so the reply is no and the file stays.
    juce::ignoreUnused (file);
    return false;
#endif
}

struct PreviewEvent
{
    double beat = 0.0;
    // Points into the note list handed to previewText, so an event must not outlive that list.
    const NoteData* note = nullptr;
    int key = 0;
};

// The 1e-9 absorbs rounding in start + t * length, so the last pitch point of a note counts as its
// end: start 4 and length 2 give true at beat 6. A note of zero length never ends by this test.
bool endsAt (const NoteData& note, double beat) { return note.length > 0.0 && beat >= note.start + note.length - 1e-9; }
} // namespace

//==============================================================================
TuneDialog::TuneDialog()
    : TuneDialog (engine::getTuningsFolder())
{
}

TuneDialog::TuneDialog (juce::File userTuningsFolder)
    : folder (std::move (userTuningsFolder))
{
    setComponentID ("tune.dialog");
    askPermanentDelete = askWithQuestionBox;
    builtInList = builtInTunings();
    // An empty File means there is no user folder, so only the built-in tunings are listed.
    userList = folder == juce::File() ? std::vector<TuningPreset>() : loadUserTunings (folder);
    rebuildPresetLists();

    for (auto* label : { &rootLabel, &refLabel })
    {
        label->setColour (juce::Label::textColourId, juce::Colour (0xffcbd5e1u));
        // addChildComponent leaves the labels, and the root box below, hidden until something
        // makes them visible.
        addChildComponent (*label);
    }

    // Item ids are pitch class + 1 because a JUCE combo box keeps id 0 for "nothing selected".
    for (int i = 0; i < 12; ++i)
        rootBox.addItem (rootNames[i], i + 1);

    rootBox.setSelectedId (1, juce::dontSendNotification);
    rootBox.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xff1e293bu));
    rootBox.setColour (juce::ComboBox::textColourId, juce::Colours::white);
    rootBox.setColour (juce::ComboBox::outlineColourId, juce::Colour (0xff475569u));
    rootBox.onChange = [this] { refreshPreviewText(); };
    addChildComponent (rootBox);

    referenceField.setInputRestrictions (6, "0123456789.");
    referenceField.setText ("440.0", false);
    referenceField.setJustification (juce::Justification::centred);
    referenceField.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff1e293bu));
    referenceField.setColour (juce::TextEditor::textColourId, juce::Colours::white);
    referenceField.setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff475569u));
    referenceField.setColour (juce::TextEditor::focusedOutlineColourId,
                              juce::Colour (getThemeManager().getAccentColour()));
    // Return commits, then drops the focus, which commits again through onFocusLost; clicking
    // elsewhere takes only the second way.
    referenceField.onReturnKey = [this]
    {
        commitReference();
        referenceField.giveAwayKeyboardFocus();
    };
    referenceField.onFocusLost = [this] { commitReference(); };
    addAndMakeVisible (referenceField);

    previewBox.setMultiLine (true, false);
    previewBox.setReadOnly (true);
    previewBox.setScrollbarsShown (true);
    previewBox.setCaretVisible (false);
    previewBox.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff0d1117u));
    previewBox.setColour (juce::TextEditor::textColourId, juce::Colour (0xffe2e8f0u));
    previewBox.setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff334155u));
    addAndMakeVisible (previewBox);

    applyButton.setGlowColour (juce::Colour (getThemeManager().getAccentColour()));
    applyButton.setStyle (GlowButton::commitStyle, false);
    applyButton.onClick = [this]
    {
        if (onApply)
            onApply();
    };
    cancelButton.setGlowColour (juce::Colour (0xffef4444u));
    cancelButton.setStyle (GlowButton::quietStyle, false);
    cancelButton.onClick = [this]
    {
        if (onCancel)
            onCancel();
    };
    addAndMakeVisible (applyButton);
    addAndMakeVisible (cancelButton);
}

TuneDialog::~TuneDialog() = default;

float TuneDialog::scale() const
{
    // 1 inside the editor, whose transform scales the roll the window sits on
    return std::max (0.5f, uiScaleLeftFor (*this));
}

int TuneDialog::rowHeight() const { return (int) (scale() * (float) rowHeightBase); }

// Null when the index is outside the list. The pointer goes into presets, so it is dead after the
// next rebuildPresetLists.
const TuningPreset* TuneDialog::getChosenTuning() const noexcept
{
    return selectedPreset >= 0 && selectedPreset < (int) presets.size() ? &presets[(size_t) selectedPreset] : nullptr;
}

// With nothing selected the id is 0, and the clamp turns the resulting -1 into 0, the root C.
int TuneDialog::getRootPitchClass() const { return std::clamp (rootBox.getSelectedId() - 1, 0, 11); }

juce::String TuneDialog::getPreviewText() const { return previewBox.getText(); }

bool TuneDialog::chosenIsRootDependent() const
{
    const auto* chosen = getChosenTuning();
    return chosen != nullptr && chosen->rootDependent;
}

// StringArray gives an empty string for an index out of range, so the test is then simply false.
bool TuneDialog::inCustomCategory() const { return categories[currentCategory] == "Custom"; }

void TuneDialog::status (const juce::String& text, int ms)
{
    if (onStatusMessage && text.isNotEmpty())
        onStatusMessage (text, ms);
}

//==============================================================================
void TuneDialog::setNotes (std::vector<NoteData> newNotes)
{
    notes = std::move (newNotes);
    std::stable_sort (notes.begin(), notes.end(),
                      [] (const NoteData& a, const NoteData& b) { return a.pitch < b.pitch; });

    // The lowest note suggests the root. Adding 12 before the second % keeps negative pitches in
    // range: -1 gives 11, so id 12, B. No notification is sent, as the preview is refreshed once
    // below.
    if (! notes.empty())
        rootBox.setSelectedId (((notes.front().pitch % 12) + 12) % 12 + 1, juce::dontSendNotification);

    refreshPreviewText();
}

// Rebuilds the three parallel structures from builtInList and userList: categoryItems[i] belongs
// to categories[i], and each item holds its index into presets. The selection goes back to the
// first preset, but currentCategory is left alone, so callers choose the category afterwards.
void TuneDialog::rebuildPresetLists()
{
    presets.clear();
    categories.clear();
    categoryItems.clear();
    presets.insert (presets.end(), builtInList.begin(), builtInList.end());
    // User tunings follow the built-ins, so one's index is its place in userList plus the number
    // of built-ins: with 30 built-ins, place 2 is preset 32. importScalaFile relies on this order.
    presets.insert (presets.end(), userList.begin(), userList.end());

    // The set drops duplicates and sorts the names, so a category's number can shift when a tuning
    // brings in or takes away a category.
    std::set<juce::String> distinct;

    for (const auto& p : presets)
        distinct.insert (p.category);

    for (const auto& c : distinct)
        categories.add (c);

    categoryItems.resize ((size_t) categories.size());

    for (int i = 0; i < (int) presets.size(); ++i)
        categoryItems[(size_t) categories.indexOf (presets[(size_t) i].category)].push_back (
            { presets[(size_t) i].name, i });

    if (! presets.empty())
        selectedPreset = 0;
}

const std::vector<TuneDialog::Item>& TuneDialog::currentCategoryItems() const
{
    // An empty list that lives as long as the program, so a reference can be returned even when
    // the category index is out of range.
    static const std::vector<Item> none;
    return currentCategory >= 0 && currentCategory < (int) categoryItems.size()
               ? categoryItems[(size_t) currentCategory]
               : none;
}

//==============================================================================
juce::String TuneDialog::previewText (const std::vector<NoteData>& sorted, const TuningPreset& preset, bool autoRoot,
                                      int rootPitchClass, double refHz)
{
    using tuningsnap::bassPitchClassAt;
    // Looking for a root at each moment needs a tuning that depends on it and at least two notes;
    // otherwise the fixed root serves for every line.
    const bool found = autoRoot && preset.rootDependent && sorted.size() >= 2;
    // One note with pitch points is enough to switch the whole text from one line per note to a
    // list of events by beat.
    const bool anyPoints =
        std::any_of (sorted.begin(), sorted.end(), [] (const NoteData& n) { return ! n.pitchPoints.empty(); });
    juce::String text;

    if (found && anyPoints)
    {
        std::vector<PreviewEvent> events;

        for (const auto& n : sorted)
        {
            // A point's t is a fraction of the note's length and its value an offset in keys.
            // Start 4, length 2, pitch 60 with t 0.5 and value 1.6 give beat 5 and key 62.
            if (n.pitchPoints.empty())
                events.push_back ({ n.start, &n, n.pitch });
            else
                for (const auto& p : n.pitchPoints)
                    events.push_back ({ n.start + p.t * n.length, &n, (int) std::lround ((double) n.pitch + p.value) });
        }

        // By beat; events within 0.01 beat of each other go lowest key first (an insertion pass, which needs no
        // strict order)
        std::stable_sort (events.begin(), events.end(),
                          [] (const PreviewEvent& a, const PreviewEvent& b) { return a.beat < b.beat; });

        // Closeness within 0.01 does not carry over (1.000 and 1.008 are close, 1.008 and 1.016
        // too, 1.000 and 1.016 not), so it cannot go into the sort's comparison. Key 64 at 1.000
        // and key 60 at 1.005 change places; a key 50 at 1.020 stays last.
        for (size_t i = 1; i < events.size(); ++i)
            for (size_t j = i;
                 j > 0 && std::abs (events[j].beat - events[j - 1].beat) <= 0.01 && events[j].key < events[j - 1].key;
                 --j)
                std::swap (events[j], events[j - 1]);

        // juce::String takes a plain char pointer as ASCII, so these bytes must be marked as
        // UTF-8.
        const juce::String rule (juce::CharPointer_UTF8 ("\xe2\x94\x80\xe2\x94\x80"));
        // Far from any usual beat, so the first event gets a header.
        double headerBeat = -999.0;

        for (const auto& e : events)
        {
            // Found anew for each event, so lines under one header may use different roots; the
            // header names that of its first event.
            const int root = bassPitchClassAt (sorted, e.beat, e.note->id, 0.0, endsAt (*e.note, e.beat));

            // Measured from the last header, not the last event: beats 1.000, 1.008 and 1.016 give
            // headers at 1.000 and 1.016. The absolute value matters because the pass above can
            // put a slightly earlier beat after a later one.
            if (std::abs (e.beat - headerBeat) > 0.01)
            {
                text << rule << " Beat " << juce::String (e.beat, 1) << ": Root " << rootNames[root] << " " << rule
                     << "\n";
                headerBeat = e.beat;
            }

            text << engine::tuningChangeLabel (*e.note, preset, root, refHz, e.key) << "\n";
        }

        return text;
    }

    for (const auto& n : sorted)
    {
        const int root = found ? bassPitchClassAt (sorted, n.start, n.id, 0.0, false) : rootPitchClass;
        text << engine::tuningChangeLabel (n, preset, root, refHz, -1) << "\n";
    }

    return text;
}

void TuneDialog::refreshPreviewText()
{
    // With no valid selection the old text stays.
    if (const auto* chosen = getChosenTuning())
        previewBox.setText (previewText (notes, *chosen, autoRoot, getRootPitchClass(), referenceHz), false);
}

void TuneDialog::commitReference()
{
    // Text that is no number reads as 0 and becomes 200; 1000 becomes 600.
    referenceHz = std::clamp (referenceField.getText().getDoubleValue(), 200.0, 600.0);
    // The field shows one decimal, so the next commit reads the rounded value: 441.27 is kept at
    // first, then read back as 441.3.
    referenceField.setText (juce::String (referenceHz, 1), false);
    refreshPreviewText();
    repaint();
}

//==============================================================================
void TuneDialog::afterCommand()
{
    refreshPreviewText();
    // Called directly because JUCE calls it only when the size changes, and a command leaves the
    // size as it is.
    resized();
    repaint();
}

void TuneDialog::selectCategory (int categoryIndex)
{
    currentCategory = categoryIndex;
    scrollOffset = 0.0f;

    // An empty category keeps the earlier selection.
    if (const auto& items = currentCategoryItems(); ! items.empty())
        selectedPreset = items.front().index;

    afterCommand();
}

void TuneDialog::selectPreset (int presetIndex)
{
    selectedPreset = presetIndex;
    afterCommand();
}

void TuneDialog::toggleAutoRoot()
{
    autoRoot = ! autoRoot;
    afterCommand();
}

void TuneDialog::selectCustomCategory()
{
    // Without a "Custom" category, for instance after its last tuning is deleted, currentCategory
    // keeps its number; currentCategoryItems copes with one past the end.
    if (const int custom = categories.indexOf ("Custom"); custom >= 0)
        currentCategory = custom;
}

void TuneDialog::deleteUserTuning (int presetIndex)
{
    // Built-in tunings have no file to remove, so they are refused along with indices out of
    // range.
    if (presetIndex < 0 || presetIndex >= (int) presets.size() || presets[(size_t) presetIndex].builtIn)
        return;

    const auto name = presets[(size_t) presetIndex].name;
    const auto file = folder.getChildFile (userTuningFileName (name));

    if (file.existsAsFile())
    {
        // The trash keeps it restorable; a permanent delete only on a yes when the trash refuses
        switch (model::trash::removeFile (file, askPermanentDelete))
        {
            case model::trash::Outcome::trashed:
                status ("Moved the tuning \"" + name + "\" to the trash", 4000);
                break;
            case model::trash::Outcome::deleted:
                status ("Deleted the tuning \"" + name + "\"", 4000);
                break;
            case model::trash::Outcome::kept:
                status ("Kept the tuning \"" + name + "\"", 4000);
                break;
            case model::trash::Outcome::failed:
                status ("Could not delete the tuning \"" + name + "\" (" + file.getFullPathName() + ")", 6000);
                break;
        }
    }
    else
    {
        status ("Could not delete the tuning \"" + name + "\": its file is not in the tunings folder", 6000);
    }

    // Reread from the folder whatever the outcome, so the list follows the files that are really
    // there and not the success of the delete.
    userList = loadUserTunings (folder);
    rebuildPresetLists();
    selectCustomCategory();
    const auto& items = currentCategoryItems();
    selectedPreset = ! items.empty() ? items.front().index : 0;
    scrollOffset = 0.0f;
    afterCommand();
}

void TuneDialog::importScala()
{
    // Held in a member because the chooser must stay alive until its asynchronous callback has
    // run.
    chooser = std::make_unique<juce::FileChooser> ("Import Scala Tuning File", juce::File(), "*.scl");
    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                          [safe = juce::WeakReference<TuneDialog> (this)] (const juce::FileChooser& fc)
                          {
                              // The window may be gone by the time the user answers. A cancelled
                              // chooser gives an empty File, which importScalaFile ignores.
                              if (auto* window = safe.get())
                                  window->importScalaFile (fc.getResult());
                          });
}

void TuneDialog::importScalaFile (const juce::File& file)
{
    if (file == juce::File() || ! file.existsAsFile())
        return;

    // The one import of the program: capped reading, a free name, and a message for what it could not use
    const auto result = importTuningFile (file, makeEdoTuning (12), folder,
                                          [] (int note) { return engine::midiNoteName (note, true); });
    // Reported before the check for success, so a failed import is explained as well; a message
    // without its own duration stays for 4 seconds.
    status (result.message, result.messageMs > 0 ? result.messageMs : 4000);

    if (! result.saved)
        return;

    userList = loadUserTunings (folder);
    rebuildPresetLists();
    selectCustomCategory();

    // The imported tuning, not a built-in that happens to share its name
    if (const int user = findTuningIndexByName ({}, userList, result.tuning.name); user >= 0)
        selectedPreset = (int) builtInList.size() + user;

    scrollOffset = 0.0f;
    afterCommand();
}

} // namespace velmora::ui
