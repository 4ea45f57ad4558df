/*
 * Shows a points ledger's earned trophies as list rows and its points as a number. refresh()
 * copies the trophies into the list model, while quizPoints() reads the ledger on each call, so
 * pointsChanged is what makes bindings read it again.
 */
#include "TrophiesScreen.h"

#include "Json.h"

int TrophyListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_trophies.size());
}

QVariant TrophyListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Trophy &trophy = m_trophies[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole: return trophy.title;
    case SubtitleRole: return trophy.subtitle;
    case ColorRole: return trophy.color;
    case IdRole: return Json::uuidText(trophy.id);
    }
    return {};
}

QHash<int, QByteArray> TrophyListModel::roleNames() const
{
    return {{TitleRole, "title"}, {SubtitleRole, "subtitle"}, {ColorRole, "trophyColor"}, {IdRole, "trophyId"}};
}

void TrophyListModel::setTrophies(const QList<Trophy> &trophies)
{
    const bool countChanges = trophies.size() != m_trophies.size();
    beginResetModel();
    m_trophies = trophies;
    endResetModel();
    // Sent after the reset, when count() already gives the new size.
    if (countChanges)
        emit countChanged();
}

TrophiesScreen::TrophiesScreen(QObject *parent)
    : QObject(parent),
      m_ledger(
          [this](PointsLedger &ledger) {
              // Both signals lead to the one refresh(), so a change in points also rebuilds the
              // rows.
              m_ledger.follow(&ledger, &PointsLedger::pointsChanged, this, &TrophiesScreen::refresh);
              m_ledger.follow(&ledger, &PointsLedger::trophiesChanged, this, &TrophiesScreen::refresh);
          },
          [this] { refresh(); })
{
}

void TrophiesScreen::setLedger(PointsLedger *ledger)
{
    if (m_ledger.bind(ledger))
        emit ledgerChanged();
}

qint64 TrophiesScreen::quizPoints() const
{
    return m_ledger ? m_ledger->points() : 0;
}

void TrophiesScreen::refresh()
{
    // Without a ledger the list empties, and quizPoints() falls to 0 to match.
    m_trophies.setTrophies(m_ledger ? m_ledger->earnedTrophies() : QList<Trophy>());
    emit pointsChanged();
}

#include "moc_TrophiesScreen.cpp"
