#include "WindowManager.h"

#include "AppStartup.h"
#include "ContentView.h"
#include "Diagnostics.h"
#include "FilePaths.h"
#include "LibraryStorage.h"
#include "OpenRouter.h"
#include "RecentFiles.h"
#include "QuitGuard.h"

#include <QCloseEvent>
#include <algorithm>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QScreen>

namespace {
WindowManager *current = nullptr;
}

WindowManager::WindowManager(QObject *parent) : QObject(parent), m_engine(new QQmlApplicationEngine(this))
{
    AppStartup::prepareEngine(*m_engine);
    current = this;
    // The quit goes on once everything that would be lost was asked about.
    connect(&QuitRequest::shared(), &QuitRequest::agreed, this, [this](QObject *scope) {
        if (!scope) {
            m_quitting = true;
            QCoreApplication::quit();
            return;
        }
        auto *window = qobject_cast<QQuickWindow *>(scope);
        if (window && (window == m_main || m_ownMinimum.contains(window))) {
            m_closeAgreed.append(window);
            window->close();
        }
    });
}

WindowManager::~WindowManager()
{
    if (current == this)
        current = nullptr;
    // Windows go before the engine that made them, and tell this manager nothing while they go.
    QList<QQuickWindow *> windows;
    for (const QPointer<QQuickWindow> &window : std::as_const(m_quizWindows))
        windows.append(window.data());
    windows << m_settings.data() << m_debug.data();
    m_quizWindows.clear();
    for (QQuickWindow *window : std::as_const(windows)) {
        if (window) {
            window->disconnect(this);
            delete window;
        }
    }
    delete m_engine;
}

WindowManager *WindowManager::shared()
{
    return current;
}

QUrl WindowManager::quizWindowUrl()
{
    return QUrl(QStringLiteral("qrc:/Lumoret/qml/QuizWindow.qml"));
}

QUrl WindowManager::settingsWindowUrl()
{
    return QUrl(QStringLiteral("qrc:/Lumoret/qml/SettingsWindow.qml"));
}

QUrl WindowManager::debugWindowUrl()
{
    return QUrl(QStringLiteral("qrc:/Lumoret/qml/DebugWindow.qml"));
}

bool WindowManager::showMainWindow()
{
    if (m_main) {
        raise(m_main);
        return true;
    }
    // Made hidden, so that it shows at a size its screen has room for.
    m_engine->setInitialProperties({{QStringLiteral("visible"), false}});
    m_engine->load(AppStartup::mainWindowUrl());
    m_engine->setInitialProperties({});
    const QList<QObject *> roots = m_engine->rootObjects();
    m_main = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(roots.last());
    if (!m_main)
        return false;
    m_ownMinimum.insert(m_main, m_main->minimumSize());
    guardClosing(m_main);
    setMinimumWindowSize(MinimumWidth, MinimumHeight);
    fitIntoScreen(m_main);
    m_main->show();
    // frameSwapped may come from the render thread: the compile starts on this one.
    connect(m_main, &QQuickWindow::frameSwapped, this, &WindowManager::compileAhead,
        Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    return true;
}

QList<QUrl> WindowManager::compiledAheadUrls() const
{
    // The window names them where it makes its sections, so they cannot drift apart from what it shows.
    QList<QUrl> urls;
    if (!m_main)
        return urls;
    for (const QObject *section : m_main->findChildren<QObject *>()) {
        if (!section->property("madeAhead").toBool())
            continue;
        urls.append(section->property("screen").toUrl());
        for (const QVariant &nested : section->property("nestedScreens").toList())
            urls.append(nested.toUrl());
    }
    return urls;
}

void WindowManager::compileAhead()
{
    // Compiled types stay in the engine's cache while a component holds them; a section shown before they are
    // done waits for them as it would have without.
    for (const QUrl &url : compiledAheadUrls()) {
        auto *component = new QQmlComponent(m_engine, url, QQmlComponent::Asynchronous, this);
        connect(component, &QQmlComponent::statusChanged, this, &WindowManager::prepareWhenCompiled);
        m_compiledAhead.append(component);
    }
    prepareWhenCompiled();
}

void WindowManager::prepareWhenCompiled()
{
    // Made before its files are compiled, the section's nested files would be compiled while this thread waits.
    const auto loading = [](const QQmlComponent *component) { return component->isLoading(); };
    if (m_main && std::none_of(m_compiledAhead.cbegin(), m_compiledAhead.cend(), loading))
        m_main->setProperty("prepareSections", true);
}

void WindowManager::guardClosing(QQuickWindow *window)
{
    window->installEventFilter(this);
}

bool WindowManager::othersShown(const QQuickWindow *window) const
{
    const QWindowList windows = QGuiApplication::topLevelWindows();
    return std::any_of(windows.begin(), windows.end(), [window](const QWindow *other) {
        return other != window && other->isVisible() && qobject_cast<const QQuickWindow *>(other)
               && !other->transientParent();
    });
}

bool WindowManager::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Expose || event->type() == QEvent::Move) {
        // A window manager frames a window before it shows it; one that frames it only after moves it then.
        // A window without a frame is fitted once, as it shows.
        auto *window = qobject_cast<QQuickWindow *>(watched);
        const auto pending = window ? m_unframed.find(window) : m_unframed.end();
        if (pending != m_unframed.end() && window->isExposed()) {
            const bool framed = !window->frameMargins().isNull();
            // A size set since, by the user or a caller, holds.
            const bool guessed = pending->guessed.isValid() && window->size() == pending->guessed;
            if (pending->guessed.isValid() || framed)
                fitFramed(window, guessed ? pending->wanted : window->size());
            if (framed)
                m_unframed.erase(pending);
            else
                *pending = {};
        }
        return QObject::eventFilter(watched, event);
    }
    if (event->type() != QEvent::Close)
        return QObject::eventFilter(watched, event);
    auto *window = qobject_cast<QQuickWindow *>(watched);
    if (!window)
        return false;
    if (m_closeAgreed.removeAll(window) > 0 || m_quitting)
        return false;
    // The last window takes the application with it; a quiz window takes its own run. The main window
    // only hides while others are open, keeping what it shows.
    const bool last = !othersShown(window);
    if (!last && window == m_main)
        return false;
    QObject *scope = last ? nullptr : window;
    QuitRequest &request = QuitRequest::shared();
    if (!request.wouldAsk(scope))
        return false;
    event->ignore();
    request.request(scope);
    return true;
}

