#pragma once

#include "SharedWidgetData.h"

#include <QString>

class CardAppearance;

// The one place where what core reports (CoreEvents) reaches the subsystems above it: the quiz
// statistics, usage events (and the library mode they carry), teacher assignments and the widget snapshot.
// A new listener is added here, never in core.
namespace SubsystemWiring {

// Connects the listeners; the first call does it, later ones do nothing. Call before the first view
// model is made, so the scan of its constructor is heard.
void install();

// Each successful scan's widget snapshot is written off the GUI thread; returns once the newest one
// reported so far is written.
void waitForWidgetSnapshot();

// The widget entry of one library file.
SharedQuizInfo quizStyle(const QString &file);
// The same read through cards, for many files in a row.
SharedQuizInfo quizStyle(const QString &file, const CardAppearance &cards);

} // namespace SubsystemWiring
