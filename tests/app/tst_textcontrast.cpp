#include "AccentSettings.h"
#include "AppTheme.h"
#include "ClassroomClient.h"
#include "ClassroomHost.h"
#include "CoreKeys.h"
#include "FreshLaunch.h"
#include "LibraryStorage.h"
#include "LumoretViewModel.h"

#include <QDir>
#include <QImage>
#include <QJSValue>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QScreen>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Two groups of one choice question each, so the setup shows its groups and the results a right and a wrong
// answer.
const QByteArray sums = R"({"questions": {
    "1": {"type": ["2choice"], "prompts": ["Two plus two?"], "checkanswers": ["4"], "wronganswers": ["3, 5"],
          "group": "Adding"},
    "2": {"type": ["2choice"], "prompts": ["Three plus three?"], "checkanswers": ["6"], "wronganswers": ["7, 8"],
          "group": "Doubling"}}})";

// WCAG 2: 4.5:1 for text, 3:1 for large text (24 px, or 18.66 px bold) and for symbols (non-text contrast).
constexpr double TextMinimum = 4.5;
constexpr double LargeMinimum = 3.0;

// One text as shown: what it reads, where it is, its colour over what is behind its glyphs.
struct Reading
{
    QString accent;
    QString text;
    QString where;
    QColor color;
    QColor background;
    double ratio = 0;
    double needed = 0;
};

struct Candidate
{
    QQuickItem *item;
    QRectF area; // in the scene, inside every clip above it
    qreal opacity;
};

bool drawsText(const QQuickItem *item)
{
    return item->inherits("QQuickText") || item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit");
}

// Every shown, enabled text below item with something to read (disabled controls are exempt in WCAG).
void collectTexts(QQuickItem *item, QRectF clip, qreal opacity, QList<Candidate> &out)
{
    if (!item->isVisible() || ScreenTest::isWebView(item))
        return;
    opacity *= item->opacity();
    if (opacity < 0.05)
        return;
    if (item->clip())
        clip = clip.intersected(item->mapRectToScene(QRectF(0, 0, item->width(), item->height())));
    if (clip.isEmpty())
        return;
    if (drawsText(item) && item->isEnabled() && !item->property("text").toString().trimmed().isEmpty()) {
        const QRectF area = item->mapRectToScene(item->boundingRect()).intersected(clip);
        if (!area.isEmpty())
            out << Candidate{item, area, opacity};
    }
    for (QQuickItem *child : item->childItems())
        collectTexts(child, clip, opacity, out);
}

// The window's top item: its content and the popups' overlay.
QQuickItem *top(QQuickWindow *window)
{
    QQuickItem *item = window->contentItem();
    while (item->parentItem())
        item = item->parentItem();
    return item;
}

// What is read: while a modal popup dims the window, only what is drawn above the topmost dim (the dimmed
// page, or a form under an alert, is not for reading); else the whole window.
QList<QQuickItem *> readableLayers(QQuickWindow *window)
{
    for (QQuickItem *layer : top(window)->childItems()) {
        if (!layer->inherits("QQuickOverlay"))
            continue;
        const QList<QQuickItem *> children = layer->childItems(); // in the order they are drawn
        qsizetype dim = -1;
        for (qsizetype i = 0; i < children.size(); ++i)
            if (children[i]->isVisible() && children[i]->opacity() > 0 && !children[i]->inherits("QQuickPopupItem"))
                dim = i;
        if (dim >= 0)
            return children.mid(dim + 1);
    }
    return {top(window)};
}

// The software renderer draws no layer effects, so a face Material draws with an elevation layer (a filled
// button, a dialog) is missing from the grab: behind a text on such a face is the face's own colour. A face
// drawn plainly nearer the text is in the grab as it is.
std::optional<QColor> layeredFace(const QQuickItem *text, const QRectF &area)
{
    const auto opaqueRectangle = [&](const QQuickItem *item) {
        return item && item->isVisible() && item->inherits("QQuickRectangle")
            && item->property("color").value<QColor>().alpha() > 0
            && item->mapRectToScene(item->boundingRect()).contains(area.center());
    };
    // A label's own background goes with it when the label is hidden for the second grab.
    if (const auto *own = text->property("background").value<QQuickItem *>(); opaqueRectangle(own))
        return own->property("color").value<QColor>();
    for (const QQuickItem *at = text->parentItem(); at; at = at->parentItem()) {
        if (opaqueRectangle(at))
            return std::nullopt;
        const auto *face = at->property("background").value<QQuickItem *>();
        if (!opaqueRectangle(face))
            continue;
        if (!QQmlProperty::read(face, u"layer.enabled"_s).toBool())
            return std::nullopt;
        return face->property("color").value<QColor>();
    }
    return std::nullopt;
}

