#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>

class LanguageModel;

// The settings screen's "On-device AI" section: the model server's address as the user typed it (stored
// at once, so the model checks it), and a status line saying what the latest health check found. The model
// is the application's, handed in (or taken from the engine that made this, which must have one); this
// section watches it while it exists, so an address that never answered is looked at again meanwhile.
class ModelServerSettings : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString address READ address WRITE setAddress NOTIFY changed)
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(bool connected READ connected NOTIFY changed)
    Q_PROPERTY(bool checking READ checking NOTIFY changed)

public:
    explicit ModelServerSettings(QObject *parent = nullptr, LanguageModel *model = nullptr);

    void setLanguageModel(LanguageModel *model);

    QString address() const;
    // Stored trimmed; an empty address removes the preference, so the usual local servers are looked for.
    void setAddress(const QString &text);
    // LanguageModel::statusLine: "Connected to MODEL at ADDRESS", "No server answers at ADDRESS: REASON", …
    QString status() const;
    bool connected() const;
    bool checking() const;
    Q_INVOKABLE void checkAgain();

    void classBegin() override;
    void componentComplete() override {}

signals:
    void changed();

private:
    QPointer<LanguageModel> m_model;
};
