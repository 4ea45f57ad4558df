#pragma once

#include <QAbstractItemModel>
#include <QAbstractItemModelTester>

// Qt's model checker, attached to each list model for the rest of its life: every insert, removal, move,
// reset and data change the test drives afterwards is checked against the rules views rely on, and a broken
// rule stops the test with Qt's own description of it.
template <typename... Models>
void checkModel(Models *...models)
{
    (new QAbstractItemModelTester(models, QAbstractItemModelTester::FailureReportingMode::Fatal, models), ...);
}
