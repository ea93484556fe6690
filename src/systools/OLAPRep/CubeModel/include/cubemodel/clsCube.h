#pragma once

#include "cubemodel/LazyChild.h"

#include <QString>
#include <memory>

namespace cubemodel {

class Roles;
class CalcMembers;
class Measures;
class Dimensions;
class Partitions;

// One cube: the database it belongs to, its processing figures, and the collections of its roles,
// calculated members, measures, dimensions and partitions. CubeName is what the cube is known by.
//
// Texts start empty and are stored and read as given. A child collection is made on its first
// reading; setting one stores the given reference (an empty one too, after which the next reading
// makes a fresh collection).
class clsCube {
public:
    static std::shared_ptr<clsCube> create();

    clsCube() = default;
    ~clsCube();
    clsCube(const clsCube&) = delete;
    clsCube& operator=(const clsCube&) = delete;

    std::shared_ptr<cubemodel::Roles> Roles() const;
    void setRoles(std::shared_ptr<cubemodel::Roles> value);

    // Database name to which this Cube is connected
    void setCubeDatabase(const QString& value) { cubeDatabase_ = value; }
    QString CubeDatabase() const { return cubeDatabase_; }

    // Collection of Calculated Members for this Cube
    std::shared_ptr<cubemodel::CalcMembers> CalcMembers() const;
    void setCalcMembers(std::shared_ptr<cubemodel::CalcMembers> value);

    // Collection of measures for this Cube
    std::shared_ptr<cubemodel::Measures> Measures() const;
    void setMeasures(std::shared_ptr<cubemodel::Measures> value);

    // Colelction of Dimensions for this Cube
    std::shared_ptr<cubemodel::Dimensions> Dimensions() const;
    void setDimensions(std::shared_ptr<cubemodel::Dimensions> value);

    // Collection of partitions for this Cube
    std::shared_ptr<cubemodel::Partitions> Partitions() const;
    void setPartitions(std::shared_ptr<cubemodel::Partitions> value);

    // Result of last processing of this Cube
    void setCubeResult(const QString& value) { cubeResult_ = value; }
    QString CubeResult() const { return cubeResult_; }

    // Time that the last processing of this Cube took
    void setCubeLastTime(const QString& value) { cubeLastTime_ = value; }
    QString CubeLastTime() const { return cubeLastTime_; }

    // Last processing date of this Cube
    void setCubeDate(const QString& value) { cubeDate_ = value; }
    QString CubeDate() const { return cubeDate_; }

    // Size (in MB) of ths Cube
    void setCubeSize(const QString& value) { cubeSize_ = value; }
    QString CubeSize() const { return cubeSize_; }

    void setCubeName(const QString& value) { cubeName_ = value; }
    QString CubeName() const { return cubeName_; }

private:
    LazyChild<cubemodel::Roles> roles_;
    QString cubeDatabase_;
    LazyChild<cubemodel::CalcMembers> calcMembers_;
    LazyChild<cubemodel::Measures> measures_;
    LazyChild<cubemodel::Dimensions> dimensions_;
    LazyChild<cubemodel::Partitions> partitions_;
    QString cubeResult_;
    QString cubeLastTime_;
    QString cubeDate_;
    QString cubeSize_;
    QString cubeName_;
};

} // namespace cubemodel
