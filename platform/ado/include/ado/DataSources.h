#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace ado {

struct DataSource {
    QString name;
    QString description; // what the driver manager gives: the description of the data source's driver
};

// The data sources the ODBC driver manager knows (the user's first, then the system's), in its order.
// Never fails: a failure of the driver manager ends the list where it happened.
QList<DataSource> dataSources();

// The names of the data sources as a list for the user to choose from: blank names left out, sorted
// without regard to case.
QStringList dataSourceNames();

} // namespace ado