QQuickWindow *WindowManager::create(const QUrl &url, const QVariantMap &properties)
{
    QQmlComponent component(m_engine, url);
    QObject *object = component.isReady() ? component.createWithInitialProperties(properties) : nullptr;
    auto *window = qobject_cast<QQuickWindow *>(object);
    if (!window) {
        delete object;
        Diagnostics::print(Diagnostics::app(), QStringLiteral("Lumoret: a window could not be created: ") + component.errorString().trimmed());
        return nullptr;
    }
    QQmlEngine::setObjectOwnership(window, QQmlEngine::CppOwnership);
    track(window);
    return window;
}

void WindowManager::track(QQuickWindow *window)
{
    guardClosing(window);
    m_ownMinimum.insert(window, window->minimumSize());
    if (m_appMinimum.isValid())
        window->setMinimumSize(window->minimumSize().expandedTo(m_appMinimum));
    // A closed window is gone for good, with everything it created; opening the file again makes a new one.
    connect(window, &QWindow::visibleChanged, this, [this, window](bool visible) {
        if (visible)
            return;
        // Once: the window hides again while it is destroyed, when it is no QQuickWindow any more.
        window->disconnect(this);
        m_ownMinimum.remove(window);
        m_unframed.remove(window);
        for (auto it = m_quizWindows.begin(); it != m_quizWindows.end();) {
            it = it.value() == window ? m_quizWindows.erase(it) : std::next(it);
        }
        window->deleteLater();
    });
}

void WindowManager::fitIntoScreen(QQuickWindow *window)
{
    const QScreen *screen = window->screen();
    if (!screen)
        return;
    const QSize wanted = window->size();
    const QSize most = screen->availableGeometry().size().shrunkBy(likelyFrame(window));
    if (!most.isValid())
        return;
    m_ownMinimum[window] = m_ownMinimum.value(window).boundedTo(most);
    window->setMinimumSize(window->minimumSize().boundedTo(most));
    window->resize(wanted.boundedTo(most));
    m_unframed.insert(window, {wanted, wanted.boundedTo(most)});
}

QMargins WindowManager::likelyFrame(const QQuickWindow *window) const
{
    if (!window->frameMargins().isNull())
        return window->frameMargins();
    // The window manager gives the windows of one application the same frame.
    for (QWindow *other : QGuiApplication::topLevelWindows()) {
        auto *shown = qobject_cast<QQuickWindow *>(other);
        if (shown && shown != window && shown->isExposed() && !m_unframed.contains(shown)
            && !shown->frameMargins().isNull())
            return shown->frameMargins();
    }
    // A usual title bar and border.
    return QMargins(4, 40, 4, 4);
}

