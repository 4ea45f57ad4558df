/*
 * Keeps the look and behaviour settings of a built quiz page as observable values, together with
 * the fixed tables of colours, themes and fonts they are chosen from. The setters all go through
 * assign(), which ignores an unchanged value and otherwise emits the value's own signal and then
 * the general one. Applying a theme uses the same setters, so listeners may see up to four
 * separate changes. The tables are built on first use and then kept.
 */
#include "WBOptions.h"

#include <QMetaProperty>
#include <QVariant>

// The background comes to 18, 20, 31 in 8-bit terms, the same as Midnight's. QColor keeps 16 bits
// per channel, though, so the two do not compare equal, and applying Midnight to a new object
// still announces a background change.
WBOptions::WBOptions(QObject *parent)
    : QObject(parent), m_accent(standardColor(QStringLiteral("blue"))),
      m_background(QColor::fromRgbF(0.07f, 0.08f, 0.12f)), m_textColor(standardColor(QStringLiteral("white")))
{
}

QColor WBOptions::standardColor(const QString &name)
{
    // The system palette the page's accents are picked from.
    static const QHash<QString, QColor> colors{
        {QStringLiteral("white"), QColor(255, 255, 255)}, {QStringLiteral("blue"), QColor(0, 122, 255)},
        {QStringLiteral("purple"), QColor(175, 82, 222)}, {QStringLiteral("pink"), QColor(255, 45, 85)},
        {QStringLiteral("red"), QColor(255, 59, 48)},     {QStringLiteral("orange"), QColor(255, 149, 0)},
        {QStringLiteral("yellow"), QColor(255, 204, 0)},  {QStringLiteral("green"), QColor(52, 199, 89)},
        {QStringLiteral("teal"), QColor(48, 176, 199)},
    };
    // An unknown name gives an invalid QColor and no error, so a misspelt name in the tables below
    // would go unnoticed until the colour is used.
    return colors.value(name);
}

const QHash<QString, WBOptions::Theme> &WBOptions::themes()
{
    // Each entry lists background, text and accent in that order.
    static const QHash<QString, Theme> table = [] {
        const auto s = [](const char *name) { return standardColor(QLatin1String(name)); };
        return QHash<QString, Theme>{
            {QStringLiteral("Midnight"), {QColor(18, 20, 31), s("white"), s("blue")}},
            {QStringLiteral("Light"), {QColor(247, 247, 250), QColor(26, 26, 31), s("purple")}},
            {QStringLiteral("Forest"), {QColor(15, 36, 26), QColor(230, 255, 235), s("green")}},
            {QStringLiteral("Sunset"), {QColor(41, 18, 26), QColor(255, 237, 230), s("orange")}},
            {QStringLiteral("Ocean"), {QColor(10, 31, 51), QColor(230, 247, 255), s("teal")}},
            {QStringLiteral("Rose"), {QColor(255, 240, 245), QColor(74, 26, 46), QColor(233, 64, 120)}},
            {QStringLiteral("Lavender"), {QColor(243, 238, 255), QColor(40, 28, 74), QColor(124, 92, 230)}},
            {QStringLiteral("Mint"), {QColor(233, 250, 243), QColor(16, 58, 44), QColor(20, 184, 133)}},
            {QStringLiteral("Coffee"), {QColor(43, 30, 22), QColor(245, 232, 220), QColor(201, 138, 76)}},
            {QStringLiteral("Neon"), {QColor(8, 8, 16), QColor(230, 255, 250), QColor(0, 255, 200)}},
            {QStringLiteral("Slate"), {QColor(30, 41, 59), QColor(226, 232, 240), QColor(56, 189, 248)}},
            {QStringLiteral("Candy"), {QColor(255, 245, 252), QColor(70, 30, 70), QColor(255, 105, 180)}},
            {QStringLiteral("Sand"), {QColor(250, 243, 228), QColor(68, 52, 34), QColor(214, 140, 45)}},
            {QStringLiteral("Dracula"), {QColor(40, 42, 54), QColor(248, 248, 242), QColor(189, 147, 249)}},
            {QStringLiteral("Cherry"), {QColor(30, 8, 12), QColor(255, 232, 235), QColor(225, 29, 72)}},
            {QStringLiteral("Paper"), {QColor(255, 255, 255), QColor(17, 17, 17), QColor(17, 17, 17)}},
        };
    }();
    return table;
}