QString placeOf(const QQuickItem *item)
{
    QStringList names;
    for (const QQuickItem *at = item; at && names.size() < 2; at = at->parentItem())
        if (!at->objectName().isEmpty())
            names.prepend(at->objectName());
    return names.isEmpty() ? QString::fromLatin1(item->metaObject()->className()) : names.join(u'/');
}

bool isSymbol(const QQuickItem *item)
{
    return item->property("font").value<QFont>().family() == u"Material Icons"_s;
}

// The size the text is drawn at, in pixels: a text that shrinks to fit reports the size it took.
qreal drawnPixelSize(const QQuickItem *item, const QQuickWindow *window)
{
    // Only a text QML made has an engine to report it; a control's own label is read from its font.
    const QJSValue info = qmlEngine(item) ? item->property("fontInfo").value<QJSValue>() : QJSValue();
    if (info.hasProperty(u"pixelSize"_s) && info.property(u"pixelSize"_s).toNumber() > 0)
        return info.property(u"pixelSize"_s).toNumber();
    const QFont font = item->property("font").value<QFont>();
    return font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * window->screen()->logicalDotsPerInchY() / 72;
}

double minimumFor(const QQuickItem *item, const QQuickWindow *window)
{
    if (isSymbol(item))
        return LargeMinimum;
    const qreal size = drawnPixelSize(item, window);
    const bool bold = item->property("font").value<QFont>().weight() >= QFont::Bold;
    return size >= 24 || (bold && size >= 18.66) ? LargeMinimum : TextMinimum;
}

QColor over(const QColor &color, qreal opacity, const QColor &background)
{
    const qreal a = color.alphaF() * opacity;
    return QColor::fromRgbF(float(color.redF() * a + background.redF() * (1 - a)),
                            float(color.greenF() * a + background.greenF() * (1 - a)),
                            float(color.blueF() * a + background.blueF() * (1 - a)));
}

int differingPixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return a.width() * a.height();
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *x = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *z = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int i = 0; i < a.width(); ++i)
            count += x[i] != z[i];
    }
    return count;
}

QImage grab(QQuickWindow *window)
{
    return window->grabWindow().convertToFormat(QImage::Format_RGB32);
}

// The window once transitions are over: two frames a tenth of a second apart that differ by no more than a
// text caret's blink.
QImage settled(QQuickWindow *window)
{
    QImage last = grab(window);
    for (int i = 0; i < 50; ++i) {
        QTest::qWait(100);
        QImage now = grab(window);
        if (differingPixels(now, last) <= 80)
            return now;
        last = now;
    }
    return last;
}

