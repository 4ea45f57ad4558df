#include "FreshLaunch.h"
#include "LibraryStorage.h"

#include <QDir>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// Home's "Choose Quiz Folder…" chooses the folder its panel shows, and starts where a folder was chosen last,
// else in the library: never in the folder the process was started from.
class TstDialogStart : public QObject
{
    Q_OBJECT

    QTemporaryDir m_elsewhere;
    std::unique_ptr<FreshLaunch::MainWindow> m_main;

    QQuickWindow *window() const { return m_main->window(); }

    // The files panel that is open, or null.
    QObject *openPanel() const { return ScreenTest::findOpen(window()->contentItem(), u"filePickerDialog"_s); }
    QQuickItem *inOpenPanel(const QString &name) const
    {
        QObject *panel = openPanel();
        return panel ? qobject_cast<QQuickItem *>(ScreenTest::findNamed(panel, name)) : nullptr;
    }
    QString panelFolder() const
    {
        QQuickItem *label = inOpenPanel(u"filePickerFolder"_s);
        return label ? label->property("text").toString() : QString();
    }

    // Home ▸ "Choose Quiz Folder…": the panel once it has the keys.
    void openFolderPanel()
    {
        QVERIFY(m_main->click(u"section_home"_s));
        QVERIFY(m_main->click(u"chooseFolderButton"_s));
        QTRY_VERIFY(openPanel() && openPanel()->property("opened").toBool());
        QTRY_VERIFY(inOpenPanel(u"filePickerList"_s)->hasActiveFocus());
    }

    // Ctrl+L and a typed path, as a user goes to a folder in the panel.
    void goTo(const QString &folder)
    {
        QTest::keyClick(window(), Qt::Key_L, Qt::ControlModifier);
        QTRY_VERIFY(inOpenPanel(u"filePickerPathField"_s) && inOpenPanel(u"filePickerPathField"_s)->hasActiveFocus());
        QQuickItem *field = inOpenPanel(u"filePickerPathField"_s);
        QTest::keyClick(window(), Qt::Key_A, Qt::ControlModifier);
        for (const QChar c : folder)
            QTest::keyClick(window(), c.toLatin1());
        QCOMPARE(field->property("text").toString(), folder);
        QTest::keyClick(window(), Qt::Key_Return);
        QTRY_COMPARE(panelFolder(), folder);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_elsewhere.isValid());
        FreshLaunch::startUp();
        QVERIFY(QDir(m_elsewhere.path()).mkpath(u"Quizzes/Term 2"_s));
        QVERIFY(TestSupport::writeFile(m_elsewhere.filePath(u"Quizzes/New.lumoretn"_s), "{}"));
        m_main = std::make_unique<FreshLaunch::MainWindow>();
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        QVERIFY(m_main->passWelcome());
    }

    void cleanupTestCase()
    {
        if (m_main)
            QVERIFY2(m_main->warnings.isEmpty(), qPrintable(m_main->warningText()));
        m_main.reset();
    }

    // Inside the folder, nothing picked: Choose is there and takes the folder shown.
    void choosesTheFolderItShows()
    {
        const QString library = LibraryRoot::root();
        openFolderPanel();
        QCOMPARE(panelFolder(), library);
        const QString chosen = QDir::cleanPath(m_elsewhere.filePath(u"Quizzes"_s));
        goTo(chosen);
        QQuickItem *choose = inOpenPanel(u"filePickerOpen"_s);
        QCOMPARE(choose->property("text").toString(), u"Choose"_s);
        QVERIFY(choose->isEnabled());
        QVERIFY(inOpenPanel(u"filePickerRow_Term 2"_s)); // folders are listed, the quiz file is not
        QVERIFY(!inOpenPanel(u"filePickerRow_New.lumoretn"_s));
        ScreenTest::click(window(), choose);
        QTRY_VERIFY(!openPanel());
        QTRY_COMPARE(LibraryRoot::root(), chosen);
        QTRY_VERIFY(!window()->property("rootView").value<QObject *>()->property("showFolderPanel").toBool());
    }

    // The folder panel again: it starts in the folder chosen last, not in the library; Return with nothing
    // picked chooses the folder shown.
    void startsInTheLastFolderChosen()
    {
        const QString chosen = QDir::cleanPath(m_elsewhere.filePath(u"Quizzes"_s));
        openFolderPanel();
        QCOMPARE(panelFolder(), chosen);
        const QString sub = chosen + u"/Term 2"_s;
        goTo(sub);
        QTest::keyClick(window(), Qt::Key_Return);
        QTRY_VERIFY(!openPanel());
        QTRY_COMPARE(LibraryRoot::root(), sub);
    }
};

int main(int argc, char **argv)
{
    AppStartup::configureApplication();
    QGuiApplication app(argc, argv);
    TstDialogStart t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_dialogstart.moc"
