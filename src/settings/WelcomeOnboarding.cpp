/*
 * Drives the welcome pager: it builds a list of pages, each with its own list of items, and tracks
 * which page is showing. WelcomeOnboarding owns one OnboardingPageModel, which in turn owns an
 * OnboardingItemModel per page and hands it out through ItemsRole. Buttons and keys move through
 * advance(), goBack() and setPage(), and setPage() keeps the index within the list. Switching
 * between the default and compact sets replaces the whole page model and starts again at the first
 * page. Moving past the end with advance() emits finished().
 */
#include "WelcomeOnboarding.h"

#include "SettingsKeys.h"

QString OnboardingItem::kindName() const
{
    switch (kind) {
    case Toggle: return QStringLiteral("toggle");
    case Info: return QStringLiteral("info");
    case ModePicker: return QStringLiteral("modePicker");
    case TextField: return QStringLiteral("textField");
    case ModePreview: return QStringLiteral("modePreview");
    case StyleList: return QStringLiteral("styleList");
    }
    return {};
}

// Built from the kind plus the field that tells items of that kind apart: a toggle for keys "a"
// and "b" gets "toggle-a-b". The last two kinds have a fixed id, so a page with two of either
// would hold duplicate ids.
QString OnboardingItem::id() const
{
    switch (kind) {
    case Toggle: return QStringLiteral("toggle-") + keys.join(u'-');
    case Info: return QStringLiteral("info-") + text;
    case ModePicker: return QStringLiteral("modePicker-") + title;
    case TextField: return QStringLiteral("text-") + key;
    case ModePreview: return QStringLiteral("modePreview");
    case StyleList: return QStringLiteral("styleList");
    }
    return {};
}

OnboardingItemModel::OnboardingItemModel(const QList<OnboardingItem> &items, QObject *parent)
    : QAbstractListModel(parent), m_items(items)
{
}

int OnboardingItemModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: rows have no children, so a valid parent reports zero.
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant OnboardingItemModel::data(const QModelIndex &index, int role) const
{
    // Turns away invalid, out-of-range and foreign indexes, so at() gets an existing row.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const OnboardingItem &item = m_items.at(index.row());
    switch (role) {
    case KindRole: return item.kindName();
    case IdRole: return item.id();
    case KeysRole: return item.keys;
    case KeyRole: return item.key;
    case TitleRole: return item.title;
    case SubtitleRole: return item.subtitle;
    case IconRole: return item.icon;
    case TextRole: return item.text;
    case PlaceholderRole: return item.placeholder;
    case DefaultValueRole: return item.defaultValue;
    }
    return {};
}

QHash<int, QByteArray> OnboardingItemModel::roleNames() const
{
    // The id role is named "itemId" because "id" is reserved in QML.
    return {{KindRole, "kind"},   {IdRole, "itemId"},     {KeysRole, "keys"}, {KeyRole, "key"},
            {TitleRole, "title"}, {SubtitleRole, "subtitle"}, {IconRole, "icon"}, {TextRole, "text"},
            {PlaceholderRole, "placeholder"}, {DefaultValueRole, "defaultValue"}};
}

OnboardingPageModel::OnboardingPageModel(const QList<OnboardingPage> &pages, QObject *parent)
    : QAbstractListModel(parent), m_pages(pages)
{
    // Builds m_items parallel to m_pages: row n of one belongs to row n of the other, which data()
    // relies on. The page model is the parent, so the item models are deleted with it.
    for (const OnboardingPage &page : m_pages)
        m_items.append(new OnboardingItemModel(page.items, this));
}

int OnboardingPageModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_pages.size());
}

QVariant OnboardingPageModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const OnboardingPage &page = m_pages.at(index.row());
    switch (role) {
    case IconRole: return page.icon;
    case TitleRole: return page.title;
    case MessageRole: return page.message;
    case ItemsRole: return QVariant::fromValue<QObject *>(m_items.at(index.row()));
    case ItemCountRole: return int(page.items.size());
    }
    return {};
}

QHash<int, QByteArray> OnboardingPageModel::roleNames() const
{
    return {{IconRole, "icon"}, {TitleRole, "title"}, {MessageRole, "message"}, {ItemsRole, "items"},
            {ItemCountRole, "itemCount"}};
}

WelcomeOnboarding::WelcomeOnboarding(QObject *parent)
    : QObject(parent), m_pages(new OnboardingPageModel(defaultPages(), this))
{
}

