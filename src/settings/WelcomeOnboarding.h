#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// One row of an onboarding page; which fields count depends on the kind.
struct OnboardingItem
{
    enum Kind { Toggle, Info, ModePicker, TextField, ModePreview, StyleList };
    Kind kind = Info;
    QStringList keys;  // Toggle
    QString key;       // TextField
    QString title;     // Toggle, ModePicker, TextField
    QString subtitle;  // Toggle (empty: none)
    QString icon;      // Toggle, TextField (empty: none); Info
    QString text;      // Info
    QString placeholder; // TextField
    bool defaultValue = false; // Toggle

    QString kindName() const;
    // Unique within a page: the kind and one payload field.
    QString id() const;
};

struct OnboardingPage
{
    QString icon;
    QString title;
    QString message; // empty: no message line
    QList<OnboardingItem> items;
};

// The rows of one page.
class OnboardingItemModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ count CONSTANT)
public:
    // kind: "toggle", "info", "modePicker", "textField", "modePreview" or "styleList".
    enum Role { KindRole = Qt::UserRole + 1, IdRole, KeysRole, KeyRole, TitleRole, SubtitleRole, IconRole,
                TextRole, PlaceholderRole, DefaultValueRole };
    explicit OnboardingItemModel(const QList<OnboardingItem> &items, QObject *parent = nullptr);
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(m_items.size()); }

private:
    QList<OnboardingItem> m_items;
};

// The pages of the pager, each with its rows as a model of their own.
class OnboardingPageModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role { IconRole = Qt::UserRole + 1, TitleRole, MessageRole, ItemsRole, ItemCountRole };
    explicit OnboardingPageModel(const QList<OnboardingPage> &pages, QObject *parent = nullptr);
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    const QList<OnboardingPage> &pages() const { return m_pages; }

private:
    QList<OnboardingPage> m_pages;
    QList<OnboardingItemModel *> m_items;
};

// The welcome pager: four pages and one button that steps through them and, on the last, reports
// finished() every time it is pressed. It stores nothing itself; the rows on its pages do. The compact mode
// has three information pages, then "Pick Your Style" with every mode in a list.
class WelcomeOnboarding : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool compact READ compact WRITE setCompact NOTIFY pagesChanged)
    Q_PROPERTY(OnboardingPageModel *pages READ pages NOTIFY pagesChanged)
    Q_PROPERTY(int pageCount READ pageCount NOTIFY pagesChanged)
    Q_PROPERTY(int page READ page WRITE setPage NOTIFY pageChanged)
    Q_PROPERTY(bool onLastPage READ onLastPage NOTIFY pageChanged)
    Q_PROPERTY(QString buttonLabel READ buttonLabel NOTIFY pageChanged)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY pageChanged)

public:
    explicit WelcomeOnboarding(QObject *parent = nullptr);

    static QList<OnboardingPage> defaultPages();
    static QList<OnboardingPage> compactPages();

    bool compact() const { return m_compact; }
    // Replaces the pages and starts again on the first.
    void setCompact(bool compact);

    OnboardingPageModel *pages() const { return m_pages; }
    int pageCount() const { return int(m_pages->pages().size()); }
    int page() const { return m_page; }
    void setPage(int page);
    bool onLastPage() const { return m_page >= pageCount() - 1; }
    QString buttonLabel() const;

    // The button: the next page, or finished() on the last page (the page stays).
    Q_INVOKABLE void advance();
    bool canGoBack() const { return m_page > 0; }
    // "Back": the page before; nothing on the first.
    Q_INVOKABLE void goBack();
    // A key no control of the page took, outside a text field: Return, Enter, Space and Right go on as the
    // button does, Left goes back; Page Down/Up and Alt+Right/Left move one page and never finish. True when
    // the key was one of those.
    Q_INVOKABLE bool handleKey(int key, int modifiers = Qt::NoModifier);
    // A key a text field left: only Return and Enter (go on as the button does, so the last field finishes)
    // and the page keys of handleKey. Space, the arrows and letters stay the field's, whatever its cursor.
    Q_INVOKABLE bool handleFieldKey(int key, int modifiers = Qt::NoModifier);

signals:
    void pagesChanged();
    void pageChanged();
    void finished();

private:
    bool movePage(int key, int modifiers);

    OnboardingPageModel *m_pages;
    int m_page = 0;
    bool m_compact = false;
};
