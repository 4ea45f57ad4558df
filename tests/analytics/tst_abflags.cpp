/*
 * Tests how A/B flags get their values, how the remote config that steers them is stored, and
 * which service settings are accepted. The flag tests pin the install ID in a new preferences
 * store, run a pass and read the stored Booleans back, so results follow from known buckets. A
 * pass applies the config cached earlier, and a fetch only replaces that cache, so a change on the
 * server shows one pass later. The fetch test talks to a local fake HTTP server, and the others
 * run without a network reply.
 */
#include "ABManager.h"
#include "FakeHttpServer.h"
#include "Preferences.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Fixed because a bucket is a hash of this ID and the flag's key: another ID would move the
// expected buckets and the on/off results built on them.
const QString install = u"3F2504E0-4F89-11D3-9A0C-0305E82C3301"_s;
// 32 lower-case hex digits, the form isConfigured() accepts. The validation rows show that the
// same digits in upper case, or a three-letter key, are refused.
const QString ingestKey = u"0123456789abcdef0123456789abcdef"_s;

} // namespace

// The test functions share just the temporary directory and the store slot, and those that need
// preferences call freshPrefs() first, so their order does not matter. Because m_dir is declared
// before m_prefs, the store is destroyed before its directory is removed.
class Tst_abflags : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Owns the current store. Assigning a new one destroys the old, so a reference from
    // freshPrefs() ends at the next call.
    std::unique_ptr<Preferences> m_prefs;

    // Gives an empty store by using a new file name at each call: prefs1.json, then prefs2.json
    // and so on. The counter is static and keeps counting across data rows, so no row sees what an
    // earlier one saved.
    Preferences &freshPrefs()
    {
        static int n = 0;
        m_prefs = std::make_unique<Preferences>(m_dir.filePath(u"prefs%1.json"_s.arg(++n)));
        return *m_prefs;
    }

