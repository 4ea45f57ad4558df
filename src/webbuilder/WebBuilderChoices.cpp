/*
 * Builds six choice models from the fixed tables and literals, and gives each a test that compares
 * a row with the current options. Whenever the options report a change, all six are re-tested, and
 * each model announces just the rows whose mark moved. Data flows one way: nothing here writes to
 * the options.
 */
#include "WebBuilderChoices.h"

#include "WebBuilderOptions.h"
#include "WebPage.h"

// The tests keep a raw pointer to opts, so the options must outlive every refresh of these models.
WebBuilderChoices::WebBuilderChoices(const WebBuilderOptions &opts, QObject *parent)
    : QObject(parent), m_presets(new WebBuilderChoiceModel(this)), m_swatches(new WebBuilderChoiceModel(this)),
      m_fonts(new WebBuilderChoiceModel(this)), m_corners(new WebBuilderChoiceModel(this)),
      m_playOptions(new WebBuilderChoiceModel(this)), m_timers(new WebBuilderChoiceModel(this))
{
    connect(&opts, &WebBuilderOptions::changed, this, &WebBuilderChoices::refreshSelections);

    QList<WebBuilderChoiceModel::Choice> presets;
    for (const QString &name : WebBuilderOptions::presetNames()) {
        // value() would give invalid colours for a name that is not in the table, so each preset
        // name needs an entry in themes().
        const WebBuilderOptions::Theme theme = WebBuilderOptions::themes().value(name);
        presets.append({name, name, QString(), theme.bg, theme.text, theme.accent});
    }
    m_presets->setChoices(presets);
    // Goes by the theme name alone: changing a colour afterwards leaves the preset marked.
    m_presets->setSelectedTest([o = &opts](const auto &c) { return o->theme() == c.label; });

    QList<WebBuilderChoiceModel::Choice> swatches;
    for (const QColor &color : WebBuilderOptions::swatches())
        swatches.append({WebPage::hexString(color), color, QString(), color, {}, {}});
    m_swatches->setChoices(swatches);
    // Compares the colours' text forms rather than the QColor objects. An accent that matches none
    // of the swatches leaves the whole row unmarked.
    m_swatches->setSelectedTest(
        [o = &opts](const auto &c) { return WebPage::hexString(o->accent()) == WebPage::hexString(c.color); });

    QList<WebBuilderChoiceModel::Choice> fonts;
    for (const QString &name : WebBuilderOptions::fontNames())
        fonts.append({QStringLiteral("Aa ") + name, name, QString(), {}, {}, {}});
    m_fonts->setChoices(fonts);
    m_fonts->setSelectedTest([o = &opts](const auto &c) { return o->font() == c.value.toString(); });

    QList<WebBuilderChoiceModel::Choice> corners;
    for (double radius : {0.0, 8.0, 16.0, 24.0, 30.0})
        corners.append({QStringLiteral("Corners %1").arg(radius), radius, QString(), {}, {}, {}});
    m_corners->setChoices(corners);
    // Exact comparison works because these radii are whole numbers. The default 16 marks the third
    // entry; 12.5 would mark none.
    m_corners->setSelectedTest([o = &opts](const auto &c) { return o->cornerRadius() == c.value.toDouble(); });

    // Each value is the name of a Boolean property of WebBuilderOptions, the form toggleOption()
    // takes. Renaming a property means changing it here too.
    m_playOptions->setChoices({
        {QStringLiteral("Shuffle"), QStringLiteral("shuffleQuestions"), QStringLiteral("shuffle"), {}, {}, {}},
        {QStringLiteral("Explanations"), QStringLiteral("showExplanations"), QStringLiteral("text.bubble"), {}, {}, {}},
        {tr("Progress bar"), QStringLiteral("showProgress"), QStringLiteral("chart.bar"), {}, {}, {}},
        {tr("Show answers"), QStringLiteral("teacherMode"), QStringLiteral("eye"), {}, {}, {}},
        {tr("Case sensitive"), QStringLiteral("caseSensitive"), QStringLiteral("textformat"), {}, {}, {}},
    });
    m_playOptions->setSelectedTest([o = &opts](const auto &c) {
        // Looks the option up by name at run time. A name that is not a property yields an invalid
        // QVariant, which reads as false. Several rows can be marked at once here.
        return o->property(c.value.toString().toLatin1().constData()).toBool();
    });

    QList<WebBuilderChoiceModel::Choice> timers;
    for (int seconds : {0, 10, 20, 30, 60})
        timers.append({seconds == 0 ? QStringLiteral("Off") : QStringLiteral("%1s").arg(seconds), seconds, QString(),
                       {}, {}, {}});
    m_timers->setChoices(timers);
    m_timers->setSelectedTest([o = &opts](const auto &c) { return o->timerSeconds() == c.value.toInt(); });
}

void WebBuilderChoices::refreshSelections()
{
    for (WebBuilderChoiceModel *model : {m_presets, m_swatches, m_fonts, m_corners, m_playOptions, m_timers})
        model->refresh();
}

#include "moc_WebBuilderChoices.cpp"