// Every text the window shows, measured from its pixels: the window grabbed with its texts and without them;
// the pixels that differ inside a text's bounds are its glyphs, and what lies under them in the second grab is
// its background (the median by luminance). Its colour is the item's own, composed with its opacity.
QList<Reading> readTexts(QQuickWindow *window)
{
    // Settled first: waiting runs the event loop, which may delete the items of a list laid out again.
    const QImage with = settled(window);
    QList<Candidate> candidates;
    for (QQuickItem *layer : readableLayers(window))
        collectTexts(layer, QRectF(0, 0, window->width(), window->height()), 1.0, candidates);
    QList<qreal> kept;
    for (const Candidate &c : std::as_const(candidates)) {
        kept << c.item->opacity();
        c.item->setOpacity(0);
    }
    const QImage without = grab(window);
    for (qsizetype i = 0; i < candidates.size(); ++i)
        candidates[i].item->setOpacity(kept[i]);

    const qreal ratio = window->effectiveDevicePixelRatio();
    QList<Reading> readings;
    for (const Candidate &c : std::as_const(candidates)) {
        const QRect pixels = QRectF(c.area.topLeft() * ratio, c.area.size() * ratio).toAlignedRect()
                                 .intersected(with.rect());
        QList<QRgb> under;
        for (int y = pixels.top(); y <= pixels.bottom(); ++y)
            for (int x = pixels.left(); x <= pixels.right(); ++x) {
                const QRgb a = with.pixel(x, y);
                const QRgb b = without.pixel(x, y);
                if (std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 12)
                    under << b;
            }
        if (under.size() < 4) // hidden under something else
            continue;
        // Sorting by the weighted sum of the channels orders as luminance does closely enough for a median.
        const auto weight = [](QRgb c) { return 2126 * qRed(c) + 7152 * qGreen(c) + 722 * qBlue(c); };
        std::nth_element(under.begin(), under.begin() + under.size() / 2, under.end(),
                         [&](QRgb a, QRgb b) { return weight(a) < weight(b); });
        Reading reading;
        reading.background = QColor(under.at(under.size() / 2));
        if (const std::optional<QColor> face = layeredFace(c.item, c.area))
            reading.background = over(*face, 1.0, reading.background);
        reading.color = over(c.item->property("color").value<QColor>(), c.opacity, reading.background);
        reading.ratio = AppTheme::contrastRatio(reading.color, reading.background);
        reading.needed = minimumFor(c.item, window);
        reading.text = isSymbol(c.item) ? u"symbol "_s + c.item->property("symbol").toString()
                                        : c.item->property("text").toString().left(40);
        reading.where = placeOf(c.item);
        readings << reading;
    }
    return readings;
}

QString describe(const Reading &r)
{
    return u"  accent %1: \"%2\" (%3): %4 on %5, %6:1 < %7:1"_s
        .arg(r.accent, r.text, r.where, r.color.name(), r.background.name())
        .arg(r.ratio, 0, 'f', 2)
        .arg(r.needed, 0, 'f', 1);
}

} // namespace

