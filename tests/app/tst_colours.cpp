#include "AccentSettings.h"
#include "FreshLaunch.h"
#include "LibraryStorage.h"
#include "ScreenTest.h"
#include "TestSupport.h"

#include <QColor>
#include <QFile>
#include <QQuickItem>
#include <QTest>

#include <algorithm>
#include <cmath>

// Colours as a user meets them from a fresh launch: with a light accent (yellow) chosen in Settings every
// text drawn on the accent, or in it, reads at WCAG's 4.5:1; and a quiz card keeps its colour through an
// accent change and through Recently Deleted.
class TstColours : public QObject
{
    Q_OBJECT

    // WCAG 2's relative luminance and contrast, written here from the published formula, of colours as
    // shown: a translucent one over white, the light theme's window.
    static QColor shown(const QColor &color)
    {
        const double a = color.alphaF();
        return QColor::fromRgbF(float(color.redF() * a + (1 - a)), float(color.greenF() * a + (1 - a)),
                                float(color.blueF() * a + (1 - a)));
    }
    static double luminance(const QColor &color)
    {
        const auto channel = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
        const QColor c = shown(color);
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    }
    static double contrast(const QColor &a, const QColor &b)
    {
        const double x = luminance(a);
        const double y = luminance(b);
        return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
    }
    static QByteArray describe(const QColor &text, const QColor &background)
    {
        return QStringLiteral("%1 on %2: %3:1")
            .arg(text.name(QColor::HexArgb), background.name(QColor::HexArgb))
            .arg(contrast(text, background), 0, 'f', 2)
            .toUtf8();
    }
    static QColor colorOf(QObject *item) { return item ? item->property("color").value<QColor>() : QColor(); }
    static QString botany() { return LibraryStorage::libraryRoot() + QStringLiteral("/Botany.lumoret"); }

    // The library section of a window past the welcome pages, with its one quiz card shown.
    static QQuickItem *libraryCard(FreshLaunch::MainWindow &main)
    {
        if (!main.window() || !main.passWelcome() || !main.click(QStringLiteral("section_library")))
            return nullptr;
        QQuickItem *card = nullptr;
        if (!QTest::qWaitFor([&] { return (card = main.shown(QStringLiteral("quizCard"))) != nullptr; }, 5000))
            return nullptr;
        return card;
    }

    static QObject *named(QQuickWindow *window, const QString &name)
    {
        QQuickItem *content = window->contentItem();
        return ScreenTest::findNamed(content->parentItem() ? content->parentItem() : content, name);
    }

private slots:
    void initTestCase()
    {
        FreshLaunch::startUp();
    }

    void init()
    {
        FreshLaunch::startOver({});
        // What the settings' colour picker stores for the colour chosen there.
        AccentSettings::setAccentColor(QColor(0xFF, 0xE6, 0x00));
    }

    void cleanup()
    {
        QFile::remove(botany());
    }

    // The welcome pages' button, the first accent-filled button a new user meets.
    void highlightedButtonReads()
    {
        FreshLaunch::MainWindow main;
        QVERIFY(main.window());
        QQuickItem *button = nullptr;
        QTRY_VERIFY((button = main.shown(QStringLiteral("welcomeButton"))));
        QQuickItem *face = button->property("background").value<QQuickItem *>();
        QObject *label = button->property("contentItem").value<QObject *>();
        QVERIFY(face && label);
        QTRY_COMPARE(colorOf(face), QColor(0xFF, 0xE6, 0x00));
        QVERIFY2(contrast(colorOf(label), colorOf(face)) >= 4.5, describe(colorOf(label), colorOf(face)));
        QVERIFY2(main.warnings.isEmpty(), qPrintable(main.warningText()));
    }

    // The sidebar's selected section, chosen with a click: its title and its row.
    void selectedSidebarItemReads()
    {
        FreshLaunch::MainWindow main;
        QVERIFY(main.window());
        QVERIFY(main.passWelcome());
        QVERIFY(main.click(QStringLiteral("section_library")));
        QQuickItem *row = nullptr;
        QTRY_VERIFY((row = main.shown(QStringLiteral("section_library"))) && row->property("selected").toBool());
        QObject *title = ScreenTest::findNamed(row, QStringLiteral("sectionTitle"));
        QObject *background = row->property("background").value<QObject *>();
        QVERIFY(title && background);
        QVERIFY2(contrast(colorOf(title), colorOf(background)) >= 4.5, describe(colorOf(title), colorOf(background)));
        QVERIFY2(main.warnings.isEmpty(), qPrintable(main.warningText()));
    }

