#include "Preferences.h"
#include "WelcomeOnboarding.h"

#include <QSignalSpy>
#include <QTest>

class TstWelcomeOnboarding : public QObject
{
    Q_OBJECT

private:
    Preferences &prefs() { return Preferences::shared(); }

private slots:
    void init()
    {
        for (const QString &key : prefs().keys())
            prefs().remove(key);
    }

    void welcomePager()
    {
        WelcomeOnboarding pager;
        QSignalSpy finished(&pager, &WelcomeOnboarding::finished);
        QCOMPARE(pager.pages().size(), 3);
        QStringList labels;
        for (int i = 0; i < 4; ++i) {
            labels.append(pager.buttonLabel());
            pager.advance();
        }
        QCOMPARE(labels, (QStringList{QStringLiteral("Next"), QStringLiteral("Next"), QStringLiteral("Next"),
                                      QStringLiteral("Get Started")}));
        QCOMPARE(finished.size(), 1);
        QCOMPARE(pager.page(), 3);

        pager.setPages({});
        QCOMPARE(pager.buttonLabel(), QStringLiteral("Get Started"));

        prefs().setText(QStringLiteral("libraryMode"), QStringLiteral("odd"));
        QCOMPARE(pager.libraryMode(), QStringLiteral("normal"));
        QCOMPARE(prefs().textOr(QStringLiteral("libraryMode"), {}), QStringLiteral("odd")); // nothing written
        pager.setLibraryMode(QStringLiteral("teacher"));
        QCOMPARE(prefs().textOr(QStringLiteral("libraryMode"), {}), QStringLiteral("teacher"));
    }
};

QTEST_MAIN(TstWelcomeOnboarding)
#include "tst_welcomeonboarding.moc"
