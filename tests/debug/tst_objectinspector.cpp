/*
 * Checks the object inspector on small trees built by hand: the order and depth of rows, the
 * filter, the properties of a row and the row limit. A test adds a root and calls refresh(), which
 * fills the list that rows() returns and that row numbers given to properties() refer to.
 */
#include "ObjectInspector.h"

#include <QQuickItem>
#include <QTest>

namespace {

// The parent owns the new object. Children keep their order of creation, which the expected row
// order relies on.
QObject *child(QObject *parent, const QString &name)
{
    auto *object = new QObject(parent);
    object->setObjectName(name);
    return object;
}

// Values are compared as text, so a depth of 1 reads "1"; a missing key gives an empty string.
QStringList column(const QVariantList &rows, const char *key)
{
    QStringList values;
    for (const QVariant &row : rows)
        values.append(row.toMap().value(QString::fromLatin1(key)).toString());
    return values;
}

} // namespace

class TstObjectInspector : public QObject
{
    Q_OBJECT

private slots:
    // The tree in depth-first order with depths; a filter keeps matching rows by class or name, flat.
    void treeAndFilter()
    {
        QObject root;
        root.setObjectName(QStringLiteral("root"));
        QObject *a = child(&root, QStringLiteral("alpha"));
        child(a, QStringLiteral("deepAlpha"));
        child(&root, QStringLiteral("beta"));
        ObjectInspector inspector;
        inspector.addRoot(&root);
        inspector.refresh();
        QCOMPARE(column(inspector.rows(), "objectName"),
                 (QStringList{QStringLiteral("root"), QStringLiteral("alpha"), QStringLiteral("deepAlpha"),
                              QStringLiteral("beta")}));
        QCOMPARE(column(inspector.rows(), "depth"),
                 (QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1")}));
        QVERIFY(!inspector.truncated());

        // Applies without another refresh(), ignores case and matches part of a name.
        inspector.setFilter(QStringLiteral("ALPHA"));
        QCOMPARE(column(inspector.rows(), "objectName"),
                 (QStringList{QStringLiteral("alpha"), QStringLiteral("deepAlpha")}));
        QCOMPARE(column(inspector.rows(), "depth"), (QStringList{QStringLiteral("0"), QStringLiteral("0")}));
    }

    // The properties of a row's object, and none once it has gone or for a row that does not exist.
    void propertiesOfARow()
    {
        QObject root;
        QObject *gone = child(&root, QStringLiteral("gone"));
        ObjectInspector inspector;
        inspector.addRoot(&root);
        inspector.refresh();
        // Row 0 is the root, so row 1 is its child; objectName comes first as QObject's own
        // property.
        const QVariantMap name = inspector.properties(1).first().toMap();
        QCOMPARE(name.value(QStringLiteral("name")).toString(), QStringLiteral("objectName"));
        QCOMPARE(name.value(QStringLiteral("value")).toString(), QStringLiteral("gone"));
        // No refresh() follows, so row 1 is still listed while its object is gone.
        delete gone;
        QVERIFY(inspector.properties(1).isEmpty());
        QVERIFY(inspector.properties(-1).isEmpty());
        QVERIFY(inspector.properties(99).isEmpty());
    }

    // An item's visual children are walked even when another object owns them.
    void visualChildren()
    {
        QQuickItem item;
        QObject owner;
        auto *visual = new QQuickItem;
        // Owner and visual parent differ, so this item can be reached only through the visual
        // tree.
        visual->setParent(&owner);
        visual->setObjectName(QStringLiteral("visual"));
        visual->setParentItem(&item);
        ObjectInspector inspector;
        inspector.addRoot(&item);
        inspector.refresh();
        QVERIFY(column(inspector.rows(), "objectName").contains(QStringLiteral("visual")));
    }

    void stopsAtTheRowLimit()
    {
        QObject root;
        // With the root that makes MaxRows + 11 objects, clearly past the limit.
        for (int i = 0; i < ObjectInspector::MaxRows + 10; ++i)
            new QObject(&root);
        ObjectInspector inspector;
        inspector.addRoot(&root);
        inspector.refresh();
        QCOMPARE(inspector.rows().size(), ObjectInspector::MaxRows);
        QVERIFY(inspector.truncated());
    }
};

QTEST_MAIN(TstObjectInspector)
#include "tst_objectinspector.moc"
