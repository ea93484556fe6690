#pragma once

#include "cubemodel/LazyChild.h"

#include <QString>
#include <memory>

namespace cubemodel {

class CubesInDimensions;
class Levels;

// One dimension: its database, kind and processing figures, its levels, and the cubes that use it.
// DimName is what the dimension is known by. Texts and child collections behave as in clsCube.
class clsDimension {
public:
    static std::shared_ptr<clsDimension> create();

    clsDimension() = default;
    ~clsDimension();
    clsDimension(const clsDimension&) = delete;
    clsDimension& operator=(const clsDimension&) = delete;

    // Free for the client's own use; nothing in the tool set reads it.
    QString Key;

    // Database of this Dimension
    void setDimDataBase(const QString& value) { dimDataBase_ = value; }
    QString DimDataBase() const { return dimDataBase_; }

    std::shared_ptr<cubemodel::CubesInDimensions> CubesInDimensions() const;
    void setCubesInDimensions(std::shared_ptr<cubemodel::CubesInDimensions> value);

    // Type of this Dimension (Private or Shared)
    void setDimType(const QString& value) { dimType_ = value; }
    QString DimType() const { return dimType_; }

    void setTimeDim(const QString& value) { timeDim_ = value; }
    QString TimeDim() const { return timeDim_; }

    std::shared_ptr<cubemodel::Levels> Levels() const;
    void setLevels(std::shared_ptr<cubemodel::Levels> value);

    // The result of the last processing of this Dimension
    void setDimResult(const QString& value) { dimResult_ = value; }
    QString DimResult() const { return dimResult_; }

    // The time the last calculation of this Dimension took
    void setDimLastTime(const QString& value) { dimLastTime_ = value; }
    QString DimLastTime() const { return dimLastTime_; }

    // Last processing date for this Dimension
    void setDimLastDate(const QString& value) { dimLastDate_ = value; }
    QString DimLastDate() const { return dimLastDate_; }

    void setDimName(const QString& value) { dimName_ = value; }
    QString DimName() const { return dimName_; }

private:
    QString dimDataBase_;
    LazyChild<cubemodel::CubesInDimensions> cubesInDimensions_;
    QString dimType_;
    QString timeDim_;
    LazyChild<cubemodel::Levels> levels_;
    QString dimResult_;
    QString dimLastTime_;
    QString dimLastDate_;
    QString dimName_;
};

} // namespace cubemodel
