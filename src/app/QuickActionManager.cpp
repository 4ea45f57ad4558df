/*
 * Turns the stored recent quizzes into quick actions and an "Open Recent" list, and turns a chosen
 * action into a notification. updateShortcutItems loads the stored list and fills both the items
 * and the model from it. Actions from QML, from a cold launch and from openRecent meet in handle,
 * which picks the signal by item type. The store calls back into updateShortcutItems after it adds
 * or clears, so code that saves a list directly has to ask for the rebuild itself, as
 * dropRecentNow does.
 */
#include "QuickActionManager.h"

#include "AppNotifications.h"
#include "LibraryStorage.h"
#include "MessageText.h"
#include "OpenRouter.h"
#include "RecentQuizzesStore.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {
const QString fileNameKey = QStringLiteral("fileName");
const QString pathKey = QStringLiteral("path");
}

QuickActionManager::QuickActionManager(QObject *parent) : QObject(parent), m_recents(new RecentQuizzesModel(this))
{
}

QuickActionManager &QuickActionManager::shared()
{
    // Made on the first call and owned by the application object, so that first call must come
    // after the application exists or the manager has no parent to delete it.
    static QuickActionManager *manager = new QuickActionManager(QCoreApplication::instance());
    return *manager;
}

QString QuickActionManager::typeText(QuickActionType type)
{
    switch (type) {
    case QuickActionType::maker:
        return QString::fromLatin1(MakerType);
    case QuickActionType::planner:
        return QString::fromLatin1(PlannerType);
    case QuickActionType::openQuiz:
        return QString::fromLatin1(OpenQuizType);
    }
    return {};
}

// Compares against typeText, so the two directions can't disagree. A new type must be added to the
// list in this loop as well as to the switch above, or its text gives nullopt.
std::optional<QuickActionType> QuickActionManager::typeFromText(const QString &text)
{
    for (QuickActionType type : {QuickActionType::maker, QuickActionType::planner, QuickActionType::openQuiz}) {
        if (typeText(type) == text)
            return type;
    }
    return std::nullopt;
}

void QuickActionManager::updateShortcutItems()
{
    QList<ShortcutItem> items;
    items.append({typeText(QuickActionType::maker), QStringLiteral("Maker"), {}, QStringLiteral("hammer.fill"), {}});
    items.append({typeText(QuickActionType::planner), QStringLiteral("Planner"), {}, QStringLiteral("calendar"), {}});
    const QList<RecentQuiz> recents = RecentQuizzesStore::shared().load();
    // With five stored quizzes the list has four items: the two fixed ones and the two newest
    // recents.
    for (qsizetype i = 0; i < qMin<qsizetype>(recents.size(), 2); ++i) {
        QVariantMap userInfo{{fileNameKey, recents.at(i).fileName}};
        // An entry without a path gets no path key; handle then sends an empty path with the file
        // name.
        if (!recents.at(i).path.isEmpty())
            userInfo.insert(pathKey, recents.at(i).path);
        items.append({typeText(QuickActionType::openQuiz), recents.at(i).title, tr("Open quiz"),
                      QStringLiteral("questionmark.text.page"), userInfo});
    }
    // Done before and apart from the comparison below: the model holds every loaded recent, so a
    // change in the third to fifth entry matters here though the items stay equal.
    m_recents->setEntries(recents);
    if (items != m_items) {
        m_items = items;
        emit shortcutItemsChanged();
    }
}

QVariantList QuickActionManager::shortcutItemsForQml() const
{
    QVariantList list;
    for (const ShortcutItem &item : m_items) {
        list.append(QVariantMap{{QStringLiteral("type"), item.type},
                                {QStringLiteral("title"), item.title},
                                {QStringLiteral("subtitle"), item.subtitle},
                                {QStringLiteral("icon"), item.icon},
                                {QStringLiteral("userInfo"), item.userInfo}});
    }
    return list;
}

