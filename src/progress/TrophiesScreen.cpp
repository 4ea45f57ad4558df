#include "TrophiesScreen.h"

#include "Json.h"
#include "LumoretViewModel.h"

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
    if (countChanges)
        emit countChanged();
}

TrophiesScreen::TrophiesScreen(QObject *parent)
    : QObject(parent)
{
}

void TrophiesScreen::setViewModel(LumoretViewModel *viewModel)
{
    if (m_viewModel == viewModel)
        return;
    if (m_viewModel)
        disconnect(m_viewModel, nullptr, this, nullptr);
    m_viewModel = viewModel;
    if (m_viewModel) {
        connect(m_viewModel, &LumoretViewModel::quizPointsChanged, this, &TrophiesScreen::refresh);
        connect(m_viewModel, &LumoretViewModel::trophiesChanged, this, &TrophiesScreen::refresh);
    }
    refresh();
    emit viewModelChanged();
}

qint64 TrophiesScreen::quizPoints() const
{
    return m_viewModel ? m_viewModel->quizPoints() : 0;
}

void TrophiesScreen::refresh()
{
    m_trophies.setTrophies(m_viewModel ? m_viewModel->earnedTrophies() : QList<Trophy>());
    emit pointsChanged();
}

#include "moc_TrophiesScreen.cpp"