const QStringList &WBOptions::presetNames()
{
    // A list of its own because QHash keeps no usable order. A preset has to be in both places: a
    // name found only here could be chosen but would bring no colours.
    static const QStringList names{
        QStringLiteral("Midnight"), QStringLiteral("Light"), QStringLiteral("Forest"),  QStringLiteral("Sunset"),
        QStringLiteral("Ocean"),    QStringLiteral("Rose"),  QStringLiteral("Lavender"), QStringLiteral("Mint"),
        QStringLiteral("Coffee"),   QStringLiteral("Neon"),  QStringLiteral("Slate"),   QStringLiteral("Candy"),
        QStringLiteral("Sand"),     QStringLiteral("Dracula"), QStringLiteral("Cherry"), QStringLiteral("Paper"),
    };
    return names;
}

const QStringList &WBOptions::fontNames()
{
    // Names for choosing from; setFont() does not check its value against them.
    static const QStringList names{QStringLiteral("System"), QStringLiteral("Serif"), QStringLiteral("Rounded"),
                                   QStringLiteral("Mono")};
    return names;
}

const QList<QColor> &WBOptions::swatches()
{
    // Taken by name from the standard colours, white left out, so a swatch compares equal to the
    // accent of a theme using the same name, as blue does for Midnight.
    static const QList<QColor> colors = [] {
        QList<QColor> list;
        for (const char *name : {"blue", "purple", "pink", "red", "orange", "yellow", "green", "teal"})
            list.append(standardColor(QLatin1String(name)));
        return list;
    }();
    return colors;
}

void WBOptions::applyTheme(const QString &name)
{
    // The name is stored before the lookup, so an unknown one is kept as the theme while the
    // colours stay as they are. Listeners to the theme's signal still read the old colours, as
    // these are set afterwards.
    setTheme(name);
    const auto it = themes().constFind(name);
    if (it == themes().constEnd())
        return;
    setBackground(it->bg);
    setTextColor(it->text);
    setAccent(it->accent);
}

// Flips a yes/no setting given by its property name. True means that the flip was made, not that
// the setting is now on.
bool WBOptions::toggleOption(const QString &name)
{
    // Characters outside Latin-1 turn into question marks, which match no property name.
    const QByteArray key = name.toLatin1();
    const int index = metaObject()->indexOfProperty(key.constData());
    // Without this check setProperty() would attach a dynamic property to the object for an
    // unknown name.
    if (index < 0 || metaObject()->property(index).metaType().id() != QMetaType::Bool)
        return false;
    // Writing through the property system calls the declared setter, so the change is announced as
    // if the setter had been called directly.
    return setProperty(key.constData(), !property(key.constData()).toBool());
}

// The field is stored before either signal goes out, so slots read the new value. Field and value
// must have the same type, since T is deduced from both.
template <typename T>
void WBOptions::assign(T &field, const T &value, void (WBOptions::*signal)())
{
    if (field == value)
        return;
    field = value;
    emit(this->*signal)();
    emit changed();
}

// These setters store values as given, without checking ranges or names.
void WBOptions::setPageTitle(const QString &value) { assign(m_pageTitle, value, &WBOptions::pageTitleChanged); }
void WBOptions::setEmoji(const QString &value) { assign(m_emoji, value, &WBOptions::emojiChanged); }
void WBOptions::setTheme(const QString &value) { assign(m_theme, value, &WBOptions::themeChanged); }
void WBOptions::setAccent(const QColor &value) { assign(m_accent, value, &WBOptions::accentChanged); }
void WBOptions::setBackground(const QColor &value) { assign(m_background, value, &WBOptions::backgroundChanged); }
void WBOptions::setTextColor(const QColor &value) { assign(m_textColor, value, &WBOptions::textColorChanged); }
void WBOptions::setFont(const QString &value) { assign(m_font, value, &WBOptions::fontChanged); }
// Compared exactly, so even a tiny difference in the radius counts as a change.
void WBOptions::setCornerRadius(double value) { assign(m_cornerRadius, value, &WBOptions::cornerRadiusChanged); }
void WBOptions::setGradient(bool value) { assign(m_gradient, value, &WBOptions::gradientChanged); }
void WBOptions::setShuffleQuestions(bool value)
{
    assign(m_shuffleQuestions, value, &WBOptions::shuffleQuestionsChanged);
}
void WBOptions::setShowExplanations(bool value)
{
    assign(m_showExplanations, value, &WBOptions::showExplanationsChanged);
}
void WBOptions::setShowProgress(bool value) { assign(m_showProgress, value, &WBOptions::showProgressChanged); }
void WBOptions::setTimerSeconds(int value) { assign(m_timerSeconds, value, &WBOptions::timerSecondsChanged); }
void WBOptions::setTeacherMode(bool value) { assign(m_teacherMode, value, &WBOptions::teacherModeChanged); }
void WBOptions::setCaseSensitive(bool value) { assign(m_caseSensitive, value, &WBOptions::caseSensitiveChanged); }
void WBOptions::setFooter(const QString &value) { assign(m_footer, value, &WBOptions::footerChanged); }

#include "moc_WBOptions.cpp"
