#pragma once

#include "LibraryBrowser.h"
#include "RecentlyDeletedBin.h"
#include "ViewModelBinding.h"

#include <QAbstractListModel>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

// The rows of the Recently Deleted sheet: the bin's index, newest first, with the actions on one entry.
// Rows are addressed by their bin name, which stays right even if the list was refreshed meanwhile. The bin
// is handed in; one made by QML takes its engine's as it begins (none stops the program).
class RecentlyDeletedModel : public QAbstractListModel, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // The window's library, rescanned after a restore.
    Q_PROPERTY(LibraryBrowser *browser READ browser WRITE setBrowser NOTIFY browserChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)

public:
    enum Role { FileNameRole = Qt::UserRole + 1, OriginalNameRole, DeletedDateRole, DaysRemainingRole, DaysLeftTextRole };

    explicit RecentlyDeletedModel(QObject *parent = nullptr, RecentlyDeletedBin *bin = nullptr);
    void setBin(RecentlyDeletedBin *bin) { m_bin = bin; }
    void classBegin() override;
    void componentComplete() override {}

    LibraryBrowser *browser() const { return m_browser.get(); }
    void setBrowser(LibraryBrowser *browser);
    int count() const { return int(m_items.size()); }
    QString errorMessage() const { return m_errorMessage; }
    const QList<DeletedFileInfo> &items() const { return m_items; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The sheet appeared: old entries go, then the list is read.
    Q_INVOKABLE void appear();
    // Reads the index again, newest first (equal dates keep their index order).
    Q_INVOKABLE void refresh();
    // Puts the item back into the library root and rescans the window's library. False (the entry stays,
    // errorMessage says so) when it could not be restored.
    Q_INVOKABLE bool restore(const QString &fileName);
    // Removes the item for good; the library is not rescanned, since the bin is not part of it.
    Q_INVOKABLE void deletePermanently(const QString &fileName);
    Q_INVOKABLE void clearErrorMessage() { setErrorMessage(QString()); }

signals:
    void browserChanged();
    void countChanged();
    void errorMessageChanged();

private:
    std::optional<DeletedFileInfo> entryNamed(const QString &fileName) const;
    void setErrorMessage(const QString &message);

    ViewModelBinding<LibraryBrowser> m_browser;
    RecentlyDeletedBin *m_bin = nullptr;
    QList<DeletedFileInfo> m_items;
    QString m_errorMessage;
};
