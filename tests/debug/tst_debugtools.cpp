/*
 * Drives the debug tools from C++ without loading QML: numbered dummy quiz files, the A/B flag
 * list, point entry, trophy overrides and ledger ownership. A test builds its own tool objects,
 * changes them through their setters and reads the outcome back from status texts, model rows,
 * files or stored preferences. Preferences::shared() is common to the tests, so it is cleared
 * before each one. The copy tests name a temporary folder first, and the trophy tests hand over
 * the view model's ledger before touching points.
 */
#include "DebugMeEverything.h"
#include "DebugTrophies.h"
#include "LumoretViewModel.h"
#include "ModelTester.h"
#include "PreferenceKeys.h"
#include "Preferences.h"
#include "TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Gives an empty array when the file can't be opened. Two unreadable files would therefore compare
// equal, so a caller has to check one side for emptiness first.
QByteArray sha(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// One "on" or "off" per row, in row order and read through the model's role, so one comparison
// covers both the states and the number of trophies.
QStringList switchStates(TrophySwitchModel &model)
{
    QStringList states;
    for (int row = 0; row < model.rowCount(); ++row)
        states << (model.data(model.index(row), TrophySwitchModel::OnRole).toBool() ? u"on"_s : u"off"_s);
    return states;
}

// An unknown key reads as false, just like a flag that is off. Where the presence of a row
// matters, ask flagRow() instead.
bool flagOn(ABFlagListModel &model, const QString &key)
{
    for (int row = 0; row < model.rowCount(); ++row) {
        if (model.data(model.index(row), ABFlagListModel::KeyRole).toString() == key)
            return model.data(model.index(row), ABFlagListModel::OnRole).toBool();
    }
    return false;
}

// Returns -1 for a key the list doesn't show, so check the result before passing it to setOn().
int flagRow(ABFlagListModel &model, const QString &key)
{
    for (int row = 0; row < model.rowCount(); ++row) {
        if (model.data(model.index(row), ABFlagListModel::KeyRole).toString() == key)
            return row;
    }
    return -1;
}

} // namespace

