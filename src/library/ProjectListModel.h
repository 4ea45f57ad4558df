#pragma once

#include "CardAppearance.h"
#include "DeletePlan.h"
#include "LibraryStorage.h"
#include "Result.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <optional>

class Preferences;

// The projects of the library, in project-name order, as the grid cards and the list rows show them: name,
// colour and symbol (indices that always fall inside the palette and the symbol list, whatever a
// hand-edited "project.json" holds) and item count. Creating, renaming, recolouring and deleting a project
// go through here; each change bumps projectsVersion and rebuilds the list. A project is deleted for good,
// so one that holds anything waits for the user to confirm the question in pendingDeleteQuestion.
class ProjectListModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int projectsVersion READ projectsVersion NOTIFY projectsVersionChanged)
    Q_PROPERTY(int count READ count NOTIFY projectsVersionChanged)
    Q_PROPERTY(QString pendingDeletePath READ pendingDeletePath NOTIFY pendingDeleteChanged)
    Q_PROPERTY(QString pendingDeleteQuestion READ pendingDeleteQuestion NOTIFY pendingDeleteChanged)
    Q_PROPERTY(qint64 pendingDeleteCount READ pendingDeleteCount NOTIFY pendingDeleteChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)

public:
    enum Role
    {
        PathRole = Qt::UserRole + 1,
        NameRole,
        ColorIndexRole,
        SymbolIndexRole,
        ItemCountRole,
        ItemCountTextRole,
        ColorRole,  // the palette colour itself
        SymbolRole, // the card symbol's name
    };

    struct Project
    {
        QString folder;
        QString name;
        qint64 colorIndex = 0;  // 0 ..< CardAppearance::PaletteSize
        qint64 symbolIndex = 0; // 0 ..< symbolCount()
        qint64 itemCount = 0;
    };

    // root: the library root; empty follows LibraryRoot::root() at each use.
    explicit ProjectListModel(Preferences &prefs, const QString &root = QString(), QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<Project> &projects() const { return m_projects; }
    // One project's roles by its folder ({} when it is not listed), for a list whose rows come from
    // elsewhere: path, name, colorIndex, symbolIndex, itemCount, itemCountText, color, symbol.
    Q_INVOKABLE QVariantMap project(const QString &folder) const;
    // The name the list shows for the folder, also once the folder is gone; one it never listed goes by
    // the folder's own name.
    QString shownName(const QString &folder) const;
    int count() const { return int(m_projects.size()); }
    int projectsVersion() const { return m_version; }
    QString errorMessage() const { return m_error; }

    // The non-negative remainder: a stored index of any sign, INT64_MIN included, names an entry.
    static qint64 wrappedIndex(qint64 value, qint64 size);
    // The current length of the card palette and the card symbol list.
    qint64 paletteSize() const;
    qint64 symbolCount() const;
    // "1 item", "0 items", "12 items".
    Q_INVOKABLE static QString itemCountText(qint64 count);

    Q_INVOKABLE void reload();
    // Something changed a project from outside this list (its board): counts move, lists redraw.
    Q_INVOKABLE void projectChanged() { changed(); }
    // The next palette colour and the next symbol; the record is rewritten and the list rebuilt.
    Q_INVOKABLE void cycleColor(const QString &folder);
    Q_INVOKABLE void cycleSymbol(const QString &folder);
    // A blank name creates nothing (code LibraryStorage::ProjectCode::NameBlank); the list reloads either way.
    Result<QString> create(const QString &name);
    // The new folder, or "" with errorMessage on a failure.
    Q_INVOKABLE QString createProject(const QString &name);
    // Stores the name as typed (a blank one changes nothing); the folder keeps its own name.
    Result<void> rename(const QString &folder, const QString &name);
    Q_INVOKABLE bool renameProject(const QString &folder, const QString &name);

    // Asks before a project that holds anything goes: true when it was deleted at once (it was empty),
    // false when it now waits in pendingDelete… for confirmDelete() or cancelDelete().
    Q_INVOKABLE bool requestDelete(const QString &folder);
    Q_INVOKABLE bool confirmDelete();
    Q_INVOKABLE void cancelDelete();
    QString pendingDeletePath() const { return m_pending ? m_pending->path : QString(); }
    QString pendingDeleteQuestion() const { return m_pending ? m_pending->question() : QString(); }
    qint64 pendingDeleteCount() const { return m_pending ? m_pending->itemCount() : 0; }
    // What deleting the project would take with it.
    static DeletePlan deletePlan(const QString &folder);

signals:
    void projectsVersionChanged();
    void pendingDeleteChanged();
    void errorMessageChanged();

private:
    QString root() const;
    bool isProject(const QString &folder) const;
    Result<void> removeProject(const QString &folder);
    // Every change ends here: the counter moves and the list is read again.
    void changed();
    void setError(const QString &error);

    Preferences &m_prefs;
    QString m_root;
    QList<Project> m_projects;
    // As they were at the last reload: one read of the preferences per list, not per card.
    QList<QColor> m_palette;
    QList<CardSymbol> m_symbols;
    int m_version = 0;
    std::optional<DeletePlan> m_pending;
    QString m_error;
};