private slots:
    // Expected values from python3: int.from_bytes(sha256(f"{install}:{raw}").digest()[:4], "big") % 100.
    void bucketsAreTheDigestsFirstWordModulo100_data()
    {
        QTest::addColumn<int>("flag");
        QTest::addColumn<int>("bucket");
        // 56 matters beyond this test: with the default rollout of 50 it puts this flag on the off
        // side, while 44 and 16 below fall on the on side.
        QTest::newRow("AB_showGearVariant") << int(ABFlag::showGearVariant) << 56;
        QTest::newRow("AB_engagement") << int(ABFlag::engagement) << 44;
        QTest::newRow("glassyscan") << int(ABFlag::glassyscan) << 16;
        QTest::newRow("ab_liquidGlassFolderCards") << int(ABFlag::liquidGlassFolderCards) << 54;
        QTest::newRow("trophieson") << int(ABFlag::trophieson) << 57;
        QTest::newRow("AB_foldernavi") << int(ABFlag::foldernavi) << 52;
        QTest::newRow("explanationunsup") << int(ABFlag::explanationunsup) << 12;
    }
    void bucketsAreTheDigestsFirstWordModulo100()
    {
        QFETCH(int, flag);
        QFETCH(int, bucket);
        QCOMPARE(ABManager::bucket(install, ABFlag(flag)), bucket);
    }

    void installIDIsMadeOnceAndKept()
    {
        Preferences &prefs = freshPrefs();
        ABManager manager(prefs, {});
        const QString id = manager.installID();
        // The form is an upper-case UUID without braces, whereas QUuid's default text is lower
        // case with braces. The case counts, since the bucket hashes the ID's text.
        QVERIFY(QRegularExpression(u"^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$"_s).match(id).hasMatch());
        QCOMPARE(manager.installID(), id);
        // The pass tests write this same key beforehand, which makes the manager take their ID
        // instead of making one.
        QCOMPARE(prefs.textValue(u"abInstallID"_s), id);
    }

    void rawTextsAreTheStoredKeys()
    {
        QCOMPARE(ABFlags::all().size(), size_t(21));
        QCOMPARE(ABFlags::rawText(ABFlag::showGearVariant), u"AB_showGearVariant"_s);
        QCOMPARE(ABFlags::rawText(ABFlag::makerredesign), QLatin1String(ABFlags::MakerRedesign));
        QCOMPARE(ABFlags::rawText(ABFlag::relayout), QLatin1String(ABFlags::Relayout));
        QCOMPARE(ABFlags::rawText(ABFlag::liquidGlassFolderCards), u"ab_liquidGlassFolderCards"_s);
        QCOMPARE(ABFlags::rawText(ABFlag::trophieson), u"trophieson"_s);
        QSet<QString> keys;
        for (ABFlag f : ABFlags::all())
            keys.insert(ABFlags::rawText(f));
        // The set drops duplicates, so 21 keys for 21 flags means that no two flags share a stored
        // value.
        QCOMPARE(keys.size(), 21);
    }

    // With install 3F25…: showGearVariant 56, engagement 44, glassyscan 16, trophieson 57.
    void passAssignsStickyBucketsRolloutsAndForces_data()
    {
        QTest::addColumn<QByteArray>("cache");
        QTest::addColumn<QVariantMap>("stored"); // before the pass
        QTest::addColumn<QVariantMap>("expected");
        const QVariantMap none;
        // Without a cache the rollout is 50 and a flag is on when its bucket is below it: 56 and
        // 57 give off, 44 and 16 give on. The last three flags are expected on without a pinned
        // bucket.
        QTest::newRow("no cache: bucket below 50")
            << QByteArray() << none
            << QVariantMap{{u"AB_showGearVariant"_s, false}, {u"AB_engagement"_s, true}, {u"glassyscan"_s, true},
                           {u"trophieson"_s, false}, {u"AB_makerredesign"_s, true}, {u"AB_relayout"_s, true},
                           {u"AB_refreshintoolbar"_s, true}};
        // Values outside 0..100 act like the nearest end: bucket 56 is on at 150, and bucket 16 is
        // off at -5, just as at 0.
        QTest::newRow("rollout 0, 150 and -5")
            << R"({"flags":{"AB_engagement":{"rollout":0},"AB_showGearVariant":{"rollout":150},"glassyscan":{"rollout":-5}}})"_ba
            << none
            << QVariantMap{{u"AB_engagement"_s, false}, {u"AB_showGearVariant"_s, true}, {u"glassyscan"_s, false}};
        // The comparison is strict: bucket 44 is not below 44, but 16 is below 17.
        QTest::newRow("rollout at the bucket is off, one above is on")
            << R"({"flags":{"AB_engagement":{"rollout":44},"glassyscan":{"rollout":17}}})"_ba << none
            << QVariantMap{{u"AB_engagement"_s, false}, {u"glassyscan"_s, true}};
        // The rollouts here would give the opposite of both stored values, 0 turning the first off
        // and 100 the second on, so keeping them proves that a stored Boolean is not assigned
        // again.
        QTest::newRow("assignment is sticky")
            << R"({"flags":{"AB_engagement":{"rollout":0},"trophieson":{"rollout":100}}})"_ba
            << QVariantMap{{u"AB_engagement"_s, true}, {u"trophieson"_s, false}}
            << QVariantMap{{u"AB_engagement"_s, true}, {u"trophieson"_s, false}};
        QTest::newRow("force on and off win over stored values")
            << R"({"flags":{"AB_engagement":{"force":"off"},"trophieson":{"force":"on"}}})"_ba
            << QVariantMap{{u"AB_engagement"_s, true}, {u"trophieson"_s, false}}
            << QVariantMap{{u"AB_engagement"_s, false}, {u"trophieson"_s, true}};
        // An unknown force word decides nothing, and with no rollout given the default of 50
        // applies: bucket 56 is off.
        QTest::newRow("force alone assigns with 50 first")
            << R"({"flags":{"AB_showGearVariant":{"force":"bogus"}}})"_ba << none
            << QVariantMap{{u"AB_showGearVariant"_s, false}};
        QTest::newRow("upper-case ON is ignored")
            << R"({"flags":{"trophieson":{"force":"ON"}}})"_ba << QVariantMap{{u"trophieson"_s, false}}
            << QVariantMap{{u"trophieson"_s, false}};
        // Stickiness does not hold for these flags either: the stored false is overwritten with
        // true.
        QTest::newRow("forced-on flags ignore force off")
            << R"({"flags":{"AB_makerredesign":{"force":"off"},"AB_relayout":{"force":"off","rollout":0}}})"_ba
            << QVariantMap{{u"AB_makerredesign"_s, false}}
            << QVariantMap{{u"AB_makerredesign"_s, true}, {u"AB_relayout"_s, true}};
        // One rollout of the wrong type discards the entire config. Had the text "0" been read as
        // a number, AB_engagement would be off; under the default 50 its bucket 44 turns it on.
        QTest::newRow("undecodable cache counts as none")
            << R"({"flags":{"AB_engagement":{"rollout":"0"}}})"_ba << none
            << QVariantMap{{u"AB_engagement"_s, true}, {u"glassyscan"_s, true}};
    }
    void passAssignsStickyBucketsRolloutsAndForces()
    {
        QFETCH(QByteArray, cache);
        QFETCH(QVariantMap, stored);
        QFETCH(QVariantMap, expected);
        Preferences &prefs = freshPrefs();
        prefs.setText(u"abInstallID"_s, install);
        // For a row without a cache the key stays absant rather than being stored as empty bytes.
        if (!cache.isEmpty())
            prefs.setBytes(u"abRemoteConfigCache"_s, cache);
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            prefs.setBool(it.key(), it->toBool());
        ABManager manager(prefs, {});
        manager.applyFlags();
        // Comparing optionals makes a flag that was never stored fail, where a plain bool would
        // let it pass as false.
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QCOMPARE(prefs.boolValue(it.key()), std::optional<bool>(it->toBool()));
        // Every flag holds a Boolean now.
        for (ABFlag f : ABFlags::all())
            QVERIFY2(prefs.boolValue(ABFlags::rawText(f)).has_value(), qPrintable(ABFlags::rawText(f)));
    }

    void snapshotHasAll21AndUnstoredReadFalse()
    {
        Preferences &prefs = freshPrefs();
        prefs.setBool(u"glassyscan"_s, true);
        prefs.setText(u"trophieson"_s, u"yes"_s); // wrong type reads false
        ABManager manager(prefs, {});
        const auto snapshot = manager.variantsSnapshot();
        QCOMPARE(snapshot.size(), 21);
        QCOMPARE(snapshot.value(u"glassyscan"_s), true);
        QCOMPARE(snapshot.value(u"trophieson"_s), false);
        // No pass has run, so even a flag that a pass would force on reads false: taking a
        // snapshot assigns nothing.
        QCOMPARE(snapshot.value(u"AB_makerredesign"_s), false);
    }

    void onlyA200ThatDecodesIsCached_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("cached");
        // Unknown members such as "extra" do not stop a config from decoding, and in the next row
        // null is accepted where a value may stand.
        QTest::newRow("200 valid") << 200 << R"({"trackingEnabled":false,"flags":{},"extra":1})"_ba << true;
        QTest::newRow("200 nulls") << 200 << R"({"trackingEnabled":null,"flags":{"glassyscan":null}})"_ba << true;
        QTest::newRow("200 wrong type") << 200 << R"({"trackingEnabled":"no"})"_ba << false;
        // A rollout must be a whole number, and one bad flag rejects the whole body.
        QTest::newRow("200 fractional rollout") << 200 << R"({"flags":{"glassyscan":{"rollout":2.5}}})"_ba << false;
        QTest::newRow("200 not json") << 200 << "<html>"_ba << false;
        QTest::newRow("200 empty") << 200 << QByteArray() << false;
        // The status has to be 200 itself; another success code such as 204 is not enough.
        QTest::newRow("204") << 204 << "{}"_ba << false;
        QTest::newRow("304") << 304 << "{}"_ba << false;
        QTest::newRow("500") << 500 << "{}"_ba << false;
    }
    void onlyA200ThatDecodesIsCached()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, cached);
        Preferences &prefs = freshPrefs();
        const QByteArray earlier = R"({"flags":{}})"_ba;
        prefs.setBytes(u"abRemoteConfigCache"_s, earlier);
        ABManager manager(prefs, {});
        QCOMPARE(manager.storeFetchedConfig(body, status), cached);
        // A refused answer must leave the earlier cache as it was, so a server failure does not
        // take away the last config that worked.
        QCOMPARE(prefs.bytesValue(u"abRemoteConfigCache"_s), cached ? body : earlier);
    }

    // One GET of /config per pass, cached raw, and applied only by the next pass.
    void passFetchesTheConfigForTheNextLaunch()
    {
        FakeHttpServer service;
        // The spaces after the colons are deliberate test data: if the config were parsed and
        // written out again as compact JSON, the byte comparison below would fail.
        const QByteArray body = R"({"flags": {"AB_engagement": {"force": "off"}}})"_ba;
        service.queueReply(200, body);
        Preferences &prefs = freshPrefs();
        prefs.setText(u"abInstallID"_s, install);
        ABManager manager(prefs, {service.url(), ingestKey});
        // The spy has to exist before the pass starts, or it could miss the signal.
        QSignalSpy done(&manager, &ABManager::configFetchFinished);
        manager.applyFlagsAndRefresh();
        QVERIFY(done.wait(5000));
        QCOMPARE(service.requests().size(), 1);
        QCOMPARE(service.requests()[0].method, "GET"_ba);
        QCOMPARE(service.requests()[0].path, "/config"_ba);
        QCOMPARE(prefs.bytesValue(u"abRemoteConfigCache"_s), body);
        QCOMPARE(prefs.boolValue(u"AB_engagement"_s), true); // this launch keeps its values
        // The second pass reads the new cache, and its force "off" overrides the true that the
        // first pass stored from bucket 44.
        manager.applyFlags();
        QCOMPARE(prefs.boolValue(u"AB_engagement"_s), false);
    }

    void nothingIsFetchedWithoutAService()
    {
        Preferences &prefs = freshPrefs();
        ABManager manager(prefs, {QUrl(u"http://example.com"_s), ingestKey}); // http only on loopback
        QSignalSpy done(&manager, &ABManager::configFetchFinished);
        manager.applyFlagsAndRefresh();
        // The signal has already come when the call returns, with no event loop run, so code
        // waiting for it is not left hanging when there is no service.
        QCOMPARE(done.size(), 1);
        QVERIFY(!prefs.contains(u"abRemoteConfigCache"_s));
    }

    void serviceConfigurationIsValidated_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("configured");
        QTest::newRow("https origin") << u"https://stats.example.org"_s << ingestKey << true;
        QTest::newRow("loopback http") << u"http://127.0.0.1:8080"_s << ingestKey << true;
        QTest::newRow("remote http") << u"http://stats.example.org"_s << ingestKey << false;
        // The URL must be a bare origin, because endpoint() adds the path itself.
        QTest::newRow("with a path") << u"https://stats.example.org/v1"_s << ingestKey << false;
        QTest::newRow("no url") << QString() << ingestKey << false;
        QTest::newRow("upper-case key") << u"https://stats.example.org"_s << ingestKey.toUpper() << false;
        QTest::newRow("short key") << u"https://stats.example.org"_s << u"abc"_s << false;
        QTest::newRow("no key") << u"https://stats.example.org"_s << QString() << false;
    }
    void serviceConfigurationIsValidated()
    {
        QFETCH(QString, url);
        QFETCH(QString, key);
        QFETCH(bool, configured);
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE((ABConfig{QUrl(url), key}.isConfigured()), configured);
    }

    void configFileAndEnvironmentNameTheService()
    {
        const QString file = m_dir.filePath(u"analytics.json"_s);
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("{\"serviceURL\": \"https://a.example.org\", \"ingestKey\": \"" + ingestKey.toLatin1() + "\"}");
        f.close();
        // Values from the developer's environment would win over the file, so both variables are
        // cleared before the file is tested.
        qunsetenv("LUMORET_ANALYTICS_URL");
        qunsetenv("LUMORET_ANALYTICS_INGEST_KEY");
        ABConfig fromFile = ABConfig::load(file);
        QVERIFY(fromFile.isConfigured());
        QCOMPARE(fromFile.endpoint(u"ingest"_s), QUrl(u"https://a.example.org/ingest"_s));

        qputenv("LUMORET_ANALYTICS_URL", "https://b.example.org");
        // The file still names a.example.org, so getting b shows that the environment comes first.
        QCOMPARE(ABConfig::load(file).baseURL, QUrl(u"https://b.example.org"_s));
        qunsetenv("LUMORET_ANALYTICS_URL");

        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(R"({"serviceURL": 5})");
        f.close();
        QVERIFY(!ABConfig::load(file).isConfigured()); // broken file ignored; the build gave nothing
        QVERIFY(!ABConfig::load(m_dir.filePath(u"missing.json"_s)).isConfigured());
    }
};

// Runs the tests under a QCoreApplication: the signals and sockets need its event loop, but no
// display is required.
QTEST_GUILESS_MAIN(Tst_abflags)
#include "tst_abflags.moc"