class Tst_debugtools : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function and again before each data row, so stored
    // points, overrides and flags don't carry over.
    void init() { TestSupport::clearPreferences(); }

    void dummyCopiesReplaceOnlyTheirNumbers()
    {
        QTemporaryDir root;
        // 100 files already there; a run of 70 replaces 1..70 and leaves 71..100 alone.
        for (int i = 1; i <= 100; ++i)
            QVERIFY(TestSupport::writeFile(root.filePath(QStringLiteral("%1.lumoretn").arg(i)), "old " + QByteArray::number(i)));
        DebugMeEverything debug;
        checkModel(debug.abFlags());
        debug.setTargetFolder(root.path());
        QCOMPARE(debug.status(), u"Click a button"_s);
        QCOMPARE(debug.dummyCopyCount(), 70);
        QCOMPARE(debug.copiesLabel(), u"Copies: 70"_s);
        // Counts just the files this run would replace: the folder holds 100, but with a count of
        // 70 the answer is 70.
        QCOMPARE(debug.existingDummyCount(), 70);
        QVERIFY(debug.replaceMessage(70).contains(u"70 existing files"_s));
        debug.copyDummyQuizzes();
        QCOMPARE(debug.status(), u"Created 70 dummy quizzes"_s);
        // The expected hash comes from the bundled quiz itself, so a new quiz needs no change
        // here. The emptiness check matters because sha() also returns an empty array for a file
        // it can't read.
        const QByteArray resource = sha(QString::fromLatin1(DebugMeEverything::DefaultResource));
        QVERIFY(!resource.isEmpty());
        for (int i = 1; i <= 70; ++i)
            QCOMPARE(sha(root.filePath(QStringLiteral("%1.lumoretn").arg(i))), resource);
        // Each file was written with its own number, for example "old 71", so a swapped or
        // rewritten file would show as well as a missing one.
        for (int i = 71; i <= 100; ++i) {
            QFile file(root.filePath(QStringLiteral("%1.lumoretn").arg(i)));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), "old " + QByteArray::number(i));
        }
        // No leftovers of the save files.
        QCOMPARE(QDir(root.path()).entryList(QDir::Files).size(), 100);

        // The copy is a quiz the library opens.
        QVERIFY(bool(LumoretViewModel::loadQuizData(root.filePath(u"1.lumoretn"_s))));
    }

    // The count is held to 1..100 by the setter: 0 becomes 1 and 101 becomes 100. The run in
    // between shows that the corrected count is the one used, since it makes exactly one file, and
    // that the status has a singular form.
    void dummyCopyCountStaysInRange()
    {
        QTemporaryDir root;
        DebugMeEverything debug;
        checkModel(debug.abFlags());
        debug.setTargetFolder(root.path());
        debug.setDummyCopyCount(0);
        QCOMPARE(debug.dummyCopyCount(), 1);
        debug.copyDummyQuizzes();
        QCOMPARE(debug.status(), u"Created 1 dummy quiz"_s);
        QCOMPARE(QDir(root.path()).entryList(QDir::Files), QStringList{u"1.lumoretn"_s});
        debug.setDummyCopyCount(101);
        QCOMPARE(debug.dummyCopyCount(), 100);
    }

    // The file already there is named 1.lumoretn, the first name a run would replace. Its
    // unchanged content shows that a missing resource ends the run before an existing quiz is
    // lost.
    void missingResourceTouchesNothing()
    {
        QTemporaryDir root;
        QVERIFY(TestSupport::writeFile(root.filePath(u"1.lumoretn"_s), "mine"));
        DebugMeEverything debug;
        checkModel(debug.abFlags());
        debug.setTargetFolder(root.path());
        debug.setResourcePath(u":/debug/no-such-quiz"_s);
        debug.copyDummyQuizzes();
        QCOMPARE(debug.status(), u"quiz not found in app bundle"_s);
        QCOMPARE(QDir(root.path()).entryList(QDir::Files), QStringList{u"1.lumoretn"_s});
        QFile file(root.filePath(u"1.lumoretn"_s));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("mine"));
    }

    void failedCopyStopsWithAMessage()
    {
        QTemporaryDir root;
        // A folder where "3.lumoretn" should go: copies 1 and 2 stay, 4 is never written.
        QVERIFY(QDir(root.path()).mkdir(u"3.lumoretn"_s));
        DebugMeEverything debug;
        checkModel(debug.abFlags());
        debug.setTargetFolder(root.path());
        debug.setDummyCopyCount(5);
        debug.copyDummyQuizzes();
        QCOMPARE(debug.status(), u"Nothing could be written to “3.lumoretn”: it is a folder, not a file."_s);
        // Copies are made in ascending order and not rolled back. With five asked for and number 3
        // blocked, 2 exists and 4 doesn't, and the status holds the error in place of a count.
        QVERIFY(QFileInfo::exists(root.filePath(u"2.lumoretn"_s)));
        QVERIFY(!QFileInfo::exists(root.filePath(u"4.lumoretn"_s)));
    }

    // Two keys are involved. Setting the override stores the value under both AB_relayout and
    // AB_relayout_override; resetting removes the second and leaves the A/B toggle on.
    void relayoutOverride()
    {
        DebugMeEverything debug;
        checkModel(debug.abFlags());
        ABFlagListModel &flags = *debug.abFlags();
        // Nothing stored: the A/B toggle shows on, as the key table reads it, the developer switch off.
        QVERIFY(flagOn(flags, u"AB_relayout"_s));
        // Ties the row to the key table's fallback, so changing the default in one place but not
        // the other fails here.
        QCOMPARE(flagOn(flags, u"AB_relayout"_s), PreferenceKeys::Relayout.fallback);
        QVERIFY(!debug.relayoutEnabled());
        debug.setRelayoutOverride(false);
        Preferences &prefs = Preferences::shared();
        // Comparing with a filled optional tells a stored false from a key that was never written;
        // a plain bool could not.
        QCOMPARE(prefs.boolValue(u"AB_relayout"_s), std::optional<bool>(false));
        QCOMPARE(prefs.boolValue(u"AB_relayout_override"_s), std::optional<bool>(false));
        QVERIFY(!flagOn(flags, u"AB_relayout"_s));
        // Resetting doesn't lead back to the starting state: relayoutEnabled() was false with
        // nothing stored and is true from here on.
        debug.resetRelayoutOverride();
        QVERIFY(!prefs.contains(u"AB_relayout_override"_s));
        QVERIFY(debug.relayoutEnabled());
        QVERIFY(flagOn(flags, u"AB_relayout"_s));
    }

    void abTogglesWriteTheirKeys()
    {
        DebugMeEverything debug;
        checkModel(debug.abFlags());
        ABFlagListModel &flags = *debug.abFlags();
        QVERIFY(debug.abEnabled()); // "AB" defaults to on
        debug.setAbEnabled(false);
        QCOMPARE(Preferences::shared().boolValue(u"AB"_s), std::optional<bool>(false));
        // For each key the row is looked up, switched on through the model, then checked in the
        // preferences and in the model. The stored value is compared as an optional, so a flag
        // that merely defaults to on would not pass.
        for (const QString &key : {u"AB_makerredesign"_s, u"glassyscan"_s, u"AB_quizLibraryBackground"_s,
                                   u"trophieson"_s, u"explanationunsup"_s, u"AB_scannerredesign"_s}) {
            const int row = flagRow(flags, key);
            QVERIFY2(row >= 0, qPrintable(key));
            flags.setOn(row, true);
            QCOMPARE(Preferences::shared().boolValue(key), std::optional<bool>(true));
            QVERIFY(flagOn(flags, key));
        }
        // The rows of the newer system look are not offered here.
        QCOMPARE(flagRow(flags, u"ab_liquidGlassFolderCards"_s), -1);
        // Six entries of allFlags() are left out of this list. Adding a flag that is shown keeps
        // the difference at 6; leaving out another one changes it.
        QCOMPARE(flags.rowCount(), ABFlagListModel::allFlags().size() - 6);
    }

    // Accepted text is an optional single sign followed by ASCII digits, with nothing before or
    // after, and must fit qint64. So 9223372036854775807 passes and the next number up is refused,
    // not wrapped or capped. The value column is compared only in rows where ok is true.
    void parsePoints_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("value");
        QTest::newRow("minus five") << u"-5"_s << true << qint64(-5);
        QTest::newRow("plus") << u"+500"_s << true << qint64(500);
        QTest::newRow("max") << u"9223372036854775807"_s << true << std::numeric_limits<qint64>::max();
        QTest::newRow("min") << u"-9223372036854775808"_s << true << std::numeric_limits<qint64>::min();
        QTest::newRow("leading space") << u" 5"_s << false << qint64(0);
        QTest::newRow("trailing space") << u"5 "_s << false << qint64(0);
        QTest::newRow("trailing newline") << u"5\n"_s << false << qint64(0);
        QTest::newRow("trailing CR LF") << u"5\r\n"_s << false << qint64(0);
        QTest::newRow("leading newline") << u"\n5"_s << false << qint64(0);
        QTest::newRow("grouping") << u"1,000"_s << false << qint64(0);
        QTest::newRow("too big") << u"99999999999999999999"_s << false << qint64(0);
        QTest::newRow("just above max") << u"9223372036854775808"_s << false << qint64(0);
        QTest::newRow("decimal") << u"1.5"_s << false << qint64(0);
        QTest::newRow("two signs") << u"+-5"_s << false << qint64(0);
        QTest::newRow("sign only") << u"-"_s << false << qint64(0);
        QTest::newRow("arabic digits") << u"\u0665"_s << false << qint64(0);
        QTest::newRow("empty") << QString() << false << qint64(0);
    }
    void parsePoints()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(qint64, value);
        // Refusal is an empty optional, not 0, which keeps it apart from a typed zero. It also
        // must not be dereferenced, hence the condition below.
        const std::optional<qint64> parsed = DebugTrophies::parsePoints(text);
        QCOMPARE(parsed.has_value(), ok);
        if (ok)
            QCOMPARE(*parsed, value);
    }

    void setPointsAndStepper()
    {
        LumoretViewModel vm;
        DebugTrophies trophies;
        checkModel(trophies.trophies());
        trophies.setLedger(vm.pointsLedger());
        QCOMPARE(trophies.pointsText(), u"0"_s);
        // Typing alone changes nothing; setPointsFromText() applies the text. Refused text leaves
        // the total at 0 and stays in the field as typed.
        for (const QString &ignored : {u" 5"_s, u"1,000"_s, u"99999999999999999999"_s, QString()}) {
            trophies.setPointsText(ignored);
            trophies.setPointsFromText();
            QCOMPARE(vm.ledger().points(), 0);
            QCOMPARE(trophies.pointsText(), ignored);
        }
        // Typed totals may go below zero, although the stepper won't step down from there.
        trophies.setPointsText(u"-5"_s);
        trophies.setPointsFromText();
        QCOMPARE(vm.ledger().points(), -5);
        QCOMPARE(Preferences::shared().intValue(u"quizPoints"_s), std::optional<qint64>(-5));
        QCOMPARE(switchStates(*trophies.trophies()), QStringList(5, u"off"_s));
        QCOMPARE(trophies.adjustLabel(), u"Adjust: -5"_s);

        // The stepper holds 64-bit totals up to a billion.
        QVERIFY(!trophies.canDecrement());
        // One step is 100 points, so -5 becomes 95. Near the top the result is capped: 999,999,950
        // plus 100 gives 1,000,000,000, another step up changes nothing, and a step down gives
        // 999,999,900.
        trophies.stepPoints(1);
        QCOMPARE(vm.ledger().points(), 95);
        trophies.setPointsText(u"999999950"_s);
        trophies.setPointsFromText();
        trophies.stepPoints(1);
        QCOMPARE(vm.ledger().points(), 1000000000);
        QVERIFY(!trophies.canIncrement());
        trophies.stepPoints(1);
        QCOMPARE(vm.ledger().points(), 1000000000);
        trophies.stepPoints(-1);
        QCOMPARE(vm.ledger().points(), 999999900);
        QCOMPARE(trophies.pointsText(), u"999999950"_s); // the field keeps its text

        // Another window's newer total is the base of the next change, never overwritten by a stale one.
        Preferences::shared().setInt(u"quizPoints"_s, 5000);
        QCOMPARE(vm.ledger().points(), 5000);
        trophies.stepPoints(1);
        QCOMPARE(vm.ledger().points(), 5100);
    }

    void overridesAndClearing()
    {
        LumoretViewModel vm;
        DebugTrophies trophies;
        checkModel(trophies.trophies());
        trophies.setLedger(vm.pointsLedger());
        // A single point is enough for the first trophy and for none of the other four.
        vm.ledger().setPoints(1);
        QCOMPARE(switchStates(*trophies.trophies()), (QStringList{u"on"_s, u"off"_s, u"off"_s, u"off"_s, u"off"_s}));

        // Off although the points reach it; on without the points; an override of a reached trophy holds.
        trophies.setTrophyOverride(0, false);
        trophies.setTrophyOverride(4, true);
        QCOMPARE(Preferences::shared().boolValue(u"trophyOverride-Start the grind!"_s), std::optional<bool>(false));
        QCOMPARE(Preferences::shared().boolValue(u"trophyOverride-Too much!!"_s), std::optional<bool>(true));
        QCOMPARE(switchStates(*trophies.trophies()), (QStringList{u"off"_s, u"off"_s, u"off"_s, u"off"_s, u"on"_s}));
        // The override is set to on while the points already have the trophy on. It must still be
        // stored, or the trophy would go off when the points return to 0.
        vm.ledger().setPoints(1000);
        trophies.setTrophyOverride(1, true);
        vm.ledger().setPoints(0);
        QCOMPARE(switchStates(*trophies.trophies()), (QStringList{u"off"_s, u"on"_s, u"off"_s, u"off"_s, u"on"_s}));

        // Clearing leaves overrides of other titles alone and goes back to the points.
        Preferences::shared().setBool(u"trophyOverride-Foo"_s, true);
        // With 20000 points the first three trophies are reached. Trophies 0 and 4 then differ
        // from their overrides, off and on, so the list below can come out right only if those are
        // really gone.
        vm.ledger().setPoints(20000);
        trophies.clearAllOverrides();
        QCOMPARE(switchStates(*trophies.trophies()), (QStringList{u"on"_s, u"on"_s, u"on"_s, u"off"_s, u"off"_s}));
        QVERIFY(Preferences::shared().contains(u"trophyOverride-Foo"_s));
        for (const TrophyDefinition &definition : PointsLedger::trophyDefinitions())
            QVERIFY(!Preferences::shared().contains(u"trophyOverride-"_s + definition.title));
    }

    // Each presentation's private ledger is its own: made with it, the same one every time the trophy
    // screen asks, and gone with it while another presentation keeps its own.
    void eachScreenHasItsOwnLedger()
    {
        // Held by a unique_ptr so that it can be destroyed while the second one lives on.
        auto first = std::make_unique<DebugMeEverything>();
        DebugMeEverything second;
        checkModel(second.abFlags());
        // What QML reads and hands the trophy debug screen.
        const QPointer<PointsLedger> firstLedger = first->property("ledger").value<PointsLedger *>();
        const QPointer<PointsLedger> secondLedger = second.property("ledger").value<PointsLedger *>();
        QVERIFY(firstLedger);
        QVERIFY(secondLedger);
        QVERIFY(firstLedger != secondLedger);
        QCOMPARE(first->ledger(), firstLedger.data());
        QCOMPARE(second.ledger(), secondLedger.data());
        // The QObject parent is what ties the lifetimes together: destroying the tool deletes its
        // child ledger.
        QCOMPARE(firstLedger->parent(), first.get());
        QCOMPARE(secondLedger->parent(), &second);

        first.reset();
        QVERIFY(!firstLedger);
        QVERIFY(secondLedger);
        QCOMPARE(second.ledger(), secondLedger.data());
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the generated moc code has to be included
// after it, or its meta-object would be missing at link time.
QTEST_MAIN(Tst_debugtools)
#include "tst_debugtools.moc"
