#pragma once

#include "Preferences.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

// Every preference key the application stores, in one table: its text, the type of its value and what it
// reads as while nothing is stored. Stored preference files depend on the texts and defaults: never change
// them. Subsystems name keys through these constants (their own key headers only pick theirs out), so a
// text is written here and nowhere else.
//
// X(kind, Name, text, default). A *Prefix key is followed by a name (a quiz's file name, a trophy's id).
// None: nothing is read until the key is written, which its readers take to mean something of its own.
// The default here is the only one: Preferences::flag(), integer() and text() read it for a key not yet
// written, and no read takes a default from its caller.
#define LUMORET_PREFERENCE_KEYS(X) \
    /* platform */ \
    X(Text, LocalModelUrl, "localModelURL", "") \
    X(Text, LocalModelName, "localModelName", "") \
    X(Text, LibraryMode, "libraryMode", "projects") \
    X(Text, CustomAccentColor, "customAccentColor", "system") \
    /* core */ \
    X(Text, LibraryBackground, "libraryBackground", "none") \
    X(Bool, TeacherShowAnswers, "teacherShowAnswers", true) \
    X(Text, DisplayName, "displayName", "") \
    X(Bool, QuizLibraryBackground, "AB_quizLibraryBackground", false) \
    X(Bytes, LibraryFolderBookmark, "macLibraryFolderBookmark", None) \
    X(Bytes, RecentlyDeletedMetadata, "recentlyDeletedMetadata", None) \
    X(Int, QuizPoints, "quizPoints", 0) \
    X(BoolPrefix, TrophyOverridePrefix, "trophyOverride-", None) \
    /* shell */ \
    X(Bool, DebugMeEverything, "debugMeEverything", false) \
    X(Bool, HasShownWelcome, "hasShownWelcome", false) \
    X(Bytes, RecentQuizzes, "recentQuizzes", None) \
    X(Bytes, MacRecentQuizzes, "macRecentQuizzes", None) \
    X(Bool, AnkiMode, "ankimode", false) \
    X(Bool, AB, "AB", true) \
    X(Bool, Apkg, "apkg", false) \
    /* debug */ \
    X(MaybeBool, RelayoutOverride, "AB_relayout_override", None) \
    X(Bool, ScannerRedesign, "AB_scannerredesign", false) \
    X(Bool, GlassyApkg, "glassyapkg", false) \
    /* library */ \
    X(Bool, UseListLayout, "useListLayout", false) \
    X(IntPrefix, QuizColorPrefix, "quizColor-", None) \
    X(IntPrefix, QuizColor2Prefix, "quizColor2-", None) \
    X(IntPrefix, QuizSymbolPrefix, "quizSymbol-", 0) \
    X(BoolPrefix, QuizPinnedPrefix, "quizPinned-", false) \
    X(IntPrefix, QuizAccentColorPrefix, "quizAccentColor-", None) \
    X(IntPrefix, QuizAccentColor2Prefix, "quizAccentColor2-", None) \
    X(Bytes, QuizTagsAll, "quizTags.allTags", None) \
    X(Bytes, QuizTagsAssignments, "quizTags.fileAssignments", None) \
    /* planner; the last two in the suite shared with widgets */ \
    X(Bytes, PlannerExams, "lumoretPlannerExams", None) \
    X(Bytes, WidgetData, "sharedWidgetData", None) \
    X(Bytes, WidgetExams, "sharedExams", None) \
    /* player */ \
    X(Bool, StudyFlashcards, "studyflashcards", false) \
    /* progress */ \
    X(Bytes, QuestionStats, "lumoretQuestionStats", None) \
    X(Bytes, AttemptLog, "lumoretAttemptLog", None) \
    /* settings */ \
    X(Int, LibraryBackgroundRev, "libraryBackgroundRev", 0) \
    X(Bool, AnalyticsOptOut, "analyticsOptOut", false) \
    /* teaching */ \
    X(Text, ShareDisplayName, "shareDisplayName", "") \
    X(Bytes, ClassKitAssignments, "classKitAssignments", None) \
    /* analytics */ \
    X(Bytes, ABRemoteConfigCache, "abRemoteConfigCache", None) \
    X(MaybeText, ABInstallID, "abInstallID", None) \
    /* the A/B flags, in their fixed order (read through ABFlags::isOn, which forces three on) */ \
    X(Bool, ShowGearVariant, "AB_showGearVariant", false) \
    X(Bool, WorksheetScanLibrary, "AB_worksheetscanlibrary", false) \
    X(Bool, RefreshInToolbar, "AB_refreshintoolbar", false) \
    X(Bool, MakerRedesign, "AB_makerredesign", false) \
    X(Bool, Engagement, "AB_engagement", false) \
    X(Bool, FolderNavigation, "AB_foldernavi", false) \
    X(Bool, NonScroll, "AB_nonscroll", false) \
    X(Bool, SymbolsPlus, "AB_symbolsplus", false) \
    X(Bool, CardExpand, "AB_cardexpand", false) \
    X(Bool, CardExpandRe, "AB_cardexpandre", false) \
    X(Bool, CircleList, "AB_circlelist", false) \
    X(Bool, ToolbarAssist, "AB_toolbarassist", false) \
    X(Bool, ToolTeacher, "AB_toolteacher", false) \
    X(Bool, Relayout, "AB_relayout", true) \
    X(Bool, GlassyScan, "glassyscan", false) \
    X(Bool, GlassyAnki, "glassyanki", false) \
    X(Bool, UseRedesignedScanner, "useRedesignedScanner", false) \
    X(Bool, LiquidGlassFolderCards, "ab_liquidGlassFolderCards", false) \
    X(Bool, QuizLibraryBackgroundFlag, "quizLibraryBackground", false) \
    X(Bool, ExplanationUnsupported, "explanationunsup", false) \
    X(Bool, TrophiesOn, "trophieson", false)

