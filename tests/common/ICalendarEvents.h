#pragma once

#include "TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>

// The events of an iCalendar file as python3-icalendar reads them: one JSON object per VEVENT with uid,
// summary, description, and start and end in ISO form (a date alone, "2025-03-20", for an all-day event).
inline QJsonArray icalendarEvents(const QString &path)
{
    const TestSupport::ProcessResult python = TestSupport::runPython(QStringLiteral(R"(
import icalendar, json, sys
cal = icalendar.Calendar.from_ical(open(sys.argv[1], 'rb').read())
print(json.dumps([{'uid': str(e['UID']), 'summary': str(e['SUMMARY']), 'description': str(e['DESCRIPTION']),
                   'start': e.decoded('DTSTART').isoformat(), 'end': e.decoded('DTEND').isoformat()}
                  for e in cal.walk('VEVENT')]))
)"),
                                                                      {path});
    if (python.exitCode != 0) {
        qWarning() << python.err;
        return {};
    }
    return QJsonDocument::fromJson(python.out).array();
}
