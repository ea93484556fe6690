#pragma once

#include <QString>
#include <memory>

namespace cubemodel {

// One measure of a cube. Texts start empty and are stored and read as given.
class clsMeasure {
public:
    static std::shared_ptr<clsMeasure> create();

    clsMeasure() = default;
    clsMeasure(const clsMeasure&) = delete;
    clsMeasure& operator=(const clsMeasure&) = delete;

    // Free for the client's own use; nothing in the tool set reads it.
    QString Key;

    // The function that has been applied (SUM, MAX, MIN, COUNT)
    void setMeasureFunction(const QString& value) { measureFunction_ = value; }
    QString MeasureFunction() const { return measureFunction_; }

    // The datawarehouse table + field to which this Measure is connected
    void setDataLink(const QString& value) { dataLink_ = value; }
    QString DataLink() const { return dataLink_; }

    // The display format of this Measure (standard or ###.###,##)
    void setMeasureFormat(const QString& value) { measureFormat_ = value; }
    QString MeasureFormat() const { return measureFormat_; }

    // Indication if this Measure is internal
    void setInternal(const QString& value) { internal_ = value; }
    QString Internal() const { return internal_; }

    void setMeasureName(const QString& value) { measureName_ = value; }
    QString MeasureName() const { return measureName_; }

private:
    QString measureFunction_;
    QString dataLink_;
    QString measureFormat_;
    QString internal_;
    QString measureName_;
};

} // namespace cubemodel
