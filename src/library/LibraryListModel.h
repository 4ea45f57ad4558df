#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>

// The rows of the Library tab's list, sections included: a header row, then the section's rows. A new
// set of rows replaces only the run that differs from the current one, so the view keeps its place and
// its delegates when a file comes or goes, and never rebuilds per row.
class LibraryListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum class Kind { header, project, newProject, folder, file };
    Q_ENUM(Kind)

    struct Row
    {
        Kind kind = Kind::file;
        QString path;
        QString title;
        QString fileName;
        qint64 colorIndex = 0;

        bool operator==(const Row &other) const = default;
    };

    enum Role { KindRole = Qt::UserRole + 1, PathRole, TitleRole, FileNameRole, ColorIndexRole };

    explicit LibraryListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<Row> &rows() const { return m_rows; }
    // Removes the rows between the longest common start and end of the old and new lists and inserts the
    // new ones there; nothing happens when the lists are equal.
    void setRows(const QList<Row> &rows);

    static QString kindText(Kind kind);

private:
    QList<Row> m_rows;
};