void WindowManager::fitFramed(QQuickWindow *window, QSize wanted)
{
    const QScreen *screen = window->screen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    const QMargins frame = window->frameMargins();
    const QSize most = room.size().shrunkBy(frame);
    if (!most.isValid())
        return;
    m_ownMinimum[window] = m_ownMinimum.value(window).boundedTo(most);
    window->setMinimumSize(window->minimumSize().boundedTo(most));
    // What the guessed frame took too much is given back.
    const QSize size = wanted.boundedTo(most);
    if (size != window->size())
        window->resize(size);
    // The window's own size and place follow only once the window manager has answered.
    const QRect outer(window->framePosition(), size.grownBy(frame));
    const QPoint inside(qBound(room.left(), outer.left(), room.left() + room.width() - outer.width()),
                        qBound(room.top(), outer.top(), room.top() + room.height() - outer.height()));
    if (inside != outer.topLeft())
        window->setFramePosition(inside);
}

void WindowManager::raise(QQuickWindow *window)
{
    window->show();
    window->raise();
    window->requestActivate();
}

bool WindowManager::openWindow(const QString &id, const QString &value)
{
    if (id == u"quiz")
        return openQuiz(value);
    if (id == u"settings")
        return openSettings();
    if (id == u"dme")
        return openDebug();
    return false;
}

QString WindowManager::windowKey(const QString &path)
{
    return FilePaths::cleanAbsolute(path);
}

bool WindowManager::openQuiz(const QString &path, bool remember)
{
    // A quiz window without a file shows nothing, so none is made.
    if (path.isEmpty())
        return false;
    const QString key = windowKey(path);
    QQuickWindow *window = m_quizWindows.value(key);
    if (window) {
        Diagnostics::print(Diagnostics::app(), QStringLiteral("Lumoret: showing ") + key);
        raise(window);
    } else {
        const QString name = LibraryStorage::displayName(key);
        // The window's content loads its file as it is made, which also makes it the newest recent quiz.
        window = create(quizWindowUrl(), {{QStringLiteral("filePath"), key}, {QStringLiteral("displayName"), name}});
        if (!window)
            return false;
        m_quizWindows.insert(key, window);
        Diagnostics::print(Diagnostics::app(), QStringLiteral("Lumoret: opening ") + key);
        fitIntoScreen(window);
        raise(window);
        setMinimumWindowSize(MinimumWidth, MinimumHeight);
        emit quizWindowOpened(key);
    }
    auto *content = window->property("content").value<ContentView *>();
    if (remember && content && content->ownFileLoading()) {
        connect(content, &ContentView::ownFileOpened, this, [path](bool opened) {
            if (opened)
                RecentFiles::record(path);
        }, Qt::SingleShotConnection);
    } else if (remember && readItsFile(window)) {
        RecentFiles::record(path);
    }
    return true;
}

bool WindowManager::readItsFile(QQuickWindow *quizWindow)
{
    const auto *content = quizWindow->property("content").value<ContentView *>();
    return content && !content->ownFileFailed();
}

bool WindowManager::openSettings()
{
    const bool made = !m_settings;
    if (made)
        m_settings = create(settingsWindowUrl(), {});
    if (!m_settings)
        return false;
    // Its usual height is more than a small or scaled screen has free.
    if (made)
        fitIntoScreen(m_settings);
    raise(m_settings);
    return true;
}

bool WindowManager::openDebug()
{
    const bool made = !m_debug;
    if (made)
        m_debug = create(debugWindowUrl(), {});
    if (!m_debug)
        return false;
    if (made)
        fitIntoScreen(m_debug);
    raise(m_debug);
    return true;
}

void WindowManager::raiseMainWindow()
{
    if (m_main)
        raise(m_main);
}

void WindowManager::serve(OpenRouter &router)
{
    connect(&router, &OpenRouter::quizWindowRequested, this, &WindowManager::openQuiz);
    connect(&router, &OpenRouter::mainWindowRequested, this, &WindowManager::raiseMainWindow);
    connect(&router, &OpenRouter::openFailed, this, &WindowManager::showOpenFailure);
}

void WindowManager::showOpenFailure(const QString &message)
{
    QQuickWindow *window = m_main;
    for (auto it = m_quizWindows.cbegin(); !window && it != m_quizWindows.cend(); ++it)
        window = it.value();
    if (!window) {
        Diagnostics::print(Diagnostics::app(), QStringLiteral("Lumoret: ") + message);
        return;
    }
    raise(window);
    QMetaObject::invokeMethod(window, "showOpenFailed", Q_ARG(QVariant, message));
}

QQuickWindow *WindowManager::quizWindow(const QString &path) const
{
    return m_quizWindows.value(windowKey(path));
}

int WindowManager::quizWindowCount() const
{
    return int(m_quizWindows.size());
}

void WindowManager::setMinimumWindowSize(int width, int height)
{
    m_appMinimum = QSize(width, height);
    for (auto it = m_ownMinimum.cbegin(); it != m_ownMinimum.cend(); ++it)
        it.key()->setMinimumSize(it.value().expandedTo(m_appMinimum));
}
