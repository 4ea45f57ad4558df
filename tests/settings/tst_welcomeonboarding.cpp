/*
 * Moves a welcome pager by setting pages, pressing its button and handing it keys, then compares
 * the page, the button label and the number of finished signals with what is expected. Page
 * contents are read from the pager's item model by role name, and checkModel runs on that model
 * before the pager is first moved. Each test builds its own pager, but the preferences are one
 * shared object, so init clears them first. Switching the compact mode swaps the pages and goes
 * back to page 0, so an index taken before the switch may mean another page after it.
 */
#include "ModelTester.h"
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

    // Finds the role number by searching the role table for its name, since the tests know roles
    // by name. QHash::key gives 0 for a name that is not in the table, which is Qt::DisplayRole,
    // so a misspelt name reads that role instead of failing here.
    static QVariant role(const QAbstractItemModel *model, int row, const char *name)
    {
        const QHash<int, QByteArray> roles = model->roleNames();
        return model->data(model->index(row, 0), roles.key(name));
    }

private slots:
    // Qt Test calls this before each test function and again before each data row. The checks that
    // the preferences hold no keys depend on it.
    void init()
    {
        TestSupport::clearPreferences(prefs());
    }

    void pagesAndButton()
    {
        WelcomeOnboarding pager;
        checkModel(pager.pages());
        QSignalSpy finished(&pager, &WelcomeOnboarding::finished);
        QCOMPARE(pager.pageCount(), 4);
        QStringList labels;
        // The label is read before the press. Presses 1 to 3 go from page 0 to page 3 and read
        // "Next"; presses 4 and 5 are made on page 3, read "Get Started" and account for the two
        // finished signals.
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
        // An index past the end must not move the pager off its last valid page, 3.
        pager.setPage(9);
        QCOMPARE(pager.page(), 3);
        QVERIFY(prefs().keys().isEmpty()); // the pager stores nothing itself
    }

    // The keys the pager takes: outside a field the stepping keys, in a field only Return and the page keys;
    // the page keys move one page and never finish.
    void keys_data()
    {
        QTest::addColumn<bool>("inField");
        QTest::addColumn<int>("startPage");
        QTest::addColumn<int>("key");
        // Keys and modifiers travel as plain ints. Qt Test wants each value in a row to have
        // exactly the type of its column, which is why the enum values below are converted.
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<int>("endPage");
        QTest::addColumn<int>("finishes");
        const int none = Qt::NoModifier;
        const int alt = Qt::AltModifier;
        QTest::newRow("Right steps on") << false << 1 << int(Qt::Key_Right) << none << true << 2 << 0;
        QTest::newRow("Space on the last page finishes") << false << 3 << int(Qt::Key_Space) << none << true << 3 << 1;
        QTest::newRow("Left goes back") << false << 2 << int(Qt::Key_Left) << none << true << 1 << 0;
        QTest::newRow("Ctrl+Right is not the pager's") << false << 1 << int(Qt::Key_Right) << int(Qt::ControlModifier) << false << 1 << 0;
        // Taken, yet without a finish: this is where Page Down differs from Space on the same
        // page.
        QTest::newRow("Page Down on the last page stays") << false << 3 << int(Qt::Key_PageDown) << none << true << 3 << 0;
        QTest::newRow("Alt+Left goes back") << false << 2 << int(Qt::Key_Left) << alt << true << 1 << 0;
        QTest::newRow("field: Right is the field's") << true << 3 << int(Qt::Key_Right) << none << false << 3 << 0;
        QTest::newRow("field: Left is the field's") << true << 3 << int(Qt::Key_Left) << none << false << 3 << 0;
        QTest::newRow("field: Space is the field's") << true << 3 << int(Qt::Key_Space) << none << false << 3 << 0;
        QTest::newRow("field: a letter is the field's") << true << 3 << int(Qt::Key_A) << none << false << 3 << 0;
        QTest::newRow("field: Return finishes") << true << 3 << int(Qt::Key_Return) << none << true << 3 << 1;
        // The Enter key of the number pad arrives with KeypadModifier set, so that modifier must
        // not make the pager refuse the key as Ctrl does.
        QTest::newRow("field: Enter steps on") << true << 1 << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true << 2 << 0;
        QTest::newRow("field: Page Up goes back") << true << 3 << int(Qt::Key_PageUp) << none << true << 2 << 0;
        QTest::newRow("field: Alt+Right steps on") << true << 2 << int(Qt::Key_Right) << alt << true << 3 << 0;
        QTest::newRow("field: Alt+Right on the last page stays") << true << 3 << int(Qt::Key_Right) << alt << true << 3 << 0;
    }
    void keys()
    {
        QFETCH(bool, inField);
        QFETCH(int, startPage);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        WelcomeOnboarding pager;
        checkModel(pager.pages());
        QSignalSpy finished(&pager, &WelcomeOnboarding::finished);
        pager.setPage(startPage);
        // The two handlers share a signature and differ in which keys they take; the result says
        // whether the pager used the key or left it to others.
        const bool taken = inField ? pager.handleFieldKey(key, modifiers) : pager.handleKey(key, modifiers);
        QTEST(taken, "taken");
        QTEST(pager.page(), "endPage");
        // QTEST compares with the named column of the current row and needs the same type, hence
        // the cast from the spy's wider count.
        QTEST(int(finished.count()), "finishes");
    }

    void defaultPages()
    {
        WelcomeOnboarding pager;
        checkModel(pager.pages());
        const OnboardingPageModel *pages = pager.pages();
        QCOMPARE(role(pages, 1, "message").toString(),
                 QStringLiteral("When you start a quiz or enter Study Mode, a pop-up will appear with your quiz material. "
                                "Once you finish the quiz, or click \"Done\", the pop-up will disappear."));
        // QCOMPARE treats a null and an empty QString as equal, so this accepts either.
        QCOMPARE(role(pages, 2, "message").toString(), QString());
        QStringList ids;
        for (int page = 0; page < pages->rowCount(); ++page) {
            // The role holds the nested model as a QObject pointer. The cast gives null for
            // anything else, and QVERIFY then leaves the test before the pointer is used.
            auto *items = qobject_cast<QAbstractItemModel *>(role(pages, page, "items").value<QObject *>());
            QVERIFY(items);
            checkModel(items);
            for (int row = 0; row < items->rowCount(); ++row)
                ids << QString::number(page) + u':' + role(items, row, "itemId").toString();
        }
        // Each entry is the page index, a colon and the item's id. Pages 0 and 1 add nothing, so
        // they have an item model with no rows rather than no model.
        QCOMPARE(ids, (QStringList{"2:modePicker-Choose how Lumoret looks and feels", "2:modePreview",
                                   "3:text-shareDisplayName", "3:toggle-studyflashcards-apkg"}));
        // The kind is left at its default. The id is built from that and the text; the icon has no
        // part in it.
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
        checkModel(pager.pages());
        QSignalSpy finished(&pager, &WelcomeOnboarding::finished);
        QSignalSpy pagesChanged(&pager, &WelcomeOnboarding::pagesChanged);
        // Starts away from page 0, so that the page check after the switch shows a real reset.
        pager.setPage(2);
        pager.setCompact(true);
        // Asks for the model again, because the pages behind it have just changed.
        checkModel(pager.pages());
        QCOMPARE(pagesChanged.size(), 1);
        QCOMPARE(pager.page(), 0);
        QCOMPARE(pager.pageCount(), 4);
        QStringList titles, labels;
        // Titles are read by index and labels from the current page. They stay in step because the
        // pager starts at 0 and each press moves it on by one, until the fourth press finishes on
        // page 3.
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
        checkModel(styles);
        QCOMPARE(role(styles, 0, "kind").toString(), QStringLiteral("styleList"));

        pager.setCompact(false);
        QCOMPARE(pager.page(), 0);
        // Index 2 is the style page in the full set, while the compact set has it at index 3, so
        // this title shows that the full pages are back.
        QCOMPARE(role(pager.pages(), 2, "title").toString(), QStringLiteral("Pick your app style"));
        QVERIFY(prefs().keys().isEmpty());
    }
};

QTEST_MAIN(TstWelcomeOnboarding)
#include "tst_welcomeonboarding.moc"
