/*
 * Supplies the fixed theme, font and swatch tables and stores the options of one page. The setters
 * all pass through assign(), which drops equal values and otherwise emits the option's own signal
 * followed by the general changed(). applyTheme() and toggleOption() work through those setters,
 * so listeners hear of their changes in the same way. The tables are static, built on first use
 * and returned by reference.
 */
#include "WebBuilderOptions.h"

#include <QMetaProperty>
#include <QVariant>

// The accent and text colour are those of the default theme, Midnight, and the background is close
// to its own: 0.07 of 255 is about 18, the red value in the table. Changing Midnight in the table
// does not change these defaults.
WebBuilderOptions::WebBuilderOptions(QObject *parent)
    : QObject(parent), m_accent(standardColor(QStringLiteral("blue"))),
      m_background(QColor::fromRgbF(0.07f, 0.08f, 0.12f)), m_textColor(standardColor(QStringLiteral("white")))
{
}

QColor WebBuilderOptions::standardColor(const QString &name)
{
    // The system palette the page's accents are picked from.
    static const QHash<QString, QColor> colors{
        {QStringLiteral("white"), QColor(255, 255, 255)}, {QStringLiteral("blue"), QColor(0, 122, 255)},
        {QStringLiteral("purple"), QColor(175, 82, 222)}, {QStringLiteral("pink"), QColor(255, 45, 85)},
        {QStringLiteral("red"), QColor(255, 59, 48)},     {QStringLiteral("orange"), QColor(255, 149, 0)},
        {QStringLiteral("yellow"), QColor(255, 204, 0)},  {QStringLiteral("green"), QColor(52, 199, 89)},
        {QStringLiteral("teal"), QColor(48, 176, 199)},
    };
    // Names are lower case and matched exactly; an unknown one gives an invalid QColor.
    return colors.value(name);
}

