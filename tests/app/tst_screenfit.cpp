#include "FreshLaunch.h"
#include "LumoretViewModel.h"
#include "QuizTagStore.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

const QByteArray oneQuestion = R"({"questions": {
    "1": {"type": ["2choice"], "prompts": ["Two plus two?"], "checkanswers": ["4"], "wronganswers": ["3, 5"]}}})";

// The screen of a small laptop: 900 pixels high at 150 %, 600 high to the windows. Offscreen windows get a
// frame, as a window manager's.
constexpr const char *laptopScreen = R"({"windowFrameMargins": true, "screens": [{"name": "Laptop", "x": 0,
    "y": 0, "width": 1440, "height": 900, "logicalDpi": 144, "logicalBaseDpi": 96}]})";

// The item's rectangle in the window.
QRectF inWindow(const QQuickItem *item)
{
    return item->mapRectToScene(QRectF(QPointF(0, 0), item->size()));
}

QList<QQuickItem *> shownNamed(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> found;
    ScreenTest::visitObjects(root, [&](QObject *object) {
        auto *item = qobject_cast<QQuickItem *>(object);
        if (item && object->objectName() == name && item->isVisible() && item->width() > 0)
            found << item;
        return false;
    });
    return found;
}

} // namespace

// What a user opens stays on the screen and in the window, from a fresh launch: the Settings window on a small
// screen, and a library card's customise panel in the last row in sight.
class TstScreenFit : public QObject
{
    Q_OBJECT

    std::unique_ptr<FreshLaunch::MainWindow> m_main;

    QQuickWindow *window() const { return m_main->window(); }
    QQuickItem *root() const
    {
        QQuickItem *item = window()->contentItem();
        while (item->parentItem())
            item = item->parentItem();
        return item;
    }

