#pragma once

#include <QColor>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <QtQml/qqmlregistration.h>

// Everything the user chooses about one web page. Each builder screen owns one, starting from the
// defaults; nothing is stored. Every assignment that changes a value emits its signal and changed().
class WebBuilderOptions : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString pageTitle READ pageTitle WRITE setPageTitle NOTIFY pageTitleChanged)
    Q_PROPERTY(QString emoji READ emoji WRITE setEmoji NOTIFY emojiChanged)
    Q_PROPERTY(QString theme READ theme WRITE setTheme NOTIFY themeChanged)
    Q_PROPERTY(QColor accent READ accent WRITE setAccent NOTIFY accentChanged)
    Q_PROPERTY(QColor background READ background WRITE setBackground NOTIFY backgroundChanged)
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor NOTIFY textColorChanged)
    Q_PROPERTY(QString font READ font WRITE setFont NOTIFY fontChanged)
    Q_PROPERTY(double cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY cornerRadiusChanged)
    Q_PROPERTY(bool gradient READ gradient WRITE setGradient NOTIFY gradientChanged)
    Q_PROPERTY(bool shuffleQuestions READ shuffleQuestions WRITE setShuffleQuestions NOTIFY shuffleQuestionsChanged)
    Q_PROPERTY(bool showExplanations READ showExplanations WRITE setShowExplanations NOTIFY showExplanationsChanged)
    Q_PROPERTY(bool showProgress READ showProgress WRITE setShowProgress NOTIFY showProgressChanged)
    Q_PROPERTY(int timerSeconds READ timerSeconds WRITE setTimerSeconds NOTIFY timerSecondsChanged)
    Q_PROPERTY(bool teacherMode READ teacherMode WRITE setTeacherMode NOTIFY teacherModeChanged)
    Q_PROPERTY(bool caseSensitive READ caseSensitive WRITE setCaseSensitive NOTIFY caseSensitiveChanged)
    Q_PROPERTY(QString footer READ footer WRITE setFooter NOTIFY footerChanged)

public:
    struct Theme
    {
        QColor bg;
        QColor text;
        QColor accent;
    };

    explicit WebBuilderOptions(QObject *parent = nullptr);

    // Theme name -> colours; exact, case-sensitive names. Built once.
    static const QHash<QString, Theme> &themes();
    // The 16 theme names in the order they are shown.
    static const QStringList &presetNames();
    static const QStringList &fontNames();
    // Blue, purple, pink, red, orange, yellow, green, teal.
    static const QList<QColor> &swatches();
    static QColor standardColor(const QString &name);

    // Sets theme to the name, then the three colours when the name is a theme; anything else keeps them.
    Q_INVOKABLE void applyTheme(const QString &name);
    // Flips one of the Boolean options by its property name; false for a name that is not one.
    Q_INVOKABLE bool toggleOption(const QString &name);

    QString pageTitle() const { return m_pageTitle; }
    QString emoji() const { return m_emoji; }
    QString theme() const { return m_theme; }
    QColor accent() const { return m_accent; }
    QColor background() const { return m_background; }
    QColor textColor() const { return m_textColor; }
    QString font() const { return m_font; }
    double cornerRadius() const { return m_cornerRadius; }
    bool gradient() const { return m_gradient; }
    bool shuffleQuestions() const { return m_shuffleQuestions; }
    bool showExplanations() const { return m_showExplanations; }
    bool showProgress() const { return m_showProgress; }
    int timerSeconds() const { return m_timerSeconds; }
    bool teacherMode() const { return m_teacherMode; }
    bool caseSensitive() const { return m_caseSensitive; }
    QString footer() const { return m_footer; }

    void setPageTitle(const QString &value);
    void setEmoji(const QString &value);
    void setTheme(const QString &value);
    void setAccent(const QColor &value);
    void setBackground(const QColor &value);
    void setTextColor(const QColor &value);
    void setFont(const QString &value);
    void setCornerRadius(double value);
    void setGradient(bool value);
    void setShuffleQuestions(bool value);
    void setShowExplanations(bool value);
    void setShowProgress(bool value);
    void setTimerSeconds(int value);
    void setTeacherMode(bool value);
    void setCaseSensitive(bool value);
    void setFooter(const QString &value);

signals:
    void pageTitleChanged();
    void emojiChanged();
    void themeChanged();
    void accentChanged();
    void backgroundChanged();
    void textColorChanged();
    void fontChanged();
    void cornerRadiusChanged();
    void gradientChanged();
    void shuffleQuestionsChanged();
    void showExplanationsChanged();
    void showProgressChanged();
    void timerSecondsChanged();
    void teacherModeChanged();
    void caseSensitiveChanged();
    void footerChanged();
    // After any of the above.
    void changed();

private:
    template <typename T>
    void assign(T &field, const T &value, void (WebBuilderOptions::*signal)());

    QString m_pageTitle;
    QString m_emoji;
    QString m_theme = QStringLiteral("Midnight");
    QColor m_accent;
    QColor m_background;
    QColor m_textColor;
    QString m_font = QStringLiteral("System");
    double m_cornerRadius = 16;
    bool m_gradient = true;
    bool m_shuffleQuestions = true;
    bool m_showExplanations = true;
    bool m_showProgress = true;
    int m_timerSeconds = 0;
    bool m_teacherMode = false;
    bool m_caseSensitive = false;
    QString m_footer = QStringLiteral("Made with Lumoret");
};