const QHash<QString, WebBuilderOptions::Theme> &WebBuilderOptions::themes()
{
    // The lambda runs once, on the first call. The table lives until the program ends, so
    // references and iterators into it stay usable.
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

const QStringList &WebBuilderOptions::presetNames()
{
    // QHash keeps no defined order, so the display order lives here. A new theme needs an entry in
    // both places: if it is only in themes(), applyTheme() accepts it but the preset list does not
    // offer it.
    static const QStringList names{
        QStringLiteral("Midnight"), QStringLiteral("Light"), QStringLiteral("Forest"),  QStringLiteral("Sunset"),
        QStringLiteral("Ocean"),    QStringLiteral("Rose"),  QStringLiteral("Lavender"), QStringLiteral("Mint"),
        QStringLiteral("Coffee"),   QStringLiteral("Neon"),  QStringLiteral("Slate"),   QStringLiteral("Candy"),
        QStringLiteral("Sand"),     QStringLiteral("Dracula"), QStringLiteral("Cherry"), QStringLiteral("Paper"),
    };
    return names;
}

const QStringList &WebBuilderOptions::fontNames()
{
    // These strings are also the stored values, compared exactly to mark the current font;
    // "System" is the default and must keep its spelling in both places.
    static const QStringList names{QStringLiteral("System"), QStringLiteral("Serif"), QStringLiteral("Rounded"),
                                   QStringLiteral("Mono")};
    return names;
}

const QList<QColor> &WebBuilderOptions::swatches()
{
    static const QList<QColor> colors = [] {
        QList<QColor> list;
        // Each name must be a key of standardColor(), or an invalid colour would enter the list.
        // White is a standard colour but not offered as a swatch.
        for (const char *name : {"blue", "purple", "pink", "red", "orange", "yellow", "green", "teal"})
            list.append(standardColor(QLatin1String(name)));
        return list;
    }();
    return colors;
}

void WebBuilderOptions::applyTheme(const QString &name)
{
    // The name is set even when it is unknown. Each setter that changes something emits changed()
    // by itself, so going from the defaults to "Forest" sends it four times, and a listener called
    // after the first sees the new name with the old colours.
    setTheme(name);
    const auto it = themes().constFind(name);
    // Both iterators come from the same static table, so they can be compared.
    if (it == themes().constEnd())
        return;
    setBackground(it->bg);
    setTextColor(it->text);
    setAccent(it->accent);
}

bool WebBuilderOptions::toggleOption(const QString &name)
{
    const QByteArray key = name.toLatin1();
    const int index = metaObject()->indexOfProperty(key.constData());
    // Without this check setProperty() would create a dynamic property for an unknown name, or try
    // to convert a bool into an option of another type. "timerSeconds" is an int and "font" a
    // string, so both give false.
    if (index < 0 || metaObject()->property(index).metaType().id() != QMetaType::Bool)
        return false;
    // Writing through the property system runs the real setter. With showProgress true,
    // toggleOption("showProgress") calls setShowProgress(false), which emits showProgressChanged()
    // and then changed().
    return setProperty(key.constData(), !property(key.constData()).toBool());
}

// Being a template defined in this source file, it can be used by the setters here but not from
// other source files.
template <typename T>
void WebBuilderOptions::assign(T &field, const T &value, void (WebBuilderOptions::*signal)())
{
    // Setting the value already held emits nothing, which also ends loops between two-way
    // bindings.
    if (field == value)
        return;
    // Stored before the signals, so a listener that reads the option back gets the new value.
    field = value;
    emit(this->*signal)();
    emit changed();
}

void WebBuilderOptions::setPageTitle(const QString &value) { assign(m_pageTitle, value, &WebBuilderOptions::pageTitleChanged); }
void WebBuilderOptions::setEmoji(const QString &value) { assign(m_emoji, value, &WebBuilderOptions::emojiChanged); }
// Changes the name only; applyTheme() is what brings the theme's colours along.
void WebBuilderOptions::setTheme(const QString &value) { assign(m_theme, value, &WebBuilderOptions::themeChanged); }
// Leaves the theme name alone, so a theme with another accent still counts as that theme.
void WebBuilderOptions::setAccent(const QColor &value) { assign(m_accent, value, &WebBuilderOptions::accentChanged); }
void WebBuilderOptions::setBackground(const QColor &value) { assign(m_background, value, &WebBuilderOptions::backgroundChanged); }
void WebBuilderOptions::setTextColor(const QColor &value) { assign(m_textColor, value, &WebBuilderOptions::textColorChanged); }
void WebBuilderOptions::setFont(const QString &value) { assign(m_font, value, &WebBuilderOptions::fontChanged); }
// Stored as given, without clamping, and compared exactly.
void WebBuilderOptions::setCornerRadius(double value) { assign(m_cornerRadius, value, &WebBuilderOptions::cornerRadiusChanged); }
void WebBuilderOptions::setGradient(bool value) { assign(m_gradient, value, &WebBuilderOptions::gradientChanged); }
void WebBuilderOptions::setShuffleQuestions(bool value)
{
    assign(m_shuffleQuestions, value, &WebBuilderOptions::shuffleQuestionsChanged);
}
void WebBuilderOptions::setShowExplanations(bool value)
{
    assign(m_showExplanations, value, &WebBuilderOptions::showExplanationsChanged);
}
void WebBuilderOptions::setShowProgress(bool value) { assign(m_showProgress, value, &WebBuilderOptions::showProgressChanged); }
// Any int is accepted here; 0 is the default, which the timer choices label "Off".
void WebBuilderOptions::setTimerSeconds(int value) { assign(m_timerSeconds, value, &WebBuilderOptions::timerSecondsChanged); }
void WebBuilderOptions::setTeacherMode(bool value) { assign(m_teacherMode, value, &WebBuilderOptions::teacherModeChanged); }
void WebBuilderOptions::setCaseSensitive(bool value) { assign(m_caseSensitive, value, &WebBuilderOptions::caseSensitiveChanged); }
void WebBuilderOptions::setFooter(const QString &value) { assign(m_footer, value, &WebBuilderOptions::footerChanged); }

#include "moc_WebBuilderOptions.cpp"
