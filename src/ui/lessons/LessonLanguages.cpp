/*
 * Holds the table of lesson languages and turns English lesson texts into the chosen one. A lookup
 * goes from the stored setting to a table index, then to that language's hash map, which is filled
 * from its text pairs on first use. The index ties everything together: the table, the map arrays
 * and the menu ids share one order, with English at 0 as the fallback. The language table and the
 * maps live as long as the process and stay unchanged once built, so references into them can be
 * kept. Upper-casing for the languages' scripts is done here too, because the C library's may stop
 * at ASCII.
 */
#include "ui/lessons/LessonLanguages.h"

#include "ui/lessons/tables/LessonTables.h"

#include "engine/settings/AppSettings.h"

#include <array>
#include <cwctype>
#include <mutex>
#include <unordered_map>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
juce::String lessonUtf8 (const char* text) { return text != nullptr ? juce::String::fromUTF8 (text) : juce::String(); }

// A null table means the texts stay in English, and its count of 0 keeps the map builder from
// touching the pointer. Any other table is taken to hold lessonTextCount pairs, so a shorter one
// would be read past its end. Null font lists become empty strings, which select the program's
// fonts.
LessonLanguage makeLessonLanguage (const char* code, const char* nativeName, const char* shortLabel,
                                   const LessonTextPair* pairs, const char* macFonts, const char* windowsFonts,
                                   const char* linuxFonts)
{
    LessonLanguage language;
    language.code = lessonUtf8 (code);
    language.nativeName = lessonUtf8 (nativeName);
    language.shortLabel = lessonUtf8 (shortLabel);
    language.translations = pairs;
    language.translationCount = pairs != nullptr ? lessonTextCount : 0;
    language.macFonts = lessonUtf8 (macFonts);
    language.windowsFonts = lessonUtf8 (windowsFonts);
    language.linuxFonts = lessonUtf8 (linuxFonts);
    return language;
}

std::vector<LessonLanguage> makeLessonLanguageTable()
{
    return {
        makeLessonLanguage ("en", "English", "EN", nullptr, nullptr, nullptr, nullptr),
        makeLessonLanguage ("zh", "简体中文", "中文", lessonTableZh, "PingFang SC|Hiragino Sans GB|Heiti SC",
                            "Microsoft YaHei|Microsoft YaHei UI|SimHei",
                            "Noto Sans CJK SC|Noto Sans SC|WenQuanYi Micro Hei"),
        makeLessonLanguage ("zh-Hant", "繁體中文", "繁中", lessonTableZhHant, "PingFang TC|Heiti TC",
                            "Microsoft JhengHei UI|Microsoft JhengHei", "Noto Sans CJK TC|Noto Sans TC|AR PL UMing TW"),
        makeLessonLanguage ("ja", "日本語", "日本語", lessonTableJa, "Hiragino Sans|Hiragino Kaku Gothic ProN",
                            "Yu Gothic UI|Meiryo UI|Meiryo", "Noto Sans CJK JP|Noto Sans JP|IPAGothic"),
        makeLessonLanguage ("ko", "한국어", "한국어", lessonTableKo, "Apple SD Gothic Neo|AppleGothic", "Malgun Gothic",
                            "Noto Sans CJK KR|Noto Sans KR|NanumGothic"),
        makeLessonLanguage ("ru", "Русский", "RU", lessonTableRu, "@appbody", "@appbody", "@appbody"),
        makeLessonLanguage ("es", "Español", "ES", lessonTableEs, nullptr, nullptr, nullptr),
        makeLessonLanguage ("pt-BR", "Português (Brasil)", "PT", lessonTablePtBr, nullptr, nullptr, nullptr),
        makeLessonLanguage ("vi", "Tiếng Việt", "VI", lessonTableVi, nullptr, nullptr, nullptr),
        makeLessonLanguage ("th", "ภาษาไทย", "TH", lessonTableTh, "Thonburi|Sukhumvit Set|Ayuthaya",
                            "Leelawadee UI|Leelawadee|Tahoma", "Noto Sans Thai|Noto Sans Thai UI|Loma"),
        makeLessonLanguage ("id", "Bahasa Indonesia", "ID", lessonTableId, nullptr, nullptr, nullptr),
    };
}

