/*
 * Launches the main window under several logging filter rules and checks which of two diagnostic
 * lines reach standard output. Each run watches two channels: Diagnostics::Capture, which has to
 * receive both lines whatever the rules are, and descriptor 1 redirected into a temporary file,
 * which may hold only what the rules let through. Filter rules are process-wide, so they are
 * cleared after each test. A separate test reads the source tree as text and needs
 * LUMORET_SOURCE_DIR set.
 */
#include "AppNotifications.h"
#include "Diagnostics.h"
#include "FreshLaunch.h"
#include "LibraryStorage.h"

#include <QDirIterator>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <cstdio>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Standard output into a file while it lives: what a user running the program from a terminal would read.
class StdoutCapture
{
public:
    StdoutCapture()
    {
        m_file.open();
        // Text already buffered belongs to the old standard output; unflushed, it would land in
        // the file later and count as captured.
        std::fflush(stdout);
        m_saved = ::dup(STDOUT_FILENO);
        ::dup2(m_file.handle(), STDOUT_FILENO);
    }
    ~StdoutCapture() { restore(); }
    // Ends the capture, so failures of the comparisons that follow print to the real terminal
    // again.
    QString text()
    {
        restore();
        // Writes through descriptor 1 moved the file offset it shares with m_file, so reading has
        // to start over from 0.
        m_file.seek(0);
        return QString::fromUtf8(m_file.readAll());
    }

private:
    // Runs from both text() and the destructor; m_saved at -1 makes the second call do nothing.
    void restore()
    {
        if (m_saved < 0)
            return;
        // Lines still in the stdio buffer have to go into the file before descriptor 1 points back
        // to the terminal.
        std::fflush(stdout);
        ::dup2(m_saved, STDOUT_FILENO);
        ::close(m_saved);
        m_saved = -1;
    }
    QTemporaryFile m_file;
    int m_saved = -1;
};

} // namespace

// A launch, the Library shown and rescanned: the scan's report and the skipped publish are said only under
// the logging categories asked for (QT_LOGGING_RULES), and by default the terminal stays quiet.
class TstQuietDiagnostics : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        FreshLaunch::startUp();
        QVERIFY(TestSupport::writeFile(LibraryRoot::root() + u"/Cells.lumoret"_s, R"({"questions":[]})"));
    }

    void cleanup() { QLoggingCategory::setFilterRules(QString()); }

    void saidOnlyWhenAskedFor_data()
    {
        QTest::addColumn<QString>("rules");
        QTest::addColumn<bool>("scanShown");
        QTest::addColumn<bool>("publishShown");
        QTest::addRow("by default") << QString() << false << false;
        QTest::addRow("library") << u"lumoret.library.info=true"_s << true << false;
        QTest::addRow("classkit") << u"lumoret.classkit.info=true"_s << false << true;
        // The * stands for the middle of the name, so this one rule matches both lumoret.library
        // and lumoret.classkit.
        QTest::addRow("every subject") << u"lumoret.*.info=true"_s << true << true;
    }

    void saidOnlyWhenAskedFor()
    {
        QFETCH(QString, rules);
        QFETCH(bool, scanShown);
        QFETCH(bool, publishShown);
        QLoggingCategory::setFilterRules(rules);
        Diagnostics::Capture said;
        StdoutCapture terminal;
        {
            // The window is destroyed at the end of this block, before the output is read, so
            // lines printed while closing count too.
            FreshLaunch::MainWindow main;
            QVERIFY(QTest::qWaitForWindowExposed(main.window()));
            QVERIFY(main.passWelcome());
            QVERIFY(main.click(u"section_library"_s));
            emit AppNotifications::shared().filesChanged();
            // Waiting on the capture proves the line was issued, so its absence from the terminal
            // means it was filtered, not late.
            QTRY_VERIFY(said.contains(u"Detected Lumoret files:"_s));
            QTRY_VERIFY(said.contains(u"ClassKit: not in Teacher mode, skipping publish"_s));
            QVERIFY2(main.warningText().isEmpty(), qPrintable(main.warningText()));
        }
        const QString out = terminal.text();
        QCOMPARE(out.contains(u"Detected Lumoret files:"_s), scanShown);
        QCOMPARE(out.contains(u"ClassKit: not in Teacher mode, skipping publish"_s), publishShown);
        // Without rules nothing at all may be printed, not just neither of the two lines.
        if (rules.isEmpty())
            QVERIFY2(out.isEmpty(), qPrintable(out));
    }

    // Two definitions of one category name are two switches a rule turns together, whose lines go out by
    // different ways: every category of the sources is defined once.
    void eachCategoryDefinedOnce()
    {
        const QString sources = qEnvironmentVariable("LUMORET_SOURCE_DIR");
        QVERIFY2(!sources.isEmpty(), "LUMORET_SOURCE_DIR is not set");
        static const QRegularExpression definition(u"Q_LOGGING_CATEGORY\\s*\\(\\s*(\\w+)\\s*,\\s*\"([^\"]+)\""_s);
        QMultiHash<QString, QString> where; // category name -> "file: function"
        QDirIterator it(sources + u"/src"_s, {u"*.cpp"_s, u"*.h"_s}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
            const QString text = QString::fromUtf8(file.readAll());
            // Matching the whole text, not line by line, also finds a definition broken across
            // lines, since \s accepts newlines.
            for (auto m = definition.globalMatch(text); m.hasNext();) {
                const auto found = m.next();
                where.insert(found.captured(2), it.fileInfo().fileName() + u": "_s + found.captured(1));
            }
        }
        // A wrong folder or a pattern that matches nothing would leave the loop below empty and
        // passing; one known category rules that out.
        QVERIFY(where.contains(u"lumoret.peers"_s));
        for (const QString &name : where.uniqueKeys())
            QVERIFY2(where.count(name) == 1, qPrintable(name + u" defined in "_s + where.values(name).join(u", "_s)));
    }
};

int main(int argc, char **argv)
{
    AppStartup::configureApplication();
    QGuiApplication app(argc, argv);
    TstQuietDiagnostics t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_quietdiagnostics.moc"
