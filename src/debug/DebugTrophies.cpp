/*
 * Lets a debug screen change a ledger's points and force its trophies on or off. DebugTrophies
 * holds the ledger binding and hands the same ledger to its TrophySwitchModel, which keeps a
 * snapshot of the earned states. Edits go to the ledger, and its signals then refresh the switches
 * and the points labels. Clearing the overrides is the exception: it edits Preferences directly
 * and refreshes the switches itself. Without a ledger the points read 0 and the editing calls
 * return early.
 */
#include "DebugTrophies.h"

#include "Preferences.h"

#include <QRegularExpression>

#include <algorithm>

TrophySwitchModel::TrophySwitchModel(QObject *parent)
    : QAbstractListModel(parent),
      m_ledger(
          [this](PointsLedger &ledger) {
              m_ledger.follow(&ledger, &PointsLedger::pointsChanged, this, &TrophySwitchModel::refresh);
              m_ledger.follow(&ledger, &PointsLedger::trophiesChanged, this, &TrophySwitchModel::refresh);
          },
          [this] { refresh(); })
{
}

void TrophySwitchModel::setLedger(PointsLedger *ledger)
{
    m_ledger.bind(ledger);
}

// Rebuilds the states and compares them with the snapshot. The first filling changes the row count
// and needs a model reset; later calls signal only rows that differ, so a view keeps its position.
// With no ledger the rows remain, all off.
void TrophySwitchModel::refresh()
{
    QList<bool> on;
    for (const TrophyDefinition &definition : PointsLedger::trophyDefinitions())
        on.append(m_ledger && m_ledger->earnedTrophy(definition).has_value());
    if (on.size() != m_on.size()) {
        beginResetModel();
        m_on = on;
        endResetModel();
        return;
    }
    for (int row = 0; row < on.size(); ++row) {
        if (on[row] != m_on[row]) {
            m_on[row] = on[row];
            emit dataChanged(index(row), index(row), {OnRole});
        }
    }
}

int TrophySwitchModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_on.size());
}

QVariant TrophySwitchModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    switch (role) {
    case Qt::DisplayRole:
    // The row indexes the definitions directly, which works because refresh() adds one state per
    // definition in the same order.
    case TitleRole: return PointsLedger::trophyDefinitions().at(index.row()).title;
    case OnRole: return m_on.at(index.row());
    }
    return {};
}

QHash<int, QByteArray> TrophySwitchModel::roleNames() const
{
    return {{TitleRole, "title"}, {OnRole, "on"}};
}

DebugTrophies::DebugTrophies(QObject *parent)
    : QObject(parent),
      m_ledger([this](PointsLedger &ledger) { m_ledger.follow(&ledger, &PointsLedger::pointsChanged, this, &DebugTrophies::pointsChanged); },
               [this] {
                   m_trophies.setLedger(m_ledger.get());
                   fillPointsText();
                   emit pointsChanged();
               })
{
}

void DebugTrophies::setLedger(PointsLedger *ledger)
{
    if (m_ledger.bind(ledger))
        emit ledgerChanged();
}

void DebugTrophies::setPointsText(const QString &text)
{
    if (text == m_pointsText)
        return;
    m_pointsText = text;
    emit pointsTextChanged();
}

qint64 DebugTrophies::points() const
{
    return m_ledger ? m_ledger->points() : 0;
}

QString DebugTrophies::adjustLabel() const
{
    return QStringLiteral("Adjust: %1").arg(points());
}

bool DebugTrophies::canIncrement() const
{
    return m_ledger && points() < StepperMaximum;
}

bool DebugTrophies::canDecrement() const
{
    return m_ledger && points() > StepperMinimum;
}

std::optional<qint64> DebugTrophies::parsePoints(const QString &text)
{
    // Anchored to the very end: "$" alone would also match before a trailing newline.
    static const QRegularExpression number(QRegularExpression::anchoredPattern(QStringLiteral("[+-]?[0-9]+")));
    // The pattern is needed besides the conversion, which would accept surrounding spaces. The
    // conversion in turn catches overflow: "9223372036854775808" is all digits but one too large,
    // so it gives no value.
    if (!number.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

void DebugTrophies::fillPointsText()
{
    setPointsText(QString::number(points()));
}

void DebugTrophies::setPointsFromText()
{
    if (!m_ledger || m_pointsText.isEmpty())
        return;
    // The typed total is not held to the stepper's range, so it may be negative or above the
    // maximum.
    if (const std::optional<qint64> value = parsePoints(m_pointsText))
        m_ledger->setPoints(*value);
}

// Only the sign of direction counts. From 950 a step up gives 1050; from 50 a step down gives 0.
// The limits are compared before adding or subtracting, so a total near the 64-bit ends cannot
// overflow. The final clamp handles totals on the far side: from -500 a step up makes -400, which
// becomes 0.
void DebugTrophies::stepPoints(int direction)
{
    if (!m_ledger || direction == 0)
        return;
    const qint64 current = points();
    if ((direction > 0 && !canIncrement()) || (direction < 0 && !canDecrement()))
        return;
    // Far outside the range (a typed total) the step lands on the nearest end, as a stepper does.
    const qint64 stepped = direction > 0 ? (current > StepperMaximum - Step ? StepperMaximum : current + Step)
                                         : (current < StepperMinimum + Step ? StepperMinimum : current - Step);
    m_ledger->setPoints(std::clamp(stepped, StepperMinimum, StepperMaximum));
}

void DebugTrophies::setTrophyOverride(int row, bool on)
{
    const QList<TrophyDefinition> &definitions = PointsLedger::trophyDefinitions();
    if (!m_ledger || row < 0 || row >= definitions.size())
        return;
    m_ledger->setTrophyOverride(definitions[row].title, on);
}

void DebugTrophies::clearAllOverrides()
{
    Preferences &prefs = Preferences::shared();
    for (const TrophyDefinition &definition : PointsLedger::trophyDefinitions())
        prefs.remove(QString::fromLatin1(CoreKeys::TrophyOverridePrefix) + definition.title);
    // The removals above bypass the ledger object, so the switches are read again here rather than
    // waiting for its signal.
    m_trophies.refresh();
}

#include "moc_DebugTrophies.cpp"
