#pragma once

#include <QFileInfo>
#include <QObject>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

// The file the editor last made to share (a quiz file or a PDF) while the share sheet shows it; each new
// one gets a fresh id so the sheet opens again for a file of the same name.
class EditorShareItem : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The quiz editor has one.")
    Q_PROPERTY(bool hasShareItem READ hasShareItem NOTIFY changed)
    Q_PROPERTY(QString shareItemId READ shareItemId NOTIFY changed)
    Q_PROPERTY(QString shareItemPath READ shareItemPath NOTIFY changed)
    Q_PROPERTY(QString shareItemName READ shareItemName NOTIFY changed)

public:
    using QObject::QObject;

    bool hasShareItem() const { return !m_path.isEmpty(); }
    QString shareItemId() const { return m_path.isEmpty() ? QString() : m_id.toString(QUuid::WithoutBraces); }
    QString shareItemPath() const { return m_path; }
    QString shareItemName() const { return QFileInfo(m_path).fileName(); }

    void setItem(const QString &path)
    {
        m_id = QUuid::createUuid();
        m_path = path;
        emit changed();
    }
    void clear()
    {
        if (m_path.isEmpty())
            return;
        m_path.clear();
        m_id = QUuid();
        emit changed();
    }

signals:
    void changed();

private:
    QUuid m_id;
    QString m_path;
};
