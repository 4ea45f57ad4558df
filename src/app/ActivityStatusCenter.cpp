#include "ActivityStatusCenter.h"

#include "LibraryStorage.h"

#include <QCoreApplication>
#include <cmath>

ActivityStatusCenter &ActivityStatusCenter::shared()
{
    static ActivityStatusCenter *center = new ActivityStatusCenter(QCoreApplication::instance());
    return *center;
}

ActivityStatusCenter::ActivityStatusCenter(QObject *parent) : QObject(parent)
{
}

void ActivityStatusCenter::setGenerating(const std::optional<Activity> &activity)
{
    if (activity == m_generating)
        return;
    const std::optional<Activity> before = current();
    m_generating = activity;
    emit generatingChanged();
    if (current() != before)
        emit currentChanged();
}

void ActivityStatusCenter::setSending(const std::optional<Activity> &activity)
{
    if (activity == m_sending)
        return;
    const std::optional<Activity> before = current();
    m_sending = activity;
    emit sendingChanged();
    if (current() != before)
        emit currentChanged();
}

void ActivityStatusCenter::setSaving(const std::optional<Activity> &activity)
{
    if (activity == m_saving)
        return;
    const std::optional<Activity> before = current();
    m_saving = activity;
    emit savingChanged();
    if (current() != before)
        emit currentChanged();
}

QString ActivityStatusCenter::currentText() const
{
    const std::optional<Activity> activity = current();
    return activity ? activity->text : QString();
}

bool ActivityStatusCenter::hasProgress() const
{
    const std::optional<Activity> activity = current();
    return activity && activity->progress.has_value();
}

double ActivityStatusCenter::currentProgress() const
{
    const std::optional<Activity> activity = current();
    return activity && activity->progress ? clampedProgress(*activity->progress) : 0.0;
}

int ActivityStatusCenter::currentPercent() const
{
    return percent(currentProgress());
}

double ActivityStatusCenter::clampedProgress(double progress)
{
    // NaN fails every comparison, so it is caught first: a banner never shows "nan%".
    if (std::isnan(progress) || progress <= 0)
        return 0;
    return progress > 1 ? 1 : progress;
}

int ActivityStatusCenter::percent(double progress)
{
    return int(std::trunc(clampedProgress(progress) * 100));
}

bool ActivityStatusCenter::bannerAllowed(const QString &libraryModeText)
{
    return libraryModeFromText(libraryModeText) != LibraryMode::simple;
}