namespace PreferenceKeys {

// What a key without a default of its own reads as: nothing, which its readers take to mean something.
inline constexpr std::nullopt_t None = std::nullopt;

template <typename Default>
struct KeyBase
{
    const char *text;
    Default fallback;

    QString key() const { return QString::fromLatin1(text); }
    bool is(const QString &changed) const { return changed == QLatin1String(text); }
};

struct Bool : KeyBase<bool>
{
    bool read(const Preferences &prefs) const { return prefs.flag(key()); }
    void write(Preferences &prefs, bool value) const { prefs.setBool(key(), value); }
};
struct Int : KeyBase<qint64>
{
    qint64 read(const Preferences &prefs) const { return prefs.integer(key()); }
    void write(Preferences &prefs, qint64 value) const { prefs.setInt(key(), value); }
};
struct Text : KeyBase<const char *>
{
    QString read(const Preferences &prefs) const { return prefs.text(key()); }
    void write(Preferences &prefs, const QString &value) const { prefs.setText(key(), value); }
};
struct MaybeBool : KeyBase<std::nullopt_t>
{
    std::optional<bool> read(const Preferences &prefs) const { return prefs.boolValue(key()); }
    void write(Preferences &prefs, bool value) const { prefs.setBool(key(), value); }
};
struct MaybeText : KeyBase<std::nullopt_t>
{
    std::optional<QString> read(const Preferences &prefs) const { return prefs.textValue(key()); }
    void write(Preferences &prefs, const QString &value) const { prefs.setText(key(), value); }
};
struct Bytes : KeyBase<std::nullopt_t>
{
    std::optional<QByteArray> read(const Preferences &prefs) const { return prefs.bytesValue(key()); }
    void write(Preferences &prefs, const QByteArray &value) const { prefs.setBytes(key(), value); }
};
// A family of keys: the prefix followed by a name.
template <typename Value>
struct Prefix : KeyBase<std::optional<Value>>
{
    QString key(const QString &name) const { return QString::fromLatin1(this->text) + name; }
    bool isFamily(const QString &changed) const { return changed.startsWith(QLatin1String(this->text)); }
};
using BoolPrefix = Prefix<bool>;
using IntPrefix = Prefix<qint64>;

#define LUMORET_PREFERENCE_KEY_CONSTANT(kind, Name, textValue, defaultValue) \
    inline constexpr kind Name{{textValue, defaultValue}};
LUMORET_PREFERENCE_KEYS(LUMORET_PREFERENCE_KEY_CONSTANT)
#undef LUMORET_PREFERENCE_KEY_CONSTANT

// One row of the table, for tests and tools.
struct Entry
{
    const char *name;
    const char *text;
    Preferences::Type type;
    bool prefix;
    QVariant fallback; // invalid for None
};
const QList<Entry> &all();

} // namespace PreferenceKeys
