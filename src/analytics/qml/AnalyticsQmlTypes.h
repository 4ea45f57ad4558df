#pragma once

#include "AnalyticsReportModel.h"

#include <QObject>

#include <QtQml/qqml.h>

// The report screen's state lives in lumoret_analytics, which is not a QML module.
struct AnalyticsReportModelForeign
{
    Q_GADGET
    QML_FOREIGN(AnalyticsReportModel)
    QML_NAMED_ELEMENT(AnalyticsReportModel)
};

// For the row kinds (`ABReportRows.Header`…); the screen never makes one.
struct ABReportRowsForeign
{
    Q_GADGET
    QML_FOREIGN(ABReportRows)
    QML_NAMED_ELEMENT(ABReportRows)
    QML_UNCREATABLE("The report model makes its rows.")
};