// Sizes the map arrays and bounds the index in translateLessonIn, so it must grow together with
// the table; getLessonLanguages asserts that they match.
constexpr size_t lessonLanguageCount = 11;

/** English text -> translated text of one language, built at its first lookup. */
struct LessonTranslationMaps
{
    std::array<std::once_flag, lessonLanguageCount> built;
    std::array<std::unordered_map<juce::String, juce::String>, lessonLanguageCount> maps;
};

LessonTranslationMaps& getLessonTranslationMaps()
{
    static LessonTranslationMaps maps;
    return maps;
}

const std::unordered_map<juce::String, juce::String>& getLessonTranslationMap (size_t index)
{
    auto& all = getLessonTranslationMaps();

    // The flag is per language, so a first lookup in one language neither builds nor waits for
    // another. Later threads get the finished map, which can be read without a lock because
    // nothing alters it afterwards.
    std::call_once (all.built[index],
                    [&all, index]
                    {
                        const auto& language = getLessonLanguages()[index];
                        auto& map = all.maps[index];
                        map.reserve ((size_t) language.translationCount);

                        for (int i = 0; i < language.translationCount; ++i)
                        {
                            const auto& pair = language.translations[i];

                            // Pairs without a key are skipped, and emplace keeps the first entry
                            // if an English text occurs twice.
                            if (pair.english != nullptr)
                                map.emplace (lessonUtf8 (pair.english), lessonUtf8 (pair.translated));
                        }
                    });

    return all.maps[index];
}

/** The capital of a letter that the C library's upper-casing leaves alone (its C locale knows only ASCII). */
juce::juce_wchar lessonExplicitUpper (juce::juce_wchar c) noexcept
{
    // In several blocks below, capitals and small letters alternate, so the lowest bit tells them
    // apart; which parity is the small letter changes from block to block.
    const auto odd = (c & 1) != 0;

    // 0xf7 is the division sign, which sits among the small letters but has no capital: 0xe9
    // becomes 0xc9, 0xf7 stays.
    if (c >= 0xe0 && c <= 0xfe && c != 0xf7) // Latin-1
        return c - 0x20;

    // The capital of this letter lies outside Latin-1; subtracting 0x20 would give 0xdf, a
    // different letter.
    if (c == 0xff)
        return 0x178;

    if (c >= 0x100 && c <= 0x17f) // Latin Extended-A
    {
        if (c == 0x131)
            return 'I';

        if (c == 0x17f)
            return 'S';

        // Here the small letters are odd: 0x101 becomes 0x100, while 0x100 is returned as it is.
        if ((c >= 0x100 && c <= 0x137 && c != 0x130) || (c >= 0x14a && c <= 0x177))
            return odd ? c - 1 : c;

        // Here the parity is reversed and the small letters are even: 0x13a becomes 0x139, 0x17e
        // becomes 0x17d.
        if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17e))
            return odd ? c : c - 1;

        return c;
    }

    // One of these is odd and the other even, so they are named singly instead of using the parity
    // rule.
    if (c == 0x1a1 || c == 0x1b0) // the Vietnamese o and u with horn
        return c - 1;

    // 0x1ea1 becomes 0x1ea0. The codes 0x1e96 to 0x1e9f do not follow the pairing and stay
    // unchanged.
    if (c >= 0x1e00 && c <= 0x1eff) // Latin Extended Additional (the Vietnamese vowels with tones)
        return odd && (c <= 0x1e95 || c >= 0x1ea0) ? c - 1 : c;

    if (c >= 0x430 && c <= 0x44f) // Cyrillic
        return c - 0x20;

    // These capitals come before the main alphabet, hence the larger step: 0x451 becomes 0x401.
    if (c >= 0x450 && c <= 0x45f)
        return c - 0x50;

    // The gap from 0x482 to 0x489 holds signs and combining marks, not letter pairs.
    if ((c >= 0x460 && c <= 0x481) || (c >= 0x48a && c <= 0x4bf) || (c >= 0x4d0 && c <= 0x4ff))
        return odd ? c - 1 : c;

    // This run starts with a capital at an odd code, so the small letters are even: 0x4c2 becomes
    // 0x4c1. The small letter of 0x4c0 stands apart at 0x4cf and is handled next.
    if (c >= 0x4c1 && c <= 0x4ce)
        return odd ? c : c - 1;

    if (c == 0x4cf)
        return 0x4c0;

    return c;
}
} // namespace

