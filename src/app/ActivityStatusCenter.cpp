/*
 * Holds one optional activity per kind and derives from the three slots what the banner shows.
 * Each setter goes through replace(), which emits that kind's signal and also currentChanged when
 * the winning activity differs. The text and progress getters work from current() at the moment of
 * the call, so no cached banner state has to be kept in step.
 */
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
    replace(m_generating, activity, &ActivityStatusCenter::generatingChanged);
}

void ActivityStatusCenter::setSending(const std::optional<Activity> &activity)
{
    replace(m_sending, activity, &ActivityStatusCenter::sendingChanged);
}

void ActivityStatusCenter::setSaving(const std::optional<Activity> &activity)
{
    replace(m_saving, activity, &ActivityStatusCenter::savingChanged);
}

void ActivityStatusCenter::replace(std::optional<Activity> &slot, const std::optional<Activity> &activity,
                                   void (ActivityStatusCenter::*changed)())
{
    if (activity == slot)
        return;
    // Taken before the slot is written, since current() reads the slots. While a send runs, a new
    // saving fraction emits savingChanged but not currentChanged.
    const std::optional<Activity> before = current();
    slot = activity;
    emit(this->*changed)();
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
    // 0 also stands for no activity or one without a fraction; hasProgress() tells these from work
    // just begun.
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
    // Truncated, so 0.999 gives 99 and 100 appears only once the fraction reaches 1.
    return int(std::trunc(clampedProgress(progress) * 100));
}

bool ActivityStatusCenter::bannerAllowed(LibraryMode mode)
{
    return mode != LibraryMode::simple;
}
