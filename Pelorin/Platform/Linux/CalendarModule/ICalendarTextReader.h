#pragma once

#include "Pelorin/Platform/Linux/CalendarTextReader.h"

#include <QObject>

// The calendar text module: iCalendar text read with libical (see ICalendarOccurrences).
class ICalendarTextReader final : public QObject, public CalendarTextReader {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID CalendarTextReader_iid)
    Q_INTERFACES(CalendarTextReader)

public:
    std::unique_ptr<Occurrences> occurrences(qint64 from, qint64 to, const QByteArray& systemZone,
                                             ZoneLookup lookup) override;
};