QList<OnboardingPage> WelcomeOnboarding::defaultPages()
{
    // Each item sets only the fields its kind uses; the others keep their defaults.
    OnboardingItem picker;
    picker.kind = OnboardingItem::ModePicker;
    picker.title = tr("Choose how Lumoret looks and feels");
    OnboardingItem preview;
    preview.kind = OnboardingItem::ModePreview;

    OnboardingItem name;
    name.kind = OnboardingItem::TextField;
    name.key = QString::fromLatin1(SettingsKeys::ShareDisplayName);
    name.title = tr("What's your name?");
    name.placeholder = tr("Name");
    name.icon = QStringLiteral("person.fill");
    OnboardingItem anki;
    anki.kind = OnboardingItem::Toggle;
    // One switch for two preferences, so both keys get the same value when it is moved.
    anki.keys = {QString::fromLatin1(SettingsKeys::StudyFlashcards), QString::fromLatin1(SettingsKeys::Apkg)};
    anki.title = tr("Have you used Anki?");
    anki.subtitle = tr("Turns on Flashcards and APKG support.");
    anki.icon = QStringLiteral("lanyardcard.fill");
    anki.defaultValue = false;

    // Pages are filled by position: icon, title, message, items. Empty braces mean a page of text
    // only.
    return {{QStringLiteral("sparkles"), tr("Welcome to Lumoret"),
             tr("Thanks for using Lumoret. Let's walk through how to use the app."), {}},
            {QStringLiteral("doc.plaintext"), tr("How to use the app"),
             tr("When you start a quiz or enter Study Mode, a pop-up will appear with your quiz material. Once you "
                "finish the quiz, or click \"Done\", the pop-up will disappear."),
             {}},
            {QStringLiteral("square.grid.2x2.fill"), tr("Pick your app style"), QString(), {picker, preview}},
            {QStringLiteral("person.fill"), tr("Personalization"), QString(), {name, anki}}};
}

QList<OnboardingPage> WelcomeOnboarding::compactPages()
{
    OnboardingItem styles;
    styles.kind = OnboardingItem::StyleList;
    return {{QStringLiteral("sparkles"), tr("Welcome to Lumoret"), tr("Turn your notes into quizzes and learn them for good."), {}},
            {QStringLiteral("folder"), tr("Your Library"),
             tr("Keep quizzes in folders and projects, and find any of them with search and tags."), {}},
            {QStringLiteral("hammer.fill"), tr("Make and Study"),
             tr("Write your own quizzes, then take them, study them as flashcards or share them."), {}},
            {QStringLiteral("switch.2"), tr("Pick Your Style"), tr("You can always change this later in Settings."),
             {styles}}};
}

void WelcomeOnboarding::setCompact(bool compact)
{
    if (m_compact == compact)
        return;
    m_compact = compact;
    OnboardingPageModel *old = m_pages;
    // The new model and the page reset are both in place before any signal goes out, so a handler
    // never sees the new pages with an old index. pageChanged() is sent even if the index was
    // already 0, as page 0 now has other content.
    m_pages = new OnboardingPageModel(compact ? compactPages() : defaultPages(), this);
    m_page = 0;
    emit pagesChanged();
    emit pageChanged();
    // Deleted later, from the event loop, because views may still hold the old model while the
    // signals are handled.
    old->deleteLater();
}

void WelcomeOnboarding::setPage(int page)
{
    // Clamps instead of refusing: with four pages, 4 becomes 3 and -1 becomes 0. This needs at
    // least one page, since qBound expects its lower limit not to exceed the upper.
    page = qBound(0, page, pageCount() - 1);
    if (m_page == page)
        return;
    m_page = page;
    emit pageChanged();
}

QString WelcomeOnboarding::buttonLabel() const
{
    return onLastPage() ? tr("Get Started") : tr("Next");
}

void WelcomeOnboarding::advance()
{
    if (onLastPage()) {
        emit finished();
        return;
    }
    setPage(m_page + 1);
}

void WelcomeOnboarding::goBack()
{
    setPage(m_page - 1);
}

// Handles the keys that work both inside and outside a text field. Paging forward uses setPage()
// and not advance(), so it stops at the last page without finishing. It returns true even when the
// page cannot move, so the key counts as used.
bool WelcomeOnboarding::movePage(int key, int modifiers)
{
    const bool alt = modifiers & Qt::AltModifier;
    if (key == Qt::Key_PageDown || (alt && key == Qt::Key_Right)) {
        setPage(m_page + 1);
        return true;
    }
    if (key == Qt::Key_PageUp || (alt && key == Qt::Key_Left)) {
        goBack();
        return true;
    }
    return false;
}

bool WelcomeOnboarding::handleKey(int key, int modifiers)
{
    if (modifiers & (Qt::ControlModifier | Qt::MetaModifier))
        return false;
    if (movePage(key, modifiers))
        return true;
    // Comes after movePage(), which has already taken Alt with Left or Right; other Alt
    // combinations are left to the caller.
    if (modifiers & Qt::AltModifier)
        return false;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    // Plain Right goes through advance(), so on the last page it emits finished(), whereas
    // Alt+Right stays there.
    case Qt::Key_Right:
        advance();
        return true;
    case Qt::Key_Left:
        goBack();
        return true;
    default:
        return false;
    }
}

bool WelcomeOnboarding::handleFieldKey(int key, int modifiers)
{
    if (modifiers & (Qt::ControlModifier | Qt::MetaModifier))
        return false;
    if (movePage(key, modifiers))
        return true;
    // Space and the plain arrows are reported as unhandled, since a text field needs them for
    // typing and moving the cursor. Only Return and Enter advance from here.
    if ((modifiers & Qt::AltModifier) || (key != Qt::Key_Return && key != Qt::Key_Enter))
        return false;
    advance();
    return true;
}

#include "moc_WelcomeOnboarding.cpp"
