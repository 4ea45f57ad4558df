#include "QuickActionManager.h"

#include "AppNotifications.h"
#include "RecentQuizzesStore.h"

#include <QCoreApplication>

namespace {
const QString fileNameKey = QStringLiteral("fileName");
}

QuickActionManager &QuickActionManager::shared()
{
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
    for (qsizetype i = 0; i < qMin<qsizetype>(recents.size(), 2); ++i) {
        items.append({typeText(QuickActionType::openQuiz), recents.at(i).title, QStringLiteral("Open quiz"),
                      QStringLiteral("questionmark.text.page"), {{fileNameKey, recents.at(i).fileName}}});
    }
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
        center.post(QString::fromLatin1(AppNotifications::SwitchTab), {{QStringLiteral("tab"), QStringLiteral("maker")}});
        break;
    case QuickActionType::planner:
        center.post(QString::fromLatin1(AppNotifications::SwitchTab), {{QStringLiteral("tab"), QStringLiteral("planner")}});
        break;
    case QuickActionType::openQuiz: {
        const QVariant name = item.userInfo.value(fileNameKey);
        if (name.typeId() != QMetaType::QString)
            return;
        center.post(QString::fromLatin1(AppNotifications::OpenFile), {{fileNameKey, name.toString()}});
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
    const ShortcutItem item = *m_pending;
    m_pending.reset();
    emit pendingShortcutItemChanged();
    handle(item);
    return true;
}
