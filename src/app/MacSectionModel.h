#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

enum class MacSection;

// The sidebar's rows, a section each: its raw value (what the selection holds), title and symbol.
class MacSectionModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The main window's state holds one.")

public:
    enum Role { SectionRole = Qt::UserRole + 1, TitleRole, SystemImageRole };
    Q_ENUM(Role)

    explicit MacSectionModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<MacSection> &sections() const { return m_sections; }
    // Replaces the rows; the same sections again change nothing, so the rows keep their focus.
    void setSections(const QList<MacSection> &sections);

private:
    QList<MacSection> m_sections;
};
