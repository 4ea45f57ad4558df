#pragma once

class ExamStore;
class LanguageModel;
class RecentlyDeletedBin;
class ReminderCenter;
class StatsStore;
class QQmlEngine;

// The services the screens are handed rather than fetch: the application makes the one instance of each
// on first use and keeps it for the process; the code that makes a screen model hands it in.
namespace AppServices {

LanguageModel &languageModel();
StatsStore &statsStore();
RecentlyDeletedBin &recentlyDeletedBin();
ReminderCenter &reminderCenter();
// The exams every planner screen shows, made with the reminder centre and the calendar.
ExamStore &examStore();

// For screen models made by QML, which cannot take the services in their constructor: they take them from
// the engine that made them.
void provideTo(QQmlEngine &engine);

} // namespace AppServices
