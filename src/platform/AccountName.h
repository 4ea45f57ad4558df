#pragma once

#include <QString>

// A name for this computer's user that others nearby can tell apart: the account's full name (its GECOS
// field), else the machine's name, else fallback.
namespace AccountName {

QString personOrMachine(const QString &fallback);

// The full name part of a GECOS field ("Ann Lee,Room 4,,"), trimmed; empty when there is none.
QString fullNameOf(const QString &gecos);

} // namespace AccountName
