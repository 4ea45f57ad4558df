#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>

class Preferences;

// The compact welcome pager: a few information pages, then "Pick Your Style", and one button that steps
// through them and finally finishes. The welcome cover shows the full pager (WelcomeOnboarding); this one is
// kept complete for a host that wants the short form.
class IOS15WelcomeOnboarding : public QObject
{
    Q_OBJECT
    // {icon, title, message} per information page; the mode page follows them.
    Q_PROPERTY(QVariantList pages READ pages WRITE setPages NOTIFY pagesChanged)
    Q_PROPERTY(int page READ page WRITE setPage NOTIFY pageChanged)
    Q_PROPERTY(int pageCount READ pageCount NOTIFY pagesChanged)
    Q_PROPERTY(bool onModePage READ onModePage NOTIFY pageChanged)
    Q_PROPERTY(QString buttonLabel READ buttonLabel NOTIFY pageChanged)
    // The stored "libraryMode" as picked here: "normal" for anything that is not a mode.
    Q_PROPERTY(QString libraryMode READ libraryMode WRITE setLibraryMode NOTIFY libraryModeChanged)

public:
    explicit IOS15WelcomeOnboarding(QObject *parent = nullptr);

    static QVariantList defaultPages();

    QVariantList pages() const { return m_pages; }
    void setPages(const QVariantList &pages);
    int page() const { return m_page; }
    void setPage(int page);
    int pageCount() const { return int(m_pages.size()) + 1; }
    bool onModePage() const { return m_page >= m_pages.size(); }
    QString buttonLabel() const;
    QString libraryMode() const;
    void setLibraryMode(const QString &mode); // anything but the five modes is ignored

    // The button: the next page, or finished() on the mode page (the page stays).
    Q_INVOKABLE void advance();

signals:
    void pagesChanged();
    void pageChanged();
    void libraryModeChanged();
    void finished();

private:
    Preferences &m_prefs;
    QVariantList m_pages;
    int m_page = 0;
};
