#include "ReminderCenter.h"

#include "moc_ReminderCenter.cpp"
