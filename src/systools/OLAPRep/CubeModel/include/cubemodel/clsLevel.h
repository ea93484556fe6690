#pragma once

#include "cubemodel/LazyChild.h"

#include <QString>
#include <memory>

namespace cubemodel {

class MemberProperties;

// One level of a dimension with its member properties. Texts and the child collection behave as in
// clsCube.
class clsLevel {
public:
    static std::shared_ptr<clsLevel> create();

    clsLevel() = default;
    ~clsLevel();
    clsLevel(const clsLevel&) = delete;
    clsLevel& operator=(const clsLevel&) = delete;

    // Free for the client's own use; nothing in the tool set reads it.
    QString Key;

    std::shared_ptr<cubemodel::MemberProperties> MemberProperties() const;
    void setMemberProperties(std::shared_ptr<cubemodel::MemberProperties> value);

    // The number of Elements for this Level
    void setLevelElements(const QString& value) { levelElements_ = value; }
    QString LevelElements() const { return levelElements_; }

    // Is this Level available for aggregation? (String value)
    void setLevelAggr(const QString& value) { levelAggr_ = value; }
    QString LevelAggr() const { return levelAggr_; }

    // Is this Level visible? (String value)
    void setLevelVis(const QString& value) { levelVis_ = value; }
    QString LevelVis() const { return levelVis_; }

    // Name of this Level
    void setLevelName(const QString& value) { levelName_ = value; }
    QString LevelName() const { return levelName_; }

    void setMemberName(const QString& value) { memberName_ = value; }
    QString MemberName() const { return memberName_; }

    void setMemberKey(const QString& value) { memberKey_ = value; }
    QString MemberKey() const { return memberKey_; }

    void setLevelType(const QString& value) { levelType_ = value; }
    QString LevelType() const { return levelType_; }

private:
    LazyChild<cubemodel::MemberProperties> memberProperties_;
    QString levelElements_;
    QString levelAggr_;
    QString levelVis_;
    QString levelName_;
    QString memberName_;
    QString memberKey_;
    QString levelType_;
};

} // namespace cubemodel