void QuickActionManager::handle(const ShortcutItem &item)
{
    const std::optional<QuickActionType> type = typeFromText(item.type);
    if (!type)
        return;
    AppNotifications &center = AppNotifications::shared();
    switch (*type) {
    case QuickActionType::maker:
        emit center.switchTabRequested(AppNotifications::Tab::Maker);
        break;
    case QuickActionType::planner:
        emit center.switchTabRequested(AppNotifications::Tab::Planner);
        break;
    case QuickActionType::openQuiz: {
        const QVariant name = item.userInfo.value(fileNameKey);
        // userInfo can come from QML with values of other types. Without a text name nothing is
        // sent, while an unusable path only counts as none.
        if (name.typeId() != QMetaType::QString)
            return;
        const QVariant path = item.userInfo.value(pathKey);
        emit center.openFileRequested(name.toString(),
                                      path.typeId() == QMetaType::QString ? path.toString() : QString());
        break;
    }
    }
}

void QuickActionManager::handleAction(const QString &type, const QVariantMap &userInfo)
{
    handle(ShortcutItem{type, {}, {}, {}, userInfo});
}

void QuickActionManager::setPendingShortcutItem(const ShortcutItem &item)
{
    m_pending = item;
    emit pendingShortcutItemChanged();
}

bool QuickActionManager::consumePendingShortcutItem()
{
    if (!m_pending)
        return false;
    // The item is copied and cleared before it runs, so a second call finds nothing, and an item
    // set pending during handle is not wiped afterwards.
    const ShortcutItem item = *m_pending;
    m_pending.reset();
    emit pendingShortcutItemChanged();
    handle(item);
    return true;
}

// The row counts in the model, not in the shortcut items, which start with the two fixed actions.
// An entry without a path is first looked up in the library; then the file must exist before the
// action is sent.
QString QuickActionManager::openRecent(int row)
{
    if (row < 0 || row >= m_recents->count())
        return {};
    const RecentQuiz entry = m_recents->entries().at(row);
    QString path = entry.path;
    if (path.isEmpty()) {
        // Kept before paths were: only a file at the top of the library can be meant.
        const Result<QString> inLibrary = OpenRouter::resolveLibraryPath(entry.fileName, LibraryRoot::root(), false);
        if (!inLibrary) {
            dropRecent(entry.fileName);
            return inLibrary.is(LibraryPathCode::Missing)
                ? tr("“%1” can't be opened: it is no longer in the library.").arg(entry.title)
                : tr("“%1” can't be opened: its name is not a quiz file's in the library.").arg(entry.title);
        }
        path = *inLibrary;
    }
    if (!QFileInfo::exists(path)) {
        dropRecent(entry.fileName);
        // Both texts go in through one arg call, so a "%2" inside a title is shown as it is and
        // not replaced by the path.
        return tr("\u201C%1\u201D can't be opened: there is no file at %2 any more.")
            .arg(entry.title, MessageText::quoted(path, 240));
    }
    // handle reads just the type and userInfo; the path found above is passed on even when the
    // stored entry had none.
    handle(ShortcutItem{typeText(QuickActionType::openQuiz), entry.title, {}, {},
                        {{fileNameKey, entry.fileName}, {pathKey, path}}});
    return {};
}

void QuickActionManager::clearRecents()
{
    RecentQuizzesStore::shared().clear();
}

void QuickActionManager::dropRecent(const QString &fileName)
{
    // After the menu entry that asked has finished: the list it belongs to is rebuilt.
    QMetaObject::invokeMethod(this, [this, fileName] { dropRecentNow(fileName); }, Qt::QueuedConnection);
}

void QuickActionManager::dropRecentNow(const QString &fileName)
{
    // Loaded afresh because the list may have changed since the call was queued. Matching by file
    // name rather than row still finds the right entry then.
    QList<RecentQuiz> list = RecentQuizzesStore::shared().load();
    list.removeIf([&](const RecentQuiz &entry) { return entry.fileName == fileName; });
    RecentQuizzesStore::shared().save(list);
    updateShortcutItems();
}