// Text as a user reads it on every screen that shows accent or status colours, with a light and a dark accent
// and the default one, in the light and the dark theme: each text's contrast against what is behind it,
// measured from the window's pixels, meets WCAG. One window per theme walks the screens; on each the accent
// changes live, as Settings changes it, and every accent is read.
class TstTextContrast : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<FreshLaunch::MainWindow> m_main;
    QQuickWindow *m_settings = nullptr;
    bool m_dark = false;
    QString m_screen; // the screen the window shows; empty when it must start again

    // The default accent, a light one and a dark one.
    const QStringList m_accents{u"default"_s, u"#ffe600"_s, u"#1b2a4a"_s};

    QQuickWindow *window() const { return m_main->window(); }

    QQuickItem *shownAny(const QString &names) const
    {
        for (const QString &name : names.split(u'|'))
            if (QQuickItem *item = m_main->shown(name))
                return item;
        return nullptr;
    }

    bool clickAny(const QString &names) const
    {
        QQuickItem *item = nullptr;
        return QTest::qWaitFor([&] { return (item = shownAny(names)) != nullptr; }) && m_main->click(item->objectName());
    }

    // What the system's dark style gives the window: Material's dark theme, as "System" resolves it.
    static bool setTheme(QQuickWindow *window, bool dark)
    {
        QQmlProperty theme(window, u"Material.theme"_s, qmlContext(window));
        return theme.isValid() && theme.write(dark ? 1 : 0);
    }

    static void setAccent(const QString &accent)
    {
        if (accent == u"default")
            AccentSettings::resetAccentColor();
        else
            AccentSettings::setAccentColor(QColor(accent));
    }

    // The window's texts under every accent.
    QList<Reading> readAccents(QQuickWindow *window) const
    {
        QList<Reading> all;
        for (const QString &accent : m_accents) {
            setAccent(accent);
            for (Reading &r : readTexts(window)) {
                r.accent = accent;
                all << r;
            }
        }
        return all;
    }

    LumoretViewModel *coverModel() const
    {
        QObject *cover = ScreenTest::findNamed(window()->contentItem(), u"openModeCover"_s);
        QObject *state = cover ? cover->property("state").value<QObject *>() : nullptr;
        return state ? state->property("vm").value<LumoretViewModel *>() : nullptr;
    }

    // A shown choice of the question whose text is one of texts.
    QQuickItem *optionReading(const QStringList &texts) const
    {
        for (int i = 0; i < 4; ++i) {
            QQuickItem *option = m_main->shown(u"option_"_s + QString::number(i));
            if (option && texts.contains(option->property("text").toString()))
                return option;
        }
        return nullptr;
    }

    void newWindow(bool dark)
    {
        m_main.reset();
        m_settings = nullptr;
        m_screen.clear();
        m_main = std::make_unique<FreshLaunch::MainWindow>();
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        QVERIFY(setTheme(window(), dark));
        m_dark = dark;
        // The teacher's style, whose sections include the converter and the live class.
        if (!Preferences::shared().flag(u"hasShownWelcome"_s)) {
            QVERIFY(m_main->click(u"welcomeButton"_s));
            QVERIFY(m_main->click(u"welcomeButton"_s));
            QVERIFY(m_main->click(u"segment_teacher"_s));
        }
        QVERIFY(m_main->passWelcome());
        m_screen = u"home"_s;
    }

    // Takes the window from the screen it shows to the next one, as a user does.
    void leave(const QString &screen)
    {
        if (screen == u"library list")
            QVERIFY(m_main->click(u"layoutToggle"_s));
        else if (screen == u"folder")
            QVERIFY(m_main->click(u"folderBackButton"_s));
        else if (screen == u"results") {
            QVERIFY(m_main->click(u"coverDone"_s));
            QTRY_VERIFY(m_main->popupGone(u"openModeCover"_s));
        } else if (screen == u"exam form") {
            QVERIFY(m_main->click(u"addExamCancel"_s));
            QTRY_VERIFY(m_main->popupGone(u"addExamView"_s));
        } else if (screen == u"settings") {
            m_settings->close();
            m_settings = nullptr;
        }
    }

    void reach(const QString &screen)
    {
        if (screen == u"home") {
            QVERIFY(m_main->click(u"section_home"_s));
            QTRY_VERIFY(m_main->shown(u"homePane"_s));
        } else if (screen == u"library grid") {
            QVERIFY(m_main->click(u"section_library"_s));
            QTRY_VERIFY(m_main->shown(u"quizCard"_s));
        } else if (screen == u"library list") {
            QVERIFY(m_main->click(u"section_library"_s));
            QVERIFY(m_main->click(u"layoutToggle"_s));
            QTRY_VERIFY(m_main->shown(u"fileRow"_s));
        } else if (screen == u"folder") {
            QVERIFY(m_main->click(u"section_library"_s));
            QVERIFY(m_main->click(u"folderCard"_s));
            QTRY_VERIFY(m_main->shown(u"folderBackButton"_s));
        } else if (screen == u"quiz setup") {
            QVERIFY(m_main->click(u"section_library"_s));
            QVERIFY(m_main->click(u"quizCard"_s));
            QVERIFY(m_main->click(u"openOption_0"_s));
            QTRY_VERIFY(m_main->popupOpen(u"openModeCover"_s));
            QTRY_VERIFY(m_main->shown(u"startQuizButton"_s));
        } else if (screen == u"question") {
            QVERIFY(m_main->click(u"startQuizButton"_s));
            QTRY_VERIFY(m_main->shown(u"option_0"_s));
        } else if (screen == u"results") {
            // The first question answered right, the second wrong: the review shows both.
            for (int i = 0; i < 6 && !m_main->shown(u"resultsTitle"_s); ++i) {
                QQuickItem *option = nullptr;
                QTRY_VERIFY(m_main->shown(u"resultsTitle"_s) || m_main->shown(u"recapContinue"_s)
                            || (option = optionReading({u"4"_s, u"7"_s})));
                if (m_main->shown(u"recapContinue"_s)) {
                    QVERIFY(m_main->click(u"recapContinue"_s));
                    QTRY_VERIFY(!m_main->shown(u"recapContinue"_s));
                } else if (option) {
                    const int at = coverModel()->session().currentIndex();
                    ScreenTest::click(window(), option);
                    QVERIFY(m_main->click(u"submitButton"_s));
                    QTRY_VERIFY(coverModel()->session().currentIndex() != at || m_main->shown(u"resultsTitle"_s)
                                || m_main->shown(u"recapContinue"_s));
                }
            }
            QTRY_VERIFY(m_main->shown(u"resultsTitle"_s));
        } else if (screen == u"maker") {
            QVERIFY(m_main->openMaker());
            QTRY_VERIFY(m_main->shown(u"quizMakerView"_s));
        } else if (screen == u"converter") {
            QVERIFY(m_main->click(u"section_converter"_s));
            QTRY_VERIFY(m_main->shown(u"converterScreen"_s));
        } else if (screen == u"exam form") {
            QVERIFY(m_main->click(u"section_planner"_s));
            QVERIFY(clickAny(u"addExamButton|emptyAddExamButton"_s));
            QTRY_VERIFY(m_main->popupOpen(u"addExamView"_s));
            QTRY_VERIFY(m_main->shown(u"examTitleField"_s));
        } else if (screen == u"settings") {
            QVERIFY((m_settings = m_main->openSettings()));
            QVERIFY(setTheme(m_settings, m_dark));
        }
    }

    // A teacher on another computer invites this student, who joins: the question's tiles, then the reveal
    // after the right answer.
    void readStudent(QList<Reading> &readings)
    {
        // The name this student gave under Live Class in Settings: a teacher's computer is otherwise no student.
        Preferences::shared().setText(QLatin1String(CoreKeys::DisplayName), u"Ann"_s);
        auto quiz = LoadedQuiz::load(m_dir.filePath(u"Class.lumoret"_s));
        QVERIFY(quiz);
        ClassroomHost host(*quiz, u"Ms Lee"_s);
        host.setIdentity(PeerIdentity::generate());
        host.beginHosting();
        QTRY_VERIFY_WITH_TIMEOUT(host.nearby().contains(u"Ann"_s), 20000);
        host.invite(u"Ann"_s);
        QObject *alert = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((alert = ScreenTest::findNamed(window(), u"classInviteAlert"_s))
                                     && alert->property("opened").toBool(), 20000);
        ScreenTest::click(window(), qobject_cast<QQuickItem *>(ScreenTest::findNamed(alert, u"joinClass"_s)));
        QTRY_COMPARE_WITH_TIMEOUT(host.playerNames(), QStringList{u"Ann"_s}, 20000);
        host.start();
        QTRY_COMPARE_WITH_TIMEOUT(ClassroomClient::shared().phase(), ClassroomClient::Phase::Question, 20000);
        // The questions come in a shuffled order: any choice is answered, right or wrong.
        QQuickItem *tile = nullptr;
        QTRY_VERIFY((tile = shownTile()));
        readings += readAccents(window());
        QTRY_VERIFY((tile = shownTile()));
        ScreenTest::click(window(), tile);
        QTRY_COMPARE_WITH_TIMEOUT(ClassroomClient::shared().phase(), ClassroomClient::Phase::Reveal, 20000);
        QTRY_VERIFY(m_main->shown(u"revealVerdict"_s));
        readings += readAccents(window());
        // Left quietly: a class the teacher ends says so in an alert, which is no part of this screen.
        ClassroomClient::shared().reset();
        QTRY_VERIFY(m_main->popupGone(u"studentClassCover"_s));
        host.stop();
    }

    // This computer hosts the library's quiz; a student on another computer joins: the lobby, the
    // projector's question with its tiles, then its reveal.
    void readHost(QList<Reading> &readings)
    {
        QVERIFY(m_main->click(u"section_classroom"_s));
        QVERIFY(m_main->click(u"chooseQuizToHostButton"_s));
        QVERIFY(m_main->click(u"filePickerRow_Sums.lumoret"_s));
        QTest::keyClick(window(), Qt::Key_Return);
        QTRY_VERIFY(m_main->shown(u"classroomHostView"_s));
        auto *host = qobject_cast<ClassroomHost *>(m_main->shown(u"classroomHostView"_s)->property("host").value<QObject *>());
        QVERIFY(host);
        ClassroomClient student;
        student.setIdentity(PeerIdentity::generate());
        student.startAdvertising(u"Bo"_s);
        QTRY_VERIFY_WITH_TIMEOUT(host->nearby().contains(u"Bo"_s), 20000);
        host->invite(u"Bo"_s);
        QTRY_VERIFY_WITH_TIMEOUT(student.invitation()->isPending(), 20000);
        student.acceptInvite();
        QTRY_COMPARE_WITH_TIMEOUT(host->playerCount(), 1, 20000);
        readings += readAccents(window());
        QVERIFY(m_main->click(u"phaseButton"_s));
        QTRY_COMPARE_WITH_TIMEOUT(student.phase(), ClassroomClient::Phase::Question, 20000);
        QTRY_VERIFY(m_main->shown(u"answerTile"_s));
        readings += readAccents(window());
        student.submitAnswer(u"4"_s);
        QTRY_VERIFY_WITH_TIMEOUT(m_main->shown(u"projectorAnswer"_s), 20000);
        readings += readAccents(window());
        student.reset();
        // The sheet closed as its Exit does once the class is over (asking first is another test's).
        host->stop();
        QVERIFY(QMetaObject::invokeMethod(ScreenTest::findNamed(window(), u"hostSheet"_s), "close"));
        QTRY_VERIFY(!m_main->shown(u"classroomHostView"_s));
    }

    QQuickItem *shownTile() const
    {
        QQuickItem *found = nullptr;
        ScreenTest::visitObjects(top(window()), [&](QObject *object) {
            auto *tile = qobject_cast<QQuickItem *>(object);
            if (tile && tile->objectName() == u"studentAnswerTile" && tile->isVisible() && tile->width() > 0)
                found = tile;
            return found != nullptr;
        });
        return found;
    }

