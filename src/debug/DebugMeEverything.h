#pragma once

#include <QAbstractListModel>
#include <QObject>
#include <QPointer>

#include "PointsLedger.h"

// The A/B toggles of the debug screen: one row per flag, its label, key and the value stored (or its
// default while nothing is stored). Writing a row stores the Boolean at once.
class ABFlagListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { LabelRole = Qt::UserRole + 1, KeyRole, OnRole };

    struct Flag
    {
        QString label;
        QString key;
        bool newerSystemOnly = false; // offered only where the newer system look exists
    };

    explicit ABFlagListModel(QObject *parent = nullptr);

    static const QList<Flag> &allFlags();
    // The rows shown on this system.
    static QList<Flag> shownFlags();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QHash<int, QByteArray> roleNames() const override;

    Q_INVOKABLE void setOn(int row, bool on);

private:
    void onPreferenceChanged(const QString &key);

    QList<Flag> m_flags;
};

// The hidden debug screen's state: developer switches, the relayout override, the A/B toggles, the
// dummy quiz copies and a private points ledger for the trophy debug screen. Each presentation makes its own.
class DebugMeEverything : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)
    Q_PROPERTY(int dummyCopyCount READ dummyCopyCount WRITE setDummyCopyCount NOTIFY dummyCopyCountChanged)
    Q_PROPERTY(QString copiesLabel READ copiesLabel NOTIFY dummyCopyCountChanged)
    Q_PROPERTY(PointsLedger *ledger READ ledger CONSTANT)
    Q_PROPERTY(ABFlagListModel *abFlags READ abFlags CONSTANT)
    Q_PROPERTY(bool debugMeEverything READ debugMeEverything WRITE setDebugMeEverything NOTIFY switchesChanged)
    Q_PROPERTY(bool apkg READ apkg WRITE setApkg NOTIFY switchesChanged)
    Q_PROPERTY(bool abEnabled READ abEnabled WRITE setAbEnabled NOTIFY switchesChanged)
    Q_PROPERTY(bool relayoutEnabled READ relayoutEnabled WRITE setRelayoutOverride NOTIFY switchesChanged)
    Q_PROPERTY(bool newerSystem READ newerSystem CONSTANT)
    Q_PROPERTY(QString copyButtonText READ copyButtonText CONSTANT)

public:
    static constexpr int MinCopies = 1;
    static constexpr int MaxCopies = 100;
    static constexpr int DefaultCopies = 70;
    static constexpr const char *DefaultResource = ":/debug/copy";

    explicit DebugMeEverything(QObject *parent = nullptr);
    ~DebugMeEverything() override;

    QString status() const { return m_status; }
    int dummyCopyCount() const { return m_count; }
    void setDummyCopyCount(int count);
    QString copiesLabel() const { return QStringLiteral("Copies: %1").arg(m_count); }
    PointsLedger *ledger() const;
    ABFlagListModel *abFlags() { return &m_abFlags; }

    bool debugMeEverything() const;
    void setDebugMeEverything(bool on);
    bool apkg() const;
    void setApkg(bool on);
    bool abEnabled() const;
    void setAbEnabled(bool on);

    // The stored "AB_relayout" (off while nothing is stored).
    bool relayoutEnabled() const;
    // Stores the choice under "AB_relayout", then "AB_relayout_override".
    void setRelayoutOverride(bool on);
    Q_INVOKABLE void resetRelayoutOverride();

    // This desktop draws the older look: no glass, and the flags of the newer look are not offered.
    static bool newerSystem() { return false; }
    QString copyButtonText() const;

    // Where the copies go (the library root unless a test says otherwise) and what is copied.
    QString targetFolder() const;
    void setTargetFolder(const QString &folder) { m_targetFolder = folder; }
    void setResourcePath(const QString &path) { m_resource = path; }

    // How many of "1.lumoretn".."N.lumoretn" already exist: the screen asks before replacing them.
    Q_INVOKABLE int existingDummyCount() const;
    // The question asked before replacing them.
    Q_INVOKABLE QString replaceMessage(int existing) const;
    // Writes the copies, each through a save file; reports only through status.
    Q_INVOKABLE void copyDummyQuizzes();

signals:
    void statusChanged();
    void dummyCopyCountChanged();
    void switchesChanged();

private:
    void setStatus(const QString &status);

    QString m_status = QStringLiteral("Click a button");
    int m_count = DefaultCopies;
    PointsLedger *m_ledger = nullptr;
    ABFlagListModel m_abFlags;
    QString m_targetFolder;
    QString m_resource = QString::fromLatin1(DefaultResource);
};
