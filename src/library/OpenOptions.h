#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>

// The choices a tap on a library file offers, in the order shown. Which of them show depends only on the
// conditions given here, so the dialog lists them as they come; "Cancel" is always last.
namespace OpenOptions {

enum class Entry { openInQuiz, openInStudy, openInVoice, answerKey, hostInClassroom, sendToNearby, cancel };

struct Conditions
{
    bool ankiMode = false;      // "ankimode": no quiz runs from the library
    bool teacherMode = false;   // the library mode is "teacher"
    bool voiceEnabled = false;  // "explanationunsup" and a language model to grade spoken answers
    bool isDirectory = false;   // known to be a folder (a quiz bundle); unknown counts as not
};

QList<Entry> entries(const Conditions &conditions);
QString title(Entry entry);
// True only when the file system says the item is a folder; a missing item is not.
bool isDirectory(const QString &path);

} // namespace OpenOptions

// The open-options dialog's entries for one file. The caller gives the two flags that live outside the
// library (anki mode, voice); the teacher mode and the folder test are read here at each openFor().
class OpenOptionsModel : public QAbstractListModel
{
    Q_OBJECT

    Q_PROPERTY(QString file READ file NOTIFY fileChanged)
    // The dialog's title: the file's display name, empty without a file.
    Q_PROPERTY(QString title READ title NOTIFY fileChanged)
    Q_PROPERTY(bool ankiMode READ ankiMode WRITE setAnkiMode NOTIFY conditionsChanged)
    Q_PROPERTY(bool voiceEnabled READ voiceEnabled WRITE setVoiceEnabled NOTIFY conditionsChanged)

public:
    // QML compares with these names: OpenOptionsModel.OpenInQuiz…
    enum Choice { OpenInQuiz, OpenInStudy, OpenInVoice, AnswerKey, HostInClassroom, SendToNearby, Cancel };
    Q_ENUM(Choice)
    enum Role { ChoiceRole = Qt::UserRole + 1, TitleRole, IsCancelRole };

    explicit OpenOptionsModel(QObject *parent = nullptr);

    QString file() const { return m_file; }
    QString title() const;
    bool ankiMode() const { return m_ankiMode; }
    void setAnkiMode(bool on);
    bool voiceEnabled() const { return m_voiceEnabled; }
    void setVoiceEnabled(bool on);

    // Fills the entries for the file (a path or a file URL).
    Q_INVOKABLE void openFor(const QString &fileOrUrl);
    // The dialog closed: no file any more.
    Q_INVOKABLE void clear();
    QList<OpenOptions::Entry> entries() const { return m_entries; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void fileChanged();
    void conditionsChanged();

private:
    void rebuild();

    QString m_file;
    bool m_ankiMode = false;
    bool m_voiceEnabled = false;
    QList<OpenOptions::Entry> m_entries;
};
