#include "AppStartup.h"
#include "ContentViewState.h"
#include "LanguageModel.h"
#include "LibraryStorage.h"
#include "LumoretViewModel.h"
#include "Preferences.h"
#include "ScreenPlugins.h"
#include "TestSupport.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {
const QByteArray rootWindow = R"(
import QtQuick
import QtQuick.Controls
import Lumoret.Content
ApplicationWindow {
    width: 1000
    height: 700
    visible: true
    property alias root: root
    TabbedRoot { id: root; anchors.fill: parent }
}
)";

const QByteArray quizJson = R"({"questions": {"1": {"type": ["2choice"], "prompts": ["Two plus two?"],
    "checkanswers": ["4"], "wronganswers": ["3, 5"]}}})";
} // namespace

class TstContentRoot : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_library;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QList<QQmlError> m_warnings;
    QQuickWindow *m_window = nullptr;

    ContentViewState *state() const
    {
        auto *root = m_window->property("root").value<QQuickItem *>();
        return root ? root->property("state").value<ContentViewState *>() : nullptr;
    }

    // Items made by repeaters and popups hang off the visual tree, not always the object tree.
    static QObject *findIn(QQuickItem *item, const QString &name)
    {
        if (!item)
            return nullptr;
        if (item->objectName() == name)
            return item;
        if (auto *found = item->findChild<QObject *>(name))
            return found;
        for (QQuickItem *child : item->childItems())
            if (QObject *found = findIn(child, name))
                return found;
        return nullptr;
    }
    QObject *find(const char *name) const
    {
        QQuickItem *top = m_window->contentItem();
        while (top->parentItem())
            top = top->parentItem();
        return findIn(top, QString::fromLatin1(name));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_library.isValid());
        AppStartup::registerQmlTypes();
        LibraryRoot::setCustomLibraryFolder(m_library.path());
        for (const char *name : {"Algebra.lumoret", "Biology Basics.lumoret", "Capitals of Europe.lumoret", "World History.lumoret"})
            TestSupport::writeFile(m_library.filePath(QString::fromLatin1(name)), quizJson);
        QDir(m_library.path()).mkpath(QStringLiteral("Languages"));
        LibraryStorage::createProject(QStringLiteral("Final Exams"));
        // The welcome pages were seen, so the library itself shows.
        Preferences::standard().setBool(QStringLiteral("hasShownWelcome"), true);
    }

    void init()
    {
        m_warnings.clear();
        m_engine = std::make_unique<QQmlApplicationEngine>();
        AppStartup::prepareEngine(*m_engine);
        connect(m_engine.get(), &QQmlEngine::warnings, this, [this](const QList<QQmlError> &w) { m_warnings += w; });
        m_engine->loadData(rootWindow);
        QCOMPARE(m_engine->rootObjects().size(), 1);
        m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().first());
        QVERIFY(m_window);
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        QVERIFY(state());
    }

    void cleanup()
    {
        for (const QQmlError &e : std::as_const(m_warnings))
            qWarning() << e.toString();
        m_engine.reset();
        QVERIFY(m_warnings.isEmpty());
    }

    void loadsTheLibraryWithoutWarnings()
    {
        QCOMPARE(state()->vm()->files().size(), 4);
        // Projects: header, one project, "New Project…"; Folders: header, Languages; Quizzes: header and four.
        QTRY_COMPARE(find("libraryList")->property("count").toInt(), 3 + 2 + 5);
        QCOMPARE(find("folderTitle")->property("text").toString(), QStringLiteral("Library"));

        // LUMORET_HOLD=seconds keeps the window up for a screenshot.
        if (const int hold = qEnvironmentVariableIntValue("LUMORET_HOLD"); hold > 0)
            QTest::qWait(hold * 1000);
    }

    void tabsAndCovers()
    {
        // Every tool builds without warnings, in the teacher layout too.
        Preferences::standard().setText(QStringLiteral("libraryMode"), QStringLiteral("teacher"));
        for (int tag : state()->tabTags()) {
            state()->setTab(tag);
            const QByteArray slot = "toolSlot_" + QByteArray::number(tag);
            QTRY_VERIFY(find(slot.constData()) && find(slot.constData())->property("item").value<QObject *>());
        }
        state()->setTab(0);

        const QString file = state()->vm()->files().first();
        QVERIFY(state()->openInQuiz(file));
        QTRY_VERIFY(find("openModeScreen")->property("item").value<QObject *>());
        QVERIFY(state()->openInStudy(file));
        QVERIFY(state()->openAnswerKey(file));
        QTRY_VERIFY(find("answerKeyRows"));
        state()->closeActiveMode();

        state()->showDebugCover(true);
        state()->showDebugCover(false);
        state()->setShowRecentlyDeleted(true);
        QTRY_VERIFY(find("recentlyDeletedSheet")->property("visible").toBool());
        state()->setShowRecentlyDeleted(false);
        state()->setMoveFileTarget(file);
        QTRY_VERIFY(find("moveToFolderSheet"));
        state()->setMoveFileTarget(QString());
        state()->showExplorer();
        QTRY_VERIFY(m_engine->rootObjects().size() >= 1);
        Preferences::standard().remove(QStringLiteral("libraryMode"));
    }

    // The Maker tab's manual card and assistant button lead to the real screens, clicked as a user would.
    void makerTabRouting()
    {
        Preferences &prefs = Preferences::standard();
        prefs.setText(QStringLiteral("libraryMode"), QStringLiteral("teacher"));
        prefs.setText(QString::fromLatin1(LanguageModel::UrlPreference), QStringLiteral("http://127.0.0.1:9"));
        // Clicked once the maker's page stack has finished sliding.
        const auto clickVisible = [this](const char *name) {
            QQuickItem *item = nullptr;
            if (!QTest::qWaitFor([&] {
                    item = qobject_cast<QQuickItem *>(findIn(qobject_cast<QQuickItem *>(find("toolSlot_4")), QString::fromLatin1(name)));
                    const QObject *stack = find("chooserStack");
                    return item && item->isVisible() && item->width() > 0 && stack && !stack->property("busy").toBool();
                }))
                return false;
            QTest::mouseClick(m_window, Qt::LeftButton, {}, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
            return true;
        };

        // Nothing stored: the redesign flag is on, so the card opens the editor, whose assistant works.
        QVERIFY(state()->tabTags().contains(4));
        state()->setTab(4);
        QVERIFY(clickVisible("manualQuizCard"));
        QTRY_VERIFY(find("quizMakerView"));
        QVERIFY(!find("classicMakerView"));
        QVERIFY(clickVisible(find("toolbarAssistantButton")->property("visible").toBool() ? "toolbarAssistantButton"
                                                                                           : "floatingAssistantButton"));
        QTRY_VERIFY(find("questionAssistantView"));
        QMetaObject::invokeMethod(find("assistantSheet"), "close");
        QTRY_VERIFY(!find("assistantSheet")->property("visible").toBool());
        QVERIFY(clickVisible("backButton"));
        QTRY_VERIFY(!find("quizMakerView"));

        // Turned off: the same card opens the classic maker.
        prefs.setBool(QStringLiteral("AB_makerredesign"), false);
        QVERIFY(clickVisible("manualQuizCard"));
        QTRY_VERIFY(find("classicMakerView"));

        prefs.remove(QStringLiteral("AB_makerredesign"));
        prefs.remove(QString::fromLatin1(LanguageModel::UrlPreference));
        prefs.remove(QStringLiteral("libraryMode"));
    }

    void welcomeCoverShowsOnce()
    {
        Preferences::standard().remove(QStringLiteral("hasShownWelcome"));
        state()->onFirstAppear();
        QTRY_VERIFY(find("welcomePager"));
        state()->finishWelcome();
        QVERIFY(Preferences::standard().boolOr(QStringLiteral("hasShownWelcome"), false));
    }
};

QTEST_MAIN(TstContentRoot)
#include "tst_contentroot.moc"