private slots:
    void initTestCase()
    {
        // Discovery through a registry folder, on this computer only; the teachers and students made here are
        // other computers than this one.
        QVERIFY(QDir(m_dir.path()).mkpath(u"registry"_s));
        qputenv("LUMORET_PEER_REGISTRY", m_dir.filePath(u"registry"_s).toUtf8());
        ClassroomClient::shared().setIdentity(PeerIdentity::generate());
        FreshLaunch::startUp();
        const QDir library(LibraryRoot::root());
        QVERIFY(library.mkpath(u"Unit 2"_s));
        QVERIFY(TestSupport::writeFile(library.filePath(u"Sums.lumoret"_s), sums));
        QVERIFY(TestSupport::writeFile(library.filePath(u"Unit 2/Weather.lumoret"_s), FreshLaunch::twoQuestions));
        QVERIFY(TestSupport::writeFile(m_dir.filePath(u"Class.lumoret"_s), FreshLaunch::twoQuestions));
    }

    void cleanupTestCase()
    {
        m_main.reset();
        AccentSettings::resetAccentColor();
    }

    void readable_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("screen");
        // In the order a user walks them, so each screen is reached from the one before.
        const QStringList screens{u"library grid"_s, u"library list"_s,       u"folder"_s,          u"quiz setup"_s,
                                  u"question"_s,     u"results"_s,            u"home"_s,            u"maker"_s,
                                  u"converter"_s,    u"exam form"_s,          u"live class student"_s,
                                  u"live class host"_s, u"settings"_s};
        for (bool dark : {false, true})
            for (const QString &screen : screens)
                QTest::addRow("%s, %s", qPrintable(screen), dark ? "dark" : "light") << dark << screen;
    }

    void readable()
    {
        QFETCH(bool, dark);
        QFETCH(QString, screen);
        if (!m_main || m_screen.isEmpty() || dark != m_dark) {
            newWindow(dark);
            if (QTest::currentTestFailed())
                return;
        }
        const QString from = std::exchange(m_screen, QString());
        leave(from);
        if (QTest::currentTestFailed())
            return;

        QList<Reading> readings;
        if (screen == u"live class student") {
            readStudent(readings);
        } else if (screen == u"live class host") {
            readHost(readings);
        } else {
            reach(screen);
            if (QTest::currentTestFailed())
                return;
            readings = readAccents(m_settings ? m_settings : window());
        }
        if (QTest::currentTestFailed())
            return;
        m_screen = screen;
        QVERIFY2(!readings.isEmpty(), "no text found");
        QStringList faults;
        for (const Reading &r : std::as_const(readings))
            if (r.ratio < r.needed)
                faults << describe(r);
        qInfo("%s: %lld texts read", QTest::currentDataTag(), qlonglong(readings.size()));
        QVERIFY2(faults.isEmpty(), qPrintable(u"%1 of %2 texts under WCAG:\n"_s.arg(faults.size()).arg(readings.size())
                                              + faults.join(u'\n')));
        QVERIFY2(m_main->warnings.isEmpty(), qPrintable(m_main->warningText()));
    }
};

int main(int argc, char **argv)
{
    AppStartup::configureApplication();
    QGuiApplication app(argc, argv);
    TstTextContrast t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_textcontrast.moc"
