#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

// The one project board file shown in the preview ("" for none): a picture, the start of a text file, or
// only its name and symbol. The board fills it when a file is tapped and empties it when the preview closes.
class BoardFilePreview : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString path READ path NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QUrl url READ url NOTIFY changed)
    Q_PROPERTY(Kind kind READ kind NOTIFY changed)
    // The kinds for QML, which cannot name an enum value that starts with a small letter.
    Q_PROPERTY(bool showsImage READ showsImage NOTIFY changed)
    Q_PROPERTY(bool showsText READ showsText NOTIFY changed)
    // The file's board symbol, shown when there is no picture or text to show.
    Q_PROPERTY(QString symbol READ symbol NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(bool truncated READ truncated NOTIFY changed)

public:
    // How the preview shows a file: a picture, plain text, or only its name beside the
    // "Open with Default Application" button (a PDF too: Qt here has no PDF view).
    enum class Kind { none, image, pdf, text };
    Q_ENUM(Kind)

    using QObject::QObject;

    QString path() const { return m_path; }
    QString title() const;
    QUrl url() const { return m_path.isEmpty() ? QUrl() : QUrl::fromLocalFile(m_path); }
    Kind kind() const { return m_kind; }
    bool showsImage() const { return m_kind == Kind::image; }
    bool showsText() const { return m_kind == Kind::text; }
    QString symbol() const { return m_symbol; }
    QString text() const { return m_text; }
    bool truncated() const { return m_truncated; }

    void show(const QString &path, Kind kind, const QString &symbol, const QString &text, bool truncated);
    void clear();

signals:
    void changed();

private:
    QString m_path;
    Kind m_kind = Kind::none;
    QString m_symbol;
    QString m_text;
    bool m_truncated = false;
};
