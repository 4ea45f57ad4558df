#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantList>

// The runtime inspection explorer's data: the live QObject tree under the application's windows, one
// row per object with its class, name and depth, and the properties of the object picked.
class ObjectInspector : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY rowsChanged)
    Q_PROPERTY(bool truncated READ truncated NOTIFY rowsChanged)
    Q_PROPERTY(QString countText READ countText NOTIFY rowsChanged)

public:
    static constexpr int MaxRows = 4000;

    explicit ObjectInspector(QObject *parent = nullptr);

    QVariantList rows() const { return m_rows; }
    QString filter() const { return m_filter; }
    void setFilter(const QString &filter);
    bool truncated() const { return m_truncated; }
    // "1 object", "12 objects (first ones only)".
    QString countText() const;

    // Takes a fresh snapshot of every top-level window's tree (and of extra roots added by tests).
    Q_INVOKABLE void refresh();
    void addRoot(QObject *root);
    // {name, type, value} for each property of the row's object; empty when it has gone.
    Q_INVOKABLE QVariantList properties(int row) const;

signals:
    void rowsChanged();

private:
    void walk(QObject *object, int depth);

    QList<QPointer<QObject>> m_extraRoots;
    QList<QPointer<QObject>> m_objects; // parallel to m_rows
    QVariantList m_rows;
    QString m_filter;
    bool m_truncated = false;
};