    // Settings' "Close" and "Reset Accent Color" are drawn in the accent on the page.
    void settingsAccentTextReads()
    {
        FreshLaunch::MainWindow main;
        QVERIFY(main.window());
        QVERIFY(main.passWelcome());
        QQuickWindow *settings = main.openSettings();
        QVERIFY(settings);
        QObject *view = named(settings, QStringLiteral("settingsView"));
        QVERIFY(view);
        QObject *page = view->property("background").value<QObject *>();
        QObject *close = named(settings, QStringLiteral("closeLabel"));
        QObject *reset = named(settings, QStringLiteral("resetAccentButton"));
        QVERIFY(page && close && reset);
        QObject *resetLabel = reset->property("contentItem").value<QObject *>();
        QVERIFY(resetLabel);
        const QColor pageColor = colorOf(page);
        for (const QColor &surface : {pageColor, QColor(Qt::white)}) {
            QVERIFY2(contrast(colorOf(close), surface) >= 4.5, describe(colorOf(close), surface));
            QVERIFY2(contrast(colorOf(resetLabel), surface) >= 4.5, describe(colorOf(resetLabel), surface));
        }
        QVERIFY2(main.warnings.isEmpty(), qPrintable(main.warningText()));
    }

    // A card in the accent's slot, shown once, keeps that colour when the user picks another accent.
    void accentCardKeepsItsColour()
    {
        const QColor green(0x34, 0xc7, 0x59);
        AccentSettings::setAccentColor(green);
        QVERIFY(TestSupport::writeFile(botany(), "{}"));
        Preferences::shared().setInt(QStringLiteral("quizColor-Botany.lumoret"), 12); // the accent's swatch
        {
            FreshLaunch::MainWindow main;
            QQuickItem *card = libraryCard(main);
            QVERIFY(card);
            QTRY_COMPARE(card->property("firstColor").value<QColor>(), green);
        }
        AccentSettings::setAccentColor(QColor(0xff, 0x2d, 0x55));
        FreshLaunch::MainWindow main;
        QQuickItem *card = libraryCard(main);
        QVERIFY(card);
        QCOMPARE(card->property("firstColor").value<QColor>(), green);
        QVERIFY2(main.warnings.isEmpty(), qPrintable(main.warningText()));
    }

    // Deleted from its menu and restored from Recently Deleted, a card comes back in the colours it went in.
    void restoredCardKeepsItsColour()
    {
        QVERIFY(TestSupport::writeFile(botany(), "{}"));
        // What the customise panel stores for green, then mint.
        Preferences::shared().setInt(QStringLiteral("quizColor-Botany.lumoret"), 3);
        Preferences::shared().setInt(QStringLiteral("quizColor2-Botany.lumoret"), 4);
        FreshLaunch::MainWindow main;
        QQuickItem *card = libraryCard(main);
        QVERIFY(card);
        const QColor first = card->property("firstColor").value<QColor>();
        const QColor second = card->property("secondColor").value<QColor>();
        QCOMPARE(first, QColor(0x34, 0xc7, 0x59));

        ScreenTest::click(main.window(), card, Qt::RightButton);
        QVERIFY(main.click(QStringLiteral("menuEntry_delete")));
        QTRY_VERIFY(!main.shown(QStringLiteral("quizCard")));
        QVERIFY(main.click(QStringLiteral("libraryMoreButton")));
        QTRY_VERIFY(main.popupOpen(QStringLiteral("libraryMoreMenu")));
        QVERIFY(main.click(QStringLiteral("moreMenuRecentlyDeleted")));
        QTRY_VERIFY(main.popupOpen(QStringLiteral("recentlyDeletedSheet")));
        QVERIFY(main.click(QStringLiteral("restoreButton")));
        QTRY_VERIFY(QFile::exists(botany()));
        QTRY_VERIFY((card = main.shown(QStringLiteral("quizCard"))));
        QTRY_COMPARE(card->property("firstColor").value<QColor>(), first);
        QCOMPARE(card->property("secondColor").value<QColor>(), second);
        QVERIFY2(main.warnings.isEmpty(), qPrintable(main.warningText()));
    }
};

int main(int argc, char **argv)
{
    AppStartup::configureApplication();
    QGuiApplication app(argc, argv);
    TstColours t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_colours.moc"
