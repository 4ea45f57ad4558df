/*
 * Downloads the usage and experiment report as JSON with a stored key and flattens it, together
 * with the error and loading state, into the one list the screen shows. load() reads the key,
 * sends the request and turns the answer into either a report or an error text. The setters for
 * report, error and loading state announce the change and then have rebuildRows() replace the list
 * with what ABReportRows::build() returns. m_running counts the requests under way, and
 * m_keyGeneration ties an answer to the key it was asked with. The key store may answer after
 * construction, so its signal can also turn hasKey on and start a load.
 */
#include "AnalyticsReportModel.h"
#include "MessageText.h"

#include "ReportKeyStore.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrlQuery>

#include <algorithm>

// ---- rows

QVariant ABReportRows::data(const QModelIndex &index, int role) const
{
    // A valid index never has a negative row, so only the upper end needs checking; an index kept
    // from a longer list gets an empty value.
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const Entry &e = m_entries.at(index.row());
    switch (role) {
    case KindRole:
        return int(e.kind);
    case Qt::DisplayRole:
    case LabelRole:
        return e.label;
    case ValueRole:
        return e.value;
    case FractionRole:
        return e.fraction;
    case GreyedRole:
        return e.greyed;
    case BadgeOnRole:
        return e.badgeOn;
    case MetricsRole:
        return e.metrics;
    case OutcomesRole:
        return e.outcomes;
    default:
        return {};
    }
}

QHash<int, QByteArray> ABReportRows::roleNames() const
{
    return {{KindRole, "kind"},       {LabelRole, "label"},     {ValueRole, "value"},
            {FractionRole, "fraction"}, {GreyedRole, "greyed"}, {BadgeOnRole, "badgeOn"},
            {MetricsRole, "metrics"}, {OutcomesRole, "outcomes"}};
}

void ABReportRows::setEntries(QList<Entry> entries)
{
    // The swap has to stay between the two reset calls: views drop their old indexes and ask for
    // the row count again, so they never mix old rows with new ones.
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
}

QString ABReportRows::capitalised(const QString &text)
{
    QString out = text;
    bool wordStart = true;
    for (QChar &c : out) {
        // A digit also uses up the word start, and any other character begins a new word:
        // "pre-school" gives "Pre-School", "4TH" gives "4th".
        if (c.isLetterOrNumber()) {
            c = wordStart ? c.toUpper() : c.toLower();
            wordStart = false;
        } else {
            wordStart = true;
        }
    }
    return out;
}

QString ABReportRows::shortDay(const QString &day)
{
    return day.size() <= 5 ? day : day.right(5);
}

