#pragma once

#include <QString>
#include <memory>

namespace cubemodel {

// One partition of a cube with the data source it reads. Texts start empty and are stored and read
// as given.
class clsPartition {
public:
    static std::shared_ptr<clsPartition> create();

    clsPartition() = default;
    clsPartition(const clsPartition&) = delete;
    clsPartition& operator=(const clsPartition&) = delete;

    // Free for the client's own use; nothing in the tool set reads it.
    QString Key;

    // The source that has been used for this Partition
    void setDataSSource(const QString& value) { dataSSource_ = value; }
    QString DataSSource() const { return dataSSource_; }

    // The DataSource driver for this Partition
    void setDataSDriver(const QString& value) { dataSDriver_ = value; }
    QString DataSDriver() const { return dataSDriver_; }

    // The name of the used DataSource for this Partition
    void setDataSName(const QString& value) { dataSName_ = value; }
    QString DataSName() const { return dataSName_; }

    // The number of aggregates in this Partition
    void setAggrNr(const QString& value) { aggrNr_ = value; }
    QString AggrNr() const { return aggrNr_; }

    // The storage type of this Partition
    void setStoreType(const QString& value) { storeType_ = value; }
    QString StoreType() const { return storeType_; }

    void setPartName(const QString& value) { partName_ = value; }
    QString PartName() const { return partName_; }

private:
    QString dataSSource_;
    QString dataSDriver_;
    QString dataSName_;
    QString aggrNr_;
    QString storeType_;
    QString partName_;
};

} // namespace cubemodel