//==============================================================================
const std::vector<LessonLanguage>& getLessonLanguages()
{
    static const auto languages = makeLessonLanguageTable();
    jassert (languages.size() == lessonLanguageCount);
    return languages;
}

int getLessonLanguageIndex (const juce::String& code)
{
    if (code.isEmpty())
        return 0;

    const auto& languages = getLessonLanguages();

    for (size_t i = 0; i < languages.size(); ++i)
        if (languages[i].code == code)
            return (int) i;

    return 0;
}

int getLessonLanguageIndex()
{
    // The settings' change count moves with every change of a value: the setting is read again only then.
    struct Seen
    {
        const AppSettings* settings = nullptr;
        std::uint32_t changeCount = 0;
        int index = 0;
    };

    // One cache per thread, so no lock is needed; the null settings pointer forces a read on each
    // thread's first call.
    thread_local Seen seen;
    auto& settings = getAppSettings();
    // The count is taken before the setting is read. A change arriving in between leaves an older
    // count in the cache, so the next call reads again instead of keeping a stale index.
    const auto changeCount = settings.getChangeCount();

    if (seen.settings != &settings || seen.changeCount != changeCount)
    {
        seen.index = getLessonLanguageIndex (settings.getString ("tutorialLanguage"));
        seen.settings = &settings;
        seen.changeCount = changeCount;
    }

    return seen.index;
}

juce::String translateLessonIn (int languageIndex, const juce::String& text)
{
    // English has no map, and an index outside the table would overrun the arrays, so both return
    // the text untouched.
    if (languageIndex <= 0 || languageIndex >= (int) lessonLanguageCount || text.isEmpty())
        return text;

    const auto& map = getLessonTranslationMap ((size_t) languageIndex);
    const auto found = map.find (text);
    return found != map.end() ? found->second : text;
}

juce::String translateLesson (const juce::String& text)
{
    if (text.isEmpty())
        return text;

    return translateLessonIn (getLessonLanguageIndex(), text);
}

juce::String translateLessonWith (const juce::String& text,
                                  const std::vector<std::pair<juce::String, juce::String>>& pairs)
{
    auto result = translateLesson (text);

    // Replacement runs on the translated text, one pair after another, so a later pair also acts
    // on what an earlier one inserted.
    for (const auto& [from, to] : pairs)
        result = result.replace (from, to);

    return result;
}

// Each character gives exactly one character, so a letter whose capital form is two letters, such
// as the German sharp s, stays as it is.
juce::String upperCaseText (const juce::String& text)
{
    std::vector<juce::juce_wchar> characters;
    characters.reserve ((size_t) text.length() + 1);

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        const auto upper = (juce::juce_wchar) std::towupper ((wint_t) c);
        // The explicit table is asked only when the library changed nothing, so a capital the
        // library supplies takes precedence; characters that are capitals already pass through
        // both unchanged.
        characters.push_back (upper != c ? upper : lessonExplicitUpper (c));
    }

    // The string is built from a bare pointer, which needs this terminating zero to find the end;
    // the reserve above has room for it.
    characters.push_back (0);
    return juce::String (juce::CharPointer_UTF32 (characters.data()));
}

bool applyLessonLanguageChoice (int itemId)
{
    const auto& languages = getLessonLanguages();

    // A dismissed menu gives 0 and ends here, leaving the setting alone.
    if (itemId < 1 || itemId > (int) languages.size())
        return false;

    auto& settings = getAppSettings();
    const auto& code = languages[(size_t) itemId - 1].code;

    // Choosing the stored language again writes nothing, so the settings' change count is not
    // moved for it. With an empty setting, choosing English still stores "en".
    if (code != settings.getString ("tutorialLanguage"))
        settings.setString ("tutorialLanguage", code);

    return true;
}

} // namespace velmora::ui
