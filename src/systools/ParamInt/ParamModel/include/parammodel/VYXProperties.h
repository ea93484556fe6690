#pragma once

#include "parammodel/Types.h"
#include "parammodel/VYXClusters.h"
#include "parammodel/VYXSchemas.h"
#include "parammodel/ValueList.h"

#include <QString>
#include <functional>

namespace ado {
class Recordset;
}

namespace parammodel {

// The root of the parameter model: the global settings of the time dimension, the load clusters,
// and every schema of the warehouse. The console makes one for each opening of its parameter window
// and short-lived ones to compare time settings.
//
// The time setters compare exactly and set TimeChanged (not DirtyBit) only on a real change.
class VYXProperties {
public:
    // Shows a message to the user: prompt, message box style (host::mb buttons + icon + default)
    // and title; gives back the host::mb result of the button pressed. Called synchronously.
    using ShowMessageHandler =
        std::function<int(const QString& prompt, int buttons, const QString& title)>;

    VYXProperties();
    VYXProperties(const VYXProperties&) = delete;
    VYXProperties& operator=(const VYXProperties&) = delete;

    // Loads the rows of the parameter table from rsParam (an open recordset over all its columns,
    // with at least one row) into this object, merging into what it holds: the global rows set the
    // time settings through their setters, other rows make clusters and schemas in the order of their
    // first row and set their values. Nothing is removed and no flag is reset. A cluster row with a
    // key it does not know raises ShowMessage once for that row and loading goes on.
    //
    // A recordset error, a NULL where a text is needed, or a TIMEOUT, INTERVAL or SELECTED value that
    // does not convert ends the load with host::Error (ado::AdoError for the recordset's own); the
    // rows before it stay loaded.
    void RecordsetToObject(ado::Recordset& rsParam);

    // True when objClust may use its FTP settings as they are. A cluster that uses FTP (UseFTP other
    // than exactly "NO") without a remote system gets the default one ("NT") and the answer false.
    // No object, or any failure: false.
    bool CheckFTPParams(const VYXClusterPtr& objClust) const;

    // "1" Monday ... "7" Sunday.
    ValueList FirstDayOfWeekValues() const;
    // A day name of FirstDayOfWeekValues; empty at first.
    const QString& FirstDayOfWeek() const { return firstDayOfWeek_; }
    void setFirstDayOfWeek(const QString& value);
    // yyyymmdd, not checked here.
    const QString& TimeDimensionStarts() const { return timeDimensionStarts_; }
    void setTimeDimensionStarts(const QString& value);
    const QString& TimeDimensionEnds() const { return timeDimensionEnds_; }
    void setTimeDimensionEnds(const QString& value);

    VYXClustersPtr Clusters() const { return clusters_; }

    // Every schema of the warehouse; made empty on the first read while there is none.
    VYXSchemasPtr schemas() const;
    // Holds newSchemas itself (shared with the caller) and changes no flag.
    void setSchemas(const VYXSchemasPtr& newSchemas) { schemas_ = newSchemas; }

    // The own flag, or any cluster's DirtyBit. The setter stores the own flag and gives every
    // cluster the same DirtyBit.
    bool DirtyBit() const;
    void setDirtyBit(bool value);

    bool TimeChanged() const { return timeChanged_; }
    void setTimeChanged(bool value) { timeChanged_ = value; }

    // Writes the three time settings into prop through its setters: TimeDimensionStarts,
    // TimeDimensionEnds, FirstDayOfWeek. Clusters, schemas and flags are not copied. No object:
    // nothing.
    void CopyTimeProp(const VYXPropertiesPtr& prop) const;

    // The text that creates or replaces the script GENERATE_TIME in schema WHSCOM12, which fills the
    // warehouse's time table for the configured range and first day of the week.
    QString TimeScript() const;

    // As CopyTimeProp, in the order FirstDayOfWeek, TimeDimensionStarts, TimeDimensionEnds.
    void CopyProp(const VYXPropertiesPtr& properties) const;

    // The event by which the model asks its host to show a message. Without a handler nobody
    // answers, and the result is 0.
    void setShowMessageHandler(ShowMessageHandler handler) { showMessage_ = std::move(handler); }
    int ShowMessage(const QString& prompt, int buttons, const QString& title) const;

private:
    QString firstDayOfWeek_;
    QString timeDimensionStarts_ = QStringLiteral("19950101");
    QString timeDimensionEnds_ = QStringLiteral("20051231");
    VYXClustersPtr clusters_;
    mutable VYXSchemasPtr schemas_;
    bool dirtyBit_ = false;
    bool timeChanged_ = false;
    ShowMessageHandler showMessage_;
};

} // namespace parammodel
