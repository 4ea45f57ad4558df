#include "Preferences.h"
#include "WelcomeOnboarding.h"
#include "TestSupport.h"

#include <QSignalSpy>
#include <QTest>

class TstWelcomeOnboarding : public QObject
{
    Q_OBJECT

private:
    Preferences &prefs() { return Preferences::shared(); }

    static QVariant role(const QAbstractItemModel *model, int row, const char *name)
    {
        const QHash<int, QByteArray> roles = model->roleNames();
        return model->data(model->index(row, 0), roles.key(name));
    }

private slots:
    void init()
    {
        TestSupport::clearPreferences(prefs());
    }

    void pagesAndButton()
    {
        WelcomeOnboarding pager;
        QSignalSpy finished(&pager, &WelcomeOnboarding::finished);
        QCOMPARE(pager.pageCount(), 4);
        QStringList labels;
        for (int i = 0; i < 5; ++i) {
            labels.append(pager.buttonLabel());
            pager.advance();
        }
        QCOMPARE(labels, (QStringList{"Next", "Next", "Next", "Get Started", "Get Started"}));
        // Every press on the last page reports again; the page stays.
        QCOMPARE(finished.size(), 2);
        QCOMPARE(pager.page(), 3);
        // Swiping straight to the last page gives the same label.
        pager.setPage(0);
        pager.setPage(3);
        QCOMPARE(pager.buttonLabel(), QStringLiteral("Get Started"));
        pager.setPage(9);
        QCOMPARE(pager.page(), 3);
        QVERIFY(prefs().keys().isEmpty()); // the pager stores nothing itself
    }

    void defaultPages()
    {
        WelcomeOnboarding pager;
        const OnboardingPageModel *pages = pager.pages();
        QCOMPARE(role(pages, 1, "message").toString(),
                 QStringLiteral("When you start a quiz or enter Study Mode, a pop-up will appear with your quiz material. "
                                "Once you finish the quiz, or click \"Done\", the pop-up will disappear."));
        QCOMPARE(role(pages, 2, "message").toString(), QString());
        QStringList ids;
        for (int page = 0; page < pages->rowCount(); ++page) {
            auto *items = qobject_cast<QAbstractItemModel *>(role(pages, page, "items").value<QObject *>());
            QVERIFY(items);
            for (int row = 0; row < items->rowCount(); ++row)
                ids << QString::number(page) + u':' + role(items, row, "itemId").toString();
        }
        QCOMPARE(ids, (QStringList{"2:modePicker-Choose how Lumoret looks and feels", "2:modePreview",
                                   "3:text-shareDisplayName", "3:toggle-studyflashcards-apkg"}));
        OnboardingItem info;
        info.icon = QStringLiteral("star");
        info.text = QStringLiteral("Hi");
        QCOMPARE(info.id(), QStringLiteral("info-Hi"));
    }

    // The compact mode: "Next" on each information page, "Get Started" on the style page, which finishes
    // and stays; leaving the mode brings the four pages back from the first.
    void compactPager()
    {
        WelcomeOnboarding pager;
        QSignalSpy finished(&pager, &WelcomeOnboarding::finished);
        QSignalSpy pagesChanged(&pager, &WelcomeOnboarding::pagesChanged);
        pager.setPage(2);
        pager.setCompact(true);
        QCOMPARE(pagesChanged.size(), 1);
        QCOMPARE(pager.page(), 0);
        QCOMPARE(pager.pageCount(), 4);
        QStringList titles, labels;
        for (int i = 0; i < 4; ++i) {
            titles.append(role(pager.pages(), i, "title").toString());
            labels.append(pager.buttonLabel());
            pager.advance();
        }
        QCOMPARE(titles, (QStringList{"Welcome to Lumoret", "Your Library", "Make and Study", "Pick Your Style"}));
        QCOMPARE(labels, (QStringList{"Next", "Next", "Next", "Get Started"}));
        QCOMPARE(finished.size(), 1);
        QCOMPARE(pager.page(), 3);
        auto *styles = qobject_cast<QAbstractItemModel *>(role(pager.pages(), 3, "items").value<QObject *>());
        QVERIFY(styles);
        QCOMPARE(role(styles, 0, "kind").toString(), QStringLiteral("styleList"));

        pager.setCompact(false);
        QCOMPARE(pager.page(), 0);
        QCOMPARE(role(pager.pages(), 2, "title").toString(), QStringLiteral("Pick your app style"));
        QVERIFY(prefs().keys().isEmpty());
    }
};

QTEST_MAIN(TstWelcomeOnboarding)
#include "tst_welcomeonboarding.moc"
