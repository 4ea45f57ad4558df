#include "ClassroomClient.h"

ClassroomClient::ClassroomClient(QObject *parent) : QObject(parent)
{
    m_joinTimeout.setSingleShot(true);
    m_joinTimeout.setInterval(JoinTimeoutMs);
    connect(&m_joinTimeout, &QTimer::timeout, this, [this] {
        if (m_phase == Phase::joining)
            reset();
    });
}

QString ClassroomClient::inviteMessage(const QString &hostName, const QString &title)
{
    return hostName + QStringLiteral(" invited you to \"") + title + QLatin1Char('"');
}

void ClassroomClient::startAdvertising(const QString &displayName)
{
    if (displayName.isEmpty() || (m_advertising && m_name == displayName))
        return;
    m_advertising = false;
    reset();
    m_name = displayName;
    m_advertising = true;
    emit advertisingChanged();
}

void ClassroomClient::acceptInvite()
{
    if (!m_hasInvite || !m_advertising)
        return;
    clearInvite();
    setPhase(Phase::joining);
    m_joinTimeout.start();
}

void ClassroomClient::declineInvite()
{
    clearInvite();
}

void ClassroomClient::reset()
{
    m_joinTimeout.stop();
    clearInvite();
    setPhase(Phase::idle);
}

void ClassroomClient::receiveInvite(const QString &hostName, const QString &title)
{
    m_hasInvite = true;
    m_inviteId = QUuid::createUuid();
    m_inviteHost = hostName;
    m_inviteTitle = title;
    emit inviteChanged();
}

void ClassroomClient::setPhase(Phase phase)
{
    if (m_phase == phase)
        return;
    m_phase = phase;
    if (phase != Phase::joining)
        m_joinTimeout.stop();
    emit phaseChanged();
}

void ClassroomClient::clearInvite()
{
    if (!m_hasInvite)
        return;
    m_hasInvite = false;
    m_inviteId = QUuid();
    m_inviteHost.clear();
    m_inviteTitle.clear();
    emit inviteChanged();
}
