/*
 * Computes the player's appearance from the stored preferences on each call, without caching. One
 * listener on the preferences filters by key and re-emits changed, so bound screens read the
 * getters again.
 */
#include "QuizLooks.h"

#include "CoreKeys.h"
#include "LibraryStorage.h"
#include "PlayerKeys.h"
#include "Preferences.h"

namespace {

// Each key read by a getter below is built once here and also tested in the constructor's filter.
// A new preference needs both, or screens would not refresh when it changes.
const QString LibraryModeKey = QString::fromLatin1(CoreKeys::LibraryMode);
const QString EngagementKey = QString::fromLatin1(PlayerKeys::Engagement);
const QString TeacherShowAnswersKey = QString::fromLatin1(CoreKeys::TeacherShowAnswers);
const QString LibraryBackgroundKey = QString::fromLatin1(CoreKeys::LibraryBackground);
const QString QuizBackgroundFlagKey = QString::fromLatin1(CoreKeys::QuizLibraryBackground);

} // namespace

QuizLooks::QuizLooks(Preferences &prefs, QObject *parent) : QObject(parent), m_prefs(prefs)
{
    connect(&m_prefs, &Preferences::valueChanged, this, [this](const QString &key) {
        if (key == LibraryModeKey || key == EngagementKey || key == TeacherShowAnswersKey
            || key == LibraryBackgroundKey || key == QuizBackgroundFlagKey)
            emit changed();
    });
}

bool QuizLooks::simpleMode() const { return storedLibraryMode(m_prefs) == LibraryMode::simple; }

bool QuizLooks::engagement() const { return m_prefs.flag(EngagementKey); }

bool QuizLooks::showTeacherAnswers() const
{
    // The flag counts in teacher mode alone; left on in another mode, it has no effect.
    return storedLibraryMode(m_prefs) == LibraryMode::teacher && m_prefs.flag(TeacherShowAnswersKey);
}

bool QuizLooks::showLibraryBackground() const
{
    // Needs both a background other than "none" and the quiz's own flag.
    return m_prefs.text(LibraryBackgroundKey) != QLatin1String("none") && m_prefs.flag(QuizBackgroundFlagKey);
}

QString QuizLooks::submitTitle() const
{
    return simpleMode() ? QStringLiteral("Check! ✅") : QStringLiteral("Submit");
}

#include "moc_QuizLooks.cpp"
