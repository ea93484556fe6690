#pragma once

#include <QString>
#include <memory>

namespace cubemodel {

// One calculated member of a cube. Texts start empty and are stored and read as given.
class clsCalcMember {
public:
    static std::shared_ptr<clsCalcMember> create();

    clsCalcMember() = default;
    clsCalcMember(const clsCalcMember&) = delete;
    clsCalcMember& operator=(const clsCalcMember&) = delete;

    // Free for the client's own use; nothing in the tool set reads it.
    QString Key;

    // Solve order in which the measure is calculated
    void setSolveOrd(const QString& value) { solveOrd_ = value; }
    QString SolveOrd() const { return solveOrd_; }

    // The MDX statement connected to this Calculated Member
    void setMDX(const QString& value) { mdx_ = value; }
    QString MDX() const { return mdx_; }

    void setCalcMemName(const QString& value) { calcMemName_ = value; }
    QString CalcMemName() const { return calcMemName_; }

private:
    QString solveOrd_;
    QString mdx_;
    QString calcMemName_;
};

} // namespace cubemodel
