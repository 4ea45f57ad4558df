#pragma once

#include "QuizTagStore.h"

#include <QAbstractListModel>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>
#include <optional>

class Preferences;

// The tags a sheet lists, sorted by name as the store gives them, one row per tag keyed by its id.
class TagListModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(bool empty READ isEmpty NOTIFY tagsChanged)
    // The last store refusal (an unreadable stored value that is kept rather than replaced); "" when none.
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    Q_PROPERTY(QString newTagName READ newTagName WRITE setNewTagName NOTIFY newTagNameChanged)
    // "Add" is offered only for a name that is not blank once trimmed.
    Q_PROPERTY(bool canAdd READ canAdd NOTIFY newTagNameChanged)

public:
    // The chip roles draw a tag as every other chip is drawn (TagChips::chip), ticked when checked.
    enum Role { IdRole = Qt::UserRole + 1, NameRole, ColorIndexRole, ColorRole, CheckedRole, FillOpacityRole, TextColorRole };

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<QuizTag> &tags() const { return m_tags; }
    bool isEmpty() const { return m_tags.isEmpty(); }
    QString error() const { return m_error; }
    QString newTagName() const { return m_newTagName; }
    void setNewTagName(const QString &name);
    bool canAdd() const;

signals:
    void tagsChanged();
    void errorChanged();
    void newTagNameChanged();
    // The sheet's "Done" (or the picker's save) asks its presenter to close it.
    void dismissRequested();
    // Tags or a file's tags were stored: the presenter rescans the library.
    void changed();

protected:
    explicit TagListModel(QObject *parent);
    virtual bool isChecked(const QuizTag &) const { return false; }
    Preferences &prefs() const { return m_prefs; }
    // Reads the store's sorted list again.
    void reloadTags();
    void checkedChanged();
    // Keeps the failure for the sheet to show; true when the result succeeded.
    bool report(const Result<void> &result);
    // The trimmed name field, or nullopt when it is blank.
    std::optional<QString> trimmedNewTagName() const;

private:
    Preferences &m_prefs;
    QList<QuizTag> m_tags;
    QString m_error;
    QString m_newTagName;
};

// The tags of one quiz file ("Edit Tags"). Ticks are a working copy: only done() stores them, replacing
// the file's list with the ticked tags in name order; closing the sheet otherwise stores nothing. A tag
// made with add() is stored at once and ticked.
class TagPickerModel : public TagListModel
{
    Q_OBJECT
    // Setting it starts a presentation: the tags and the file's ticks are read from the store.
    Q_PROPERTY(QString file READ file WRITE setFile NOTIFY fileChanged)

public:
    explicit TagPickerModel(QObject *parent = nullptr);
    TagPickerModel(const QString &file, QObject *parent = nullptr);

    QString file() const { return m_file; }
    void setFile(const QString &file);
    const QSet<QUuid> &assigned() const { return m_assigned; }

    Q_INVOKABLE void toggle(int row);
    Q_INVOKABLE void add();
    // Stores the ticks, then changed() and dismissRequested(); a refused store keeps the sheet open.
    Q_INVOKABLE void done();

signals:
    void fileChanged();

protected:
    bool isChecked(const QuizTag &tag) const override { return m_assigned.contains(tag.id); }

private:
    void load();
    QString m_file;
    QSet<QUuid> m_assigned; // ids of deleted tags included until done() drops them
};

// The customise panel's tag chips: every tag, checked when the store holds it for the file. It follows
// every change of the tags and of any file's assignments, whichever screen stored it.
class FileTagsModel : public TagListModel
{
    Q_OBJECT
    Q_PROPERTY(QString file READ file WRITE setFile NOTIFY fileChanged)

public:
    explicit FileTagsModel(QObject *parent = nullptr);

    QString file() const { return m_file; }
    void setFile(const QString &file);

signals:
    void fileChanged();

protected:
    bool isChecked(const QuizTag &tag) const override { return m_assigned.contains(tag.id); }

private:
    void readAssigned();
    QString m_file;
    QSet<QUuid> m_assigned;
};

// Every tag ("Manage Tags"): each change is stored at once, the list read again and changed() emitted.
class TagManagerModel : public TagListModel
{
    Q_OBJECT
    // The rename dialog is open while a tag is being renamed.
    Q_PROPERTY(bool renaming READ renaming NOTIFY renameChanged)
    Q_PROPERTY(QString renameText READ renameText WRITE setRenameText NOTIFY renameChanged)

public:
    explicit TagManagerModel(QObject *parent = nullptr);

    bool renaming() const { return m_renameTarget.has_value(); }
    const std::optional<QuizTag> &renameTarget() const { return m_renameTarget; }
    QString renameText() const { return m_renameText; }
    void setRenameText(const QString &text);

    // The colour dot: the next palette colour.
    Q_INVOKABLE void cycleColor(int row);
    // The pencil: opens the rename dialog with the current name.
    Q_INVOKABLE void beginRename(int row);
    // "Save": renames (a blank name keeps the old one) and closes the dialog; changed() either way.
    Q_INVOKABLE void saveRename();
    // "Cancel", or the dialog closed by the system: nothing is stored.
    Q_INVOKABLE void cancelRename();
    // A swipe's delete: the tags at these rows of the list as it stands go from the list and every file.
    Q_INVOKABLE void deleteRows(const QList<int> &rows);
    Q_INVOKABLE void add();
    Q_INVOKABLE void done() { emit dismissRequested(); }

signals:
    void renameChanged();

private:
    void afterChange(const Result<void> &result);
    std::optional<QuizTag> m_renameTarget;
    QString m_renameText;
};