    void launch(bool everyFlag)
    {
        FreshLaunch::startOver(FreshLaunch::everyFlagForced(everyFlag));
        m_main = std::make_unique<FreshLaunch::MainWindow>();
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        QVERIFY(m_main->passWelcome());
    }

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry().height(), 600);
        FreshLaunch::startUp();
    }

    void cleanup()
    {
        if (m_main)
            QVERIFY2(m_main->warnings.isEmpty(), qPrintable(m_main->warningText()));
        m_main.reset();
        QDir(LumoretViewModel::libraryRootPath()).removeRecursively();
    }

    // Settings opens whole on the screen, its frame too; the sections scroll inside it.
    void settingsOnTheScreen()
    {
        launch(false);
        QQuickWindow *settings = m_main->openSettings();
        QVERIFY(settings);
        const QRect room = settings->screen()->availableGeometry();
        const QRect outer = settings->frameGeometry();
        QVERIFY2(room.contains(outer), qPrintable(u"screen %1x%2, window %3,%4 %5x%6"_s.arg(room.width())
                                                      .arg(room.height()).arg(outer.x()).arg(outer.y())
                                                      .arg(outer.width()).arg(outer.height())));
        QVERIFY(settings->minimumHeight() <= settings->height());
        QQuickItem *view = qobject_cast<QQuickItem *>(ScreenTest::findNamed(settings->contentItem(), u"settingsView"_s));
        QVERIFY(view);
        QTRY_COMPARE(view->height(), qreal(settings->height()));
        settings->close();
    }

    void customisePanelInTheWindow_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("default window") << QSize(1100, 720);
        QTest::newRow("smallest window") << QSize(640, 520);
    }

    // The panel of a card in the last row in sight opens inside the window with "Edit Tags" in view, and
    // its chips are drawn in their tags' colour.
    void customisePanelInTheWindow()
    {
        QFETCH(QSize, size);
        const QDir library(LumoretViewModel::libraryRootPath());
        for (int i = 1; i <= 16; ++i)
            QVERIFY(TestSupport::writeFile(library.filePath(u"Quiz %1.lumoret"_s.arg(i, 2, 10, QLatin1Char('0'))),
                                           oneQuestion));
        launch(true); // "AB_cardexpand" among them: the menu's "Color & Symbol" opens the panel
        const auto tag = QuizTagStore::createTag(Preferences::shared(), u"Botany"_s);
        QVERIFY(tag.ok());
        window()->resize(size);
        QVERIFY(m_main->click(u"section_library"_s));
        QTRY_VERIFY(m_main->shown(u"quizCard"_s));
        QTRY_COMPARE(window()->size(), size);
        QQuickItem *grid = m_main->shown(u"libraryGrid"_s);
        QVERIFY(grid);
        QTRY_COMPARE(grid->property("moving").toBool(), false);

        // The lowest card whose middle is in sight.
        const QRectF gridRect = inWindow(grid);
        QQuickItem *card = nullptr;
        for (QQuickItem *item : shownNamed(grid, u"quizCard"_s)) {
            const QRectF r = inWindow(item);
            if (gridRect.contains(r.center()) && (!card || r.top() > inWindow(card).top()))
                card = item;
        }
        QVERIFY(card);
        QVERIFY2(inWindow(card).top() > gridRect.top() + 100, "the card stands below the first row");

        ScreenTest::click(window(), card, Qt::RightButton);
        QObject *menu = nullptr;
        QTRY_VERIFY((menu = ScreenTest::findOpen(root(), u"entryMenu"_s)));
        auto *entry = qobject_cast<QQuickItem *>(ScreenTest::findNamed(menu, u"menuEntry_toggleExpanded"_s));
        QVERIFY(entry);
        QTRY_VERIFY(menu->property("opened").toBool());
        ScreenTest::click(window(), entry);

        QObject *popup = nullptr;
        QTRY_VERIFY((popup = ScreenTest::findOpen(root(), u"cardPanelPopup"_s)));
        auto *content = popup->property("contentItem").value<QQuickItem *>();
        QVERIFY(content && content->parentItem());
        QQuickItem *panelItem = content->parentItem(); // the popup's own item, background and padding included
        QQuickItem *editTags = m_main->shown(u"editTagsButton"_s);
        QVERIFY(editTags);
        const QRectF windowRect(QPointF(0, 0), QSizeF(window()->size()));
        const QString seen = u"window %1x%2, card top %3, panel %4,%5 %6x%7, Edit Tags at %8"_s.arg(size.width())
                                 .arg(size.height()).arg(inWindow(card).top()).arg(inWindow(panelItem).x())
                                 .arg(inWindow(panelItem).y()).arg(panelItem->width()).arg(panelItem->height())
                                 .arg(inWindow(editTags).y());
        QTRY_VERIFY2(windowRect.contains(inWindow(panelItem)), qPrintable(seen));
        QVERIFY2(inWindow(content).contains(inWindow(editTags)), qPrintable(seen));
        QVERIFY2(windowRect.contains(inWindow(editTags)), qPrintable(seen));

        // The file does not carry the tag: the chip's name is in the tag's colour on a faint fill of it.
        const QColor tagColor(tag.value().color());
        const auto chipText = [this] {
            QQuickItem *chip = m_main->shown(u"tagChip"_s);
            return chip ? qobject_cast<QQuickItem *>(ScreenTest::findNamed(chip, u"tagChipText"_s)) : nullptr;
        };
        QTRY_VERIFY(chipText());
        QCOMPARE(chipText()->property("color").value<QColor>().name(), tagColor.name());
        // Once it does, the chip is filled with the tag's colour.
        QVERIFY(m_main->click(u"tagChip"_s));
        QTRY_VERIFY(chipText() && chipText()->parentItem()->property("color").value<QColor>().name() == tagColor.name());
    }
};

int main(int argc, char *argv[])
{
    QTemporaryDir dir;
    const QString config = dir.filePath(u"screens.json"_s);
    if (!TestSupport::writeFile(config, laptopScreen))
        return 1;
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toUtf8());
    QGuiApplication app(argc, argv);
    TstScreenFit test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_screenfit.moc"
