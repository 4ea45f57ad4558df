#pragma once

#include "RecentQuizzesModel.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

enum class QuickActionType { maker, planner, openQuiz };

// One quick action: what the desktop launcher offers and what `--quick-action TYPE [--file NAME]` carries.
struct ShortcutItem
{
    QString type;     // "ulv.Lumoret-Kesk.maker", …
    QString title;
    QString subtitle; // empty: none
    QString icon;     // symbol name
    QVariantMap userInfo;

    bool operator==(const ShortcutItem &other) const = default;
};

// Builds the quick-action list (Maker, Planner, up to two recent quizzes) and turns a chosen action into
// an in-app notification, so it never touches a window itself. Keeps the action a cold launch came with
// until the first window can act on it.
class QuickActionManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariantList shortcutItems READ shortcutItemsForQml NOTIFY shortcutItemsChanged)
    Q_PROPERTY(bool hasPendingShortcutItem READ hasPendingShortcutItem NOTIFY pendingShortcutItemChanged)
    // The five newest recent quizzes, for "Open Recent".
    Q_PROPERTY(RecentQuizzesModel *recentQuizzes READ recentQuizzes CONSTANT)

public:
    static constexpr const char *MakerType = "ulv.Lumoret-Kesk.maker";
    static constexpr const char *PlannerType = "ulv.Lumoret-Kesk.planner";
    static constexpr const char *OpenQuizType = "ulv.Lumoret-Kesk.openQuiz";

    static QuickActionManager &shared();

    static QString typeText(QuickActionType type);
    static std::optional<QuickActionType> typeFromText(const QString &text); // exact item types only

    // Rebuilds the list from the recent quizzes. Called at launch and after every change of them.
    void updateShortcutItems();
    QList<ShortcutItem> shortcutItems() const { return m_items; }
    QVariantList shortcutItemsForQml() const;

    RecentQuizzesModel *recentQuizzes() const { return m_recents; }
    // An "Open Recent" entry: opens the file at its stored path (`openFileRequested` with "fileName" and
    // "path"). Empty when it was asked for; otherwise the sentence that says why not. An entry whose file
    // is gone leaves the list.
    Q_INVOKABLE QString openRecent(int row);
    Q_INVOKABLE void clearRecents();

    // Emits `switchTabRequested` (maker, planner) or `openFileRequested` (openQuiz with the item's text "fileName",
    // and its "path" when the item has one).
    // Any other type, or an openQuiz item without a usable "fileName", does nothing.
    void handle(const ShortcutItem &item);
    Q_INVOKABLE void handleAction(const QString &type, const QVariantMap &userInfo = {});

    std::optional<ShortcutItem> pendingShortcutItem() const { return m_pending; }
    bool hasPendingShortcutItem() const { return m_pending.has_value(); }
    // A quick action that launched the application; replaces an earlier one.
    void setPendingShortcutItem(const ShortcutItem &item);
    // Clears the pending item, then handles it, so it runs once. False when none was pending.
    Q_INVOKABLE bool consumePendingShortcutItem();

signals:
    void shortcutItemsChanged();
    void pendingShortcutItemChanged();

private:
    explicit QuickActionManager(QObject *parent);
    void dropRecent(const QString &fileName);
    void dropRecentNow(const QString &fileName);
    RecentQuizzesModel *m_recents;
    QList<ShortcutItem> m_items;
    std::optional<ShortcutItem> m_pending;
};