QList<ABReportRows::Entry> ABReportRows::build(const std::optional<ABReport> &report, const QString &error,
                                               bool loading)
{
    QList<Entry> rows;
    auto header = [&rows](const QString &text) { rows.append({Header, text, {}, 0, false, false, {}, {}}); };
    auto stat = [&rows](const QString &label, qint64 value) {
        rows.append({Stat, label, QString::number(value), 0, false, false, {}, {}});
    };
    // The error comes first and does not replace the report: after a failed reload the earlier
    // figures stay listed below it.
    if (!error.isEmpty())
        rows.append({ErrorRow, error, {}, 0, false, false, {}, {}});
    // Only a first load gets this row; with a report present the rows stay as they are while the
    // new one is fetched.
    if (loading && !report)
        rows.append({LoadingRow, tr("Loading\u2026"), {}, 0, false, false, {}, {}});
    if (!report)
        return rows;

    header(tr("Overview"));
    stat(tr("Installs"), report->totals.users);
    stat(tr("Events"), report->totals.events);

    if (!report->usersByMode.isEmpty()) {
        header(tr("Installs by library mode"));
        for (const ABReport::ModeCount &m : report->usersByMode)
            stat(capitalised(m.id()), m.users);
    }

    if (!report->dau.isEmpty()) {
        header(tr("Active installs per day"));
        // Starting at 1 keeps the division below defined when every day has 0 users. With days of
        // 4 and 10 users the peak is 10 and the bars are 0.4 and 1.0.
        qint64 peak = 1;
        for (const ABReport::Day &d : report->dau)
            peak = std::max(peak, d.users);
        for (const ABReport::Day &d : report->dau)
            rows.append({Day, shortDay(d.day), QString::number(d.users), double(d.users) / double(peak), false,
                         false, {}, {}});
    }

    const QString dot = QStringLiteral(" \u00B7 ");
    for (const ABReport::Experiment &x : report->experiments) {
        header(x.name);
        if (x.rows.isEmpty())
            rows.append({NoData, tr("No data yet"), {}, 0, false, false, {}, {}});
        for (const ABReport::Row &r : x.rows) {
            // The limit is exclusive: 99 users are greyed, 100 are not.
            Entry e{Variant, r.variant, MessageText::counted(r.users, tr("1 user"), tr("%1 users")), 0, r.users < 100,
                    r.variant == QLatin1String("ON"), {}, {}};
            e.metrics = tr("Sessions/user %1").arg(ABReport::formatDecimal(r.sessionsPerUser, 2)) + dot
                        + tr("Days/user %1").arg(ABReport::formatDecimal(r.activeDaysPerUser, 2)) + dot
                        + tr("Quizzes/user %1").arg(ABReport::formatDecimal(r.quizzesPerUser, 2));
            e.outcomes = tr("Complete %1").arg(ABReport::formatPercent(r.completionRate)) + dot
                         + tr("Abandon %1").arg(ABReport::formatPercent(r.abandonRate)) + dot
                         + tr("Score %1").arg(ABReport::formatDecimal(r.avgScore, 1)) + dot
                         + tr("Stint %1s").arg(ABReport::formatDecimal(r.avgStintSec, 0));
            rows.append(e);
        }
        rows.append({LiftLine,
                     tr("Lift ON vs OFF: sessions %1").arg(ABReport::formatLift(x.lift.sessions)) + dot
                         + tr("days %1").arg(ABReport::formatLift(x.lift.days)) + dot
                         + tr("quizzes %1. Greyed = under 100 users.").arg(ABReport::formatLift(x.lift.quizzes)),
                     {}, 0, false, false, {}, {}});
    }

    header(tr("Top events (7 days)"));
    for (const ABReport::EventCount &c : report->topEvents7d)
        stat(c.name, c.n);
    return rows;
}

// ---- model

AnalyticsReportModel::AnalyticsReportModel(QObject *parent)
    : AnalyticsReportModel(ABConfig::current(), ReportKeyStore::shared(), parent)
{
}

// The service settings are copied here, while the key store is held by reference and must outlive
// the model.
AnalyticsReportModel::AnalyticsReportModel(ABConfig service, ReportKeyStore &keys, QObject *parent)
    : QObject(parent), m_service(std::move(service)), m_keys(keys)
{
    m_hasKey = readKey().has_value();
    // The keyring answered late (its prompt was open): a key it holds is there after all, and a key it
    // refused is kept for this session only.
    m_keyKept = keyKeptAcrossLaunches();
    connect(&m_keys, &ReportKeyStore::changed, this, [this] {
        keyStorageMayHaveChanged();
        // Asks the store again only while no key is known, so later answers do not start another
        // download over a key already in use.
        if (!m_hasKey && readKey()) {
            setHasKey(true);
            if (m_shown)
                load();
        }
    });
    connect(&m_keys, &ReportKeyStore::removeRefused, this, &AnalyticsReportModel::setKeyError);
}

std::optional<QString> AnalyticsReportModel::readKey()
{
    // A failed read and an empty store both come back as no key; only the failure leaves a text in
    // keyError.
    const Result<std::optional<QString>> key = m_keys.read();
    if (!key) {
        setKeyError(key.error());
        return std::nullopt;
    }
    return *key;
}

AnalyticsReportModel::~AnalyticsReportModel() = default;

bool AnalyticsReportModel::keyKeptAcrossLaunches() const
{
    return m_keys.keepsAcrossLaunches();
}

void AnalyticsReportModel::shown()
{
    m_shown = true;
    if (m_hasKey)
        load();
}

