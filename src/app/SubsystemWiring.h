#pragma once

// The one place where what core reports (CoreEvents) reaches the subsystems above it: the quiz
// statistics, usage events (and the library mode they carry) and teacher assignments.
// A new listener is added here, never in core.
namespace SubsystemWiring {

// Connects the listeners; the first call does it, later ones do nothing. Call before the first view
// model is made, so the scan of its constructor is heard.
void install();

} // namespace SubsystemWiring
