/*
 * Exposes the preferences behind the settings screen as properties without caching their values.
 * Getters read the store and setters write to it; neither emits a signal. Instead the constructor
 * listens to the store and turns a change of a watched key into valuesChanged, so a write made
 * here and one made elsewhere reach the screen by the same path. Accent colour rules are left to
 * AccentColor and AccentSettings, which work on the same store.
 */
#include "SettingsState.h"

#include "AccentColor.h"
#include "AccentSettings.h"
#include "Preferences.h"
#include "SettingsKeys.h"
#include "WebLink.h"

#include <QSet>

namespace {
QString key(const char *name)
{
    return QString::fromLatin1(name);
}
} // namespace

SettingsState::SettingsState(QObject *parent) : QObject(parent), m_prefs(Preferences::shared())
{
    // Holds the keys behind the properties that notify with valuesChanged. A new property of that
    // kind needs its key added here, or the screen keeps showing the old value after a change.
    // Being static, the set is built once and the lambda can use it without capturing it.
    static const QSet<QString> watched{key(SettingsKeys::UseListLayout), key(SettingsKeys::StudyFlashcards),
                                       key(SettingsKeys::AnalyticsOptOut), key(SettingsKeys::ShareDisplayName),
                                       key(SettingsKeys::DisplayName),
                                       key(SettingsKeys::CustomAccentColor), key(SettingsKeys::QuizLibraryBackground)};
    connect(&m_prefs, &Preferences::valueChanged, this, [this](const QString &changed) {
        if (watched.contains(changed))
            emit valuesChanged();
    });
    connect(&m_prefs, &Preferences::saveErrorChanged, this, &SettingsState::saveFailureChanged);
}

QString SettingsState::saveFailure() const
{
    return m_prefs.lastSaveError();
}

bool SettingsState::useListLayout() const { return m_prefs.flag(key(SettingsKeys::UseListLayout)); }
void SettingsState::setUseListLayout(bool on) { m_prefs.setBool(key(SettingsKeys::UseListLayout), on); }
bool SettingsState::studyFlashcards() const { return m_prefs.flag(key(SettingsKeys::StudyFlashcards)); }
void SettingsState::setStudyFlashcards(bool on) { m_prefs.setBool(key(SettingsKeys::StudyFlashcards), on); }
bool SettingsState::analyticsOptOut() const { return m_prefs.flag(key(SettingsKeys::AnalyticsOptOut)); }
void SettingsState::setAnalyticsOptOut(bool on) { m_prefs.setBool(key(SettingsKeys::AnalyticsOptOut), on); }

QString SettingsState::shareDisplayName() const
{
    return m_prefs.text(key(SettingsKeys::ShareDisplayName));
}

void SettingsState::setShareDisplayName(const QString &name)
{
    // Stored as typed; the readers trim it.
    if (name != shareDisplayName() || !m_prefs.contains(key(SettingsKeys::ShareDisplayName)))
        m_prefs.setText(key(SettingsKeys::ShareDisplayName), name);
}

QString SettingsState::classDisplayName() const
{
    return m_prefs.text(key(SettingsKeys::DisplayName));
}

void SettingsState::setClassDisplayName(const QString &name)
{
    // Compares the text only, so a name equal to what an absent key reads as leaves the key
    // absent.
    if (name != classDisplayName())
        m_prefs.setText(key(SettingsKeys::DisplayName), name);
}

QColor SettingsState::accentColor() const
{
    return AccentColor::resolve(m_prefs.text(key(SettingsKeys::CustomAccentColor)));
}

void SettingsState::setAccentColor(const QColor &color)
{
    AccentSettings::setAccentColor(color, m_prefs);
}

bool SettingsState::customAccent() const
{
    return AccentSettings::isCustom(m_prefs);
}

void SettingsState::resetAccentColor()
{
    AccentSettings::resetAccentColor(m_prefs);
}

QString SettingsState::backgroundHeader() const
{
    // The header and footer test the same flag and must keep doing so, or the two texts would
    // describe different backgrounds.
    return m_prefs.flag(key(SettingsKeys::QuizLibraryBackground)) ? tr("Universal Background")
                                                                          : tr("Library Background");
}

QString SettingsState::backgroundFooter() const
{
    return m_prefs.flag(key(SettingsKeys::QuizLibraryBackground)) ? tr("Shown behind several places.")
                                                                          : tr("Shown behind your Library.");
}

QUrl SettingsState::websiteUrl()
{
    // Only a web address the build names; anything else shows no button.
    return WebLink::openable(QStringLiteral(LUMORET_WEBSITE_URL)).value_or(QUrl());
}

#include "moc_SettingsState.cpp"
