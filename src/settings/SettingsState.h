#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QUrl>

class Preferences;

// The settings screen's state: every property reads the preferences store and every write stores at once,
// so the screen keeps no copy and follows changes made in other windows. The library mode lives in
// LibraryModeSetting, the backdrop in LibraryBackgroundState.
class SettingsState : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool useListLayout READ useListLayout WRITE setUseListLayout NOTIFY valuesChanged)
    Q_PROPERTY(bool studyFlashcards READ studyFlashcards WRITE setStudyFlashcards NOTIFY valuesChanged)
    Q_PROPERTY(bool analyticsOptOut READ analyticsOptOut WRITE setAnalyticsOptOut NOTIFY valuesChanged)
    Q_PROPERTY(QString shareDisplayName READ shareDisplayName WRITE setShareDisplayName NOTIFY valuesChanged)
    Q_PROPERTY(QString classDisplayName READ classDisplayName WRITE setClassDisplayName NOTIFY valuesChanged)
    // The colour "customAccentColor" reads as, and whether it is anything but exactly "system".
    Q_PROPERTY(QColor accentColor READ accentColor WRITE setAccentColor NOTIFY valuesChanged)
    Q_PROPERTY(bool customAccent READ customAccent NOTIFY valuesChanged)
    // The background section's wording, chosen by the "AB_quizLibraryBackground" flag.
    Q_PROPERTY(QString backgroundHeader READ backgroundHeader NOTIFY valuesChanged)
    Q_PROPERTY(QString backgroundFooter READ backgroundFooter NOTIFY valuesChanged)
    // The product website (a build setting); empty means no website button.
    Q_PROPERTY(QUrl websiteUrl READ websiteUrl CONSTANT)
    Q_PROPERTY(bool hasWebsite READ hasWebsite CONSTANT)
    // Why the last change could not be stored ("Couldn't save the settings: …"); empty when it was.
    Q_PROPERTY(QString saveFailure READ saveFailure NOTIFY saveFailureChanged)

public:
    explicit SettingsState(QObject *parent = nullptr);

    bool useListLayout() const;
    void setUseListLayout(bool on);
    bool studyFlashcards() const;
    void setStudyFlashcards(bool on);
    bool analyticsOptOut() const;
    void setAnalyticsOptOut(bool on);
    QString shareDisplayName() const;
    void setShareDisplayName(const QString &name);
    QString classDisplayName() const;
    void setClassDisplayName(const QString &name);
    QColor accentColor() const;
    void setAccentColor(const QColor &color);
    bool customAccent() const;
    Q_INVOKABLE void resetAccentColor();
    QString backgroundHeader() const;
    QString backgroundFooter() const;
    static QUrl websiteUrl();
    static bool hasWebsite() { return !websiteUrl().isEmpty(); }
    QString saveFailure() const;

signals:
    void valuesChanged();
    void saveFailureChanged();

private:
    Preferences &m_prefs;
};