void AnalyticsReportModel::load()
{
    // Read from the store for each download rather than kept in the model, so a key saved since
    // the last load is the one sent.
    const std::optional<QString> key = readKey();
    if (!key) {
        setHasKey(false);
        return;
    }
    if (!configured()) {
        setError(tr("The analytics service is not configured."));
        return;
    }
    // Counted before the request starts. With two loads overlapping, the first answer brings the
    // count from 2 to 1 and loading stays on; the second brings it to 0 and ends it.
    ++m_running;
    setLoading(true);
    setError(QString());

    QUrl url = m_service.endpoint(QStringLiteral("report"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("format"), QStringLiteral("json"));
    url.setQuery(query);
    QNetworkRequest request(url);
    request.setTransferTimeout(30000);
    request.setRawHeader("Authorization", "Bearer " + key->toUtf8());
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    QNetworkReply *reply = m_network->get(request);
    // The generation is copied at sending time, so forgetKey() can outdate a request already on
    // its way. With the model as context object, the handler no longer runs once the model is
    // gone.
    connect(reply, &QNetworkReply::finished, this, [this, reply, generation = m_keyGeneration] {
        // The reply is still emitting its signal here, so it can only be deleted after control
        // returns to the event loop.
        reply->deleteLater();
        if (generation != m_keyGeneration) {
            // The key was forgotten meanwhile: its answer is nobody's any more.
            if (--m_running == 0)
                setLoading(false);
            emit loadFinished();
            return;
        }
        // The status is looked at before the reply's own error, because Qt reports an error for
        // 4xx and 5xx answers too and the texts for 401 and other codes would never be reached. No
        // status at all means no HTTP answer arrived, as after a timeout.
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid()) {
            setError(reply->error() != QNetworkReply::NoError ? reply->errorString()
                                                              : tr("The server's response could not be read."));
        } else if (status.toInt() == 401) {
            setError(tr("Wrong report key."));
        } else if (status.toInt() != 200) {
            setError(tr("Server returned %1.").arg(status.toInt()));
        } else if (reply->error() != QNetworkReply::NoError) {
            // The status was 200 but the transfer broke off afterwards, so the body may be
            // incomplete and is not decoded.
            setError(reply->errorString());
        } else {
            auto decoded = ABReport::decode(reply->readAll());
            if (decoded.ok())
                setReport(std::move(decoded.value()));
            else
                setError(decoded.error());
        }
        if (--m_running == 0)
            setLoading(false);
        emit loadFinished();
    });
}

void AnalyticsReportModel::saveKey(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return;
    // The store gets the key before hasKey is announced, so a listener that calls load() at once
    // finds it there.
    m_keys.save(trimmed);
    setKeyError(QString());
    setHasKey(true);
    keyStorageMayHaveChanged();
}

void AnalyticsReportModel::forgetKey()
{
    // Raised first, so requests still under way count as outdated; they are not aborted, and
    // loading stays on until they end.
    ++m_keyGeneration;
    const Result<void> removed = m_keys.remove();
    setKeyError(removed ? QString() : removed.error());
    keyStorageMayHaveChanged();
    // The model lets go of key, report and error even when the store refused the removal; the
    // refusal remains visible in keyError.
    setHasKey(false);
    setReport(std::nullopt);
    setError(QString());
}

void AnalyticsReportModel::keyStorageMayHaveChanged()
{
    if (keyKeptAcrossLaunches() == m_keyKept)
        return;
    // Past the check above the two values differ, so flipping the stored one makes it equal to the
    // store's answer.
    m_keyKept = !m_keyKept;
    emit keyKeptAcrossLaunchesChanged();
}

void AnalyticsReportModel::setHasKey(bool value)
{
    if (m_hasKey == value)
        return;
    m_hasKey = value;
    emit hasKeyChanged();
}

void AnalyticsReportModel::setLoading(bool value)
{
    if (m_loading == value)
        return;
    // refreshing is derived from loading and the report, so it is compared before and after the
    // change to signal it only when it really turns.
    const bool wasRefreshing = refreshing();
    m_loading = value;
    emit loadingChanged();
    if (wasRefreshing != refreshing())
        emit refreshingChanged();
    rebuildRows();
}

void AnalyticsReportModel::setKeyError(const QString &value)
{
    if (m_keyError == value)
        return;
    m_keyError = value;
    emit keyErrorChanged();
}

void AnalyticsReportModel::setError(const QString &value)
{
    if (m_error == value)
        return;
    m_error = value;
    emit errorChanged();
    rebuildRows();
}

void AnalyticsReportModel::setReport(std::optional<ABReport> report)
{
    const bool wasRefreshing = refreshing();
    const bool had = m_report.has_value();
    m_report = std::move(report);
    // Reports are not compared: a new one replacing an old one is always announced, and only going
    // from none to none is silent.
    if (had || m_report)
        emit reportChanged();
    if (wasRefreshing != refreshing())
        emit refreshingChanged();
    rebuildRows();
}

void AnalyticsReportModel::rebuildRows()
{
    m_rows.setEntries(ABReportRows::build(m_report, m_error, m_loading));
}

#include "moc_AnalyticsReportModel.cpp"
